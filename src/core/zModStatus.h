#pragma once
// The status window routines of long operations: message, hint, progress bar and a running,
// time-stamped status log, plus the PERCENT pane of the main window and the hourglass. This module
// holds no widgets: it drives a StatusSink, which the desktop program's frmStatus implements (the
// conduit installs its own). Without a sink every routine does nothing.
#include <QString>

struct sqlite3;

namespace tb {

// What the routines need of the status window. Heights and tops are in twips. A setter may
// throw (a progress value outside the bar's range does, as the original control did); the
// routines decide which failures they skip.
class StatusSink {
public:
    virtual ~StatusSink() = default;
    virtual void SetMessage(const QString &text) = 0;     // lblStatus
    virtual void SetHint(const QString &text) = 0;        // lblStatus2
    virtual void SetPaneText(const QString &text) = 0;    // the main window's PERCENT pane
    virtual void ShowWindow() = 0;                        // modeless
    virtual void HideWindow() = 0;
    virtual void DoEvents() = 0;
    virtual void SetHourglass(bool on) = 0;               // for the whole program
    virtual void SetBarMin(float v) = 0;
    virtual void SetBarMax(float v) = 0;
    virtual void SetBarValue(float v) = 0;
    virtual void SetBarVisible(bool v) = 0;
    virtual void RepaintBar() = 0;
    virtual QString LogText() const = 0;                  // txtStatus, CR LF line ends
    virtual void SetLogText(const QString &text) = 0;
    virtual void AppendLogText(const QString &text) = 0;  // at the end, caret moved there, repainted
    virtual void SetLogVisible(bool v) = 0;
    virtual float WindowHeight() const = 0;               // outer height
    virtual void SetWindowHeight(float twips) = 0;
    virtual float HintTop() const = 0;                    // top of lblStatus2
    virtual float MessageHeight() const = 0;              // height of lblStatus
    virtual float LogTop() const = 0;                     // top of txtStatus
    virtual float LogHeight() const = 0;                  // height of txtStatus
    // How many positions the bar can show (its width in pixels); the bar is repainted only when
    // a new value moves it to another one. A bar that shows a percentage has 100.
    virtual int BarSteps() const { return 100; }
    // Lets the program's windows repaint what changed or was uncovered, without taking user
    // input: the progress routines call it while long work runs, so no window stays unpainted.
    // While the Cancel button shows, its click and Escape on the window get through (they only
    // ask the work to stop, which it does where it is safe to); no other input does.
    virtual void KeepPainted() {}
    // The bar's own text in place of its count (empty: the count again), for a count the bar's
    // range does not hold, as the pages a report has built so far.
    virtual void SetBarText(const QString &text) { (void)text; }
    // The Cancel button of work the user may stop (StatusCancellable): its click, and Escape on
    // the window, call RequestStatusCancel.
    virtual void SetCancelVisible(bool visible) { (void)visible; }
};

StatusSink *CurrentStatusSink();
void SetStatusSink(StatusSink *sink);

// "-" leaves a label unchanged; an empty message shows "Working... Please Wait.", an empty hint
// the default hint, an empty pane text "Working, please wait...". Failures reach the caller.
void ShowStatus(const QString &message = QString(), const QString &hint = QString(),
                const QString &paneText = QString());
void HideStatus();
// The main window's status-bar pane alone, without showing the status window.
void SetStatusPaneText(const QString &text);
// Ignored unless minimum >= 0, maximum > 0 and maximum > minimum; then the bar shows at its minimum.
void SetStatusProgressRange(double minimum, double maximum);
// A value outside the range is not applied. The bar moves and repaints only when the value changes
// what it shows, and at most once a screen refresh (kStatusFrameMs on the clock of tb::sys), so a
// job may report every item at no cost; the range's last value is always shown at once. With each
// repaint, and at least every kStatusKeepPaintedMs while the job reports, the windows repaint
// (StatusSink::KeepPainted): a long job never leaves them frozen.
void SetStatusProgress(double value);
// The same with the bar's own text in place of its count ("1200 pages built"); a new text repaints
// the bar as a new position does, at most once a screen refresh. ResetStatusProgress clears it.
void SetStatusProgress(double value, const QString &text);
void ResetStatusProgress();
inline constexpr int kStatusFrameMs = 17;   // about 60 repaints a second
inline constexpr int kStatusKeepPaintedMs = 100;
// For long work that counts no items (one engine statement: a rebuild, an integrity check): it may
// call this as often as it likes; the windows repaint at most every kStatusKeepPaintedMs.
void KeepStatusPainted();
// While it lives, the engine calls KeepStatusPainted from every statement that `db` runs.
class StatusPaintedWhileRunning {
public:
    explicit StatusPaintedWhileRunning(::sqlite3 *db);
    ~StatusPaintedWhileRunning();
    StatusPaintedWhileRunning(const StatusPaintedWhileRunning &) = delete;
    StatusPaintedWhileRunning &operator=(const StatusPaintedWhileRunning &) = delete;

private:
    ::sqlite3 *db_;
};

// Whether ShowStatus has shown the window and HideStatus not hidden it since.
bool StatusShown();

// Work the user may stop, between two of its steps where stopping is safe (a report between two
// pages; never work inside a transaction that writes). While one lives, the status window shows
// its Cancel button and lets only that click and Escape through while the windows repaint; the
// work asks StatusCancelRequested at each step and stops when it answers true. The request is
// cleared when the outermost one begins and ends.
class StatusCancellable {
public:
    StatusCancellable();
    ~StatusCancellable();
    StatusCancellable(const StatusCancellable &) = delete;
    StatusCancellable &operator=(const StatusCancellable &) = delete;
};
bool StatusCancelRequested();
// The Cancel button's click: ignored unless cancellable work runs.
void RequestStatusCancel();

namespace zModStatus {
// A time-stamped line in the status log (capped at 32000 characters), and in the program log
// too when alsoLog is true. The first line after HideStatus expands the window.
void StatusLog(const QString &message, bool alsoLog = false);
} // namespace zModStatus
void StatusLogExtended(const QString &message, bool alsoLog = false);   // only while bytExtendedLog != 0

// The hourglass pointer while a routine works for the user, restored on every way out. Through the
// status sink, so the ledger's routines can show it without knowing a window.
class Hourglass {
public:
    Hourglass();
    ~Hourglass();
    Hourglass(const Hourglass &) = delete;
    Hourglass &operator=(const Hourglass &) = delete;
};

inline const QString &DefaultStatusHint()
{
    static const QString hint = QStringLiteral("Please wait for this window to disappear before continuing your work.");
    return hint;
}

} // namespace tb
