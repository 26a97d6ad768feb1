#pragma once
// The purchase-order list "Purchase Orders": the purchase orders of one status group, and the door
// to the window that fits each one (the editor for Creation, receiving for Open, the display for
// the rest), to a new purchase order and automatic ordering, deleting an order never ordered, and
// ordering and printing in one step. The windows it opens hide it and bring it back as they
// unload (POListWindow).
#include "platform/forms/Form.h"
#include "purchasing/POListWindow.h"
#include "winbase/ModMainForms.h"

namespace tb {
namespace grid { class FlexGrid; class DataControl; }

class frmPOMaintenance : public forms::Form, public HeaderBar, public POListWindow {
    Q_OBJECT
public:
    frmPOMaintenance();

    enum Column : int { colPOID, colDate, colVendor, colStatus, colStatusID, colTotalCost, colTech, kCols };

    void RefreshGrid(const QString &HighlightID) override;
    void EditItem();
    void DeleteItem();

    // The design (valid while loaded).
    forms::Label *Label1 = nullptr;
    forms::Frame *Frame1 = nullptr;
    forms::OptionButton *optCreation = nullptr, *optOpen = nullptr, *optClosed = nullptr, *OptAll = nullptr;
    forms::CommandButton *cmdAutoOrder = nullptr, *cmdAdd = nullptr, *cmdEdit = nullptr, *cmdDelete = nullptr,
                         *mnuPrint = nullptr, *cmdClose = nullptr;
    grid::FlexGrid *grdData = nullptr;
    grid::DataControl *DataSelect = nullptr;

protected:
    void CreateControls() override;
    void Form_Load() override;

private:
    void CreateButtons();
    void AddItem();
    void mnuPrint_Click();
    void cmdClose_Click();
    void Option_Click();
    void grdData_KeyPress(int &KeyAscii);
    void grdData_KeyDown(int &KeyCode, int Shift);
    QString ListQuery() const;
    // The current row's PO ID and listed status; "Select Row" with the verb when there is none.
    bool SelectedPO(const QString &verb, QString &poid, int32_t &status) const;
    // Opens one of the windows that show a purchase order on it; false when it is not there.
    bool OpenOn(const QString &window, const QString &poid, const QString &focusControl);
};

} // namespace tb
