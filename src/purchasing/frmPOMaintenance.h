#pragma once
// The purchase-order list "Purchase Orders": the purchase orders of one status group, and the door
// to the window that fits each one (the editor for Creation, receiving for Open, the display for
// the rest), to a new purchase order and automatic ordering, deleting an order never ordered, and
// ordering and printing in one step. The windows it opens hide it and bring it back as they
// unload (POListWindow).
#include "purchasing/POListWindow.h"
#include "winbase/StatusListWindow.h"

namespace tb {
class frmPOMaintenance : public StatusListWindow, public POListWindow {
    Q_OBJECT
public:
    frmPOMaintenance();

    enum Column : int { colPOID, colDate, colVendor, colStatus, colStatusID, colTotalCost, colTech, kCols };

    void RefreshGrid(const QString &HighlightID) override;
    void AddItem() override;
    void EditItem() override;
    void DeleteItem();

    // The rest of the design (valid while loaded).
    forms::OptionButton *optCreation = nullptr, *optOpen = nullptr, *optClosed = nullptr, *OptAll = nullptr;
    forms::CommandButton *cmdAutoOrder = nullptr, *cmdAdd = nullptr, *cmdEdit = nullptr, *cmdDelete = nullptr,
                         *mnuPrint = nullptr;

protected:
    void CreateControls() override;
    void Form_Load() override;

private:
    void mnuPrint_Click();
    // The list for the chosen status, without its order; the status is bound in params.
    QString ListQuery(dao::Params &params) const;
    // The current row's PO ID and listed status; "Select Row" with the verb when there is none.
    bool SelectedPO(const QString &verb, QString &poid, int32_t &status) const;
    // Opens one of the windows that show a purchase order on it; false when it is not there.
    bool OpenOn(const QString &window, const QString &poid, const QString &focusControl);
};

} // namespace tb
