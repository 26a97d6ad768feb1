// A shop's first day on a fresh program folder: the real start-up, then what a new user does first.
// With no install.ini and no stored password, the first unlock of the log-in options lets the
// administrator choose the password; the options saved then hold at the next start. The kit list
// opens from the Lists menu, and a kit made there is stored.
#include "StartupFixture.h"

#include "core/ModDB.h"
#include "core/ModSettings.h"
#include "core/zModINI.h"
#include "lists/KitWindows.h"
#include "platform/forms/Controls.h"
#include "shell/ModAdminPassword.h"
#include "shell/ModStartup.h"
#include "shell/frmConfig.h"
#include "shell/frmMain.h"
#include "support/OtherProcess.h"

#include <QFile>
#include <gtest/gtest.h>

namespace tb::test {
namespace {

using forms::CheckBox;
using forms::Forms;

// These tests run the real SubMain against a temporary program folder, then drive the windows
// through clicks, scans and queued answers. Expected prompts are queued before the click that
// raises them, and Verify afterwards confirms that they were used. The fixture lowers the password
// iteration count for the length of a test. Results are read back from the settings file, the log,
// the reloaded settings and the database, not only from the windows.
class FirstDayTest : public StartupFixture {
protected:
    void SetUp() override
    {
        StartupFixture::SetUp();
        // The count is shared by the whole process, so the previous value is kept for TearDown
        // before 1000 replaces it.
        savedIterations = AdminPasswordIterations();
        SetAdminPasswordIterations(1000);
    }
    void TearDown() override
    {
        StartupFixture::TearDown();
        SetAdminPasswordIterations(savedIterations);
    }
    std::vector<CheckBox *> Boxes(frmConfig *w)
    {
        return {w->chkBoxReqRO, w->chkBoxReqPO, w->chkBoxReqProdMaint, w->chkBoxReqReport};
    }
    // The options window as the Options entry shows it (a fresh load).
    frmConfig *Options()
    {
        // A window that is still loaded would keep its unlocked boxes and edited values, so it is
        // unloaded before Get loads a new one.
        if (forms::Form *open = Forms::Find(QStringLiteral("frmConfig"))) open->Unload();
        return Forms::Get<frmConfig>();
    }
    int savedIterations = 0;
};

TEST_F(FirstDayTest, TheFirstUnlockChoosesThePasswordAndTheOptionsHoldAtTheNextStart)
{
    AgreeEULA();
    // Guards the premise: an install.ini could supply a default password, and the first unlock
    // would then ask for that instead of a choice.
    ASSERT_FALSE(folder.Exists(QStringLiteral("install.ini")));
    ASSERT_TRUE(SubMain());
    EXPECT_FALSE(AdminPasswordConfigured());

    const QString title = QStringLiteral("Set Options"), box = QStringLiteral("Reset Admin Password");
    const QString choose = QStringLiteral("No administrator password is set yet. Choose the administrator password:");
    const QString again = QStringLiteral("Enter the administrator password again:");
    frmConfig *w = Options();
    // Cancelled (the first box or the confirmation), empty, and two entries that differ: nothing
    // stored, nothing unlocked, and the administrator is told so each time.
    const QString noneSet = QStringLiteral("No administrator password was set.");
    // The final true cancels the box. Cancelling the first box skips the confirmation, so only the
    // notice follows.
    prompts.ExpectMaskedInput(title, choose, QString(), true).ExpectMsgBox(box, noneSet);
    Click(w->btnSetOptions);
    prompts.ExpectMaskedInput(title, choose, QStringLiteral("shop1"))
        .ExpectMaskedInput(title, again, QString(), true)
        .ExpectMsgBox(box, noneSet);
    Click(w->btnSetOptions);
    // Three blanks count as empty, and the entry is refused before the confirmation is asked for.
    prompts.ExpectMaskedInput(title, choose, QStringLiteral("   ")).ExpectMsgBox(box, QStringLiteral("Password cannot be empty!"));
    Click(w->btnSetOptions);
    prompts.ExpectMaskedInput(title, choose, QStringLiteral("shop1"))
        .ExpectMaskedInput(title, again, QStringLiteral("shop2"))
        .ExpectMsgBox(box, QStringLiteral("The two entries differ. No administrator password was set."));
    Click(w->btnSetOptions);
    prompts.Verify();
    // After four failed attempts on the same window the options are still locked.
    for (CheckBox *c : Boxes(w))
        EXPECT_FALSE(c->Enabled());
    EXPECT_FALSE(Ini().contains(QStringLiteral("AdminPWD")));

    // The entries differ only in outer blanks and still match. The password that results is the
    // bare shop1, which unlocks the options after the restart below.
    prompts.ExpectMaskedInput(title, choose, QStringLiteral(" shop1 "))
        .ExpectMaskedInput(title, again, QStringLiteral("shop1"))
        .ExpectMsgBox(box, QStringLiteral("Success! You have set the administrator password!"));
    Click(w->btnSetOptions);
    prompts.Verify();
    for (CheckBox *c : Boxes(w))
        EXPECT_TRUE(c->Enabled());
    // Only the repair-order box is changed, so after the reload bytReqLoginRO must be 0 while
    // bytReqLoginPO is still 1.
    w->chkBoxReqRO->SetValue(0);
    Click(w->cmdSave);
    EXPECT_FALSE(w->IsLoaded());

    const QString stored = ReadINI(QStringLiteral("Admin"), QStringLiteral("AdminPWD"), QString(), QStringLiteral("-"));
    EXPECT_TRUE(IsAdminPasswordDigest(stored)) << "a salted digest";
    // The password in clear text must reach neither the settings file nor the log.
    EXPECT_FALSE(Ini().contains(QStringLiteral("shop1")));
    EXPECT_FALSE(Log().contains(QStringLiteral("shop1")));

    // The next start reads what was saved.
    ResetSettings();
    // Loading comes after the reset, so the values checked next come from the file and not from
    // what the save left in memory.
    LoadSettings();
    EXPECT_EQ(bytReqLoginRO, 0);
    EXPECT_EQ(bytReqLoginPO, 1);
    EXPECT_EQ(strAdminPWD, stored);
    w = Options();
    EXPECT_EQ(w->chkBoxReqRO->Value(), 0);
    // With a password stored, the same button asks once for it, without a confirmation. The wrong
    // entry brings no message box; the boxes just stay disabled.
    prompts.ExpectMaskedInput(title, QStringLiteral("Enter Password"), QStringLiteral("shop2"));
    Click(w->btnSetOptions);
    prompts.Verify();
    EXPECT_FALSE(w->chkBoxReqRO->Enabled()) << "a wrong password is refused";
    prompts.ExpectMaskedInput(title, QStringLiteral("Enter Password"), QStringLiteral("shop1"));
    Click(w->btnSetOptions);
    prompts.Verify();
    EXPECT_TRUE(w->chkBoxReqRO->Enabled());
    w->Unload();
}

// An installation that configures a default keeps it: nothing is asked to be chosen.
TEST_F(FirstDayTest, AnInstallationDefaultStillWins)
{
    AgreeEULA();
    // Written before SubMain, so that the default is already there when start-up looks for a
    // password.
    folder.Write(QStringLiteral("install.ini"), "[Admin]\r\nDefaultAdminPWD=factory9\r\n");
    ASSERT_TRUE(SubMain());
    EXPECT_TRUE(AdminPasswordConfigured());
    frmConfig *w = Options();
    prompts.ExpectMaskedInput(QStringLiteral("Set Options"), QStringLiteral("Enter Password"), QStringLiteral("factory9"));
    Click(w->btnSetOptions);
    prompts.Verify();
    EXPECT_TRUE(w->chkBoxReqRO->Enabled());
    w->Unload();
}

TEST_F(FirstDayTest, ListsKitsOpensTheKitListAndAKitMadeThereIsSaved)
{
    // QFile::copy does not overwrite, so this also fails if a TalBay.mdb is already in the folder.
    ASSERT_TRUE(QFile::copy(folder.File(QStringLiteral("TalBay.mdb_empty")), folder.File(QStringLiteral("TalBay.mdb"))));
    {
        // The block ends this object's life before SubMain starts, so the product is in place when
        // the program opens the database.
        OtherProcess other(folder.File(QStringLiteral("TalBay.mdb")));
        ASSERT_EQ(other.Run("INSERT INTO Ze18Product (ProductID, ProductName, Barcode, Status, VendorID) VALUES "
                            "('P1', 'Primer', '111', 0, 'ACME');"),
                  0);
    }
    AgreeEULA();
    ASSERT_TRUE(SubMain());
    Forms::Instance<frmMain>()->Menu(QStringLiteral("mnuOpenKits"))->Trigger();
    ProcessEvents();
    // The cast gives null both when no such window is open and when it has another type; the
    // assertion stops the test before the pointer is used.
    auto *list = dynamic_cast<frmKitMaintenance *>(Forms::Find(QStringLiteral("frmKitMaintenance")));
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->Shown());
    EXPECT_EQ(list->Caption(), QStringLiteral("Kits"));

    Click(list->cmdAdd);
    ProcessEvents();
    auto *kit = dynamic_cast<frmKitEdit *>(Forms::Find(QStringLiteral("frmKitEdit")));
    ASSERT_TRUE(kit);
    // Barcode 111 belongs to product P1, so the scan should become a component row with ProductID
    // P1.
    Scan(kit->txtBarcode, QStringLiteral("111"));
    ProcessEvents();
    // The text typed into txtItemID is what ends up in the KitName column.
    kit->txtItemID->SetText(QStringLiteral("Door kit"));
    Click(kit->cmdSave);
    ProcessEvents();
    Click(kit->cmdCancel);
    ProcessEvents();

    // The database began empty, so the first kit stored is expected under KitID 1.
    EXPECT_EQ(GetDBField(QStringLiteral("Ze18Kits"), QStringLiteral("KitID = ?"), QStringLiteral("KitName"), {1}).ToString(),
              QStringLiteral("Door kit"));
    EXPECT_EQ(GetDBField(QStringLiteral("Ze18KitComponents"), QStringLiteral("KitID = ?"), QStringLiteral("ProductID"), {1})
                  .ToString(),
              QStringLiteral("P1"));
    EXPECT_TRUE(list->Shown());
    // The list was open all along, so finding the name in row 1 shows that it picked up the new
    // kit without being reopened here.
    EXPECT_EQ(list->grdData->TextMatrix(1, 1), QStringLiteral("Door kit"));
}

} // namespace
} // namespace tb::test
