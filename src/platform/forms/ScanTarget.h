#pragma once
// The scan box of a scanning window. A keyboard wedge types into whatever control has the focus,
// and the program moves the focus itself (the lines grid after a line command, the button the user
// pressed when a refusal box closes), so the window names its box and its lines once. Which keys
// are a scan is decided by the keys, not by the focus: the rule, and the sorting of a window's keys
// into a person's and a wedge's, is winbase/ScanQuestions.h. The forms layer only tells where a
// window's box and lines are, and when the box last took a key typed at a wedge's pace.
#include <QtGlobal>
#include <functional>

class QWidget;

namespace tb::forms {

class Form;
class TextBox;

// Names the window's scan box and its lines grid (`lines` is asked each time, as a window may make
// its grid after its box; it may give null); both are children of the same window. Kept for as
// long as the box lives.
void SetScanTarget(TextBox *box, std::function<QWidget *()> lines);
// The scan box of the window that `w` belongs to, or null.
TextBox *ScanTargetOf(const QWidget *w);
// True when `w` is the lines grid of a scan window or a part of it (an open cell editor).
bool OnScanLines(const QWidget *w);
// True while the keys reaching the box come at a wedge's pace: the last key it took was stamped by
// the window system less than a wedge's gap ago, so a code is being typed right now.
bool ScanKeysUnderWay(const TextBox *box);

} // namespace tb::forms
