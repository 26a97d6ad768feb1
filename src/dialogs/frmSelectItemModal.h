#pragma once
// The modal picker: the caller sets SelectItemID and AllowAll, calls InitForm, shows it modally
// and reads Cancel and SelectItemID when it returns. A top-level dialog, not an MDI child.
#include "dialogs/SelectList.h"

namespace tb {

class frmSelectItemModal : public SelectListForm {
    Q_OBJECT
    // Set and read by name from window libraries that do not include this header.
    Q_PROPERTY(QString SelectItemID MEMBER SelectItemID)
    Q_PROPERTY(bool Cancel MEMBER Cancel)
    Q_PROPERTY(bool AllowAll MEMBER AllowAll)
public:
    frmSelectItemModal();

    // SelectItemID (SelectListForm): in, kind 4's narrowing; out, the chosen ID or "".
    bool Cancel = false;    // out: True after Exit (and the close box)
    bool AllowAll = false;  // in: shows Select All

    Q_INVOKABLE void InitForm(int32_t ToUseData);
    // PopulateTechnician ... ShowOptions: SelectListForm.

    forms::CommandButton *cmdSelectAll = nullptr;

protected:
    bool WideLists() const override { return false; }
    void SelectCurrentItem() override;
    void cmdCancel_Click() override;
    void CreateControls() override;
    void Form_QueryUnload(int &Cancel, int UnloadMode) override;

private:
    void cmdSelectAll_Click();
};

} // namespace tb
