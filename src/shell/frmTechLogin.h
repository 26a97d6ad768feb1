#pragma once
// The technician log-in prompt: a small modal window in which a technician types or scans an ID.
// It only collects a non-blank ID and says whether the user accepted it (blnLogin) or chose Exit;
// the log-in gate checks the ID, words the messages and shows the prompt again as needed.
#include "platform/forms/Form.h"
#include "winbase/ModMainForms.h"

namespace tb {

class frmTechLogin : public forms::Form, public HeaderBar {
    Q_OBJECT
public:
    frmTechLogin();
    // True after OK or Enter with a non-blank ID, False after Exit or the close box. Only those
    // actions set it: showing the prompt does not reset it.
    bool blnLogin = false;
    forms::Label *Label1 = nullptr, *Label2 = nullptr;
    forms::TextBox *txtTechIDLogin = nullptr;
    forms::CommandButton *cmdOK = nullptr, *cmdCancel = nullptr;

    // Accepts the entry when its trimmed text is not empty; otherwise nothing happens.
    void AcceptInput();

protected:
    void CreateControls() override;
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(int &Cancel, int UnloadMode) override;

private:
    void txtTechIDLogin_Change();
    void txtTechIDLogin_KeyPress(int &KeyAscii);
    void cmdOK_Click();
    void cmdCancel_Click();
};

} // namespace tb
