// A quantity code scanned right after a product code a window refused was meant for that code: in
// every scan window it is refused with the bad-scan alert and the line that was current before,
// another product, keeps its quantity. A code the window takes makes the quantity codes its own
// again, as before.
#include "ShopWindowsFixture.h"

#include "platform/grid/FlexGrid.h"
#include "platform/system/Sound.h"
#include "purchasing/frmPOCreate.h"
#include "purchasing/frmPOReceive.h"
#include "shell/ModLaunchers.h"

#include <functional>
#include <gtest/gtest.h>

namespace tb::test {
namespace {

using forms::Forms;

class RefusedScanTest : public ShopWindowsFixture {
protected:
    void SetUp() override
    {
        ShopWindowsFixture::SetUp();
        dao::Database &d = db.Db();
        d.Execute("INSERT INTO Ze18Vendor (VendorID, VendorName) VALUES ('ACME', 'Acme Paint')");
        for (const char *id : {"P1", "P2"})
            d.Execute("INSERT INTO Ze18Product (ProductID, ProductName, Barcode, VendorID, ReorderUnit, ReorderQty, "
                      "Status, OnHandQty, MinimumQty, Billable, Cost, ListCost) "
                      "VALUES (?, ?, ?, 'ACME', 'EACH', 1, 0, 40, 0, ?, ?, ?)",
                      {QString::fromLatin1(id), QStringLiteral("Primer ") + id,
                       QString::fromLatin1(id[1] == '1' ? "111" : "222"), true, vb::Currency::FromDouble(2.5),
                       vb::Currency::FromDouble(4)});
        sys::SetPlayObserver([this](const QString &path) {
            if (path.endsWith(QLatin1String("BadScan.WAV"), Qt::CaseInsensitive)) ++alerts;
        });
    }
    void TearDown() override
    {
        sys::SetPlayObserver({});
        ShopWindowsFixture::TearDown();
    }

public:
    int alerts = 0;
};

// A stored order of P1 and P2, opened.
template <class W> forms::Form *StoredOrder(RefusedScanTest &t, const char *window, int status)
{
    t.StoreOrder(QStringLiteral("PO-7"), status, QStringLiteral("ACME"),
                 {{QStringLiteral("P1"), QStringLiteral("Primer P1")},
                  {QStringLiteral("P2"), QStringLiteral("Primer P2")}});
    return t.OpenOn<W>(window, QStringLiteral("PO-7"));
}

forms::Form *Shown(const char *window)
{
    ProcessEvents();
    return Forms::Find(QString::fromLatin1(window));
}

struct WindowCase {
    const char *what;
    std::function<forms::Form *(RefusedScanTest &)> open;
    int productCol, qtyCol;
    // The question or message an unknown code raises there (none: the alert alone), and its answer.
    const char *refusalTitle;
    int answer;
};

const std::vector<WindowCase> &Cases()
{
    // Every scan list has the product, then its quantity.
    static const std::vector<WindowCase> cases = {
        {"RepairOrder",
         [](RefusedScanTest &) -> forms::Form * {
             ShowROEdit();
             return NewBill("frmROEdit", QStringLiteral("RO-7"));
         },
         ROEditorBase::colProductID, ROEditorBase::colQty, "Add Product?", vb::vbNo},
        {"Quote",
         [](RefusedScanTest &) -> forms::Form * {
             ShowQuoteEdit();
             return NewBill("frmQuote", QStringLiteral("RO-7"));
         },
         ROEditorBase::colProductID, ROEditorBase::colQty, "Add Product?", vb::vbNo},
        {"PurchaseOrder", [](RefusedScanTest &t) { return StoredOrder<frmPOCreate>(t, "frmPOCreate", 0); },
         frmPOCreate::colProductID, frmPOCreate::colQty, "Add Product?", vb::vbNo},
        {"Receiving", [](RefusedScanTest &t) { return StoredOrder<frmPOReceive>(t, "frmPOReceive", 10); },
         frmPOReceive::colProductID, frmPOReceive::colQtyReceived, "Invalid Entry", vb::vbOK},
        {"PhysicalCount", [](RefusedScanTest &) { ShowPhysical(); return Shown("frmPhysical"); }, 0, 1,
         "Add Product?", vb::vbNo},
        {"ReturnToInventory", [](RefusedScanTest &) { ShowReturnToInventory(); return Shown("frmReturnToInventory"); },
         0, 1, nullptr, vb::vbOK},
        {"ReturnToVendor", [](RefusedScanTest &) { ShowReturnToVendor(); return Shown("frmReturnToVendor"); },
         0, 1, "Add Product?", vb::vbNo},
    };
    return cases;
}

class RefusedScan : public RefusedScanTest, public ::testing::WithParamInterface<size_t> {};

QStringList Cells(grid::FlexGrid *g)
{
    QStringList cells;
    for (int r = 1; r < g->Rows(); ++r)
        for (int c = 0; c < g->Cols(); ++c) cells << g->TextMatrix(r, c);
    return cells;
}

double QtyOf(grid::FlexGrid *g, const WindowCase &c, const QString &productID)
{
    const int row = g->FindRow(productID, 1, c.productCol, false, true);
    return row < 1 ? -1 : g->TextMatrix(row, c.qtyCol).toDouble();
}

}  // namespace

TEST_P(RefusedScan, AQuantityCodeAfterARefusedCodeIsRefused)
{
    const WindowCase &c = Cases()[GetParam()];
    forms::Form *window = c.open(*this);
    ASSERT_TRUE(window);
    auto *box = window->Find<forms::TextBox>(QStringLiteral("txtBarcode"));
    auto *g = window->Find<grid::FlexGrid>(QStringLiteral("grdData"));
    ASSERT_TRUE(box && g);
    const auto scan = [&](const QString &code) {
        box->SetFocus();
        Scan(box, code);
        ProcessEvents();
    };

    scan(QStringLiteral("111"));
    ASSERT_GE(QtyOf(g, c, "P1"), 1) << "P1's line is current";
    if (c.refusalTitle) prompts.ExpectMsgBox(c.refusalTitle, "", c.answer, Match::Contains);
    scan(QStringLiteral("999"));
    prompts.Verify();
    const QStringList before = Cells(g);
    const int alertsBefore = alerts;
    for (const char *quantity : {"/C0", "/C+2"}) {
        SCOPED_TRACE(quantity);
        scan(QString::fromLatin1(quantity));
        EXPECT_EQ(alerts - alertsBefore, quantity[2] == '0' ? 1 : 2);
        EXPECT_EQ(Cells(g), before) << "the line before keeps its quantity";
    }

    scan(QStringLiteral("222"));
    scan(QStringLiteral("/C2"));
    EXPECT_EQ(QtyOf(g, c, "P2"), 2) << "a taken code's quantity code applies as before";
    EXPECT_EQ(alerts - alertsBefore, 2);
}

INSTANTIATE_TEST_SUITE_P(ScanWindows, RefusedScan, ::testing::Range(size_t(0), Cases().size()),
                         [](const ::testing::TestParamInfo<size_t> &i) { return std::string(Cases()[i.param].what); });

} // namespace tb::test
