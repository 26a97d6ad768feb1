#pragma once
// The small modal dialog in which one line of a bill gets a new quantity and, if wanted, another
// usage location. The caller loads it, sets ProductName, Qty and UseLocationID, shows it modal and
// reads OKPressed and, when True, Qty and UseLocationID; then it unloads it. It touches no table.
#include "platform/forms/Form.h"
#include "winbase/ModMainForms.h"

namespace tb {

class frmROProductQty : public forms::Form, public HeaderBar {
    Q_OBJECT
public:
    frmROProductQty();

    QString ProductName;
    float Qty = 0;
    QString UseLocationID;
    bool OKPressed = false;

    bool ValidateItem(bool DoSound);
    bool SaveItem(bool unused);
    void QtyDecrement();
    void QtyIncrement();
    void ProcessUseLocation(const QString &NewUseLocationID);
    void SelectUseLocationID();

    forms::Label *Label10 = nullptr, *lblProductName = nullptr, *Label1 = nullptr, *Label2 = nullptr,
                 *lblUseLocationName = nullptr;
    forms::TextBox *txtQty = nullptr, *txtUseLocationID = nullptr;
    forms::CommandButton *cmdQtyMinus = nullptr, *cmdQtyPlus = nullptr, *cmdLookupUseLocation = nullptr,
                         *cmdSave = nullptr, *cmdCancel = nullptr;

protected:
    void CreateControls() override;
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(int &Cancel, int UnloadMode) override;

private:
    void Fill();
    void cmdSave_Click();
    void cmdCancel_Click();
    void HideDialog();
    bool BoxNumber(float *v) const;
    QString shownQty_;   // the line's quantity as Fill showed it
    // The boxes are filled once per showing: coming back from the location picker keeps them.
    bool filled_ = false;
};

} // namespace tb
