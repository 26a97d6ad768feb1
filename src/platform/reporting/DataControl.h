#pragma once
// The data of a layout: the rows of its query, materialised so that group footers can show the
// last row of their group and the CSV copy can read them again, and the data control that names
// the database file, the query and its bound parameters.
#include "platform/vb/Variant.h"
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace tb::reporting {

// Rows with named columns and a current position. Column names match without regard to case.
class ReportRows {
public:
    ReportRows() = default;
    explicit ReportRows(QStringList columns) : columns_(std::move(columns)) {}

    const QStringList &Columns() const { return columns_; }
    int ColumnIndex(const QString &name) const;           // -1 when unknown
    void AddColumn(const QString &name);
    void AddRow(std::vector<vb::Variant> values);         // padded or cut to the column count
    int RecordCount() const { return static_cast<int>(rows_.size()); }
    const std::vector<vb::Variant> &Row(int i) const { return rows_.at(static_cast<size_t>(i)); }

    // Position, as on a recordset: 0 is the first row, RecordCount() is past the end.
    int Position() const { return pos_; }
    void SetPosition(int pos) { pos_ = pos < 0 ? 0 : (pos > RecordCount() ? RecordCount() : pos); }
    bool Eof() const { return pos_ >= RecordCount(); }
    bool Bof() const { return rows_.empty(); }
    void MoveFirst() { pos_ = 0; }
    void MoveNext() { SetPosition(pos_ + 1); }

    // A column of the current row. An unknown column raises 3265 "Item not found in this
    // collection."; reading at the end raises 3021 "No current record.".
    vb::Variant Fields(const QString &name) const;
    vb::Variant Value(int row, int column) const;

private:
    QStringList columns_;
    std::vector<std::vector<vb::Variant>> rows_;
    int pos_ = 0;
};

// Opens a query on a database file. The program installs the opener that goes through the dao
// layer's one connection per file; tests may install one of their own.
using RowOpener = std::function<std::shared_ptr<ReportRows>(const QString &databaseFile, const QString &sql,
                                                            const std::vector<vb::Variant> &params)>;
void SetRowOpener(RowOpener opener);   // an empty opener restores the dao one
std::shared_ptr<ReportRows> OpenRowsThroughDao(const QString &databaseFile, const QString &sql,
                                               const std::vector<vb::Variant> &params);
const RowOpener &CurrentRowOpener();

class DataControl {
public:
    QString DatabaseName;                   // the database file
    QString RecordSource;                   // the query text, values as "?" placeholders
    std::vector<vb::Variant> Parameters;    // bound in order

    bool Bound() const { return !RecordSource.isEmpty(); }
    // The rows of the last run (or of Refresh()); null before the first.
    ReportRows *Recordset() const { return rows_.get(); }
    // Runs the query again and positions on the first row.
    void Refresh();
    // Unbound layouts, and tests, hand in rows directly.
    void SetRows(std::shared_ptr<ReportRows> rows) { rows_ = std::move(rows); }

private:
    std::shared_ptr<ReportRows> rows_;
};

} // namespace tb::reporting
