// The ledger on a generated shop (100 000 products, 1 000 000 repair-order lines, 1 000 000 ledger
// rows), each next to the same writes in plain SQLite, run first as the floor: closing a 50-line
// repair order and the monthly snapshot over every active product (aim for both: within twice the
// plain writes, printed as x_plain), and the usage run (aim: under 2 s) next to one plain
// aggregate query.
#include "ShopDbGenerator.h"
#include "core/ModDB.h"
#include "core/zModGeneral.h"
#include "ledger/ModCloseOpen.h"
#include "ledger/ModMonthlySnapshot.h"
#include "ledger/ModUsageStats.h"
#include "platform/dao/Workspace.h"
#include "platform/system/Clock.h"
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

using namespace tb;

namespace {

// The snapshot benchmarks repeat this month as text, in their DELETE statements and in the plain
// insert's AdjDate; change them together.
const QDateTime kNow(QDate(2031, 6, 15), QTime(10, 0, 0));   // a month the generated ledger has no snapshot in

// Fills the program's own globals (dbMain, wsMain, blnDBOpen), so the ledger functions run as they
// do in the program. The clock is a member because SetClock is given its address, and it must live
// as long as the database is in use.
struct Shop {
    QTemporaryDir dir;
    QString path;
    sys::FakeClock clock{kNow};
    Shop()
    {
        path = dir.filePath(QStringLiteral("TalBay.mdb"));
        bench::ShopSize size;
        size.repairOrders = 200000;                 // 5 lines each: 1 000 000 lines
        bench::GenerateShopDatabase(path, size);
        sys::SetClock(&clock);                      // the snapshot's 5-second wait does not sleep
        dbMain = dao::OpenDatabase(path);
        wsMain = &dao::DefaultWorkspace();
        blnDBOpen = true;
    }
};

// Built by whichever benchmark runs first, so any of them can be run alone. Each one calls this
// before its loop, which keeps the generation out of the timings and opens dbMain before Raw() is
// used.
Shop &TheShop()
{
    static Shop shop;
    return shop;
}

// The program's own connection, so the plain statements work on the same open database with the
// same connection settings as the ledger code.
sqlite3 *Raw() { return dbMain.Handle(); }

// A failure is printed and the run goes on. SQLite allocates the message only on an error, and the
// caller has to free it.
void RawExec(const char *sql)
{
    char *err = nullptr;
    if (sqlite3_exec(Raw(), sql, nullptr, nullptr, &err) != SQLITE_OK) {
        fprintf(stderr, "%s: %s\n", sql, err ? err : "?");
        sqlite3_free(err);
    }
}

// Shared by both closing benchmarks and never set back, so every order gets a new ROID: BENCH1,
// BENCH2 and so on.
int g_ro = 0;

// The floors, measured first in the same run; each program path prints its ratio to its floor.
double g_plainCloseSeconds = 0, g_plainSnapshotSeconds = 0;

double Seconds(const QElapsedTimer &t) { return static_cast<double>(t.nsecsElapsed()) / 1e9; }

// `total` covers all iterations: 0.3 s over 3 iterations with a floor of 0.05 s gives 0.1 / 0.05 =
// 2. When the floor benchmark did not run, for instance because of a filter, the floor is 0 and no
// counter is written.
void Ratio(benchmark::State &state, const char *name, double total, double floorSeconds)
{
    if (floorSeconds > 0) state.counters[name] = total / static_cast<double>(state.iterations()) / floorSeconds;
}

// An open repair order of 50 lines, made with the timer paused.
QString MakeOpenRepairOrder()
{
    const QString ro = QStringLiteral("BENCH%1").arg(++g_ro);
    dbMain.Execute(QStringLiteral("INSERT INTO Ze18ROHeader (ROID, BillID, Status) VALUES (?, 0, 0)"), {ro});
    // The counter is asked once and the 50 lines take `first` to `first` + 49.
    const int32_t first = GetNextCounter(QStringLiteral("Ze18RODetail"), QStringLiteral("RODetailID")).ToLong();
    // Each order has 50 different products: order 1 takes numbers 51 to 100, and order 2000 wraps
    // round to 1 to 50. The modulo keeps the numbers within the 100 000 generated products.
    for (int i = 0; i < 50; ++i)
        dbMain.Execute(QStringLiteral("INSERT INTO Ze18RODetail (RODetailID, ROID, BillID, ProductID, Qty, ProductCost, ProductList) "
                                      "VALUES (?, ?, 0, ?, 1, 1, 2)"),
                       {first + i, ro, bench::GeneratedProductID(1 + (g_ro * 50 + i) % 100000)});
    return ro;
}

// Registered ahead of the ledger version, which divides by the floor stored here. The steps within
// the transaction depend on their order: the header gets its new BillID, the lines are read while
// their BillID is still 0, and only then are they moved to that number.
void BM_CloseRepairOrder50_PlainSQLite(benchmark::State &state)
{
    TheShop();
    sqlite3_stmt *product = nullptr, *insert = nullptr, *lines = nullptr, *header = nullptr, *move = nullptr;
    sqlite3_prepare_v2(Raw(), "UPDATE Ze18ROHeader SET BillID = (SELECT MAX(BillID) + 1 FROM Ze18ROHeader), Status = 99, "
                              "DatePrinted = '2032-01-01 00:00:00' WHERE ROID = ? AND BillID = 0", -1, &header, nullptr);
    // MAX(BillID) is this order's number because the header update has just set it to the old
    // maximum plus 1 in the same transaction.
    sqlite3_prepare_v2(Raw(), "UPDATE Ze18RODetail SET BillID = (SELECT MAX(BillID) FROM Ze18ROHeader) WHERE ROID = ?1 AND BillID = 0",
                       -1, &move, nullptr);
    // COALESCE counts a missing quantity as 0; NULL minus a quantity would stay NULL.
    sqlite3_prepare_v2(Raw(), "UPDATE Ze18Product SET OnHandQty = COALESCE(OnHandQty, 0) - ? WHERE ProductID = ?", -1, &product, nullptr);
    sqlite3_prepare_v2(Raw(), "INSERT INTO Ze18Adjustment (AdjType, ProductID, AdjDate, Cost, ListPrice, AdjQty, OldQty, NewQty, ROID, "
                              "ROBillID, POID, VendorID, UseLocationID, TechID, Comment) VALUES (5, ?, ?, 1, 2, ?, 0, 0, ?, ?, '', '', '', '', '')",
                       -1, &insert, nullptr);
    sqlite3_prepare_v2(Raw(), "SELECT ProductID, Qty FROM Ze18RODetail WHERE ROID = ? AND BillID = 0", -1, &lines, nullptr);
    int second = 0;
    QElapsedTimer t;
    double total = 0;
    for (auto _ : state) {
        // The order is made with the benchmark's timer paused. The floor comes from `t` instead,
        // which starts after the preparation and stops after the commit.
        state.PauseTiming();
        const QByteArray ro = MakeOpenRepairOrder().toUtf8();
        state.ResumeTiming();
        t.start();
        RawExec("BEGIN IMMEDIATE");
        sqlite3_bind_text(header, 1, ro.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(header);
        sqlite3_reset(header);
        // Gives each order its own second: 75 becomes 00:01:15. After 3599 the minutes wrap and
        // the stamps begin again at 00:00:00.
        const QByteArray stamp = QStringLiteral("2032-01-01 00:%1:%2").arg(second / 60 % 60, 2, 10, QLatin1Char('0'))
                                     .arg(second % 60, 2, 10, QLatin1Char('0')).toUtf8();
        ++second;
        sqlite3_bind_text(lines, 1, ro.constData(), -1, SQLITE_TRANSIENT);
        // The loop writes to the product and ledger tables only, so the cursor over the order's
        // lines is not disturbed.
        while (sqlite3_step(lines) == SQLITE_ROW) {
            // Copied, because SQLite's text pointer is valid only until the statement is stepped
            // or reset.
            const QByteArray id(reinterpret_cast<const char *>(sqlite3_column_text(lines, 0)));
            const double qty = sqlite3_column_double(lines, 1);
            sqlite3_bind_double(product, 1, qty);
            sqlite3_bind_text(product, 2, id.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_step(product);
            sqlite3_reset(product);
            sqlite3_bind_text(insert, 1, id.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, stamp.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(insert, 3, qty);
            sqlite3_bind_text(insert, 4, ro.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(insert, 5, 1);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        // Needed before the next order's ROID can be bound.
        sqlite3_reset(lines);
        sqlite3_bind_text(move, 1, ro.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(move);
        sqlite3_reset(move);
        RawExec("COMMIT");
        total += Seconds(t);
    }
    // The library may call this function several times while it looks for an iteration count; each
    // call overwrites the floor, so the last one counts.
    g_plainCloseSeconds = total / static_cast<double>(state.iterations());
    sqlite3_finalize(product);
    sqlite3_finalize(insert);
    sqlite3_finalize(lines);
    sqlite3_finalize(header);
    sqlite3_finalize(move);
}
BENCHMARK(BM_CloseRepairOrder50_PlainSQLite)->Unit(benchmark::kMillisecond);

void BM_CloseRepairOrder50_Ledger(benchmark::State &state)
{
    TheShop();
    QElapsedTimer t;
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString ro = MakeOpenRepairOrder();
        // Moves the fake clock on, so that successive orders are not closed at the same moment.
        TheShop().clock.Advance(3000);
        state.ResumeTiming();
        t.start();
        benchmark::DoNotOptimize(CloseRepairOrder(ro, 0, false));
        total += Seconds(t);
    }
    Ratio(state, "x_plain", total, g_plainCloseSeconds);
}
BENCHMARK(BM_CloseRepairOrder50_Ledger)->Unit(benchmark::kMillisecond);

void BM_MonthlySnapshot_PlainSQLite(benchmark::State &state)
{
    TheShop();
    QElapsedTimer t;
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Clears the month's snapshot rows untimed, so every iteration inserts the same set. Dates
        // are stored as year-month-day text, which compares in date order.
        dbMain.Execute(QStringLiteral("DELETE FROM Ze18Adjustment WHERE AdjType = 7 AND AdjDate >= '2031-06-01'"));
        state.ResumeTiming();
        t.start();
        RawExec("BEGIN IMMEDIATE");
        sqlite3_stmt *products = nullptr, *insert = nullptr;
        sqlite3_prepare_v2(Raw(), "SELECT ProductID, Cost, ListCost, OnHandQty FROM Ze18Product WHERE Status = 0 ORDER BY ProductID",
                           -1, &products, nullptr);
        sqlite3_prepare_v2(Raw(), "INSERT INTO Ze18Adjustment (AdjType, ProductID, AdjDate, Cost, ListPrice, AdjQty, OldQty, NewQty, ROID, "
                                  "ROBillID, POID, VendorID, UseLocationID, TechID, Comment) "
                                  "VALUES (7, ?, '2031-06-15 10:00:00', ?, ?, ?, ?, ?, '', 0, '', '', '', '', '')",
                           -1, &insert, nullptr);
        while (sqlite3_step(products) == SQLITE_ROW) {
            // Passes the ProductID on with its stored type, without a conversion. The column value
            // stays valid because `products` is not stepped again until the insert is done.
            sqlite3_bind_value(insert, 1, sqlite3_column_value(products, 0));
            sqlite3_bind_double(insert, 2, sqlite3_column_double(products, 1));
            sqlite3_bind_double(insert, 3, sqlite3_column_double(products, 2));
            // AdjQty, OldQty and NewQty all take the on-hand quantity: 12 on hand writes 12, 12,
            // 12.
            for (int c = 4; c <= 6; ++c) sqlite3_bind_double(insert, c, sqlite3_column_double(products, 3));
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(products);
        sqlite3_finalize(insert);
        RawExec("COMMIT");
        total += Seconds(t);
    }
    g_plainSnapshotSeconds = total / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MonthlySnapshot_PlainSQLite)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MonthlySnapshot_Ledger(benchmark::State &state)
{
    TheShop();
    QElapsedTimer t;
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Also removes the rows left by the last iteration of the plain benchmark, so
        // MonthlyOnHandSnapshot starts in a month without a snapshot.
        dbMain.Execute(QStringLiteral("DELETE FROM Ze18Adjustment WHERE AdjType = 7 AND AdjDate >= '2031-06-01'"));
        state.ResumeTiming();
        t.start();
        MonthlyOnHandSnapshot();
        total += Seconds(t);
    }
    Ratio(state, "x_plain", total, g_plainSnapshotSeconds);
}
BENCHMARK(BM_MonthlySnapshot_Ledger)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_UsageStatistics_Ledger(benchmark::State &state)
{
    TheShop();
    // The range matches the date literals in BM_UsageAggregate_PlainSQLite; change both together.
    const QDateTime from(QDate(2000, 1, 1), QTime(0, 0)), to(QDate(2040, 1, 1), QTime(0, 0));
    for (auto _ : state) benchmark::DoNotOptimize(PopulateProductROUsage(from, to, state.range(0) != 0));
}
// The argument becomes the third parameter of PopulateProductROUsage, so both of its settings are
// timed.
BENCHMARK(BM_UsageStatistics_Ledger)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_UsageAggregate_PlainSQLite(benchmark::State &state)
{
    TheShop();
    for (auto _ : state) {
        sqlite3_stmt *s = nullptr;
        // The join needs ROID and BillID together, since a line belongs to one bill of an order.
        // Preparing the statement is part of the measured time.
        sqlite3_prepare_v2(Raw(), "SELECT d.ProductID, SUM(d.Qty) FROM Ze18RODetail AS d INNER JOIN Ze18ROHeader AS h "
                                  "ON h.ROID = d.ROID AND h.BillID = d.BillID WHERE h.RODate BETWEEN '2000-01-01 00:00:00' "
                                  "AND '2040-01-01 00:00:00' GROUP BY d.ProductID",
                           -1, &s, nullptr);
        // Stepping through every group makes SQLite finish the aggregate.
        int rows = 0;
        while (sqlite3_step(s) == SQLITE_ROW) ++rows;
        sqlite3_finalize(s);
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_UsageAggregate_PlainSQLite)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

// Benchmarks run in the order they are registered above, which puts each floor before the ledger
// run that uses it.
BENCHMARK_MAIN();
