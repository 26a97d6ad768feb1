#pragma once
// The modal picker: the caller sets SelectItemID and AllowAll, calls InitForm, shows it modally
// and reads Cancel and SelectItemID when it returns. A top-level dialog, not an MDI child.
#include "dialogs/SelectList.h"
#include "winbase/CallBacks.h"

namespace tb {

class frmSelectItemModal : public SelectListForm, public ModalPicker {
    Q_OBJECT
public:
    frmSelectItemModal();

    // SelectItemID (SelectListForm): in, kind 4's narrowing; out, the chosen ID or "".
    bool Cancel = false;    // out: True after Exit (and the close box)
    bool AllowAll = false;  // in: shows Select All

    void InitForm(int32_t ToUseData) override;
    // ModalPicker, for window libraries that do not include this header.
    void SetRequest(const QString &selectItemID, bool allowAll) override
    {
        SelectItemID = selectItemID;
        AllowAll = allowAll;
        MatchFirst.clear();
    }
    void ListMatchesFirst(const QString &code) override { MatchFirst = code; }
    bool Cancelled() const override { return Cancel; }
    QString ChosenID() const override { return SelectItemID; }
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
