// The database access routines and the shared retry rule, on a fresh database.
#include "core/ModDB.h"
#include "core/ModSettings.h"
#include "core/zModLog.h"
#include "platform/system/Clock.h"
#include "support/TestDatabase.h"
#include <gtest/gtest.h>

using namespace tb;

namespace {

class ModDBTest : public test::DatabaseTest {
protected:
    void SetUp() override
    {
        sys::SetClock(&clock);
        strLogFile = database.Folder().File(QStringLiteral("tallybay.log"));
        bytExtendedLog = 1;
        ResetLogState();
        ResetDBErrorHandler();
        log = std::make_unique<test::LogRecorder>();
    }
    void TearDown() override
    {
        log.reset();
        ResetLogState();
        ResetDBErrorHandler();
        strLogFile.clear();
        bytExtendedLog = 0;
        sys::SetClock(nullptr);
    }
    QStringList Errors() const { return test::LogRecorder::Messages(log->Errors); }
    QStringList History() const { return test::LogRecorder::Messages(log->History); }

    sys::FakeClock clock{QDateTime(QDate(2025, 3, 4), QTime(10, 0, 0))};
    std::unique_ptr<test::LogRecorder> log;
};

const QString kLocked = QStringLiteral("Couldn't update; currently locked.");
const QString kDup = QStringLiteral("duplicate");

TEST_F(ModDBTest, SameErrorIsRetriedTenTimesThenRefused)
{
    for (int i = 1; i <= 10; ++i) EXPECT_TRUE(DBErrorHandler(3260, kLocked)) << i;
    EXPECT_EQ(clock.Sleeps(), 10);
    EXPECT_EQ(clock.MonotonicMs(), 20000);        // 2 seconds each
    EXPECT_FALSE(DBErrorHandler(3260, kLocked));
    EXPECT_EQ(clock.Sleeps(), 10);                // the refusal does not wait
    EXPECT_EQ(Errors(), QStringList{"Multiuser or other error: 3260 - " + kLocked});
    EXPECT_EQ(History().count("Multiuser error: 3260 - " + kLocked), 1);   // extended line, first time only

    // Still refused later; a different error is new, and after it the first one is new again.
    EXPECT_FALSE(DBErrorHandler(3260, kLocked));
    EXPECT_EQ(Errors().size(), 2);
    EXPECT_TRUE(DBErrorHandler(3022, kDup));
    EXPECT_TRUE(DBErrorHandler(3260, kLocked));
    // Same number with another description is another error; the comparison is case-sensitive.
    EXPECT_TRUE(DBErrorHandler(3260, kLocked.toUpper()));
}

TEST_F(ModDBTest, AlternatingErrorsAreAlwaysNew)
{
    for (int i = 0; i < 30; ++i) EXPECT_TRUE(DBErrorHandler(i % 2 ? 3022 : 3260, i % 2 ? kDup : kLocked)) << i;
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(ModDBTest, SuccessAfterRetryStartsTheCountAgain)
{
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(DBErrorHandler(3260, kLocked));
    DBRetrySucceeded();
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(DBErrorHandler(3260, kLocked)) << i;
    EXPECT_FALSE(DBErrorHandler(3260, kLocked));
}

TEST_F(ModDBTest, ExtendedLineOnlyWithExtendedLogging)
{
    bytExtendedLog = 0;
    EXPECT_TRUE(DBErrorHandler(3260, kLocked));
    EXPECT_TRUE(History().filter(QStringLiteral("Multiuser")).isEmpty());
}

TEST_F(ModDBTest, RetryDBRerunsUntilTheStatementSucceeds)
{
    int calls = 0;
    const int got = RetryDB(QStringLiteral("Test"), [&] {
        if (++calls == 1) throw dao::Error(3260, kLocked);
        return 7;
    });
    EXPECT_EQ(got, 7);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(clock.Sleeps(), 1);
    // The success reset the count: a later run of the same conflict gets its ten retries.
    calls = 0;
    try {
        RetryDB(QStringLiteral("Test"), [&] { ++calls; throw dao::Error(3260, kLocked); });
        FAIL() << "gave up without an error";
    } catch (const dao::Error &e) {
        EXPECT_EQ(e.Number, 3260);
        EXPECT_EQ(e.Source, QStringLiteral("Test"));
    }
    EXPECT_EQ(calls, 11);
}

TEST_F(ModDBTest, GetDBField)
{
    dbMain.Execute(QStringLiteral("INSERT INTO Ze18Product (ProductID, OnHandQty, ProductName) VALUES ('P1', 2.5, NULL)"));
    EXPECT_EQ(GetDBField("Ze18Product", "ProductID = ?", "OnHandQty", {"p1"}), vb::Variant(2.5f));
    EXPECT_TRUE(GetDBField("Ze18Product", "ProductID = ?", "ProductName", {"P1"}).IsNull());
    EXPECT_TRUE(GetDBField("Ze18Product", "ProductID = ?", "OnHandQty", {"none"}).IsEmpty());
    EXPECT_TRUE(Errors().isEmpty());
    EXPECT_TRUE(GetDBField("", "ProductID = ?", "OnHandQty", {"P1"}).IsEmpty());
    EXPECT_TRUE(GetDBField("Ze18Product", "ProductID = ?", "", {"P1"}).IsEmpty());
    EXPECT_EQ(Errors(), (QStringList{"Blank table name passed to GetDBField", "Blank field name passed to GetDBField"}));

    // A blank condition is an invalid query: ten waits, then the routine's own error line.
    EXPECT_TRUE(GetDBField("Ze18Product", "", "OnHandQty").IsEmpty());
    EXPECT_EQ(clock.Sleeps(), 10);
    ASSERT_EQ(Errors().size(), 4);
    EXPECT_TRUE(Errors().last().startsWith(
        QStringLiteral("Database error - unable to retrieve field data.  Table = Ze18Product, field = OnHandQty.  Syntax error")));
}

TEST_F(ModDBTest, RowCountAndGetNextCounter)
{
    EXPECT_EQ(RowCount("Ze18Class"), 0);
    EXPECT_EQ(GetNextCounter("Ze18Class", "ClassID", 1), vb::Variant(int32_t(1)));
    dbMain.Execute(QStringLiteral("INSERT INTO Ze18Class (ClassID) VALUES (3), (41), (7)"));
    EXPECT_EQ(RowCount("ze18class"), 3);
    EXPECT_EQ(GetNextCounter("Ze18Class", "ClassID", 1), vb::Variant(int32_t(42)));
    EXPECT_EQ(RowCount(""), 0);
    EXPECT_TRUE(GetNextCounter("", "ClassID", 1).IsEmpty());
    EXPECT_EQ(Errors(), (QStringList{"Blank table name passed to RowCount", "Blank table name passed to GetNextCounter"}));
}

TEST_F(ModDBTest, ClosedDatabaseGivesEmptyResultsSilently)
{
    blnDBOpen = false;
    EXPECT_TRUE(GetDBField("Ze18Class", "ClassID = ?", "ClassName", {1}).IsEmpty());
    EXPECT_EQ(RowCount("Ze18Class"), 0);
    EXPECT_FALSE(ExecuteDB("DELETE FROM Ze18Class"));
    EXPECT_TRUE(GetNextCounter("Ze18Class", "ClassID", 1).IsEmpty());
    EXPECT_TRUE(log->History.isEmpty());
}

TEST_F(ModDBTest, ExecuteDBReportsFailureWithoutRetry)
{
    EXPECT_TRUE(ExecuteDB("INSERT INTO Ze18Class (ClassID, ClassName) VALUES (?, ?)", {1, "Paint"}));
    EXPECT_FALSE(ExecuteDB(""));
    const QString dupSql = QStringLiteral("INSERT INTO Ze18Class (ClassID) VALUES (2), (1)");
    EXPECT_FALSE(ExecuteDB(dupSql));
    EXPECT_EQ(clock.Sleeps(), 0);
    ASSERT_EQ(Errors().size(), 2);
    EXPECT_EQ(Errors()[0], QStringLiteral("Blank strSQL statement passed to ExecuteDB"));
    EXPECT_TRUE(Errors()[1].startsWith(QStringLiteral("Database error - unable to execute SQL ") + dupSql + " - The changes you requested"));
    EXPECT_EQ(RowCount("Ze18Class"), 1);    // all or nothing: row 2 did not stay
}

TEST(AppendCondition, JoinsWithWhereThenAnd)
{
    QString clause;
    for (const char *c : {"a", "b", "c"}) AppendCondition(clause, QString::fromLatin1(c));
    EXPECT_EQ(clause, QStringLiteral(" WHERE a AND b AND c"));
}

} // namespace
