/*
 * Builds the program's main window and ties its menus, toolbar and status bar to the launch, log
 * and database routines. Menu items carry their own handlers, while tools and panes report a click
 * by key text, which Toolbar_Click and StatusBar_Click match against fixed names, so a key must
 * change in both places together. File/Exit, the EXIT tool and the close box all meet in
 * RunTerminate. Child windows are centred when they open, and the active one again whenever the
 * main window is resized.
 */
#include "shell/frmMain.h"

#include "core/zModLog.h"
#include "db_tools/ModDBTools.h"
#include "db_tools/ModMigrateLite.h"
#include "core/ModSettings.h"
#include "core/ModProgramFiles.h"
#include "shell/ModLaunchers.h"
#include "shell/ModShellRoutines.h"
#include "shell/ModStartup.h"
#include "platform/vb/ErrorText.h"
#include "winbase/ModMainForms.h"
#include "platform/forms/DesignFonts.h"
#include <QStyle>

namespace tb {

using namespace forms;

namespace {
// The main window is there for every other window from the first one on (they centre in it and
// open inside it), so it registers itself wherever the shell is linked, before start-up runs.
const bool registered = (Forms::Register<frmMain>(QStringLiteral("frmMain")), true);
} // namespace

// Static, so that the File/Exit handler, which captures no window, and frmMenu::Form_Unload can
// call it. The cast only reads `registered` and drops the value; the registration itself happens
// in that constant's initialiser, where the comma expression registers the window and then yields
// true.
void frmMain::RunTerminate() { (void)registered; Terminate(); }

frmMain::frmMain() : MDIForm(QStringLiteral("frmMain")) {}

// Toolbar and StatusBar are null until this has run, so code that uses either one has to come
// after it.
void frmMain::CreateControls()
{
    SetCaption(QStringLiteral("Tallybay"));
    // Qt's own resize, so these are pixels, unlike the form units that frmMenu turns into pixels
    // with ToPixels.
    resize(1024, 768);
    BuildMenus();

    Toolbar = Add<toolbar::SmartBar>(QStringLiteral("Toolbar"));
    Toolbar->SetFont(forms::DesignFontFamily(), 8.25);
    // The tool icons are the standard ones of the current Qt style, so they need no image files
    // and follow the look of the platform.
    QStyle *st = style();
    // The first argument is the key that Toolbar_Click compares. A new tool needs a branch there
    // too, otherwise clicking it does nothing.
    Toolbar->AddTool(QStringLiteral("EXIT"), QStringLiteral("Exit"), QString(), st->standardIcon(QStyle::SP_DialogCloseButton));
    Toolbar->AddSeparator();
    Toolbar->AddTool(QStringLiteral("REPAIRORDERS"), QStringLiteral("RO"), QStringLiteral("Repair Orders"),
                     st->standardIcon(QStyle::SP_FileDialogDetailedView));
    Toolbar->AddTool(QStringLiteral("PURCHASEORDERS"), QStringLiteral("PO"), QStringLiteral("Purchase Orders"),
                     st->standardIcon(QStyle::SP_FileDialogContentsView));
    Toolbar->AddTool(QStringLiteral("PRODUCTS"), QStringLiteral("Products"), QStringLiteral("Product Maintenance"),
                     st->standardIcon(QStyle::SP_DirIcon));
    Toolbar->AddSeparator();
    Toolbar->AddTool(QStringLiteral("REPORTS"), QStringLiteral("Reports"), QStringLiteral("Reports"),
                     st->standardIcon(QStyle::SP_FileIcon));
    Toolbar->AddSeparator();
    Toolbar->AddTool(QStringLiteral("LOG"), QStringLiteral("Log"), QStringLiteral("Display program log"),
                     st->standardIcon(QStyle::SP_FileDialogInfoView));
    Toolbar->AddSeparator();
    // TECHID has no branch in Toolbar_Click, so a click reported under that key would pass through
    // without effect.
    Toolbar->AddText(QStringLiteral("TECHID"));
    Toolbar->ToolClick = [this](const QString &key) { Toolbar_Click(key); };
    AlignTop(Toolbar);

    using toolbar::Pane;
    StatusBar = Add<toolbar::StatusBar>(QStringLiteral("StatusBar"));
    StatusBar->SetFont(forms::DesignFontFamily(), 8.25);
    StatusBar->AddPane(QStringLiteral("PERCENT"), QStringLiteral("Ready"), 4500, true);
    StatusBar->AddPane(QString(), QString(), 0, false, Pane::SpacerPane);
    StatusBar->AddPane(QStringLiteral("SERVERSTATUS"), QString(), 600);
    // This pane and ERRORCOUNT start out empty. Their keys are also the two that StatusBar_Click
    // answers, by clearing the count that was clicked.
    StatusBar->AddPane(QStringLiteral("WARNCOUNT"), QString(), 600)->SetToolTipText(QStringLiteral("Number of warnings generated"));
    StatusBar->AddPane(QStringLiteral("ERRORCOUNT"), QString(), 600)->SetToolTipText(QStringLiteral("Number of errors generated"));
    StatusBar->AddPane(QStringLiteral("DATE"), QString(), 1400, false, Pane::DatePane)->SetFormat(QStringLiteral("ddd m/d/yy"));
    // In Visual Basic format codes Nn is the minute with a leading zero, and AM/PM puts H on the
    // twelve-hour clock: 14:05 reads 2:05 PM.
    StatusBar->AddPane(QStringLiteral("TIME"), QString(), 1200, false, Pane::TimePane)->SetFormat(QStringLiteral("H:Nn AM/PM"));
    StatusBar->AddPane(QString(), QStringLiteral(" CAPS "), 0, false, Pane::CapsLockPane);
    StatusBar->AddPane(QStringLiteral("NUM_LOCK"), QStringLiteral(" Num "), 0, false, Pane::NumLockPane);
    StatusBar->AddPane(QStringLiteral("NUM_INS"), QStringLiteral(" Ins "), 0, false, Pane::InsertPane);
    StatusBar->PanelClick = [this](const QString &key) { StatusBar_Click(key); };
    AlignBottom(StatusBar);
}

namespace {

// A dialog of the main window's menus, shown modal over it; the window is created on first use and
// reused. A dialog the program does not have yet is logged.
bool ShowDialog(const QString &name)
{
    // Checked before the window is asked for, so an unknown name ends in a line in the history and
    // not in a failed lookup.
    if (!Forms::IsRegistered(name)) {
        LogHistory(name + QStringLiteral(" is not available in this version"));
        return false;
    }
    // A null result is passed over quietly. The true returned below therefore means that the
    // dialog is registered, not that it was really shown.
    if (Form *f = Forms::ByName(name))
        f->Show(vbModal);
    return true;
}

// A change of the CCC option on the options window shows on the main menu at once.
void mnuOptions_Click()
{
    // The dialog is modal, so Show returns only after it has been closed, and bytUseCCC below is
    // read with the user's choice already made. If the menu window or its button is not found,
    // nothing is changed. frmMenu::Form_Load applies the same test to the same button; keep the
    // two alike.
    ShowDialog(QStringLiteral("frmConfig"));
    if (Form *menu = Forms::Find(QStringLiteral("frmMenu")))
        if (auto *b = menu->Find<CommandButton>(QStringLiteral("cmdPrintCCCRO")))
            b->SetEnabled(bytUseCCC == 1);
}

} // namespace

// AddItem hands back the new item, so its Click is set on the spot. None of the handlers captures
// anything, so they do not depend on this window's state. An item that only holds a submenu, such
// as Developer Tools, gets no Click, and a caption of "-" makes a separator line.
void frmMain::BuildMenus()
{
    MenuItem *file = AddMenu(QStringLiteral("mnuFile"), QStringLiteral("&File"));
    file->AddItem(QStringLiteral("mnuFileExit"), QStringLiteral("Exit"))->Click = [] { RunTerminate(); };

    MenuItem *lists = AddMenu(QStringLiteral("mnuLists"), QStringLiteral("&Lists"));
    lists->AddItem(QStringLiteral("mnuOpenRepairOrders"), QStringLiteral("&Repair Orders"))->Click = [] { ShowROMaintenance(); };
    // The access key is U because P already belongs to Products in the same menu. Check for such
    // clashes when adding an item.
    lists->AddItem(QStringLiteral("mnuOpenPurchaseOrders"), QStringLiteral("P&urchase Orders"))->Click = [] { ShowPOMaintenance(); };
    lists->AddItem(QStringLiteral("mnuBlank5"), QStringLiteral("-"));
    lists->AddItem(QStringLiteral("mnuOpenProducts"), QStringLiteral("&Products"))->Click = [] { ShowProductMaintenance(); };
    lists->AddItem(QStringLiteral("mnuOpenVendors"), QStringLiteral("&Vendors"))->Click = [] { ShowVendorMaintenance(); };
    lists->AddItem(QStringLiteral("mnuOpenClass"), QStringLiteral("&Classes"))->Click = [] { ShowClassMaintenance(); };
    lists->AddItem(QStringLiteral("mnuOpenTech"), QStringLiteral("&Technicians"))->Click = [] { ShowTechMaintenance(); };
    lists->AddItem(QStringLiteral("mnuOpenUseLocation"), QStringLiteral("&Usage Locations"))->Click = [] { ShowUseLocationMaintenance(); };
    lists->AddItem(QStringLiteral("mnuOpenKits"), QStringLiteral("&Kits"))->Click = [] { ShowKitMaintenance(); };

    MenuItem *adj = AddMenu(QStringLiteral("mnuAdjustments"), QStringLiteral("&Adjustments"));
    adj->AddItem(QStringLiteral("mnuAdjPhysical"), QStringLiteral("&Physical Inventory"))->Click = [] { ShowPhysical(); };
    adj->AddItem(QStringLiteral("mnuAdjuReturnVendor"), QStringLiteral("&Return to Vendor"))->Click = [] { ShowReturnToVendor(); };

    MenuItem *tools = AddMenu(QStringLiteral("mnuTools"), QStringLiteral("&Tools"));
    tools->AddItem(QStringLiteral("mnuOpenReports"), QStringLiteral("&Reports"))->Click = [] { ShowReports(); };
    tools->AddItem(QStringLiteral("mnuBlank12"), QStringLiteral("-"));
    tools->AddItem(QStringLiteral("mnuViewCurrentLog"), QStringLiteral("&View Program Log"))->Click = [] {
        // Written before the window is brought up, so the note comes ahead of the viewing it
        // records. The LOG tool opens the same window without leaving this note.
        LogHistory(QStringLiteral("User viewed program log"), false);
        ShowLog();
    };
    tools->AddItem(QStringLiteral("mnuBlank9"), QStringLiteral("-"));
    MenuItem *dev = tools->AddItem(QStringLiteral("mnuDeveloperTools"), QStringLiteral("Developer Tools"));
    dev->AddItem(QStringLiteral("mnuDeleteAllData"), QStringLiteral("Delete All Data"))->Click = [] { mnuDeleteAllData_Click(); };
    dev->AddItem(QStringLiteral("mnuCreateTestData"), QStringLiteral("Create Test Data"))->Click = [] { mnuCreateTestData_Click(); };
    tools->AddItem(QStringLiteral("mnuRepairDB"), QStringLiteral("Rep&air Database"))->Click = [] { mnuRepairDB_Click(); };
    tools->AddItem(QStringLiteral("mnuRecoverDB"), QStringLiteral("Reco&ver Database"))->Click = [] { mnuRecoverDB_Click(); };
    MenuItem *migrate = tools->AddItem(QStringLiteral("mnuMigrateDatabase"), QStringLiteral("&Migrate Database"));
    migrate->AddItem(QStringLiteral("mnuMigrateLite"), QStringLiteral("Migrate from Tallybay &Lite"))->Click = [] { mnuMigrateLite_Click(); };
    tools->AddItem(QStringLiteral("mnuBlank98"), QStringLiteral("-"));
    tools->AddItem(QStringLiteral("mnuBackupDB"), QStringLiteral("&Quick Backup Database"))->Click = [] { mnuBackupDB_Click(); };
    tools->AddItem(QStringLiteral("mnuRestoreDB"), QStringLiteral("Quick Restore Database"))->Click = [] {
        mnuRestoreDB_Click();
    };
    tools->AddItem(QStringLiteral("mnuBlank1"), QStringLiteral("-"));
    tools->AddItem(QStringLiteral("mnuPalmConfig"), QStringLiteral("Configure Palm &PDAs..."))->Click = [] { ShowDialog(QStringLiteral("frmPalmConfig")); };
    MenuItem *wedge = tools->AddItem(QStringLiteral("mnuConfigurWedge"), QStringLiteral("Configure &Wedge PC Scanners"));
    // ShowPDF is given the document's name, which is worded differently from the menu caption, so
    // rewording the caption must leave this text alone.
    wedge->AddItem(QStringLiteral("mnuProgram5385"), QStringLiteral("Program the 5385 Scanner"))->Click = [] { ShowPDF(QStringLiteral("Program Scanner 5385")); };
    wedge->AddItem(QStringLiteral("mnuProgram6000"), QStringLiteral("Program the 6000 Scanner"))->Click = [] { ShowPDF(QStringLiteral("Program Scanner 6000")); };
    tools->AddItem(QStringLiteral("mnuOptions"), QStringLiteral("&Options..."))->Click = [] { mnuOptions_Click(); };

    AddMenu(QStringLiteral("mnuWindows"), QStringLiteral("&Windows"))
        ->AddItem(QStringLiteral("mnuCloseAllWindows"), QStringLiteral("&Close All"))->Click = [] { UnloadAllForms(QString()); };

    MenuItem *help = AddMenu(QStringLiteral("mnuHelp"), QStringLiteral("&Help"));
    help->AddItem(QStringLiteral("mnuOnTheWeb"), QStringLiteral("On the Web..."))->Click = [] { ShowOnTheWeb(); };
    help->AddItem(QStringLiteral("mnuBlank6"), QStringLiteral("-"));
    help->AddItem(QStringLiteral("mnuAbout"), QStringLiteral("&About..."))->Click = [] { ShowDialog(QStringLiteral("frmAbout")); };
}

// Every child opens centred in the work area, whatever its own load did with its position.
void frmMain::PlaceChild(Form *child) { CenterInMDI(child); }

// Reached through Form_Resize. Only the active child is moved; other open children keep their
// place until they are resized over in their turn as the active one.
void frmMain::MDIForm_Resize()
{
    // An error in centring is dropped here, since a resize is no moment to interrupt the user over
    // a window's position.
    IgnoreErrors([this] {
        if (Form *child = ActiveMDIChild())
            CenterInMDI(child);
    });
}

// Runs the same launchers as the menus, but inside IgnoreErrors, so an error that escapes a
// launcher is swallowed here, whereas the menu handlers add no such cover.
void frmMain::Toolbar_Click(const QString &key)
{
    IgnoreErrors([&] {
        // Upper-cased first, so the names below must be written in capitals to match. A key that
        // fits none of them does nothing.
        const QString k = key.toUpper();
        if (k == QLatin1String("REPAIRORDERS"))
            ShowROMaintenance();
        else if (k == QLatin1String("PURCHASEORDERS"))
            ShowPOMaintenance();
        else if (k == QLatin1String("PRODUCTS"))
            ShowProductMaintenance();
        else if (k == QLatin1String("REPORTS"))
            ShowReports();
        else if (k == QLatin1String("LOG"))
            ShowLog();
        else if (k == QLatin1String("EXIT"))
            RunTerminate();
    });
}

// Only the two count panes react. The other panes, including those added without a key, match
// neither name and are ignored.
void frmMain::StatusBar_Click(const QString &key)
{
    IgnoreErrors([&] {
        const QString k = key.toUpper();
        if (k == QLatin1String("ERRORCOUNT"))
            ClearErrorCount();
        else if (k == QLatin1String("WARNCOUNT"))
            ClearWarningCount();
    });
}

void frmMain::Form_QueryUnload(int &Cancel, int UnloadMode)
{
    (void)UnloadMode;
    // A non-zero Cancel refuses the unload that is under way, whatever its cause. The window is
    // thus not taken down by the close request itself, and the ending is left to RunTerminate, as
    // with the other ways out.
    Cancel = 1;
    RunTerminate();
}

} // namespace tb

#include "moc_frmMain.cpp"
