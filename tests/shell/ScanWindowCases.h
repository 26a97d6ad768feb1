#pragma once
// The eight scanning windows, each opened on lines of P1 ("111") and P2 ("222") or ready for them,
// and a walk through one of them: what a scan test needs to run the same steps in every window.
#include "ShopWindowsFixture.h"
#include "support/FormTestHelpers.h"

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
#include "winbase/ScanQuestions.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>
#include <map>
#include <string>
#include <optional>
#include <gtest/gtest.h>

namespace tb::test {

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

inline forms::Form *Shown(const char *window)
{
    ProcessEvents();
    return Forms::Find(QString::fromLatin1(window));
}

inline void ClearList(forms::Form *w) { dynamic_cast<ScanListWindow *>(w)->ClearWindow(); }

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

inline const std::vector<WindowCase> &Windows()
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

// The quantity dialog a double click on a line opens; the order windows change a quantity in the
// grid's cell and have none.
inline const char *QtyDialogOf(const WindowCase &c)
{
    static const std::map<std::string, const char *> dialogs = {
        {"RepairOrder", "frmROProductQty"},
        {"Quote", "frmROProductQty"},
        {"PhysicalCount", "frmPhysicalProductQty"},
        {"ReturnToInventory", "frmReturnToVendorProductQty"},
        {"ReturnToVendor", "frmReturnToVendorProductQty"},
        {"Kit", "frmPhysicalProductQty"},
    };
    const auto d = dialogs.find(c.what);
    return d == dialogs.end() ? nullptr : d->second;
}

// Lets the keys posted so far, and what they start, run to their end: a little longer than the
// program takes to tell a person's key from a wedge's, and until no key waits to be sorted (a busy
// machine takes longer).
inline void SettleKeys(int ms = 400)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms || (ScanKeysHeld() && t.elapsed() < 10000)) {
        ProcessEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    ProcessEvents();
}

inline QStringList Cells(grid::FlexGrid *g)
{
    QStringList cells;
    for (int r = 1; r < g->Rows(); ++r)
        for (int c = 0; c < g->Cols(); ++c) cells << g->TextMatrix(r, c);
    return cells;
}

// One window, walked: the scans and the questions of the cases.
struct ScanWindowWalk {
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

// The window of case `index` opened, with its scan box and lines; nullopt when one is missing.
// The index in Windows() of the window named `what` ("PhysicalCount"), or Windows().size().
inline size_t ScanWindowIndex(const char *what)
{
    size_t i = 0;
    while (i < Windows().size() && std::string(Windows()[i].what) != what) ++i;
    return i;
}

inline std::optional<ScanWindowWalk> OpenScanWindow(RefusedScanTest &t, size_t index)
{
    const WindowCase &c = Windows()[index];
    forms::Form *window = c.open(t);
    if (!window) return std::nullopt;
    ScanWindowWalk w{t, c, window, window->Find<forms::TextBox>(QStringLiteral("txtBarcode")),
                     window->Find<grid::FlexGrid>(QStringLiteral("grdData"))};
    if (!w.box || !w.g) return std::nullopt;
    return w;
}

} // namespace tb::test
