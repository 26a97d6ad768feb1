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
#endif

namespace tb::grid {

class FlexGrid;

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
