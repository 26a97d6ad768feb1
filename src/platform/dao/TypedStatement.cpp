// Statements a user typed: the engine's authorizer tells, while the statement is prepared, whether
// it would control the engine (transactions, attached files, settings of the connection) or write
// into SQLite's own tables. Such a statement is refused before it runs, because the connection is
// the program's own: a BEGIN or a PRAGMA typed here would change how every booking is stored.
#include "platform/dao/Connection.h"
#include <QSet>
#include <sqlite3.h>
#include <cstring>

namespace tb::dao {

const char *const kEngineControlRefusal = "This statement controls the database engine and cannot be run here.";

namespace {

enum class Use { Execute, Query };

struct Verdict {
    Use use;
    bool control = false;       // transaction, savepoint, attach, detach, a refused pragma
    bool schemaChange = false;  // DDL: its writes to sqlite_master are the engine's own
    bool ownTableWrite = false; // INSERT/UPDATE/DELETE on an sqlite_ table
};

// The pragmas that only read, even with an argument (the table or index they describe).
bool ReadingPragma(const char *name)
{
    static const QSet<QString> reading = {
        QStringLiteral("table_info"),  QStringLiteral("table_xinfo"), QStringLiteral("index_list"),
        QStringLiteral("index_info"),  QStringLiteral("index_xinfo"), QStringLiteral("foreign_key_list"),
        QStringLiteral("integrity_check"), QStringLiteral("quick_check"), QStringLiteral("foreign_key_check"),
    };
    return name && reading.contains(QString::fromUtf8(name).toLower());
}

bool IsOwnTable(const char *table)
{
    if (!table || sqlite3_strnicmp(table, "sqlite_", 7) != 0) return false;
    // The schema table itself is written by DDL; SQLite refuses any other write to it.
    return sqlite3_stricmp(table, "sqlite_master") != 0 && sqlite3_stricmp(table, "sqlite_schema") != 0 &&
           sqlite3_stricmp(table, "sqlite_temp_master") != 0 && sqlite3_stricmp(table, "sqlite_temp_schema") != 0;
}

int Authorize(void *arg, int action, const char *a1, const char *a2, const char *, const char *)
{
    Verdict &v = *static_cast<Verdict *>(arg);
    switch (action) {
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
        v.control = true;
        return SQLITE_DENY;
    case SQLITE_PRAGMA:
        if (v.use == Use::Execute || (a2 && !ReadingPragma(a1))) {
            v.control = true;
            return SQLITE_DENY;
        }
        return SQLITE_OK;
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        if (IsOwnTable(a1)) v.ownTableWrite = true;
        return SQLITE_OK;
    case SQLITE_READ:
    case SQLITE_SELECT:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    default:   // CREATE, DROP, ALTER, REINDEX, ANALYZE and their like
        v.schemaChange = true;
        return SQLITE_OK;
    }
}

[[noreturn]] void RefuseControl() { throw Error(errInvalidOperation, QString::fromLatin1(kEngineControlRefusal)); }

// Prepares the statement with the authorizer watching (never from or into the statement cache, so
// no earlier preparation can let it through); the caller finalizes it.
sqlite3_stmt *PrepareWatched(sqlite3 *db, const QString &sql, Use use)
{
    if (IsVacuum(sql)) RefuseControl();
    Verdict verdict{use};
    sqlite3_set_authorizer(db, Authorize, &verdict);
    const QByteArray u = sql.toUtf8();
    sqlite3_stmt *stmt = nullptr;
    const char *tail = nullptr;
    const int rc = sqlite3_prepare_v2(db, u.constData(), int(u.size()), &stmt, &tail);
    sqlite3_set_authorizer(db, nullptr, nullptr);
    if (verdict.control || (verdict.ownTableWrite && !verdict.schemaChange)) {
        sqlite3_finalize(stmt);
        RefuseControl();
    }
    if (rc != SQLITE_OK) RaiseSqlite(db, rc, sql);
    if (!stmt) throw Error(errSyntax, QStringLiteral("Syntax error in query expression '") + sql + QStringLiteral("'."));
    for (const char *p = tail; p && *p; ++p)
        if (!std::strchr("; \t\r\n", *p)) {
            sqlite3_finalize(stmt);
            throw Error(errCharactersAfterEnd, DescriptionOf(errCharactersAfterEnd));
        }
    return stmt;
}

} // namespace

// The check prepares the text once more; the run itself is Exec's (cache, busy wait, 3065 for a
// query).
int Connection::ExecTyped(const QString &sql)
{
    sqlite3_finalize(PrepareWatched(db_, sql, Use::Execute));
    return Exec(sql, {});
}

void Connection::CheckTypedQuery(const QString &sql)
{
    sqlite3_finalize(PrepareWatched(db_, sql, Use::Query));
}

} // namespace tb::dao
