// The line grids of the document windows with a shop's long product names and IDs, at both
// screen sizes, on a real display.
#include "WindowPlacement.h"

namespace tb::test {
namespace {

// The line grids with a shop's long product names and IDs: the columns a user types into, or reads
// to type, are in view when the window opens and after a scan, without scrolling sideways; the
// pictures show the repair order's Quantity beside its Product Name, the purchase-order editor's
// "Qty To Order" and receiving's "Qty Received".
class GridWindows : public WindowPlacement {
protected:
    void SetUp() override
    {
        WindowPlacement::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        dao::Database &db = database->Db();
        AddVendor(QStringLiteral("FINISHMASTER"), QStringLiteral("Finish Master Supply"));
        for (const Product &p : kProducts)
            AddProduct({.id = QString::fromLatin1(p.id), .name = QString::fromLatin1(p.name),
                        .barcode = QString::fromLatin1(p.barcode), .vendor = QStringLiteral("FINISHMASTER"),
                        .onHand = 1250.5, .minimum = 2400, .cost = 1234.5678, .list = 2345.67,
                        .reorderUnit = QStringLiteral("CASE"), .reorderQty = 12});
        // An order being written and an order out, each of the first three products.
        for (const auto &[poid, status] : {std::pair{"PO-2024-0117", 0}, std::pair{"PO-2024-0118", 10}}) {
            db.Execute(QStringLiteral("INSERT INTO Ze18POHeader (POID, VendorID, PODate, Status, TechID) "
                                      "VALUES (?, 'FINISHMASTER', '2026-12-01 00:00:00', ?, 'T1')"),
                       {QString::fromLatin1(poid), status});
            for (int i = 0; i < 3; ++i)
                db.Execute(QStringLiteral("INSERT INTO Ze18PODetail (PODetailID, POID, VendorID, ProductID, QtyOrdered, "
                                          "QtyReceived, QtyBackOrder, ProductReorderUnit, ProductReorderQty) "
                                          "VALUES (?, ?, 'FINISHMASTER', ?, 11, 0, 11, 'CASE', 12)"),
                           {status + i + 1, QString::fromLatin1(poid), QString::fromLatin1(kProducts[i].id)});
        }
    }
    struct Product {
        const char *id, *name, *barcode;
    };
    static constexpr Product kProducts[] = {
        {"3M-05973-QT", "3M Perfect-It EX Rubbing Compound, Extra Cut, 1 Qt", "051131059738"},
        {"PPG-DBC9700-GAL", "PPG Deltron DBC Basecoat Jet Black Metallic 1 Gal", "000000097001"},
        {"SEM-39143", "SEM Trim Black Aerosol Satin Finish Coating 16 oz", "000000391432"},
        {"NOR-07660702165", "Norton Speed-Grip Hookit Discs 6in P320 Box of 100", "076607021653"},
    };
    bool WaitForLine(const QString &window, const char *product)
    {
        return WaitFor([&](const ControlMap &m) { return m.FindRow(window, QStringLiteral("grdData"), QString::fromLatin1(product)); },
                       window + QStringLiteral(" with ") + QString::fromLatin1(product));
    }
    // A purchase order of the list's status option (none: the list's first, Creation), opened with Enter.
    void OpenOrder(const char *option, const char *poid, const QString &window)
    {
        X().Key(QStringLiteral("Alt+p"));
        ASSERT_TRUE(WaitForWindow(QStringLiteral("frmPOMaintenance")));
        if (option) ClickControl(QStringLiteral("frmPOMaintenance"), QString::fromLatin1(option));
        ASSERT_TRUE(WaitFor([&](const ControlMap &m) {
            return m.FindRow(QStringLiteral("frmPOMaintenance"), QStringLiteral("grdData"), QString::fromLatin1(poid)) &&
                   m.HasFocus(QStringLiteral("frmPOMaintenance"), QStringLiteral("grdData"));
        }, QString::fromLatin1(poid) + QStringLiteral(" in the list")));
        X().Key(QStringLiteral("Return"));
        ASSERT_TRUE(WaitForFocus(window, QStringLiteral("txtBarcode")));
        ASSERT_TRUE(WaitForLine(window, kProducts[2].id));
    }
};

TEST_P(GridWindows, TheRepairOrderShowsTheNameBesideTheQuantity)
{
    Start(true);
    X().Key(QStringLiteral("Alt+i"));
    ASSERT_TRUE(WaitForFocus(QStringLiteral("frmROEdit"), QStringLiteral("txtItemID")));
    Scan(QStringLiteral("RO-2024-000117"));
    ASSERT_TRUE(WaitForFocus(QStringLiteral("frmROEdit"), QStringLiteral("txtBarcode")));
    for (const Product &p : kProducts) Scan(QString::fromLatin1(p.barcode));
    ASSERT_TRUE(WaitForLine(QStringLiteral("frmROEdit"), kProducts[3].id));
    Shot(SizeText() + QStringLiteral("-grid-repair-order"));
}

TEST_P(GridWindows, ThePurchaseOrderEditorShowsTheQuantityToOrder)
{
    Start(true);
    OpenOrder(nullptr, "PO-2024-0117", QStringLiteral("frmPOCreate"));
    Shot(SizeText() + QStringLiteral("-grid-po-editor"));
    Scan(QString::fromLatin1(kProducts[3].barcode));
    ASSERT_TRUE(WaitForLine(QStringLiteral("frmPOCreate"), kProducts[3].id));
    Shot(SizeText() + QStringLiteral("-grid-po-editor-scanned"));
}

TEST_P(GridWindows, ReceivingShowsTheQuantityReceived)
{
    Start(true);
    OpenOrder("optOpen", "PO-2024-0118", QStringLiteral("frmPOReceive"));
    Shot(SizeText() + QStringLiteral("-grid-receiving"));
    Scan(QString::fromLatin1(kProducts[1].barcode));
    ASSERT_TRUE(WaitFor([](const ControlMap &m) {
        const ControlMap::Row *r = m.FindRow(QStringLiteral("frmPOReceive"), QStringLiteral("grdData"), QString::fromLatin1(kProducts[1].id));
        return r && r->cells.contains(QStringLiteral("1.00"));
    }, QStringLiteral("one received")));
    Shot(SizeText() + QStringLiteral("-grid-receiving-scanned"));
}

INSTANTIATE_TEST_SUITE_P(MainWindow, GridWindows, ::testing::Values(QSize(1024, 768), QSize(1280, 1024)),
                         [](const ::testing::TestParamInfo<QSize> &i) {
                             return std::to_string(i.param.width()) + "x" + std::to_string(i.param.height());
                         });

} // namespace
} // namespace tb::test
