#pragma once
#include "platform/system/Clock.h"

#include <cstdint>
#include <functional>
#include <utility>

namespace tb::test {

// A program clock on which another workstation's lock goes once the clock has run on to
// `releaseAt` (the busy waits and the retry rule's waits advance it): `release` lets the lock go.
class LockClock : public sys::FakeClock {
public:
    using FakeClock::FakeClock;
    std::function<void()> release;
    int64_t releaseAt = 0;
    void SleepMs(int ms) override
    {
        FakeClock::SleepMs(ms);
        if (release && MonotonicMs() >= releaseAt) std::exchange(release, nullptr)();
    }
};

} // namespace tb::test
