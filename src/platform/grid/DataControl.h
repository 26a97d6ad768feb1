#pragma once
// The data control a bound grid reads from: a database file, a record source (a query with bound
// parameters) and Refresh, which runs the query on the program's one connection for that file and
// refills every grid bound to the control. It is never seen by the user.
//
//   DataSelect->SetDatabaseName(strDBFile);
//   DataSelect->SetRecordSource("SELECT ... WHERE Status = ?", {status});
//   DataSelect->Refresh();                        // raises dao::Error; the grids keep their rows then
#include <QPointer>
#include <QString>
#include <QWidget>
#include <vector>
#ifndef Q_MOC_RUN   // moc cannot read the C++20 library headers this pulls in
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#endif

namespace tb::grid {

class FlexGrid;

class DataControl : public QWidget {
    Q_OBJECT
public:
    explicit DataControl(QWidget *parent = nullptr);
    ~DataControl() override;

    QString Connect = QStringLiteral("Access 2000;");   // kept for the record; always SQLite here
    QString DatabaseName() const { return databaseName_; }
    void SetDatabaseName(const QString &path) { databaseName_ = path; }
    QString RecordSource() const { return recordSource_; }
    void SetRecordSource(const QString &sql, const dao::Params &params = {});
    const dao::Params &Parameters() const { return params_; }

    // Runs the record source and refills the bound grids. The database is held only while the
    // query runs, so the control never keeps a file open on its own.
    void Refresh();
    // The rows of the last Refresh (materialised; positioned on the first row).
    dao::Recordset &Recordset() { return rs_; }
    int RecordCount() const;

    void setVisible(bool) override { QWidget::setVisible(false); }

private:
    friend class FlexGrid;
    void Bind(FlexGrid *grid);
    void Unbind(FlexGrid *grid);

    QString databaseName_;
    QString recordSource_;
    dao::Params params_;
    dao::Recordset rs_;
    std::vector<QPointer<FlexGrid>> grids_;
};

} // namespace tb::grid
