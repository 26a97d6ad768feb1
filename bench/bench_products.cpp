// The product list's RefreshGrid on the generated 100 000-product shop, unfiltered and with the
// Active status and ProductName "12", beside the same SQL and values stepped in plain SQLite
// reading every column as text (the floor), the two interleaved (PairedRuns.h); prints the median
// ratio (counter "x_plain"; the aim is at most 2).
//   BM_RefreshGrid/0, /1       unfiltered / filtered: the window until its first page is ready:
//                              query, bound grid, on-hand colours of the rows reached, widths
//                              fitted to every row, heights
#include "BenchProgram.h"
#include "PairedRuns.h"
#include "BenchWindows.h"
#include "ShopDbGenerator.h"
#include "core/ModDB.h"
#include "core/ModSettings.h"
#include "platform/dao/ProductIDOrder.h"
#include "platform/dao/Workspace.h"
#include "platform/forms/Controls.h"
#include "platform/grid/FlexGrid.h"
#include "products/frmProductMaintenance.h"
#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <cstdio>

using namespace tb;

namespace {

QTemporaryDir *g_dir = nullptr;
QString g_path;

// The window's list query, written out: unfiltered, and with Status = 0 and the name pattern.
QString Query(bool filtered)
{
    QString sql = QStringLiteral(
        "SELECT Ze18Product.ProductID, Ze18Product.ProductName, Ze18Product.ToPrint, Ze18Product.Barcode, "
        "Ze18Product.OnHandQty, Ze18Product.MinimumQty, Ze18Product.VendorID, Ze18Product.Manufacturer, "
        "Ze18Product.Included, ZE18ProductStatus.StatusName, Ze18Product.Status, Ze18Product.Barcode2, "
        "Ze18Product.ClassID, Ze18Product.ReferenceID "
        "FROM Ze18Product LEFT JOIN Ze18Class ON Ze18Product.ClassID = Ze18Class.ClassID "
        "LEFT JOIN ZE18ProductStatus ON Ze18Product.Status = ZE18ProductStatus.StatusID");
    if (filtered) sql += QStringLiteral(" WHERE JetLike(Ze18Product.ProductName, ?) AND Ze18Product.Status = 0");
    return sql + dao::ProductIDOrderBy(QStringLiteral("Ze18Product.ProductID"));
}

// One plain pass over the same rows, the seconds it took.
double PlainPass(bool filtered)
{
    const QByteArray sql = Query(filtered).toUtf8();
    sqlite3 *h = dbMain.Handle();   // the same connection, so the functions are registered
    return bench::Seconds([&] {
        bench::ScanRows(h, sql.constData(), 14, [&](sqlite3_stmt *st) {
            if (filtered) sqlite3_bind_text(st, 1, "*12*", -1, SQLITE_STATIC);
        });
    });
}

void BM_RefreshGrid(benchmark::State &state)
{
    const bool filtered = state.range(0) != 0;
    auto *list = forms::Forms::Get<frmProductMaintenance>();
    if (filtered) {
        list->comboBoxColSelections->SetListIndex(1);
        list->txtFilterDesc->SetText(QStringLiteral("12"));
        list->OptActive->SetValue(true);
        list->cmdApplyFilter->Press();
    } else {
        list->cmdShowAll->Press();
    }
    bench::RunPaired(state, filtered ? "RefreshGrid filtered (Active, ProductName 12)" : "RefreshGrid unfiltered",
                     [&] { return PlainPass(filtered); },
                     [&] { return bench::Seconds([&] { list->RefreshGrid(QString()); }); });
    state.counters["rows"] = list->grdData->Rows() - 1;
}

BENCHMARK(BM_RefreshGrid)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::fprintf(stderr, "bench_products: generating a 100 000-product shop...\n");
    g_dir = new QTemporaryDir;
    g_path = g_dir->filePath(QStringLiteral("TalBay.mdb"));
    bench::GenerateShopDatabase(g_path);
    bench::OpenProgramDatabase(g_path);
    const int rc = bench::RunWindowBenchmarks(argc, argv);
    delete g_dir;
    return rc;
}
