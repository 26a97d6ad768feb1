// Backup and compaction of a large shop database, next to a plain copy of the same file (the floor:
// a consistent backup should stay within about twice a copy).
//
// Size: TB_BENCH_BACKUP_MB (default 1024). A quick run: TB_BENCH_BACKUP_MB=64 bench_backup
#include "core/ModDB.h"
#include "core/ModDBLifecycle.h"
#include "core/ModSettings.h"
#include "platform/dao/Database.h"
#include "schema/Schema.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <cstdio>
#include <cstdlib>

using namespace tb;

namespace {

QTemporaryDir *g_dir = nullptr;
QString g_db;
double g_copySeconds = 0;

QString Path(const QString &name) { return g_dir->path() + QLatin1Char('/') + name; }

void Exec(sqlite3 *db, const char *sql)
{
    char *err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "bench_backup: %s\n", err ? err : "sqlite error");
        std::exit(1);
    }
}

// The real schema, then ledger and product rows until the file reaches the size asked for.
void MakeShopDatabase(qint64 targetBytes)
{
    {
        dao::Database db = dao::CreateDatabase(g_db);
        schema::ApplySchema(db);
        db.Close();
    }
    schema::CreateTemplate(g_db + QStringLiteral("_empty"), QDateTime::currentDateTime());
    sqlite3 *db = nullptr;
    sqlite3_open(g_db.toUtf8().constData(), &db);
    Exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;");
    Exec(db, "INSERT INTO Ze18Version VALUES (500, '2024-01-01 00:00:00');");
    Exec(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
             "INSERT INTO Ze18Product (ProductID, ProductName, VendorID, OnHandQty, Cost, ListCost, Barcode) "
             "SELECT 'P' || i, 'Product number ' || i, 'V' || (i % 50), i % 40, (i % 997) / 10.0, (i % 997) / 5.0, "
             "'B' || (1000000 + i) FROM n;");
    int batch = 0;
    while (QFileInfo(g_db).size() < targetBytes) {
        const QByteArray sql =
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200000) "
            "INSERT INTO Ze18Adjustment (AdjType, ProductID, AdjDate, Cost, ListPrice, AdjQty, OldQty, NewQty, ROID, "
            "ROBillID, TechID, Comment) "
            "SELECT 5, 'P' || (i % 100000 + 1), printf('20%02d-%02d-%02d %02d:%02d:%02d', " +
            QByteArray::number(batch++ % 20 + 1) +
            ", i % 12 + 1, i % 28 + 1, i % 24, i % 60, (i / 60) % 60), 1.25, 2.5, 1, 10, 9, 'RO' || i, 0, "
            "'T' || (i % 20), 'bench row' FROM n;";
        Exec(db, sql.constData());
    }
    sqlite3_close(db);
}

void PlainCopy()
{
    QFile::remove(Path(QStringLiteral("copy.mdb")));
    if (!QFile::copy(g_db, Path(QStringLiteral("copy.mdb")))) std::exit(1);
}

void Ratio(benchmark::State &state, double seconds)
{
    state.counters["MB"] = double(QFileInfo(g_db).size()) / (1024.0 * 1024.0);
    if (g_copySeconds > 0) state.counters["x_copy"] = seconds / g_copySeconds;
}

void BM_PlainFileCopy(benchmark::State &state)
{
    QElapsedTimer t;
    double total = 0;
    for (auto _ : state) {
        t.start();
        PlainCopy();
        total += t.nsecsElapsed() / 1e9;
    }
    g_copySeconds = total / double(state.iterations());
    Ratio(state, g_copySeconds);
}

void BM_BackupDB(benchmark::State &state)
{
    QElapsedTimer t;
    double total = 0;
    for (auto _ : state) {
        QString backup;
        t.start();
        if (!BackupDB(g_db, backup)) state.SkipWithError("backup failed");
        total += t.nsecsElapsed() / 1e9;
        state.PauseTiming();
        QFile::remove(backup);
        state.ResumeTiming();
    }
    Ratio(state, total / double(state.iterations()));
}

// The engine's compaction alone, without the backup taken before it.
void BM_CompactDatabase(benchmark::State &state)
{
    const QString work = Path(QStringLiteral("compact-only.mdb"));
    QElapsedTimer t;
    double total = 0;
    for (auto _ : state) {
        QFile::remove(work);
        t.start();
        dao::CompactDatabase(g_db, work);
        total += t.nsecsElapsed() / 1e9;
    }
    QFile::remove(work);
    Ratio(state, total / double(state.iterations()));
}

void BM_RepairCompactDB(benchmark::State &state)
{
    QElapsedTimer t;
    double total = 0;
    for (auto _ : state) {
        QString backup;
        t.start();
        if (!RepairCompactDB(g_db, backup)) state.SkipWithError("compact failed");
        total += t.nsecsElapsed() / 1e9;
        state.PauseTiming();
        CloseDB();
        QFile::remove(backup);
        state.ResumeTiming();
    }
    Ratio(state, total / double(state.iterations()));
}

BENCHMARK(BM_PlainFileCopy)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BackupDB)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompactDatabase)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepairCompactDB)->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const qint64 mb = qEnvironmentVariableIsSet("TB_BENCH_BACKUP_MB") ? qEnvironmentVariableIntValue("TB_BENCH_BACKUP_MB") : 1024;
    QTemporaryDir dir;
    g_dir = &dir;
    g_db = Path(QStringLiteral("TalBay.mdb"));
    strAppPath = dir.path() + QLatin1Char('/');
    strDBFile = g_db;
    strBackupFolder = Path(QStringLiteral("Backups/"));
    strINIFile = Path(QStringLiteral("tallybay.ini"));
    strLogFile = Path(QStringLiteral("tallybay.log"));
    strProgramName = QStringLiteral("Tallybay");
    QDir().mkpath(strBackupFolder);
    std::fprintf(stderr, "bench_backup: generating a %lld MB shop database...\n", static_cast<long long>(mb));
    MakeShopDatabase(mb * 1024 * 1024);
    PlainCopy();     // warms the page cache, as a second copy would find it

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CloseDB();
    return 0;
}
