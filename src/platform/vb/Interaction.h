#pragma once
// VB's MsgBox and InputBox, and the file/folder pickers, as one replaceable prompt handler. The
// widget-free modules (core, ledger, the conduit) ask through here; the forms layer installs the Qt
// dialogs at start-up, and tests install a scripted answerer that fails on unexpected prompts.
#include <QString>
#include <QStringList>

namespace tb::vb {

// Buttons, icons and defaults combine as in VB (vbYesNo + vbQuestion + vbDefaultButton2).
enum MsgBoxStyle : int {
    vbOKOnly = 0, vbOKCancel = 1, vbAbortRetryIgnore = 2, vbYesNoCancel = 3, vbYesNo = 4, vbRetryCancel = 5,
    vbCritical = 16, vbQuestion = 32, vbExclamation = 48, vbInformation = 64,
    vbDefaultButton1 = 0, vbDefaultButton2 = 256, vbDefaultButton3 = 512,
};
enum MsgBoxResult : int { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

class PromptHandler {
public:
    virtual ~PromptHandler() = default;
    virtual int MsgBox(const QString &prompt, int style, const QString &title) = 0;
    // Returns the typed text; *cancelled is set when the user cancelled (VB gives "" then).
    virtual QString InputBox(const QString &prompt, const QString &title, const QString &defaultText,
                             bool *cancelled) = 0;
    // File pickers: filter in Qt syntax ("Text files (*.txt)"); empty result when cancelled.
    virtual QString OpenFileName(const QString &title, const QString &folder, const QString &filter) = 0;
    virtual QString SaveFileName(const QString &title, const QString &folder, const QString &filter) = 0;
    virtual QString FolderName(const QString &title, const QString &folder) = 0;
    // An input box whose entry is masked as it is typed (passwords). A handler that has no masked
    // box answers "cancelled", so a secret is never typed into a plain one.
    virtual QString MaskedInputBox(const QString &prompt, const QString &title, bool *cancelled)
    {
        (void)prompt; (void)title;
        if (cancelled) *cancelled = true;
        return QString();
    }
};

// The installed handler. Without one (a headless program) MsgBox answers its default button and
// the pickers answer "cancelled".
PromptHandler *CurrentPromptHandler();
void SetPromptHandler(PromptHandler *handler);

int MsgBox(const QString &prompt, int style = vbOKOnly, const QString &title = QString());
QString InputBox(const QString &prompt, const QString &title = QString(), const QString &defaultText = QString(),
                 bool *cancelled = nullptr);
// The masked input box; Cancel (or no handler) gives "".
QString MaskedInputBox(const QString &prompt, const QString &title, bool *cancelled = nullptr);

} // namespace tb::vb
