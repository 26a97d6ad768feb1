#pragma once
// The read-only display "PO Display": a purchase order that is neither in Creation nor Open, its
// header, its lines with what was ordered and received at the products' current costs, and the
// two totals. It never writes; as it unloads the list comes back as it was.
#include "platform/forms/Form.h"
#include "purchasing/POListWindow.h"
#include "winbase/ModMainForms.h"

namespace tb {
namespace grid { class FlexGrid; }

class frmPODisplay : public forms::Form, public HeaderBar, public POWindow {
    Q_OBJECT
public:
    frmPODisplay();

    enum Column : int {
        colProductID, colProductName, colOrderUOM, colUnitSize, colUnitCost, colQtyOrdered, colOrderCost,
        colQtyReceived, colReceiptCost, colDetailID, kCols
    };

    void InitForm(const QString &POID) override;
    void ClearWindow();
    void RefreshRow(int Row);
    void CalculateTotals();
    void SetupGrid();
    void DisplayProductDetail();

    // The design (valid while loaded).
    forms::Label *lblPOID = nullptr, *lblVendorID = nullptr, *lblVendorName = nullptr, *lblDate = nullptr,
                 *lblTechID = nullptr, *lblTotalCost = nullptr, *lblTotalReceiptCost = nullptr;
    forms::CommandButton *cmdDetail = nullptr, *cmdClose = nullptr;
    grid::FlexGrid *grdData = nullptr;

protected:
    void CreateControls() override;
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(int &Cancel) override;
    void Form_KeyDown(int &KeyCode, int Shift) override;

private:
    QString strFindText;
};

} // namespace tb
