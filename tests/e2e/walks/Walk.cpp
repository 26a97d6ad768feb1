/*
 * Drives the built program as a user would: it starts a copy of it on an X display, sends keys and
 * clicks, and learns what happened from a text map of windows, controls and grid rows kept in a
 * file whose path is handed over in TB_CONTROL_MAP. SetUp must come first, since it makes the
 * database, whose folder also holds the program, settings, map and log; Start then launches the
 * program. The waiting helpers read the map again and again until a condition holds, and the
 * clicking helpers build on them. The test's database connection is closed by Start and opened
 * again by the first Value after it.
 */
#include "Walk.h"

#include "core/ModDB.h"
#include "platform/dao/Recordset.h"
#include "support/ShopTechnician.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QThread>
#include <csignal>

namespace tb::test {

// One display serves the tests of a suite one after another, while program and database are made
// anew for each test. TearDownTestSuite drops it, so the next suite starts its own.
std::unique_ptr<XSession> WalkTest::session;

// ---- the control map

const ControlMap::Window *ControlMap::FindWindow(const QString &name) const
{
    // The first match in map order wins. The pointer leads into this map's own vector, so the map
    // must outlive it: keep the map in a variable before using the result in a later statement.
    for (const Window &w : windows)
        if (w.name.compare(name, Qt::CaseInsensitive) == 0) return &w;
    return nullptr;
}

const ControlMap::Control *ControlMap::FindControl(const QString &window, const QString &name) const
{
    for (const Control &c : controls)
        if (c.window.compare(window, Qt::CaseInsensitive) == 0 && c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// The result is in map order and empty when the grid has no rows. Its pointers lead into `rows`
// and end with the map.
std::vector<const ControlMap::Row *> ControlMap::Rows(const QString &window, const QString &grid) const
{
    std::vector<const Row *> out;
    for (const Row &r : rows)
        if (r.window.compare(window, Qt::CaseInsensitive) == 0 && r.grid.compare(grid, Qt::CaseInsensitive) == 0)
            out.push_back(&r);
    return out;
}

// Window and grid are matched without regard to case, but a cell must equal `cell` entirely and in
// case: "P2" does not find a row whose only similar cell is "BC-P2".
const ControlMap::Row *ControlMap::FindRow(const QString &window, const QString &grid, const QString &cell) const
{
    for (const Row *r : Rows(window, grid))
        if (r->cells.contains(cell)) return r;
    return nullptr;
}

bool ControlMap::HasFocus(const QString &window, const QString &control) const
{
    return focusWindow.compare(window, Qt::CaseInsensitive) == 0 && focusControl.compare(control, Qt::CaseInsensitive) == 0;
}

// Written for the message of a failed wait: the focus and the windows are listed, while controls
// and rows are left out.
QString ControlMap::Text() const
{
    QStringList out;
    out << QStringLiteral("focus %1/%2, active %3%4").arg(focusWindow, focusControl, active,
                                                          started ? QString() : QStringLiteral(", starting"));
    for (const Window &w : windows)
        out << QStringLiteral("window %1 \"%2\" at %3,%4 %5x%6")
                   .arg(w.name, w.caption).arg(w.frame.x()).arg(w.frame.y()).arg(w.frame.width()).arg(w.frame.height());
    return out.join(QLatin1Char('\n'));
}

namespace {

// Expects x, y, width and height parted by single spaces: "10 20 300 40" starts at 10,20 and is
// 300 wide. Any other number of parts gives a null rectangle.
QRect ParseRect(const QString &text)
{
    const QStringList n = text.split(QLatin1Char(' '));
    if (n.size() != 4) return {};
    return QRect(n[0].toInt(), n[1].toInt(), n[2].toInt(), n[3].toInt());
}

// Each line is one record, its fields parted by tabs and its kind in the first. A line "row,
// frmPOCreate, grdData, 0, 10 20 300 18, P2|Clear coat" (tabs for the commas) becomes a row with
// the cells "P2" and "Clear coat". Unknown kinds are passed over, and value() gives an empty
// string for a field that is absent, so a short line does not read past its end. A control's last
// number is -1 when its field is absent.
ControlMap ParseMap(const QByteArray &bytes)
{
    ControlMap map;
    for (const QString &line : QString::fromUtf8(bytes).split(QLatin1Char('\n'))) {
        const QStringList f = line.split(QLatin1Char('\t'));
        const QString kind = f.value(0);
        if (kind == QLatin1String("started")) map.started = true;
        else if (kind == QLatin1String("area")) map.area = ParseRect(f.value(1));
        else if (kind == QLatin1String("areabar")) {
            // The two numbers share one field, parted by a space; an absent one reads as 0.
            const QStringList range = f.value(3).split(QLatin1Char(' '));
            map.bars.push_back({f.value(1), ParseRect(f.value(2)), range.value(0).toInt(), range.value(1).toInt()});
        }
        else if (kind == QLatin1String("active")) map.active = f.value(1);
        else if (kind == QLatin1String("focus")) map.focusWindow = f.value(1), map.focusControl = f.value(2);
        else if (kind == QLatin1String("window")) map.windows.push_back({f.value(1), f.value(2), f.value(3), ParseRect(f.value(4))});
        else if (kind == QLatin1String("control"))
            map.controls.push_back({f.value(1), f.value(2), ParseRect(f.value(3)), f.value(4) == QLatin1String("1"), f.value(5),
                                    f.value(6), f.value(7, QStringLiteral("-1")).toInt()});
        else if (kind == QLatin1String("row"))
            map.rows.push_back({f.value(1), f.value(2), f.value(3).toInt(), ParseRect(f.value(4)), f.value(5).split(QLatin1Char('|'))});
    }
    return map;
}

} // namespace

// ---- the fixture

namespace {

// The program and the sound that is installed with it.
bool CopyProgram(const QString &folder)
{
    const QString file = QDir(folder).filePath(QStringLiteral("Tallybay"));
    // QFile::copy does not overwrite, so a folder that already holds either file makes this false.
    // The permissions are set so that the copy can be run whatever the built file's were.
    return QFile::copy(QStringLiteral(TB_BINARY_DIR "/bin/Tallybay"), file) &&
           QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) &&
           QFile::copy(QStringLiteral(TB_BINARY_DIR "/bin/BadScan.WAV"), QDir(folder).filePath(QStringLiteral("BadScan.WAV")));
}

} // namespace

// A working display of the wanted size is kept, which spares a restart between tests. Otherwise
// the old one is ended before the new one is made.
void WalkTest::StartDisplay(QSize size)
{
    if (session && session->Ok() && session->ScreenSize() == size) return;
    session.reset();
    session = std::make_unique<XSession>(size.width(), size.height());
}

void WalkTest::TearDownTestSuite() { session.reset(); }

void WalkTest::SetUp()
{
    // Only a missing display is made here, so a fixture that called StartDisplay with another size
    // beforehand keeps that size.
    if (!session) StartDisplay({1280, 1024});
    // Leaving here does not stop a derived SetUp, which has to check IsSkipped and HasFatalFailure
    // before it uses `database`, still null at this point.
    if (!session->Ok()) TB_X_SKIP_OR_FAIL(*session);
    database = std::make_unique<TestDatabase>();
    folder_ = database->Folder().Path();
    ASSERT_TRUE(CopyProgram(folder_));
    mapFile = database->Folder().File(QStringLiteral("controls.map"));
    WriteSettings();
}

void WalkTest::TearDown()
{
    // The picture comes first, while the program's windows are still on the display.
    if (HasFailure() && session && session->Ok()) Shot(QStringLiteral("failure-") +
                                                      QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    if (program && program->state() != QProcess::NotRunning) {
        // Killed rather than closed, so that no question about unsaved work can hold up the end of
        // the test. The wait lets it be gone before the database it works on is let go.
        program->kill();
        program->waitForFinished(5000);
    }
    program.reset();
    database.reset();
}

// Sets up a second workstation with its own folder, map and display but the same database file. It
// only prepares: the program is started later, by calling Start within AsOther. On false the
// failure is already recorded.
bool WalkTest::PrepareOtherCopy(OtherCopy &other, const QString &folder)
{
    other.folder = folder;
    other.mapFile = QDir(folder).filePath(QStringLiteral("controls.map"));
    if (!CopyProgram(folder)) {
        ADD_FAILURE() << "the program not copied to " << folder.toStdString();
        return false;
    }
    // This copy's settings, and the database where this test made it.
    QFile ini(QDir(folder).filePath(QStringLiteral("tallybay.ini")));
    if (!ini.open(QIODevice::WriteOnly)) {
        ADD_FAILURE() << "no settings file in " << folder.toStdString();
        return false;
    }
    // The first copy's settings are taken as they stand now, so a WriteSettings meant for both has
    // to come before. They include its PDF folders, which the two copies thus share.
    ini.write(database->Folder().Read(QStringLiteral("tallybay.ini")));
    ini.write("[Files]\r\nDatabaseFile=" + database->Path().toUtf8() + "\r\n");
    ini.close();
    other.session = std::make_unique<XSession>(session->ScreenSize().width(), session->ScreenSize().height());
    if (!other.session->Ok()) {
        ADD_FAILURE() << "the other copy's display: " << other.session->Error().toStdString();
        return false;
    }
    return true;
}

// Exchanges what belongs to one workstation; a second call puts everything back. `database` and
// `closed_` stay, so Value reads the shared file and WriteSettings and Log use the first copy's
// folder whichever copy is current.
void WalkTest::Swap(OtherCopy &other)
{
    std::swap(session, other.session);
    std::swap(program, other.program);
    std::swap(folder_, other.folder);
    std::swap(mapFile, other.mapFile);
    std::swap(main_, other.main);
}

// Within `steps`, helpers such as Start, Map and ClickControl act on the other copy. The guard
// swaps back even when `steps` throws, so the first copy is current again afterwards.
void WalkTest::AsOther(OtherCopy &other, const std::function<void()> &steps)
{
    Swap(other);
    const auto back = qScopeGuard([&] { Swap(other); });
    steps();
}

QString WalkTest::OtherCopy::Log() const
{
    QFile f(QDir(folder).filePath(QStringLiteral("tallybay.log")));
    // A log that cannot be opened reads as empty.
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

// `more` goes at the end and so has to open a section of its own, as "[RequireLogIN]\r\nPO=1\r\n"
// does.
void WalkTest::WriteSettings(const QByteArray &more)
{
    const QString folder = database->Folder().Path();
    QByteArray ini = "[EULA]\r\nAgree=1\r\n"
                     "[PrintHardCopy]\r\nROHardCopy=0\r\nPOHardCopy=0\r\nReportHardCopy=0\r\n"
                     "[PrintToJPEG]\r\nROToJPG=0\r\nPOToJPG=0\r\nReportToJPG=0\r\n"
                     "[PrintToPDF]\r\nROToPDF=1\r\nPOToPDF=1\r\nReportToPDF=1\r\n";
    // These three keys belong to the [PrintToPDF] section opened just above, so no other section
    // may be put between.
    ini += "ROpdfpath=" + (folder + QStringLiteral("/Invoices")).toUtf8() + "\r\n";
    ini += "POpdfpath=" + (folder + QStringLiteral("/Purchase Orders")).toUtf8() + "\r\n";
    ini += "Reportpdfpath=" + (folder + QStringLiteral("/Reports")).toUtf8() + "\r\n";
    ini += more;
    database->Folder().Write(QStringLiteral("tallybay.ini"), ini);
}

// Launches the program and returns once the main menu has the keyboard. With `startUpBoxes` it may
// return earlier, with a message box up, and the caller has to answer that and call
// SettleInMainMenu itself. A failed ASSERT leaves only this method, so the caller has to check for
// it.
void WalkTest::Start(bool maximized, bool startUpBoxes)
{
    // The test's own connection lets go of the file while the program runs.
    dbMain.Close();
    // Tells Value to reopen the connection before its next query.
    closed_ = true;
    const QDir folder(folder_);
    program = std::make_unique<QProcess>();
    QProcessEnvironment env = session->Environment();
    // Temporary files, configuration and runtime files are led into the test's folder, away from
    // the user's own.
    env.insert(QStringLiteral("TMPDIR"), folder_);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder_);
    env.insert(QStringLiteral("TB_CONTROL_MAP"), mapFile);
    // Inserted last, so a test's own variables win over those set above.
    env.insert(programEnvironment);
    program->setProcessEnvironment(env);
    program->setWorkingDirectory(folder_);
    program->setProcessChannelMode(QProcess::ForwardedChannels);
    program->start(folder.filePath(QStringLiteral("Tallybay")), {});
    ASSERT_TRUE(program->waitForStarted(10000));
    const std::optional<XSession::Window> main = session->WaitForWindow(QStringLiteral("Tallybay Pro"), 60000);
    ASSERT_TRUE(main) << "no main window; log:\n" << Log().toStdString();
    main_ = main;
    if (maximized) {
        session->Maximize(*main);
        // The map, not the window manager, tells when the program has taken the new size: on a
        // 1024 high screen the area has to be over 768 high.
        ASSERT_TRUE(WaitFor([&](const ControlMap &m) { return m.area.height() > session->ScreenSize().height() * 3 / 4; },
                            QStringLiteral("the maximized main window")));
    }
    session->Activate(*main);
    QElapsedTimer t;
    t.start();
    for (;;) {
        const std::optional<XSession::Window> a = session->ActiveWindow();
        if (a && a->id == main->id) break;
        // A box the start-up raised takes the keyboard first; the walk answers it, then settles.
        if (startUpBoxes && Map().FindWindow(QStringLiteral("QMessageBox"))) return;
        ASSERT_LT(t.elapsed(), 20000) << "the main window never became active";
        QThread::msleep(50);
    }
    if (!startUpBoxes) SettleInMainMenu();
}

void WalkTest::SettleInMainMenu()
{
    // Keys are sent only once the start-up is over: the monthly snapshot's status window comes
    // after the main menu is up, and a key the server sends while the window manager moves the
    // keyboard back from it goes to the manager.
    ASSERT_TRUE(WaitFor([](const ControlMap &m) { return m.started && m.FindWindow(QStringLiteral("frmMenu")) &&
                                                         !m.FindWindow(QStringLiteral("frmStatus")) &&
                                                         m.active.compare(QStringLiteral("frmMenu"), Qt::CaseInsensitive) == 0; },
                        QStringLiteral("the main menu, active, the start-up over")));
    // The keyboard in the main menu, as the program and the server have it, else as after a click
    // on the menu's empty left half.
    const auto inMenu = [this](const ControlMap &c) {
        // Both views have to agree: the map says where the program has its focus, the server which
        // window really gets the keys.
        return c.focusWindow == QLatin1String("frmMenu") && main_ && session->HasKeyboard(*main_);
    };
    ControlMap m;
    // Poll, not WaitFor, because running out of time here is no failure: the click below is the
    // second way in.
    if (!Poll(inMenu, 2000, &m)) {
        const QRect menu = m.FindWindow(QStringLiteral("frmMenu"))->frame;
        // For a menu at 200,100 of 400x300 the click goes to 300,250, a quarter of the way across
        // and halfway down.
        session->Click(QPoint(menu.left() + menu.width() / 4, menu.top() + menu.height() / 2));
        ASSERT_TRUE(WaitFor(inMenu, QStringLiteral("the keyboard in the main menu")));
    }
}

// Each call reads the file afresh and gives a snapshot. A file that cannot be opened, as before
// the program has written one, gives an empty map, and the waits simply read again.
ControlMap WalkTest::Map() const
{
    QFile f(mapFile);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return ParseMap(f.readAll());
}

// Records no failure; WaitFor is the one that does. `done` is tried at least once, even with a
// timeout of 0, and `last` gets the final map whether it held or not.
bool WalkTest::Poll(const std::function<bool(const ControlMap &)> &done, int timeoutMs, ControlMap *last)
{
    QElapsedTimer t;
    t.start();
    ControlMap m;
    bool ok = false;
    for (;;) {
        m = Map();
        if ((ok = done(m))) break;
        // Looked at after `done`, so a map left by a program that has just ended is still judged
        // before giving up. With no program at all, only the time counts.
        if (t.elapsed() > timeoutMs || (program && program->state() == QProcess::NotRunning)) break;
        QThread::msleep(50);
    }
    if (last) *last = m;
    return ok;
}

// The failure it records does not stop the test; a caller that cannot go on wraps the call in
// ASSERT_TRUE.
bool WalkTest::WaitFor(const std::function<bool(const ControlMap &)> &done, const QString &what, int timeoutMs,
                       ControlMap *last)
{
    ControlMap m;
    const bool ok = Poll(done, timeoutMs, &m);
    if (!ok) {
        const char *ended = program && program->state() == QProcess::NotRunning ? " (the program has ended)" : "";
        ADD_FAILURE() << "waited in vain for " << what.toStdString() << ended << "\n" << m.Text().toStdString();
    }
    if (last) *last = m;
    return ok;
}

bool WalkTest::WaitForWindow(const QString &name, int timeoutMs)
{
    return WaitFor([&](const ControlMap &m) { return m.FindWindow(name) != nullptr; }, QStringLiteral("window ") + name, timeoutMs);
}

bool WalkTest::WaitForNoWindow(const QString &name, int timeoutMs)
{
    return WaitFor([&](const ControlMap &m) { return m.FindWindow(name) == nullptr; },
                   QStringLiteral("window ") + name + QStringLiteral(" to close"), timeoutMs);
}

bool WalkTest::WaitForFocus(const QString &window, const QString &control, int timeoutMs)
{
    return WaitFor([&](const ControlMap &m) { return m.HasFocus(window, control); },
                   QStringLiteral("the keyboard in ") + window + QLatin1Char('.') + control, timeoutMs);
}

// One wait covers both outcomes, so a window that closes without asking does not cost the full
// timeout. True means a box is up; false means the window went, or the time ran out with a failure
// recorded.
bool WalkTest::BoxBeforeWindowGoes(const QString &window, int timeoutMs)
{
    ControlMap m;
    WaitFor([&](const ControlMap &c) { return c.FindWindow(QStringLiteral("QMessageBox")) || !c.FindWindow(window); },
            QStringLiteral("a box over ") + window + QStringLiteral(" or the window gone"), timeoutMs, &m);
    return m.FindWindow(QStringLiteral("QMessageBox")) != nullptr;
}

std::optional<QPoint> WalkTest::ControlCentre(const QString &window, const QString &control)
{
    // A user aims at a control that stays put: a window just shown may still be moved into its place
    // (centred again once the window manager has framed it), so the rectangle must read the same
    // twice, a map update apart. A window of its own on the display (a box, a dialog) takes the
    // click only once the window manager shows it where the program has it, which on a loaded
    // machine comes well after the program showed it (the map lists it at once): a click before
    // that goes to the window under it.
    QRect last;
    QElapsedTimer t;
    t.start();
    for (;;) {
        ControlMap m;
        if (!WaitFor([&](const ControlMap &c) { return c.FindControl(window, control) != nullptr; },
                     QStringLiteral("control ") + window + QLatin1Char('.') + control, 20000, &m))
            return std::nullopt;
        const QRect rect = m.FindControl(window, control)->rect;
        // After 20 seconds the centre is given anyway, without a failure, and the walk's next wait
        // shows whether the click took.
        if (t.elapsed() > 20000) return rect.center();
        // `last` starts null, so a first reading is not enough. With readings at 100,100, then
        // 120,110 and again 120,110, the third is the one returned.
        if (rect == last && OnTheDisplay(m, window, rect)) return rect.center();
        last = rect;
        QThread::msleep(150);
    }
}

// Tells whether a click at `rect` would reach `window` on the display, and not just in the
// program's own view of it.
bool WalkTest::OnTheDisplay(const ControlMap &m, const QString &window, const QRect &rect) const
{
    const ControlMap::Window *w = m.FindWindow(window);
    // Without a caption there is nothing to look the window up by on the display, so it is not
    // waited for.
    if (!w || w->caption.isEmpty()) return true;
    // A box is always a window of its own; a form is one when the display has a window of its
    // caption (else it lies inside the main window).
    const bool box = w->name.startsWith(QLatin1Char('Q'));
    const std::optional<XSession::Window> shown = session->FindWindow(w->caption);
    // Not found by caption: a box has yet to appear, so wait on; a form lies inside the main
    // window and can be clicked.
    if (!shown) return !box;
    // A frame equal to the client area means the window manager has not framed it yet. After that
    // its place has to match the map's and the control has to lie wholly inside.
    return shown->frame != shown->client && shown->frame == w->frame && shown->client.contains(rect);
}

void WalkTest::ClickControl(const QString &window, const QString &control)
{
    // Without a point nothing is clicked, and the wait in ControlCentre has already recorded the
    // failure.
    if (const std::optional<QPoint> p = ControlCentre(window, control)) session->Click(*p);
}

// Opens a menu of the main window with `menuKey`, then sends `entryKeys` in order, without waiting
// between them.
void WalkTest::Menu(const QString &menuKey, const QStringList &entryKeys)
{
    const auto menuShown = [](const ControlMap &m) {
        for (const ControlMap::Window &w : m.windows)
            if (w.className == QLatin1String("QMenu")) return true;
        return false;
    };
    // The menus are the main window's: its key goes once the display gives that window the keyboard
    // and the program has its focus in a window inside it. Pressed while the window manager or the
    // program has yet to hand the keyboard back (a box or the status window just gone), the menu
    // opens and closes again as the main window is activated, and the entry's key is lost.
    const auto mainHasIt = [&](const ControlMap &m) {
        // Three things have to hold: the server gives the main window the keyboard, the focus is
        // not in a box, and the focused form is the main window or has no display window of its
        // own.
        if (!main_ || !session->HasKeyboard(*main_)) return false;
        const ControlMap::Window *w = m.FindWindow(m.focusWindow);
        return w && !w->name.startsWith(QLatin1Char('Q')) && (w->caption == main_->title || !session->FindWindow(w->caption));
    };
    // A failure here is recorded, but the key is sent all the same.
    if (main_ && !Poll(mainHasIt, 20000))
        ADD_FAILURE() << "the main window never had the keyboard for the menu of " << menuKey.toStdString();
    session->Key(menuKey);
    if (!WaitFor(menuShown, QStringLiteral("the menu of ") + menuKey)) return;
    for (const QString &k : entryKeys) session->Key(k);
}

// The login window going away is the sign of success; if it stays, the wait fails.
void WalkTest::LogIn()
{
    ASSERT_TRUE(WaitForFocus(QStringLiteral("frmTechLogin"), QStringLiteral("txtTechIDLogin")));
    Scan(QStringLiteral("T1"));
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("frmTechLogin")));
}

bool WalkTest::WaitForCell(const QString &window, const QString &grid, const QString &cell)
{
    return WaitFor([&](const ControlMap &m) { return m.FindRow(window, grid, cell) != nullptr; },
                   window + QLatin1Char('.') + grid + QStringLiteral(" with ") + cell);
}

void WalkTest::StartInQuickInvoice(const QString &roID)
{
    WriteSettings("[RequireLogIN]\r\nRO=1\r\n");
    Start();
    X().Key(QStringLiteral("Alt+i"));
    // An ASSERT that fails in LogIn leaves only LogIn, so the macro is needed to stop here too.
    ASSERT_NO_FATAL_FAILURE(LogIn());
    ASSERT_TRUE(WaitForFocus(QStringLiteral("frmROEdit"), QStringLiteral("txtItemID")));
    Scan(roID);
    // The focus moving on from txtItemID to txtBarcode is taken as the sign that the order was
    // accepted.
    ASSERT_TRUE(WaitForFocus(QStringLiteral("frmROEdit"), QStringLiteral("txtBarcode")));
}

void WalkTest::StartInPurchaseOrders()
{
    WriteSettings("[RequireLogIN]\r\nPO=1\r\n");
    Start();
    X().Key(QStringLiteral("Alt+p"));
    ASSERT_NO_FATAL_FAILURE(LogIn());
    ASSERT_TRUE(WaitForFocus(QStringLiteral("frmPOMaintenance"), QStringLiteral("grdData")));
}

// Needs the purchase order list open, as StartInPurchaseOrders leaves it.
void WalkTest::OpenReceiving(const QString &poID)
{
    ClickControl(QStringLiteral("frmPOMaintenance"), QStringLiteral("optOpen"));
    // The click on optOpen moves the focus, so the wait is for the grid to have it back as well as
    // for the row. Return below is not aimed at `poID`; it goes to whatever has the keyboard.
    ASSERT_TRUE(WaitFor([poID](const ControlMap &m) {
        return m.FindRow(QStringLiteral("frmPOMaintenance"), QStringLiteral("grdData"), poID) &&
               m.HasFocus(QStringLiteral("frmPOMaintenance"), QStringLiteral("grdData"));
    }, poID + QStringLiteral(" among the open orders")));
    X().Key(QStringLiteral("Return"));
    ASSERT_TRUE(WaitForFocus(QStringLiteral("frmPOReceive"), QStringLiteral("txtBarcode")));
}

void WalkTest::OpenPhysicalCount()
{
    Menu(QStringLiteral("Alt+a"), {QStringLiteral("p")});
    ASSERT_TRUE(WaitForFocus(QStringLiteral("frmPhysical"), QStringLiteral("txtBarcode")));
}

// Stops the program while `steps` sends its keys, so that they pile up and are read in one go, as
// with a user faster than the program. `steps` must not wait for the map to change, since a
// stopped program writes none.
void WalkTest::HeldUp(const std::function<void()> &steps)
{
    const qint64 pid = program ? program->processId() : 0;
    // The check guards the signal below: kill with pid 0 would stop this test's own process group.
    ASSERT_GT(pid, 0) << "no program to hold up";
    ::kill(pid_t(pid), SIGSTOP);
    // Runs on every way out, so the program is not left stopped; being set before `steps`, it acts
    // only after the Flush at the end.
    const auto goOn = qScopeGuard([pid] { ::kill(pid_t(pid), SIGCONT); });
    steps();
    // The display has every key before the program may read the first.
    session->Flush();
}

// The newline stands for the Enter that a barcode scanner sends after the code.
void WalkTest::Scan(const QString &code) { session->Type(code + QLatin1Char('\n')); }

// Status is fixed at 0 and Billable at true. ToPrint is left without a value rather than set to
// false when `toPrint` is off. The connection has to be open: call this before Start, or after a
// Value has reopened it.
void WalkTest::AddProduct(const ShopProduct &p)
{
    database->Db().Execute(QStringLiteral("INSERT INTO Ze18Product (ProductID, ProductName, Barcode, VendorID, ReorderUnit, "
                                          "ReorderQty, Status, OnHandQty, MinimumQty, Billable, Cost, ListCost, ToPrint) "
                                          "VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?)"),
                           {p.id, p.name, p.barcode, p.vendor, p.reorderUnit, p.reorderQty, p.onHand, p.minimum, true,
                            vb::Currency::FromDouble(p.cost), vb::Currency::FromDouble(p.list),
                            p.toPrint ? vb::Variant(true) : vb::Variant()});
}

// An empty city is stored as no value, not as an empty string.
void WalkTest::AddVendor(const QString &id, const QString &name, const QString &city)
{
    database->Db().Execute(QStringLiteral("INSERT INTO Ze18Vendor (VendorID, VendorName, City) VALUES (?, ?, ?)"),
                           {id, name, city.isEmpty() ? vb::Variant() : vb::Variant(city)});
}

// The qualifier is needed: inside the class the plain name would find this method, which takes no
// argument.
void WalkTest::OnlyTechnicianTom() { test::OnlyTechnicianTom(database->Db()); }

// Gives the first column of the first row, or an empty Variant when no row matches. The reopened
// connection then stays open until the next Start.
vb::Variant WalkTest::Value(const QString &sql, const std::vector<vb::Variant> &params)
{
    if (closed_) database->Reopen();
    closed_ = false;
    dao::Recordset rs = dbMain.OpenRecordset(sql, params);
    return rs.EOF() ? vb::Variant() : rs.Fields(0).Value();
}

QString WalkTest::Log() const { return QString::fromUtf8(database->Folder().Read(QStringLiteral("tallybay.log"))); }

double WalkTest::BlackShare(const QImage &screen, const QRect &rect) { return ColourShare(screen, rect, 0x000000); }

double WalkTest::ColourShare(const QImage &screen, const QRect &rect, QRgb colour)
{
    // Only the part on the screen counts, in the share as well as in the total.
    const QRect r = rect.intersected(screen.rect());
    // An area wholly off the screen counts as black: share 1 for colour 0, otherwise 0. This also
    // avoids dividing by zero.
    if (r.isEmpty()) return colour == 0 ? 1 : 0;
    qint64 matching = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if ((screen.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) ++matching;
    // The alpha byte was masked off in the comparison. A 10x4 area with 30 matching pixels gives
    // 0.75.
    return double(matching) / (qint64(r.width()) * r.height());
}

// Pictures are kept in TB_SHOT_DIR when that is set, and in the test's folder once the test has
// failed; both can happen in one call, or neither.
void WalkTest::Shot(const QString &name)
{
    const QString dir = qEnvironmentVariable("TB_SHOT_DIR");
    if (!dir.isEmpty()) session->Screenshot(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    if (HasFailure()) session->Screenshot(database->Folder().File(name + QStringLiteral(".png")));
}

} // namespace tb::test
