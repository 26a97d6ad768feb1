#include "shell/ModLaunchers.h"

#include "core/zModLog.h"

namespace tb {

std::function<void(const QString &)> LauncherFinishedHook;

namespace {
void NotYetAvailable(const char *launcher, const char *window)
{
    LogHistory(QString::fromLatin1(launcher) + QStringLiteral(": the ") + QString::fromLatin1(window) +
               QStringLiteral(" window is not available in this version"));
    if (LauncherFinishedHook) LauncherFinishedHook(QString::fromLatin1(launcher));
}
} // namespace

void ShowROMaintenance() { NotYetAvailable("ShowROMaintenance", "repair-order list"); }
void ShowROEdit() { NotYetAvailable("ShowROEdit", "repair-order editor"); }
void ShowPOMaintenance() { NotYetAvailable("ShowPOMaintenance", "purchase-order list"); }
void ShowPOCreate() { NotYetAvailable("ShowPOCreate", "purchase-order editor"); }
void ShowProductMaintenance() { NotYetAvailable("ShowProductMaintenance", "product list"); }
void ShowProductEdit() { NotYetAvailable("ShowProductEdit", "product editor"); }

} // namespace tb
