/*
 * Starts the program in a fixed order and ends it in an orderly way. SubMain sets paths and
 * settings, then services and log, then command line and database, and last the windows, the
 * licence and the technician; later steps use globals that earlier ones filled. A failing step is
 * dropped alone and start-up goes on. Two flags steer this: g_ended skips the remaining steps once
 * EndProcess was called, and blnTerminating lets Terminate run only once. Registering the windows
 * here is what lets the launchers reach them by name.
 */
#include "shell/ModStartup.h"
#include "lists/ReferenceLists.h"
#include "shell/frmTechLogin.h"

#include "core/ModDB.h"
#include "core/ModDBBackup.h"
#include "core/ModDBLifecycle.h"
#include "core/ModMain.h"
#include "core/ModSettings.h"
#include "core/OutputWorkFiles.h"
#include "core/ModProgramFiles.h"
#include "core/zModCmdLine.h"
#include "core/zModGeneral.h"
#include "core/zModINI.h"
#include "core/zModLog.h"
#include "core/zModProcess.h"
#include "core/zModStatus.h"
#include "ledger/ModMonthlySnapshot.h"
#include "db_tools/frmRestore.h"
#include "dialogs/DialogWindows.h"
#include "reports/frmReports.h"
#include "labels/ModLabels.h"
#include "repair_orders/RepairOrderWindows.h"
#include "purchasing/UnfinishedOrders.h"
#include "repair_orders/UnfinishedBills.h"
#include "counts_returns/CountsReturnsWindows.h"
#include "ledger/ModPrimaryVendor.h"
#include "products/ProductWindows.h"
#include "purchasing/PurchasingWindows.h"
#include "platform/forms/Form.h"
#include "platform/forms/Handlers.h"
#include "platform/forms/Prompts.h"
#include "platform/forms/Twips.h"
#include "platform/system/Processes.h"
#include "platform/system/ProgramFolder.h"
#include "platform/system/zModNames.h"
#include "platform/vb/VbError.h"
#include "platform/dao/DaoError.h"
#include "platform/forms/DesignFonts.h"
#include "shell/ModLaunchers.h"
#include "winbase/ModMainForms.h"
#include "shell/ModShellRoutines.h"
#include "shell/ShellServices.h"
#include "shell/frmAbout.h"
#include "shell/frmConfig.h"
#include "shell/frmLog.h"
#include "shell/frmMain.h"
#include "shell/frmMenu.h"
#include "shell/frmPalmConfig.h"
#include "winbase/frmStatus.h"
#include "shell/zModWindow.h"
#include "core/AppServices.h"
#include "core/ErrorTrap.h"
#include "platform/vb/ErrorText.h"

#include <QApplication>
#include <QTimer>

namespace tb {

using namespace forms;


namespace {

// Turns away a second call of Terminate, for instance from a timer that LauncherFinished had
// queued before the end began.
bool blnTerminating = false;
bool g_ended = false;        // EndProcess ran (and returned, in a test): start-up stops

QString BackgroundProgramPath()
{
    return strAppPath + BackgroundProgramName();
}

// One action of start-up: an error abandons only this action, with the "Global Runtime" line.
template <class F> void Step(F &&action)
{
    // Skips the action once the program has ended, so SubMain tests the flag itself only where it
    // has to leave.
    if (g_ended) return;
    Attempt(action, [](const Failure &f) {
        LogError(QStringLiteral("Global Runtime: ") + QString::number(f.Number) + QStringLiteral(" - ") + f.Description);
    });
}

toolbar::Pane *Pane(frmMain *main, const char *key)
{
    toolbar::Pane *p = main->StatusBar ? main->StatusBar->Panes(QString::fromLatin1(key)) : nullptr;
    // A missing pane becomes an error that the surrounding Step logs, instead of a null pointer at
    // the call.
    if (!p) throw vb::Error(vb::errElementNotFound, QStringLiteral("Element not found"));
    return p;
}

// The later actions: their routines report their own failures.
template <class F> void QuietStep(F &&action)
{
    if (g_ended) return;
    IgnoreErrors(action);
}

// An ID from the command line that is not in the technician list is never stamped on bookings.
void CheckCommandLineTechnician()
{
    // Without an ID there is nothing to check, and without the database nothing to check it
    // against.
    if (strCurrentTechID.isEmpty() || !blnDBOpen) return;
    // The ID is bound to the "?" instead of being joined into the condition, so a quote in it
    // cannot break the query.
    const vb::Variant found = GetDBField(QStringLiteral("Ze18Technician"), QStringLiteral("TechID = ?"),
                                         QStringLiteral("TechID"), {strCurrentTechID.trimmed()});
    if (!found.IsEmpty() && !found.IsNull()) {
        // Takes over the spelling of the table, so later bookings carry the ID as it is stored
        // there.
        strCurrentTechID = found.ToString().trimmed();
        return;
    }
    // Cleared before the message box opens, so nothing that runs while the box waits can use the
    // refused ID.
    strCurrentTechID.clear();
    vb::MsgBox(QStringLiteral("The Technician ID supplied is not valid.  Please enter or scan a valid Technician ID "
                              "before accessing this function."),
               vb::vbOKOnly + vb::vbExclamation, QStringLiteral("No Tech ID"));
    LogHistory(QStringLiteral("User failed to login via command line"));
}

} // namespace

void EndProcess(int code)
{
    // Set before the call: where the service returns, the caller's remaining steps must already
    // see it.
    g_ended = true;
    Services().EndProcess(code);
}

void LauncherFinished(const QString &launcher)
{
    (void)launcher;
    // The zero timer puts the end off until control is back in the event loop, so the launcher can
    // return first. In an ordinary run nothing happens here.
    if (blnCmdShutdown) QTimer::singleShot(0, [] { Terminate(); });
}

// Has to run before a window is opened by name: a launcher whose window is not registered only
// logs that it is not available. Each area adds its own windows through its Register function.
void RegisterWindows()
{
    Forms::Register<frmMenu>(QStringLiteral("frmMenu"));
    RegisterListWindows();
    Forms::Register<frmTechLogin>(QStringLiteral("frmTechLogin"));
    Forms::Register<frmLog>(QStringLiteral("frmLog"));
    Forms::Register<frmStatus>(QStringLiteral("frmStatus"));
    Forms::Register<frmRestore>(QStringLiteral("frmRestore"));
    Forms::Register<frmConfig>(QStringLiteral("frmConfig"));
    Forms::Register<frmAbout>(QStringLiteral("frmAbout"));
    Forms::Register<frmPalmConfig>(QStringLiteral("frmPalmConfig"));
    RegisterProductWindows();
    RegisterPurchasingWindows();
    RegisterDialogWindows();
    RegisterReportWindows();
    RegisterLabelWindows();
    RegisterRepairOrderWindows();
    RegisterCountsReturnsWindows();
    InstallShellLaunchers();
}

void InstallProgramServices()
{
    // Connected before the windows are registered, so log and status output has its targets from
    // here on.
    SetLogSink(Forms::Instance<frmLog>());
    SetStatusSink(Forms::Instance<frmStatus>());
    // A handler's failure that only the forms layer caught ("Internal Error") is an error of the
    // program's log like every other one.
    forms::SetErrorLogger([](const QString &line) { LogError(line); });
    // SubMain has already made this call once, so it must stay harmless when repeated.
    InstallShellServices();
    RegisterWindows();
}

// Returns true only when start-up got to its end and nothing ended the program on the way. The
// order of the steps matters more than it shows: most of them read a global that an earlier one
// set.
bool SubMain()
{
    g_ended = false;
    SetErrorTrapping();
    // The end of a second copy goes through the program services: they are installed first (they
    // touch no setting, log or database), so that copy ends quietly.
    InstallShellServices();
    if (ActivatePrevInstance()) {
        EndProcess(0);
        return false;
    }
    SetScreenMousePointer(vbHourglass);
    // The closing slash is needed because file names are joined on directly, as in strAppPath +
    // "EULA.rtf".
    Step([] {
        strAppPath = zModGeneral::EnsureTrailing(sys::ProgramFolder(), QStringLiteral("/"));
    });
    // Built from the program path, so it follows that step; the lower-case name gives "abc.ini"
    // for a program file "Abc".
    Step([] { strINIFile = strAppPath + sys::ProgramFileName().toLower() + QStringLiteral(".ini"); });
    Step([] {
        const QString refused = PrepareSettingsFile(strINIFile);
        if (!refused.isEmpty())
            // The program's name is a setting too, not read yet: the box names the program itself.
            vb::MsgBox(refused + QStringLiteral("  The settings cannot be read or saved until it is a regular file; ") +
                           sys::ProgramFileName() + QStringLiteral(" starts with the default settings."),
                       vb::vbOKOnly | vb::vbCritical, QStringLiteral("Settings File"));
    });
    // Needs the settings file named and prepared above. The program's name in the first history
    // line comes from here.
    Step([] { LoadSettings(); });
    Step([] { strPicturePath = strDataPath + QStringLiteral("Pictures/"); });
    Step([] { strProgramTitle = ProgramTitle(); });
    Step([] { strComputerName = GetLocalComputerName(); });
    Step([] { strUserName = GetWindowsUserName(); });
    // The log gets its window here, so the steps that write this run's first lines come after it.
    Step([] { InstallProgramServices(); });
    Step([] { Forms::Get<frmLog>(); });
    Step([] { Forms::Get<frmStatus>(); });
    Step([] { HideStatus(); });
    Step([] { PurgeTextLog(); });
    Step([] { LogBlankLine(); LogBlankLine(); LogBlankLine(); LogBlankLine(); });
    Step([] {
        LogHistory(strProgramName + QStringLiteral(" is starting - Version ") + ProgramVersion() + QStringLiteral("  (User ") +
                   strUserName + QStringLiteral(" on computer ") + strComputerName + QStringLiteral(")"));
    });
    Step([] { SetMenuVisibility(); });
    Step([] { ParseCommandLine(); });
    // The command line can end the program; this leaves before the database is touched.
    if (g_ended) return false;
    Step([] { CheckProperShutdown(); });
    Step([] { CheckScandiskLog(); });
    Step([] { WriteRegistryValues(strProgramName); });
    // Stays null when the main window cannot be created; the steps that use it test for that, and
    // start-up goes on without it.
    frmMain *main = nullptr;
    Step([&] { main = Forms::Get<frmMain>(); });
    Step([&] { if (main) main->SetCaption(strProgramTitle); });
    Step([&] { if (main) Pane(main, "percent")->SetText(QStringLiteral("Ready")); });
    Step([&] { if (main) Pane(main, "date")->SetFormat(QStringLiteral("ddd m/d/yy")); });
    Step([&] { if (main) Pane(main, "time")->SetFormat(QStringLiteral("H:Nn AM/PM")); });
    // Called before this run opens the database.
    Step([] { ScheduledBackup(120); });
    Step([] { OpenDB(true); });
    // Opening can end the program as well; no window has been shown by this point.
    if (g_ended) return false;
    // What a killed run left: the work files of its outputs, and a bill closed or an order ordered
    // without its copies.
    Step([] { RemoveLeftOutputWorkFiles(); });
    Step([] { NameUnfinishedBills(); });
    Step([] { NameUnfinishedOrders(); });
    Step([] {
        // Started only when it is not running yet. A missing program file is passed over in
        // silence, while a failed start is thrown, so that Step logs it.
        if (!IsProcessRunning(BackgroundProgramName()) && FileExists(BackgroundProgramPath())) {
            if (sys::StartDetached(BackgroundProgramPath(), {}, strAppPath) == 0)
                throw vb::Error(vb::errFileNotFound, QStringLiteral("Unable to start ") + BackgroundProgramPath());
        }
    });
    Step([] { LogHistory(QStringLiteral("Ready")); });
    Step([] { MovePrimaryVendorFromINI(); });
    Step([] { AutoImportNewProducts(); });
    Step([] {
        const QString scratch = strAppPath + QStringLiteral("ccc.mdb");
        if (FileExists(scratch)) KillFile(scratch);
    });

    // The windows appear only now, after the database work and the import. From here on failures
    // are no longer logged by the step itself.
    QuietStep([&] { if (main) main->Show(); });
    // Loaded before the menu is shown, so the menu comes up with its picture.
    QuietStep([] { LoadLogo(Forms::Get<frmMenu>()->picPhoto, QStringLiteral("Logo.jpg")); });
    QuietStep([] {
        frmMenu *menu = Forms::Get<frmMenu>();
        menu->Show();
        menu->SetFocus();
    });
    QuietStep([&] { if (main) main->MDIForm_Resize(); });
    // Handles the pending paint and resize events, so the windows are drawn before a licence
    // question blocks them.
    QuietStep([] { QCoreApplication::processEvents(); });
    // Set back before the licence check, so the user is not asked under an hourglass.
    SetScreenMousePointer(vbDefault);
    bool agreed = false;
    IgnoreErrors([&] { agreed = CheckEULA(); });   // an unreadable agreement setting counts as not agreed
    if (!agreed) {
        // The full ending rather than EndProcess alone, because the database may be open and has
        // to be closed.
        Terminate();
        return false;
    }
    // The ID is taken over, then checked, and only then is a window opened, because that window's
    // log-in gate accepts the ID found here.
    QuietStep([] { strCurrentTechID = CommandLineTechID(); });
    QuietStep([] { CheckCommandLineTechnician(); });
    QuietStep([] { OpenInitialWindow(); });
    // Without a database there is nothing to snapshot (and no error box to show for it).
    QuietStep([] { if (blnDBOpen) MonthlyOnHandSnapshot(); });
    return !g_ended;
}

void OpenInitialWindow()
{
    // Tested here as well, so no history line names a window that could not open.
    if (!blnDBOpen) return;
    // One row ties a command-line flag to its history line and launcher; "single" marks the rows
    // that run without menus and toolbar.
    struct Entry { bool *flag; const char *line; bool single; void (*launch)(); };
    const Entry table[] = {
        {&blnCmdROMaint, "Initial window: RO Maintenance", false, &ShowROMaintenance},
        {&blnCmdROAdd, "Initial window: RO Add", true, &ShowROEdit},
        {&blnCmdPOMain, "Initial window: PO Maintenance", false, &ShowPOMaintenance},
        {&blnCmdPOAdd, "Initial window: PO Add", true, &ShowPOCreate},
        {&blnCmdProdMaint, "Initial window: Product Maintenance", false, &ShowProductMaintenance},
        {&blnCmdProdAdd, "Initial window: Product Add", true, &ShowProductEdit},
    };
    // Only the first flag set counts, so the table's order is the precedence: with blnCmdROMaint
    // and blnCmdPOAdd both set, just the repair-order list opens.
    for (const Entry &e : table) {
        if (!*e.flag) continue;
        LogHistory(QString::fromLatin1(e.line));
        // Done before the launch, so the menus are already gone when the window or its log-in
        // prompt appears.
        if (e.single) SingleWindowMode();
        e.launch();
        return;
    }
}

// Later calls return at once, since closing down may set off further requests to end.
void Terminate()
{
    if (blnTerminating) return;
    blnTerminating = true;
    // Each step of the end runs whatever the one before it did.
    IgnoreErrors([] { SetScreenMousePointer(vbHourglass); });
    // Before the closing line, so that lines held back are not written after it.
    IgnoreErrors([] { FlushRepeatedLogLines(); });
    IgnoreErrors([] {
        LogHistory(strProgramName + QStringLiteral(" is terminating  (User ") + strUserName + QStringLiteral(" on computer ") +
                   strComputerName + QStringLiteral(")"));
    });
    IgnoreErrors([] { CloseDB(); });
    // Comes after the database is closed: a process that dies while closing is not marked as
    // properly shut down.
    IgnoreErrors([] { IndicateProperShutdown(); });
    EndProcess(0);
}

void SetMenuCaption(bool showTitle)
{
    frmMenu *menu = Forms::Get<frmMenu>();
    if (showTitle) {
        menu->lblCaption->SetCaption(ProgramTitle() + QStringLiteral(" Main Menu"));
        menu->lblCaption->SetFont(forms::DesignFontFamily(), 14.25, true);
        // Aligned to the right edge: in a header 10000 wide the label starts at 10000 - 6800 - 120
        // = 3080 and ends 120 short of the edge.
        menu->lblCaption->Move(menu->PicHeader->Width() - 6800 - 120, 120, 6800, 400);
        const QColor grey(0x80, 0x80, 0x80);
        menu->PicHeader->SetBackColor(grey);
        menu->lblCaption->SetBackColor(grey);
        menu->lblCaption->SetForeColor(Qt::white);
        return;
    }
    const QString gap(12, QLatin1Char(' '));
    menu->lblCaption->SetCaption(QStringLiteral("BRACKWATER Paint & Body Supply") + gap +
                                 QStringLiteral("Orders: 1-800-555-0142") + gap +
                                 QStringLiteral("support@brackwater.example"));
    // The banner is one long line across the header beside the icon: the largest of the small
    // bold types that keeps it whole (Tahoma 9 points at 96 dpi; less where a wider face stands in).
    menu->lblCaption->Move(600, 180, menu->PicHeader->Width() - 660, 300);
    // Tries 9, 8.25, 7.5, 6.75 and 6 points. These values are exact in binary, so the loop does
    // reach 6; when even that is too wide, 6 stays in use.
    for (double points = 9.0; points >= 6.0; points -= 0.75) {
        menu->lblCaption->SetFont(forms::DesignFontFamily(), points, true);
        // The font has to be set before the text is measured. The measure is in pixels and the
        // label's width in twips, hence the conversion.
        if (menu->lblCaption->fontMetrics().horizontalAdvance(menu->lblCaption->Caption()) <=
            forms::ToPixels(menu->lblCaption->Width()))
            break;
    }
    const QColor green(0, 117, 0);
    menu->PicHeader->SetBackColor(green);
    menu->lblCaption->SetBackColor(green);
    menu->lblCaption->SetForeColor(Qt::white);
}

// Puts the start-up flags and names back so that SubMain can run again in the same process.
// Settings, database and windows are not touched.
void ResetStartupState()
{
    blnTerminating = false;
    g_ended = false;
    strPicturePath.clear();
    strProgramTitle.clear();
    strComputerName.clear();
    strUserName.clear();
    // Without this the next SubMain in this process could take itself for a second copy and end.
    ReleaseSingleInstance();
}

} // namespace tb
