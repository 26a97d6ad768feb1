// The database file under faults: a program killed while it replaces the file, another
// workstation that has the file open during a compact, a file of another program, a database that
// is missing while a finished work file lies beside the program.
#include "support/LifecycleFixture.h"

#include "core/ModDBFileLock.h"
#include "core/zModSafeFile.h"
#include "support/ChildProcess.h"
#include "support/TestServices.h"

#include <QFile>
#include <csignal>
#include <iostream>
#include <string>
#include <sys/stat.h>

using namespace tb;
using tb::test::Match;

namespace {

const char *const kFolderVariable = "TB_DBSAFETY_FOLDER";
const char *const kOperationVariable = "TB_DBSAFETY_OPERATION";
constexpr int kExtraProducts = 200;

class DBSafetyTest : public test::LifecycleFixture {
protected:
    // The shop's database: the template, one product plus a few hundred more.
    void MakeShopDatabase()
    {
        MakeCurrentDatabase();
        test::RawSql(strDBFile, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                               "INSERT INTO Ze18Product (ProductID, ProductName, OnHandQty) "
                                               "SELECT 'X' || i, 'Item ' || i, i FROM n;")
                                    .arg(kExtraProducts));
    }
    int Products(const QString &path) const { return Value(path, QStringLiteral("SELECT COUNT(*) FROM Ze18Product")).ToLong(); }
    QString Integrity(const QString &path) const { return Value(path, QStringLiteral("PRAGMA integrity_check")).ToString(); }
    static ino_t Inode(const QString &path)
    {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
    }
};

// ---- a program killed at the replace step ----

// The child's side: runs one maintenance operation and is killed the moment it is about to put the
// work file in place of the database (the file is complete and synced then).
TEST(DBSafetyChild, KilledAtTheReplaceStep)
{
    if (!test::IsChild(kFolderVariable)) GTEST_SKIP() << "runs only as the child of KillAtTheReplaceStep";
    sys::FakeClock clock(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    sys::SetClock(&clock);
    test::UseProgramFolder(test::ChildValue(kFolderVariable));
    test::EchoPrompts prompts;
    test::RecordingServices services;   // a program without windows
    BeforeReplaceHook = [](const QString &target) {
        if (target == strDBFile) std::raise(SIGKILL);
    };
    const QString op = test::ChildValue(kOperationVariable);
    QString backup;
    // As the program does it: the start's open (which runs the update of an older database), then
    // the user's command.
    OpenDB(true);
    if (op == QLatin1String("compact")) RepairCompactDB(strDBFile, backup);
    else if (op == QLatin1String("recover")) RecoverDatabase();
    ADD_FAILURE() << "the replace step of " << op.toStdString() << " was never reached";
}

struct KillCase {
    const char *operation;
    const char *workFile;
};

class KillAtTheReplaceStep : public DBSafetyTest, public ::testing::WithParamInterface<KillCase> {};

TEST_P(KillAtTheReplaceStep, LeavesADatabaseWithAllItsRows)
{
    MakeShopDatabase();
    const bool update = qstrcmp(GetParam().operation, "update") == 0;
    if (update) test::RawSql(strDBFile, QStringLiteral("UPDATE Ze18Version SET DBVersion = DBVersion - 1;"));

    QProcess child;
    ASSERT_TRUE(test::StartChild(child, QStringLiteral("DBSafetyChild.KilledAtTheReplaceStep"),
                                 {{QString::fromLatin1(kFolderVariable), folder.Path()},
                                  {QString::fromLatin1(kOperationVariable), QString::fromLatin1(GetParam().operation)}}));
    ASSERT_TRUE(child.waitForFinished(120000));
    const std::string output = child.readAll().toStdString();
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << output;

    // The old database stands, whole; the finished work file lies beside the program.
    ASSERT_TRUE(QFile::exists(strDBFile)) << output;
    EXPECT_EQ(Integrity(strDBFile), QStringLiteral("ok"));
    EXPECT_EQ(Products(strDBFile), 1 + kExtraProducts);
    EXPECT_TRUE(IsCompleteWorkFile(strAppPath + QString::fromLatin1(GetParam().workFile)));

    // The next start opens it as usual (an interrupted update simply runs again).
    if (update) prompts.ExpectMsgBox(QStringLiteral("DB Update Complete"), QStringLiteral("Your database has been updated."),
                                     vb::vbOK, Match::Contains);
    const bool opened = OpenDB(true);
    EXPECT_EQ(opened, !update);
    prompts.Verify();
    CloseDB();
    EXPECT_EQ(Products(strDBFile), 1 + kExtraProducts);
    EXPECT_EQ(Value(strDBFile, QStringLiteral("SELECT DBVersion FROM Ze18Version")).ToLong(), TemplateVersion());

    // The normal start left nothing of the interrupted run: with the database gone later, no old
    // copy is offered back (an unexpected box would fail the test), a new database is made.
    EXPECT_FALSE(QFile::exists(strAppPath + QString::fromLatin1(GetParam().workFile)));
    EXPECT_FALSE(IsCompleteWorkFile(strDBFile));
    ASSERT_TRUE(QFile::remove(strDBFile));
    ASSERT_TRUE(OpenDB(false));
    CloseDB();
    EXPECT_EQ(Products(strDBFile), 0);
}

// A killed migration leaves its work file and journal beside the database: the next normal open
// removes both, unless a migration still holds the work file.
TEST_F(DBSafetyTest, ANormalOpenRemovesTheWorkFilesOfInterruptedRuns)
{
    MakeShopDatabase();
    const QString migrate = MigrationWorkFile();
    for (const bool held : {true, false}) {
        SCOPED_TRACE(held ? "held by a running migration" : "left by a killed one");
        ASSERT_TRUE(QFile::copy(strDBFile, migrate) || QFile::exists(migrate));
        QFile journal(migrate + QStringLiteral("-journal"));
        ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
        journal.write("journal");
        journal.close();
        QFile::copy(strDBFile, CompactWorkFile());
        MarkWorkFileComplete(CompactWorkFile());
        DBUseLock running;
        if (held) {
            ASSERT_TRUE(running.AcquireShared(migrate, 0));
        }
        ASSERT_TRUE(OpenDB(true));
        CloseDB();
        running.Release();
        EXPECT_EQ(QFile::exists(migrate), held);
        EXPECT_EQ(QFile::exists(migrate + QStringLiteral("-journal")), held);
        EXPECT_FALSE(QFile::exists(CompactWorkFile()));
        EXPECT_EQ(Products(strDBFile), 1 + kExtraProducts);
    }
}

INSTANTIATE_TEST_SUITE_P(Operations, KillAtTheReplaceStep,
                         ::testing::Values(KillCase{"compact", "compact.mdb"}, KillCase{"update", "Recover.mdb"},
                                           KillCase{"recover", "Recover.mdb"}),
                         [](const auto &tc) { return std::string(tc.param.operation); });

// ---- the database missing, a finished work file beside the program ----

struct MissingCase {
    const char *name;
    const char *workFile;
    bool complete;         // marked as finished
    int answer;            // to the offer; 0 when none is expected
    bool restored;
};

class MissingDatabase : public DBSafetyTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingDatabase, AFinishedWorkFileIsOfferedBackInsteadOfAnEmptyDatabase)
{
    const MissingCase &c = GetParam();
    MakeShopDatabase();
    const QString work = strAppPath + QString::fromLatin1(c.workFile);
    ASSERT_TRUE(QFile::rename(strDBFile, work));
    if (c.complete) MarkWorkFileComplete(work);
    if (c.answer)
        prompts.ExpectMsgBox(QStringLiteral("Missing DB File"),
                             QStringLiteral("The database file ") + strDBFile +
                                 QStringLiteral(" is missing, but a complete copy of it was found in ") + work,
                             c.answer, Match::Contains);
    ASSERT_TRUE(OpenDB(true));
    prompts.Verify();
    CloseDB();
    EXPECT_EQ(Products(strDBFile), c.restored ? 1 + kExtraProducts : 0);
    EXPECT_EQ(QFile::exists(work), !c.restored);
    if (c.restored) {
        EXPECT_FALSE(IsCompleteWorkFile(strDBFile)) << "the mark goes with the move";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MissingDatabase,
    ::testing::Values(MissingCase{"CompactFileRestored", "compact.mdb", true, vb::vbYes, true},
                      MissingCase{"RecoveryFileRestored", "Recover.mdb", true, vb::vbYes, true},
                      MissingCase{"UserDeclines", "compact.mdb", true, vb::vbNo, false},
                      MissingCase{"UnfinishedFileIsNotOffered", "Recover.mdb", false, 0, false}),
    [](const auto &tc) { return std::string(tc.param.name); });

// ---- another workstation has the database open ----

// The child's side: a workstation that has the database open, books, waits while the parent tries
// to compact, then books on.
TEST(DBSafetyChild, HoldsTheDatabaseAndBooksOn)
{
    if (!test::IsChild(kFolderVariable)) GTEST_SKIP() << "runs only as the child of CompactWhileInUse";
    test::UseProgramFolder(test::ChildValue(kFolderVariable));
    test::EchoPrompts prompts;
    test::RecordingServices services;   // a program without windows
    ASSERT_TRUE(OpenDB(false));
    auto book = [] {
        return ExecuteDB(QStringLiteral("UPDATE Ze18Product SET OnHandQty = OnHandQty - 1 WHERE ProductID = ?"), {"P1"});
    };
    ASSERT_TRUE(book());
    std::cout << "READY" << std::endl;
    std::string go;
    std::getline(std::cin, go);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(book()) << i;
    CloseDB();
    std::cout << "DONE" << std::endl;
}

TEST_F(DBSafetyTest, CompactWhileAnotherWorkstationHasTheDatabaseOpenFailsAndItBooksOn)
{
    MakeShopDatabase();
    QProcess child;
    ASSERT_TRUE(test::StartChild(child, QStringLiteral("DBSafetyChild.HoldsTheDatabaseAndBooksOn"),
                                 {{QString::fromLatin1(kFolderVariable), folder.Path()}}));
    ASSERT_TRUE(test::WaitForLine(child, "READY")) << child.readAll().toStdString();
    ASSERT_TRUE(OpenDB(true));
    const ino_t before = Inode(strDBFile);

    prompts.ExpectMsgBox(QStringLiteral("Compact Failed"),
                         QStringLiteral("Compact failed - Starting Database Repair/Compact - Could not use '") +
                             strDBFile + QStringLiteral("'; file already in use.  Close Tallybay on the other workstations and stop the handheld ") +
                                 QStringLiteral("sync, then try again."));
    QString backup;
    EXPECT_FALSE(RepairCompactDB(strDBFile, backup));
    prompts.Verify();
    EXPECT_TRUE(blnDBOpen) << "refused before the database closed";
    EXPECT_EQ(Inode(strDBFile), before) << "nothing replaced";
    EXPECT_FALSE(QFile::exists(CompactWorkFile()));

    child.write("GO\n");
    ASSERT_TRUE(child.waitForFinished(60000));
    const std::string output = child.readAll().toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
    EXPECT_FLOAT_EQ(GetDBField(QStringLiteral("Ze18Product"), QStringLiteral("ProductID = ?"), QStringLiteral("OnHandQty"), {"P1"})
                        .ToSingle(),
                    5.0f - 6.0f);
}

TEST_F(DBSafetyTest, CompactDuringAnotherProgramsTransactionFailsTheSameWay)
{
    MakeShopDatabase();
    // A program that does not announce itself, in the middle of writing.
    sqlite3 *writer = nullptr;
    ASSERT_EQ(sqlite3_open(strDBFile.toUtf8().constData(), &writer), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(writer, "BEGIN IMMEDIATE; UPDATE Ze18Product SET OnHandQty = 1 WHERE ProductID = 'P1';",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    prompts.ExpectMsgBox(QStringLiteral("Compact Failed"), QStringLiteral("file already in use."), vb::vbOK, Match::Contains);
    QString backup;
    EXPECT_FALSE(RepairCompactDB(strDBFile, backup));
    prompts.Verify();
    EXPECT_EQ(sqlite3_exec(writer, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK) << "the other program commits";
    sqlite3_close(writer);
    CloseDB();
    EXPECT_EQ(Value(strDBFile, QStringLiteral("SELECT OnHandQty FROM Ze18Product WHERE ProductID = 'P1'")).ToDouble(), 1.0);
}

// ---- compaction ----

TEST_F(DBSafetyTest, CompactionRebuildsGivingTheFreePagesBackAndKeepsEveryRow)
{
    MakeShopDatabase();
    // A third of the rows gone: their pages are free, and a repair gives them back.
    test::RawSql(strDBFile, QStringLiteral("DELETE FROM Ze18Product WHERE rowid % 3 = 0;"));
    const int left = Products(strDBFile);
    ASSERT_GT(Value(strDBFile, QStringLiteral("PRAGMA freelist_count")).ToLong(), 0);
    const qint64 sizeBefore = QFileInfo(strDBFile).size();
    QString backup;
    ASSERT_TRUE(RepairCompactDB(strDBFile, backup));
    CloseDB();
    EXPECT_LT(QFileInfo(strDBFile).size(), sizeBefore);
    EXPECT_EQ(Value(strDBFile, QStringLiteral("PRAGMA freelist_count")).ToLong(), 0);
    EXPECT_EQ(Products(strDBFile), left);
    EXPECT_EQ(Integrity(strDBFile), QStringLiteral("ok"));
    EXPECT_FALSE(IsCompleteWorkFile(strDBFile));
    EXPECT_TRUE(Logged(QStringLiteral("Completed Database Repair/Compact")));
}

// ---- a file of another program ----

TEST_F(DBSafetyTest, AForeignSQLiteFileIsRefusedAndNeverReplaced)
{
    test::RawSql(strDBFile, QStringLiteral("CREATE TABLE customers (id INTEGER PRIMARY KEY, name TEXT);"
                                           "INSERT INTO customers (name) VALUES ('Ann'), ('Bo');"));
    const QByteArray original = FileBytes(strDBFile);
    prompts.ExpectMsgBox(QStringLiteral("Not a Tallybay Database"),
                         QStringLiteral("The file ") + strDBFile +
                             QStringLiteral(" is not a Tallybay Pro database (it has no version table), so it was not opened "
                                            "and has not been changed."),
                         vb::vbOK, Match::Contains);
    EXPECT_FALSE(OpenDB(true));
    prompts.Verify();
    EXPECT_FALSE(blnDBOpen);
    EXPECT_EQ(terminated, 0);
    EXPECT_EQ(FileBytes(strDBFile), original);
    EXPECT_FALSE(Logged(QStringLiteral("Your database has been updated")));
    EXPECT_TRUE(BackupFolderFiles().isEmpty());
}

} // namespace
