// Every window the menus open, opened with the keys a user presses in a maximized main window of
// 1024x768, of 924x768 (a work area 100 pixels narrower) and of 1280x1024 under a real window
// manager: it lies whole in the work area (below the tool bar, above the status bar), centred, or
// at its top left when it is larger, and Escape closes it; every command button of it lies inside
// the work area and its window, so none needs the area scrolled; every label, text box and caption
// that shows a text shows it whole at its font. The purchase-order list's editor, receiving and
// display are walked alike on orders of nine-digit totals whose every label shows the widest text
// its field holds (a vendor name of 50 W's, support/LongTexts.h), and both walks
// again at 1280x1024 with the main window left at its own size. The windows of their own (the
// preview, the status window, the confirmation dialog, the label preview, message boxes) lie
// centred over the work area as well; the main window fits the screen at its first start; a window
// wider than the work area is reached by scrolling the area. With TB_SHOT_DIR set each window is
// saved as a picture to be looked at.
#include "WindowPlacement.h"

#include "platform/vb/Currency.h"
#include "support/LongTexts.h"

#include <QDir>
#include <QElapsedTimer>
#include <algorithm>
#include <QFile>
#include <QThread>
#include <tuple>

namespace tb::test {
namespace {

struct MenuWindow {
    const char *name;                     // the window
    std::vector<const char *> keys;       // what opens it from the main menu
    bool logIn = false;                   // asks the technician first
    bool ownWindow = false;               // a window of its own, over the work area
    bool asksOnEscape = false;            // its Cancel asks first ("Cancel?"), answered Yes
};

const std::vector<MenuWindow> &MenuWindows()
{
    static const std::vector<MenuWindow> windows = {
        {"frmROEdit", {"Alt+i"}},
        {"frmQuote", {"Alt+q"}},
        {"frmROMaintenance", {"Alt+l", "r"}},
        {"frmPOMaintenance", {"Alt+p"}},
        {"frmProductMaintenance", {"Alt+l", "p"}},
        {"frmVendorMaintenance", {"Alt+l", "v"}},
        {"frmClassMaintenance", {"Alt+l", "c"}},
        {"frmTechMaintenance", {"Alt+l", "t"}},
        // "P&urchase Orders" has the same access key: the second press reaches it, Enter opens it.
        {"frmUseLocationMaintenance", {"Alt+l", "u", "u", "Return"}},
        {"frmKitMaintenance", {"Alt+l", "k"}},
        {"frmPhysical", {"Alt+a", "p"}},
        {"frmReturnToVendor", {"Alt+a", "r"}},
        {"frmReturnToInventory", {"Alt+v"}, true},
        {"frmReports", {"Alt+t", "r"}},
        // "Reco&ver Database" has the same access key: Enter opens the first.
        {"frmLog", {"Alt+t", "v", "Return"}},
        {"frmConfig", {"Alt+t", "o"}, false, true, true},
        {"frmAbout", {"Alt+h", "a"}, false, true},
    };
    return windows;
}

// Where a window lies in the work area, as a fault to report; empty when it is whole and centred.
QString PlacementFault(const QRect &area, const QRect &frame)
{
    const auto text = [](const QRect &r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    const QString where = QStringLiteral(" (frame %1 in the area %2)").arg(text(frame), text(area));
    const bool wide = frame.width() > area.width(), tall = frame.height() > area.height();
    if (!wide && !area.contains(frame)) return QStringLiteral("not whole in the work area") + where;
    const int dx = (frame.left() - area.left()) - (area.right() - frame.right());
    const int dy = (frame.top() - area.top()) - (area.bottom() - frame.bottom());
    if (wide ? frame.left() != area.left() : std::abs(dx) > 2) return QStringLiteral("not centred across") + where;
    if (tall ? frame.top() != area.top() : std::abs(dy) > 2) return QStringLiteral("not centred down") + where;
    return {};
}

// Where a window of its own lies, as a fault to report; empty when it is centred over the work area
// as far as the screen allows (a window taller than the area stands out of it alike above and below)
// and wholly on the screen.
QString TopLevelFault(const QRect &area, const QRect &screen, const QRect &frame)
{
    const QString where = QStringLiteral(" (frame %1,%2 %3x%4 over the area %5,%6 %7x%8)")
                              .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())
                              .arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height());
    if (!screen.contains(frame)) return QStringLiteral("not whole on the screen") + where;
    const int x = std::clamp(area.left() + (area.width() - frame.width()) / 2, screen.left(),
                             std::max(screen.left(), screen.left() + screen.width() - frame.width()));
    const int y = std::clamp(area.top() + (area.height() - frame.height()) / 2, screen.top(),
                             std::max(screen.top(), screen.top() + screen.height() - frame.height()));
    if (std::abs(frame.x() - x) > 2) return QStringLiteral("not centred across") + where;
    if (std::abs(frame.y() - y) > 2) return QStringLiteral("not centred down") + where;
    return {};
}

// The command buttons of a shown window a user could not click whole, as a fault to report; empty
// when each lies inside the work area and inside its window's frame. A window is fitted to the work
// area precisely so that none of its buttons needs the area scrolled to be reached.
QString ButtonFault(const ControlMap &m, const QString &window)
{
    const ControlMap::Window *w = m.FindWindow(window);
    if (!w) return QStringLiteral("gone");
    QStringList cut;
    for (const ControlMap::Control &c : m.controls)
        if (c.window.compare(window, Qt::CaseInsensitive) == 0 && c.className == QLatin1String("tb::forms::CommandButton") &&
            !(m.area.contains(c.rect) && w->frame.contains(c.rect)))
            cut << QStringLiteral("%1 at %2,%3 %4x%5").arg(c.name).arg(c.rect.x()).arg(c.rect.y()).arg(c.rect.width()).arg(c.rect.height());
    if (cut.isEmpty()) return {};
    return QStringLiteral("buttons cut off: %1 (frame %2,%3 %4x%5 in the area %6,%7 %8x%9)")
        .arg(cut.join(QStringLiteral(", ")))
        .arg(w->frame.x()).arg(w->frame.y()).arg(w->frame.width()).arg(w->frame.height())
        .arg(m.area.x()).arg(m.area.y()).arg(m.area.width()).arg(m.area.height());
}

// The labels, text boxes and captions of a shown window whose text is wider than the control
// (at the control's own font), as a fault to report; empty when every text shows whole. A figure
// cut at its left edge reads as another number. A text box showing a folder or file is left out:
// a path is as long as the machine's folders make it (here the test's temporary folder), and its
// box, which the fit never narrows, scrolls it as any path box does.
QString TextFault(const ControlMap &m, const QString &window)
{
    const auto isPathBox = [](const ControlMap::Control &c) {
        return c.className == QLatin1String("tb::forms::TextBox") && QDir::isAbsolutePath(c.text);
    };
    QStringList cut;
    for (const ControlMap::Control &c : m.controls)
        if (c.window.compare(window, Qt::CaseInsensitive) == 0 && !c.text.isEmpty() && c.needs > c.rect.width() &&
            !isPathBox(c))
            cut << QStringLiteral("%1 \"%2\" needs %3 in %4").arg(c.name, c.text).arg(c.needs).arg(c.rect.width());
    return cut.isEmpty() ? QString() : QStringLiteral("texts cut: ") + cut.join(QStringLiteral(", "));
}

} // namespace

void WindowPlacement::WalkMenuWindows(const QString &what)
{
    Shot(what + QStringLiteral("-frmMenu"));
    for (const MenuWindow &w : MenuWindows()) {
        const QString name = QString::fromLatin1(w.name);
        SCOPED_TRACE(name.toStdString());
        if (w.keys.size() == 1) X().Key(QString::fromLatin1(w.keys[0]));
        else {
            QStringList entry;
            for (size_t i = 1; i < w.keys.size(); ++i) entry << QString::fromLatin1(w.keys[i]);
            Menu(QString::fromLatin1(w.keys[0]), entry);
        }
        if (w.logIn) {
            ASSERT_NO_FATAL_FAILURE(LogIn());
        }
        ControlMap m;
        // Settled: shown and the keyboard in it (it is placed before it takes the focus).
        if (!WaitFor([&](const ControlMap &c) { return c.FindWindow(name) && c.focusWindow.compare(name, Qt::CaseInsensitive) == 0; },
                     name + QStringLiteral(" with the keyboard"), 20000, &m))
            continue;
        // A window of its own is placed once more by its real frame as soon as the window
        // manager has framed it, which may come a moment after the keyboard does.
        const auto faultOf = [&](const ControlMap &c) {
            const ControlMap::Window *shown = c.FindWindow(name);
            if (!shown) return QStringLiteral("gone");
            return w.ownWindow ? TopLevelFault(c.area, QRect(QPoint(0, 0), GetParam()), shown->frame)
                               : PlacementFault(c.area, shown->frame);
        };
        QString fault = faultOf(m);
        if (!fault.isEmpty() && w.ownWindow && Poll([&](const ControlMap &c) { return faultOf(c).isEmpty(); }, 10000))
            fault.clear();
        Shot(what + QLatin1Char('-') + name);
        EXPECT_TRUE(fault.isEmpty()) << name.toStdString() << ": " << fault.toStdString();
        const ControlMap opened = Map();
        const QString cut = Narrowed() ? QString() : ButtonFault(opened, name);
        EXPECT_TRUE(cut.isEmpty()) << name.toStdString() << ": " << cut.toStdString();
        const QString cutText = TextFault(opened, name);
        EXPECT_TRUE(cutText.isEmpty()) << name.toStdString() << ": " << cutText.toStdString();
        // Escape closes it as its Exit button does; should it not, a click on that button goes on
        // with the walk (a list window's own menus stand in for the main window's while it is active).
        X().Key(QStringLiteral("Escape"));
        if (w.asksOnEscape) {
            EXPECT_TRUE(WaitForWindow(QStringLiteral("QMessageBox"))) << name.toStdString() << " leaves without asking";
            X().Key(QStringLiteral("Return"));
        }
        const bool closed = Poll([&](const ControlMap &c) { return !c.FindWindow(name); }, 20000);
        EXPECT_TRUE(closed) << name.toStdString() << " stays open on Escape";
        if (!closed) {
            const ControlMap shown = Map();
            const ControlMap::Control *exit = nullptr;
            for (const ControlMap::Control &c : shown.controls)
                if (c.window == name && c.enabled && QString(c.text).remove(QLatin1Char('&')) == QLatin1String("Exit")) exit = &c;
            ASSERT_NE(exit, nullptr) << name.toStdString() << " has no Exit button\n" << shown.Text().toStdString();
            X().Click(exit->rect.center());
            ASSERT_TRUE(WaitForNoWindow(name));
        }
        ASSERT_TRUE(WaitForWindow(QStringLiteral("frmMenu")));
        ASSERT_TRUE(WaitFor([](const ControlMap &c) { return c.focusWindow == QLatin1String("frmMenu"); },
                            QStringLiteral("the keyboard back in the main menu")));
    }
}

void WindowPlacement::AddPurchaseOrders()
{
    using namespace longtexts;
    AddVendor(kVendorID, kVendorName);
    AddProduct({.id = kProductID, .name = kProductName, .barcode = QStringLiteral("BC-1"), .vendor = kVendorID,
                .cost = kCost});
    dao::Database &db = database->Db();
    // Written by a technician of the widest ID and name, on a date of two-digit day and month.
    db.Execute(QStringLiteral("INSERT INTO Ze18Technician (TechID, TechName) VALUES (?, ?)"), {kTechID, kTechName});
    // In creation, open, and closed with every unit received: nine-digit order and receipt totals.
    const std::tuple<QString, int, double> orders[] = {{POID('6'), 0, 0}, {POID('7'), 10, 0}, {POID('8'), 99, kQty}};
    int line = 0;
    for (const auto &[po, status, received] : orders) {
        db.Execute(QStringLiteral("INSERT INTO Ze18POHeader (POID, VendorID, PODate, Status, TechID) "
                                  "VALUES (?, ?, '2026-12-28 00:00:00', ?, ?)"),
                   {po, kVendorID, status, kTechID});
        db.Execute(QStringLiteral("INSERT INTO Ze18PODetail (PODetailID, POID, VendorID, ProductID, QtyOrdered, "
                                  "QtyReceived, QtyBackOrder, ProductReorderUnit, ProductReorderQty) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, 'EA', 1)"),
                   {++line, po, kVendorID, kProductID, kQty, received, kQty - received});
    }
}

void WindowPlacement::WalkPurchaseOrderWindows(const QString &what)
{
    X().Key(QStringLiteral("Alt+p"));
    ASSERT_TRUE(WaitForWindow(QStringLiteral("frmPOMaintenance")));
    struct Opened { const char *list; char po; const char *window, *focus; };
    for (const Opened &o : {Opened{"optCreation", '6', "frmPOCreate", "txtBarcode"},
                            Opened{"optOpen", '7', "frmPOReceive", "txtBarcode"},
                            Opened{"optClosed", '8', "frmPODisplay", "grdData"}}) {
        const QString window = QString::fromLatin1(o.window), po = longtexts::POID(o.po);
        SCOPED_TRACE(o.window);
        // The order's row clicked, then Enter on it (the list already shown keeps the keyboard on
        // its option when that is clicked again).
        ClickControl(QStringLiteral("frmPOMaintenance"), QString::fromLatin1(o.list));
        ControlMap list;
        ASSERT_TRUE(WaitFor([&](const ControlMap &m) { return m.FindRow(QStringLiteral("frmPOMaintenance"), QStringLiteral("grdData"), po); },
                            po + QStringLiteral(" in the list"), 20000, &list));
        X().Click(list.FindRow(QStringLiteral("frmPOMaintenance"), QStringLiteral("grdData"), po)->rect.center());
        ASSERT_TRUE(WaitForFocus(QStringLiteral("frmPOMaintenance"), QStringLiteral("grdData")));
        X().Key(QStringLiteral("Return"));
        ASSERT_TRUE(WaitForFocus(window, QString::fromLatin1(o.focus)));
        // Receiving with every unit received, as a user does it: Space on the line's Qty Ordered
        // (the sixth column, reached from the first with the arrow keys). The receipt total then
        // reads the order's nine-digit total.
        if (window == QLatin1String("frmPOReceive")) {
            ControlMap before;
            ASSERT_TRUE(WaitFor([&](const ControlMap &c) { return c.FindRow(window, QStringLiteral("grdData"), longtexts::kProductID); },
                                QStringLiteral("the order's line"), 20000, &before));
            const QRect line = before.FindRow(window, QStringLiteral("grdData"), longtexts::kProductID)->rect;
            X().Click(QPoint(line.left() + 20, line.center().y()));
            for (int i = 0; i < 5; ++i) X().Key(QStringLiteral("Right"));
            X().Key(QStringLiteral("space"));
            EXPECT_TRUE(WaitFor([&](const ControlMap &c) {
                const ControlMap::Control *order = c.FindControl(window, QStringLiteral("lblTotalCost"));
                const ControlMap::Control *receipt = c.FindControl(window, QStringLiteral("lblTotalReceiptCost"));
                return order && receipt && order->text.size() >= 14 && receipt->text == order->text;
            }, QStringLiteral("the receipt total as large as the order's")));
        }
        const ControlMap m = Map();
        Shot(what + QLatin1Char('-') + window);
        const ControlMap::Window *shown = m.FindWindow(window);
        ASSERT_NE(shown, nullptr);
        const QString fault = PlacementFault(m.area, shown->frame);
        EXPECT_TRUE(fault.isEmpty()) << o.window << ": " << fault.toStdString();
        const QString cut = Narrowed() ? QString() : ButtonFault(m, window);
        EXPECT_TRUE(cut.isEmpty()) << o.window << ": " << cut.toStdString() << "\n" << m.Text().toStdString();
        const QString cutText = TextFault(m, window);
        EXPECT_TRUE(cutText.isEmpty()) << o.window << ": " << cutText.toStdString();
        // Exit, clicked where it shows, closes it and gives the list back.
        ClickControl(window, QStringLiteral("cmdClose"));
        if (BoxBeforeWindowGoes(window)) X().Key(QStringLiteral("Return"));
        ASSERT_TRUE(WaitForNoWindow(window));
        ASSERT_TRUE(WaitFor([](const ControlMap &c) { return c.focusWindow == QLatin1String("frmPOMaintenance"); },
                            QStringLiteral("the keyboard back in the list")));
    }
    X().Key(QStringLiteral("Escape"));
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("frmPOMaintenance")));
    ASSERT_TRUE(WaitFor([](const ControlMap &c) { return c.focusWindow == QLatin1String("frmMenu"); },
                        QStringLiteral("the keyboard back in the main menu")));
}

namespace {

TEST_P(WindowPlacement, MenuWindowsOpenWholeAndCentred)
{
    Start(true);
    WalkMenuWindows(SizeText());
}

// The purchase-order windows the list opens, each on an order of its status.
TEST_P(WindowPlacement, PurchaseOrderWindowsOpenWholeWithEveryButton)
{
    AddPurchaseOrders();
    Start(true);
    WalkPurchaseOrderWindows(SizeText());
}

// A main window left at its own size on a larger screen: the same windows, whole in its work area.
class MainWindowNotMaximized : public WindowPlacement {};

TEST_P(MainWindowNotMaximized, EveryWindowOpensWholeWithEveryButton)
{
    AddPurchaseOrders();
    Start(false);
    ASSERT_NO_FATAL_FAILURE(WalkMenuWindows(SizeText() + QStringLiteral("-own-size")));
    WalkPurchaseOrderWindows(SizeText() + QStringLiteral("-own-size"));
}

class TopLevelWindows : public WindowPlacement {
protected:
    void SetUp() override
    {
        WindowPlacement::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        dao::Database &db = database->Db();
        // Enough marked products for labels on several sheets; the first ones below their minimum.
        for (int i = 1; i <= 90; ++i)
            AddProduct({.id = QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0')), .name = QStringLiteral("Product %1").arg(i),
                        .barcode = QStringLiteral("BC-%1").arg(i), .vendor = QStringLiteral("ACME"),
                        .onHand = i <= 3 ? 0.0 : 5.0, .minimum = 2, .toPrint = true});
        AddVendor(QStringLiteral("ACME"), QStringLiteral("Acme Supply"));
        db.Execute(QStringLiteral("INSERT INTO Ze18POHeader (POID, VendorID, PODate, Status, TechID) "
                                  "VALUES ('PO7', 'ACME', '2026-12-01 00:00:00', 10, 'T1')"));
        db.Execute(QStringLiteral("INSERT INTO Ze18PODetail (PODetailID, POID, VendorID, ProductID, QtyOrdered, "
                                  "QtyReceived, QtyBackOrder, ProductReorderUnit, ProductReorderQty) "
                                  "VALUES (1, 'PO7', 'ACME', 'P001', 4, 0, 4, 'EA', 1)"));
        // The label stock catalogue beside the program.
        QFile::copy(QStringLiteral(TB_BINARY_DIR "/bin/Support.MDB"), database->Folder().File(QStringLiteral("Support.MDB")));
    }
    // The window's frame once it lies as the program put it: centred over the work area (or at its
    // top left when larger). The window manager frames a new window after the program placed it,
    // so the place is read again until it holds or the time is up; the fault is then reported.
    void Centred(const QString &name, const QString &what)
    {
        QString fault = QStringLiteral("never shown");
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 20000) {
            const ControlMap m = Map();
            if (const ControlMap::Window *w = m.FindWindow(name)) {
                fault = TopLevelFault(m.area, Screen(), w->frame);
                if (fault.isEmpty()) break;
            }
            QThread::msleep(50);
        }
        Shot(SizeText() + QLatin1Char('-') + what);
        EXPECT_TRUE(fault.isEmpty()) << name.toStdString() << ": " << fault.toStdString();
    }
    QRect Screen() const { return {QPoint(0, 0), GetParam()}; }
    // A short-lived window of that title, watched on the display until `done` holds: its fault of
    // placement (TopLevelFault) where it was last seen, once framed, against the work area of the
    // moment it took that frame (the main window's area may change while it stays, a scroll bar
    // coming or going, and a window already on the screen does not follow it); nothing when it
    // was never seen.
    std::optional<QString> Watch(const QString &title, const std::function<bool(const ControlMap &)> &done,
                                 int timeoutMs = 30000)
    {
        // A frame counts once it reads the same twice running: between two readings the window
        // may be in the middle of a change (resized while shown, or going).
        std::optional<QString> fault;
        std::optional<QRect> seen, last;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < timeoutMs) {
            const std::optional<XSession::Window> w = X().FindWindow(title);
            const std::optional<QRect> now = w && w->frame != w->client ? std::optional<QRect>(w->frame) : std::nullopt;
            const ControlMap m = Map();
            if (now && now == last && now != seen) {
                Shot(SizeText() + QStringLiteral("-status"));
                seen = now;
                fault = TopLevelFault(m.area, Screen(), *now);
            }
            last = now;
            if (done(m)) break;
            QThread::msleep(5);
        }
        return fault;
    }
    bool Focused(const QString &window, int timeoutMs = 20000)
    {
        return WaitFor([&](const ControlMap &c) { return c.focusWindow.compare(window, Qt::CaseInsensitive) == 0; },
                       window + QStringLiteral(" with the keyboard"), timeoutMs);
    }
};

// The count's preview and its message, the automatic order's status window and confirmation
// dialog, the label preview and its question: each centred over the work area, each closed by
// Escape (a question by its answer). The label preview turns its pages with the keys (Home and
// End with Ctrl or without).
TEST_P(TopLevelWindows, OpenCentredOverTheWorkAreaAndCloseOnEscape)
{
    WriteSettings("[RequireLogIN]\r\nRO=0\r\nPO=0\r\nProdMain=0\r\nReport=0\r\n");
    Start(true);

    // Physical count: one line, Save; its document's preview.
    ASSERT_NO_FATAL_FAILURE(OpenPhysicalCount());
    Scan(QStringLiteral("BC-1"));
    ASSERT_TRUE(WaitForCell(QStringLiteral("frmPhysical"), QStringLiteral("grdData"), QStringLiteral("P001")));
    ClickControl(QStringLiteral("frmPhysical"), QStringLiteral("cmdSave"));
    ASSERT_TRUE(WaitForWindow(QStringLiteral("frmPreview"), 60000));
    ASSERT_TRUE(Focused(QStringLiteral("frmPreview")));
    Centred(QStringLiteral("frmPreview"), QStringLiteral("count-preview"));
    X().Key(QStringLiteral("Escape"));
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("frmPreview"))) << "Escape leaves the preview open";
    if (BoxBeforeWindowGoes(QStringLiteral("frmPhysical"))) {
        Centred(QStringLiteral("QMessageBox"), QStringLiteral("count-message"));
        X().Key(QStringLiteral("Return"));
    }
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("frmPhysical"), 60000));

    // Automatic order from the purchase-order list: its status window, then the confirmation.
    X().Key(QStringLiteral("Alt+p"));
    ASSERT_TRUE(WaitForWindow(QStringLiteral("frmPOMaintenance")));
    ASSERT_TRUE(Focused(QStringLiteral("frmPOMaintenance")));
    ClickControl(QStringLiteral("frmPOMaintenance"), QStringLiteral("cmdAutoOrder"));
    ASSERT_TRUE(WaitForCell(QStringLiteral("frmPOAutoOrder"), QStringLiteral("grdData"), QStringLiteral("P002")));
    ASSERT_TRUE(Focused(QStringLiteral("frmPOAutoOrder")));
    // Order Now: the confirmation, after "Preparing Purchase Orders".
    ClickControl(QStringLiteral("frmPOAutoOrder"), QStringLiteral("cmdSave"));
    const std::optional<QString> status = Watch(QStringLiteral("Status"), [](const ControlMap &c) {
        return c.FindWindow(QStringLiteral("frmPOAutoOrder2")) && c.focusWindow == QLatin1String("frmPOAutoOrder2");
    });
    if (status) {
        EXPECT_TRUE(status->isEmpty()) << "the status window: " << status->toStdString();
    }
    ASSERT_TRUE(Focused(QStringLiteral("frmPOAutoOrder2")));
    Centred(QStringLiteral("frmPOAutoOrder2"), QStringLiteral("frmPOAutoOrder2"));
    X().Key(QStringLiteral("Escape"));   // as its Cancel: it asks before the listed orders go
    ASSERT_TRUE(WaitForWindow(QStringLiteral("QMessageBox"))) << "Escape leaves the confirmation without asking";
    Centred(QStringLiteral("QMessageBox"), QStringLiteral("confirmation-question"));
    ClickControl(QStringLiteral("QMessageBox"), QStringLiteral("Yes"));
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("frmPOAutoOrder2"))) << "Escape leaves the confirmation open";
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM Ze18POHeader WHERE POID <> 'PO7'")).ToLong(), 0)
        << "Escape ordered as Order Now would";
    ASSERT_TRUE(Focused(QStringLiteral("frmPOAutoOrder")));
    X().Key(QStringLiteral("Escape"));   // the suggestion (it may ask before its changes go), then the list
    if (BoxBeforeWindowGoes(QStringLiteral("frmPOAutoOrder"))) ClickControl(QStringLiteral("QMessageBox"), QStringLiteral("Yes"));
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("frmPOAutoOrder")));
    ASSERT_TRUE(Focused(QStringLiteral("frmPOMaintenance")));
    X().Key(QStringLiteral("Escape"));
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("frmPOMaintenance")));

    // Labels of the marked products: the type, the setup, the preview of several sheets.
    X().Key(QStringLiteral("Alt+m"));
    ASSERT_TRUE(WaitForWindow(QStringLiteral("frmProductMaintenance")));
    ClickControl(QStringLiteral("frmProductMaintenance"), QStringLiteral("cmdPrint"));
    ASSERT_TRUE(WaitForFocus(QStringLiteral("frmLabelType"), QStringLiteral("OptCabinet")));
    ClickControl(QStringLiteral("frmLabelType"), QStringLiteral("OptOther"));   // custom sized labels
    ClickControl(QStringLiteral("frmLabelType"), QStringLiteral("cmdContinue"));
    ASSERT_TRUE(WaitForWindow(QStringLiteral("frmLabelSetup")));
    ClickControl(QStringLiteral("frmLabelSetup"), QStringLiteral("cmdPreview"));
    ASSERT_TRUE(WaitForWindow(QStringLiteral("frmPreview"), 60000));
    ASSERT_TRUE(Focused(QStringLiteral("frmPreview")));
    Centred(QStringLiteral("frmPreview"), QStringLiteral("label-preview"));
    const auto page = [this] {
        const ControlMap m = Map();
        const ControlMap::Control *c = m.FindControl(QStringLiteral("frmPreview"), QStringLiteral("lblPage"));
        return c ? c->text.simplified() : QString();
    };
    const auto pageIs = [&](const QString &want, const char *after) {
        EXPECT_TRUE(Poll([&](const ControlMap &) { return page() == want; }, 20000))
            << "after " << after << " the preview shows \"" << page().toStdString() << "\", not \"" << want.toStdString() << "\"";
    };
    ASSERT_TRUE(Poll([&](const ControlMap &) { return page().startsWith(QLatin1String("1 of ")); }, 20000)) << page().toStdString();
    const int pages = page().section(QLatin1Char(' '), 2).toInt();
    ASSERT_GT(pages, 2) << "the labels fill several sheets";
    X().Key(QStringLiteral("ctrl+End"));
    pageIs(QStringLiteral("%1 of %1").arg(pages), "Ctrl+End");
    X().Key(QStringLiteral("Prior"));
    pageIs(QStringLiteral("%1 of %2").arg(pages - 1).arg(pages), "Page Up");
    X().Key(QStringLiteral("ctrl+Home"));
    pageIs(QStringLiteral("1 of %1").arg(pages), "Ctrl+Home");
    X().Key(QStringLiteral("Next"));
    pageIs(QStringLiteral("2 of %1").arg(pages), "Page Down");
    X().Key(QStringLiteral("End"));
    pageIs(QStringLiteral("%1 of %1").arg(pages), "End");
    X().Key(QStringLiteral("Home"));
    pageIs(QStringLiteral("1 of %1").arg(pages), "Home");
    // Tab reaches the tools: the focus leaves the page for a tool of the bar.
    bool onTool = false;
    for (int i = 0; i < 6 && !onTool; ++i) {
        X().Key(QStringLiteral("Tab"));
        onTool = Poll([](const ControlMap &c) { return c.focusWindow == QLatin1String("frmPreview") &&
                                                       c.focusControl.startsWith(QLatin1String("tool")); }, 1000);
    }
    EXPECT_TRUE(onTool) << "Tab never reaches the preview's tools";
    X().Key(QStringLiteral("Escape"));
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("frmPreview"))) << "Escape leaves the label preview open";
    // Nothing was printed, so the marks are not offered for clearing: the setup has the keyboard.
    ASSERT_TRUE(Focused(QStringLiteral("frmLabelSetup")));
    EXPECT_FALSE(Map().FindWindow(QStringLiteral("QMessageBox")));
}

// At its first start the main window fits the screen: its status bar (date, time, error count)
// is on it.
TEST_P(TopLevelWindows, MainWindowFitsTheScreenAtFirstStart)
{
    Start(false);
    const QRect screen(QPoint(0, 0), GetParam());
    ASSERT_TRUE(WaitFor([&](const ControlMap &m) {
        const ControlMap::Control *bar = m.FindControl(QStringLiteral("frmMain"), QStringLiteral("StatusBar"));
        const ControlMap::Window *main = m.FindWindow(QStringLiteral("frmMain"));
        return bar && main && screen.contains(bar->rect) && screen.contains(main->frame);
    }, QStringLiteral("the main window and its status bar on the screen")));
    Shot(SizeText() + QStringLiteral("-first-start"));
}

// Receiving is wider than a 1024x768 work area: the area scrolls, so every button can be reached
// whole and clicked, also with receiving maximized (it keeps its own size where the area is
// smaller); Exit, clicked so, closes the window.
TEST_P(TopLevelWindows, EveryButtonOfReceivingCanBeClicked)
{
    Start(true);
    X().Key(QStringLiteral("Alt+p"));
    ASSERT_TRUE(WaitForWindow(QStringLiteral("frmPOMaintenance")));
    ASSERT_NO_FATAL_FAILURE(OpenReceiving(QStringLiteral("PO7")));
    const QString receiving = QStringLiteral("frmPOReceive");
    const auto reachEveryButton = [&](const QString &state) {
        SCOPED_TRACE(state.toStdString());
        Shot(SizeText() + QStringLiteral("-receiving") + state);
        for (const char *name : {"cmdBrowseProduct", "cmdReceiveAll", "cmdSave", "cmdDetail", "cmdClose"}) {
            SCOPED_TRACE(name);
            const QString button = QString::fromLatin1(name);
            ControlMap m;
            const auto shownWhole = [&] {
                const ControlMap::Control *c = m.FindControl(receiving, button);
                const ControlMap::Window *w = m.FindWindow(receiving);
                return c && w && m.area.contains(c->rect) && w->frame.contains(c->rect);
            };
            // Scrolled as a user does: the arrow at the end of the area's scroll bar, towards the button.
            for (int i = 0; i < 40; ++i) {
                m = Map();
                const ControlMap::Control *c = m.FindControl(receiving, button);
                ASSERT_NE(c, nullptr);
                if (shownWhole()) break;
                ASSERT_TRUE(m.FindWindow(receiving)->frame.contains(c->rect))
                    << "the window cuts its own button off\n" << m.Text().toStdString();
                const ControlMap::Bar *bar = nullptr;
                for (const ControlMap::Bar &b : m.bars)
                    if (b.kind == QLatin1String("h")) bar = &b;
                ASSERT_NE(bar, nullptr) << "the button lies outside the work area, which does not scroll\n" << m.Text().toStdString();
                const bool right = c->rect.right() > m.area.right();
                X().Click(right ? QPoint(bar->rect.right() - 4, bar->rect.center().y()) : QPoint(bar->rect.left() + 4, bar->rect.center().y()));
            }
            EXPECT_TRUE(shownWhole()) << m.Text().toStdString();
        }
        Shot(SizeText() + QStringLiteral("-receiving-scrolled") + state);
    };
    reachEveryButton(QString());
    // Maximized by a double click on its title bar.
    const QRect frame = Map().FindWindow(receiving)->frame;
    X().DoubleClick(QPoint(std::max(frame.left(), Map().area.left()) + 40, frame.top() + 8));
    ASSERT_TRUE(WaitFor([&](const ControlMap &m) {
        const ControlMap::Window *w = m.FindWindow(receiving);
        return w && w->frame.top() <= m.area.top() && w->frame.height() >= m.area.height();
    }, QStringLiteral("receiving maximized")));
    reachEveryButton(QStringLiteral("-maximized"));
    ClickControl(receiving, QStringLiteral("cmdClose"));
    ASSERT_TRUE(WaitForNoWindow(receiving));
}

// The about box's revision history has no button of its own: Escape closes it as its close box
// does, and then the about box.
TEST_P(TopLevelWindows, EscapeClosesTheRevisionHistory)
{
    Start(true);
    Menu(QStringLiteral("Alt+h"), {QStringLiteral("a")});
    ASSERT_TRUE(WaitForWindow(QStringLiteral("frmAbout")));
    ClickControl(QStringLiteral("frmAbout"), QStringLiteral("cmdRev"));
    ASSERT_TRUE(WaitForWindow(QStringLiteral("frmRevisions")));
    ASSERT_TRUE(Focused(QStringLiteral("frmRevisions")));
    Centred(QStringLiteral("frmRevisions"), QStringLiteral("frmRevisions"));
    X().Key(QStringLiteral("Escape"));
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("frmRevisions"))) << "Escape leaves the revisions open";
    ASSERT_TRUE(Focused(QStringLiteral("frmAbout")));
    X().Key(QStringLiteral("Escape"));
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("frmAbout")));
}

INSTANTIATE_TEST_SUITE_P(MainWindow, TopLevelWindows, ::testing::Values(QSize(1024, 768), QSize(1280, 1024)),
                         [](const ::testing::TestParamInfo<QSize> &i) {
                             return std::to_string(i.param.width()) + "x" + std::to_string(i.param.height());
                         });

INSTANTIATE_TEST_SUITE_P(MainWindow, MainWindowNotMaximized, ::testing::Values(QSize(1280, 1024)),
                         [](const ::testing::TestParamInfo<QSize> &i) {
                             return std::to_string(i.param.width()) + "x" + std::to_string(i.param.height());
                         });

// 924x768: a work area 100 pixels narrower than the smallest screen's, as beside a docked panel.
INSTANTIATE_TEST_SUITE_P(MainWindow, WindowPlacement, ::testing::Values(QSize(1024, 768), QSize(924, 768), QSize(1280, 1024)),
                         [](const ::testing::TestParamInfo<QSize> &i) {
                             return std::to_string(i.param.width()) + "x" + std::to_string(i.param.height());
                         });

} // namespace
} // namespace tb::test
