// The purchase-order editor's save of a 200-line purchase order on the generated shop, beside the
// same rows written in plain SQLite in one transaction (the floor). Each window run prints its
// ratio to the floor (counter "x_plain"; the aim is at most 2).
//   BM_Plain     plain SQLite: the header and 200 lines inserted, committed
//   BM_SavePO    the window: "Save but Don't Order" on 200 lines (checks, product reads, new detail
//                IDs, the header and lines in one transaction)
//   BM_PlainReceipt  plain SQLite: the receipt of a 200-line order received in full (the header's
//                status, each line, its on-hand change, its ledger row and its cost), committed
//   BM_SaveReceipt   the receiving window: "&Save" after every line was received (the order
//                re-read, each stored line and product read, the bookings, one transaction)
//   BM_PlainSuggestion  plain SQLite: the active products in product-ID order with what each has
//                on open orders and its vendor's name, every column read
//   BM_AutoOrderRefresh automatic ordering's RefreshGrid over the 100 000 generated products (the
//                same query, the order units, the grid filled, coloured, sized and filtered;
//                the aim is at most 3 times the plain query)
#include "BenchProgram.h"
#include "BenchWindows.h"
#include "ShopDbGenerator.h"
#include "core/ModDB.h"
#include "core/ModMain.h"
#include "core/ModSettings.h"
#include "platform/dao/Workspace.h"
#include "platform/forms/Controls.h"
#include "platform/grid/FlexGrid.h"
#include "platform/vb/Interaction.h"
#include "purchasing/frmPOAutoOrder.h"
#include "purchasing/frmPOCreate.h"
#include "purchasing/frmPOReceive.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <cstdio>

using namespace tb;

namespace {

constexpr int kLines = 200;
double g_plainSeconds = 0;
double g_plainReceiptSeconds = 0;

// Every question answered Yes.
class YesPrompts : public vb::PromptHandler {
public:
    int MsgBox(const QString &, int, const QString &) override { return vb::vbYes; }
    QString InputBox(const QString &, const QString &, const QString &, bool *) override { return {}; }
    QString OpenFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString SaveFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString FolderName(const QString &, const QString &) override { return {}; }
};

void Clear()
{
    dbMain.Execute(QStringLiteral("DELETE FROM Ze18PODetail WHERE POID = 'BENCH'"));
    dbMain.Execute(QStringLiteral("DELETE FROM Ze18POHeader WHERE POID = 'BENCH'"));
}

void BM_Plain(benchmark::State &state)
{
    sqlite3 *h = dbMain.Handle();
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(h, "INSERT INTO Ze18POHeader (POID, VendorID, PODate, TechID, Status, DateUpdated) VALUES "
                              "('BENCH', 'V1', '2024-01-05 14:05:09', 'T1', 0, '2024-01-05 14:05:09')", -1, &st, nullptr);
        sqlite3_step(st);
        sqlite3_finalize(st);
        sqlite3_prepare_v2(h, "INSERT INTO Ze18PODetail (PODetailID, POID, ProductID, ProductName, ProductUnitCost, "
                              "ProductUnitList, ProductReorderUnit, ProductReorderQty, ProductCost, ProductList, QtyOrdered, "
                              "QtyReceived, QtyBackOrder, DateUpdated) VALUES (?, 'BENCH', ?, 'Product', 1.25, 2, 'BOX', 12, "
                              "15, 24, 2, 0, 2, '2024-01-05 14:05:09')", -1, &st, nullptr);
        for (int i = 0; i < kLines; ++i) {
            const QByteArray id = bench::GeneratedProductID(i + 1).toUtf8();
            sqlite3_bind_int(st, 1, 900000 + i);
            sqlite3_bind_text(st, 2, id.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        const double s = t.nsecsElapsed() / 1e9;
        total += s;
        state.SetIterationTime(s);
        Clear();
    }
    g_plainSeconds = total / double(state.iterations());
}

void BM_SavePO(benchmark::State &state)
{
    YesPrompts yes;
    vb::SetPromptHandler(&yes);
    double total = 0;
    int stored = 0;
    for (auto _ : state) {
        auto *po = forms::Forms::Get<frmPOCreate>();
        po->txtPOID->SetText(QStringLiteral("BENCH"));
        po->txtVendorID->SetText(QStringLiteral("V1"));
        po->grdData->SetRedraw(false);
        for (int i = 0; i < kLines; ++i)
            po->grdData->AddItem(bench::GeneratedProductID(i + 1) + QStringLiteral("\tProduct\t3\t5\t0\tBOX\t12\t2\t1.25\t30\t"));
        po->grdData->SetRedraw(true);
        QElapsedTimer t;
        t.start();
        po->cmdSave->Press();
        const double s = t.nsecsElapsed() / 1e9;
        total += s;
        state.SetIterationTime(s);
        stored = RowCount(QStringLiteral("Ze18PODetail"));
        Clear();
    }
    vb::SetPromptHandler(nullptr);
    const double mean = total / double(state.iterations());
    state.counters["lines_in_table"] = stored;
    state.counters["plain_ms"] = g_plainSeconds * 1000;
    state.counters["x_plain"] = g_plainSeconds > 0 ? mean / g_plainSeconds : 0;
    std::fprintf(stderr, "SavePO of %d lines: window %.2f ms, plain SQLite %.2f ms, ratio %.2f\n", kLines, mean * 1000,
                 g_plainSeconds * 1000, g_plainSeconds > 0 ? mean / g_plainSeconds : 0);
}

// An Open order of 200 lines, nothing received yet (not timed).
void StoreOpenOrder()
{
    sqlite3 *h = dbMain.Handle();
    sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_exec(h, "INSERT INTO Ze18POHeader (POID, VendorID, PODate, TechID, Status, DateUpdated) VALUES "
                    "('RCV', 'V1', '2024-01-05 14:05:09', 'T1', 10, '2024-01-05 14:05:09')", nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(h, "INSERT INTO Ze18PODetail (PODetailID, POID, ProductID, ProductName, ProductUnitCost, "
                          "ProductUnitList, ProductReorderUnit, ProductReorderQty, ProductCost, ProductList, QtyOrdered, "
                          "QtyReceived, QtyBackOrder, DateUpdated) VALUES (?, 'RCV', ?, 'Product', 1.25, 2, 'BOX', 12, "
                          "15, 24, 2, 0, 2, '2024-01-05 14:05:09')", -1, &st, nullptr);
    for (int i = 0; i < kLines; ++i) {
        const QByteArray id = bench::GeneratedProductID(i + 1).toUtf8();
        sqlite3_bind_int(st, 1, 800000 + i);
        sqlite3_bind_text(st, 2, id.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
}

void ClearReceipt()
{
    dbMain.Execute(QStringLiteral("DELETE FROM Ze18PODetail WHERE POID = 'RCV'"));
    dbMain.Execute(QStringLiteral("DELETE FROM Ze18POHeader WHERE POID = 'RCV'"));
    dbMain.Execute(QStringLiteral("DELETE FROM Ze18Adjustment WHERE POID = 'RCV'"));
}

void BM_PlainReceipt(benchmark::State &state)
{
    sqlite3 *h = dbMain.Handle();
    double total = 0;
    for (auto _ : state) {
        StoreOpenOrder();
        QElapsedTimer t;
        t.start();
        sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_exec(h, "UPDATE Ze18POHeader SET Status = 99, DateUpdated = '2024-01-05 14:06:00' WHERE POID = 'RCV'",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt *line = nullptr, *onHand = nullptr, *ledger = nullptr, *cost = nullptr;
        sqlite3_prepare_v2(h, "UPDATE Ze18PODetail SET QtyReceived = 2, QtyBackOrder = 0, ProductUnitCost = 1.25, "
                              "ProductCost = 15, DateUpdated = '2024-01-05 14:06:00' WHERE PODetailID = ?", -1, &line, nullptr);
        sqlite3_prepare_v2(h, "UPDATE Ze18Product SET OnHandQty = OnHandQty + 24 WHERE ProductID = ?", -1, &onHand, nullptr);
        sqlite3_prepare_v2(h, "INSERT INTO Ze18Adjustment (AdjType, ProductID, AdjDate, Cost, ListPrice, AdjQty, OldQty, "
                              "NewQty, ROID, ROBillID, POID, VendorID, UseLocationID, TechID, Comment) VALUES (6, ?, "
                              "'2024-01-05 14:06:00', 1.25, 2, 24, 0, 24, '', 0, 'RCV', 'V1', '', 'T1', '')", -1, &ledger, nullptr);
        sqlite3_prepare_v2(h, "UPDATE Ze18Product SET Cost = 1.25 WHERE ProductID = ?", -1, &cost, nullptr);
        for (int i = 0; i < kLines; ++i) {
            const QByteArray id = bench::GeneratedProductID(i + 1).toUtf8();
            sqlite3_bind_int(line, 1, 800000 + i);
            for (sqlite3_stmt *st : {onHand, ledger, cost}) sqlite3_bind_text(st, 1, id.constData(), -1, SQLITE_TRANSIENT);
            for (sqlite3_stmt *st : {line, onHand, ledger, cost}) {
                sqlite3_step(st);
                sqlite3_reset(st);
            }
        }
        for (sqlite3_stmt *st : {line, onHand, ledger, cost}) sqlite3_finalize(st);
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        const double s = t.nsecsElapsed() / 1e9;
        total += s;
        state.SetIterationTime(s);
        ClearReceipt();
    }
    g_plainReceiptSeconds = total / double(state.iterations());
}

void BM_SaveReceipt(benchmark::State &state)
{
    YesPrompts yes;
    vb::SetPromptHandler(&yes);
    double total = 0;
    int booked = 0;
    for (auto _ : state) {
        StoreOpenOrder();
        auto *rc = forms::Forms::Get<frmPOReceive>();
        rc->InitForm(QStringLiteral("RCV"));
        rc->ReceiveAllRows();
        QElapsedTimer t;
        t.start();
        rc->cmdSave->Press();
        const double s = t.nsecsElapsed() / 1e9;
        total += s;
        state.SetIterationTime(s);
        booked = dbMain.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM Ze18Adjustment WHERE POID = 'RCV'"))
                     .Fields(0)
                     .Value()
                     .ToLong();
        ClearReceipt();
    }
    vb::SetPromptHandler(nullptr);
    const double mean = total / double(state.iterations());
    state.counters["rows_booked"] = booked;
    state.counters["plain_ms"] = g_plainReceiptSeconds * 1000;
    state.counters["x_plain"] = g_plainReceiptSeconds > 0 ? mean / g_plainReceiptSeconds : 0;
    std::fprintf(stderr, "SaveReceipt of %d lines: window %.2f ms, plain SQLite %.2f ms, ratio %.2f\n", kLines,
                 mean * 1000, g_plainReceiptSeconds * 1000,
                 g_plainReceiptSeconds > 0 ? mean / g_plainReceiptSeconds : 0);
}

double g_plainSuggestionSeconds = 0;

void BM_PlainSuggestion(benchmark::State &state)
{
    sqlite3 *h = dbMain.Handle();
    double total = 0;
    int rows = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        rows = bench::ScanRows(h,
                               "SELECT p.ProductID, p.ProductName, p.OnHandQty, p.MinimumQty, p.ReorderUnit, "
                               "p.ReorderQty, p.Cost, p.VendorID, v.VendorName, (SELECT SUM(d.QtyBackOrder) FROM "
                               "Ze18PODetail AS d INNER JOIN Ze18POHeader AS hd ON hd.POID = d.POID WHERE "
                               "d.ProductID = p.ProductID AND hd.Status = 10) FROM Ze18Product AS p LEFT JOIN "
                               "Ze18Vendor AS v ON v.VendorID = p.VendorID WHERE p.Status = 0 ORDER BY "
                               "ProductIDSortValue(p.ProductID), p.ProductID",
                               10);
        const double s = t.nsecsElapsed() / 1e9;
        total += s;
        state.SetIterationTime(s);
    }
    state.counters["rows"] = rows;
    g_plainSuggestionSeconds = total / double(state.iterations());
}

void BM_AutoOrderRefresh(benchmark::State &state)
{
    auto *ao = forms::Forms::Get<frmPOAutoOrder>();
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        ao->RefreshGrid(QString());
        const double s = t.nsecsElapsed() / 1e9;
        total += s;
        state.SetIterationTime(s);
    }
    const double mean = total / double(state.iterations());
    state.counters["rows"] = ao->grdData->Rows() - 1;
    state.counters["plain_ms"] = g_plainSuggestionSeconds * 1000;
    state.counters["x_plain"] = g_plainSuggestionSeconds > 0 ? mean / g_plainSuggestionSeconds : 0;
    std::fprintf(stderr, "Auto order RefreshGrid of %d products: window %.2f ms, plain SQLite %.2f ms, ratio %.2f\n",
                 ao->grdData->Rows() - 1, mean * 1000, g_plainSuggestionSeconds * 1000,
                 g_plainSuggestionSeconds > 0 ? mean / g_plainSuggestionSeconds : 0);
    ao->Unload();
}

BENCHMARK(BM_Plain)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_SavePO)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_PlainReceipt)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_SaveReceipt)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_PlainSuggestion)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_AutoOrderRefresh)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::fprintf(stderr, "bench_purchasing: generating the shop...\n");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("TalBay.mdb"));
    bench::ShopSize size;
    size.ledgerRows = 100000;
    bench::GenerateShopDatabase(path, size);
    bench::OpenProgramDatabase(path);
    strCurrentTechID = QStringLiteral("T1");
    return bench::RunWindowBenchmarks(argc, argv);
}
