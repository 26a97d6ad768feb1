#pragma once
// A window whose design is larger than the room it opens in (the main window's work area on a
// 1024x768 screen) is made to fit it, so that every button stays on the screen: the control that
// can best lose room (the largest one that scrolls its own contents: a grid, a list, a text box
// of many lines) takes the loss and shows scroll bars for it; what lies beyond it moves in by as
// much, what lies beside it moves in only as far as the smaller window asks, and a container
// reaching across its end (its frame, the header bar) gives up the room inside itself alike. A
// design the loss cannot be spread over without laying one control over another, and a window
// that fits, keep their size (the work area scrolls to a larger one). The forms layer applies it
// to every child of the work area at its first show.
// A control that shows text keeps the width its widest text needs at its font. The fit runs once,
// at the first show, before most values are in: a label that shows a value (Label::ShowsValue: a
// total, an ID, a name, a date) keeps its design width, which is the room for its widest value;
// only a caption gives up the room beside its text, and a text box, a button, a check box or a
// drop-down gives up none. Where that leaves too little to take, the window keeps its size.
// Never: narrow a control below its widest text; a figure or a name is never shown cut.
namespace tb::forms {

class Form;

// Fits f, by its outer size, into `width` x `height` twips. Without a control that scrolls, or
// where that control cannot lose enough, the window keeps what it cannot give up.
void FitWindowInto(Form *f, int width, int height);

} // namespace tb::forms
