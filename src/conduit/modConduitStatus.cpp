/*
 * Drives the sync status window for the rest of the conduit: shows it, collects log lines in it,
 * marks errors and puts it back to its collapsed state. Callers get the window through
 * StatusWindow and do nothing when it gives null, so a run without a GUI application works
 * unchanged. Apart from ShowWorking, they also swallow window errors.
 */
#include "conduit/modConduitStatus.h"
#include "conduit/frmSyncStatus.h"
#include "conduit/modConduitLog.h"
#include "core/zModLog.h"
#include "core/zModStatus.h"
#include "platform/vb/ErrorText.h"
#include <QApplication>

namespace tb {

// Must run before the QApplication is built, because Qt picks its platform then. A variable set to
// empty text counts as unset.
void DrawOffscreenWithoutDisplay()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

namespace TB_Conduit {
frmSyncStatus *StatusWindow()
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) return nullptr;
    auto *window = forms::Forms::Instance<frmSyncStatus>();
    window->EnsureLoaded();
    if (CurrentStatusSink() != window) SetStatusSink(window);
    return window;
}
} // namespace TB_Conduit

void ShowWorking(const QString &first, const QString &second)
{
    TB_Conduit::frmSyncStatus *w = TB_Conduit::StatusWindow();
    if (!w) return;
    // "-" leaves a line as it stands, while empty text brings its default.
    if (first != QLatin1String("-")) w->SetMessage(first.isEmpty() ? QStringLiteral("Working... Please Wait.") : first);
    if (second != QLatin1String("-")) w->SetHint(second.isEmpty() ? w->DefaultHint() : second);
    w->DoEvents();
    w->ShowWindow();
    w->DoEvents();
}

void ResetStatusWindow()
{
    TB_Conduit::frmSyncStatus *w = nullptr;
    IgnoreErrors([&] { w = TB_Conduit::StatusWindow(); });
    if (!w) return;
    // Guarded one by one, so a failing call does not keep the later ones from running.
    IgnoreErrors([&] { w->HideWindow(); });
    IgnoreErrors([&] { w->DoEvents(); });
    IgnoreErrors([&] { w->SetLogText(QString()); });
    IgnoreErrors([&] { w->SetLogVisible(false); });
    IgnoreErrors([&] { w->SetWindowHeight(w->CollapsedHeight()); });
    IgnoreErrors([] { ResetStatusProgress(); });
    IgnoreErrors([&] { w->DoEvents(); });
}

void MarkStatusWindowError()
{
    IgnoreErrors([] {
        if (TB_Conduit::frmSyncStatus *w = TB_Conduit::StatusWindow()) w->MarkError();
    });
}

namespace TB_Conduit {
void StatusLog(const QString &message, bool alsoLog)
{
    // ConduitLogError passes false because it writes the log line itself.
    if (alsoLog) {
        IgnoreErrors([&] {
            if (message.isEmpty()) LogBlankLine();
            else ConduitLog(message);
        });
    }
    frmSyncStatus *w = nullptr;
    IgnoreErrors([&] { w = StatusWindow(); });
    if (!w) return;
    IgnoreErrors([&] {
        // The first line after a reset finds the window collapsed and opens the log area.
        if (w->WindowHeight() == w->CollapsedHeight()) {
            w->SetWindowHeight(w->ExpandedHeight());
            w->SetLogVisible(true);
            w->DoEvents();
        }
    });
    IgnoreErrors([&] {
        if (w->LogText().size() > 32000) w->SetLogText(QStringLiteral("Status log cleared.\r\n\r\n"));
    });
    IgnoreErrors([&] { w->AppendLogText(message.isEmpty() ? QStringLiteral("\r\n") : message + QStringLiteral("\r\n")); });
}
} // namespace TB_Conduit

} // namespace tb
