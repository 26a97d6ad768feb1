// FlexGrid: what a change repaints, the rows involved and not the whole grid.
#include "GridTestFixture.h"
#include "support/FormTestHelpers.h"
#include <QPaintEvent>
#include <functional>

using namespace tb;
using namespace tb::grid;
using tb::test::GridTest;

namespace {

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

} // namespace
