/*
 * Keeps a query's rows in memory with a current position, and fills them through a replaceable
 * opener. A refresh replaces the whole row set, so pointers to the former one may dangle
 * afterwards.
 */
#include "platform/reporting/DataControl.h"
#include "platform/vb/VbError.h"

namespace tb::reporting {

int ReportRows::ColumnIndex(const QString &name) const
{
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void ReportRows::AddColumn(const QString &name)
{
    columns_ << name;
    // Rows already stored grow too, since Value expects every row to have an entry for each
    // column.
    for (auto &r : rows_) r.resize(static_cast<size_t>(columns_.size()));
}

void ReportRows::AddRow(std::vector<vb::Variant> values)
{
    values.resize(static_cast<size_t>(columns_.size()));
    rows_.push_back(std::move(values));
}

vb::Variant ReportRows::Value(int row, int column) const
{
    return rows_.at(static_cast<size_t>(row)).at(static_cast<size_t>(column));
}

vb::Variant ReportRows::Fields(const QString &name) const
{
    const int c = ColumnIndex(name);
    // The name is checked before the position, so an unknown column raises 3265 even past the last
    // row.
    if (c < 0) throw vb::Error(3265, QStringLiteral("Item not found in this collection."));
    if (Eof()) throw vb::Error(3021, QStringLiteral("No current record."));
    return Value(pos_, c);
}

namespace {
RowOpener &Opener()
{
    static RowOpener opener = &OpenRowsThroughDao;
    return opener;
}
} // namespace

void SetRowOpener(RowOpener opener) { Opener() = opener ? std::move(opener) : RowOpener(&OpenRowsThroughDao); }
const RowOpener &CurrentRowOpener() { return Opener(); }

void DataControl::Refresh()
{
    if (!Bound()) return;
    const RowOpener &open = CurrentRowOpener();
    if (!open) throw vb::Error(3024, QStringLiteral("No database connection for the report data."));
    rows_ = open(DatabaseName, RecordSource, Parameters);
    // An opener that returns null counts as an empty result, so the recordset is never null after
    // a bound refresh.
    if (!rows_) rows_ = std::make_shared<ReportRows>();
    rows_->MoveFirst();
}

} // namespace tb::reporting
