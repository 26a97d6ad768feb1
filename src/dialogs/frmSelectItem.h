#pragma once
// The modeless picker, an MDI child: the caller loads it, sets SelectItemID (and SelectVendorID),
// calls InitForm with its caller tag and shows it. The choice goes back through the caller's
// call-back (ProductSelected or ROSelected, winbase/CallBacks.h); Exit sends the empty choice.
#include "dialogs/SelectList.h"
#include "winbase/CallBacks.h"

namespace tb {

class frmSelectItem : public SelectListForm, public ModelessPicker {
    Q_OBJECT
public:
    frmSelectItem();

    // SelectItemID (SelectListForm): kind 4's narrowing, and the ID Add New uses without a row.
    QString SelectVendorID;   // kind 3: only this vendor's products when not empty

    // ProductID is taken and not used: a scanned code never narrows the list.
    void InitForm(int32_t ToUseData, const QString &TheCallingWindow, bool DoAllowAdd, const QString &ProductID) override;
    void SetSelectItemID(const QString &id) override { SelectItemID = id; }
    // PopulateTechnician ... PopulatePO: SelectListForm.
    void AddOnTheFly();
    // ReFilterList, ShowOptions: SelectListForm.

    const QString &CallingWindow() const { return callingWindow_; }
    bool AllowAdd() const { return doAllowAdd_; }

    forms::CommandButton *cmdAdd = nullptr;

protected:
    bool WideLists() const override { return true; }
    QString SelectVendorFilter() const override { return SelectVendorID; }
    void SelectCurrentItem() override;
    void cmdCancel_Click() override;
    void CreateControls() override;

private:
    enum class Call { Select, Exit, Add };
    // Makes the call-back of the caller tag's row; false when the tag has none for this call.
    bool CallBack(Call call, const QString &itemID, const QString &bill, const QString &vendorID,
                  const QString &vendorUOM);
    QString InvalidCaller(const QString &when) const;

    QString callingWindow_;
    bool doAllowAdd_ = false;
};

} // namespace tb
