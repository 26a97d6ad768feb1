// The database access routines and the shared retry rule, on a fresh database.
#include "core/ModDB.h"
#include "core/ModSettings.h"
#include "core/zModLog.h"
#include "platform/dao/DaoError.h"
#include "platform/system/Clock.h"
#include "support/TestDatabase.h"
#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>
#include <sqlite3.h>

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
    EXPECT_EQ(clock.MonotonicMs(), 20000);        // 2 seconds each
    EXPECT_FALSE(DBErrorHandler(3260, kLocked));
    EXPECT_EQ(clock.MonotonicMs(), 20000);        // the refusal does not wait
    EXPECT_EQ(Errors(), QStringList{"Multiuser or other error: 3260 - " + kLocked});
    EXPECT_EQ(History().count("Multiuser error: 3260 - " + kLocked), 1);   // extended line, first time only

    // Still refused later (the log holds the repeat instead of writing it again); a different
    // error is new, and after it the first one is new again.
    const int64_t errors = ErrorsLogged();
    EXPECT_FALSE(DBErrorHandler(3260, kLocked));
    EXPECT_EQ(ErrorsLogged(), errors + 1);
    EXPECT_EQ(Errors().size(), 1);
    EXPECT_TRUE(DBErrorHandler(3022, kDup));
    EXPECT_TRUE(DBErrorHandler(3260, kLocked));
    // Same number with another description is another error; the comparison is case-sensitive.
    EXPECT_TRUE(DBErrorHandler(3260, kLocked.toUpper()));
}

TEST_F(ModDBTest, EachOperationHasItsOwnCount)
{
    // One operation gives up on a lock conflict that lasted too long ...
    int calls = 0;
    EXPECT_THROW(RetryDB(QStringLiteral("First"), [&] { ++calls; throw dao::Error(3260, kLocked); }), dao::Error);
    EXPECT_EQ(calls, 11);
    // ... and the next booking that meets the same conflict still waits for it to clear.
    calls = 0;
    const int got = RetryDB(QStringLiteral("Next"), [&] {
        if (++calls < 4) throw dao::Error(3260, kLocked);
        return 5;
    });
    EXPECT_EQ(got, 5);
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(Errors().size(), 1);

    // An operation nested in a retried step counts for itself and leaves the outer count alone.
    calls = 0;
    int inner = 0;
    EXPECT_THROW(RetryDB(QStringLiteral("Outer"), [&] {
                     ++calls;
                     RetryDB(QStringLiteral("Inner"), [&] { if (++inner % 3) throw dao::Error(3022, kDup); });
                     throw dao::Error(3260, kLocked);
                 }),
                 dao::Error);
    EXPECT_EQ(calls, 11);
}

TEST_F(ModDBTest, ErrorsThatWaitingCannotClearAreReportedAtOnce)
{
    struct Case { int number; const char *description; };
    const Case cases[] = {
        {3163, "The field is too small to accept the amount of data you attempted to add. (Comment)"},
        {3027, "Cannot update. Database or object is read-only."},
        {3078, "The database engine cannot find the input table or query."},
        {3075, "Syntax error in query expression."},
        {3317, "One or more values are prohibited by the validation rule."},
    };
    for (const Case &c : cases) {
        int calls = 0;
        EXPECT_THROW(RetryDB(QStringLiteral("Test"), [&] { ++calls; throw dao::Error(c.number, QString::fromLatin1(c.description)); }),
                     dao::Error);
        EXPECT_EQ(calls, 1) << c.number;
        EXPECT_EQ(Errors().last(), QStringLiteral("Multiuser or other error: %1 - %2").arg(c.number).arg(c.description));
    }
    EXPECT_EQ(clock.MonotonicMs(), 0) << "no wait at all";
    // The real thing: a table that is not there.
    EXPECT_EQ(RowCount("NoSuchTable"), 0);
    EXPECT_EQ(clock.MonotonicMs(), 0);
    EXPECT_TRUE(Errors().last().startsWith(QStringLiteral("Database error in RowCount.  Table = NoSuchTable.  ")));
}

TEST_F(ModDBTest, WaitOutsideATransactionKeepsTheWindowPainting)
{
    int ran = 0;
    QTimer::singleShot(0, qApp, [&] { ++ran; });
    EXPECT_TRUE(DBErrorHandler(3260, kLocked));
    EXPECT_EQ(ran, 1) << "pending events ran during the wait";
    EXPECT_EQ(clock.MonotonicMs(), 2000);

    // Inside a transaction nothing else may run: it could write into the transaction.
    wsMain->BeginTrans();
    QTimer::singleShot(0, qApp, [&] { ++ran; });
    EXPECT_TRUE(DBErrorHandler(3260, kLocked));
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(clock.MonotonicMs(), 4000);
    wsMain->Rollback();
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, 2);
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
    EXPECT_EQ(clock.MonotonicMs(), 2000);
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

    // A blank condition is an invalid query, which no wait can mend: refused at once, then the
    // routine's own error line.
    EXPECT_TRUE(GetDBField("Ze18Product", "", "OnHandQty").IsEmpty());
    EXPECT_EQ(clock.MonotonicMs(), 0);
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

// A counter that cannot be read raises its error after the retry rule, never the first value: a
// table locked past the retry, one that is not there, a column at the top of the Long range.
// Called inside a retried step of its caller, its refusal is the caller's too: the lock's ten
// waits are not done once more for each of the caller's tries.
TEST_F(ModDBTest, ACounterThatCannotBeReadRaisesItsError)
{
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(database.Path().toUtf8().constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    const auto locked = [&] {
        try {
            GetNextCounter("Ze18Class", "ClassID", 1);
            ADD_FAILURE() << "a locked counter was handed out";
        } catch (const dao::Error &e) {
            EXPECT_EQ(e.Number, dao::errLocked);
            EXPECT_TRUE(e.Refused);
        }
    };
    locked();
    const int64_t waitedAlone = clock.MonotonicMs();
    EXPECT_GE(waitedAlone, 20000);
    int tries = 0;
    EXPECT_THROW(RetryDB(QStringLiteral("AddGetClassName"), [&] {
                     ++tries;
                     GetNextCounter("Ze18Class", "ClassID", 1);
                 }),
                 dao::Error);
    EXPECT_EQ(tries, 1);
    EXPECT_EQ(clock.MonotonicMs(), 2 * waitedAlone);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_FALSE(Errors().filter(QStringLiteral("Error in GetNextCounter.  Table = Ze18Class, field = ClassID.  ")).isEmpty());

    dbMain.Execute(QStringLiteral("INSERT INTO Ze18Class (ClassID) VALUES (2147483647)"));
    EXPECT_THROW(GetNextCounter("Ze18Class", "ClassID", 1), vb::Error);
    EXPECT_EQ(Errors().last(), QStringLiteral("Error in GetNextCounter.  Table = Ze18Class, field = ClassID.  Overflow"));
    EXPECT_THROW(GetNextCounter("NoSuchTable", "ID", 1), dao::Error);
    EXPECT_TRUE(Errors().last().startsWith(QStringLiteral("Error in GetNextCounter.  Table = NoSuchTable, field = ID.  ")));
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
