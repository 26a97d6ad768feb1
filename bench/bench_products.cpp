// The product list's RefreshGrid on the generated 100 000-product shop, unfiltered and with the
// Active status and ProductName "12", beside the same SQL and values stepped in plain SQLite
// reading every column as text (the floor). Each window run prints its ratio to the floor
// (counter "x_plain"; the aim is at most 2).
//   BM_Plain/0, BM_Plain/1     plain SQLite, unfiltered / filtered
//   BM_RefreshGrid/0, /1       the window until its first page is ready: query, bound grid, on-hand
//                              colours of the rows reached, widths fitted to every row, heights
#include "BenchProgram.h"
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
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <cstdio>

using namespace tb;

namespace {

QTemporaryDir *g_dir = nullptr;
QString g_path;
double g_plainSeconds[2] = {0, 0};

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

void BM_Plain(benchmark::State &state)
{
    const bool filtered = state.range(0) != 0;
    const QByteArray sql = Query(filtered).toUtf8();
    sqlite3 *h = dbMain.Handle();   // the same connection, so the functions are registered
    int rows = 0;
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        rows = bench::ScanRows(h, sql.constData(), 14, [&](sqlite3_stmt *st) {
            if (filtered) sqlite3_bind_text(st, 1, "*12*", -1, SQLITE_STATIC);
        });
        const double s = t.nsecsElapsed() / 1e9;
        total += s;
        state.SetIterationTime(s);
    }
    g_plainSeconds[filtered ? 1 : 0] = total / double(state.iterations());
    state.counters["rows"] = rows;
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
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        list->RefreshGrid(QString());
        const double s = t.nsecsElapsed() / 1e9;
        total += s;
        state.SetIterationTime(s);
    }
    const double mean = total / double(state.iterations());
    state.counters["rows"] = list->grdData->Rows() - 1;
    const double plain = g_plainSeconds[filtered ? 1 : 0];
    state.counters["plain_ms"] = plain * 1000;
    state.counters["x_plain"] = plain > 0 ? mean / plain : 0;
    std::fprintf(stderr, "RefreshGrid %s: window %.1f ms, plain SQLite %.1f ms, ratio %.2f\n",
                 filtered ? "filtered (Active, ProductName 12)" : "unfiltered", mean * 1000, plain * 1000,
                 plain > 0 ? mean / plain : 0);
}

BENCHMARK(BM_Plain)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RefreshGrid)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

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
