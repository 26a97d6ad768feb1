#pragma once
// The editor and its row dialog come back where the user left them (settings "Window-<name>").
namespace tb::forms { class Form; }

namespace tb {

void RestoreWindowPosition(forms::Form *window);
void SaveWindowPosition(forms::Form *window);

} // namespace tb
