#pragma once
// The program's spine: the start-up sequence, the window named by the command line, the one
// orderly end of the program and the main menu's header banner.
#include <QString>

namespace tb {

// Runs the whole start-up; false when the program must not go on into its event loop (another
// copy runs, or the run already ended).
bool SubMain();
// Opens the window of the command-line task when the database is open.
void OpenInitialWindow();
// Logs the end, closes the database, marks the orderly end and ends the process. A second call
// while the first runs returns at once.
void Terminate();
// The main menu's header: the distributor's banner in green (false), or the program title and
// " Main Menu" in grey (true).
void SetMenuCaption(bool showTitle);

// Connects the program to its windows: the log and status sinks, the program services
// (ShellServices, unless some are installed already) and the windows registered by name.
void InstallProgramServices();
// Registers the windows that siblings reach by name (Forms::ByName).
void RegisterWindows();

// Ends the process with the exit code through the program's services; start-up stops there.
// ShellServices ends at once, with no further window events; a test's services return instead.
void EndProcess(int code);

// A SHUTDOWN run ends once its one task is done: a launcher that opened no window calls this.
void LauncherFinished(const QString &launcher);

// Tests: Terminate may run again, values cleared.
void ResetStartupState();

} // namespace tb
