#pragma once
// The quote editor: the one bill editor with the quote's word and captions. A new header is
// stored as a quote (Status 1), only a quote opens for editing, the Convert button is always
// there and the usage location is not shown. One instance, an MDI child.
#include "repair_orders/editor/ROEditorBase.h"

namespace tb {

class frmQuote : public ROEditorBase, public ModeWindow {
    Q_OBJECT
public:
    frmQuote();

    // ModeWindow: the launcher opens the window in Add mode through it.
    void SetWindowMode(int mode) override { ROEditorBase::SetWindowMode(mode); }
    int WindowMode() const override { return ROEditorBase::WindowMode(); }

    // Quote lines count in currency values: the new quantity is formed, compared and written as
    // one. The changed row's cells are set in place; the grid is not reloaded.
    void UpdateQty(vb::Currency QtyChange, vb::Currency QtyReplace);

protected:
    void CreateControls() override;
    int ModeForHeader(const vb::Variant &status, int32_t foundBill, int32_t OrderID) const override;
    void ShowConvertButton(bool quoteShown) override;
    // A quote line holds less than 1000.
    QString QuantityRefusal(const vb::Variant &qty) const override;
    // Every caller's quantity becomes a currency value (rounded to four places).
    void RequestQty(double QtyChange, double QtyReplace) override;
    bool ReloadsGridAfterQtyChange() const override { return false; }
    // A chosen row opens under its own bill number: a printed bill is shown as it was printed.
    int32_t BillToOpen(int32_t OrderID) const override { return OrderID; }
    // A quote prints as it stands: nothing is closed, booked or exported.
    bool PrintClosesBill() const override { return false; }
    // The quote editor never opens the cabinet, so it never relocks it.
    bool RelocksCabinet() const override { return false; }
    // The list opened from here shows quotes and hands the chosen row back here.
    void PrepareList(forms::Form *list) override;
};

} // namespace tb
