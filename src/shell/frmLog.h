#pragma once
// The log window: the History, Errors and Warnings views of the run on three tabs, and the log
// commands. It is the program's LogSink (the count panes it forwards to the main window's status
// bar). A close request hides it; it lives for the whole run.
#include "core/zModLog.h"
#include "platform/forms/Form.h"
#include "winbase/ModMainForms.h"

namespace tb {

class frmLog : public forms::Form, public LogSink, public HeaderBar {
    Q_OBJECT
public:
    frmLog();
    forms::TabStrip *LogTab = nullptr;
    forms::MultiLineTextBox *History = nullptr;
    forms::MultiLineTextBox *Errors = nullptr;
    forms::MultiLineTextBox *Warnings = nullptr;
    forms::CommandButton *cmdClose = nullptr;

    void AppendHistory(const QString &line) override;
    bool AppendError(const QString &line) override;
    bool AppendWarning(const QString &line) override;
    void ClearHistory() override;
    void ClearErrors() override;
    void ClearWarnings() override;
    void SetErrorCountPane(const QString &text, PaneColour colour) override;
    void SetWarningCountPane(const QString &text, PaneColour colour) override;

    void mnuClearScreenLog_Click();
    void mnuViewLog_Click();
    void mnuDeleteLog_Click();

protected:
    void CreateControls() override;
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(int &Cancel, int UnloadMode) override;

private:
    int lastTab_ = 0;   // the tab last chosen, shown again after the window was hidden
};

} // namespace tb
