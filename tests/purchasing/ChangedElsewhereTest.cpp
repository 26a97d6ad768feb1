// Two workstations on one purchase order: a save, an Order & Print or a delete acts only on what its
// window was shown. The other workstation writes through a connection of its own, as its save would.
#include "POFixture.h"

#include "platform/dao/Recordset.h"
#include "platform/forms/Controls.h"
#include "support/OtherProcess.h"

using namespace tb;
using namespace tb::forms;
using tb::test::Match;

namespace {

// What the other workstation saves while this window shows PO11, and the products the order
// then holds.
struct TheirSave {
    const char *what, *sql;
    QStringList productsShownAfter;
};
const TheirSave kTheirSaves[] = {
    {"added a line",
     "UPDATE Ze18POHeader SET TechID = 'T2', DateUpdated = '2024-03-06 09:00:00' WHERE POID = 'PO11';"
     "INSERT INTO Ze18PODetail (PODetailID, POID, ProductID, QtyOrdered, QtyBackOrder, DateUpdated) "
     "VALUES (1011, 'PO11', '10', 4, 4, '2024-03-06 09:00:00');",
     {"P1", "P2", "10"}},
    {"changed a quantity",
     "UPDATE Ze18PODetail SET QtyOrdered = 7, QtyBackOrder = 7, DateUpdated = '2024-03-06 09:00:00' "
     "WHERE PODetailID = 1000;",
     {"P1", "P2"}},
    {"took a line off", "DELETE FROM Ze18PODetail WHERE PODetailID = 1001;", {"P1"}},
    {"changed the header", "UPDATE Ze18POHeader SET TechID = 'T2', DateUpdated = '2024-03-06 09:00:00';", {"P1", "P2"}},
};

class POChangedElsewhereTest : public test::POTest {
protected:
    void SetUp() override
    {
        POTest::SetUp();
        database.Db().Execute("INSERT INTO Ze18Technician (TechID, TechName) VALUES ('T2', 'Tina')");
        StorePO11();
    }
    // Creation PO11 of technician T1 with lines 1000 (P1 x 2) and 1001 (P2 x 3), as at the start.
    void StorePO11()
    {
        database.Db().Execute("DELETE FROM Ze18POHeader WHERE POID = 'PO11'");
        database.Db().Execute("DELETE FROM Ze18PODetail WHERE POID = 'PO11'");
        database.Db().Execute("INSERT INTO Ze18POHeader (POID, VendorID, PODate, TechID, Status, DateUpdated) VALUES "
                              "('PO11', 'ACME', '2024-03-05 10:00:00', 'T1', 0, '2024-03-05 10:00:00')");
        database.Db().Execute("INSERT INTO Ze18PODetail (PODetailID, POID, ProductID, ProductReorderQty, QtyOrdered, "
                              "QtyBackOrder, DateUpdated) VALUES (1000, 'PO11', 'P1', 12, 2, 2, '2024-03-05 10:00:00'), "
                              "(1001, 'PO11', 'P2', 1, 3, 3, '2024-03-05 10:00:00')");
    }
    // Every row of the purchase order, header first, as text.
    QStringList Stored()
    {
        QStringList out;
        for (const char *sql : {"SELECT * FROM Ze18POHeader WHERE POID = 'PO11'",
                                "SELECT * FROM Ze18PODetail WHERE POID = 'PO11' ORDER BY PODetailID"}) {
            dao::Recordset rs = database.Db().OpenRecordset(sql);
            for (; !rs.EOF(); rs.MoveNext()) {
                QStringList values;
                for (int i = 0; i < rs.FieldCount(); ++i) values << vb::NzText(rs.Fields(i).Value());
                out << values.join('|');
            }
        }
        return out;
    }
};

// What the other workstation saved while this window showed the purchase order; this window's
// save then stores nothing, says so and shows the order as it now stands.
TEST_F(POChangedElsewhereTest, ASaveAfterAnotherWorkstationsSaveChangesNothingOfIt)
{
    for (const TheirSave &c : kTheirSaves) {
        SCOPED_TRACE(c.what);
        Open();
        po->InitForm("PO11");
        ScanIn("B20");
        test::OtherProcess other(database.Path());
        ASSERT_EQ(other.Run(c.sql), SQLITE_OK);
        const QStringList theirs = Stored();
        prompts.ExpectMsgBox("Order Products?", "", vb::vbYes, Match::Contains);
        prompts.ExpectMsgBox("Purchase Order Changed",
                             "Unable to save Purchase Order PO11 - it has been changed by another workstation since "
                             "you opened it.  It is shown again as it now stands.");
        po->cmdSave->ClickByUser();
        prompts.Verify();
        EXPECT_EQ(Stored(), theirs);
        ASSERT_TRUE(po->IsLoaded());
        EXPECT_EQ(Column(frmPOCreate::colProductID), c.productsShownAfter);
        EXPECT_FALSE(po->Saved());
        // Shown as it stands, the order saves again.
        SaveWith(po->cmdSave);
        EXPECT_FALSE(po->IsLoaded());
        EXPECT_EQ(Value("SELECT TechID FROM Ze18POHeader WHERE POID = 'PO11'").ToString(), "T1");
        // Back to the start for the next case.
        StorePO11();
    }
}

// Order & Print orders and prints what is stored: after the other workstation's save it orders
// nothing, prints nothing and shows the order as it now stands; pressed again, that is printed.
TEST_F(POChangedElsewhereTest, OrderAndPrintAfterAnotherWorkstationsSavePrintsNothing)
{
    for (const TheirSave &c : kTheirSaves) {
        SCOPED_TRACE(c.what);
        printer.calls.clear();
        Open();
        po->InitForm("PO11");
        test::OtherProcess other(database.Path());
        ASSERT_EQ(other.Run(c.sql), SQLITE_OK);
        const QStringList theirs = Stored();
        prompts.ExpectMsgBox("Order Products?", "", vb::vbYes, Match::Contains);
        prompts.ExpectMsgBox("Purchase Order Changed",
                             "Unable to print Purchase Order PO11 - it has been changed by another workstation since "
                             "you opened it.  It is shown again as it now stands; check it and print again.");
        po->cmdOpen->ClickByUser();
        prompts.Verify();
        EXPECT_EQ(Stored(), theirs) << "nothing ordered";
        EXPECT_TRUE(printer.calls.isEmpty()) << "nothing printed";
        ASSERT_TRUE(po->IsLoaded());
        EXPECT_EQ(Column(frmPOCreate::colProductID), c.productsShownAfter);
        SaveWith(po->cmdOpen);
        EXPECT_EQ(printer.calls, QStringList{"PO11 0 0"});
        EXPECT_EQ(Value("SELECT Status FROM Ze18POHeader WHERE POID = 'PO11'").ToLong(), 10);
        EXPECT_EQ(Value("SELECT COUNT(*) FROM Ze18PODetail WHERE POID = 'PO11'").ToLong(), c.productsShownAfter.size());
        if (po->IsLoaded()) po->Unload();
        StorePO11();
    }
}

// Deleted at the other workstation: the save does not bring it back, and the window closes.
TEST_F(POChangedElsewhereTest, ASaveOfAnOrderDeletedElsewhereWritesNothing)
{
    Open();
    po->InitForm("PO11");
    ScanIn("B20");
    test::OtherProcess other(database.Path());
    ASSERT_EQ(other.Run("DELETE FROM Ze18POHeader WHERE POID = 'PO11'; DELETE FROM Ze18PODetail WHERE POID = 'PO11';"),
              SQLITE_OK);
    prompts.ExpectMsgBox("Order Products?", "", vb::vbYes, Match::Contains);
    prompts.ExpectMsgBox("Purchase Order Deleted",
                         "Unable to print Purchase Order PO11 - another workstation has deleted it.");
    po->cmdOpen->ClickByUser();
    prompts.Verify();
    EXPECT_TRUE(Stored().isEmpty());
    EXPECT_FALSE(po->IsLoaded());
    EXPECT_TRUE(printer.calls.isEmpty());
    EXPECT_TRUE(log->Errors.join('\n').contains("another workstation has deleted it"));
}

} // namespace
