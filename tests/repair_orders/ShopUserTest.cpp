// A shop user's quick invoice from the main menu: log in, name the repair order, scan, change a
// line through the dialog. What the grid shows is what is stored.
#include "ROEditFixture.h"

#include "core/ModDB.h"
#include "core/ModMain.h"
#include "core/ModSettings.h"
#include "lists/frmTechLogin.h"
#include "platform/forms/Controls.h"
#include "platform/system/zModRegistry.h"
#include "repair_orders/editor/frmROProductQty.h"
#include "shell/ModStartup.h"
#include "shell/frmMain.h"
#include "shell/frmMenu.h"

using namespace tb;
using namespace tb::forms;

namespace {

class ShopUserTest : public test::ROEditTest {
protected:
    void SetUp() override
    {
        ROEditTest::SetUp();
        savedLogin_ = bytReqLoginRO;
        bytReqLoginRO = 1;
        strCurrentTechID.clear();
        SetRegistryFileForTests(database.Folder().File(QStringLiteral("registry.ini")));
        RegisterWindows();
    }
    void TearDown() override
    {
        ROEditTest::TearDown();
        ResetStartupState();
        SetRegistryFileForTests(QString());
        bytReqLoginRO = savedLogin_;
    }

private:
    uint8_t savedLogin_ = 0;
};

TEST_F(ShopUserTest, QuickInvoiceFromTheMainMenu)
{
    Forms::Get<frmMain>()->Show();
    auto *menu = Forms::Get<frmMenu>();
    menu->Show();
    menu->SetFocus();
    modals.Expect("frmTechLogin", [](Form *f) {
        auto *login = static_cast<frmTechLogin *>(f);
        test::TypeText(login->txtTechIDLogin, QStringLiteral("T1"));
        login->cmdOK->ClickByUser();
    });
    menu->cmdQuickInvoice->ClickByUser();
    test::ProcessEvents();
    modals.Verify();
    editor = static_cast<frmROEdit *>(Forms::Find(QStringLiteral("frmROEdit")));
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->Shown());
    EXPECT_EQ(editor->WindowMode(), ROEditorBase::modeAdd);
    EXPECT_FALSE(editor->KeepWindowOpen);

    editor->txtItemID->SetFocus();
    test::TypeText(editor->txtItemID, QStringLiteral("A100"));
    test::PressKey(editor->txtItemID, Qt::Key_Return);
    test::ProcessEvents();
    ASSERT_EQ(editor->ActiveControl(), static_cast<Control *>(editor->txtBarcode));
    for (const char *code : {"P1", "P1", "/LB1", "P2"}) ScanCode(QString::fromLatin1(code));
    EXPECT_EQ(GridLines(), QStringList({"P1@ x 2", "P2@B1 x 1"}));

    modals.Expect("frmROProductQty", [](Form *f) {
        auto *d = static_cast<frmROProductQty *>(f);
        EXPECT_EQ(d->lblProductName->Caption(), "Clear coat");
        test::TypeText(d->txtQty, QStringLiteral("4"));   // replaces the selected quantity
        test::PressKey(d->txtQty, Qt::Key_Return);
    });
    ClickRow(2, true);
    modals.Verify();
    EXPECT_EQ(GridLines(), QStringList({"P1@ x 2", "P2@B1 x 4"}));
    EXPECT_EQ(StoredLines("A100"), GridLines());
    EXPECT_EQ(GetDBField("Ze18RODetail", "ProductID = ?", "TechID", {"P2"}).ToString(), "T1");
    EXPECT_EQ(editor->lblTotalList->Caption(), "87.96");
}

} // namespace
