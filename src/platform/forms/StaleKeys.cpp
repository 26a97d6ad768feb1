// Keys meant for a window of the work area that has gone (the rule is in FormsInternal.h). The
// window system stamps each key with its own clock; the smallest difference seen between our clock
// and the stamp of a key as it arrives tells the stamp of "now".
#include "platform/forms/FormsInternal.h"
#include <QKeyEvent>
#include <algorithm>
#include <chrono>

namespace tb::forms {

void StaleKeys::Seen(const QKeyEvent *e)
{
    const quint64 stamp = e->timestamp();
    if (stamp == 0)
        return;   // a key made by the program itself or a test
    if (stamp + 60000 < last_)
        offset_ = kUnknown;   // the window system's clock started again
    last_ = stamp;
    offset_ = std::min(offset_, Now() - qint64(stamp));
}

void StaleKeys::WindowGone()
{
    if (offset_ != kUnknown)
        cutoff_ = quint64(std::max<qint64>(0, Now() - offset_));
}

bool StaleKeys::Stale(const QKeyEvent *e) const { return e->timestamp() != 0 && e->timestamp() <= cutoff_; }

qint64 StaleKeys::Now()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

StaleKeys &Stale()
{
    static StaleKeys keys;
    return keys;
}

} // namespace tb::forms
