#include "platform/grid/DataControl.h"
#include "platform/grid/FlexGrid.h"
#include <algorithm>

namespace tb::grid {

DataControl::DataControl(QWidget *parent) : QWidget(parent)
{
    QWidget::setVisible(false);
}

DataControl::~DataControl()
{
    for (auto &g : grids_)
        if (g)
            g->dataSource_ = nullptr;
}

void DataControl::SetRecordSource(const QString &sql, const dao::Params &params)
{
    recordSource_ = sql;
    params_ = params;
}

void DataControl::Refresh()
{
    dao::Recordset rs;
    {
        dao::Database db = dao::OpenDatabase(databaseName_);
        rs = db.OpenRecordset(recordSource_, params_);
    }
    rs_ = std::move(rs);
    for (auto &g : grids_)
        if (g)
            g->LoadFromData(rs_);
    if (rs_.IsOpen() && rs_.RecordCount() > 0)
        rs_.MoveFirst();
}

int DataControl::RecordCount() const
{
    return rs_.IsOpen() ? rs_.RecordCount() : 0;
}

void DataControl::Bind(FlexGrid *grid)
{
    if (std::find(grids_.begin(), grids_.end(), grid) == grids_.end())
        grids_.emplace_back(grid);
}

void DataControl::Unbind(FlexGrid *grid)
{
    grids_.erase(std::remove(grids_.begin(), grids_.end(), grid), grids_.end());
}

} // namespace tb::grid
