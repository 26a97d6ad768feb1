#pragma once
// The data control: a database file, a record source (a query with bound parameters) and the
// recordset of its last Refresh. It is the one data source of the program: a report layout reads
// its rows from one, and the bound grid's data control widget is one, so both see the same rows,
// the same field names and the same errors (dao::Error 3265 for a missing field, 3021 without a
// current record).
//
//   DataSelect->DatabaseName = strDBFile;
//   DataSelect->SetRecordSource("SELECT ... WHERE Status = ?", {status});
//   DataSelect->Refresh();                     // raises dao::Error; the previous rows stay then
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include <QString>

namespace tb::dao {

class DataControl {
public:
    DataControl() = default;
    virtual ~DataControl();
    DataControl(const DataControl &) = delete;
    DataControl &operator=(const DataControl &) = delete;

    QString Connect = QStringLiteral("Access 2000;");   // kept for the record; always SQLite here
    QString DatabaseName;                 // the database file
    QString RecordSource;                 // the query text, values as "?" placeholders
    Params Parameters;                    // bound in order
    // 0 reads every row at Refresh (reports); more reads the rows that many at a time as they are
    // reached (a grid over a large table shows its first page at once).
    int ChunkRows = 0;
    // The record source is a statement a user typed (no parameters): read through
    // Database::OpenTypedRecordset, so it cannot change the program's connection.
    bool Typed = false;

    void SetRecordSource(const QString &sql, const Params &params = {});
    bool Bound() const { return !RecordSource.isEmpty(); }

    // Runs the record source on the program's one connection for the file and positions on the
    // first row. The control keeps that connection only while rows remain to be read, so it never
    // keeps a file open on its own once its rows are in.
    void Refresh();
    // The rows of the last Refresh or SetRecordset; null before the first.
    dao::Recordset *Recordset() { return rs_.IsOpen() ? &rs_ : nullptr; }
    const dao::Recordset *Recordset() const { return rs_.IsOpen() ? &rs_ : nullptr; }
    // Rows handed in directly (unbound layouts, tests), positioned on the first.
    void SetRecordset(dao::Recordset rs);
    int RecordCount() const { return rs_.IsOpen() ? rs_.RecordCount() : 0; }

protected:
    // After every Refresh or SetRecordset (a bound grid reloads).
    virtual void RecordsetChanged() {}

private:
    dao::Recordset rs_;
    Database db_;                         // while a chunked recordset has rows to read
};

} // namespace tb::dao
