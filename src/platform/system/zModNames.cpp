/*
 * Reads the host name through Qt, and the user name from the password entry of the effective user,
 * falling back to USER.
 */
#include "platform/system/zModNames.h"
#include <QSysInfo>
#include <pwd.h>
#include <unistd.h>

namespace tb {

QString GetLocalComputerName() { return QSysInfo::machineHostName(); }

QString GetWindowsUserName()
{
    if (const passwd *pw = getpwuid(geteuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    return QString::fromLocal8Bit(qgetenv("USER"));
}

} // namespace tb
