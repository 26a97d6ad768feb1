#pragma once
// The status-window calls of the database maintenance routines, in one place. The step lines go
// to the program log as the status window would copy them there; the window itself is reached
// through the status module once the program has one.
#include "core/zModLog.h"
#include <QString>

namespace tb::dbstatus {

inline void Show(const QString &, const QString &, const QString &) {}
inline void Hide() {}
inline void ProgressRange(long, long) {}
inline void Progress(long) {}
inline void Log(const QString &message, bool alsoLog)
{
    if (alsoLog) LogHistory(message);
}
inline void LogExtendedLine(const QString &message, bool alsoLog)
{
    if (alsoLog) LogExtended(message);
}

} // namespace tb::dbstatus
