/*
 * Lays out the Palm set-up window from two tables of texts and runs an external tool for each of
 * its three step buttons. Loading the form resolves the tool and folder paths that the click
 * handlers later pass on, so it must come before any click. A handler asks for a handheld name
 * where it needs one, then gives RunStep an argument list and a Step of messages. RunStep waits
 * for the tool and logs, records or reports how it ended. The name saved by a successful set-up
 * becomes the default of the next prompt.
 */
#include "shell/frmPalmConfig.h"

#include "core/ModSettings.h"
#include "core/zModGeneral.h"
#include "core/zModINI.h"
#include "core/zModLog.h"
#include "core/zModShellWait.h"
#include "platform/forms/MDIForm.h"
#include "platform/forms/Menus.h"
#include "platform/forms/Prompts.h"
#include "platform/vb/Interaction.h"
#include "platform/system/FixedNames.h"
#include "shell/ModStartup.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <vector>

namespace tb {

using namespace forms;

namespace {
constexpr int kNormalFocus = 1;

bool IsFile(const QString &path) { return QFileInfo(path).isFile(); }

// Each row is a control name and its text, in order from the top of the left column down. A name
// starting with "cmd" becomes a button and any other name a label. The cmd names must stay the
// ones CreateControls looks up afterwards, and the texts must keep to Latin-1 because they are
// read with fromLatin1.
const char *const kLeft[][2] = {
    {"Label8", "Enabling Palm PDA support with <productname> is a multi-step process.  The first 3 steps need only be "
               "done once on this computer.  Steps 4 and 5 are repeated for each Palm device (multiple devices can be used)."},
    {"Label2", "Step 1 - Install Palm Desktop version 4 or Later (once only)"},
    {"Label1", "In order for the Palm device to communicate with this computer the Palm Desktop software must be "
               "installed.  It is provided with your PDA/Scanner and should be installed per the instructions provided "
               "with your device.  The latest version of the Palm Desktop Software is also available for download from "
               "the Palm Web Site.  Version 4 or greater is required."},
    {"Label15", "This step requires your computer be rebooted.  Exit all other software (including Tallybay) and follow "
                "the installation/config instructions."},
    {"Label4", "Step 2 - Install Tallybay Support Software (once only)"},
    {"Label3", "<productname> comes with special syncing software for use with your Palm device.  This software must be "
               "installed AFTER palm desktop (step 1 above) is installed.  Press the button to install this software (it "
               "only needs to be done once per computer)."},
    {"Label14", "This step requires your computer be rebooted.  Exit all other software."},
    {"cmdInstallCOMSync", "Install Tallybay Sync Software on this Computer"},
    {"Label6", "Step 3 - Manage Palm Sync Software (once only)"},
    {"Label5", "Once the special syncing software is installed you need to enable it (and optionally manage other "
               "settings).  Press the button to enable the software and change other options."},
    {"cmdConfigureConduit", "Enable/Manage Sync Software on this Computer"},
};
// The right column, in the same form as kLeft. Its one button stands between the text that
// introduces it and the text about the hot-sync that follows.
const char *const kRight[][2] = {
    {"Label9", "Step 4 - Assign Name to PDA (repeat for each PDA)"},
    {"Label7", "Now that you have installed the Palm Desktop (step 1), special sync software (step 2), and enabled the "
               "software (step 3), you are ready to load software on each PDA you will use with <productname>."},
    {"Label10", "Each PDA must have a unique name assigned before you can continue.  No two PDAs may have the same name.  "
                "The name is assigned during the first hotsync you perform with each PDA.  Please insert each PDA (one at "
                "a time) in the docking cradle and press the hotsync button on the cradle to being a hot sync.  When "
                "prompted for a new name - enter a different name for each PDA.  It is recommended that you label the "
                "back of each PDA with the name you assign to it.  ONLY when all PDAs have had their name assigned should "
                "you continue below."},
    {"Label17", "Step 5 - Install Software on the PDA (repeat for each PDA)"},
    {"Label11", "Now that each PDA has a name, you can queue the Tallybay PDA software.  When you press the button below "
                "you will be prompted for which PDAs you want to use with <productname>."},
    {"cmdInstallPRCOne", "Queue software to one or more PDAs"},
    {"Label12", "Once you have queued the PDA software - you need to perform a hot-sync with the PDA(s) again to install "
                "the software."},
    {"Label16", "Finally, once the software is installed, sync one last time to download your Tallybay data to the unit.  "
                "Once you complete this last step you can being using your PDA(s)."},
    {"Label13", "Note: If you add additional PDAs, replace an existing PDA, or encounter PDA memory loss due to dead "
                "batteries, repeat Step 4 to re-install the software and data - selecting only the one named PDA your "
                "need to setup."},
};
} // namespace

// Tries the name as given and then, for a name ending in ".exe", the name without it. When neither
// is a file the first path is returned all the same, so a caller must test the result itself;
// Form_Load uses it to name the missing file in its message.
QString FindProgramTool(const QString &folder, const QString &name)
{
    const QString path = sys::FindFixedName(folder, name);
    if (IsFile(path)) return path;
    if (name.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive)) {
        // Dropping four characters removes the ending in whatever case it was written: "Tool.EXE"
        // has 8 and leaves "Tool".
        const QString bare = sys::FindFixedName(folder, name.left(name.size() - 4));
        if (IsFile(bare)) return bare;
    }
    return path;
}

frmPalmConfig::frmPalmConfig() : Form(QStringLiteral("frmPalmConfig")) {}

// The columns are built first because the window's height and the place of Exit depend on how tall
// the texts wrap.
void frmPalmConfig::CreateControls()
{
    const QString title = QStringLiteral("Configure Palm Support");
    SetCaption(title);
    constexpr int kColumn = 5760, kGap = 120;
    // Each column stacks its texts as tall as they wrap, the step buttons under their steps.
    auto column = [this](const char *const items[][2], int count, int left) {
        int top = 840;
        for (int i = 0; i < count; ++i) {
            const QString name = QString::fromLatin1(items[i][0]);
            const QString text = QString::fromLatin1(items[i][1]);
            if (name.startsWith(QStringLiteral("cmd"))) {
                auto *b = Add<CommandButton>(name);
                b->SetCaption(text);
                b->Move(left + 240, top, kColumn - 480, 420);
                // A button is followed by a double gap: 420 + 2 * 120 moves the next item down by
                // 660 twips.
                top += 420 + 2 * kGap;
                continue;
            }
            auto *l = Add<Label>(name);
            l->SetWordWrap(true);
            l->SetCaption(text);
            // The text is measured in pixels at the column's width, with a height of 10000 as room
            // to wrap in, and the result is turned back into twips. The 4 extra pixels make the
            // label slightly taller than the measured text.
            const QRect r = QFontMetrics(l->font()).boundingRect(QRect(0, 0, ToPixels(kColumn), 10000),
                                                                  Qt::TextWordWrap, text);
            const int height = ToTwips(r.height() + 4);
            l->Move(left, top, kColumn, height);
            top += height + kGap;
        }
        // This is where the next item would go, so it already includes the gap after the last one.
        return top;
    };
    const int leftBottom = column(kLeft, int(std::size(kLeft)), 120);
    // The right column starts at 120 + 5760 + 240 = 6120. The window width of 2 * 5760 + 480 =
    // 12000 then leaves 120 twips to its right, the same margin as on the left.
    const int rightBottom = column(kRight, int(std::size(kRight)), 120 + kColumn + 240);
    const int width = 2 * kColumn + 480;
    // The taller column decides the row of the Exit button, so neither column can run into it.
    const int buttonsTop = std::max(leftBottom, rightBottom) + 120;
    SetClientSize(width, buttonsTop + 420 + 180);
    AddHeaderBar(this, title, 6000);
    cmdCancel = Add<CommandButton>(QStringLiteral("cmdCancel"));
    cmdCancel->SetCaption(QStringLiteral("E&xit"));
    cmdCancel->SetToolTipText(QStringLiteral("Close this window"));
    cmdCancel->SetCancel(true);
    cmdCancel->Move((width - 1500) / 2, buttonsTop, 1500, 420);
    cmdCancel->Click = [this] { cmdCancel_Click(); };

    // The step buttons were made inside the column lambda under their table names, so they are
    // fetched by name here. The pointers are used at once, so a row renamed in a table must be
    // renamed here too.
    cmdInstallCOMSync = Find<CommandButton>(QStringLiteral("cmdInstallCOMSync"));
    cmdConfigureConduit = Find<CommandButton>(QStringLiteral("cmdConfigureConduit"));
    cmdInstallPRCOne = Find<CommandButton>(QStringLiteral("cmdInstallPRCOne"));
    cmdInstallCOMSync->Click = [this] { cmdInstallCOMSync_Click(); };
    cmdConfigureConduit->Click = [this] { cmdConfigureConduit_Click(); };
    cmdInstallPRCOne->Click = [this] { cmdInstallPRCOne_Click(); };
}

void frmPalmConfig::Form_Load()
{
    CenterInMDI(this);
    SetFormHeader(this);
    ApplyProductName(this, strProgramName);

    const QString folder = strAppPath;
    conduitPath_ = FindProgramTool(folder, QStringLiteral("TB_Conduit"));
    hotSyncPath_ = FindProgramTool(folder, QStringLiteral("TB_HotSync"));
    // The two folders are only resolved here, not checked. syncRoot_ is handed to the tool as its
    // --root, and palmFolder_ is searched when files are queued.
    syncRoot_ = sys::FindFixedName(folder, QStringLiteral("HotSync"));
    palmFolder_ = sys::FindFixedName(folder, QStringLiteral("Palm"));

    // Every step runs the sync manager's stand-in; step 3 registers the conduit with it.
    const struct { QString path; std::vector<CommandButton *> buttons; } checks[] = {
        {conduitPath_, {cmdConfigureConduit}},
        {hotSyncPath_, {cmdInstallCOMSync, cmdConfigureConduit, cmdInstallPRCOne}},
    };
    // Each missing tool is reported by itself, so with both gone the user sees two messages. A
    // missing conduit disables the step 3 button here, a missing sync tool all three.
    for (const auto &c : checks) {
        if (IsFile(c.path)) continue;
        for (CommandButton *b : c.buttons) b->SetEnabled(false);
        LogError(QStringLiteral("Unable to find the file ") + c.path);
        vb::MsgBox(QStringLiteral("Unable to find the file ") + c.path + QStringLiteral("  Please try re-installing ") +
                       strProgramName + QStringLiteral(" to correct this problem"),
                   vbOKOnly + vbExclamation, QStringLiteral("File Not Found"));
    }
}

// Gives an empty string both for a cancelled prompt and for a name of blanks, so callers need a
// single isEmpty test to stop.
QString frmPalmConfig::AskHandheldUser(const QString &prompt, const QString &title)
{
    // cmdInstallCOMSync_Click saves this name after a successful set-up; while none is stored the
    // prompt offers "PDA 1".
    const QString last = ReadINI(QStringLiteral("PalmConfig"), QStringLiteral("HotSyncUser"), QString(), QStringLiteral("-"));
    bool cancelled = false;
    const QString user = vb::InputBox(prompt, title, last.isEmpty() ? QStringLiteral("PDA 1") : last, &cancelled).trimmed();
    return cancelled ? QString() : user;
}

// Collects the paths of the handheld programs that are present, in a fixed order. A missing one is
// logged and left out without stopping the rest, so the list can be short or empty and the caller
// must handle the empty case.
QStringList frmPalmConfig::HandheldProgramFiles() const
{
    QStringList files;
    // strPDAFile replaces the name of the first program only; the other two names are fixed.
    for (const QString &name : {strPDAFile.isEmpty() ? QStringLiteral("Tallybay.prc") : strPDAFile, QStringLiteral("Filez.PRC"),
                                QStringLiteral("PDB_View.prc")}) {
        const QString path = sys::FindFixedName(palmFolder_, name);
        if (IsFile(path)) files << path;
        else LogHistory(QStringLiteral("Handheld program file not found - not queued: ") + path);
    }
    return files;
}

// Exit is not among these buttons and keeps its state. A call with false needs a later call with
// true, or the hourglass and the disabled buttons would remain.
void frmPalmConfig::EnableControls(bool state)
{
    for (CommandButton *b : {cmdInstallCOMSync, cmdConfigureConduit, cmdInstallPRCOne})
        b->SetEnabled(state);
    SetScreenMousePointer(state ? vbDefault : vbHourglass);
}

// Disables the step buttons for the length of the wait, so that a second step cannot be clicked
// while one runs, and restores them before any message box appears.
bool frmPalmConfig::RunStep(const QString &tool, const QStringList &arguments, const Step &step)
{
    EnableControls(false);
    // Starting at -1 keeps an exit code that was never filled in from reading as success.
    int exitCode = -1;
    // A tool that is not there starts nothing and takes the failure path.
    const int64_t pid = IsFile(tool) ? ShellAndWait(tool, arguments, kNormalFocus, &exitCode) : 0;
    EnableControls(true);
    // Success needs both a started process and exit code 0. A failure does not touch the step's
    // key, so a "1" from an earlier run stays in the settings.
    if (pid != 0 && exitCode == 0) {
        LogHistory(step.successLog);
        WriteINI(QStringLiteral("PalmConfig"), step.key, vb::Variant(QStringLiteral("1")), QStringLiteral("-"));
        return true;
    }
    // The number completes the failure text: 0 when nothing was started, otherwise the exit code,
    // so a tool that ends with 3 logs "handle = 3".
    LogError(step.failureLog + (pid == 0 ? QStringLiteral("0") : QString::number(exitCode)));
    vb::MsgBox(step.text, vbOKOnly + vbExclamation, step.title);
    return false;
}

void frmPalmConfig::cmdInstallCOMSync_Click()
{
    const QString user = AskHandheldUser(QStringLiteral("Enter the name of the handheld to set up (its HotSync user name: 1 "
                                                        "to 40 characters, without \"/\" or \"\\\"):"),
                                         QStringLiteral("Handheld Name"));
    if (user.isEmpty()) return;
    // The braces fill Step by position: success log, failure log, title, text, key. All five are
    // strings, so swapped entries would still compile.
    if (!RunStep(hotSyncPath_, {QStringLiteral("--setup"), user, QStringLiteral("--root"), syncRoot_},
                 {QStringLiteral("Palm COM Conduit Software installed"),
                  QStringLiteral("Palm COM Conduit Software install failed - handle = "), QStringLiteral("Step 2 Error"),
                  QStringLiteral("Palm Setup Step 2 could not be completed.  Please contact your vendor for assistance."),
                  QStringLiteral("COMObjects")}))
        return;
    // Reached only after the tool succeeded, so a name whose set-up failed does not become the
    // next default.
    WriteINI(QStringLiteral("PalmConfig"), QStringLiteral("HotSyncUser"), vb::Variant(user), QStringLiteral("-"));
    LogHistory(QStringLiteral("Handheld user ") + user + QStringLiteral(" set up in ") + syncRoot_);
    // The sync manager's stand-in is a program beside this one: nothing needs a restart.
    vb::MsgBox(QStringLiteral("Palm Setup Step 2 complete.  The handheld ") + user + QStringLiteral(" is set up in ") + syncRoot_ +
                   QStringLiteral(".  No restart is needed; continue with step 3."),
               vbOKOnly + vbInformation, QStringLiteral("Step 2 Complete"));
}

// Asks for no handheld name, since the arguments hold just the conduit and the sync root. The
// result of RunStep is not used because nothing follows it; RunStep has already told the user of a
// failure.
void frmPalmConfig::cmdConfigureConduit_Click()
{
    RunStep(hotSyncPath_, {QStringLiteral("--register-conduit"), conduitPath_, QStringLiteral("--root"), syncRoot_},
            {QStringLiteral("Palm COM conduit configuration completed"),
             QStringLiteral("Palm COM conduit configuration failed - handle = "), QStringLiteral("Step 3 Error"),
             QStringLiteral("Palm Setup Step 3 could not be completed.  Please contact your vendor for assistance."),
             QStringLiteral("ConduitConfig")});
}

void frmPalmConfig::cmdInstallPRCOne_Click()
{
    // Built ahead of the checks because its title and text also serve the case where no file is
    // found and RunStep is not reached.
    const Step step{QStringLiteral("Palm program install (one) configuration completed"),
                    QStringLiteral("Palm program install (one) failed - handle = "), QStringLiteral("Step 4 (single) Error"),
                    QStringLiteral("Palm Setup Step 4 (single) could not be completed.  Please contact your vendor for assistance."),
                    QStringLiteral("InstallPRC")};
    const QString user = AskHandheldUser(QStringLiteral("Enter the name of the handheld to queue the ") + strProgramName +
                                             QStringLiteral(" handheld software to:"),
                                         QStringLiteral("Queue Handheld Software"));
    if (user.isEmpty()) return;
    const QStringList files = HandheldProgramFiles();
    // Stops here so that the tool is not started with a queue request that names no file.
    if (files.isEmpty()) {
        LogError(QStringLiteral("No handheld program file found in ") + palmFolder_);
        vb::MsgBox(step.text, vbOKOnly + vbExclamation, step.title);
        return;
    }
    // The files go between the user and --root. With all three present the tool gets seven
    // arguments: --queue, the user, three paths, --root and the sync root.
    RunStep(hotSyncPath_, QStringList{QStringLiteral("--queue"), user} + files + QStringList{QStringLiteral("--root"), syncRoot_},
            step);
}

void frmPalmConfig::cmdCancel_Click()
{
    // The pointer belongs to the whole screen, not to this window, so it is reset before the
    // window goes.
    SetScreenMousePointer(vbDefault);
    Unload();
}

} // namespace tb

#include "moc_frmPalmConfig.cpp"
