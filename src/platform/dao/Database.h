#pragma once
// A database file opened through the layer. A Database is a cheap handle on the one connection
// this process keeps per file (registry by canonical path), so the program database, a bound grid
// and a report data source that name the same file share the connection and see each other's
// uncommitted work. The connection closes when its last handle (Database or Workspace entry) lets go.
//
// Connections use a rollback journal (journal_mode DELETE, synchronous FULL) because the file may
// sit on a shared folder; a busy wait (through tb::sys::CurrentClock) lets bookings of several
// workstations queue behind each other, longer contention raises error 3260.
//
// Every value travels as a bound parameter: Execute("UPDATE Ze18Product SET OnHandQty = ? WHERE
// ProductID = ?", {qty, id}). Registered SQL functions: Val, Mid, a case-insensitive InStr (it
// replaces SQLite's own instr), ProductIDSortValue and JetLike (JetLike.h).
#include "platform/dao/DaoError.h"
#include "platform/dao/FieldType.h"
#include "platform/vb/Variant.h"
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <functional>
#include <memory>
#include <vector>

struct sqlite3;

namespace tb::dao {

class Connection;
class Recordset;

using Params = std::vector<vb::Variant>;

struct FieldDef {
    QString Name;
    QString DeclaredType;        // as written in the schema: "TEXT(25)", "SINGLE", ...
    ColumnType Type;
    int Size = 0;                // as the schema states it: n of TEXT(n), 0 for TEXT, bytes of a number type
    bool Required = false;       // NOT NULL or part of the primary key
};

struct TableDef {
    QString Name;
    std::vector<FieldDef> Fields;
    int RecordCount = 0;
    // The file keeps no dates per table: both are those of the database file (created, last
    // written), which is what a user comparing tables of one database can go by.
    QDateTime DateCreated;
    QDateTime LastUpdated;
    bool Updatable = true;       // false when the file is opened read-only
    QString ValidationRule;      // the table's own CHECK constraints (not its columns'), joined by AND
    QString ValidationText;      // the names of those constraints, the closest the schema has to a text
    int32_t Attributes = 0;      // no attribute bit applies to a table of our own files (the engine's are left out)
    // The field of that name (case-insensitive); raises 3265 when there is none.
    const FieldDef &Field(const QString &name) const;
    bool HasField(const QString &name) const;
};

// The tables of a database (SQLite's own sqlite_ tables left out), in name order.
class TableDefs {
public:
    TableDefs() = default;
    explicit TableDefs(std::vector<TableDef> defs) : defs_(std::move(defs)) {}
    int Count() const { return static_cast<int>(defs_.size()); }
    const TableDef &operator[](int index) const { return defs_.at(static_cast<size_t>(index)); }
    // By name, case-insensitive; raises 3265 when there is none.
    const TableDef &operator()(const QString &name) const;
    bool Contains(const QString &name) const;
    auto begin() const { return defs_.begin(); }
    auto end() const { return defs_.end(); }
private:
    std::vector<TableDef> defs_;
};

class Database {
public:
    Database() = default;                         // closed; every call raises 3420
    explicit Database(std::shared_ptr<Connection> connection);

    bool IsOpen() const { return static_cast<bool>(conn_); }
    QString Name() const;                         // the path as opened
    void Close();                                 // lets go of this handle's connection

    // One action statement (insert, update, delete, DDL); returns the rows it changed. A SELECT
    // raises 3065, a second statement in the text raises 3142.
    int Execute(const QString &sql, const Params &params = {});
    int Execute(const QString &sql, std::initializer_list<vb::Variant> params) { return Execute(sql, Params(params)); }
    // Several statements without parameters (schema scripts).
    void ExecuteScript(const QString &sql);
    int RecordsAffected() const;                  // of the last Execute

    // A materialised result; updatable by rowid when it reads one table, read-only otherwise. A
    // statement that writes or gives no rows (an INSERT, BEGIN, ATTACH) raises 3219 before it runs.
    Recordset OpenRecordset(const QString &sql, const Params &params = {});
    Recordset OpenRecordset(const QString &sql, std::initializer_list<vb::Variant> params);
    // The same recordset with its rows read `chunkRows` at a time as they are reached (a grid over a
    // large table); the record count is known at once. A query with a LIMIT of its own is read whole.
    Recordset OpenRecordsetInChunks(const QString &sql, const Params &params = {}, int chunkRows = 256);
    // The rows of a query handed one at a time to `row`, each value as a recordset would hold it,
    // without keeping them: for a pass that turns every row into something else (a handheld list)
    // and needs no row twice. `row`'s vector is reused for the next row. The same refusals as
    // OpenRecordset; returns the number of rows read.
    int ReadEachRow(const QString &sql, const Params &params, const std::function<void(const std::vector<vb::Variant> &)> &row);

    // ---- Statements a user typed (the table browser's console and editor), read by TypedSql.
    // Refused with 3219 before they run, described as kEngineControlRefusal: transaction control,
    // ATTACH and DETACH, VACUUM, writes to SQLite's own tables, and every PRAGMA (ExecuteTyped) or
    // a PRAGMA that sets a value (OpenTypedRecordset), since those would change the program's own
    // connection. What remains runs as Execute and OpenRecordset(InChunks) run it.
    int ExecuteTyped(const QString &sql);
    Recordset OpenTypedRecordset(const QString &sql, int chunkRows = 0);

    dao::TableDefs TableDefs() const;
    QStringList QueryDefNames() const;            // the stored queries (views)

    bool InTransaction() const;                   // a BeginTrans of this connection is open
    sqlite3 *Handle() const;                      // for the layer's own tools and benchmarks
    std::shared_ptr<Connection> SharedConnection() const { return conn_; }

private:
    std::shared_ptr<Connection> conn_;
};

// A typed statement read as Jet reads it: bare True and False (outside texts and quoted names) are
// the stored Booleans -1 and 0 (SQLite's own TRUE and FALSE are 1 and 0, which match no stored
// flag); "a & b" joins texts (a Null as an empty text, a number as its text: JetConcat), and
// "a + b" joins two texts or adds numbers (a text that is a number is added; any other text and a
// number is "Data type mismatch"; a Null gives Null: JetPlus), where SQLite's "&" is a bitwise
// AND and its "+" would turn every text into 0. "&" joins below the arithmetic, as in Jet.
// "-" and "*" refuse a text that is no number as "+" does (JetMinus, JetTimes), where SQLite
// would take it for 0; "/" divides as real numbers (7 / 2 is 3.5: JetDivide), "\" divides whole
// numbers after rounding each operand halves to even (JetWholeDivide), Mod is the remainder of
// the same (JetMod) and "^" the power (JetPower); division by zero is an error, never a Null. "x LIKE p"
// matches Jet's pattern p ("W*", "?ax", "[A-C]#"; JetLike.h), never SQLite's % and _. The
// operators SQLite alone has ("||", "|", "%", "~", "<<", ">>", "->", GLOB, REGEXP, LIKE with
// ESCAPE) and Jet's Xor, Eqv and Imp are refused (3075) before anything runs, never run with
// another meaning.
QString TypedSql(const QString &sql);
// The same, with each value an UPDATE's SET or an INSERT stores into a text, Currency or
// whole-number column converted as Jet stores it (JetStore): a number into a text column in its
// text form ("3", "1002", "0.333333333333333", never "3.0"), into a Currency column rounded to
// four decimals halves to even, into a Byte, Integer or Long column rounded halves to even (a
// value the column cannot hold is refused). `columns` gives a table's columns in their order.
struct TypedColumn {
    QString name;
    ColumnType type;
};
using TableColumnsReader = std::function<std::vector<TypedColumn>(const QString &table)>;
QString TypedSql(const QString &sql, const TableColumnsReader &columns);
extern const char *const kEngineControlRefusal;

// The default workspace's OpenDatabase: the existing connection of that file, or a new one. A
// missing file raises 3024 (it is never created here), a file that is not a database 3343.
Database OpenDatabase(const QString &path);
// A file opened for reading only, on a connection of its own outside the one-per-file registry:
// nothing done through it can write the file, and it shares nothing with a connection of the
// program's to the same file. A missing file raises 3024, a file that is not a database 3343.
Database OpenDatabaseReadOnly(const QString &path);
// A new, empty database file, made with its folder's bits (platform/system/NewFiles.h); 3204 when
// the file exists.
Database CreateDatabase(const QString &path);
// A compacted copy of `source` at `target` (VACUUM INTO); 3204 when the target exists. Runs on a
// connection of its own, so the source should be closed by its users (the program closes it).
void CompactDatabase(const QString &source, const QString &target);
// A consistent copy of `source` (open or not, by this or another program) at `target`, through
// SQLite's online backup; an existing target is replaced only when the copy is complete.
void BackupDatabase(const QString &source, const QString &target);
// The same copy written into `target` itself, an empty or missing file that the caller makes
// durable and names (nothing is renamed, no journal is made beside it). Raises on failure; the
// target then holds a partial copy for the caller to discard. The copy goes a few megabytes at a
// time, all in one read of the source (one state of the file; a commit elsewhere waits for the
// end, as for a copy made at once); `betweenSteps` runs after each (a window kept painted).
// While the copy waits for a writer elsewhere to finish, `whileWaiting` runs between its looks
// (given the milliseconds waited so far); false from it gives the wait up, as its end does.
void BackupDatabaseInto(const QString &source, const QString &target, const std::function<void()> &betweenSteps = {},
                        const std::function<bool(int64_t waitedMs)> &whileWaiting = {});

// The busy wait before a lock conflict surfaces as 3260 (default 1000 ms; the retry rule counts
// it into its own two seconds, so a try waits once).
void SetBusyTimeoutMs(int ms);
int BusyTimeoutMs();
// How long the statement that last raised 3260 waited for the lock (ms); 0 once taken. The retry
// rule counts it into its own wait.
int64_t TakeLockWaitMs();

// True while a transaction that the engine ended by itself (a full disk, an I/O error) is still
// being unwound by the program: no statement runs, nothing is retried, no commit succeeds until
// every level of it has been rolled back.
bool TransactionEnded();
// Grows each time a statement or commit meets an ended transaction (or ends one): a failure during
// which it grew came from a transaction that is gone, and is not to be retried.
int64_t EndedTransactionEvents();

} // namespace tb::dao
