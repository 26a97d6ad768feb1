/*
 * Finds the current user's processes by executable name and ends them by process id. A standard
 * exception on the way is caught and logged as an error, so the caller sees only true or false.
 */
#include "core/zModProcess.h"

#include "core/zModLog.h"
#include "platform/system/Processes.h"

#include <exception>

namespace tb {

QString BackgroundProgramName() { return QStringLiteral("qswPro.exe"); }

bool TerminateProcessById(int64_t processID, int32_t exitCode)
{
    (void)exitCode;   // a signalled process has no exit code of our choosing
    // Zero and negative ids are refused, since to kill() they mean a group of processes.
    return processID > 0 && sys::TerminateProcess(processID);
}

bool KillProcessByName(const QString &exeName)
{
    bool result = false;
    try {
        int instance = 0;
        for (const sys::ProcessEntry &e : sys::ListOwnProcesses()) {
            if (!sys::ExeNameMatches(e.exeName, exeName)) continue;
            // Counts each match, ended or not: if the first of two cannot be ended, the second is
            // still logged as no. 2.
            ++instance;
            if (TerminateProcessById(e.pid, 0)) {
                result = true;
                LogHistory(QStringLiteral("Instance no. ") + QString::number(instance) + QStringLiteral(" of ") +
                           e.exeName.toLower() + QStringLiteral(" was terminated!"));
            }
        }
    } catch (const std::exception &e) {
        LogError(QStringLiteral("Unable to kill app ") + exeName + QStringLiteral(" - ") + QString::fromLocal8Bit(e.what()));
    }
    return result;
}

bool IsProcessRunning(const QString &exeName)
{
    try {
        for (const sys::ProcessEntry &e : sys::ListOwnProcesses())
            if (sys::ExeNameMatches(e.exeName, exeName)) return true;
    } catch (const std::exception &e) {
        LogError(QStringLiteral("Unable to find running process ") + exeName + QStringLiteral(" - ") +
                 QString::fromLocal8Bit(e.what()));
    }
    return false;
}

} // namespace tb
