// Nested transactions, the guard, and lock conflicts with another process's connection.
#include "support/OtherProcess.h"
#include "DaoFixture.h"
#include "platform/dao/ReadScope.h"
#include <sqlite3.h>
#include <memory>

namespace tb::test {
namespace {

class TransactionTest : public DaoTest {
protected:
    dao::Workspace &ws = dao::DefaultWorkspace();
    int Classes() { return db.OpenRecordset(QStringLiteral("SELECT * FROM Ze18Class")).RecordCount(); }
    void Add(int id) { db.Execute(QStringLiteral("INSERT INTO Ze18Class (ClassID) VALUES (?)"), {id}); }
};

TEST_F(TransactionTest, NestedLevelsCommitAndRollBackTheirOwnWork)
{
    ws.BeginTrans();
    Add(1);
    ws.BeginTrans();
    Add(2);
    EXPECT_EQ(ws.TransactionLevel(), 2);
    ws.Rollback();                 // only the inner row goes
    EXPECT_EQ(Classes(), 1);
    ws.BeginTrans();
    Add(3);
    ws.CommitTrans();
    ws.CommitTrans();
    EXPECT_FALSE(ws.InTransaction());
    EXPECT_EQ(Classes(), 2);

    ws.BeginTrans();
    Add(4);
    ws.BeginTrans();
    Add(5);
    ws.CommitTrans();
    ws.Rollback();                 // the outer rollback takes the committed inner level with it
    EXPECT_EQ(Classes(), 2);
    EXPECT_EQ(ErrorOf([&] { ws.CommitTrans(); }), dao::errNoTransaction);
    EXPECT_EQ(ErrorOf([&] { ws.Rollback(); }), dao::errNoTransaction);
}

using test::OtherProcess;

TEST_F(TransactionTest, LockHeldElsewhereSurfacesAs3260)
{
    OtherProcess other(path);
    ASSERT_EQ(other.Run("BEGIN IMMEDIATE"), SQLITE_OK);
    const int sleepsBefore = clock.Sleeps();
    EXPECT_EQ(ErrorOf([&] { ws.BeginTrans(); }), dao::errLocked);
    EXPECT_FALSE(ws.InTransaction());
    EXPECT_EQ(ErrorOf([&] { Add(1); }), dao::errLocked);
    EXPECT_GT(clock.Sleeps(), sleepsBefore);   // the busy wait ran on the fake clock
    other.Run("COMMIT");
    ws.BeginTrans();
    Add(1);
    // Our BEGIN IMMEDIATE holds the write lock: the other side cannot write meanwhile.
    EXPECT_EQ(other.Run("INSERT INTO Ze18Class (ClassID) VALUES (7)"), SQLITE_BUSY);
    ws.CommitTrans();
    EXPECT_EQ(other.Run("INSERT INTO Ze18Class (ClassID) VALUES (7)"), SQLITE_OK);
    EXPECT_EQ(Classes(), 2);
}

// A read scope over a run of lookups: one shared lock, one state of the file, and no lock that
// outlives it or stops another station's booking longer than its reads.
class ReadScopeTest : public TransactionTest {
protected:
    void SetUp() override
    {
        TransactionTest::SetUp();
        other = std::make_unique<OtherProcess>(path);
    }
    void TearDown() override
    {
        other.reset();
        TransactionTest::TearDown();
    }
    std::unique_ptr<OtherProcess> other;   // the file's path is known once the fixture is set up
    int OtherAdds(int id)
    {
        const QByteArray sql = "INSERT INTO Ze18Class (ClassID) VALUES (" + QByteArray::number(id) + ")";
        return other->Run(sql.constData());
    }
    bool Autocommit() { return sqlite3_get_autocommit(db.Handle()) != 0; }
};

TEST_F(ReadScopeTest, ReadsSeeOneStateAndLetGoAtTheEnd)
{
    int seen = 0;
    {
        dao::ReadScope reads(db);
        EXPECT_EQ(OtherAdds(1), SQLITE_OK);        // nothing read yet: no lock taken
        seen = Classes();
        EXPECT_EQ(OtherAdds(2), SQLITE_BUSY);      // the other's commit waits for our reads
        {
            dao::ReadScope inner(db);
            EXPECT_EQ(Classes(), seen);
        }
        EXPECT_EQ(OtherAdds(2), SQLITE_BUSY);      // the inner end kept the outer scope's lock
        EXPECT_EQ(Classes(), seen);
    }
    EXPECT_TRUE(Autocommit());
    EXPECT_EQ(OtherAdds(2), SQLITE_OK);
    EXPECT_EQ(Classes(), seen + 1);
}

TEST_F(ReadScopeTest, WritesAndTransactionsInsideKeepNoLockAndNest)
{
    {
        dao::ReadScope reads(db);
        Classes();
        Add(1);                                    // in its own autocommit, not a read turned write
        EXPECT_EQ(OtherAdds(2), SQLITE_OK);
        Classes();
        ws.BeginTrans();                           // BEGIN IMMEDIATE inside the scope
        Add(3);
        EXPECT_EQ(OtherAdds(4), SQLITE_BUSY);
        ws.CommitTrans();
        EXPECT_EQ(Classes(), 3);                   // reading again after the commit
        ws.BeginTrans();
        Add(5);
        ws.Rollback();
        EXPECT_EQ(Classes(), 3);
    }
    EXPECT_TRUE(Autocommit());
    EXPECT_EQ(OtherAdds(4), SQLITE_OK);

    ws.BeginTrans();                               // a scope inside a transaction adds nothing
    Add(6);
    {
        dao::ReadScope reads(db);
        EXPECT_EQ(Classes(), 5);
    }
    EXPECT_TRUE(ws.InTransaction());
    ws.Rollback();
    EXPECT_EQ(Classes(), 4);
    EXPECT_TRUE(Autocommit());
}

// A scope over a long run of lines renews its hold: another station's commit gets in between two
// holds (never waits the whole run), each hold reads one state, and Release lets go at once.
TEST_F(ReadScopeTest, ARenewedScopeLetsAWriterInBetweenHolds)
{
    dao::ReadScope reads(db);
    const int seen = Classes();
    EXPECT_EQ(OtherAdds(1), SQLITE_BUSY);
    clock.Advance(dao::ReadScope::kHoldMs - 1);
    reads.Renew();                                 // within the hold: nothing changes
    EXPECT_EQ(Classes(), seen);
    EXPECT_EQ(OtherAdds(1), SQLITE_BUSY);
    clock.Advance(1);
    reads.Renew();                                 // the hold is over: the lock is let go
    EXPECT_EQ(OtherAdds(1), SQLITE_OK);
    EXPECT_EQ(Classes(), seen + 1);                // the next hold sees the commit and holds again
    EXPECT_EQ(OtherAdds(2), SQLITE_BUSY);
    {
        // An inner scope was promised one state with the outer one: its renewal lets nothing in.
        dao::ReadScope inner(db);
        clock.Advance(dao::ReadScope::kHoldMs);
        inner.Renew();
        EXPECT_EQ(OtherAdds(2), SQLITE_BUSY);
    }
    ws.BeginTrans();                               // inside a write transaction it adds nothing
    Add(3);
    reads.Renew();
    EXPECT_TRUE(ws.InTransaction());
    ws.CommitTrans();
    EXPECT_EQ(Classes(), seen + 2);
    reads.Release();
    EXPECT_TRUE(Autocommit());
    EXPECT_EQ(OtherAdds(2), SQLITE_OK);
    reads.Release();                               // a second time, and the end: nothing more
    reads.Renew();
    EXPECT_TRUE(Autocommit());
    dao::ReadScope after(db);                      // nor does a later scope lose its count
    Classes();
    EXPECT_EQ(OtherAdds(4), SQLITE_BUSY);
}

// A box shown inside a scope (a lookup's error) keeps no lock while it waits for the user; the
// scope holds again afterwards, nested pauses included.
TEST_F(ReadScopeTest, PausedReadsLetOthersCommitUntilThePauseEnds)
{
    dao::ReadScope reads(db);
    const int seen = Classes();
    EXPECT_EQ(OtherAdds(1), SQLITE_BUSY);
    {
        const dao::ReadsPaused paused(db);
        EXPECT_TRUE(Autocommit());
        EXPECT_EQ(OtherAdds(1), SQLITE_OK);
        EXPECT_EQ(Classes(), seen + 1);            // reads still work, each on its own
        {
            const dao::ReadsPaused again(db);
        }
        EXPECT_EQ(OtherAdds(2), SQLITE_OK);        // the inner pause's end took no lock
    }
    EXPECT_EQ(Classes(), seen + 2);
    EXPECT_EQ(OtherAdds(3), SQLITE_BUSY);          // the scope holds again
    reads.Release();
    EXPECT_EQ(OtherAdds(3), SQLITE_OK);
}

TEST_F(ReadScopeTest, AnErrorInsideLeavesNoTransactionAndChunkedReadsGoOn)
{
    for (int id = 1; id <= 9; ++id) Add(id);
    dao::Recordset rs;
    EXPECT_THROW(
        {
            dao::ReadScope reads(db);
            rs = db.OpenRecordsetInChunks(QStringLiteral("SELECT ClassID FROM Ze18Class ORDER BY ClassID"), {}, 2);
            EXPECT_EQ(ErrorOf([&] { db.OpenRecordset(QStringLiteral("SELECT * FROM NoSuchTable")); }), dao::errMissingTable);
            throw std::runtime_error("a lookup failed");
        },
        std::runtime_error);
    EXPECT_TRUE(Autocommit());
    int rows = 0;
    for (; !rs.EOF(); rs.MoveNext()) ++rows;
    EXPECT_EQ(rows, 9);
    rs.Close();
    EXPECT_EQ(OtherAdds(10), SQLITE_OK);
}

} // namespace
} // namespace tb::test
