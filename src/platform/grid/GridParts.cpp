/*
 * Passes header clicks to the grid, paints check-box cells and the "..." button, and supplies the
 * in-place editors. An edit runs through the grid, not the model: createEditor leaves the new
 * widget in the grid's editor_, setEditorData fills it from editText_, and setModelData hands the
 * final text to EditorCommitted. While editing_ is set, each change the user makes in the editor
 * raises ChangeEdit.
 */
#include "platform/grid/GridParts.h"
#include "platform/grid/FlexGrid.h"
#include "platform/forms/NumberKeys.h"
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace tb::grid {

FlexHeader::FlexHeader(FlexGrid *grid) : QHeaderView(Qt::Horizontal, grid), grid_(grid) {}

void FlexHeader::mousePressEvent(QMouseEvent *e)
{
    // The grid hears of the press before QHeaderView starts its own handling of it; on the release
    // the order is the other way round.
    grid_->HeaderMouse(e, false);
    QHeaderView::mousePressEvent(e);
}

void FlexHeader::mouseReleaseEvent(QMouseEvent *e)
{
    // The header sorts on the release first; MouseUp then sees the sorted rows.
    QHeaderView::mouseReleaseEvent(e);
    grid_->HeaderMouse(e, true);
}

void CellLineEdit::keyPressEvent(QKeyEvent *e)
{
    // The size test comes first because text() is empty for keys such as the arrows, and [0] needs
    // a character. A key that already types "." takes the normal path. One that types "," is
    // replaced only when KeypadDecimalPoint answers '.' for it.
    if (numberCell_ && e->text().size() == 1 && e->text() != QLatin1String(".") &&
        forms::KeypadDecimalPoint(e, e->text()[0].unicode()) == '.') {
        QKeyEvent point(QEvent::KeyPress, Qt::Key_Period, e->modifiers(), QStringLiteral("."));
        QLineEdit::keyPressEvent(&point);
        // The replacement event has its own accepted flag. Without copying it back, Qt would judge
        // the original key by a flag the line edit never set.
        e->setAccepted(point.isAccepted());
        return;
    }
    QLineEdit::keyPressEvent(e);
}

GridDelegate::GridDelegate(FlexGrid *grid) : QStyledItemDelegate(grid), grid_(grid) {}

void GridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const GridModel *m = grid_->Model();
    const int r = index.row(), c = index.column();
    QStyle *style = grid_->style();
    // Fixed rows of a Boolean column hold headings, so they are painted as ordinary text.
    if (m->column(c).dataType == flexDTBoolean && r >= m->fixedRows()) {
        // Check-box cells: the box alone, placed by the cell's alignment (centred by default).
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        // The state is read before the indicator and the text are taken out of the option. The
        // item control then draws just the cell's background, selection and focus, and the box is
        // drawn over it. A partly checked state counts as off.
        const bool on = opt.checkState == Qt::Checked;
        opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        opt.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, grid_);
        const int w = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, grid_);
        const int h = style->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, grid_);
        Qt::Alignment a = opt.displayAlignment;
        // An alignment of flexAlignGeneral (9) or more means the column sets none, and a style
        // align of 0 or more means the cell sets its own. A column at 9 with no cell style is
        // centred; a column at 1 keeps displayAlignment, so its box stands at the left.
        if (m->column(c).align >= flexAlignGeneral && !(m->style(r, c) && m->style(r, c)->align >= 0))
            a = Qt::AlignCenter;
        QStyleOptionViewItem chk(opt);
        // Two pixels stay free at either side, so a left-aligned box in a cell that starts at x =
        // 100 is drawn from x = 102.
        chk.rect = QStyle::alignedRect(opt.direction, a, QSize(w, h), opt.rect.adjusted(2, 0, -2, 0));
        // Both state bits are cleared before one is set, so the box can't carry On and Off
        // together.
        chk.state = (chk.state & ~(QStyle::State_On | QStyle::State_Off)) | (on ? QStyle::State_On : QStyle::State_Off);
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &chk, painter, grid_);
    } else {
        QStyledItemDelegate::paint(painter, option, index);
    }
    // The button is painted, not a widget, and appears in the current cell alone. Its place comes
    // from CellButtonRect, so anything that tests for clicks on it must use the same rectangle.
    if (m->column(c).comboList == QLatin1String("...") && r == grid_->Row() && c == grid_->Col()) {
        QStyleOptionButton b;
        b.rect = grid_->CellButtonRect(r, c);
        b.text = QStringLiteral("...");
        b.state = QStyle::State_Enabled | QStyle::State_Raised;
        style->drawControl(QStyle::CE_PushButton, &b, painter, grid_);
    }
}

// The column's comboList picks the editor: a list gives a combo box, while an empty one or "..."
// gives a line edit. The widget belongs to parent; the grid just keeps a pointer to it.
QWidget *GridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const QString list = grid_->Model()->column(index.column()).comboList;
    QWidget *w = nullptr;
    if (!list.isEmpty() && list != QLatin1String("...")) {
        auto *cb = new CellComboBox(parent);
        // A list that starts with "|" lets the user type other text too.
        const bool editable = list.startsWith(QLatin1Char('|'));
        cb->setEditable(editable);
        // The leading "|" is cut off before the split, or the list would begin with an empty
        // entry: "|Red|Blue" gives Red and Blue in an editable box, and "Red|Blue" gives the same
        // two in a fixed one.
        cb->addItems((editable ? list.mid(1) : list).split(QLatin1Char('|')));
        // Text put in by the grid itself (the start of an edit) is no change of the user's.
        connect(cb, &QComboBox::activated, grid_, [g = grid_] { if (g->editing_) g->Raise(g->ChangeEdit, "ChangeEdit"); });
        // activated reports picks from the list only, so text typed into an editable box needs
        // this second connection.
        if (editable && cb->lineEdit())
            connect(cb->lineEdit(), &QLineEdit::textEdited, grid_, [g = grid_] { if (g->editing_) g->Raise(g->ChangeEdit, "ChangeEdit"); });
        w = cb;
    } else {
        auto *le = new CellLineEdit(parent);
        le->setFrame(false);
        le->SetNumberCell(grid_->IsNumberCol(index.column()));
        connect(le, &QLineEdit::textEdited, grid_, [g = grid_] { if (g->editing_) g->Raise(g->ChangeEdit, "ChangeEdit"); });
        w = le;
    }
    grid_->editor_ = w;
    return w;
}

// The index is ignored: whenever the view asks for the editor to be filled, the text comes from
// editText_, which need not be the cell's stored text.
void GridDelegate::setEditorData(QWidget *editor, const QModelIndex &) const
{
    SetEditorText(editor, grid_->editText_);
}

void GridDelegate::setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &) const
{
    // The grid decides: ValidateEdit may cancel or rewrite the text before it is stored.
    grid_->EditorCommitted(EditorText(editor));
}

// Gives a null string for a widget that is neither a line edit nor a combo box. For an editable
// combo box the result is the typed text, whether or not it is in the list.
QString GridDelegate::EditorText(const QWidget *editor)
{
    if (auto *le = qobject_cast<const QLineEdit *>(editor))
        return le->text();
    if (auto *cb = qobject_cast<const QComboBox *>(editor))
        return cb->currentText();
    return {};
}

void GridDelegate::SetEditorText(QWidget *editor, const QString &text)
{
    if (auto *le = qobject_cast<QLineEdit *>(editor)) {
        le->setText(text);
    } else if (auto *cb = qobject_cast<QComboBox *>(editor)) {
        // MatchFixedString compares whole entries without regard to case, so "red" selects "Red"
        // and the box then shows "Red". Text that matches no entry goes into an editable box as it
        // is; a fixed list keeps its present selection.
        const int i = cb->findText(text, Qt::MatchFixedString);
        if (i >= 0)
            cb->setCurrentIndex(i);
        else if (cb->isEditable())
            cb->setEditText(text);
    }
}

} // namespace tb::grid

#include "moc_GridParts.cpp"
