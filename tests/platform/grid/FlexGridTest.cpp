// FlexGrid: structure and text, finding, sorting, type-ahead, check cells, editing and events,
// all through the grid's own interface and real mouse and key events on the offscreen platform.
#include "platform/grid/FlexGrid.h"
#include "platform/system/Clock.h"
#include "platform/vb/VbError.h"
#include "support/FormTestHelpers.h"
#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScrollBar>
#include <functional>
#include <QStyle>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

using namespace tb;
using namespace tb::grid;

namespace {

class GridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid = std::make_unique<FlexGrid>();
        grid->setObjectName(QStringLiteral("grdData"));
        tester = std::make_unique<QAbstractItemModelTester>(grid->Model(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
        grid->resize(600, 400);
    }
    void TearDown() override
    {
        tester.reset();
        grid.reset();
    }

    // A heading row and the given tab-separated data rows.
    void Fill(int cols, const QStringList &heading, const QStringList &rows)
    {
        grid->SetCols(cols);
        grid->SetRows(1);
        for (int c = 0; c < heading.size(); ++c)
            grid->SetTextMatrix(0, c, heading[c]);
        for (const QString &r : rows)
            grid->AddItem(r);
    }
    QStringList Column(int col) const
    {
        QStringList out;
        for (int r = grid->FixedRows(); r < grid->Rows(); ++r)
            out << grid->TextMatrix(r, col);
        return out;
    }
    QPoint CellCenter(int row, int col) const
    {
        return grid->visualRect(grid->Model()->index(row, col)).center();
    }
    void ClickHeader(int col)
    {
        QHeaderView *h = grid->horizontalHeader();
        const QPoint p(h->sectionViewportPosition(col) + h->sectionSize(col) / 2, h->height() / 2);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, p);
    }
    // What the window system delivers for a double click: press, release, double click, release.
    void DoubleClick(QPoint p)
    {
        QWidget *vp = grid->viewport();
        QTest::mousePress(vp, Qt::LeftButton, {}, p);
        QTest::mouseRelease(vp, Qt::LeftButton, {}, p);
        QMouseEvent dbl(QEvent::MouseButtonDblClick, p, vp->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
        QCoreApplication::sendEvent(vp, &dbl);
        QTest::mouseRelease(vp, Qt::LeftButton, {}, p);
    }
    void Show()
    {
        grid->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    }

    std::unique_ptr<FlexGrid> grid;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(GridTest, TextMatrixRoundTripsIncludingHeadingAndHiddenColumns)
{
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

    grid->AddItem(QStringLiteral("0\tZero\tk0"), 1);   // inserted before the first data row
    EXPECT_EQ(Column(0), QStringList({"0", "1", ""}));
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
    grid->SetRows(1);
    grid->SetColWidth(1, 3000);                        // column settings made while not drawing
    for (int i = 0; i < 100000; ++i)
        grid->AddItem(QString::number(i) + QStringLiteral("\tProduct ") + QString::number(i) + QStringLiteral("\t") + QString::number(i % 7) +
                      QStringLiteral("\tkey") + QString::number(i));
    grid->SetRedraw(true);
    EXPECT_EQ(grid->Rows(), 100001);
    EXPECT_EQ(grid->Model()->rowCount(), 100001);
    EXPECT_EQ(grid->TextMatrix(100000, 1), "Product 99999");
    EXPECT_EQ(grid->TextMatrix(100000, 3), "key99999");
    EXPECT_TRUE(grid->isColumnHidden(3));
    EXPECT_TRUE(grid->isRowHidden(0)) << "the heading row is drawn by the header";
    EXPECT_EQ(grid->columnWidth(1), 200);
    EXPECT_EQ(grid->FindRow("key54321", -1, 3), 54322);
}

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
    Fill(2, {"Qty", "Name"}, {"10\tten", "9\tnine", "100\thundred", "\tnone", "9.5\tnine and a half"});
    grid->SetSortOnHeaderClick(true);
    Show();
    grid->SetRow(2);   // "nine": the current row follows its data
    grid->SetCol(1);

    ClickHeader(0);
    EXPECT_EQ(Column(0), QStringList({"", "9", "9.5", "10", "100"})) << "numbers sort as numbers";
    EXPECT_EQ(grid->TextMatrix(grid->Row(), 1), "nine");
    EXPECT_EQ(grid->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
    ClickHeader(0);
    EXPECT_EQ(Column(0), QStringList({"100", "10", "9.5", "9", ""}));
    EXPECT_EQ(grid->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_EQ(grid->TextMatrix(grid->Row(), 1), "nine");
    ClickHeader(1);
    EXPECT_EQ(Column(1).first(), "hundred") << "another column starts ascending";
    EXPECT_EQ(grid->TextMatrix(0, 0), "Qty") << "the heading row never moves";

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
    QStringList ids = {"10", "9", "ABC", "12E5", "007", "7", "1.5", "-3", "10B", "10A", "3D1"};
    Fill(1, {"Product ID"}, ids);
    grid->SetColSort(0, SortKind::ProductID);
    grid->Sort(0, SortOrder::Ascending);
    EXPECT_EQ(Column(0), QStringList({"-3", "ABC", "1.5", "007", "7", "9", "10", "10A", "10B", "12E5", "3D1"}));
}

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
    sys::SetClock(&clock);
    Fill(2, {"ID", "Name"}, {"1\tZeta", "2\tCable", "3\tAbacus", "4\tABC Paint", "5\tabd", "6\tCopper"});
    grid->SetAutoSearch(true);
    grid->SetRow(1);
    grid->SetCol(1);

    QTest::keyClicks(grid.get(), "AB");
    EXPECT_EQ(grid->Row(), 3) << "first row from the top beginning with AB, any case";
    clock.Advance(1999);
    QTest::keyClicks(grid.get(), "C");
    EXPECT_EQ(grid->Row(), 4) << "within 2 seconds the letters add up to ABC";
    clock.Advance(2000);
    QTest::keyClicks(grid.get(), "C");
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
    grid->KeyDown = [&](int &code, int) {
        codes.push_back(code);
        if (code == 'B')
            code = 0;
    };
    int ascii = 0;
    grid->KeyPress = [&](int &a) { ascii = a; };
    QTest::keyClick(grid.get(), Qt::Key_B);
    EXPECT_EQ(grid->Row(), 1) << "the swallowed B did not search";
    EXPECT_EQ(ascii, 0) << "nor reached KeyPress";
    QTest::keyClick(grid.get(), Qt::Key_Down);
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_EQ(codes, (std::vector<int>{'B', 40}));
}

// A window that keeps a key in a hidden first column selects rows with the program's SetRow,
// leaving the current column hidden; the arrow keys still move from row to row.
TEST_F(GridTest, ArrowKeysMoveTheRowWhenTheCurrentColumnIsHidden)
{
    Fill(3, {"Key", "Name", "Qty"}, {"k1\tAlpha\t1", "k2\tBeta\t2", "k3\tGamma\t3"});
    grid->SetColHidden(0, true);
    const struct {
        Qt::Key key;
        int fromRow, fromCol, row, col;
    } cases[] = {
        {Qt::Key_Up, 3, 0, 2, 0},   {Qt::Key_Down, 1, 0, 2, 0}, {Qt::Key_Up, 1, 0, 1, 0},
        {Qt::Key_Right, 2, 0, 2, 1}, {Qt::Key_Down, 2, 2, 3, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << " from " << c.fromRow << "," << c.fromCol);
        grid->SetRow(c.fromRow);
        grid->SetCol(c.fromCol);
        QTest::keyClick(grid.get(), c.key);
        EXPECT_EQ(grid->Row(), c.row);
        EXPECT_EQ(grid->Col(), c.col);
    }
}

TEST_F(GridTest, BooleanCellToggles1And2WithClickAndSpace)
{
    Fill(2, {"ID", "Print"}, {"1\tTrue", "2\tFalse"});
    grid->SetColDataType(1, flexDTBoolean);
    grid->SetEditable(Editable::KeyboardMouse);
    Show();
    int afterEdits = 0;
    grid->AfterEdit = [&](int, int) { ++afterEdits; };
    ASSERT_EQ(grid->Cell(flexcpChecked, 1, 1).ToInteger(), flexChecked);
    ASSERT_EQ(grid->Cell(flexcpChecked, 2, 1).ToInteger(), flexUnchecked);

    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCenter(1, 1));
    EXPECT_EQ(grid->Cell(flexcpChecked, 1, 1).ToInteger(), flexUnchecked);
    QTest::keyClick(grid.get(), Qt::Key_Space);
    EXPECT_EQ(grid->Cell(flexcpChecked, 1, 1).ToInteger(), flexChecked);
    EXPECT_EQ(afterEdits, 2);

    grid->SetCell(flexcpChecked, 2, 1, int32_t(flexChecked));   // the program sets the check itself
    EXPECT_EQ(grid->Cell(flexcpChecked, 2, 1).ToInteger(), flexChecked);
}

TEST_F(GridTest, ReadOnlyGridLeavesCheckCellsToTheWindow)
{
    // A list window toggles the mark itself on Click; the grid must not toggle it first.
    Fill(2, {"ID", "Print"}, {"1\tFalse"});
    grid->SetColDataType(1, flexDTBoolean);
    Show();
    int seen = -1;
    grid->Click = [&] { seen = grid->Cell(flexcpChecked, grid->Row(), grid->Col()).ToInteger(); };
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCenter(1, 1));
    EXPECT_EQ(seen, flexUnchecked);
    QTest::keyClick(grid.get(), Qt::Key_Space);
    EXPECT_EQ(grid->Cell(flexcpChecked, 1, 1).ToInteger(), flexUnchecked);
}

struct EditCase {
    const char *name;
    bool cancelBefore;
    bool cancelValidate;
    const char *rewrite;      // EditText set by ValidateEdit, or nullptr
    const char *expected;
    int afterEdits;
};

TEST_F(GridTest, EditEventsCanCancelOrRewrite)
{
    const EditCase cases[] = {
        {"plain edit", false, false, nullptr, "12", 1},
        {"ValidateEdit cancels: old text stays", false, true, nullptr, "5", 0},
        {"ValidateEdit rewrites the entry", false, false, "12.0000", "12.0000", 1},
        {"BeforeEdit refuses the edit", true, false, nullptr, "5", 0},
    };
    Show();
    for (const EditCase &ec : cases) {
        SCOPED_TRACE(ec.name);
        Fill(2, {"ID", "Qty"}, {"P1\t5"});
        grid->SetEditable(Editable::KeyboardMouse);
        grid->Select(1, 1);
        int afterEdits = 0;
        QString validatedText;
        grid->BeforeEdit = [&](int, int, bool &cancel) { cancel = ec.cancelBefore; };
        grid->ValidateEdit = [&](int r, int c, bool &cancel) {
            EXPECT_EQ(r, 1);
            EXPECT_EQ(c, 1);
            validatedText = grid->EditText();
            if (ec.rewrite)
                grid->SetEditText(ec.rewrite);
            cancel = ec.cancelValidate;
        };
        grid->AfterEdit = [&](int, int) { ++afterEdits; };

        QTest::keyClick(grid.get(), Qt::Key_1);        // typing starts an edit with that key
        EXPECT_EQ(grid->IsEditing(), !ec.cancelBefore);
        if (grid->IsEditing()) {
            ASSERT_NE(grid->EditorWidget(), nullptr);
            QTest::keyClick(grid->EditorWidget(), Qt::Key_2);
            QTest::keyClick(grid->EditorWidget(), Qt::Key_Return);
            QCoreApplication::processEvents();   // the editor commits on Enter through a queued call
            EXPECT_EQ(validatedText, "12");
        }
        EXPECT_FALSE(grid->IsEditing());
        EXPECT_EQ(grid->TextMatrix(1, 1), ec.expected);
        EXPECT_EQ(afterEdits, ec.afterEdits);
    }
}

TEST_F(GridTest, AfterEditMayReloadTheGrid)
{
    Fill(2, {"ID", "Qty"}, {"P1\t5", "P2\t6"});
    grid->SetEditable(Editable::KeyboardMouse);
    Show();
    grid->AfterEdit = [&](int r, int c) {
        const QString v = grid->TextMatrix(r, c);
        grid->SetRows(1);                             // a window that reloads its lines
        grid->AddItem(QStringLiteral("P1\t") + v);
    };
    grid->Select(2, 1);
    QTest::keyClick(grid.get(), Qt::Key_4);
    ASSERT_NE(grid->EditorWidget(), nullptr);
    QTest::keyClick(grid->EditorWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(grid->IsEditing());
    EXPECT_EQ(grid->Rows(), 2);
    EXPECT_EQ(grid->TextMatrix(1, 1), "4") << "typing replaces the cell with what is typed";
}

TEST_F(GridTest, EscapeDropsAnEditAndEditingStaysInItsColumns)
{
    Fill(2, {"ID", "Qty"}, {"P1\t5"});
    grid->SetEditable(Editable::Keyboard);
    Show();
    grid->BeforeEdit = [&](int, int c, bool &cancel) { cancel = c != 1; };
    grid->Select(1, 0);
    QTest::keyClick(grid.get(), Qt::Key_9);
    EXPECT_FALSE(grid->IsEditing());
    EXPECT_EQ(grid->TextMatrix(1, 0), "P1");
    grid->Select(1, 1);
    grid->EditCell();
    ASSERT_TRUE(grid->IsEditing());
    EXPECT_EQ(grid->EditText(), "5");
    grid->SetEditText("77");
    QTest::keyClick(grid->EditorWidget(), Qt::Key_Escape);
    EXPECT_FALSE(grid->IsEditing());
    EXPECT_EQ(grid->TextMatrix(1, 1), "5");
}

TEST_F(GridTest, ComboListAndCellButtonColumns)
{
    Fill(3, {"ID", "Unit", "More"}, {"P1\tEA\t"});
    grid->SetColComboList(1, QStringLiteral("EA|BX|CS"));
    grid->SetColComboList(2, QStringLiteral("..."));
    grid->SetEditable(Editable::KeyboardMouse);
    Show();
    int buttonRow = -1, buttonCol = -1;
    grid->CellButtonClick = [&](int r, int c) { buttonRow = r; buttonCol = c; };

    grid->Select(1, 1);
    grid->EditCell();
    ASSERT_TRUE(grid->IsEditing());
    grid->SetEditText("CS");
    grid->FinishEditing();
    EXPECT_EQ(grid->TextMatrix(1, 1), "CS");

    grid->Select(1, 2);
    const QRect cell = grid->visualRect(grid->Model()->index(1, 2));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(cell.right() - 3, cell.center().y()));
    EXPECT_EQ(buttonRow, 1);
    EXPECT_EQ(buttonCol, 2);
}

TEST_F(GridTest, MouseEventsReportCellsAndRightClickOnlyMovesTheRow)
{
    Fill(2, {"ID", "Name"}, {"1\tOne", "2\tTwo", "3\tThree"});
    Show();
    grid->Select(1, 1);
    QStringList log;
    grid->Click = [&] { log << "Click"; };
    grid->DblClick = [&] { log << "DblClick"; };
    grid->MouseUp = [&](int button, int, float, float) {
        log << QStringLiteral("MouseUp %1 %2,%3").arg(button).arg(grid->MouseRow()).arg(grid->MouseCol());
    };
    grid->AfterRowColChange = [&](int oldRow, int, int newRow, int) {
        log << QStringLiteral("RowCol %1>%2").arg(oldRow).arg(newRow);
    };

    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, CellCenter(3, 0));
    EXPECT_EQ(grid->Row(), 3);
    EXPECT_EQ(grid->Col(), 1) << "a right click keeps the current column";
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCenter(2, 0));
    DoubleClick(CellCenter(2, 0));
    QHeaderView *h = grid->horizontalHeader();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(1) + 5, 5));
    EXPECT_EQ(log, QStringList({"RowCol 1>3", "MouseUp 2 3,0", "RowCol 3>2", "MouseUp 1 2,0", "Click",
                                "MouseUp 1 2,0", "Click", "DblClick", "MouseUp 1 2,0", "MouseUp 1 0,1"}));
    EXPECT_EQ(grid->Row(), 2) << "a heading click does not move the current row";
}

TEST_F(GridTest, ScrollingAndVisibility)
{
    grid->SetCols(2);
    grid->SetRedraw(false);
    for (int i = 1; i <= 200; ++i)
        grid->AddItem(QString::number(i) + QStringLiteral("\tRow"));
    grid->SetRedraw(true);
    Show();
    EXPECT_EQ(grid->TopRow(), 1);
    EXPECT_TRUE(grid->RowIsVisible(1));
    EXPECT_FALSE(grid->RowIsVisible(150));
    grid->SetRow(150);
    EXPECT_EQ(grid->TopRow(), 1) << "moving the current row by code does not scroll";
    grid->ShowCell(150, 0);
    EXPECT_TRUE(grid->RowIsVisible(150));
    grid->SetTopRow(40);
    EXPECT_EQ(grid->TopRow(), 40);
    grid->SetRowHidden(41, true);
    EXPECT_FALSE(grid->RowIsVisible(41));
    EXPECT_TRUE(grid->RowIsVisible(0)) << "the heading row is always shown";
}

// A shown grid emptied and filled again in one go (a bill's lines reloaded after a change) scrolls
// to a bottom row at once, before the view has had a chance to lay the new rows out.
TEST_F(GridTest, ARowOfAReloadedGridIsScrolledIntoViewAtOnce)
{
    grid->SetCols(2);
    auto fill = [&] {
        grid->SetRows(1);
        grid->SetRedraw(false);
        for (int i = 1; i <= 40; ++i)
            grid->AddItem(QString::number(i) + QStringLiteral("\tLine"));
        grid->SetRedraw(true);
    };
    fill();
    Show();
    grid->ShowCell(38, 0);
    ASSERT_TRUE(grid->RowIsVisible(38));
    const int top = grid->TopRow();
    ASSERT_GT(top, 1);
    fill();
    grid->SetTopRow(top);
    EXPECT_EQ(grid->TopRow(), top) << "the scroll position is restored";
    grid->SetTopRow(1);
    EXPECT_FALSE(grid->RowIsVisible(38));
    fill();
    grid->ShowCell(38, 0);
    EXPECT_TRUE(grid->RowIsVisible(38));
    EXPECT_GT(grid->TopRow(), 1);
}

TEST_F(GridTest, WidthsHeightsAndAutoSizeInTwips)
{
    Fill(3, {"ID", "Name", "Hidden"}, {"1\tA fairly long product name\tx"});
    grid->SetColWidth(0, 1500);
    EXPECT_EQ(grid->ColWidth(0), 1500);
    EXPECT_EQ(grid->columnWidth(0), 100);
    grid->SetColHidden(2, true);
    grid->SetColWidth(2, 900);
    EXPECT_EQ(grid->ColWidth(2), 900) << "a hidden column keeps its width";
    grid->AutoSize(0, 2);
    EXPECT_GT(grid->ColWidth(1), grid->ColWidth(0)) << "the longer text gives the wider column";
    EXPECT_TRUE(grid->isColumnHidden(2));
    grid->SetRowHeight(0, 285);
    EXPECT_EQ(grid->RowHeight(0), 285);
    EXPECT_EQ(grid->horizontalHeader()->height(), 19);
    grid->SetTextMatrix(1, 1, QStringLiteral("two\nlines"));
    grid->SetAutoSizeMode(AutoSizeMode::RowHeight);
    grid->AutoSize(0, 2);
    EXPECT_GT(grid->RowHeight(1), grid->RowHeight(0));
}

// A fitted column shows its widest text whole, as the grid draws it: the font's own fractional
// advances (whole-pixel ones fall short on long texts), the style's cell margins, and the header
// as the header draws its caption.
TEST_F(GridTest, AFittedColumnShowsItsTextWhole)
{
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(8.25);
    QFont bigger = tahoma;
    bigger.setPointSizeF(9.75);
    const QStringList texts{"Body Supply Company Inc", "Acme Paint Supply Co.", "ABCDEFGHIJKLMNOPQRSTUVWXY",
                            "VENDOR-ID-1234567890ABCDE", "WWWWWWWWWWWWWWWWWWWWWWWWW", "iiiiiiiiiiiiiiiiiiiiiiiii"};
    const int margin = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid.get()) + 1);
    for (const QFont &font : {tahoma, bigger}) {
        grid->setFont(font);
        for (const QString &text : texts) {
            SCOPED_TRACE(text.toStdString());
            Fill(2, {"ID", "ReferenceID"}, {text + "\t"});
            grid->AutoSize(0, 1);
            const QFontMetrics fm(grid->font());
            EXPECT_GE(grid->columnWidth(0), fm.horizontalAdvance(text) + margin);
            EXPECT_GE(grid->columnWidth(1), grid->horizontalHeader()->sectionSizeHint(1)) << "the caption whole";
            grid->SetCell(flexcpFontBold, 1, 0, true);
            grid->AutoSize(0, 1);
            QFont b = grid->font();
            b.setBold(true);
            EXPECT_GE(grid->columnWidth(0), QFontMetrics(b).horizontalAdvance(text) + margin);
        }
    }
}

// The width the fitted columns leave free goes to the columns with text; a capped column keeps its
// cap and an empty one its fit.
TEST_F(GridTest, SpareWidthGoesToTheColumnsWithText)
{
    const auto used = [&] {
        int sum = 0;
        for (int c = 0; c < grid->Cols(); ++c)
            if (!grid->ColHidden(c)) sum += grid->columnWidth(c);
        return sum;
    };
    Fill(5, {"ID", "Name", "Hidden", "Note", "City"},
         {"V1\tAcme Paint Supply Co.\tx\tlong note text here\t", "V2\tBody Supply\ty\tz\t"});
    Show();
    grid->SetColHidden(2, true);
    grid->AutoSize(0, 4);
    const int id = grid->columnWidth(0), city = grid->columnWidth(4);
    grid->SetColWidth(3, 600);   // a cap below the note's fit
    grid->ShareSpareWidth();
    EXPECT_EQ(grid->ColWidth(3), 600) << "the cap stays";
    EXPECT_EQ(grid->columnWidth(4), city) << "the empty column gets none of the spare";
    EXPECT_GT(grid->columnWidth(0), id);
    EXPECT_LE(used(), grid->viewport()->width());
    EXPECT_GE(used(), grid->viewport()->width() - 2) << "the columns fill the grid";

    // Too narrow a grid: nothing is spare.
    grid->resize(120, 400);
    QCoreApplication::processEvents();
    grid->AutoSize(0, 4);
    const int name = grid->columnWidth(1);
    grid->ShareSpareWidth();
    EXPECT_EQ(grid->columnWidth(1), name);

    // Captions only: the spare goes to every shown column.
    grid->resize(600, 400);
    QCoreApplication::processEvents();
    Fill(2, {"Vendor ID", "Vendor Name"}, {});
    grid->AutoSize(0, 1);
    grid->ShareSpareWidth();
    EXPECT_GE(used(), grid->viewport()->width() - 2);
}

// A fit keeps the columns a user types into in view: the columns before them first give up the
// room their captions keep for the sort arrow, then the widest words are cut to a common width,
// never below their caption; numbers stay whole, the columns after the kept ones as fitted, and
// the grid's last column may reach past the edge for the scroll bar.
TEST_F(GridTest, AFitKeepsTheMarkedColumnsInView)
{
    const QString name = QStringLiteral("3M Perfect-It EX Rubbing Compound, Extra Cut, 1 Qt");
    struct Case {
        const char *what;
        QStringList heading;
        QString row;
        int rows;                    // copies of the row, filled with redraw off
        int width;                   // the grid's
        std::vector<int> kept, mayCut;   // mayCut: the words that may be cut to make room
        int pastEdge = -1;               // the last column, reaching past the right edge
    };
    const std::vector<Case> cases = {
        {"a long name before the quantity", {"Product ID", "Product Name", "On Hand Qty", "Qty To Order", "Unit Cost"},
         "NOR-07660702165\t" + name + "\t1250.5\t12\t1234.5678", 3, 520, {3}, {1}},
        {"the captions' arrow room is enough", {"Product ID", "On Hand Qty", "Minimum Qty", "Prior Ordered", "Qty To Order"},
         "SEM-39143\t1250.5\t2400\t0\t12", 3, 520, {4}, {}},
        {"the name is the last column", {"Product ID", "Location ID", "Quantity", "On Hand", "Tech ID", "Product Name"},
         "NOR-07660702165\tBOOTH-2\t1\t1250.5\tT1\t" + name, 3, 520, {2, 5}, {0, 5}, 5},
        {"enough rows for the vertical scroll bar", {"Product ID", "Product Name", "On Hand Qty", "Qty To Order"},
         "NOR-07660702165\t" + name + "\t1250.5\t12", 60, 520, {3}, {1}},
    };
    Show();
    grid->SetSortOnHeaderClick(true);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        grid->resize(c.width, 200);
        QCoreApplication::processEvents();
        grid->SetRedraw(false);
        Fill(int(c.heading.size()), c.heading, {});
        for (int i = 0; i < c.rows; ++i) grid->AddItem(c.row);
        for (int col = 0; col < grid->Cols(); ++col) grid->SetColKeptInView(col, false);
        for (int col : c.kept) grid->SetColKeptInView(col, true);
        grid->AutoSize(0, grid->Cols() - 1);
        grid->SetRedraw(true);
        QCoreApplication::processEvents();
        EXPECT_EQ(test::GridColumnsOutOfView(grid.get(), c.kept, c.pastEdge).join("; ").toStdString(), "");
        EXPECT_EQ(test::GridCutTexts(grid.get(), c.mayCut).join("; ").toStdString(), "");
        if (c.kept.back() < grid->Cols() - 1) {
            EXPECT_GT(grid->horizontalScrollBar()->maximum(), 0) << "the columns after the kept one are reached";
        }
    }

    // No column marked: the fit is the columns' own, however wide.
    grid->SetColKeptInView(3, false);
    grid->AutoSize(0, grid->Cols() - 1);
    EXPECT_EQ(test::GridCutTexts(grid.get(), {}).join("; ").toStdString(), "");
    EXPECT_GE(grid->columnWidth(1), grid->fontMetrics().horizontalAdvance(name));
}

TEST_F(GridTest, CellStylesAndRowData)
{
    Fill(3, {"A", "B", "C"}, {"1\t2\t3", "4\t5\t6"});
    grid->SetCell(flexcpBackColor, 1, 0, 2, 1, int64_t(0x8080FF));
    grid->SetCell(flexcpFontBold, 2, 2, true);
    grid->SetCell(flexcpAlignment, 1, 2, int32_t(flexAlignRightTop));
    EXPECT_EQ(grid->Cell(flexcpBackColor, 2, 1).ToLongLong(), 0x8080FF);
    EXPECT_EQ(grid->Cell(flexcpBackColor, 2, 2).ToLongLong(), 0);
    const QModelIndex ix = grid->Model()->index(1, 0);
    EXPECT_EQ(grid->Model()->data(ix, Qt::BackgroundRole).value<QColor>(), QColor(255, 128, 128));
    EXPECT_TRUE(grid->Cell(flexcpFontBold, 2, 2).ToBool());
    EXPECT_EQ(grid->Cell(flexcpAlignment, 1, 2).ToInteger(), flexAlignRightTop);
    grid->SetRowData(2, QStringLiteral("D7"));
    EXPECT_EQ(grid->FindRow("D7", -1, -1), 2);

    // Styles travel with their rows when the rows are sorted.
    grid->Sort(0, SortOrder::Descending);
    EXPECT_TRUE(grid->Cell(flexcpFontBold, 1, 2).ToBool());
    EXPECT_EQ(grid->RowData(1).ToString(), "D7");
    grid->SetRows(4);
    EXPECT_EQ(grid->Cell(flexcpBackColor, 3, 0).ToLongLong(), 0) << "new rows start plain";
}


// Collects what the viewport is asked to paint.
class PaintSpy : public QObject {
public:
    explicit PaintSpy(QWidget *w) : w_(w) { w->installEventFilter(this); }
    ~PaintSpy() override { w_->removeEventFilter(this); }
    QRegion painted;
protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(e)->region();
        return false;
    }
private:
    QWidget *w_;
};

TEST_F(GridTest, MovingTheCurrentCellRepaintsTheRowsInvolvedNotTheWholeGrid)
{
    const struct {
        SelectionMode mode;
        int toCol;      // the new current cell's column (2: the cell-button column)
    } cases[] = {{SelectionMode::ByRow, 0}, {SelectionMode::Free, 2}, {SelectionMode::Free, 0}};
    for (const auto &tc : cases) {
        QStringList rows;
        for (int i = 1; i <= 30; ++i)
            rows << QStringLiteral("P%1\tName %1\t").arg(i);
        Fill(3, {"ID", "Name", "More"}, rows);
        grid->SetColComboList(2, QStringLiteral("..."));
        grid->SetSelectionMode(tc.mode);
        Show();
        grid->Select(2, 2);
        QCoreApplication::processEvents();
        PaintSpy spy(grid->viewport());
        grid->Select(5, tc.toCol);
        QCoreApplication::processEvents();
        const auto rowRect = [&](int r) {
            const QRect a = grid->visualRect(grid->Model()->index(r, 0));
            const QRect b = grid->visualRect(grid->Model()->index(r, 2));
            return a.united(b);
        };
        EXPECT_TRUE(spy.painted.contains(rowRect(2))) << "the row that lost the current cell";
        EXPECT_TRUE(spy.painted.contains(rowRect(5))) << "the row that gained it";
        EXPECT_FALSE(spy.painted.intersects(rowRect(10))) << "a row nothing happened to";
    }
}

// Rows that come or go repaint the rows from there down (and the space a removed last row leaves),
// never the rows above: a scan adding a line at the end of a long bill paints that line. A change
// that moves every row (a sort, a reload) still repaints them all.
TEST_F(GridTest, RowsAddedOrRemovedRepaintFromTheirPlaceDown)
{
    const struct {
        const char *name;
        std::function<void(FlexGrid &)> change;
        int firstMoved;   // the first row whose place or text changed; 1: every row
    } cases[] = {
        {"a row added at the end",
         [](FlexGrid &g) {
             g.SetRows(g.Rows() + 1);
             g.SetTextMatrix(g.Rows() - 1, 0, QStringLiteral("P11"));
             g.ShowCell(g.Rows() - 1, 0);
         },
         11},
        {"a row inserted in the middle", [](FlexGrid &g) { g.AddItem(QStringLiteral("New\tRow"), 6); }, 6},
        {"a row removed in the middle", [](FlexGrid &g) { g.RemoveItem(6); }, 6},
        {"the last row removed", [](FlexGrid &g) { g.SetRows(g.Rows() - 1); }, 10},
        {"the rows sorted", [](FlexGrid &g) { g.Sort(1, SortOrder::Descending); }, 1},
        {"the rows reloaded", [](FlexGrid &g) {
             g.SetRows(1);
             for (int i = 1; i <= 10; ++i) g.AddItem(QStringLiteral("Q%1\tOther %1").arg(i));
         }, 1},
    };
    QStringList rows;
    for (int i = 1; i <= 10; ++i)
        rows << QStringLiteral("P%1\tName %1").arg(i);
    Fill(2, {"ID", "Name"}, rows);
    Show();
    for (const auto &tc : cases) {
        SCOPED_TRACE(tc.name);
        Fill(2, {"ID", "Name"}, rows);
        QTest::qWait(20);
        const auto rowRect = [&](int r) {
            return grid->visualRect(grid->Model()->index(r, 0)).united(grid->visualRect(grid->Model()->index(r, 1)));
        };
        const QRect aboveBefore = rowRect(3);
        const QRect belowLast = QRect(0, rowRect(10).bottom() + 1, grid->viewport()->width(), 1);
        PaintSpy spy(grid->viewport());
        tc.change(*grid);
        QTest::qWait(20);
        EXPECT_EQ(spy.painted.intersects(aboveBefore), tc.firstMoved <= 3) << "a row above the change";
        for (int r = std::max(tc.firstMoved, 1); r < grid->Rows(); ++r)
            EXPECT_TRUE(spy.painted.contains(rowRect(r))) << "row " << r;
        if (grid->Rows() <= 10) {
            EXPECT_TRUE(spy.painted.contains(belowLast)) << "the space the last row left";
        }
    }
}

TEST_F(GridTest, AutoSizeFitsAFormattedValueInEachFontItIsShownIn)
{
    // The same value plain and bold: the column fits the bold one, whichever comes first.
    const QString value = QStringLiteral("1234567.5");
    const auto widthOf = [&](const std::vector<bool> &boldRows) {
        Fill(1, {"Cost"}, {});
        grid->SetColFormat(0, QStringLiteral("#,##0.00"));
        for (bool b : boldRows) {
            grid->AddItem(value);
            if (b)
                grid->SetCell(flexcpFontBold, grid->Rows() - 1, 0, true);
        }
        grid->AutoSize(0);
        return grid->ColWidth(0);
    };
    const int boldOnly = widthOf({true});
    EXPECT_GT(boldOnly, widthOf({false}));
    EXPECT_EQ(widthOf({false, true}), boldOnly);
    EXPECT_EQ(widthOf({true, false}), boldOnly);
    EXPECT_EQ(widthOf({false, false, true, false}), boldOnly);
}

TEST_F(GridTest, AutoSizeOfANumberColumnIsTheWidthOfItsWidestFormattedText)
{
    // Column 0 holds the values under the format, column 1 each value's formatted text with no
    // format of its own: the two must come out equally wide, whichever row is bold or checked.
    QStringList many;
    for (int k = -20000; k <= 20000; k += 7)
        many << QString::number(k / 100.0, 'f', 2);
    many << QStringLiteral("99999.995") << QStringLiteral("12");
    const struct {
        const char *format;
        QStringList values;
    } cases[] = {
        {"#,##0.00", {"1", "9.995", "-5", "12.3"}},              // 9.995 shows 10.00
        {"#,##0.00", {"-999.99", "999.995", "3"}},               // 1,000.00 beats -999.99
        {"#,##0.00", {"-8", "7"}},                              // the smaller value, by its sign
        {"###,###,###,##0.0000", {"-0.00001", "0.5", "2"}},      // a negative that shows as zero
        {"0.00", {"-7", "100", "abc", "", "$5", "1e3", " 4"}},   // texts that are no plain decimals
        {"0.##", {"1.25", "10", "-3.5"}},                        // decimals that come and go
        {"#,##0.00", many},
    };
    for (const auto &tc : cases) {
        const int n = int(tc.values.size());
        // -1: no style; then each row bold in turn, then each row checked in turn.
        for (int variant = -1; variant < (n < 10 ? 2 * n : 0); ++variant) {
            Fill(2, {"Q", "Q"}, {});
            grid->SetColFormat(0, QString::fromLatin1(tc.format));
            grid->SetRedraw(false);
            for (const QString &v : tc.values)
                grid->AddItem(v + QLatin1Char('\t') + GridModel::FormatValue(v, QString::fromLatin1(tc.format)));
            grid->SetRedraw(true);
            if (variant >= 0 && variant < n)
                grid->SetCell(flexcpFontBold, 1 + variant, 0, 1 + variant, 1, true);
            else if (variant >= n)
                grid->SetCell(flexcpChecked, 1 + variant - n, 0, 1 + variant - n, 1, int32_t(flexChecked));
            grid->AutoSize(0, 1);
            EXPECT_EQ(grid->ColWidth(0), grid->ColWidth(1))
                << tc.format << " " << tc.values.first().toStdString() << "... variant " << variant;
        }
    }
}

} // namespace
