/*
 * Turns key stamps into times on a steady clock through one learnt offset.
 */
#include "platform/forms/KeyClock.h"
#include <algorithm>
#include <chrono>

namespace tb::forms {

qint64 KeyClock::Now()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

qint64 KeyClock::Arrived(quint64 stamp)
{
    if (stamp + kRestartGapMs < last_) offset_ = kUnknown;
    last_ = stamp;
    // Stamps 1000 and 2000 arriving at 5000 and 6020 give 4000 and 4020; 4000 stays, so the second
    // press was at 6000.
    offset_ = std::min(offset_, Now() - qint64(stamp));
    return qint64(stamp) + offset_;
}

qint64 KeyClock::PressTime(quint64 stamp) const { return Known() ? qint64(stamp) + offset_ : Now(); }

quint64 KeyClock::StampNow() const { return Known() ? quint64(std::max<qint64>(0, Now() - offset_)) : 0; }

} // namespace tb::forms
