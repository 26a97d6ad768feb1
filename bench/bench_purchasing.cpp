// The purchase-order editor's save of a 200-line purchase order on the generated shop, beside the
// same rows written in plain SQLite in one transaction (the floor), and the receipt and the
// automatic order's list likewise. Each window path runs interleaved with its floor (PairedRuns.h)
// and prints the median ratio (counter "x_plain"; the aim is at most 2).
//   BM_SavePO    the window: "Save but Don't Order" on 200 lines (checks, product reads, new detail
//                IDs, the header and lines in one transaction); floor: the header and 200 lines
//                inserted, committed
//   BM_SaveReceipt   the receiving window: "&Save" after every line was received (the order
//                re-read, each stored line and product read, the bookings, one transaction);
//                floor: the header's status, each line, its on-hand change, its ledger row and
//                its cost, committed
//   BM_AutoOrderRefresh automatic ordering's RefreshGrid over the 100 000 generated products (the
//                same query, the order units, the grid filled, coloured, sized and filtered);
//                floor: the active products in product-ID order with what each has on open
//                orders and its vendor's name, every column read
#include "BenchProgram.h"
#include "PairedRuns.h"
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
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <cstdio>

using namespace tb;

namespace {

constexpr int kLines = 200;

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

// The 200-line order written in plain SQLite, the seconds it took (the rows removed after).
double PlainPO()
{
    sqlite3 *h = dbMain.Handle();
    const double s = bench::Seconds([&] {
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
    });
    Clear();
    return s;
}

void BM_SavePO(benchmark::State &state)
{
    YesPrompts yes;
    vb::SetPromptHandler(&yes);
    int stored = 0;
    bench::RunPaired(state, "SavePO of 200 lines", PlainPO, [&] {
        auto *po = forms::Forms::Get<frmPOCreate>();
        po->txtPOID->SetText(QStringLiteral("BENCH"));
        po->txtVendorID->SetText(QStringLiteral("V1"));
        po->grdData->SetRedraw(false);
        for (int i = 0; i < kLines; ++i)
            po->grdData->AddItem(bench::GeneratedProductID(i + 1) + QStringLiteral("\tProduct\t3\t5\t0\tBOX\t12\t2\t1.25\t30\t"));
        po->grdData->SetRedraw(true);
        const double s = bench::Seconds([&] { po->cmdSave->Press(); });
        stored = RowCount(QStringLiteral("Ze18PODetail"));
        Clear();
        return s;
    });
    vb::SetPromptHandler(nullptr);
    state.counters["lines_in_table"] = stored;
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

// The receipt written in plain SQLite on a fresh open order, the seconds it took (the rows
// removed after).
double PlainReceipt()
{
    sqlite3 *h = dbMain.Handle();
    StoreOpenOrder();
    const double s = bench::Seconds([&] {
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
    });
    ClearReceipt();
    return s;
}

void BM_SaveReceipt(benchmark::State &state)
{
    YesPrompts yes;
    vb::SetPromptHandler(&yes);
    int booked = 0;
    bench::RunPaired(state, "SaveReceipt of 200 lines", PlainReceipt, [&] {
        StoreOpenOrder();
        auto *rc = forms::Forms::Get<frmPOReceive>();
        rc->InitForm(QStringLiteral("RCV"));
        rc->ReceiveAllRows();
        const double s = bench::Seconds([&] { rc->cmdSave->Press(); });
        booked = dbMain.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM Ze18Adjustment WHERE POID = 'RCV'"))
                     .Fields(0)
                     .Value()
                     .ToLong();
        ClearReceipt();
        return s;
    });
    vb::SetPromptHandler(nullptr);
    state.counters["rows_booked"] = booked;
}

double PlainSuggestion()
{
    sqlite3 *h = dbMain.Handle();
    return bench::Seconds([&] {
        bench::ScanRows(h,
                        "SELECT p.ProductID, p.ProductName, p.OnHandQty, p.MinimumQty, p.ReorderUnit, "
                        "p.ReorderQty, p.Cost, p.VendorID, v.VendorName, (SELECT SUM(d.QtyBackOrder) FROM "
                        "Ze18PODetail AS d INNER JOIN Ze18POHeader AS hd ON hd.POID = d.POID WHERE "
                        "d.ProductID = p.ProductID AND hd.Status = 10) FROM Ze18Product AS p LEFT JOIN "
                        "Ze18Vendor AS v ON v.VendorID = p.VendorID WHERE p.Status = 0 ORDER BY "
                        "ProductIDSortValue(p.ProductID), p.ProductID",
                        10);
    });
}

void BM_AutoOrderRefresh(benchmark::State &state)
{
    auto *ao = forms::Forms::Get<frmPOAutoOrder>();
    bench::RunPaired(state, "Auto order RefreshGrid of the active products", PlainSuggestion,
                     [&] { return bench::Seconds([&] { ao->RefreshGrid(QString()); }); });
    state.counters["rows"] = ao->grdData->Rows() - 1;
    ao->Unload();
}

BENCHMARK(BM_SavePO)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);
BENCHMARK(BM_SaveReceipt)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);
BENCHMARK(BM_AutoOrderRefresh)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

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
