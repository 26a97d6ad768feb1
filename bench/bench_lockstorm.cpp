// Three workstations booking at once on the same five products: each writer process closes
// repair orders back to back (every order has a line for each of the five products), and the
// longest single booking (writing the order and closing it, waits for the lock included) is
// reported with the throughput. Aim: the longest wait stays under 2 s with three writers.
//
// Bookings per writer: TB_BENCH_STORM_BOOKINGS (default 40).
#include "core/ModDB.h"
#include "core/ModDBLifecycle.h"
#include "core/ModSettings.h"
#include "core/ModMakeDatabase.h"
#include "ledger/ModCloseOpen.h"
#include "platform/dao/Workspace.h"
#include "schema/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>

using namespace tb;

namespace {

// Runs in two roles that main picks from the command line. As the benchmark it builds a database
// in a temporary folder, seeds the five products, starts its own executable three times with
// --writer and gathers what the children print. As a writer it books orders under its own letter
// and prints one result line for the benchmark to parse. The processes share no memory, so folder,
// letter and count travel as arguments, and UseFolder sets the path globals again in the child.
const QStringList kProducts{QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("S3"), QStringLiteral("S4"),
                            QStringLiteral("S5")};
int g_bookings = 40;

void UseFolder(const QString &folder)
{
    strAppPath = folder + QLatin1Char('/');
    strDBFile = strAppPath + QStringLiteral("TalBay.mdb");
    strINIFile = strAppPath + QStringLiteral("tallybay.ini");
    strLogFile = strAppPath + QStringLiteral("tallybay.log");
    strBackupFolder = strAppPath + QStringLiteral("Backups/");
    strProgramName = QStringLiteral("Tallybay");
}

// One writer: prints "LONGEST <ms> FAILED <n>" and returns.
int Writer(const QString &folder, const QString &prefix, int count)
{
    UseFolder(folder);
    if (!OpenDB(false)) return 2;
    // Gives every writer its own range of RODetailID: A counts from 1000000, B from 2000000.
    // Orders are 8 apart, enough for five products, so A's first order uses 1000008 to 1000012 and
    // its second starts at 1000016. The ranges stay apart up to 124999 bookings per writer.
    const int lineBase = (prefix.at(0).unicode() - 'A' + 1) * 1000000;
    qint64 longest = 0;
    int failed = 0;
    for (int i = 1; i <= count; ++i) {
        const QString ro = prefix + QString::number(i);
        QElapsedTimer t;
        t.start();
        try {
            wsMain->BeginTrans();
            dbMain.Execute(QStringLiteral("INSERT INTO Ze18ROHeader (ROID, BillID, Status) VALUES (?, 0, 0)"), {ro});
            for (int p = 0; p < kProducts.size(); ++p)
                dbMain.Execute(QStringLiteral("INSERT INTO Ze18RODetail (RODetailID, ROID, BillID, ProductID, Qty) "
                                              "VALUES (?, ?, 0, ?, 1)"),
                               {lineBase + i * 8 + p, ro, kProducts[p]});
            wsMain->CommitTrans();
        } catch (const dao::Error &) {
            // Anything thrown by the rollback is swallowed, so that the writer goes on with its
            // next order.
            try { wsMain->Rollback(); } catch (...) {}
            ++failed;
            continue;
        }
        // The order is already committed here, so closing it is a separate step. A result of 0 or
        // less counts as a failure, but its time still enters longest.
        if (CloseRepairOrder(ro, 0, false) <= 0) ++failed;
        longest = std::max(longest, t.elapsed());
    }
    CloseDB();
    std::printf("LONGEST %lld FAILED %d\n", static_cast<long long>(longest), failed);
    return 0;
}

void BM_ThreeWritersSameFiveProducts(benchmark::State &state)
{
    double longestMs = 0, seconds = 0;
    int failed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        UseFolder(dir.path());
        schema::CreateTemplate(strDBFile + QStringLiteral("_empty"), QDateTime::currentDateTime());
        if (!MakeDatabase(strDBFile)) {
            state.SkipWithError("no database");
            return;
        }
        {
            dao::Database db = dao::OpenDatabase(strDBFile);
            for (const QString &p : kProducts)
                db.Execute(QStringLiteral("INSERT INTO Ze18Product (ProductID, OnHandQty, Status) VALUES (?, 1000, 0)"), {p});
            db.Close();
        }
        // Declared after dir, so on an early return the processes are destroyed, and killed if
        // still running, before the folder is removed.
        std::vector<std::unique_ptr<QProcess>> writers;
        state.ResumeTiming();
        QElapsedTimer all;
        all.start();
        for (const char *prefix : {"A", "B", "C"}) {
            auto p = std::make_unique<QProcess>();
            p->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--writer"), dir.path(), QString::fromLatin1(prefix), QString::number(g_bookings)});
            writers.push_back(std::move(p));
        }
        // All three are started before the first wait, so they overlap. Waiting in order loses
        // nothing, as a writer's output stays readable after it has ended.
        for (auto &w : writers) {
            w->waitForFinished(-1);
            const QByteArray out = w->readAllStandardOutput();
            long long ms = 0;
            int f = 0;
            // A writer that could not open the database returns 2 without printing, so the two
            // numbers are not found.
            if (std::sscanf(out.constData(), "LONGEST %lld FAILED %d", &ms, &f) != 2) {
                state.SkipWithError("a writer did not report");
                return;
            }
            longestMs = std::max(longestMs, static_cast<double>(ms));
            failed += f;
        }
        seconds = all.nsecsElapsed() / 1e9;
    }
    state.counters["longest_wait_ms"] = longestMs;
    // Counts attempted bookings, failed ones included: 40 per writer in 6 seconds gives 3 * 40 / 6
    // = 20. The time also holds the start of the processes.
    state.counters["bookings_per_s"] = 3.0 * g_bookings / seconds;
    state.counters["failed"] = failed;
    std::fprintf(stderr, "bench_lockstorm: longest single booking with three writers: %.0f ms (aim < 2000 ms), %d failed\n",
                 longestMs, failed);
}

BENCHMARK(BM_ThreeWritersSameFiveProducts)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("TB_BENCH_STORM_BOOKINGS")) g_bookings = qEnvironmentVariableIntValue("TB_BENCH_STORM_BOOKINGS");
    if (argc == 5 && std::strcmp(argv[1], "--writer") == 0)
        return Writer(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), std::atoi(argv[4]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
