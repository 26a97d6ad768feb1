#pragma once
// The confirmation dialog of automatic ordering (modal, caption "PO Auto Order"): one proposed
// purchase order per vendor of the suggestion, each to be kept or unchecked and given a PO ID
// (create mode, "&Order Now"), and after the purchase orders exist, the list of them to be ordered
// and printed at once (print mode, "&Print All POs Now"). The caller picks the mode by which of the
// two buttons it shows and reads OKPressed afterwards.
#include "platform/forms/Form.h"
#include "winbase/ModMainForms.h"

namespace tb {
namespace grid { class FlexGrid; }

class frmPOAutoOrder2 : public forms::Form, public HeaderBar {
    Q_OBJECT
public:
    frmPOAutoOrder2();

    enum Column : int { colOrder, colPOID, colVendorID, colVendorName, colLines, colQty, colCost, kCols };

    bool OKPressed = false;

    void SetGridColor(bool Editable);
    void RefreshGrid(const QString &HighlightID);
    void RemoveUnChecked();
    bool Checked(int Row) const;
    void SetChecked(int Row, bool checked);

    // The design (valid while loaded).
    forms::Label *lblInfo = nullptr;
    grid::FlexGrid *grdData = nullptr;
    forms::CommandButton *cmdClose = nullptr, *cmdPrint = nullptr, *cmdSave = nullptr;

protected:
    void CreateControls() override;
    void Form_Load() override;
    void Form_Activate() override;
    void Form_KeyDown(int &KeyCode, int Shift) override;
    void Form_QueryUnload(int &Cancel, int UnloadMode) override;

private:
    void cmdSave_Click();
    void cmdPrint_Click();
    void cmdClose_Click();
    bool CreateMode() const;
    // Shows the refusal and opens the row's PO ID for typing.
    void Refuse(int Row, const QString &text, const QString &title, int style);

    QString strFindText;
    bool blnEditable = true;
};

} // namespace tb
