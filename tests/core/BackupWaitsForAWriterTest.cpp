// A backup that meets another workstation in the middle of a write waits for it without freezing:
// the status pane says what it waits for, the windows are painted, and once the wait passes the
// retry rule's 21 seconds the status window says it still waits and offers Cancel, which ends the
// wait (the copy then goes on under its read lock alone).
#include "core/ModDBBackup.h"
#include "core/ModDBFileLock.h"
#include "core/zModStatus.h"
#include "support/LifecycleFixture.h"
#include "support/OtherProcess.h"
#include "support/QuietStatusSink.h"

using namespace tb;

namespace {

// The user who sees the status window: reads the pane and the log, and presses Cancel when the
// window says it still waits.
class WatchingUser : public test::QuietStatusSink {
public:
    explicit WatchingUser(sys::FakeClock &clock) : clock_(clock) {}
    void SetPaneText(const QString &text) override { panes << text; }
    void AppendLogText(const QString &text) override
    {
        if (!text.contains(QStringLiteral("press Cancel to stop waiting"))) return;
        toldAtMs = clock_.MonotonicMs();
        RequestStatusCancel();
    }
    void KeepPainted() override { ++paints; }
    QStringList panes;
    int64_t toldAtMs = -1;
    int paints = 0;

private:
    sys::FakeClock &clock_;
};

class BackupWaitsForAWriterTest : public test::LifecycleFixture {};

TEST_F(BackupWaitsForAWriterTest, TheWaitIsPaintedSaidAndOffersToStopPastTheRetryTime)
{
    MakeCurrentDatabase();
    test::OtherProcess writer(strDBFile);
    ASSERT_EQ(writer.Run("BEGIN IMMEDIATE; INSERT INTO Ze18Class (ClassID, ClassName) VALUES (91, 'Held')"), SQLITE_OK);
    WatchingUser user(clock);
    SetStatusSink(&user);
    const int64_t start = clock.MonotonicMs();
    QString backup;
    const bool ok = BackupDB(strDBFile, backup);
    const int64_t took = clock.MonotonicMs() - start;
    SetStatusSink(nullptr);
    writer.Run("ROLLBACK");

    EXPECT_TRUE(ok) << "the copy went on under its read lock";
    EXPECT_TRUE(user.panes.contains(QStringLiteral("Waiting for another workstation ...")));
    EXPECT_GE(user.paints, took / 1000 - 1) << "painted at least once a second through the wait";
    EXPECT_GE(user.toldAtMs - start, 21000);
    EXPECT_LT(user.toldAtMs - start, 22000) << "said as soon as the retry time was over";
    EXPECT_LT(took, 23000) << "Cancel ended the wait";
    EXPECT_EQ(Value(backup, QStringLiteral("SELECT COUNT(*) FROM Ze18Class WHERE ClassID = 91")).ToLong(), 0)
        << "the uncommitted write is not in the copy";
}

} // namespace
