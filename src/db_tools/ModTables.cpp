/*
 * Holds the shared table connection and quotes identifiers: a"b becomes "a""b".
 */
#include "db_tools/ModTables.h"

namespace tb {

QString strTablesDBFile;
dao::Database dbTables;

QString QuoteIdentifier(const QString &name)
{
    QString inner = name;
    inner.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

} // namespace tb
