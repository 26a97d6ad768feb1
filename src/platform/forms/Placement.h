#pragma once
// Where the program's windows go on the screen. Every top-level window (a dialog, the preview, the
// status window, a message box) opens centred over the main window's work area and wholly on the
// screen; a window whose own code chose its place (a position saved by the user) keeps it, moved
// onto the screen where it lies off it. The main window's first size fits the screen's free area.
// The forms layer applies the rules itself at every show of a hidden top-level window; the
// routines are public for the main window's centring routine.
#include <QRect>

class QWidget;

namespace tb::forms {

// A top-level window's outer rectangle: its place with the window manager's frame as the window
// system has it now. The toolkit keeps a copy of the frame with the window that it renews only when
// the window itself moves or is resized; a window that keeps its place while the manager frames it
// would keep the frame of that moment.
QRect FrameOnScreen(const QWidget *window);
// What the window manager adds around a top-level window (borders, title bar): its own frame once
// it has one, else the main window's, which the same manager decorates alike; nothing where no
// manager frames windows. A window shown again after a hide is framed anew, and for a moment the
// window system reports no frame at all: a size set in code then must still be the outer size, or
// the window would change size (and leave its centre) once the frame is back.
QSize FrameAround(const QWidget *window);
// The free area of the screen the main window is on (without panels), in screen pixels.
QRect ScreenArea();
// The main window's work area on the screen; the screen's free area while the program has no
// main window on the screen.
QRect WorkAreaOnScreen();
// Centres a top-level window over the work area by its outer size (the window manager's frame
// included), a larger one standing out of the area alike on both sides, and wholly on the screen. A window the
// window manager has not framed yet is centred again by its real frame once it has one, unless
// something moved it meanwhile.
void CentreOverWorkArea(QWidget *window);
// Moves a top-level window onto the screen (its top left first, where it is larger); again once it
// is framed.
void KeepOnScreen(QWidget *window);
// The main window at its first show: its outer size no larger than the screen's free area, and on
// it.
void FitIntoScreen(QWidget *window);
// Asks the window system again for the size a shown top-level window has in the toolkit, where the
// window system holds another. A window manager may drop a resize asked while it is still taking
// the window on, at its show, and tell the old size back; the toolkit then keeps the size asked as
// the window's own, so that asking it again through the widget does nothing, and the window stands
// at the old size while its contents are laid out for the new one.
void AskSizeAgainWhereDropped(QWidget *window);

} // namespace tb::forms
