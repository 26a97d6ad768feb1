#include "winbase/frmStatus.h"

#include "platform/toolbar/StatusBar.h"
#include "winbase/ModMainForms.h"
#include <QCoreApplication>

namespace tb {

using namespace forms;

frmStatus::frmStatus() : Form(QStringLiteral("frmStatus")) {}

void frmStatus::CreateControls()
{
    SetCaption(QStringLiteral("Status"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    SetClientSize(7575, 3015);
    auto label = [this](const char *name, int top, int height) {
        auto *l = Add<Label>(QString::fromLatin1(name));
        l->SetFont(QStringLiteral("Tahoma"), 9.75);
        l->SetAlignment(2);
        l->Move(120, top, 7335, height);
        return l;
    };
    lblStatus = label("lblStatus", 120, 1095);
    Bar = Add<ProgressBar>(QStringLiteral("Bar"));
    Bar->Move(120, 1440, 7335, 375);
    Bar->SetVisible(false);
    lblStatus2 = label("lblStatus2", 1920, 255);
    lblStatus2->SetFont(QStringLiteral("Tahoma"), 8.25);
    lblStatus2->SetCaption(DefaultStatusHint());
    txtStatus = Add<MultiLineTextBox>(QStringLiteral("txtStatus"));
    txtStatus->SetFont(QStringLiteral("Tahoma"), 8.25);
    txtStatus->Move(120, 2280, 7335, 2535);
    txtStatus->SetLocked(true);
    txtStatus->SetVisible(false);
}

// The close box only hides the window; its state stays for the next ShowStatus.
void frmStatus::Form_QueryUnload(int &Cancel, int UnloadMode)
{
    if (UnloadMode == vbFormControlMenu) {
        Cancel = 1;
        Hide();
    }
}

void frmStatus::SetMessage(const QString &text) { EnsureLoaded(); lblStatus->SetCaption(text); }
void frmStatus::SetHint(const QString &text) { EnsureLoaded(); lblStatus2->SetCaption(text); }

void frmStatus::SetPaneText(const QString &text)
{
    toolbar::StatusBar *bar = MainStatusBar();
    if (auto *pane = bar ? bar->Panes(QStringLiteral("PERCENT")) : nullptr)
        pane->SetText(text);
}

void frmStatus::ShowWindow() { Show(); }
void frmStatus::HideWindow() { Hide(); }
void frmStatus::DoEvents() { QCoreApplication::processEvents(); }
void frmStatus::SetHourglass(bool on) { SetScreenMousePointer(on ? vbHourglass : vbDefault); }
void frmStatus::SetBarMin(float v) { EnsureLoaded(); Bar->SetMin(v); }
void frmStatus::SetBarMax(float v) { EnsureLoaded(); Bar->SetMax(v); }
void frmStatus::SetBarValue(float v) { EnsureLoaded(); Bar->SetValue(v); }
void frmStatus::SetBarVisible(bool v) { EnsureLoaded(); Bar->SetVisible(v); }
void frmStatus::RepaintBar() { EnsureLoaded(); Bar->Refresh(); }
QString frmStatus::LogText() const { return txtStatus ? txtStatus->Text() : QString(); }
void frmStatus::SetLogText(const QString &text) { EnsureLoaded(); txtStatus->SetText(text); }
void frmStatus::AppendLogText(const QString &text) { EnsureLoaded(); txtStatus->AppendText(text); txtStatus->Refresh(); }
void frmStatus::SetLogVisible(bool v) { EnsureLoaded(); txtStatus->SetVisible(v); }
float frmStatus::WindowHeight() const { return static_cast<float>(Height()); }
void frmStatus::SetWindowHeight(float twips) { EnsureLoaded(); SetHeight(static_cast<int>(twips)); }
float frmStatus::HintTop() const { return lblStatus2 ? float(lblStatus2->Top()) : 1920.f; }
float frmStatus::MessageHeight() const { return lblStatus ? float(lblStatus->Height()) : 1095.f; }
float frmStatus::LogTop() const { return txtStatus ? float(txtStatus->Top()) : 2280.f; }
float frmStatus::LogHeight() const { return txtStatus ? float(txtStatus->Height()) : 2535.f; }
// One step per pixel: a finer value would repaint the bar without changing it.
int frmStatus::BarSteps() const { return Bar ? Bar->width() : 489; }

} // namespace tb
