#pragma once
// The one body of the status window: two message lines, a progress bar and a status log box
// that shows below them when the window is expanded. Both programs show it (the desktop's
// frmStatus and TB_Conduit's "Sync Status"), differing in caption and default hint; the status
// routines drive it through StatusSink. Its close box only hides it, and it starts collapsed.
// Work the user may stop shows a Cancel button beside the bar (the bar gives it room); while it
// shows, the repaints of long work let through only that button's click and Escape on this window
// (CancelClickOnly), so nothing else reacts while the work runs; a click on another of the
// program's windows brings the status window back to the front instead of leaving it beneath.
// Shown while a modal window is up, it is that window's transient, so the window manager keeps it
// above the modal window rather than behind it.
// Its own small library, so that TB_Conduit links it without the desktop windows.
#include "core/zModStatus.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

namespace tb {

class frmStatusBody : public forms::Form, public StatusSink {
    Q_OBJECT
public:
    frmStatusBody(QString caption, QString defaultHint);
    ~frmStatusBody() override;
    forms::Label *lblStatus = nullptr;
    forms::ProgressBar *Bar = nullptr;
    forms::Label *lblStatus2 = nullptr;
    forms::MultiLineTextBox *txtStatus = nullptr;
    forms::CommandButton *cmdCancel = nullptr;

    const QString &DefaultHint() const { return defaultHint_; }
    // Collapsed: only the two lines show (height = top of lblStatus2 + height of lblStatus).
    float CollapsedHeight() const { return HintTop() + MessageHeight(); }
    // Expanded: the log box shows, with 500 twips below it.
    float ExpandedHeight() const { return LogTop() + LogHeight() + 500; }

    void SetMessage(const QString &text) override;
    void SetHint(const QString &text) override;
    void SetPaneText(const QString &text) override;     // no status bar of its own: nothing
    void ShowWindow() override;
    void HideWindow() override;
    void DoEvents() override;
    void KeepPainted() override;
    void SetHourglass(bool on) override;
    void SetBarMin(float v) override;
    void SetBarMax(float v) override;
    void SetBarValue(float v) override;
    void SetBarVisible(bool v) override;
    void RepaintBar() override;
    QString LogText() const override;
    void SetLogText(const QString &text) override;
    void AppendLogText(const QString &text) override;
    void SetLogVisible(bool v) override;
    float WindowHeight() const override;
    void SetWindowHeight(float twips) override;
    float HintTop() const override;
    float MessageHeight() const override;
    float LogTop() const override;
    float LogHeight() const override;
    int BarSteps() const override;
    void SetBarText(const QString &text) override;
    void SetCancelVisible(bool visible) override;

protected:
    void CreateControls() override;
    void Form_QueryUnload(int &Cancel, int UnloadMode) override;

private:
    void KeepHeightSet();

    QString caption_;
    QString defaultHint_;
    int heightTwips_ = 0;       // the outer height last set
};

} // namespace tb
