// The Tools menu's database commands: questions, refusals, the order of the work and its messages.
#include "support/LifecycleFixture.h"

#include "db_tools/ModDBTools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace tb::test {
namespace {

// Runs the menu handlers of the database tools against a real database file in the test's folder.
// A test announces the questions and their answers in the order the command asks them, calls the
// handler, and lets prompts.Verify() check that they were all asked. It then looks at what is
// left: the open flag, the product count, the backup files and the history log. The fixture's
// database holds one product, so a count of 1 means that the data was kept.
const QString kMultiUser = QStringLiteral("Multi-User Check");
const QString kNotPermitted = QStringLiteral("Not Permitted");

// Gives the tests an open database and short helpers for the questions and counts they share.
class DBToolsCommandsTest : public LifecycleFixture {
protected:
    void SetUp() override
    {
        LifecycleFixture::SetUp();
        MakeCurrentDatabase();
        // The commands are tried on a database in use, as from the menu. A failed open ends the
        // set-up here.
        ASSERT_TRUE(OpenDB(true));
    }
    // A folder below a plain file can never be created, whoever runs the test.
    void BlockBackupFolder()
    {
        folder.Write(QStringLiteral("blocker"), "not a folder");
        strBackupFolder = folder.File(QStringLiteral("blocker/Backups/"));
    }
    int Products() const { return Value(strDBFile, QStringLiteral("SELECT COUNT(*) FROM Ze18Product")).ToLong(); }
    // Counts the files by their suffix, so other files in the backup folder don't matter.
    int Backups() const { return BackupFolderFiles().filter(QStringLiteral(".mdb_backup")).size(); }
    int HistoryLines(const QString &text) const { return CountLog(text); }
    void ExpectBackupQuestion(int answer)
    {
        // Only the opening words are compared, so the rest of this long text can change without
        // breaking the tests.
        prompts.ExpectMsgBox(QStringLiteral("Backup?"), QStringLiteral("IMPORTANT: Backups are made"), answer, Match::Contains);
    }
    void ExpectDeleteQuestion(int answer)
    {
        prompts.ExpectMsgBox(QStringLiteral("Delete User Data"),
                             QStringLiteral("WARNING: This process will delete all user data!  Do you want to continue?"),
                             answer);
    }
};

TEST_F(DBToolsCommandsTest, RemoteClientRefusesRepairAndRecoverAndAsksBeforeBackupAndRestore)
{
    // Marks this computer as a client, which changes how the commands begin. Repair and recover
    // stop with one message and never reach their own questions.
    blnRemoteClient = 1;
    const QString notPermitted = QStringLiteral("This option should be run on the server computer only.  Not permitted on "
                                                "this client workstation computer.");
    prompts.ExpectMsgBox(kNotPermitted, notPermitted);
    mnuRepairDB_Click();
    prompts.ExpectMsgBox(kNotPermitted, notPermitted);
    mnuRecoverDB_Click();
    // Backup and restore share this check. They are allowed on a client, but only after the user
    // confirms that nobody else is in the program.
    const QString check = QStringLiteral("All users must exit from Tallybay before this process is performed - and should "
                                         "not restart Tallybay until the process completes.\r\n\r\nAre you SURE no other "
                                         "users are running Tallybay at this time?");
    prompts.ExpectMsgBox(kMultiUser, check, vb::vbNo);
    mnuBackupDB_Click();
    prompts.ExpectMsgBox(kMultiUser, check, vb::vbNo);
    mnuRestoreDB_Click();
    EXPECT_TRUE(blnDBOpen);
    // After two refusals and two answers of No, there is no backup and no line in the history.
    EXPECT_EQ(Backups(), 0);
    EXPECT_EQ(HistoryLines(QStringLiteral("User initiated database backup")), 0);
    // Yes goes on to the backup's own question.
    prompts.ExpectMsgBox(kMultiUser, check, vb::vbYes);
    ExpectBackupQuestion(vb::vbCancel);
    mnuBackupDB_Click();
    prompts.Verify();
}

TEST_F(DBToolsCommandsTest, NoOrCancelChangesNothingAndWritesNoHistory)
{
    ExpectBackupQuestion(vb::vbCancel);
    mnuBackupDB_Click();
    // Repair and recover are left with No, at their first question.
    prompts.ExpectMsgBox(QStringLiteral("Repair?"), QStringLiteral("This process will repair"), vb::vbNo, Match::Contains);
    mnuRepairDB_Click();
    prompts.ExpectMsgBox(QStringLiteral("Recover?"), QStringLiteral("attempt to recover"), vb::vbNo, Match::Contains);
    mnuRecoverDB_Click();
    // No and Cancel must both stop the two commands that delete data, so each is tried with either
    // answer.
    for (int answer : {vb::vbNo, vb::vbCancel}) {
        ExpectDeleteQuestion(answer);
        mnuDeleteAllData_Click();
        ExpectDeleteQuestion(answer);
        mnuCreateTestData_Click();
    }
    prompts.Verify();
    EXPECT_TRUE(blnDBOpen);
    EXPECT_EQ(Products(), 1);
    EXPECT_EQ(Backups(), 0);
    // Searching for the common start of the entries covers several commands at once.
    EXPECT_EQ(HistoryLines(QStringLiteral("User initiated")), 0);
    EXPECT_EQ(HistoryLines(QStringLiteral("Deleting all user data")), 0);
}

TEST_F(DBToolsCommandsTest, BackupWritesACopyAndReopens)
{
    // This question is accepted with OK, where the other commands ask for Yes.
    ExpectBackupQuestion(vb::vbOK);
    prompts.ExpectMsgBox(QStringLiteral("Finished"), QStringLiteral("Backup of database completed successfully."));
    mnuBackupDB_Click();
    prompts.Verify();
    // The database has to be open again after the copy, or the user couldn't go on working.
    EXPECT_TRUE(blnDBOpen);
    EXPECT_EQ(Backups(), 1);
    EXPECT_TRUE(Logged(QStringLiteral("User initiated database backup")));
    EXPECT_TRUE(Logged(QStringLiteral("Backup of database completed successfully.")));
    EXPECT_GE(clock.MonotonicMs(), 3000);   // the three-second pause before the status window goes
}

TEST_F(DBToolsCommandsTest, BackupIntoAnUnwritableFolderGivesNoFinishedAndKeepsTheDatabaseOpen)
{
    BlockBackupFolder();
    ExpectBackupQuestion(vb::vbOK);
    // The empty text with Match::Contains accepts any message, so only the title is checked. Since
    // no "Finished" is announced, the command must end after this one.
    prompts.ExpectMsgBox(QStringLiteral("Backup Failed"), QString(), vb::vbOK, Match::Contains);
    mnuBackupDB_Click();
    prompts.Verify();
    EXPECT_TRUE(blnDBOpen);
    EXPECT_FALSE(Logged(QStringLiteral("Backup of database completed successfully.")));
}

TEST_F(DBToolsCommandsTest, RepairCompactsAndSaysSo)
{
    prompts.ExpectMsgBox(QStringLiteral("Repair?"), QStringLiteral("This process will repair"), vb::vbYes, Match::Contains)
        .ExpectMsgBox(QStringLiteral("Finished"),
                      QStringLiteral("Your database has been repaired and compressed.  A backup was automatically saved."));
    mnuRepairDB_Click();
    prompts.Verify();
    EXPECT_TRUE(blnDBOpen);
    EXPECT_EQ(Products(), 1);
    // The repair makes its own backup without asking, and the message above tells the user so.
    EXPECT_EQ(Backups(), 1);
}

// A database cut short (a copy that stopped, a disk that filled): the engine calls it damaged, so
// its backup is a copy of its bytes, and the recovery then takes over the tables it can read.
TEST_F(DBToolsCommandsTest, RecoverTakesTheReadableTablesOfATruncatedDatabase)
{
    // The file is changed directly from here on, so the program's connection must be closed first.
    CloseDB();
    QString rows = QStringLiteral("INSERT INTO Ze18Technician (TechID, TechName) VALUES ('T1', 'Ann Lee'), ('T2', 'Bo Diaz');");
    // Many long rows last: their pages lie at the end of the file, where it is cut.
    rows += QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                           "INSERT INTO Ze18Adjustment (AdjType, ProductID, Comment) SELECT 1, 'P1', printf('%0500d', i) FROM n;");
    // The technicians go in before the long rows, so that they lie ahead of the cut and can be
    // read afterwards.
    RawSql(strDBFile, rows);
    const qint64 full = QFileInfo(strDBFile).size();
    // Cuts 200 x 4096 = 819,200 bytes off the end. The 2000 comments of 500 digits alone take
    // 1,000,000 bytes, so the cut falls among the adjustments and spares the small tables.
    ASSERT_TRUE(QFile::resize(strDBFile, full - 200 * 4096));
    // Read after the cut and before the recovery, to compare the backup with later.
    const QByteArray damaged = FileBytes(strDBFile);

    // Three questions in a row: whether to start, whether to take the result once it is known, and
    // the final message. The recovered data replaces the database only after the second is
    // accepted.
    prompts.ExpectMsgBox(QStringLiteral("Recover?"), QStringLiteral("attempt to recover"), vb::vbYes, Match::Contains)
        .ExpectMsgBox(QStringLiteral("Accept Recovery?"), QStringLiteral("Do you want to accept the recovered data?"),
                      vb::vbYes, Match::Contains)
        .ExpectMsgBox(QStringLiteral("Finished"), QStringLiteral("Your database has been recovered"), vb::vbOK, Match::Contains);
    mnuRecoverDB_Click();
    prompts.Verify();
    // The question weighs each readable table's rows against what the damaged file holds.
    const auto asked = std::find_if(prompts.History().begin(), prompts.History().end(),
                                    [](const auto &a) { return a.title == QStringLiteral("Accept Recovery?"); });
    // Without this stop, a missing question would mean reading through the end iterator below.
    ASSERT_NE(asked, prompts.History().end());
    // Both technicians and the one product survive, so these tables report all of their rows.
    EXPECT_TRUE(asked->text.contains(QStringLiteral("Ze18Technician: 2 of 2"))) << asked->text.toStdString();
    EXPECT_TRUE(asked->text.contains(QStringLiteral("Ze18Product: 1 of 1"))) << asked->text.toStdString();
    EXPECT_TRUE(blnDBOpen);
    // The results are read from the file itself, with the program's connection closed.
    CloseDB();
    EXPECT_EQ(Value(strDBFile, QStringLiteral("SELECT COUNT(*) FROM Ze18Technician")).ToLong(), 2);
    EXPECT_EQ(Products(), 1);
    const int adjustments = Value(strDBFile, QStringLiteral("SELECT COUNT(*) FROM Ze18Adjustment")).ToLong();
    EXPECT_LT(adjustments, 2000) << "the rows past the cut are lost";
    // The recovered file must be sound as a whole, and not just readable in the tables counted
    // above.
    EXPECT_EQ(Value(strDBFile, QStringLiteral("PRAGMA integrity_check")).ToString(), QStringLiteral("ok"));
    // The backup holds the damaged file as it was, byte for byte.
    const QStringList backups = BackupFolderFiles().filter(QStringLiteral(".mdb_backup"));
    ASSERT_EQ(backups.size(), 1);
    EXPECT_EQ(FileBytes(strBackupFolder + backups[0]), damaged);
}

TEST_F(DBToolsCommandsTest, DeleteAllDataLeavesANewDatabase)
{
    ExpectDeleteQuestion(vb::vbYes);
    prompts.ExpectMsgBox(QStringLiteral("Done."), QStringLiteral("All user data has been deleted from the database."));
    mnuDeleteAllData_Click();
    prompts.Verify();
    EXPECT_TRUE(blnDBOpen);
    EXPECT_EQ(Products(), 0);
    // The new database is compared with the template and not with 0, because the template may
    // bring classes of its own.
    EXPECT_EQ(Value(strDBFile, QStringLiteral("SELECT COUNT(*) FROM Ze18Class")).ToLong(),
              Value(EmptyTemplatePath(), QStringLiteral("SELECT COUNT(*) FROM Ze18Class")).ToLong());
    // The old data is still there as a backup, made before the deletion.
    EXPECT_EQ(Backups(), 1);
    EXPECT_TRUE(Logged(QStringLiteral("Deleting all user data (deleting and re-creating database)")));
}

// The shop's database reached through a link: the new, empty database takes the real file's place
// and the link keeps pointing at it.
TEST_F(DBToolsCommandsTest, DeleteAllDataOfALinkedDatabaseKeepsTheLink)
{
    CloseDB();
    QDir().mkpath(folder.File(QStringLiteral("shop")));
    const QString real = folder.File(QStringLiteral("shop/TalBay.mdb"));
    // The real file moves to another folder and a link takes its old name, so strDBFile still
    // leads to it.
    ASSERT_TRUE(QFile::rename(strDBFile, real));
    ASSERT_TRUE(QFile::link(real, strDBFile));
    // Opened again through the link, as the program would find it.
    ASSERT_TRUE(OpenDB(true));
    ExpectDeleteQuestion(vb::vbYes);
    prompts.ExpectMsgBox(QStringLiteral("Done."), QStringLiteral("All user data has been deleted from the database."));
    mnuDeleteAllData_Click();
    prompts.Verify();
    CloseDB();
    // Had the new file been put in the place of the link, this would be a plain file, and the real
    // database would still hold its old product.
    EXPECT_TRUE(QFileInfo(strDBFile).isSymLink());
    EXPECT_EQ(QFileInfo(strDBFile).symLinkTarget(), real);
    EXPECT_EQ(Value(real, QStringLiteral("SELECT COUNT(*) FROM Ze18Product")).ToLong(), 0);
}

TEST_F(DBToolsCommandsTest, DeleteAllDataKeepsTheDataWhenTheBackupFails)
{
    BlockBackupFolder();
    ExpectDeleteQuestion(vb::vbYes);
    // Two messages with the same title follow each other: first the backup reports its own
    // failure, then the deletion says why it stops. The data must not go without a copy, so the
    // product is still there at the end.
    prompts.ExpectMsgBox(QStringLiteral("Backup Failed"), QString(), vb::vbOK, Match::Contains)
        .ExpectMsgBox(QStringLiteral("Backup Failed"),
                      QStringLiteral("Unable to delete user data - backup of database file failed.  Please see the log."));
    mnuDeleteAllData_Click();
    prompts.Verify();
    EXPECT_TRUE(blnDBOpen);
    EXPECT_EQ(Products(), 1);
}

TEST_F(DBToolsCommandsTest, DeleteAllDataWithoutTheTemplateStopsBeforeDeleting)
{
    // The new database is made from this template. With the template gone the command must find
    // out before it touches the data, not after.
    QFile::remove(EmptyTemplatePath());
    ExpectDeleteQuestion(vb::vbYes);
    prompts.ExpectMsgBox(QStringLiteral("Delete Error"), QStringLiteral("Error deleting user data - "), vb::vbOK,
                         Match::Contains);
    mnuDeleteAllData_Click();
    prompts.Verify();
    EXPECT_TRUE(blnDBOpen);
    // The product is still there, and the log doesn't claim that anything was deleted.
    EXPECT_EQ(Products(), 1);
    EXPECT_FALSE(Logged(QStringLiteral("All user data has been deleted")));
}

TEST(TestProductCount, AnswersByValRoundedHalfToEven)
{
    const struct { const char *answer; int64_t n; } cases[] = {
        {"5000", 5000}, {"2.5", 2}, {"3.5", 4}, {"1.4", 1}, {"abc", 0}, {"0", 0}, {"", 0}, {"-4", 0}, {"12abc", 12},
    };
    for (const auto &c : cases) EXPECT_EQ(TestProductCount(QString::fromLatin1(c.answer)), c.n) << c.answer;
}

TEST_F(DBToolsCommandsTest, CreateTestDataFillsANewDatabase)
{
    ExpectDeleteQuestion(vb::vbYes);
    // The count is asked for after the warning about deleting, and before any work begins.
    prompts.ExpectInputBox(QStringLiteral("Product Count"), QStringLiteral("How many product records do you want to create?"),
                           QStringLiteral("2500"));
    mnuCreateTestData_Click();
    prompts.Verify();
    EXPECT_TRUE(blnDBOpen);
    EXPECT_EQ(Products(), 2500);
    dao::Database db = dao::OpenDatabase(strDBFile);
    // Takes the product with the highest number, which shows that the numbering runs up to the
    // count asked for and that the last record is filled in completely.
    dao::Recordset rs = db.OpenRecordset(QStringLiteral(
        "SELECT ProductName, Barcode, ClassID, ListCost, Cost, ReorderQty, ReorderUnit, Manufacturer FROM Ze18Product "
        "WHERE ProductID = 'Prod2500'"));
    ASSERT_FALSE(rs.EOF());
    EXPECT_EQ(rs(QStringLiteral("ProductName")).Value().ToString(), QStringLiteral("Name 2500 - This is a test product"));
    EXPECT_EQ(rs(QStringLiteral("Barcode")).Value().ToString(), QStringLiteral("Bar2500"));
    EXPECT_EQ(rs(QStringLiteral("ClassID")).Value().ToLong(), 3);
    EXPECT_DOUBLE_EQ(rs(QStringLiteral("ListCost")).Value().ToDouble(), 12.95);
    EXPECT_DOUBLE_EQ(rs(QStringLiteral("Cost")).Value().ToDouble(), 15.95);
    EXPECT_EQ(rs(QStringLiteral("ReorderQty")).Value().ToLong(), 4);
    EXPECT_EQ(rs(QStringLiteral("ReorderUnit")).Value().ToString(), QStringLiteral("Case"));
    EXPECT_EQ(rs(QStringLiteral("Manufacturer")).Value().ToString(), QStringLiteral("Vendor001"));
    rs.Close();
    db.Close();
    // The old product is gone: the test data goes into a new database and isn't added to the
    // shop's own.
    EXPECT_EQ(Value(strDBFile, QStringLiteral("SELECT COUNT(*) FROM Ze18Product WHERE ProductID = 'P1'")).ToLong(), 0);
    EXPECT_EQ(Value(strDBFile, QStringLiteral("SELECT ClassName FROM Ze18Class WHERE ClassID = 7")).ToString(),
              QStringLiteral("Name 7 - test class"));
    // The number of technicians is fixed at 100 and doesn't follow the 2500 products asked for.
    EXPECT_EQ(Value(strDBFile, QStringLiteral("SELECT COUNT(*) FROM Ze18Technician WHERE TechID LIKE 'Tech%'")).ToLong(), 100);
    // Replacing the user's data makes a backup here too.
    EXPECT_EQ(Backups(), 1);
}

TEST_F(DBToolsCommandsTest, CreateTestDataWithNoCountEndsWithoutABackup)
{
    // "abc" has no number and "0.4" rounds to 0, so all three mean that there is nothing to
    // create.
    for (const char *answer : {"abc", "0", "0.4"}) {
        ExpectDeleteQuestion(vb::vbYes);
        prompts.ExpectInputBox(QStringLiteral("Product Count"), QString(), QString::fromLatin1(answer), false, Match::Contains);
        mnuCreateTestData_Click();
    }
    // An empty answer ends the command in the same way.
    ExpectDeleteQuestion(vb::vbYes);
    prompts.ExpectInputBox(QStringLiteral("Product Count"), QString(), QString(), true, Match::Contains);
    mnuCreateTestData_Click();
    prompts.Verify();
    EXPECT_EQ(Products(), 1);
    // The warning was accepted four times, yet nothing was deleted and no backup was made: a count
    // of 0 stops the command before either.
    EXPECT_EQ(Backups(), 0);
}

TEST_F(DBToolsCommandsTest, CreateTestDataRoundsHalfToEven)
{
    ExpectDeleteQuestion(vb::vbYes);
    prompts.ExpectInputBox(QStringLiteral("Product Count"), QString(), QStringLiteral("2.5"), false, Match::Contains);
    mnuCreateTestData_Click();
    prompts.Verify();
    // 2.5 gives 2 products, where rounding half up would give 3. This checks the rule through the
    // whole command, down to the records made.
    EXPECT_EQ(Products(), 2);
}

} // namespace
} // namespace tb::test
