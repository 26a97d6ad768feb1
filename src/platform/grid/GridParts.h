#pragma once
// The pieces FlexGrid is drawn and edited with: the header that shows the fixed rows and reports
// its mouse events to the grid, and the delegate that draws check boxes and cell buttons and makes
// the in-place editors.
#include "platform/forms/Controls.h"
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyledItemDelegate>

namespace tb::grid {

class FlexGrid;

class FlexHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit FlexHeader(FlexGrid *grid);

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    FlexGrid *grid_;
};

// The in-place editors are controls of their own, so that a window's key pipeline hands the keys
// typed into a cell to the editor and not to the grid's KeyDown (a Delete typed while editing a
// quantity must not delete the line).
class CellLineEdit : public QLineEdit, public forms::Control {
public:
    explicit CellLineEdit(QWidget *parent) : QLineEdit(parent), forms::Control(this) {}
    // The editor of a number cell types the keypad's decimal key as the point.
    void SetNumberCell(bool on) { numberCell_ = on; }
protected:
    QPalette::ColorRole BackRole() const override { return QPalette::Base; }
    void keyPressEvent(QKeyEvent *e) override;
private:
    bool numberCell_ = false;
};

class CellComboBox : public QComboBox, public forms::Control {
public:
    explicit CellComboBox(QWidget *parent) : QComboBox(parent), forms::Control(this) {}
protected:
    QPalette::ColorRole BackRole() const override { return QPalette::Base; }
};

class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit GridDelegate(FlexGrid *grid);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

    static QString EditorText(const QWidget *editor);
    static void SetEditorText(QWidget *editor, const QString &text);

private:
    FlexGrid *grid_;
};

} // namespace tb::grid
