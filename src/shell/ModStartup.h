#pragma once
// The program's spine: the start-up sequence, the window named by the command line, the one
// orderly end of the program and the main menu's header banner.
#include <QString>
#include <functional>

namespace tb {

extern QString strPicturePath;      // strDataPath + "Pictures/"
extern QString strProgramTitle;     // strProgramName + " Pro"
extern QString strComputerName;
extern QString strUserName;

// The background program: the one name start-up starts and the UNINSTALL switch stops.
QString BackgroundProgramName();    // "qswPro.exe"

// Runs the whole start-up; false when the program must not go on into its event loop (another
// copy runs, or the run already ended).
bool SubMain();
// Opens the window of the command-line task when the database is open.
void OpenInitialWindow();
// Logs the end, closes the database, marks the orderly end and ends the process. A second call
// while the first runs returns at once.
void Terminate();
// The main menu's header banner in the distributor's green.
void SetMenuCaption(bool &showTitle);

// Wires the core's hooks to the windows: the log sink, the status sink, the menu visibility,
// the on-the-web check, the transaction check of waits, the window unloading and terminate.
void InstallProgramHooks();

// How the process ends (exit code). Default: at once, with no further window events. Tests
// replace it; Terminate and start-up then return instead of ending.
extern std::function<void(int code)> EndProcessHook;
void EndProcess(int code);

// Tests: Terminate may run again, no hooks, values cleared.
void ResetStartupState();

} // namespace tb
