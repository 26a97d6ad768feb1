// On a generated shop (100 000 products, 20 000 printed bills of five lines):
// - the three copies of a 50-line repair-order bill (supplement, shop copy, job cost), each to the
//   printer (a PDF file stands in), a PDF file and a JPEG page. The floor, measured first in the
//   same run: the same queries through plain SQLite and pages of the same texts drawn with plain
//   QPdfWriter and QImage. Aim: x_floor <= 3.
// - each management report of the catalogue (profit, open repair orders, technician and inventory
//   usage, usage percentages with their calculation, open purchase orders, valuations, monthly
//   summaries with their four lookups per product, purchases, ledger transactions, physical counts,
//   cabinet events added here) to a PDF file, against its bare queries through plain SQLite in the
//   same run, whole (x_queries) and without writing the PDF (x_run: queries, events and
//   pagination; aim <= 3; x_run_cpu the same in CPU time; both after one untimed round each), the
//   valuation of every product with its page count, and the
//   technician detail by repair order and the transactions of a morning over about 1 000 pages
//   each (aim: under 5 s). TB_BENCH_EACH_RUN set: each timed run's milliseconds on stderr.
#include "ShopDbGenerator.h"
#include "core/ModDB.h"
#include "core/ModSettings.h"
#include "platform/dao/Workspace.h"
#include "platform/forms/Form.h"
#include "platform/reporting/Layout.h"
#include "platform/reporting/Output.h"
#include "platform/dao/ProductIDOrder.h"
#include "reports/ModReport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace tb;

namespace {

// Times the program's print procedures against hand-written SQLite queries over the same generated
// database, and reports the ratios as benchmark counters. Main builds one Shop, which opens the
// global database and points the output settings into a temporary directory; the benchmarks reach
// it through g_shop. Measurements come in pairs in which the floor must run first, because it
// leaves its mean time in g_floorSeconds or in a shared Floor that the second half divides by. If
// the floor was filtered out, that time stays zero and the ratio is left off. The SQL of a bare
// query and the arguments of its print procedure are kept side by side and must select the same
// period, vendor and status.
const char *const kBill = "BENCH50";

// Owns the temporary directory and sets the program's globals for the whole run. The directory is
// declared before path because path is computed from it, and as a member it is removed only after
// the destructor body has closed the database.
struct Shop {
    QTemporaryDir dir;
    QString path;
    Shop() : path(dir.filePath(QStringLiteral("TalBay.mdb")))
    {
        bench::GenerateShopDatabase(path);
        // The print procedures take no connection argument; they are run with these globals set as
        // for an open shop database.
        dbMain = dao::OpenDatabase(path);
        wsMain = &dao::DefaultWorkspace();
        blnDBOpen = true;
        strDBFile = path;
        dbMain.Execute("INSERT INTO Ze18Vendor (VendorID, VendorName, Address1, City, State, Zip, WorkPhone) VALUES "
                       "('PRIMARY', 'Coastal Paint Supply', '400 Industrial Way', 'Tigard', 'OR', '97223', '(503) 555-0177')");
        // Status 99 together with a DatePrinted makes this a printed bill, so it also falls inside
        // the January reports that filter on both.
        dbMain.Execute("INSERT INTO Ze18ROHeader (ROID, BillID, RODate, Status, CarYear, CarMake, CarModel, DatePrinted) "
                       "VALUES (?, 1, '2024-01-05 09:00:00', 99, '2021', 'Subaru', 'Outback', '2024-01-05 14:05:09')",
                       {QString(kBill)});
        for (int l = 1; l <= 50; ++l)
            dbMain.Execute("INSERT INTO Ze18RODetail (RODetailID, ROID, BillID, ProductID, ProductName, UseLocationID, TechID, "
                           "Qty, ProductCost, ProductList, Billable) VALUES (?, ?, 1, ?, ?, ?, 'T1', ?, ?, ?, ?)",
                           {int32_t(900000 + l), QString(kBill), bench::GeneratedProductID(l * 37),
                            QStringLiteral("Product number %1").arg(l * 37), QStringLiteral("LOC%1").arg(l % 4),
                            double(1 + l % 3), 2.5 + l, 3.75 + l, int32_t(l % 5 ? -1 : 0)});
        // The cabinet's events of January, which no part of the program writes: one every four minutes.
        wsMain->BeginTrans();
        // Event 9999 lies 2 399 760 seconds after the start, which is January 28 at 18:36, so the
        // whole series stays inside the January range of the cabinet report.
        for (int e = 0; e < 10000; ++e)
            dbMain.Execute("INSERT INTO Ze18LockCab (TechID, TechName, DateUpdated, LockNumber, Unlock, HandleOpen) "
                           "VALUES (?, ?, ?, ?, ?, ?)",
                           {QStringLiteral("T%1").arg(e % 10), QStringLiteral("Tech %1").arg(e % 10),
                            QDateTime(QDate(2024, 1, 1), QTime(0, 0)).addSecs(e * 240), int16_t(1 + e % 4),
                            e % 2 ? true : false, e % 3 ? true : false});
        // One transaction around the inserts spares a commit for each of the 10 000 rows.
        wsMain->CommitTrans();
        udtShopInfo = {"S1", "Bayside Collision", "12 Harbor Road", "Portland", "OR", "97201", "(503) 555-0100"};
        // Switches on the three copies and the three outputs, which is the work FloorOnce
        // imitates.
        bytROSuplement = bytROShop = bytROJobCost = 1;
        bytROHardCopy = bytROToPDF = bytROToJPG = 1;
        strROPDFPath = dir.filePath("pdf");
        strROJPGPath = dir.filePath("jpg");
        QDir().mkpath(dir.filePath("printed"));
        // The callback keeps this pointer, so it must not outlive the Shop; the destructor takes
        // it out again. It names the file after the document, so printing a document of the same
        // name again gives the same path.
        reporting::SetPrinterStandIn([this](const reporting::PrinterSettings &s) {
            return dir.filePath("printed/" + s.DocumentName + ".pdf");
        });
    }
    ~Shop()
    {
        // Cleared first, since the callback reads dir through this object.
        reporting::SetPrinterStandIn({});
        dbMain.Close();
        blnDBOpen = false;
    }
};

// Set in main before the benchmarks run and deleted after them; the benchmark functions use it
// without a check.
Shop *g_shop = nullptr;
// Mean seconds of one floor round, or zero as long as BM_ThreeCopies_Floor has not run.
double g_floorSeconds = 0;

// One drawn row. The header record and the detail lines share this shape, so DrawPage needs no
// distinction between them.
struct Line {
    QStringList cells;
};

// One copy by hand: the header and the lines through plain SQLite, one page of their texts.
std::vector<Line> QueryCopy(sqlite3 *db, bool billableOnly)
{
    std::vector<Line> out;
    sqlite3_stmt *st = nullptr;
    // The header record becomes the first Line with its columns in table order; DrawPage later
    // draws only the first seven of them.
    sqlite3_prepare_v2(db,
                       "SELECT h.*, s.StatusName FROM Ze18ROHeader h LEFT JOIN ZE18ROStatus s ON h.Status = s.StatusID "
                       "WHERE h.ROID = ? AND h.BillID = 1",
                       -1, &st, nullptr);
    // SQLITE_STATIC spares a copy and is valid because kBill points to a literal that lives as
    // long as the program.
    sqlite3_bind_text(st, 1, kBill, -1, SQLITE_STATIC);
    while (sqlite3_step(st) == SQLITE_ROW) {
        Line l;
        // A NULL column yields a null pointer, which fromUtf8 turns into an empty QString, so the
        // cell count stays equal to the column count.
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            l.cells << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)));
        out.push_back(l);
    }
    sqlite3_finalize(st);
    sqlite3_prepare_v2(db, "SELECT * FROM Ze18Vendor WHERE VendorID = 'PRIMARY'", -1, &st, nullptr);
    // The row is fetched only for its cost; its values are not drawn.
    while (sqlite3_step(st) == SQLITE_ROW) {}
    sqlite3_finalize(st);
    // Both variants sort by location and then by line ID, so the order is fixed within a location.
    // The billable one returns 40 lines, the other 50.
    sqlite3_prepare_v2(db,
                       billableOnly ? "SELECT * FROM Ze18RODetail WHERE ROID = ? AND BillID = 1 AND Billable <> 0 "
                                      "ORDER BY UseLocationID, RODetailID"
                                    : "SELECT * FROM Ze18RODetail WHERE ROID = ? AND BillID = 1 ORDER BY UseLocationID, RODetailID",
                       -1, &st, nullptr);
    sqlite3_bind_text(st, 1, kBill, -1, SQLITE_STATIC);
    while (sqlite3_step(st) == SQLITE_ROW) {
        Line l;
        // These are positions in the result of SELECT *, so they depend on the column order of
        // Ze18RODetail. A column inserted before position 11 would shift the cells without any
        // error.
        for (int c : {5, 9, 6, 8, 7, 11}) l.cells << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)));
        // The seventh cell is computed from columns 9 and 11 as numbers, with two decimals: 3
        // times 7.5 gives "$ 22.50".
        l.cells << QStringLiteral("$ %1").arg(sqlite3_column_double(st, 9) * sqlite3_column_double(st, 11), 0, 'f', 2);
        out.push_back(l);
    }
    sqlite3_finalize(st);
    return out;
}

// Draws in units of 1/1440 inch and multiplies by scale, so one set of coordinates serves both the
// 1200 dpi PDF and the 150 dpi picture.
void DrawPage(QPainter &p, const std::vector<Line> &lines, double scale)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    // The cast cuts the fraction: 200 units become 166 pixels at 1200 dpi and 20 pixels at 150
    // dpi.
    f.setPixelSize(static_cast<int>(200 * scale));
    p.setFont(f);
    // Left edges of the seven cells, counted from a margin of 500. The last cell ends at 500 +
    // 9180 + 1700 = 11380, within the 12240 units of a Letter page's width.
    const double xs[] = {90, 1890, 2790, 5490, 6750, 8010, 9180};
    double y = 500;
    for (const Line &l : lines) {
        // The bound of seven protects xs, because the header line can carry more cells than there
        // are positions.
        for (int c = 0; c < l.cells.size() && c < 7; ++c)
            p.drawText(QRectF((500 + xs[c]) * scale, y * scale, 1700 * scale, 270 * scale), l.cells[c]);
        // There is no page break. With 51 lines y ends at 500 + 51 * 270 = 14270, still below the
        // 15840 units of a Letter page's height.
        y += 270;
    }
    p.drawLine(QPointF(500 * scale, y * scale), QPointF(11000 * scale, y * scale));
}

// Does the three copies once by hand and returns the elapsed seconds, with queries, drawing and
// file writing all inside the clock.
double FloorOnce(sqlite3 *db)
{
    QElapsedTimer t;
    t.start();
    for (int copy = 0; copy < 3; ++copy) {
        // Copies 0 and 1 take the billable lines only, copy 2 takes them all.
        const std::vector<Line> lines = QueryCopy(db, copy < 2);
        for (const char *name : {"floor_printed.pdf", "floor.pdf"}) {
            QPdfWriter pdf(g_shop->dir.filePath(QString::fromLatin1(name)));
            pdf.setResolution(1200);
            pdf.setPageSize(QPageSize(QPageSize::Letter));
            // Declared after the writer and therefore destroyed before it, so painting ends while
            // the writer still exists. Both are gone at the end of the loop body, which keeps
            // finishing the file inside the timing.
            QPainter p(&pdf);
            DrawPage(p, lines, 1200.0 / 1440.0);
        }
        // 1275 by 1650 pixels is 8.5 by 11 inches at 150 dpi, matching the scale passed below.
        QImage page(1275, 1650, QImage::Format_RGB32);
        page.fill(Qt::white);
        {
            // The inner scope ends the painter before the image is saved.
            QPainter p(&page);
            DrawPage(p, lines, 150.0 / 1440.0);
        }
        page.save(g_shop->dir.filePath("floor.jpg"), "JPG", 90);
    }
    return static_cast<double>(t.nsecsElapsed()) / 1e9;
}

// Runs before BM_ThreeCopies_PrintRepairOrders, because benchmarks run in the order of
// registration and this one is registered first. It leaves its mean behind for that one to divide
// by.
void BM_ThreeCopies_Floor(benchmark::State &state)
{
    sqlite3 *db = nullptr;
    // A connection of its own, apart from dbMain. Read-only is enough here, as QueryCopy only
    // selects.
    sqlite3_open_v2(g_shop->path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    double total = 0;
    for (auto _ : state) {
        const double s = FloorOnce(db);
        // With UseManualTime this value is what counts for the iteration, not the time the library
        // measures around the loop body.
        state.SetIterationTime(s);
        total += s;
    }
    sqlite3_close(db);
    g_floorSeconds = total / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ThreeCopies_Floor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Prints the same bill through the program and relates the mean to the floor.
void BM_ThreeCopies_PrintRepairOrders(benchmark::State &state)
{
    double total = 0;
    bool ok = true;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // The call stands left of the &&, so it is still made after an earlier iteration has
        // failed; the other way round, short-circuiting would skip the work and time nothing.
        ok = PrintRepairOrders(QString::fromLatin1(kBill), 1, 0, 0, true) && ok;
        const double s = static_cast<double>(t.nsecsElapsed()) / 1e9;
        state.SetIterationTime(s);
        total += s;
    }
    if (!ok) state.SkipWithError("PrintRepairOrders failed");
    // Mean of this benchmark over the mean of the floor: 1.5 s in 5 iterations is 0.3 s, and with
    // a floor of 0.1 s the counter shows 3.
    if (g_floorSeconds > 0) state.counters["x_floor"] = total / static_cast<double>(state.iterations()) / g_floorSeconds;
}
BENCHMARK(BM_ThreeCopies_PrintRepairOrders)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// ---- the management reports ----

const QDateTime kJanuary(QDate(2024, 1, 1), QTime(0, 0)), kJanuaryEnd(QDate(2024, 1, 31), QTime(23, 59, 59));
// About 5 700 repair orders of one technician each: some 1 000 pages of the detail by repair order.
const QDateTime kLongEnd(QDate(2024, 2, 9), QTime(23, 59, 59));

// Gives a plain SQLite connection the program's own sort value for product IDs, so that the bare
// queries sort with the same function.
void SqlProductIDSortValue(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    // SQL NULL arrives as a null pointer and is passed on as an empty text, so such a row still
    // gets a sort value.
    sqlite3_result_double(ctx, dao::ProductIDSortValue(QString::fromUtf8(text ? text : "")));
}

// A statement with its text values, stepped to its end with every column read.
struct Bare {
    std::string sql;
    // Bound in order to the question marks of sql, so their number and sequence must match the
    // text.
    std::vector<std::string> values;
};

// Writes year first and zero-padded, so comparing the texts also compares the times. BETWEEN
// includes both ends, hence range ends such as 23:59:59.
std::string Stamp(const QDateTime &t) { return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString(); }

// Runs the statements in order on one connection and returns the elapsed seconds. Preparing,
// binding and finalizing are inside the clock; building the SQL texts is left to the caller.
double RunBare(sqlite3 *db, const std::vector<Bare> &statements)
{
    QElapsedTimer t;
    t.start();
    for (const Bare &b : statements) {
        sqlite3_stmt *st = nullptr;
        // A statement that does not prepare is reported on stderr and passed over, so its work is
        // absent from the returned time.
        if (sqlite3_prepare_v2(db, b.sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "bench_reports: %s\n  %s\n", sqlite3_errmsg(db), b.sql.c_str());
            continue;
        }
        // SQLite numbers parameters from 1, the vector from 0.
        for (size_t i = 0; i < b.values.size(); ++i)
            sqlite3_bind_text(st, static_cast<int>(i + 1), b.values[i].c_str(), -1, SQLITE_TRANSIENT);
        // Asking for the text makes SQLite produce every column, numbers included, and
        // DoNotOptimize keeps the compiler from dropping the unused result.
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(st); ++c) benchmark::DoNotOptimize(sqlite3_column_text(st, c));
        sqlite3_finalize(st);
    }
    return static_cast<double>(t.nsecsElapsed()) / 1e9;
}

// The join needs both ROID and BillID, because a repair order can have several bills; by ROID
// alone each line would be repeated for every bill. The fragment starts with a space and FROM, so
// a column list must stand before it.
const char *const kLines = " FROM Ze18RODetail INNER JOIN Ze18ROHeader ON Ze18RODetail.ROID = Ze18ROHeader.ROID AND "
                           "Ze18RODetail.BillID = Ze18ROHeader.BillID";
const char *const kTech = " LEFT JOIN Ze18Technician ON Ze18RODetail.TechID = Ze18Technician.TechID";
// Used as the tail of a sort. It ends in the line's own ID, which settles the order of lines that
// are equal in the keys before it.
const char *const kLineOrder = "Ze18RODetail.ROID, Ze18RODetail.BillID, Ze18RODetail.RODetailID";

// Turns a column name into the program's product order keys for an ORDER BY. They come from the
// same function family as SqlProductIDSortValue, which is registered before these queries are
// prepared.
std::string ProductOrder(const char *column) { return dao::ProductIDOrderKeys(QString::fromLatin1(column)).toStdString(); }

// Builds the single query of a technician report. The summaries count printed bills, by Status 99
// and DatePrinted; the details take bills of any status by RODate. The end is a parameter because
// the 1 000-page variant runs past January.
std::vector<Bare> TechQueries(const std::string &columns, bool summary, const std::string &order, const QDateTime &end)
{
    return {{"SELECT " + columns + kLines + kTech +
                 (summary ? " WHERE Ze18ROHeader.Status = 99 AND Ze18ROHeader.DatePrinted BETWEEN ? AND ?"
                          : " WHERE Ze18ROHeader.RODate BETWEEN ? AND ?") +
                 " ORDER BY " + order,
             {Stamp(kJanuary), Stamp(end)}}};
}

// Builds the usage listing for January, for one vendor or, with a null pointer, for all of them.
std::vector<Bare> UsageQueries(const char *vendor)
{
    std::string sql = std::string("SELECT Ze18RODetail.ProductID, Ze18RODetail.ProductName, Ze18Product.VendorID, "
                                  "Ze18Class.ClassName, Ze18RODetail.Qty, Ze18RODetail.ProductCost, "
                                  "Ze18RODetail.ProductList, Ze18RODetail.Billable") +
                      kLines +
                      " LEFT JOIN Ze18Product ON Ze18RODetail.ProductID = Ze18Product.ProductID LEFT JOIN Ze18Class ON "
                      "Ze18Product.ClassID = Ze18Class.ClassID WHERE Ze18ROHeader.RODate BETWEEN ? AND ?";
    std::vector<std::string> values{Stamp(kJanuary), Stamp(kJanuaryEnd)};
    // Clause and value are added together, which keeps the question marks and the values in step.
    // Filtering on the left-joined product also drops lines whose product is not found, since
    // their VendorID is NULL.
    if (vendor) {
        sql += " AND Ze18Product.VendorID = ?";
        values.push_back(vendor);
    }
    sql += " ORDER BY " + ProductOrder("Ze18RODetail.ProductID") + ", " + kLineOrder;
    return {{sql, values}};
}

// The usage calculation's statements (its grouped query, the reset and one update per used
// product, in one transaction) and the listing.
std::vector<Bare> PercentageQueries(sqlite3 *db, const char *vendor)
{
    // The order matters: element 1 is read back below by its index, and the reset must precede the
    // updates or it would wipe them.
    std::vector<Bare> out{{"BEGIN", {}},
                          {"SELECT p.ProductID AS ProductID, SUM(d.Qty) AS Used FROM Ze18Product AS p INNER JOIN "
                           "Ze18RODetail AS d ON d.ProductID = p.ProductID INNER JOIN Ze18ROHeader AS h ON h.ROID = "
                           "d.ROID AND h.BillID = d.BillID WHERE h.RODate BETWEEN ? AND ? GROUP BY p.ProductID",
                           {Stamp(kJanuary), Stamp(kJanuaryEnd)}},
                          {"UPDATE Ze18Product SET RptQtyUsed = 0, RptPercentUsed = 0", {}}};
    // Runs the grouped query once while the list is being built, to learn which products need an
    // update. RunBare runs it again as element 1, and that second run is the one timed.
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, out[1].sql.c_str(), -1, &st, nullptr);
    // The values are copied at binding, so out may grow and move its elements while this statement
    // is still being stepped.
    for (size_t i = 0; i < out[1].values.size(); ++i)
        sqlite3_bind_text(st, static_cast<int>(i + 1), out[1].values[i].c_str(), -1, SQLITE_TRANSIENT);
    // One update per used product: three of them make a list of eight statements, with BEGIN, the
    // query, the reset, COMMIT and the listing around them. RptPercentUsed gets a constant 1, as
    // only the cost of the write matters here. The quantity is bound as text with six decimals,
    // such as 12.500000.
    while (sqlite3_step(st) == SQLITE_ROW)
        out.push_back({"UPDATE Ze18Product SET RptQtyUsed = ?, RptPercentUsed = 1 WHERE ProductID = ?",
                       {std::to_string(sqlite3_column_double(st, 1)),
                        reinterpret_cast<const char *>(sqlite3_column_text(st, 0))}});
    sqlite3_finalize(st);
    // Ends the transaction before the listing is added, so the listing reads and sorts by the
    // committed quantities.
    out.push_back({"COMMIT", {}});
    std::string sql = "SELECT Ze18Product.*, Ze18Class.ClassName FROM Ze18Product LEFT JOIN Ze18Class ON "
                      "Ze18Product.ClassID = Ze18Class.ClassID WHERE Ze18Product.Status = 0";
    std::vector<std::string> values;
    if (vendor) {
        sql += " AND Ze18Product.VendorID = ?";
        values.push_back(vendor);
    }
    // Most used first; products with equal use, among them those reset to zero, follow in product
    // order.
    out.push_back({sql + " ORDER BY Ze18Product.RptQtyUsed DESC, " + ProductOrder("Ze18Product.ProductID"), values});
    return out;
}

// The bare queries' time per iteration, elapsed and as the process's CPU time.
struct Floor {
    // Stays zero until the _Queries benchmark of the report has filled it, and the _ToPdf
    // benchmark tests for that before dividing.
    double wall = 0, cpu = 0;
};

// Counts the CPU time of the whole process, including its other threads, so it can exceed the
// elapsed time. Only the difference of two calls is used.
double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Pairs a print procedure with the bare work it is measured against.
struct ManagementReport {
    // Becomes the middle of both benchmark names, as in BM_POOpen_Queries and BM_POOpen_ToPdf.
    const char *name;
    // Returns the print procedure's own success value; false marks the benchmark as failed.
    std::function<bool()> run;
    // Takes the connection because PercentageQueries has to query it while building its list. The
    // reports that set floor return an empty list here.
    std::function<std::vector<Bare>(sqlite3 *)> bare;
    // Set where the floor is more than a list of statements (the monthly lookups per product).
    std::function<double(sqlite3 *)> floor = nullptr;
};

// ---- the valuation, monthly, purchase, ledger and cabinet reports ----

const std::string kProductRows = "SELECT Ze18Product.*, Ze18Class.ClassName FROM Ze18Product LEFT JOIN Ze18Class ON "
                                 "Ze18Product.ClassID = Ze18Class.ClassID";

// Builds a product listing. A where text with a question mark needs a vendor, and one without
// needs a null pointer. With includedFirst the Included column leads the sort, NULL counting as 0,
// and product order decides within equal values.
std::vector<Bare> ValuationQueries(const std::string &where, bool includedFirst, const char *vendor)
{
    std::vector<std::string> values;
    if (vendor) values.push_back(vendor);
    return {{kProductRows + where + " ORDER BY " + (includedFirst ? "IFNULL(Ze18Product.Included, 0), " : "") +
                 ProductOrder("Ze18Product.ProductID"),
             values}};
}

// The monthly floor: the listing, then per product its snapshot row and its three sums, each
// statement prepared once and stepped with the product's ID.
double MonthlyFloor(sqlite3 *db, const std::string &where, const char *vendor)
{
    QElapsedTimer t;
    t.start();
    // The listing stays open while the other two are stepped and reset for each of its rows, which
    // is why they are separate statements.
    sqlite3_stmt *rows = nullptr, *start = nullptr, *sums = nullptr;
    const std::string listing = kProductRows + where + " ORDER BY IFNULL(Ze18Product.Included, 0), " +
                                ProductOrder("Ze18Product.ProductID");
    sqlite3_prepare_v2(db, listing.c_str(), -1, &rows, nullptr);
    if (vendor) sqlite3_bind_text(rows, 1, vendor, -1, SQLITE_STATIC);
    // The first of the four lookups, over single rows of type 7, not a sum.
    sqlite3_prepare_v2(db, "SELECT AdjQty, Cost FROM Ze18Adjustment WHERE AdjType = 7 AND AdjDate BETWEEN ? AND ? AND "
                           "ProductID = ?", -1, &start, nullptr);
    // One statement serves three sums, with the type as its first parameter.
    sqlite3_prepare_v2(db, "SELECT SUM(AdjQty) AS SumOfAdjQty, SUM(AdjQty * Cost) AS SumOfAdjCost FROM Ze18Adjustment "
                           "WHERE AdjType = ? AND AdjDate BETWEEN ? AND ? AND ProductID = ?", -1, &sums, nullptr);
    // Named variables, because SQLITE_STATIC below only stores the pointers; the texts must live
    // until the statements are finalized.
    const std::string from = Stamp(kJanuary), to = Stamp(kJanuaryEnd);
    // Bindings survive sqlite3_reset, so the dates are bound once here and only the type and the
    // product ID change inside the loop.
    sqlite3_bind_text(start, 1, from.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(start, 2, to.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(sums, 2, from.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(sums, 3, to.c_str(), -1, SQLITE_STATIC);
    while (sqlite3_step(rows) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(rows); ++c) benchmark::DoNotOptimize(sqlite3_column_text(rows, c));
        // Column 0 is the first column of Ze18Product.*, used as the product ID. It is copied
        // because SQLite's pointer does not outlast the row.
        const std::string id = reinterpret_cast<const char *>(sqlite3_column_text(rows, 0));
        sqlite3_bind_text(start, 3, id.c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(start) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_double(start, 0));
        // SQLite refuses new bindings on a statement that has been stepped and not reset, so
        // without this the next product could not be bound.
        sqlite3_reset(start);
        // Three sums after the one row lookup make four per product, so a listing of 1 000
        // products costs 4 000 lookups.
        for (int type : {5, 6, 4}) {
            sqlite3_bind_int(sums, 1, type);
            sqlite3_bind_text(sums, 4, id.c_str(), -1, SQLITE_TRANSIENT);
            while (sqlite3_step(sums) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_double(sums, 1));
            sqlite3_reset(sums);
        }
    }
    sqlite3_finalize(rows);
    sqlite3_finalize(start);
    sqlite3_finalize(sums);
    return static_cast<double>(t.nsecsElapsed()) / 1e9;
}

// Ends without a FROM so that PrintPODetail's query can add the order's ID and date before
// kPurchaseRows follows.
const std::string kPurchaseColumns = "SELECT Ze18PODetail.ProductID, Ze18PODetail.ProductName, Ze18Product.VendorID, "
                                     "Ze18Class.ClassName, Ze18PODetail.QtyOrdered, Ze18PODetail.ProductCost, "
                                     "Ze18PODetail.ProductList";
// Carries two question marks for the period and ends inside the WHERE clause, so a sort can be
// appended directly.
const std::string kPurchaseRows = " FROM Ze18PODetail INNER JOIN Ze18POHeader ON Ze18PODetail.POID = Ze18POHeader.POID "
                                  "LEFT JOIN Ze18Product ON Ze18PODetail.ProductID = Ze18Product.ProductID LEFT JOIN "
                                  "Ze18Class ON Ze18Product.ClassID = Ze18Class.ClassID WHERE Ze18POHeader.PODate "
                                  "BETWEEN ? AND ? AND Ze18POHeader.Status <> 0";
// The left joins here and in kLedgerTech keep movements whose product or technician is not found.
const std::string kLedger = " FROM Ze18Adjustment LEFT JOIN Ze18Product ON Ze18Adjustment.ProductID = "
                            "Ze18Product.ProductID";
const std::string kLedgerTech = " LEFT JOIN Ze18Technician ON Ze18Adjustment.TechID = Ze18Technician.TechID";
// About 17 000 movements of the first day: some 1 000 pages of three-line rows.
const QDateTime kDayOne(QDate(2024, 1, 1), QTime(0, 0)), kDayOneEnd(QDate(2024, 1, 1), QTime(23, 59, 59));
// Upper bound of both the transactions report and its bare query; moving it changes the page count
// that the report's name promises.
const QDateTime kMorningEnd(QDate(2024, 1, 1), QTime(14, 17, 47));

// Lists the reports outside the repair-order group. The arguments of each print call and the WHERE
// clause beside it describe the same selection, so one must not be changed without the other.
std::vector<ManagementReport> MoreReports()
{
    // Captured by value in the lambdas below, which are called long after this function has
    // returned.
    const std::vector<std::string> month{Stamp(kJanuary), Stamp(kJanuaryEnd)};
    return {
        {"InventoryValuationByProductID_AllProducts", [] { return PrintInventoryValuationByProductID(0, 5, 0, 0); },
         [](sqlite3 *) { return ValuationQueries("", false, nullptr); }},
        {"InventoryValuationByIncluded", [] { return PrintInventoryValuationByIncluded(1, 1, 0, 0); },
         [](sqlite3 *) { return ValuationQueries(" WHERE Status = 0 AND OnHandQty > 0", true, nullptr); }},
        {"InventoryValuationByVendor", [] { return PrintInventoryValuationByVendor(1, 1, 0, 0, "V1"); },
         [](sqlite3 *) { return ValuationQueries(" WHERE Status = 0 AND OnHandQty > 0 AND VendorID = ?", false, "V1"); }},
        {"MonthInventorySummaryByIncluded", [] { return PrintMonthInventorySummaryByIncluded(kJanuary, 0, 1, 0, 0); },
         [](sqlite3 *) { return std::vector<Bare>{}; },
         [](sqlite3 *db) { return MonthlyFloor(db, " WHERE Status = 0", nullptr); }},
        {"MonthInventorySummaryByVendor", [] { return PrintMonthInventorySummaryByVendor(kJanuary, 0, 1, 0, 0, "V1"); },
         [](sqlite3 *) { return std::vector<Bare>{}; },
         [](sqlite3 *db) { return MonthlyFloor(db, " WHERE Status = 0 AND VendorID = ?", "V1"); }},
        {"InventoryPurchase", [] { return PrintInventoryPurchase(kJanuary, kJanuaryEnd, 0, 0); },
         [=](sqlite3 *) {
             // The detail ID closes the sort, because a product can occur in several orders and
             // product order alone would leave those rows open.
             return std::vector<Bare>{{kPurchaseColumns + kPurchaseRows + " ORDER BY " +
                                           ProductOrder("Ze18PODetail.ProductID") + ", Ze18PODetail.PODetailID",
                                       month}};
         }},
        {"PODetail", [] { return PrintPODetail(kJanuary, kJanuaryEnd, 0, 0); },
         [=](sqlite3 *) {
             // Same rows as the purchase listing, with two more columns and grouped by order
             // through the sort on date and order ID.
             return std::vector<Bare>{{kPurchaseColumns + ", Ze18POHeader.POID, Ze18POHeader.PODate" + kPurchaseRows +
                                           " ORDER BY Ze18POHeader.PODate, Ze18POHeader.POID, " +
                                           ProductOrder("Ze18PODetail.ProductID") + ", Ze18PODetail.PODetailID",
                                       month}};
         }},
        {"InventoryTransactionsByDate_1000Pages",
         [] { return PrintInventoryTransactionsByDate("", kDayOne, kMorningEnd, 0, 0); },
         [](sqlite3 *) {
             // IFNULL keeps movements without a type: NULL <> 7 is not true in SQL, so a plain
             // comparison would drop them along with type 7.
             return std::vector<Bare>{
                 {"SELECT Ze18Adjustment.*, Ze18Product.ProductName, ZE18AdjustmentType.AdjName, Ze18Technician.TechName" +
                      kLedger + " LEFT JOIN ZE18AdjustmentType ON Ze18Adjustment.AdjType = ZE18AdjustmentType.AdjID" +
                      kLedgerTech +
                      " WHERE Ze18Adjustment.AdjDate BETWEEN ? AND ? AND IFNULL(Ze18Adjustment.AdjType, 0) <> 7 ORDER BY "
                      "Ze18Adjustment.AdjDate, " + ProductOrder("Ze18Adjustment.ProductID") + ", Ze18Adjustment.AdjType",
                  {Stamp(kDayOne), Stamp(kMorningEnd)}}};
         }},
        {"InventoryPhysicalByProductID", [] { return PrintInventoryPhysicalByProductID(kDayOne, kDayOneEnd, 0, 0, 0); },
         [](sqlite3 *) {
             // Only movements of type 4, limited to the first day.
             return std::vector<Bare>{{"SELECT Ze18Adjustment.*, Ze18Product.ProductName, Ze18Technician.TechName" +
                                           kLedger + kLedgerTech +
                                           " WHERE Ze18Adjustment.AdjType = 4 AND Ze18Adjustment.AdjDate BETWEEN ? AND ? "
                                           "ORDER BY " + ProductOrder("Ze18Adjustment.ProductID") +
                                           ", Ze18Adjustment.AdjDate",
                                       {Stamp(kDayOne), Stamp(kDayOneEnd)}}};
         }},
        {"LockedCabinetActivity", [] { return PrintLockedCabinetActivity(kJanuary, kJanuaryEnd, 0, 0); },
         [=](sqlite3 *) {
             // The date is enough as the sort, since the generated events are four minutes apart
             // and do not tie.
             return std::vector<Bare>{
                 {"SELECT * FROM Ze18LockCab WHERE DateUpdated BETWEEN ? AND ? ORDER BY DateUpdated", month}};
         }},
    };
}

// The left join keeps bills that have no totals row; their sums come out NULL.
const std::string kBills = " FROM Ze18ROHeader LEFT JOIN RODetailTotal ON Ze18ROHeader.ROID = RODetailTotal.ROID AND "
                           "Ze18ROHeader.BillID = RODetailTotal.BillID";
// Starts with SELECT, unlike the column lists further down, to which TechQueries adds that word
// itself.
const std::string kProfitColumns = "SELECT Ze18ROHeader.BillID, Ze18ROHeader.ROID, Ze18ROHeader.RODate, "
                                   "Ze18ROHeader.DatePrinted, RODetailTotal.SumofExtendedCost, "
                                   "RODetailTotal.SumofExtendedList";
// Ends in ORDER BY, so sort columns must follow; the two profit reports differ only in those.
const std::string kPrinted = " WHERE Ze18ROHeader.DatePrinted BETWEEN ? AND ? AND Ze18ROHeader.Status = 99 ORDER BY ";
const std::string kSummaryColumns = "Ze18RODetail.BillID, Ze18RODetail.ROID, Ze18RODetail.TechID, Ze18RODetail.Qty, "
                                    "Ze18RODetail.ProductCost, Ze18RODetail.ProductList, Ze18Technician.TechName";
const std::string kByROColumns = "Ze18RODetail.BillID, Ze18RODetail.ROID, Ze18RODetail.ProductID, "
                                 "Ze18RODetail.ProductName, Ze18RODetail.TechID, Ze18Technician.TechName, "
                                 "Ze18RODetail.Qty, Ze18RODetail.ProductCost, Ze18RODetail.ProductList, "
                                 "Ze18RODetail.Billable";
const std::string kDetailColumns = "Ze18RODetail.ProductID, Ze18RODetail.ProductName, Ze18RODetail.TechID, "
                                   "Ze18Technician.TechName, Ze18RODetail.Qty, Ze18RODetail.ProductCost, "
                                   "Ze18RODetail.ProductList, Ze18RODetail.Billable";

// Lists the repair-order reports and the open purchase orders, in the same pairing as MoreReports.
// The lambdas capture month and byRO by value, as they outlive this call.
std::vector<ManagementReport> ManagementReports()
{
    const std::vector<std::string> month{Stamp(kJanuary), Stamp(kJanuaryEnd)};
    // Technician, then repair order, then product. Shared by the January report and its long
    // variant, so the two differ only in the end date.
    const std::string byRO = "Ze18RODetail.TechID, Ze18RODetail.ROID, " + ProductOrder("Ze18RODetail.ProductID") + ", " + kLineOrder;
    return {
        {"ProfitByID", [] { return PrintProfitByID(kJanuary, kJanuaryEnd, 0, 0); },
         [=](sqlite3 *) { return std::vector<Bare>{{kProfitColumns + kBills + kPrinted + "Ze18ROHeader.ROID, Ze18ROHeader.BillID", month}}; }},
        {"ProfitByDate", [] { return PrintProfitByDate(kJanuary, kJanuaryEnd, 0, 0); },
         [=](sqlite3 *) {
             return std::vector<Bare>{{kProfitColumns + kBills + kPrinted +
                                           "Ze18ROHeader.DatePrinted, Ze18ROHeader.ROID, Ze18ROHeader.BillID",
                                       month}};
         }},
        {"ProfitByVendorDetail", [] { return PrintProfitByVendorDetail(kJanuary, kJanuaryEnd, "V1", 1, 0, 0); },
         [=](sqlite3 *) {
             // The vendor goes last because its question mark comes after the two dates in the
             // text.
             std::vector<std::string> values = month;
             values.push_back("V1");
             // The grouping uses IFNULL on Billable, so lines with NULL and with 0 fall into one
             // group; a product with both billable and other lines gives two rows.
             return std::vector<Bare>{
                 {"SELECT d.ProductID AS ProductID, MAX(d.ProductName) AS ProductName, p.VendorID AS VendorID, "
                  "SUM(IFNULL(d.Qty, 0) * IFNULL(d.ProductCost, 0)) AS SumofExtendedCost, SUM(IFNULL(d.Qty, 0) * "
                  "IFNULL(d.ProductList, 0)) AS SumofExtendedList, MAX(IFNULL(d.ProductList, 0) - IFNULL(d.ProductCost, "
                  "0)) AS NetProfit, SUM(IFNULL(d.Qty, 0) * (IFNULL(d.ProductList, 0) - IFNULL(d.ProductCost, 0))) AS "
                  "SumofExtendedNetProfit, IFNULL(d.Billable, 0) AS Billable FROM Ze18RODetail AS d INNER JOIN "
                  "Ze18ROHeader AS h ON h.ROID = d.ROID AND h.BillID = d.BillID INNER JOIN Ze18Product AS p ON "
                  "p.ProductID = d.ProductID WHERE h.Status = 99 AND h.DatePrinted BETWEEN ? AND ? AND p.VendorID = ? "
                  "GROUP BY d.ProductID, p.VendorID, IFNULL(d.Billable, 0) ORDER BY Billable, " +
                      ProductOrder("d.ProductID"),
                  values}};
         }},
        {"ROOpen", [] { return PrintROOpen(0, 0); },
         [=](sqlite3 *) {
             // Open orders have no period, so there are no question marks and the value list is
             // empty.
             return std::vector<Bare>{{"SELECT Ze18ROHeader.ROID, Ze18ROHeader.RODate, RODetailTotal.SumofExtendedCost, "
                                       "RODetailTotal.SumofExtendedList" + kBills +
                                           " WHERE Ze18ROHeader.Status = 0 ORDER BY Ze18ROHeader.ROID, Ze18ROHeader.BillID",
                                       {}}};
         }},
        {"TechnicianUsageSummary", [] { return PrintTechnicianUsageSummary(kJanuary, kJanuaryEnd, 0, 0); },
         [=](sqlite3 *) { return TechQueries(kSummaryColumns, true, std::string("Ze18RODetail.TechID, ") + kLineOrder, kJanuaryEnd); }},
        {"TechnicianUsageSummaryByROID", [] { return PrintTechnicianUsageSummaryByROID(kJanuary, kJanuaryEnd, 0, 0); },
         [=](sqlite3 *) { return TechQueries(kByROColumns, true, std::string("Ze18RODetail.TechID, ") + kLineOrder, kJanuaryEnd); }},
        {"TechnicianUsageDetail", [] { return PrintTechnicianUsageDetail(kJanuary, kJanuaryEnd, 0, 0); },
         [=](sqlite3 *) {
             // False selects the detail filter: by RODate and without regard to the status.
             return TechQueries(kDetailColumns, false,
                                "Ze18RODetail.TechID, " + ProductOrder("Ze18RODetail.ProductID") + ", " + kLineOrder,
                                kJanuaryEnd);
         }},
        {"TechnicianUsageDetailByROID", [] { return PrintTechnicianUsageDetailByROID(kJanuary, kJanuaryEnd, 0, 0); },
         [=](sqlite3 *) { return TechQueries(kByROColumns, false, byRO, kJanuaryEnd); }},
        {"InventoryUsage", [] { return PrintInventoryUsage(kJanuary, kJanuaryEnd, 0, 0); },
         [](sqlite3 *) { return UsageQueries(nullptr); }},
        {"InventoryUsageByVendor", [] { return PrintInventoryUsageByVendor(kJanuary, kJanuaryEnd, 0, 0, "V1"); },
         [](sqlite3 *) { return UsageQueries("V1"); }},
        {"InventoryUsagePercentage", [] { return PrintInventoryUsagePercentage(kJanuary, kJanuaryEnd, 1, 0, 0); },
         [](sqlite3 *db) { return PercentageQueries(db, nullptr); }},
        {"InventoryUsagePercentageByVendor",
         [] { return PrintInventoryUsagePercentageByVendor(kJanuary, kJanuaryEnd, 1, 0, 0, "V1"); },
         [](sqlite3 *db) { return PercentageQueries(db, "V1"); }},
        {"POOpen", [] { return PrintPOOpen(0, 0); },
         [](sqlite3 *) {
             return std::vector<Bare>{{"SELECT Ze18POHeader.POID, Ze18POHeader.PODate, PODetailTotal.SumofExtendedCost, "
                                       "PODetailTotal.SumofExtendedList FROM Ze18POHeader LEFT JOIN PODetailTotal ON "
                                       "Ze18POHeader.POID = PODetailTotal.POID WHERE Ze18POHeader.Status = 10 ORDER BY "
                                       "Ze18POHeader.POID",
                                       {}}};
         }},
        {"TechnicianUsageDetailByROID_1000Pages",
         [] { return PrintTechnicianUsageDetailByROID(kJanuary, kLongEnd, 0, 0); },
         [=](sqlite3 *) { return TechQueries(kByROColumns, false, byRO, kLongEnd); }},
    };
}

// Reports to PDF only: no printer, no picture, no CSV (no save dialog answers).
void ReportsToPdfOnly()
{
    // These are the program's global switches, so they hold for later reports too until something
    // sets them again.
    bytReportHardCopy = 0;
    bytReportToPDF = 1;
    bytReportToJPG = 0;
    // PagesOfNewestPdf looks in this same folder, so it must be called after this has been set.
    strReportPDFPath = g_shop->dir.filePath("reports");
}

// Pages of the newest PDF of the report folder (its page objects counted).
int PagesOfNewestPdf()
{
    // QDir::Time sorts the newest first, so the first entry is the report written last.
    const QFileInfoList files = QDir(strReportPDFPath).entryInfoList({"*.pdf"}, QDir::Files, QDir::Time);
    if (files.isEmpty()) return 0;
    QFile f(files.first().absoluteFilePath());
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QByteArray data = f.readAll();
    // The character after the name is part of each pattern so that /Type /Pages, the node of the
    // page tree, is not counted: three pages under one such node give 3.
    return static_cast<int>(data.count("/Type /Page\n") + data.count("/Type /Page ") + data.count("/Type /Page>") +
                            data.count("/Type /Page/"));
}

// Registers two benchmarks per report, the queries directly before the print procedure, so the
// floor is known when the ratios are computed.
void RegisterManagementReports()
{
    std::vector<ManagementReport> reports = ManagementReports();
    for (ManagementReport &r : MoreReports()) reports.push_back(std::move(r));
    for (const ManagementReport &r : reports) {
        // Shared ownership, because the two lambdas run after this function has ended and both
        // need the same object: one writes it, the other reads it.
        auto floor = std::make_shared<Floor>();
        benchmark::RegisterBenchmark((std::string("BM_") + r.name + "_Queries").c_str(), [r, floor](benchmark::State &state) {
            sqlite3 *db = nullptr;
            // Opened for writing because the percentage reports' floor updates the product table.
            sqlite3_open_v2(g_shop->path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
            // The function belongs to this connection only and must exist before a statement that
            // calls it is prepared.
            sqlite3_create_function_v2(db, "ProductIDSortValue", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                       SqlProductIDSortValue, nullptr, nullptr, nullptr);
            double total = 0, cpu = 0;
            // One untimed round first, as for the report: the connection's cache holds the pages.
            {
                // Also done for reports with their own floor, whose list is then empty and unused.
                const std::vector<Bare> statements = r.bare(db);
                if (r.floor) r.floor(db);
                else RunBare(db, statements);
            }
            for (auto _ : state) {
                const std::vector<Bare> statements = r.bare(db);   // prepared outside the clock
                // Read after the list has been built, so the CPU time covers the same span as the
                // elapsed time.
                const double c0 = CpuSeconds();
                const double s = r.floor ? r.floor(db) : RunBare(db, statements);
                cpu += CpuSeconds() - c0;
                state.SetIterationTime(s);
                total += s;
            }
            sqlite3_close(db);
            // Means per iteration, not totals, so they stay comparable if the two benchmarks run
            // different iteration counts.
            floor->wall = total / static_cast<double>(state.iterations());
            floor->cpu = cpu / static_cast<double>(state.iterations());
        })->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
        benchmark::RegisterBenchmark((std::string("BM_") + r.name + "_ToPdf").c_str(), [r, floor](benchmark::State &state) {
            ReportsToPdfOnly();
            double total = 0, outputs = 0, cpu = 0, outputsCpu = 0;
            // One untimed run first: the first report of a kind reads its rows into a cold cache
            // and grows the process by the memory of its pages, which later runs reuse.
            bool ok = r.run();
            for (auto _ : state) {
                QElapsedTimer t;
                t.start();
                // Taken inside the span of the elapsed timer, so both clocks cover the whole print
                // call.
                const double c0 = CpuSeconds();
                ok = r.run() && ok;
                cpu += CpuSeconds() - c0;
                const double s = static_cast<double>(t.nsecsElapsed()) / 1e9;
                // Prints the run without the PDF part: 0.5 s with 200 000 000 ns of output shows
                // as 300.00 ms.
                if (qEnvironmentVariableIsSet("TB_BENCH_EACH_RUN"))
                    std::fprintf(stderr, "iter %s run %.2f ms\n", r.name, (s - LastReportRunTimes().OutputsNs / 1e9) * 1e3);
                state.SetIterationTime(s);
                total += s;
                // Read after every run and summed, since the value describes the last report only.
                outputs += static_cast<double>(LastReportRunTimes().OutputsNs) / 1e9;
                outputsCpu += static_cast<double>(LastReportRunTimes().OutputsCpuNs) / 1e9;
            }
            // Checked after the loop, and it includes the untimed run, so a failure there counts
            // as well.
            if (!ok) state.SkipWithError("the print procedure failed");
            const double n = static_cast<double>(state.iterations());
            // Counted once after the loop, outside the clock, from the file the last iteration
            // left.
            state.counters["pages"] = PagesOfNewestPdf();
            // The run alone: everything of the procedure but writing the PDF (queries, events, pages).
            state.counters["run_ms"] = (total - outputs) / n * 1e3;
            state.counters["pdf_ms"] = outputs / n * 1e3;
            if (floor->wall > 0) {
                // With 6 s in 3 iterations, 3 s of it output, and a floor of 0.5 s, x_queries is 4
                // and x_run is 2.
                state.counters["x_queries"] = total / n / floor->wall;
                state.counters["x_run"] = (total - outputs) / n / floor->wall;
            }
            // The same ratio in CPU time, which a loaded machine does not stretch.
            if (floor->cpu > 0) {
                // The output's CPU time is subtracted in the next counter just as its elapsed time
                // is above, so both x_run ratios leave out the same part.
                state.counters["x_queries_cpu"] = cpu / n / floor->cpu;
                state.counters["x_run_cpu"] = (cpu - outputsCpu) / n / floor->cpu;
            }
        })->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Set only if the variable is empty, so the environment can still choose another platform; it
    // has to happen before QApplication is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::fprintf(stderr, "bench_reports: generating a 100 000-product shop...\n");
    // Built after QApplication and before the benchmarks run, which all reach the database through
    // this pointer.
    g_shop = new Shop;
    // The BENCHMARK lines above were registered before main began, so the three-copies pair runs
    // ahead of the management reports.
    RegisterManagementReports();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Done while the database is still open and QApplication still exists.
    forms::Forms::Reset();
    // Deleted by hand because nothing else owns it: the destructor closes the database and lets
    // the temporary directory be removed.
    delete g_shop;
    return 0;
}
