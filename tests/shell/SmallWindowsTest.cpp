// The agreement, about and revision windows, and the handheld set-up wizard with script tools in
// the program folder standing in for the outside set-up programs.
#include "ConfigFixture.h"

#include "platform/forms/Prompts.h"
#include "platform/forms/RichTextBox.h"
#include "platform/system/zModRegistry.h"
#include "shell/ModShellRoutines.h"
#include "shell/frmAbout.h"
#include "shell/frmEULA.h"
#include "shell/frmPalmConfig.h"
#include "shell/frmRevisions.h"

#include <QFile>
#include <gtest/gtest.h>

namespace tb::test {
namespace {

using namespace forms;

// The registry functions are pointed at a file in the test's own folder for the length of one
// test, so values saved by one case cannot reach the next. Tools must be written before Wizard()
// is called: by the time the form is returned its missing-file boxes have been shown and its step
// buttons are already enabled or disabled.
class SmallWindowsTest : public ConfigFixture {
protected:
    void SetUp() override
    {
        ConfigFixture::SetUp();
        // The name set here is the one the cases expect in captions and messages, such as "About
        // Tallybay".
        Settings("[Program]\r\nName=Tallybay\r\n");
        SetRegistryFileForTests(db.Folder().File("registry.ini"));
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the registry override goes while the folder it
        // points into is still in the base fixture's care.
        SetRegistryFileForTests(QString());
        ConfigFixture::TearDown();
    }
    // A shell script under the name in the program folder.
    void Tool(const QString &name, const QByteArray &body)
    {
        db.Folder().Write(name, "#!/bin/sh\n" + body + "\n");
        // The wizard starts the tool as a program, so the execute bit is required; the read bit is
        // too, because the shell named on the script's first line has to open the file.
        QFile::setPermissions(db.Folder().File(name), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Every tool present: the wizard opens without a message. The sync manager's stand-in writes
    // its arguments, one a line, to args.txt and ends with `code`.
    void AllTools(int code = 0)
    {
        Tool("TB_Conduit", "exit 0");
        // printf repeats its format for each argument, so "Body Shop 2" stays on one line although
        // it has spaces. The path is taken from $0, which puts args.txt beside the script whatever
        // the working directory is. The redirection truncates, so only the last run is kept, and
        // the write comes before the exit, so a failing run leaves its arguments as well.
        Tool("TB_HotSync", "printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args.txt\"\nexit " + QByteArray::number(code));
    }
    // Skipping empty parts drops the piece after the last newline; an argument that was itself
    // empty would vanish the same way. With no args.txt the cases expect an empty list, which is
    // how they tell that nothing ran.
    QStringList Args() { return QString::fromUtf8(db.Folder().Read("args.txt")).split('\n', Qt::SkipEmptyParts); }
    frmPalmConfig *Wizard() { return Forms::Get<frmPalmConfig>(); }
};

TEST_F(SmallWindowsTest, AgreementIsAcceptedOnceAndRemembered)
{
    // The font table adds no text, the blank after \b only ends the control word, \par becomes a
    // newline and \'e9 is the byte for é, which gives "Use it well.\nCafé".
    db.Folder().Write("EULA.rtf", "{\\rtf1{\\fonttbl{\\f0 Tahoma;}}\\f0 Use it \\b well\\b0.\\par Caf\\'e9}");
    frmEULA *w = Forms::Get<frmEULA>();
    w->filename = strAppPath + "EULA.rtf";
    // InitForm loads the text, so filename has to be set before it.
    w->InitForm();
    EXPECT_EQ(w->Caption(), "End User License Agreement");
    EXPECT_EQ(w->lblCaption->Caption(), "End User License Agreement");
    EXPECT_EQ(w->txtReadMe->Text(), "Use it well.\nCaf\u00e9");
    EXPECT_TRUE(w->txtReadMe->toHtml().contains("font-weight")) << "shown as rich text";
    EXPECT_EQ(w->cmdContinue->Caption(), "Continue");
    EXPECT_EQ(w->cmdContinue->ToolTipText(), "Save this configuration information");
    EXPECT_EQ(w->cmdCancel->ToolTipText(), "Close this window and don't save any changes");
    // Going back and forth three times shows that Continue follows each change of the option and
    // not only the first.
    for (int i = 0; i < 3; ++i) {
        w->optAgree->SetValue(1);
        EXPECT_TRUE(w->cmdContinue->Enabled());
        w->optAgree->SetValue(0);
        EXPECT_FALSE(w->cmdContinue->Enabled());
    }
    w->optAgree->SetValue(1);
    // Boxes are answered from a queue, so the answer must be in place before the click that opens
    // the box.
    prompts.ExpectMsgBox("Exit?", "You cannot use this software until you agree to the EULA.  Do you want to exit now?", vb::vbNo);
    Click(w->cmdCancel);
    EXPECT_EQ(prompts.History().back().style, vb::vbYesNo) << "no icon";
    EXPECT_TRUE(w->cmdContinue->Enabled()) << "No keeps the state";
    EXPECT_EQ(w->optAgree->Value(), 1);
    Click(w->cmdContinue);
    EXPECT_TRUE(w->blnAgree);
    EXPECT_EQ(Value("EULA", "Agree"), "1");
    EXPECT_NE(Value("EULA", "Date"), "<none>");
    // With the window gone, CheckEULA can only answer from the Agree value stored by Continue.
    w->Unload();
    EXPECT_TRUE(CheckEULA()) << "no window the next time (an unexpected modal fails the test)";
}

TEST_F(SmallWindowsTest, AboutShowsTheProgramAndItsSupport)
{
    frmAbout *w = Forms::Get<frmAbout>();
    EXPECT_EQ(w->Caption(), "About Tallybay");
    EXPECT_EQ(w->lblTitle->Caption(), "Tallybay");
    EXPECT_EQ(w->lblVersion->Caption(), "Version " + ProgramVersion());
    EXPECT_EQ(w->lblDisclaimer->Caption(), CopyrightNotice());
    EXPECT_FALSE(w->lblSupport->Visible()) << "no on-the-web page";
    w->Unload();
    // The page is written while the window is unloaded, and the label is then checked on a freshly
    // loaded one.
    db.Folder().Write("OnTheWeb.htm", "<html></html>");
    w = Forms::Get<frmAbout>();
    EXPECT_TRUE(w->lblSupport->Visible());

    prompts.ExpectMsgBox(ProgramTitle(), "System Information Is Unavailable At This Time");
    Click(w->cmdSysInfo);
    // A folder named in the store without the program in it is no better.
    RegistrySaveString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Shared Tools Location", "MSINFO", db.Folder().Path());
    prompts.ExpectMsgBox(ProgramTitle(), "System Information Is Unavailable At This Time");
    Click(w->cmdSysInfo);
    QString value;
    EXPECT_TRUE(w->GetKeyValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Shared Tools Location", "MSINFO", value));
    EXPECT_EQ(value, db.Folder().Path());
    // value still holds the folder path from the call before, so the empty string below shows that
    // a failed lookup clears the output and does not leave the old text in it.
    EXPECT_FALSE(w->GetKeyValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", "PATH", value));
    EXPECT_EQ(value, "");

    // The handler runs while the click on cmdRev holds the window open. It has to be queued first
    // and must end with Hide, which lets the click return; the window is expected to be unloaded
    // after that.
    modals.Expect("frmRevisions", [](Form *f) {
        auto *r = static_cast<frmRevisions *>(f);
        // The first entry stands without a leading blank and the other 34 start with " ver ".
        // Adding a revision to the list means raising both 35s here.
        ASSERT_EQ(r->List1->ListCount(), 35);
        EXPECT_FALSE(r->List1->List(0).startsWith(' '));
        for (int i = 1; i < 35; ++i)
            EXPECT_TRUE(r->List1->List(i).startsWith(" ver ")) << i;
        EXPECT_EQ(r->HorizontalExtent, r->List1->Width() / 15 * 6);
        // The list has to grow with the window and keep a right margin equal to its left one: with
        // Left at 120 and a ScaleWidth of 6000 its width would be 5760.
        r->resize(r->width() + 150, r->height() + 90);
        ProcessEvents();
        EXPECT_EQ(r->List1->Width(), r->ScaleWidth() - 2 * r->List1->Left()) << "margins kept";
        EXPECT_EQ(r->List1->Height(), r->ScaleHeight() - 2 * r->List1->Top());
        r->Hide();
    });
    Click(w->cmdRev);
    EXPECT_FALSE(Forms::IsLoaded("frmRevisions"));
}

TEST_F(SmallWindowsTest, WizardReportsEveryMissingToolInOrder)
{
    for (const QString &file : {QStringLiteral("TB_Conduit"), QStringLiteral("TB_HotSync")})
        prompts.ExpectMsgBox("File Not Found", "Unable to find the file " + db.Folder().File(file) +
                                                   "  Please try re-installing Tallybay to correct this problem");
    // Neither tool has been written, so loading the form shows both boxes, in the order queued
    // above, and logs one error for each.
    frmPalmConfig *w = Wizard();
    EXPECT_FALSE(w->cmdInstallPRCOne->Enabled());
    EXPECT_FALSE(w->cmdInstallCOMSync->Enabled());
    EXPECT_FALSE(w->cmdConfigureConduit->Enabled());
    EXPECT_EQ(log->Errors.filter("Unable to find the file ").size(), 2);
    EXPECT_EQ(w->Caption(), "Configure Palm Support");
    EXPECT_TRUE(w->Find<Label>("Label3")->Caption().startsWith("Tallybay comes with special syncing software"));
}

// Each step runs the sync manager's stand-in with its set-up form, and counts only when it ends
// with 0; the window stays usable after a failure.
TEST_F(SmallWindowsTest, WizardStepsRunTheSyncStandInAndRecordWhatItDid)
{
    AllTools();
    const QString root = db.Folder().File("HotSync");
    frmPalmConfig *w = Wizard();
    for (CommandButton *b : {w->cmdInstallCOMSync, w->cmdConfigureConduit, w->cmdInstallPRCOne})
        EXPECT_TRUE(b->Enabled());

    // Step 2: the sync root and the handheld user, no restart.
    prompts.ExpectInputBox("Handheld Name", "Enter the name of the handheld to set up", "Body Shop 2", false, Match::Contains)
        .ExpectMsgBox("Step 2 Complete", "Palm Setup Step 2 complete.  The handheld Body Shop 2 is set up in " + root, vb::vbOK,
                      Match::Contains);
    Click(w->cmdInstallCOMSync);
    // The handheld's name must arrive as a single argument, blanks included.
    EXPECT_EQ(Args(), (QStringList{"--setup", "Body Shop 2", "--root", root}));
    EXPECT_EQ(Value("PalmConfig", "COMObjects"), "1");
    EXPECT_EQ(Value("PalmConfig", "HotSyncUser"), "Body Shop 2");
    EXPECT_TRUE(w->IsLoaded());

    // Step 3: TB_Conduit registered with the stand-in.
    WriteINI("PalmConfig", "ConduitConfig", "0", "-");
    // ConduitConfig was set to 0 just before, so the 1 read back below comes from this click.
    Click(w->cmdConfigureConduit);
    EXPECT_EQ(Args(), (QStringList{"--register-conduit", db.Folder().File("TB_Conduit"), "--root", root}));
    EXPECT_EQ(Value("PalmConfig", "ConduitConfig"), "1");
    EXPECT_EQ(Logged("Palm COM conduit configuration completed"), 1);

    // Step 4: the program files that are there, queued for the user named (last one offered).
    db.Folder().Write("Palm/tallybay.PRC", "program");
    db.Folder().Write("Palm/PDB_View.prc", "viewer");
    prompts.ExpectInputBox("Queue Handheld Software", "Enter the name of the handheld to queue", "Body Shop 2", false,
                           Match::Contains);
    Click(w->cmdInstallPRCOne);
    EXPECT_EQ(Args(), (QStringList{"--queue", "Body Shop 2", db.Folder().File("Palm/tallybay.PRC"),
                                   db.Folder().File("Palm/PDB_View.prc"), "--root", root}));
    EXPECT_EQ(Value("PalmConfig", "InstallPRC"), "1");
    // Filez.PRC was left out on purpose: a missing program file is logged and passed over, while
    // the two present are still queued and the step still counts as done.
    EXPECT_EQ(Logged("Handheld program file not found - not queued: " + db.Folder().File("Palm/Filez.PRC")), 1);

    // A step whose tool fails, and a cancelled name, record nothing.
    AllTools(3);
    // Step 3 left this flag at 1. It goes back to 0 so that the check below can tell a failed run
    // from a successful one.
    WriteINI("PalmConfig", "ConduitConfig", "0", "-");
    prompts.ExpectMsgBox("Step 3 Error", "Palm Setup Step 3 could not be completed.  Please contact your vendor for assistance.");
    Click(w->cmdConfigureConduit);
    EXPECT_EQ(Value("PalmConfig", "ConduitConfig"), "0");
    // The tool's exit code, 3 here, is what the log reports as the handle.
    EXPECT_EQ(log->Errors.filter("Palm COM conduit configuration failed - handle = 3").size(), 1);
    EXPECT_TRUE(w->cmdConfigureConduit->Enabled()) << "the window stays usable";
    // The failed run wrote its arguments too, so the file must go before an empty Args() can mean
    // that no tool was started.
    QFile::remove(db.Folder().File("args.txt"));
    prompts.ExpectInputBox("Handheld Name", "Enter the name", QString(), true, Match::Contains);
    Click(w->cmdInstallCOMSync);
    EXPECT_TRUE(Args().isEmpty()) << "nothing runs after a cancel";
    prompts.Verify();
}

// One missing program file is tolerated in step 4, but with none at all the step fails after the
// name has been asked and before TB_HotSync is started.
TEST_F(SmallWindowsTest, WizardWithoutHandheldProgramFilesQueuesNothing)
{
    AllTools();
    frmPalmConfig *w = Wizard();
    prompts.ExpectInputBox("Queue Handheld Software", QString(), "PDA 1", false, Match::Contains)
        .ExpectMsgBox("Step 4 (single) Error", "Palm Setup Step 4 (single) could not be completed.", vb::vbOK, Match::Contains);
    Click(w->cmdInstallPRCOne);
    EXPECT_TRUE(Args().isEmpty());
    EXPECT_EQ(log->Errors.filter("No handheld program file found in " + db.Folder().File("Palm")).size(), 1);
}

TEST_F(SmallWindowsTest, WizardToolThatIsMissingTakesTheFailurePath)
{
    Tool("TB_HotSync", "exit 0");
    prompts.ExpectMsgBox("File Not Found", "TB_Conduit", vb::vbOK, Match::Contains);
    frmPalmConfig *w = Wizard();
    EXPECT_FALSE(w->cmdConfigureConduit->Enabled());
    EXPECT_TRUE(w->cmdInstallCOMSync->Enabled());
    // Removed only after the form has loaded, so the button is still enabled and the failure comes
    // from starting the tool. The log then shows handle = 0, where a tool that ran and failed
    // shows its exit code.
    QFile::remove(db.Folder().File("TB_HotSync"));
    prompts.ExpectInputBox("Handheld Name", QString(), "PDA 1", false, Match::Contains)
        .ExpectMsgBox("Step 2 Error", "Palm Setup Step 2 could not be completed.", vb::vbOK, Match::Contains);
    Click(w->cmdInstallCOMSync);
    EXPECT_TRUE(w->cmdConfigureConduit->Enabled()) << "a finished step enables all three again";
    EXPECT_EQ(log->Errors.filter("Palm COM Conduit Software install failed - handle = 0").size(), 1);
    Click(w->cmdCancel);
    // The form is still asked after Cancel, so unloading the window must not delete the object at
    // once.
    EXPECT_FALSE(w->IsLoaded());
}

} // namespace
} // namespace tb::test
