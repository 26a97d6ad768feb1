// The main window's menu tree, tools and panes and what each one reaches: launchers (window
// doubles registered under their names), the log, the dialogs, the scanner sheets, Close All and
// the options window's effect on the main menu.
#include "LauncherFixture.h"

#include "core/ModProgramFiles.h"
#include "platform/system/Processes.h"
#include "shell/frmLog.h"
#include "shell/frmMenu.h"
#include "winbase/frmStatus.h"
#include "support/ScriptedPrompts.h"

#include <QFile>
#include <QMenuBar>
#include <QToolBar>
#include <gtest/gtest.h>

namespace tb::test {
namespace {

using forms::Form;
using forms::Forms;
using forms::MenuItem;

class MainWindowTest : public LauncherFixture {
protected:
    void SetUp() override
    {
        LauncherFixture::SetUp();
        bytReqLoginRO = bytReqLoginPO = bytReqLoginProdMain = bytReqLoginReport = 0;
        main = Forms::Get<frmMain>();
    }
    frmMain *main = nullptr;
};

// Every entry of the menu bar in order: name, caption, depth (submenus one deeper), as the user
// sees them before start-up hides anything.
TEST_F(MainWindowTest, MenuTreeHoldsEveryEntryInOrder)
{
    const QStringList expected = {
        "mnuFile|&File|0", "mnuFileExit|Exit|1",
        "mnuLists|&Lists|0", "mnuOpenRepairOrders|&Repair Orders|1", "mnuOpenPurchaseOrders|P&urchase Orders|1",
        "mnuBlank5|-|1", "mnuOpenProducts|&Products|1", "mnuOpenVendors|&Vendors|1", "mnuOpenClass|&Classes|1",
        "mnuOpenTech|&Technicians|1", "mnuOpenUseLocation|&Usage Locations|1",
        "mnuOpenKits|&Kits|1",
        "mnuAdjustments|&Adjustments|0", "mnuAdjPhysical|&Physical Inventory|1", "mnuAdjuReturnVendor|&Return to Vendor|1",
        "mnuTools|&Tools|0", "mnuOpenReports|&Reports|1", "mnuBlank12|-|1", "mnuViewCurrentLog|&View Program Log|1",
        "mnuBlank9|-|1", "mnuDeveloperTools|Developer Tools|1", "mnuDeleteAllData|Delete All Data|2",
        "mnuCreateTestData|Create Test Data|2", "mnuRepairDB|Rep&air Database|1", "mnuRecoverDB|Reco&ver Database|1",
        "mnuMigrateDatabase|&Migrate Database|1", "mnuMigrateLite|Migrate from Tallybay &Lite|2", "mnuBlank98|-|1",
        "mnuBackupDB|&Quick Backup Database|1", "mnuRestoreDB|Quick Restore Database|1", "mnuBlank1|-|1",
        "mnuPalmConfig|Configure Palm &PDAs...|1", "mnuConfigurWedge|Configure &Wedge PC Scanners|1",
        "mnuProgram5385|Program the 5385 Scanner|2", "mnuProgram6000|Program the 6000 Scanner|2",
        "mnuOptions|&Options...|1",
        "mnuWindows|&Windows|0", "mnuCloseAllWindows|&Close All|1",
        "mnuHelp|&Help|0", "mnuOnTheWeb|On the Web...|1", "mnuBlank6|-|1", "mnuAbout|&About...|1",
    };
    QStringList seen;
    std::function<void(MenuItem *, int)> walk = [&](MenuItem *m, int depth) {
        seen << m->Name() + "|" + m->Caption() + "|" + QString::number(depth);
        EXPECT_TRUE(m->Visible()) << m->Name().toStdString();
        EXPECT_TRUE(m->Enabled()) << m->Name().toStdString();
        EXPECT_FALSE(m->Checked()) << m->Name().toStdString();
        EXPECT_TRUE(m->Action()->shortcut().isEmpty()) << m->Name().toStdString();
        EXPECT_EQ(m->Submenu() != nullptr, !m->Items().empty()) << m->Name().toStdString();
        for (MenuItem *i : m->Items())
            walk(i, depth + 1);
    };
    for (MenuItem *m : main->Menus())
        walk(m, 0);
    EXPECT_EQ(seen, expected);
}

// The entries that open a work area reach its launcher, which opens the window registered under
// its name.
TEST_F(MainWindowTest, EntriesAndToolsOpenTheirWindows)
{
    const struct {
        const char *entry;   // a menu entry, or "tool:" and a tool key in the case a user cannot type
        const char *window;
    } cases[] = {
        {"mnuOpenRepairOrders", "frmROMaintenance"},
        {"mnuOpenPurchaseOrders", "frmPOMaintenance"},
        {"mnuOpenProducts", "frmProductMaintenance"},
        {"mnuOpenVendors", "frmVendorMaintenance"},
        {"mnuOpenClass", "frmClassMaintenance"},
        {"mnuOpenTech", "frmTechMaintenance"},
        {"mnuOpenUseLocation", "frmUseLocationMaintenance"},
        {"mnuOpenKits", "frmKitMaintenance"},
        {"mnuAdjPhysical", "frmPhysical"},
        {"mnuAdjuReturnVendor", "frmReturnToVendor"},
        {"mnuOpenReports", "frmReports"},
        {"tool:repairorders", "frmROMaintenance"},
        {"tool:PurchaseOrders", "frmPOMaintenance"},
        {"tool:PRODUCTS", "frmProductMaintenance"},
        {"tool:reports", "frmReports"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.entry);
        const QString entry = QString::fromLatin1(c.entry);
        frmDouble *d = Double(c.window);
        if (entry.startsWith("tool:"))
            main->Toolbar_Click(entry.mid(5));
        else
            main->Menu(entry)->Trigger();
        EXPECT_EQ(d->loads, 1);
        EXPECT_TRUE(d->Shown());
        d->Unload();
        Forms::Unregister(c.window);
    }
}

TEST_F(MainWindowTest, LogEntryAndToolShowTheLogOnlyTheEntryLogsIt)
{
    auto *logWindow = Forms::Get<frmLog>();
    main->Menu("mnuViewCurrentLog")->Trigger();
    EXPECT_TRUE(logWindow->Shown());
    EXPECT_EQ(Logged("User viewed program log"), 1);
    logWindow->Hide();
    main->Toolbar->ClickTool("log");
    EXPECT_TRUE(logWindow->Shown());
    EXPECT_EQ(Logged("User viewed program log"), 1);
}

// The three dialogs open modal over the main window, each one window reused at every opening;
// a change of the CCC option shows on the main menu's button at once.
TEST_F(MainWindowTest, DialogEntriesShowTheirWindowsModalAndOptionsSetTheCCCButton)
{
    struct frmConfigDouble : frmDouble {
        frmConfigDouble() : frmDouble("frmConfig", false) {}
        uint8_t saves = 0;   // what its save writes
    };
    auto *config = Own(new frmConfigDouble);
    Double("frmAbout", false);
    Double("frmPalmConfig", false);
    auto *menu = Forms::Get<frmMenu>();
    menu->Show();
    const uint8_t savedCCC = bytUseCCC;
    const struct { uint8_t useCCC; bool enabled; } cases[] = {{1, true}, {0, false}, {2, false}, {1, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.useCCC));
        config->saves = c.useCCC;
        modals.Expect("frmConfig", [config](Form *f) {
            EXPECT_EQ(f, config);
            bytUseCCC = config->saves;   // the options window's save
            f->Hide();
        });
        main->Menu("mnuOptions")->Trigger();
        modals.Verify();
        EXPECT_EQ(menu->cmdPrintCCCRO->Enabled(), c.enabled);
    }
    bytUseCCC = savedCCC;
    for (const char *entry : {"mnuAbout", "mnuPalmConfig"}) {
        SCOPED_TRACE(entry);
        const QString window = entry == QLatin1String("mnuAbout") ? "frmAbout" : "frmPalmConfig";
        Form *first = nullptr;
        for (int i = 0; i < 2; ++i) {
            modals.Expect(window, [&first](Form *f) {
                if (!first)
                    first = f;
                EXPECT_EQ(f, first);
                f->Hide();
            });
            main->Menu(entry)->Trigger();
            modals.Verify();
        }
    }
}

TEST_F(MainWindowTest, DialogsTheProgramDoesNotHaveAreLogged)
{
    // A build without these windows (nobody registered them).
    Forms::Unregister("frmAbout");
    Forms::Unregister("frmPalmConfig");
    for (const char *entry : {"mnuAbout", "mnuPalmConfig"})
        main->Menu(entry)->Trigger();
    EXPECT_EQ(Logged("frmAbout is not available in this version"), 1);
    EXPECT_EQ(Logged("frmPalmConfig is not available in this version"), 1);
}

// The instruction sheets are looked up in the program folder whatever the letter case of their
// file names; a missing one is reported, and so is one that no program on the computer can show.
TEST_F(MainWindowTest, ScannerEntriesOpenTheirSheetsOrSayWhyNot)
{
    QStringList opened;
    bool viewerSetUp = true;
    sys::SetDesktopFileOpener(sys::DesktopFile::PDF, [&](const QString &path) { opened << path; return viewerSetUp; });
    db.Folder().Write("program scanner 5385.PDF", "%PDF-1.4\n");
    const QString sheet = db.Folder().File("program scanner 5385.PDF");

    main->Menu("mnuProgram5385")->Trigger();
    EXPECT_EQ(opened, QStringList{sheet});
    EXPECT_EQ(Logged("User viewing PDF file: " + sheet), 1);

    const QString missing = db.Folder().File("Program Scanner 6000.pdf");
    prompts.ExpectMsgBox("Internal Error", "Unable to find PDF file.  Can't display this information.  " + missing);
    main->Menu("mnuProgram6000")->Trigger();
    prompts.Verify();
    EXPECT_EQ(log->Errors.filter("Unable to find PDF file.").size(), 1);
    EXPECT_EQ(Logged("User viewing PDF file"), 1);

    // No PDF program: the box names the sheet, the log holds the failure and no viewing line.
    viewerSetUp = false;
    prompts.ExpectMsgBox("Internal Error",
                         "No program is set up to show PDF files on this computer, so this information cannot be "
                         "displayed.\r\n\r\nThe PDF file is:\r\n" + sheet);
    main->Menu("mnuProgram5385")->Trigger();
    prompts.Verify();
    EXPECT_EQ(opened.size(), 2);
    EXPECT_EQ(log->Errors.filter("no program is set up to show PDF files: " + sheet).size(), 1);
    EXPECT_EQ(Logged("User viewing PDF file"), 1);
    sys::SetDesktopFileOpener(sys::DesktopFile::PDF, nullptr);
}

// The on-the-web page and the training videos go the sheets' way: to the desktop's program for
// their type, or, when none is set up, a box that names the file and a log line of the failure
// instead of one saying it was viewed.
TEST_F(MainWindowTest, WebPageAndVideosOpenInTheirProgramOrSayWhyNot)
{
    const struct {
        const char *what;
        sys::DesktopFile kind;
        const char *file;           // written in the program folder
        std::function<void()> open;
        const char *viewed;         // the log's line once it opened (after "User viewing ...")
        const char *box, *failure;  // without a program: the box's text and the log's, before the path
    } cases[] = {
        {"on-the-web page", sys::DesktopFile::WebPage, "OnTheWeb.htm", [this] { main->Menu("mnuOnTheWeb")->Trigger(); },
         "User viewing OnTheWeb",
         "No program is set up to show web pages on this computer, so this information cannot be displayed.\r\n\r\n"
         "The web page is:\r\n",
         "Unable to show web page - no program is set up to show web pages: "},
        {"training video", sys::DesktopFile::Video, "Videos/RepairOrder.avi", [] { PlayVideo("RepairOrder"); },
         "User viewing video file: ",
         "No program is set up to play video files on this computer, so this video cannot be played.\r\n\r\n"
         "The video file is:\r\n",
         "Unable to play video file - no program is set up to play video files: "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QStringList opened;
        bool programSetUp = true;
        sys::SetDesktopFileOpener(c.kind, [&](const QString &path) { opened << path; return programSetUp; });
        db.Folder().Write(c.file, "x");
        const QString path = db.Folder().File(c.file);
        const int viewedBefore = Logged(c.viewed);

        c.open();
        EXPECT_EQ(opened, QStringList{path});
        EXPECT_EQ(Logged(c.viewed), viewedBefore + 1);
        EXPECT_EQ(log->Errors.size(), 0);

        programSetUp = false;
        prompts.ExpectMsgBox("Internal Error", c.box + path);
        c.open();
        prompts.Verify();
        EXPECT_EQ(opened.size(), 2);
        EXPECT_EQ(log->Errors.filter(c.failure + path).size(), 1);
        if (c.kind == sys::DesktopFile::Video) {
            EXPECT_EQ(Logged(c.viewed), viewedBefore + 1) << "not logged as viewed";
        }
        sys::SetDesktopFileOpener(c.kind, nullptr);
        log->Errors.clear();
    }
}

TEST_F(MainWindowTest, CloseAllLeavesTheFourFrameWindows)
{
    Forms::Get<frmLog>();
    Forms::Get<frmStatus>();
    Forms::Get<frmMenu>()->Show();
    frmDouble *a = Double("frmVendorMaintenance");
    frmDouble *b = Double("frmClassMaintenance");
    main->Menu("mnuOpenVendors")->Trigger();
    main->Menu("mnuOpenClass")->Trigger();
    ASSERT_TRUE(a->IsLoaded() && b->IsLoaded());
    main->Menu("mnuCloseAllWindows")->Trigger();
    EXPECT_EQ(a->unloads, 1);
    EXPECT_EQ(b->unloads, 1);
    QStringList left;
    for (Form *f : Forms::Loaded())
        left << f->Name();
    left.sort();
    EXPECT_EQ(left, (QStringList{"frmLog", "frmMain", "frmMenu", "frmStatus"}));
}

// Tools and panes in order, each tool and pane key read in any case; only the two count panes
// do something, and a click on either clears its view and count.
TEST_F(MainWindowTest, ToolsAndPanesInOrderAndOnlyTheCountPanesClear)
{
    QStringList tools;
    for (QAction *a : main->Toolbar->actions()) {
        if (a->isSeparator()) {
            tools << "|";
            continue;
        }
        for (const char *key : {"EXIT", "REPAIRORDERS", "PURCHASEORDERS", "PRODUCTS", "REPORTS", "LOG", "TECHID"})
            if (toolbar::Tool *t = main->Toolbar->Tools(key); t && t->Action() == a)
                tools << QString(key) + ":" + t->Caption() + ":" + t->Action()->toolTip();
    }
    // (A tool without a tip of its own shows its caption.)
    EXPECT_EQ(tools, (QStringList{"EXIT:Exit:Exit", "|", "REPAIRORDERS:RO:Repair Orders", "PURCHASEORDERS:PO:Purchase Orders",
                                  "PRODUCTS:Products:Product Maintenance", "|", "REPORTS:Reports:Reports", "|",
                                  "LOG:Log:Display program log", "|", "TECHID::"}))
        << tools.join(" ").toStdString();
    QStringList panes;
    for (int i = 0; i < main->StatusBar->Count(); ++i)
        panes << main->StatusBar->PaneAt(i)->Key();
    EXPECT_EQ(panes, (QStringList{"PERCENT", "", "SERVERSTATUS", "WARNCOUNT", "ERRORCOUNT", "DATE", "TIME", "", "NUM_LOCK",
                                  "NUM_INS"}));

    // The real log window as the log's view, so the panes show the counts.
    log.reset();
    auto *logWindow = Forms::Get<frmLog>();
    SetLogSink(logWindow);
    ClearErrorCount();
    ClearWarningCount();
    LogError("first");
    LogError("second");
    LogWarning("careful");
    auto pane = [&](const char *key) { return main->StatusBar->Panes(key)->Text(); };
    ASSERT_EQ(pane("ERRORCOUNT"), "2");
    ASSERT_EQ(pane("WARNCOUNT"), "1");
    for (const char *key : {"TECHID", "separator", ""})
        main->Toolbar_Click(key);
    for (int i = 0; i < main->StatusBar->Count(); ++i)
        if (main->StatusBar->PaneAt(i)->Key() != "ERRORCOUNT" && main->StatusBar->PaneAt(i)->Key() != "WARNCOUNT")
            main->StatusBar->ClickPaneAt(i);
    EXPECT_EQ(pane("ERRORCOUNT"), "2");
    EXPECT_EQ(pane("WARNCOUNT"), "1");
    EXPECT_EQ(lngErrorCount, 2);

    main->StatusBar->ClickPane("errorcount");
    EXPECT_EQ(pane("ERRORCOUNT"), "");
    EXPECT_EQ(lngErrorCount, 0);
    EXPECT_FALSE(logWindow->Errors->Text().contains("second"));
    EXPECT_EQ(pane("WARNCOUNT"), "1");
    main->StatusBar_Click("WarnCount");
    EXPECT_EQ(pane("WARNCOUNT"), "");
    EXPECT_EQ(lngWarningCount, 0);
    SetLogSink(nullptr);
}

} // namespace
} // namespace tb::test
