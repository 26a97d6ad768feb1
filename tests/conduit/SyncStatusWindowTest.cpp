// The conduit's status window "Sync Status", offscreen: its lines and defaults, collapse and
// expansion, the log box limit, the red of an error that stays, and the bar the core's progress
// routines drive. With TB_PICTURE_DIR set, it is saved as pictures to look at.
#include "SyncFixture.h"
#include "conduit/frmSyncStatus.h"
#include "conduit/modConduitStatus.h"
#include "core/zModStatus.h"
#include <QCoreApplication>
#include <QDir>

using namespace tb;
using test::SyncTest;

namespace {

// The second line's default text, shown when ShowWorking gets an empty string for it.
const QString kHint = QStringLiteral("Please wait for this window to disappear before continuing your work.");

// Works on the one window that StatusWindow() hands out, kept here as a plain pointer that the
// fixture does not delete.
class SyncStatusWindowTest : public SyncTest {
protected:
    void SetUp() override
    {
        SyncTest::SetUp();
        window = TB_Conduit::StatusWindow();
        ASSERT_NE(window, nullptr);
        // Puts the window back to hidden, collapsed and with an empty log box, the state from
        // which the height and text checks start.
        ResetStatusWindow();
    }
    void Picture(const char *name)
    {
        // Without the environment variable this does nothing, so the checks do not depend on it.
        const QString dir = qEnvironmentVariable("TB_PICTURE_DIR");
        if (dir.isEmpty()) return;
        QDir().mkpath(dir);
        // Pending paint and layout events are handled first, so the picture shows the captions
        // just set.
        QCoreApplication::processEvents();
        window->grab().save(dir + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".png"));
    }
    bool Red() const { return window->BackColor() == QColor(255, 0, 0); }
    TB_Conduit::frmSyncStatus *window = nullptr;
};

TEST_F(SyncStatusWindowTest, LinesDefaultsAndTheDashThatKeepsALine)
{
    EXPECT_EQ(window->Caption(), QStringLiteral("Sync Status"));
    EXPECT_EQ(CurrentStatusSink(), window);
    ShowWorking(QStringLiteral("Syncing Tallybay"), QStringLiteral("Please wait for the sync to complete."));
    EXPECT_TRUE(window->Shown());
    Picture("sync-status-collapsed");
    // A dash keeps the line as it is, while an empty string brings its default: here the first
    // line stays and the second becomes the hint.
    ShowWorking(QStringLiteral("-"), QString());
    EXPECT_EQ(window->lblStatus->Caption(), QStringLiteral("Syncing Tallybay"));
    EXPECT_EQ(window->lblStatus2->Caption(), kHint);
    ShowWorking(QString(), QStringLiteral("-"));
    EXPECT_EQ(window->lblStatus->Caption(), QStringLiteral("Working... Please Wait."));
    EXPECT_EQ(window->lblStatus2->Caption(), kHint);

    window->close();       // the close box only hides it
    EXPECT_FALSE(window->Shown());
    EXPECT_TRUE(window->IsLoaded());
}

TEST_F(SyncStatusWindowTest, TheFirstLineExpandsTheWindowAndTheBoxStartsAgainPastItsLimit)
{
    ShowWorking(QStringLiteral("Syncing Tallybay"), QStringLiteral("Please wait for the sync to complete."));
    EXPECT_EQ(window->WindowHeight(), window->CollapsedHeight());
    EXPECT_FALSE(window->txtStatus->Visible());
    // The flag decides whether the line also goes to the main log; with false it reaches the box
    // alone, as the MainLog() check below shows.
    TB_Conduit::StatusLog(QStringLiteral("Syncing all data to Ze18Product"), false);
    EXPECT_EQ(window->WindowHeight(), window->LogTop() + window->LogHeight() + 500);
    EXPECT_TRUE(window->txtStatus->Visible());
    EXPECT_EQ(window->LogText(), QStringLiteral("Syncing all data to Ze18Product\r\n"));      // no time stamp
    EXPECT_FALSE(MainLog().contains(QStringLiteral("Syncing all data to Ze18Product")));
    // These core routines know nothing of the window: they reach its bar because it is the current
    // status sink.
    SetStatusProgressRange(0, 10);
    SetStatusProgress(10);
    EXPECT_TRUE(window->Bar->Visible());
    EXPECT_EQ(window->Bar->Max(), 10.f);
    EXPECT_EQ(window->Bar->Value(), 10.f);
    TB_Conduit::StatusLog(QStringLiteral("Finished with Ze18Product (2 records queued)"), true);
    Picture("sync-status-expanded");

    struct Case { int size; bool cleared; };
    // The limit is tested before the new line is added. At 32000 characters the text is kept and
    // grows to 32006 with "next" and its line break; at 32001 the box is cleared first and starts
    // with the notice.
    for (const Case c : {Case{32000, false}, Case{32001, true}}) {
        window->SetLogText(QString(c.size, QLatin1Char('x')));
        TB_Conduit::StatusLog(QStringLiteral("next"), false);
        const QString expected = c.cleared ? QStringLiteral("Status log cleared.\r\n\r\nnext\r\n")
                                           : QString(c.size, QLatin1Char('x')) + QStringLiteral("next\r\n");
        EXPECT_EQ(window->LogText(), expected) << c.size;
    }

    // The reset undoes the expansion, the text and the bar in one call.
    ResetStatusWindow();
    EXPECT_FALSE(window->Shown());
    EXPECT_EQ(window->LogText(), QString());
    EXPECT_EQ(window->WindowHeight(), window->CollapsedHeight());
    EXPECT_FALSE(window->Bar->Visible());
}

TEST_F(SyncStatusWindowTest, AnErrorTurnsTheWindowRedForTheRestOfTheRun)
{
    ShowWorking(QStringLiteral("Syncing Tallybay"), QStringLiteral("Please wait for the sync to complete."));
    TB_Conduit::StatusLog(QStringLiteral("Syncing all data to Ze18Vendor"), false);
    EXPECT_FALSE(Red());
    ConduitLogError(QStringLiteral("Unable to create Ze18Class.pdb on the PC"));
    EXPECT_TRUE(Red());
    EXPECT_TRUE(window->LogText().endsWith(QStringLiteral("Unable to create Ze18Class.pdb on the PC\r\n")));
    Picture("sync-status-error");
    // The reset empties the box but leaves the red, so an earlier error still shows when the
    // window comes back.
    ResetStatusWindow();
    ShowWorking(QStringLiteral("-"), QStringLiteral("-"));
    EXPECT_TRUE(Red());

    // An empty line with the log flag: a blank main-log line and an empty box line.
    const QStringList before = MainLog();
    // The box was emptied by the reset above, so the empty line leaves just its line break there.
    TB_Conduit::StatusLog(QString(), true);
    EXPECT_EQ(window->LogText(), QStringLiteral("\r\n"));
    const QStringList after = MainLog();
    EXPECT_EQ(after.size(), before.size() + 1);
    // MainLog() ends with an empty element after the last line break, so the line just written is
    // at size - 2.
    EXPECT_EQ(after[after.size() - 2], QString());
}

} // namespace
