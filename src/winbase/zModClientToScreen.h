#pragma once
// The screen position, in twips, of the top-left corner of a control's inner area: where a pop-up
// is placed under a text box. A control without a window gives (0, 0).
#include <cstdint>

class QWidget;

namespace tb {

void ClientToScreenTwips(const QWidget *control, int32_t &x, int32_t &y);

} // namespace tb
