/*
 * Maps the corner to global screen pixels and scales it to twips. Both outputs are zeroed first,
 * so a null control leaves (0, 0).
 */
#include "winbase/zModClientToScreen.h"

#include "platform/forms/Twips.h"

#include <QWidget>

namespace tb {

void ClientToScreenTwips(const QWidget *control, int32_t &x, int32_t &y)
{
    x = 0;
    y = 0;
    if (!control) return;
    const QPoint p = control->contentsRect().topLeft();
    const QPoint screen = control->mapToGlobal(p);
    x = screen.x() * forms::TwipsPerPixel;
    y = screen.y() * forms::TwipsPerPixel;
}

} // namespace tb
