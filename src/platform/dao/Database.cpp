#include "platform/dao/Database.h"
#include "platform/system/FileReplace.h"
#include "platform/dao/Connection.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Workspace.h"
#include "platform/system/Clock.h"
#include "platform/system/NewFiles.h"
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace tb::dao {

namespace {

Connection &Live(const std::shared_ptr<Connection> &c)
{
    if (!c) throw Error(errObjectInvalid, DescriptionOf(errObjectInvalid));
    return *c;
}

} // namespace

const FieldDef &TableDef::Field(const QString &name) const
{
    for (const FieldDef &f : Fields)
        if (f.Name.compare(name, Qt::CaseInsensitive) == 0) return f;
    throw Error(errItemNotFound, DescriptionOf(errItemNotFound));
}

bool TableDef::HasField(const QString &name) const
{
    for (const FieldDef &f : Fields)
        if (f.Name.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

const TableDef &TableDefs::operator()(const QString &name) const
{
    for (const TableDef &t : defs_)
        if (t.Name.compare(name, Qt::CaseInsensitive) == 0) return t;
    throw Error(errItemNotFound, DescriptionOf(errItemNotFound));
}

bool TableDefs::Contains(const QString &name) const
{
    for (const TableDef &t : defs_)
        if (t.Name.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

Database::Database(std::shared_ptr<Connection> connection) : conn_(std::move(connection)) {}

QString Database::Name() const { return conn_ ? conn_->path() : QString(); }

void Database::Close() { conn_.reset(); }

int Database::Execute(const QString &sql, const Params &params) { return Live(conn_).Exec(sql, params); }

void Database::ExecuteScript(const QString &sql) { Live(conn_).ExecScript(sql); }

int Database::RecordsAffected() const { return Live(conn_).lastChanges(); }

Recordset Database::OpenRecordset(const QString &sql, const Params &params) { return Live(conn_).Query(sql, params); }

Recordset Database::OpenRecordset(const QString &sql, std::initializer_list<vb::Variant> params)
{
    return Live(conn_).Query(sql, Params(params));
}

Recordset Database::OpenRecordsetInChunks(const QString &sql, const Params &params, int chunkRows)
{
    return Live(conn_).QueryInChunks(sql, params, std::max(1, chunkRows));
}

int Database::ReadEachRow(const QString &sql, const Params &params, const std::function<void(const std::vector<vb::Variant> &)> &row)
{
    return Live(conn_).ReadEach(sql, params, row);
}

namespace {

// The size of a field as the schema states it: the limit of TEXT(n), the bytes of a number type.
int DeclaredSize(const ColumnType &t)
{
    switch (t.Type) {
    case FieldType::Text: return t.Size;
    case FieldType::Byte:
    case FieldType::Boolean: return 1;
    case FieldType::Integer: return 2;
    case FieldType::Long:
    case FieldType::Single: return 4;
    case FieldType::Double:
    case FieldType::Currency:
    case FieldType::DateTime: return 8;
    case FieldType::None: return 0;
    }
    return 0;
}

QDateTime WholeSeconds(QDateTime t)
{
    if (!t.isValid()) return t;
    t = t.toLocalTime();
    return t.addMSecs(-t.time().msec());
}

QString QuotedName(QString name)
{
    name.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + name + QLatin1Char('"');
}

} // namespace

namespace {
// A table's columns as the typed statement's stored values need them; none for a name that is no
// table (the engine then says so when the statement runs).
std::vector<TypedColumn> ColumnsOf(Connection &c, const QString &table)
{
    std::vector<TypedColumn> out;
    Recordset cols = c.Query(QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), {table});
    for (; !cols.EOF(); cols.MoveNext())
        out.push_back({cols.Fields(0).Value().ToString(), ParseDeclaredType(cols.Fields(1).Value().ToString())});
    return out;
}
} // namespace

int Database::ExecuteTyped(const QString &sql)
{
    Connection &c = Live(conn_);
    return c.ExecTyped(TypedSql(sql, [&c](const QString &table) { return ColumnsOf(c, table); }));
}

Recordset Database::OpenTypedRecordset(const QString &sql, int chunkRows)
{
    Connection &c = Live(conn_);
    const QString typed = TypedSql(sql);
    c.CheckTypedQuery(typed);
    return c.QueryInChunks(typed, {}, std::max(0, chunkRows));
}

dao::TableDefs Database::TableDefs() const
{
    Connection &c = Live(conn_);
    const QFileInfo file(c.path());
    QDateTime created = WholeSeconds(file.birthTime());
    const QDateTime updated = WholeSeconds(file.lastModified());
    if (!created.isValid()) created = WholeSeconds(file.metadataChangeTime());
    if (!created.isValid() || created > updated) created = updated;
    const bool writable = sqlite3_db_readonly(c.db(), "main") == 0;

    std::vector<TableDef> defs;
    Recordset names = c.Query(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' AND "
                                             "name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name COLLATE NOCASE"), {});
    for (; !names.EOF(); names.MoveNext()) {
        TableDef def;
        def.Name = names.Fields(0).Value().ToString();
        Recordset cols = c.Query(QStringLiteral("SELECT name, type, \"notnull\", pk FROM pragma_table_info(?)"), {def.Name});
        for (; !cols.EOF(); cols.MoveNext()) {
            FieldDef f;
            f.Name = cols.Fields(0).Value().ToString();
            f.DeclaredType = cols.Fields(1).Value().ToString();
            f.Type = ParseDeclaredType(f.DeclaredType);
            f.Size = DeclaredSize(f.Type);
            f.Required = cols.Fields(2).Value().ToLong() != 0 || cols.Fields(3).Value().ToLong() != 0;
            def.Fields.push_back(std::move(f));
        }
        def.RecordCount = c.Query(QStringLiteral("SELECT COUNT(*) FROM ") + QuotedName(def.Name), {}).Fields(0).Value().ToLong();
        def.DateCreated = created;
        def.LastUpdated = updated;
        def.Updatable = writable;
        QStringList rules, texts;
        for (const TableCheck &check : TableChecks(names.Fields(1).Value().ToString())) {
            rules << (QLatin1Char('(') + check.condition + QLatin1Char(')'));
            if (!check.name.isEmpty()) texts << check.name;
        }
        def.ValidationRule = rules.size() == 1 ? rules.front().mid(1, rules.front().size() - 2) : rules.join(QStringLiteral(" AND "));
        def.ValidationText = texts.join(QStringLiteral("; "));
        defs.push_back(std::move(def));
    }
    return dao::TableDefs(std::move(defs));
}

QStringList Database::QueryDefNames() const
{
    QStringList out;
    Recordset rs = Live(conn_).Query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'view' ORDER BY name COLLATE NOCASE"), {});
    for (; !rs.EOF(); rs.MoveNext()) out << rs.Fields(0).Value().ToString();
    return out;
}

bool Database::InTransaction() const { return conn_ && conn_->depth() > 0; }

sqlite3 *Database::Handle() const { return Live(conn_).db(); }

Database OpenDatabase(const QString &path) { return DefaultWorkspace().OpenDatabase(path); }

Database OpenDatabaseReadOnly(const QString &path) { return Database(Connection::OpenReadOnly(path)); }

Database CreateDatabase(const QString &path)
{
    if (QFileInfo::exists(path)) throw Error(errDatabaseExists, DescriptionOf(errDatabaseExists));
    // Made empty first by the program's rule (its folder's bits, not the engine's 0644 less the
    // umask); the engine takes an empty file for a new database, and gives its journal its bits.
    const int made = sys::OpenFile(QFile::encodeName(path), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC);
    if (made >= 0) ::close(made);
    Database db(Connection::Get(path, true));
    // Write the header now so the file is a database even before its first table.
    db.ExecuteScript(QStringLiteral("PRAGMA user_version = 0; CREATE TABLE tb_init(x); DROP TABLE tb_init;"));
    return DefaultWorkspace().OpenDatabase(path);
}

namespace {

struct Handle {
    sqlite3 *db = nullptr;
    ~Handle() { if (db) sqlite3_close_v2(db); }
};

} // namespace

void CompactDatabase(const QString &source, const QString &target)
{
    if (QFileInfo::exists(target)) throw Error(errDatabaseExists, DescriptionOf(errDatabaseExists));
    Handle src{Connection::OpenPrivate(source, true)};
    // Rebuilding the indexes inserts in table order; with the default 2 MB page cache the large
    // ledger indexes thrash and compaction runs many times slower than the copy it makes.
    sqlite3_exec(src.db, "PRAGMA cache_size = -262144", nullptr, nullptr, nullptr);
    sqlite3_stmt *stmt = nullptr;
    int rc = sqlite3_prepare_v2(src.db, "VACUUM INTO ?", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) RaiseSqlite(src.db, rc);
    const QByteArray t = target.toUtf8();
    sqlite3_bind_text(stmt, 1, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
    rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
        Error e = ErrorFromSqlite(nullptr, rc);
        QFile::remove(target);
        throw e;
    }
}

// A copy waits out other workstations' commits this long in all before it gives up.
constexpr int64_t kBackupLockWaitMs = 50000;

// Pages a backup step copies: 4 MB of the usual 4 KB pages, a few milliseconds.
constexpr int kBackupPagesPerStep = 1024;

void BackupDatabaseInto(const QString &source, const QString &target, const std::function<void()> &betweenSteps,
                        const std::function<bool(int64_t waitedMs)> &whileWaiting)
{
    Handle src{Connection::OpenPrivate(source, true)};
    // A second connection of the copy's own holds the write lock, since the engine copies only
    // from a connection that is not writing (nothing is written through it). The engine opens a
    // write-protected file for reading only; its copy then holds the read lock alone.
    Handle writeLock{Connection::OpenPrivate(source, false)};
    Handle dst;
    int rc = sqlite3_open_v2(target.toUtf8().constData(), &dst.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) RaiseSqlite(dst.db, rc);
    // A copy that stops half-way is thrown away as a whole, so a journal beside it would only
    // leave one more file behind.
    sqlite3_exec(dst.db, "PRAGMA journal_mode = OFF", nullptr, nullptr, nullptr);
    sqlite3_exec(dst.db, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
    sys::Clock &clock = sys::CurrentClock();
    const int64_t start = clock.MonotonicMs();
    auto fail = [&](int code) {
        Error e = ErrorFromSqlite(nullptr, code);
        sqlite3_close_v2(dst.db);
        dst.db = nullptr;
        throw e;
    };
    auto waitMore = [&](int code) {
        if (((code & 0xff) != SQLITE_BUSY && (code & 0xff) != SQLITE_LOCKED) || clock.MonotonicMs() - start >= kBackupLockWaitMs)
            return false;
        if (whileWaiting && !whileWaiting(clock.MonotonicMs() - start)) return false;
        clock.SleepMs(25);
        return true;
    };
    // The source is held in one state to the end: between steps the engine would otherwise let its
    // lock go, and a commit elsewhere would start the copy again from its first page. It is held
    // with the write lock, taken once no other writer is at work, not a read lock alone: other
    // workstations go on reading, and a writer is stopped at its start, holding nothing, where it
    // waits for the copy to end. Stopped at its commit instead, a waiting writer would shut every
    // reader out until the copy ends. A file this program may not write, or a writer that keeps
    // its transaction open past the whole wait, leaves the copy its read lock alone, as before.
    while ((rc = sqlite3_exec(writeLock.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr)) != SQLITE_OK && waitMore(rc)) {
    }
    sqlite3_exec(src.db, "BEGIN", nullptr, nullptr, nullptr);
    while ((rc = sqlite3_exec(src.db, "SELECT COUNT(*) FROM sqlite_master", nullptr, nullptr, nullptr)) != SQLITE_OK)
        if (!waitMore(rc)) fail(rc);
    sqlite3_backup *b = sqlite3_backup_init(dst.db, "main", src.db, "main");
    if (!b) RaiseSqlite(dst.db, sqlite3_errcode(dst.db));
    for (;;) {
        rc = sqlite3_backup_step(b, kBackupPagesPerStep);
        if (rc == SQLITE_DONE) break;
        if (rc == SQLITE_OK) {
            if (betweenSteps) betweenSteps();
            continue;
        }
        if (waitMore(rc)) continue;
        sqlite3_backup_finish(b);
        fail(rc);
    }
    sqlite3_backup_finish(b);
    sqlite3_exec(src.db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_exec(writeLock.db, "ROLLBACK", nullptr, nullptr, nullptr);
    rc = sqlite3_close_v2(dst.db);
    dst.db = nullptr;
    if (rc != SQLITE_OK) throw Error(errDiskIO, QStringLiteral("The backup copy could not be written to '") + target + QStringLiteral("'."));
}

void BackupDatabase(const QString &source, const QString &target)
{
    const QString part = target + QStringLiteral(".part");
    QFile::remove(part);
    try {
        BackupDatabaseInto(source, part);
    } catch (...) {
        QFile::remove(part);
        throw;
    }
    // One rename over the old copy, which keeps its owner and bits: no moment without a copy.
    if (sys::RenameOver(QFile::encodeName(part), QFile::encodeName(target)) != 0) {
        QFile::remove(part);
        throw Error(errCannotOpen, QStringLiteral("The backup copy could not be written to '") + target + QStringLiteral("'."));
    }
}

} // namespace tb::dao
