#pragma once
// A walk of the built program on a real X display: a small shop's database in a temporary program
// folder, the program started there on the suite's Xvfb with openbox, driven with real key and
// mouse events (XSession), and where its windows and controls are read from the file the program
// writes for tests (TB_CONTROL_MAP, platform/forms/ControlMap.h).
#include "support/TestDatabase.h"
#include "support/XSession.h"

#include <QImage>
#include <QProcess>
#include <QRect>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

namespace tb::test {

// One reading of the program's control map.
struct ControlMap {
    struct Window { QString name, className, caption; QRect frame; };
    // `needs`: the width in pixels its text needs at its font (-1: it shows no text of its own).
    struct Control { QString window, name; QRect rect; bool enabled = false; QString text, className; int needs = -1; };
    struct Row { QString window, grid; int row = 0; QRect rect; QStringList cells; };
    struct Bar { QString kind; QRect rect; int value = 0, maximum = 0; };   // "h" or "v"
    bool started = false;             // the program's start-up is over
    QRect area;                       // the main window's work area
    std::vector<Bar> bars;            // the work area's scroll bars, while shown
    QString active;                   // the forms layer's active window
    QString focusWindow, focusControl;
    std::vector<Window> windows;
    std::vector<Control> controls;
    std::vector<Row> rows;

    const Window *FindWindow(const QString &name) const;          // name without regard to case
    const Control *FindControl(const QString &window, const QString &name) const;
    // The grid's shown rows whose cells include `cell`.
    const Row *FindRow(const QString &window, const QString &grid, const QString &cell) const;
    std::vector<const Row *> Rows(const QString &window, const QString &grid) const;
    bool HasFocus(const QString &window, const QString &control) const;
    QString Text() const;             // for a failure message
};

class WalkTest : public ::testing::Test {
protected:
    // The display is shared by the tests of a program: started at the first use, and again only
    // for another screen size (1280x1024 unless a test asks otherwise).
    static void StartDisplay(QSize size);
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    static XSession &X() { return *session; }

    // The program's settings file beside it: the licence accepted, every printed copy to a PDF
    // file in the program folder (no hard copies, no pictures), plus `more` lines.
    void WriteSettings(const QByteArray &more = {});
    // Starts the program (with the sound it ships beside it) and waits until its main menu is active with the keyboard; `maximized`
    // fills the screen with the main window, else it keeps its own size (1024x768). With
    // `startUpBoxes` it returns as soon as a message box of the start-up is up instead: the walk
    // answers the boxes, then calls SettleInMainMenu.
    void Start(bool maximized = false, bool startUpBoxes = false);
    void SettleInMainMenu();

    // The latest control map; WaitFor reads it until `done` holds (false and a failure after timeoutMs).
    ControlMap Map() const;
    bool WaitFor(const std::function<bool(const ControlMap &)> &done, const QString &what, int timeoutMs = 20000,
                 ControlMap *last = nullptr);
    // As WaitFor, without the failure: false when it did not come.
    bool Poll(const std::function<bool(const ControlMap &)> &done, int timeoutMs, ControlMap *last = nullptr);
    bool WaitForWindow(const QString &name, int timeoutMs = 20000);
    bool WaitForNoWindow(const QString &name, int timeoutMs = 20000);
    bool WaitForFocus(const QString &window, const QString &control, int timeoutMs = 20000);
    // After a step that may raise a message box over `window` before the window goes (a question
    // before it closes, a message after its work): true once the box is up, false once the window
    // has gone without one. Whether a box comes is the window's to tell, however long a loaded
    // machine takes over it; no fixed wait decides it. Neither in time is a failure (false).
    bool BoxBeforeWindowGoes(const QString &window, int timeoutMs = 60000);
    // The control's middle on the screen, waited for.
    std::optional<QPoint> ControlCentre(const QString &window, const QString &control);
    void ClickControl(const QString &window, const QString &control);

    // A menu of the main window opened by its key ("Alt+a") and the entry chosen by its keys
    // once the menu shows.
    void Menu(const QString &menuKey, const QStringList &entryKeys);
    // A wedge scanner's code: its characters and Enter, sent to the display together
    // (XSession::Type), so the program sees a scan however busy the machine is.
    void Scan(const QString &code);
    // Runs `steps` with the program stopped (SIGSTOP) and lets it go on after them: every key they
    // send waits for it, and it reads them all at once, as a machine whose every core is busy
    // makes it do, however idle the machine the walk runs on.
    void HeldUp(const std::function<void()> &steps);
    // The log-in prompt of a work area, answered as a technician does: the ID T1 scanned.
    void LogIn();
    // A shown row of the window's grid holding the cell, waited for.
    bool WaitForCell(const QString &window, const QString &grid, const QString &cell);
    // The openings the walks share. Quick Invoice and the purchase-order list ask for the log-in
    // (the program is started so): the first ends in the repair order's scan box, the second in
    // the list. The physical count opens from the started program's Adjustments menu, its scan box
    // with the keyboard.
    void StartInQuickInvoice(const QString &roID);
    void StartInPurchaseOrders();
    void OpenPhysicalCount();
    // From the purchase-order list: the open orders, then Enter on `poID` opens its receiving, the
    // keyboard in the barcode box.
    void OpenReceiving(const QString &poID);
    // The walk's shop, written through the test's own connection before the program starts.
    // A product with what the windows read; the rest keeps the table's defaults.
    struct ShopProduct {
        QString id, name, barcode, vendor;
        double onHand = 5, minimum = 1;
        double cost = 2.5, list = 4;
        bool toPrint = false;                       // marked for labels
        QString reorderUnit = QStringLiteral("EA");
        double reorderQty = 1;
    };
    void AddProduct(const ShopProduct &p);
    void AddVendor(const QString &id, const QString &name, const QString &city = {});
    // The only technician: T1, Tom.
    void OnlyTechnicianTom();
    // A value read from the program's database (the test's own connection).
    vb::Variant Value(const QString &sql, const std::vector<vb::Variant> &params = {});
    QString Log() const;
    // A screenshot into TB_SHOT_DIR (if set) and into the program folder on a failure.
    void Shot(const QString &name);
    // The share of the rectangle's pixels that are pure black: an X window shown but never
    // painted is black under Xvfb.
    static double BlackShare(const QImage &screen, const QRect &rect);
    // The share of the rectangle's pixels that are exactly the colour (0xRRGGBB).
    static double ColourShare(const QImage &screen, const QRect &rect, QRgb colour);

    // A second workstation: another copy of the program in a program folder of its own, on a
    // display of its own, whose settings name this test's database (as a second workstation names
    // the shop's shared folder).
    struct OtherCopy {
        std::unique_ptr<XSession> session;
        std::unique_ptr<QProcess> program;
        QString folder, mapFile;
        std::optional<XSession::Window> main;
        QString Log() const;
    };
    // The other copy's folder made beside the first: the program, and this test's settings file
    // naming the database; its display started (false and a failure when it did not start).
    bool PrepareOtherCopy(OtherCopy &other, const QString &folder);
    // Runs `steps` with every step of the fixture (Start, Scan, WaitFor, Map, X ...) driving the
    // other copy; the first copy is driven again after.
    void AsOther(OtherCopy &other, const std::function<void()> &steps);

    static std::unique_ptr<XSession> session;
    // Variables Start sets for the program over its usual environment (a PATH of the walk's own).
    QProcessEnvironment programEnvironment;
    std::unique_ptr<TestDatabase> database;
    std::unique_ptr<QProcess> program;
    QString mapFile;

private:
    void Swap(OtherCopy &other);
    // Whether the display shows the window where the map has it, framed, with the rectangle inside.
    bool OnTheDisplay(const ControlMap &m, const QString &window, const QRect &rect) const;

    bool closed_ = false;
    QString folder_;                          // the program folder Start runs the program in
    std::optional<XSession::Window> main_;   // the program's main window, once Start has seen it
};

} // namespace tb::test
