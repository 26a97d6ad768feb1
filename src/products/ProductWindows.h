#pragma once
// Registers the product windows by name, so the launchers and the windows of other subsystems
// reach them through Forms::ByName.
namespace tb {
void RegisterProductWindows();
} // namespace tb
