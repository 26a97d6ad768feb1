#pragma once
// Products sent back to one vendor: each line's order units leave stock (times the product's
// units per order unit) as one return row in the ledger with the vendor, then the document
// "Return to Vendor Adjustments". The vendor is entered in the one vendor field.
#include "counts_returns/ScanListWindow.h"
#include "winbase/VendorField.h"
#include <QFont>

namespace tb {

class frmReturnToVendor : public ScanListWindow {
    Q_OBJECT
public:
    frmReturnToVendor();
    enum Column : int { colProductID = 0, colQty, colProductName };

    // 13. The vendor drop-down under the vendor box.
    void DropDownVendor();

    forms::Label *Label13 = nullptr, *lblVendorName = nullptr, *lblVendorEvent = nullptr;
    forms::TextBox *txtVendorID = nullptr;
    forms::CommandButton *cmdDropVendorID = nullptr;

protected:
    void CreateFieldControls(int top) override;
    void Form_Load() override;
    void ClearFields() override;
    bool ValidateFields(bool DoSound) override;
    forms::Control *EmptyListFocus() override;
    void FillLine(int row, dao::Recordset &product) override;
    bool BookLine(int row) override;
    void PrintDocument() override;
    LineQtyDialog *QtyDialog() override;

private:
    void FitVendorName();
    QFont nameFont_;   // the name label's own font, before any fitting
    VendorField vendor_;
    bool droppingDown_ = false;   // the drop-down opens: leaving the box looks nothing up
};

} // namespace tb
