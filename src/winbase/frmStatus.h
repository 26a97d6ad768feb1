#pragma once
// The free-standing status window of long operations, driven by zModStatus through StatusSink.
// It is never destroyed while the program runs: its close box hides it.
#include "core/zModStatus.h"
#include "platform/forms/Form.h"

namespace tb {

class frmStatus : public forms::Form, public StatusSink {
    Q_OBJECT
public:
    frmStatus();
    forms::Label *lblStatus = nullptr;
    forms::ProgressBar *Bar = nullptr;
    forms::Label *lblStatus2 = nullptr;
    forms::MultiLineTextBox *txtStatus = nullptr;

    void SetMessage(const QString &text) override;
    void SetHint(const QString &text) override;
    void SetPaneText(const QString &text) override;
    void ShowWindow() override;
    void HideWindow() override;
    void DoEvents() override;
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

protected:
    void CreateControls() override;
    void Form_QueryUnload(int &Cancel, int UnloadMode) override;
};

} // namespace tb
