// Filling grids with 10 000, 100 000 and 1 000 000 products, next to the bare queries that are the
// floors, each ratio and the peak memory printed per run (counters "x_floor" and "peak_MB").
//   BM_BareQuery        plain SQLite: step the product list query and read every column as text
//   BM_DaoRecordset     the same query materialised by the dao layer
//   BM_BoundGridFill    the data control refreshes a bound grid (the query included): the first
//                       chunk and the record count; the rest waits until it is reached
//   BM_ProductListFill  the bound fill plus what the product list does after it: the on-hand
//                       colour of every row and fitting every column's width (every row is read)
//   BM_BareLimitQuery   plain SQLite: the first 50 rows of the table, the table browser's page
//   BM_FirstPageVisible the table data editor's grid on the whole table, its first page painted
//   BM_AddItem100k      an unbound grid filled row by row with Redraw off
#include "BenchProgram.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/grid/BoundDataSource.h"
#include "platform/grid/FlexGrid.h"
#include "platform/vb/VbStrings.h"
#include <QApplication>
#include <QFile>
#include <QPixmap>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <chrono>
#include <map>

using namespace tb;

namespace {

constexpr int kProducts = 100000;   // the unbound fill
const QString kListQuery = QStringLiteral(
    "SELECT Ze18Product.ProductID, ProductName, ToPrint, Barcode, OnHandQty, MinimumQty, VendorID, Manufacturer, "
    "Included, StatusName, Status, Barcode2, ClassID, ReferenceID FROM Ze18Product "
    "LEFT JOIN ZE18ProductStatus ON Ze18Product.Status = ZE18ProductStatus.StatusID "
    "ORDER BY ProductIDSortValue(Ze18Product.ProductID), Ze18Product.ProductID");

// A small shop database of its own: the product table with the columns the product list shows.
struct ShopDb {
    QTemporaryDir dir;
    QString path;
    dao::Database db;

    explicit ShopDb(int products)
    {
        path = dir.filePath(QStringLiteral("TalBay.mdb"));
        db = dao::CreateDatabase(path);
        db.ExecuteScript(QStringLiteral(
            "CREATE TABLE ZE18ProductStatus (StatusID LONG PRIMARY KEY, StatusName TEXT(25) COLLATE NOCASE);"
            "INSERT INTO ZE18ProductStatus VALUES (0, 'Active'), (99, 'Inactive');"
            "CREATE TABLE Ze18Product (ProductID TEXT(25) COLLATE NOCASE PRIMARY KEY, ProductName TEXT(50) COLLATE "
            "NOCASE, ToPrint BOOLEAN, Barcode TEXT(25) COLLATE NOCASE, OnHandQty SINGLE, MinimumQty SINGLE, VendorID "
            "TEXT(25) COLLATE NOCASE, Manufacturer TEXT(50) COLLATE NOCASE, Included BOOLEAN, Status LONG, Barcode2 "
            "TEXT(25) COLLATE NOCASE, ClassID LONG, ReferenceID TEXT(25) COLLATE NOCASE);"));
        sqlite3 *h = db.Handle();
        sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(h, "INSERT INTO Ze18Product VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)", -1, &st, nullptr);
        for (int i = 0; i < products; ++i) {
            const QByteArray id = (QString::number(int64_t(i) * 7 % products) + (i % 5 == 0 ? QStringLiteral("A") : QString())).toUtf8();
            const QByteArray name = QStringLiteral("Body filler, premium grade %1").arg(i).toUtf8();
            const QByteArray code = QString::number(700000000000LL + i).toUtf8();
            const QByteArray vendor = QStringLiteral("VEND%1").arg(i % 40).toUtf8();
            sqlite3_bind_text(st, 1, id.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, name.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(st, 3, i % 3 == 0 ? -1 : 0);
            sqlite3_bind_text(st, 4, code.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(st, 5, double(i % 50) + 0.5);
            sqlite3_bind_double(st, 6, double(i % 20));
            sqlite3_bind_text(st, 7, vendor.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 8, "Acme Refinish", -1, SQLITE_STATIC);
            sqlite3_bind_int(st, 9, i % 2 == 0 ? -1 : 0);
            sqlite3_bind_int(st, 10, i % 10 == 0 ? 99 : 0);
            sqlite3_bind_null(st, 11);
            sqlite3_bind_int(st, 12, i % 12);
            sqlite3_bind_null(st, 13);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    }
};

// One database per size, built on first use outside the timings.
ShopDb &Shop(int products)
{
    static std::map<int, std::unique_ptr<ShopDb>> shops;
    auto &shop = shops[products];
    if (!shop)
        shop = std::make_unique<ShopDb>(products);
    return *shop;
}

// Peak resident memory of the process since the last reset (Linux: VmHWM, reset through
// clear_refs), so each benchmark reports its own peak; and how far it rose above the resident
// memory at the reset (the allocator keeps what earlier benchmarks freed).
double StatusMB(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(int(qstrlen(key))).trimmed().split(' ').front().toDouble() / 1024.0;
    return 0;
}

double g_residentAtReset = 0;

void ResetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
    g_residentAtReset = StatusMB("VmRSS:");
}

double PeakMB() { return StatusMB("VmHWM:"); }

// The floor of each size, measured in the same run before the benchmarks compared with it.
std::map<std::pair<int, int>, double> &Floors()
{
    static std::map<std::pair<int, int>, double> floors;
    return floors;
}
enum Floor { kBare, kBareLimit };

double MeanSeconds(const benchmark::State &state, double total)
{
    return state.iterations() ? total / double(state.iterations()) : 0;
}

void Report(benchmark::State &state, Floor floor, double seconds)
{
    const double f = Floors()[{floor, int(state.range(0))}];
    state.counters["x_floor"] = f > 0 ? seconds / f : 0;
    state.counters["peak_MB"] = PeakMB();
    state.counters["rise_MB"] = PeakMB() - g_residentAtReset;
}

template <class F> double Timed(F &&f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_BareQuery(benchmark::State &state)
{
    sqlite3 *h = Shop(int(state.range(0))).db.Handle();
    const QByteArray sql = kListQuery.toUtf8();
    ResetPeak();
    double total = 0;
    for (auto _ : state) total += Timed([&] { bench::ScanRows(h, sql.constData(), 14); });
    Floors()[{kBare, int(state.range(0))}] = MeanSeconds(state, total);
    state.counters["peak_MB"] = PeakMB();
}

void BM_DaoRecordset(benchmark::State &state)
{
    ShopDb &shop = Shop(int(state.range(0)));
    ResetPeak();
    double total = 0;
    for (auto _ : state)
        total += Timed([&] {
            dao::Recordset rs = shop.db.OpenRecordset(kListQuery);
            benchmark::DoNotOptimize(rs.RecordCount());
        });
    Report(state, kBare, MeanSeconds(state, total));
}

void BM_BoundGridFill(benchmark::State &state)
{
    ShopDb &shop = Shop(int(state.range(0)));
    ResetPeak();
    grid::FlexGrid grid;
    grid::BoundDataSource data(&grid);
    grid.SetDataSource(&data);
    data.DatabaseName = shop.path;
    data.SetRecordSource(kListQuery);
    double total = 0;
    for (auto _ : state)
        total += Timed([&] {
            data.Refresh();
            benchmark::DoNotOptimize(grid.Rows());
        });
    state.counters["rows"] = grid.Rows() - 1;
    Report(state, kBare, MeanSeconds(state, total));
}

void BM_ProductListFill(benchmark::State &state)
{
    ShopDb &shop = Shop(int(state.range(0)));
    ResetPeak();
    grid::FlexGrid grid;
    grid::BoundDataSource data(&grid);
    grid.SetDataSource(&data);
    data.DatabaseName = shop.path;
    data.SetRecordSource(kListQuery);
    double total = 0;
    for (auto _ : state)
        total += Timed([&] {
            grid.SetRedraw(false);
            data.Refresh();
            grid.SetColHidden(10, true);
            grid.SetColDataType(8, grid::flexDTBoolean);
            for (int r = 1; r < grid.Rows(); ++r) {
                const bool low = vb::Val(grid.TextMatrix(r, 5)) > vb::Val(grid.TextMatrix(r, 4));
                grid.SetCell(grid::flexcpBackColor, r, 4, int64_t(low ? 0x8080FF : 0x80000005));
            }
            grid.AutoSize(0, grid.Cols() - 1);
            grid.SetRedraw(true);
            benchmark::DoNotOptimize(grid.ColWidth(1));
        });
    Report(state, kBare, MeanSeconds(state, total));
}

const QString kTableQuery = QStringLiteral("Select * from Ze18Product");

void BM_BareLimitQuery(benchmark::State &state)
{
    sqlite3 *h = Shop(int(state.range(0))).db.Handle();
    const QByteArray sql = (kTableQuery + QStringLiteral(" LIMIT 50")).toUtf8();
    ResetPeak();
    double total = 0;
    for (auto _ : state) total += Timed([&] { bench::ScanRows(h, sql.constData(), 13); });
    Floors()[{kBareLimit, int(state.range(0))}] = MeanSeconds(state, total);
    state.counters["peak_MB"] = PeakMB();
}

void BM_FirstPageVisible(benchmark::State &state)
{
    ShopDb &shop = Shop(int(state.range(0)));
    ResetPeak();
    grid::FlexGrid grid;
    grid.resize(1000, 700);
    grid::BoundDataSource data(&grid);
    grid.SetDataSource(&data);
    data.DatabaseName = shop.path;
    data.SetRecordSource(kTableQuery);
    double total = 0;
    int fetched = 0;
    for (auto _ : state)
        total += Timed([&] {
            data.Refresh();
            const QPixmap page = grid.grab();   // the first page painted
            benchmark::DoNotOptimize(page.width());
            fetched = data.Recordset()->FetchedCount();
        });
    state.counters["rows"] = data.RecordCount();
    state.counters["rows_read"] = fetched;
    Report(state, kBareLimit, MeanSeconds(state, total));
}

// Size by size, each floor before what is compared with it: a size's runs do not start on a heap
// that a larger size has just left behind.
void RegisterBySize()
{
    const std::pair<const char *, void (*)(benchmark::State &)> all[] = {
        {"BM_BareQuery", BM_BareQuery},           {"BM_DaoRecordset", BM_DaoRecordset},
        {"BM_BoundGridFill", BM_BoundGridFill},   {"BM_ProductListFill", BM_ProductListFill},
        {"BM_BareLimitQuery", BM_BareLimitQuery}, {"BM_FirstPageVisible", BM_FirstPageVisible}};
    for (int size : {10000, 100000, 1000000})
        for (const auto &[name, fn] : all)
            benchmark::RegisterBenchmark(name, fn)->Arg(size)->Unit(benchmark::kMillisecond)->UseRealTime();
}

void BM_AddItem100k(benchmark::State &state)
{
    grid::FlexGrid grid;
    grid.SetCols(6);
    for (auto _ : state) {
        grid.SetRedraw(false);
        grid.SetRows(1);
        for (int i = 0; i < kProducts; ++i)
            grid.AddItem(QString::number(i) + QStringLiteral("\tProduct name ") + QString::number(i) + QStringLiteral("\tEA\t1\t12.50\tVEND"));
        grid.SetRedraw(true);
        benchmark::DoNotOptimize(grid.Rows());
    }
}
BENCHMARK(BM_AddItem100k)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RegisterBySize();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
