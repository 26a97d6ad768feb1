#pragma once
// FlexGrid: the grid control of the windows, a QTableView over GridModel.
//
// Row and column numbers are those of the grid the windows were written for: the heading rows
// (FixedRows, usually 1) are rows 0..FixedRows-1 and count in Rows(); data rows follow. The
// heading rows are drawn by the table's header, so they stay in view while the data scrolls.
// Cells hold raw text; a column format changes only what is shown (TextMatrix and FindRow see
// "1500", the cell shows "1,500.00"). Widths and heights are in twips (15 per pixel).
//
// Events follow the forms convention: public std::function members named as the VB events
// (Click, DblClick, KeyDown, KeyPress from forms::Control; the grid's own below), each run through
// forms::SafeCall. Inside a window the window's key pipeline runs KeyDown/KeyPress; a grid
// outside any window runs them itself.
#include "platform/forms/Controls.h"
#include "platform/forms/Handlers.h"
#include "platform/grid/GridModel.h"
#include "platform/grid/GridTypes.h"
#ifndef Q_MOC_RUN   // moc cannot read the C++20 library headers this pulls in
#include "platform/vb/Variant.h"
#endif
#include <QPointer>
#include <QStringList>
#include <QTableView>
#include <functional>
#include <vector>

namespace tb::dao {
class Recordset;
}

namespace tb::grid {

class BoundDataSource;
class GridDelegate;
class FlexHeader;

class FlexGrid : public QTableView, public forms::Control {
    Q_OBJECT
public:
    explicit FlexGrid(QWidget *parent = nullptr);
    ~FlexGrid() override;

    GridModel *Model() const { return model_; }

    // ---- Structure and text. Rows/columns out of range raise vb::Error 381.
    int Rows() const { return model_->rows(); }
    void SetRows(int n);
    int Cols() const { return model_->cols(); }
    void SetCols(int n);
    int FixedRows() const { return model_->fixedRows(); }
    void SetFixedRows(int n);
    int FixedCols() const { return model_->fixedCols(); }
    void SetFixedCols(int n);
    QString TextMatrix(int row, int col) const;
    void SetTextMatrix(int row, int col, const QString &text);
    QString Text() const;                          // the current cell
    void SetText(const QString &text);
    // A new row from tab-separated cells, appended or inserted before `index`.
    void AddItem(const QString &item, int index = -1);
    // Filling many rows: AddRow appends one text per column (no tabs to split), ReserveRows makes
    // room for that many more rows at once.
    void AddRow(const std::vector<QString> &cells);
    void ReserveRows(int count);
    void RemoveItem(int index);
    void Clear();                                  // every cell's text and formatting
    // The selected cells as text: cells separated by tabs, rows by line breaks. Setting it fills
    // the selection from its top-left cell (a single selected cell takes the whole block, as far
    // as the grid reaches); heading cells are never written. In bound mode each cell goes to its
    // record as an edit does: the first value a field refuses keeps its stored value, becomes the
    // current cell and raises the database's error, and the cells after it stay as they were.
    QString Clip() const;
    void SetClip(const QString &text);
    vb::Variant RowData(int row) const;
    void SetRowData(int row, const vb::Variant &v);
    vb::Variant Cell(CellProperty p, int row, int col) const;
    void SetCell(CellProperty p, int row1, int col1, int row2, int col2, const vb::Variant &v);
    void SetCell(CellProperty p, int row, int col, const vb::Variant &v) { SetCell(p, row, col, row, col, v); }
    // First row from startRow (-1: the first data row) whose cell in `col` matches; -1 if none.
    // col -1 searches the rows' RowData. The raw text is compared, not the formatted one.
    int FindRow(const QString &text, int startRow = -1, int col = 0, bool caseSensitive = false,
                bool fullMatch = true) const;

    // Off while filling many rows: nothing is drawn or signalled until it is turned on again.
    bool Redraw() const { return redraw_; }
    void SetRedraw(bool on);

    // ---- Current cell, selection and scrolling.
    int Row() const { return row_; }
    void SetRow(int row);
    int Col() const { return col_; }
    void SetCol(int col);
    int RowSel() const { return rowSel_; }
    void SetRowSel(int row);
    int ColSel() const { return colSel_; }
    void SetColSel(int col);
    void Select(int row, int col, int rowSel = -1, int colSel = -1);
    int TopRow() const;
    void SetTopRow(int row);
    int BottomRow() const;
    int LeftCol() const;
    void SetLeftCol(int col);
    void ShowCell(int row, int col);
    bool RowIsVisible(int row) const;
    bool ColIsVisible(int col) const;
    int MouseRow() const { return mouseRow_; }
    int MouseCol() const { return mouseCol_; }

    // ---- Columns and rows.
    int ColWidth(int col) const;                   // twips
    void SetColWidth(int col, int twips);          // -1: the default width
    bool ColHidden(int col) const;
    void SetColHidden(int col, bool hidden);
    int ColAlignment(int col) const;
    void SetColAlignment(int col, int alignment);
    int ColDataType(int col) const;
    void SetColDataType(int col, int type);
    // A column of a number data type (flexDTShort to flexDTCurrency): the keypad's decimal key types
    // a point in its cells, whatever the keyboard layout has it type (forms NumberKeys.h). A bound
    // grid takes the types of its recordset's number fields.
    bool IsNumberCol(int col) const;
    QString ColFormat(int col) const;
    void SetColFormat(int col, const QString &format);
    QString ColComboList(int col) const;
    void SetColComboList(int col, const QString &list);   // "a|b|c", "|a|b" editable, "..." button
    SortKind ColSort(int col) const;
    void SetColSort(int col, SortKind kind);
    // A column the user types into, or reads to type: every fit (AutoSize) keeps it in view, when
    // the columns before it are too wide, by narrowing the widest of them to a common width (words
    // down to their caption, a caption down to its numbers); the last column may reach past the
    // right edge for the scroll bar. The columns after it stay as fitted.
    bool ColKeptInView(int col) const;
    void SetColKeptInView(int col, bool on);
    int RowHeight(int row) const;                  // twips
    void SetRowHeight(int row, int twips);         // -1: the default height
    bool RowHidden(int row) const;
    void SetRowHidden(int row, bool hidden);
    bool ExtendLastCol() const;
    void SetExtendLastCol(bool on);
    AutoSizeMode GetAutoSizeMode() const { return autoSizeMode_; }
    void SetAutoSizeMode(AutoSizeMode m) { autoSizeMode_ = m; }
    // Fits the widths of col1..col2 (or, in RowHeight mode, all row heights) to the contents, as
    // the grid draws them (its fonts, its cell and header margins). A bound grid's rows not reached
    // yet are fitted by their records' texts in the grid's font, without making them: widths at
    // once (a column the window fills itself by the texts given to SetBoundColWidest), heights as
    // each row is reached.
    void AutoSize(int col1, int col2 = -1);
    // After a fit (and any cap a caller then set): gives the width the shown columns leave free in
    // the grid to the columns with text, in proportion to their widths; a column capped below its
    // fit keeps its cap, an empty column its fit.
    void ShareSpareWidth();

    // ---- Behaviour set at design time.
    grid::SelectionMode GetSelectionMode() const { return selectionMode_; }
    void SetSelectionMode(grid::SelectionMode m);
    Editable GetEditable() const { return editable_; }
    void SetEditable(Editable e);
    bool AutoSearch() const { return autoSearch_; }
    void SetAutoSearch(bool on) { autoSearch_ = on; }
    bool SortOnHeaderClick() const { return headerSort_; }
    void SetSortOnHeaderClick(bool on);
    bool AllowUserResizing() const { return userResize_; }
    void SetAllowUserResizing(bool on);
    bool TabBetweenCells() const { return tabCells_; }
    void SetTabBetweenCells(bool on) { tabCells_ = on; }

    // Sorts the data rows by `col`; the header shows the direction.
    void Sort(int col, SortOrder order);
    int SortColumn() const { return sortCol_; }
    SortOrder SortDirection() const { return sortOrder_; }

    // ---- Editing.
    void EditCell();                               // starts an edit of the current cell
    bool IsEditing() const { return editing_; }
    QString EditText() const;
    void SetEditText(const QString &text);
    void FinishEditing(bool cancel = false);       // commits (or drops) an open edit
    QWidget *EditorWidget() const { return editing_ ? editor_.data() : nullptr; }

    // ---- Bound mode: the grid shows the rows of a data control, row 0 the field names, data
    // from row 1. BoundRowLoaded runs after each data row is filled, so a window can compute
    // columns of its own (the total of a repair order) as the rows arrive.
    //
    // Each data row keeps its record: moving the current row moves the data control's current
    // record; an edit of a field's cell is stored in the record (Edit, the field, Update) once
    // ValidateEdit has let it pass, and a write the database refuses (too long, a record deleted
    // meanwhile: 3167) is raised from ValidateEdit (logged and shown as that handler's error) with
    // the old value kept; RemoveItem deletes the record (a refusal raises, the row stays). Rows are
    // read as the view reaches them, so a table of a million rows shows its first page at once.
    void SetDataSource(BoundDataSource *dc);
    BoundDataSource *DataSource() const { return dataSource_; }
    std::function<void(int Row)> BoundRowLoaded;
    // The widest texts BoundRowLoaded can give column `col` of the rows not reached yet (a
    // computed total's largest and smallest, from one aggregate query): AutoSize measures them in
    // place of those rows. Until the next fill.
    void SetBoundColWidest(int col, const QStringList &texts);
    int64_t RecordID(int row) const;               // the table's rowid of a bound row, -1 for none

    // ---- Events (besides Click, DblClick, KeyDown, KeyPress of forms::Control).
    std::function<void(int Button, int Shift, float X, float Y)> MouseDown;
    std::function<void(int Button, int Shift, float X, float Y)> MouseUp;
    std::function<void(int OldRow, int OldCol, int NewRow, int NewCol)> AfterRowColChange;
    std::function<void()> EnterCell;
    std::function<void(int Row, int Col, bool &Cancel)> BeforeEdit;
    std::function<void(int Row, int Col, bool &Cancel)> ValidateEdit;
    std::function<void(int Row, int Col)> AfterEdit;
    std::function<void()> ChangeEdit;              // the text in the cell editor changed
    std::function<void(int Row, int Col)> CellButtonClick;
    std::function<void(int Col, int &Order)> BeforeSort;
    std::function<void(int Col, int &Order)> AfterSort;

    // The grid's own answer to a key after KeyDown/KeyPress (navigation, type-ahead, check
    // toggling, starting an edit). The window's key pipeline calls this for keys it passes on.
    void HandleGridKey(int keyCode, int shift, int keyAscii);

    // The view's lay-out after rows came or went: the scroll range, and a repaint of the rows
    // from the first one that moved down (the whole view after any other change).
    void doItemsLayout() override;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void changeEvent(QEvent *e) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    QPalette::ColorRole BackRole() const override { return QPalette::Base; }

private:
    friend class GridDelegate;
    friend class FlexHeader;
    friend class BoundDataSource;
    void LoadFromData(dao::Recordset &rs);
    void DataSourceGone();
    void FollowRecord();                           // the current record follows Row
    bool StoreInRecord(int row, int col, const QString &text);   // false: refused, old value kept
    void WriteRecordCell(int row, int col, const QString &text); // raises when refused, old value kept
    void DeleteRecord(int row);
    void CheckRow(int row) const;
    void CheckCol(int col) const;
    void CheckCell(int row, int col) const;
    int DataRowCount() const { return Rows() - FixedRows(); }
    int DefaultRowHeightPx() const;
    int DefaultColWidthPx() const;
    void ApplyLayout();                            // hidden rows/cols, widths, heights, header
    void LayOutPendingRows() const;                // the view's queued lay-out, before a scroll
    void FitRowHeight(int r);                      // by the lines of the fitted columns
    struct FitFonts;
    struct CellMeasure;
    void FitColumnWidth(int c, const FitFonts &fonts);                 // one column of AutoSize
    void MeasureCells(int c, const FitFonts &fonts, CellMeasure &m);   // its data cells' widths
    void FitReachedHeights(int first, int last);   // bound rows just reached, once heights are fitted
    void ApplyColumn(int col);
    int ColWidthPx(int col) const;                 // its own width, else the default one
    // The width the shown columns have inside the frame, less the scroll bar the rows need.
    int ColumnRoom() const;
    void KeepColumnsInView();                      // after a fit, see SetColKeptInView
    int CaptionWidth(int col) const;               // as the style sizes it, without a sort arrow
    void ApplyHeaderHeight();
    void SyncCurrent();                            // the view's highlight from Row/Col
    void MoveTo(int row, int col, bool byUser);
    void AfterRemove();
    void HeaderClicked(int col);
    void HeaderMouse(QMouseEvent *e, bool release);
    void ViewportMouse(QMouseEvent *e, int &row, int &col) const;
    float TwipsX(int px) const { return float(px * kTwipsPerPixel); }
    bool StartEdit(int row, int col, const QString *initial);
    void ToggleCheck(int row, int col);
    void EditorCommitted(const QString &text);
    bool CellButtonAt(const QPoint &pos, int row, int col) const;
    QRect CellButtonRect(int row, int col) const;
    void TypeAhead(const QString &chars);
    int FirstVisibleCol() const;
    // Runs an event member through the forms layer's last-resort catch, when it is set.
    template <class Ev, class... A> void Raise(const Ev &ev, const char *name, A &&...args)
    {
        if (ev)
            forms::SafeCall(HandlerName(name), [&] { ev(std::forward<A>(args)...); });
    }

    GridModel *model_ = nullptr;
    BoundDataSource *dataSource_ = nullptr;
    GridDelegate *delegate_ = nullptr;
    FlexHeader *header_ = nullptr;
    int row_ = -1, col_ = -1, rowSel_ = -1, colSel_ = -1;
    int mouseRow_ = -1, mouseCol_ = -1;
    bool redraw_ = true;
    grid::SelectionMode selectionMode_ = grid::SelectionMode::Free;
    Editable editable_ = Editable::None;
    AutoSizeMode autoSizeMode_ = AutoSizeMode::ColWidth;
    bool autoSearch_ = false;
    bool headerSort_ = false;
    bool userResize_ = true;
    bool tabCells_ = false;
    int sortCol_ = -1;
    SortOrder sortOrder_ = SortOrder::Ascending;
    bool editing_ = false;
    QPointer<QWidget> editor_;
    bool customHeights_ = false;
    // Per column, from the last fit: the fitted width (px; -1 not fitted), the width its cells ask
    // for, whether a data cell holds text, and whether words (not numbers).
    struct ColumnFit {
        int px = -1, cellsPx = 0;
        bool text = false, words = false;
    };
    std::vector<ColumnFit> fits_;
    ColumnFit FitOf(int col) const;                // a column never fitted: px -1
    int fitHeights_[2] = {-1, -1};             // columns whose lines size rows as they are reached
    bool layoutQueued_ = false;
    // Since the view last laid itself out: the first row inserted or removed (-1 none), and
    // whether anything else changed that moves every cell (a reset, a sort, columns, the font).
    int movedFrom_ = -1;
    bool wholeView_ = true;
    bool layingOut_ = false;
    unsigned layouts_ = 0;
    std::vector<QStringList> boundWidest_;     // per column, SetBoundColWidest
    int editRow_ = -1, editCol_ = -1;
    QString editText_;
    QString typed_;
    int64_t lastTypeMs_ = 0;
    bool pressOnViewport_ = false;
    bool afterDoubleClick_ = false;
    Qt::MouseButton pressButton_ = Qt::NoButton;
};

} // namespace tb::grid
