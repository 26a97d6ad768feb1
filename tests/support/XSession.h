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
//   x.Type("DEL1111001\n");                      // a wedge scanner's code and its Enter
//   x.TypeByHand("4");                            // a person's keys
//   x.Key("Alt+Down"); x.Key("ctrl+f");          // key names are X key names (XStringToKeysym)
//   x.Screenshot("/tmp/walk.png");
//
// Every event is followed by a pause (Pause(), 25 ms unless set) so the program under test handles
// it before the next one comes: a click is press, pause, release, pause, as on any display. A key
// (with its modifiers) and a typed text are one event each: their presses and releases go to the
// display together. The display and the window manager stop when the object ends, also when the
// test fails (and with the test program, should it die).
//
// Wedge or person: the program tells a scanner's code from a person's typing by the display's time
// stamps of the keys (a wedge's keys come closer than 50 ms, platform/forms/KeyClock.h). The
// display stamps a key when it handles the request that makes it, so keys sent one at a time, each
// after a wake-up of the test program, stand as far apart as a busy machine lets that program run
// again: a loaded machine turned a walk's scans into a person's typing. Type therefore sends every
// key of a code in one flush, which the display handles at once; TypeByHand waits between keys, and
// a busy machine only spreads those further. Never type a scanner's code key by key, nor with Type
// what a person types where the pace decides (a quantity or a box's answer in a scan window, where
// keys at a wedge's pace ending in Enter are a scan wherever the focus is); a text whose pace
// nothing reads (a file name, a product's name in its editor) may go either way.
//
// A click where the last one was, within the double-click time, would be the second half of a
// double click: Click waits that time out (DoubleClick does not).
#include <QElapsedTimer>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <memory>
#include <optional>
#include <utility>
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
    // modifiers in front: "Alt+Down", "Shift+Tab", "ctrl+f"; Key presses and releases them in one
    // flush. Type sends each character of text (Latin-1; "\n" is Enter, "\t" Tab) as its key, with
    // Shift where the character needs it, all in one flush: as a keyboard wedge types.
    void Key(const QString &combo);
    void KeyDown(const QString &name);
    void KeyUp(const QString &name);
    void Type(const QString &text);
    // As a person types: each character's key keyGapMs after the one before, and the next event
    // keyGapMs after the last. The default stands well clear of a wedge's pace and of the 250 ms the
    // program gives a begun code's next key (winbase/ScanQuestions.cpp).
    static constexpr int kPersonKeyGapMs = 300;
    void TypeByHand(const QString &text, int keyGapMs = kPersonKeyGapMs);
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
    void ClickNow(QPoint screen, int button = 1);
    void SendKey(unsigned long keysym, bool down);
    // Queues the key's press or release without flushing.
    void QueueKey(unsigned long keysym, bool down);
    // The presses and releases that type the text, with Shift where a character needs it.
    std::vector<std::pair<unsigned long, bool>> KeysOf(const QString &text) const;

    // Above the toolkit's double-click time (400 ms) and distance (5 pixels), with room to spare.
    static constexpr int kDoubleClickMs = 600;
    static constexpr int kDoubleClickDistance = 8;

    int width_, height_;
    int pauseMs_ = 25;
    QElapsedTimer lastClick_;   // since the last click's release reached the display
    QPoint lastClickAt_;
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
