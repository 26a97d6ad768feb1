// The bound grid: a data control runs its query on the shared connection of the file and fills
// the grid, headings in row 0, with a hook per row for computed columns.
#include "platform/dao/Database.h"
#include "platform/dao/DaoError.h"
#include "platform/grid/BoundDataSource.h"
#include "platform/grid/FlexGrid.h"
#include <QAbstractItemModelTester>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tb;
using namespace tb::grid;

namespace {

// Each test starts from a new database file with three headers and three detail lines, and a grid
// tied to a data control that has no query yet. A test names the file and the record source, then
// calls Refresh, the step that fills the grid. The checks read the cells back, with data from row
// 1 on. The fixture's own connection stays open beside the control, so a hook or a check can query
// or change the same file.
class BoundGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("TalBay.mdb"));
        db = dao::CreateDatabase(path);
        db.ExecuteScript(QStringLiteral(
            "CREATE TABLE Ze18ROHeader (ROID TEXT(25) COLLATE NOCASE, BillID LONG, RODate DATETIME, Status LONG, "
            "Billable BOOLEAN);"
            "CREATE TABLE Ze18RODetail (ROID TEXT(25) COLLATE NOCASE, BillID LONG, Qty SINGLE, ProductList CURRENCY);"));
        // R2 comes before R1 so that ORDER BY ROID has something to sort. Only R3 has Status 1, so
        // the filter Status <> 1 leaves two records.
        const struct { const char *id; int bill; const char *date; int status; int billable; } headers[] = {
            {"R2", 0, "2024-03-05 00:00:00", 0, -1},
            {"R1", 7, "2024-02-01 00:00:00", 99, 0},
            {"R3", 0, "2024-03-06 00:00:00", 1, -1},
        };
        for (const auto &h : headers)
            db.Execute(QStringLiteral("INSERT INTO Ze18ROHeader VALUES (?, ?, ?, ?, ?)"),
                       {QString::fromUtf8(h.id), int32_t(h.bill), QString::fromUtf8(h.date), int32_t(h.status),
                        int32_t(h.billable)});
        // The totals follow from these lines: R1 gives 2 * 10.5 + 1 * 4 = 25, R2 gives 3 * 1.25 =
        // 3.75.
        db.Execute(QStringLiteral("INSERT INTO Ze18RODetail VALUES ('R1', 7, 2, 10.5), ('R1', 7, 1, 4), ('R2', 0, 3, 1.25)"));

        DataSelect = new BoundDataSource(&grid);
        grid.SetDataSource(DataSelect);
        // Attached before the first Refresh, so the tester also sees the model change from empty
        // to filled. In Fatal mode a broken model rule ends the test run instead of only printing
        // a warning.
        tester = std::make_unique<QAbstractItemModelTester>(grid.Model(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
    }

    // Members are destroyed in reverse order: the tester goes before the grid whose model it
    // watches, and the directory goes last, after the database object.
    QTemporaryDir dir;
    QString path;
    dao::Database db;
    FlexGrid grid;
    BoundDataSource *DataSelect = nullptr;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(BoundGridTest, ShowsTheQueryRowsWithAComputedColumn)
{
    // As the repair-order list: the sixth column only holds the place of the bill's total.
    grid.BoundRowLoaded = [&](int row) {
        // The hook takes its key from the row's own cells, so these must be filled before it runs.
        // The bill number comes back as text and is made a number again, "7" to 7, to match the
        // LONG field.
        dao::Recordset lines = db.OpenRecordset(
            QStringLiteral("SELECT SUM(Qty * ProductList) AS Total FROM Ze18RODetail WHERE ROID = ? AND BillID = ?"),
            {grid.TextMatrix(row, 0), int32_t(grid.TextMatrix(row, 1).toInt())});
        // SUM without GROUP BY gives one record even when no line matches, so the field can be
        // read without an EOF test; its value is then Null and the cell gets "0".
        const vb::Variant total = lines.Fields(0).Value();
        grid.SetTextMatrix(row, 5, total.IsNull() ? QStringLiteral("0") : total.ToString());
    };
    DataSelect->DatabaseName = path;
    DataSelect->SetRecordSource(QStringLiteral("SELECT ROID, BillID, RODate, Billable, Status, Status AS Total "
                                               "FROM Ze18ROHeader WHERE Status <> ? ORDER BY ROID"),
                                {int32_t(1)});
    DataSelect->Refresh();

    // The heading row plus R1 and R2.
    ASSERT_EQ(grid.Rows(), 3);
    ASSERT_EQ(grid.Cols(), 6);
    EXPECT_EQ(grid.FixedRows(), 1);
    EXPECT_EQ(grid.TextMatrix(0, 0), "ROID");
    EXPECT_EQ(grid.TextMatrix(0, 5), "Total");
    EXPECT_EQ(grid.TextMatrix(1, 0), "R1");
    EXPECT_EQ(grid.TextMatrix(1, 5), "25");
    EXPECT_EQ(grid.TextMatrix(2, 5), "3.75");
    // A date stored at midnight shows without a time even before the column has a format.
    EXPECT_EQ(grid.TextMatrix(1, 2), "2/1/2024");
    grid.SetColFormat(2, QStringLiteral("Short Date"));
    EXPECT_EQ(grid.Cell(flexcpTextDisplay, 2, 2).ToString(), "3/5/2024");
    // Once the column is Boolean the check state follows the stored value: 0 for R1 is unchecked,
    // -1 for R2 is checked.
    grid.SetColDataType(3, flexDTBoolean);
    EXPECT_EQ(grid.Cell(flexcpChecked, 1, 3).ToInteger(), flexUnchecked);
    EXPECT_EQ(grid.Cell(flexcpChecked, 2, 3).ToInteger(), flexChecked);
    // The fill makes the first data row current without a call to SetRow.
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(DataSelect->RecordCount(), 2);
}

TEST_F(BoundGridTest, ParametersAreBoundAndAnEmptyResultLeavesTheHeadingRow)
{
    DataSelect->DatabaseName = path;
    // The quotes are part of the value. Bound, it is compared with ROID as one text and matches
    // nothing; joined into the statement, its OR would match all three headers and give four rows.
    DataSelect->SetRecordSource(QStringLiteral("SELECT ROID, BillID FROM Ze18ROHeader WHERE ROID = ?"),
                                {QStringLiteral("R1' OR '1'='1")});
    DataSelect->Refresh();
    EXPECT_EQ(grid.Rows(), 1);
    EXPECT_EQ(grid.TextMatrix(0, 1), "BillID");
    EXPECT_LT(grid.Row(), 1) << "no data row to be current";
}

TEST_F(BoundGridTest, AFailedRefreshRaisesAndKeepsTheRows)
{
    DataSelect->DatabaseName = path;
    DataSelect->SetRecordSource(QStringLiteral("SELECT ROID FROM Ze18ROHeader ORDER BY ROID"));
    DataSelect->Refresh();
    ASSERT_EQ(grid.Rows(), 4);
    // Setting the source does not run it: the unknown column is reported by the Refresh below, and
    // until then the grid holds the heading and three records of the earlier query.
    DataSelect->SetRecordSource(QStringLiteral("SELECT NoSuchColumn FROM Ze18ROHeader"));
    EXPECT_THROW(DataSelect->Refresh(), dao::Error);
    EXPECT_EQ(grid.Rows(), 4);
    EXPECT_EQ(grid.TextMatrix(3, 0), "R3");
}

TEST_F(BoundGridTest, RefreshUsesTheOpenConnectionOfTheFile)
{
    // Work not yet committed on the program's connection is visible to the grid of the same file.
    dao::Database same = dao::OpenDatabase(path);
    // The insert stays uncommitted while the grid reads. A separate connection would not see R9
    // and the grid would have only its heading row.
    same.Execute(QStringLiteral("BEGIN"));
    same.Execute(QStringLiteral("INSERT INTO Ze18ROHeader (ROID, BillID, Status) VALUES ('R9', 0, 0)"));
    DataSelect->DatabaseName = path;
    DataSelect->SetRecordSource(QStringLiteral("SELECT ROID FROM Ze18ROHeader WHERE ROID = 'R9'"));
    DataSelect->Refresh();
    EXPECT_EQ(grid.Rows(), 2);
    // Ends the transaction so that it does not stay open on the shared connection.
    same.Execute(QStringLiteral("ROLLBACK"));
}

} // namespace

namespace {

// The number fields of the record source are number cells (the keypad's decimal key types a
// point there); a later record source with text in those places takes that away again.
TEST_F(BoundGridTest, NumberFieldsAreNumberColumns)
{
    DataSelect->DatabaseName = path;
    DataSelect->SetRecordSource(QStringLiteral("SELECT ROID, BillID, Qty, ProductList FROM Ze18RODetail"));
    DataSelect->Refresh();
    ASSERT_EQ(grid.Cols(), 4);
    EXPECT_EQ((std::vector<bool>{grid.IsNumberCol(0), grid.IsNumberCol(1), grid.IsNumberCol(2), grid.IsNumberCol(3)}),
              (std::vector<bool>{false, true, true, true}));
    // Places 1 to 3 held numbers a moment ago and now hold a date, a text and a Boolean. The
    // Boolean is stored as 0 or -1 but does not count as a number field.
    DataSelect->SetRecordSource(QStringLiteral("SELECT ROID, RODate, ROID AS A, Billable FROM Ze18ROHeader"));
    DataSelect->Refresh();
    ASSERT_EQ(grid.Cols(), 4);
    for (int c = 0; c < 4; ++c) EXPECT_FALSE(grid.IsNumberCol(c)) << c;
}

} // namespace
