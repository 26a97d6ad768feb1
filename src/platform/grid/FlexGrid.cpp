#include "platform/grid/FlexGrid.h"
#include "platform/dao/Recordset.h"
#include "platform/grid/BoundDataSource.h"
#include "platform/forms/KeyCodes.h"
#include "platform/grid/GridParts.h"
#include "platform/grid/GridSortKey.h"
#include "platform/system/Clock.h"
#include "platform/vb/VbError.h"
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace tb::grid {

FlexGrid::FlexGrid(QWidget *parent) : QTableView(parent), forms::Control(this)
{
    model_ = new GridModel(this);
    header_ = new FlexHeader(this);
    setHorizontalHeader(header_);
    setModel(model_);
    delegate_ = new GridDelegate(this);
    setItemDelegate(delegate_);

    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(DefaultRowHeightPx());
    header_->setSectionResizeMode(QHeaderView::Interactive);
    header_->setMinimumSectionSize(0);
    header_->setHighlightSections(false);
    header_->setSectionsClickable(true);
    header_->setSortIndicatorShown(false);
    header_->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(header_, &QHeaderView::sectionClicked, this, &FlexGrid::HeaderClicked);
    connect(header_, &QHeaderView::sectionResized, this, [this](int c, int, int size) {
        // Remember widths the user drags; the stretched last column keeps its own width.
        if (c < 0 || c >= Cols() || isColumnHidden(c) || size <= 0)
            return;
        if (header_->stretchLastSection() && c == header_->logicalIndex(header_->count() - 1))
            return;
        model_->column(c).widthPx = size;
    });

    setEditTriggers(QAbstractItemView::NoEditTriggers);    // edits start through StartEdit only
    QTableView::setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(false);
    setWordWrap(false);
    setAutoScroll(false);                                  // Row does not scroll; ShowCell does
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setCornerButtonEnabled(false);
    QPalette p = palette();
    // The selected row stays highlighted when the grid has no focus.
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(p);

    // What the next lay-out of the view has to repaint (doItemsLayout).
    const auto rowsMoved = [this](const QModelIndex &, int first, int) {
        movedFrom_ = movedFrom_ < 0 ? first : std::min(movedFrom_, first);
    };
    connect(model_, &QAbstractItemModel::rowsInserted, this, rowsMoved);
    connect(model_, &QAbstractItemModel::rowsRemoved, this, rowsMoved);
    const auto allMoved = [this] { wholeView_ = true; };
    connect(model_, &QAbstractItemModel::modelReset, this, allMoved);
    connect(model_, &QAbstractItemModel::layoutChanged, this, allMoved);
    connect(model_, &QAbstractItemModel::rowsMoved, this, allMoved);
    connect(model_, &QAbstractItemModel::columnsInserted, this, allMoved);
    connect(model_, &QAbstractItemModel::columnsRemoved, this, allMoved);
    connect(model_, &QAbstractItemModel::columnsMoved, this, allMoved);

    model_->setBaseFont(font());
    model_->onLayoutReset = [this] { ApplyLayout(); };
    model_->onRowsLoaded = [this](int first, int last) {
        for (int r = first; r <= last; ++r)
            Raise(BoundRowLoaded, "BoundRowLoaded", r);
        FitReachedHeights(first, last);
    };
    model_->setRows(1);
    model_->setFixedRows(1);
    ApplyLayout();
}

FlexGrid::~FlexGrid()
{
    SetDataSource(nullptr);
    model_->onLayoutReset = nullptr;
    model_->onRowsLoaded = nullptr;
}

// ---------------------------------------------------------------- checks and layout

void FlexGrid::CheckRow(int row) const
{
    if (row < 0 || row >= Rows())
        throw vb::Error(vb::errPropertyIndex, QStringLiteral("Invalid Row value"));
}

void FlexGrid::CheckCol(int col) const
{
    if (col < 0 || col >= Cols())
        throw vb::Error(vb::errPropertyIndex, QStringLiteral("Invalid Col value"));
}

void FlexGrid::CheckCell(int row, int col) const
{
    CheckRow(row);
    CheckCol(col);
}

int FlexGrid::DefaultRowHeightPx() const { return fontMetrics().height() + 4; }
int FlexGrid::DefaultColWidthPx() const { return 64; }

int FlexGrid::FirstVisibleCol() const
{
    for (int c = 0; c < Cols(); ++c)
        if (!isColumnHidden(c))
            return c;
    return -1;
}

void FlexGrid::ApplyLayout()
{
    if (model_->batching())
        return;
    const int fixed = FixedRows();
    QHeaderView *vh = verticalHeader();
    const int def = DefaultRowHeightPx();
    // Rows a bound grid has not reached yet are neither hidden nor of their own height.
    for (int r = 0; r < model_->loadedRows(); ++r) {
        const GridRow &gr = model_->row(r);
        const bool hide = r < fixed || gr.hidden;
        if (isRowHidden(r) != hide)
            setRowHidden(r, hide);
        if (customHeights_ && !hide) {
            const int h = gr.heightPx >= 0 ? gr.heightPx : def;
            if (vh->sectionSize(r) != h)
                vh->resizeSection(r, h);
        }
    }
    for (int c = 0; c < Cols(); ++c)
        ApplyColumn(c);
    ApplyHeaderHeight();
    SyncCurrent();
}

void FlexGrid::ApplyColumn(int col)
{
    if (model_->batching())
        return;
    const ColumnInfo &ci = model_->column(col);
    if (isColumnHidden(col) != ci.hidden)
        setColumnHidden(col, ci.hidden);
    if (!ci.hidden) {
        const int w = ColWidthPx(col);
        if (header_->sectionSize(col) != w)
            header_->resizeSection(col, w);
    }
}

void FlexGrid::ApplyHeaderHeight()
{
    const int fixed = FixedRows();
    if (fixed == 0) {
        header_->hide();
        return;
    }
    int h = 0;
    for (int r = 0; r < fixed; ++r)
        h += model_->row(r).heightPx >= 0 ? model_->row(r).heightPx : DefaultRowHeightPx();
    header_->setFixedHeight(h);
    header_->show();
}

void FlexGrid::SyncCurrent()
{
    if (model_->batching())
        return;
    QItemSelectionModel *sm = selectionModel();
    const int before = sm->currentIndex().row();   // -1 after a reset, which repaints everything
    if (row_ >= FixedRows() && row_ < Rows() && col_ >= 0 && col_ < Cols()) {
        QItemSelectionModel::SelectionFlags f = QItemSelectionModel::ClearAndSelect;
        if (selectionMode_ == grid::SelectionMode::ByRow)
            f |= QItemSelectionModel::Rows;
        sm->setCurrentIndex(model_->index(row_, col_), f);
    } else {
        sm->clearSelection();
        sm->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    // The view repaints the cells whose selection or currency changed; the rows that held and now
    // hold the current cell are repainted too (its cell button), never the whole grid: a scan that
    // moves the current row must not repaint every visible cell.
    const auto updateRow = [this](int r) {
        if (r < FixedRows() || r >= Rows())
            return;
        const QRect first = visualRect(model_->index(r, 0));
        viewport()->update(QRect(0, first.top(), viewport()->width(), first.height()));
    };
    updateRow(before);
    updateRow(row_);
}

void FlexGrid::MoveTo(int row, int col, bool byUser)
{
    (void)byUser;
    const int oldRow = row_, oldCol = col_;
    row_ = row;
    col_ = col;
    rowSel_ = row;
    colSel_ = col;
    SyncCurrent();
    FollowRecord();
    if (oldRow != row || oldCol != col) {
        Raise(AfterRowColChange, "AfterRowColChange", oldRow, oldCol, row, col);
        Raise(EnterCell, "EnterCell");
    }
}

void FlexGrid::AfterRemove()
{
    if (row_ >= Rows())
        row_ = Rows() - 1;
    if (col_ >= Cols())
        col_ = Cols() - 1;
    rowSel_ = std::min(rowSel_, Rows() - 1);
    colSel_ = std::min(colSel_, Cols() - 1);
    SyncCurrent();
}

// ---------------------------------------------------------------- structure and text

void FlexGrid::SetRows(int n)
{
    FinishEditing(true);
    n = std::max(n, 0);
    if (n <= FixedRows() && sortCol_ >= 0) {
        // The data rows are gone: a later header click starts a fresh ascending sort.
        sortCol_ = -1;
        header_->setSortIndicator(-1, Qt::AscendingOrder);
    }
    model_->setRows(n);
    AfterRemove();
}

void FlexGrid::SetCols(int n)
{
    FinishEditing(true);
    model_->setCols(n);
    AfterRemove();
}

void FlexGrid::SetFixedRows(int n)
{
    if (n < 0 || n > Rows())
        throw vb::Error(vb::errPropertyIndex, QStringLiteral("Invalid FixedRows value"));
    model_->setFixedRows(n);
    ApplyLayout();
}

void FlexGrid::SetFixedCols(int n)
{
    if (n < 0 || n > Cols())
        throw vb::Error(vb::errPropertyIndex, QStringLiteral("Invalid FixedCols value"));
    model_->setFixedCols(n);
}

QString FlexGrid::TextMatrix(int row, int col) const
{
    CheckCell(row, col);
    return model_->text(row, col);
}

void FlexGrid::SetTextMatrix(int row, int col, const QString &text)
{
    CheckCell(row, col);
    model_->setText(row, col, text);
}

QString FlexGrid::Text() const
{
    if (row_ < 0 || col_ < 0)
        return {};
    return model_->text(row_, col_);
}

void FlexGrid::SetText(const QString &text)
{
    CheckCell(row_, col_);
    model_->setText(row_, col_, text);
}

void FlexGrid::AddItem(const QString &item, int index)
{
    const int at = index < 0 ? Rows() : index;
    if (at > Rows())
        throw vb::Error(vb::errPropertyIndex, QStringLiteral("Invalid Row value"));
    model_->insertRow(at, item);
    if (at < FixedRows())
        ApplyLayout();
}

void FlexGrid::AddRow(const std::vector<QString> &cells) { model_->appendRow(cells); }

void FlexGrid::ReserveRows(int count) { model_->reserveRows(count); }

void FlexGrid::RemoveItem(int index)
{
    CheckRow(index);
    FinishEditing(true);
    // A bound row deletes its record first; when the database refuses, the row stays.
    if (model_->isBoundRow(index))
        DeleteRecord(index);
    model_->removeRow(index);
    AfterRemove();
}

void FlexGrid::Clear()
{
    FinishEditing(true);
    model_->clearAll();
}

vb::Variant FlexGrid::RowData(int row) const
{
    CheckRow(row);
    return model_->row(row).data;
}

void FlexGrid::SetRowData(int row, const vb::Variant &v)
{
    CheckRow(row);
    model_->row(row).data = v;
}

vb::Variant FlexGrid::Cell(CellProperty p, int row, int col) const
{
    CheckCell(row, col);
    const CellStyle *st = model_->style(row, col);
    switch (p) {
    case flexcpText: return model_->text(row, col);
    case flexcpTextDisplay: return model_->displayText(row, col);
    case flexcpBackColor: return int64_t(st && st->back != kNoColor ? st->back : 0);
    case flexcpForeColor: return int64_t(st && st->fore != kNoColor ? st->fore : 0);
    case flexcpFontBold: return bool(st && st->bold > 0);
    case flexcpAlignment: return int32_t(st && st->align >= 0 ? st->align : model_->column(col).align);
    case flexcpChecked: return int32_t(model_->checkValue(row, col));
    }
    return {};
}

void FlexGrid::SetCell(CellProperty p, int row1, int col1, int row2, int col2, const vb::Variant &v)
{
    if (row2 < 0)
        row2 = row1;
    if (col2 < 0)
        col2 = col1;
    if (row2 < row1)
        std::swap(row1, row2);
    if (col2 < col1)
        std::swap(col1, col2);
    CheckCell(row1, col1);
    CheckCell(row2, col2);
    switch (p) {
    case flexcpText: {
        const QString t = v.ToString();
        for (int r = row1; r <= row2; ++r)
            for (int c = col1; c <= col2; ++c)
                model_->setText(r, c, t);
        return;
    }
    case flexcpChecked:
        for (int r = row1; r <= row2; ++r)
            for (int c = col1; c <= col2; ++c)
                model_->setCheckValue(r, c, v.ToInteger());
        return;
    case flexcpTextDisplay:
        throw vb::Error(vb::errReadOnlyProperty, QStringLiteral("Property is read-only"));
    default:
        break;
    }
    const int64_t n = v.ToLongLong();
    for (int r = row1; r <= row2; ++r) {
        for (int c = col1; c <= col2; ++c) {
            CellStyle &st = model_->mutableStyle(r, c);
            if (p == flexcpBackColor)
                st.back = uint32_t(n);
            else if (p == flexcpForeColor)
                st.fore = uint32_t(n);
            else if (p == flexcpFontBold)
                st.bold = int8_t(v.ToBool() ? 1 : 0);
            else if (p == flexcpAlignment)
                st.align = int8_t(n);
        }
    }
    model_->cellChanged(row1, col1, row2, col2);
}

int FlexGrid::FindRow(const QString &text, int startRow, int col, bool caseSensitive, bool fullMatch) const
{
    const int start = startRow < 0 ? FixedRows() : startRow;
    if (col >= Cols())
        throw vb::Error(vb::errPropertyIndex, QStringLiteral("Invalid Col value"));
    const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // A bound row not reached yet shows its record's text in a field column the window leaves
    // alone: it is searched there, without making the rows on the way.
    const bool byRecord = col >= 0 && col < model_->boundFields() && !model_->hasOwnTexts(col);
    if (byRecord && model_->loadedRows() < Rows())
        model_->recordset()->FetchAll();   // one read of the rest, not a query per chunk
    for (int r = start; r < Rows(); ++r) {
        QString rowData;
        QStringView cell;
        if (col < 0) {
            rowData = vb::NzText(model_->row(r).data);
            cell = rowData;
        } else if (byRecord && r >= FixedRows() && !model_->reached(r)) {
            rowData = model_->recordText(r, col);
            cell = rowData;
        } else {
            cell = model_->textView(r, col);
        }
        if (fullMatch ? cell.compare(text, cs) == 0 : cell.startsWith(text, cs))
            return r;
    }
    return -1;
}

void FlexGrid::SetRedraw(bool on)
{
    if (on == redraw_)
        return;
    redraw_ = on;
    if (!on) {
        FinishEditing();
        setUpdatesEnabled(false);
        model_->setBatching(true);
    } else {
        model_->setBatching(false);
        ApplyLayout();
        setUpdatesEnabled(true);
        viewport()->update();
    }
}

// ---------------------------------------------------------------- current cell and scrolling

void FlexGrid::SetRow(int row)
{
    if (row != -1)
        CheckRow(row);
    MoveTo(row, col_, false);
}

void FlexGrid::SetCol(int col)
{
    if (col != -1)
        CheckCol(col);
    MoveTo(row_, col, false);
}

void FlexGrid::SetRowSel(int row)
{
    CheckRow(row);
    rowSel_ = row;
}

void FlexGrid::SetColSel(int col)
{
    CheckCol(col);
    colSel_ = col;
}

void FlexGrid::Select(int row, int col, int rowSel, int colSel)
{
    CheckCell(row, col);
    MoveTo(row, col, false);
    rowSel_ = rowSel < 0 ? row : rowSel;
    colSel_ = colSel < 0 ? col : colSel;
}

int FlexGrid::TopRow() const
{
    const int r = rowAt(0);
    return r < 0 ? std::min(FixedRows(), std::max(Rows() - 1, 0)) : r;
}

// Rows added since the view last laid itself out (a reload in one go) have no room in the scroll
// range yet: a scroll asked for now would stop at the top. The lay-out the view has queued runs
// first (none queued: nothing to lay out).
void FlexGrid::LayOutPendingRows() const
{
    if (updatesEnabled())
        const_cast<FlexGrid *>(this)->executeDelayedItemsLayout();
}

void FlexGrid::doItemsLayout()
{
    // Called directly while a lay-out is queued: the queued one runs now (it comes back here), so
    // it does not run, and repaint, a second time later.
    if (!layingOut_) {
        const unsigned before = layouts_;
        layingOut_ = true;
        executeDelayedItemsLayout();
        layingOut_ = false;
        if (layouts_ != before)
            return;
    }
    ++layouts_;
    // As the base view's lay-out, less its repaint of every cell: a scan that adds a line at the
    // end of a long bill repaints that line, not the rows above it.
    updateGeometries();
    if (!verticalHeader()->updatesEnabled())
        verticalHeader()->setUpdatesEnabled(true);
    const int from = movedFrom_;
    const bool whole = wholeView_ || from < 0;
    movedFrom_ = -1;
    wholeView_ = false;
    QWidget *vp = viewport();
    // A lay-out for a reason not seen here repaints everything.
    if (whole || Rows() == 0) {
        vp->update();
        return;
    }
    // The rows from `from` down moved or came; rows removed from the end uncover the space below
    // the new last row. A row above the view moved every visible one.
    const int last = Rows() - 1;
    int top = from <= last ? rowViewportPosition(from) : rowViewportPosition(last) + rowHeight(last);
    top = std::clamp(top, 0, vp->height());
    vp->update(QRect(0, top, vp->width(), vp->height() - top));
}

void FlexGrid::SetTopRow(int row)
{
    CheckRow(row);
    row = std::max(row, FixedRows());
    const int c = FirstVisibleCol();
    if (row >= Rows() || c < 0 || isRowHidden(row))
        return;
    LayOutPendingRows();
    scrollTo(model_->index(row, c), QAbstractItemView::PositionAtTop);
}

int FlexGrid::BottomRow() const
{
    const int r = rowAt(viewport()->height() - 1);
    return r < 0 ? Rows() - 1 : r;
}

int FlexGrid::LeftCol() const
{
    const int c = columnAt(0);
    return c < 0 ? 0 : c;
}

void FlexGrid::SetLeftCol(int col)
{
    CheckCol(col);
    horizontalScrollBar()->setValue(header_->sectionPosition(col));
}

void FlexGrid::ShowCell(int row, int col)
{
    CheckCell(row, col);
    const int c = isColumnHidden(col) ? FirstVisibleCol() : col;
    if (c < 0)
        return;
    if (row < FixedRows()) {
        horizontalScrollBar()->setValue(std::min(horizontalScrollBar()->value(), header_->sectionPosition(c)));
        return;
    }
    if (!isRowHidden(row)) {
        LayOutPendingRows();
        scrollTo(model_->index(row, c), QAbstractItemView::EnsureVisible);
    }
}

bool FlexGrid::RowIsVisible(int row) const
{
    CheckRow(row);
    if (row < FixedRows())
        return true;
    if (isRowHidden(row))
        return false;
    LayOutPendingRows();
    const int y = rowViewportPosition(row);
    return y >= 0 && y + rowHeight(row) <= viewport()->height();
}

bool FlexGrid::ColIsVisible(int col) const
{
    CheckCol(col);
    if (isColumnHidden(col))
        return false;
    const int x = columnViewportPosition(col);
    return x >= 0 && x + columnWidth(col) <= viewport()->width();
}

} // namespace tb::grid

#include "moc_FlexGrid.cpp"
