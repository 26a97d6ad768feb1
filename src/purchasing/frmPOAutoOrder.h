#pragma once
// Automatic ordering "PO Auto Order": every active product with the order units that bring it back
// up to its minimum, counting what is still on order; the user changes quantities and vendors,
// narrows the view, and "&Order Now" makes one purchase order per vendor through the confirmation
// dialog. The window, the suggestion and the filters are in frmPOAutoOrder.cpp; the ordering step
// in frmPOAutoOrderSave.cpp.
#include "platform/forms/Form.h"
#include "winbase/ModMainForms.h"
#include "winbase/VendorField.h"

namespace tb {
namespace grid { class FlexGrid; }

class frmPOAutoOrder2;

class frmPOAutoOrder : public forms::Form, public HeaderBar {
    Q_OBJECT
public:
    frmPOAutoOrder();

    enum Column : int {
        colProductID, colProductName, colOnHand, colMinimum, colPrior, colOrderUOM, colUnitSize, colQty,
        colUnitCost, colExtCost, colVendorID, colVendorName, kCols
    };

    void RefreshGrid(const QString &HighlightID);
    void RefreshRow(int Row);
    void DropDownVendor();

    bool Saved() const { return blnSaved; }

    // The design (valid while loaded).
    forms::Label *Label1 = nullptr, *Label2 = nullptr, *Label13 = nullptr, *lblVendorName = nullptr,
                 *lblVendorEvent = nullptr;
    forms::Frame *Frame1 = nullptr, *Frame2 = nullptr;
    forms::OptionButton *OptToOrder = nullptr, *OptAll = nullptr, *OptBlankVendor = nullptr;
    forms::TextBox *txtVendorID = nullptr, *txtFilterDesc = nullptr;
    forms::CommandButton *cmdDropVendorID = nullptr, *cmdApplyFilter = nullptr, *cmdShowAll = nullptr,
                         *cmdSave = nullptr, *cmdClose = nullptr;
    grid::FlexGrid *grdData = nullptr;

protected:
    void CreateControls() override;
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(int &Cancel) override;
    void Form_KeyDown(int &KeyCode, int Shift) override;

private:
    void CreateFilter();
    void ClearFilter();
    void FilterBlankVendor();
    void ApplyFilter();
    void cmdClose_Click();
    void cmdSave_Click();
    void grdData_ValidateEdit(int Row, int Col, bool &Cancel);
    void grdData_CellButtonClick(int Row, int Col);
    void ColourVendor(int Row);
    // The ordering step's creation pass: one purchase order per checked row of the dialog; false
    // when a failure stopped it.
    bool CreatePurchaseOrders(frmPOAutoOrder2 *dialog);
    // One purchase order and its lines in one transaction; false when the run must stop.
    bool CreatePurchaseOrder(const QString &poid, const QString &vendor, bool &created, bool &taken);
    // Lets every waiting event run, so the window repaints between the steps of a long pass; a
    // failure in a handler is ignored.
    static void DoEvents();

    VendorField vendor_;
    bool blnSaved = false;
    QString strFindText;
};

} // namespace tb
