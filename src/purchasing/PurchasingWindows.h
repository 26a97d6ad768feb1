#pragma once
// Registers the purchasing windows by name, so the launchers and the windows of other subsystems
// reach them through Forms::ByName.
namespace tb {
void RegisterPurchasingWindows();
} // namespace tb
