// The window launchers, the technician log-in gate with its prompt, and the main window's menu
// tree and tools reaching them.
#include "core/ModMain.h"
#include "core/ModSettings.h"
#include "core/zModCmdLine.h"
#include "lists/frmTechLogin.h"
#include "platform/forms/Controls.h"
#include "shell/ModLaunchers.h"
#include "shell/ModStartup.h"
#include "shell/frmMain.h"
#include "shell/frmMenu.h"
#include "support/FormTestHelpers.h"
#include "support/TestDatabase.h"
#include "winbase/CallBacks.h"
#include <QApplication>
#include <gtest/gtest.h>

using namespace tb;
using namespace tb::forms;

namespace {

// A window double: records its loads and shows.
class frmDouble : public Form {
public:
    explicit frmDouble(const QString &name) : Form(name) { SetMDIChild(true); }
    int loads = 0, unloads = 0;
protected:
    void CreateControls() override { SetClientSize(3000, 2000); }
    void Form_Load() override { ++loads; }
    void Form_Unload(int &) override { ++unloads; }
};

QString TechTool() { return Forms::Get<frmMain>()->Toolbar->Tools("TECHID")->Caption(); }

class LauncherTest : public test::FormsTest {
protected:
    void SetUp() override
    {
        RegisterWindows();
        db.Db().Execute("INSERT INTO Ze18Technician (TechID, TechName) VALUES ('T1', 'Tech One')");
        db.Db().Execute("INSERT INTO Ze18Technician (TechID, TechName) VALUES ('T2', '')");
        saved = {bytReqLoginRO, bytReqLoginPO, bytReqLoginProdMain, bytReqLoginReport};
        bytReqLoginRO = bytReqLoginPO = bytReqLoginProdMain = bytReqLoginReport = 1;
        strCurrentTechID.clear();
        Forms::Get<frmMain>()->Show();
        savedLog = strLogFile;
        strLogFile = db.Folder().File("tallybay.log");
        log = std::make_unique<test::LogRecorder>();
    }
    void TearDown() override
    {
        for (const QString &n : registered)
            Forms::Unregister(n);
        bytReqLoginRO = saved[0]; bytReqLoginPO = saved[1]; bytReqLoginProdMain = saved[2]; bytReqLoginReport = saved[3];
        strCurrentTechID.clear();
        blnCmdShutdown = false;
        log.reset();
        strLogFile = savedLog;
        test::FormsTest::TearDown();
        ResetStartupState();
    }
    frmDouble *Double(const QString &name)
    {
        auto *d = new frmDouble(name);
        doubles.emplace_back(d);
        Forms::Register(name, [d] { return static_cast<Form *>(d); });
        registered << name;
        return d;
    }
    // The prompt is expected; the answer types `id` + Enter (empty: Exit).
    void ExpectPrompt(const QString &id)
    {
        modals.Expect("frmTechLogin", [id](Form *f) {
            auto *p = static_cast<frmTechLogin *>(f);
            if (id.isEmpty())
                test::Click(p->cmdCancel);
            else
                test::Scan(p->txtTechIDLogin, id);
        });
    }
    int Logged(const QString &line) const { return log->History.filter(line).size(); }

    test::TestDatabase db;
    std::unique_ptr<test::LogRecorder> log;
    std::array<uint8_t, 4> saved{};
    QStringList registered;
    QString savedLog;
    std::vector<std::unique_ptr<frmDouble>> doubles;
};

struct LaunchCase {
    const char *launcher;
    void (*run)();
    const char *window;
    uint8_t *setting;   // nullptr: never asks (ShowReturnToInventory: always asks)
};

TEST_F(LauncherTest, OnlyTheirSettingDecidesWhetherLaunchersAsk)
{
    const LaunchCase cases[] = {
        {"ShowPOMaintenance", ShowPOMaintenance, "frmPOMaintenance", &bytReqLoginPO},
        {"ShowPOCreate", ShowPOCreate, "frmPOCreate", &bytReqLoginPO},
        {"ShowProductEdit", ShowProductEdit, "frmProductEdit", &bytReqLoginPO},
        {"ShowROMaintenance", ShowROMaintenance, "frmROMaintenance", &bytReqLoginRO},
        {"ShowROEdit", ShowROEdit, "frmROEdit", &bytReqLoginRO},
        {"ShowQuoteEdit", ShowQuoteEdit, "frmQuote", &bytReqLoginRO},
        {"ShowProductMaintenance", ShowProductMaintenance, "frmProductMaintenance", &bytReqLoginProdMain},
        {"ShowReports", ShowReports, "frmReports", &bytReqLoginReport},
        {"ShowPOAutoOrder", ShowPOAutoOrder, "frmPOAutoOrder", nullptr},
        {"ShowVendorMaintenance", ShowVendorMaintenance, "frmVendorMaintenance", nullptr},
        {"ShowTechMaintenance", ShowTechMaintenance, "frmTechMaintenance", nullptr},
        {"ShowPhysical", ShowPhysical, "frmPhysical", nullptr},
    };
    bytReqLoginRO = bytReqLoginPO = bytReqLoginProdMain = bytReqLoginReport = 0;
    for (const LaunchCase &c : cases) {
        SCOPED_TRACE(c.launcher);
        frmDouble *d = Double(c.window);
        c.run();
        EXPECT_TRUE(d->Shown());
        EXPECT_EQ(ScreenMousePointer(), vbDefault);
        d->Unload();
    }
    // Each protected launcher asks under its own setting only.
    for (const LaunchCase &c : cases) {
        if (!c.setting)
            continue;
        SCOPED_TRACE(c.launcher);
        *c.setting = 1;
        ExpectPrompt("");
        c.run();
        modals.Verify();
        EXPECT_FALSE(Forms::Find(c.window)) << "left at the prompt, nothing opens";
        *c.setting = 0;
    }
    ExpectPrompt("");
    ShowReturnToInventory();
    modals.Verify();
}

TEST_F(LauncherTest, ProductEditorFollowsThePurchaseOrderSetting)
{
    Double("frmProductEdit");
    Double("frmProductMaintenance");
    bytReqLoginPO = 1; bytReqLoginProdMain = 0;
    ExpectPrompt("");
    ShowProductEdit();
    modals.Verify();
    ShowProductMaintenance();
    EXPECT_TRUE(Forms::Find("frmProductMaintenance"));
    Forms::Find("frmProductMaintenance")->Unload();
    bytReqLoginPO = 0; bytReqLoginProdMain = 1;
    ShowProductEdit();
    EXPECT_TRUE(Forms::Find("frmProductEdit"));
    ExpectPrompt("");
    ShowProductMaintenance();
    modals.Verify();
}

TEST_F(LauncherTest, GateLogsInByStoredIdAndMainMenuLogsOut)
{
    Double("frmROMaintenance");
    Double("frmPOMaintenance");
    ExpectPrompt("t1");
    ShowROMaintenance();
    modals.Verify();
    EXPECT_EQ(strCurrentTechID, "T1");
    EXPECT_EQ(TechTool(), "T1-Tech One");
    EXPECT_EQ(Logged("Technician logged in: T1 - Tech One"), 1);
    EXPECT_TRUE(Forms::Find("frmROMaintenance")->Shown());

    ShowPOMaintenance();   // no prompt: still logged in
    EXPECT_TRUE(Forms::Find("frmPOMaintenance")->Shown());

    Forms::Get<frmMenu>()->Show();
    Forms::Get<frmMenu>()->SetFocus();
    test::ProcessEvents();
    ClearTechLogin();   // what activation runs (offscreen activation is not guaranteed)
    EXPECT_EQ(strCurrentTechID, "");
    EXPECT_EQ(TechTool(), "");
}

TEST_F(LauncherTest, RefusedIdsPromptAgainEmptyWithOKDisabled)
{
    Double("frmReports");
    const QString notValid = "The Technician ID supplied is not valid.  Please enter or scan a valid Technician ID before accessing this function.";
    modals.Expect("frmTechLogin", [](Form *f) {
        auto *p = static_cast<frmTechLogin *>(f);
        EXPECT_FALSE(p->cmdOK->Enabled());
        test::TypeText(p->txtTechIDLogin, "   ");
        EXPECT_FALSE(p->cmdOK->Enabled());
        test::PressKey(p->txtTechIDLogin, Qt::Key_Return);
        EXPECT_TRUE(p->IsShownModal()) << "Enter on blanks does nothing";
        p->txtTechIDLogin->SetText("ZZ");
        EXPECT_TRUE(p->cmdOK->Enabled());
        test::Click(p->cmdOK);
    });
    prompts.ExpectMsgBox("No Tech ID", notValid);
    modals.Expect("frmTechLogin", [](Form *f) {
        auto *p = static_cast<frmTechLogin *>(f);
        EXPECT_EQ(p->txtTechIDLogin->Text(), "");
        EXPECT_FALSE(p->cmdOK->Enabled());
        test::Scan(p->txtTechIDLogin, "T2");   // a technician without a name
    });
    prompts.ExpectMsgBox("No Tech ID", notValid);
    ExpectPrompt("");
    ShowReports();
    modals.Verify();
    EXPECT_EQ(Logged("User failed to login via popup window"), 2);
    EXPECT_EQ(strCurrentTechID, "");
    EXPECT_FALSE(Forms::Find("frmReports"));
}

TEST_F(LauncherTest, DeletedTechnicianIsLoggedOutBeforeThePrompt)
{
    Double("frmROMaintenance");
    strCurrentTechID = "T1";
    ShowROMaintenance();
    EXPECT_TRUE(Forms::Find("frmROMaintenance"));
    db.Db().Execute("DELETE FROM Ze18Technician WHERE TechID = 'T1'");
    prompts.ExpectMsgBox("No Tech ID", "not valid", vb::vbOK, test::Match::Contains);
    ExpectPrompt("");
    ShowROMaintenance();
    modals.Verify();
    EXPECT_EQ(Logged("User failed to login via command line"), 1);
    EXPECT_EQ(strCurrentTechID, "");
    EXPECT_EQ(TechTool(), "");
}

TEST_F(LauncherTest, ExitInASingleTaskRunEndsTheProgram)
{
    test::RecordingServices &s = db.Services();
    blnCmdShutdown = true;
    ExpectPrompt("");
    ShowROMaintenance();
    modals.Verify();
    EXPECT_FALSE(s.ends.empty());
}

TEST_F(LauncherTest, ShowQuoteEditClosesTheOpenQuoteAndSetsAddModeAfterTheFocus)
{
    struct frmQuoteDouble : frmDouble, ModeWindow {
        frmQuoteDouble() : frmDouble("frmQuote") {}
        std::vector<std::pair<int, bool>> modes;   // mode, shown when set
        void SetWindowMode(int m) override { modes.emplace_back(m, Shown()); }
    };
    auto *q = new frmQuoteDouble;
    doubles.emplace_back(q);
    Forms::Register("frmQuote", [q] { return static_cast<Form *>(q); });
    registered << "frmQuote";
    bytReqLoginRO = 0;
    ShowQuoteEdit();
    ShowQuoteEdit();
    EXPECT_EQ(q->unloads, 1);
    EXPECT_EQ(q->loads, 2);
    ASSERT_EQ(q->modes.size(), 2u);
    EXPECT_EQ(q->modes[1], std::make_pair(2, true));
}

TEST_F(LauncherTest, UnregisteredWindowLogsNotAvailable)
{
    bytReqLoginRO = 0;
    ShowROMaintenance();
    EXPECT_EQ(Logged("ShowROMaintenance: the repair-order list window is not available in this version"), 1);
}

} // namespace
