// The CCC repair-order list import of a 2 000-line "CCC/rolist.csv" into the generated shop (20 000
// printed bills): half the lines name a printed repair order (its latest bill refreshed), half a
// new one (a bill 0 inserted, then refreshed). ImportCCCROList beside plain SQLite reading the
// same file and doing the same lookups, inserts and updates in one transaction on a copy of the
// same shop, the two interleaved (PairedRuns.h). Prints the median ratio (counter "x_plain"; the
// aim is at most 3).
//   BM_Import/0               the headers only
//   BM_Import/1               with the scratch database "ccc.mdb" present (its Table1 filled too)
#include "BenchProgram.h"
#include "PairedRuns.h"
#include "ShopDbGenerator.h"
#include "core/ModDB.h"
#include "platform/dao/Workspace.h"
#include "platform/system/Clock.h"
#include "repair_orders/ccc/ModCCC.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <cstdio>

using namespace tb;

namespace {

constexpr int kLines = 2000;
QTemporaryDir *g_dir = nullptr;
QString g_shop;

void WriteList()
{
    QByteArray bytes = "x|roid|ins|a|b|c|vin|year|make|model|body|d|e|f|trim|pkg|g|bhrs|rhrs\r\n";
    for (int i = 0; i < kLines; ++i) {
        // Even lines: printed repair orders of the shop; odd lines: new IDs.
        const QByteArray id = i % 2 == 0 ? QByteArray::number(100001 + i * 7) : "N" + QByteArray::number(i);
        bytes += "0|" + id + "|Acme Ins|a|b|c|1FTFW1E5" + QByteArray::number(i) + "|2021|Ford|F-150 " +
                 QByteArray::number(i % 13) + "|Pickup|d|e|f|T" + QByteArray::number(i % 5) + "|Sport|g|" +
                 QByteArray::number(i % 9) + ".5|" + QByteArray::number(i % 4) + ".25\r\n";
    }
    QFile f(g_dir->filePath(QStringLiteral("CCC/rolist.csv")));
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

QString FreshCopy(const QString &name = QStringLiteral("TalBay.mdb"))
{
    const QString path = g_dir->filePath(name);
    QFile::remove(path);
    QFile::copy(g_shop, path);
    return path;
}

// The same work in plain SQLite: read the file, then per line the header lookup, an insert for
// a new ID and the update of the ten columns, all in one transaction.
void PlainImport(sqlite3 *h)
{
    QFile f(g_dir->filePath(QStringLiteral("CCC/rolist.csv")));
    f.open(QIODevice::ReadOnly);
    const QList<QByteArray> lines = f.readAll().split('\n');
    sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *find = nullptr, *insert = nullptr, *update = nullptr;
    sqlite3_prepare_v2(h,
                       "SELECT BillID FROM Ze18ROHeader WHERE ROID = ? ORDER BY (BillID = 0) DESC, DatePrinted DESC, "
                       "BillID DESC LIMIT 1",
                       -1, &find, nullptr);
    sqlite3_prepare_v2(h, "INSERT INTO Ze18ROHeader (ROID, BillID, RODate, Status) VALUES (?, 0, '2026-12-15 10:00:00', 0)",
                       -1, &insert, nullptr);
    sqlite3_prepare_v2(h,
                       "UPDATE Ze18ROHeader SET InsuranceName = ?, VIN = ?, CarYear = ?, CarMake = ?, CarModel = ?, "
                       "BodyStyle = ?, TrimCode = ?, TrimPackage = ?, BodyHrs = ?, RefinishHrs = ? WHERE ROID = ? AND BillID = ?",
                       -1, &update, nullptr);
    const int positions[] = {2, 6, 7, 8, 9, 10, 14, 15, 17, 18};
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].trimmed().split('|');
        if (fields.size() < 2) break;
        const QByteArray &id = fields[1];
        sqlite3_bind_text(find, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
        int bill = 0;
        const bool found = sqlite3_step(find) == SQLITE_ROW;
        if (found) bill = sqlite3_column_int(find, 0);
        sqlite3_reset(find);
        if (!found) {
            sqlite3_bind_text(insert, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        for (int c = 0; c < 10; ++c)
            sqlite3_bind_text(update, c + 1, fields[positions[c]].constData(), int(fields[positions[c]].size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(update, 11, id.constData(), int(id.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(update, 12, bill);
        sqlite3_step(update);
        sqlite3_reset(update);
    }
    sqlite3_finalize(find);
    sqlite3_finalize(insert);
    sqlite3_finalize(update);
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
}

// The plain import on its own fresh copy of the shop, the seconds it took.
double PlainRun()
{
    sqlite3 *h = nullptr;
    sqlite3_open(FreshCopy(QStringLiteral("plain.mdb")).toUtf8().constData(), &h);
    const double s = bench::Seconds([&] { PlainImport(h); });
    sqlite3_close(h);
    return s;
}

void BM_Import(benchmark::State &state)
{
    const bool mirror = state.range(0) != 0;
    bench::RunPaired(state, mirror ? "CCC import of 2 000 lines with ccc.mdb" : "CCC import of 2 000 lines", PlainRun, [&] {
        if (blnDBOpen) dbMain.Close();
        dbMain = dao::OpenDatabase(FreshCopy());
        blnDBOpen = true;
        QFile::remove(CCCScratchPath());
        if (mirror) CreateCCCTable();
        return bench::Seconds([] { ImportCCCROList(); });
    });
    const int imported = dbMain.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM Ze18ROHeader WHERE InsuranceName = 'Acme Ins'"))
                             .Fields(0).Value().ToLong();
    if (imported != kLines) state.SkipWithError("not every line was imported");
}

BENCHMARK(BM_Import)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    sys::FakeClock clock(QDateTime(QDate(2026, 12, 15), QTime(10, 0, 0)));
    sys::SetClock(&clock);
    g_dir = new QTemporaryDir;
    bench::UseProgramFolder(g_dir->path());
    std::fprintf(stderr, "bench_ccc: generating the shop...\n");
    g_shop = g_dir->filePath(QStringLiteral("shop.mdb"));
    bench::ShopSize size;
    size.products = 20000;
    size.ledgerRows = 20000;
    bench::GenerateShopDatabase(g_shop, size);
    QDir(g_dir->path()).mkpath(QStringLiteral("CCC"));
    WriteList();
    wsMain = &dao::DefaultWorkspace();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (blnDBOpen) dbMain.Close();
    blnDBOpen = false;
    sys::SetClock(nullptr);
    delete g_dir;
    return 0;
}
