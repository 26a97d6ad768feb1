// Opening, closing, backing up, purging and compacting the program database.
#include "support/LifecycleFixture.h"

#include "core/zModINI.h"
#include "platform/vb/VbDate.h"

#include <QFile>
#include <QRegularExpression>
#include "support/LockClock.h"
#include <functional>
#include <utility>

using namespace tb;
using tb::test::Match;

namespace {

// Runs the open, close, backup, purge and compact routines on real files and checks what they
// leave behind: the return value, globals such as blnDBOpen, the backup folder, the log, the
// LastBackup setting and the message boxes. A test first makes a database or leaves it missing,
// then queues the boxes it expects, because they must be known before the call that raises them.
// Time comes from a settable clock whose Start() is 5 March 2024, 14:07:09, so stamps in file
// names and ages in days can be compared exactly. The helpers below prepare aged files and read
// results back.
class DBLifecycleTest : public test::LifecycleFixture {
protected:
    // A file in the backup folder whose last change lies `daysAgo` days before the clock.
    void OldFile(const QString &name, int daysAgo)
    {
        const QString path = strBackupFolder + name;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        // The byte has to reach the disk before the time is set; written out later, at close, it
        // would move the modification time back to now.
        f.flush();
        ASSERT_TRUE(f.setFileTime(Start().addDays(-daysAgo), QFileDevice::FileModificationTime));
    }
    // Joins the names into one string, so a single comparison checks which files exist, how many
    // there are and their order. In that order '-' comes before '.', which puts "Tue-2.log_backup"
    // ahead of "Tue.ini_backup".
    QString Listing() const { return BackupFolderFiles().join(QStringLiteral(" | ")); }
    // An empty result is how the tests recognise that no backup has been recorded.
    QString LastBackupSetting() const
    {
        return ReadINI(QStringLiteral("Backup"), QStringLiteral("LastBackup"), QString(), QStringLiteral("-"));
    }
};

TEST(BackupNames, TimeStampFollowsTheTwelveHourClock)
{
    struct Case { QDateTime when; const char *stamp; };
    // The edges of the twelve-hour clock: hour 0 becomes 12 am, hour 12 stays 12 but turns pm, and
    // hour 14 becomes 02 pm. The year keeps two digits with a leading zero, so 2009 gives 09.
    const Case cases[] = {
        {QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)), "24-03-05 02-07-09pm Tue"},
        {QDateTime(QDate(2024, 3, 5), QTime(0, 0, 0)), "24-03-05 12-00-00am Tue"},
        {QDateTime(QDate(2024, 3, 5), QTime(12, 30, 1)), "24-03-05 12-30-01pm Tue"},
        {QDateTime(QDate(2009, 12, 31), QTime(11, 59, 59)), "09-12-31 11-59-59am Thu"},
    };
    for (const Case &c : cases) EXPECT_EQ(BackupTimeStamp(c.when), QString::fromLatin1(c.stamp));
}

TEST(BackupNames, OnlyBackupCopiesMatchThePattern)
{
    struct Case { const char *name; bool backup; };
    // The stem and the extension are free, as the README case without an extension shows. What
    // counts is a full stamp followed by the _backup ending: a date without a time fails, and so
    // does a full stamp that ends in plain .mdb.
    const Case cases[] = {
        {"TalBay-24-03-05 02-07-09pm Tue.mdb_backup", true},
        {"tallybay-25-03-07 02-05-09pm Fri.log_backup", true},
        {"README-24-03-05 02-07-09pm Tue_backup", true},
        {"TalBay.mdb", false},
        {"notes.txt", false},
        {"TalBay-24-03-05.mdb_backup", false},
        {"TalBay-24-03-05 02-07-09pm Tue.mdb", false},
    };
    for (const Case &c : cases) EXPECT_EQ(IsBackupCopyName(QString::fromLatin1(c.name)), c.backup) << c.name;
}

TEST_F(DBLifecycleTest, BackupIsAConsistentCopyWithSettingsAndLogTwins)
{
    MakeCurrentDatabase();
    ASSERT_TRUE(OpenDB(false));
    // Uncommitted work of another connection must not reach the copy.
    dao::Database other = dao::OpenDatabase(strDBFile);
    QString path;
    ASSERT_TRUE(BackupDB(strDBFile, path));
    // The database was open before the call; BackupDB closes it and leaves reopening to its
    // caller.
    EXPECT_FALSE(blnDBOpen);
    EXPECT_EQ(path, strBackupFolder + QStringLiteral("TalBay-24-03-05 02-07-09pm Tue.mdb_backup"));
    // The three copies share one stamp, which keeps a database copy together with the settings and
    // the log of the same moment. The path handed back names the database copy alone.
    EXPECT_EQ(Listing(), QStringLiteral("TalBay-24-03-05 02-07-09pm Tue.mdb_backup | tallybay-24-03-05 02-07-09pm Tue.ini_backup | "
                                        "tallybay-24-03-05 02-07-09pm Tue.log_backup"));
    EXPECT_EQ(Value(path, QStringLiteral("SELECT ProductName FROM Ze18Product WHERE ProductID = ?"), {"P1"}).ToString(),
              QStringLiteral("Primer Gray"));
    EXPECT_TRUE(Logged(QStringLiteral("Completed Database Backup")));
    other.Close();
}

TEST_F(DBLifecycleTest, BackupToAnUnwritableFolderFails)
{
    MakeCurrentDatabase();
    // A folder below a plain file can never be created, whoever runs the test.
    folder.Write(QStringLiteral("blocker"), "not a folder");
    strBackupFolder = folder.File(QStringLiteral("blocker/Backups/"));
    const QString msg = QStringLiteral("Backup failed - Unable to access designated backup location: ") + strBackupFolder;
    prompts.ExpectMsgBox(QStringLiteral("Backup Failed"), msg);
    QString path;
    EXPECT_FALSE(BackupDB(strDBFile, path));
    // On failure the path stays empty, so a caller can't mistake it for the name of a usable copy.
    EXPECT_TRUE(path.isEmpty());
    EXPECT_TRUE(Logged(QStringLiteral("*** ERROR: ") + msg));
}

TEST_F(DBLifecycleTest, BackupOfAMissingDatabaseReportsTheStep)
{
    // No database was made here, so the copy step itself fails. The text after the step's name is
    // left open, hence the partial match.
    prompts.ExpectMsgBox(QStringLiteral("DB Backup Failed"), QStringLiteral("Database backup failed - Copying DB to backup folder - "),
                         vb::vbOK, Match::Contains);
    QString path;
    EXPECT_FALSE(BackupDB(strDBFile, path));
    // Rules out a database copy, including a partial one; copies of the settings or the log are
    // not judged here.
    EXPECT_TRUE(BackupFolderFiles().filter(QStringLiteral(".mdb_backup")).isEmpty());
}

TEST_F(DBLifecycleTest, ScheduledBackupRunsOnceTheIntervalHasPassed)
{
    struct Case { const char *name; QString last; bool backup; };
    const QString generalFormat = QStringLiteral("M/d/yyyy h:mm:ss AP");
    // With an interval of 120 hours the limit itself counts as due: 119 hours is too early, 120 is
    // enough. A time in the future gives a negative age and so no backup, while an empty or
    // unreadable setting counts as due.
    const Case cases[] = {
        {"119 hours", Start().addSecs(-119 * 3600).toString(generalFormat), false},
        {"120 hours", Start().addSecs(-120 * 3600).toString(generalFormat), true},
        {"in the future", Start().addSecs(24 * 3600).toString(generalFormat), false},
        {"never", QString(), true},
        {"not a date", QStringLiteral("last Tuesday-ish"), true},
    };
    MakeCurrentDatabase();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Copies of the previous case must go, or the count of one or zero below would include
        // them.
        for (const QString &f : BackupFolderFiles()) QFile::remove(strBackupFolder + f);
        clock.Set(Start());
        WriteINI(QStringLiteral("Backup"), QStringLiteral("LastBackup"), c.last, QStringLiteral("-"));
        ScheduledBackup(120);
        EXPECT_EQ(BackupFolderFiles().filter(QStringLiteral(".mdb_backup")).size(), c.backup ? 1 : 0);
        if (c.backup) {
            QDateTime written;
            // Parsing the setting checks the moment it stands for, independent of the text format
            // it was written in.
            ASSERT_TRUE(vb::ParseDateText(LastBackupSetting(), &written)) << LastBackupSetting().toStdString();
            EXPECT_EQ(written, Start());
        } else {
            // When no backup is due, the old setting must survive unchanged; rewriting it would
            // push the next backup further away.
            EXPECT_EQ(LastBackupSetting(), c.last.trimmed());
        }
    }
}

// At a start with a log of 2 000 000 bytes and a backup due, the log's purge and the scheduled
// backup copy the log within the same second: each copy keeps its own name, and the new log's
// first line names the copy that holds the old history.
TEST_F(DBLifecycleTest, ALogPurgeAndABackupInTheSameSecondKeepBothCopies)
{
    MakeCurrentDatabase();
    // The marker line at the front shows later which copy holds the old log. With its 13 bytes the
    // log has 2 000 013 bytes in total.
    const QByteArray history = "old history\r\n" + QByteArray(2000000, 'h');
    folder.Write(QStringLiteral("tallybay.log"), history);
    // The purge must run first: its copy takes the plain name, so the backup's log copy has to
    // step aside to "-2".
    PurgeTextLog();
    ScheduledBackup(120);
    EXPECT_EQ(Listing(), QStringLiteral("TalBay-24-03-05 02-07-09pm Tue.mdb_backup | tallybay-24-03-05 02-07-09pm Tue-2.log_backup | "
                                        "tallybay-24-03-05 02-07-09pm Tue.ini_backup | tallybay-24-03-05 02-07-09pm Tue.log_backup"));
    const QString kept = strBackupFolder + QStringLiteral("tallybay-24-03-05 02-07-09pm Tue.log_backup");
    // Compares the start only, so lines logged after the history but before the copy do no harm.
    EXPECT_TRUE(FileBytes(kept).startsWith(history));
    EXPECT_TRUE(Logged(QStringLiteral("it was backed up to ") + kept));
    const QByteArray second = FileBytes(strBackupFolder + QStringLiteral("tallybay-24-03-05 02-07-09pm Tue-2.log_backup"));
    EXPECT_TRUE(second.contains("it was backed up to")) << "the new log, as it was at the backup";
    EXPECT_FALSE(second.contains("old history"));
    // Every copy is a backup copy to the purge of old ones and to the restore window.
    for (const QString &name : BackupFolderFiles()) EXPECT_TRUE(IsBackupCopyName(name)) << name.toStdString();
}

TEST_F(DBLifecycleTest, ScheduledBackupNeverRunsOnARemoteClient)
{
    MakeCurrentDatabase();
    // No earlier backup is recorded, so one would be due; the remote flag alone is what holds it
    // back.
    blnRemoteClient = 1;
    ScheduledBackup(120);
    EXPECT_TRUE(BackupFolderFiles().isEmpty());
    EXPECT_TRUE(LastBackupSetting().isEmpty());
}

TEST_F(DBLifecycleTest, FailedScheduledBackupIsTriedAgainNextStart)
{
    // No database: nothing to back up, and nothing recorded either.
    ScheduledBackup(120);
    // Recording a failed run would make the next start believe a backup exists and wait out the
    // whole interval.
    EXPECT_TRUE(LastBackupSetting().isEmpty());

    MakeCurrentDatabase();
    folder.Write(QStringLiteral("blocker"), "not a folder");
    strBackupFolder = folder.File(QStringLiteral("blocker/Backups/"));
    prompts.ExpectMsgBox(QStringLiteral("Backup Failed"), QStringLiteral("Backup failed - Unable to access"), vb::vbOK,
                         Match::Contains);
    ScheduledBackup(120);
    EXPECT_TRUE(LastBackupSetting().isEmpty());
}

TEST_F(DBLifecycleTest, PurgeDeletesAtMost299OldBackupCopiesAndNothingElse)
{
    // The names run from 01-00-00 to 01-05-49, one per second, so the 350 files are distinct. At
    // 40 days they lie past the 30-day limit.
    for (int i = 0; i < 350; ++i)
        OldFile(QStringLiteral("TalBay-24-01-24 01-%1-%2am Wed.mdb_backup")
                    .arg(i / 60, 2, 10, QLatin1Char('0'))
                    .arg(i % 60, 2, 10, QLatin1Char('0')),
                40);
    OldFile(QStringLiteral("notes.txt"), 400);
    OldFile(QStringLiteral("TalBay-24-03-01 01-00-00am Fri.mdb_backup"), 4);
    // The stamp in this name, 1 am, is earlier than the cut-off at 2:07:09 PM that day, yet the
    // file stays: the age is taken from the modification time, not from the name.
    OldFile(QStringLiteral("TalBay-24-02-04 01-00-00am Sun.mdb_backup"), 30);   // not older than the cut-off

    DeleteOldBackups(30);
    // One run stops at 299 deletions, so 51 old copies remain beside the three files that must be
    // kept, 54 in total.
    EXPECT_EQ(BackupFolderFiles().size(), 350 - 299 + 3);
    EXPECT_EQ(CountLog(QStringLiteral("Deleting backup file ")), 299);
    EXPECT_EQ(CountLog(QStringLiteral("Deleting old backup files more than 30 days old (prior to 2/4/2024 2:07:09 PM)")), 1);

    // The second run takes the remaining 51 and leaves the three.
    DeleteOldBackups(30);
    EXPECT_EQ(Listing(), QStringLiteral("TalBay-24-02-04 01-00-00am Sun.mdb_backup | TalBay-24-03-01 01-00-00am Fri.mdb_backup | "
                                        "notes.txt"));
    const int before = LogLines().size();
    DeleteOldBackups(30);
    EXPECT_EQ(LogLines().size(), before);     // nothing to do: no log line
}

TEST_F(DBLifecycleTest, MissingDatabaseIsMadeFromTheTemplateSilently)
{
    ASSERT_TRUE(OpenDB(true));
    EXPECT_TRUE(blnDBOpen);
    EXPECT_TRUE(QFile::exists(strDBFile));
    EXPECT_TRUE(Logged(QStringLiteral("The primary database file ") + strDBFile +
                       QStringLiteral(" does not exist.  Copying from empty database.")));
    EXPECT_TRUE(Logged(QStringLiteral("Database copied successfully as ") + strDBFile));
    EXPECT_EQ(RowCount(QStringLiteral("ZE18POStatus")), 3);
    EXPECT_EQ(lngDBVersion, lngEmptyDBVersion);
    EXPECT_TRUE(prompts.History().empty());
}

TEST_F(DBLifecycleTest, MissingDatabaseAndTemplateGiveTwoMessages)
{
    QFile::remove(EmptyTemplatePath());
    // The boxes come in this order: the failed copy of the template is told first, then the open
    // finds that there is still no database.
    prompts.ExpectMsgBox(QStringLiteral("Missing DB File or Copy Error"),
                         QStringLiteral("Unable to copy the empty database file to ") + strDBFile)
        .ExpectMsgBox(QStringLiteral("Missing DB File"), QStringLiteral("The database file is missing.  File = ") + strDBFile);
    EXPECT_FALSE(OpenDB(true));
    EXPECT_FALSE(blnDBOpen);
}

TEST_F(DBLifecycleTest, VersionCheckRefusesNewerDatabasesAndMissingTemplates)
{
    MakeCurrentDatabase();
    // Newer than the template: an older program was installed over a newer one.
    test::RawSql(strDBFile, QStringLiteral("UPDATE Ze18Version SET DBVersion = DBVersion + 1;"));
    prompts.ExpectMsgBox(QStringLiteral("Old Version Installed (downgrade)"),
                         QStringLiteral("You have installed an older version of Tallybay Pro on this computer.  It may not "
                                        "function properly.  Please immediately contact support for assistance."));
    EXPECT_FALSE(OpenDB(true));
    EXPECT_FALSE(blnDBOpen);
    EXPECT_TRUE(Logged(QStringLiteral("  DB Version = %1, EXE DB Version = %2").arg(TemplateVersion() + 1).arg(TemplateVersion())));
    // Settles the downgrade box here, so that it can't be confused with the one expected in the
    // second half.
    prompts.Verify();

    // No template at all is a broken installation, not a downgrade.
    QFile::remove(EmptyTemplatePath());
    // The database still carries the raised version number, but without a template there is
    // nothing to compare it with, so this message replaces the downgrade one.
    prompts.ExpectMsgBox(QStringLiteral("Missing Empty Database"), QStringLiteral("The empty database file ") + EmptyTemplatePath(),
                         vb::vbOK, Match::Contains);
    EXPECT_FALSE(OpenDB(true));
    EXPECT_FALSE(blnDBOpen);
    EXPECT_TRUE(Logged(QStringLiteral("The empty database does not exist - ") + EmptyTemplatePath()));
}

TEST_F(DBLifecycleTest, OpenWhileOpenAndCloseAlwaysSucceed)
{
    MakeCurrentDatabase();
    // A reference, not a copy, so the entries added by the calls below are seen at the end.
    const QStringList &unloads = services.unloads;
    CloseDB();                               // closing a closed database is harmless
    ASSERT_TRUE(OpenDB(true));
    // A second open finds it open: no version check, even with a template that is gone.
    QFile::remove(EmptyTemplatePath());
    EXPECT_TRUE(OpenDB(true));
    CloseDB();
    EXPECT_FALSE(blnDBOpen);
    EXPECT_FALSE(dbMain.IsOpen());
    // One entry for each of the two CloseDB calls, including the first, which found nothing open.
    EXPECT_EQ(unloads.size(), 2);
    EXPECT_TRUE(unloads.join(QString()).isEmpty());      // nothing kept beyond the four lasting windows
}

TEST_F(DBLifecycleTest, CompactReplacesTheDatabaseAndReopensIt)
{
    MakeCurrentDatabase();
    // Writes 2000 rows of 500 characters, about a million in all, and drops the table again.
    // SQLite keeps the emptied pages in the file, which gives the compaction something to shrink.
    test::RawSql(strDBFile, QStringLiteral("CREATE TABLE Scratch (x TEXT); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                                           "SELECT i + 1 FROM n WHERE i < 2000) INSERT INTO Scratch SELECT "
                                           "printf('%0500d', i) FROM n; DROP TABLE Scratch;"));
    const qint64 before = QFileInfo(strDBFile).size();
    QString backup;
    ASSERT_TRUE(RepairCompactDB(strDBFile, backup));
    EXPECT_TRUE(blnDBOpen);
    EXPECT_LT(QFileInfo(strDBFile).size(), before);
    EXPECT_FALSE(QFile::exists(CompactWorkFile()));
    // The backup has the size from before the compaction, so it was taken from the original file
    // and not from the rebuilt one.
    EXPECT_EQ(QFileInfo(backup).size(), before);
    EXPECT_EQ(GetDBField(QStringLiteral("Ze18Product"), QStringLiteral("ProductID = ?"), QStringLiteral("ProductName"), {"P1"})
                  .ToString(),
              QStringLiteral("Primer Gray"));
}

TEST_F(DBLifecycleTest, CompactWithAnUnwritableBackupFolderLeavesTheDatabase)
{
    MakeCurrentDatabase();
    const QByteArray original = FileBytes(strDBFile);
    folder.Write(QStringLiteral("blocker"), "not a folder");
    strBackupFolder = folder.File(QStringLiteral("blocker/Backups/"));
    prompts.ExpectMsgBox(QStringLiteral("Compact Failed"),
                         QStringLiteral("Compact failed - Unable to access designated backup location: ") + strBackupFolder);
    QString backup;
    EXPECT_FALSE(RepairCompactDB(strDBFile, backup));
    EXPECT_TRUE(blnDBOpen);
    // Closed first, so the bytes are compared with no connection of the program still on the file.
    CloseDB();
    EXPECT_EQ(FileBytes(strDBFile), original);
}

TEST_F(DBLifecycleTest, SelectDatabaseFileKeepsTheInitialFileWhenCancelled)
{
    prompts.ExpectOpenFile(QStringLiteral("Select File"), QString());
    // Starts at the opposite of the expected result, so the check fails if the call leaves the
    // flag alone.
    bool cancelled = false;
    EXPECT_EQ(SelectDatabaseFile(strDBFile, cancelled), strDBFile);
    EXPECT_TRUE(cancelled);

    prompts.ExpectOpenFile(QStringLiteral("Select File"), folder.File(QStringLiteral("Other.mdb")));
    cancelled = false;
    EXPECT_EQ(SelectDatabaseFile(strDBFile, cancelled), folder.File(QStringLiteral("Other.mdb")));
    EXPECT_FALSE(cancelled);
}

} // namespace

namespace {

using test::LockClock;

// A start while another workstation writes: the open and the version check wait the lock out as
// the retry rule waits out any lock (ten tries, two seconds apart); a lock that outlasts them is
// told as the other workstation's lock, and nothing of the database is changed.
TEST_F(DBLifecycleTest, AStartWaitsOutAnotherWorkstationsLock)
{
    MakeCurrentDatabase();
    const struct {
        const char *name;
        const char *lock;          // what the other workstation holds
        const char *before;        // what the database holds first
        int heldMs;
        bool opens;
    } cases[] = {
        {"writing for 4 s", "BEGIN EXCLUSIVE", "", 4000, true},
        {"writing for 30 s", "BEGIN EXCLUSIVE", "", 30000, false},
        // Reads pass beside a reserved lock: the open goes through and the version check, which
        // must write the missing version row, meets the lock.
        {"version check for 30 s", "BEGIN IMMEDIATE", "DELETE FROM Ze18Version;", 30000, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CloseDB();
        ResetLifecycleState();
        ResetDBErrorHandler();
        // The added SELECT gives the cases with an empty first part a statement to run.
        test::RawSql(strDBFile, QString::fromLatin1(c.before) + QStringLiteral("SELECT 1;"));
        // Read after the preparation, so the third case compares against a file whose version row
        // is already gone.
        const QByteArray before = FileBytes(strDBFile);
        LockClock lockClock{Start()};
        sys::SetClock(&lockClock);
        sqlite3 *other = nullptr;
        ASSERT_EQ(sqlite3_open(strDBFile.toUtf8().constData(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, c.lock, nullptr, nullptr, nullptr), SQLITE_OK);
        lockClock.releaseAt = c.heldMs;
        // Lets go of the lock from within the simulated wait: at 4 s the open gets through, while
        // at 30 s the ten tries, about 20 s, are already used up.
        lockClock.release = [other] { sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr); };
        if (!c.opens)
            prompts.ExpectMsgBox(QStringLiteral("Database Locked"),
                                 QStringLiteral("Unable to open the database.  Another workstation is writing to the database file ") +
                                     strDBFile + QStringLiteral(" and still holds its lock after 20 seconds."),
                                 vb::vbOK, Match::Contains);
        const bool opened = OpenDB(true);
        prompts.Verify();
        const int64_t waited = lockClock.MonotonicMs();
        // Must be cleared before the connection is closed below, because the function still holds
        // its handle.
        lockClock.release = nullptr;
        // Ends the lock in the cases that gave up. Where it was released during the wait there is
        // no transaction left, and the error SQLite returns is ignored.
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        EXPECT_EQ(opened, c.opens);
        EXPECT_EQ(blnDBOpen, c.opens);
        EXPECT_EQ(terminated, 0);
        EXPECT_FALSE(Logged(QStringLiteral("may be corrupted")));
        if (c.opens) {
            EXPECT_GE(waited, c.heldMs);
            EXPECT_LT(waited, c.heldMs + 4000) << "opened once the lock went";
        } else {
            EXPECT_GE(waited, 20000);
            EXPECT_LT(waited, 30000) << "gave up after the rule's tries";
            EXPECT_FALSE(Logged(QStringLiteral("needs to be updated")));
            CloseDB();
            // In the third case this also shows that the missing version row was not written.
            EXPECT_EQ(FileBytes(strDBFile), before) << "nothing changed";
            EXPECT_TRUE(BackupFolderFiles().isEmpty()) << "no update began";
        }
        // lockClock ends with this pass of the loop, so the fixture's clock must be back in place
        // before then.
        sys::SetClock(&clock);
    }
}

} // namespace
