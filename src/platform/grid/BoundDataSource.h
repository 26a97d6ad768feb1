#pragma once
// The data control a bound grid reads from, as a widget a window can hold: the program's one data
// control (dao::DataControl: database file, record source with bound parameters, Refresh) that
// also refills every grid bound to it. It is never seen by the user. Its rows are read in chunks,
// so a grid over a large table shows its first page without reading the rest.
//
//   DataSelect->DatabaseName = strDBFile;
//   DataSelect->SetRecordSource("SELECT ... WHERE Status = ?", {status});
//   DataSelect->Refresh();                        // raises dao::Error; the grids keep their rows then
#include <QPointer>
#include <QString>
#include <QWidget>
#include <vector>
#ifndef Q_MOC_RUN   // moc cannot read the C++20 library headers this pulls in
#include "platform/dao/DataControl.h"
#include "platform/dao/FieldType.h"
#include "platform/vb/Variant.h"
#endif

namespace tb::grid {

class FlexGrid;

// The value a typed or pasted text gives a field of `type` (`field` names it in a refusal): an
// empty text is no value (Null) for a number or date field; a number field takes the text only in
// the typed form (vb NumberText.h), handed on as that plain decimal; any other field the text as
// it is. A comma or an exponent in a number ("12,5", "1,250", "1e3") raises dao::Error
// errTypeMismatch with the field's message (vb NumberTextMessages.h) instead of reaching the engine's conversion, which
// would read it as thousands and store 125. Every write of a bound grid (a cell, a paste) and
// of the table editor's row dialog goes through here.
vb::Variant BoundFieldValue(dao::FieldType type, const QString &text, const QString &field);

class BoundDataSource : public QWidget, public dao::DataControl {
    Q_OBJECT
public:
    static constexpr int kChunkRows = 256;   // a few screens of rows per read

    explicit BoundDataSource(QWidget *parent = nullptr);
    ~BoundDataSource() override;

    void setVisible(bool) override { QWidget::setVisible(false); }

protected:
    void RecordsetChanged() override;

private:
    friend class FlexGrid;
    void Bind(FlexGrid *grid);
    void Unbind(FlexGrid *grid);

    std::vector<QPointer<FlexGrid>> grids_;
};

} // namespace tb::grid
