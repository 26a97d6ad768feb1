// The grid's row store after a fill made while not drawing (texts and styles kept in blocks the
// grid shares between rows and reuses for its next fill): what the window changes afterwards
// reaches the row it names and no other, and a refill never shows an earlier row's texts or
// colours.
#include "platform/grid/FlexGrid.h"
#include <QAbstractItemModelTester>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace tb;
using namespace tb::grid;

namespace {

using StoreTexts = std::vector<std::vector<QString>>;

// A case is a change and the whole state it must leave. Both lists leave out the heading row and
// run in parallel, so entry 0 is grid row 1. The test indexes firstColumnBack without checking its
// length, so a case must give one colour per row of texts.
struct StoreCase {
    const char *name;
    std::function<void(FlexGrid &)> change;   // after the fill
    StoreTexts rows;                               // every data row's texts afterwards
    std::vector<uint32_t> firstColumnBack;    // each data row's back colour in column 0
};

// Appends below the last row and leaves the redraw state to the caller, so the same helper adds
// rows with drawing off in StoreFill and with drawing on in the case that removes styled rows.
void StoreAppend(FlexGrid &g, const StoreTexts &rows)
{
    for (const auto &r : rows)
        g.AddRow(r);
}

// Rows 1-4 filled in bulk, each with a back colour of its own in column 0 and 0xC0 in column 2.
void StoreFill(FlexGrid &g)
{
    g.SetRedraw(false);
    g.SetCols(3);
    // Cuts the grid to the heading row, so the first row appended becomes row 1.
    g.SetRows(1);
    g.SetTextMatrix(0, 0, QStringLiteral("ID"));
    StoreAppend(g, {{"A1", "Name one", "1"}, {"A2", "Name two", "2"}, {"A3", "Name three", "3"}, {"A4", "Name four", "4"}});
    // Row r gets 0x100 * r, 0x300 for row 3, so a colour that turns up on the wrong row also tells
    // which row it came from.
    for (int r = 1; r <= 4; ++r)
        g.SetCell(flexcpBackColor, r, 0, int32_t(0x100 * r));
    // One call covers rows 1 to 4 of column 2. Column 1 gets no colour here or in a case, which
    // lets the test notice a style spilling into it.
    g.SetCell(flexcpBackColor, 1, 2, 4, 2, int32_t(0xC0));
    g.SetRedraw(true);
}

// A cell without a style and a style without a back colour both read as kNoColor, so the cases
// need not tell them apart.
uint32_t StoreBack(const FlexGrid &g, int r, int c)
{
    const CellStyle *s = g.Model()->style(r, c);
    return s ? s->back : kNoColor;
}

class GridRowStore : public ::testing::TestWithParam<StoreCase> {};

TEST_P(GridRowStore, ChangesReachOnlyTheirRowAndARefillShowsOnlyItsOwnRows)
{
    FlexGrid g;
    // Attached before the fill, so the model's signals are checked through the bulk fill and the
    // case's change as well; Fatal ends the program at the first inconsistency.
    QAbstractItemModelTester tester(g.Model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    StoreFill(g);
    GetParam().change(g);
    const StoreTexts &want = GetParam().rows;
    // The extra row is the heading. This has to be an ASSERT, because the loop below uses the row
    // number to index the expected lists.
    ASSERT_EQ(g.Rows(), int(want.size()) + 1);
    EXPECT_EQ(g.TextMatrix(0, 0), "ID");
    for (int r = 1; r < g.Rows(); ++r) {
        ASSERT_EQ(g.Cols(), int(want[size_t(r - 1)].size()));
        for (int c = 0; c < g.Cols(); ++c)
            EXPECT_EQ(g.TextMatrix(r, c), want[size_t(r - 1)][size_t(c)]) << "row " << r << " column " << c;
        EXPECT_EQ(StoreBack(g, r, 0), GetParam().firstColumnBack[size_t(r - 1)]) << "row " << r;
        EXPECT_EQ(StoreBack(g, r, 1), kNoColor) << "row " << r;
    }
}

const uint32_t kStoreNone = kNoColor;

INSTANTIATE_TEST_SUITE_P(
    Cases, GridRowStore,
    ::testing::Values(
        StoreCase{"ACellMadeLongerShorterAndOfTheSameLength",
                  [](FlexGrid &g) {
                      // Three lengths of change: row 2's name grows from 8 to 30 characters, row
                      // 3's ID becomes empty and row 4's quantity stays one character long.
                      g.SetTextMatrix(2, 1, QStringLiteral("A much longer name than before"));
                      g.SetTextMatrix(3, 0, QString());
                      g.SetTextMatrix(4, 2, QStringLiteral("9"));
                  },
                  {{"A1", "Name one", "1"},
                   {"A2", "A much longer name than before", "2"},
                   {"", "Name three", "3"},
                   {"A4", "Name four", "9"}},
                  {0x100, 0x200, 0x300, 0x400}},
        StoreCase{"ARowKeptWhileTheRestIsRefilled",
                  [](FlexGrid &g) {
                      g.SetRedraw(false);
                      // Two rows are left, the heading and A1. B1 and B2 then become rows 2 and 3,
                      // where 0x200 and 0x300 were before, and must show no colour.
                      g.SetRows(2);
                      StoreAppend(g, {{"B1", "Other one", "10"}, {"B2", "Other two", "20"}});
                      g.SetRedraw(true);
                  },
                  {{"A1", "Name one", "1"}, {"B1", "Other one", "10"}, {"B2", "Other two", "20"}},
                  {0x100, kStoreNone, kStoreNone}},
        StoreCase{"EmptiedAndRefilledTwice",
                  [](FlexGrid &g) {
                      // The second round refills over the first. Only row 2 is coloured in each,
                      // so D1 must show neither the C rows' texts nor the 0x100 that row 1 had
                      // from the first fill.
                      for (const char *id : {"C", "D"}) {
                          g.SetRedraw(false);
                          g.SetRows(1);
                          const QString p = QString::fromLatin1(id);
                          StoreAppend(g, {{p + "1", "N", "5"}, {p + "2", "Longer name here", "6"}});
                          g.SetCell(flexcpBackColor, 2, 0, int32_t(0x77));
                          g.SetRedraw(true);
                      }
                  },
                  {{"D1", "N", "5"}, {"D2", "Longer name here", "6"}},
                  {kStoreNone, 0x77}},
        StoreCase{"StyledRowsRemovedAndNewOnesStyled",
                  [](FlexGrid &g) {
                      // The higher row goes first so that the numbers still fit: this removes A2
                      // and then A1, while removing row 1 first would make row 2 A3.
                      g.RemoveItem(2);
                      g.RemoveItem(1);
                      StoreAppend(g, {{"E1", "New", "7"}, {"E2", "Newer", "8"}});
                      // A3 and A4 have moved up to rows 1 and 2, so row 4 is E2. E1 in row 3 must
                      // stay plain.
                      g.SetCell(flexcpBackColor, 4, 0, int32_t(0x55));
                  },
                  {{"A3", "Name three", "3"}, {"A4", "Name four", "4"}, {"E1", "New", "7"}, {"E2", "Newer", "8"}},
                  {0x300, 0x400, kStoreNone, 0x55}},
        StoreCase{"AColumnAddedAndOneTakenAway",
                  [](FlexGrid &g) {
                      g.SetCols(4);
                      g.SetTextMatrix(1, 3, QStringLiteral("x"));
                      g.SetCell(flexcpBackColor, 2, 3, int32_t(0x99));
                      // An ASSERT inside the lambda leaves only the lambda; the comparisons in the
                      // test body still run after it fails.
                      ASSERT_EQ(StoreBack(g, 2, 2), 0xC0u);
                      ASSERT_EQ(StoreBack(g, 2, 3), 0x99u);
                      // Columns 2 and 3 go with their texts and colours, so the column 2 made by
                      // the next call is empty in each row, without the quantities or 0xC0.
                      g.SetCols(2);
                      g.SetCols(3);
                      ASSERT_EQ(StoreBack(g, 2, 2), kNoColor) << "a column made again starts plain";
                  },
                  {{"A1", "Name one", ""}, {"A2", "Name two", ""}, {"A3", "Name three", ""}, {"A4", "Name four", ""}},
                  {0x100, 0x200, 0x300, 0x400}}),
    [](const ::testing::TestParamInfo<StoreCase> &p) { return std::string(p.param.name); });

} // namespace
