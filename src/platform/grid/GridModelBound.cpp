// The grid's rows bound to a recordset: texts read from the record in place, rows made as the
// view reaches them, and the record's changes shown again.
#include "platform/grid/GridModel.h"
#include "platform/dao/Recordset.h"
#include "platform/vb/VbError.h"
#include "platform/vb/NumberText.h"
#include <algorithm>
#include <cstring>

namespace tb::grid {

// ---------------------------------------------------------------- bound rows

QStringView GridModel::textView(int r, int c) const
{
    reach(r);
    const GridRow &row = rows_[r];
    if (row.record < 0)
        return row.cell(c);
    if (row.own)
        for (const auto &p : *row.own)
            if (p.first == c)
                return p.second;
    QString &s = scratch_[nextScratch_];
    nextScratch_ = (nextScratch_ + 1) % int(scratch_.size());
    s = boundText(row, c);
    return s;
}

QString GridModel::text(int r, int c) const
{
    reach(r);
    const GridRow &row = rows_[r];
    if (row.record < 0)
        return row.cell(c).toString();
    return textView(r, c).toString();
}

QString GridModel::recordText(int r, int c) const
{
    if (!bound_ || r < fixedRows_ || r >= rows())
        return {};
    const int record = r < int(rows_.size()) ? rows_[r].record : nextRecord_ + (r - int(rows_.size()));
    return record < 0 ? QString() : boundText(record, c);
}

QStringView GridModel::recordTextView(int r, int c, QString &scratch) const
{
    const vb::Variant *v = recordValue(r, c);
    if (v && v->Holds<QString>())
        return QStringView(v->Get<QString>());
    scratch = recordText(r, c);
    return QStringView(scratch);
}

const vb::Variant *GridModel::recordValue(int r, int c) const
{
    if (!bound_ || r < fixedRows_ || r >= rows() || c >= boundFields())
        return nullptr;
    const int record = r < int(rows_.size()) ? rows_[r].record : nextRecord_ + (r - int(rows_.size()));
    return record < 0 ? nullptr : &bound_->CellAt(record, c);
}

QString GridModel::boundText(int record, int c) const
{
    if (!bound_ || c >= boundFields())
        return {};
    const vb::Variant &v = bound_->CellAt(record, c);
    uint64_t key = 0;
    if (!NumberBits(v, key))
        return vb::NzText(v);
    constexpr uint64_t kSlots = 256;
    if (!numbers_)
        numbers_.reset(new NumberText[kSlots]);
    // A Single or a Double field's value at every digit it keeps, in the typed form (a Single's
    // seven printed digits would show 1234567.25 as 1234567, and 1E+10 in a form no entry takes
    // back). A worked-out value (a sum) keeps its short printed form.
    const bool typed = v.Holds<float>() || (v.Holds<double>() && column(c).dataType == flexDTDouble);
    const int type = int(v.Type()) | (typed ? 0x100 : 0);
    NumberText &slot = numbers_[(key * 0x9E3779B97F4A7C15ull >> 56) ^ uint64_t(type & 0xFF) % kSlots];
    if (slot.type != type || slot.key != key) {
        slot.type = type;
        slot.key = key;
        slot.text = typed ? vb::TypedNumberText(v) : vb::NzText(v);
    }
    return slot.text;
}

int GridModel::boundFields() const
{
    return bound_ ? std::min(bound_->FieldCount(), cols_) : 0;
}

void GridModel::bind(dao::Recordset *rs)
{
    unbind();
    ownColumns_.clear();
    const int n = rs->RawRecordCount();
    if (n == 0) {
        bound_ = rs;
        return;
    }
    touch();
    if (!quiet())
        beginInsertRows({}, int(rows_.size()), int(rows_.size()) + n - 1);
    bound_ = rs;
    pending_ = n;
    nextRecord_ = 0;
    if (!quiet())
        endInsertRows();
}

void GridModel::unbind(bool keepText)
{
    if (!bound_)
        return;
    for (GridRow &row : rows_) {
        if (row.record < 0 || !keepText)
            continue;
        std::vector<QString> cells(static_cast<size_t>(cols_));
        // A row never reached keeps its record's texts: the window's work on it (a query per
        // row) is not started while the data goes.
        const bool reachedRow = !row.unreached;
        row.unreached = false;
        for (int c = 0; c < cols_; ++c)
            cells[size_t(c)] = reachedRow ? textView(int(&row - rows_.data()), c).toString() : boundText(row, c);
        row.record = -1;
        row.own.reset();
        row.fill(cols_, [&](int c) { return QStringView(cells[size_t(c)]); });
    }
    if (pending_ > 0) {
        touch();
        const int first = int(rows_.size());
        if (!quiet())
            beginRemoveRows({}, first, first + pending_ - 1);
        pending_ = 0;
        if (!quiet())
            endRemoveRows();
    }
    bound_ = nullptr;
}

void GridModel::loadRows(int r, bool forView) const
{
    if (loading_ || !bound_ || pending_ == 0)
        return;
    const int first = int(rows_.size());
    const int raw = bound_->RawRecordCount();
    int made = 0;
    loading_ = true;
    try {
        // The view reads a chunk at a time; anything else walks on past the screen, so the rest
        // is read in one go instead of chunk after chunk.
        const int target = forView ? std::min(raw - 1, nextRecord_ + (r - first)) : raw - 1;
        bound_->FetchThrough(target);
        const int upto = std::min(bound_->RawRecordCount(),
                                  forView ? std::max(target + 1, std::min(bound_->FetchedCount(), nextRecord_ + kViewRows)) : raw);
        const int available = std::min(upto - nextRecord_, pending_);
        rows_.reserve(rows_.size() + size_t(std::max(available, 0)));
        for (int i = 0; i < available; ++i) {
            GridRow row;
            row.record = nextRecord_++;
            rows_.push_back(std::move(row));
            --pending_;
            ++made;
        }
    } catch (...) {
        loading_ = false;
        if (!forView)
            throw;
    }
    loading_ = false;
    if (pending_ > 0 && nextRecord_ >= bound_->RawRecordCount()) {
        // Records deleted elsewhere since the count: the rows that would show them go.
        auto *self = const_cast<GridModel *>(this);
        auto drop = [self] {
            if (self->pending_ == 0)
                return;
            const int from = int(self->rows_.size());
            self->beginRemoveRows({}, from, from + self->pending_ - 1);
            self->pending_ = 0;
            self->endRemoveRows();
        };
        if (forView)
            QMetaObject::invokeMethod(self, drop, Qt::QueuedConnection);
        else
            drop();
    }
    if (!forView && made > 0 && onRowsLoaded) {
        // Made for a row further down (a search, the current row set far down): each row gets
        // the window's work when its texts or styles are first read, or the view paints it.
        for (int i = first; i < first + made; ++i)
            rows_[size_t(i)].unreached = true;
        made = 0;
    }
    if (made > 0 && onRowsLoaded) {
        // Rows made while the view paints are painted next: the window's texts need no signal.
        const bool wasQuiet = quietHook_;
        quietHook_ = quietHook_ || forView;
        try {
            onRowsLoaded(first, first + made - 1);
        } catch (...) {
            quietHook_ = wasQuiet;
            throw;
        }
        quietHook_ = wasQuiet;
    }
}

void GridModel::runHook(int r) const
{
    rows_[size_t(r)].unreached = false;
    if (onRowsLoaded)
        onRowsLoaded(r, r);
}

void GridModel::loadOrRaise(int r) const
{
    if (pending_ > 0)
        loadRows(r, false);
    if (r >= int(rows_.size()))
        throw vb::Error(vb::errPropertyIndex, QStringLiteral("Subscript out of range"));
}

void GridModel::recordChanged(int r, int c)
{
    GridRow &row = rows_[size_t(r)];
    if (row.own)
        std::erase_if(*row.own, [&](const auto &p) { return p.first == c; });
    cellChanged(r, c, r, c);
}

} // namespace tb::grid
