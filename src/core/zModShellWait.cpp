#include "core/zModShellWait.h"

#include "platform/system/Processes.h"

namespace tb {

int64_t ShellAndWait(const QString &program, const QStringList &arguments, int32_t windowStyle, int *exitCode)
{
    (void)windowStyle;   // the started program chooses its own window on this desktop
    if (exitCode) *exitCode = -1;
    if (program.isEmpty()) return 0;
    return sys::StartAndWait(program, arguments, exitCode);
}

} // namespace tb
