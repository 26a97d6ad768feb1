#pragma once
// The licence agreement window, shown modally by CheckEULA until the user accepts or leaves.
#include "platform/forms/Form.h"

namespace tb {

class frmEULA : public forms::Form {
    Q_OBJECT
public:
    frmEULA();
    QString filename;          // the agreement file to show
    bool blnAgree = false;     // read after the window closes

    // Clears blnAgree, unticks the box, disables Continue and loads the file; a missing file
    // hides Continue and the box.
    void InitForm();

    forms::MultiLineTextBox *txtEULA = nullptr;
    forms::CheckBox *chkAgree = nullptr;
    forms::CommandButton *cmdContinue = nullptr;
    forms::CommandButton *cmdExit = nullptr;

    void cmdContinue_Click();
    void cmdExit_Click();

protected:
    void CreateControls() override;
};

// The text of an agreement file: RTF reduced to its paragraphs; other files as they are.
QString AgreementText(const QByteArray &bytes);

} // namespace tb
