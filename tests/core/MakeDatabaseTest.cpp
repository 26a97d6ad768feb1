// A new database from the empty template: exactly the lookup rows, and the failure paths.
#include "core/ModDB.h"
#include "core/ModMakeDatabase.h"
#include "core/ModSettings.h"
#include "core/zModLog.h"
#include "platform/system/Clock.h"
#include "schema/Schema.h"
#include "support/TestDatabase.h"
#include <QFile>
#include <gtest/gtest.h>

using namespace tb;

namespace {

// Adds a still clock and a log recorder to the base fixture's database. The recorder is held by
// pointer so that it can be created after the log state is reset and destroyed before the next
// reset.
class MakeDatabaseTest : public test::DatabaseTest {
protected:
    void SetUp() override
    {
        sys::SetClock(&clock);
        // The log is kept in the database's own folder, so nothing is written outside it.
        strLogFile = database.Folder().File(QStringLiteral("tallybay.log"));
        ResetLogState();
        log = std::make_unique<test::LogRecorder>();
    }
    void TearDown() override
    {
        log.reset();
        ResetLogState();
        // That folder belongs to the fixture. With an empty path, later log lines do not go to a
        // file in it.
        strLogFile.clear();
        sys::SetClock(nullptr);
    }
    // The messages come without time stamp and "*** ERROR:" prefix, so they are compared as bare
    // text.
    QStringList Errors() const { return test::LogRecorder::Messages(log->Errors); }
    QStringList History() const { return test::LogRecorder::Messages(log->History); }

    sys::FakeClock clock{QDateTime(QDate(2025, 3, 4), QTime(10, 0, 0))};
    std::unique_ptr<test::LogRecorder> log;
};

TEST_F(MakeDatabaseTest, NewDatabaseHoldsTheLookupRowsAndTheVersionRowOnly)
{
    int total = 0;
    // Goes through every table the database has and not just the lookup tables, so a stray row
    // anywhere changes the sum.
    for (const dao::TableDef &t : dbMain.TableDefs())
        total += dbMain.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM ") + t.Name).Fields(0).Value().ToLong();
    // The 42 lookup rows are 8 in the three status tables, 26 use locations and 8 adjustment
    // types; the version row is the one more.
    EXPECT_EQ(total, 42 + 1);
    EXPECT_EQ(GetDBField("Ze18Version", "1 = 1", "DBVersion"), vb::Variant(schema::kDBVersion));

    // Each table's rows in the listed order, with the listed values.
    for (const schema::LookupTable &t : schema::LookupTables()) {
        dao::Recordset rs = dbMain.OpenRecordset(QStringLiteral("SELECT * FROM ") + QString::fromLatin1(t.table) +
                                                 QStringLiteral(" ORDER BY rowid"));
        // Stops the test when the number of rows differs, since the loop below would otherwise
        // read beyond the last record.
        ASSERT_EQ(rs.RecordCount(), static_cast<int>(t.rows.size())) << t.table;
        for (const auto &row : t.rows) {
            for (size_t c = 0; c < t.columns.size(); ++c)
                EXPECT_EQ(rs(QString::fromLatin1(t.columns[c].name)).Value().ToString(), row[c]) << t.table;
            rs.MoveNext();
        }
    }
    EXPECT_EQ(RowCount("ZE18POStatus") + RowCount("ZE18ROStatus") + RowCount("ZE18ProductStatus"), 8);
    // The two spellings differ in case only and must reach the same table.
    EXPECT_EQ(RowCount("ZE18UseLocation"), RowCount("Ze18UseLocation"));
    EXPECT_EQ(RowCount("Ze18UseLocation"), 26);
    // An empty result means that no row has DateUpdated set: the filler leaves it null.
    EXPECT_EQ(GetDBField("Ze18UseLocation", "DateUpdated IS NOT NULL", "UseLocationID"), vb::Variant());
    EXPECT_EQ(GetDBField("ZE18AdjustmentType", "AdjID = ?", "SortOrder", {7}), vb::Variant(int16_t(80)));
    EXPECT_EQ(GetDBField("Ze18UseLocation", "UseLocationID = ?", "UseLocationName", {"rttailmark"}),
              vb::Variant(QStringLiteral("RT Tail-lamp/Marker")));
}

TEST_F(MakeDatabaseTest, LogsItsStepsAndLeavesTheMainDatabaseClosed)
{
    EXPECT_TRUE(MakeDatabase(database.Path()));
    // A caller that wants to go on working with the database has to open it again.
    EXPECT_FALSE(blnDBOpen);
    EXPECT_TRUE(Errors().isEmpty());
    const QStringList h = History();
    EXPECT_TRUE(h.contains(QStringLiteral("Blank database copied to ") + database.Path()));
    EXPECT_TRUE(h.contains(QStringLiteral("Populating ZE18AdjustmentType")));
    EXPECT_EQ(h.last(), QStringLiteral("Database successfully populated with initial data"));
}

TEST_F(MakeDatabaseTest, MissingTemplateMakesNoFile)
{
    const QString templatePath = strDBFile + QStringLiteral("_empty");
    // With the template still there the call would succeed and the test would show nothing, so a
    // failed removal ends it.
    ASSERT_TRUE(QFile::remove(templatePath));
    dbMain.Close();
    EXPECT_FALSE(MakeDatabase(database.Path()));
    // Nothing could replace it, so the file that stood there stays: no database is lost for a
    // missing template.
    EXPECT_TRUE(QFile::exists(database.Path()));
    EXPECT_EQ(Errors(), QStringList{QStringLiteral("An empty database file ") + templatePath + QStringLiteral(" does not exist")});
}

TEST_F(MakeDatabaseTest, FillerStopsAtAnExistingKeyAndTheOthersRun)
{
    const QString templatePath = strDBFile + QStringLiteral("_empty");
    {
        dao::Database t = dao::OpenDatabase(templatePath);
        // Takes key 0 in the template, so the copy already holds it when the filler tries to
        // insert its own row.
        t.Execute(QStringLiteral("INSERT INTO ZE18ROStatus (StatusID, StatusName) VALUES (0, 'Open')"));
    }
    // The recovery work file is made from strDBFile's template too.
    const QString other = database.Folder().File(QStringLiteral("Recover.mdb"));
    // The result is true although one table was not filled: it tells that the file was made, and
    // only the log tells that rows are missing.
    EXPECT_TRUE(MakeDatabase(other));
    ASSERT_EQ(Errors().size(), 2);
    EXPECT_EQ(Errors()[0], QStringLiteral("Error populating new database - Populating ZE18ROStatus - ") +
                               dao::DescriptionOf(dao::errDuplicateKey));
    EXPECT_EQ(Errors()[1], QStringLiteral("Errors encountered while populating database with initial data"));
    dao::Database made = dao::OpenDatabase(other);
    // The one row is the template's own. The filler stopped at the clash and did not go on to its
    // later rows.
    EXPECT_EQ(made.OpenRecordset(QStringLiteral("SELECT * FROM ZE18ROStatus")).RecordCount(), 1);
    // All eight rows are there, so the failure in one table did not stop or undo the filling of
    // another.
    EXPECT_EQ(made.OpenRecordset(QStringLiteral("SELECT * FROM ZE18AdjustmentType")).RecordCount(), 8);
}

} // namespace
