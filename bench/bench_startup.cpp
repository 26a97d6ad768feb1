// Start-up of the desktop program on a generated shop of 100 000 products and 20 000 repair orders:
// the whole sequence from the single-instance check to the main menu with the monthly snapshot,
// against a bare SQLite open and count of the same database (the floor), the two interleaved
// (PairedRuns.h). A second start shows the main menu's technician summary over bills printed in
// the last 30 and 365 days, as a shop with the summary switched on starts every morning.
#include "PairedRuns.h"
#include "ShopDbGenerator.h"

#include "core/ModDB.h"
#include "core/ModDBLifecycle.h"
#include "core/ModSettings.h"
#include "core/zModCmdLine.h"
#include "core/zModLog.h"
#include "core/zModStatus.h"
#include "platform/forms/Form.h"
#include "platform/system/ProgramFolder.h"
#include "platform/system/zModRegistry.h"
#include "schema/Schema.h"
#include "shell/ModStartup.h"
#include "shell/ShellServices.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

QTemporaryDir *g_dir = nullptr;

void WriteSettings(const char *text)
{
    QFile ini(g_dir->path() + QStringLiteral("/tallybay.ini"));
    ini.open(QIODevice::WriteOnly | QIODevice::Truncate);
    ini.write(text);
    ini.close();
}

void Prepare()
{
    if (g_dir) return;
    g_dir = new QTemporaryDir;
    const QString folder = g_dir->path();
    qputenv("TMPDIR", folder.toLocal8Bit());
    QFile::copy(QStringLiteral(TB_BENCH_BINARY_DIR "/bin/") + tb::schema::TemplateFileName(),
                folder + QStringLiteral("/") + tb::schema::TemplateFileName());
    tb::bench::GenerateShopDatabase(folder + QStringLiteral("/TalBay.mdb"));
    WriteSettings("[EULA]\r\nAgree=1\r\n");
    tb::sys::SetProgramFolder(folder);
    tb::sys::SetProgramFileName(QStringLiteral("Tallybay"));
    tb::SetRegistryFileForTests(folder + QStringLiteral("/registry.ini"));
    tb::SetCommandLine(QString());
}

// The program's services, but the end of the process returns so the next round can run.
struct BenchServices : tb::ShellServices {
    void EndProcess(int) override {}
};

void RunOnce()
{
    static BenchServices services;
    tb::InstallAppServices(&services);
    tb::SubMain();
    tb::Terminate();
    tb::SetLogSink(nullptr);
    tb::SetStatusSink(nullptr);
    tb::forms::Forms::Reset();
    tb::ResetStartupState();
    tb::ResetLifecycleState();
    tb::ResetLogState();
    tb::ResetSettings();
}

// A bare SQLite open and count of the same database.
double BareOpenAndCount()
{
    const QByteArray path = (g_dir->path() + QStringLiteral("/TalBay.mdb")).toLocal8Bit();
    return tb::bench::Seconds([&] {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM Ze18Product", -1, &st, nullptr);
        sqlite3_step(st);
        benchmark::DoNotOptimize(sqlite3_column_int(st, 0));
        sqlite3_finalize(st);
        sqlite3_close(db);
    });
}

// The aim is the start's own time (path_ms under 500); the ratio to the bare open shows how much
// of it is the program's.
void BM_StartupToReady(benchmark::State &state)
{
    Prepare();
    // The warm round's start makes the scheduled backup; the timed starts are the everyday ones.
    tb::bench::RunPaired(state, "Start-up to the main menu, 100 000 products", BareOpenAndCount,
                         [] { return tb::bench::Seconds(RunOnce); }, "x_bare");
}
BENCHMARK(BM_StartupToReady)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

// The generated bills are printed in 2024; here they are spread over the year up to today, one a
// day apart in turn, so both of the summary's periods hold bills (about a twelfth in the last 30
// days), and the summary is switched on.
void PrintBillsOverTheLastYear()
{
    const QByteArray path = (g_dir->path() + QStringLiteral("/TalBay.mdb")).toLocal8Bit();
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db,
                 "UPDATE Ze18ROHeader SET DatePrinted ="
                 " strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime', '-' || (BillID % 365) || ' days')",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    WriteSettings("[EULA]\r\nAgree=1\r\n[ShowButtons]\r\nShowTechInvoice=1\r\n");
}

// The aim as above: the start's own time, summary included, under 500 ms.
void BM_StartupWithTechnicianSummary(benchmark::State &state)
{
    Prepare();
    static const bool printed = (PrintBillsOverTheLastYear(), true);
    (void)printed;
    tb::bench::RunPaired(state, "Start-up to the main menu with the technician summary, 100 000 products, 20 000 bills",
                         BareOpenAndCount, [] { return tb::bench::Seconds(RunOnce); }, "x_bare");
}
BENCHMARK(BM_StartupWithTechnicianSummary)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete g_dir;
    return 0;
}
