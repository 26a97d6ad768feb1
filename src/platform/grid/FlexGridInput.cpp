// The grid's mouse, key and editing behaviour.
#include "platform/grid/FlexGrid.h"
#include "platform/forms/Form.h"
#include "platform/forms/KeyCodes.h"
#include "platform/forms/NumberKeys.h"
#include "platform/grid/GridParts.h"
#include "platform/system/Clock.h"
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <algorithm>

namespace tb::grid {

namespace {
constexpr int kTypeAheadResetMs = 2000;   // typed letters are forgotten after a 2-second pause
}

// ---------------------------------------------------------------- mouse

void FlexGrid::ViewportMouse(QMouseEvent *e, int &row, int &col) const
{
    const QPoint p = e->position().toPoint();
    row = rowAt(p.y());
    col = columnAt(p.x());
}

static int VbButton(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return vbLeftButton;
    case Qt::RightButton: return vbRightButton;
    case Qt::MiddleButton: return vbMiddleButton;
    default: return 0;
    }
}

void FlexGrid::HeaderMouse(QMouseEvent *e, bool release)
{
    const QPoint p = e->position().toPoint();
    int y = p.y(), r = 0;
    for (; r < FixedRows() - 1; ++r) {
        y -= model_->row(r).heightPx >= 0 ? model_->row(r).heightPx : DefaultRowHeightPx();
        if (y < 0)
            break;
    }
    mouseRow_ = FixedRows() > 0 ? r : -1;
    mouseCol_ = header_->logicalIndexAt(p.x());
    const QPoint g = header_->mapTo(this, p);
    const int button = VbButton(e->button()), shift = forms::VbShift(e->modifiers());
    if (release)
        Raise(MouseUp, "MouseUp", button, shift, TwipsX(g.x()), TwipsX(g.y()));
    else
        Raise(MouseDown, "MouseDown", button, shift, TwipsX(g.x()), TwipsX(g.y()));
}

QRect FlexGrid::CellButtonRect(int row, int col) const
{
    const QRect r = visualRect(model_->index(row, col));
    const int w = std::min(r.height(), 20);
    return QRect(r.right() - w + 1, r.top(), w, r.height());
}

bool FlexGrid::CellButtonAt(const QPoint &pos, int row, int col) const
{
    return row == row_ && col == col_ && row >= FixedRows() && col >= 0 &&
           model_->column(col).comboList == QLatin1String("...") && CellButtonRect(row, col).contains(pos);
}

void FlexGrid::mousePressEvent(QMouseEvent *e)
{
    int r, c;
    ViewportMouse(e, r, c);
    mouseRow_ = r;
    mouseCol_ = c;
    pressOnViewport_ = true;
    pressButton_ = e->button();
    afterDoubleClick_ = false;
    if (!Parent())
        setFocus(Qt::MouseFocusReason);
    if (editing_)
        FinishEditing();
    const QPoint g = viewport()->mapTo(this, e->position().toPoint());
    Raise(MouseDown, "MouseDown", VbButton(e->button()), forms::VbShift(e->modifiers()), TwipsX(g.x()), TwipsX(g.y()));
    const bool dataCell = r >= FixedRows() && r < Rows() && c >= 0;
    if (e->button() == Qt::LeftButton && dataCell) {
        const bool buttonHit = CellButtonAt(e->position().toPoint(), r, c);
        const bool wasCurrent = r == row_ && c == col_;
        MoveTo(r, c, true);
        scrollTo(model_->index(r, c), QAbstractItemView::EnsureVisible);
        const ColumnInfo &ci = model_->column(c);
        if (buttonHit)
            Raise(CellButtonClick, "CellButtonClick", r, c);
        else if (ci.dataType == flexDTBoolean && editable_ == Editable::KeyboardMouse)
            ToggleCheck(r, c);
        else if (wasCurrent && editable_ == Editable::KeyboardMouse && !ci.comboList.isEmpty() &&
                 ci.comboList != QLatin1String("..."))
            StartEdit(r, c, nullptr);
    } else if (e->button() == Qt::RightButton && dataCell) {
        // A right click only moves the current row; it chooses, edits and sorts nothing.
        MoveTo(r, col_, true);
    }
    e->accept();
}

void FlexGrid::mouseReleaseEvent(QMouseEvent *e)
{
    if (!pressOnViewport_)
        return;
    pressOnViewport_ = false;
    int r, c;
    ViewportMouse(e, r, c);
    mouseRow_ = r;
    mouseCol_ = c;
    const QPoint g = viewport()->mapTo(this, e->position().toPoint());
    Raise(MouseUp, "MouseUp", VbButton(e->button()), forms::VbShift(e->modifiers()), TwipsX(g.x()), TwipsX(g.y()));
    if (e->button() == Qt::LeftButton && !afterDoubleClick_) {
        Fire(Click, "Click");
    }
    afterDoubleClick_ = false;
    e->accept();
}

void FlexGrid::mouseDoubleClickEvent(QMouseEvent *e)
{
    int r, c;
    ViewportMouse(e, r, c);
    mouseRow_ = r;
    mouseCol_ = c;
    pressOnViewport_ = true;
    afterDoubleClick_ = true;
    if (e->button() != Qt::LeftButton) {
        e->accept();
        return;
    }
    const bool dataCell = r >= FixedRows() && r < Rows() && c >= 0;
    if (dataCell) {
        MoveTo(r, c, true);
        if (model_->column(c).dataType == flexDTBoolean && editable_ == Editable::KeyboardMouse)
            ToggleCheck(r, c);   // the second press of a double click toggles again
    }
    Fire(DblClick, "DblClick");
    if (dataCell && editable_ == Editable::KeyboardMouse && model_->column(c).dataType != flexDTBoolean &&
        model_->column(c).comboList != QLatin1String("..."))
        StartEdit(r, c, nullptr);
    e->accept();
}

void FlexGrid::mouseMoveEvent(QMouseEvent *e)
{
    int r, c;
    ViewportMouse(e, r, c);
    mouseRow_ = r;
    mouseCol_ = c;
    e->accept();
}

// ---------------------------------------------------------------- keys

void FlexGrid::keyPressEvent(QKeyEvent *e)
{
    int keyCode = forms::VbKeyCode(e);
    const int shift = forms::VbShift(e->modifiers());
    int keyAscii = forms::VbKeyAscii(e);
    if (!Parent()) {
        // No window runs the key pipeline for us: the grid's own KeyDown and KeyPress come first.
        if (keyCode) {
            Raise(KeyDown, "KeyDown", keyCode, shift);
            if (keyCode == 0) {
                e->accept();
                return;
            }
        }
        if (keyAscii) {
            Raise(KeyPress, "KeyPress", keyAscii);
            if (keyAscii == 0) {
                e->accept();
                return;
            }
        }
    }
    // A number cell's edit may start with the keypad's decimal key: a point, as typed on.
    if (IsNumberCol(col_)) keyAscii = forms::KeypadDecimalPoint(e, keyAscii);
    HandleGridKey(keyCode, shift, keyAscii);
    e->accept();
}

void FlexGrid::HandleGridKey(int keyCode, int shift, int keyAscii)
{
    using namespace forms;
    const bool dataCell = row_ >= FixedRows() && row_ < Rows() && col_ >= 0 && col_ < Cols();
    const bool boolCell = dataCell && model_->column(col_).dataType == flexDTBoolean;
    if (keyCode == vbKeySpace && boolCell && editable_ != Editable::None) {
        ToggleCheck(row_, col_);
        return;
    }
    CursorAction action;
    bool move = true;
    switch (keyCode) {
    case vbKeyUp: action = MoveUp; break;
    case vbKeyDown: action = MoveDown; break;
    case vbKeyLeft: action = MoveLeft; break;
    case vbKeyRight: action = MoveRight; break;
    case vbKeyPageUp: action = MovePageUp; break;
    case vbKeyPageDown: action = MovePageDown; break;
    case vbKeyHome: action = MoveHome; break;
    case vbKeyEnd: action = MoveEnd; break;
    case vbKeyTab:
        action = (shift & vbShiftMask) ? MovePrevious : MoveNext;
        move = tabCells_;
        break;
    default: move = false; action = MoveDown; break;
    }
    if (move) {
        if (DataRowCount() <= 0)
            return;
        QModelIndex ix;
        if (!dataCell) {
            ix = model_->index(FixedRows(), std::max(col_, std::max(FirstVisibleCol(), 0)));
        } else {
            Qt::KeyboardModifiers mods;
            if (shift & vbCtrlMask)
                mods |= Qt::ControlModifier;
            // A window may keep the current cell in a hidden column (a key column it selects rows
            // by). The view finds no move from a hidden cell, so an up or down move is measured
            // from the first shown column and keeps the window's column.
            const bool vertical = action == MoveUp || action == MoveDown || action == MovePageUp ||
                                  action == MovePageDown;
            const int shown = FirstVisibleCol();
            const bool fromHidden = vertical && isColumnHidden(col_) && shown >= 0;
            if (fromHidden)
                selectionModel()->setCurrentIndex(model_->index(row_, shown), QItemSelectionModel::NoUpdate);
            ix = moveCursor(action, mods);
            if (fromHidden) {
                SyncCurrent();
                if (ix.isValid())
                    ix = model_->index(ix.row(), col_);
            }
        }
        if (ix.isValid() && ix.row() >= FixedRows()) {
            MoveTo(ix.row(), ix.column(), true);
            ShowCell(ix.row(), ix.column());
        }
        return;
    }
    if ((keyCode == vbKeyReturn || keyCode == vbKeyF1 + 1) && dataCell && !boolCell && editable_ != Editable::None) {
        StartEdit(row_, col_, nullptr);
        return;
    }
    if (keyAscii >= 32 && keyAscii != 127 && !(shift & (vbCtrlMask | vbAltMask))) {
        const QString ch{QChar(char16_t(keyAscii))};
        if (dataCell && !boolCell && editable_ != Editable::None) {
            StartEdit(row_, col_, &ch);
            return;
        }
        if (autoSearch_)
            TypeAhead(ch);
    }
}

void FlexGrid::TypeAhead(const QString &chars)
{
    const int64_t now = sys::CurrentClock().MonotonicMs();
    if (now - lastTypeMs_ >= kTypeAheadResetMs)
        typed_.clear();
    lastTypeMs_ = now;
    typed_ += chars;
    if (col_ < 0 || col_ >= Cols())
        return;
    for (int r = FixedRows(); r < Rows(); ++r) {
        if (model_->row(r).hidden)
            continue;
        if (model_->textView(r, col_).startsWith(typed_, Qt::CaseInsensitive)) {
            MoveTo(r, col_, true);
            ShowCell(r, col_);
            return;
        }
    }
}

// ---------------------------------------------------------------- editing

bool FlexGrid::StartEdit(int row, int col, const QString *initial)
{
    if (editable_ == Editable::None || row < FixedRows() || row >= Rows() || col < FixedCols() || col >= Cols())
        return false;
    if (model_->column(col).dataType == flexDTBoolean)
        return false;
    FinishEditing();
    // Handlers of the edit just committed, or BeforeEdit itself, may have reloaded the grid.
    auto stillThere = [&] { return row >= FixedRows() && row < Rows() && col >= FixedCols() && col < Cols(); };
    if (!stillThere())
        return false;
    bool cancel = false;
    Raise(BeforeEdit, "BeforeEdit", row, col, cancel);
    if (cancel || !stillThere())
        return false;
    // The editor takes the focus. The window hears of the move first, as of a click on the grid
    // (Validate and LostFocus of the control that had it, GotFocus of the grid), so the grid is
    // the control it has chosen: a focus that the window system or the work area is still
    // restoring then never sends the focus back to the control chosen before, which would close
    // the editor at once. A Validate that refuses the move, or a LostFocus that moves the focus on
    // itself, has the last word: no editor opens.
    if (forms::Form *f = Parent()) {
        const int moves = f->FocusMoves();
        if (!f->NotifyFocus(this) || f->FocusMoves() > moves + 1 || !stillThere())
            return false;
    }
    editRow_ = row;
    editCol_ = col;
    editText_ = initial ? *initial : model_->text(row, col);
    editing_ = true;
    if (!edit(model_->index(row, col), QAbstractItemView::AllEditTriggers, nullptr)) {
        editing_ = false;
        editor_ = nullptr;
        return false;
    }
    if (initial && editor_) {
        // An edit started by typing goes on after the typed character instead of replacing it.
        if (auto *le = qobject_cast<QLineEdit *>(editor_.data()))
            le->deselect(), le->end(false);
    }
    return true;
}

void FlexGrid::EditCell()
{
    if (row_ >= 0 && col_ >= 0 && model_->column(col_).dataType == flexDTBoolean)
        return;
    StartEdit(row_, col_, nullptr);
}

QString FlexGrid::EditText() const
{
    if (editing_ && editor_)
        return GridDelegate::EditorText(editor_);
    return editText_;
}

void FlexGrid::SetEditText(const QString &text)
{
    editText_ = text;
    if (editing_ && editor_)
        GridDelegate::SetEditorText(editor_, text);
}

void FlexGrid::FinishEditing(bool cancel)
{
    if (!editing_)
        return;
    QWidget *ed = editor_;
    if (!ed) {
        editing_ = false;
        return;
    }
    if (!cancel)
        commitData(ed);
    editing_ = false;
    closeEditor(ed, QAbstractItemDelegate::NoHint);
}

void FlexGrid::EditorCommitted(const QString &text)
{
    if (!editing_)
        return;
    editing_ = false;      // a handler that starts a new edit or reloads the grid is safe now
    const int r = editRow_, c = editCol_;
    editText_ = text;
    bool cancel = false;
    // A check that failed (its error box shown) refuses the text: a value it could not judge
    // is never stored.
    if (ValidateEdit && !forms::SafeCall(HandlerName("ValidateEdit"), [&] { ValidateEdit(r, c, cancel); }))
        cancel = true;
    if (cancel || r >= Rows() || c >= Cols())
        return;
    if (model_->isBoundRow(r) && c < model_->boundFields()) {
        if (!StoreInRecord(r, c, editText_))
            return;
    } else {
        model_->setText(r, c, editText_);
    }
    Raise(AfterEdit, "AfterEdit", r, c);
}

void FlexGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    editing_ = false;
    if (editor == editor_)
        editor_ = nullptr;
    // Tab and Enter inside the editor end the edit only; the grid does its own moving.
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    (void)hint;
    if (!Parent())
        setFocus(Qt::OtherFocusReason);
}

void FlexGrid::ToggleCheck(int row, int col)
{
    if (editable_ == Editable::None)
        return;
    bool cancel = false;
    Raise(BeforeEdit, "BeforeEdit", row, col, cancel);
    if (cancel || row >= Rows() || col >= Cols())
        return;
    editRow_ = row;
    editCol_ = col;
    editText_ = model_->checkValue(row, col) == flexChecked ? QStringLiteral("False") : QStringLiteral("True");
    // A check that failed (its error box shown) refuses the text: a value it could not judge
    // is never stored.
    if (ValidateEdit && !forms::SafeCall(HandlerName("ValidateEdit"), [&] { ValidateEdit(row, col, cancel); }))
        cancel = true;
    if (cancel || row >= Rows() || col >= Cols())
        return;
    if (model_->isBoundRow(row) && col < model_->boundFields()) {
        if (!StoreInRecord(row, col, editText_))
            return;
    } else {
        model_->setText(row, col, editText_);
    }
    Raise(AfterEdit, "AfterEdit", row, col);
}

void FlexGrid::changeEvent(QEvent *e)
{
    QTableView::changeEvent(e);
    wholeView_ = true;   // a font, style or palette moves or recolours every cell
    if (e->type() == QEvent::FontChange) {
        model_->setBaseFont(font());
        verticalHeader()->setDefaultSectionSize(DefaultRowHeightPx());
        header_->setFont(font());
        ApplyHeaderHeight();
    }
}

} // namespace tb::grid
