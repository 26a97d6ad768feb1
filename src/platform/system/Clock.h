#pragma once
// The one source of "now" and of waiting. Production reads the system clock and sleeps; tests
// install a fake clock so that time stamps are fixed and retry waits never sleep for real.
#include <QDateTime>
#include <cstdint>

namespace tb::sys {

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime Now() const = 0;                  // local time, whole seconds
    virtual int64_t MonotonicMs() const = 0;            // for timeouts such as a 2-second type-ahead
    virtual void SleepMs(int ms) = 0;                   // a plain wait, no events processed
};

Clock &CurrentClock();
void SetClock(Clock *clock);                            // nullptr restores the system clock

inline QDateTime Now() { return CurrentClock().Now(); }

// A fake clock for tests: time stands still until advanced; SleepMs advances it.
class FakeClock : public Clock {
public:
    explicit FakeClock(QDateTime start) : now_(start), ms_(0) {}
    QDateTime Now() const override { return now_; }
    int64_t MonotonicMs() const override { return ms_; }
    void SleepMs(int ms) override { Advance(ms); ++sleeps_; }
    void Advance(int64_t ms) { ms_ += ms; now_ = now_.addMSecs(ms); }
    void Set(QDateTime t) { now_ = t; }
    int Sleeps() const { return sleeps_; }
private:
    QDateTime now_;
    int64_t ms_;
    int sleeps_ = 0;
};

} // namespace tb::sys
