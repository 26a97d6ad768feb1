#pragma once
// The grid fixture the FlexGrid tests share: a grid under the model tester, filled from tab-separated
// rows, with the clicks and keys a user gives it.
#include "platform/grid/FlexGrid.h"
#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace tb::test {

class GridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid = std::make_unique<tb::grid::FlexGrid>();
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

    std::unique_ptr<tb::grid::FlexGrid> grid;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

} // namespace tb::test
