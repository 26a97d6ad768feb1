#pragma once
// The cell store behind FlexGrid. Row 0..FixedRows-1 are the heading rows and count in rows(),
// as in the grid the windows were written for, so model row == grid row.
//
// Cells are stored compactly: one text buffer per row with the end offset of each cell, styles only
// for rows that have any, no object per cell. 100 000 rows of a dozen columns stay small.
#include "platform/grid/GridTypes.h"
#ifndef Q_MOC_RUN   // moc cannot read the C++20 library headers this pulls in
#include "platform/vb/Variant.h"
#endif
#include <QAbstractTableModel>
#include <QFont>
#include <QString>
#include <QStringView>
#include <functional>
#include <memory>
#include <vector>

namespace tb::grid {

inline constexpr uint32_t kNoColor = 0xFFFFFFFFu;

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
};

struct GridRow {
    QString buf;                   // the cells' texts, concatenated
    std::vector<uint32_t> ends;    // end offset of each cell in buf
    std::unique_ptr<CellStyle[]> styles;   // one per column, or none
    vb::Variant data;              // RowData
    int16_t heightPx = -1;         // -1: the default height
    bool hidden = false;

    QStringView cell(int c) const {
        const uint32_t b = c == 0 ? 0 : ends[c - 1];
        return QStringView(buf).mid(b, ends[c] - b);
    }
    void setCell(int c, const QString &text);
    void resize(int oldCols, int newCols);
};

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

    int rows() const { return int(rows_.size()); }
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
    void removeRow(int at);
    void clearAll();                               // texts and styles of every cell

    QStringView textView(int r, int c) const { return rows_[r].cell(c); }
    QString text(int r, int c) const { return rows_[r].cell(c).toString(); }
    void setText(int r, int c, const QString &text);
    QString displayText(int r, int c) const;       // through the column format
    int checkValue(int r, int c) const;            // CheckValue of the cell
    void setCheckValue(int r, int c, int value);

    const CellStyle *style(int r, int c) const;
    CellStyle &mutableStyle(int r, int c);         // creates the row's styles; call cellChanged after
    void cellChanged(int r1, int c1, int r2, int c2);

    GridRow &row(int r) { return rows_[r]; }
    const GridRow &row(int r) const { return rows_[r]; }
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
    void touch();                                  // starts the bulk reset when batching
    bool quiet() const { return batching_; }

    std::vector<GridRow> rows_;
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
