#pragma once
// The database schema (schema.sql, embedded) and the fixed lookup rows of a new database. The empty
// template beside the program is built from here at build time; no routine of the program creates
// a table in the main database.
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <vector>

namespace tb::dao { class Database; }

namespace tb::schema {

// The schema version of this release, held in the template's one Ze18Version row. Every schema
// change moves it on, so that older databases are brought up to the template at their next open.
inline constexpr int32_t kDBVersion = 502;

// The file name of the template: the database file name with "_empty" appended.
inline QString TemplateFileName() { return QStringLiteral("TalBay.mdb_empty"); }

QString SchemaSql();

// Creates every table, index and stored query in an empty database.
void ApplySchema(dao::Database &db);
// Makes an empty template at `path` (replacing a file there): the schema and one Ze18Version row
// with kDBVersion and `updated` as its date.
void CreateTemplate(const QString &path, const QDateTime &updated);

// The rows MakeDatabase adds to a new database, table by table in this order.
struct LookupColumn {
    const char *name;
    enum Kind { Long, Integer, Text } kind;
};
struct LookupTable {
    const char *table;
    std::vector<LookupColumn> columns;
    std::vector<std::vector<QString>> rows;     // values as text, converted by column kind
};
const std::vector<LookupTable> &LookupTables();

// The template generator's main(): writes the template to argv[1].
int RunTemplateGenerator(int argc, char **argv);

} // namespace tb::schema
