#pragma once
// Keys that the window system delivers to a window a modal window of the program blocks.

namespace tb::forms {

// On an X display: a key the window system still sends to a window behind a modal one (a message
// box has just opened and the window manager has not yet given it the keyboard) is held instead
// of being dropped by the toolkit, and sent to the modal window, in its order, once that window
// has the keyboard. Elsewhere nothing. Installed once by the forms layer.
void InstallBlockedKeys();

} // namespace tb::forms
