// The version check, the update of older databases by recovery, and the user's Recover command.
#include "support/LifecycleFixture.h"
#include "core/zModLog.h"

#include <QFile>
#include <QRegularExpression>

using namespace tb;
using tb::test::Match;

namespace {

// Runs the open, update and recovery code against real database files in a test folder and checks
// three results: what the user was told, what the log holds and what is in the file afterwards. A
// test typically builds a database, damages it or gives it an old version, scripts the expected
// message boxes on prompts, and only then calls OpenDB, RecoverDatabase or RunRecovery. The
// results are then read from the file by path through Db and Rows. The tests share the program's
// global state, such as strDBFile, lngDBVersion and terminated, so those that call RunRecovery
// directly set lngDBVersion themselves first.
class DBUpdateTest : public test::LifecycleFixture {
protected:
    static QString UpdateCompleteText()
    {
        return QStringLiteral("Your database has been updated.\r\n\r\nTallybay will now exit.  Please restart to continue your work.");
    }
    static QString UpdateErrorText()
    {
        return QStringLiteral("Your database needs to be updated - but the updated failed.  You won't be able to use Tallybay "
                              "until this issue is corrected.  Please contact your vendor for assistance.");
    }
    vb::Variant Db(const QString &sql, const dao::Params &params = {}) const { return Value(strDBFile, sql, params); }
    int Rows(const QString &table) const
    {
        return Db(QStringLiteral("SELECT COUNT(*) FROM ") + table).ToLong();
    }
    // Technicians whose IDs the current schema refuses (over 10 characters): each one costs the
    // recovery its key column and then the row.
    void AddRefusedTechnicians(int count)
    {
        // The IDs run TOOLONGTECHID0, TOOLONGTECHID1 and so on, 14 characters each with a
        // one-digit number. The positional VALUES need a technician table of exactly two columns
        // that takes such IDs, and a count of 0 inserts nothing.
        for (int i = 0; i < count; ++i)
            test::RawSql(strDBFile, QStringLiteral("INSERT INTO Ze18Technician VALUES ('TOOLONGTECHID%1', 'X');").arg(i));
    }
    // The recovery errors the log holds: a line each, and the repeats the log counted instead of
    // writing (written out first).
    int RecoveryErrorLines() const
    {
        FlushRepeatedLogLines();
        // Anchored at the end of the line, so only the log's own suffix matches: "(repeated 3 more
        // times)" gives 3 and "(repeated 1 more time)" gives 1.
        static const QRegularExpression repeated(QStringLiteral("\\(repeated (\\d+) more times?\\)$"));
        int n = 0;
        for (const QString &l : LogLines()) {
            if (!l.contains(QStringLiteral("*** ERROR: Error recovering database - "))) continue;
            const QRegularExpressionMatch m = repeated.match(l);
            // A repeat line stands for its repeats alone, since the first occurrence has its own
            // line. One plain line followed by "(repeated 2 more times)" therefore counts as 1 + 2
            // = 3 errors.
            n += m.hasMatch() ? m.captured(1).toInt() : 1;
        }
        return n;
    }
};

// Success still makes OpenDB return false: the update swaps the file, tells the user and ends the
// program, so the checks below read the new file directly.
TEST_F(DBUpdateTest, Version499DatabaseIsUpdatedWithItsConversions)
{
    MakeVersion499Database();
    prompts.ExpectMsgBox(QStringLiteral("DB Update Complete"), UpdateCompleteText());
    EXPECT_FALSE(OpenDB(true));               // the program ends and restarts on the new database
    EXPECT_EQ(terminated, 1);
    EXPECT_FALSE(blnDBOpen);
    EXPECT_EQ(lngDBVersion, TemplateVersion());   // read again by the reopen at the end of the update
    EXPECT_TRUE(Logged(QStringLiteral("The Tallybay database needs to be updated.  Current version = 499, required version = %1")
                           .arg(TemplateVersion())));
    EXPECT_TRUE(Logged(QStringLiteral("Update from 499 completed without error")));

    // A null manufacturer means the column must come back as Null, not as an empty text.
    struct ProductCase { const char *id; const char *manufacturer; float reorder; float onHand; };
    const ProductCase products[] = {
        {"P1", "Acme", 1.0f, 5.0f},        // -2 is no pack size
        {"P2", "Binks", 6.0f, 1.5f},
        {"P3", nullptr, 1.0f, 40.0f},
    };
    for (const ProductCase &p : products) {
        SCOPED_TRACE(p.id);
        const dao::Params id{QString::fromLatin1(p.id)};
        const vb::Variant m = Db(QStringLiteral("SELECT Manufacturer FROM Ze18Product WHERE ProductID = ?"), id);
        if (p.manufacturer) {
            EXPECT_EQ(m.ToString(), QString::fromLatin1(p.manufacturer));
        } else {
            EXPECT_TRUE(m.IsNull());
        }
        EXPECT_EQ(Db(QStringLiteral("SELECT VendorID FROM Ze18Product WHERE ProductID = ?"), id).ToString(), QStringLiteral("PRIMARY"));
        // Exact comparison is sound here because the expected values, such as 1.5 and 40, have
        // exact float representations.
        EXPECT_EQ(Db(QStringLiteral("SELECT ReorderQty FROM Ze18Product WHERE ProductID = ?"), id).ToSingle(), p.reorder);
        EXPECT_EQ(Db(QStringLiteral("SELECT OnHandQty FROM Ze18Product WHERE ProductID = ?"), id).ToSingle(), p.onHand);
    }
    EXPECT_EQ(Db(QStringLiteral("SELECT Cost FROM Ze18Product WHERE ProductID = 'P1'")).ToCurrency(), vb::Currency::FromDouble(3.25));

    // A line's single quantity is ordered, and still expected unless its order has moved on.
    struct LineCase { int id; float ordered; vb::Variant backOrder, received; };
    const LineCase lines[] = {
        {1, 6.0f, 6.0f, vb::Null},           // order in creation
        {2, 6.0f, vb::Null, 6.0f},           // open order
        {3, 4.0f, 4.0f, vb::Null},           // its order is gone
    };
    for (const LineCase &l : lines) {
        SCOPED_TRACE(l.id);
        const dao::Params id{int32_t(l.id)};
        EXPECT_EQ(Db(QStringLiteral("SELECT QtyOrdered FROM Ze18PODetail WHERE PODetailID = ?"), id).ToSingle(), l.ordered);
        // Compared as a variant, not through ToSingle, because for some lines the expected value
        // is Null rather than a number.
        EXPECT_EQ(Db(QStringLiteral("SELECT QtyBackOrder FROM Ze18PODetail WHERE PODetailID = ?"), id), l.backOrder);
        EXPECT_EQ(Db(QStringLiteral("SELECT QtyReceived FROM Ze18PODetail WHERE PODetailID = ?"), id), l.received);
    }
    EXPECT_EQ(Db(QStringLiteral("SELECT COUNT(*) FROM Ze18POHeader WHERE VendorID = 'PRIMARY'")).ToLong(), 2);

    // Every row of the user's is there; columns spelled in other case found their columns.
    EXPECT_EQ(Rows(QStringLiteral("Ze18Product")), 3);
    EXPECT_EQ(Rows(QStringLiteral("Ze18PODetail")), 3);
    EXPECT_EQ(Db(QStringLiteral("SELECT TechName FROM Ze18Technician WHERE TechID = 'T2'")).ToString(), QStringLiteral("Bo Diaz"));
    // The template's version and lookup rows win; the user's own locations replace the defaults.
    EXPECT_EQ(Db(QStringLiteral("SELECT DBVersion FROM Ze18Version")).ToLong(), TemplateVersion());
    EXPECT_EQ(Db(QStringLiteral("SELECT StatusName FROM ZE18ROStatus WHERE StatusID = 0")).ToString(), QStringLiteral("Open"));
    EXPECT_EQ(Rows(QStringLiteral("Ze18UseLocation")), 1);
    EXPECT_TRUE(Logged(QStringLiteral("Table OldNotes recovery skipped - table does not exist in the target database")));
    EXPECT_TRUE(Logged(QStringLiteral("Table ZE18ROStatus recovery skipped - not needed")));
    EXPECT_FALSE(Logged(QStringLiteral("Field Vendor in table")));    // converted, not dropped
    // A clean update leaves no work file behind; the failing update further down must leave it.
    EXPECT_FALSE(QFile::exists(RecoveryFilePath()));

    // The old database is kept as a backup.
    const QStringList backups = BackupFolderFiles().filter(QStringLiteral(".mdb_backup"));
    // Has to be an ASSERT, because the next line indexes the list. The file name is appended
    // directly, so strBackupFolder must end with a slash.
    ASSERT_EQ(backups.size(), 1);
    EXPECT_EQ(Value(strBackupFolder + backups[0], QStringLiteral("SELECT DBVersion FROM Ze18Version")).ToLong(), 499);
}

TEST_F(DBUpdateTest, CurrentVersionColumnsAreNotConverted)
{
    // The same old layout stamped as version 500: Vendor has no place in the template any more.
    MakeVersion499Database();
    test::RawSql(strDBFile, QStringLiteral("UPDATE Ze18Version SET DBVersion = 500;"));
    test::RawSql(strDBFile, QStringLiteral("INSERT INTO Ze18Product VALUES ('P4', 'Tape', 'Acme', -3, 0, 1);"));
    // Set by hand because RunRecovery is called without the open that would have read the version.
    // With 500 here the conversions for older layouts must stay off, although the columns are
    // still the old ones.
    lngDBVersion = 500;
    QString recovery, backup;
    // A field that has no place in the target is logged as skipped but is not an error, so the
    // count stays 0.
    EXPECT_EQ(RunRecovery(strDBFile, recovery, backup), 0);
    // One line for the field, not one per row: the table holds four products by now.
    EXPECT_EQ(CountLog(QStringLiteral("Field Vendor in table Ze18Product recovery skipped - field does not exist in the target database")), 1);
    // The same -2 that the update from 499 turns into 1 is carried over unchanged here, which
    // shows that the conversion depends on the version.
    EXPECT_EQ(Value(recovery, QStringLiteral("SELECT ReorderQty FROM Ze18Product WHERE ProductID = 'P1'")).ToSingle(), -2.0f);
    EXPECT_TRUE(Value(recovery, QStringLiteral("SELECT Manufacturer FROM Ze18Product WHERE ProductID = 'P1'")).IsNull());
    // The three products of the old database plus P4 inserted above.
    EXPECT_TRUE(Logged(QStringLiteral("   4 rows recovered")));
}

TEST_F(DBUpdateTest, RemoteClientLeavesAnOlderDatabaseUntouched)
{
    MakeVersion499Database();
    blnRemoteClient = 1;
    // Taken before the open, so the comparison below catches any write to the file, even one that
    // leaves the rows the same.
    const QByteArray before = FileBytes(strDBFile);
    prompts.ExpectMsgBox(QStringLiteral("Server Update Required"),
                         QStringLiteral("The server database needs to be updated before you can continue.  Please run Tallybay on "
                                        "the server.\r\n\r\nTallybay will now exit."));
    EXPECT_FALSE(OpenDB(true));
    EXPECT_EQ(terminated, 1);
    EXPECT_FALSE(blnDBOpen);
    EXPECT_EQ(FileBytes(strDBFile), before);
    EXPECT_TRUE(BackupFolderFiles().isEmpty());
    EXPECT_FALSE(QFile::exists(RecoveryFilePath()));
    EXPECT_TRUE(Logged(QStringLiteral("*** ERROR: Database needs to be updated on the server before this client can run")));
}

TEST_F(DBUpdateTest, UpdateWithRecoveryErrorsKeepsTheOldDatabaseAndTriesOncePerStart)
{
    MakeVersion499Database();
    AddRefusedTechnicians(2);
    const QByteArray before = FileBytes(strDBFile);
    // Two boxes in this order: the first gives the reason the update was given up, the second
    // reports that the database cannot be used.
    prompts.ExpectMsgBox(QStringLiteral("Update Failed"), QStringLiteral("so the database was not updated"), vb::vbOK, Match::Contains)
        .ExpectMsgBox(QStringLiteral("DB Update Error"), UpdateErrorText());
    EXPECT_FALSE(OpenDB(true));
    EXPECT_FALSE(blnDBOpen);
    // Unlike a completed update or a remote client's refusal, a failed update does not end the
    // program; it only leaves the database closed.
    EXPECT_EQ(terminated, 0);
    EXPECT_EQ(FileBytes(strDBFile), before);
    EXPECT_TRUE(QFile::exists(RecoveryFilePath()));          // kept for a look at what went wrong
    EXPECT_GT(RecoveryErrorLines(), 0);
    // Settles the boxes of the first open before the next one is scripted, so a box missing there
    // cannot be mistaken for one of the second open.
    prompts.Verify();

    // A later open in the same run reports the failure again without another attempt.
    const int backups = BackupFolderFiles().size();
    prompts.ExpectMsgBox(QStringLiteral("DB Update Error"), UpdateErrorText());
    EXPECT_FALSE(OpenDB(true));
    EXPECT_EQ(BackupFolderFiles().size(), backups);
    // The log covers both opens, so a second attempt would make this 2 and would also add a
    // backup.
    EXPECT_EQ(CountLog(QStringLiteral("Starting database recovery")), 1);
}

TEST_F(DBUpdateTest, RecoveryWithErrorsAsksBeforeAccepting)
{
    // refused: technicians whose IDs the schema refuses; a name too long costs its field alone.
    struct Case { const char *name; int answer; bool replaced; int refused; bool longName; const char *technicians; };
    // The last column follows from the rows: T1 plus three refused technicians gives "1 of 4" with
    // 3 lost. With the 26-character name both T1 and T2 survive, T2 without its name, so nothing
    // is lost but one error is still logged.
    const Case cases[] = {
        {"declined", vb::vbNo, false, 3, false, "1 of 4 (the damaged file) - 3 lost"},
        {"accepted", vb::vbYes, true, 3, false, "1 of 4 (the damaged file) - 3 lost"},
        {"one error", vb::vbNo, false, 0, true, "2 of 2 (the damaged file)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one folder, so each must start from a fresh database and not from what
        // the previous answer left.
        QFile::remove(strDBFile);
        MakeCurrentDatabase();
        // The table is rebuilt with plain TEXT columns so that it can hold values the current
        // schema refuses; the refusal then happens while the rows are copied into the recovery
        // file.
        test::RawSql(strDBFile, QStringLiteral("DROP TABLE Ze18Technician; CREATE TABLE Ze18Technician (TechID TEXT, TechName TEXT);"
                                               "INSERT INTO Ze18Technician VALUES ('T1', 'Ann Lee');"));
        AddRefusedTechnicians(c.refused);
        if (c.longName) test::RawSql(strDBFile, QStringLiteral("INSERT INTO Ze18Technician VALUES ('T2', 'A name of twenty-six chars');"));
        const QByteArray before = FileBytes(strDBFile);
        // The log keeps growing over the cases, so each run's errors are the difference from this
        // count.
        const int errorsBefore = RecoveryErrorLines();
        prompts.ExpectMsgBox(QStringLiteral("Accept Recovery?"), QStringLiteral("Do you want to accept the recovered data?"),
                             c.answer, Match::Contains);
        // This box appears only after Yes; after No the question is the last box shown.
        if (c.replaced)
            prompts.ExpectMsgBox(QStringLiteral("Finished"), QStringLiteral("Your database has been recovered"), vb::vbOK, Match::Contains);
        RecoverDatabase();
        // The count asked about is the number of errors the run logged.
        const QString asked = prompts.History().at(prompts.History().size() - (c.replaced ? 2 : 1)).text;
        // and the rows each table got back against what the damaged file holds; one error is one.
        const int errors = RecoveryErrorLines() - errorsBefore;
        if (c.longName) {
            EXPECT_EQ(errors, 1);
        }
        // The whole text is compared, so a change to the wording, the table order or the list of
        // empty tables needs a change here. The inner arg builds the error count, with its
        // singular form, before the outer ones fill %1 and %2.
        EXPECT_EQ(asked, QStringLiteral("Recovery completed with %1.\r\n\r\nRows recovered per table:\r\n"
                                        "    Ze18Product: 1 of 1 (the damaged file)\r\n"
                                        "    Ze18Technician: %2\r\n"
                                        "    Empty in the damaged file too: Ze18Adjustment, Ze18Class, Ze18HandheldUpload, "
                                        "Ze18KitComponents, Ze18Kits, Ze18LockCab, Ze18PODetail, Ze18POHeader, Ze18RODetail, "
                                        "Ze18ROHeader, Ze18UseLocation, Ze18Vendor\r\n\r\n"
                                        "Do you want to accept the recovered data?")
                             .arg(errors == 1 ? QStringLiteral("1 error") : QStringLiteral("%1 errors").arg(errors))
                             .arg(QString::fromLatin1(c.technicians)));
        EXPECT_FALSE(QFile::exists(RecoveryFilePath()));
        EXPECT_TRUE(blnDBOpen);
        // Recovery leaves the database open whatever the answer, so it is closed before the file
        // is read from outside.
        CloseDB();
        if (c.replaced) {
            EXPECT_EQ(Rows(QStringLiteral("Ze18Technician")), 1);
            EXPECT_EQ(Rows(QStringLiteral("Ze18Product")), 1);
        } else {
            // Declining must leave the file identical byte for byte, not merely with the same
            // rows.
            EXPECT_EQ(FileBytes(strDBFile), before);
        }
        prompts.Verify();
    }
}

TEST_F(DBUpdateTest, RecoveryCountsOnlyRowsActuallySaved)
{
    MakeCurrentDatabase();
    test::RawSql(strDBFile, QStringLiteral("DROP TABLE Ze18Technician; CREATE TABLE Ze18Technician (TechID TEXT, TechName TEXT);"
                                           "INSERT INTO Ze18Technician VALUES ('T1', 'Ann Lee');"));
    AddRefusedTechnicians(2);
    lngDBVersion = TemplateVersion();
    QString recovery, backup;
    EXPECT_GT(RunRecovery(strDBFile, recovery, backup), 0);
    // Three technicians are read, T1 and two refused ones, but one is saved. Counting rows read
    // would log 3 for that table and leave a single match here.
    EXPECT_EQ(CountLog(QStringLiteral("   1 rows recovered")), 2);     // Ze18Product and Ze18Technician
    EXPECT_EQ(Value(recovery, QStringLiteral("SELECT COUNT(*) FROM Ze18Technician")).ToLong(), 1);
}

// The error count the recovery reports is its own, whatever the status bar's count does meanwhile:
// here the Errors view is full at every line, so its count starts again each time.
TEST_F(DBUpdateTest, RecoveryReportsItsErrorsWhileTheErrorViewKeepsStartingAgain)
{
    // Returning true from the Append calls reports the view as full, which makes the log start its
    // displayed count over. The other overrides do nothing.
    struct FullViews : LogSink {
        void AppendHistory(const QString &) override {}
        bool AppendError(const QString &) override { return true; }
        bool AppendWarning(const QString &) override { return true; }
        void ClearHistory() override {}
        void ClearErrors() override {}
        void ClearWarnings() override {}
        void SetErrorCountPane(const QString &, PaneColour) override {}
        void SetWarningCountPane(const QString &, PaneColour) override {}
    } views;
    LogSink *before = CurrentLogSink();
    // The sink is a local object, so the old one must be put back before the test ends. Use EXPECT
    // rather than ASSERT until then, since a failed ASSERT would return with the log still
    // pointing at it.
    SetLogSink(&views);
    MakeCurrentDatabase();
    test::RawSql(strDBFile, QStringLiteral("DROP TABLE Ze18Technician; CREATE TABLE Ze18Technician (TechID TEXT, TechName TEXT);"));
    AddRefusedTechnicians(3);
    lngDBVersion = TemplateVersion();
    // Two errors from before the run make the total start above zero, so a recovery that reported
    // the overall total would fail the comparison below.
    LogError(QStringLiteral("an earlier failure"));
    LogError(QStringLiteral("another earlier failure"));
    QString recovery, backup;
    const int64_t errorsBefore = ErrorsLogged();
    const int32_t reported = RunRecovery(strDBFile, recovery, backup);
    EXPECT_EQ(lngErrorCount, 1) << "the view lists the last line only";
    SetLogSink(before);
    // ErrorsLogged keeps counting when the view starts over, so its growth is the true number,
    // while lngErrorCount is back at 1.
    EXPECT_EQ(reported, ErrorsLogged() - errorsBefore);
    EXPECT_GE(reported, 3) << "one per refused technician";
}

TEST_F(DBUpdateTest, RecoveryStopsEarlyWhenItCannotBackUp)
{
    MakeCurrentDatabase();
    const QByteArray before = FileBytes(strDBFile);
    // An ordinary file stands where the backup path needs a folder, so the folder cannot be
    // created and the backup fails.
    folder.Write(QStringLiteral("blocker"), "not a folder");
    strBackupFolder = folder.File(QStringLiteral("blocker/Backups/"));
    prompts.ExpectMsgBox(QStringLiteral("Backup Failed"), QStringLiteral("Backup failed - Unable to access"), vb::vbOK, Match::Contains)
        .ExpectMsgBox(QStringLiteral("Recovery Error"), QStringLiteral("There was an error during recovery - backup file name is blank."));
    RecoverDatabase();
    EXPECT_FALSE(QFile::exists(RecoveryFilePath()));
    // Giving up early must still leave the user with the original database open.
    EXPECT_TRUE(blnDBOpen);
    CloseDB();
    EXPECT_EQ(FileBytes(strDBFile), before);
}

TEST_F(DBUpdateTest, VersionRowsAreReadAndRepaired)
{
    MakeCurrentDatabase();
    test::RawSql(strDBFile, QStringLiteral("DELETE FROM Ze18Version;"));
    // With no version row, the read falls back to 1 and adds the row, as the row count below
    // shows.
    EXPECT_EQ(GetDBVersion(), 1);                // opens the database itself
    EXPECT_TRUE(blnDBOpen);
    EXPECT_EQ(RowCount(QStringLiteral("Ze18Version")), 1);
    CloseDB();
    test::RawSql(strDBFile, QStringLiteral("UPDATE Ze18Version SET DBVersion = -4;"));
    EXPECT_EQ(GetDBVersion(), 1);
    CloseDB();
    // Read from the closed file, to prove that the repaired version was stored and not just
    // returned for the negative value.
    EXPECT_EQ(Db(QStringLiteral("SELECT DBVersion FROM Ze18Version")).ToLong(), 1);

    struct Case { const char *name; const char *sql; int version; const char *error; };
    // The template is treated differently from the user's database: a missing or zero version
    // yields 0 and an error, not a repair to 1. A null error means that the log is not checked.
    const Case cases[] = {
        {"current", "", TemplateVersion(), nullptr},
        {"no row", "DELETE FROM Ze18Version;", 0, "The empty database does not contain a row in the Ze18Version table - "},
        {"zero", "UPDATE Ze18Version SET DBVersion = 0;", 0, "The empty database contains a version of 0 - "},
    };
    // The cases change the template itself, so its original bytes are kept and written back before
    // each one.
    const QByteArray pristine = FileBytes(EmptyTemplatePath());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(EmptyTemplatePath());
        QFile t(EmptyTemplatePath());
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        t.write(pristine);
        // Closing writes out the buffered bytes before the file is opened as a database.
        t.close();
        if (*c.sql) test::RawSql(EmptyTemplatePath(), QString::fromLatin1(c.sql));
        EXPECT_EQ(GetEmptyDBVersion(), c.version);
        if (c.error) {
            // The message ends with the template's path, so the check also proves which file was
            // named.
            EXPECT_TRUE(Logged(QString::fromLatin1(c.error) + EmptyTemplatePath()));
        }
    }
}

} // namespace
