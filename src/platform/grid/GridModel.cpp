/*
 * Holds the grid's rows and answers Qt's views from them, making bound rows when they are first
 * needed. Reads of texts and styles first see that the row exists and that the window's work on it
 * has run. A change of structure happens between Qt's begin and end calls or, in bulk mode, inside
 * one model reset that touch opens and setBatching(false) closes. Rows appended in bulk and styled
 * rows point into blocks of memory they share, handed out by takeText and takeStyles. So a row's
 * style slot has to be released before the row goes, and the text blocks may be rewound only when
 * no row shows them.
 */
#include "platform/grid/GridModel.h"
#include "platform/grid/GridSortKey.h"
#include "platform/grid/GridColors.h"
#include "platform/vb/VbFormat.h"
#include "platform/vb/VbStrings.h"
#include <QApplication>
#include <QPalette>
#include <algorithm>
#include <numeric>

namespace tb::grid {

// Replaces one text in the shared buffer and shifts the end offsets from that cell on. With the
// cells "ab" and "c" the offsets take 4 QChars and the ends are 6 and 7; setting cell 0 to "wxyz"
// replaces positions 4 to 6, delta is 2, and the ends become 8 and 9.
void GridRow::setCell(int c, const QString &text)
{
    const uint32_t b = c == 0 ? uint32_t(2 * cells) : end(c - 1);
    const uint32_t e = end(c);
    if (inBlock) {
        buf = QString(buf.constData(), buf.size());   // the row's own copy: the block is the model's
        inBlock = false;
    }
    buf.replace(qsizetype(b), qsizetype(e - b), text.constData(), text.size());
    const int64_t delta = int64_t(text.size()) - int64_t(e - b);
    if (delta != 0) {
        // The pointer is taken after the replace, which may have moved the buffer. Cells before c
        // keep their ends, as their texts have not moved.
        QChar *to = buf.data();
        for (int k = c; k < cells; ++k)
            setEnd(to, k, uint32_t(int64_t(end(k)) + delta));
    }
}

void GridRow::resize(int newCols)
{
    if (record >= 0) {
        // A bound row reads its texts from its record; only what the window set is its own.
        if (own)
            std::erase_if(*own, [&](const auto &p) { return p.first >= newCols; });
        return;
    }
    const int keep = std::min(cells, newCols);
    // Columns added get empty texts and columns cut off lose theirs. The views from cell(c) point
    // into the old buffer, which fill keeps until the new one is written.
    fill(newCols, [&](int c) { return c < keep ? cell(c) : QStringView(); });
}

GridModel::GridModel(QObject *parent) : QAbstractTableModel(parent) {}
GridModel::~GridModel() = default;

int GridModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : rows(); }
int GridModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : cols_; }

// The alignment number counts down the vertical positions within each horizontal one: 4 gives 4 /
// 3 = 1 and 4 % 3 = 1, centred both ways, and 6 gives right and top. Anything outside the table
// goes by content, numbers right and other text left.
static Qt::Alignment ToQtAlignment(int align, bool numeric)
{
    if (align < 0 || align >= flexAlignGeneral)
        return (numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    static const Qt::Alignment horiz[3] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    static const Qt::Alignment vert[3] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
    return horiz[align / 3] | vert[align % 3];
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    const int r = index.row(), c = index.column();
    if (!index.isValid() || r >= rows() || c >= cols_)
        return {};
    // rows() counts the pending rows too, so an index can be valid before its row is made. Only a
    // chunk is read here, to keep painting from pulling in the whole recordset.
    if (r >= int(rows_.size())) {
        loadRows(r, true);
        if (r >= int(rows_.size()))
            return {};             // the record is gone (or could not be read): nothing to show
    }
    if (rows_[r].unreached) {
        // A row made earlier, reached now by the painting: the window's texts need no signal.
        const bool wasQuiet = quietHook_;
        // The window's work calls setText and cellChanged, which would signal the view in the
        // middle of its own painting. The earlier value is put back on both ways out, so a call
        // nested in another quiet stretch does not end it.
        quietHook_ = true;
        try {
            runHook(r);
        } catch (...) {
            quietHook_ = wasQuiet;
            return {};
        }
        quietHook_ = wasQuiet;
    }
    const bool boolCol = columns_[c].dataType == flexDTBoolean && r >= fixedRows_;
    // Fetched after the window's work has run, since that may give the row its first styles.
    const CellStyle *st = style(r, c);
    switch (role) {
    case Qt::DisplayRole:
        // A Boolean data cell shows only its check box; its text is still given for editing.
        if (boolCol)
            return {};
        return displayText(r, c);
    case Qt::EditRole:
        return text(r, c);
    case Qt::CheckStateRole: {
        const int v = checkValue(r, c);
        if (v == flexNoCheckbox)
            return {};
        return v == flexChecked ? Qt::Checked : Qt::Unchecked;
    }
    case Qt::TextAlignmentRole: {
        const int a = st && st->align >= 0 ? st->align : columns_[c].align;
        double dummy;
        // The text is parsed only under general alignment, where the result matters.
        const bool numeric = a >= flexAlignGeneral && ParseNumericText(textView(r, c), &dummy);
        return QVariant::fromValue(ToQtAlignment(a, numeric));
    }
    case Qt::BackgroundRole:
        if (st && st->back != kNoColor)
            return OleToColor(st->back);
        if (c < fixedCols_ || r < fixedRows_)
            return QApplication::palette().color(QPalette::Button);
        return {};
    case Qt::ForegroundRole:
        if (st && st->fore != kNoColor)
            return OleToColor(st->fore);
        return {};
    case Qt::FontRole:
        // Bold has three states: 1 forces it on, 0 forces it off, and -1 returns nothing so that
        // the view's own font applies.
        if (st && st->bold >= 0) {
            QFont f = baseFont_;
            f.setBold(st->bold > 0);
            return f;
        }
        return {};
    default:
        return {};
    }
}

// The horizontal header joins the texts of the heading rows, one line each: "Qty" above "pcs"
// gives a header of two lines. Alignment and bold come from row 0 alone, whatever the lower
// heading rows hold.
QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant(QString::number(section)) : QVariant();
    if (section < 0 || section >= cols_)
        return {};
    const int fixed = std::min(fixedRows_, rows());
    switch (role) {
    case Qt::DisplayRole: {
        QString s;
        for (int r = 0; r < fixed; ++r) {
            if (r)
                s += QLatin1Char('\n');
            s += textView(r, section);
        }
        return s;
    }
    case Qt::TextAlignmentRole: {
        const CellStyle *st = fixed ? style(0, section) : nullptr;
        const int a = st && st->align >= 0 ? st->align : columns_[section].align;
        // General alignment becomes left here, so a heading that is a number does not move to the
        // right.
        return QVariant::fromValue(ToQtAlignment(a >= flexAlignGeneral ? flexAlignLeftCenter : a, false));
    }
    case Qt::FontRole: {
        const CellStyle *st = fixed ? style(0, section) : nullptr;
        if (st && st->bold >= 0) {
            QFont f = baseFont_;
            f.setBold(st->bold > 0);
            return f;
        }
        return {};
    }
    default:
        return {};
    }
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (editable_ && index.row() >= fixedRows_ && index.column() >= fixedCols_)
        f |= Qt::ItemIsEditable;
    return f;
}

// Has to be called before the data changes, because Qt expects beginResetModel ahead of the
// change. The first call in a batch opens the reset, later ones do nothing, and outside a batch it
// has no effect.
void GridModel::touch()
{
    if (batching_ && !resetPending_) {
        beginResetModel();
        resetPending_ = true;
    }
}

// Calls do not nest: a second "on" is ignored and the first "off" ends the batch. A batch that
// changed nothing emits nothing.
void GridModel::setBatching(bool on)
{
    if (batching_ == on)
        return;
    batching_ = on;
    if (!on && resetPending_) {
        // Both flags are down before the views hear of the reset, so a change made in answer to it
        // is signalled in the ordinary way.
        resetPending_ = false;
        endResetModel();
        if (onLayoutReset)
            onLayoutReset();
    }
}

void GridModel::setFixedRows(int n)
{
    // No row is added or removed; existing rows only change between heading and data, which is why
    // all cells and the header are announced as changed.
    n = std::clamp(n, 0, rows());
    if (n == fixedRows_)
        return;
    touch();
    fixedRows_ = n;
    if (!quiet() && rows() > 0 && cols_ > 0) {
        Q_EMIT dataChanged(index(0, 0), index(rows() - 1, cols_ - 1));
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, cols_ - 1);
    }
    if (onLayoutReset)
        onLayoutReset();
}

void GridModel::setFixedCols(int n)
{
    n = std::clamp(n, 0, cols_);
    if (n == fixedCols_)
        return;
    touch();
    fixedCols_ = n;
    if (!quiet() && rows() > 0 && cols_ > 0)
        Q_EMIT dataChanged(index(0, 0), index(rows() - 1, cols_ - 1));
}

void GridModel::setRows(int n)
{
    // New rows go on the end of rows_, while pending rows are numbered after it. Without reading
    // the rest first, the new rows would land in front of the pending ones.
    loadAll();
    n = std::max(n, 0);
    const int old = rows();
    if (n == old)
        return;
    touch();
    if (n > old) {
        if (!quiet())
            beginInsertRows({}, old, n - 1);
        rows_.resize(size_t(n));
        // Even empty cells need their end offsets: a row of 3 columns gets 6 QChars, each end
        // being 6.
        for (int r = old; r < n; ++r)
            rows_[r].fill(cols_, [](int) { return QStringView(); });
        if (!quiet())
            endInsertRows();
    } else {
        if (!quiet())
            beginRemoveRows({}, n, old - 1);
        // The slots are plain pointers that die with the row. Left unreleased, they would not be
        // handed out again and styledRows_ could not get back to 0.
        for (int r = n; r < old; ++r)
            releaseStyles(rows_[size_t(r)]);
        rows_.resize(size_t(n));
        // Rows that stay, such as headings, may still show texts in the blocks, and rewinding
        // would let the next fill write over them.
        if (std::none_of(rows_.begin(), rows_.end(), [](const GridRow &row) { return row.inBlock; }))
            reuseTexts();
        fixedRows_ = std::min(fixedRows_, n);
        if (!quiet())
            endRemoveRows();
    }
}

void GridModel::setCols(int n)
{
    n = std::max(n, 0);
    const int old = cols_;
    if (n == old)
        return;
    touch();
    if (n > old) {
        if (!quiet())
            beginInsertColumns({}, old, n - 1);
        for (auto &row : rows_)
            row.resize(n);
        // Slots are as wide as the column count, so they are rebuilt before cols_ admits the new
        // columns; otherwise style(r, c) could point past a row's slot.
        restyleColumns(n);
        columns_.resize(size_t(n));
        cols_ = n;
        if (!quiet())
            endInsertColumns();
    } else {
        if (!quiet())
            beginRemoveColumns({}, n, old - 1);
        for (auto &row : rows_)
            row.resize(n);
        restyleColumns(n);
        columns_.resize(size_t(n));
        cols_ = n;
        fixedCols_ = std::min(fixedCols_, n);
        if (!quiet())
            endRemoveColumns();
    }
    if (onLayoutReset)
        onLayoutReset();
}

// Missing pieces stay empty and surplus ones are dropped: "A", tab, tab, "C" gives A, empty, C,
// empty in four columns, and only A and empty in two. A row put in above the last heading row
// becomes a heading itself and fixedRows_ grows; one put in at fixedRows_ is the first data row.
void GridModel::insertRow(int at, QStringView tabbedText)
{
    if (at > int(rows_.size()))
        loadAll();
    touch();
    std::vector<QStringView> pieces(static_cast<size_t>(cols_));
    qsizetype pos = 0;
    for (int c = 0; c < cols_; ++c) {
        const qsizetype tab = tabbedText.indexOf(QLatin1Char('\t'), pos);
        pieces[size_t(c)] = tab < 0 ? tabbedText.mid(pos) : tabbedText.mid(pos, tab - pos);
        if (tab < 0)
            break;
        pos = tab + 1;
    }
    GridRow row;
    row.fill(cols_, [&](int c) { return pieces[size_t(c)]; });
    if (!quiet())
        beginInsertRows({}, at, at);
    rows_.insert(rows_.begin() + at, std::move(row));
    if (at < fixedRows_)
        ++fixedRows_;
    if (!quiet())
        endInsertRows();
}

void GridModel::appendRow(const std::vector<QString> &cells)
{
    loadAll();
    touch();
    // One buffer of the row's length, the cells copied in: no growth, no copy of a shared text.
    GridRow row;
    const int given = int(cells.size());
    const auto textOf = [&](int c) { return c < given ? QStringView(cells[size_t(c)]) : QStringView(); };
    const qsizetype length = GridRow::Length(cols_, textOf);
    // The length has to come from the same textOf that fillShown writes with, since exactly that
    // much room is set aside in the block. Outside a batch, or when takeText declines a long row,
    // the row gets its own buffer.
    if (QChar *to = quiet() && cols_ > 0 ? takeText(length) : nullptr)
        row.fillShown(to, length, cols_, textOf);
    else
        row.fill(cols_, textOf);
    const int at = rows();
    if (!quiet())
        beginInsertRows({}, at, at);
    rows_.push_back(std::move(row));
    if (!quiet())
        endInsertRows();
}

void GridModel::removeRow(int at)
{
    // A pending row has to be made before it can be erased. The text it may have in a block is not
    // reclaimed here; that room comes back when the blocks are rewound.
    load(at);
    touch();
    if (!quiet())
        beginRemoveRows({}, at, at);
    releaseStyles(rows_[size_t(at)]);
    rows_.erase(rows_.begin() + at);
    if (at < fixedRows_)
        --fixedRows_;
    if (!quiet())
        endRemoveRows();
}

void GridModel::clearAll()
{
    touch();
    for (auto &row : rows_) {
        // Refilling gives each row a buffer of its own, which is what allows reuseTexts below. A
        // bound row has no cells here and keeps its record, so it shows the record's values again
        // once its own texts are dropped.
        row.fill(row.cells, [](int) { return QStringView(); });
        releaseStyles(row);
        row.own.reset();
    }
    reuseTexts();
    if (!quiet() && rows() > 0 && cols_ > 0) {
        Q_EMIT dataChanged(index(0, 0), index(rows() - 1, cols_ - 1));
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, cols_ - 1);
    }
}

// Reading the old text first makes the row and runs the window's work on it, so the reference
// taken below is to a row that exists. An equal text stops here, with no signal and, in a bound
// row, no text of its own stored. Otherwise a bound row keeps the new text in its own list, by
// column, and its record is left as it is.
void GridModel::setText(int r, int c, const QString &text)
{
    if (textView(r, c) == text)
        return;
    touch();
    GridRow &row = rows_[r];
    if (row.record >= 0) {
        if (c >= int(ownColumns_.size()))
            ownColumns_.resize(size_t(cols_ > c ? cols_ : c + 1), false);
        ownColumns_[size_t(c)] = true;
        if (!row.own)
            row.own = std::make_unique<std::vector<std::pair<int, QString>>>();
        auto it = std::find_if(row.own->begin(), row.own->end(), [&](const auto &p) { return p.first == c; });
        if (it != row.own->end())
            it->second = text;
        else
            row.own->emplace_back(c, text);
    } else {
        row.setCell(c, text);
    }
    if (quietHook_)
        return;                    // rows being made for the view are painted next anyway
    if (!quiet())
        cellChanged(r, c, r, c);
}

QString GridModel::displayText(int r, int c) const
{
    const ColumnInfo &col = columns_[c];
    if (r < fixedRows_ || col.format.isEmpty())
        return text(r, c);
    return FormatValue(text(r, c), col.format);
}

QString GridModel::FormatValue(const QString &raw, const QString &format)
{
    // An empty cell stays empty instead of being formatted as a value.
    if (raw.isEmpty() || format.isEmpty())
        return raw;
    return vb::Format(vb::Variant(raw), format);
}

// True is the word in any case or a number other than 0, so "true" and "-1" count and "0" and
// blank text do not.
bool GridModel::IsTrueText(QStringView s)
{
    s = s.trimmed();
    if (s.isEmpty())
        return false;
    if (s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    double v = 0;
    return ParseNumericText(s, &v) && v != 0;
}

int GridModel::checkValue(int r, int c) const
{
    if (columns_[c].dataType == flexDTBoolean && r >= fixedRows_)
        return IsTrueText(textView(r, c)) ? flexChecked : flexUnchecked;
    const CellStyle *st = style(r, c);
    return st ? int(st->checked) : int(flexNoCheckbox);
}

void GridModel::setCheckValue(int r, int c, int value)
{
    if (columns_[c].dataType == flexDTBoolean && r >= fixedRows_) {
        // A Boolean cell holds its value as text, as a bound Boolean field shows it.
        setText(r, c, value == flexChecked ? QStringLiteral("True") : QStringLiteral("False"));
        return;
    }
    touch();
    mutableStyle(r, c).checked = int8_t(value);
    if (!quiet())
        cellChanged(r, c, r, c);
}

// Null when the row has no styles, so callers have to test it. The pointer leads into a shared
// block: do not keep it across a change of columns or the removal of the row.
const CellStyle *GridModel::style(int r, int c) const
{
    reach(r);
    const CellStyle *s = rows_[r].styles;
    return s ? &s[c] : nullptr;
}

CellStyle &GridModel::mutableStyle(int r, int c)
{
    // Comes before the reference is taken, because making rows can move rows_ and the window's
    // work may already give this row a slot.
    reach(r);
    CellStyle *&s = rows_[r].styles;
    if (!s)
        s = takeStyles();
    return s[c];
}

// Hands out room in the current block, or moves to the next when the row does not fit: with 131000
// of 131072 QChars used, a row of 100 starts the next block. Rows over 16384 are declined, so the
// tail left unused stays below an eighth of a block. Blocks kept from an earlier fill are used
// before new ones are made.
QChar *GridModel::takeText(qsizetype length)
{
    if (length > kTextBlock / 8)
        return nullptr;            // a long row has a buffer of its own
    if (textBlock_ < textBlocks_.size() && textUsed_ + length > kTextBlock) {
        ++textBlock_;
        textUsed_ = 0;
    }
    if (textBlock_ == textBlocks_.size())
        textBlocks_.emplace_back(new QChar[size_t(kTextBlock)]);
    QChar *to = textBlocks_[textBlock_].get() + textUsed_;
    textUsed_ += length;
    return to;
}

void GridModel::reuseTexts()
{
    // Only the position goes back; the memory stays. The caller has to know that no row still
    // shows a text in the blocks.
    textBlock_ = 0;
    textUsed_ = 0;
}

// Released slots go first, then the next slot of the current block, then a new block. With 12
// columns, slot 3 starts at style 36.
CellStyle *GridModel::takeStyles()
{
    CellStyle *slot;
    if (!freeStyles_.empty()) {
        slot = freeStyles_.back();
        freeStyles_.pop_back();
    } else {
        if (styleBlock_ < styleBlocks_.size() && styleSlotsUsed_ == kStyleRows) {
            ++styleBlock_;
            styleSlotsUsed_ = 0;
        }
        if (styleBlock_ == styleBlocks_.size())
            styleBlocks_.emplace_back(new CellStyle[kStyleRows * size_t(styleCols_)]);
        slot = styleBlocks_[styleBlock_].get() + styleSlotsUsed_++ * size_t(styleCols_);
    }
    // A reused slot still holds the styles of the row that had it before.
    std::fill_n(slot, styleCols_, CellStyle());
    ++styledRows_;
    return slot;
}

void GridModel::releaseStyles(GridRow &row)
{
    if (!row.styles)
        return;
    CellStyle *slot = row.styles;
    row.styles = nullptr;
    // The free list has to be emptied together with the rewind, or the same slot could be handed
    // out twice, once from the list and once from the block.
    if (--styledRows_ == 0) {
        // No row holds a slot: the blocks are filled again from the start.
        freeStyles_.clear();
        styleBlock_ = 0;
        styleSlotsUsed_ = 0;
    } else {
        freeStyles_.push_back(slot);
    }
}

void GridModel::restyleColumns(int newCols)
{
    // Slots hold a style per column: the styled rows move to slots of the new width.
    auto oldBlocks = std::move(styleBlocks_);
    styleBlocks_.clear();
    freeStyles_.clear();
    styleBlock_ = 0;
    styleSlotsUsed_ = 0;
    styledRows_ = 0;
    const int oldCols = styleCols_;
    styleCols_ = std::max(newCols, 1);
    for (GridRow &row : rows_) {
        if (!row.styles)
            continue;
        const CellStyle *from = row.styles;
        row.styles = takeStyles();
        std::copy_n(from, std::min(oldCols, styleCols_), row.styles);
    }
}

// A style written through mutableStyle signals nothing by itself; this call tells the view or, in
// a batch, makes sure the reset is pending. Heading texts also reach the view through headerData,
// so a range that starts in the heading rows signals the header too.
void GridModel::cellChanged(int r1, int c1, int r2, int c2)
{
    touch();
    if (quiet() || quietHook_)
        return;                    // (rows being made for the view are painted next anyway)
    Q_EMIT dataChanged(index(r1, c1), index(r2, c2));
    if (r1 < fixedRows_)
        Q_EMIT headerDataChanged(Qt::Horizontal, c1, c2);
}

void GridModel::columnChanged(int c)
{
    touch();
    if (quiet() || rows() == 0)
        return;
    Q_EMIT dataChanged(index(0, c), index(rows() - 1, c));
    Q_EMIT headerDataChanged(Qt::Horizontal, c, c);
}

// Sorts positions by keys made once per row, then moves the rows. For rows 1 to 3 holding "c",
// "a", "b", ascending order gives perm {1, 2, 0} and returns {2, 3, 1}. An empty range or a column
// out of bounds returns an empty list; first and last have to be existing rows.
std::vector<int> GridModel::sortRows(int first, int last, int col, SortOrder order)
{
    std::vector<int> perm;
    if (first > last || col < 0 || col >= cols_)
        return perm;
    loadAll();
    const int n = last - first + 1;
    std::vector<SortKey> keys;
    keys.reserve(size_t(n));
    const SortKind kind = columns_[col].sortKind;
    // Reading the texts also runs the window's work on rows not reached yet, so it is done before
    // the layout signal.
    for (int r = first; r <= last; ++r)
        keys.push_back(SortKey::Make(textView(r, col), kind, columns_[col].dataType));
    perm.resize(size_t(n));
    std::iota(perm.begin(), perm.end(), 0);
    if (order == SortOrder::Ascending)
        std::stable_sort(perm.begin(), perm.end(), [&](int a, int b) { return keys[a] < keys[b]; });
    else
        std::stable_sort(perm.begin(), perm.end(), [&](int a, int b) { return keys[b] < keys[a]; });

    if (!quiet())
        Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    touch();
    // Rows go through a second vector, since writing them straight back would overwrite rows not
    // yet moved. Their pointers into the style and text blocks move along, so the blocks are
    // untouched.
    std::vector<GridRow> moved;
    moved.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        moved.push_back(std::move(rows_[first + perm[i]]));
    for (int i = 0; i < n; ++i)
        rows_[first + i] = std::move(moved[i]);
    if (!quiet()) {
        // The inverse of perm, from old position to new: in the example it is {2, 0, 1}, so a
        // selection on row 1 follows "c" to row 3. Without it, persistent indexes would stay on
        // the row number and point at other data.
        std::vector<int> newOf(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            newOf[perm[i]] = i;
        const QModelIndexList from = persistentIndexList();
        QModelIndexList to;
        to.reserve(from.size());
        for (const QModelIndex &ix : from) {
            const int r = ix.row();
            to.append(r >= first && r <= last ? index(first + newOf[r - first], ix.column()) : ix);
        }
        changePersistentIndexList(from, to);
        Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
        if (onLayoutReset)
            onLayoutReset();
    }
    for (int &p : perm)
        p += first;
    return perm;
}

} // namespace tb::grid

#include "moc_GridModel.cpp"
