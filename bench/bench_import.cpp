// The product import of a 20 000-line file: into an empty shop (every product new, one type-1
// ledger row each), then the same products again with every cost changed and Cost ticked (one
// type-2 row each). The window's ImportToGrid and SaveGridToDB (a fake clock for the closing pause)
// beside plain SQLite reading the same file and writing the same product and ledger rows in one
// transaction, the two interleaved (PairedRuns.h). Prints the median ratio (counter "x_plain"; the
// aim is at most 2).
//   BM_Window/0, BM_Window/1   the import window, preview and save: new products / changed costs
#include "PairedRuns.h"
#include "ShopDbGenerator.h"
#include "core/ModDB.h"
#include "core/ModSettings.h"
#include "platform/dao/Workspace.h"
#include "platform/forms/Controls.h"
#include "platform/system/Clock.h"
#include "products/frmProductImport.h"
#include "winbase/frmStatus.h"
#include "core/zModStatus.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QCheckBox>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <cstdio>

using namespace tb;

namespace {

constexpr int kLines = 20000;
QTemporaryDir *g_dir = nullptr;
QString g_empty, g_files[2];

QString WriteFile(const QString &name, bool changedCosts, int lines = kLines)
{
    QByteArray bytes = "Product ID\tName\tBarcode\tMaker\tUnit\tQty\tCost\tList\tClass\tBillable\tVendor\tOnHand\tMin\t"
                       "Included\tBarcode2\tRef\r\n";
    for (int i = 0; i < lines; ++i) {
        const QByteArray n = QByteArray::number(i);
        const QByteArray cost = QByteArray::number(1 + i % 97 + (changedCosts ? 0.25 : 0), 'f', 2);
        bytes += "I" + n + "\tProduct " + n + "\tIB" + n + "\tMaker " + QByteArray::number(i % 30) + "\tEA\t1\t" + cost +
                 "\t" + QByteArray::number(2 + i % 97) + ".5\tClass " + QByteArray::number(i % 10) + "\tY\tV" +
                 QByteArray::number(i % 20) + "\t" + QByteArray::number(i % 12) + "\t2\tY\t\tR" + n + "\r\n";
    }
    const QString path = g_dir->filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

QString FreshCopy(const QString &name)
{
    const QString path = g_dir->filePath(name);
    QFile::remove(path);
    QFile::copy(g_empty, path);
    return path;
}

void Exec(sqlite3 *h, const char *sql) { sqlite3_exec(h, sql, nullptr, nullptr, nullptr); }

// Reads the file and writes its rows: new products with a type-1 row, or changed costs with a
// type-2 row, in one transaction.
void PlainImport(sqlite3 *h, const QString &file, bool costs)
{
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    const QList<QByteArray> lines = f.readAll().split('\r');
    Exec(h, "BEGIN");
    sqlite3_stmt *product = nullptr, *ledger = nullptr;
    sqlite3_prepare_v2(h,
                       costs ? "UPDATE Ze18Product SET Cost = ?2, DateUpdated = ?3, DateImported = ?3 WHERE ProductID = ?1"
                             : "INSERT INTO Ze18Product (ProductID, ProductName, Barcode, Manufacturer, ReorderUnit, "
                               "ReorderQty, Cost, ListCost, ClassID, Billable, VendorID, OnHandQty, MinimumQty, Included, "
                               "Barcode2, ReferenceID, DateUpdated, DateImported) VALUES (?1, ?4, ?5, ?6, ?7, 1, ?2, ?8, ?9, "
                               "-1, ?10, ?11, 2, -1, '', ?12, ?3, ?3)",
                       -1, &product, nullptr);
    sqlite3_prepare_v2(h,
                       "INSERT INTO Ze18Adjustment (AdjType, ProductID, AdjDate, Cost, ListPrice, AdjQty, OldQty, NewQty, "
                       "VendorID, TechID, Comment) VALUES (?, ?, '2026-12-15 10:00:00', ?, 0, ?, 0, ?, ?, '', '')",
                       -1, &ledger, nullptr);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> cells = lines[i].trimmed().split('\t');
        if (cells.size() != 16) continue;
        sqlite3_bind_text(product, 1, cells[0].constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(product, 2, cells[6].toDouble());
        sqlite3_bind_text(product, 3, "2026-12-15 10:00:00", -1, SQLITE_STATIC);
        if (!costs) {
            sqlite3_bind_text(product, 4, cells[1].constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(product, 5, cells[2].constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(product, 6, cells[3].constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(product, 7, cells[4].constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(product, 8, cells[7].toDouble());
            sqlite3_bind_int(product, 9, cells[8].right(1).toInt() + 1);
            sqlite3_bind_text(product, 10, cells[10].constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(product, 11, cells[11].toDouble());
            sqlite3_bind_text(product, 12, cells[15].constData(), -1, SQLITE_TRANSIENT);
        }
        sqlite3_step(product);
        sqlite3_reset(product);
        sqlite3_bind_int(ledger, 1, costs ? 2 : 1);
        sqlite3_bind_text(ledger, 2, cells[0].constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(ledger, 3, cells[6].toDouble());
        sqlite3_bind_double(ledger, 4, costs ? 0 : cells[11].toDouble());
        sqlite3_bind_double(ledger, 5, costs ? 0 : cells[11].toDouble());
        sqlite3_bind_text(ledger, 6, cells[10].constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(ledger);
        sqlite3_reset(ledger);
    }
    sqlite3_finalize(product);
    sqlite3_finalize(ledger);
    Exec(h, "COMMIT");
}

// The plain import on a fresh copy of the empty shop (the new products first, untimed, when the
// costs change), the seconds it took.
double PlainRun(bool costs)
{
    sqlite3 *h = nullptr;
    sqlite3_open(FreshCopy(QStringLiteral("plain.db")).toUtf8().constData(), &h);
    if (costs) PlainImport(h, g_files[0], false);
    const double s = bench::Seconds([&] { PlainImport(h, g_files[costs ? 1 : 0], costs); });
    sqlite3_close(h);
    return s;
}

double g_previewSeconds = 0, g_saveSeconds = 0;

bool WindowImport(const QString &file, bool costs)
{
    auto *w = forms::Forms::Get<frmProductImport>();
    g_previewSeconds = bench::Seconds([&] { w->ImportToGrid(file); });
    if (costs) w->chkCost->SetValue(1);
    bool saved = false;
    g_saveSeconds = bench::Seconds([&] { saved = w->SaveGridToDB(); });
    w->Unload();
    return saved;
}

void BM_Window(benchmark::State &state)
{
    const bool costs = state.range(0) != 0;
    bench::RunPaired(state, costs ? "Import of changed costs, Cost ticked" : "Import into an empty shop",
                     [&] { return PlainRun(costs); },
                     [&] {
                         if (blnDBOpen) dbMain.Close();
                         dbMain = dao::OpenDatabase(FreshCopy(QStringLiteral("window.db")));
                         blnDBOpen = true;
                         if (costs) WindowImport(g_files[0], false);
                         bool saved = false;
                         const double s = bench::Seconds([&] { saved = WindowImport(g_files[costs ? 1 : 0], costs); });
                         if (!saved) state.SkipWithError("the save failed");
                         return s;
                     });
    state.counters["preview_ms"] = g_previewSeconds * 1000;
    state.counters["save_ms"] = g_saveSeconds * 1000;
    std::fprintf(stderr, "  (last run: preview %.1f ms, save %.1f ms)\n", g_previewSeconds * 1000, g_saveSeconds * 1000);
}

BENCHMARK(BM_Window)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

// Real time for the status routines (the bar and the repaints keep to it), while a wait such as the
// import's closing pause passes at once.
class RunningClock : public sys::Clock {
public:
    explicit RunningClock(QDateTime start) : start_(start) { timer_.start(); }
    QDateTime Now() const override { return start_.addMSecs(MonotonicMs()); }
    int64_t MonotonicMs() const override { return timer_.elapsed() + slept_; }
    void SleepMs(int ms) override { slept_ += ms; }

private:
    QDateTime start_;
    QElapsedTimer timer_;
    int64_t slept_ = 0;
};

// The long save a user waits through: 50 000 known products, every column ticked and changed. No
// floor; its time, and under a display (QT_QPA_PLATFORM=xcb) the status window counting the rows.
void BM_EveryColumn50000(benchmark::State &state)
{
    // The program's own status window, as the user sees it.
    StatusSink *before = CurrentStatusSink();
    SetStatusSink(forms::Forms::Get<frmStatus>());
    HideStatus();     // as the program starts it: collapsed, hidden
    RunningClock clock(sys::Now());
    sys::Clock *fixed = &sys::CurrentClock();
    sys::SetClock(&clock);
    const QString first = WriteFile(QStringLiteral("every1.txt"), false, 50000);
    const QString second = WriteFile(QStringLiteral("every2.txt"), true, 50000);
    for (auto _ : state) {
        if (blnDBOpen) dbMain.Close();
        dbMain = dao::OpenDatabase(FreshCopy(QStringLiteral("every.db")));
        blnDBOpen = true;
        WindowImport(first, false);
        auto *w = forms::Forms::Get<frmProductImport>();
        w->Show();
        w->ImportToGrid(second);
        for (QCheckBox *box : w->fraImportItems->findChildren<QCheckBox *>()) box->setChecked(true);
        bool saved = false;
        const double s = bench::Seconds([&] { saved = w->SaveGridToDB(); });
        w->Unload();
        if (!saved) state.SkipWithError("the save failed");
        state.SetIterationTime(s);
    }
    SetStatusSink(before);
    sys::SetClock(fixed);
}
BENCHMARK(BM_EveryColumn50000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    sys::FakeClock clock(QDateTime(QDate(2026, 12, 15), QTime(10, 0, 0)));
    sys::SetClock(&clock);
    g_dir = new QTemporaryDir;
    g_empty = g_dir->filePath(QStringLiteral("empty.db"));
    bench::ShopSize empty;
    empty.products = 0;
    empty.vendors = 0;
    empty.classes = 0;
    empty.repairOrders = 0;
    empty.purchaseOrders = 0;
    empty.ledgerRows = 0;
    bench::GenerateShopDatabase(g_empty, empty);
    g_files[0] = WriteFile(QStringLiteral("new.txt"), false);
    g_files[1] = WriteFile(QStringLiteral("costs.txt"), true);
    strLogFile = g_dir->filePath(QStringLiteral("bench.log"));
    wsMain = &dao::DefaultWorkspace();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    forms::Forms::Reset();
    if (blnDBOpen) dbMain.Close();
    blnDBOpen = false;
    sys::SetClock(nullptr);
    delete g_dir;
    return 0;
}
