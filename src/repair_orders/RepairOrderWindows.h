#pragma once
// Registers the repair-order windows by name (the shell calls this at start-up).
namespace tb {
void RegisterRepairOrderWindows();
}
