// A statement that fails on a full disk and thereby ends the transaction it ran in (SQLite rolls
// the whole transaction back by itself): the error is raised at once, nothing is retried or run in
// the transaction that is gone, every scope above unwinds without committing, and the next save
// books once.
#include "core/ModDB.h"
#include "core/Transaction.h"
#include "core/zModLog.h"
#include "platform/system/Clock.h"
#include "support/FullDisk.h"
#include "support/TestDatabase.h"
#include <gtest/gtest.h>

using namespace tb;

namespace {

class FullDiskTest : public test::DatabaseTest {
protected:
    void SetUp() override
    {
        sys::SetClock(&clock);
        ResetDBErrorHandler();
        test::FullDisk::UseSmallPages(dbMain.Handle());
    }
    void TearDown() override
    {
        ResetDBErrorHandler();
        sys::SetClock(nullptr);
    }
    int Classes() { return dbMain.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM Ze18Class")).Fields(0).Value().ToLong(); }
    void Add(int id)
    {
        dbMain.Execute(QStringLiteral("INSERT INTO Ze18Class (ClassID, ClassName) VALUES (?, ?)"), {id, QString(20, QLatin1Char('c'))});
    }
    int32_t ErrorOf(const std::function<void()> &fn)
    {
        int32_t number = 0;
        QString description;
        CatchDBError(fn, number, description);
        return number;
    }
    QStringList RetryLines() const { return log.History.filter(QStringLiteral("Multiuser")) + log.Errors.filter(QStringLiteral("Multiuser")); }

    sys::FakeClock clock{QDateTime(QDate(2025, 3, 4), QTime(10, 0, 0))};
    test::LogRecorder log;
};

// The save of many rows meets the full disk part-way: the transaction is gone, so whatever the
// routine does next (a further statement once space is back, a nested scope, the commit) raises
// the disk's error and stores nothing.
TEST_F(FullDiskTest, NothingRunsInATransactionTheEngineEnded)
{
    const int before = Classes();
    test::FullDisk full(dbMain.Handle(), 1);
    const int sleeps = clock.Sleeps();
    int tries = 0, added = 0;
    int32_t failed = 0;
    {
        Transaction tx(QStringLiteral("FullDiskTest"));
        for (int i = 1; i <= 200 && failed == 0; ++i) {
            failed = ErrorOf([&] { RetryDB(QStringLiteral("FullDiskTest"), [&] { ++tries; Add(i); }); });
            if (failed == 0) ++added;
        }
        ASSERT_EQ(failed, dao::errDiskFull);
        EXPECT_GT(added, 0) << "the disk filled inside the save, after some of its rows";
        EXPECT_EQ(tries, added + 1) << "the failed statement ran once: no retry";
        EXPECT_EQ(clock.Sleeps(), sleeps) << "no retry wait";
        EXPECT_TRUE(dao::TransactionEnded());

        // Space is back, yet the transaction is gone: nothing may run on in autocommit.
        full.Allow(1000);
        EXPECT_EQ(ErrorOf([&] { RetryDB(QStringLiteral("FullDiskTest"), [&] { Add(1000); }); }), dao::errDiskFull);
        EXPECT_EQ(ErrorOf([&] { dbMain.OpenRecordset(QStringLiteral("SELECT * FROM Ze18Class")); }), dao::errDiskFull);
        EXPECT_EQ(ErrorOf([&] { Transaction inner(QStringLiteral("FullDiskTest inner")); }), dao::errDiskFull);
        EXPECT_EQ(ErrorOf([&] { tx.Commit(); }), dao::errDiskFull);
        EXPECT_FALSE(tx.Active());
        EXPECT_FALSE(wsMain->InTransaction());
    }
    EXPECT_FALSE(dao::TransactionEnded());
    EXPECT_EQ(Classes(), before) << "nothing of the failed save was kept";
    EXPECT_TRUE(RetryLines().isEmpty()) << RetryLines().join(QLatin1Char('\n')).toStdString();

    // Saving again books every row once.
    {
        Transaction tx(QStringLiteral("FullDiskTest"));
        for (int i = 1; i <= added + 1; ++i) RetryDB(QStringLiteral("FullDiskTest"), [&] { Add(i); });
        tx.Commit();
    }
    EXPECT_EQ(Classes(), before + added + 1);
}

// Nested scopes unwind level by level without a statement; the outer one's commit is refused and
// the workspace is left with no transaction at all.
TEST_F(FullDiskTest, NestedScopesUnwindWithoutCommitting)
{
    const int before = Classes();
    int32_t failed = 0;
    try {
        Transaction outer(QStringLiteral("Outer"));
        Add(1);
        {
            Transaction inner(QStringLiteral("Inner"));
            test::FullDisk full(dbMain.Handle());
            for (int i = 2; i <= 500; ++i) RetryDB(QStringLiteral("Inner"), [&] { Add(i); });
            inner.Commit();
        }
        outer.Commit();
    } catch (const dao::Error &e) {
        failed = e.Number;
    }
    EXPECT_EQ(failed, dao::errDiskFull);
    EXPECT_FALSE(wsMain->InTransaction());
    EXPECT_FALSE(dao::TransactionEnded());
    EXPECT_EQ(Classes(), before);
    EXPECT_TRUE(RetryLines().isEmpty());
    Transaction again(QStringLiteral("Again"));
    Add(1);
    again.Commit();
    EXPECT_EQ(Classes(), before + 1);
}

} // namespace
