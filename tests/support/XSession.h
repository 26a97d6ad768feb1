#pragma once
// A real X display for one test program: its own Xvfb on a free display number (chosen by the
// server, -displayfd), the openbox window manager on it, and real input through the X test
// extension, as a user's keyboard and mouse give it. Start the program under test with
// Environment() and drive it:
//
//   test::XSession x(1280, 1024);
//   if (!x.Ok()) { TB_X_SKIP_OR_FAIL(x); }        // no Xvfb/openbox: skipped, but not in ./test.sh
//   process.setProcessEnvironment(x.Environment());
//   process.start(...);
//   auto w = x.WaitForWindow("Tallybay");        // a top-level window by title
//   x.Click(w->frame.center());
//   x.Type("DEL1111001"); x.Key("Return");       // a wedge scanner's code and its Enter
//   x.Key("Alt+Down"); x.Key("ctrl+f");          // key names are X key names (XStringToKeysym)
//   x.Screenshot("/tmp/walk.png");
//
// Every event is followed by a pause (Pause(), 25 ms unless set) so the program under test handles
// it before the next one comes: a click is press, pause, release, pause, as on any display. The
// display and the window manager stop when the object ends, also when the test fails (and with the
// test program, should it die).
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class QTemporaryDir;
struct _XDisplay;

namespace tb::test {

class XSession {
public:
    // Starts Xvfb with one screen of width x height (24-bit) and openbox, and waits for both.
    explicit XSession(int width = 1280, int height = 1024);
    ~XSession();
    XSession(const XSession &) = delete;
    XSession &operator=(const XSession &) = delete;

    bool Ok() const { return dpy_ != nullptr; }
    QString Error() const { return error_; }        // why it did not start
    QString Display() const { return display_; }     // ":N"
    QSize ScreenSize() const { return {width_, height_}; }
    // The test program's environment (or base) for a program on this display: DISPLAY set, the
    // xcb platform, no session manager.
    QProcessEnvironment Environment(QProcessEnvironment base = QProcessEnvironment::systemEnvironment()) const;

    // True when ./test.sh runs the suite (TB_REQUIRE_X set): a missing display is then a failure.
    static bool Required();

    // Input. Key names: "Return", "Escape", "Tab", "Prior" (Page Up), "Down", "F3", "a", with
    // modifiers in front: "Alt+Down", "Shift+Tab", "ctrl+f". Type sends each character of text
    // (Latin-1) as its key, with Shift where the character needs it.
    void Key(const QString &combo);
    void KeyDown(const QString &name);
    void KeyUp(const QString &name);
    void Type(const QString &text);
    void MoveMouse(QPoint screen);
    void ButtonDown(int button = 1);
    void ButtonUp(int button = 1);
    void Click(QPoint screen, int button = 1);       // move, press, release
    void DoubleClick(QPoint screen);
    void Pause(int ms) { pauseMs_ = ms; }            // after every event
    int PauseMs() const { return pauseMs_; }
    void Flush();                                    // waits until the server has every event sent

    // Top-level windows as the window manager knows them (its client list), by title.
    struct Window {
        unsigned long id = 0;
        QString title;
        QRect client;       // the program's window on the screen
        QRect frame;        // with the window manager's frame (title bar, borders)
    };
    std::vector<Window> Windows() const;
    // The first window whose title is `title` (or contains it, when exact is false).
    std::optional<Window> FindWindow(const QString &title, bool exact = true) const;
    std::optional<Window> WaitForWindow(const QString &title, int timeoutMs = 20000, bool exact = true) const;
    bool WaitForNoWindow(const QString &title, int timeoutMs = 20000, bool exact = true) const;
    std::optional<Window> ActiveWindow() const;      // the window manager's active window
    // True when the server sends the keys to the window (or a window inside it). The window
    // manager's active window can be the window while the keys still go elsewhere: to the manager
    // itself, between a window that went and the next one it focuses.
    bool HasKeyboard(const Window &w) const;
    // Gives the window the keyboard at once, past the window manager, as the window system has it
    // before the window manager moves it on (to a box that has just opened).
    void Focus(const Window &w);
    // Asks the window manager to activate the window, or to move and size its client area.
    void Activate(const Window &w);
    void MoveResize(const Window &w, const QRect &client);
    void Maximize(const Window &w);

    // The whole screen, and saved as a PNG file (folders made on the way); false when it failed.
    QImage Grab() const;
    bool Screenshot(const QString &pngPath) const;

private:
    void Stop();
    void AfterEvent();
    void SendKey(unsigned long keysym, bool down);

    int width_, height_;
    int pauseMs_ = 25;
    QString error_;
    QString display_;
    std::unique_ptr<QTemporaryDir> home_;   // the window manager's home, the servers' logs
    std::unique_ptr<QProcess> server_;
    std::unique_ptr<QProcess> wm_;
    _XDisplay *dpy_ = nullptr;
};

} // namespace tb::test

// In a test body: skips the test when the display could not start, or fails it where the display
// is required (./test.sh).
#define TB_X_SKIP_OR_FAIL(session)                                                                      \
    do {                                                                                                \
        if (::tb::test::XSession::Required()) FAIL() << "X display: " << (session).Error().toStdString(); \
        GTEST_SKIP() << "X display: " << (session).Error().toStdString();                                \
    } while (false)
