// The line grids open with the columns a user types into, or reads to type, in view: the repair
// order's and the quote's Quantity beside the Product Name, the purchase-order editor's "Qty To
// Order", receiving's "Unit Cost", "Qty Received" and "Qty Backordered". A shop's product names
// and IDs are long; the grids fit their columns to them when a window loads its lines and after a
// scan adds one. The windows open at their design size (a 1280x1024 screen). With TB_SHOT_DIR
// set, each window is saved as a picture there.
#include "ShopWindowsFixture.h"

#include "platform/grid/FlexGrid.h"
#include "purchasing/frmPOCreate.h"
#include "purchasing/frmPOReceive.h"
#include "repair_orders/editor/frmROEdit.h"
#include "repair_orders/quote/frmQuote.h"
#include "shell/ModLaunchers.h"
#include "shell/frmMain.h"

#include <functional>
#include <gtest/gtest.h>

namespace tb::test {
namespace {

using forms::Forms;

struct ShopProduct {
    const char *id, *name, *barcode;
};

// As a paint and body supplier lists them.
const ShopProduct kProducts[] = {
    {"3M-05973-QT", "3M Perfect-It EX Rubbing Compound, Extra Cut, 1 Qt", "051131059738"},
    {"PPG-DBC9700-GAL", "PPG Deltron DBC Basecoat Jet Black Metallic 1 Gal", "000000097001"},
    {"SEM-39143", "SEM Trim Black Aerosol Satin Finish Coating 16 oz", "000000391432"},
    {"NOR-07660702165", "Norton Speed-Grip Hookit Discs 6in P320 Box of 100", "076607021653"},
};

class GridColumnsInViewTest : public ShopWindowsFixture {
protected:
    void SetUp() override
    {
        ShopWindowsFixture::SetUp();
        // The main window of a 1280x1024 screen: the line windows open at their design size, so
        // what is checked is the grids' own fit to their lines, not a window fitted to less room.
        forms::Forms::Get<frmMain>()->resize(1280, 1024);
        ProcessEvents();
        dao::Database &d = db.Db();
        d.Execute("INSERT INTO Ze18Vendor (VendorID, VendorName) VALUES ('FINISHMASTER', 'Finish Master Supply')");
        for (const ShopProduct &p : kProducts)
            d.Execute("INSERT INTO Ze18Product (ProductID, ProductName, Barcode, VendorID, ReorderUnit, ReorderQty, "
                      "Status, OnHandQty, MinimumQty, Billable, Cost, ListCost) "
                      "VALUES (?, ?, ?, 'FINISHMASTER', 'CASE', 12, 0, 1250.5, 2400, ?, ?, ?)",
                      {QString::fromLatin1(p.id), QString::fromLatin1(p.name), QString::fromLatin1(p.barcode), true,
                       vb::Currency::FromDouble(1234.5678), vb::Currency::FromDouble(2345.67)});
    }
public:
    // A stored purchase order of the first three products.
    void StoreOrder(const QString &poid, int status)
    {
        std::vector<std::pair<QString, QString>> products;
        for (int i = 0; i < 3; ++i)
            products.emplace_back(QString::fromLatin1(kProducts[i].id), QString::fromLatin1(kProducts[i].name));
        ShopWindowsFixture::StoreOrder(poid, status, QStringLiteral("FINISHMASTER"), products);
    }
};

// One way a grid window gets its lines.
struct GridCase {
    const char *what;
    // Opens the window, gives its grid the lines, and returns the window.
    std::function<forms::Form *(GridColumnsInViewTest &)> open;
    std::vector<int> inView;        // what the user types into or reads to type
    std::vector<int> textCols;      // long texts, which may be narrowed to make room
    int pastEdge = -1;              // the last column, which may reach past the right edge
};

void ScanAll(forms::TextBox *box, int count)
{
    for (int i = 0; i < count; ++i) {
        box->SetFocus();
        Scan(box, QString::fromLatin1(kProducts[i].barcode));
        ProcessEvents();
    }
}

// The bill editor the launcher opened on a new repair order (or quote), with every product scanned
// onto it; `reload`: the stored lines shown again.
forms::Form *ScannedBill(const char *window, bool reload)
{
    ROEditorBase *editor = NewBill(window, QStringLiteral("RO-2024-000117"));
    if (!editor) return nullptr;
    ScanAll(editor->txtBarcode, 4);
    if (reload) {
        editor->ShowItem(QStringLiteral("RO-2024-000117"), 0);
        ProcessEvents();
    }
    return editor;
}

const std::vector<int> kBillInView = {ROEditorBase::colQty, ROEditorBase::colProductName};
const std::vector<int> kBillTexts = {ROEditorBase::colProductID, ROEditorBase::colLocationID, ROEditorBase::colTechID,
                                     ROEditorBase::colProductName};
const std::vector<int> kPOTexts = {frmPOCreate::colProductID, frmPOCreate::colProductName, frmPOCreate::colOrderUOM};
const std::vector<int> kReceiveInView = {frmPOReceive::colUnitCost, frmPOReceive::colQtyReceived,
                                         frmPOReceive::colQtyBackordered};
const std::vector<int> kReceiveTexts = {frmPOReceive::colProductID, frmPOReceive::colProductName,
                                        frmPOReceive::colOrderUOM};

const std::vector<GridCase> &Cases()
{
    static const std::vector<GridCase> cases = {
        {"RepairOrderScanned", [](GridColumnsInViewTest &) { ShowROEdit(); return ScannedBill("frmROEdit", false); },
         kBillInView, kBillTexts, ROEditorBase::colProductName},
        {"RepairOrderLoaded", [](GridColumnsInViewTest &) { ShowROEdit(); return ScannedBill("frmROEdit", true); },
         kBillInView, kBillTexts, ROEditorBase::colProductName},
        {"QuoteScanned", [](GridColumnsInViewTest &) { ShowQuoteEdit(); return ScannedBill("frmQuote", false); },
         kBillInView, kBillTexts, ROEditorBase::colProductName},
        {"PurchaseOrderLoaded",
         [](GridColumnsInViewTest &t) -> forms::Form * {
             t.StoreOrder(QStringLiteral("PO-2024-0117"), 0);
             return t.OpenOn<frmPOCreate>("frmPOCreate", QStringLiteral("PO-2024-0117"));
         },
         {frmPOCreate::colQty}, kPOTexts},
        {"PurchaseOrderScanned",
         [](GridColumnsInViewTest &t) -> forms::Form * {
             t.StoreOrder(QStringLiteral("PO-2024-0117"), 0);
             auto *po = t.OpenOn<frmPOCreate>("frmPOCreate", QStringLiteral("PO-2024-0117"));
             if (po) ScanAll(po->txtBarcode, 4);
             return po;
         },
         {frmPOCreate::colQty}, kPOTexts},
        {"ReceivingLoaded",
         [](GridColumnsInViewTest &t) -> forms::Form * {
             t.StoreOrder(QStringLiteral("PO-2024-0118"), 10);
             return t.OpenOn<frmPOReceive>("frmPOReceive", QStringLiteral("PO-2024-0118"));
         },
         kReceiveInView, kReceiveTexts},
        {"ReceivingScanned",
         [](GridColumnsInViewTest &t) -> forms::Form * {
             t.StoreOrder(QStringLiteral("PO-2024-0118"), 10);
             auto *rc = t.OpenOn<frmPOReceive>("frmPOReceive", QStringLiteral("PO-2024-0118"));
             if (rc) ScanAll(rc->txtBarcode, 1);
             return rc;
         },
         kReceiveInView, kReceiveTexts},
    };
    return cases;
}

class GridColumnsInView : public GridColumnsInViewTest, public ::testing::WithParamInterface<size_t> {};

}  // namespace

TEST_P(GridColumnsInView, TheColumnsUsersTypeIntoAreInView)
{
    const GridCase &c = Cases()[GetParam()];
    forms::Form *window = c.open(*this);
    ASSERT_TRUE(window);
    auto *g = window->Find<grid::FlexGrid>(QStringLiteral("grdData"));
    ASSERT_TRUE(g);
    ASSERT_GT(g->Rows(), 3);
    EXPECT_EQ(GridColumnsOutOfView(g, c.inView, c.pastEdge).join("; ").toStdString(), "");
    EXPECT_EQ(GridCutTexts(g, c.textCols).join("; ").toStdString(), "") << "only the long texts make room";
    Shot(window, QStringLiteral("in-view-") + QString::fromLatin1(c.what));
}

INSTANTIATE_TEST_SUITE_P(LineGrids, GridColumnsInView, ::testing::Range(size_t(0), Cases().size()),
                         [](const ::testing::TestParamInfo<size_t> &i) { return std::string(Cases()[i.param].what); });

} // namespace tb::test
