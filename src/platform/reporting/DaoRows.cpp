// The default opener of report data: the query runs through the dao layer on that file's one
// connection (the program database's connection when the file is the program database).
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/reporting/DataControl.h"

namespace tb::reporting {

std::shared_ptr<ReportRows> OpenRowsThroughDao(const QString &databaseFile, const QString &sql,
                                               const std::vector<vb::Variant> &params)
{
    dao::Database db = dao::OpenDatabase(databaseFile);
    dao::Recordset rs = db.OpenRecordset(sql, dao::Params(params));
    QStringList names;
    for (int i = 0; i < rs.FieldCount(); ++i) names << rs.Fields(i).Name();
    auto rows = std::make_shared<ReportRows>(names);
    while (!rs.EOF()) {
        std::vector<vb::Variant> values;
        values.reserve(static_cast<size_t>(names.size()));
        for (int i = 0; i < rs.FieldCount(); ++i) values.push_back(rs.Fields(i).Value());
        rows->AddRow(std::move(values));
        rs.MoveNext();
    }
    return rows;
}

} // namespace tb::reporting
