#pragma once
// The pieces FlexGrid is drawn and edited with: the header that shows the fixed rows and reports
// its mouse events to the grid, and the delegate that draws check boxes and cell buttons and makes
// the in-place editors.
#include <QHeaderView>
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
