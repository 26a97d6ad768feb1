/*
 * Exercises the restore window, from the backup copies it lists to what a restore leaves on disk.
 * The fixture fills a temporary backup folder with real databases of known age, and the tests open
 * the window on it, script the expected message boxes in order and call RestoreNow. They then read
 * the target file back and look at ends, which separates a restored database (1) from a refusal or
 * a settings file (0). One test swaps the scripted answers for real boxes clicked by a timer, and
 * the last two go through the running program's own menu. Prompts have to be queued before the
 * call that raises them, because that call runs through all its boxes before it returns.
 */
#include "StartupFixture.h"

#include "core/ModDB.h"
#include "core/ModDBFileLock.h"
#include "core/ModMain.h"
#include "core/ModSettings.h"
#include "db_tools/ModDBTools.h"
#include "platform/grid/FlexGrid.h"
#include "shell/ModStartup.h"
#include "db_tools/frmRestore.h"
#include "core/ModDBLifecycle.h"
#include "platform/dao/Recordset.h"
#include "shell/frmMain.h"

#include "schema/Schema.h"

#include "platform/forms/Prompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <map>
#include <QMessageBox>
#include <QTimer>
#include <sqlite3.h>

namespace tb::test {
namespace {

using forms::Forms;

TEST(RestoreNames, DisplayNameAndSize)
{
    // The stamp from the first "-" up to the ending is dropped and "_backup" is taken off the
    // ending, so three different kinds of copy all get back the name of the file they were made
    // from.
    const struct { const char *file, *shown; } names[] = {
        {"TalBay-25-03-07 02-05-09pm Fri.mdb_backup", "TalBay.mdb"},
        {"tallybay-25-03-07 02-05-09pm Fri.ini_backup", "tallybay.ini"},
        {"tallybay-25-03-07 02-05-09pm Fri.log_backup", "tallybay.log"},
        {"notes.txt", "notes.txt.txt"},   // no "-": the whole name and its extension again
    };
    for (const auto &n : names) EXPECT_EQ(RestoreDisplayName(QString::fromLatin1(n.file)), QString::fromLatin1(n.shown));
    // The pairs fit whole units of 1024 bytes rounded down, with 1 as the least: 2047 still shows
    // 1, 2048 shows 2, and an empty file shows 1 rather than 0.
    const struct { qint64 bytes; int32_t k; } sizes[] = {{0, 1}, {100, 1}, {2047, 1}, {2048, 2}, {1048576, 1024}};
    for (const auto &s : sizes) EXPECT_EQ(RestoreSizeK(s.bytes), s.k) << s.bytes;
}

// Every test here starts from three whole databases dated one to three days back and one settings
// copy dated now. The settings copy is therefore the newest file of all, while Friday's is the
// newest database.
class RestoreTest : public StartupFixture {
protected:
    void SetUp() override
    {
        StartupFixture::SetUp();
        strAppPath = folder.Path() + QStringLiteral("/");
        strBackupFolder = folder.File(QStringLiteral("Backups/"));
        strProgramTitle = QStringLiteral("Tallybay Pro");
        strLogFile = folder.File(QStringLiteral("tallybay.log"));
        // The copies are written in the order Wednesday, Friday, Thursday, so a list that merely
        // kept the order of creation would not pass for newest first.
        Put(QStringLiteral("TalBay-25-03-05 09-00-00am Wed.mdb_backup"), Database("Wed", 0), -3);
        // The bytes are kept while they are written, so tests can compare a restored file with
        // them exactly. The 400 products are in this copy and not in the other two.
        Put(QStringLiteral("TalBay-25-03-07 09-00-00am Fri.mdb_backup"), newest = Database("Fri", 400), -1);
        Put(QStringLiteral("TalBay-25-03-06 09-00-00am Thu.mdb_backup"), Database("Thu", 0), -2);
        Put(QStringLiteral("tallybay-25-03-07 09-00-00am Fri.ini_backup"), "[EULA]\r\nAgree=1\r\n", 0);
    }
    // Writes a file into the backup folder and dates it `days` from now, negative for the past.
    // The time is set after the write, since writing would itself move it to the present, and
    // setFileTime needs the file open. A failed ASSERT leaves this helper but does not stop the
    // test that called it.
    void Put(const QString &name, const QByteArray &bytes, int days)
    {
        folder.Write(QStringLiteral("Backups/") + name, bytes);
        QFile f(folder.File(QStringLiteral("Backups/") + name));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(QDateTime::currentDateTime().addDays(days), QFileDevice::FileModificationTime);
    }
    // A whole database of this program: the template with one class named `name` and `rows` more.
    QByteArray Database(const char *name, int rows)
    {
        // The database is built beside the backup folder, not in it, so the half-made file can
        // never turn up in the list.
        const QString path = folder.File(QStringLiteral("made.mdb"));
        // QFile::copy does not overwrite, so a file left from an earlier call would make the next
        // one fail.
        QFile::remove(path);
        // EXPECT and not ASSERT throughout, because ASSERT returns without a value and this
        // function has to return bytes.
        EXPECT_TRUE(QFile::copy(folder.File(schema::TemplateFileName()), path));
        // The copy takes over the template's permissions; if that is read-only, the inserts below
        // would fail without this.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        sqlite3 *db = nullptr;
        EXPECT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        // The recursive part yields its first row, 1, whatever the limit is, so with rows = 0 it
        // is the last WHERE (0 > 0) that keeps the product table empty. With rows = 400 it yields
        // 1 to 400 and the products X1 to X400.
        const QByteArray sql = "INSERT INTO Ze18Class (ClassID, ClassName) VALUES (1, '" + QByteArray(name) +
                               "'); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                               QByteArray::number(rows) + ") INSERT INTO Ze18Product (ProductID, ProductName) SELECT 'X' || i, "
                               "'Item ' || i FROM n WHERE " + QByteArray::number(rows) + " > 0;";
        EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        // The connection is closed before the file is read, so the bytes are those of a finished
        // database that nobody holds open.
        sqlite3_close(db);
        QByteArray bytes = folder.Read(QStringLiteral("made.mdb"));
        QFile::remove(path);
        return bytes;
    }
    QByteArray newest;
    // Reads one column from row 1 down, as row 0 holds the headings. An empty list gives an empty
    // result, and index i in the result is grid row i + 1.
    static QStringList Column(grid::FlexGrid *g, int col)
    {
        QStringList out;
        for (int r = 1; r < g->Rows(); ++r) out << g->TextMatrix(r, col);
        return out;
    }
};

TEST_F(RestoreTest, ListsDatabaseCopiesNewestFirstAndAllFilesOnRequest)
{
    frmRestore *w = Forms::Get<frmRestore>();
    EXPECT_EQ(w->grdData->TextMatrix(0, 2), QStringLiteral("File Size (K)"));
    EXPECT_EQ(Column(w->grdData, 0), QStringList(3, QStringLiteral("TalBay.mdb")));
    EXPECT_EQ(Column(w->grdData, 2).first(), QString::number(RestoreSizeK(newest.size())));
    EXPECT_TRUE(Column(w->grdData, 3).first().endsWith(QStringLiteral("Fri.mdb_backup")));
    // Column 3 holds the full path of each copy. It is hidden from the user, but the tests read it
    // to tell apart rows that all show the same name.
    EXPECT_TRUE(w->grdData->ColHidden(3));
    EXPECT_FALSE(w->cmdView->Enabled());
    w->chkAllFiles->SetValue(1);
    // One heading row, three databases and the settings copy make 5. The settings copy comes first
    // because it is dated now.
    EXPECT_EQ(w->grdData->Rows(), 5);
    EXPECT_EQ(w->grdData->TextMatrix(1, 0), QStringLiteral("tallybay.ini"));
    EXPECT_TRUE(w->cmdView->Enabled());
}

// What interrupted backups and other programs leave in the folder is never offered: it could only
// replace the live database with nothing. A copy spoilt after it was listed is refused before the
// live file is touched.
TEST_F(RestoreTest, OnlyWholeDatabasesAreListedAndAnythingElseIsRefused)
{
    const struct {
        const char *name;
        QByteArray bytes;
    } others[] = {
        {"TalBay-25-03-08 09-00-00am Sat.mdb_backup", QByteArray()},                         // an empty claim
        {"TalBay-25-03-08 09-00-01am Sat.mdb_backup.part", newest.left(newest.size() / 2)},   // a copy cut off
        {"TalBay-25-03-08 09-00-01am Sat.mdb_backup.part-journal", QByteArray(512, 'j')},
        {"TalBay-25-03-08 09-00-02am Sat.mdb_backup", newest.left(newest.size() / 2)},        // cut short
        {"TalBay-25-03-08 09-00-03am Sat.mdb_backup", QByteArray("SQLite format 3") + QByteArray(4000, '\0')},
        {"notes.txt", QByteArray("notes")},
    };
    // All of these are dated now, later than Friday's copy, so one that slipped through the filter
    // would take the first row and be the one offered for restoring.
    for (const auto &o : others) Put(QString::fromLatin1(o.name), o.bytes, 0);
    frmRestore *w = Forms::Get<frmRestore>();
    EXPECT_EQ(Column(w->grdData, 0), QStringList(3, QStringLiteral("TalBay.mdb")));
    EXPECT_TRUE(Column(w->grdData, 3).first().endsWith(QStringLiteral("Fri.mdb_backup")));
    // Joined without a separator, the condition cells give an empty text only if each of them is
    // empty.
    EXPECT_EQ(Column(w->grdData, 4).join(QString()), QString());
    // With all files, the byte copies of a damaged database (the cut and the spoilt one) show as
    // what they are; the empty claim and a backup's work files never show.
    w->chkAllFiles->SetValue(1);
    // Keyed by file name, because the files dated now lie moments apart and their order in the
    // list is not what is being tested.
    std::map<QString, QString> condition;
    for (int r = 1; r < w->grdData->Rows(); ++r) condition[QFileInfo(w->grdData->TextMatrix(r, 3)).fileName()] = w->grdData->TextMatrix(r, 4);
    // Seven entries: the four files of the set-up and three of the six added here. Comparing whole
    // maps also catches a row too many, so the empty claim, the .part file and its journal are
    // shown to be absent without being named.
    const std::map<QString, QString> expected = {
        {QStringLiteral("TalBay-25-03-05 09-00-00am Wed.mdb_backup"), QString()},
        {QStringLiteral("TalBay-25-03-06 09-00-00am Thu.mdb_backup"), QString()},
        {QStringLiteral("TalBay-25-03-07 09-00-00am Fri.mdb_backup"), QString()},
        {QStringLiteral("TalBay-25-03-08 09-00-02am Sat.mdb_backup"), QStringLiteral("byte copy of a damaged database")},
        {QStringLiteral("TalBay-25-03-08 09-00-03am Sat.mdb_backup"), QStringLiteral("byte copy of a damaged database")},
        {QStringLiteral("tallybay-25-03-07 09-00-00am Fri.ini_backup"), QString()},
        {QStringLiteral("notes.txt"), QString()},
    };
    EXPECT_EQ(condition, expected);
    w->chkAllFiles->SetValue(0);

    // The newest copy is spoilt after the window listed it.
    folder.Write(QStringLiteral("TalBay.mdb"), "current");
    const QString target = folder.File(QStringLiteral("TalBay.mdb"));
    // The path comes from the window's current row, so the file emptied is the very one the
    // restore is about to take. The window still lists it, as nothing has refreshed the grid.
    ASSERT_TRUE(QFile::resize(w->grdData->TextMatrix(w->grdData->Row(), 3), 0));
    // The order of a restore: a first question, the save dialog, a second question about the
    // chosen target, then the result. The refusal comes after the user has agreed to everything,
    // so the unchanged "current" below shows that the check precedes the replacement.
    prompts.ExpectMsgBox(QStringLiteral("Restore the selected file?"), QString(), vb::vbYes, Match::Contains)
        .ExpectSaveFile(QStringLiteral("Save File"), target)
        .ExpectMsgBox(QStringLiteral("Restore File"), QString(), vb::vbYes, Match::Contains)
        .ExpectMsgBox(QStringLiteral("Restore Failed"), QStringLiteral(" - it is not a whole Tallybay Pro database"), vb::vbOK,
                      Match::Contains);
    w->RestoreNow();
    prompts.Verify();
    EXPECT_EQ(folder.Read(QStringLiteral("TalBay.mdb")), QByteArray("current"));
    EXPECT_EQ(ends, 0);
}

TEST_F(RestoreTest, EmptyFolderAsksForASelection)
{
    // The fixture's copies stay where they are; the window is pointed at a folder that was not
    // made, and lists nothing but its heading row.
    strBackupFolder = folder.File(QStringLiteral("none/"));
    frmRestore *w = Forms::Get<frmRestore>();
    EXPECT_EQ(w->grdData->Rows(), 1);
    prompts.ExpectMsgBox(QStringLiteral("Select File"), QStringLiteral("Please select the backup file you want to restore."));
    w->cmdRestore->ClickByUser();
}

TEST_F(RestoreTest, DatabaseCopyIsRestoredAndTheProgramEnds)
{
    folder.Write(QStringLiteral("TalBay.mdb"), "current");
    // The target differs from the existing file in the case of its ending. Where the file system
    // tells case apart these are two files, so the result is read back under the chosen name.
    const QString target = folder.File(QStringLiteral("TalBay.MDB"));
    frmRestore *w = Forms::Get<frmRestore>();
    prompts.ExpectMsgBox(QStringLiteral("Restore the selected file?"), QStringLiteral("You are about to restore a backup file."),
                         vb::vbYes, Match::Contains)
        .ExpectSaveFile(QStringLiteral("Save File"), target)
        .ExpectMsgBox(QStringLiteral("Restore File"), QStringLiteral("Do you want to restore this file?"), vb::vbYes, Match::Contains)
        .ExpectMsgBox(QStringLiteral("Restore Completed"), QStringLiteral(" has been restored to ") + target, vb::vbOK, Match::Contains)
        .ExpectMsgBox(QStringLiteral("Exit When Done"), QStringLiteral("The software must exit."), vb::vbOK, Match::Contains);
    w->RestoreNow();
    EXPECT_EQ(folder.Read(QStringLiteral("TalBay.MDB")), newest);
    EXPECT_EQ(ends, 1);
}

TEST_F(RestoreTest, SettingsCopyRestoredKeepsTheProgramRunning)
{
    frmRestore *w = Forms::Get<frmRestore>();
    // The settings copy is not listed until all files are shown. Being the newest, it then heads
    // the list and is restored without a row being selected.
    w->chkAllFiles->SetValue(1);
    const QString target = folder.File(QStringLiteral("restored.ini"));
    prompts.ExpectMsgBox(QStringLiteral("Restore the selected file?"), QString(), vb::vbYes, Match::Contains)
        .ExpectSaveFile(QStringLiteral("Save File"), target)
        .ExpectMsgBox(QStringLiteral("Restore File"), QString(), vb::vbYes, Match::Contains)
        .ExpectMsgBox(QStringLiteral("Restore Completed"), QString(), vb::vbOK, Match::Contains)
        .ExpectMsgBox(QStringLiteral("Exit When Done"),
                      QStringLiteral("When you are done restoring files please exit Tallybay Pro and then restart to avoid any errors."));
    w->RestoreNow();
    EXPECT_EQ(folder.Read(QStringLiteral("restored.ini")), QByteArray("[EULA]\r\nAgree=1\r\n"));
    EXPECT_EQ(ends, 0);
}

TEST_F(RestoreTest, NoAnswerOrCancelChangesNothing)
{
    folder.Write(QStringLiteral("TalBay.mdb"), "current");
    frmRestore *w = Forms::Get<frmRestore>();
    // Three attempts, each stopped one step later: No to the first question, a save dialog left
    // without a name (the empty text), and No to the second question. The file is compared once at
    // the end, so a change made by any of them would show.
    prompts.ExpectMsgBox(QStringLiteral("Restore the selected file?"), QString(), vb::vbNo, Match::Contains);
    w->RestoreNow();
    prompts.ExpectMsgBox(QStringLiteral("Restore the selected file?"), QString(), vb::vbYes, Match::Contains)
        .ExpectSaveFile(QStringLiteral("Save File"), QString());
    w->RestoreNow();
    prompts.ExpectMsgBox(QStringLiteral("Restore the selected file?"), QString(), vb::vbYes, Match::Contains)
        .ExpectSaveFile(QStringLiteral("Save File"), folder.File(QStringLiteral("TalBay.mdb")))
        .ExpectMsgBox(QStringLiteral("Restore File"), QString(), vb::vbNo, Match::Contains);
    w->RestoreNow();
    EXPECT_EQ(folder.Read(QStringLiteral("TalBay.mdb")), QByteArray("current"));
}

TEST_F(RestoreTest, FailedCopyLeavesTheCurrentFileIntact)
{
    folder.Write(QStringLiteral("TalBay.mdb"), "current");
    frmRestore *w = Forms::Get<frmRestore>();
    QFile::remove(w->grdData->TextMatrix(w->grdData->Row(), 3));   // the copy vanished meanwhile
    prompts.ExpectMsgBox(QStringLiteral("Restore the selected file?"), QString(), vb::vbYes, Match::Contains)
        .ExpectSaveFile(QStringLiteral("Save File"), folder.File(QStringLiteral("TalBay.mdb")))
        .ExpectMsgBox(QStringLiteral("Restore File"), QString(), vb::vbYes, Match::Contains)
        .ExpectMsgBox(QStringLiteral("Restore Failed"), QStringLiteral("Unable to restore the file "), vb::vbOK, Match::Contains);
    w->RestoreNow();
    EXPECT_EQ(folder.Read(QStringLiteral("TalBay.mdb")), QByteArray("current"));
    // The failure is written to the log as well as shown, so it can still be found once the box is
    // closed.
    EXPECT_TRUE(QString::fromUtf8(folder.Read(QStringLiteral("tallybay.log"))).contains(QStringLiteral("*** ERROR: Unable to restore")));
}

// Another workstation has the database open: its file is never replaced under it (that copy would
// go on with the deleted file and lose its next save). The repair's in-use test refuses it.
TEST_F(RestoreTest, AFileAnotherWorkstationHoldsIsNotReplaced)
{
    folder.Write(QStringLiteral("TalBay.mdb"), "current");
    const QString target = folder.File(QStringLiteral("TalBay.mdb"));
    // A second lock object in this process plays the other workstation. Its shared hold on the
    // target is enough to keep the restore out, and it has to last until Release below.
    DBUseLock otherStation;
    ASSERT_TRUE(otherStation.AcquireShared(target, 0));
    frmRestore *w = Forms::Get<frmRestore>();
    prompts.ExpectMsgBox(QStringLiteral("Restore the selected file?"), QString(), vb::vbYes, Match::Contains)
        .ExpectSaveFile(QStringLiteral("Save File"), target)
        .ExpectMsgBox(QStringLiteral("Restore File"), QString(), vb::vbYes, Match::Contains)
        .ExpectMsgBox(QStringLiteral("Restore Failed"),
                      QStringLiteral(" - ") + FileInUseText(target) +
                          QStringLiteral("  Close Tallybay Pro on the other workstations and stop the handheld sync, then try "
                                         "again.  The target file has been left unchanged."),
                      vb::vbOK, Match::Contains);     // one full stop ends the reason
    w->RestoreNow();
    prompts.Verify();
    EXPECT_EQ(folder.Read(QStringLiteral("TalBay.mdb")), QByteArray("current"));
    // A refused restore leaves no working copy beside the target.
    EXPECT_FALSE(QFile::exists(target + QStringLiteral(".restoring")));
    EXPECT_EQ(ends, 0);
    // Once the other workstation has closed it, the same restore goes through.
    otherStation.Release();
    prompts.ExpectMsgBox(QStringLiteral("Restore the selected file?"), QString(), vb::vbYes, Match::Contains)
        .ExpectSaveFile(QStringLiteral("Save File"), target)
        .ExpectMsgBox(QStringLiteral("Restore File"), QString(), vb::vbYes, Match::Contains)
        .ExpectMsgBox(QStringLiteral("Restore Completed"), QString(), vb::vbOK, Match::Contains)
        .ExpectMsgBox(QStringLiteral("Exit When Done"), QString(), vb::vbOK, Match::Contains);
    w->RestoreNow();
    EXPECT_EQ(folder.Read(QStringLiteral("TalBay.mdb")), newest);
}

// The real boxes, answered by their first button (Yes, OK); the save dialog answers `target`. The
// refusal is kept, and saved with the window behind it in TB_SHOT_DIR when that is set.
class RestoreOnTheScreen : public forms::Prompts {
public:
    explicit RestoreOnTheScreen(QString target) : target_(std::move(target)) {}
    // The timer in Run clicks message boxes and nothing else, so the save dialog is answered here
    // without being shown.
    QString SaveFileName(const QString &, const QString &, const QString &) override { return target_; }
    // Text of the last "Restore Failed" box; stays empty if none came up.
    QString Refusal;

    // RestoreNow does not return while a box is open, but each box runs its own event loop, and
    // the timer fires inside it. That is how a box is read and clicked from the same thread that
    // is waiting for it.
    void Run(frmRestore *w)
    {
        vb::PromptHandler *scripted = vb::CurrentPromptHandler();
        vb::SetPromptHandler(this);
        QTimer poll;
        poll.setInterval(50);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            // Between two boxes there may be no modal widget, or one of another kind; that tick
            // does nothing and the next one looks again.
            if (!box || box->buttons().isEmpty()) return;
            if (box->windowTitle() == QLatin1String("Restore Failed")) {
                Refusal = box->text();
                box->adjustSize();
                const QString dir = qEnvironmentVariable("TB_SHOT_DIR");
                if (!dir.isEmpty()) box->grab().save(QDir(dir).filePath(QStringLiteral("restore-refused.png")));
            }
            // The text and picture are taken before this click, because it closes the box and lets
            // RestoreNow go on.
            box->buttons().first()->click();
        });
        poll.start();
        w->RestoreNow();
        poll.stop();
        // The earlier handler is put back because this object may go out of scope while the
        // program still asks questions, and because later prompts of the test are scripted again.
        vb::SetPromptHandler(scripted);
        // The window is pictured after the restore has returned, when the refused row already
        // carries its mark.
        const QString dir = qEnvironmentVariable("TB_SHOT_DIR");
        if (!dir.isEmpty()) w->grab().save(QDir(dir).filePath(QStringLiteral("restore-marked.png")));
    }

private:
    QString target_;
};

// A backup of the right length with damaged pages passes the quick look that lists it, but never
// replaces the live file: the engine's page check refuses it before the file is touched, the
// refusal names it and its row is marked. A whole one restores, and the replaced database waits
// in the backup folder.
TEST_F(RestoreTest, ADamagedBackupIsRefusedAndMarkedAndAWholeOneKeepsTheReplacedFile)
{
    QByteArray bytes = Database("Sat", 3000);
    // Bytes 16 and 17 of an SQLite file hold the page size, high byte first: 0x10 0x00 gives 4096.
    const int size = (uint8_t(bytes[16]) << 8) | uint8_t(bytes[17]);
    const int pages = int(bytes.size() / size);
    ASSERT_GT(pages, 60);
    // Overwrites 50 pages and leaves the length as it was. With the least count allowed, 61, these
    // are pages 6 to 55 counted from 0, so the header page and the last five stay intact and a
    // look at the header or the size finds nothing wrong.
    for (int p = pages - 55; p < pages - 5; ++p) bytes.replace(qsizetype(p) * size, size, QByteArray(size, char(0x5A)));
    const QString damaged = QStringLiteral("TalBay-25-03-08 09-00-00am Sat.mdb_backup");
    Put(damaged, bytes, 0);
    // The class name "Live" occurs in no backup, so it identifies this database when it is looked
    // for in the backup folder at the end.
    const QByteArray live = Database("Live", 10);
    folder.Write(QStringLiteral("TalBay.mdb"), live);
    const QString target = folder.File(QStringLiteral("TalBay.mdb"));

    frmRestore *w = Forms::Get<frmRestore>();
    ASSERT_TRUE(w->grdData->TextMatrix(w->grdData->Row(), 3).endsWith(damaged)) << "listed first and chosen";
    RestoreOnTheScreen screen(target);
    screen.Run(w);
    EXPECT_TRUE(screen.Refusal.startsWith(QStringLiteral("Unable to restore the file ") + strBackupFolder + damaged))
        << screen.Refusal.toStdString();
    EXPECT_TRUE(screen.Refusal.contains(QStringLiteral("it is damaged: the database engine's page check found")))
        << screen.Refusal.toStdString();
    EXPECT_EQ(folder.Read(QStringLiteral("TalBay.mdb")), live) << "the live file was touched";
    EXPECT_EQ(w->grdData->TextMatrix(w->grdData->Row(), 4), QStringLiteral("DAMAGED - do not restore"));
    // Four files from the set-up and the damaged one make 5. Files the system counts as hidden are
    // not in this listing.
    EXPECT_EQ(QDir(strBackupFolder).entryList(QDir::Files).size(), 5) << "nothing was copied for a refused restore";
    w->RefreshGrid();
    EXPECT_EQ(Column(w->grdData, 4).count(QStringLiteral("DAMAGED - do not restore")), 1) << "the mark outlives a refresh";
    EXPECT_EQ(ends, 0);
    // ... and a restart: a new window finds it marked without being asked again; a copy under the
    // same name made since is not taken for the damaged one.
    const auto markedAfterARestart = [&] {
        // Unloading and fetching the window again stands for a restart. `w` is captured by
        // reference and replaced, so the rest of the test works on the new window and not on the
        // unloaded one.
        w->Unload();
        w = Forms::Get<frmRestore>();
        const QStringList files = Column(w->grdData, 3), marks = Column(w->grdData, 4);
        QStringList marked;
        for (qsizetype i = 0; i < files.size(); ++i)
            if (marks[i] == QStringLiteral("DAMAGED - do not restore")) marked << QFileInfo(files[i]).fileName();
        return marked;
    };
    EXPECT_EQ(markedAfterARestart(), QStringList{damaged});
    w->chkAllFiles->SetValue(1);
    // Even the list of all files keeps the program's own record of damaged copies out of the
    // user's sight.
    EXPECT_FALSE(Column(w->grdData, 3).join(QStringLiteral("|")).contains(QStringLiteral(".tallybay-damaged")));
    w->chkAllFiles->SetValue(0);
    const QByteArray damagedBytes = folder.Read(QStringLiteral("Backups/") + damaged);
    // A whole database under the damaged one's name: the mark has to follow the file's content or
    // date, not its name alone. The damaged bytes are put back afterwards.
    Put(damaged, Database("Sat", 5), 0);
    EXPECT_TRUE(markedAfterARestart().isEmpty());
    Put(damaged, damagedBytes, 0);

    // The whole Friday copy goes through, and the database it replaced is kept.
    const QStringList listed = Column(w->grdData, 3);
    // indexOf counts from 0 and the grid's data starts at row 1, hence the 1 added: Saturday's
    // copy is index 0, Friday's is index 1 and so row 2. The row must be chosen here, since
    // Saturday's heads the list.
    w->grdData->Select(1 + int(listed.indexOf(strBackupFolder + QStringLiteral("TalBay-25-03-07 09-00-00am Fri.mdb_backup"))), 0);
    prompts.ExpectMsgBox(QStringLiteral("Restore the selected file?"), QString(), vb::vbYes, Match::Contains)
        .ExpectSaveFile(QStringLiteral("Save File"), target)
        .ExpectMsgBox(QStringLiteral("Restore File"), QString(), vb::vbYes, Match::Contains)
        .ExpectMsgBox(QStringLiteral("Restore Completed"), QStringLiteral(".  The replaced file was saved as ") + strBackupFolder,
                      vb::vbOK, Match::Contains)
        .ExpectMsgBox(QStringLiteral("Exit When Done"), QString(), vb::vbOK, Match::Contains);
    w->RestoreNow();
    prompts.Verify();
    EXPECT_EQ(folder.Read(QStringLiteral("TalBay.mdb")), newest);
    QStringList kept = QDir(strBackupFolder).entryList({QStringLiteral("TalBay-*.mdb_backup")}, QDir::Files);
    // Takes out the copies the test itself made, leaving the one saved by the restore. Both date
    // and weekday are compared, because a copy saved on a Friday would be dropped if the weekday
    // alone decided.
    for (const QString &day : {QStringLiteral("Wed"), QStringLiteral("Thu"), QStringLiteral("Fri"), QStringLiteral("Sat")})
        kept.removeIf([&](const QString &name) { return name.startsWith(QStringLiteral("TalBay-25-03-0")) && name.contains(day); });
    ASSERT_EQ(kept.size(), 1) << kept.join(QStringLiteral(", ")).toStdString();
    sqlite3 *db = nullptr;
    // Opened read-only, so a wrong path fails here instead of creating an empty database.
    ASSERT_EQ(sqlite3_open_v2((strBackupFolder + kept.first()).toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "SELECT ClassName FROM Ze18Class", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    // The saved copy holds the class of the replaced database and not "Fri", so it was taken
    // before the new content went in.
    EXPECT_STREQ(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)), "Live");
    // The statement goes first, as sqlite3_close refuses to close a connection that still has one.
    sqlite3_finalize(st);
    sqlite3_close(db);
}

TEST_F(RestoreTest, QuickRestoreClosesTheDatabaseWhileTheWindowIsUp)
{
    AgreeEULA();
    ASSERT_TRUE(SubMain());
    ASSERT_TRUE(blnDBOpen);
    // Starts as true, so the test also fails if the window never comes up and the callback does
    // not run.
    bool openWhileShown = true;
    modals.Expect(QStringLiteral("frmRestore"), [&](forms::Form *f) {
        openWhileShown = blnDBOpen;
        static_cast<frmRestore *>(f)->cmdClose->ClickByUser();
    });
    mnuRestoreDB_Click();
    EXPECT_FALSE(openWhileShown);
    // Closing the window without restoring anything leaves the database open again, as it was
    // before the menu was used.
    EXPECT_TRUE(blnDBOpen);
}


TEST_F(RestoreTest, QuickBackupThenQuickRestoreBringsBackTheOldNameAfterARestart)
{
    AgreeEULA();
    ASSERT_TRUE(SubMain());
    frmMain *main = Forms::Get<frmMain>();
    // Class 77 is "Paint" when the backup is made and is renamed to "Body" after it, so reading
    // "Paint" at the end can come from nothing but the restored copy.
    dbMain.Execute(QStringLiteral("INSERT INTO Ze18Class (ClassID, ClassName) VALUES (?, ?)"), {77, QStringLiteral("Paint")});
    prompts.ExpectMsgBox(QStringLiteral("Backup?"), QStringLiteral("IMPORTANT: Backups"), vb::vbOK, Match::Contains)
        .ExpectMsgBox(QStringLiteral("Finished"), QStringLiteral("Backup of database completed successfully."));
    main->Menu("mnuBackupDB")->Trigger();
    prompts.Verify();
    ASSERT_TRUE(blnDBOpen);
    dbMain.Execute(QStringLiteral("UPDATE Ze18Class SET ClassName = ? WHERE ClassID = ?"), {QStringLiteral("Body"), 77});
    // The save dialog answers with the program's own database file, so the restore replaces the
    // one that was in use until the menu closed it.
    const QString target = strDBFile;
    modals.Expect(QStringLiteral("frmRestore"), [&](forms::Form *f) {
        auto *w = static_cast<frmRestore *>(f);
        prompts.ExpectMsgBox(QStringLiteral("Restore the selected file?"), QString(), vb::vbYes, Match::Contains)
            .ExpectSaveFile(QStringLiteral("Save File"), target)
            .ExpectMsgBox(QStringLiteral("Restore File"), QString(), vb::vbYes, Match::Contains)
            .ExpectMsgBox(QStringLiteral("Restore Completed"), QString(), vb::vbOK, Match::Contains)
            .ExpectMsgBox(QStringLiteral("Exit When Done"), QStringLiteral("The software must exit."), vb::vbOK,
                          Match::Contains);
        // No row is selected: the backup made a moment ago is newer than the three from the set-up
        // and so heads the list.
        w->RestoreNow();
        // A database restore ends in the program's exit, which may already have unloaded the
        // window; Close is clicked just when it is still there.
        if (w->IsLoaded()) w->cmdClose->ClickByUser();
    });
    main->Menu("mnuRestoreDB")->Trigger();
    prompts.Verify();
    EXPECT_EQ(ends, 1);
    // The next start reads the restored file.
    CloseDB();
    // Opened afresh, so the query reads the file now on disk and not anything an earlier
    // connection had read.
    ASSERT_TRUE(OpenDB(true));
    dao::Recordset rs = dbMain.OpenRecordset(QStringLiteral("SELECT ClassName FROM Ze18Class WHERE ClassID = ?"), {77});
    ASSERT_FALSE(rs.EOF());
    EXPECT_EQ(rs.Fields(0).Value().ToString(), QStringLiteral("Paint"));
    rs.Close();
}

} // namespace
} // namespace tb::test
