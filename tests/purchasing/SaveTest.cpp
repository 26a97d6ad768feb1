// Saving and ordering: the checks before a save, what the two buttons store, reopening a stored
// purchase order, and saves that another workstation or the database refuse.
#include "POFixture.h"
#include "core/zModStatus.h"
#include "winbase/frmStatus.h"

#include "core/zModCmdLine.h"
#include "platform/dao/Recordset.h"
#include "platform/forms/Controls.h"
#include <sqlite3.h>

using namespace tb;
using namespace tb::forms;
using tb::test::Match;
using Col = frmPOCreate::Column;

namespace {

// The tests share one pattern: seed tables or scan lines into the window, queue the message boxes
// expected, press a button, then read the tables back. StoreDraft supplies an order to reopen, and
// OtherWorkstation changes the database behind an open window.
class SaveTest : public test::POTest {
protected:
    // A purchase order in Creation with four lines, and an Open one with a back order of P1.
    void StoreDraft()
    {
        dao::Database &db = database.Db();
        db.Execute("INSERT INTO Ze18POHeader (POID, VendorID, PODate, TechID, Status) VALUES "
                   "('PO7', 'ACME', '2024-03-05 10:00:00', 'T1', 0), ('OPEN1', 'ACME', '2024-03-01 09:00:00', 'T1', 10)");
        // The detail IDs are fixed so that tests can name lines by ID and foresee the next one: 20
        // is the highest, so an added line gets 21. The reorder quantities 12, 0, NULL and -1
        // cover a real pack size and three that must count as 1. Names and costs differ from the
        // product table, which shows whether a value came from the order or from the product.
        db.Execute("INSERT INTO Ze18PODetail (PODetailID, POID, ProductID, ProductName, ProductReorderQty, QtyOrdered, "
                   "QtyBackOrder, ProductCost) VALUES (5, 'PO7', 'P1', 'Old name', 12, 2, 2, 9.99), "
                   "(6, 'PO7', '10', 'Disc', 0, 1, 1, 1), (7, 'PO7', '2', 'Filler', NULL, 3, 3, 2), "
                   "(8, 'PO7', 'GONE', 'Deleted', -1, 4, 4, 1), (20, 'OPEN1', 'P1', 'Primer', 12, 5, 2, 15)");
    }
    // Writes through a connection of its own, as another workstation does.
    void OtherWorkstation(const char *sql)
    {
        // Each statement run here commits by itself before the helper returns, so the window's own
        // connection meets finished changes. A failed ASSERT leaves only this helper, not the test
        // that called it.
        sqlite3 *other = nullptr;
        ASSERT_EQ(sqlite3_open(database.Path().toUtf8().constData(), &other), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(other, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(other);
        sqlite3_close(other);
    }
    int Count(const QString &sql) { return Value(sql).ToLong(); }
};

// The header checks, by PO ID and vendor as they stand in the boxes when Save is pressed.
TEST_F(SaveTest, HeaderRefusals)
{
    const QString refusedID = "The Order ID is missing or is too long (max 15 characters).";
    const QString refusedVendor = "The Vendor ID is missing or is too long (max 25 characters).";
    // Each limit is tried at its last accepted length and one past it: 15 and 16 for the ID, 25
    // and 26 for the vendor. The ID made only of quote marks and # is refused as missing, because
    // cleaning leaves nothing of it.
    const struct {
        QString poid, vendor;
        QString refusal;   // empty: accepted
    } cases[] = {{QString(15, 'A'), "ACME", {}},          {QString(16, 'A'), "ACME", refusedID},
                 {"   ", "ACME", refusedID},               {"'#`\"", "ACME", refusedID},
                 {"PO1", QString(25, 'V'), {}},            {"PO1", QString(26, 'V'), refusedVendor},
                 {"PO1", "  ", refusedVendor}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.poid.toStdString() + "/" + c.vendor.toStdString());
        Started({"B1"});
        po->txtPOID->SetText(c.poid);
        po->txtVendorID->SetText(c.vendor);
        // An accepted header is recognised by the save getting as far as the order question.
        // Answering No there stores nothing, so PO1 can be used by several cases without becoming
        // a duplicate.
        if (c.refusal.isEmpty()) prompts.ExpectMsgBox("Order Products?", "", vb::vbNo, Match::Contains);
        else prompts.ExpectMsgBox("Invalid Information", c.refusal);
        po->cmdSave->Press();
        prompts.Verify();
        EXPECT_EQ(alerts, 0);
        po->Unload();
    }
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Ze18POHeader"), 0);
}

TEST_F(SaveTest, LineRefusalsAndTheZeroQuantityQuestion)
{
    // The stored ID is PO1 and the one entered is po1, so the duplicate has to be found whatever
    // case the user types.
    database.Db().Execute("INSERT INTO Ze18POHeader (POID, VendorID, Status) VALUES ('PO1', 'ACME', 0)");
    Started({"B1"}, "po1");
    prompts.ExpectMsgBox("Duplicate Information", "The Purchase Order ID is a duplicate of an existing ID.");
    po->cmdSave->ClickByUser();
    // The refusal puts the focus back on the box that has to be corrected.
    EXPECT_EQ(po->ActiveWidget(), po->txtPOID);
    po->Unload();

    Started({}, "PO2");
    prompts.ExpectMsgBox("Nothing to Order", "There are no products to be ordered.  Please add one or more products "
                                             "before saving this purchase order.");
    po->cmdOpen->ClickByUser();
    ScanIn("B1");
    ScanIn("B2");
    ScanIn("B10");
    // With all three rows at 0 there is nothing left to order, so the save is refused outright
    // instead of asking about zero quantities.
    for (int r = 1; r <= 3; ++r) po->grdData->SetTextMatrix(r, Col::colQty, "0");
    prompts.ExpectMsgBox("Nothing to Order", "There are no products with an Order Quantity > 0.  If you want to order "
                                             "products please enter the quantity for those to be ordered.");
    po->cmdOpen->ClickByUser();
    // Rows 1 and 3 now have a quantity and row 2 stays at 0, which is the 1 product the question
    // counts.
    po->grdData->SetTextMatrix(1, Col::colQty, "1");
    po->grdData->SetTextMatrix(3, Col::colQty, "2");
    const QString question = "There are 1 products with no order quantity.  Do you want to create the purchase order "
                             "without these products?";
    // No ends the save at this question: the order question is not reached and PO2 is not stored.
    prompts.ExpectMsgBox("Zero Quantity", question, vb::vbNo);
    po->cmdSave->ClickByUser();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Ze18POHeader WHERE POID = 'PO2'"), 0);
    prompts.ExpectMsgBox("Zero Quantity", question, vb::vbYes);
    SaveWith(po->cmdSave);
    EXPECT_FALSE(po->IsLoaded());
    // Two of the three rows are stored: the zero row is left out, not written with quantity 0, and
    // product 10 keeps its 2.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Ze18PODetail WHERE POID = 'PO2'"), 2);
    EXPECT_EQ(Value("SELECT QtyOrdered FROM Ze18PODetail WHERE ProductID = '10'").ToSingle(), 2.0f);
}

TEST_F(SaveTest, SaveButDontOrderStoresACreationOrder)
{
    // B2 is scanned twice and must end up as one line of quantity 2. The quote and the # in the ID
    // are there to be cleaned away.
    Started({"B1", "B2", "B2"}, "A'B#1");
    // The ID is cleaned before the question is asked, so the box already shows AB1 although No
    // stops the save.
    SaveWith(po->cmdSave, vb::vbNo);
    EXPECT_TRUE(po->IsLoaded());
    EXPECT_EQ(po->txtPOID->Text(), "AB1") << "the box shows the cleaned ID";
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Ze18POHeader"), 0) << "No writes nothing";
    SaveWith(po->cmdSave);
    EXPECT_FALSE(po->IsLoaded());
    EXPECT_TRUE(po->Saved());
    dao::Recordset h = database.Db().OpenRecordset("SELECT * FROM Ze18POHeader");
    ASSERT_FALSE(h.EOF());
    EXPECT_EQ(h("POID").Value().ToString(), "AB1");
    EXPECT_EQ(h("VendorID").Value().ToString(), "ACME");
    // Status 0 with no print date is what sets a saved draft apart from an order that was placed,
    // which gets status 10 and a date.
    EXPECT_EQ(h("Status").Value().ToLong(), 0);
    EXPECT_EQ(h("TechID").Value().ToString(), "T1");
    EXPECT_TRUE(h("DatePrinted").Value().IsNull());
    EXPECT_FALSE(h("PODate").Value().IsNull());
    dao::Recordset d = database.Db().OpenRecordset(
        "SELECT ProductID, ProductName, QtyOrdered, QtyReceived, QtyBackOrder, ProductUnitCost, ProductCost, "
        "ProductList, ProductReorderUnit, ProductReorderQty, PODetailID FROM Ze18PODetail ORDER BY ProductID");
    QStringList lines;
    for (; !d.EOF(); d.MoveNext()) {
        QStringList cells;
        for (int i = 0; i < d.FieldCount(); ++i) cells << vb::NzText(d.Fields(i).Value());
        lines << cells.join(' ');
    }
    // Costs and list prices are stored per order unit: P1 comes 12 to the unit, so 1.25 becomes 15
    // and 2 becomes 24. P2 has no reorder quantity, hence the double space before its detail ID,
    // and its prices stay as they are. The back order starts equal to the quantity ordered.
    EXPECT_EQ(lines, (QStringList{"P1 Primer 1 0 1 1.25 15 24 BOX 12 1", "P2 Clear coat 2 0 2 1.25 1.25 2 BOX  2"}));
    EXPECT_TRUE(printer.calls.isEmpty());
}

TEST_F(SaveTest, SaveAndOrderNowOpensAndPrints)
{
    Started({"B1"});
    SaveWith(po->cmdOpen);
    EXPECT_FALSE(po->IsLoaded());
    EXPECT_EQ(Value("SELECT Status FROM Ze18POHeader WHERE POID = 'PO1'").ToLong(), 10);
    EXPECT_FALSE(Value("SELECT DatePrinted FROM Ze18POHeader WHERE POID = 'PO1'").IsNull());
    // Nothing has arrived yet, so the whole ordered quantity of 1 stands as back order.
    EXPECT_EQ(Value("SELECT QtyBackOrder FROM Ze18PODetail WHERE POID = 'PO1'").ToSingle(), 1.0f);
    EXPECT_EQ(printer.calls, QStringList{"PO1 0 0"});
}

// Started for the add-order task alone (/POADD /SHUTDOWN), the program ends when its window closes,
// saved or not; opened otherwise, it does not.
TEST_F(SaveTest, TheAddOrderTaskEndsTheProgramWithItsWindow)
{
    Started({"B1"});
    SaveWith(po->cmdOpen);
    test::ProcessEvents();
    EXPECT_EQ(database.Services().terminated, 0);
    // Both flags are globals that outlive the test, so they are cleared again below. That happens
    // only after the events are processed, so that work left over from closing the window still
    // sees them set.
    blnCmdShutdown = blnCmdPOAdd = true;
    // PO1 was stored by the first save, so a second order under that ID would be refused as a
    // duplicate.
    Started({"B1"}, QStringLiteral("PO2"));
    SaveWith(po->cmdOpen);
    test::ProcessEvents();
    EXPECT_EQ(database.Services().terminated, 1);
    // This window is closed without saving and still raises the count from 1 to 2.
    Open()->cmdClose->ClickByUser();
    test::ProcessEvents();
    blnCmdShutdown = blnCmdPOAdd = false;
    EXPECT_EQ(database.Services().terminated, 2);
}

TEST_F(SaveTest, AStoredOrderReopensWithItsLines)
{
    StoreDraft();
    Open();
    po->InitForm(" PO7 ");
    EXPECT_EQ(Column(Col::colProductID), (QStringList{"GONE", "P1", "2", "10"}));
    // Only the 12 is used as a unit size; the stored 0, NULL and -1 each show as 1.
    EXPECT_EQ(Column(Col::colUnitSize), (QStringList{"1", "12", "1", "1"}));
    // Names come from the product table, not from the order: Old name shows as Primer. GONE has no
    // product row, so its name, cost and on-hand cells stay empty.
    EXPECT_EQ(Column(Col::colProductName), (QStringList{"", "Primer", "Filler", "Sanding disc"}));
    EXPECT_EQ(Column(Col::colUnitCost), (QStringList{"", "1.25", "2", "0.5"}));
    EXPECT_EQ(Column(Col::colOnHand), (QStringList{"", "3", "3", "3"}));
    // The 24 is OPEN1's back order of 2 times its unit size of 12. PO7's own back order of 2 for
    // P1 is left out because its status is 0.
    EXPECT_EQ(Column(Col::colPrior), (QStringList{"0", "24", "0", "0"})) << "only Open orders count";
    EXPECT_EQ(Column(Col::colDetailID), (QStringList{"8", "5", "7", "6"}));
    EXPECT_EQ(po->txtPOID->Text(), "PO7");
    EXPECT_TRUE(po->txtPOID->Locked());
    EXPECT_EQ(po->txtPOID->BackColor(), SystemButtonFace());
    EXPECT_EQ(po->txtVendorID->Text(), "ACME");
    EXPECT_TRUE(po->txtVendorID->Locked());
    EXPECT_EQ(po->lblDate->Caption(), "3/5/2024");
    EXPECT_EQ(po->lblTechID->Caption(), "T1 - Tom");
    EXPECT_TRUE(po->ExistingPO());
    EXPECT_FALSE(po->Changed());
    EXPECT_EQ(po->grdData->Row(), 1);
    po->txtPOID->SetFocus();
    EXPECT_EQ(po->txtPOID->BackColor(), SystemButtonFace()) << "a locked PO ID gets no highlight";

    // Row 3 is product 2, as in the column order checked above. Deleting it leaves P1 on row 2,
    // which is the row given quantity 3 further down.
    po->grdData->SetRow(3);
    prompts.ExpectMsgBox("Delete Product?", "\"2\" - \"Filler\"", vb::vbYes, Match::Contains);
    po->cmdDelete->ClickByUser();
    ScanIn("B2");
    po->grdData->SetTextMatrix(2, Col::colQty, "3");
    SaveWith(po->cmdSave);
    EXPECT_FALSE(po->IsLoaded());
    dao::Recordset d = database.Db().OpenRecordset(
        "SELECT PODetailID, ProductID, ProductName, QtyOrdered, QtyBackOrder, ProductCost FROM Ze18PODetail "
        "WHERE POID = 'PO7' ORDER BY PODetailID");
    QStringList lines;
    for (; !d.EOF(); d.MoveNext()) {
        QStringList cells;
        for (int i = 0; i < d.FieldCount(); ++i) cells << vb::NzText(d.Fields(i).Value());
        lines << cells.join(' ');
    }
    // P1's back order follows its new quantity to 3. Detail 7 went with the deleted row. The new
    // line gets 21 because IDs continue from the highest in the whole table, 20 in OPEN1, not from
    // this order's own 8.
    EXPECT_EQ(lines, (QStringList{"5 P1 Old name 3 3 9.99", "6 10 Disc 1 1 1", "8 GONE Deleted 4 4 1",
                                  "21 P2 Clear coat 1 1 1.25"}))
        << "old lines keep their names and prices, the removed one is gone, the added one is the next ID";
}

TEST_F(SaveTest, AnUnknownOrderLeavesTheWindowNew)
{
    Open();
    prompts.ExpectMsgBox("Missing POID", "The PO ID X does not exist - can't edit it.");
    po->InitForm("X");
    // A blank ID is ignored without a message, so only the one for X is queued.
    po->InitForm("   ");
    EXPECT_FALSE(po->ExistingPO());
    EXPECT_EQ(po->lblDate->Caption(), "New");
    EXPECT_TRUE(log->Errors.join('\n').contains("The PO ID X does not exist - can't edit it."));
}

TEST_F(SaveTest, AnOrderOrderedElsewhereMeanwhileIsNotChanged)
{
    StoreDraft();
    Open();
    po->InitForm("PO7");
    po->grdData->SetTextMatrix(2, Col::colQty, "9");
    // The status changes after the window loaded the order, so the save has to read it again from
    // the database instead of relying on what it loaded.
    OtherWorkstation("UPDATE Ze18POHeader SET Status = 10 WHERE POID = 'PO7'");
    prompts.ExpectMsgBox("Order Products?", "", vb::vbYes, Match::Contains);
    prompts.ExpectMsgBox("PO Opened",
                         "The Purchase Order PO7 has been ordered by another user and can no longer be changed here.");
    po->cmdSave->ClickByUser();
    EXPECT_TRUE(po->IsLoaded());
    // The 9 typed into row 2 was for detail 5, which must still hold its stored 2.
    EXPECT_EQ(Value("SELECT QtyOrdered FROM Ze18PODetail WHERE PODetailID = 5").ToSingle(), 2.0f);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Ze18PODetail WHERE POID = 'PO7'"), 4);
}

TEST_F(SaveTest, ADuplicateStoredAfterTheCheckWritesNothing)
{
    Started({"B1"});
    // The callback inserts the rival PO1 while the order question is open, after the duplicate
    // check has passed. Only a second check at the time of writing can catch it.
    prompts.ExpectMsgBox("Order Products?", "", vb::vbYes, Match::Contains,
                         [this] { OtherWorkstation("INSERT INTO Ze18POHeader (POID, VendorID, Status) VALUES ('PO1', 'BESTCO', 0)"); });
    prompts.ExpectMsgBox("Duplicate PO ID", "Another user has created a PO that duplicates your PO ID PO1 for Vendor "
                                            "ACME.  Unable to create new PO.");
    po->cmdSave->ClickByUser();
    EXPECT_TRUE(po->IsLoaded());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Ze18PODetail"), 0);
    // The other user's header must survive untouched, with its own vendor, and no lines of ours
    // may be attached to it.
    EXPECT_EQ(Value("SELECT VendorID FROM Ze18POHeader WHERE POID = 'PO1'").ToString(), "BESTCO");
}

// The database refuses the third line: nothing of the order is stored, the window keeps it all.
TEST_F(SaveTest, ASaveFailingOnItsThirdLineLeavesNothing)
{
    // This unrelated line holds ID 40, so the IDs the save draws start at 41.
    database.Db().Execute("INSERT INTO Ze18PODetail (PODetailID, POID, ProductID) VALUES (40, 'OTHER', 'P3')");
    // ABORT undoes only the statement that raised it. The header and the two lines written before
    // it disappear only if the save rolls back its whole transaction.
    database.Db().ExecuteScript("CREATE TRIGGER refuse BEFORE INSERT ON Ze18PODetail WHEN NEW.ProductID = '10' "
                                "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    Started({"B1", "B2", "B10"});
    prompts.ExpectMsgBox("Order Products?", "", vb::vbYes, Match::Contains);
    prompts.ExpectMsgBox("Error", "Database error - unable to manually create or edit purchase order.  ", vb::vbOK,
                         Match::Contains);
    po->cmdOpen->ClickByUser();
    EXPECT_TRUE(po->IsLoaded());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Ze18POHeader"), 0);
    // The one line left is the seeded ID 40.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Ze18PODetail"), 1);
    // If the rows kept 41 and 42, they would point at lines that were rolled back.
    EXPECT_EQ(Column(Col::colDetailID), (QStringList{"", "", ""})) << "the IDs it drew are free again";
    EXPECT_EQ(Lines(), 3);
    EXPECT_TRUE(printer.calls.isEmpty());
    EXPECT_FALSE(po->Saved());

    database.Db().ExecuteScript("DROP TRIGGER refuse;");
    SaveWith(po->cmdSave);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Ze18PODetail WHERE POID = 'PO1'"), 3);
    // The lowest ID is 41, directly after 40, so the failed attempt used up no numbers.
    EXPECT_EQ(Value("SELECT MIN(PODetailID) FROM Ze18PODetail WHERE POID = 'PO1'").ToLong(), 41);
}

// A list read only in part must not be saved: the save would delete the lines it missed.
TEST_F(SaveTest, AnOrderReadOnlyInPartCannotBeSaved)
{
    StoreDraft();
    // Without the product table the read of the lines fails, while the order's header can still be
    // found.
    database.Db().ExecuteScript("ALTER TABLE Ze18Product RENAME TO Ze18ProductAway;");
    Open();
    prompts.ExpectMsgBox("Error", "Error in POCreate RefreshGrid - ", vb::vbOK, Match::Contains);
    po->InitForm("PO7");
    // Both buttons write the order, so both must be disabled.
    EXPECT_FALSE(po->cmdSave->Enabled());
    EXPECT_FALSE(po->cmdOpen->Enabled());
    database.Db().ExecuteScript("ALTER TABLE Ze18ProductAway RENAME TO Ze18Product;");
}


// Pressed again from inside itself while it saves with the status window painting, Save runs
// once and stores one order.
TEST_F(SaveTest, SavePressedAgainWhileItRunsRunsOnce)
{
    Started({"B1"});
    // The status window gives the save something to paint while it runs, which is when the second
    // press comes in.
    SetStatusSink(Forms::Instance<frmStatus>());
    {
        // The inner block ends this helper's life before the status sink is taken away.
        test::PressedAgainWhileRunning again(po->cmdSave);
        // One question is queued, for the single run that is allowed.
        prompts.ExpectMsgBox("Order Products?", "", vb::vbYes, Match::Contains);
        test::Click(po->cmdSave);
        test::ProcessEvents();
        EXPECT_TRUE(again.PressedInside());
        EXPECT_EQ(again.Runs(), 1);
    }
    SetStatusSink(nullptr);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM Ze18POHeader").ToLong(), 1);
}

} // namespace
