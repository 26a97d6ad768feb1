#pragma once
// The program's prompts on Qt dialogs: message boxes with VB's buttons, icons and default
// button, the input box, and the open/save file and folder pickers. Installed once at start-up
// as the vb::PromptHandler; widget-free code reaches it through vb::MsgBox and vb::InputBox.
#include "platform/vb/Interaction.h"

namespace tb::forms {

class Prompts : public vb::PromptHandler {
public:
    int MsgBox(const QString &prompt, int style, const QString &title) override;
    QString InputBox(const QString &prompt, const QString &title, const QString &defaultText,
                     bool *cancelled) override;
    QString OpenFileName(const QString &title, const QString &folder, const QString &filter) override;
    QString SaveFileName(const QString &title, const QString &folder, const QString &filter) override;
    QString FolderName(const QString &title, const QString &folder) override;
    QString MaskedInputBox(const QString &prompt, const QString &title, bool *cancelled) override;

    // Makes the Qt dialogs the program's prompt handler.
    static void Install();
};

// VB's constants for windows code that includes only the forms layer.
using vb::vbOKOnly; using vb::vbOKCancel; using vb::vbAbortRetryIgnore; using vb::vbYesNoCancel;
using vb::vbYesNo; using vb::vbRetryCancel; using vb::vbCritical; using vb::vbQuestion;
using vb::vbExclamation; using vb::vbInformation; using vb::vbDefaultButton1; using vb::vbDefaultButton2;
using vb::vbDefaultButton3; using vb::vbOK; using vb::vbCancel; using vb::vbAbort; using vb::vbRetry;
using vb::vbIgnore; using vb::vbYes; using vb::vbNo;

} // namespace tb::forms
