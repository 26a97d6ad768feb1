/*
 * Keeps the on-screen program log in three read-only views for history, errors and warnings, and
 * colours the matching count panes of the main status bar. Callers append lines through methods
 * that first make sure the window is loaded, so logging works before anyone opens it. Closing the
 * window only hides it, which keeps the collected text. The menu clears the views, opens the log
 * file or deletes it.
 */
#include "shell/frmLog.h"

#include "core/ModSettings.h"
#include "platform/system/Processes.h"
#include "platform/vb/ErrorText.h"
#include "platform/vb/Interaction.h"
#include "winbase/ModMainForms.h"
#include "platform/toolbar/StatusBar.h"

namespace tb {

using namespace forms;

namespace {
// Counted in characters of the view's text, not in lines.
const int ViewCap = 32000;

// Does nothing when there is no main status bar or it lacks the pane, so counts may be reported at
// any time. A colour other than red or orange gives the normal button face, which also removes an
// earlier warning colour.
void SetPane(const QString &key, const QString &text, PaneColour colour)
{
    toolbar::StatusBar *bar = MainStatusBar();
    toolbar::Pane *pane = bar ? bar->Panes(key) : nullptr;
    if (!pane)
        return;
    pane->SetText(text);
    pane->SetBackColor(colour == PaneColour::Red      ? QColor(255, 0, 0)
                       : colour == PaneColour::Orange ? QColor(255, 128, 0)
                                                      : SystemButtonFace());
}

// The cap, then the line: a view past its size starts again with the notice, so the newest line
// is always shown. True when the view was emptied.
bool AppendCapped(MultiLineTextBox *view, const QString &line)
{
    // Measured before the new line is added, so a view can exceed the cap by one line. At exactly
    // 32000 characters the line is still appended; at 32001 the view is emptied first.
    const bool emptied = view->TextLength() > ViewCap;
    if (emptied) view->SetText(QStringLiteral("Screen log automatically cleared.\r\n\r\n"));
    view->AppendText(line + QStringLiteral("\r\n"));
    return emptied;
}
} // namespace

frmLog::frmLog() : Form(QStringLiteral("frmLog")) { SetMDIChild(true); }

void frmLog::CreateControls()
{
    SetCaption(QStringLiteral("Program Log"));
    SetClientSize(12525, 8415);
    AddHeaderBar(this, QStringLiteral("Program Log"), 5000);

    LogTab = Add<TabStrip>(QStringLiteral("LogTab"));
    LogTab->Move(0, 840, 12495, 6855);
    // Builds one tab page with its text box. The three views differ only in name and caption, so a
    // change here applies to them all.
    auto view = [this](const char *name, const char *caption) {
        QWidget *page = LogTab->AddTab(QString::fromLatin1(caption));
        auto *v = Add<MultiLineTextBox>(QString::fromLatin1(name), page);
        v->Move(120, 120, 12135, 6135);
        // Only Ctrl+C passes: the user may select and copy, not type.
        v->KeyPress = [](int &k) {
            if (k != 3)
                k = 0;
        };
        return v;
    };
    History = view("History", "&All");
    Errors = view("Errors", "&Errors");
    Warnings = view("Warnings", "&Warnings");
    LogTab->Click = [this] { lastTab_ = LogTab->Tab(); };

    cmdClose = Add<CommandButton>(QStringLiteral("cmdClose"));
    cmdClose->SetCaption(QStringLiteral("E&xit"));
    cmdClose->Move(5040, 7800, 2295, 495);
    // Hides instead of unloading, because the views hold the collected lines.
    cmdClose->Click = [this] { Hide(); };

    MenuItem *log = AddMenu(QStringLiteral("mnuLog"), QStringLiteral("&Log"));
    log->AddItem(QStringLiteral("mnuClearScreenLog"), QStringLiteral("&Clear Screen Log"))->Click = [this] { mnuClearScreenLog_Click(); };
    log->AddItem(QStringLiteral("mnuViewLog"), QStringLiteral("&View Log File"))->Click = [this] { mnuViewLog_Click(); };
    log->AddItem(QStringLiteral("mnuDeleteLog"), QStringLiteral("&Delete Log File"))->Click = [this] { mnuDeleteLog_Click(); };
    log->AddItem(QStringLiteral("mnuBlank1"), QStringLiteral("-"));
    log->AddItem(QStringLiteral("mnuClose"), QStringLiteral("&Close"))->Click = [this] { Hide(); };
}

void frmLog::Form_Load()
{
    SetFormHeader(this);
    LogTab->SetTab(0);
    lastTab_ = 0;
}

void frmLog::Form_Activate()
{
    // The window returns to its normal state before it is centred. A failure to change the state
    // is ignored, and centring still follows.
    IgnoreErrors([&] { SetWindowState(vbNormal); });
    CenterInMDI(this);
}

// The window's own close box is turned into Hide, so the text survives. Unloading for other
// reasons, such as the program ending, goes ahead.
void frmLog::Form_QueryUnload(int &Cancel, int UnloadMode)
{
    if (UnloadMode == vbFormControlMenu) {
        Cancel = 1;
        Hide();
    }
}

void frmLog::AppendHistory(const QString &line)
{
    // The view pointers are null until the window has loaded, and a line may arrive before that.
    EnsureLoaded();
    AppendCapped(History, line);
}

// Unlike AppendHistory, passes on whether the view was emptied, so that the caller can bring its
// count into line with what is still shown.
bool frmLog::AppendError(const QString &line)
{
    EnsureLoaded();
    return AppendCapped(Errors, line);
}

bool frmLog::AppendWarning(const QString &line)
{
    EnsureLoaded();
    return AppendCapped(Warnings, line);
}

// The three clear methods load the window if needed, like the append methods, and leave a view
// without the notice that automatic clearing puts in.
void frmLog::ClearHistory() { EnsureLoaded(); History->SetText(QString()); }
void frmLog::ClearErrors() { EnsureLoaded(); Errors->SetText(QString()); }
void frmLog::ClearWarnings() { EnsureLoaded(); Warnings->SetText(QString()); }
void frmLog::SetErrorCountPane(const QString &text, PaneColour colour) { SetPane(QStringLiteral("ERRORCOUNT"), text, colour); }
void frmLog::SetWarningCountPane(const QString &text, PaneColour colour) { SetPane(QStringLiteral("WARNCOUNT"), text, colour); }

void frmLog::mnuClearScreenLog_Click()
{
    if (vb::MsgBox(QStringLiteral("Do you want to clear the display logs?  This will have no effect on the stored log file."),
                   vb::vbYesNo + vb::vbQuestion, QStringLiteral("Clear Screen log")) != vb::vbYes)
        return;
    // The counts go with the views they stand for; the file keeps everything.
    ClearScreenLog();
    // Logged after the clearing; the other way round, the entry could be wiped from the screen
    // with the rest.
    LogHistory(QStringLiteral("Screen Log cleared by user"), false);
}

// Notepad's stand-in: the desktop's viewer for text files; the program does not wait for it.
// Without one the user learns why nothing opened and where the file is.
void frmLog::mnuViewLog_Click()
{
    IgnoreErrors([&] {
        if (!sys::OpenDesktopFile(sys::DesktopFile::Text, strLogFile))
            vb::MsgBox(QStringLiteral("No program is set up to show text files on this computer, so the log file cannot be "
                                      "opened.\r\n\r\nThe log file is:\r\n") + strLogFile,
                       vb::vbOKOnly + vb::vbInformation, QStringLiteral("View Log File"));
    });
}

void frmLog::mnuDeleteLog_Click()
{
    // Only an explicit Yes deletes the file; any other answer leaves it alone.
    if (vb::MsgBox(QStringLiteral("Are you sure you want to delete the history log?"), vb::vbYesNo + vb::vbQuestion,
                   QStringLiteral("Delete Log File")) == vb::vbYes)
        DeleteLog();
}

} // namespace tb

#include "moc_frmLog.cpp"
