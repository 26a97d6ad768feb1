// Bound mode: the grid shows the rows of its data control's recordset and writes back to it; and
// the clipboard text of a selection, which writes back the same way.
#include "platform/dao/DaoError.h"
#include "platform/grid/BoundDataSource.h"
#include "platform/grid/FlexGrid.h"
#include "platform/grid/GridParts.h"
#include "platform/vb/Variant.h"
#include <QStringList>
#include <algorithm>

namespace tb::grid {

namespace {
// The grid's data type of a field type: a number type, or flexDTEmpty for any other.
int NumberDataType(dao::FieldType type)
{
    switch (type) {
    case dao::FieldType::Byte:
    case dao::FieldType::Integer: return flexDTShort;
    case dao::FieldType::Long: return flexDTLong;
    case dao::FieldType::Single: return flexDTSingle;
    case dao::FieldType::Double: return flexDTDouble;
    case dao::FieldType::Currency: return flexDTCurrency;
    default: return flexDTEmpty;
    }
}
} // namespace

void FlexGrid::SetDataSource(BoundDataSource *dc)
{
    if (dataSource_ == dc)
        return;
    if (dataSource_)
        dataSource_->Unbind(this);
    if (model_->recordset())
        model_->unbind();
    dataSource_ = dc;
    if (dc)
        dc->Bind(this);
}

void FlexGrid::DataSourceGone()
{
    // The rows stay as text; nothing writes back any more.
    dataSource_ = nullptr;
    model_->unbind();
}

void FlexGrid::LoadFromData(dao::Recordset &rs)
{
    FinishEditing(true);
    const bool wasDrawing = redraw_;
    SetRedraw(false);
    // The old rows go: their recordset has already been replaced by the new one.
    model_->unbind(false);
    const int n = rs.FieldCount();
    SetRows(1);
    SetCols(n);
    model_->setFixedRows(1);
    sortCol_ = -1;
    fitHeights_[0] = fitHeights_[1] = -1;
    boundWidest_.clear();
    header_->setSortIndicator(-1, Qt::AscendingOrder);
    for (int c = 0; c < n; ++c) {
        model_->setText(0, c, rs.FieldName(c));
        // A number field's cells are number cells (IsNumberCol); another column keeps the type its
        // window gave it, unless that was a number type of an earlier record source.
        const int type = NumberDataType(rs.Fields(c).Type().Type);
        if (type != flexDTEmpty || IsNumberCol(c))
            model_->column(c).dataType = type;
    }
    model_->bind(&rs);
    // The rows the recordset has read (its first chunk; of a recordset read whole, as many) are
    // made now, so BoundRowLoaded has run for them before the window goes on; later ones follow as
    // they are reached.
    if (rs.FetchedCount() > 0)
        model_->loadForView(std::min({Rows() - 1, rs.FetchedCount(), GridModel::kViewRows}));
    row_ = rowSel_ = Rows() > 1 ? 1 : 0;
    col_ = colSel_ = n > 0 ? 0 : -1;
    SetRedraw(wasDrawing);
}

void FlexGrid::SetBoundColWidest(int col, const QStringList &texts)
{
    CheckCol(col);
    if (int(boundWidest_.size()) <= col)
        boundWidest_.resize(size_t(col) + 1);
    boundWidest_[size_t(col)] = texts;
}

int64_t FlexGrid::RecordID(int row) const
{
    CheckRow(row);
    const dao::Recordset *rs = model_->recordset();
    return rs && model_->isBoundRow(row) ? rs->RowId(model_->record(row)) : -1;
}

void FlexGrid::FollowRecord()
{
    dao::Recordset *rs = model_->recordset();
    if (!rs || !model_->isBoundRow(row_))
        return;
    const int bookmark = model_->record(row_);
    if (!rs->IsDeleted(bookmark) && (rs->EOF() || rs->BOF() || rs->Bookmark() != bookmark))
        rs->SetBookmark(bookmark);
}

bool FlexGrid::StoreInRecord(int row, int col, const QString &text)
{
    dao::Recordset *rs = model_->recordset();
    if (!rs || !model_->isBoundRow(row) || col >= model_->boundFields())
        return true;               // a column of the window's own
    if (model_->textView(row, col) == text)
        return true;               // nothing changed: nothing to write
    return forms::SafeCall(HandlerName("ValidateEdit"), [&] { WriteRecordCell(row, col, text); });
}

void FlexGrid::WriteRecordCell(int row, int col, const QString &text)
{
    dao::Recordset *rs = model_->recordset();
    try {
        rs->SetBookmark(model_->record(row));
        rs->Edit();
        dao::Field f = rs->Fields(col);
        // An emptied cell of a number or date field is no value, not an empty text; a number only
        // in the typed form.
        f = BoundFieldValue(f.Type().Type, text, rs->FieldName(col));
        rs->Update();
    } catch (...) {
        rs->CancelUpdate();
        throw;
    }
    model_->recordChanged(row, col);
}

QString FlexGrid::Clip() const
{
    if (row_ < 0 || col_ < 0) return {};
    const int r1 = std::min(row_, rowSel_ < 0 ? row_ : rowSel_), r2 = std::max(row_, rowSel_);
    const int c1 = std::min(col_, colSel_ < 0 ? col_ : colSel_), c2 = std::max(col_, colSel_);
    QStringList lines;
    for (int r = r1; r <= r2 && r < Rows(); ++r) {
        QStringList cells;
        for (int c = c1; c <= c2 && c < Cols(); ++c) cells << model_->text(r, c);
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n'));
}

void FlexGrid::SetClip(const QString &text)
{
    if (row_ < 0 || col_ < 0) return;
    FinishEditing(true);
    QString body = text;
    body.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (body.endsWith(QLatin1Char('\n'))) body.chop(1);   // the break a copied block ends with
    const QStringList lines = body.split(QLatin1Char('\n'));
    const int r1 = std::max(std::min(row_, rowSel_ < 0 ? row_ : rowSel_), FixedRows());
    const int c1 = std::max(std::min(col_, colSel_ < 0 ? col_ : colSel_), FixedCols());
    const bool single = rowSel_ == row_ && colSel_ == col_;
    const int r2 = single ? Rows() - 1 : std::max(row_, rowSel_);
    const int c2 = single ? Cols() - 1 : std::max(col_, colSel_);
    for (int i = 0; i < lines.size() && r1 + i <= r2; ++i) {
        const QStringList cells = lines[i].split(QLatin1Char('\t'));
        for (int j = 0; j < cells.size() && c1 + j <= c2; ++j) {
            const int r = r1 + i, c = c1 + j;
            if (model_->recordset() && model_->isBoundRow(r) && c < model_->boundFields()) {
                if (model_->textView(r, c) == cells[j]) continue;
                try {
                    WriteRecordCell(r, c, cells[j]);
                } catch (...) {
                    Select(r, c);
                    throw;
                }
            } else {
                model_->setText(r, c, cells[j]);
            }
        }
    }
}

void FlexGrid::DeleteRecord(int row)
{
    dao::Recordset *rs = model_->recordset();
    rs->SetBookmark(model_->record(row));
    rs->Delete();
}

} // namespace tb::grid
