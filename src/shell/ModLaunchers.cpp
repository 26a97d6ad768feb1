#include "shell/ModLaunchers.h"

#include "core/zModLog.h"
#include "shell/ModStartup.h"

namespace tb {

namespace {
void NotYetAvailable(const char *launcher, const char *window)
{
    LogHistory(QString::fromLatin1(launcher) + QStringLiteral(": the ") + QString::fromLatin1(window) +
               QStringLiteral(" window is not available in this version"));
    LauncherFinished(QString::fromLatin1(launcher));
}
} // namespace

void ShowROMaintenance() { NotYetAvailable("ShowROMaintenance", "repair-order list"); }
void ShowROEdit() { NotYetAvailable("ShowROEdit", "repair-order editor"); }
void ShowPOMaintenance() { NotYetAvailable("ShowPOMaintenance", "purchase-order list"); }
void ShowPOCreate() { NotYetAvailable("ShowPOCreate", "purchase-order editor"); }
void ShowProductMaintenance() { NotYetAvailable("ShowProductMaintenance", "product list"); }
void ShowProductEdit() { NotYetAvailable("ShowProductEdit", "product editor"); }

} // namespace tb
