#pragma once
// The width a control's text needs at the control's own font, frame and margins included: what a
// label, a text box, a check box or an option button must be at least so that its text shows
// whole. A label that wraps its text needs the width of its widest word while its lines fit its
// height, else the width of its text on one line. The window fit keeps it (Fit.h) and the control
// map reports it for the walks that look for cut texts.
class QWidget;

namespace tb::forms {

// The width in pixels the text of `w` needs as it reads now; -1 for a control that shows no text
// of its own (a picture, a grid, a button).
int TextWidth(const QWidget *w);

} // namespace tb::forms
