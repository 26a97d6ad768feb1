#pragma once
// The licence agreement window, shown modally by CheckEULA until the user accepts or leaves.
#include "platform/forms/Form.h"
#include "winbase/ModMainForms.h"

namespace tb {
namespace forms { class RichTextBox; }

class frmEULA : public forms::Form, public HeaderBar {
    Q_OBJECT
public:
    frmEULA();
    QString filename;          // the agreement file to show
    bool blnAgree = false;     // read after the window closes

    // Clears blnAgree, unticks the box, disables Continue and loads the file; a missing file
    // hides Continue and the box.
    void InitForm();

    forms::Label *Label1 = nullptr;
    forms::RichTextBox *txtReadMe = nullptr;
    forms::CheckBox *optAgree = nullptr;
    forms::CommandButton *cmdContinue = nullptr;
    forms::CommandButton *cmdCancel = nullptr;

    void cmdContinue_Click();
    void cmdCancel_Click();

protected:
    void CreateControls() override;
    void Form_Load() override;
};

} // namespace tb
