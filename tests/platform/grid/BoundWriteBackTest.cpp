// The bound grid writes back: an edit goes to the record (and is refused with the old value kept),
// RemoveItem deletes the record, the current row is the current record, and a large result is read
// a chunk at a time as the view reaches it.
#include "support/OtherProcess.h"
#include "platform/dao/Database.h"
#include "platform/dao/DaoError.h"
#include "platform/forms/Handlers.h"
#include "platform/grid/BoundDataSource.h"
#include "platform/grid/FlexGrid.h"
#include "support/ScriptedPrompts.h"
#include <QAbstractItemModelTester>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace tb;
using namespace tb::grid;

namespace {

using test::OtherProcess;

class BoundWriteBackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("TalBay.mdb"));
        db = dao::CreateDatabase(path);
        db.ExecuteScript(QStringLiteral(
            "CREATE TABLE Ze18Class (ClassID LONG PRIMARY KEY, ClassName TEXT(25) COLLATE NOCASE, Markup SINGLE);"
            "INSERT INTO Ze18Class VALUES (1, 'Paint', 1.5), (2, 'Body', 2), (3, 'Tape', NULL);"));
        grid.setObjectName(QStringLiteral("grdDB1"));
        grid.SetEditable(Editable::KeyboardMouse);
        DB1 = new BoundDataSource(&grid);
        grid.SetDataSource(DB1);
        tester = std::make_unique<QAbstractItemModelTester>(grid.Model(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
        forms::SetErrorLogger([this](const QString &line) { logged << line; });
        Show(QStringLiteral("SELECT * FROM Ze18Class ORDER BY ClassID"));
    }
    void TearDown() override { forms::SetErrorLogger(nullptr); }

    void Show(const QString &sql)
    {
        DB1->DatabaseName = path;
        DB1->SetRecordSource(sql);
        DB1->Refresh();
    }
    // Edits a cell the way the user does: start, type, Enter.
    void Type(int row, int col, const QString &text)
    {
        grid.Select(row, col);
        grid.EditCell();
        ASSERT_NE(grid.EditorWidget(), nullptr);
        auto *editor = qobject_cast<QLineEdit *>(grid.EditorWidget());
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        if (text.isEmpty())
            QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
    }
    QString Stored(int id, const char *field)
    {
        dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT ") + QLatin1String(field) +
                                                 QStringLiteral(" FROM Ze18Class WHERE ClassID = ?"),
                                             {id});
        if (rs.EOF()) return QStringLiteral("<gone>");
        const vb::Variant v = rs.Fields(0).Value();
        return v.IsNull() ? QStringLiteral("<null>") : v.ToString();
    }

    QTemporaryDir dir;
    QString path;
    dao::Database db;
    FlexGrid grid;
    BoundDataSource *DB1 = nullptr;
    std::unique_ptr<QAbstractItemModelTester> tester;
    QStringList logged;
};

TEST_F(BoundWriteBackTest, AnEditIsStoredInTheRecordAndChangeEditFires)
{
    int changes = 0, validated = 0, after = 0;
    grid.ChangeEdit = [&] { ++changes; };
    grid.ValidateEdit = [&](int, int, bool &) { ++validated; };
    grid.AfterEdit = [&](int, int) { ++after; };
    Type(2, 1, QStringLiteral("Refinish"));
    EXPECT_EQ(Stored(2, "ClassName"), "Refinish");
    EXPECT_EQ(grid.TextMatrix(2, 1), "Refinish");
    EXPECT_EQ(changes, 8) << "once per typed character";
    EXPECT_EQ(validated, 1);
    EXPECT_EQ(after, 1);

    // A number typed as text is stored as the field's type; an emptied number cell is no value.
    Type(1, 2, QStringLiteral("2.25"));
    EXPECT_EQ(Stored(1, "Markup"), "2.25");
    Type(1, 2, QString());
    EXPECT_EQ(Stored(1, "Markup"), "<null>");
    EXPECT_EQ(grid.TextMatrix(1, 2), "");
    EXPECT_TRUE(logged.isEmpty()) << logged.join('\n').toStdString();
}

TEST_F(BoundWriteBackTest, ValidateEditCancelsBeforeAnythingIsStored)
{
    grid.ValidateEdit = [&](int, int, bool &cancel) { cancel = true; };
    Type(1, 1, QStringLiteral("Primer"));
    EXPECT_EQ(Stored(1, "ClassName"), "Paint");
    EXPECT_EQ(grid.TextMatrix(1, 1), "Paint");
}

struct Refusal {
    const char *name;
    const char *typed;
    bool deletedElsewhere;
    int number;
};

class BoundRefusedEdit : public BoundWriteBackTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(BoundRefusedEdit, KeepsTheOldValueAndRaisesFromValidateEdit)
{
    const Refusal &c = GetParam();
    if (c.deletedElsewhere) {
        OtherProcess other(path);
        ASSERT_EQ(other.Run("DELETE FROM Ze18Class WHERE ClassID = 2"), SQLITE_OK);
    }
    // The forms layer's handler error line: "<number>: <description>" of the dao error.
    const QString description = QString::number(c.number) + QStringLiteral(": ") + dao::DescriptionOf(c.number);
    test::ScriptedPrompts prompts;
    prompts.ExpectMsgBox(QStringLiteral("Internal Error"), QStringLiteral("Error in grdDB1_ValidateEdit - ") + description,
                         vb::vbOK, test::Match::Contains);
    int after = 0;
    grid.AfterEdit = [&](int, int) { ++after; };
    Type(2, 1, QString::fromUtf8(c.typed));
    prompts.Verify();
    EXPECT_EQ(grid.TextMatrix(2, 1), "Body") << "the old value stays";
    EXPECT_EQ(after, 0);
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged[0].startsWith(QStringLiteral("Error in grdDB1_ValidateEdit - ") + description)) << logged[0].toStdString();
    EXPECT_EQ(Stored(2, "ClassName"), c.deletedElsewhere ? "<gone>" : "Body");
    EXPECT_EQ(DB1->Recordset()->EditMode(), 0) << "the refused edit is not left pending";

    // The grid goes on working: the next edit of another row is stored.
    Type(3, 1, QStringLiteral("Masking"));
    EXPECT_EQ(Stored(3, "ClassName"), "Masking");
}

INSTANTIATE_TEST_SUITE_P(Cases, BoundRefusedEdit,
                         ::testing::Values(Refusal{"TooLongForText25", "Twenty-six characters long", false, dao::errFieldTooSmall},
                                           Refusal{"DeletedByAnotherConnection", "Filler", true, dao::errRecordDeleted}),
                         [](const auto &tc) { return std::string(tc.param.name); });

TEST_F(BoundWriteBackTest, RemoveItemDeletesTheRecordAndTheRowIsTheCurrentRecord)
{
    dao::Recordset &rs = *DB1->Recordset();
    grid.SetRow(3);
    EXPECT_EQ(rs.Value(QStringLiteral("ClassName")).ToString(), "Tape");
    grid.SetRow(2);
    EXPECT_EQ(rs.Value(QStringLiteral("ClassID")).ToLong(), 2);
    const int64_t rowid = grid.RecordID(2);
    EXPECT_EQ(rowid, db.OpenRecordset(QStringLiteral("SELECT rowid FROM Ze18Class WHERE ClassID = 2")).Fields(0).Value().ToLong());

    grid.RemoveItem(2);
    EXPECT_EQ(Stored(2, "ClassName"), "<gone>");
    ASSERT_EQ(grid.Rows(), 3);
    EXPECT_EQ(grid.TextMatrix(2, 1), "Tape");
    EXPECT_EQ(rs.RecordCount(), 2);
    grid.SetRow(2);
    EXPECT_EQ(rs.Value(QStringLiteral("ClassName")).ToString(), "Tape");

    // A refused delete raises and keeps the row.
    OtherProcess other(path);
    ASSERT_EQ(other.Run("BEGIN IMMEDIATE"), SQLITE_OK);
    dao::SetBusyTimeoutMs(0);
    EXPECT_THROW(grid.RemoveItem(1), dao::Error);
    dao::SetBusyTimeoutMs(250);
    other.Run("ROLLBACK");
    EXPECT_EQ(grid.Rows(), 3);
    EXPECT_EQ(Stored(1, "ClassName"), "Paint");
}

TEST_F(BoundWriteBackTest, ALargeTableIsReadAsTheViewReachesIt)
{
    db.Execute(QStringLiteral("DELETE FROM Ze18Class"));
    db.ExecuteScript(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
        "INSERT INTO Ze18Class SELECT i, 'Class ' || i, i / 4.0 FROM n;"));
    // The model tester reads every row by design; this test is about the rows not read.
    tester.reset();
    QList<int> loaded;
    grid.BoundRowLoaded = [&](int row) { loaded << row; };
    Show(QStringLiteral("Select * from Ze18Class"));
    const dao::Recordset &rs = *DB1->Recordset();
    EXPECT_EQ(grid.Rows(), 5001);
    EXPECT_EQ(rs.RecordCount(), 5000);
    EXPECT_EQ(rs.FetchedCount(), BoundDataSource::kChunkRows);
    EXPECT_EQ(loaded.size(), BoundDataSource::kChunkRows) << "BoundRowLoaded runs as rows are made";

    // Painting the first page and scrolling a little reads no further than the view got.
    grid.resize(400, 300);
    (void)grid.grab();
    EXPECT_EQ(rs.FetchedCount(), BoundDataSource::kChunkRows);
    grid.SetTopRow(400);
    (void)grid.grab();
    EXPECT_GE(rs.FetchedCount(), 400);
    EXPECT_LT(rs.FetchedCount(), 1000);
    EXPECT_EQ(loaded.size(), grid.Model()->loadedRows() - 1);

    // The window's own walk over the rows reads the rest at once.
    EXPECT_EQ(grid.TextMatrix(4999, 1), "Class 4999");
    EXPECT_EQ(rs.FetchedCount(), 5000);
    EXPECT_EQ(grid.FindRow(QStringLiteral("Class 5000"), -1, 1), 5000);

    // An edit of a row read late is stored by its rowid like any other.
    Type(4321, 1, QStringLiteral("Late"));
    EXPECT_EQ(Stored(4321, "ClassName"), "Late");
}

// A list its window reads whole (it fits every row at once anyway): the grid still makes its rows,
// and runs the window's work on them, as the view reaches them, a chunk at a time, and fits and
// shows the same as over a read in chunks; after a fit read the rest, painting further down makes
// no more than the rows in view either.
TEST_F(BoundWriteBackTest, AListReadWholeIsMadeAsTheViewReachesIt)
{
    db.Execute(QStringLiteral("DELETE FROM Ze18Class"));
    db.ExecuteScript(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
        "INSERT INTO Ze18Class SELECT i, 'Class ' || i, i / 4.0 FROM n;"
        "UPDATE Ze18Class SET ClassName = 'A much wider class name' WHERE ClassID = 4000;"));
    tester.reset();
    QList<int> loaded;
    grid.BoundRowLoaded = [&](int row) { loaded << row; };
    grid.resize(400, 300);
    std::vector<int> widths[2];
    for (const int chunk : {BoundDataSource::kChunkRows, 0}) {
        SCOPED_TRACE(chunk);
        loaded.clear();
        DB1->ChunkRows = chunk;
        Show(QStringLiteral("SELECT ClassID, ClassName, Markup FROM Ze18Class ORDER BY ClassID"));
        EXPECT_EQ(grid.Rows(), 5001);
        EXPECT_EQ(loaded.size(), BoundDataSource::kChunkRows) << "BoundRowLoaded runs as rows are made";
        grid.SetAutoSizeMode(AutoSizeMode::ColWidth);
        grid.AutoSize(0, grid.Cols() - 1);
        for (int c = 0; c < grid.Cols(); ++c) widths[chunk == 0].push_back(grid.ColWidth(c));
        EXPECT_EQ(DB1->Recordset()->FetchedCount(), 5000);
        grid.SetTopRow(2000);
        (void)grid.grab();
        EXPECT_GT(loaded.size(), BoundDataSource::kChunkRows);
        EXPECT_LT(loaded.size(), 2500) << "the rows before the view are made, not every row read";
        EXPECT_EQ(grid.TextMatrix(4000, 1), "A much wider class name");
        EXPECT_EQ(grid.TextMatrix(5000, 2), "1250");
    }
    DB1->ChunkRows = BoundDataSource::kChunkRows;
    EXPECT_EQ(widths[1], widths[0]);
}

// Values a column holds again are measured once when the rows are fitted by their records; a
// value that differs only in kind (a whole number and a real number of the same bits), a shared
// text and a copy of it, or a wider text met late still count as themselves: the widths are those
// of the fit once every row is reached.
TEST_F(BoundWriteBackTest, RepeatedValuesFarDownFitAsEveryRowReached)
{
    const struct {
        const char *name, *early, *late;
    } cases[] = {
        {"a whole number, then a real number of the same bits", "1", "4.9406564584124654e-324"},
        {"a repeated maker, then a longer one", "'Maker'", "'Maker of the widest paint'"},
        {"a repeated text, then the same text with a wide tail", "'WWW'", "'WWW' || 'WWWWWWWW'"},
    };
    tester.reset();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        db.ExecuteScript(QStringLiteral("DROP TABLE IF EXISTS Ze18Mixed; CREATE TABLE Ze18Mixed (ID LONG PRIMARY KEY, V);"
                                        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 900) "
                                        "INSERT INTO Ze18Mixed SELECT i, ") +
                         QLatin1String(c.early) + QStringLiteral(" FROM n;UPDATE Ze18Mixed SET V = ") +
                         QLatin1String(c.late) + QStringLiteral(" WHERE ID = 800;"));
        Show(QStringLiteral("SELECT ID, V FROM Ze18Mixed ORDER BY ID"));
        grid.SetAutoSizeMode(AutoSizeMode::ColWidth);
        grid.AutoSize(0, 1);
        const int early = grid.ColWidth(1);
        ASSERT_LT(grid.Model()->loadedRows(), 800) << "the late record was not made for the fit";
        for (int r = 1; r < grid.Rows(); ++r) (void)grid.TextMatrix(r, 1);
        grid.AutoSize(0, 1);
        EXPECT_EQ(early, grid.ColWidth(1));
    }
}

// A long list: the window's work per row (a colour, a computed text) runs for the rows reached
// only, while the widths, a search and the current row far down cover every row.
TEST_F(BoundWriteBackTest, RowsFarDownAreFittedAndFoundWithoutTheWindowsWorkOnTheRowsBefore)
{
    db.Execute(QStringLiteral("DELETE FROM Ze18Class"));
    db.ExecuteScript(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
        "INSERT INTO Ze18Class SELECT i, 'Class ' || i, i / 4.0 FROM n;"
        "UPDATE Ze18Class SET ClassName = 'A much wider class name than any' WHERE ClassID = 2900;"
        "UPDATE Ze18Class SET ClassName = 'Two' || char(10) || 'lines' WHERE ClassID = 2950;"));
    tester.reset();
    QList<int> loaded;
    // As the product list colours a row and the repair-order list computes its total.
    grid.BoundRowLoaded = [&](int row) {
        loaded << row;
        if (grid.TextMatrix(row, 0).toInt() % 7 == 0) grid.SetCell(flexcpBackColor, row, 1, int64_t(0x8080FF));
        grid.SetTextMatrix(row, 2, row == 3000 ? QStringLiteral("The largest total") : QStringLiteral("Total"));
    };
    auto fit = [&](const QStringList &widest) {
        grid.SetBoundColWidest(2, widest);
        grid.SetAutoSizeMode(AutoSizeMode::ColWidth);
        grid.AutoSize(0, grid.Cols() - 1);
        grid.SetAutoSizeMode(AutoSizeMode::RowHeight);
        grid.AutoSize(0, grid.Cols() - 1);
        std::vector<int> widths;
        for (int c = 0; c < grid.Cols(); ++c) widths.push_back(grid.ColWidth(c));
        return widths;
    };
    Show(QStringLiteral("SELECT ClassID, ClassName, Markup FROM Ze18Class ORDER BY ClassID"));
    const std::vector<int> early = fit({QStringLiteral("The largest total")});
    EXPECT_EQ(loaded.size(), BoundDataSource::kChunkRows) << "fitting the widths reached no row";

    // The highlighted row far down is found by its record and becomes current; only the rows the
    // window reads or the view paints get the window's work.
    const int row = grid.FindRow(QStringLiteral("Class 2990"), 1, 1, false, true);
    EXPECT_EQ(row, 2990);
    EXPECT_EQ(loaded.size(), BoundDataSource::kChunkRows);
    grid.SetRow(row);
    EXPECT_EQ(grid.TextMatrix(row, 2), "Total");
    EXPECT_EQ(grid.TextMatrix(2996, 2), "Total");
    EXPECT_EQ(grid.Cell(flexcpBackColor, 2996, 1).ToLong(), 0x8080FF);
    EXPECT_FALSE(loaded.contains(1000));
    EXPECT_EQ(grid.RowHeight(2950), grid.RowHeight(2949)) << "a row not reached keeps the default height";
    EXPECT_EQ(grid.TextMatrix(2950, 1), QStringLiteral("Two\nlines"));
    QCoreApplication::processEvents();
    EXPECT_GT(grid.RowHeight(2950), grid.RowHeight(2949)) << "a row reached gets the height of its lines";

    // A text of the window's is searched where the window put it.
    EXPECT_EQ(grid.FindRow(QStringLiteral("The largest total"), 1, 2, false, true), 3000);

    // Every row reached: the same widths as fitted before.
    for (int r = 1; r < grid.Rows(); ++r) (void)grid.TextMatrix(r, 0);
    EXPECT_EQ(loaded.size(), 3000);
    EXPECT_EQ(fit({}), early);
}

// Dates far down are fitted by their records as their format shows them: a format without the time
// gives every moment of a day one text, any other shows each moment (here the widest one, late on a
// day whose first records were read long before).
TEST_F(BoundWriteBackTest, DatesFarDownAreFittedAsTheirFormatShowsThem)
{
    db.ExecuteScript(QStringLiteral(
        "CREATE TABLE Ze18Visit (VisitID LONG PRIMARY KEY, Seen DATETIME);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
        "INSERT INTO Ze18Visit SELECT i, printf('2024-03-%02d 01:01:00', 1 + i / 100) FROM n;"
        "UPDATE Ze18Visit SET Seen = '2024-03-10 23:59:59' WHERE VisitID = 950;"));
    tester.reset();
    for (const char *format : {"Short Date", "Long Date", "m/d/yyyy h:nn", "h:nn:ss", "General Date", "0.00", ""}) {
        SCOPED_TRACE(format);
        Show(QStringLiteral("SELECT VisitID, Seen FROM Ze18Visit ORDER BY VisitID"));
        grid.SetColFormat(1, QString::fromLatin1(format));
        grid.SetAutoSizeMode(AutoSizeMode::ColWidth);
        grid.AutoSize(1);
        const int early = grid.ColWidth(1);
        ASSERT_LT(grid.Model()->loadedRows(), 950) << "the late records were not made for the fit";
        for (int r = 1; r < grid.Rows(); ++r) (void)grid.TextMatrix(r, 1);
        grid.AutoSize(1);
        EXPECT_EQ(early, grid.ColWidth(1)) << "the fit of every row reached";
    }
}

TEST_F(BoundWriteBackTest, TheClipOfASelectionIsItsTextAndAPasteGoesToTheRecords)
{
    grid.Select(1, 1, 2, 2);
    EXPECT_EQ(grid.Clip(), "Paint\t1.5\nBody\t2");

    // A block pasted from one cell fills the cells from there; a line break at its end adds nothing.
    grid.Select(2, 1);
    grid.SetClip(QStringLiteral("Filler\t3.5\r\nMask\r\n"));
    EXPECT_EQ(Stored(2, "ClassName"), "Filler");
    EXPECT_EQ(Stored(2, "Markup"), "3.5");
    EXPECT_EQ(Stored(3, "ClassName"), "Mask");
    EXPECT_EQ(Stored(1, "ClassName"), "Paint");

    // A value the field refuses stops the paste there: that cell keeps its value and is current.
    grid.Select(1, 1);
    try {
        grid.SetClip(QStringLiteral("Primer\tabc\nNever"));
        ADD_FAILURE() << "the refused value raised nothing";
    } catch (const dao::Error &e) {
        EXPECT_EQ(e.Number, dao::errTypeMismatch);
    }
    EXPECT_EQ(Stored(1, "ClassName"), "Primer");
    EXPECT_EQ(Stored(1, "Markup"), "1.5");
    EXPECT_EQ(grid.TextMatrix(1, 2), "1.5");
    EXPECT_EQ(Stored(2, "ClassName"), "Filler");
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(grid.Col(), 2);
}

TEST(ClipTest, APasteIntoASelectionFillsOnlyTheSelectionAndNeverTheHeadings)
{
    FlexGrid grid;
    grid.SetCols(3);
    grid.SetRows(4);
    grid.SetFixedRows(1);
    grid.SetTextMatrix(0, 0, QStringLiteral("Head"));
    grid.Select(1, 0, 2, 1);
    grid.SetClip(QStringLiteral("a\tb\tc\nd\te\tf\ng\th\ti"));
    EXPECT_EQ(grid.TextMatrix(1, 0), "a");
    EXPECT_EQ(grid.TextMatrix(2, 1), "e");
    EXPECT_EQ(grid.TextMatrix(1, 2), "") << "outside the selection";
    EXPECT_EQ(grid.TextMatrix(3, 0), "") << "outside the selection";
    grid.Select(0, 0);
    grid.SetClip(QStringLiteral("x"));
    EXPECT_EQ(grid.TextMatrix(0, 0), "Head");
    EXPECT_EQ(grid.TextMatrix(1, 0), "x");
}

} // namespace
