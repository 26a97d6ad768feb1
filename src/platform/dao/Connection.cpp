#include "platform/dao/Connection.h"
#include "platform/dao/ConnectionDetail.h"
#include "platform/dao/LockBytes.h"
#include "platform/vb/VbDate.h"
#include "platform/dao/JetLike.h"
#include "platform/dao/ProductIDOrder.h"
#include "platform/system/Clock.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbStrings.h"
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>
#include <cstring>
#include <limits>
#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tb::dao {

namespace {

// Long enough for a booking to queue behind the bookings of a few other workstations (each holds
// the write lock for some milliseconds); only contention beyond that reaches the retry rule, whose
// two-second wait counts this one in (TakeLockWaitMs), so a try waits two seconds in all.
int g_busyTimeoutMs = 1000;
// How long the last statement that gave up on a lock waited for it (ms), until taken.
int64_t g_lastLockWaitMs = 0;

// Connections whose transaction the engine has ended and the program has not yet unwound.
int g_endedTransactions = 0;
// Each time a transaction was found ended (the failing statement, a statement or commit refused
// inside one): a retry loop that sees it move knows its failure came from a transaction that is gone.
int64_t g_endedEvents = 0;

// Never destroyed: a connection held by a static handle (the program's database handle, a
// workspace) closes during static destruction, after any function-local static made later would
// already be gone, and must still find the registry to leave it.
QHash<QString, std::weak_ptr<Connection>> &Registry()
{
    static auto *r = new QHash<QString, std::weak_ptr<Connection>>;
    return *r;
}

QString RegistryKey(const QString &path)
{
    const QFileInfo fi(path);
    const QString canonical = fi.canonicalFilePath();
    return canonical.isEmpty() ? fi.absoluteFilePath() : canonical;
}

// The identity of the file behind a path, so a connection to a file that has since been deleted or
// replaced (a new database made at the same path) is never handed out again.
QByteArray FileId(const QString &path)
{
#ifdef Q_OS_UNIX
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return QByteArray();
    return QByteArray::number(static_cast<qulonglong>(st.st_dev)) + ':' + QByteArray::number(static_cast<qulonglong>(st.st_ino));
#else
    return QFileInfo(path).birthTime().toString(Qt::ISODateWithMs).toUtf8();
#endif
}

} // namespace

// The busy wait goes through the program clock, so tests with a fake clock never sleep.
//
// A writer that waits says so with a shared lock on its byte of the file's lock page
// (kWaitingWriterByte, LockBytes.h, which names every byte locked and what it means). A writer that has just committed and sees a waiter pauses a
// moment before its next transaction, so the waiter gets the lock instead of polling in vain while
// one workstation books back to back.
struct BusyState {
    int64_t start = 0;
    int fd = -1;              // the database file, for the waiting mark; -1 for private handles
    bool marked = false;
};

namespace {

constexpr off_t kWaitingByte = lock_bytes::kWaitingWriterByte;
constexpr int kLetWaitersInMs = 5;

bool LockWaitingByte(int fd, short type, int command)
{
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = kWaitingByte;
    fl.l_len = 1;
    return ::fcntl(fd, command, &fl) == 0;
}

void Unmark(BusyState *state)
{
    if (state && state->marked) {
        LockWaitingByte(state->fd, F_UNLCK, F_OFD_SETLK);
        state->marked = false;
    }
}

bool OthersWaiting(BusyState *state)
{
    if (!state || state->fd < 0) return false;
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kWaitingByte;
    fl.l_len = 1;
    return ::fcntl(state->fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
}

int BusyHandler(void *p, int count)
{
    auto *state = static_cast<BusyState *>(p);
    sys::Clock &clock = sys::CurrentClock();
    if (count == 0) state->start = clock.MonotonicMs();
    if (state->fd >= 0 && !state->marked) state->marked = LockWaitingByte(state->fd, F_RDLCK, F_OFD_SETLK);
    const int64_t waited = clock.MonotonicMs() - state->start;
    if (waited >= g_busyTimeoutMs) {
        g_lastLockWaitMs = waited;
        return 0;
    }
    // Short, uneven steps: a writer that has just let go of the lock and starts its next booking at
    // once must not find the waiters all asleep; waiting writers then take turns.
    static const int seed = static_cast<int>(::getpid());
    const int step = 1 + (count * 7 + seed) % 4;
    clock.SleepMs(static_cast<int>(std::min<int64_t>(step, g_busyTimeoutMs - waited)));
    return 1;
}

bool OnlySeparators(const char *tail)
{
    for (; tail && *tail; ++tail) {
        const char c = *tail;
        if (c != ';' && c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
    }
    return true;
}

// A text of plain ASCII (an ID, a date) goes to SQLite from a buffer on the stack instead of a
// UTF-8 copy made per bound value; the bytes are the same. -1: not such a text.
int BindAscii(sqlite3_stmt *stmt, int index, const QString &text)
{
    constexpr qsizetype kMax = 128;
    const qsizetype n = text.size();
    if (n > kMax) return -1;
    char bytes[kMax];
    const ushort *u = text.utf16();
    for (qsizetype i = 0; i < n; ++i) {
        if (u[i] >= 0x80) return -1;
        bytes[i] = static_cast<char>(u[i]);
    }
    return sqlite3_bind_text(stmt, index, bytes, static_cast<int>(n), SQLITE_TRANSIENT);
}

void BindStored(sqlite3 *db, sqlite3_stmt *stmt, int index, const vb::Variant &stored)
{
    int rc = SQLITE_OK;
    if (stored.IsNull()) rc = sqlite3_bind_null(stmt, index);
    else if (stored.Holds<int64_t>()) rc = sqlite3_bind_int64(stmt, index, stored.Get<int64_t>());
    else if (stored.Holds<double>()) rc = sqlite3_bind_double(stmt, index, stored.Get<double>());
    else {
        const QByteArray u = stored.ToString().toUtf8();
        rc = sqlite3_bind_text(stmt, index, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
    }
    if (rc != SQLITE_OK) RaiseSqlite(db, rc);
}

} // namespace

void SetBusyTimeoutMs(int ms) { g_busyTimeoutMs = std::max(0, ms); }
int BusyTimeoutMs() { return g_busyTimeoutMs; }
int64_t TakeLockWaitMs() { return std::exchange(g_lastLockWaitMs, 0); }

void ConfigureHandle(sqlite3 *db)
{
    // Each stored date read becomes a local date: the zone is read once, not per value.
    vb::PinLocalTimeZone();
    static BusyState shared;   // single-threaded program: one wait at a time
    sqlite3_busy_handler(db, BusyHandler, &shared);
    sqlite3_extended_result_codes(db, 1);
    RegisterFunctions(db);
}

sqlite3 *Connection::OpenPrivate(const QString &path, bool readOnly)
{
    if (!QFileInfo::exists(path))
        throw Error(errFileNotFound, QStringLiteral("Could not find file '") + path + QStringLiteral("'."));
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        Error e = ErrorFromSqlite(db, rc);
        sqlite3_close_v2(db);
        throw e;
    }
    ConfigureHandle(db);
    return db;
}

std::shared_ptr<Connection> Connection::Get(const QString &path, bool create)
{
    const bool exists = QFileInfo::exists(path);
    if (!exists && !create)
        throw Error(errFileNotFound, QStringLiteral("Could not find file '") + path + QStringLiteral("'."));
    const QString key = RegistryKey(path);
    if (exists) {
        if (auto c = Registry().value(key).lock(); c && c->fileId_ == FileId(path)) return c;
    }
    std::shared_ptr<Connection> c(new Connection);
    c->path_ = path;
    // A connection of the layer serves one thread (the registry itself is not shared between
    // threads), so SQLite's lock around every call, column reads included, buys nothing.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &c->db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        Error e = rc == SQLITE_CANTOPEN
                      ? Error(errCannotOpen, QStringLiteral("The database engine cannot open the file '") + path + QStringLiteral("'."))
                      : ErrorFromSqlite(c->db_, rc);
        throw e;   // the destructor closes the handle
    }
    ConfigureHandle(c->db_);
    c->busy_ = new BusyState;
    c->busy_->fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    sqlite3_busy_handler(c->db_, BusyHandler, c->busy_);
    // A file on a shared folder: no WAL, full syncs. The first statement also proves the file
    // is a database.
    try {
        c->Simple("PRAGMA journal_mode=DELETE");
        c->Simple("PRAGMA synchronous=FULL");
    } catch (const Error &e) {
        if (e.Number == errUnrecognizedFormat || e.Number == errCorrupt)
            throw Error(e.Number, e.Description.chopped(1) + QStringLiteral(" '") + path + QStringLiteral("'."));
        throw;
    }
    c->key_ = RegistryKey(path);
    c->fileId_ = FileId(path);
    Registry().insert(c->key_, c);
    return c;
}

std::shared_ptr<Connection> Connection::OpenReadOnly(const QString &path)
{
    if (!QFileInfo::exists(path))
        throw Error(errFileNotFound, QStringLiteral("Could not find file '") + path + QStringLiteral("'."));
    std::shared_ptr<Connection> c(new Connection);
    c->path_ = path;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &c->db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        throw rc == SQLITE_CANTOPEN
            ? Error(errCannotOpen, QStringLiteral("The database engine cannot open the file '") + path + QStringLiteral("'."))
            : ErrorFromSqlite(c->db_, rc);   // the destructor closes the handle
    }
    ConfigureHandle(c->db_);
    c->busy_ = new BusyState;   // no file descriptor: a reader never marks itself as a waiting writer
    sqlite3_busy_handler(c->db_, BusyHandler, c->busy_);
    // The first read proves the file is a database; key_ stays empty, so the registry never sees it.
    try {
        c->Simple("PRAGMA query_only=1");
        c->Simple("SELECT COUNT(*) FROM sqlite_master");
    } catch (const Error &e) {
        if (e.Number == errUnrecognizedFormat || e.Number == errCorrupt)
            throw Error(e.Number, e.Description.chopped(1) + QStringLiteral(" '") + path + QStringLiteral("'."));
        throw;
    }
    return c;
}

Connection::~Connection()
{
    if (ended_) --g_endedTransactions;
    for (Recordset::Pager *p : openReads_) {
        sqlite3_finalize(p->stmt);
        p->stmt = nullptr;
    }
    openReads_.clear();
    for (sqlite3_stmt *s : std::as_const(cache_)) sqlite3_finalize(s);
    cache_.clear();
    columnSets_.clear();
    if (db_) sqlite3_close_v2(db_);
    if (busy_) {
        if (busy_->fd >= 0) ::close(busy_->fd);
        delete busy_;
    }
    if (!key_.isEmpty()) {
        auto it = Registry().find(key_);
        if (it != Registry().end() && (it->expired() || it->lock().get() == this)) Registry().erase(it);
    }
}

void Connection::Simple(const char *sql)
{
    g_lastLockWaitMs = 0;      // the wait to report is this statement's
    char *err = nullptr;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &err);
    sqlite3_free(err);
    Unmark(busy_);
    if (rc != SQLITE_OK) Fail(rc, QString::fromUtf8(sql));
}

sqlite3_stmt *Connection::Prepare(const QString &sql)
{
    g_lastLockWaitMs = 0;      // the wait to report is this statement's
    if (sqlite3_stmt *s = cache_.take(sql)) return s;
    const QByteArray u = sql.toUtf8();
    sqlite3_stmt *stmt = nullptr;
    const char *tail = nullptr;
    const int rc = sqlite3_prepare_v3(db_, u.constData(), static_cast<int>(u.size()), SQLITE_PREPARE_PERSISTENT, &stmt, &tail);
    if (rc != SQLITE_OK) Fail(rc, sql);
    if (!stmt) throw Error(errSyntax, QStringLiteral("Syntax error in query expression '") + sql + QStringLiteral("'."));
    if (!OnlySeparators(tail)) {
        sqlite3_finalize(stmt);
        throw Error(errCharactersAfterEnd, DescriptionOf(errCharactersAfterEnd));
    }
    return stmt;
}

void Connection::Done(sqlite3_stmt *stmt, const QString &sql)
{
    Unmark(busy_);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (cache_.size() >= kCacheSize) {
        for (sqlite3_stmt *s : std::as_const(cache_)) sqlite3_finalize(s);
        cache_.clear();
        columnSets_.clear();
    }
    auto it = cache_.find(sql);
    if (it != cache_.end()) Finalized(stmt, sql);
    else cache_.insert(sql, stmt);
}

// A statement of that text let go for good: its column description goes with it, so a statement
// made later at the same address is never taken for it.
void Connection::Finalized(sqlite3_stmt *stmt, const QString &sql)
{
    auto it = columnSets_.find(sql);
    if (it != columnSets_.end() && (*it)->stmt == stmt) columnSets_.erase(it);
    sqlite3_finalize(stmt);
}

const UpdatableQuery &Connection::Analysis(const QString &sql)
{
    // The answer depends on the text alone; the few distinct queries of a program are tokenised once.
    auto it = analysis_.constFind(sql);
    if (it != analysis_.constEnd()) return it.value();
    if (analysis_.size() >= 4 * kCacheSize) analysis_.clear();
    return analysis_.insert(sql, AnalyseSelect(sql)).value();
}

void Connection::Bind(sqlite3_stmt *stmt, const Params &params)
{
    const int expected = sqlite3_bind_parameter_count(stmt);
    if (expected != static_cast<int>(params.size()))
        throw Error(errTooFewParameters, QStringLiteral("Wrong number of parameters. Expected %1, given %2.")
                                             .arg(expected).arg(params.size()));
    // A search may hold any text; a write must not store one that the length checks misread.
    const bool writes = !sqlite3_stmt_readonly(stmt);
    for (int i = 0; i < expected; ++i) {
        const vb::Variant &param = params[static_cast<size_t>(i)];
        // A text is stored as it is: bound without a converted copy of it first.
        const bool text = param.Holds<QString>();
        const vb::Variant converted = text ? vb::Variant() : ParameterToStored(param);
        const vb::Variant &stored = text ? param : converted;
        if (stored.Holds<QString>()) {
            if (writes && stored.Get<QString>().contains(QChar(0))) throw NulInText(QString());
            if (const int rc = BindAscii(stmt, i + 1, stored.Get<QString>()); rc != -1) {
                if (rc != SQLITE_OK) RaiseSqlite(db_, rc);
                continue;
            }
        }
        BindStored(db_, stmt, i + 1, stored);
    }
}

int Connection::Exec(const QString &sql, const Params &params)
{
    if (readOpen_) {
        ReadPause pause(this);
        return Exec(sql, params);
    }
    ReleaseOpenReads();
    RefuseIfEnded();
    sqlite3_stmt *stmt = Prepare(sql);
    Lease lease{this, stmt, sql, &Connection::Done};
    Bind(stmt, params);
    if (sqlite3_column_count(stmt) > 0 && sqlite3_stmt_readonly(stmt))
        throw Error(errSelectInExecute, DescriptionOf(errSelectInExecute));
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {}
    if (rc != SQLITE_DONE) Fail(rc, sql);
    lastChanges_ = sqlite3_changes(db_);
    return lastChanges_;
}

void Connection::ExecScript(const QString &sql)
{
    if (readOpen_) {
        ReadPause pause(this);
        ExecScript(sql);
        return;
    }
    ReleaseOpenReads();
    RefuseIfEnded();
    char *err = nullptr;
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err);
    sqlite3_free(err);
    Unmark(busy_);
    if (rc != SQLITE_OK) Fail(rc, sql.left(200));
}

bool Connection::IsTable(const QString &name)
{
    static const QString sql = QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE");
    sqlite3_stmt *stmt = Prepare(sql);
    Lease lease{this, stmt, sql, &Connection::Done};
    BindStored(db_, stmt, 1, name);
    return sqlite3_step(stmt) == SQLITE_ROW;
}

void Connection::NoteEnded(const Error &e)
{
    if (depth_ == 0 || ended_ || !sqlite3_get_autocommit(db_)) return;
    ended_ = true;
    endedError_ = Error(e.Number, e.Description);
    ++g_endedTransactions;
    ++g_endedEvents;
}

void Connection::Fail(int rc, const QString &sql)
{
    Unmark(busy_);
    Error e = ErrorFromSqlite(db_, rc, sql);
    NoteEnded(e);
    throw e;
}

void Connection::RefuseIfEnded()
{
    if (!ended_ && depth_ > 0 && sqlite3_get_autocommit(db_))
        NoteEnded(Error(errGeneral, QStringLiteral("The transaction was rolled back by the database engine.")));
    if (ended_) {
        ++g_endedEvents;
        throw Error(endedError_.Number, endedError_.Description);
    }
}

void Connection::LeaveEnded()
{
    if (depth_ > 0 || !ended_) return;
    ended_ = false;
    --g_endedTransactions;
}

bool TransactionEnded() { return g_endedTransactions > 0; }
int64_t EndedTransactionEvents() { return g_endedEvents; }

// A savepoint statement through the statement cache: a booking inside a caller's transaction
// opens and releases one per call.
void Connection::Step(const QString &sql)
{
    RefuseIfEnded();
    sqlite3_stmt *stmt = Prepare(sql);
    Lease lease{this, stmt, sql, &Connection::Done};
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) Fail(rc, sql);
}

void Connection::Begin()
{
    ReleaseOpenReads();
    if (depth_ == 0) {
        // BEGIN IMMEDIATE cannot start inside the read scope's transaction; a read that turned
        // into a write would not wait for the lock the way BEGIN IMMEDIATE does.
        SuspendRead();
        try {
            Simple("BEGIN IMMEDIATE");
        } catch (...) {
            ResumeRead();
            throw;
        }
    }
    else Step(QStringLiteral("SAVEPOINT tb_level") + QString::number(depth_));
    ++depth_;
}

void Connection::Commit()
{
    ReleaseOpenReads();
    if (depth_ == 0) throw Error(errNoTransaction, DescriptionOf(errNoTransaction));
    try {
        RefuseIfEnded();
    } catch (...) {
        // The engine rolled the transaction back by itself (disk full, I/O error): nothing of it
        // was kept, so this must not look like a successful commit. The level is gone.
        --depth_;
        LeaveEnded();
        ResumeRead();
        throw;
    }
    if (depth_ == 1) {
        Simple("COMMIT");
        if (OthersWaiting(busy_)) sys::CurrentClock().SleepMs(kLetWaitersInMs);
    }
    else Step(QStringLiteral("RELEASE tb_level") + QString::number(depth_ - 1));
    --depth_;
    ResumeRead();
}

void Connection::Rollback()
{
    ReleaseOpenReads();
    if (depth_ == 0) throw Error(errNoTransaction, DescriptionOf(errNoTransaction));
    --depth_;
    if (ended_ || sqlite3_get_autocommit(db_)) {
        // Nothing of an ended transaction is left to undo: each level only unwinds.
        LeaveEnded();
        ResumeRead();
        return;
    }
    if (depth_ == 0) {
        Simple("ROLLBACK");
        ResumeRead();
    } else {
        Step(QStringLiteral("ROLLBACK TO tb_level") + QString::number(depth_));
        Step(QStringLiteral("RELEASE tb_level") + QString::number(depth_));
    }
}

} // namespace tb::dao
