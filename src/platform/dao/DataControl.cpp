/*
 * Turns a record source into the control's current rows: Refresh opens them and passes them to
 * SetRecordset, which positions and notifies.
 */
#include "platform/dao/DataControl.h"

namespace tb::dao {

DataControl::~DataControl() = default;

void DataControl::SetRecordSource(const QString &sql, const Params &params)
{
    RecordSource = sql;
    Parameters = params;
}

void DataControl::Refresh()
{
    if (!Bound()) return;
    // Opened into locals first, so a throw leaves rs_ and db_ as they were.
    Database db = OpenDatabase(DatabaseName);
    dao::Recordset rs = Typed            ? db.OpenTypedRecordset(RecordSource, ChunkRows)
                        : ChunkRows > 0 ? db.OpenRecordsetInChunks(RecordSource, Parameters, ChunkRows)
                                        : db.OpenRecordset(RecordSource, Parameters);
    // With 256 of 1000 rows fetched the handle stays; with all 1000 it is dropped.
    db_ = rs.FetchedCount() < rs.RawRecordCount() ? db : Database();
    SetRecordset(std::move(rs));
}

void DataControl::SetRecordset(dao::Recordset rs)
{
    rs_ = std::move(rs);
    if (rs_.IsOpen() && rs_.RecordCount() > 0) rs_.MoveFirst();
    RecordsetChanged();
}

} // namespace tb::dao
