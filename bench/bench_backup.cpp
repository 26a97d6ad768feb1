// Backup and compaction of a large shop database, next to a plain copy of the same file (the floor:
// a consistent backup should stay within about twice a copy).
//
// Size: TB_BENCH_BACKUP_MB (default 1024). A quick run: TB_BENCH_BACKUP_MB=64 bench_backup
#include "ShopDbGenerator.h"
#include "BenchProgram.h"
#include "core/ModDB.h"
#include "core/ModDBFileLock.h"
#include "core/ModDBBackup.h"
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
#include <cstdio>
#include <cstdlib>

using namespace tb;

namespace {

QTemporaryDir *g_dir = nullptr;
QString g_db;
double g_copySeconds = 0;

QString Path(const QString &name) { return g_dir->path() + QLatin1Char('/') + name; }

// The generated shop (100 000 products and their repair orders, purchase orders and ledger), its
// ledger grown until the file reaches the size asked for, and the template beside it.
void MakeShopDatabase(qint64 targetBytes)
{
    bench::ShopSize size;
    size.ledgerRows = 0;          // all of them grown to size, so a small file can be asked for too
    bench::GenerateShopDatabaseOfBytes(g_db, targetBytes, size);
    schema::CreateTemplate(g_db + QStringLiteral("_empty"), QDateTime::currentDateTime());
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

// The cheapest compaction: the file taken for itself, then its pages copied as they are (a rebuild
// only when a quarter of them are free). The repair no longer stops there: it always rebuilds
// (BM_CompactRebuild) and checks the result's integrity (BM_RepairCompactDB).
void BM_CompactDatabase(benchmark::State &state)
{
    const QString work = Path(QStringLiteral("compact-only.mdb"));
    QElapsedTimer t;
    double total = 0;
    for (auto _ : state) {
        QFile::remove(work);
        t.start();
        ExclusiveDatabase file;
        file.Take(g_db);
        file.CompactInto(work, 0.25);
        file.Release();
        total += t.nsecsElapsed() / 1e9;
    }
    QFile::remove(work);
    const double seconds = total / double(state.iterations());
    Ratio(state, seconds);
    if (g_copySeconds > 0)
        std::fprintf(stderr, "bench_backup: page copy %.2f s, %.2fx a file copy (%.2f s)\n", seconds,
                     seconds / g_copySeconds, g_copySeconds);
}

// A full rebuild, the repair's compaction step without its backup and integrity check.
void BM_CompactRebuild(benchmark::State &state)
{
    const QString work = Path(QStringLiteral("compact-rebuild.mdb"));
    QElapsedTimer t;
    double total = 0;
    for (auto _ : state) {
        QFile::remove(work);
        t.start();
        ExclusiveDatabase file;
        file.Take(g_db);
        file.CompactInto(work, 0.0);
        file.Release();
        total += t.nsecsElapsed() / 1e9;
    }
    QFile::remove(work);
    Ratio(state, total / double(state.iterations()));
}

// The whole repair command: the backup, the rebuild, the integrity check of the result and the
// replace.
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
    const double seconds = total / double(state.iterations());
    Ratio(state, seconds);
    if (g_copySeconds > 0)
        std::fprintf(stderr, "bench_backup: repair %.2f s, %.2fx a file copy (%.2f s)\n", seconds, seconds / g_copySeconds,
                     g_copySeconds);
}

BENCHMARK(BM_PlainFileCopy)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BackupDB)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompactDatabase)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompactRebuild)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepairCompactDB)->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const qint64 mb = qEnvironmentVariableIsSet("TB_BENCH_BACKUP_MB") ? qEnvironmentVariableIntValue("TB_BENCH_BACKUP_MB") : 1024;
    QTemporaryDir dir;
    g_dir = &dir;
    bench::UseProgramFolder(dir.path());
    g_db = strDBFile;
    strBackupFolder = Path(QStringLiteral("Backups/"));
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
