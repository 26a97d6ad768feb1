// The window launchers, the technician log-in gate with its prompt, and the main window's menu
// tree and tools reaching them.
#include "LauncherFixture.h"

#include "shell/ModLaunchers.h"
#include "shell/frmMenu.h"
#include "platform/dao/Recordset.h"
#include "platform/vb/VbError.h"
#include "winbase/CallBacks.h"
#include <QApplication>
#include <gtest/gtest.h>

using namespace tb;
using namespace tb::forms;

namespace {

using test::frmDouble;
using test::TechTool;

// Each test calls launchers directly and watches what they do to window doubles, the log-in
// prompt, the log and the database. The log-in settings and strCurrentTechID are globals that the
// launchers read, so a test sets them before the call, and the fixture puts the settings back and
// clears the ID. Prompts and message boxes must be queued before the launcher runs, because they
// are answered while it is still running; Verify then confirms that the expected prompts appeared.
class LauncherTest : public test::LauncherFixture {};

// The setting is held as a pointer to the global itself, so the loop can switch one launcher's
// protection on and off without knowing which setting it is.
struct LaunchCase {
    const char *launcher;
    void (*run)();
    const char *window;
    uint8_t *setting;   // nullptr: never asks (ShowReturnToInventory: always asks)
};

// The first pass has every setting off and expects each window to open unasked. The second turns
// on one setting at a time and expects the prompt.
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
    // The fixture starts with all four at 1, so they are cleared here to make the first pass free
    // of prompts.
    bytReqLoginRO = bytReqLoginPO = bytReqLoginProdMain = bytReqLoginReport = 0;
    for (const LaunchCase &c : cases) {
        SCOPED_TRACE(c.launcher);
        // The double stays registered after its Unload, so the second pass can use the same window
        // names.
        frmDouble *d = Double(c.window);
        c.run();
        EXPECT_TRUE(d->Shown());
        // A launcher must not leave the hourglass showing once its window is open.
        EXPECT_EQ(ScreenMousePointer(), vbDefault);
        // Without this the window would still be found in the second pass, where its absence
        // proves that the prompt blocked it.
        d->Unload();
    }
    // Each protected launcher asks under its own setting only.
    for (const LaunchCase &c : cases) {
        if (!c.setting)
            continue;
        SCOPED_TRACE(c.launcher);
        *c.setting = 1;
        // An empty ID makes the queued answer press Exit instead of typing.
        ExpectPrompt("");
        c.run();
        modals.Verify();
        EXPECT_FALSE(Forms::Find(c.window)) << "left at the prompt, nothing opens";
        *c.setting = 0;
    }
    // All settings are 0 again at this point, so this prompt cannot come from any of them.
    ExpectPrompt("");
    ShowReturnToInventory();
    modals.Verify();
}

// The two product windows follow different settings. Each setting is tried on with the other off,
// so a launcher that read the wrong one would fail in both halves.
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
    // Closed so that only the launchers called after the settings are swapped decide what is open.
    Forms::Find("frmProductMaintenance")->Unload();
    bytReqLoginPO = 0; bytReqLoginProdMain = 1;
    ShowProductEdit();
    EXPECT_TRUE(Forms::Find("frmProductEdit"));
    ExpectPrompt("");
    ShowProductMaintenance();
    modals.Verify();
}

// From the main menu: the technician who logs in stays logged in while the areas open (the
// prompt closing hands the activation back, which must not log out), until the main menu itself
// is activated again.
TEST_F(LauncherTest, GateLogsInByStoredIdAndMainMenuLogsOut)
{
    Double("frmROMaintenance");
    Double("frmPOMaintenance");
    auto *menu = Forms::Get<frmMenu>();
    menu->Show();
    // The log-out checked later depends on the menu being activated again, so the menu must really
    // be the active window first.
    ASSERT_EQ(Forms::ActiveForm(), menu);
    // Typed in lower case on purpose: the ID kept afterwards is the stored T1, not the text as
    // entered.
    ExpectPrompt("t1");
    ShowROMaintenance();
    modals.Verify();
    EXPECT_EQ(strCurrentTechID.toStdString(), "T1");
    EXPECT_EQ(TechTool().toStdString(), "T1-Tech One");
    EXPECT_EQ(Logged("Technician logged in: T1 - Tech One"), 1);
    EXPECT_TRUE(Forms::Find("frmROMaintenance")->Shown());

    ShowPOMaintenance();   // no prompt: still logged in
    EXPECT_TRUE(Forms::Find("frmPOMaintenance")->Shown());
    Forms::Find("frmROMaintenance")->SetFocus();
    EXPECT_EQ(strCurrentTechID.toStdString(), "T1") << "activating another window logs nobody out";

    // Back on the main menu nobody is logged in, and the next protected area asks again.
    menu->SetFocus();
    EXPECT_EQ(Forms::ActiveForm(), menu);
    EXPECT_EQ(strCurrentTechID.toStdString(), "");
    EXPECT_EQ(TechTool().toStdString(), "");
    // Written out instead of using ExpectPrompt, because the state of the prompt has to be checked
    // before anything is typed.
    modals.Expect("frmTechLogin", [](Form *f) {
        auto *p = static_cast<frmTechLogin *>(f);
        EXPECT_FALSE(p->cmdOK->Enabled());
        EXPECT_EQ(QApplication::focusWidget(), p->txtTechIDLogin) << "the prompt opens with the focus in its box";
        test::Scan(p->txtTechIDLogin, "T1");
    });
    ShowROMaintenance();
    modals.Verify();
    EXPECT_EQ(TechTool().toStdString(), "T1-Tech One");
    // Each pass of the gate re-checks and logs: the first log-in, the list opened meanwhile, this one.
    EXPECT_EQ(Logged("Technician logged in: T1 - Tech One"), 3);
}

// Three prompts follow from one launcher call: an unknown ID, a technician without a name, then
// Exit. Each refusal shows the message and opens the prompt again.
TEST_F(LauncherTest, RefusedIdsPromptAgainEmptyWithOKDisabled)
{
    Double("frmReports");
    const QString notValid = "The Technician ID supplied is not valid.  Please enter or scan a valid Technician ID before accessing this function.";
    modals.Expect("frmTechLogin", [](Form *f) {
        auto *p = static_cast<frmTechLogin *>(f);
        EXPECT_FALSE(p->cmdOK->Enabled());
        // Blanks alone must not enable OK, so the button follows the trimmed text and not its
        // length.
        test::TypeText(p->txtTechIDLogin, "   ");
        EXPECT_FALSE(p->cmdOK->Enabled());
        test::PressKey(p->txtTechIDLogin, Qt::Key_Return);
        EXPECT_TRUE(p->IsShownModal()) << "Enter on blanks does nothing";
        // Any text that is not blank enables OK. Whether the technician exists is only checked
        // after the prompt closes.
        p->txtTechIDLogin->SetText("ZZ");
        EXPECT_TRUE(p->cmdOK->Enabled());
        test::Click(p->cmdOK);
    });
    prompts.ExpectMsgBox("No Tech ID", notValid);
    modals.Expect("frmTechLogin", [](Form *f) {
        auto *p = static_cast<frmTechLogin *>(f);
        EXPECT_EQ(p->txtTechIDLogin->Text(), "");
        EXPECT_FALSE(p->cmdOK->Enabled());
        // T2 is in the table but has an empty name, and the gate refuses it just like an unknown
        // ID.
        test::Scan(p->txtTechIDLogin, "T2");   // a technician without a name
    });
    prompts.ExpectMsgBox("No Tech ID", notValid);
    ExpectPrompt("");
    ShowReports();
    modals.Verify();
    // ZZ and T2 give one line each; leaving by Exit is not counted as a failed log-in.
    EXPECT_EQ(Logged("User failed to login via popup window"), 2);
    EXPECT_EQ(strCurrentTechID, "");
    EXPECT_FALSE(Forms::Find("frmReports"));
}

TEST_F(LauncherTest, DeletedTechnicianIsLoggedOutBeforeThePrompt)
{
    Double("frmROMaintenance");
    // Setting the ID directly stands for an earlier log-in, so the first launch passes the gate
    // without a prompt.
    strCurrentTechID = "T1";
    ShowROMaintenance();
    EXPECT_TRUE(Forms::Find("frmROMaintenance"));
    // The ID stays in memory while its row goes away. The next launch must look it up again
    // instead of relying on the earlier check.
    db.Db().Execute("DELETE FROM Ze18Technician WHERE TechID = 'T1'");
    prompts.ExpectMsgBox("No Tech ID", "not valid", vb::vbOK, test::Match::Contains);
    ExpectPrompt("");
    ShowROMaintenance();
    modals.Verify();
    // The wording differs from a refusal at the prompt, because this ID was already set when the
    // gate checked it.
    EXPECT_EQ(Logged("User failed to login via command line"), 1);
    EXPECT_EQ(strCurrentTechID, "");
    EXPECT_EQ(TechTool(), "");
}

// With blnCmdShutdown set, leaving the prompt asks the program to end. The recording services note
// that request in ends, so the test process keeps running and can check it.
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
    // Deriving from ModeWindow as well gives the double a SetWindowMode that the launcher can
    // call. Each call is recorded together with whether the window was already shown.
    struct frmQuoteDouble : frmDouble, ModeWindow {
        frmQuoteDouble() : frmDouble("frmQuote") {}
        std::vector<std::pair<int, bool>> modes;   // mode, shown when set
        void SetWindowMode(int m) override { modes.emplace_back(m, Shown()); }
    };
    // The fixture takes ownership, so q stays valid after the launcher unloads the window.
    auto *q = Own(new frmQuoteDouble);
    bytReqLoginRO = 0;
    ShowQuoteEdit();
    ShowQuoteEdit();
    // The first call finds nothing to close. The second unloads the open quote and loads it again,
    // which makes one unload and two loads.
    EXPECT_EQ(q->unloads, 1);
    EXPECT_EQ(q->loads, 2);
    ASSERT_EQ(q->modes.size(), 2u);
    // The pair means mode 2 was set when the window was already showing; setting the mode before
    // the window is shown would record false.
    EXPECT_EQ(q->modes[1], std::make_pair(2, true));
}

TEST_F(LauncherTest, UnregisteredWindowLogsNotAvailable)
{
    // With the setting off no prompt comes first, so the launcher gets as far as looking for the
    // window.
    bytReqLoginRO = 0;
    Forms::Unregister(QStringLiteral("frmROMaintenance"));
    ShowROMaintenance();
    EXPECT_EQ(Logged("ShowROMaintenance: the repair-order list window is not available in this version"), 1);
}

// The snapshot comes before the prompt, so leaving the prompt still leaves this month's rows;
// the technician list and the return-to-inventory window take none.
TEST_F(LauncherTest, EveryLauncherButTwoTakesTheMonthlySnapshotBeforeThePrompt)
{
    // Two products with status 0 and one with status 99 make the expected count 2 for launchers
    // that take the snapshot.
    db.Db().Execute("INSERT INTO Ze18Product (ProductID, ProductName, Status) VALUES ('P1', 'One', 0)");
    db.Db().Execute("INSERT INTO Ze18Product (ProductID, ProductName, Status) VALUES ('P2', 'Two', 0)");
    db.Db().Execute("INSERT INTO Ze18Product (ProductID, ProductName, Status) VALUES ('OLD', 'Old', 99)");
    // The settings are still at 1 from the fixture, and every prompt here is left by Exit, so
    // nobody is logged in when the next protected launcher runs.
    const struct {
        const char *launcher;
        void (*run)();
        bool asks;
        int rows;
    } cases[] = {
        {"ShowPOMaintenance", ShowPOMaintenance, true, 2},
        {"ShowPOCreate", ShowPOCreate, true, 2},
        {"ShowPOAutoOrder", ShowPOAutoOrder, false, 2},
        {"ShowPOCreateNoLogin", ShowPOCreateNoLogin, false, 2},
        {"ShowQuoteEdit", ShowQuoteEdit, true, 2},
        {"ShowROMaintenance", ShowROMaintenance, true, 2},
        {"ShowROEdit", ShowROEdit, true, 2},
        {"ShowProductMaintenance", ShowProductMaintenance, true, 2},
        {"ShowProductEdit", ShowProductEdit, true, 2},
        {"ShowVendorMaintenance", ShowVendorMaintenance, false, 2},
        {"ShowClassMaintenance", ShowClassMaintenance, false, 2},
        {"ShowTechMaintenance", ShowTechMaintenance, false, 0},
        {"ShowUseLocationMaintenance", ShowUseLocationMaintenance, false, 2},
        {"ShowReports", ShowReports, true, 2},
        {"ShowPhysical", ShowPhysical, false, 2},
        {"ShowReturnToVendor", ShowReturnToVendor, false, 2},
        {"ShowReturnToInventory", ShowReturnToInventory, true, 0},
    };
    // Queries the table anew on each call, counting only rows of the adjustment type that the
    // snapshot writes.
    auto rows = [&] {
        return db.Db().OpenRecordset("SELECT COUNT(*) AS N FROM Ze18Adjustment WHERE AdjType = 7")("N").Value().ToLong();
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.launcher);
        // Emptied before each launcher, so the count belongs to this one alone and rows from an
        // earlier launcher cannot hide a missing snapshot.
        db.Db().Execute("DELETE FROM Ze18Adjustment");
        if (c.asks)
            ExpectPrompt("");
        c.run();
        modals.Verify();
        EXPECT_EQ(rows(), c.rows);
        // Where no snapshot is expected, the count of 0 above already covers the inactive product.
        if (c.rows) {
            EXPECT_EQ(db.Db().OpenRecordset("SELECT COUNT(*) AS N FROM Ze18Adjustment WHERE ProductID = 'OLD'")("N").Value().ToLong(), 0)
                << "inactive products get no row";
        }
    }
}

// The one launcher that reports its failing steps: the message names it, the pointer comes back.
TEST_F(LauncherTest, ReturnToInventoryAsksEveryTimeAndReportsItsFailures)
{
    // txtOther is created ahead of txtBarcode, so finding the focus in txtBarcode shows that it
    // was chosen and did not just fall to the first box.
    struct frmReturnDouble : frmDouble {
        frmReturnDouble() : frmDouble("frmReturnToInventory") {}
        TextBox *txtBarcode = nullptr;
        void CreateControls() override
        {
            frmDouble::CreateControls();
            Add<TextBox>("txtOther");
            txtBarcode = Add<TextBox>("txtBarcode");
        }
    };
    // With every setting off, the prompt that follows shows that this launcher ignores them.
    bytReqLoginRO = bytReqLoginPO = bytReqLoginProdMain = bytReqLoginReport = 0;
    auto *w = Own(new frmReturnDouble);
    ExpectPrompt("t1");
    ShowReturnToInventory();
    modals.Verify();
    ASSERT_TRUE(w->Shown());
    EXPECT_EQ(w->ActiveWidget(), w->txtBarcode);
    EXPECT_EQ(w->loads, 1);

    // Still logged in: asked again all the same (the gate re-checks T1 without a prompt), and the
    // open window is closed first.
    ShowReturnToInventory();
    EXPECT_EQ(w->unloads, 1);
    EXPECT_EQ(w->loads, 2);

    Forms::Get<frmMenu>()->Show();   // logs out
    // The factory now throws, so opening the window fails after the log-in has passed. The lambda
    // needs its return type written out, because a body that only throws would otherwise be
    // deduced as void.
    Forms::Register("frmReturnToInventory", []() -> Form * { throw vb::Error(7, "Out of memory"); });
    ExpectPrompt("T1");
    // The error's own text ends the message, after the launcher's name.
    prompts.ExpectMsgBox("Internal Error", "Error in ShowReturnToInventory - Out of memory");
    ShowReturnToInventory();
    modals.Verify();
    // The failure happens partway through the launch, so the pointer has to be restored on the
    // error path too.
    EXPECT_EQ(ScreenMousePointer(), vbDefault);
    EXPECT_EQ(log->Errors.filter("Error in ShowReturnToInventory - Out of memory").size(), 1);
}

} // namespace
