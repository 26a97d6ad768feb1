#pragma once
// The repair-order list "Repair Orders": the bills of one status (or all) with each bill's total,
// and the door to the editor (a new repair order, a bill to edit or look at), deleting a bill and
// closing and printing it. The editor it opens hides it; the editor's unload brings it back
// (ROListWindow). While CallingWindow is "Quote" the list serves the quote editor as its picker.
#include "winbase/BookingTechnician.h"
#include "winbase/CallBacks.h"
#include "winbase/StatusListWindow.h"

#include <QDateTime>

namespace tb {
class frmROMaintenance : public StatusListWindow, public ROListWindow {
    Q_OBJECT
public:
    frmROMaintenance();

    enum Column : int { colROID, colBillID, colDate, colStatus, colStatusID, colTotalList, kCols };

    QString CallingWindow;
    void RefreshGrid(const QString &HighlightID) override;
    void AddItem() override;
    void EditItem() override;
    void DeleteItem();

    // The rest of the design (valid while loaded).
    forms::OptionButton *OptOpen = nullptr, *OptClosed = nullptr, *OptQuote = nullptr, *optAll = nullptr;
    forms::CommandButton *cmdAdd = nullptr, *cmdEdit = nullptr, *cmdDelete = nullptr, *mnuPrint = nullptr;

protected:
    void CreateControls() override;
    void Form_Load() override;
    void Form_Unload(int &Cancel) override;

private:
    void mnuPrint_Click();
    // The status the chosen option lists; -1 for all.
    int32_t FilterStatus() const;
    // The current row's repair-order ID and bill; "Select Row" with the verb when there is none.
    bool SelectedBill(const QString &verb, QString &roid, int32_t &bill) const;
    // Print of an open bill another workstation printed or deleted since the list was read.
    void OpenBillGone(const QString &roid);
    // Printing an open bill books its usage: never without the technician the list opened with.
    BookingTechnician technician_;
    // When the list was last read: a bill printed elsewhere since is the one its open row became.
    QDateTime listReadAt_;
};

} // namespace tb
