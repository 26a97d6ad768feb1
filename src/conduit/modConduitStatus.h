#pragma once
// The conduit's status window routines. The window ("Sync Status", conduit/frmSyncStatus.h) is made
// on the first call that touches it and installed as the status sink, so the core's progress
// routines drive its bar. Without a window system (a program without QApplication) the window
// routines do nothing and StatusLog writes only its log line.
#include <QString>

namespace tb {

namespace TB_Conduit {
class frmSyncStatus;
// The run's window, made and installed on first use; nullptr without a window system.
frmSyncStatus *StatusWindow();
} // namespace TB_Conduit

// Before the QApplication is made: where no display is (a service, a remote shell) the windows are
// drawn off screen, so a sync runs there all the same; the status window is only a courtesy.
void DrawOffscreenWithoutDisplay();

// Sets the two status lines ("-" keeps a line, empty shows its default) and shows the window.
// Its errors reach the caller.
void ShowWorking(const QString &first, const QString &second);
// Hides, empties and collapses the window and resets its progress bar; the colour stays.
void ResetStatusWindow();
// The window turns red for the rest of the run (an error line of the sync).
void MarkStatusWindowError();

namespace TB_Conduit {
// A line in the window's status log (no time stamp; expands a collapsed window; past 32000
// characters the box starts again with "Status log cleared."); with alsoLog also a conduit log
// line (ConduitLog), or a blank main-log line for an empty message. Never raises.
void StatusLog(const QString &message, bool alsoLog);
} // namespace TB_Conduit

} // namespace tb
