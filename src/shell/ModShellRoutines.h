#pragma once
// The shell routines that work on windows: single-window mode for a command-line task, the main
// menu's logo and the licence check.
#include <QString>

namespace tb {
namespace forms { class PictureBox; }

// Shows the log window in normal size and gives it the focus; failures are ignored.
void ShowLog();
// Disables the main menu and hides the Lists, Options, Tools and Windows menus and the toolbar.
void SingleWindowMode();
// Shows a picture file in the box, shrunk to fit with its proportions kept; a smaller picture
// keeps its size. A bare name is taken from the program folder.
void LoadLogo(forms::PictureBox *box, const QString &fileName);
// True when the licence agreement has been accepted ([EULA] Agree not 0, or accepted now in the
// agreement window). Throws vb::Error 6 for an Agree value that is not a whole number 0..255.
bool CheckEULA();

} // namespace tb
