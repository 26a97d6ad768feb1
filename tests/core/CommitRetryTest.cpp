// A lock conflict at commit goes through the retry rule: another workstation still reading when
// this one commits makes the commit wait and run again, and nothing of the transaction is lost.
#include "support/OtherProcess.h"
#include "core/ModDB.h"
#include "core/zModLog.h"
#include "platform/system/Clock.h"
#include "support/TestDatabase.h"
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <functional>

using namespace tb;

namespace {

using test::OtherProcess;

// The retry rule's wait (2 seconds, less the busy wait already spent) is where the other
// workstation finishes its read.
class WaitingClock : public sys::FakeClock {
public:
    using FakeClock::FakeClock;
    std::function<void()> onRetryWait;
    void SleepMs(int ms) override
    {
        FakeClock::SleepMs(ms);
        if (ms >= 1000 && onRetryWait) std::exchange(onRetryWait, nullptr)();
    }
};

class CommitRetryTest : public test::DatabaseTest {
protected:
    void SetUp() override
    {
        sys::SetClock(&clock);
        ResetDBErrorHandler();
    }
    void TearDown() override
    {
        ResetDBErrorHandler();
        sys::SetClock(nullptr);
    }
    WaitingClock clock{QDateTime(QDate(2025, 3, 4), QTime(10, 0, 0))};
};

TEST_F(CommitRetryTest, ALockConflictAtCommitIsRetriedAndTheTransactionKept)
{
    OtherProcess other(database.Path());
    // The other side reads inside its transaction: it holds a shared lock until it ends.
    ASSERT_EQ(other.Run("BEGIN; SELECT COUNT(*) FROM Ze18Class;"), SQLITE_OK);
    wsMain->BeginTrans();
    dbMain.Execute(QStringLiteral("INSERT INTO Ze18Class (ClassID, ClassName) VALUES (41, 'Primer')"));
    int attempts = 0;
    clock.onRetryWait = [&] { other.Run("COMMIT"); };
    RetryDB(QStringLiteral("CommitRetryTest"), [&] {
        ++attempts;
        wsMain->CommitTrans();
    });
    EXPECT_EQ(attempts, 2) << "the first commit met the lock, the retried one went through";
    EXPECT_FALSE(wsMain->InTransaction());
    EXPECT_EQ(other.Run("SELECT 1 FROM Ze18Class WHERE ClassID = 41"), SQLITE_OK);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(other.h, "SELECT ClassName FROM Ze18Class WHERE ClassID = 41", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)), "Primer");
    sqlite3_finalize(st);
}

TEST_F(CommitRetryTest, ALockThatNeverEndsGivesUpWithTheTransactionStillOpen)
{
    OtherProcess other(database.Path());
    ASSERT_EQ(other.Run("BEGIN; SELECT COUNT(*) FROM Ze18Class;"), SQLITE_OK);
    wsMain->BeginTrans();
    dbMain.Execute(QStringLiteral("INSERT INTO Ze18Class (ClassID, ClassName) VALUES (42, 'Clear')"));
    int attempts = 0;
    try {
        RetryDB(QStringLiteral("CommitRetryTest"), [&] {
            ++attempts;
            wsMain->CommitTrans();
        });
        ADD_FAILURE() << "the commit cannot succeed while the other side reads";
    } catch (const dao::Error &e) {
        EXPECT_EQ(e.Number, dao::errLocked);
        EXPECT_EQ(e.Source, "CommitRetryTest");
    }
    EXPECT_EQ(attempts, 11);
    // The caller still owns the transaction and decides: here it rolls back.
    ASSERT_TRUE(wsMain->InTransaction());
    wsMain->Rollback();
    other.Run("COMMIT");
    EXPECT_TRUE(GetDBField(QStringLiteral("Ze18Class"), QStringLiteral("ClassID = ?"), QStringLiteral("ClassName"), {42}).IsEmpty());
}

} // namespace
