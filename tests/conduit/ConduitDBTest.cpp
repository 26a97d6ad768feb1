// The conduit's database routines on a fresh shop database, its retry rule on the fake clock,
// and the two seams through which the shared ledger routines log and retry as the conduit does.
#include "conduit/modConduitDB.h"
#include "conduit/modConduitGlobals.h"
#include "conduit/modConduitLog.h"
#include "core/ModDB.h"
#include "core/ModSettings.h"
#include "core/zModLog.h"
#include "ledger/zModAdjustment.h"
#include "platform/system/Clock.h"
#include "support/TestDatabase.h"
#include <gtest/gtest.h>
#include <sqlite3.h>
#include "support/LockClock.h"
#include <functional>
#include <utility>

using namespace tb;

namespace {

const QString kLocked = QStringLiteral("Couldn't update; currently locked.");
const QString kTooLong = QStringLiteral("The field is too small to accept the amount of data you attempted to add.");

// Runs each test on its own database with the conduit's globals set for the user alice. Waits go
// through the fake clock, so the retry times can be measured without real waiting.
class ConduitDBTest : public test::DatabaseTest {
protected:
    void SetUp() override
    {
        sys::SetClock(&clock);
        ResetLogState();
        ResetConduitDBErrorHandler();
        strLogFile = database.Folder().File(QStringLiteral("tallybay.log"));
        strHotSyncUser = QStringLiteral("alice");
        strUserLogFile = database.Folder().File(QStringLiteral("PDA alice.log"));
        bytExtendedLog = 1;
        lngErrorCount = 0;
        // Each test starts with the database closed and opens it itself where it needs it.
        ConduitCloseDB();
    }
    // The conduit's state is global and would otherwise carry over into the next test, including a
    // retry rule that a test has installed.
    void TearDown() override
    {
        ConduitCloseDB();
        SetRetryRule({});
        ResetLogState();
        ResetConduitDBErrorHandler();
        ResetConduitGlobals();
        strLogFile.clear();
        bytExtendedLog = 0;
        // The clock is a member of this fixture, so the global pointer to it must be cleared
        // before the fixture goes away.
        sys::SetClock(nullptr);
    }
    // The messages of the main log: the text after "<user>: " on each line, blank lines as "".
    QStringList MainLog()
    {
        QStringList out;
        const QString text = QString::fromUtf8(database.Folder().Read(QStringLiteral("tallybay.log")));
        for (const QString &line : text.split(QStringLiteral("\r\n"))) {
            const qsizetype at = line.indexOf(QLatin1String(" - alice: "));
            // The marker " - alice: " is 10 characters long. A line without it, such as the second
            // line of a longer message, is kept whole.
            out << (at < 0 ? line : line.mid(at + 10));
        }
        // The text ends with a line break, so the split leaves one empty piece that is not a log
        // line.
        if (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
        return out;
    }
    // The user's log lines, whole, without the empty piece after the last line break.
    QStringList UserLog()
    {
        QStringList lines = QString::fromLatin1(database.Folder().Read(QStringLiteral("PDA alice.log"))).split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
        return lines;
    }

    sys::FakeClock clock{QDateTime(QDate(2007, 1, 2), QTime(15, 4, 5))};
};

TEST_F(ConduitDBTest, OpenTwiceIsTrueAndTheSecondSilent)
{
    ASSERT_TRUE(ConduitOpenDB());
    EXPECT_TRUE(blnDBOpen);
    // Taken after the first open; the second open must leave the log exactly like this.
    const QStringList once = MainLog();
    EXPECT_EQ(once, (QStringList{QStringLiteral("Opening the database file ") + strDBFile, QStringLiteral("Database opened successfully")}));
    EXPECT_TRUE(ConduitOpenDB());
    EXPECT_EQ(MainLog(), once);
    ConduitCloseDB();
    EXPECT_FALSE(blnDBOpen);
    // The flag and the database object are checked separately, since closing must reset both.
    EXPECT_FALSE(dbMain.IsOpen());
}

TEST_F(ConduitDBTest, MissingAndDamagedFilesAreReportedAndNotRetried)
{
    strDBFile = database.Folder().File(QStringLiteral("gone.mdb"));
    EXPECT_FALSE(ConduitOpenDB());
    // The report stands between two blank lines.
    EXPECT_EQ(MainLog(), (QStringList{QString(), QStringLiteral("The database file is missing.  File = ") + strDBFile, QString()}));

    strDBFile = database.Folder().File(QStringLiteral("notes.mdb"));
    // 34 bytes repeated 50 times make 1700, more than the 100-byte header of an SQLite file, so
    // the file is refused for its contents and not for being too short.
    database.Folder().Write(QStringLiteral("notes.mdb"), QByteArray("These are notes, not a database.\r\n").repeated(50));
    EXPECT_FALSE(ConduitOpenDB());
    EXPECT_FALSE(blnDBOpen);
    // Covers both failed opens: neither waited, and each added one to the error count.
    EXPECT_EQ(clock.Sleeps(), 0);
    EXPECT_EQ(lngErrorCount, 2);
    const QString expected = QStringLiteral(" - alice: Unable to open the database.Your database file may be corrupted.  Try using "
                                            "the Tools -> RepairDB pull down menu option to correct this problem.\r\n\r\n"
                                            "Unrecognized database format '") + strDBFile + QStringLiteral("'. (3343)\r\n");
    // Reads the raw file because the message has line breaks of its own, which MainLog would split
    // into separate entries.
    const QString log = QString::fromUtf8(database.Folder().Read(QStringLiteral("tallybay.log")));
    EXPECT_TRUE(log.contains(expected)) << log.toStdString();
}

TEST_F(ConduitDBTest, QueriesBindTheirValues)
{
    ASSERT_TRUE(ConduitOpenDB());
    // An empty table starts the count at 1; after the row with ID 41 the next one is 42.
    EXPECT_EQ(GetNextCounter(QStringLiteral("Ze18Class"), QStringLiteral("ClassID")).ToLong(), 1);
    dbMain.Execute(QStringLiteral("INSERT INTO Ze18Class (ClassID, ClassName) VALUES (41, 'Paint')"));
    EXPECT_EQ(GetNextCounter(QStringLiteral("Ze18Class"), QStringLiteral("ClassID")).ToLong(), 42);

    // The double quote in the ID would end a quoted text if the value were pasted into the
    // statement; as a bound value it is plain data.
    dbMain.Execute(QStringLiteral("INSERT INTO Ze18Product (ProductID, ProductName) VALUES (?, ?)"),
                   {QStringLiteral("A\"B"), QStringLiteral("Quoted")});
    dbMain.Execute(QStringLiteral("INSERT INTO Ze18Product (ProductID, ProductName) VALUES (?, ?)"),
                   {QStringLiteral("P1"), QStringLiteral("P1")});
    const auto name = [](const QString &id) {
        return get_db_field(QStringLiteral("Ze18Product"), QStringLiteral("ProductID = ?"), QStringLiteral("ProductName"), {id});
    };
    EXPECT_EQ(name(QStringLiteral("A\"B")).ToString(), QStringLiteral("Quoted"));
    // A value that names a column is compared as text, not as the column.
    EXPECT_TRUE(name(QStringLiteral("ProductName")).IsEmpty());
    EXPECT_TRUE(name(QStringLiteral("none")).IsEmpty());
    EXPECT_EQ(lngErrorCount, 0);

    // Blank names give an empty value and a log line instead of an exception.
    EXPECT_TRUE(get_db_field(QString(), QStringLiteral("1"), QStringLiteral("x")).IsEmpty());
    EXPECT_TRUE(GetNextCounter(QStringLiteral("Ze18Class"), QString()).IsEmpty());
    // A table the database lacks is retried like any other database error, then reported.
    EXPECT_TRUE(get_db_field(QStringLiteral("NoSuchTable"), QStringLiteral("1 = ?"), QStringLiteral("x"), {1}).IsEmpty());
    const QStringList log = MainLog();
    EXPECT_TRUE(log.contains(QStringLiteral("Blank table name passed to get_db_field")));
    EXPECT_EQ(log.filter(QStringLiteral("Blank field name passed to GetNextCounter")).size(), 1);
    // The failure is reported once, after the retries, and not once for each attempt.
    EXPECT_TRUE(log.filter(QStringLiteral("Database error - unable to reterive field data.  Table = NoSuchTable, field = x.  ")).size() == 1);

    ConduitCloseDB();
    // With the database closed the routine still returns an empty value and does not throw.
    EXPECT_TRUE(GetNextCounter(QStringLiteral("Ze18Class"), QStringLiteral("ClassID")).IsEmpty());
}

TEST_F(ConduitDBTest, SameErrorIsRetriedTenTimesTwentySecondsInAll)
{
    // Ten arrivals of the same error are each answered with "try again" after a wait of 2 seconds,
    // 20000 ms in all. The eleventh is refused.
    for (int i = 1; i <= 10; ++i) EXPECT_TRUE(ConduitDBErrorHandler(3260, kLocked)) << i;
    EXPECT_EQ(clock.MonotonicMs(), 20000);
    EXPECT_FALSE(ConduitDBErrorHandler(3260, kLocked));
    // Eleven calls leave one line of each wording, so the repeats in between are not logged.
    EXPECT_EQ(MainLog().filter(QStringLiteral("Multiuser or other error: 3260 - ") + kLocked).size(), 1);
    EXPECT_EQ(MainLog().filter(QStringLiteral("Multiuser error: 3260 - ") + kLocked).size(), 1);
    // Only the refusal counts as an error; the ten retried arrivals do not.
    EXPECT_EQ(lngErrorCount, 1);
    // Past the limit the same error is refused at once, until another one comes between.
    EXPECT_FALSE(ConduitDBErrorHandler(3260, kLocked));
    // The clock has not moved, so this refusal came without a wait.
    EXPECT_EQ(clock.MonotonicMs(), 20000);
    // Another error number takes the place of the remembered one, so 3260 starts again from its
    // first arrival.
    EXPECT_TRUE(ConduitDBErrorHandler(3000, QStringLiteral("other")));
    EXPECT_TRUE(ConduitDBErrorHandler(3260, kLocked));
}

TEST_F(ConduitDBTest, AlternatingErrorsNeverFail)
{
    // Thirty calls are three times the limit, but the error differs from the one before each time,
    // so the count never builds up.
    for (int i = 0; i < 30; ++i) EXPECT_TRUE(ConduitDBErrorHandler(i % 2 ? 3051 : 3260, i % 2 ? QStringLiteral("x") : kLocked)) << i;
    EXPECT_EQ(lngErrorCount, 0);
}

// Needs no database, so it does not use the fixture above and sets and clears the clock itself.
class RefusedError : public ::testing::TestWithParam<int32_t> {
protected:
    sys::FakeClock clock{QDateTime(QDate(2007, 1, 2), QTime(15, 4, 5))};
};

TEST_P(RefusedError, IsAnsweredAtOnceWithoutALine)
{
    sys::SetClock(&clock);
    ResetConduitDBErrorHandler();
    strLogFile.clear();
    // The count is a global that earlier tests may have changed, so the test compares it with its
    // value before the call.
    const int32_t before = lngErrorCount;
    // Each number comes with the same text, so it is the number that decides the answer.
    EXPECT_FALSE(ConduitDBErrorHandler(GetParam(), kTooLong));
    EXPECT_EQ(clock.Sleeps(), 0);
    EXPECT_EQ(lngErrorCount, before);
    sys::SetClock(nullptr);
}
// Refused values, and errors that are not the database's (overflow, subscript, file format).
INSTANTIATE_TEST_SUITE_P(Handler, RefusedError, ::testing::Values(3022, 3163, 3314, 3317, 3349, 3464, 6, 9, 13, 321));

TEST_F(ConduitDBTest, ARefusedErrorLeavesTheCountOfTheRememberedOne)
{
    // Nine arrivals, then an error refused for its number, then the tenth and the eleventh
    // arrival. If the refused error were counted, the tenth would fail; if it replaced the
    // remembered one, the eleventh would still pass.
    for (int i = 1; i <= 9; ++i) ASSERT_TRUE(ConduitDBErrorHandler(3260, kLocked));
    EXPECT_FALSE(ConduitDBErrorHandler(3163, kTooLong));
    EXPECT_TRUE(ConduitDBErrorHandler(3260, kLocked));
    EXPECT_FALSE(ConduitDBErrorHandler(3260, kLocked));
}

TEST_F(ConduitDBTest, LedgerRoutinesLogAndRetryAsTheConduit)
{
    // These two calls connect the shared ledger routines to the conduit's log and to its retry
    // rule; the test checks the log first and the rule after it.
    InstallConduitLogWriters();
    InstallConduitRetryRule();
    ASSERT_TRUE(ConduitOpenDB());
    // Marks the end of the lines from the open, so that only what the ledger routine adds is
    // compared.
    const qsizetype before = MainLog().size();
    EXPECT_FALSE(CreateOnHandQtyAdjustmentReplace(QStringLiteral("NOPE"), 1.0f, QString()));
    const QString line = QStringLiteral("Error in CreateOnHandQtyAdjustmentReplace - Product ID NOPE not found in the database");
    EXPECT_EQ(MainLog().mid(before), (QStringList{QString(), line, QString()}));
    // The user's log gets the same line but no blank line after it.
    EXPECT_EQ(UserLog().last(), line);
    EXPECT_EQ(lngErrorCount, 1);

    int attempts = 0;
    const int result = RetryDB(QStringLiteral("Test"), [&] {
        // The first two attempts throw and the third returns 7, so there are two waits of 2
        // seconds. The 4000 ms below count from the start of the test, which shows that the
        // unknown product caused no wait.
        if (++attempts < 3) throw dao::Error(3260, kLocked);
        return 7;
    });
    EXPECT_EQ(result, 7);
    EXPECT_EQ(clock.MonotonicMs(), 4000);
    EXPECT_TRUE(MainLog().contains(QStringLiteral("Multiuser error: 3260 - ") + kLocked));
    // A success does not reset the conduit's count: eight more arrivals, then refused.
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(ConduitDBErrorHandler(3260, kLocked));
    // Two arrivals inside RetryDB and eight here make the ten allowed, so this one is the
    // eleventh.
    EXPECT_FALSE(ConduitDBErrorHandler(3260, kLocked));
}

} // namespace

namespace {

using test::LockClock;

// The sync's open meets another workstation writing: the lock is waited out within the retry
// rule's twenty seconds; one held longer is told as the lock it is, never as a damaged file.
TEST_F(ConduitDBTest, TheOpenWaitsOutAnotherWorkstationsLock)
{
    // One lock ends well within the twenty seconds, the other outlasts them.
    const struct {
        int heldMs;
        bool opens;
    } cases[] = {{4000, true}, {30000, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.heldMs);
        // Both cases share one fixture, so the connection, the remembered error, the error count
        // and the log are reset for each.
        ConduitCloseDB();
        ResetConduitDBErrorHandler();
        lngErrorCount = 0;
        // Emptied so that the second case does not find lines of the first.
        database.Folder().Write(QStringLiteral("tallybay.log"), QByteArray());
        LockClock lockClock{clock.Now()};
        sys::SetClock(&lockClock);
        sqlite3 *other = nullptr;
        ASSERT_EQ(sqlite3_open(database.Path().toUtf8().constData(), &other), SQLITE_OK);
        // EXCLUSIVE takes the lock at once, where a plain BEGIN would wait until the first
        // statement that needs it. This connection plays the other workstation.
        ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        lockClock.releaseAt = c.heldMs;
        // Ends the other connection's transaction, which frees the file while the open is still
        // retrying.
        lockClock.release = [other] { sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr); };
        EXPECT_EQ(ConduitOpenDB(), c.opens);
        const int64_t waited = lockClock.MonotonicMs();
        // The callback holds the connection pointer, so it is removed before that connection is
        // closed.
        lockClock.release = nullptr;
        // Needed where the lock outlasted the open. Where it is already released there is no
        // transaction left, and the error from this call is ignored.
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        // The fixture's clock goes back in before lockClock leaves its scope, or the global
        // pointer would dangle.
        sys::SetClock(&clock);
        EXPECT_EQ(blnDBOpen, c.opens);
        const QString log = MainLog().join(QLatin1Char('\n'));
        EXPECT_FALSE(log.contains(QStringLiteral("may be corrupted"))) << log.toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("must first be updated"))) << log.toStdString();
        if (c.opens) {
            EXPECT_EQ(lngErrorCount, 0);
            // The open cannot succeed while the lock is held, and it must succeed less than 4
            // seconds after the release: between 4000 and 8000 ms here.
            EXPECT_GE(waited, c.heldMs);
            EXPECT_LT(waited, c.heldMs + 4000);
        } else {
            EXPECT_TRUE(log.contains(QStringLiteral("Unable to open the database.  Another workstation is writing to the database "
                                                    "file ") +
                                     strDBFile + QStringLiteral(" and still holds its lock after 20 seconds.")))
                << log.toStdString();
            // The open gives up once the twenty seconds are over, and before the lock would have
            // ended at 30000 ms.
            EXPECT_GE(waited, 20000);
            EXPECT_LT(waited, 30000);
        }
    }
}

} // namespace
