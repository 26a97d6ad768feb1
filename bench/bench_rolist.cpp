// The repair-order list under All on the generated shop (20 000 printed bills of 5 lines each):
// RefreshGrid until its first page is ready, beside one grouped plain-SQLite query of the same rows
// and totals on the same connection (the floor: the headers left-joined with the status and their
// lines, summed per bill), the two interleaved (PairedRuns.h). Prints the median ratio (counter
// "x_plain"); the aim is at most 2.
//   BM_RefreshGrid    the window: the list query, the bound grid, the Total List (one query per
//                     row reached, FormatMoney2), column widths fitted to every row (the totals'
//                     range from one aggregate query) and the highlighted row found and shown
#include "BenchProgram.h"
#include "PairedRuns.h"
#include "BenchWindows.h"
#include "ShopDbGenerator.h"
#include "core/ModDB.h"
#include "core/ModSettings.h"
#include "platform/dao/Workspace.h"
#include "platform/forms/Controls.h"
#include "platform/grid/FlexGrid.h"
#include "repair_orders/list/frmROMaintenance.h"
#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <cstdio>

using namespace tb;

namespace {

double PlainGrouped()
{
    const QByteArray sql = QByteArrayLiteral(
        "SELECT h.ROID, h.BillID, h.RODate, s.StatusName, h.Status, "
        "(SELECT SUM(ROUND(COALESCE(d.Qty, 0) * COALESCE(d.ProductList, 0), 2)) FROM Ze18RODetail AS d "
        "WHERE d.ROID = h.ROID AND d.BillID = h.BillID) AS TotalList "
        "FROM Ze18ROHeader AS h LEFT JOIN ZE18ROStatus AS s ON h.Status = s.StatusID ORDER BY h.ROID, h.BillID");
    sqlite3 *h = dbMain.Handle();
    return bench::Seconds([&] { bench::ScanRows(h, sql.constData(), 6); });
}

void BM_RefreshGrid(benchmark::State &state)
{
    auto *list = forms::Forms::Get<frmROMaintenance>();
    list->optAll->SetValue(true);
    bench::RunPaired(state, "RO list RefreshGrid under All", PlainGrouped,
                     [&] { return bench::Seconds([&] { list->RefreshGrid(QStringLiteral("110000")); }); });
    grid::FlexGrid *g = list->grdData;
    // Every row shows its total once reached (read here, after the timing).
    int totalled = 0;
    for (int r = 1; r < g->Rows(); ++r) totalled += g->TextMatrix(r, frmROMaintenance::colTotalList).isEmpty() ? 0 : 1;
    state.counters["rows"] = g->Rows() - 1;
    state.counters["rows_with_total"] = totalled;
}

BENCHMARK(BM_RefreshGrid)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::fprintf(stderr, "bench_rolist: generating the shop...\n");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("TalBay.mdb"));
    bench::ShopSize size;
    size.ledgerRows = 100000;
    bench::GenerateShopDatabase(path, size);
    bench::OpenProgramDatabase(path);
    return bench::RunWindowBenchmarks(argc, argv);
}
