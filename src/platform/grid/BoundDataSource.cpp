/*
 * Turns typed text into field values and refills the bound grids from one recordset. The grids are
 * held as guarded pointers, so one deleted elsewhere reads as null and is skipped.
 */
#include "platform/grid/BoundDataSource.h"
#include "platform/grid/FlexGrid.h"
#include "platform/vb/NumberText.h"
#include "platform/vb/NumberTextMessages.h"
#include "platform/dao/DaoError.h"
#include <algorithm>
#include <optional>
#include <utility>

namespace tb::grid {

vb::Variant BoundFieldValue(dao::FieldType type, const QString &text, const QString &field)
{
    using dao::FieldType;
    // Runs before the switch: an empty Long becomes Null, while an empty Text falls to the default
    // case and stays an empty string.
    if (text.isEmpty() && type != FieldType::Text && type != FieldType::None) return vb::Variant(vb::Null);
    switch (type) {
    case FieldType::Byte:
    case FieldType::Integer:
    case FieldType::Long:
    case FieldType::Single:
    case FieldType::Double:
    case FieldType::Currency:
        if (std::optional<QString> plain = vb::TypedPlainNumber(text)) return vb::Variant(*std::move(plain));
        throw dao::Error(dao::errTypeMismatch, vb::NotANumberMessage(field, text));
    default: return vb::Variant(text);
    }
}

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
    // The grids share this one recordset, so it is put on its first row only after the last fill;
    // an empty one has no row to move to.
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
