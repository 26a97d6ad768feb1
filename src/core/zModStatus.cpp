/*
 * Drives the status window through one installed sink, held in a file-wide pointer that each
 * routine checks before use. Progress values are turned into bar positions and filtered by
 * position, text and elapsed time, so a sink repaints far less often than a job reports. A range
 * is set before values are reported, and a reset returns range, text and paint times to their
 * defaults. Cancellation is a scope counter plus a request flag that the running work polls. Sink
 * failures are mostly swallowed so that display trouble does not end a job; ShowStatus lets them
 * through. The state is plain globals without locking.
 */
#include "core/zModStatus.h"

#include "core/ModSettings.h"
#include "core/zModLog.h"
#include "platform/system/Clock.h"
#include "platform/vb/ErrorText.h"

#include <sqlite3.h>
#include <algorithm>
#include <cmath>

namespace tb {
namespace {
StatusSink *g_statusSink = nullptr;

// The pointer is cosmetic: a failure to set it never stops the routine.
void SetHourglass(bool on)
{
    IgnoreErrors([on] {
        if (g_statusSink) g_statusSink->SetHourglass(on);
    });
}

float CollapsedHeight(StatusSink *s) { return s->HintTop() + s->MessageHeight(); }

// The bar as the routines set it and as it was last painted. A long job reports every item, but
// a repaint is synchronous and costs far more than an item: the bar is moved only to a position
// it does not show yet, and not sooner than a screen refresh after the last repaint.
struct Progress {
    float min = 0, max = 100;
    int shown = 0;                                // the painted position, 0 .. BarSteps()
    int64_t paintedAt = 0;                        // monotonic ms of that repaint
    int64_t keptAt = 0;                           // monotonic ms the windows last repainted
    // While false, MoveBar skips both the same-position and the time test, so the first value
    // after a reset is painted.
    bool painted = false;
    QString text;                                 // the bar's own text as painted (empty: its count)
};
Progress g_progress;
bool g_shown = false;
int g_cancellable = 0;                            // StatusCancellable scopes alive
bool g_cancelRequested = false;

int Position(StatusSink *s, float value)
{
    // At least one step, so a sink that reports a width of 0 still yields position 0 or 1.
    const int steps = std::max(1, s->BarSteps());
    const double share = (static_cast<double>(value) - g_progress.min) / (static_cast<double>(g_progress.max) - g_progress.min);
    // Rounds down: with range 0 to 200 and 100 steps, 51 gives 25.5 and so position 25, and 52
    // gives 26. Only the maximum reaches the last position.
    return static_cast<int>(std::floor(share * steps));
}

void Painted(int position)
{
    g_progress.shown = position;
    g_progress.paintedAt = sys::CurrentClock().MonotonicMs();
    g_progress.painted = true;
}

void KeepPainted(StatusSink *s, int64_t now)
{
    // Noted before the call, so a sink that fails is also not asked again until the interval has
    // passed.
    g_progress.keptAt = now;
    IgnoreErrors([&] { s->KeepPainted(); });
}
} // namespace

StatusSink *CurrentStatusSink() { return g_statusSink; }
void SetStatusSink(StatusSink *sink)
{
    g_statusSink = sink;
    // What was painted belonged to the former sink; the new one starts unpainted with range 0 to
    // 100. The shown flag and cancel state carry over.
    g_progress = Progress();
}

void SetStatusPaneText(const QString &text)
{
    if (StatusSink *s = g_statusSink) IgnoreErrors([&] { s->SetPaneText(text); });
}

void ShowStatus(const QString &message, const QString &hint, const QString &paneText)
{
    StatusSink *s = g_statusSink;
    if (!s)
        return;
    if (message != QLatin1String("-"))
        s->SetMessage(message.isEmpty() ? QStringLiteral("Working... Please Wait.") : message);
    if (hint != QLatin1String("-"))
        s->SetHint(hint.isEmpty() ? DefaultStatusHint() : hint);
    s->SetPaneText(paneText.isEmpty() ? QStringLiteral("Working, please wait...") : paneText);
    s->DoEvents();
    s->ShowWindow();
    s->SetHourglass(true);
    // Reached only when the calls above succeeded; if one throws, StatusShown keeps its earlier
    // answer.
    g_shown = true;
    s->DoEvents();
}

void HideStatus()
{
    StatusSink *s = g_statusSink;
    g_shown = false;
    if (!s)
        return;
    // Each step is guarded separately, so a failure in one still lets the later ones run, down to
    // switching the hourglass off.
    IgnoreErrors([&] { s->HideWindow(); });
    IgnoreErrors([&] { s->DoEvents(); });
    IgnoreErrors([&] { s->SetLogText(QString()); });
    IgnoreErrors([&] { s->SetLogVisible(false); });
    IgnoreErrors([&] { s->SetWindowHeight(CollapsedHeight(s)); });
    ResetStatusProgress();
    IgnoreErrors([&] { s->DoEvents(); });
    IgnoreErrors([&] { s->SetPaneText(QStringLiteral("Ready")); });
    IgnoreErrors([&] { s->SetHourglass(false); });
}

void SetStatusProgressRange(double minimum, double maximum)
{
    StatusSink *s = g_statusSink;
    // Written as a negated condition so that NaN, which fails every comparison, is rejected too.
    if (!s || !(minimum >= 0 && maximum > 0 && maximum > minimum))
        return;
    g_progress.min = static_cast<float>(minimum);
    g_progress.max = static_cast<float>(maximum);
    IgnoreErrors([&] { s->SetBarMin(static_cast<float>(minimum)); });
    IgnoreErrors([&] { s->SetBarMax(static_cast<float>(maximum)); });
    IgnoreErrors([&] { s->SetBarValue(static_cast<float>(minimum)); });
    IgnoreErrors([&] { s->RepaintBar(); });
    // Counts the minimum as painted, so a job that first reports its minimum causes no second
    // repaint.
    Painted(0);
    IgnoreErrors([&] { s->SetBarVisible(true); });
}

namespace {
// Moves the bar to `value` (and its text to `text`, unless null) when that changes what it shows.
void MoveBar(double value, const QString *text)
{
    StatusSink *s = g_statusSink;
    const float v = static_cast<float>(value);
    // Compared as float, the type the range is stored in, so a job's last value matches the
    // maximum exactly after narrowing. NaN is turned away here.
    if (!s || !(v >= g_progress.min && v <= g_progress.max))
        return;
    const int position = Position(s, v);
    const bool newText = text && *text != g_progress.text;
    const int64_t now = sys::CurrentClock().MonotonicMs();
    const auto stillPainted = [&] {
        if (now - g_progress.keptAt >= kStatusKeepPaintedMs) KeepPainted(s, now);
    };
    if (g_progress.painted && position == g_progress.shown && !newText)
        return stillPainted();
    const bool last = v == g_progress.max;
    // With a repaint at 1000 ms, a new position at 1010 is skipped and one at 1017 is painted.
    // Nothing is queued: a skipped value shows only through a later call.
    if (g_progress.painted && !last && now - g_progress.paintedAt < kStatusFrameMs)
        return stillPainted();      // a later item shows it
    if (newText) {
        g_progress.text = *text;
        IgnoreErrors([&] { s->SetBarText(*text); });
    }
    IgnoreErrors([&] { s->SetBarValue(v); });
    IgnoreErrors([&] { s->RepaintBar(); });
    // Reads the clock again after the repaint, so the frame interval runs from its end and a slow
    // repaint does not use it up.
    Painted(position);
    KeepPainted(s, now);
}
} // namespace

void SetStatusProgress(double value) { MoveBar(value, nullptr); }

void SetStatusProgress(double value, const QString &text) { MoveBar(value, &text); }

void KeepStatusPainted()
{
    StatusSink *s = g_statusSink;
    if (!s)
        return;
    const int64_t now = sys::CurrentClock().MonotonicMs();
    if (now - g_progress.keptAt >= kStatusKeepPaintedMs) KeepPainted(s, now);
}

namespace {
// The engine's progress callback: about every 20 000 virtual machine steps (well under a
// millisecond); 0 lets the statement go on.
int KeepPaintedStep(void *)
{
    KeepStatusPainted();
    return 0;
}
constexpr int kStepsPerPaintCheck = 20000;
} // namespace

StatusPaintedWhileRunning::StatusPaintedWhileRunning(sqlite3 *db) : db_(db)
{
    // SQLite keeps one progress handler per connection, so this replaces any other, and the
    // destructor leaves none. Do not nest two of these on one connection, and keep the connection
    // open until this object is gone.
    if (db_) sqlite3_progress_handler(db_, kStepsPerPaintCheck, &KeepPaintedStep, nullptr);
}

StatusPaintedWhileRunning::~StatusPaintedWhileRunning()
{
    if (db_) sqlite3_progress_handler(db_, 0, nullptr, nullptr);
}

void ResetStatusProgress()
{
    StatusSink *s = g_statusSink;
    if (!s)
        return;
    // The range is dropped as well, so the next job must set its own or report within 0 to 100.
    g_progress = Progress();
    IgnoreErrors([&] { s->SetBarText(QString()); });
    IgnoreErrors([&] { s->SetBarMin(0); });
    IgnoreErrors([&] { s->SetBarMax(100); });
    IgnoreErrors([&] { s->SetBarValue(0); });
    IgnoreErrors([&] { s->SetBarVisible(false); });
}

void zModStatus::StatusLog(const QString &message, bool alsoLog)
{
    // Comes before the sink check, so the program log gets its line even when no status window is
    // installed.
    if (alsoLog)
        IgnoreErrors([&] {
            if (message.isEmpty())
                LogBlankLine();
            else
                LogHistory(message);
        });
    StatusSink *s = g_statusSink;
    if (!s)
        return;
    const QString stamp = LogTimeStamp(sys::Now());
    IgnoreErrors([&] {
        // HideStatus sets exactly this height, which is how the first line after it is recognised;
        // keep both on CollapsedHeight.
        if (s->WindowHeight() == CollapsedHeight(s)) {
            s->SetWindowHeight(s->LogTop() + s->LogHeight() + 500);
            s->SetLogVisible(true);
            s->DoEvents();
        }
    });
    IgnoreErrors([&] {
        // Tested before appending, so the text may pass the cap by one message: 31990 characters
        // plus a line of 60 stay until the next call, which replaces everything with the notice.
        if (s->LogText().size() > 32000)
            s->SetLogText(QStringLiteral("Status log cleared.\r\n\r\n"));
    });
    IgnoreErrors([&] {
        s->AppendLogText(message.isEmpty() ? QStringLiteral("\r\n")
                                           : stamp + QStringLiteral(" - ") + message + QStringLiteral("\r\n"));
    });
}

void StatusLogExtended(const QString &message, bool alsoLog)
{
    if (bytExtendedLog != 0)
        zModStatus::StatusLog(message, alsoLog);
}

bool StatusShown() { return g_shown && g_statusSink; }

StatusCancellable::StatusCancellable()
{
    // Only the outermost scope clears an old request; a nested one must not lose a cancel already
    // asked for.
    if (g_cancellable++ == 0) g_cancelRequested = false;
    IgnoreErrors([] {
        if (g_statusSink) g_statusSink->SetCancelVisible(true);
    });
}

StatusCancellable::~StatusCancellable()
{
    // An inner scope leaves the button and the request in place, so the outer work also sees the
    // cancel and can stop.
    if (--g_cancellable > 0) return;
    g_cancelRequested = false;
    IgnoreErrors([] {
        if (g_statusSink) g_statusSink->SetCancelVisible(false);
    });
}

bool StatusCancelRequested() { return g_cancellable > 0 && g_cancelRequested; }

void RequestStatusCancel()
{
    // A click that arrives after the work has ended is dropped and cannot stop the next job.
    if (g_cancellable > 0) g_cancelRequested = true;
}

// Scopes are not counted here: each end passes "off" to the sink, even inside another scope.
Hourglass::Hourglass() { SetHourglass(true); }
Hourglass::~Hourglass() { SetHourglass(false); }

} // namespace tb
