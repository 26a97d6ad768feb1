// Create Test Data's rows for 50 000 products (with its 100 classes and 100 technicians, the status
// window shown offscreen and its bar moved per row), next to plain SQLite inserting the same rows
// with prepared statements in the same batches of 1 000 into a copy of the same empty database
// (aim: within 3 times the plain inserts), the two interleaved (PairedRuns.h), the median printed.
#include "BenchProgram.h"
#include "PairedRuns.h"
#include "core/ModDBLifecycle.h"
#include "core/ModSettings.h"
#include "core/zModGeneral.h"
#include "core/zModStatus.h"
#include "db_tools/ModDBTools.h"
#include "schema/Schema.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace tb;

namespace {

// Both sides insert this many products: PlainInserts binds n from 1 to 50 000 and CreateTestRows
// is given the same number. The 100 classes and 100 technicians are separate literals in
// PlainInserts.
constexpr int kProducts = 50000;
constexpr int kBatch = 1000;
// Points at a local of main, which sets it before any benchmark runs; Path dereferences it
// unchecked.
QTemporaryDir *g_dir = nullptr;

QString Path(const QString &name) { return g_dir->path() + QLatin1Char('/') + name; }

// Ends the process with exit code 1 on an unexpected result. The message is the connection's
// latest error, so check each call before making the next one on the same connection.
void Check(sqlite3 *db, int rc, int expected = SQLITE_OK)
{
    if (rc != expected) {
        std::fprintf(stderr, "bench_dbtools: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

// Inserts `count` rows through one prepared statement, a transaction per batch.
template <class Bind>
void PlainRows(sqlite3 *db, const char *sql, int count, Bind &&bind)
{
    sqlite3_stmt *s = nullptr;
    Check(db, sqlite3_prepare_v2(db, sql, -1, &s, nullptr));
    // `first` runs 1, 1001, 2001 up to 49 001, which gives 50 transactions for the products. With
    // a count of 100 the std::min below ends the single batch at row 100.
    for (int first = 1; first <= count; first += kBatch) {
        Check(db, sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr));
        for (int n = first; n <= std::min(count, first + kBatch - 1); ++n) {
            bind(s, n);
            Check(db, sqlite3_step(s), SQLITE_DONE);
            // Without the reset the next binds would fail with SQLITE_MISUSE. Old bindings survive
            // it, so `bind` has to set every parameter that changes from row to row.
            sqlite3_reset(s);
        }
        Check(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr));
    }
    // Must come before sqlite3_close, which refuses to close a connection that still has
    // statements.
    sqlite3_finalize(s);
}

// The caller times the whole call, so the copy, the open and the close count as well as the
// inserts.
void PlainInserts(const QString &path)
{
    // QFile::copy does not overwrite, so the file of the previous run has to go first.
    QFile::remove(path);
    QFile::copy(strDBFile + QStringLiteral("_empty"), path);
    sqlite3 *db = nullptr;
    Check(db, sqlite3_open(path.toUtf8().constData(), &db));
    const std::string now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
    // SQLITE_TRANSIENT makes SQLite copy the text at once; the strings passed in are mostly
    // temporaries that are gone before the step.
    auto text = [](sqlite3_stmt *s, int i, const std::string &v) { sqlite3_bind_text(s, i, v.c_str(), -1, SQLITE_TRANSIENT); };
    PlainRows(db,
              "INSERT INTO Ze18Product (ProductID, ProductName, Barcode, Manufacturer, ReorderUnit, ClassID, ListCost, "
              "Cost, ReorderQty, DateUpdated) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
              kProducts, [&](sqlite3_stmt *s, int n) {
                  const std::string k = std::to_string(n);
                  text(s, 1, "Prod" + k);
                  text(s, 2, "Name " + k + " - This is a test product");
                  text(s, 3, "Bar" + k);
                  // Literals live as long as the program, so SQLITE_STATIC spares the copy.
                  sqlite3_bind_text(s, 4, "Vendor001", -1, SQLITE_STATIC);
                  sqlite3_bind_text(s, 5, "Case", -1, SQLITE_STATIC);
                  sqlite3_bind_int(s, 6, 3);
                  // The parameters follow the column list, where ListCost stands before Cost: 7 is
                  // the list cost, 8 the cost.
                  sqlite3_bind_double(s, 7, 12.95);
                  sqlite3_bind_double(s, 8, 15.95);
                  sqlite3_bind_int(s, 9, 4);
                  text(s, 10, now);
              });
    PlainRows(db, "INSERT INTO Ze18Class (ClassID, ClassName, DateUpdated) VALUES (?, ?, ?)", 100,
              [&](sqlite3_stmt *s, int n) {
                  sqlite3_bind_int(s, 1, n);
                  text(s, 2, "Name " + std::to_string(n) + " - test class");
                  text(s, 3, now);
              });
    PlainRows(db, "INSERT INTO Ze18Technician (TechID, TechName, DateUpdated) VALUES (?, ?, ?)", 100,
              [&](sqlite3_stmt *s, int n) {
                  text(s, 1, "Tech" + std::to_string(n));
                  text(s, 2, "Name " + std::to_string(n) + " - test tech");
                  text(s, 3, now);
              });
    sqlite3_close(db);
}

void BM_CreateTestData(benchmark::State &state)
{
    const QString target = Path(QStringLiteral("plain.mdb"));
    bench::RunPaired(
        state, "Create Test Data", [&] { return bench::Seconds([&] { PlainInserts(target); }); },
        [&] {
            // Closed before the file is deleted, so that each run starts without the rows of the
            // last one. All this happens before the timer starts.
            CloseDB();
            KillFile(strDBFile);
            if (!OpenDB(true)) state.SkipWithError("the new database could not be opened");
            return bench::Seconds([] {
                ShowStatus(QStringLiteral("Creating Test Data"));
                CreateTestRows(kProducts);
                HideStatus();
            });
        });
}

// Manual time, because one iteration runs both sides and the untimed reopening, which wall time
// would mix together.
BENCHMARK(BM_CreateTestData)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Qt reads the platform when QApplication is constructed, so this comes first. A platform
    // already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    g_dir = &dir;
    bench::UseProgramFolder(dir.path());
    // Made once, outside the timings; PlainInserts copies this file for every run.
    schema::CreateTemplate(strDBFile + QStringLiteral("_empty"), QDateTime::currentDateTime());

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Closes the database before `dir` goes out of scope and deletes its folder.
    CloseDB();
    return 0;
}
