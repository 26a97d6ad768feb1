// The monthly snapshot of a generated shop (100 000 products, 95 000 of them active) with the
// status window shown and its bar moved for every product, next to the same snapshot with no
// window (the floor, measured first in the same run). Aim: the window costs the job less than
// the job itself (x_no_window <= 2).
//
// Waits are skipped (the snapshot's 5-second pause), but the clock runs in real time, so the
// status window repaints at the pace a user would see.
#include "ShopDbGenerator.h"
#include "core/ModDB.h"
#include "core/zModGeneral.h"
#include "core/zModStatus.h"
#include "ledger/ModMonthlySnapshot.h"
#include "platform/dao/Workspace.h"
#include "platform/forms/Form.h"
#include "platform/system/Clock.h"
#include "winbase/frmStatus.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace tb;

namespace {

// Real time, except that a wait passes at once (and moves the clock on by its length).
class SkipWaitsClock : public sys::Clock {
public:
    SkipWaitsClock() { timer_.start(); }
    QDateTime Now() const override
    {
        QDateTime t = QDateTime::currentDateTime().addMSecs(skipped_);
        t.setTime(QTime(t.time().hour(), t.time().minute(), t.time().second()));
        return t;
    }
    int64_t MonotonicMs() const override { return timer_.elapsed() + skipped_; }
    void SleepMs(int ms) override { skipped_ += ms; }
private:
    QElapsedTimer timer_;
    int64_t skipped_ = 0;
};

struct Shop {
    QTemporaryDir dir;
    SkipWaitsClock clock;
    Shop()
    {
        const QString path = dir.filePath(QStringLiteral("TalBay.mdb"));
        bench::GenerateShopDatabase(path);
        sys::SetClock(&clock);
        dbMain = dao::OpenDatabase(path);
        wsMain = &dao::DefaultWorkspace();
        blnDBOpen = true;
    }
    ~Shop()
    {
        dbMain.Close();
        blnDBOpen = false;
        sys::SetClock(nullptr);
    }
};

Shop *g_shop = nullptr;
double g_floorSeconds = 0;

// The seconds one snapshot takes, the month's snapshot rows removed first (untimed).
double TimedSnapshot()
{
    QDateTime start = sys::Now();
    start.setDate(QDate(start.date().year(), start.date().month(), 1));
    start.setTime(QTime(0, 0));
    dbMain.Execute(QStringLiteral("DELETE FROM Ze18Adjustment WHERE AdjType = 7 AND AdjDate >= ?"), {start});
    QElapsedTimer t;
    t.start();
    MonthlyOnHandSnapshot();
    return static_cast<double>(t.nsecsElapsed()) / 1e9;
}

void BM_MonthlySnapshot_NoWindow(benchmark::State &state)
{
    SetStatusSink(nullptr);
    double total = 0;
    for (auto _ : state) {
        const double s = TimedSnapshot();
        state.SetIterationTime(s);
        total += s;
    }
    g_floorSeconds = total / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MonthlySnapshot_NoWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MonthlySnapshot_StatusWindow(benchmark::State &state)
{
    auto *status = forms::Forms::Get<frmStatus>();
    SetStatusSink(status);
    HideStatus();
    double total = 0;
    for (auto _ : state) {
        const double s = TimedSnapshot();
        state.SetIterationTime(s);
        total += s;
    }
    SetStatusSink(nullptr);
    if (g_floorSeconds > 0) state.counters["x_no_window"] = total / static_cast<double>(state.iterations()) / g_floorSeconds;
}
BENCHMARK(BM_MonthlySnapshot_StatusWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::fprintf(stderr, "bench_status: generating a 100 000-product shop...\n");
    g_shop = new Shop;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    forms::Forms::Reset();
    delete g_shop;
    return 0;
}
