// Filling grids with 100 000 products, next to the bare query that is the floor.
//   BM_BareQuery        plain SQLite: step the product list query and read every column as text
//   BM_DaoRecordset     the same query materialised by the dao layer
//   BM_BoundGridFill    the data control refreshes a bound grid (the query included)
//   BM_ProductListFill  the bound fill plus what the product list does after it: the on-hand
//                       colour of every row and fitting every column's width
//   BM_AddItem100k      an unbound grid filled row by row with Redraw off
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/grid/DataControl.h"
#include "platform/grid/FlexGrid.h"
#include "platform/vb/VbStrings.h"
#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

using namespace tb;

namespace {

constexpr int kProducts = 100000;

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

    ShopDb()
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
        for (int i = 0; i < kProducts; ++i) {
            const QByteArray id = (QString::number(i * 7 % kProducts) + (i % 5 == 0 ? QStringLiteral("A") : QString())).toUtf8();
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

ShopDb &Shop()
{
    static ShopDb shop;
    return shop;
}

void BM_BareQuery(benchmark::State &state)
{
    sqlite3 *h = Shop().db.Handle();
    const QByteArray sql = kListQuery.toUtf8();
    for (auto _ : state) {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(h, sql.constData(), -1, &st, nullptr);
        int64_t bytes = 0;
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < 14; ++c)
                bytes += sqlite3_column_bytes(st, c) + (sqlite3_column_text(st, c) ? 1 : 0);
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_BareQuery)->Unit(benchmark::kMillisecond);

void BM_DaoRecordset(benchmark::State &state)
{
    for (auto _ : state) {
        dao::Recordset rs = Shop().db.OpenRecordset(kListQuery);
        benchmark::DoNotOptimize(rs.RecordCount());
    }
}
BENCHMARK(BM_DaoRecordset)->Unit(benchmark::kMillisecond);

void BM_BoundGridFill(benchmark::State &state)
{
    grid::FlexGrid grid;
    grid::DataControl data(&grid);
    grid.SetDataSource(&data);
    data.SetDatabaseName(Shop().path);
    data.SetRecordSource(kListQuery);
    for (auto _ : state) {
        data.Refresh();
        benchmark::DoNotOptimize(grid.Rows());
    }
    state.counters["rows"] = grid.Rows() - 1;
}
BENCHMARK(BM_BoundGridFill)->Unit(benchmark::kMillisecond);

void BM_ProductListFill(benchmark::State &state)
{
    grid::FlexGrid grid;
    grid::DataControl data(&grid);
    grid.SetDataSource(&data);
    data.SetDatabaseName(Shop().path);
    data.SetRecordSource(kListQuery);
    for (auto _ : state) {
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
    }
}
BENCHMARK(BM_ProductListFill)->Unit(benchmark::kMillisecond);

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
    Shop();   // built once, outside the timings
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
