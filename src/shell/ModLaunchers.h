#pragma once
// The window launchers of the everyday tasks. Their windows are not part of the program yet: each
// launcher logs that its window is not available and opens nothing (a SHUTDOWN run then ends at
// once: its one task is finished).
#include <QString>

namespace tb {

void ShowROMaintenance();
void ShowROEdit();
void ShowPOMaintenance();
void ShowPOCreate();
void ShowProductMaintenance();
void ShowProductEdit();

} // namespace tb
