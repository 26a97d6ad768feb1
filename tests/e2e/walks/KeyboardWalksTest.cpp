// The keyboard on a real display goes to the window the user is in: access keys of the window in
// front before the main window's menus, the scan box after a pick by mouse, the technician still
// logged in after an error box, a key for a box that has not yet the keyboard answering it, a window
// opened from another in front of it and active, and no key pressed while a closing window was busy
// reaching the main menu behind it.
#include "Walk.h"

#include "core/ModDB.h"
#include "platform/vb/Currency.h"
#include "support/PseudoTerminal.h"

#include <QDateTime>
#include <QImage>
#include <QFileInfo>
#include <QThread>
#include <array>

namespace tb::test {
namespace {

class KeyboardWalk : public WalkTest {
protected:
    void SetUp() override
    {
        WalkTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        for (const auto &[id, name, barcode, vendor] :
             {std::array{"HC2", "Hardener can", "BC-HC2", "ACME"}, std::array{"P1", "Primer gray", "BC-P1", "ACME"},
              std::array{"P3", "Tack cloth", "7777", "BESTCO"}})
            AddProduct({.id = QString::fromLatin1(id), .name = QString::fromLatin1(name),
                        .barcode = QString::fromLatin1(barcode), .vendor = QString::fromLatin1(vendor), .toPrint = true});
        AddVendor(QStringLiteral("ACME"), QStringLiteral("Acme Supply"), QStringLiteral("Springfield"));
        AddVendor(QStringLiteral("BESTCO"), QStringLiteral("Best Co"), QStringLiteral("Shelbyville"));
        OnlyTechnicianTom();
    }

    static bool MenuOpen(const ControlMap &m)
    {
        for (const ControlMap::Window &w : m.windows)
            if (w.className == QLatin1String("QMenu")) return true;
        return false;
    }

    // A box of the window system's list by its title, within `ms`.
    bool BoxShown(const QString &title, int ms = 20000) { return X().WaitForWindow(title, ms).has_value(); }

    // Alt+F in the picker in front runs its Find: the "Find" box, never the File menu. The text
    // typed and Enter answer the box; the picker stays open with nothing chosen.
    void FindInPicker(const QString &caller)
    {
        ASSERT_TRUE(WaitForFocus(QStringLiteral("frmSelectItem"), QStringLiteral("grdData")));
        X().Key(QStringLiteral("Alt+f"));
        ASSERT_TRUE(BoxShown(QStringLiteral("Find"))) << Map().Text().toStdString();
        EXPECT_FALSE(MenuOpen(Map())) << "a menu of the main window opened";
        Shot(QStringLiteral("walk-keys-find-") + caller);
        X().TypeByHand(QStringLiteral("primer\n"));
        ASSERT_TRUE(X().WaitForNoWindow(QStringLiteral("Find")));
        ASSERT_TRUE(WaitForFocus(QStringLiteral("frmSelectItem"), QStringLiteral("grdData")));
        EXPECT_FALSE(MenuOpen(Map()));
        EXPECT_TRUE(Map().FindWindow(QStringLiteral("frmSelectItem"))) << "the picker chose the row itself";
    }
};

// Quick Invoice: the scan box's Alt+Down opens the picker, whose Alt+F runs Find; Escape closes it
// without putting a product on the repair order.
TEST_F(KeyboardWalk, AccessKeysOfThePickerInFrontOfQuickInvoice)
{
    ASSERT_NO_FATAL_FAILURE(StartInQuickInvoice(QStringLiteral("A100")));
    X().Key(QStringLiteral("Alt+Down"));
    FindInPicker(QStringLiteral("ro"));
    X().Key(QStringLiteral("Escape"));
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("frmSelectItem")));
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM Ze18RODetail")).ToLong(), 0) << "a product went on the repair order";
}

// Physical Count: "P&lus 1" and "&Add" are the window's, not the Lists and Adjustments menus; the
// picker "&Add" opens runs its own Find.
TEST_F(KeyboardWalk, AccessKeysOfPhysicalCountPressItsButtons)
{
    Start();
    ASSERT_NO_FATAL_FAILURE(OpenPhysicalCount());
    Scan(QStringLiteral("BC-P1"));
    ASSERT_TRUE(WaitFor([](const ControlMap &m) {
        return m.FindRow(QStringLiteral("frmPhysical"), QStringLiteral("grdData"), QStringLiteral("P1")) != nullptr;
    }, QStringLiteral("P1 counted")));
    X().Key(QStringLiteral("Alt+l"));   // Plus 1
    ASSERT_TRUE(WaitFor([](const ControlMap &m) {
        const ControlMap::Row *r = m.FindRow(QStringLiteral("frmPhysical"), QStringLiteral("grdData"), QStringLiteral("P1"));
        return r && r->cells.contains(QStringLiteral("2"));
    }, QStringLiteral("P1 raised to 2 by Alt+L")));
    EXPECT_FALSE(MenuOpen(Map())) << "Alt+L opened the Lists menu";
    X().Key(QStringLiteral("Alt+a"));   // Add: the picker
    ASSERT_TRUE(WaitForWindow(QStringLiteral("frmSelectItem")));
    EXPECT_FALSE(MenuOpen(Map())) << "Alt+A opened the Adjustments menu";
    FindInPicker(QStringLiteral("count"));
    X().Key(QStringLiteral("Escape"));
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("frmSelectItem")));
    EXPECT_EQ(Map().FindRow(QStringLiteral("frmPhysical"), QStringLiteral("grdData"), QStringLiteral("HC2")), nullptr);
}

// Purchase order: a product of another vendor picked with the mouse and "Vendor Mis-Match" answered
// Yes with the mouse: the keyboard is in the scan box, where the next scan adds its line.
TEST_F(KeyboardWalk, AMousePickLeavesTheKeyboardInTheScanBox)
{
    ASSERT_NO_FATAL_FAILURE(StartInPurchaseOrders());
    X().Key(QStringLiteral("Insert"));
    ASSERT_TRUE(WaitForFocus(QStringLiteral("frmPOCreate"), QStringLiteral("txtPOID")));
    Scan(QStringLiteral("PO1"));
    ASSERT_TRUE(WaitForFocus(QStringLiteral("frmPOCreate"), QStringLiteral("txtVendorID")));
    Scan(QStringLiteral("ACME"));
    ASSERT_TRUE(WaitForFocus(QStringLiteral("frmPOCreate"), QStringLiteral("txtBarcode")));
    ClickControl(QStringLiteral("frmPOCreate"), QStringLiteral("cmdBrowseProduct"));
    ASSERT_TRUE(WaitFor([](const ControlMap &m) {
        return m.FindRow(QStringLiteral("frmSelectItem"), QStringLiteral("grdData"), QStringLiteral("P3")) != nullptr;
    }, QStringLiteral("the picker with P3")));
    const ControlMap m = Map();
    const ControlMap::Row *p3 = m.FindRow(QStringLiteral("frmSelectItem"), QStringLiteral("grdData"), QStringLiteral("P3"));
    X().Click(QPoint(p3->rect.left() + 5, p3->rect.center().y()));
    ClickControl(QStringLiteral("frmSelectItem"), QStringLiteral("cmdSave"));
    ASSERT_TRUE(BoxShown(QStringLiteral("Vendor Mis-Match")));
    // Yes by the mouse, once the box lies where the window manager leaves it.
    ClickControl(QStringLiteral("QMessageBox"), QStringLiteral("Yes"));
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("frmSelectItem")));
    ASSERT_TRUE(WaitForCell(QStringLiteral("frmPOCreate"), QStringLiteral("grdData"), QStringLiteral("P3")));
    QThread::msleep(500);   // the window system's activations have come
    ASSERT_TRUE(WaitForFocus(QStringLiteral("frmPOCreate"), QStringLiteral("txtBarcode")));
    Shot(QStringLiteral("walk-keys-mouse-pick"));
    Scan(QStringLiteral("BC-P1"));
    EXPECT_TRUE(WaitForCell(QStringLiteral("frmPOCreate"), QStringLiteral("grdData"), QStringLiteral("P1"))) << "the next scan was lost";
    EXPECT_FALSE(Map().FindWindow(QStringLiteral("frmSelectItem"))) << "the scan's Enter opened the picker again";
}

// Receiving: a quantity the grid refuses with an error box. Its OK gives the keyboard back to the
// receiving window, the technician stays logged in (the receipt carries the ID) and the error is in
// the log file. The order is as ordering leaves it: its whole quantity on back order, which Receive
// All receives.
TEST_F(KeyboardWalk, AnErrorBoxInReceivingKeepsTheTechnicianLoggedIn)
{
    dao::Database &db = database->Db();
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    db.Execute(QStringLiteral("INSERT INTO Ze18POHeader (POID, VendorID, PODate, Status, TechID) VALUES ('PO7', 'ACME', ?, 10, 'T1')"),
               {now});
    db.Execute(QStringLiteral("INSERT INTO Ze18PODetail (PODetailID, POID, LineNumber, VendorID, VendorUOM, ProductID, ProductName, "
                              "QtyOrdered, QtyReceived, QtyBackOrder, ProductUnitCost, ProductCost, ProductReorderUnit, "
                              "ProductPOConvQty, ProductReorderQty) VALUES (1, 'PO7', 1, 'ACME', 'EA', 'P1', 'Primer gray', 2, 0, 2, "
                              "?, ?, 'EA', 1, 1)"),
               {vb::Currency::FromDouble(2.5), vb::Currency::FromDouble(5)});
    ASSERT_NO_FATAL_FAILURE(StartInPurchaseOrders());
    ASSERT_NO_FATAL_FAILURE(OpenReceiving(QStringLiteral("PO7")));
    const ControlMap before = Map();
    const ControlMap::Row *line = before.FindRow(QStringLiteral("frmPOReceive"), QStringLiteral("grdData"), QStringLiteral("P1"));
    ASSERT_NE(line, nullptr) << before.Text().toStdString();
    X().Click(QPoint(line->rect.left() + 5, line->rect.center().y()));
    ASSERT_TRUE(WaitForFocus(QStringLiteral("frmPOReceive"), QStringLiteral("grdData")));
    constexpr int kQtyReceived = 7;
    for (int i = 0; i < kQtyReceived; ++i) X().Key(QStringLiteral("Right"));
    X().TypeByHand(QStringLiteral("1e20\n"));
    ControlMap shown;
    ASSERT_TRUE(WaitFor([](const ControlMap &m) { return m.FindWindow(QStringLiteral("QMessageBox")) != nullptr; },
                        QStringLiteral("the error box"), 20000, &shown));
    const ControlMap::Window *box = shown.FindWindow(QStringLiteral("QMessageBox"));
    const QString title = box->caption;
    QString text;
    for (const ControlMap::Control &c : shown.controls)
        if (c.window == QLatin1String("QMessageBox") && c.text.contains(QLatin1String("Error in"))) text = c.text;
    Shot(QStringLiteral("walk-keys-receive-error"));
    X().Key(QStringLiteral("Return"));
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("QMessageBox")));
    QThread::msleep(500);   // the window system's activations have come
    ASSERT_TRUE(WaitFor([](const ControlMap &m) { return m.focusWindow == QLatin1String("frmPOReceive"); },
                        QStringLiteral("the keyboard back in receiving")));
    const ControlMap after = Map();
    EXPECT_EQ(after.active, "frmPOReceive") << "the main menu came to the front";
    if (title == QLatin1String("Internal Error")) {
        ASSERT_FALSE(text.isEmpty());
        EXPECT_TRUE(Log().contains(text)) << "the error is not in the log file: " << text.toStdString();
    }
    ClickControl(QStringLiteral("frmPOReceive"), QStringLiteral("txtBarcode"));
    ASSERT_TRUE(WaitForFocus(QStringLiteral("frmPOReceive"), QStringLiteral("txtBarcode")));
    Scan(QStringLiteral("/BAL"));
    ASSERT_TRUE(WaitForWindow(QStringLiteral("QMessageBox")));
    QThread::msleep(150);                // a person's answer: a key within 50 ms of the scan's is the scan's
    X().Key(QStringLiteral("Return"));   // Receive All? Yes
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("frmPOReceive"), 60000));
    EXPECT_EQ(Value(QStringLiteral("SELECT QtyReceived FROM Ze18PODetail WHERE POID = 'PO7'")).ToDouble(), 2.0);
    ASSERT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM Ze18Adjustment WHERE POID = 'PO7' AND AdjType = 6")).ToLong(), 1)
        << "the receipt booked nothing";
    EXPECT_EQ(Value(QStringLiteral("SELECT TechID FROM Ze18Adjustment WHERE POID = 'PO7' AND AdjType = 6")).ToString(), "T1")
        << "the receipt lost its technician";
}

// A message box is on the screen, but the window system still has the keyboard on the window
// behind it (the window manager has not yet handed it on): the key pressed for the box answers it,
// instead of being lost and leaving the box waiting.
TEST_F(KeyboardWalk, AKeyPressedBeforeTheBoxHasTheKeyboardAnswersIt)
{
    Start();
    ASSERT_NO_FATAL_FAILURE(OpenPhysicalCount());
    ClickControl(QStringLiteral("frmPhysical"), QStringLiteral("cmdSave"));   // nothing counted yet
    const QString title = QStringLiteral("Missing Information");
    ASSERT_TRUE(BoxShown(title));
    const std::optional<XSession::Window> main = X().FindWindow(QStringLiteral("Tallybay Pro"));
    ASSERT_TRUE(main);
    const int pause = X().PauseMs();
    X().Pause(0);   // the key right behind the keyboard's move, before the window manager acts
    X().Focus(*main);
    X().Key(QStringLiteral("Return"));
    X().Pause(pause);
    EXPECT_TRUE(X().WaitForNoWindow(title, 10000)) << "the key for the box was lost";
    EXPECT_TRUE(WaitForFocus(QStringLiteral("frmPhysical"), QStringLiteral("txtBarcode")));
    EXPECT_TRUE(Map().FindWindow(QStringLiteral("frmPhysical")));
}

// Product list, Print Labels, cabinet labels, Continue: the setup window is in front and active.
TEST_F(KeyboardWalk, CabinetLabelSetupOpensInFrontAndActive)
{
    WriteSettings("[RequireLogIN]\r\nProdMain=0\r\n");
    Start();
    X().Key(QStringLiteral("Alt+m"));
    ASSERT_TRUE(WaitForWindow(QStringLiteral("frmProductMaintenance")));
    ClickControl(QStringLiteral("frmProductMaintenance"), QStringLiteral("cmdPrint"));
    ASSERT_TRUE(WaitForWindow(QStringLiteral("frmLabelType")));
    ClickControl(QStringLiteral("frmLabelType"), QStringLiteral("OptCabinet"));
    ClickControl(QStringLiteral("frmLabelType"), QStringLiteral("cmdContinue"));
    // The program folder has no label stock catalogue: the setup says so first, and its page then
    // runs on the boxes' defaults.
    ASSERT_TRUE(BoxShown(QStringLiteral("File Not Found")));
    X().Key(QStringLiteral("Return"));
    ASSERT_TRUE(X().WaitForNoWindow(QStringLiteral("File Not Found")));
    ASSERT_TRUE(WaitForWindow(QStringLiteral("frmLabelCabinetSetup")));
    QThread::msleep(1000);   // the window system's activations have come
    ControlMap m;
    EXPECT_TRUE(WaitFor([](const ControlMap &c) {
        return c.active == QLatin1String("frmLabelCabinetSetup") && c.focusWindow == QLatin1String("frmLabelCabinetSetup");
    }, QStringLiteral("Cabinet Label Setup active with the keyboard"), 5000, &m));
    Shot(QStringLiteral("walk-keys-cabinet-label-setup"));
}

// Quick Invoice with the cabinet in a shop without a printer: Print closes the bill, says in a box
// that the hard copy was not printed, and then closes the cabinet's locks, which takes seconds. The
// box answered by Enter leaves the screen at once, and an Enter pressed while the close commands go
// out is not the main menu's: no new quick invoice starts. The cabinet is a pseudo-terminal, so the
// walk knows when its commands are sent.
TEST_F(KeyboardWalk, EnterPressedWhileTheCabinetClosesStartsNothing)
{
    PseudoTerminal cabinet;
    ASSERT_TRUE(cabinet.IsOpen());
    WriteSettings("[RequireLogIN]\r\nRO=1\r\n[CabLock]\r\nEnabled=1\r\nComPort=1\r\n[SerialPorts]\r\nCOM1=" +
                  cabinet.SlavePath().toUtf8() + "\r\n");
    QByteArray ini = database->Folder().Read(QStringLiteral("tallybay.ini"));
    database->Folder().Write(QStringLiteral("tallybay.ini"), ini.replace("ROHardCopy=0", "ROHardCopy=1"));
    qputenv("CUPS_SERVER", database->Folder().File(QStringLiteral("no-print-server")).toLocal8Bit());
    Start();
    qunsetenv("CUPS_SERVER");
    X().Key(QStringLiteral("Alt+i"));
    LogIn();
    ASSERT_TRUE(WaitForFocus(QStringLiteral("frmROEdit"), QStringLiteral("txtItemID"), 30000));
    ASSERT_TRUE(cabinet.Read(5000).startsWith("open*1\r")) << "Quick Invoice opened no lock";
    Scan(QStringLiteral("A100"));
    ASSERT_TRUE(WaitForFocus(QStringLiteral("frmROEdit"), QStringLiteral("txtBarcode")));
    Scan(QStringLiteral("BC-P1"));
    ASSERT_TRUE(WaitForCell(QStringLiteral("frmROEdit"), QStringLiteral("grdData"), QStringLiteral("P1")));
    cabinet.Read();
    ClickControl(QStringLiteral("frmROEdit"), QStringLiteral("cmdPrint"));
    ControlMap shown;
    ASSERT_TRUE(WaitFor([](const ControlMap &m) { return m.FindWindow(QStringLiteral("QMessageBox")) != nullptr; },
                        QStringLiteral("the box of the hard copy not printed"), 60000, &shown));
    const QString caption = shown.FindWindow(QStringLiteral("QMessageBox"))->caption;
    // The box names the file the pages went to instead, and that file is there.
    QString written;
    for (const ControlMap::Control &c : shown.controls) {
        const int at = c.text.indexOf(QLatin1String("The pages were written to file instead: "));
        if (c.window == QLatin1String("QMessageBox") && at >= 0)
            written = c.text.mid(at + 40).trimmed();
    }
    EXPECT_TRUE(written.endsWith(QLatin1String(".pdf")) && QFileInfo(written).isFile())
        << "the box names no written file: " << shown.Text().toStdString();
    std::optional<XSession::Window> box;
    ASSERT_TRUE(Poll([&](const ControlMap &) {
        box = X().FindWindow(caption);
        return box && box->frame != box->client;
    }, 5000)) << "the box was never framed";
    const QImage withBox = X().Grab();
    Shot(QStringLiteral("walk-keys-cabinet-box"));
    EXPECT_TRUE(cabinet.Read().isEmpty()) << "the cabinet closed before the box was answered";
    X().Key(QStringLiteral("Return"));
    // Enter once more while the close commands go out, as a user does who sees nothing happen.
    ASSERT_TRUE(cabinet.ReadCommand(20000).startsWith("close*")) << "the cabinet got no close command";
    // The box is off the screen before the close begins, however long a loaded machine took to
    // get there: the program paints what it covered first.
    EXPECT_FALSE(X().FindWindow(caption)) << "the answered box stays on the screen while the cabinet closes";
    const QImage closing = X().Grab();
    Shot(QStringLiteral("walk-keys-cabinet-closing"));
    // What the box's title bar covered is painted again: the bar no longer shows there.
    const QRect bar(box->frame.left(), box->frame.top(), box->frame.width(), box->client.top() - box->frame.top());
    int same = 0;
    for (int y = bar.top(); y <= bar.bottom(); ++y)
        for (int x = bar.left(); x <= bar.right(); ++x)
            same += withBox.pixel(x, y) == closing.pixel(x, y);
    EXPECT_LT(same, bar.width() * bar.height() / 2) << "the answered box is still painted while the cabinet closes";
    X().Key(QStringLiteral("Return"));
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("frmROEdit"), 60000));
    QThread::msleep(3000);
    const ControlMap after = Map();
    EXPECT_FALSE(after.FindWindow(QStringLiteral("frmTechLogin"))) << "the second Enter started Quick Invoice";
    EXPECT_FALSE(after.FindWindow(QStringLiteral("frmROEdit"))) << "the second Enter started Quick Invoice";
    EXPECT_EQ(after.active, "frmMenu");
    EXPECT_EQ(Value(QStringLiteral("SELECT Status FROM Ze18ROHeader WHERE ROID = 'A100'")).ToLong(), 99);
}

} // namespace
} // namespace tb::test
