/*
 * Asks the user in a message box to restart the computer, after setting the platform flag and
 * logging the request; the function returns once the box is closed.
 */
#include "core/zModReboot.h"

#include "core/ModSettings.h"
#include "core/zModLog.h"
#include "platform/vb/Interaction.h"

namespace tb {

int bytIsNT = 1;

void CheckWindowsVersion()
{
    bytIsNT = 1;
    LogExtended(QStringLiteral("Windows NT or later detected"));
}

void RestartWindows()
{
    CheckWindowsVersion();
    LogHistory(QStringLiteral("User asked to restart the computer"));
    vb::MsgBox(QStringLiteral("Please restart the computer now to finish the installation."),
               vb::vbOKOnly + vb::vbInformation, strProgramName.isEmpty() ? QStringLiteral("Tallybay") : strProgramName);
}

} // namespace tb
