#pragma once
// The small modal question before the label set-up: cabinet labels or labels of another size.
// Both buttons only hide the window, so the choice survives until the caller unloads it.
#include "platform/forms/Form.h"
#include "winbase/CallBacks.h"
#include "winbase/ModMainForms.h"

namespace tb {

class frmLabelType : public forms::Form, public HeaderBar, public LabelTypeDialog {
    Q_OBJECT
public:
    frmLabelType();

    // LabelType (0 cabinet, 1 other) and OKPressed: LabelTypeDialog.
    forms::OptionButton *OptCabinet = nullptr, *OptOther = nullptr;
    forms::CommandButton *cmdContinue = nullptr, *cmdCancel = nullptr;

protected:
    void CreateControls() override;
    void Form_Load() override;

private:
    void cmdContinue_Click();
    void cmdCancel_Click();
};

} // namespace tb
