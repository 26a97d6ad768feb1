// Scan to line visible in the repair-order editor and the quote editor on the generated
// 100 000-product shop: a bill of 50 lines open offscreen, one code scanned into the scan box (its
// text, then Enter) until the line is written, selected, painted and the total shown. Beside it the bare product lookup by code in
// plain SQLite on the same connection (the floor). Each editor run prints its ratio to the floor
// (counter "x_plain"); the aim is under 16 ms per scan.
//   BM_PlainLookup         the product query by barcode, stepped in plain SQLite
//   BM_Scan/0              a product new to the bill: a new line
//   BM_Scan/1              a product already on the bill, not the last scan: its line raised
//   BM_Scan/2              the last code again: the selected line raised, the grid reloaded
//   BM_Scan/3              "/C+1" on the selected line: its quantity changed, the grid reloaded
//   BM_QuoteScan/0         the quote editor: a product new to the quote, a new line
//   BM_QuoteScan/1         the quote editor: "/C+1" on the selected line, its row set in place
#include "BenchProgram.h"
#include "BenchWindows.h"
#include "ShopDbGenerator.h"
#include "core/ModDB.h"
#include "core/ModMain.h"
#include "core/ModSettings.h"
#include "platform/dao/Workspace.h"
#include "platform/forms/Controls.h"
#include "platform/grid/FlexGrid.h"
#include "repair_orders/editor/frmROEdit.h"
#include "repair_orders/quote/frmQuote.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <cstdio>

using namespace tb;

namespace {

QTemporaryDir *g_dir = nullptr;
double g_plainSeconds = 0;
int g_bill = 0;

// The generator's barcode of product n.
QString BarcodeOf(int n) { return QStringLiteral("0") + QString::number(700000000 + n); }
// Active products only (the generator makes every 20th inactive).
int ActiveProduct(int k) { return k * 20 + 7; }

void BM_PlainLookup(benchmark::State &state)
{
    const QByteArray sql = QByteArrayLiteral("SELECT * FROM Ze18Product WHERE Barcode = ? OR Barcode2 = ?");
    sqlite3 *h = dbMain.Handle();
    double total = 0;
    int k = 0;
    for (auto _ : state) {
        const QByteArray code = BarcodeOf(ActiveProduct(3000 + (k++ % 1000))).toUtf8();
        QElapsedTimer t;
        t.start();
        bench::ScanRows(h, sql.constData(), 0, [&](sqlite3_stmt *st) {
            sqlite3_bind_text(st, 1, code.constData(), -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 2, code.constData(), -1, SQLITE_STATIC);
        });
        const double s = t.nsecsElapsed() / 1e9;
        total += s;
        state.SetIterationTime(s);
    }
    g_plainSeconds = total / double(state.iterations());
}

// The scan box's Enter as the wedge types it, and everything until the grid is painted.
void ScanAndPaint(ROEditorBase *e, const QString &code)
{
    e->txtBarcode->SetText(code);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(e->txtBarcode, &press);
    QCoreApplication::processEvents();
    e->grdData->viewport()->repaint();
    e->lblTotalList->repaint();
}

// A new bill of 50 lines (an open repair order, Status 0, or a quote, 1), shown in its editor with
// the first line selected and the scan box focused.
template <class Editor> Editor *OpenBill(int status)
{
    const QString roid = QStringLiteral("BENCH%1").arg(++g_bill);
    dbMain.Execute(QStringLiteral("INSERT INTO Ze18ROHeader (ROID, BillID, Status) VALUES (?, 0, ?)"), {roid, status});
    const int first = GetNextCounter(QStringLiteral("Ze18RODetail"), QStringLiteral("RODetailID")).ToLong();
    for (int i = 0; i < 50; ++i)
        dbMain.Execute(QStringLiteral("INSERT INTO Ze18RODetail (RODetailID, BillID, ROID, ProductID, ProductName, Qty, "
                                      "ProductList, Billable, UseLocationID) VALUES (?, 0, ?, ?, 'Line', 1, 2.5, -1, '')"),
                       {first + i, roid, bench::GeneratedProductID(ActiveProduct(i))});
    auto *e = forms::Forms::Get<Editor>();
    e->KeepWindowOpen = false;
    e->ShowItem(roid, 0);
    e->Show();
    e->grdData->Select(1, ROEditorBase::colDetailID);
    e->txtBarcode->SetFocus();
    QCoreApplication::processEvents();
    return e;
}

// Runs the scans of one kind (0 new line, 1 raise, 2 repeat, 3 "/C+1") and reports them.
void RunScans(benchmark::State &state, ROEditorBase *e, int kind, const char *editorName)
{
    if (kind == 2) ScanAndPaint(e, BarcodeOf(ActiveProduct(100)));
    double total = 0;
    int k = 0;
    for (auto _ : state) {
        QString code;
        switch (kind) {
        case 0: code = BarcodeOf(ActiveProduct(200 + k)); break;       // new to the bill
        case 1: code = BarcodeOf(ActiveProduct(k % 2 ? 10 : 20)); break;   // on the bill, alternating
        case 2: code = BarcodeOf(ActiveProduct(100)); break;          // the last scan again
        default: code = QStringLiteral("/C+1"); break;                // the selected line's quantity
        }
        ++k;
        QElapsedTimer t;
        t.start();
        ScanAndPaint(e, code);
        const double s = t.nsecsElapsed() / 1e9;
        total += s;
        state.SetIterationTime(s);
    }
    const double mean = total / double(state.iterations());
    state.counters["lines"] = e->grdData->Rows() - 1;
    state.counters["plain_ms"] = g_plainSeconds * 1000;
    state.counters["x_plain"] = g_plainSeconds > 0 ? mean / g_plainSeconds : 0;
    static const char *const names[] = {"new line", "raise", "repeat", "quantity code"};
    std::fprintf(stderr, "scan to line visible, %s (%s): editor %.2f ms, plain lookup %.3f ms, ratio %.1f\n", editorName,
                 names[kind], mean * 1000, g_plainSeconds * 1000, g_plainSeconds > 0 ? mean / g_plainSeconds : 0);
    e->Unload();
}

void BM_Scan(benchmark::State &state)
{
    const int kind = static_cast<int>(state.range(0));
    RunScans(state, OpenBill<frmROEdit>(0), kind, "repair order");
}

void BM_QuoteScan(benchmark::State &state)
{
    const int kind = static_cast<int>(state.range(0));
    RunScans(state, OpenBill<frmQuote>(1), kind == 0 ? 0 : 3, "quote");
}

BENCHMARK(BM_PlainLookup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_Scan)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_QuoteScan)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::fprintf(stderr, "bench_roedit: generating a 100 000-product shop...\n");
    g_dir = new QTemporaryDir;
    const QString path = g_dir->filePath(QStringLiteral("TalBay.mdb"));
    bench::GenerateShopDatabase(path);
    bench::OpenProgramDatabase(path);
    strCurrentTechID = QStringLiteral("T1");
    const int rc = bench::RunWindowBenchmarks(argc, argv);
    delete g_dir;
    return rc;
}
