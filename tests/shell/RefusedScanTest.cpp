// A quantity code scanned right after a product code a window refused was meant for that code: in
// every scan window it is refused with the bad-scan alert and the line that was current before,
// another product, keeps its quantity. The refusal lasts until a line is made (a code the window
// takes, a product chosen in a picker) or the lines are cleared; a picker left without a choice
// makes no line and so refuses like an unknown code.
#include "ShopWindowsFixture.h"

#include "counts_returns/ScanListWindow.h"
#include "dialogs/frmSelectItem.h"
#include "dialogs/frmSelectItemModal.h"
#include "lists/KitWindows.h"
#include "lists/ListWindow.h"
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
        // "555" names two products: P2 by its second barcode, P3 by its first.
        for (const char *id : {"P1", "P2", "P3"})
            d.Execute("INSERT INTO Ze18Product (ProductID, ProductName, Barcode, Barcode2, VendorID, ReorderUnit, "
                      "ReorderQty, Status, OnHandQty, MinimumQty, Billable, Cost, ListCost) "
                      "VALUES (?, ?, ?, ?, 'ACME', 'EACH', 1, 0, 40, 0, ?, ?, ?)",
                      {QString::fromLatin1(id), QStringLiteral("Primer ") + id,
                       QString::fromLatin1(id[1] == '1' ? "111" : id[1] == '2' ? "222" : "555"),
                       QString::fromLatin1(id[1] == '2' ? "555" : ""), true, vb::Currency::FromDouble(2.5),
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
    ScriptedPrompts &Prompts() { return prompts; }
    ScriptedModals &Modals() { return modals; }
    int alerts = 0;
};

// A stored order of P1 and P2, opened; PO-8, stored without lines, is there to be opened next.
template <class W> forms::Form *StoredOrder(RefusedScanTest &t, const char *window, int status)
{
    t.StoreOrder(QStringLiteral("PO-7"), status, QStringLiteral("ACME"),
                 {{QStringLiteral("P1"), QStringLiteral("Primer P1")},
                  {QStringLiteral("P2"), QStringLiteral("Primer P2")}});
    t.StoreOrder(QStringLiteral("PO-8"), status, QStringLiteral("ACME"), {});
    return t.OpenOn<W>(window, QStringLiteral("PO-7"));
}

template <class W> void OpenEmptyOrder(forms::Form *w) { dynamic_cast<W *>(w)->InitForm(QStringLiteral("PO-8")); }

forms::Form *Shown(const char *window)
{
    ProcessEvents();
    return Forms::Find(QString::fromLatin1(window));
}

void ClearList(forms::Form *w) { dynamic_cast<ScanListWindow *>(w)->ClearWindow(); }

struct WindowCase {
    const char *what;
    std::function<forms::Form *(RefusedScanTest &)> open;
    int productCol, qtyCol;
    // The question or message an unknown code raises there (none: the alert alone), and its answer.
    const char *refusalTitle;
    int answer;
    // Empties the lines as the window does: its Clear, or another document's lines loaded.
    std::function<void(forms::Form *)> clear;
    // A code that names several products opens the modal picker of them.
    bool picksAmongShared = false;
};

const std::vector<WindowCase> &Windows()
{
    const auto scanBill = [](const char *code) {
        return [code](forms::Form *w) {
            auto *box = w->Find<forms::TextBox>(QStringLiteral("txtBarcode"));
            box->SetFocus();
            Scan(box, QString::fromLatin1(code));
            ProcessEvents();
        };
    };
    // Every scan list has the product, then its quantity.
    static const std::vector<WindowCase> cases = {
        {"RepairOrder",
         [](RefusedScanTest &) -> forms::Form * {
             ShowROEdit();
             return NewBill("frmROEdit", QStringLiteral("RO-7"));
         },
         ROEditorBase::colProductID, ROEditorBase::colQty, "Add Product?", vb::vbNo, scanBill("/BCL")},
        {"Quote",
         [](RefusedScanTest &) -> forms::Form * {
             ShowQuoteEdit();
             return NewBill("frmQuote", QStringLiteral("RO-7"));
         },
         ROEditorBase::colProductID, ROEditorBase::colQty, "Add Product?", vb::vbNo, scanBill("/BCL")},
        {"PurchaseOrder", [](RefusedScanTest &t) { return StoredOrder<frmPOCreate>(t, "frmPOCreate", 0); },
         frmPOCreate::colProductID, frmPOCreate::colQty, "Add Product?", vb::vbNo, OpenEmptyOrder<frmPOCreate>},
        {"Receiving", [](RefusedScanTest &t) { return StoredOrder<frmPOReceive>(t, "frmPOReceive", 10); },
         frmPOReceive::colProductID, frmPOReceive::colQtyReceived, "Invalid Entry", vb::vbOK,
         OpenEmptyOrder<frmPOReceive>},
        {"PhysicalCount", [](RefusedScanTest &) { ShowPhysical(); return Shown("frmPhysical"); }, 0, 1,
         "Add Product?", vb::vbNo, ClearList},
        {"ReturnToInventory", [](RefusedScanTest &) { ShowReturnToInventory(); return Shown("frmReturnToInventory"); },
         0, 1, nullptr, vb::vbOK, ClearList, true},
        {"ReturnToVendor", [](RefusedScanTest &) { ShowReturnToVendor(); return Shown("frmReturnToVendor"); },
         0, 1, "Add Product?", vb::vbNo, ClearList},
        {"Kit",
         [](RefusedScanTest &) -> forms::Form * {
             ShowKitMaintenance();
             auto *list = dynamic_cast<ListWindow *>(Forms::Find(QStringLiteral("frmKitMaintenance")));
             if (!list) return nullptr;
             Click(list->cmdAdd);
             return Shown("frmKitEdit");
         },
         frmKitEdit::colProductID, frmKitEdit::colQty, "Add Product?", vb::vbNo, ClearList},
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

// One window, walked.
struct Walk {
    RefusedScanTest &t;
    const WindowCase &c;
    forms::Form *window;
    forms::TextBox *box;
    grid::FlexGrid *g;

    void ScanCode(const char *code)
    {
        box->SetFocus();
        Scan(box, QString::fromLatin1(code));
        ProcessEvents();
    }
    double QtyOf(const char *productID) const
    {
        const int row = g->FindRow(QString::fromLatin1(productID), 1, c.productCol, false, true);
        return row < 1 ? -1 : g->TextMatrix(row, c.qtyCol).toDouble();
    }
    void Refuse()
    {
        if (c.refusalTitle) t.Prompts().ExpectMsgBox(c.refusalTitle, "", c.answer, Match::Contains);
        ScanCode("999");
        t.Prompts().Verify();
    }
    // The product search beside the scan box: `pick` chosen there, or left with Exit.
    void Search(const char *pick)
    {
        Click(window->Find<forms::CommandButton>(QStringLiteral("cmdBrowseProduct")));
        ProcessEvents();
        auto *picker = dynamic_cast<frmSelectItem *>(Forms::Find(QStringLiteral("frmSelectItem")));
        ASSERT_TRUE(picker && picker->isVisible());
        if (pick) {
            const int row = picker->grdData->FindRow(QString::fromLatin1(pick), 1, 0);
            ASSERT_GT(row, 0);
            ClickGridCell(picker->grdData, row, 0);
            Click(picker->cmdSave);
        } else {
            Click(picker->cmdCancel);
        }
        ProcessEvents();
    }
    // "555", which names P2 and P3: `pick` chosen in the picker it opens, or the picker cancelled.
    void ScanShared(const char *pick)
    {
        t.Modals().Expect("frmSelectItemModal", [pick](forms::Form *f) {
            auto *p = static_cast<frmSelectItemModal *>(f);
            if (!pick) {
                p->cmdCancel->ClickByUser();
                return;
            }
            const int row = p->grdData->FindRow(QString::fromLatin1(pick), 1, 0);
            ASSERT_GT(row, 0);
            p->grdData->SetRow(row);
            p->cmdSave->ClickByUser();
        });
        ScanCode("555");
        t.Modals().Verify();
    }
};

// What the quantity code scanned after it does.
enum class Then { Refused, SetsP2, SetsP3, WindowsOwn };

struct BeforeCase {
    const char *what;
    std::function<void(Walk &)> before;
    Then then;
    bool sharedOnly = false;   // only where a code of several products opens a picker
};

}  // namespace

TEST_P(RefusedScan, AQuantityCodeIsTheRefusedCodesUntilALineIsMadeOrTheLinesCleared)
{
    const WindowCase &c = Windows()[GetParam()];
    forms::Form *window = c.open(*this);
    ASSERT_TRUE(window);
    Walk w{*this, c, window, window->Find<forms::TextBox>(QStringLiteral("txtBarcode")),
           window->Find<grid::FlexGrid>(QStringLiteral("grdData"))};
    ASSERT_TRUE(w.box && w.g);

    const BeforeCase cases[] = {
        {"a refused code", [](Walk &k) { k.Refuse(); }, Then::Refused},
        {"a refused code, the product search left",
         [](Walk &k) {
             k.Refuse();
             k.Search(nullptr);
         },
         Then::Refused},
        {"a code of two products, its picker cancelled", [](Walk &k) { k.ScanShared(nullptr); }, Then::Refused, true},
        {"a refused code, then P2 chosen in the product search",
         [](Walk &k) {
             k.Refuse();
             k.Search("P2");
         },
         Then::SetsP2},
        {"a code of two products, P3 chosen in its picker", [](Walk &k) { k.ScanShared("P3"); }, Then::SetsP3, true},
        {"a refused code, then P2 scanned",
         [](Walk &k) {
             k.Refuse();
             k.ScanCode("222");
         },
         Then::SetsP2},
        {"a refused code, then the lines cleared",
         [](Walk &k) {
             k.Refuse();
             k.c.clear(k.window);
             ProcessEvents();
         },
         Then::WindowsOwn},
    };
    for (const BeforeCase &b : cases) {
        if (b.sharedOnly && !c.picksAmongShared) continue;
        SCOPED_TRACE(b.what);
        w.ScanCode("111");
        ASSERT_GE(w.QtyOf("P1"), 1) << "P1's line is current";
        b.before(w);
        const QStringList before = Cells(w.g);
        const double p1 = w.QtyOf("P1");
        const int alertsBefore = alerts;
        switch (b.then) {
        case Then::Refused:
            for (const char *quantity : {"/C0", "/C+2"}) {
                SCOPED_TRACE(quantity);
                w.ScanCode(quantity);
                EXPECT_EQ(Cells(w.g), before) << "the line before keeps its quantity";
            }
            EXPECT_EQ(alerts - alertsBefore, 2);
            break;
        case Then::SetsP2:
        case Then::SetsP3:
            w.ScanCode("/C4");
            EXPECT_EQ(w.QtyOf(b.then == Then::SetsP2 ? "P2" : "P3"), 4) << "the line just made takes the quantity";
            EXPECT_EQ(w.QtyOf("P1"), p1);
            EXPECT_EQ(alerts, alertsBefore);
            break;
        case Then::WindowsOwn:
            // No line left to change: the window says so itself.
            prompts.ExpectMsgBox("Select Row", "Please first select the product you want to change quantity on.");
            w.ScanCode("/C4");
            prompts.Verify();
            EXPECT_EQ(alerts, alertsBefore);
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ScanWindows, RefusedScan, ::testing::Range(size_t(0), Windows().size()),
                         [](const ::testing::TestParamInfo<size_t> &i) { return std::string(Windows()[i.param].what); });

} // namespace tb::test
