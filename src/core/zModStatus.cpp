#include "core/zModStatus.h"

#include "core/ModSettings.h"
#include "core/zModLog.h"
#include "platform/system/Clock.h"

namespace tb {
namespace {
StatusSink *g_sink = nullptr;

// The routines that skip failing steps run each step through here.
template <class F> void Step(F &&f)
{
    try {
        f();
    } catch (...) {
    }
}

float CollapsedHeight(StatusSink *s) { return s->HintTop() + s->MessageHeight(); }
} // namespace

StatusSink *CurrentStatusSink() { return g_sink; }
void SetStatusSink(StatusSink *sink) { g_sink = sink; }

void ShowStatus(const QString &message, const QString &hint, const QString &paneText)
{
    StatusSink *s = g_sink;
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
    s->DoEvents();
}

void HideStatus()
{
    StatusSink *s = g_sink;
    if (!s)
        return;
    Step([&] { s->HideWindow(); });
    Step([&] { s->DoEvents(); });
    Step([&] { s->SetLogText(QString()); });
    Step([&] { s->SetLogVisible(false); });
    Step([&] { s->SetWindowHeight(CollapsedHeight(s)); });
    ResetStatusProgress();
    Step([&] { s->DoEvents(); });
    Step([&] { s->SetPaneText(QStringLiteral("Ready")); });
    Step([&] { s->SetHourglass(false); });
}

void SetStatusProgressRange(double minimum, double maximum)
{
    StatusSink *s = g_sink;
    if (!s || !(minimum >= 0 && maximum > 0 && maximum > minimum))
        return;
    Step([&] { s->SetBarMin(static_cast<float>(minimum)); });
    Step([&] { s->SetBarMax(static_cast<float>(maximum)); });
    Step([&] { s->SetBarValue(static_cast<float>(minimum)); });
    Step([&] { s->RepaintBar(); });
    Step([&] { s->SetBarVisible(true); });
}

void SetStatusProgress(double value)
{
    StatusSink *s = g_sink;
    if (!s)
        return;
    Step([&] { s->SetBarValue(static_cast<float>(value)); });
    Step([&] { s->RepaintBar(); });
}

void ResetStatusProgress()
{
    StatusSink *s = g_sink;
    if (!s)
        return;
    Step([&] { s->SetBarMin(0); });
    Step([&] { s->SetBarMax(100); });
    Step([&] { s->SetBarValue(0); });
    Step([&] { s->SetBarVisible(false); });
}

void zModStatus::StatusLog(const QString &message, bool alsoLog)
{
    if (alsoLog)
        Step([&] {
            if (message.isEmpty())
                LogBlankLine();
            else
                LogHistory(message);
        });
    StatusSink *s = g_sink;
    if (!s)
        return;
    const QString stamp = LogTimeStamp(sys::Now());
    Step([&] {
        if (s->WindowHeight() == CollapsedHeight(s)) {
            s->SetWindowHeight(s->LogTop() + s->LogHeight() + 500);
            s->SetLogVisible(true);
            s->DoEvents();
        }
    });
    Step([&] {
        if (s->LogText().size() > 32000)
            s->SetLogText(QStringLiteral("Status log cleared.\r\n\r\n"));
    });
    Step([&] {
        s->AppendLogText(message.isEmpty() ? QStringLiteral("\r\n")
                                           : stamp + QStringLiteral(" - ") + message + QStringLiteral("\r\n"));
    });
}

void StatusLogExtended(const QString &message, bool alsoLog)
{
    if (bytExtendedLog != 0)
        zModStatus::StatusLog(message, alsoLog);
}

} // namespace tb
