/*
 * Opens the work windows and holds the technician log-in gate. Most launchers only describe their
 * window in a Launch record; Run then goes through database, snapshot, log-in, registration,
 * loading and showing in that order. ShowReturnToInventory has a sequence of its own. The gate
 * keeps the current technician in strCurrentTechID, which ValidateTechLogin sets and
 * ClearTechLogin empties, with the caption of the TECHID tool following it. An exit for want of
 * the database or of the window calls LauncherFinished, so that a single-task run can end.
 */
#include "shell/ModLaunchers.h"

#include "core/ErrorTrap.h"
#include "core/ModDB.h"
#include "core/ModDBLifecycle.h"
#include "core/ModMain.h"
#include "core/ModSettings.h"
#include "core/zModCmdLine.h"
#include "core/zModLog.h"
#include "core/zModStatus.h"
#include "ledger/ModLookups.h"
#include "ledger/ModMonthlySnapshot.h"
#include "shell/frmTechLogin.h"
#include "platform/forms/Controls.h"
#include "platform/vb/ErrorText.h"
#include "platform/vb/Interaction.h"
#include "repair_orders/SerialPort.h"
#include "shell/ModStartup.h"
#include "shell/frmMain.h"
#include "winbase/CallBacks.h"
#include "winbase/ModMainForms.h"
#include "winbase/WindowLaunching.h"

#include <functional>
#include <optional>

namespace tb {

using namespace forms;

namespace {

// Bits joined in Launch::steps: kNSF is 1 + 2 + 4 = 7, and with UnloadFirst 15. Run fixes the
// order of the steps, not the values: UnloadFirst comes before the load although its bit is the
// highest.
enum Step : unsigned {
    Normal = 1, ShowIt = 2, Focus = 4, UnloadFirst = 8,
};

// What one launcher asks of Run. The launchers fill the fields by position, so a new or moved
// field affects each of their lists; the callbacks at the end may be left out.
struct Launch {
    const char *launcher;
    const char *window;
    const char *description;   // for the line of a window the program does not have yet
    bool snapshot;
    // Points at the setting itself; a value of 0 there also means that no log-in is asked.
    const uint8_t *login;      // nullptr: no log-in asked
    unsigned steps;
    // The three callbacks differ in their moment: beforeLoad runs before the window exists,
    // members between loading and showing, after once it has been shown and focused.
    std::function<void()> beforeLoad = {};
    std::function<void(Form *)> members = {};
    std::function<void(Form *)> after = {};
};

void Run(const Launch &l)
{
    const QString launcher = QString::fromLatin1(l.launcher);
    const QString window = QString::fromLatin1(l.window);
    // Every work area needs the database: without it the user is told why, once, instead of
    // meeting a failed query at every step.
    if (!blnDBOpen) {
        ShowDatabaseNotOpen();
        LauncherFinished(launcher);
        return;
    }
    // A failed snapshot is ignored here and does not keep the window from opening.
    if (l.snapshot)
        IgnoreErrors([] { MonthlyOnHandSnapshot(); });
    if (l.login && *l.login != 0) {
        // The gate traps nothing: a failure there stops the launcher like a refused log-in.
        bool ok = false;
        IgnoreErrors([&] { ok = RequireTechLogin(); });
        // No LauncherFinished on this path: when the user leaves the prompt, RequireTechLogin
        // itself ends a single-task run.
        if (!ok)
            return;
    }
    if (!Forms::IsRegistered(window)) {
        LogHistory(launcher + QStringLiteral(": the ") + QString::fromLatin1(l.description) +
                   QStringLiteral(" window is not available in this version"));
        LauncherFinished(launcher);
        return;
    }
    // Created after the log-in, so the prompt is not shown under an hourglass; its scope covers
    // the loading and each return below.
    Hourglass hourglass;
    if (l.beforeLoad)
        IgnoreErrors(l.beforeLoad);
    // Closing an open copy makes the load below start with a fresh window.
    if (l.steps & UnloadFirst)
        IgnoreErrors([&] {
            if (Form *open = Forms::Find(window))
                open->Unload();
        });
    Form *f = nullptr;
    IgnoreErrors([&] { f = Forms::ByName(window); });
    // The pointer stays null when loading failed, and a form can also be returned without being
    // loaded. Both are tested before a later step touches it.
    if (!f || !f->IsLoaded())
        return;
    if (l.members)
        IgnoreErrors([&] { l.members(f); });
    if (l.steps & Normal)
        IgnoreErrors([&] { f->SetWindowState(vbNormal); });
    if (l.steps & ShowIt)
        IgnoreErrors([&] { f->Show(); });
    if (l.steps & Focus)
        IgnoreErrors([&] { f->SetFocus(); });
    if (l.after)
        IgnoreErrors([&] { l.after(f); });
}

constexpr unsigned kNSF = Normal | ShowIt | Focus;

TextBox *ScanBox(Form *f) { return f->Find<TextBox>(QStringLiteral("txtBarcode")); }

// The caption is skipped without an error when the main window, its toolbar or the tool is absent,
// so a log-in also works before the main window is up.
void SetTechTool(const QString &caption)
{
    auto *main = qobject_cast<frmMain *>(Forms::Find(QStringLiteral("frmMain")));
    if (main && main->Toolbar)
        if (toolbar::Tool *t = main->Toolbar->Tools(QStringLiteral("TECHID")))
            t->SetCaption(caption);
}

} // namespace

void ShowPOMaintenance() { Run({"ShowPOMaintenance", "frmPOMaintenance", "purchase-order list", true, &bytReqLoginPO, kNSF}); }
void ShowPOCreate() { Run({"ShowPOCreate", "frmPOCreate", "purchase-order editor", true, &bytReqLoginPO, kNSF}); }
void ShowPOAutoOrder() { Run({"ShowPOAutoOrder", "frmPOAutoOrder", "automatic ordering", true, nullptr, kNSF}); }
// Opens the same window as ShowPOCreate, but the null log-in pointer skips the gate whatever
// bytReqLoginPO says.
void ShowPOCreateNoLogin() { Run({"ShowPOCreateNoLogin", "frmPOCreate", "purchase-order editor", true, nullptr, kNSF}); }

void InstallShellLaunchers()
{
    class ShellLaunchers : public WindowLaunchers {
    public:
        // The tb:: picks the free function; without it the method would call itself without end.
        void ShowPOCreateNoLogin() override { tb::ShowPOCreateNoLogin(); }
        void ShowPOAutoOrder() override { tb::ShowPOAutoOrder(); }
        bool RequireTechLogin() override { return tb::RequireTechLogin(); }
    };
    // Static because its address is handed over and has to outlive this call.
    static ShellLaunchers launchers;
    InstallWindowLaunchers(&launchers);
}

void ShowQuoteEdit()
{
    // The mode is set as the very last step, after showing and focusing. A window that is no
    // ModeWindow is still shown, just without a mode.
    Run({"ShowQuoteEdit", "frmQuote", "quote editor", true, &bytReqLoginRO, kNSF | UnloadFirst, {}, {}, [](Form *f) {
             if (auto *m = dynamic_cast<ModeWindow *>(f))
                 m->SetWindowMode(2);
         }});
}

void ShowROMaintenance() { Run({"ShowROMaintenance", "frmROMaintenance", "repair-order list", true, &bytReqLoginRO, kNSF}); }

void ShowROEdit()
{
    Run({"ShowROEdit", "frmROEdit", "repair-order editor", true, &bytReqLoginRO, kNSF,
         [] {
             // The cabinet is handled before the editor loads. Each call has its own trap, so a
             // port that cannot be set up neither skips the opening call nor stops the editor.
             if (bytCabLockEnabled == 0)
                 return;
             IgnoreErrors([] { SetupCabinetPort(); });
             IgnoreErrors([] { OpenCabinetLocks(); });
         },
         [](Form *f) {
             if (auto *e = dynamic_cast<ROEditor *>(f)) {
                 // KeepWindowOpen is set before ShowItem, and both before the window appears.
                 // Separate traps let ShowItem run even when the first assignment fails.
                 IgnoreErrors([&] { e->KeepWindowOpen = false; });
                 IgnoreErrors([&] { e->ShowItem(QString(), 0); });
             }
         }});
}

void ShowProductMaintenance()
{
    Run({"ShowProductMaintenance", "frmProductMaintenance", "product list", true, &bytReqLoginProdMain, kNSF});
}

// The product editor opened on its own follows the purchase-order setting.
void ShowProductEdit()
{
    Run({"ShowProductEdit", "frmProductEdit", "product editor", true, &bytReqLoginPO, kNSF, {}, [](Form *f) {
             if (auto *e = dynamic_cast<RecordEditor *>(f)) {
                 // Unlike the repair-order editor, this one gets KeepWindowOpen as true; it too is
                 // set before ShowItem and before the window is shown.
                 IgnoreErrors([&] { e->KeepWindowOpen = true; });
                 IgnoreErrors([&] { e->ShowItem(QString(), QString(), QString()); });
             }
         }});
}

void ShowVendorMaintenance() { Run({"ShowVendorMaintenance", "frmVendorMaintenance", "vendor list", true, nullptr, kNSF}); }
void ShowClassMaintenance() { Run({"ShowClassMaintenance", "frmClassMaintenance", "class list", true, nullptr, kNSF}); }
// The one launcher going through Run that takes no snapshot.
void ShowTechMaintenance() { Run({"ShowTechMaintenance", "frmTechMaintenance", "technician list", false, nullptr, kNSF}); }
void ShowUseLocationMaintenance()
{
    Run({"ShowUseLocationMaintenance", "frmUseLocationMaintenance", "usage-location list", true, nullptr, kNSF});
}
void ShowKitMaintenance() { Run({"ShowKitMaintenance", "frmKitMaintenance", "kit list", true, nullptr, kNSF}); }
// Only ShowIt: the window keeps the state it has, and no separate focus step follows.
void ShowReports() { Run({"ShowReports", "frmReports", "report", true, &bytReqLoginReport, ShowIt}); }
void ShowPhysical() { Run({"ShowPhysical", "frmPhysical", "physical inventory", true, nullptr, ShowIt | Focus}); }
void ShowReturnToVendor() { Run({"ShowReturnToVendor", "frmReturnToVendor", "return-to-vendor", true, nullptr, ShowIt | Focus}); }

// Always asks, takes no snapshot, shows no hourglass, and reports its failing steps.
void ShowReturnToInventory()
{
    const QString name = QStringLiteral("ShowReturnToInventory");
    if (!blnDBOpen) {
        ShowDatabaseNotOpen();
        LauncherFinished(name);
        return;
    }
    // A return inside this block leaves only the block, so the pointer is still reset below it.
    Trap(name, QStringLiteral("Internal Error"), [&] {
        if (!RequireTechLogin())
            return;
        const QString window = QStringLiteral("frmReturnToInventory");
        if (!Forms::IsRegistered(window)) {
            LogHistory(name + QStringLiteral(": the return-to-inventory window is not available in this version"));
            LauncherFinished(name);
            return;
        }
        // An open copy is closed only after the log-in succeeded; a refused log-in leaves it as it
        // was.
        if (Form *open = Forms::Find(window))
            open->Unload();
        Form *f = Forms::ByName(window);
        if (!f || !f->IsLoaded())
            return;
        f->Show();
        // The focus goes to the barcode box rather than to the window, so scanning can begin at
        // once. A window without that box is still shown.
        if (TextBox *box = ScanBox(f))
            box->SetFocus();
    });
    SetScreenMousePointer(vbDefault);
}

// Checks the current technician again at each call instead of trusting the earlier log-in, then
// falls back to the prompt. The result is true only through ValidateTechLogin, which has set
// strCurrentTechID by then.
bool RequireTechLogin()
{
    // No technician can be looked up without the database: that is said, not "not valid".
    if (!blnDBOpen) {
        ShowDatabaseNotOpen();
        return false;
    }
    if (!strCurrentTechID.isEmpty()) {
        if (ValidateTechLogin(strCurrentTechID))
            return true;
        LogHistory(QStringLiteral("User failed to login via command line"));
        // A refused ID (the technician deleted since) must not stay behind for later bookings.
        ClearTechLogin();
    }
    auto *prompt = Forms::Instance<frmTechLogin>();
    for (;;) {
        prompt->Load();
        prompt->txtTechIDLogin->SetText(QString());
        prompt->Show(vbModal);
        // Text and answer are read before the unload below. A prompt that is no longer loaded
        // counts as an empty entry, which ends the loop.
        const QString entry = prompt->IsLoaded() ? prompt->txtTechIDLogin->Text().trimmed() : QString();
        const bool accepted = prompt->blnLogin;
        // The prompt goes before the ID is checked: closing it hands the activation back to the
        // window below it, and the main menu logs the technician out when it becomes active. A
        // refused ID brings up a fresh prompt, empty and with OK disabled.
        prompt->Unload();
        if (accepted && !entry.isEmpty()) {
            if (ValidateTechLogin(entry))
                return true;
            LogHistory(QStringLiteral("User failed to login via popup window"));
            continue;
        }
        // Reached when the prompt was left without acceptance, or accepted with nothing but
        // blanks. In a single-task run there is nothing else to return to, so the program ends.
        if (blnCmdShutdown)
            Terminate();
        return false;
    }
}

// Taken by value because it is trimmed in place. On each refusal strCurrentTechID keeps its old
// value; clearing it is left to the caller, as RequireTechLogin does.
bool ValidateTechLogin(QString techID)
{
    techID = techID.trimmed();
    if (techID.isEmpty()) {
        vb::MsgBox(QStringLiteral("Please enter or scan your Technician ID before accessing this function."),
                   vb::vbInformation, QStringLiteral("No Tech ID"));
        return false;
    }
    if (!blnDBOpen) {
        ShowDatabaseNotOpen();
        return false;
    }
    // An empty name is taken to mean an unknown ID.
    const QString name = GetTechName(techID);
    if (name.isEmpty()) {
        vb::MsgBox(QStringLiteral("The Technician ID supplied is not valid.  Please enter or scan a valid Technician ID "
                                  "before accessing this function."),
                   vb::vbInformation, QStringLiteral("No Tech ID"));
        return false;
    }
    // Set only once the name was found, so a failed lookup cannot replace the current technician.
    strCurrentTechID = techID;
    SetTechTool(techID + QStringLiteral("-") + name);
    LogHistory(QStringLiteral("Technician logged in: ") + techID + QStringLiteral(" - ") + name);
    return true;
}

void ClearTechLogin()
{
    // Two traps, with the ID first: a failure at the toolbar cannot leave the technician logged
    // in.
    IgnoreErrors([] { strCurrentTechID.clear(); });
    IgnoreErrors([] { SetTechTool(QString()); });
}

} // namespace tb
