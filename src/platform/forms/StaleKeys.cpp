// Keys meant for a window of the work area that has gone (the rule is in FormsInternal.h). The
// window system's stamp of "now" comes from the key clock (KeyClock.h).
#include "platform/forms/FormsInternal.h"
#include <QKeyEvent>

namespace tb::forms {

void StaleKeys::Seen(const QKeyEvent *e)
{
    if (e->timestamp() != 0) clock_.Arrived(e->timestamp());   // 0: a key made by the program or a test
}

void StaleKeys::WindowGone()
{
    if (clock_.Known()) cutoff_ = clock_.StampNow();
}

bool StaleKeys::Stale(const QKeyEvent *e) const { return e->timestamp() != 0 && e->timestamp() <= cutoff_; }

StaleKeys &Stale()
{
    static StaleKeys keys;
    return keys;
}

} // namespace tb::forms
