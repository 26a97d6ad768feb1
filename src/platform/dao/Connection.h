#pragma once
// The layer's own connection to one database file (not for use outside platform/dao): the
// sqlite3 handle, its statement cache, the transaction level and the registry that keeps one
// connection per file per process.
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include <QHash>
#include <QString>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace tb::dao {

struct BusyState;

// For a plain "SELECT ... FROM table [alias] ..." the table's name and the text with its rowid
// appended to the select list as the last column; empty name for anything else.
struct UpdatableQuery {
    QString table;
    QString sql;
};
UpdatableQuery AnalyseSelect(const QString &sql);
// True when the statement's first word is VACUUM (the one engine command no authorizer sees).
bool IsVacuum(const QString &sql);

// The two texts a recordset read in chunks runs: the row count (the query without its ORDER BY,
// which cannot change a count, unless the ORDER BY binds parameters of its own) and the query with " LIMIT ? OFFSET ?" appended. Empty texts for a
// query that cannot be paged that way (not a SELECT, or one with a LIMIT of its own).
struct PagedQuery {
    QString count;
    QString page;
};
PagedQuery PageSelect(const QString &sql);

// The table constraints of a CREATE TABLE text that are CHECKs (not those of single columns):
// {constraint name or "", the condition without its parentheses}.
struct TableCheck {
    QString name;
    QString condition;
};
std::vector<TableCheck> TableChecks(const QString &createSql);

// A recordset read in chunks goes on reading its first statement while the program works through
// its rows in one go (a window colouring every row after a fill): no second run of a sorted query.
// That statement is let go before this connection writes anything or ends a transaction, and when
// the program goes back to its event loop, so it never holds a read lock while the user looks at
// the grid nor delays a commit; later chunks then run the page text from where the rows end.
struct Recordset::Pager {
    ~Pager();
    QString page;       // the page text (with the rowid column when updatable): limit, offset follow
    QString open;       // the text of `stmt`
    Params params;      // the caller's
    int chunk = 0;      // rows per chunk read for the view
    sqlite3_stmt *stmt = nullptr;          // still open on the next row to read, or null
    std::weak_ptr<Connection> conn;
};

class Connection : public std::enable_shared_from_this<Connection> {
public:
    // The registered connection of that file, or a new one. `create` makes a missing file.
    static std::shared_ptr<Connection> Get(const QString &path, bool create);
    // A connection outside the registry (compaction and backup sources).
    static sqlite3 *OpenPrivate(const QString &path, bool readOnly);
    // A read-only connection of its own, never registered nor handed out to anybody else.
    static std::shared_ptr<Connection> OpenReadOnly(const QString &path);
    ~Connection();

    sqlite3 *db() const { return db_; }
    const QString &path() const { return path_; }

    int Exec(const QString &sql, const Params &params);
    Recordset Query(const QString &sql, const Params &params);
    // The same recordset, its rows read `chunkRows` at a time as they are reached.
    Recordset QueryInChunks(const QString &sql, const Params &params, int chunkRows);
    // Reads chunks of `rs` until row `upto` (0-based, deleted rows counted) is in.
    void FetchChunks(Recordset &rs, int upto);
    // Database::ReadEachRow.
    int ReadEach(const QString &sql, const Params &params, const std::function<void(const std::vector<vb::Variant> &)> &row);
    // Lets go of every statement a chunked recordset keeps open (before a write, a transaction
    // step, at the event loop's next turn).
    void ReleaseOpenReads();
    void Release(Recordset::Pager &p);
    void QueueRelease();
    void ExecScript(const QString &sql);
    // Statements a user typed (TypedStatement.cpp): refused before they run when they control the
    // engine; ExecTyped then runs the statement as Exec does.
    int ExecTyped(const QString &sql);
    void CheckTypedQuery(const QString &sql);
    int lastChanges() const { return lastChanges_; }

    void Begin();
    void Commit();
    void Rollback();
    int depth() const { return depth_; }
    // The engine ended this connection's transaction by itself (a full disk, an I/O error): the
    // failing statement raised its error, every later statement, savepoint and commit raises it
    // again, and each Rollback only unwinds one of the program's levels, until none is left.
    bool TransactionEnded() const { return ended_; }
    const Error &EndedError() const { return endedError_; }
    // A read scope (ReadScope.h): a deferred transaction over a run of reads, so they take the
    // shared lock once and see one state of the file. Scopes nest; inside a write transaction they
    // add nothing. A write or a BeginTrans inside a scope ends the read transaction first (a read
    // turned write would hold the write lock to the scope's end) and begins it again afterwards.
    void BeginRead();
    void EndRead();
    // Ends the read transaction and begins it again once it has been open for `maxHoldMs` by the
    // program clock; only for the one scope open (nested scopes were promised one state) and
    // outside a write transaction.
    void RenewRead(int64_t maxHoldMs);

    bool IsTable(const QString &name);

private:
    friend class Recordset;
    Connection() = default;
    sqlite3_stmt *Prepare(const QString &sql);
    void Bind(sqlite3_stmt *stmt, const Params &params);
    void Done(sqlite3_stmt *stmt, const QString &sql);
    const UpdatableQuery &Analysis(const QString &sql);
    void Simple(const char *sql);
    // The columns of a prepared query (`sql` its text) and its rows (up to `limit`, -1 all) into `rs`.
    void ReadColumns(Recordset &rs, sqlite3_stmt *stmt, const QString &table, int cols, const QString &sql);
    // firstStep: the result of a first sqlite3_step already made (its row is read first), or -1.
    int ReadRows(Recordset &rs, sqlite3_stmt *stmt, int cols, int limit, const QString &sql, int firstStep = -1);
    // The first row of a query into `out`, one value per column in the given types, without
    // building a recordset: false when the query gives no row.
    bool ReadRow(const QString &sql, const Params &params, const std::vector<ColumnType> &types, std::vector<vb::Variant> &out);
    void Step(const QString &sql);
    // The error of a failed SQLite call; a transaction the failure ended is marked ended first.
    [[noreturn]] void Fail(int rc, const QString &sql = QString());
    // Marks the transaction ended when the engine has left it (autocommit is back on inside one).
    void NoteEnded(const Error &e);
    // Raises the ended transaction's error: nothing runs inside a transaction that is gone.
    void RefuseIfEnded();
    void LeaveEnded();

    sqlite3 *db_ = nullptr;
    QString path_, key_;
    QByteArray fileId_;        // device and inode: a replaced file is a new database
    int depth_ = 0;
    bool ended_ = false;
    Error endedError_{errGeneral, QString()};
    int readDepth_ = 0;        // open read scopes
    bool readOpen_ = false;    // the deferred BEGIN of the read scopes is in force
    int64_t readSince_ = 0;    // when it began (program clock, ms)
    int readPaused_ = 0;       // pauses alive: the scopes hold no lock
    friend class ReadsPaused;
    void SuspendRead();
    void ResumeRead();
    // While a pause lives the read scopes hold no lock: a write inside a scope runs in its own
    // autocommit, a message box waits for the user (ReadsPaused); the reads go on in a new read
    // transaction once the last pause ends.
    void PauseReads()
    {
        ++readPaused_;
        SuspendRead();
    }
    void EndReadPause()
    {
        --readPaused_;
        ResumeRead();
    }
    struct ReadPause {
        explicit ReadPause(Connection *c) : c_(c) { c_->PauseReads(); }
        ~ReadPause() { c_->EndReadPause(); }
        ReadPause(const ReadPause &) = delete;
        ReadPause &operator=(const ReadPause &) = delete;
        Connection *c_;
    };
    int lastChanges_ = 0;
    QHash<QString, sqlite3_stmt *> cache_;
    QHash<QString, UpdatableQuery> analysis_;   // SQL text -> its single-table form
    // SQL text -> the column description last read from its cached statement: a query run again
    // (a lookup per scanned record) copies it instead of reading names and types anew.
    struct ColumnSet;
    QHash<QString, std::shared_ptr<const ColumnSet>> columnSets_;
    void Finalized(sqlite3_stmt *stmt, const QString &sql);
    std::vector<Recordset::Pager *> openReads_;
    bool releaseQueued_ = false;
    BusyState *busy_ = nullptr;                 // this connection's lock wait
};

// Installs the busy handler, pragmas and SQL functions on a fresh handle.
void ConfigureHandle(sqlite3 *db);
void RegisterFunctions(sqlite3 *db);


} // namespace tb::dao
