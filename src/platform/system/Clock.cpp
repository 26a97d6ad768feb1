/*
 * Hands out the installed clock, or else a system clock built on first use.
 */
#include "platform/system/Clock.h"
#include <QElapsedTimer>
#include <QThread>

namespace tb::sys {
namespace {
class SystemClock : public Clock {
public:
    SystemClock() { timer_.start(); }
    QDateTime Now() const override
    {
        QDateTime t = QDateTime::currentDateTime();
        // Rebuilding the time without milliseconds cuts to the whole second: 10:15:30.987 becomes
        // 10:15:30.
        t.setTime(QTime(t.time().hour(), t.time().minute(), t.time().second()));
        return t;
    }
    int64_t MonotonicMs() const override { return timer_.elapsed(); }
    void SleepMs(int ms) override { QThread::msleep(static_cast<unsigned long>(ms)); }
private:
    QElapsedTimer timer_;
};
SystemClock &systemClock() { static SystemClock c; return c; }
Clock *g_clock = nullptr;
} // namespace

Clock &CurrentClock() { return g_clock ? *g_clock : systemClock(); }
// Only the pointer is kept, so the caller must keep the clock alive until it is replaced.
void SetClock(Clock *clock) { g_clock = clock; }

} // namespace tb::sys
