#include "platform/grid/BoundDataSource.h"
#include "platform/grid/FlexGrid.h"
#include <algorithm>

namespace tb::grid {

BoundDataSource::BoundDataSource(QWidget *parent) : QWidget(parent)
{
    QWidget::setVisible(false);
    ChunkRows = kChunkRows;
}

BoundDataSource::~BoundDataSource()
{
    for (auto &g : grids_)
        if (g)
            g->DataSourceGone();
}

void BoundDataSource::RecordsetChanged()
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

void BoundDataSource::Bind(FlexGrid *grid)
{
    if (std::find(grids_.begin(), grids_.end(), grid) == grids_.end())
        grids_.emplace_back(grid);
}

void BoundDataSource::Unbind(FlexGrid *grid)
{
    grids_.erase(std::remove(grids_.begin(), grids_.end(), grid), grids_.end());
}

} // namespace tb::grid

#include "moc_BoundDataSource.cpp"
