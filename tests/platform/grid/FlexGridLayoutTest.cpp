// FlexGrid: scrolling, widths and heights in twips, the fits of AutoSize, cell styles and row data.
#include "GridTestFixture.h"
#include "support/FormTestHelpers.h"
#include <QScrollBar>
#include <QStyle>

using namespace tb;
using namespace tb::grid;
using tb::test::GridTest;

namespace {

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
