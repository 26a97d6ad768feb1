// A shop user adds a technician from the main window's Lists menu, logs in with the new ID at
// "Return Items to Inventory", and after the technician is deleted can no longer log in with it:
// the real main window, menu, launchers, log-in gate and prompt.
#include "ListsFixture.h"

#include "core/ModMain.h"
#include "shell/frmTechLogin.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Menus.h"
#include "platform/toolbar/SmartBar.h"
#include "platform/grid/FlexGrid.h"
#include "platform/system/zModRegistry.h"
#include "shell/ModStartup.h"
#include "shell/frmMain.h"
#include "shell/frmMenu.h"
#include "support/ShopTechnician.h"

using namespace tb;
using namespace tb::forms;
using tb::test::Match;

namespace {

class TechnicianShopUserTest : public test::ListsTest {
protected:
    void SetUp() override
    {
        ListsTest::SetUp();
        strCurrentTechID.clear();
        SetRegistryFileForTests(database.Folder().File("registry.ini"));
        RegisterWindows();
        test::OnlyTechnicianTom(database.Db());
    }
    void TearDown() override
    {
        ListsTest::TearDown();
        strCurrentTechID.clear();
        ResetStartupState();
        SetRegistryFileForTests(QString());
    }
    // The log-in prompt, answered with an ID typed and Enter.
    void ExpectLogin(const QString &id)
    {
        modals.Expect("frmTechLogin", [id](Form *f) {
            auto *login = static_cast<frmTechLogin *>(f);
            test::TypeText(login->txtTechIDLogin, id);
            test::PressKey(login->txtTechIDLogin, Qt::Key_Return);
        });
    }
    void ReturnItemsToInventory(frmMenu *menu)
    {
        menu->SetFocus();
        menu->cmdReturnRO->ClickByUser();
        test::ProcessEvents();
        modals.Verify();
        prompts.Verify();
    }
};

TEST_F(TechnicianShopUserTest, ANewTechnicianLogsInUntilDeleted)
{
    auto *main = Forms::Get<frmMain>();
    main->Show();
    auto *menu = Forms::Get<frmMenu>();
    menu->Show();
    ASSERT_EQ(menu->cmdReturnRO->Caption(), "Return Items to In&ventory");

    // Lists, Technicians, New: T9 "Nine", Save, Exit.
    MenuItem *item = main->Menu("mnuOpenTech");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->Caption(), "&Technicians");
    item->Trigger();
    test::ProcessEvents();
    auto *list = dynamic_cast<ListWindow *>(Forms::Find("frmTechMaintenance"));
    ASSERT_TRUE(list);
    ASSERT_TRUE(list->isVisible());
    list->cmdAdd->ClickByUser();
    test::ProcessEvents();
    RecordWindow *record = Record("frmTechEdit");
    ASSERT_TRUE(record);
    EXPECT_FALSE(list->isVisible());
    record->txtItemID->SetFocus();
    test::TypeText(record->txtItemID, "T9");
    test::PressKey(record->txtItemID, Qt::Key_Return);
    test::ProcessEvents();
    ASSERT_EQ(record->ActiveControl(), static_cast<Control *>(record->boxes[1]));
    test::TypeText(record->boxes[1], "Nine");
    record->cmdSave->ClickByUser();
    test::ProcessEvents();
    record->cmdCancel->ClickByUser();
    test::ProcessEvents();
    EXPECT_FALSE(record->IsLoaded());
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(Column(list, 0), (QStringList{"T1", "T9"}));
    EXPECT_EQ(Column(list, 1), (QStringList{"Tom", "Nine"}));

    // The new technician logs in, typed in small letters.
    ExpectLogin("t9");
    ReturnItemsToInventory(menu);
    EXPECT_EQ(strCurrentTechID, "T9");
    EXPECT_EQ(main->Toolbar->Tools("TECHID")->Caption(), "T9-Nine");
    Form *back = Forms::Find("frmReturnToInventory");
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->isVisible());
    back->Unload();

    // Deleted, the ID no longer logs in.
    list->Show();
    Pick(list, "T9");
    prompts.ExpectMsgBox("Delete Technician?", "Are you sure you want to delete Technician \"T9\" - \"Nine\" ?", vb::vbYes,
                         Match::Contains);
    list->cmdDelete->ClickByUser();
    test::ProcessEvents();
    prompts.Verify();
    EXPECT_EQ(Column(list, 0), QStringList{"T1"});
    ExpectLogin("t9");
    prompts.ExpectMsgBox("No Tech ID",
                         "The Technician ID supplied is not valid.  Please enter or scan a valid Technician ID before "
                         "accessing this function.");
    modals.Expect("frmTechLogin", [](Form *f) { static_cast<frmTechLogin *>(f)->cmdCancel->ClickByUser(); });
    ReturnItemsToInventory(menu);
    EXPECT_EQ(strCurrentTechID, "");
    EXPECT_FALSE(Forms::Find("frmReturnToInventory"));
}

} // namespace
