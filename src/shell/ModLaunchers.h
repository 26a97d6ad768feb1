#pragma once
// The window launchers of the everyday tasks. Their windows are not part of the program yet: each
// launcher logs that its window is not available and opens nothing.
#include <QString>
#include <functional>

namespace tb {

void ShowROMaintenance();
void ShowROEdit();
void ShowPOMaintenance();
void ShowPOCreate();
void ShowProductMaintenance();
void ShowProductEdit();

// Called by a launcher that opened no window, with its own name. A SHUTDOWN run ends when its one
// task's window closes; a task that opened no window is finished at once.
extern std::function<void(const QString &launcher)> LauncherFinishedHook;

} // namespace tb
