#pragma once
// The cell store behind FlexGrid. Row 0..FixedRows-1 are the heading rows and count in rows(),
// as in the grid the windows were written for, so model row == grid row.
//
// Cells are stored compactly: one text buffer per row that holds the end offset of each cell ahead
// of the texts, styles only for rows that have any, no object per cell. 100 000 rows of a dozen
// columns stay small, and a refresh of a long list makes no heap block per row: the texts of rows
// appended in bulk and the rows' styles live in the model's blocks of many rows each, reused by
// the next fill once the list is emptied (a list refilled with every row coloured neither frees
// nor makes a block per row; the blocks go with the grid).
//
// Bound to a recordset, row 0 holds the field names and each data row keeps its record's bookmark
// (its identity in the recordset, and through it the table's rowid): its cells read the record's
// values, so the rows are held once, in the recordset. Only the texts a window sets itself (a
// computed column) are kept in the row. Rows are made as they are first reached: the view's
// painting reads the recordset a chunk at a time; any other access past them reads the rest at once.
// The window's own work on a row (onRowsLoaded: its colours, a computed total) runs when the row is
// reached, for the rows the view paints and for a row whose texts or styles are read; rows made
// only because a later one was reached (the row a search found far down) wait for their turn.
#include "platform/grid/GridTypes.h"
#ifndef Q_MOC_RUN   // moc cannot read the C++20 library headers this pulls in
#include "platform/vb/Variant.h"
#endif
#include <QAbstractTableModel>
#include <QFont>
#include <QString>
#include <QStringView>
#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace tb::dao {
class Recordset;
}

namespace tb::grid {

inline constexpr uint32_t kNoColor = 0xFFFFFFFFu;

// A record's number told apart by its bits, without making its text (the caches of the texts and
// widths of repeated values key on them with the value's type); false for a value of another kind.
inline bool NumberBits(const vb::Variant &v, uint64_t &bits)
{
    if (v.Holds<float>()) {
        const float f = v.Get<float>();
        bits = 0;
        std::memcpy(&bits, &f, sizeof f);
    } else if (v.Holds<double>()) {
        const double d = v.Get<double>();
        std::memcpy(&bits, &d, sizeof d);
    } else if (v.Holds<int32_t>()) {
        bits = uint64_t(uint32_t(v.Get<int32_t>()));
    } else if (v.Holds<int16_t>()) {
        bits = uint64_t(uint16_t(v.Get<int16_t>()));
    } else {
        return false;
    }
    return true;
}

struct CellStyle {
    uint32_t back = kNoColor;      // OLE colour
    uint32_t fore = kNoColor;
    int8_t align = -1;             // Alignment, -1 = the column's
    int8_t bold = -1;              // -1 = not set
    int8_t checked = 0;            // CheckValue for cells outside Boolean columns
};

struct ColumnInfo {
    int widthPx = -1;              // -1: the default width
    bool hidden = false;
    int align = flexAlignGeneral;
    int dataType = flexDTEmpty;
    QString format;                // display format over the raw text
    QString comboList;             // "a|b|c" drop-down, "..." a cell button
    SortKind sortKind = SortKind::Generic;
    bool keptInView = false;       // FlexGrid::SetColKeptInView
};

struct GridRow {
    // The end offset in buf of each of the row's `cells` cells (two QChars each), then their
    // texts, concatenated: the first text starts at 2 * cells.
    QString buf;
    CellStyle *styles = nullptr;   // one per column in the model's style blocks, or none
    vb::Variant data;              // RowData
    int32_t cells = 0;             // the cells in buf (none in a bound row)
    int32_t record = -1;           // bound: the bookmark of the row's record; -1 for rows of its own
    int16_t heightPx = -1;         // -1: the default height
    bool hidden = false;
    bool unreached = false;        // bound: made, but the window's onRowsLoaded has not run for it
    bool inBlock = false;          // buf shows texts in the model's text blocks (not its own copy)
    std::unique_ptr<std::vector<std::pair<int, QString>>> own;   // bound: texts set by the window

    QStringView cell(int c) const {
        const uint32_t b = c == 0 ? uint32_t(2 * cells) : end(c - 1);
        return QStringView(buf).mid(b, end(c) - b);
    }
    QStringView texts() const { return QStringView(buf).mid(2 * qsizetype(cells)); }   // all cells' texts
    void setCell(int c, const QString &text);
    void resize(int newCols);
    // Makes the row's `n` cells from textOf(c) (a QStringView), in one buffer of their length.
    template <class TextOf> void fill(int n, TextOf &&textOf);
    // The same in `to`, `length` QChars kept by the model, which buf then shows: a change of a cell
    // copies them into a buffer of the row's own first.
    template <class TextOf> void fillShown(QChar *to, qsizetype length, int n, TextOf &&textOf);
    template <class TextOf> static qsizetype Length(int n, TextOf &&textOf);

private:
    template <class TextOf> static void Write(QChar *to, int n, TextOf &&textOf);
    uint32_t end(int c) const {
        uint32_t e;
        std::memcpy(&e, static_cast<const void *>(buf.constData() + 2 * c), sizeof e);
        return e;
    }
    static void setEnd(QChar *to, int c, uint32_t e) { std::memcpy(static_cast<void *>(to + 2 * c), &e, sizeof e); }
};

template <class TextOf> qsizetype GridRow::Length(int n, TextOf &&textOf)
{
    qsizetype len = 2 * qsizetype(n);
    for (int c = 0; c < n; ++c)
        len += QStringView(textOf(c)).size();
    return len;
}

template <class TextOf> void GridRow::Write(QChar *to, int n, TextOf &&textOf)
{
    uint32_t at = uint32_t(2 * n);
    for (int c = 0; c < n; ++c) {
        const auto &text = textOf(c);
        const QStringView t(text);
        std::copy_n(t.data(), t.size(), to + at);
        at += uint32_t(t.size());
        setEnd(to, c, at);
    }
}

template <class TextOf> void GridRow::fill(int n, TextOf &&textOf)
{
    n = std::max(n, 0);
    // Made beside the old buffer, which textOf may be reading.
    QString made = n ? QString(Length(n, textOf), Qt::Uninitialized) : QString();
    if (n)
        Write(made.data(), n, textOf);
    buf = std::move(made);
    cells = n;
    inBlock = false;
}

template <class TextOf> void GridRow::fillShown(QChar *to, qsizetype length, int n, TextOf &&textOf)
{
    Write(to, n, textOf);
    buf = QString::fromRawData(to, length);
    cells = n;
    inBlock = true;
}

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridModel(QObject *parent = nullptr);
    ~GridModel() override;

    // QAbstractItemModel
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    int rows() const { return int(rows_.size()) + pending_; }
    int cols() const { return cols_; }
    int fixedRows() const { return fixedRows_; }
    int fixedCols() const { return fixedCols_; }
    void setFixedRows(int n);
    void setFixedCols(int n);
    void setRows(int n);
    void setCols(int n);
    // Inserts a row at `at` (rows() appends) with tab-separated cell texts.
    void insertRow(int at, QStringView tabbedText);
    void appendRow(const std::vector<QString> &cells);   // one text per column
    void reserveRows(int count) { rows_.reserve(rows_.size() + size_t(std::max(count, 0))); }
    void removeRow(int at);
    void clearAll();                               // texts and styles of every cell

    // The view is valid until the next few calls (a bound cell's text is made on demand).
    QStringView textView(int r, int c) const;
    QString text(int r, int c) const;
    void setText(int r, int c, const QString &text);
    QString displayText(int r, int c) const;       // through the column format
    int checkValue(int r, int c) const;            // CheckValue of the cell
    void setCheckValue(int r, int c, int value);

    const CellStyle *style(int r, int c) const;
    CellStyle &mutableStyle(int r, int c);         // creates the row's styles; call cellChanged after
    void cellChanged(int r1, int c1, int r2, int c2);

    // The row's structure (height, hidden, RowData); its texts and styles come through the calls
    // above, which run the window's onRowsLoaded for a row not reached yet.
    GridRow &row(int r) { load(r); return rows_[r]; }
    const GridRow &row(int r) const { load(r); return rows_[r]; }

    // ---- Bound rows.
    void bind(dao::Recordset *rs);                 // header from the field names, rows as reached
    // Keeps the rows made so far as plain text, or (keepText false: they are about to go, and the
    // recordset may already hold other rows) only lets go of the recordset.
    void unbind(bool keepText = true);
    dao::Recordset *recordset() const { return bound_; }
    bool isBoundRow(int r) const { return bound_ && r < int(rows_.size()) + pending_ && r >= fixedRows_ && record(r) >= 0; }
    int record(int r) const { load(r); return rows_[r].record; }   // the bookmark, -1 for none
    int boundFields() const;                       // the columns that show fields
    int loadedRows() const { return int(rows_.size()); }   // rows made so far
    void loadAll() const { if (pending_) load(rows() - 1); }
    void loadForView(int r) const { if (r >= int(rows_.size())) loadRows(r, true); }   // a chunk
    // The rows made at a time for the view: of a recordset read whole (a list its window fits to
    // every row at once) too, so the window's work per row still runs only for the rows reached.
    static constexpr int kViewRows = 256;
    // Reached: made, and the window's onRowsLoaded has run for it. A bound row not reached shows
    // its record's texts and no style of the window's.
    bool reached(int r) const { return r < int(rows_.size()) && !rows_[r].unreached; }
    // The text a field column of a bound data row shows before the window touches it, read from
    // its record without making or reaching the row (the records are read as far as it).
    QString recordText(int r, int c) const;
    // The same text without a copy where the field holds a text (a view of the record's own
    // string); other values are formatted into `scratch`, which the view then shows. A fit reads
    // every record of every column: a copy of each text there is a reference count taken and let go.
    QStringView recordTextView(int r, int c, QString &scratch) const;
    // The value behind recordText: the record's field, or nullptr where recordText is empty.
    const vb::Variant *recordValue(int r, int c) const;
    // A column some reached row holds a text of the window's in (a computed column).
    bool hasOwnTexts(int c) const { return c < int(ownColumns_.size()) && ownColumns_[c]; }
    // After rows were made (first and last grid row), so a window can fill its own columns.
    std::function<void(int first, int last)> onRowsLoaded;
    // A bound cell whose record changed: the row's own text of that column (if any) follows it.
    void recordChanged(int r, int c);
    ColumnInfo &column(int c) { return columns_[c]; }
    const ColumnInfo &column(int c) const { return columns_[c]; }
    void columnChanged(int c);

    void setEditable(bool on) { editable_ = on; }
    void setBaseFont(const QFont &f) { baseFont_ = f; }

    // Bulk mode: while on, changes emit no signals; turning it off resets the views once.
    void setBatching(bool on);
    bool batching() const { return batching_; }

    // Orders rows first..last by column `col`. Returns the old row number of each new position
    // (index i = new row first+i), so callers can follow a row.
    std::vector<int> sortRows(int first, int last, int col, SortOrder order);

    // Called after structural changes so the view can re-apply hidden rows, widths and heights.
    std::function<void()> onLayoutReset;

    static bool IsTrueText(QStringView s);
    static QString FormatValue(const QString &raw, const QString &format);

private:
    void load(int r) const { if (r >= int(rows_.size())) loadOrRaise(r); }
    // Made and reached: the access of a row's texts and styles.
    void reach(int r) const { load(r); if (rows_[r].unreached) runHook(r); }
    void runHook(int r) const;
    void loadOrRaise(int r) const;
    void loadRows(int r, bool forView) const;
    QString boundText(const GridRow &row, int c) const { return boundText(row.record, c); }
    QString boundText(int record, int c) const;
    void ownText(GridRow &row);                    // a bound row gets its own text store
    void touch();                                  // starts the bulk reset when batching
    bool quiet() const { return batching_; }

    // Rows made as they are reached (a bound grid's later rows wait in pending_).
    mutable std::vector<GridRow> rows_;
    mutable int pending_ = 0;
    mutable int nextRecord_ = 0;                   // the bookmark of the first pending row
    mutable bool loading_ = false;
    mutable bool quietHook_ = false;               // the window fills rows made for the view
    dao::Recordset *bound_ = nullptr;
    std::vector<bool> ownColumns_;                 // columns given texts of the window's (bound rows)
    mutable std::array<QString, 4> scratch_;       // bound cells' texts handed out as views
    mutable int nextScratch_ = 0;
    // The texts of recent numbers: quantities and codes repeat down a column, and turning a number
    // into its text is the dearest part of showing it.
    struct NumberText {
        uint64_t key = 0;
        int type = -1;
        QString text;
    };
    mutable std::unique_ptr<NumberText[]> numbers_;
    // The rows' styles: slots of styleCols_ styles, kStyleRows slots to a block; a slot let go is
    // reused, and when no row holds a slot the blocks are filled again from the start.
    static constexpr size_t kStyleRows = 512;
    CellStyle *takeStyles();
    void releaseStyles(GridRow &row);
    void restyleColumns(int newCols);
    std::vector<std::unique_ptr<CellStyle[]>> styleBlocks_;
    // The texts of rows appended while batching (a window's fill of a long list), in blocks of
    // kTextBlock QChars instead of a buffer per row; rows keep views of them until a cell changes.
    // When no row shows them any more (the list emptied for its next fill) the blocks are
    // written over from the start: the next fill reuses the memory of the last.
    static constexpr qsizetype kTextBlock = qsizetype(1) << 17;
    QChar *takeText(qsizetype length);
    void reuseTexts();
    std::vector<std::unique_ptr<QChar[]>> textBlocks_;
    size_t textBlock_ = 0;                         // the block being filled
    qsizetype textUsed_ = 0;                       // of it
    std::vector<CellStyle *> freeStyles_;
    size_t styleBlock_ = 0;                        // the block being filled
    size_t styleSlotsUsed_ = 0;                    // of it
    size_t styledRows_ = 0;
    int styleCols_ = 1;
    std::vector<ColumnInfo> columns_;
    int cols_ = 0;
    int fixedRows_ = 0;
    int fixedCols_ = 0;
    bool editable_ = false;
    bool batching_ = false;
    bool resetPending_ = false;
    QFont baseFont_;
};

} // namespace tb::grid
