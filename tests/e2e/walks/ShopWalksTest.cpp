// A shop user's paths through the built program on a real display, one per family of windows:
// real key presses (a wedge scanner types its code and Enter), real clicks, real prompts; what
// the user did is then read back from the database and the printed files.
#include "Walk.h"

#include "core/ModDB.h"
#include "platform/vb/Currency.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

namespace tb::test {
namespace {

class ShopWalk : public WalkTest {
protected:
    void SetUp() override
    {
        WalkTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        const auto product = [](const char *id, const char *name, const char *barcode, const char *vendor,
                                double onHand, double cost, double list) {
            return ShopProduct{.id = QString::fromLatin1(id), .name = QString::fromLatin1(name),
                               .barcode = QString::fromLatin1(barcode), .vendor = QString::fromLatin1(vendor),
                               .onHand = onHand, .cost = cost, .list = list};
        };
        AddProduct(product("P1", "Primer gray", "BC-P1", "ACME", 2, 2.5, 4));
        AddProduct(product("P2", "Clear coat", "BC-P2", "ACME", 10, 10, 19.99));
        AddProduct(product("P3", "Tack cloth", "7777", "BESTCO", 5, 0.5, 1.25));
        AddVendor(QStringLiteral("ACME"), QStringLiteral("Acme Supply"), QStringLiteral("Springfield"));
        AddVendor(QStringLiteral("BESTCO"), QStringLiteral("Best Co"), QStringLiteral("Shelbyville"));
        database->Db().Execute(QStringLiteral("INSERT INTO Ze18UseLocation (UseLocationID, UseLocationName) VALUES ('B1', 'Bay 1')"));
        OnlyTechnicianTom();
    }

    // A message box's Enter (its default button) or key; waits for it and for it to go. The key
    // comes as a person's would, a moment after the box: a key within 50 ms of a scan's Enter
    // belongs to the scan (ScanQuestions.h), and a box a scan raised can be up sooner than that.
    void AnswerMessage(const QString &key = QStringLiteral("Return"))
    {
        ASSERT_TRUE(WaitForWindow(QStringLiteral("QMessageBox")));
        QThread::msleep(150);
        X().Key(key);
        ASSERT_TRUE(WaitForNoWindow(QStringLiteral("QMessageBox")));
    }

    QStringList Cells(const QString &window, const QString &grid)
    {
        QStringList out;
        for (const ControlMap::Row *r : Map().Rows(window, grid)) out << r->cells.join(QLatin1Char('|'));
        return out;
    }

    QStringList Files(const QString &folder) const
    {
        return QDir(database->Folder().File(folder)).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    }
};

// Quick invoice: log in, name the repair order, scan, change a line's quantity in its dialog with
// Enter (an unknown usage location first: Enter closes only that message), print it to its PDF.
TEST_F(ShopWalk, RepairOrderScannedChangedAndPrinted)
{
    ASSERT_NO_FATAL_FAILURE(StartInQuickInvoice(QStringLiteral("A100")));
    for (const char *code : {"BC-P1", "BC-P2", "BC-P1"}) Scan(QString::fromLatin1(code));
    ASSERT_TRUE(WaitFor([](const ControlMap &m) {
        const ControlMap::Row *r = m.FindRow(QStringLiteral("frmROEdit"), QStringLiteral("grdData"), QStringLiteral("P1"));
        return r && r->cells.contains(QStringLiteral("2")) && m.FindRow(QStringLiteral("frmROEdit"), QStringLiteral("grdData"), QStringLiteral("P2"));
    }, QStringLiteral("P1 twice and P2 on the bill")));
    Shot(QStringLiteral("walk-ro-scanned"));

    // The line's dialog from a double click on it.
    const ControlMap m = Map();
    const ControlMap::Row *p2 = m.FindRow(QStringLiteral("frmROEdit"), QStringLiteral("grdData"), QStringLiteral("P2"));
    ASSERT_NE(p2, nullptr);
    X().DoubleClick(p2->rect.center());
    ASSERT_TRUE(WaitForFocus(QStringLiteral("frmROProductQty"), QStringLiteral("txtQty")));
    X().TypeByHand(QStringLiteral("4"));
    X().Key(QStringLiteral("Tab"));
    X().Key(QStringLiteral("Tab"));
    X().Key(QStringLiteral("Tab"));
    ASSERT_TRUE(WaitForFocus(QStringLiteral("frmROProductQty"), QStringLiteral("txtUseLocationID")));
    X().TypeByHand(QStringLiteral("ZZ\n"));   // no such usage location
    ASSERT_TRUE(WaitForWindow(QStringLiteral("QMessageBox")));
    Shot(QStringLiteral("walk-ro-bad-location"));
    X().Key(QStringLiteral("Return"));
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("QMessageBox")));
    EXPECT_TRUE(Map().FindWindow(QStringLiteral("frmROProductQty"))) << "Enter closed the message, not the dialog";
    ASSERT_TRUE(WaitFor([](const ControlMap &c) { return c.focusWindow == QLatin1String("frmROProductQty"); },
                        QStringLiteral("the keyboard back in the dialog")));
    ASSERT_TRUE(WaitForFocus(QStringLiteral("frmROProductQty"), QStringLiteral("txtUseLocationID")));
    X().Key(QStringLiteral("ctrl+a"));
    X().TypeByHand(QStringLiteral("B1\n"));   // Enter: Save, the default button
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("frmROProductQty")));
    ASSERT_TRUE(WaitFor([](const ControlMap &c) {
        const ControlMap::Row *r = c.FindRow(QStringLiteral("frmROEdit"), QStringLiteral("grdData"), QStringLiteral("P2"));
        return r && r->cells.contains(QStringLiteral("4"));
    }, QStringLiteral("P2 raised to 4")));
    EXPECT_EQ(Value(QStringLiteral("SELECT Qty FROM Ze18RODetail WHERE ROID = 'A100' AND ProductID = 'P2'")).ToDouble(), 4.0);
    // The location is stored right after the quantity the grid already shows; on a loaded machine
    // the control map can be written between the two.
    const auto location = [this] {
        return Value(QStringLiteral("SELECT UseLocationID FROM Ze18RODetail WHERE ProductID = 'P2'")).ToString();
    };
    Poll([&](const ControlMap &) { return location() == QLatin1String("B1"); }, 10000);
    EXPECT_EQ(location(), "B1");

    // Print: the button closes the bill and writes its copy; the quick invoice closes.
    ClickControl(QStringLiteral("frmROEdit"), QStringLiteral("cmdPrint"));
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("frmROEdit"), 60000));
    EXPECT_EQ(Value(QStringLiteral("SELECT Status FROM Ze18ROHeader WHERE ROID = 'A100'")).ToLong(), 99);
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM Ze18RODetail WHERE ROID = 'A100' AND TechID = 'T1'")).ToLong(), 2)
        << "every line carries the technician who logged in";
    EXPECT_EQ(Value(QStringLiteral("SELECT OnHandQty FROM Ze18Product WHERE ProductID = 'P2'")).ToDouble(), 6.0);
    EXPECT_EQ(Files(QStringLiteral("Invoices")).size(), 1u) << Files(QStringLiteral("Invoices")).join(", ").toStdString();
}

// A German keyboard's number pad: its decimal key types "," there, and in the line's quantity box
// it is the decimal point; "2", that key, "5" and Enter put 2.5 on the line, and Print books 2.5.
TEST_F(ShopWalk, TheGermanKeypadsDecimalKeyIsThePointInTheQuantityDialog)
{
    ASSERT_NO_FATAL_FAILURE(StartInQuickInvoice(QStringLiteral("A100")));
    Scan(QStringLiteral("BC-P2"));
    ASSERT_TRUE(WaitFor([](const ControlMap &m) {
        return m.FindRow(QStringLiteral("frmROEdit"), QStringLiteral("grdData"), QStringLiteral("P2")) != nullptr;
    }, QStringLiteral("P2 on the bill")));
    const ControlMap m = Map();
    const ControlMap::Row *p2 = m.FindRow(QStringLiteral("frmROEdit"), QStringLiteral("grdData"), QStringLiteral("P2"));
    ASSERT_NE(p2, nullptr);
    X().DoubleClick(p2->rect.center());
    ASSERT_TRUE(WaitForFocus(QStringLiteral("frmROProductQty"), QStringLiteral("txtQty")));
    // The display's keyboard as a German one, the number pad's digits on.
    auto layout = [](const char *name) {
        return QProcess::execute(QStringLiteral("setxkbmap"),
                                 {QStringLiteral("-display"), X().Display(), QString::fromLatin1(name)});
    };
    if (layout("de") != 0) GTEST_SKIP() << "setxkbmap could not set a German layout";
    X().Key(QStringLiteral("Num_Lock"));
    X().TypeByHand(QStringLiteral("2"));
    X().Key(QStringLiteral("KP_Separator"));
    X().TypeByHand(QStringLiteral("5"));
    X().Key(QStringLiteral("Num_Lock"));
    layout("us");
    ASSERT_TRUE(WaitFor([](const ControlMap &c) {
        const ControlMap::Control *box = c.FindControl(QStringLiteral("frmROProductQty"), QStringLiteral("txtQty"));
        return box && box->text == QLatin1String("2.5");
    }, QStringLiteral("2.5 in the quantity box")));
    Shot(QStringLiteral("walk-german-keypad"));
    X().Key(QStringLiteral("Return"));
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("frmROProductQty")));
    ASSERT_TRUE(WaitFor([](const ControlMap &c) {
        const ControlMap::Row *r = c.FindRow(QStringLiteral("frmROEdit"), QStringLiteral("grdData"), QStringLiteral("P2"));
        return r && r->cells.contains(QStringLiteral("2.5"));
    }, QStringLiteral("P2 at 2.5")));
    ClickControl(QStringLiteral("frmROEdit"), QStringLiteral("cmdPrint"));
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("frmROEdit"), 60000));
    EXPECT_EQ(Value(QStringLiteral("SELECT Qty FROM Ze18RODetail WHERE ROID = 'A100' AND ProductID = 'P2'")).ToDouble(), 2.5);
    EXPECT_EQ(Value(QStringLiteral("SELECT OnHandQty FROM Ze18Product WHERE ProductID = 'P2'")).ToDouble(), 7.5);
}

// Purchase order: a new order from the list, the vendor chosen from its drop-down list (the next
// scan lands in the scan box), three scans, saved and ordered; then received from the list, one
// unit typed into its grid cell and the rest at once.
TEST_F(ShopWalk, PurchaseOrderWrittenOrderedAndReceived)
{
    ASSERT_NO_FATAL_FAILURE(StartInPurchaseOrders());
    X().Key(QStringLiteral("Insert"));   // new
    ASSERT_TRUE(WaitForFocus(QStringLiteral("frmPOCreate"), QStringLiteral("txtPOID")));
    Scan(QStringLiteral("PO1"));
    ASSERT_TRUE(WaitForFocus(QStringLiteral("frmPOCreate"), QStringLiteral("txtVendorID")));
    X().Key(QStringLiteral("Alt+Down"));
    ASSERT_TRUE(WaitForWindow(QStringLiteral("frmDropdownDAO")));
    Shot(QStringLiteral("walk-po-vendor-list"));
    X().Key(QStringLiteral("Return"));   // the first vendor: ACME
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("frmDropdownDAO")));
    ASSERT_TRUE(WaitFor([](const ControlMap &m) {
        const ControlMap::Control *c = m.FindControl(QStringLiteral("frmPOCreate"), QStringLiteral("txtVendorID"));
        return c && c->text == QLatin1String("ACME");
    }, QStringLiteral("ACME in the vendor box")));
    ASSERT_TRUE(WaitForFocus(QStringLiteral("frmPOCreate"), QStringLiteral("txtBarcode")));
    for (const char *code : {"BC-P1", "BC-P1", "BC-P2"}) Scan(QString::fromLatin1(code));
    constexpr int kQtyToOrder = 7;   // the editor grid's "Qty To Order", shown as money ("2.00")
    ASSERT_TRUE(WaitFor([](const ControlMap &m) {
        const ControlMap::Row *r = m.FindRow(QStringLiteral("frmPOCreate"), QStringLiteral("grdData"), QStringLiteral("P1"));
        return r && r->cells.size() > kQtyToOrder && r->cells[kQtyToOrder].toDouble() == 2.0 &&
               m.FindRow(QStringLiteral("frmPOCreate"), QStringLiteral("grdData"), QStringLiteral("P2"));
    }, QStringLiteral("P1 twice and P2 on the order")));
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM Ze18POHeader")).ToLong(), 0) << "nothing stored before the save";
    Shot(QStringLiteral("walk-po-scanned"));
    ClickControl(QStringLiteral("frmPOCreate"), QStringLiteral("cmdOpen"));   // Save and Order Now
    AnswerMessage();                                                         // Order Products? Yes
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("frmPOCreate"), 60000));
    EXPECT_EQ(Value(QStringLiteral("SELECT Status FROM Ze18POHeader WHERE POID = 'PO1'")).ToLong(), 10);
    EXPECT_EQ(Value(QStringLiteral("SELECT TechID FROM Ze18POHeader WHERE POID = 'PO1'")).ToString(), "T1");
    EXPECT_EQ(Value(QStringLiteral("SELECT VendorID FROM Ze18POHeader WHERE POID = 'PO1'")).ToString(), "ACME");
    EXPECT_EQ(Value(QStringLiteral("SELECT QtyOrdered FROM Ze18PODetail WHERE POID = 'PO1' AND ProductID = 'P1'")).ToDouble(), 2.0);
    EXPECT_EQ(Files(QStringLiteral("Purchase Orders")).size(), 1u);

    // Received from the list: the open orders, Enter on the order, one unit by hand, the rest at once.
    ASSERT_TRUE(WaitForWindow(QStringLiteral("frmPOMaintenance")));
    ASSERT_NO_FATAL_FAILURE(OpenReceiving(QStringLiteral("PO1")));
    Shot(QStringLiteral("walk-po-receive"));
    // One unit of P1 received by hand first: a click on its line, the cursor to its "Qty Received"
    // cell, the quantity typed and Enter. The cell's editor keeps the keys until Enter stores them.
    constexpr int kQtyReceived = 7;   // the receiving grid's "Qty Received", "Qty Backordered" beside it
    const ControlMap before = Map();
    const ControlMap::Row *line = before.FindRow(QStringLiteral("frmPOReceive"), QStringLiteral("grdData"), QStringLiteral("P1"));
    ASSERT_NE(line, nullptr) << before.Text().toStdString();
    X().Click(QPoint(line->rect.left() + 5, line->rect.center().y()));   // its Product ID cell
    ASSERT_TRUE(WaitForFocus(QStringLiteral("frmPOReceive"), QStringLiteral("grdData")));
    for (int i = 0; i < kQtyReceived; ++i) X().Key(QStringLiteral("Right"));
    X().TypeByHand(QStringLiteral("1\n"));
    ASSERT_TRUE(WaitFor([](const ControlMap &m) {
        const ControlMap::Row *r = m.FindRow(QStringLiteral("frmPOReceive"), QStringLiteral("grdData"), QStringLiteral("P1"));
        return r && r->cells.size() > kQtyReceived + 1 && r->cells[kQtyReceived].toDouble() == 1.0 &&
               r->cells[kQtyReceived + 1].toDouble() == 1.0;
    }, QStringLiteral("P1 received 1, 1 on back order")));
    Shot(QStringLiteral("walk-po-receive-edited"));
    ClickControl(QStringLiteral("frmPOReceive"), QStringLiteral("txtBarcode"));
    ASSERT_TRUE(WaitForFocus(QStringLiteral("frmPOReceive"), QStringLiteral("txtBarcode")));
    Scan(QStringLiteral("/BAL"));
    AnswerMessage();   // Receive All? Yes
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("frmPOReceive"), 60000));
    EXPECT_EQ(Value(QStringLiteral("SELECT Status FROM Ze18POHeader WHERE POID = 'PO1'")).ToLong(), 99);
    EXPECT_EQ(Value(QStringLiteral("SELECT OnHandQty FROM Ze18Product WHERE ProductID = 'P1'")).ToDouble(), 4.0);
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM Ze18Adjustment WHERE AdjType = 6 AND POID = 'PO1' AND TechID = 'T1'")).ToLong(), 2)
        << "the receipt's ledger rows carry the technician";
}

// Receive All's "Yes" double-clicked, as a hurried user does: the first click answers the box and
// the order is received; the second, on the list of open orders that is under the pointer once the
// box and the receiving window have gone, opens nothing.
TEST_F(ShopWalk, ADoubleClickOnAMessagesYesOpensNothingBehindIt)
{
    // Open orders enough to fill the list under the box, each of one P1.
    for (int n = 1; n <= 40; ++n) {
        const QString poid = QStringLiteral("PO%1").arg(n, 2, 10, QLatin1Char('0'));
        database->Db().Execute(QStringLiteral("INSERT INTO Ze18POHeader (POID, VendorID, PODate, TechID, Status, DateUpdated) "
                                              "VALUES (?, 'ACME', '2024-03-05 10:00:00', 'T1', 10, '2024-03-05 10:00:00')"),
                               {poid});
        database->Db().Execute(QStringLiteral("INSERT INTO Ze18PODetail (PODetailID, POID, ProductID, ProductName, "
                                              "ProductReorderUnit, ProductReorderQty, QtyOrdered, QtyReceived, QtyBackOrder, "
                                              "ProductUnitCost, ProductUnitList, ProductCost) "
                                              "VALUES (?, ?, 'P1', 'Primer gray', 'EACH', 1, 1, 0, 1, 2.5, 4, 2.5)"),
                               {n, poid});
    }
    ASSERT_NO_FATAL_FAILURE(StartInPurchaseOrders());
    ASSERT_NO_FATAL_FAILURE(OpenReceiving(QStringLiteral("PO01")));
    ClickControl(QStringLiteral("frmPOReceive"), QStringLiteral("cmdReceiveAll"));
    ASSERT_TRUE(WaitForWindow(QStringLiteral("QMessageBox")));
    QThread::msleep(300);
    const ControlMap asked = Map();
    const ControlMap::Control *yes = asked.FindControl(QStringLiteral("QMessageBox"), QStringLiteral("Yes"));
    ASSERT_NE(yes, nullptr) << asked.Text().toStdString();
    const QPoint at = yes->rect.center();
    Shot(QStringLiteral("walk-receive-all-asked"));
    X().DoubleClick(at);
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("frmPOReceive"), 60000));
    // What the second click would have opened: no receiving window comes.
    EXPECT_FALSE(Poll([](const ControlMap &m) { return m.FindWindow(QStringLiteral("frmPOReceive")) != nullptr; }, 3000));
    const ControlMap after = Map();
    bool overALine = false;
    for (const ControlMap::Row *r : after.Rows(QStringLiteral("frmPOMaintenance"), QStringLiteral("grdData")))
        overALine = overALine || r->rect.contains(at);
    EXPECT_TRUE(overALine) << "the Yes button was over a line of the list (the walk shows the fault only then)\n"
                           << after.Text().toStdString();
    Shot(QStringLiteral("walk-receive-all-double-clicked"));
    EXPECT_EQ(Value(QStringLiteral("SELECT Status FROM Ze18POHeader WHERE POID = 'PO01'")).ToLong(), 99);
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM Ze18POHeader WHERE Status = 99")).ToLong(), 1);
}

// Physical count: two codes scanned, a third typed without Enter and then a click on Save: the
// typed code still counts, and the count is booked and printed.
TEST_F(ShopWalk, PhysicalCountWithATypedCodeThenSaveClicked)
{
    Start();
    ASSERT_NO_FATAL_FAILURE(OpenPhysicalCount());
    Shot(QStringLiteral("walk-physical"));
    for (const char *code : {"BC-P1", "BC-P1"}) Scan(QString::fromLatin1(code));
    ASSERT_TRUE(WaitFor([](const ControlMap &m) {
        const ControlMap::Row *r = m.FindRow(QStringLiteral("frmPhysical"), QStringLiteral("grdData"), QStringLiteral("P1"));
        return r && r->cells.contains(QStringLiteral("2"));
    }, QStringLiteral("P1 counted twice")));
    X().TypeByHand(QStringLiteral("7777"));   // no Enter: the user clicks Save instead
    ClickControl(QStringLiteral("frmPhysical"), QStringLiteral("cmdSave"));
    // The count's document is previewed first; closing the preview prints it.
    ASSERT_TRUE(WaitForWindow(QStringLiteral("frmPreview"), 60000));
    Shot(QStringLiteral("walk-physical-preview"));
    X().Key(QStringLiteral("Alt+F4"));   // the window manager's close
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("frmPreview")));
    if (BoxBeforeWindowGoes(QStringLiteral("frmPhysical"))) AnswerMessage();
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("frmPhysical"), 60000));
    EXPECT_EQ(Value(QStringLiteral("SELECT OnHandQty FROM Ze18Product WHERE ProductID = 'P1'")).ToDouble(), 2.0);
    EXPECT_EQ(Value(QStringLiteral("SELECT OnHandQty FROM Ze18Product WHERE ProductID = 'P3'")).ToDouble(), 1.0)
        << "the code typed before the click is counted";
    EXPECT_EQ(Value(QStringLiteral("SELECT OnHandQty FROM Ze18Product WHERE ProductID = 'P2'")).ToDouble(), 10.0);
    EXPECT_EQ(Files(QStringLiteral("Reports")).size(), 1u);
}

// Product editor: a new product from the product list, with what a new product needs (ID,
// name, barcode, vendor, order unit size), typed and saved.
TEST_F(ShopWalk, ProductAddedInTheEditor)
{
    WriteSettings("[RequireLogIN]\r\nProdMain=0\r\n");
    Start();
    X().Key(QStringLiteral("Alt+m"));   // Product Maintenance
    ASSERT_TRUE(WaitForWindow(QStringLiteral("frmProductMaintenance")));
    ClickControl(QStringLiteral("frmProductMaintenance"), QStringLiteral("cmdAdd"));
    ASSERT_TRUE(WaitForFocus(QStringLiteral("frmProductEdit"), QStringLiteral("txtItemID")));
    const ControlMap m = Map();
    const ControlMap::Window *editor = m.FindWindow(QStringLiteral("frmProductEdit"));
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(m.area.contains(editor->frame)) << "the editor lies outside the work area\n" << m.Text().toStdString();
    Shot(QStringLiteral("walk-product-editor"));
    X().Type(QStringLiteral("P9"));
    X().Key(QStringLiteral("Tab"));
    ASSERT_TRUE(WaitForFocus(QStringLiteral("frmProductEdit"), QStringLiteral("txtBarcode")));
    X().Type(QStringLiteral("BC-P9"));
    const struct {
        const char *box, *text;
    } typed[] = {{"txtProductName", "Masking tape"}, {"txtVendorID", "acme"}, {"txtReorderQty", "12"}};
    for (const auto &t : typed) {
        ClickControl(QStringLiteral("frmProductEdit"), QString::fromLatin1(t.box));
        ASSERT_TRUE(WaitForFocus(QStringLiteral("frmProductEdit"), QString::fromLatin1(t.box)));
        X().Type(QString::fromLatin1(t.text));
    }
    ClickControl(QStringLiteral("frmProductEdit"), QStringLiteral("cmdSave"));
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("frmProductEdit"), 30000));
    EXPECT_EQ(Value(QStringLiteral("SELECT ProductName FROM Ze18Product WHERE ProductID = 'P9'")).ToString(), "Masking tape");
    EXPECT_EQ(Value(QStringLiteral("SELECT Barcode FROM Ze18Product WHERE ProductID = 'P9'")).ToString(), "BC-P9");
    EXPECT_EQ(Value(QStringLiteral("SELECT VendorID FROM Ze18Product WHERE ProductID = 'P9'")).ToString(), "ACME")
        << "the vendor as stored, whatever its letter case typed";
    EXPECT_EQ(Value(QStringLiteral("SELECT ReorderQty FROM Ze18Product WHERE ProductID = 'P9'")).ToDouble(), 12.0);
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM Ze18Adjustment WHERE ProductID = 'P9' AND AdjType = 1")).ToLong(), 1)
        << "the new product's ledger row";
}

// A report: chosen in the catalogue, its date range set with the keys from the Select button,
// where the dialog opens: Tab to the end calendar and Page Up there moves the end a month back
// (its label follows, the start stays); Shift+Tab to the start, the end caption's access key and
// Page Up again. Then previewed, the preview closed, printed to its files.
TEST_F(ShopWalk, ReportWithDatePromptPreviewAndPrint)
{
    WriteSettings("[RequireLogIN]\r\nReport=0\r\n");
    Start();
    X().Key(QStringLiteral("Alt+e"));   // Reports
    ASSERT_TRUE(WaitForCell(QStringLiteral("frmReports"), QStringLiteral("grdData"), QStringLiteral("Inventory Purchases")));
    const ControlMap m = Map();
    X().Click(m.FindRow(QStringLiteral("frmReports"), QStringLiteral("grdData"), QStringLiteral("Inventory Purchases"))->rect.center());
    X().Key(QStringLiteral("Return"));   // preview
    ASSERT_TRUE(WaitForFocus(QStringLiteral("frmSelectDateRange"), QStringLiteral("cmdSave")));
    const auto label = [&](const char *name) {
        const ControlMap shown = Map();
        const ControlMap::Control *c = shown.FindControl(QStringLiteral("frmSelectDateRange"), QString::fromLatin1(name));
        return c ? c->text : QString();
    };
    ASSERT_TRUE(WaitFor([](const ControlMap &c) {
        const ControlMap::Control *end = c.FindControl(QStringLiteral("frmSelectDateRange"), QStringLiteral("lblDateEnd"));
        return end && !end->text.isEmpty();
    }, QStringLiteral("the end date shown")));
    const QString start = label("lblDateStart");
    const QDate end = QDate::fromString(label("lblDateEnd"), QStringLiteral("M/d/yyyy"));
    ASSERT_TRUE(end.isValid()) << label("lblDateEnd").toStdString();
    Shot(QStringLiteral("walk-report-dates"));
    const struct {
        const char *how;
        QStringList keys;
    } moves[] = {
        {"Tab past Exit and the start calendar", {QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab")}},
        {"back to the start calendar, then the access key of \"&End Date\"", {QStringLiteral("Shift+Tab"), QStringLiteral("Alt+e")}},
    };
    QDate expected = end;
    for (const auto &move : moves) {
        SCOPED_TRACE(move.how);
        for (const QString &k : move.keys) X().Key(k);
        X().Key(QStringLiteral("Prior"));   // Page Up: a month back
        expected = expected.addMonths(-1);
        const QString want = QStringLiteral("%1/%2/%3").arg(expected.month()).arg(expected.day()).arg(expected.year());
        ASSERT_TRUE(WaitFor([&](const ControlMap &c) {
            const ControlMap::Control *e = c.FindControl(QStringLiteral("frmSelectDateRange"), QStringLiteral("lblDateEnd"));
            return e && e->text == want;
        }, QStringLiteral("the end label to follow Page Up to ") + want));
        EXPECT_EQ(label("lblDateStart"), start) << "the start calendar moved";
    }
    ClickControl(QStringLiteral("frmSelectDateRange"), QStringLiteral("cmdSave"));
    ASSERT_TRUE(WaitForWindow(QStringLiteral("frmPreview"), 60000));
    Shot(QStringLiteral("walk-report-preview"));
    X().Key(QStringLiteral("Alt+F4"));   // the window manager's close
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("frmPreview")));
    AnswerMessage();   // Print Preview Option: Yes
    // The copy of the listing goes where the user names it.
    ASSERT_TRUE(WaitForWindow(QStringLiteral("QFileDialog")));
    const QString csv = database->Folder().File(QStringLiteral("purchases.csv"));
    X().Key(QStringLiteral("ctrl+a"));
    X().Type(csv);
    X().Key(QStringLiteral("Return"));
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("QFileDialog")));
    ASSERT_TRUE(WaitFor([&](const ControlMap &) { return QFile::exists(csv) && !Files(QStringLiteral("Reports")).isEmpty(); },
                        QStringLiteral("the report's PDF and CSV files"), 60000));
}

} // namespace
} // namespace tb::test
