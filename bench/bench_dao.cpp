// The database layer against plain SQLite: inserting and reading 100 000 products. The layer's
// extra work (parameter conversion, statement cache lookup, materialising typed values) should
// stay under twice the floor; the ratios are printed at the end.
#include "ShopDbGenerator.h"
#include "platform/dao/Database.h"
#include "platform/dao/FieldType.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Workspace.h"
#include "schema/Schema.h"
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <iostream>
#include <map>

using namespace tb;

namespace {

constexpr int kProducts = 100000;
// Both insert benchmarks share this text, so its ten placeholders fix the order of the layer's
// value list and of bind indexes 1 to 10 in the plain version; a changed column has to change in
// all three places.
const char *const kInsert = "INSERT INTO Ze18Product (ProductID, ProductName, Barcode, VendorID, OnHandQty, Cost, ListCost, "
                            "ClassID, Billable, DateUpdated) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

// Created on first use and kept until the process exits, when Qt removes the directory with the
// databases in it.
QTemporaryDir &Dir()
{
    static QTemporaryDir dir;
    return dir;
}

// Deletes the previous iteration's file first, so that each insert run starts from the bare
// template and not on top of 100 000 rows already there.
QString FreshDatabase(const char *name)
{
    const QString path = Dir().filePath(QString::fromLatin1(name));
    QFile::remove(path);
    schema::CreateTemplate(path, QDateTime(QDate(2025, 1, 1), QTime(0, 0)));
    return path;
}

void BM_InsertProducts_Layer(benchmark::State &state)
{
    // The same moment as the text bound to parameter 10 in the plain version.
    const QDateTime when(QDate(2025, 2, 3), QTime(4, 5, 6));
    for (auto _ : state) {
        // Building the template and opening it stay out of the measured time.
        state.PauseTiming();
        const QString path = FreshDatabase("layer_insert.mdb");
        dao::Database db = dao::OpenDatabase(path);
        const QString sql = QString::fromLatin1(kInsert);
        state.ResumeTiming();
        // One transaction around all the rows, as in the plain version; with a commit per row,
        // disk syncs would drown the overhead being measured.
        dao::DefaultWorkspace().BeginTrans();
        for (int i = 0; i < kProducts; ++i)
            db.Execute(sql, {bench::GeneratedProductID(i), QStringLiteral("Product name"), QString::number(700000000 + i),
                             QStringLiteral("V1"), float(i % 50), vb::Currency::FromRaw(12345), vb::Currency::FromRaw(23456),
                             int32_t(i % 40), (i % 3) != 0, when});
        dao::DefaultWorkspace().CommitTrans();
    }
}
// The count is fixed because every iteration rebuilds a database; it also adds a suffix to the
// reported name, which Find has to allow for.
BENCHMARK(BM_InsertProducts_Layer)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_InsertProducts_Sqlite(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = FreshDatabase("plain_insert.mdb");
        sqlite3 *db = nullptr;
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        // A rollback journal with full syncing, so the floor pays for a durable commit too.
        sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        state.ResumeTiming();
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_stmt *stmt = nullptr;
        // Prepared once and reused, so the floor parses the SQL a single time for all the rows.
        sqlite3_prepare_v2(db, kInsert, -1, &stmt, nullptr);
        for (int i = 0; i < kProducts; ++i) {
            // The same values in the same stored forms, converted from the program's types.
            const QByteArray id = bench::GeneratedProductID(i).toUtf8();
            const QByteArray barcode = QString::number(700000000 + i).toUtf8();
            // SQLite copies the bytes, since id dies at the end of this turn while the binding
            // outlasts the reset; the literals below live on and need no copy.
            sqlite3_bind_text(stmt, 1, id.constData(), static_cast<int>(id.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(stmt, 2, "Product name", -1, SQLITE_STATIC);
            sqlite3_bind_text(stmt, 3, barcode.constData(), static_cast<int>(barcode.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(stmt, 4, "V1", -1, SQLITE_STATIC);
            sqlite3_bind_double(stmt, 5, float(i % 50));
            // The layer's raw 12345 is this amount in ten-thousandths: 12345 / 10000 = 1.2345.
            sqlite3_bind_double(stmt, 6, 1.2345);
            sqlite3_bind_double(stmt, 7, 2.3456);
            sqlite3_bind_int(stmt, 8, i % 40);
            // True is stored as -1: i = 1 gives -1, i = 3 gives 0.
            sqlite3_bind_int(stmt, 9, (i % 3) != 0 ? -1 : 0);
            sqlite3_bind_text(stmt, 10, "2025-02-03 04:05:06", -1, SQLITE_STATIC);
            sqlite3_step(stmt);
            // A stepped statement refuses new bindings until it is reset.
            sqlite3_reset(stmt);
        }
        sqlite3_finalize(stmt);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close_v2(db);
    }
}
BENCHMARK(BM_InsertProducts_Sqlite)->Unit(benchmark::kMillisecond)->Iterations(3);

QString ShopPath()
{
    // The static's initialiser runs once, so the first read benchmark to ask generates the shop
    // and the other reads the same file. Both ask before their timed loop, which keeps the
    // generation out of the figures.
    static const QString path = [] {
        const QString p = Dir().filePath(QStringLiteral("shop.mdb"));
        bench::ShopSize size;
        size.ledgerRows = 0;            // the read benchmarks need the products only
        size.repairOrders = 0;
        size.purchaseOrders = 0;
        bench::GenerateShopDatabase(p, size);
        return p;
    }();
    return path;
}

const char *const kSelect = "SELECT ProductID, ProductName, Barcode, VendorID, OnHandQty, Cost, ListCost, ClassID, Billable, "
                            "DateUpdated FROM Ze18Product";

void BM_ReadProducts_Layer(benchmark::State &state)
{
    dao::Database db = dao::OpenDatabase(ShopPath());
    for (auto _ : state) {
        // Opened anew in each iteration, so running the query counts as well as walking the rows.
        dao::Recordset rs = db.OpenRecordset(QString::fromLatin1(kSelect));
        double sum = 0;
        for (; !rs.EOF(); rs.MoveNext()) {
            // Handing each value to DoNotOptimize keeps the compiler from dropping reads whose
            // result is unused.
            for (int f = 0; f < rs.FieldCount(); ++f) benchmark::DoNotOptimize(rs.Fields(f).Value());
            sum += rs.Fields(4).Value().ToSingle();
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ReadProducts_Layer)->Unit(benchmark::kMillisecond);

void BM_ReadProducts_Sqlite(benchmark::State &state)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(ShopPath().toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    for (auto _ : state) {
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(db, kSelect, -1, &stmt, nullptr);
        double sum = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            // The floor still makes the program's types: texts as QString, dates parsed.
            for (int c : {0, 1, 2, 3})
                benchmark::DoNotOptimize(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, c)),
                                                           sqlite3_column_bytes(stmt, c)));
            // Narrowed to float to match ToSingle in the layer's loop.
            sum += static_cast<float>(sqlite3_column_double(stmt, 4));
            benchmark::DoNotOptimize(vb::Currency::FromDouble(sqlite3_column_double(stmt, 5)));
            benchmark::DoNotOptimize(vb::Currency::FromDouble(sqlite3_column_double(stmt, 6)));
            benchmark::DoNotOptimize(sqlite3_column_int(stmt, 7));
            benchmark::DoNotOptimize(sqlite3_column_int(stmt, 8) != 0);
            benchmark::DoNotOptimize(dao::DateFromStored(
                QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 9)), sqlite3_column_bytes(stmt, 9))));
        }
        sqlite3_finalize(stmt);
        benchmark::DoNotOptimize(sum);
    }
    sqlite3_close_v2(db);
}
BENCHMARK(BM_ReadProducts_Sqlite)->Unit(benchmark::kMillisecond);

// Prints the layer/plain ratio of each pair after the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        // Times are per iteration in the benchmark's own unit; both halves of a pair use
        // milliseconds, so the unit cancels in the ratio.
        for (const Run &r : runs) times_[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const char *what : {"InsertProducts", "ReadProducts"}) {
            const std::string base = std::string("BM_") + what;
            const auto layer = Find(base + "_Layer"), plain = Find(base + "_Sqlite");
            // Find gives 0 for a benchmark that was filtered out, so an incomplete pair prints
            // nothing and never divides by zero. Times of 300 and 200 ms would print 1.5.
            if (layer > 0 && plain > 0)
                std::cout << what << " overhead ratio (layer / plain SQLite): " << layer / plain << " (aim < 2)\n";
        }
    }
private:
    // Matches the start of the name only, as "BM_InsertProducts_Layer" is reported with its
    // iteration count appended.
    double Find(const std::string &prefix) const
    {
        for (const auto &[name, t] : times_)
            if (name.rfind(prefix, 0) == 0) return t;
        return 0;
    }
    std::map<std::string, double> times_;
};

} // namespace

// The ratios are only printed: one above the aim still exits with 0.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Takes the library's own flags, such as a filter, out of argv before the run.
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
