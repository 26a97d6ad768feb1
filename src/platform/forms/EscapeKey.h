#pragma once
// Escape leaves a window as its Exit, Close or Cancel button (or tool) does, where it has no Cancel
// button; a modal window without any such button closes as by its close box. A window whose Exit
// ends more than the window itself (the main menu's ends the program) keeps Escape from it. The
// main window never takes it.
namespace tb::forms {

class Form;
void SetEscapeLeaves(Form *window, bool leaves);

} // namespace tb::forms
