#pragma once
// Registers the pickers by name, so windows of other subsystems reach them through Forms::ByName.
namespace tb {
void RegisterDialogWindows();
} // namespace tb
