// FlexGrid: structure and text, finding, sorting, type-ahead and the keys that move the row,
// through the grid's own interface and real mouse and key events on the offscreen platform.
#include "GridTestFixture.h"
#include "platform/system/Clock.h"
#include "platform/vb/VbError.h"
#include "support/FormTestHelpers.h"

using namespace tb;
using namespace tb::grid;
using tb::test::GridTest;

namespace {

TEST_F(GridTest, TextMatrixRoundTripsIncludingHeadingAndHiddenColumns)
{
    // The heading strings become row 0 and each tab-separated item one row below it, so two items
    // give three rows.
    Fill(3, {"ID", "Name", "Key"}, {"1\tOne\tk1", "2\tTwo"});
    grid->SetColHidden(2, true);
    EXPECT_EQ(grid->Rows(), 3);
    EXPECT_EQ(grid->TextMatrix(0, 1), "Name");
    EXPECT_EQ(grid->TextMatrix(1, 2), "k1");
    EXPECT_EQ(grid->TextMatrix(2, 2), "") << "a short item leaves the last cells empty";
    grid->SetTextMatrix(2, 1, QStringLiteral("Deux, longer than before"));
    grid->SetTextMatrix(2, 0, QString());
    grid->SetTextMatrix(2, 2, QStringLiteral("k2"));
    EXPECT_EQ(grid->TextMatrix(2, 0), "");
    EXPECT_EQ(grid->TextMatrix(2, 1), "Deux, longer than before");
    EXPECT_EQ(grid->TextMatrix(2, 2), "k2");
    EXPECT_EQ(grid->TextMatrix(1, 1), "One");

    // The index names the place of the new row, and rows from there move down: Zero becomes row 1,
    // One row 2 and the edited row 3. That last row's ID was cleared above, hence the empty third
    // entry.
    grid->AddItem(QStringLiteral("0\tZero\tk0"), 1);   // inserted before the first data row
    EXPECT_EQ(Column(0), QStringList({"0", "1", ""}));
    // After the insert, row 2 is the One row, so Zero and the edited row are what remain.
    grid->RemoveItem(2);
    EXPECT_EQ(Column(1), QStringList({"Zero", "Deux, longer than before"}));

    grid->SetCols(4);                                  // a new column is empty, old cells stay
    EXPECT_EQ(grid->TextMatrix(1, 3), "");
    EXPECT_EQ(grid->TextMatrix(1, 2), "k0");
    grid->SetCols(2);
    EXPECT_EQ(grid->TextMatrix(2, 1), "Deux, longer than before");
}

TEST_F(GridTest, OutOfRangeCellsRaise381)
{
    Fill(2, {"A", "B"}, {"1\t2"});
    // The grid has rows 0 to 1 and columns 0 to 1, so indexes of 2 are the first ones past the
    // end. Each call is wrapped in a function so that it runs, and throws, inside the try block
    // below.
    const std::function<void()> calls[] = {
        [&] { grid->TextMatrix(2, 0); },
        [&] { grid->TextMatrix(0, 2); },
        [&] { grid->SetTextMatrix(-1, 0, "x"); },
        [&] { grid->SetRow(5); },
        [&] { grid->RemoveItem(2); },
        [&] { grid->SetColWidth(3, 100); },
    };
    for (const auto &call : calls) {
        try {
            call();
            // Reached only when the call returned normally. The failure is not fatal, so the
            // remaining calls are still tried.
            ADD_FAILURE() << "no error raised";
        } catch (const vb::Error &e) {
            EXPECT_EQ(e.Number, 381);
        }
    }
}

TEST_F(GridTest, HundredThousandRowsLoadWithRedrawOff)
{
    grid->SetCols(4);
    grid->SetColHidden(3, true);
    grid->SetRedraw(false);
    // Only the heading row is left, so item i lands in row i + 1; the row numbers checked below
    // all depend on this offset.
    grid->SetRows(1);
    grid->SetColWidth(1, 3000);                        // column settings made while not drawing
    for (int i = 0; i < 100000; ++i)
        grid->AddItem(QString::number(i) + QStringLiteral("\tProduct ") + QString::number(i) + QStringLiteral("\t") + QString::number(i % 7) +
                      QStringLiteral("\tkey") + QString::number(i));
    grid->SetRedraw(true);
    EXPECT_EQ(grid->Rows(), 100001);
    // The model counts the heading row too, although the view hides it and lets the header draw
    // it.
    EXPECT_EQ(grid->Model()->rowCount(), 100001);
    EXPECT_EQ(grid->TextMatrix(100000, 1), "Product 99999");
    EXPECT_EQ(grid->TextMatrix(100000, 3), "key99999");
    EXPECT_TRUE(grid->isColumnHidden(3));
    EXPECT_TRUE(grid->isRowHidden(0)) << "the heading row is drawn by the header";
    // 3000 twips at 15 twips to the pixel are 200 pixels. The width was set with redraw off and
    // must still reach the view.
    EXPECT_EQ(grid->columnWidth(1), 200);
    EXPECT_EQ(grid->FindRow("key54321", -1, 3), 54322);
}

// One FindRow call and the row it should return, with -1 for no match.
struct FindCase {
    const char *text;
    int startRow;
    int col;
    bool caseSensitive;
    bool fullMatch;
    int expected;
};

TEST_F(GridTest, FindRowComparesRawTextIncludingHiddenColumns)
{
    Fill(3, {"ID", "Amount", "Status ID"}, {"A1\t1500\t0", "b2\t20.5\t99", "B2\t7\t99"});
    grid->SetColHidden(2, true);
    grid->SetColFormat(1, QStringLiteral("###,###,###,##0.00"));
    // Stops the test if the format is not in effect, since the failed search for 1,500.00 would
    // then say nothing about raw text against formatted text.
    ASSERT_EQ(grid->Cell(flexcpTextDisplay, 1, 1).ToString(), "1,500.00");
    const FindCase cases[] = {
        {"99", -1, 2, false, true, 2},        // hidden column
        {"1500", -1, 1, false, true, 1},      // raw text, not the formatted one
        {"1,500.00", -1, 1, false, true, -1},
        {"B2", -1, 0, false, true, 2},        // first match ignoring case
        {"B2", -1, 0, true, true, 3},
        {"b", 3, 0, false, false, 3},         // prefix from a start row
        {"A", -1, 0, false, true, -1},        // a full match needs the whole text
        {"ID", 0, 0, false, true, 0},         // the heading row when asked to start there
    };
    for (const FindCase &fc : cases)
        EXPECT_EQ(grid->FindRow(fc.text, fc.startRow, fc.col, fc.caseSensitive, fc.fullMatch), fc.expected)
            << fc.text << " in column " << fc.col;
}

TEST_F(GridTest, HeaderClickSortsAndSecondClickReverses)
{
    // As text, 10 and 100 would come before 9, so this data tells a numeric sort from a textual
    // one.
    Fill(2, {"Qty", "Name"}, {"10\tten", "9\tnine", "100\thundred", "\tnone", "9.5\tnine and a half"});
    grid->SetSortOnHeaderClick(true);
    Show();
    grid->SetRow(2);   // "nine": the current row follows its data
    grid->SetCol(1);

    ClickHeader(0);
    EXPECT_EQ(Column(0), QStringList({"", "9", "9.5", "10", "100"})) << "numbers sort as numbers";
    // The row is checked by its text, because its number changes only on the second click: nine is
    // in row 2 before and after the ascending sort, and in row 4 after the descending one.
    EXPECT_EQ(grid->TextMatrix(grid->Row(), 1), "nine");
    EXPECT_EQ(grid->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
    ClickHeader(0);
    EXPECT_EQ(Column(0), QStringList({"100", "10", "9.5", "9", ""}));
    EXPECT_EQ(grid->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_EQ(grid->TextMatrix(grid->Row(), 1), "nine");
    // Column 0 was last sorted descending; had that direction carried over, ten would come first
    // here.
    ClickHeader(1);
    EXPECT_EQ(Column(1).first(), "hundred") << "another column starts ascending";
    EXPECT_EQ(grid->TextMatrix(0, 0), "Qty") << "the heading row never moves";

    // Column 1 was just sorted ascending, so a remembered state would make the next click reverse
    // it and give b, a. The items are also added in that order, so a click that sorts nothing
    // fails as well.
    grid->SetRows(1);                                  // new data: no sort state is carried over
    grid->AddItem(QStringLiteral("2\tb"));
    grid->AddItem(QStringLiteral("1\ta"));
    ClickHeader(1);
    EXPECT_EQ(Column(1), QStringList({"a", "b"}));
}

TEST_F(GridTest, HeaderClickDoesNothingUnlessSortingIsOn)
{
    Fill(1, {"Qty"}, {"2", "1"});
    Show();
    ClickHeader(0);
    EXPECT_EQ(Column(0), QStringList({"2", "1"}));
}

TEST_F(GridTest, ProductIdColumnSortsInProductIdOrder)
{
    // 12E5 and 3D1 look like numbers with an exponent, but are expected after 10B, in text order.
    // 007 and 7 have the same numeric value, and they come out in the order they went in.
    QStringList ids = {"10", "9", "ABC", "12E5", "007", "7", "1.5", "-3", "10B", "10A", "3D1"};
    Fill(1, {"Product ID"}, ids);
    grid->SetColSort(0, SortKind::ProductID);
    grid->Sort(0, SortOrder::Ascending);
    EXPECT_EQ(Column(0), QStringList({"-3", "ABC", "1.5", "007", "7", "9", "10", "10A", "10B", "12E5", "3D1"}));
}

// The cells as loaded and their expected ascending order; the descending order is derived from the
// latter by reversing it.
struct SortCase {
    const char *name;
    SortKind kind;
    int dataType;
    QStringList cells;
    QStringList ascending;
};

TEST_F(GridTest, SortKindsOrderMixedColumnsConsistently)
{
    const SortCase cases[] = {
        {"dates by date", SortKind::Generic, flexDTEmpty, {"12/1/2023", "3/5/2024", "2/29/2024"},
         {"12/1/2023", "2/29/2024", "3/5/2024"}},
        {"two-digit years in the runtime's window", SortKind::Generic, flexDTEmpty, {"1/5/25", "12/31/99", "2/29/00"},
         {"12/31/99", "2/29/00", "1/5/25"}},
        {"empty, numbers, then text", SortKind::Generic, flexDTEmpty, {"b", "10", "", "A", "-2", "9"},
         {"", "-2", "9", "10", "A", "b"}},
        {"text order on request", SortKind::Text, flexDTEmpty, {"9", "10", "b", "A"}, {"10", "9", "A", "b"}},
        {"numeric reads leading numbers", SortKind::Numeric, flexDTEmpty, {"12 EA", "3 BX", "x"},
         {"x", "3 BX", "12 EA"}},
        {"checked before unchecked", SortKind::Generic, flexDTBoolean, {"False", "True", "False"},
         {"True", "False", "False"}},
    };
    for (const SortCase &sc : cases) {
        SCOPED_TRACE(sc.name);
        Fill(1, {"Col"}, sc.cells);
        // Both settings are made on every pass, since all cases share one grid and one column.
        grid->SetColDataType(0, sc.dataType);
        grid->SetColSort(0, sc.kind);
        grid->Sort(0, SortOrder::Ascending);
        EXPECT_EQ(Column(0), sc.ascending);
        grid->Sort(0, SortOrder::Descending);
        QStringList reversed(sc.ascending.rbegin(), sc.ascending.rend());
        if (sc.dataType != flexDTBoolean) {   // equal keys keep their order, so only distinct keys reverse
            EXPECT_EQ(Column(0), reversed);
        }
    }
}

TEST_F(GridTest, TypeAheadSearchesCurrentColumnAndForgetsAfterTwoSeconds)
{
    sys::FakeClock clock(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
    // Typing pauses are measured on this clock, so the test moves time by hand instead of waiting.
    // It is a local object, so it must be uninstalled before the test ends.
    sys::SetClock(&clock);
    Fill(2, {"ID", "Name"}, {"1\tZeta", "2\tCable", "3\tAbacus", "4\tABC Paint", "5\tabd", "6\tCopper"});
    grid->SetAutoSearch(true);
    grid->SetRow(1);
    grid->SetCol(1);

    QTest::keyClicks(grid.get(), "AB");
    EXPECT_EQ(grid->Row(), 3) << "first row from the top beginning with AB, any case";
    // One millisecond short of the limit keeps the typed text; the full 2000 further down drops
    // it.
    clock.Advance(1999);
    QTest::keyClicks(grid.get(), "C");
    EXPECT_EQ(grid->Row(), 4) << "within 2 seconds the letters add up to ABC";
    clock.Advance(2000);
    QTest::keyClicks(grid.get(), "C");
    // The current row is 4, yet Cable in row 2 is found and not Copper in row 6: a new search
    // starts from the top.
    EXPECT_EQ(grid->Row(), 2) << "after the pause C alone is searched";
    EXPECT_EQ(grid->Col(), 1);
    sys::SetClock(nullptr);
}

TEST_F(GridTest, KeyDownCanSwallowAKeyBeforeTheGridUsesIt)
{
    Fill(1, {"Name"}, {"Alpha", "Beta"});
    grid->SetAutoSearch(true);
    grid->SetRow(1);
    grid->SetCol(0);
    std::vector<int> codes;
    // The key code comes by reference, and setting it to 0 cancels the key. The code is recorded
    // first, so swallowed keys appear in the list too.
    grid->KeyDown = [&](int &code, int) {
        codes.push_back(code);
        if (code == 'B')
            code = 0;
    };
    int ascii = 0;
    grid->KeyPress = [&](int &a) { ascii = a; };
    QTest::keyClick(grid.get(), Qt::Key_B);
    // Unswallowed, the B would have moved the row to Beta, row 2.
    EXPECT_EQ(grid->Row(), 1) << "the swallowed B did not search";
    EXPECT_EQ(ascii, 0) << "nor reached KeyPress";
    QTest::keyClick(grid.get(), Qt::Key_Down);
    EXPECT_EQ(grid->Row(), 2);
    // 40 is the key code of the Down arrow.
    EXPECT_EQ(codes, (std::vector<int>{'B', 40}));
}

// A window that keeps a key in a hidden first column selects rows with the program's SetRow,
// leaving the current column hidden; the arrow keys still move from row to row.
TEST_F(GridTest, ArrowKeysMoveTheRowWhenTheCurrentColumnIsHidden)
{
    Fill(3, {"Key", "Name", "Qty"}, {"k1\tAlpha\t1", "k2\tBeta\t2", "k3\tGamma\t3"});
    grid->SetColHidden(0, true);
    // Column 0 is the hidden one. Up and Down leave it current, Right steps out of it to column 1,
    // and Up from row 1 stays there instead of entering the heading row.
    const struct {
        Qt::Key key;
        int fromRow, fromCol, row, col;
    } cases[] = {
        {Qt::Key_Up, 3, 0, 2, 0},   {Qt::Key_Down, 1, 0, 2, 0}, {Qt::Key_Up, 1, 0, 1, 0},
        {Qt::Key_Right, 2, 0, 2, 1}, {Qt::Key_Down, 2, 2, 3, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << " from " << c.fromRow << "," << c.fromCol);
        // Position is set afresh for each case, so no case depends on where the previous key left
        // it.
        grid->SetRow(c.fromRow);
        grid->SetCol(c.fromCol);
        QTest::keyClick(grid.get(), c.key);
        EXPECT_EQ(grid->Row(), c.row);
        EXPECT_EQ(grid->Col(), c.col);
    }
}

} // namespace
