// Reading the settings file when it holds one line of 50 MB (a pasted file, a runaway tool): one
// value read (again, and after the file changed), and the whole start-up's reading of the settings
// record. Each stays well under a second; before, the start took minutes and hundreds of MB.
//
// Line size: TB_BENCH_SETTINGS_LINE_MB (default 50).
#include "BenchProgram.h"
#include "core/ModSettings.h"
#include "core/zModINI.h"
#include "core/zModLog.h"
#include "platform/system/ProgramFolder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace tb;

namespace {

QString g_ini;

// A settings file as the program writes it, with one huge line in the middle of [Files].
void MakeSettingsFile(qint64 lineBytes)
{
    QFile f(g_ini);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write("[EULA]\r\nAgree=1\r\n[Log]\r\nExtended=0\r\n[Files]\r\nLogFile=" + strLogFile.toUtf8() + "\r\n");
    QByteArray line = "BackupFolder=";
    line += QByteArray(lineBytes, 'x');
    f.write(line + "\r\n");
    f.write("DatabaseFile=" + strDBFile.toUtf8() + "\r\n[Program]\r\nName=Tallybay\r\n");
    f.close();
}

void BM_ReadOneValue(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadINI(QStringLiteral("Files"), QStringLiteral("DatabaseFile"), QString(), QStringLiteral("-")));
}
BENCHMARK(BM_ReadOneValue)->Unit(benchmark::kMillisecond);

// The first read after the file changed: the whole file read and its line ends found once.
void BM_ReadAfterAChange(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QFile f(g_ini);
        f.open(QIODevice::ReadWrite);
        f.setFileTime(QDateTime::currentDateTime().addSecs(state.iterations()), QFileDevice::FileModificationTime);
        f.close();
        state.ResumeTiming();
        benchmark::DoNotOptimize(ReadINI(QStringLiteral("Files"), QStringLiteral("DatabaseFile"), QString(), QStringLiteral("-")));
    }
}
BENCHMARK(BM_ReadAfterAChange)->Unit(benchmark::kMillisecond);

// The start-up's LoadSettings: about fifty reads and the program keys written once (after the
// first run they hold their values already, so the file is not rewritten).
void BM_LoadSettings(benchmark::State &state)
{
    const QString log = strLogFile, db = strDBFile, app = strAppPath, ini = strINIFile;
    LoadSettings();
    for (auto _ : state) {
        LoadSettings();
        state.PauseTiming();
        strLogFile = log;
        strDBFile = db;
        strAppPath = app;
        strINIFile = ini;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadSettings)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const qint64 mb = qEnvironmentVariableIsSet("TB_BENCH_SETTINGS_LINE_MB") ? qEnvironmentVariableIntValue("TB_BENCH_SETTINGS_LINE_MB") : 50;
    QTemporaryDir dir;
    sys::SetProgramFolder(dir.path());
    bench::UseProgramFolder(dir.path());
    g_ini = strINIFile;
    MakeSettingsFile(mb * 1024 * 1024);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
