// Bound mode: filling the grid from its data control.
#include "platform/grid/DataControl.h"
#include "platform/grid/FlexGrid.h"
#include "platform/grid/GridParts.h"
#include "platform/vb/Variant.h"

namespace tb::grid {

void FlexGrid::SetDataSource(DataControl *dc)
{
    if (dataSource_ == dc)
        return;
    if (dataSource_)
        dataSource_->Unbind(this);
    dataSource_ = dc;
    if (dc)
        dc->Bind(this);
}

void FlexGrid::LoadFromData(dao::Recordset &rs)
{
    FinishEditing(true);
    const bool wasDrawing = redraw_;
    SetRedraw(false);
    const int n = rs.FieldCount();
    SetRows(1);
    SetCols(n);
    model_->setFixedRows(1);
    sortCol_ = -1;
    header_->setSortIndicator(-1, Qt::AscendingOrder);
    for (int c = 0; c < n; ++c)
        model_->setText(0, c, rs.Fields(c).Name());
    std::vector<QString> cells(static_cast<size_t>(n));
    if (rs.RecordCount() > 0)
        rs.MoveFirst();
    for (int r = 1; !rs.EOF(); ++r, rs.MoveNext()) {
        for (int c = 0; c < n; ++c)
            cells[c] = vb::NzText(rs.Fields(c).Value());
        model_->appendRow(cells);
        Raise(BoundRowLoaded, "BoundRowLoaded", r);
    }
    row_ = rowSel_ = Rows() > 1 ? 1 : 0;
    col_ = colSel_ = n > 0 ? 0 : -1;
    SetRedraw(wasDrawing);
}

} // namespace tb::grid
