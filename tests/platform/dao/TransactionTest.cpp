// Nested transactions, the guard, and lock conflicts with another process's connection.
#include "support/OtherProcess.h"
#include "DaoFixture.h"
#include <sqlite3.h>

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

} // namespace
} // namespace tb::test
