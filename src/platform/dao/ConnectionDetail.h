#pragma once
// What the connection's source files share (not for use outside platform/dao): Connection.cpp
// opens, writes and runs transactions; ConnectionReads.cpp reads recordsets, their chunks, single
// rows and one-pass reads.
#include "platform/dao/Connection.h"
#include <QHash>
#include <QString>
#include <sqlite3.h>
#include <vector>

namespace tb::dao {

// Statements, column descriptions and query analyses kept per connection before the cache is
// emptied.
inline constexpr int kCacheSize = 64;

struct Connection::ColumnSet {
    sqlite3_stmt *stmt = nullptr;
    int reprepared = 0;          // the statement's count of new preparations (a schema change)
    QString table;
    std::vector<Recordset::Column> columns;
    QHash<QString, int> byName;
    std::vector<QString> lowerNames;
    bool anyFromTable = false;
};

// Resets and returns a statement to the cache on every way out.
struct Lease {
    Connection *c;
    sqlite3_stmt *s;
    const QString &sql;
    void (Connection::*done)(sqlite3_stmt *, const QString &);
    ~Lease() { (c->*done)(s, sql); }
};

} // namespace tb::dao
