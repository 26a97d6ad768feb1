#pragma once
// Finding and ending running programs by executable name, with the log lines the support staff
// look for. Only processes of the current user are seen, and a name matches only as a whole
// (without regard to case; "x.exe" also names the Linux executable "x"), so a program whose name
// merely ends with the given one is never stopped by mistake.
#include <QString>
#include <cstdint>

namespace tb {

// The background program: the one name start-up starts and the UNINSTALL switch stops.
QString BackgroundProgramName();    // "qswPro.exe"

// Ends every matching process; logs "Instance no. n of <name> was terminated!" for each one ended.
// True when at least one was ended.
bool KillProcessByName(const QString &exeName);
bool TerminateProcessById(int64_t processID, int32_t exitCode);
bool IsProcessRunning(const QString &exeName);

} // namespace tb
