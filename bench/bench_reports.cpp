// The three copies of a 50-line repair-order bill (supplement, shop copy, job cost), each to the
// printer (a PDF file stands in), a PDF file and a JPEG page, on a generated shop (100 000
// products). The floor, measured first in the same run: the same queries through plain SQLite
// and pages of the same texts drawn with plain QPdfWriter and QImage. Aim: x_floor <= 3.
#include "ShopDbGenerator.h"
#include "core/ModDB.h"
#include "core/ModSettings.h"
#include "platform/dao/Workspace.h"
#include "platform/forms/Form.h"
#include "platform/reporting/Layout.h"
#include "platform/reporting/Output.h"
#include "reports/ModReport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <cstdio>

using namespace tb;

namespace {

const char *const kBill = "BENCH50";

struct Shop {
    QTemporaryDir dir;
    QString path;
    Shop() : path(dir.filePath(QStringLiteral("TalBay.mdb")))
    {
        bench::GenerateShopDatabase(path);
        dbMain = dao::OpenDatabase(path);
        wsMain = &dao::DefaultWorkspace();
        blnDBOpen = true;
        strDBFile = path;
        dbMain.Execute("INSERT INTO Ze18Vendor (VendorID, VendorName, Address1, City, State, Zip, WorkPhone) VALUES "
                       "('PRIMARY', 'Coastal Paint Supply', '400 Industrial Way', 'Tigard', 'OR', '97223', '(503) 555-0177')");
        dbMain.Execute("INSERT INTO Ze18ROHeader (ROID, BillID, RODate, Status, CarYear, CarMake, CarModel, DatePrinted) "
                       "VALUES (?, 1, '2024-01-05 09:00:00', 99, '2021', 'Subaru', 'Outback', '2024-01-05 14:05:09')",
                       {QString(kBill)});
        for (int l = 1; l <= 50; ++l)
            dbMain.Execute("INSERT INTO Ze18RODetail (RODetailID, ROID, BillID, ProductID, ProductName, UseLocationID, TechID, "
                           "Qty, ProductCost, ProductList, Billable) VALUES (?, ?, 1, ?, ?, ?, 'T1', ?, ?, ?, ?)",
                           {int32_t(900000 + l), QString(kBill), bench::GeneratedProductID(l * 37),
                            QStringLiteral("Product number %1").arg(l * 37), QStringLiteral("LOC%1").arg(l % 4),
                            double(1 + l % 3), 2.5 + l, 3.75 + l, int32_t(l % 5 ? -1 : 0)});
        udtShopInfo = {"S1", "Bayside Collision", "12 Harbor Road", "Portland", "OR", "97201", "(503) 555-0100"};
        bytROSuplement = bytROShop = bytROJobCost = 1;
        bytROHardCopy = bytROToPDF = bytROToJPG = 1;
        strROPDFPath = dir.filePath("pdf");
        strROJPGPath = dir.filePath("jpg");
        QDir().mkpath(dir.filePath("printed"));
        reporting::SetPrinterStandIn([this](const reporting::PrinterSettings &s) {
            return dir.filePath("printed/" + s.DocumentName + ".pdf");
        });
    }
    ~Shop()
    {
        reporting::SetPrinterStandIn({});
        dbMain.Close();
        blnDBOpen = false;
    }
};

Shop *g_shop = nullptr;
double g_floorSeconds = 0;

struct Line {
    QStringList cells;
};

// One copy by hand: the header and the lines through plain SQLite, one page of their texts.
std::vector<Line> QueryCopy(sqlite3 *db, bool billableOnly)
{
    std::vector<Line> out;
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT h.*, s.StatusName FROM Ze18ROHeader h LEFT JOIN ZE18ROStatus s ON h.Status = s.StatusID "
                       "WHERE h.ROID = ? AND h.BillID = 1",
                       -1, &st, nullptr);
    sqlite3_bind_text(st, 1, kBill, -1, SQLITE_STATIC);
    while (sqlite3_step(st) == SQLITE_ROW) {
        Line l;
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            l.cells << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)));
        out.push_back(l);
    }
    sqlite3_finalize(st);
    sqlite3_prepare_v2(db, "SELECT * FROM Ze18Vendor WHERE VendorID = 'PRIMARY'", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {}
    sqlite3_finalize(st);
    sqlite3_prepare_v2(db,
                       billableOnly ? "SELECT * FROM Ze18RODetail WHERE ROID = ? AND BillID = 1 AND Billable <> 0 "
                                      "ORDER BY UseLocationID, RODetailID"
                                    : "SELECT * FROM Ze18RODetail WHERE ROID = ? AND BillID = 1 ORDER BY UseLocationID, RODetailID",
                       -1, &st, nullptr);
    sqlite3_bind_text(st, 1, kBill, -1, SQLITE_STATIC);
    while (sqlite3_step(st) == SQLITE_ROW) {
        Line l;
        for (int c : {5, 9, 6, 8, 7, 11}) l.cells << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)));
        l.cells << QStringLiteral("$ %1").arg(sqlite3_column_double(st, 9) * sqlite3_column_double(st, 11), 0, 'f', 2);
        out.push_back(l);
    }
    sqlite3_finalize(st);
    return out;
}

void DrawPage(QPainter &p, const std::vector<Line> &lines, double scale)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(static_cast<int>(200 * scale));
    p.setFont(f);
    const double xs[] = {90, 1890, 2790, 5490, 6750, 8010, 9180};
    double y = 500;
    for (const Line &l : lines) {
        for (int c = 0; c < l.cells.size() && c < 7; ++c)
            p.drawText(QRectF((500 + xs[c]) * scale, y * scale, 1700 * scale, 270 * scale), l.cells[c]);
        y += 270;
    }
    p.drawLine(QPointF(500 * scale, y * scale), QPointF(11000 * scale, y * scale));
}

double FloorOnce(sqlite3 *db)
{
    QElapsedTimer t;
    t.start();
    for (int copy = 0; copy < 3; ++copy) {
        const std::vector<Line> lines = QueryCopy(db, copy < 2);
        for (const char *name : {"floor_printed.pdf", "floor.pdf"}) {
            QPdfWriter pdf(g_shop->dir.filePath(QString::fromLatin1(name)));
            pdf.setResolution(1200);
            pdf.setPageSize(QPageSize(QPageSize::Letter));
            QPainter p(&pdf);
            DrawPage(p, lines, 1200.0 / 1440.0);
        }
        QImage page(1275, 1650, QImage::Format_RGB32);
        page.fill(Qt::white);
        {
            QPainter p(&page);
            DrawPage(p, lines, 150.0 / 1440.0);
        }
        page.save(g_shop->dir.filePath("floor.jpg"), "JPG", 90);
    }
    return static_cast<double>(t.nsecsElapsed()) / 1e9;
}

void BM_ThreeCopies_Floor(benchmark::State &state)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(g_shop->path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    double total = 0;
    for (auto _ : state) {
        const double s = FloorOnce(db);
        state.SetIterationTime(s);
        total += s;
    }
    sqlite3_close(db);
    g_floorSeconds = total / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ThreeCopies_Floor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ThreeCopies_PrintRepairOrders(benchmark::State &state)
{
    double total = 0;
    bool ok = true;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        ok = PrintRepairOrders(QString::fromLatin1(kBill), 1, 0, 0, true) && ok;
        const double s = static_cast<double>(t.nsecsElapsed()) / 1e9;
        state.SetIterationTime(s);
        total += s;
    }
    if (!ok) state.SkipWithError("PrintRepairOrders failed");
    if (g_floorSeconds > 0) state.counters["x_floor"] = total / static_cast<double>(state.iterations()) / g_floorSeconds;
}
BENCHMARK(BM_ThreeCopies_PrintRepairOrders)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::fprintf(stderr, "bench_reports: generating a 100 000-product shop...\n");
    g_shop = new Shop;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    forms::Forms::Reset();
    delete g_shop;
    return 0;
}
