// Two workstations on one database file, as a shop with a second (remote) copy has them: the built
// program on the real display is one workstation; the other saves through a database connection of
// its own in this test's process while the program's window shows the same document. What the
// other one saved must survive the program's save or delete, which is refused with its message.
#include "Walk.h"

#include <QDateTime>

namespace tb::test {
namespace {

class TwoWorkstationsWalk : public WalkTest {
protected:
    void SetUp() override
    {
        WalkTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        AddProduct(ShopProduct{.id = QStringLiteral("P2"), .name = QStringLiteral("Clear coat"),
                               .barcode = QStringLiteral("BC-P2"), .vendor = QStringLiteral("ACME"), .onHand = 10,
                               .cost = 10, .list = 19.99});
        AddProduct(ShopProduct{.id = QStringLiteral("P3"), .name = QStringLiteral("Tack cloth"),
                               .barcode = QStringLiteral("7777"), .vendor = QStringLiteral("ACME"), .onHand = 5,
                               .cost = 0.5, .list = 1.25});
        AddVendor(QStringLiteral("ACME"), QStringLiteral("Acme Supply"), QStringLiteral("Springfield"));
        OnlyTechnicianTom();
    }

    // The other workstation's save, committed on its own connection (the test's, opened again
    // by a first read once the program runs).
    void OtherWorkstation(const QString &sql, const std::vector<vb::Variant> &params = {})
    {
        Value(QStringLiteral("SELECT 1"));
        database->Db().Execute(sql, params);
    }

    void LogIn()
    {
        ASSERT_TRUE(WaitForFocus(QStringLiteral("frmTechLogin"), QStringLiteral("txtTechIDLogin")));
        Scan(QStringLiteral("T1"));
        ASSERT_TRUE(WaitForNoWindow(QStringLiteral("frmTechLogin")));
    }

    // A click on the grid row holding `cell`.
    void ClickRow(const QString &window, const QString &cell)
    {
        ASSERT_TRUE(WaitFor([&](const ControlMap &m) { return m.FindRow(window, QStringLiteral("grdData"), cell); },
                            window + QStringLiteral(" listing ") + cell));
        const ControlMap m = Map();
        const ControlMap::Row *r = m.FindRow(window, QStringLiteral("grdData"), cell);
        ASSERT_NE(r, nullptr);
        X().Click(QPoint(r->rect.left() + 5, r->rect.center().y()));
    }

    bool BoxTitled(const ControlMap &m, const QString &title) const
    {
        const ControlMap::Window *w = m.FindWindow(QStringLiteral("QMessageBox"));
        return w && w->caption == title;
    }

    // The message box titled `title`: waited for, its picture taken when `shot` names one, Enter
    // (its default button) pressed, and waited for to go (another box may follow at once).
    void Answer(const QString &title, const QString &shot = QString())
    {
        ASSERT_TRUE(WaitFor([&](const ControlMap &m) { return BoxTitled(m, title); }, QStringLiteral("the box ") + title));
        if (!shot.isEmpty()) Shot(shot);
        X().Key(QStringLiteral("Return"));
        ASSERT_TRUE(WaitFor([&](const ControlMap &m) { return !BoxTitled(m, title); },
                            QStringLiteral("the box ") + title + QStringLiteral(" closed")));
    }
};

// Both have Creation PO11 open; the other workstation scans P3 and saves (line 1011). This one then
// scans P2 and saves: refused, line 1011 stays, P2 is not stored, and the order is shown as it now
// stands.
TEST_F(TwoWorkstationsWalk, APurchaseOrderSavedElsewhereIsNotOverwritten)
{
    OtherWorkstation(QStringLiteral("INSERT INTO Ze18POHeader (POID, VendorID, PODate, TechID, Status, DateUpdated) VALUES "
                                    "('PO11', 'ACME', '2024-03-05 10:00:00', 'T1', 0, '2024-03-05 10:00:00')"));
    WriteSettings("[RequireLogIN]\r\nPO=1\r\n");
    Start();
    X().Key(QStringLiteral("Alt+p"));   // Purchase Orders
    LogIn();
    ASSERT_TRUE(WaitForWindow(QStringLiteral("frmPOMaintenance")));
    ClickRow(QStringLiteral("frmPOMaintenance"), QStringLiteral("PO11"));
    ClickControl(QStringLiteral("frmPOMaintenance"), QStringLiteral("cmdEdit"));
    ASSERT_TRUE(WaitForFocus(QStringLiteral("frmPOCreate"), QStringLiteral("txtBarcode")));

    OtherWorkstation(QStringLiteral("INSERT INTO Ze18PODetail (PODetailID, POID, ProductID, ProductName, QtyOrdered, "
                                    "QtyReceived, QtyBackOrder, ProductUnitCost, ProductCost, DateUpdated) VALUES "
                                    "(1011, 'PO11', 'P3', 'Tack cloth', 1, 0, 0, 0.5, 0.5, '2024-03-05 10:05:00')"));
    OtherWorkstation(QStringLiteral("UPDATE Ze18POHeader SET TechID = 'T1', DateUpdated = '2024-03-05 10:05:00' "
                                    "WHERE POID = 'PO11'"));

    Scan(QStringLiteral("BC-P2"));
    ASSERT_TRUE(WaitFor([](const ControlMap &m) {
        return m.FindRow(QStringLiteral("frmPOCreate"), QStringLiteral("grdData"), QStringLiteral("P2")) != nullptr;
    }, QStringLiteral("P2 on the order")));
    ClickControl(QStringLiteral("frmPOCreate"), QStringLiteral("cmdSave"));
    Answer(QStringLiteral("Order Products?"));   // save but not order: Yes
    Answer(QStringLiteral("Purchase Order Changed"), QStringLiteral("walk-two-po-refused"));
    EXPECT_TRUE(Log().contains(QStringLiteral("Unable to save Purchase Order PO11 - it has been changed by another "
                                              "workstation since you opened it.  It is shown again as it now stands.")))
        << Log().toStdString();
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM Ze18PODetail WHERE POID = 'PO11'")).ToLong(), 1);
    EXPECT_EQ(Value(QStringLiteral("SELECT ProductID FROM Ze18PODetail WHERE PODetailID = 1011")).ToString(), "P3");
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM Ze18PODetail WHERE ProductID = 'P2'")).ToLong(), 0);
    ASSERT_TRUE(WaitFor([](const ControlMap &m) {
        return m.FindRow(QStringLiteral("frmPOCreate"), QStringLiteral("grdData"), QStringLiteral("P3")) &&
               !m.FindRow(QStringLiteral("frmPOCreate"), QStringLiteral("grdData"), QStringLiteral("P2"));
    }, QStringLiteral("the order shown as it now stands")));
    Shot(QStringLiteral("walk-two-po-reloaded"));
}

// This one shows open RO STALE2 (P2 x 1, P3 x 2) in the quick invoice; the other workstation then
// raises P2 to 5 and deletes the P3 line. Print here: refused, nothing closed, booked or printed,
// and the bill shown as it now stands; Print again closes and prints that bill.
TEST_F(TwoWorkstationsWalk, APrintFromABillChangedElsewherePrintsNothing)
{
    OtherWorkstation(QStringLiteral("INSERT INTO Ze18ROHeader (ROID, BillID, Status, RODate) VALUES ('STALE2', 0, 0, ?)"),
                     {QDateTime(QDate(2024, 5, 1), QTime(8, 0))});
    OtherWorkstation(QStringLiteral("INSERT INTO Ze18RODetail (RODetailID, ROID, BillID, ProductID, ProductName, Qty, "
                                    "ProductList, Billable, TechID) VALUES (81, 'STALE2', 0, 'P2', 'Clear coat', 1, 19.99, "
                                    "-1, 'T1'), (82, 'STALE2', 0, 'P3', 'Tack cloth', 2, 1.25, -1, 'T1')"));
    ASSERT_NO_FATAL_FAILURE(StartInQuickInvoice(QStringLiteral("STALE2")));
    ASSERT_TRUE(WaitFor([](const ControlMap &m) {
        return m.FindRow(QStringLiteral("frmROEdit"), QStringLiteral("grdData"), QStringLiteral("P3")) != nullptr;
    }, QStringLiteral("the bill's two lines")));

    OtherWorkstation(QStringLiteral("UPDATE Ze18RODetail SET Qty = 5, DateUpdated = '2024-05-01 09:00:00' WHERE RODetailID = 81"));
    OtherWorkstation(QStringLiteral("DELETE FROM Ze18RODetail WHERE RODetailID = 82"));

    ClickControl(QStringLiteral("frmROEdit"), QStringLiteral("cmdPrint"));
    Answer(QStringLiteral("Repair Order Changed"), QStringLiteral("walk-two-ro-print-refused"));
    EXPECT_TRUE(Log().contains(QStringLiteral("Unable to print Repair Order STALE2 - it has been changed by another "
                                              "workstation since you opened it.  It is shown again as it now stands; "
                                              "check it and print again.")))
        << Log().toStdString();
    EXPECT_EQ(Value(QStringLiteral("SELECT Status FROM Ze18ROHeader WHERE ROID = 'STALE2'")).ToLong(), 0);
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM Ze18Adjustment WHERE ROID = 'STALE2'")).ToLong(), 0);
    EXPECT_FALSE(Log().contains(QStringLiteral("User has closed Repair Order STALE2")));
    ASSERT_TRUE(WaitFor([](const ControlMap &m) {
        const ControlMap::Row *p2 = m.FindRow(QStringLiteral("frmROEdit"), QStringLiteral("grdData"), QStringLiteral("P2"));
        return p2 && p2->cells.contains(QStringLiteral("5")) &&
               !m.FindRow(QStringLiteral("frmROEdit"), QStringLiteral("grdData"), QStringLiteral("P3"));
    }, QStringLiteral("the bill shown as it now stands")));
    Shot(QStringLiteral("walk-two-ro-print-reloaded"));

    ClickControl(QStringLiteral("frmROEdit"), QStringLiteral("cmdPrint"));
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("frmROEdit"), 60000));
    EXPECT_EQ(Value(QStringLiteral("SELECT Status FROM Ze18ROHeader WHERE ROID = 'STALE2'")).ToLong(), 99);
    EXPECT_EQ(Value(QStringLiteral("SELECT SUM(AdjQty) FROM Ze18Adjustment WHERE ROID = 'STALE2'")).ToDouble(), 5.0);
    EXPECT_TRUE(Log().contains(QStringLiteral("User has closed Repair Order STALE2")));
}

// This one lists header-only RO LD1; the other workstation then adds two lines. Delete and Yes here:
// refused, the bill and both lines stay, and the list shows its total.
TEST_F(TwoWorkstationsWalk, ARepairOrderFilledElsewhereIsNotDeletedFromTheList)
{
    OtherWorkstation(QStringLiteral("INSERT INTO Ze18ROHeader (ROID, BillID, Status, RODate) VALUES ('LD1', 0, 0, ?)"),
                     {QDateTime(QDate(2024, 5, 1), QTime(8, 0))});
    WriteSettings("[RequireLogIN]\r\nRO=1\r\n");
    Start();
    X().Key(QStringLiteral("Alt+r"));   // RO/Quote Maintenance
    LogIn();
    ASSERT_TRUE(WaitForWindow(QStringLiteral("frmROMaintenance")));
    ClickRow(QStringLiteral("frmROMaintenance"), QStringLiteral("LD1"));

    OtherWorkstation(QStringLiteral("INSERT INTO Ze18RODetail (RODetailID, ROID, BillID, ProductID, ProductName, Qty, "
                                    "ProductList, Billable, TechID) VALUES (71, 'LD1', 0, 'P2', 'Clear coat', 2, 1000, "
                                    "-1, 'T1'), (72, 'LD1', 0, 'P3', 'Tack cloth', 1, 757, -1, 'T1')"));

    ClickControl(QStringLiteral("frmROMaintenance"), QStringLiteral("cmdDelete"));
    Answer(QStringLiteral("Delete Repair Order?"));   // Yes
    Answer(QStringLiteral("Repair Order Changed"), QStringLiteral("walk-two-ro-delete-refused"));
    EXPECT_TRUE(Log().contains(QStringLiteral("Unable to delete Repair Order LD1 - it has been changed by another "
                                              "workstation since you opened it.  It is shown again as it now stands.")))
        << Log().toStdString();
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM Ze18ROHeader WHERE ROID = 'LD1'")).ToLong(), 1);
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM Ze18RODetail WHERE ROID = 'LD1'")).ToLong(), 2);
    EXPECT_FALSE(Log().contains(QStringLiteral("User has deleted Repair Order LD1")));
    ASSERT_TRUE(WaitFor([](const ControlMap &m) {
        const ControlMap::Row *r = m.FindRow(QStringLiteral("frmROMaintenance"), QStringLiteral("grdData"), QStringLiteral("LD1"));
        return r && r->cells.contains(QStringLiteral("2,757.00"));
    }, QStringLiteral("LD1 listed with its total")));
    Shot(QStringLiteral("walk-two-ro-list"));
}

} // namespace
} // namespace tb::test
