// The log window as the log routines fill it, its commands, and the count panes of the main window.
#include "core/ModSettings.h"
#include "core/zModLog.h"
#include "platform/system/Clock.h"
#include "platform/system/Processes.h"
#include "winbase/ModMainForms.h"
#include "shell/ModShellRoutines.h"
#include "shell/frmLog.h"
#include "shell/frmMain.h"
#include "support/FormTestHelpers.h"
#include "support/TempProgramFolder.h"
#include <QMenuBar>
#include <gtest/gtest.h>

using namespace tb;
using namespace tb::forms;
using tb::test::Match;

namespace {

// Drives the log routines with a real log window as their sink and checks the result in three
// places: the window's views, the count panes of the main window and the global error count. SetUp
// fixes the clock, points the log file into a temporary folder and connects the window, so a test
// can log at once and compare whole lines, time stamp included. Menu entries and panes are
// triggered through the forms, and message boxes are answered by expectations queued on prompts
// beforehand.
class LogWindowTest : public test::FormsTest {
protected:
    void SetUp() override
    {
        sys::SetClock(&clock);
        strLogFile = folder.File("tallybay.log");
        log = Forms::Get<frmLog>();
        SetLogSink(log);
        main = Forms::Get<frmMain>();
    }
    void TearDown() override
    {
        ResetLogState();
        strLogFile.clear();
        // The clock is a member of the fixture and is destroyed after TearDown, so the global
        // pointer to it has to be dropped here.
        sys::SetClock(nullptr);
        test::FormsTest::TearDown();
    }
    toolbar::Pane *P(const char *key) { return main->StatusBar->Panes(key); }
    sys::FakeClock clock{QDateTime(QDate(2025, 3, 3), QTime(9, 5, 7))};
    test::TempProgramFolder folder;
    frmLog *log = nullptr;
    frmMain *main = nullptr;
};

TEST_F(LogWindowTest, ErrorsAndWarningsColourTheirPanesAndPaneClicksClear)
{
    LogError("boom");
    LogError("again");
    LogWarning("careful");
    EXPECT_EQ(P("ERRORCOUNT")->Text(), "2");
    EXPECT_EQ(P("ERRORCOUNT")->BackColor(), QColor(255, 0, 0));
    EXPECT_EQ(P("WARNCOUNT")->Text(), "1");
    EXPECT_EQ(P("WARNCOUNT")->BackColor(), QColor(255, 128, 0));
    EXPECT_EQ(log->Errors->Text().count("*** ERROR: "), 2);
    // An error is written to History as well as to Errors, so clearing one view does not stand for
    // clearing the other.
    EXPECT_EQ(log->History->Text().count("*** ERROR: boom"), 1);

    // The two counts are independent: this click empties the warning pane and view, while the
    // error pane must still read 2.
    main->StatusBar->ClickPane("WARNCOUNT");
    EXPECT_EQ(P("WARNCOUNT")->Text(), "");
    EXPECT_EQ(P("WARNCOUNT")->BackColor(), SystemButtonFace());
    EXPECT_EQ(log->Warnings->Text(), "");
    EXPECT_EQ(P("ERRORCOUNT")->Text(), "2");
    main->StatusBar->ClickPane("DATE");   // other panes do nothing
    EXPECT_EQ(P("ERRORCOUNT")->Text(), "2");
    main->StatusBar->ClickPane("ERRORCOUNT");
    EXPECT_EQ(lngErrorCount, 0);
    EXPECT_EQ(log->Errors->Text(), "");
}

// Each view is cleared before its own next line once past 32000 characters; the error count then
// starts again with the error that is shown, so it stays what the view lists.
TEST_F(LogWindowTest, ViewOver32000CharactersIsClearedBeforeItsNextLine)
{
    const QString notice = "Screen log automatically cleared.\r\n\r\n";
    // The two sizes sit on either side of the limit: 32000 characters are still kept, 32001
    // trigger the clearing.
    for (int size : {32000, 32001}) {
        ClearScreenLog();
        LogError("earlier");
        // Setting the text directly fills the views without logging, so the error count stays at 1
        // from "earlier".
        log->History->SetText(QString(size, 'x'));
        log->Errors->SetText(QString(size, 'e'));
        LogHistory("next");
        const bool cleared = size > 32000;
        EXPECT_EQ(log->History->Text().startsWith(notice), cleared) << size;
        EXPECT_TRUE(log->History->Text().endsWith(" - next\r\n"));
        EXPECT_EQ(log->Errors->Text(), QString(size, 'e')) << "a history line leaves the Errors view as it is";

        LogError("boom");
        EXPECT_EQ(log->Errors->Text().startsWith(notice), cleared) << size;
        EXPECT_TRUE(log->Errors->Text().endsWith(" - *** ERROR: boom\r\n")) << "the newest error is shown";
        // At 32000 "boom" is added to "earlier", giving 2. At 32001 the clearing drops the count
        // to 0 first, and "boom" makes it 1.
        EXPECT_EQ(P("ERRORCOUNT")->Text(), cleared ? "1" : "2") << size;
    }
}

TEST_F(LogWindowTest, ClearScreenLogAsksAndClearsTheCountsWithTheViews)
{
    LogError("one");
    LogError("two");
    LogError("three");
    LogWarning("careful");
    // Answering No must leave the views alone, which the Errors text shows before the same entry
    // is tried again with Yes.
    prompts.ExpectMsgBox("Clear Screen log", "Do you want to clear the display logs?", vb::vbNo, Match::Contains);
    log->Menu("mnuClearScreenLog")->Trigger();
    EXPECT_FALSE(log->Errors->Text().isEmpty());

    prompts.ExpectMsgBox("Clear Screen log", "Do you want to clear the display logs?", vb::vbYes, Match::Contains);
    log->Menu("mnuClearScreenLog")->Trigger();
    EXPECT_EQ(log->Errors->Text(), "");
    // History is not empty after the clearing because the clearing logs a line of its own. Its
    // stamp is the fake clock's 3 March 2025, 09:05:07.
    EXPECT_EQ(log->History->Text(), "Mon 3/3/25 9:05:07 AM - Screen Log cleared by user\r\n");
    EXPECT_EQ(P("ERRORCOUNT")->Text(), "");
    EXPECT_EQ(P("ERRORCOUNT")->BackColor(), SystemButtonFace());
    EXPECT_EQ(P("WARNCOUNT")->Text(), "");
    // A new error shows 1 rather than 4, which proves that the count itself was reset and not just
    // the pane's text.
    LogError("four");
    EXPECT_EQ(P("ERRORCOUNT")->Text(), "1");
}

TEST_F(LogWindowTest, ViewLogFileOpensTheFileOrSaysNoProgramShowsTextFiles)
{
    QStringList opened;
    bool viewerSetUp = true;
    // The opener's return value tells the program whether a viewer was found, so flipping
    // viewerSetUp switches between the two outcomes without replacing the opener.
    sys::SetDesktopFileOpener(sys::DesktopFile::Text, [&](const QString &path) { opened << path; return viewerSetUp; });
    log->Menu("mnuViewLog")->Trigger();
    EXPECT_EQ(opened, QStringList{strLogFile});

    viewerSetUp = false;
    prompts.ExpectMsgBox("View Log File", "No program is set up to show text files", vb::vbOK, Match::Contains);
    log->Menu("mnuViewLog")->Trigger();
    prompts.Verify();
    // Stops the test here if no box was recorded, since back() on an empty history is undefined.
    ASSERT_FALSE(prompts.History().empty());
    EXPECT_TRUE(prompts.History().back().text.endsWith("\r\n" + strLogFile)) << "the message names the log file";
    EXPECT_EQ(prompts.History().back().style, vb::vbOKOnly + vb::vbInformation);
    // The opener refers to opened and viewerSetUp by reference, so it is removed before these
    // locals go out of scope.
    sys::SetDesktopFileOpener(sys::DesktopFile::Text, nullptr);
}

TEST_F(LogWindowTest, TypingIntoAViewChangesNothing)
{
    LogHistory("line");
    const QString before = log->History->Text();
    log->History->SetFocus();
    // Letters, Backspace and Return cover inserting, deleting and splitting lines, each of which
    // would alter an editable view.
    test::TypeText(log->History, "abc");
    test::PressKey(log->History, Qt::Key_Backspace);
    test::PressKey(log->History, Qt::Key_Return);
    EXPECT_EQ(log->History->Text(), before);
}

TEST_F(LogWindowTest, CloseHidesAndViewProgramLogShowsTheSameLines)
{
    main->Show();
    ShowLog();
    EXPECT_TRUE(log->Shown());
    log->close();
    // Closing only hides the window. It stays loaded and remains the sink, so the line logged next
    // while it is hidden is there when it is shown again.
    EXPECT_TRUE(log->IsLoaded());
    EXPECT_FALSE(log->Shown());
    LogHistory("while hidden");
    main->Menu("mnuViewCurrentLog")->Trigger();
    EXPECT_TRUE(log->Shown());
    EXPECT_TRUE(log->History->Text().contains("while hidden"));
    EXPECT_TRUE(log->History->Text().contains("User viewed program log"));
    // While the log window is the active child its "&Log" menu replaces the main window's.
    QStringList shown;
    for (QAction *a : main->MenuBar()->actions())
        shown << a->text();
    EXPECT_EQ(shown, QStringList{"&Log"});
}

} // namespace
