// The grid's columns and rows (widths, hiding, alignment, types, formats, heights) and its behaviour
// set at design time: selection, editing, sorting by a column.
#include "platform/grid/FlexGrid.h"
#include "platform/grid/GridParts.h"
#include <algorithm>
#include <cmath>

namespace tb::grid {

namespace {
// Reads and sets the properties of columns and rows, and sorts the data rows. The model holds the
// values; a setter stores there first and then, where the view has to follow, passes the change
// on. Sizes come in as twips, are rounded here to whole pixels for storage, and a negative stored
// size stands for the default. Header clicks and direct calls meet in Sort, which leaves sortCol_
// and sortOrder_ for the next click to compare with.
int ToPx(int twips) { return int(std::lround(double(twips) / kTwipsPerPixel)); }
}

// ---------------------------------------------------------------- columns and rows

int FlexGrid::ColWidthPx(int col) const
{
    const int px = model_->column(col).widthPx;
    return px >= 0 ? px : DefaultColWidthPx();
}

int FlexGrid::ColWidth(int col) const
{
    CheckCol(col);
    // Rounding to pixels shows in the result: at 15 twips per pixel, a width set as 100 is kept as
    // 7 pixels and reads back as 105.
    return ColWidthPx(col) * kTwipsPerPixel;
}

void FlexGrid::SetColWidth(int col, int twips)
{
    CheckCol(col);
    // Zero is a real width; only a negative value goes back to the default.
    model_->column(col).widthPx = twips < 0 ? -1 : ToPx(twips);
    ApplyColumn(col);
}

bool FlexGrid::ColHidden(int col) const
{
    CheckCol(col);
    return model_->column(col).hidden;
}

void FlexGrid::SetColHidden(int col, bool hidden)
{
    CheckCol(col);
    model_->column(col).hidden = hidden;
    ApplyColumn(col);
}

int FlexGrid::ColAlignment(int col) const
{
    CheckCol(col);
    return model_->column(col).align;
}

void FlexGrid::SetColAlignment(int col, int alignment)
{
    CheckCol(col);
    model_->column(col).align = alignment;
    model_->columnChanged(col);
}

int FlexGrid::ColDataType(int col) const
{
    CheckCol(col);
    return model_->column(col).dataType;
}

// On a bound grid, LoadFromData overwrites this type for a number field.
void FlexGrid::SetColDataType(int col, int type)
{
    CheckCol(col);
    model_->column(col).dataType = type;
    model_->columnChanged(col);
}

// Returns false for a column out of range instead of calling CheckCol, because keyPressEvent
// passes col_, which is -1 when a recordset has no fields. The range test needs the number types
// to stay contiguous from flexDTShort to flexDTCurrency.
bool FlexGrid::IsNumberCol(int col) const
{
    if (col < 0 || col >= Cols()) return false;
    const int type = model_->column(col).dataType;
    return type >= flexDTShort && type <= flexDTCurrency;
}

QString FlexGrid::ColFormat(int col) const
{
    CheckCol(col);
    return model_->column(col).format;
}

void FlexGrid::SetColFormat(int col, const QString &format)
{
    CheckCol(col);
    model_->column(col).format = format;
    model_->columnChanged(col);
}

QString FlexGrid::ColComboList(int col) const
{
    CheckCol(col);
    return model_->column(col).comboList;
}

void FlexGrid::SetColComboList(int col, const QString &list)
{
    CheckCol(col);
    model_->column(col).comboList = list;
    viewport()->update();
}

SortKind FlexGrid::ColSort(int col) const
{
    CheckCol(col);
    return model_->column(col).sortKind;
}

void FlexGrid::SetColSort(int col, SortKind kind)
{
    CheckCol(col);
    // Nothing is re-sorted here; rows keep their order until the next Sort.
    model_->column(col).sortKind = kind;
}

bool FlexGrid::ColKeptInView(int col) const
{
    CheckCol(col);
    return model_->column(col).keptInView;
}

void FlexGrid::SetColKeptInView(int col, bool on)
{
    CheckCol(col);
    model_->column(col).keptInView = on;
}

int FlexGrid::RowHeight(int row) const
{
    CheckRow(row);
    const int px = model_->row(row).heightPx;
    return (px >= 0 ? px : DefaultRowHeightPx()) * kTwipsPerPixel;
}

void FlexGrid::SetRowHeight(int row, int twips)
{
    CheckRow(row);
    // The clamp keeps the height within int16_t and at least 1 pixel, so zero twips gives 1 pixel,
    // unlike a column width. At 15 twips per pixel, 600000 twips would be 40000 pixels and is
    // stored as 32000.
    model_->row(row).heightPx = int16_t(twips < 0 ? -1 : std::clamp(ToPx(twips), 1, 32000));
    customHeights_ = true;
    if (row < FixedRows())
        ApplyHeaderHeight();
    else if (!model_->batching() && !isRowHidden(row))
        verticalHeader()->resizeSection(row, model_->row(row).heightPx >= 0 ? model_->row(row).heightPx
                                                                             : DefaultRowHeightPx());
}

bool FlexGrid::RowHidden(int row) const
{
    CheckRow(row);
    return model_->row(row).hidden;
}

void FlexGrid::SetRowHidden(int row, bool hidden)
{
    CheckRow(row);
    model_->row(row).hidden = hidden;
    // During a batch only the model's flag changes. Fixed rows belong to the header, so the table
    // view is not told about them.
    if (!model_->batching() && row >= FixedRows())
        setRowHidden(row, hidden);
}

bool FlexGrid::ExtendLastCol() const { return header_->stretchLastSection(); }
void FlexGrid::SetExtendLastCol(bool on) { header_->setStretchLastSection(on); }

// ---------------------------------------------------------------- behaviour and sorting

void FlexGrid::SetSelectionMode(grid::SelectionMode m)
{
    selectionMode_ = m;
    setSelectionBehavior(m == grid::SelectionMode::ByRow ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    SyncCurrent();
}

void FlexGrid::SetEditable(Editable e)
{
    // An open edit ends before the mode changes, so no editor stays open on a grid where StartEdit
    // refuses.
    if (e == Editable::None)
        FinishEditing();
    editable_ = e;
    model_->setEditable(e != Editable::None);
}

void FlexGrid::SetSortOnHeaderClick(bool on)
{
    headerSort_ = on;
    header_->setSortIndicatorShown(on);
    // Until a column is sorted no caption shows a direction (the header's own default is column 0).
    if (sortCol_ < 0) header_->setSortIndicator(-1, Qt::AscendingOrder);
}

void FlexGrid::SetAllowUserResizing(bool on)
{
    userResize_ = on;
    header_->setSectionResizeMode(on ? QHeaderView::Interactive : QHeaderView::Fixed);
}

void FlexGrid::Sort(int col, SortOrder order)
{
    CheckCol(col);
    // An edit remembers its row by number, so it must end before the rows move.
    FinishEditing();
    int ord = int(order);
    Raise(BeforeSort, "BeforeSort", col, ord);
    // The order is read back from ord after BeforeSort; any value other than Descending sorts
    // ascending.
    order = ord == int(SortOrder::Descending) ? SortOrder::Descending : SortOrder::Ascending;
    const int first = FixedRows();
    const std::vector<int> perm = model_->sortRows(first, Rows() - 1, col, order);
    if (row_ >= first && !perm.empty()) {
        // The current row follows its data.
        for (size_t i = 0; i < perm.size(); ++i)
            if (perm[i] == row_) {
                // perm[i] is the old number of the row now at first + i. With first 1 and perm {3,
                // 1, 2}, current row 1 is found at i = 1 and becomes row 2.
                row_ = first + int(i);
                break;
            }
        // A selection of several rows shrinks to the current one, as its rows may no longer be
        // adjacent.
        rowSel_ = row_;
    }
    sortCol_ = col;
    sortOrder_ = order;
    header_->setSortIndicator(col, order == SortOrder::Ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    SyncCurrent();
    Raise(AfterSort, "AfterSort", col, ord);
}

void FlexGrid::HeaderClicked(int col)
{
    if (!headerSort_ || col < 0 || col >= Cols())
        return;
    // Clicking one caption repeatedly gives ascending, descending, ascending. A Sort called from
    // code counts as well, and LoadFromData resets sortCol_ to -1, so the first click after a load
    // sorts ascending.
    const bool reverse = col == sortCol_ && sortOrder_ == SortOrder::Ascending;
    Sort(col, reverse ? SortOrder::Descending : SortOrder::Ascending);
}

} // namespace tb::grid
