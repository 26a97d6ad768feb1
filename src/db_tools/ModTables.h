#pragma once
// The table browser's own connection, shared by the browser, the table data editor and the SQL
// console. The browser points it at the program database when it loads, so the editor and the
// console reach exactly the tables it lists.
#include "platform/dao/Database.h"
#include <QString>

namespace tb {

extern QString strTablesDBFile;   // the file dbTables and the editor's data control open
extern dao::Database dbTables;    // open from the browser's first refresh until it unloads

// A table name as an SQL identifier: in double quotes, inner quotes doubled, so any name the
// database lists is read as that one table and never as SQL.
QString QuoteIdentifier(const QString &name);

} // namespace tb
