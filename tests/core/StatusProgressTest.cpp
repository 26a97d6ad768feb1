// The progress bar of long jobs: moved and repainted only when the shown position changes, and at
// most once a screen refresh, whatever the number of items a job reports; the windows kept painted
// while the job reports, whether the bar moves or not.
#include "core/zModStatus.h"
#include "platform/system/Clock.h"
#include "support/QuietStatusSink.h"
#include <gtest/gtest.h>
#include <cmath>
#include <vector>

using namespace tb;

namespace {

// A status window that records the bar and the repaints; every other call does nothing.
class BarSink : public test::QuietStatusSink {
public:
    int steps = 489;
    float barMin = 0, barMax = 100, barValue = 0;
    std::vector<float> repaintedAt;      // the bar's value at each repaint
    const sys::Clock *clock = nullptr;
    std::vector<int64_t> keptPaintedAt;  // the clock at each KeepPainted

    void SetBarMin(float v) override { barMin = v; }
    void SetBarMax(float v) override { barMax = v; }
    void SetBarValue(float v) override { barValue = v; }
    void RepaintBar() override { repaintedAt.push_back(barValue); }
    int BarSteps() const override { return steps; }
    void KeepPainted() override { keptPaintedAt.push_back(clock->MonotonicMs()); }
};

class StatusProgressTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sys::SetClock(&clock);
        sink.clock = &clock;
        SetStatusSink(&sink);
    }
    void TearDown() override
    {
        SetStatusSink(nullptr);
        sys::SetClock(nullptr);
    }
    // Reports items 1..count, the clock moving `msPerItem` before each (fractions accumulate).
    void RunJob(int count, double msPerItem)
    {
        SetStatusProgressRange(0, count);
        double carried = 0;
        for (int i = 1; i <= count; ++i) {
            carried += msPerItem;
            const auto whole = static_cast<int64_t>(carried);
            clock.Advance(whole);
            carried -= static_cast<double>(whole);
            SetStatusProgress(i);
        }
    }
    int BarRepaints() const { return static_cast<int>(sink.repaintedAt.size()) - 1; }   // the range's own repaint left out

    sys::FakeClock clock{QDateTime(QDate(2025, 3, 3), QTime(9, 0))};
    BarSink sink;
};

TEST_F(StatusProgressTest, RepaintsAreBoundByThePositionsAndTheRefreshRate)
{
    struct Case { const char *name; int items; double msPerItem; int steps; int maxRepaints; };
    const Case cases[] = {
        // The monthly snapshot of 95 000 products in about 3 s: the refresh rate bounds it.
        {"fast job", 95000, 0.03, 489, 2850 / kStatusFrameMs + 1},
        // A slow job over many items: one repaint per pixel the bar moves, not per item.
        {"slow job", 20000, 5.0, 489, 489},
        // A sink that shows a percentage: one repaint per percent.
        {"percent", 20000, 5.0, 100, 100},
        // Few items, each slower than a refresh: every one is shown.
        {"few items", 12, 250.0, 489, 12},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sink.steps = c.steps;
        sink.repaintedAt.clear();
        RunJob(c.items, c.msPerItem);
        EXPECT_LE(BarRepaints(), c.maxRepaints);
        EXPECT_GE(BarRepaints(), c.maxRepaints / 2);       // still moving all the way
        EXPECT_EQ(sink.barValue, float(c.items));          // and ending full
        ResetStatusProgress();
    }
}

TEST_F(StatusProgressTest, TheWindowsRepaintThroughoutAJobWhetherTheBarMovesOrNot)
{
    struct Case { const char *name; int items; double msPerItem; };
    const Case cases[] = {
        {"fast job", 95000, 0.03},       // the bar moves every frame
        {"slow items", 20000, 10.0},     // the bar moves only every 41 items (410 ms)
        {"few long items", 5, 400.0},    // each item longer than the gap
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sink.keptPaintedAt.clear();
        const int64_t start = clock.MonotonicMs();
        RunJob(c.items, c.msPerItem);
        ASSERT_FALSE(sink.keptPaintedAt.empty());
        // No gap between two repaints (nor before the first or after the last) is longer than
        // the keep-painted interval plus the item that ran over it.
        const int64_t longest = kStatusKeepPaintedMs + static_cast<int64_t>(std::ceil(c.msPerItem));
        int64_t previous = start;
        for (int64_t at : sink.keptPaintedAt) {
            EXPECT_LE(at - previous, longest);
            previous = at;
        }
        EXPECT_EQ(previous, clock.MonotonicMs());     // the last value shown is painted
        ResetStatusProgress();
    }
}

TEST_F(StatusProgressTest, AValueWithinTheFrameIsShownByALaterItemAndTheLastAtOnce)
{
    SetStatusProgressRange(0, 10);
    ASSERT_EQ(sink.repaintedAt.size(), 1u);
    SetStatusProgress(1);                 // same instant as the range's repaint: waits
    EXPECT_EQ(sink.barValue, 0.f);
    clock.Advance(kStatusFrameMs - 1);
    SetStatusProgress(2);
    EXPECT_EQ(sink.barValue, 0.f);
    clock.Advance(1);
    SetStatusProgress(3);                 // a refresh later: the newest value
    EXPECT_EQ(sink.barValue, 3.f);
    SetStatusProgress(10);                // the end is never left waiting
    EXPECT_EQ(sink.barValue, 10.f);
    EXPECT_EQ(sink.repaintedAt, (std::vector<float>{0, 3, 10}));

    SetStatusProgress(10);                // nothing new to show
    SetStatusProgress(11);                // outside the range: not applied
    SetStatusProgress(-1);
    clock.Advance(1000);
    SetStatusProgress(11);
    EXPECT_EQ(sink.barValue, 10.f);
    EXPECT_EQ(sink.repaintedAt.size(), 3u);
    clock.Advance(kStatusFrameMs);
    SetStatusProgress(4);                 // a job may go back
    EXPECT_EQ(sink.barValue, 4.f);
}

TEST_F(StatusProgressTest, ANewRangeOrAResetStartsAfresh)
{
    SetStatusProgressRange(0, 100);
    clock.Advance(kStatusFrameMs);
    SetStatusProgress(50);
    SetStatusProgressRange(0, 20);        // shown at its minimum, repainted at once
    EXPECT_EQ(sink.barValue, 0.f);
    EXPECT_EQ(sink.barMax, 20.f);
    clock.Advance(kStatusFrameMs);
    SetStatusProgress(20);
    EXPECT_EQ(sink.barValue, 20.f);

    ResetStatusProgress();                // 0..100 and hidden; the first value shows at once
    EXPECT_EQ(sink.barMax, 100.f);
    SetStatusProgress(30);
    EXPECT_EQ(sink.barValue, 30.f);
    SetStatusProgress(150);
    EXPECT_EQ(sink.barValue, 30.f);
}

} // namespace
