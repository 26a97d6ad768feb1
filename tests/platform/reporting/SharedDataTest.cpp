// One data source: a report layout and a bound grid run on the same data control class over the
// same query, see the same rows and raise the same dao::Error for a field that is not there.
#include "ReportTestUtil.h"
#include "platform/dao/Database.h"
#include "platform/dao/DaoError.h"
#include "platform/grid/BoundDataSource.h"
#include "platform/grid/FlexGrid.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tb;
using namespace tb::reporting;
using namespace tb::reporting::test;

namespace {

// Runs one query through a report's data control and through a grid's data source, then compares
// the rows and the errors that come back. The fixture builds a small database in a temporary
// folder for each test and points either control at it, which must happen before Run or Refresh.
// The report notes each class name as its detail is formatted, lends its recordset to an optional
// callback, and keeps the number and text of the last error reported to it.
class arClasses : public Layout {
public:
    QStringList seen;
    std::function<void(dao::Recordset &)> onDetail;
    int errorNumber = 0;
    QString errorText;
    arClasses() : Layout("arClasses")
    {
        Section &d = AddSection(SectionKind::Detail, "Detail");
        d.SetHeight(270);
        d.Add<TextBox>("txtName").SetGeometry(0, 0, 2000, 270);
        Ctl<TextBox>("txtName").SetDataField("ClassName");
    }

protected:
    void Detail_Format() override
    {
        dao::Recordset &rs = *DAODataControl1.Recordset();
        seen << rs.Value("ClassName").ToString();
        if (onDetail) onDetail(rs);
    }
    // The final bool reference is left as it came in; the test of a wrongly bound text box expects
    // Run to throw as well as this handler to be called.
    void ActiveReport_Error(int Number, const QString &Description, int, const QString &, const QString &, int, bool &) override
    {
        errorNumber = Number;
        errorText = Description;
    }
};

class SharedDataControl : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("TalBay.mdb");
        db = dao::CreateDatabase(path);
        db.ExecuteScript("CREATE TABLE Ze18Class (ClassID LONG PRIMARY KEY, ClassName TEXT(25));"
                         "INSERT INTO Ze18Class VALUES (1, 'Paint'), (2, 'Body'), (3, 'Tape');");
    }
    template <class Control> void Point(Control &dc)
    {
        dc.DatabaseName = path;
        // The placeholder takes the value 2, which drops Body; ordered by name, Paint and Tape
        // remain.
        dc.SetRecordSource("SELECT ClassID, ClassName FROM Ze18Class WHERE ClassID <> ? ORDER BY ClassName", {2});
    }
    // Members are destroyed in reverse order, so db goes before dir removes the folder holding its
    // file.
    QTemporaryDir dir;
    QString path;
    dao::Database db;
};

TEST_F(SharedDataControl, AReportAndAGridReadTheSameRows)
{
    static_assert(std::is_base_of_v<dao::DataControl, grid::BoundDataSource>, "the grid's control is the one data control");
    arClasses report;
    Point(report.DAODataControl1);
    report.Run();
    EXPECT_EQ(report.seen, (QStringList{"Paint", "Tape"}));

    grid::FlexGrid grid;
    grid::BoundDataSource data(&grid);
    grid.SetDataSource(&data);
    Point(data);
    data.Refresh();
    // One heading row and two data rows, so the data starts at row 1.
    ASSERT_EQ(grid.Rows(), 3);
    EXPECT_EQ(grid.TextMatrix(1, 1), "Paint");
    EXPECT_EQ(grid.TextMatrix(2, 1), "Tape");
    EXPECT_EQ(data.RecordCount(), report.DAODataControl1.RecordCount());
}

TEST_F(SharedDataControl, AMissingFieldRaisesTheSameErrorInBoth)
{
    grid::FlexGrid grid;
    grid::BoundDataSource data(&grid);
    grid.SetDataSource(&data);
    Point(data);
    data.Refresh();
    // The number stays 0 if nothing is thrown, and the check below then fails.
    dao::Error fromGrid(0, {});
    try {
        data.Recordset()->Fields("Markup");
    } catch (const dao::Error &e) {
        fromGrid = e;
    }
    EXPECT_EQ(fromGrid.Number, dao::errItemNotFound);

    // Read in a report handler, and through a text box bound to it: the same error both times.
    arClasses report;
    Point(report.DAODataControl1);
    // Each error is caught inside the callback, so the run carries on to the next row.
    report.onDetail = [&](dao::Recordset &rs) {
        try {
            rs.Fields("Markup");
            ADD_FAILURE() << "no error";
        } catch (const dao::Error &e) {
            EXPECT_EQ(e.Number, fromGrid.Number);
            EXPECT_EQ(e.Description, fromGrid.Description);
        }
    };
    report.Run();
    arClasses bound;
    Point(bound.DAODataControl1);
    // Replaces the binding to ClassName made in the constructor, so the report itself now meets
    // the missing field.
    bound.Ctl<TextBox>("txtName").SetDataField("Markup");
    EXPECT_THROW(bound.Run(), vb::Error);
    EXPECT_EQ(bound.errorNumber, fromGrid.Number);
    EXPECT_EQ(bound.errorText, fromGrid.Description);

    // No current record: the same number from either side.
    dao::Recordset &rs = *report.DAODataControl1.Recordset();
    // MoveNext from the last row leaves the recordset past its end, with no current record.
    rs.MoveLast();
    rs.MoveNext();
    // The inner catch checks the number and rethrows; without that, EXPECT_THROW would see no
    // exception.
    EXPECT_THROW(
        try { rs.Value("ClassName"); } catch (const dao::Error &e) {
            EXPECT_EQ(e.Number, dao::errNoCurrentRecord);
            throw;
        },
        dao::Error);
}

} // namespace
