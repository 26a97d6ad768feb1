// The conduit's log lines: the main log with the HotSync user, the user's own log, error framing
// and count, the extended switch.
#include "conduit/modConduitGlobals.h"
#include "conduit/modConduitLog.h"
#include "core/ModSettings.h"
#include "core/zModLog.h"
#include "platform/system/Clock.h"
#include "support/TempProgramFolder.h"
#include <QFile>
#include <gtest/gtest.h>

using namespace tb;

namespace {

// Checks the log routines by comparing whole files byte for byte. The fixture points the shared
// globals strAppPath and strLogFile into a temporary folder and installs a fixed clock, so the
// stamp of a main-log line is known in advance. A test names a user with KnowUser, writes through
// the log functions and reads the files back. The state under test lives in globals rather than in
// the fixture, so TearDown has to reset it or one test's user, counter or writers would reach the
// next.
class ConduitLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sys::SetClock(&clock);
        // The trailing slash matters: KnowUser appends the file name directly to this path.
        strAppPath = folder.Path() + QLatin1Char('/');
        strLogFile = folder.File(QStringLiteral("tallybay.log"));
        lngErrorCount = 0;
    }
    void TearDown() override
    {
        ResetConduitGlobals();
        ResetSettings();
        ResetLogState();
        // The installed clock is a member of this fixture, so the pointer is dropped before the
        // fixture is destroyed.
        sys::SetClock(nullptr);
    }
    // Sets the name and the file path together, because the main log's prefix shows the one while
    // the user's lines go to the other.
    void KnowUser(const QString &user)
    {
        strHotSyncUser = user;
        strUserLogFile = strAppPath + QStringLiteral("PDA ") + user + QStringLiteral(".log");
    }
    QByteArray Main() const { return folder.Read(QStringLiteral("tallybay.log")); }

    test::TempProgramFolder folder;
    // 15:04:05 on this day is what the expected lines show as "Tue 1/2/07 3:04:05 PM".
    sys::FakeClock clock{QDateTime(QDate(2007, 1, 2), QTime(15, 4, 5))};
};

TEST_F(ConduitLogTest, LineCarriesDateTimeAndUserAndGoesToTheUsersLog)
{
    KnowUser(QStringLiteral("alice"));
    ConduitLog(QStringLiteral("m"));
    EXPECT_EQ(Main(), "Tue 1/2/07 3:04:05 PM - alice: m\r\n");
    EXPECT_EQ(folder.Read(QStringLiteral("PDA alice.log")), "m\r\n");
}

// The user log stays open between lines: a log removed by the next sync's start, or another
// user's log, must still get every line that follows.
TEST_F(ConduitLogTest, UsersLogRemovedOrRenamedBetweenLinesKeepsTheLinesThatFollow)
{
    KnowUser(QStringLiteral("alice"));
    AppendUserLog(QStringLiteral("first"));
    AppendUserLog(QStringLiteral("second"));
    EXPECT_EQ(folder.Read(QStringLiteral("PDA alice.log")), "first\r\nsecond\r\n");
    ASSERT_TRUE(QFile::remove(strUserLogFile));
    AppendUserLog(QStringLiteral("after removal"));
    EXPECT_EQ(folder.Read(QStringLiteral("PDA alice.log")), "after removal\r\n");
    KnowUser(QStringLiteral("bob"));
    AppendUserLog(QStringLiteral("bob's line"));
    EXPECT_EQ(folder.Read(QStringLiteral("PDA bob.log")), "bob's line\r\n");
    EXPECT_EQ(folder.Read(QStringLiteral("PDA alice.log")), "after removal\r\n");
}

// A record loop's lines are written together: they are all there, in order, once the batch ends,
// also when the file was removed or the user changed inside it; the main log is not held back.
TEST_F(ConduitLogTest, BatchedUsersLogLinesAllReachTheirFilesInOrderWhenTheBatchEnds)
{
    KnowUser(QStringLiteral("alice"));
    AppendUserLog(QStringLiteral("before"));
    // Takes "before" away with the file, so the expected content below starts at "Product ID = 1".
    ASSERT_TRUE(QFile::remove(strUserLogFile));
    {
        // The batch lasts as long as this object, which is why the users' logs are read only after
        // the closing brace.
        const UserLogBatch batch;
        for (int i = 1; i <= 3; ++i) AppendUserLog(QStringLiteral("Product ID = "), QString::number(i));
        ConduitLog(QStringLiteral("step"));
        EXPECT_EQ(Main(), "Tue 1/2/07 3:04:05 PM - alice: step\r\n");
        {
            // Ending an inner batch must not disturb the order: "nested" still has to follow
            // "step".
            const UserLogBatch inner;
            AppendUserLog(QStringLiteral("nested"));
        }
        KnowUser(QStringLiteral("bob"));
        AppendUserLog(QStringLiteral("bob's line"));
    }
    EXPECT_EQ(folder.Read(QStringLiteral("PDA alice.log")),
              "Product ID = 1\r\nProduct ID = 2\r\nProduct ID = 3\r\nstep\r\nnested\r\n");
    EXPECT_EQ(folder.Read(QStringLiteral("PDA bob.log")), "bob's line\r\n");
    AppendUserLog(QStringLiteral("after"));
    EXPECT_EQ(folder.Read(QStringLiteral("PDA bob.log")), "bob's line\r\nafter\r\n");
}

TEST_F(ConduitLogTest, BeforeTheUserIsKnownOnlyTheMainLogGetsIt)
{
    ConduitLog(QStringLiteral("Unable to read log file name from INI file"));
    EXPECT_EQ(Main(), "Tue 1/2/07 3:04:05 PM - : Unable to read log file name from INI file\r\n");
    EXPECT_EQ(folder.Read(QStringLiteral("PDA .log")), QByteArray());
}

TEST_F(ConduitLogTest, ErrorIsFramedAndCounted)
{
    KnowUser(QStringLiteral("alice"));
    ConduitLogError(QStringLiteral("Sync skipped - could not open database"));
    // The blank lines around the error belong to the main log alone; the user's log gets the bare
    // text.
    EXPECT_EQ(Main(), "\r\nTue 1/2/07 3:04:05 PM - alice: Sync skipped - could not open database\r\n\r\n");
    EXPECT_EQ(folder.Read(QStringLiteral("PDA alice.log")), "Sync skipped - could not open database\r\n");
    EXPECT_EQ(lngErrorCount, 1);
}

TEST_F(ConduitLogTest, ExtendedLinesOnlyWhenSwitchedOn)
{
    KnowUser(QStringLiteral("alice"));
    ConduitLogExtended(QStringLiteral("hidden"));
    EXPECT_EQ(Main(), QByteArray());
    bytExtendedLog = 1;
    ConduitLogExtended(QStringLiteral("shown"));
    EXPECT_EQ(Main(), "Tue 1/2/07 3:04:05 PM - alice: shown\r\n");
}

TEST_F(ConduitLogTest, AnUnwritableLogLosesOnlyTheLine)
{
    KnowUser(QStringLiteral("alice"));
    // The parent folders do not exist, so the main log cannot be opened, yet the count and the
    // user's line must still come through.
    strLogFile = folder.File(QStringLiteral("no/such/folder/tallybay.log"));
    ConduitLogError(QStringLiteral("still counted"));
    EXPECT_EQ(lngErrorCount, 1);
    EXPECT_EQ(folder.Read(QStringLiteral("PDA alice.log")), "still counted\r\n");
}

TEST_F(ConduitLogTest, InstalledWritersTakeTheSharedRoutinesLines)
{
    KnowUser(QStringLiteral("alice"));
    bytExtendedLog = 1;
    InstallConduitLogWriters();
    LogHistory(QStringLiteral("h"));
    LogExtended(QStringLiteral("x"));
    LogError(QStringLiteral("e"));
    EXPECT_EQ(Main(), "Tue 1/2/07 3:04:05 PM - alice: h\r\nTue 1/2/07 3:04:05 PM - alice: x\r\n"
                      "\r\nTue 1/2/07 3:04:05 PM - alice: e\r\n\r\n");
    EXPECT_EQ(lngErrorCount, 1);
    ResetLogState();
    LogHistory(QStringLiteral("own"));
    // Back on its own writer, the shared routine leaves out the user. The earlier lines are still
    // in the file, hence the comparison of the end only.
    EXPECT_TRUE(Main().endsWith("Tue 1/2/07 3:04:05 PM - own\r\n"));
}

} // namespace
