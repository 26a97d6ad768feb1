/*
 * Stays hidden, loads its recordset into each bound grid still alive, and tells those grids when
 * it is destroyed.
 */
#include "platform/grid/DataControl.h"
#include "platform/grid/FlexGrid.h"
#include <algorithm>

namespace tb::grid {

DataControl::DataControl(QWidget *parent) : QWidget(parent)
{
    QWidget::setVisible(false);
    ChunkRows = kChunkRows;
}

DataControl::~DataControl()
{
    for (auto &g : grids_)
        if (g)
            g->DataSourceGone();
}

void DataControl::RecordsetChanged()
{
    dao::Recordset *rs = Recordset();
    if (!rs)
        return;
    for (auto &g : grids_)
        if (g)
            g->LoadFromData(*rs);
    if (rs->RecordCount() > 0)
        rs->MoveFirst();
}

void DataControl::Bind(FlexGrid *grid)
{
    // A grid listed twice would be loaded twice on each change, so a repeated Bind adds nothing.
    if (std::find(grids_.begin(), grids_.end(), grid) == grids_.end())
        grids_.emplace_back(grid);
}

void DataControl::Unbind(FlexGrid *grid)
{
    // A grid that is not in the list leaves it unchanged.
    grids_.erase(std::remove(grids_.begin(), grids_.end(), grid), grids_.end());
}

} // namespace tb::grid

#include "moc_DataControl.cpp"
