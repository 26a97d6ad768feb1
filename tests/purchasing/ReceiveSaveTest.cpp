// Loading and saving a receipt: what the save stores and books, the back-order question, and saves
// that another workstation or the database refuse, which leave everything as it was.
#include "ReceiveFixture.h"
#include "core/zModStatus.h"
#include "winbase/frmStatus.h"
#include "support/FullDisk.h"

#include "core/ModMain.h"
#include "core/ModSettings.h"
#include "platform/dao/Recordset.h"
#include "platform/forms/Controls.h"
#include "platform/grid/FlexGrid.h"
#include "shell/ModLaunchers.h"
#include "shell/frmTechLogin.h"
#include "winbase/WindowLaunching.h"

using namespace tb;
using namespace tb::forms;
using tb::test::Match;
using ReceiveCol = frmPOReceive::Column;

namespace {

class ReceiveSaveTest : public test::ReceiveTest {
protected:
    void ReceiveAllAndSave()
    {
        prompts.ExpectMsgBox("Receive All?",
                             "Do you want to receive all items on this purchase order (and close the purchase order)?",
                             vb::vbYes);
        rc->cmdReceiveAll->ClickByUser();
        test::ProcessEvents();
    }
    void SetReceived(int row, const char *qty) { rc->ReceiveQty(row, QString(qty).toFloat()); }
    void ExpectBackOrderQuestion(int count, int answer)
    {
        prompts.ExpectMsgBox(ProgramTitle(),
                             "There are " + QString::number(count) +
                                 " items on this PO that have backorder quantities.\r\n\r\nDo you want to leave this "
                                 "PO open to receive more later?",
                             answer);
    }
    void Save()
    {
        rc->cmdSave->ClickByUser();
        test::ProcessEvents();
    }
    double OnHand(const char *product)
    {
        return Value("SELECT OnHandQty FROM Ze18Product WHERE ProductID = ?", {QString(product)}).ToDouble();
    }
    // Everything a failed save must leave as it was.
    QString Snapshot()
    {
        QStringList out;
        for (const char *sql : {"SELECT Status || ' ' || IFNULL(DateUpdated, '') FROM Ze18POHeader ORDER BY POID",
                                "SELECT ProductID || ' ' || QtyReceived || '/' || QtyBackOrder || ' ' || "
                                "IFNULL(ProductUnitCost, '') || ' ' || IFNULL(ProductCost, '') FROM Ze18PODetail ORDER BY PODetailID",
                                "SELECT ProductID || ' ' || OnHandQty || ' ' || Cost FROM Ze18Product ORDER BY ProductID",
                                "SELECT COUNT(*) FROM Ze18Adjustment"}) {
            dao::Recordset rs = database.Db().OpenRecordset(sql);
            for (; !rs.EOF(); rs.MoveNext()) out << vb::NzText(rs.Fields(0).Value());
        }
        return out.join('\n');
    }
};

TEST_F(ReceiveSaveTest, LoadingShowsTheLinesWithTheProductsCurrentValues)
{
    StoreOrder("PO1", 10, {{"P1", 2, 1, 1, 12, 9}, {"10", 1, 0, 1, 0, 0.4}, {"GONE", 3, 0, 3, -1, 0.75}});
    Receive(" PO1 ");
    EXPECT_EQ(ReceiveColumn(ReceiveCol::colProductID), (QStringList{"GONE", "P1", "10"}));
    EXPECT_EQ(ReceiveColumn(ReceiveCol::colProductName), (QStringList{"", "Primer", "Sanding disc"}));
    EXPECT_EQ(ReceiveColumn(ReceiveCol::colUnitSize), (QStringList{"1", "12", "1"}));
    EXPECT_EQ(ReceiveColumn(ReceiveCol::colUnitCost), (QStringList{"0.75", "1.25", "0.5"}))
        << "the product's current cost; a deleted product's line keeps the cost it was ordered at";
    EXPECT_EQ(ReceiveColumn(ReceiveCol::colOrderCost), (QStringList{"2.25", "30", "0.5"}));
    EXPECT_EQ(ReceiveColumn(ReceiveCol::colReceiptCost), (QStringList{"0", "15", "0"}));
    EXPECT_EQ(rc->lblTotalCost->Caption(), "32.75");
    EXPECT_EQ(rc->lblTotalReceiptCost->Caption(), "15.00");
    EXPECT_EQ(rc->lblPOID->Caption(), "PO1");
    EXPECT_EQ(rc->lblVendorID->Caption(), "ACME");
    EXPECT_EQ(rc->lblVendorName->Caption(), "Acme Supply");
    EXPECT_EQ(rc->lblDate->Caption(), "3/5/2024");
    EXPECT_EQ(rc->lblTechID->Caption(), "T1 - Tom");
    EXPECT_FALSE(rc->grdData->ColIsVisible(ReceiveCol::colDetailID));
    EXPECT_FALSE(rc->Changed());
}

TEST_F(ReceiveSaveTest, AMissingOrderLoadsNothingAndABlankIDAsksNothing)
{
    Receive("   ");
    prompts.ExpectMsgBox("Missing POID", "The PO ID X does not exist - can't edit it.");
    rc->InitForm("X");
    EXPECT_EQ(rc->grdData->Rows(), 1);
    prompts.ExpectMsgBox("Nothing on Order", "There are no products on this order.");
    Save();
    EXPECT_TRUE(rc->IsLoaded());
}

// Receive All on 12 at unit size 1 and 5 at unit size 6: no further question, the order closes and
// each line books its whole order in stock units.
TEST_F(ReceiveSaveTest, ReceiveAllClosesTheOrderAndBooksEveryLine)
{
    StoreOrder("PO1", 10, {{"P3", 12, 0, 12, 1}, {"P4", 5, 0, 5, 6}});
    Receive("PO1");
    ReceiveAllAndSave();
    EXPECT_FALSE(rc->IsLoaded());
    EXPECT_EQ(Value("SELECT Status FROM Ze18POHeader WHERE POID = 'PO1'").ToLong(), 99);
    EXPECT_NE(Value("SELECT DateUpdated FROM Ze18POHeader WHERE POID = 'PO1'").ToString(), "2024-03-05 10:00:00");
    EXPECT_EQ(Receipts(), (QStringList{"P3 12 PO1 ACME T1", "P4 30 PO1 ACME T1"}));
    EXPECT_EQ(StoredLines("PO1"), (QStringList{"P3 12/0", "P4 5/0"}));
    EXPECT_EQ(OnHand("P3"), 15.0);
    EXPECT_EQ(OnHand("P4"), 33.0);
}

// Receive All brings in what is still expected: a line whose back order was given up keeps what it
// received. A scanned "/bsa" saves like the button.
TEST_F(ReceiveSaveTest, ReceiveAllKeepsAGivenUpBackOrderAndTheSaveCodeSaves)
{
    StoreOrder("PO1", 10, {{"P3", 10, 2, 8}, {"P4", 3, 0, 3}});
    Receive("PO1");
    test::Scan(rc->txtBarcode, "/CNOBACK");
    ASSERT_EQ(Quantities(1), "2/0");
    ReceiveAllAndSave();
    EXPECT_FALSE(rc->IsLoaded());
    EXPECT_EQ(StoredLines("PO1"), (QStringList{"P3 2/0", "P4 3/0"}));
    EXPECT_EQ(Receipts(), QStringList{"P4 3 PO1 ACME T1"}) << "nothing new arrived on P3";

    StoreOrder("PO2", 10, {{"P3", 1, 0, 1}}, 10);
    Receive("PO2");
    test::Scan(rc->txtBarcode, "B3");
    test::Scan(rc->txtBarcode, "/bsa");
    test::ProcessEvents();
    EXPECT_FALSE(rc->IsLoaded());
    EXPECT_EQ(StoredLines("PO2"), QStringList{"P3 1/0"});
}

TEST_F(ReceiveSaveTest, AReceiptSetsTheCostAndBooksInStockUnits)
{
    StoreOrder("PO1", 10, {{"P1", 2, 0, 2, 12, 1.25}, {"P2", 1, 0, 1, 1, 1.25}});
    Receive("PO1");
    rc->grdData->SetTextMatrix(1, ReceiveCol::colUnitCost, "1.5");
    SetReceived(1, "2");
    rc->grdData->SetTextMatrix(2, ReceiveCol::colUnitCost, "3");   // no receipt: the line's cost only
    ExpectBackOrderQuestion(1, vb::vbNo);
    Save();
    EXPECT_FALSE(rc->IsLoaded());
    EXPECT_EQ(OnHand("P1"), 27.0);
    EXPECT_EQ(Value("SELECT Cost FROM Ze18Adjustment WHERE ProductID = 'P1'").ToDouble(), 1.5);
    EXPECT_EQ(Value("SELECT ListPrice FROM Ze18Adjustment WHERE ProductID = 'P1'").ToDouble(), 2.0);
    EXPECT_EQ(Value("SELECT Cost FROM Ze18Product WHERE ProductID = 'P1'").ToDouble(), 1.5);
    EXPECT_EQ(Value("SELECT ProductCost FROM Ze18PODetail WHERE ProductID = 'P1'").ToDouble(), 18.0);
    EXPECT_EQ(Value("SELECT ProductUnitCost FROM Ze18PODetail WHERE ProductID = 'P2'").ToDouble(), 3.0);
    EXPECT_EQ(Value("SELECT Cost FROM Ze18Product WHERE ProductID = 'P2'").ToDouble(), 1.25);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Ze18Adjustment WHERE ProductID = 'P2'"), 0);
    EXPECT_EQ(Value("SELECT Status FROM Ze18POHeader").ToLong(), 99) << "P2's back order was given up with No";
}

// Each save books what changed since the stored quantity: more, less, or nothing at all.
TEST_F(ReceiveSaveTest, EachSaveBooksOnlyTheDifference)
{
    const struct {
        const char *now;
        double booked;   // 0: nothing booked
    } cases[] = {{"10", 6}, {"1", -3}, {"4", 0}, {"7", 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.now);
        database.Db().Execute("DELETE FROM Ze18POHeader");
        database.Db().Execute("DELETE FROM Ze18PODetail");
        database.Db().Execute("DELETE FROM Ze18Adjustment");
        StoreOrder("PO1", 10, {{"P3", 5, 4, 1}});
        Receive("PO1");
        SetReceived(1, c.now);
        if (rc->grdData->TextMatrix(1, ReceiveCol::colQtyBackordered) != "0") ExpectBackOrderQuestion(1, vb::vbYes);
        Save();
        EXPECT_FALSE(rc->IsLoaded());
        EXPECT_EQ(Value("SELECT IFNULL(SUM(AdjQty), 0) FROM Ze18Adjustment").ToDouble(), c.booked);
        EXPECT_EQ(Value("SELECT QtyReceived FROM Ze18PODetail").ToDouble(), QString(c.now).toDouble());
    }
    // Kept open and saved again as it stands: nothing more is booked.
    database.Db().Execute("DELETE FROM Ze18POHeader");
    database.Db().Execute("DELETE FROM Ze18PODetail");
    database.Db().Execute("DELETE FROM Ze18Adjustment");
    StoreOrder("PO1", 10, {{"P3", 10, 4, 6}});
    const char *const receipts[] = {"6", nullptr};   // nullptr: saved again unchanged
    for (const char *received : receipts) {
        Receive("PO1");
        if (received) SetReceived(1, received);
        ExpectBackOrderQuestion(1, vb::vbYes);
        Save();
        EXPECT_FALSE(rc->IsLoaded());
    }
    EXPECT_EQ(Receipts(), QStringList{"P3 2 PO1 ACME T1"});
}

// A stored quantity is shown at every digit its column keeps and saved back as it is: an untouched
// receipt of 1234567.25 books nothing and stays 1234567.25 (seven digits would have made 1234567).
TEST_F(ReceiveSaveTest, AnUntouchedLargeReceiptIsSavedAsStored)
{
    StoreOrder("PO1", 10, {{"P3", 2469134.5, 1234567.25, 1234567.25}});
    Receive("PO1");
    EXPECT_EQ(Quantities(1), "1234567.25/1234567.25");
    ExpectBackOrderQuestion(1, vb::vbYes);
    Save();
    EXPECT_FALSE(rc->IsLoaded());
    EXPECT_EQ(Value("SELECT QtyReceived FROM Ze18PODetail").ToSingle(), 1234567.25f);
    EXPECT_EQ(Value("SELECT QtyBackOrder FROM Ze18PODetail").ToSingle(), 1234567.25f);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM Ze18Adjustment").ToLong(), 0) << "nothing received, nothing booked";
}

TEST_F(ReceiveSaveTest, TheBackOrderQuestion)
{
    const struct {
        int answer;
        const char *status;
        QStringList lines;
        bool stays;
    } cases[] = {{vb::vbYes, "10 2024-03-05 10:00:00", {"P3 1/3", "P4 0/2", "P2 1/0"}, false},
                 {vb::vbNo, "99", {"P3 1/0", "P4 0/0", "P2 1/0"}, false},
                 {vb::vbCancel, "10 2024-03-05 10:00:00", {"P3 0/4", "P4 0/2", "P2 0/1"}, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        for (const char *table : {"Ze18POHeader", "Ze18PODetail", "Ze18Adjustment"})
            database.Db().Execute(QString("DELETE FROM ") + table);
        StoreOrder("PO1", 10, {{"P3", 4, 0, 4}, {"P4", 2, 0, 2}, {"P2", 1, 0, 1}});
        Receive("PO1");
        test::Scan(rc->txtBarcode, "B3");
        test::Scan(rc->txtBarcode, "B2");
        ExpectBackOrderQuestion(2, c.answer);
        Save();
        EXPECT_EQ(rc->IsLoaded(), c.stays);
        EXPECT_EQ(StoredLines("PO1"), c.lines);
        EXPECT_EQ(Value("SELECT Status || CASE WHEN Status = 10 THEN ' ' || DateUpdated ELSE '' END FROM Ze18POHeader").ToString(),
                  c.status);
        if (c.stays) {
            EXPECT_TRUE(rc->Changed());
            EXPECT_EQ(Count("SELECT COUNT(*) FROM Ze18Adjustment"), 0);
            rc->Unload();
        }
    }
}

// What another workstation did since loading: the save refuses, writes nothing and stays.
TEST_F(ReceiveSaveTest, AnOrderChangedElsewhereIsRefused)
{
    const QString changed = "The PO you are attempting to save has been changed by another user.  PO ID PO1 for "
                            "Vendor ACME.  Unable to save PO.  It is shown again as it now stands.";
    const struct {
        const char *meanwhile;
        const char *title;
        QString text;
    } cases[] = {
        {"DELETE FROM Ze18POHeader", "Missing PO",
         "The PO you are attempting to save no longer exists.  PO ID PO1 for Vendor ACME.  Unable to save PO."},
        {"UPDATE Ze18POHeader SET Status = 99", "PO Changed", changed},
        {"DELETE FROM Ze18PODetail WHERE PODetailID = 2", "PO Changed", changed},
        {"UPDATE Ze18PODetail SET ProductID = 'P2' WHERE PODetailID = 2", "PO Changed", changed},
        {"UPDATE Ze18PODetail SET QtyReceived = 1, QtyBackOrder = 1 WHERE PODetailID = 2", "PO Changed", changed},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.meanwhile);
        database.Db().Execute("DELETE FROM Ze18POHeader");
        database.Db().Execute("DELETE FROM Ze18PODetail");
        StoreOrder("PO1", 10, {{"P3", 4, 0, 4}, {"P4", 2, 0, 2}});
        Receive("PO1");
        rc->ReceiveAllRows();
        OtherWorkstation(c.meanwhile);
        const QString before = Snapshot();
        prompts.ExpectMsgBox(c.title, c.text);
        Save();
        prompts.Verify();
        EXPECT_TRUE(rc->IsLoaded());
        EXPECT_FALSE(rc->Saved());
        EXPECT_EQ(Snapshot(), before);
        EXPECT_TRUE(log->Errors.join('\n').contains(c.text));
        if (c.text == changed) {
            // Shown as it now stands: the lines stored, nothing received here any more.
            QStringList shown;
            for (int r = 1; r < rc->grdData->Rows(); ++r)
                shown << rc->grdData->TextMatrix(r, ReceiveCol::colProductID) + " " + Quantities(r);
            QStringList stored = StoredLines("PO1");
            std::sort(shown.begin(), shown.end());
            std::sort(stored.begin(), stored.end());
            EXPECT_EQ(shown, stored);
            EXPECT_FALSE(rc->Changed());
        }
        rc->Unload();
    }
}

// Refused because another workstation received meanwhile, the window shows the order as it now
// stands, and its next save books what this user receives on top of that: no second refusal.
TEST_F(ReceiveSaveTest, AfterARefusalTheNextSaveBooksOnTheOrderAsItStands)
{
    StoreOrder("PO1", 10, {{"P3", 3, 0, 3}, {"P4", 2, 0, 2}});
    const double start = OnHand("P3");
    Receive("PO1");
    SetReceived(1, "3");
    OtherWorkstation("UPDATE Ze18PODetail SET QtyReceived = 2, QtyBackOrder = 1 WHERE PODetailID = 1; "
                     "UPDATE Ze18Product SET OnHandQty = OnHandQty + 2 WHERE ProductID = 'P3';");
    ExpectBackOrderQuestion(1, vb::vbYes);
    prompts.ExpectMsgBox("PO Changed", "It is shown again as it now stands.", vb::vbOK, Match::Contains);
    Save();
    prompts.Verify();
    ASSERT_TRUE(rc->IsLoaded());
    EXPECT_EQ(Quantities(1), "2/1") << "the other workstation's receipt is shown";
    EXPECT_EQ(Quantities(2), "0/2");

    SetReceived(1, "3");
    ExpectBackOrderQuestion(1, vb::vbYes);
    Save();
    prompts.Verify();
    EXPECT_TRUE(rc->Saved());
    EXPECT_FALSE(rc->IsLoaded());
    EXPECT_EQ(OnHand("P3"), start + 3);
    EXPECT_EQ(Receipts(), QStringList{"P3 1 PO1 ACME T1"});
    EXPECT_EQ(StoredLines("PO1"), QStringList({"P3 3/0", "P4 0/2"}));
}

// A booking that fails (its product deleted after loading) or a write the database refuses on the
// third line of five: header, lines, products and ledger stay as they were and the error is shown;
// once the fault is gone the same window saves and books each line once.
TEST_F(ReceiveSaveTest, AFailedSaveLeavesEverythingAsItWas)
{
    const struct {
        const char *fault, *mend, *shown;
    } cases[] = {
        {"DELETE FROM Ze18Product WHERE ProductID = 'P4'",
         "INSERT INTO Ze18Product (ProductID, ProductName, OnHandQty, Cost) VALUES ('P4', 'Rags', 3, 1)",
         "Error in CreatePOReceiptAdjustment - Product ID P4 not found in the database"},
        {"CREATE TRIGGER refuse BEFORE UPDATE ON Ze18PODetail WHEN NEW.PODetailID = 3 BEGIN "
         "SELECT RAISE(ABORT, 'line refused'); END",
         "DROP TRIGGER refuse", "line refused"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fault);
        for (const char *table : {"Ze18POHeader", "Ze18PODetail", "Ze18Adjustment"})
            database.Db().Execute(QString("DELETE FROM ") + table);
        StoreOrder("PO1", 10, {{"P1", 1, 0, 1}, {"P2", 1, 0, 1}, {"P3", 1, 0, 1}, {"P4", 1, 0, 1}, {"10", 1, 0, 1}});
        Receive("PO1");
        rc->ReceiveAllRows();
        database.Db().ExecuteScript(QString(c.fault) + ";");
        const QString before = Snapshot();
        prompts.ExpectMsgBox("Error", "Database error - unable to save purchase order.  ", vb::vbOK, Match::Contains);
        Save();
        prompts.Verify();
        EXPECT_TRUE(rc->IsLoaded());
        EXPECT_EQ(Snapshot(), before);
        ASSERT_FALSE(prompts.History().empty());
        EXPECT_TRUE(prompts.History().back().text.contains(c.shown)) << prompts.History().back().text.toStdString();
        EXPECT_TRUE(log->Errors.join('\n').contains("Database error - unable to save purchase order.  "));

        database.Db().ExecuteScript(QString(c.mend) + ";");
        Save();
        EXPECT_FALSE(rc->IsLoaded());
        EXPECT_EQ(Receipts(), (QStringList{"P1 1 PO1 ACME T1", "P2 1 PO1 ACME T1", "P3 1 PO1 ACME T1",
                                           "P4 1 PO1 ACME T1", "10 1 PO1 ACME T1"}));
        EXPECT_EQ(Value("SELECT Status FROM Ze18POHeader").ToLong(), 99);
    }
}

// Two workstations receive on the same line: B stores 2 of 3 (and books them) while A has the
// order open; A's save of 3 is refused, so B's 2 are not booked a second time nor A's lost; A,
// opening the order again, books the one that is still to come.
TEST_F(ReceiveSaveTest, TheSecondWorkstationsReceiptIsRefusedAndNoStockIsLost)
{
    StoreOrder("PO1", 10, {{"P3", 3, 0, 3}});
    const double start = OnHand("P3");
    Receive("PO1");
    SetReceived(1, "3");
    OtherWorkstation("UPDATE Ze18PODetail SET QtyReceived = 2, QtyBackOrder = 1 WHERE PODetailID = 1; "
                     "UPDATE Ze18Product SET OnHandQty = OnHandQty + 2 WHERE ProductID = 'P3';");
    const QString before = Snapshot();
    prompts.ExpectMsgBox("PO Changed", "The PO you are attempting to save has been changed by another user.", vb::vbOK,
                         Match::Contains);
    Save();
    prompts.Verify();
    EXPECT_FALSE(rc->Saved());
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(OnHand("P3"), start + 2);
    rc->Unload();

    Receive("PO1");
    EXPECT_EQ(Quantities(1), "2/1");
    SetReceived(1, "3");
    Save();
    EXPECT_FALSE(rc->IsLoaded());
    EXPECT_EQ(OnHand("P3"), start + 3);
    EXPECT_EQ(Receipts(), QStringList{"P3 1 PO1 ACME T1"});
}

// A receipt on a full disk, the file running out of room at every point of the save in turn: each
// failed save leaves header, lines, on-hand and ledger as they were, with one message, and the
// window open; with room the same window books each line once.
TEST_F(ReceiveSaveTest, AReceiptOnAFullDiskIsAllOrNothing)
{
    StoreOrder("PO1", 10, {{"P1", 2, 0, 2}, {"P2", 3, 0, 3}, {"P3", 4, 0, 4}, {"P4", 1, 0, 1}, {"10", 5, 0, 5}});
    // Earlier ledger rows, packed into full pages: the receipt's rows need new ones.
    database.Db().ExecuteScript("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                                "INSERT INTO Ze18Adjustment (AdjType, ProductID, AdjDate, AdjQty, OldQty, NewQty, Comment) "
                                "SELECT 3, 'P1', datetime('2020-01-01', '+' || i || ' minutes'), 0, 0, 0, 'earlier' FROM n;");
    test::FullDisk::UseSmallPages(database.Db().Handle());
    Receive("PO1");
    rc->ReceiveAllRows();
    test::ShownBoxes boxes;
    const int needed = test::SweepFullDisk(
        database.Db().Handle(),
        [&] {
            Save();
            return !rc->IsLoaded();
        },
        [&] { return Snapshot(); },
        [&] {
            EXPECT_EQ(boxes.Shown.filter("Database error - unable to save purchase order.").size(), 1)
                << boxes.Shown.join('\n').toStdString();
            EXPECT_EQ(boxes.Shown.size(), 1);
            boxes.Shown.clear();
            EXPECT_TRUE(rc->IsLoaded());
        });
    EXPECT_GT(needed, 1) << "the disk filled in the middle of the save";
    EXPECT_EQ(Receipts(), (QStringList{"P1 2 PO1 ACME T1", "P2 3 PO1 ACME T1", "P3 4 PO1 ACME T1", "P4 1 PO1 ACME T1",
                                       "10 5 PO1 ACME T1"}));
    EXPECT_EQ(Value("SELECT Status FROM Ze18POHeader").ToLong(), 99);
}

// Receiving never makes a line: the save refuses a line that is gone rather than write a new one.
TEST_F(ReceiveSaveTest, ReceivingNeverCreatesALine)
{
    StoreOrder("PO1", 10, {{"P3", 4, 0, 4}});
    Receive("PO1");
    rc->ReceiveAllRows();
    OtherWorkstation("DELETE FROM Ze18PODetail");
    prompts.ExpectMsgBox("PO Changed", "", vb::vbOK, Match::Contains);
    Save();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Ze18PODetail"), 0);
}

// A list read only in part must not be saved: the lines it missed would be closed unreceived.
TEST_F(ReceiveSaveTest, AnOrderReadOnlyInPartCannotBeSaved)
{
    StoreOrder("PO1", 10, {{"P3", 4, 0, 4}});
    database.Db().ExecuteScript("ALTER TABLE Ze18Product RENAME TO Ze18ProductAway;");
    rc = Forms::Get<frmPOReceive>();
    prompts.ExpectMsgBox("Error", "Error in POReceive InitForm - ", vb::vbOK, Match::Contains);
    rc->InitForm("PO1");
    database.Db().ExecuteScript("ALTER TABLE Ze18ProductAway RENAME TO Ze18Product;");
    EXPECT_FALSE(rc->cmdSave->Enabled());
    EXPECT_FALSE(rc->cmdReceiveAll->Enabled());
    test::Scan(rc->txtBarcode, "/BSA");
    test::Scan(rc->txtBarcode, "/BAL");
    EXPECT_EQ(Value("SELECT Status FROM Ze18POHeader").ToLong(), 10);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Ze18Adjustment"), 0);
}

// The window stayed open while the main menu logged the technician out: Save asks for the log-in
// again before it books, and the receipts carry the technician; given up, nothing is stored. A
// technician deleted at another workstation meanwhile books nothing.
TEST_F(ReceiveSaveTest, AReceiptBooksOnlyWithALoggedInTechnicianThatStillExists)
{
    InstallShellLaunchers();
    StoreOrder("PO1", 10, {{"P3", 12, 0, 12, 1}});
    const QString before = Snapshot();
    Receive("PO1");
    ClearTechLogin();
    modals.Expect("frmTechLogin", [](Form *f) { static_cast<frmTechLogin *>(f)->cmdCancel->ClickByUser(); });
    ReceiveAllAndSave();
    modals.Verify();
    EXPECT_EQ(Snapshot(), before) << "no log-in, nothing stored";
    ASSERT_TRUE(rc->IsLoaded());

    modals.Expect("frmTechLogin", [](Form *f) { test::Scan(static_cast<frmTechLogin *>(f)->txtTechIDLogin, "t1"); });
    Save();
    modals.Verify();
    EXPECT_EQ(Receipts(), QStringList{"P3 12 PO1 ACME T1"});
    EXPECT_FALSE(rc->IsLoaded());

    StoreOrder("PO2", 10, {{"P4", 5, 0, 5, 1}}, 10);
    Receive("PO2");
    OtherWorkstation("DELETE FROM Ze18Technician WHERE TechID = 'T1'");
    const QString second = Snapshot();
    prompts.ExpectMsgBox("Receive All?", "Do you want to receive all items", vb::vbYes, Match::Contains);
    prompts.ExpectMsgBox("No Tech ID", "The Technician ID T1 has been deleted by another workstation.  Please log in "
                                       "again before you save.");
    rc->cmdReceiveAll->ClickByUser();
    test::ProcessEvents();
    prompts.Verify();
    EXPECT_EQ(Snapshot(), second);
    EXPECT_TRUE(rc->IsLoaded());
    InstallWindowLaunchers(nullptr);
}


// Pressed again from inside itself while it books the receipt with the status window painting,
// Receive All runs once and books each line once.
TEST_F(ReceiveSaveTest, ReceiveAllPressedAgainWhileItRunsRunsOnce)
{
    StoreOrder("PO1", 10, {{"P1", 2, 0, 2}});
    Receive("PO1");
    SetStatusSink(Forms::Instance<frmStatus>());
    {
        test::PressedAgainWhileRunning again(rc->cmdReceiveAll);
        prompts.ExpectMsgBox("Receive All?", "Do you want to receive all items", vb::vbYes, Match::Contains);
        test::Click(rc->cmdReceiveAll);
        test::ProcessEvents();
        EXPECT_TRUE(again.PressedInside());
        EXPECT_EQ(again.Runs(), 1);
    }
    SetStatusSink(nullptr);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Ze18Adjustment"), 1);
}

} // namespace
