// Saving a 2 000-line physical count on the generated 100 000-product shop: the window's SaveItem
// (every line booked through the ledger, in one transaction) beside the same reads, updates and
// inserts in plain SQLite in one transaction on the same connection (the floor: per line the
// product row read, its on-hand set, one ledger row added), the two interleaved (PairedRuns.h).
// Prints the median ratio (counter "x_plain"); the aim is at most 2.
//   BM_SaveItem      frmPhysical::SaveItem of 2 000 lines
#include "BenchProgram.h"
#include "PairedRuns.h"
#include "BenchWindows.h"
#include "ShopDbGenerator.h"
#include "core/ModDB.h"
#include "core/ModMain.h"
#include "counts_returns/frmPhysical.h"
#include "platform/dao/Workspace.h"
#include "platform/grid/FlexGrid.h"
#include "platform/system/Clock.h"
#include <QApplication>
#include <QDateTime>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <cstdio>

using namespace tb;

namespace {

constexpr int kLines = 2000;
int g_round = 0;

// Active products only (the generator makes every 20th inactive).
int ActiveProduct(int k) { return k * 20 + 7; }

void Check(int rc, sqlite3 *h)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(h));
        std::abort();
    }
}

// The count's rows written in plain SQLite, a stamp of its own per round, the seconds it took.
double PlainSave()
{
    sqlite3 *h = dbMain.Handle();
    sqlite3_stmt *read = nullptr, *update = nullptr, *insert = nullptr;
    Check(sqlite3_prepare_v2(h, "SELECT Cost, ListCost, OnHandQty FROM Ze18Product WHERE ProductID = ?", -1, &read, nullptr), h);
    Check(sqlite3_prepare_v2(h, "UPDATE Ze18Product SET OnHandQty = ? WHERE ProductID = ?", -1, &update, nullptr), h);
    Check(sqlite3_prepare_v2(h,
                             "INSERT INTO Ze18Adjustment (AdjType, ProductID, AdjDate, Cost, ListPrice, AdjQty, OldQty, "
                             "NewQty, ROID, ROBillID, POID, VendorID, UseLocationID, TechID, Comment) VALUES (4, ?, ?, ?, "
                             "?, ?, ?, ?, '', 0, '', '', '', 'T1', '')",
                             -1, &insert, nullptr),
          h);
    std::vector<QByteArray> ids;
    for (int i = 0; i < kLines; ++i) ids.push_back(bench::GeneratedProductID(ActiveProduct(i)).toUtf8());
    // A stamp of its own per round: the ledger key (product, date, type) stays free.
    const QDateTime stamp = QDateTime(QDate(2031, 1, 1), QTime(0, 0)).addSecs(++g_round);
    const QByteArray date = stamp.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
    const double s = bench::Seconds([&] {
        Check(sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), h);
        for (const QByteArray &id : ids) {
            sqlite3_bind_text(read, 1, id.constData(), -1, SQLITE_STATIC);
            Check(sqlite3_step(read), h);
            const double cost = sqlite3_column_double(read, 0), list = sqlite3_column_double(read, 1);
            const double old = sqlite3_column_double(read, 2);
            sqlite3_reset(read);
            const double counted = 3;
            sqlite3_bind_double(update, 1, counted);
            sqlite3_bind_text(update, 2, id.constData(), -1, SQLITE_STATIC);
            Check(sqlite3_step(update), h);
            sqlite3_reset(update);
            sqlite3_bind_text(insert, 1, id.constData(), -1, SQLITE_STATIC);
            sqlite3_bind_text(insert, 2, date.constData(), -1, SQLITE_STATIC);
            sqlite3_bind_double(insert, 3, cost);
            sqlite3_bind_double(insert, 4, list);
            sqlite3_bind_double(insert, 5, counted - old);
            sqlite3_bind_double(insert, 6, old);
            sqlite3_bind_double(insert, 7, counted);
            Check(sqlite3_step(insert), h);
            sqlite3_reset(insert);
        }
        Check(sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr), h);
    });
    sqlite3_finalize(read);
    sqlite3_finalize(update);
    sqlite3_finalize(insert);
    return s;
}

// The count window as the user leaves it before the save: 2 000 lines of quantity 3.
frmPhysical *FilledCount()
{
    auto *w = forms::Forms::Get<frmPhysical>();
    grid::FlexGrid *g = w->grdData;
    g->SetRows(1);
    g->SetRows(kLines + 1);
    for (int i = 0; i < kLines; ++i) {
        g->SetTextMatrix(i + 1, frmPhysical::colProductID, bench::GeneratedProductID(ActiveProduct(i)));
        g->SetTextMatrix(i + 1, frmPhysical::colQty, QStringLiteral("3"));
        g->SetTextMatrix(i + 1, frmPhysical::colProductName, QStringLiteral("Counted"));
    }
    return w;
}

// The time of day a round books at, a second of its own per round as the floor's; the program's
// own waits and repaint timing keep to the real clock. On the real clock several rounds fall in one
// second, and the ledger's key rule (one row per product, type and second) sent each round's rows
// past the rows of the round before: a cost no shop meets, counting the same 2 000 products twice
// in one second.
class RoundClock : public sys::Clock {
public:
    explicit RoundClock(sys::Clock &real) : real_(real) {}
    QDateTime Now() const override { return stamp_; }
    int64_t MonotonicMs() const override { return real_.MonotonicMs(); }
    void SleepMs(int ms) override { real_.SleepMs(ms); }
    void NextRound() { stamp_ = QDateTime(QDate(2032, 1, 1), QTime(0, 0)).addSecs(++round_); }

private:
    sys::Clock &real_;
    QDateTime stamp_;
    int round_ = 0;
};

void BM_SaveItem(benchmark::State &state)
{
    bool allSaved = true;
    RoundClock clock(sys::CurrentClock());
    sys::SetClock(&clock);
    bench::RunPaired(state, "2 000-line count saved", PlainSave, [&] {
        frmPhysical *w = FilledCount();
        clock.NextRound();
        return bench::Seconds([&] { allSaved = w->SaveItem(false) && allSaved; });
    });
    sys::SetClock(nullptr);
    state.counters["lines"] = kLines;
    state.counters["saved"] = allSaved ? 1 : 0;
    if (!allSaved) state.SkipWithError("a count was not saved");
}

BENCHMARK(BM_SaveItem)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(11);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::fprintf(stderr, "bench_counts: generating a 100 000-product shop...\n");
    auto *dir = new QTemporaryDir;
    bench::UseProgramFolder(dir->path());
    bench::GenerateShopDatabase(strDBFile);
    bench::OpenProgramDatabase(strDBFile);
    strCurrentTechID = QStringLiteral("T1");
    const int rc = bench::RunWindowBenchmarks(argc, argv);
    delete dir;
    return rc;
}
