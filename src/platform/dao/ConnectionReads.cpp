#include "platform/dao/ConnectionDetail.h"
#include "platform/dao/CellReader.h"
#include <QCoreApplication>
#include <sqlite3.h>

namespace tb::dao {

Recordset Connection::Query(const QString &sql, const Params &params)
{
    return QueryInChunks(sql, params, 0);
}

Recordset Connection::QueryInChunks(const QString &sql, const Params &params, int chunkRows)
{
    RefuseIfEnded();
    PagedQuery paged;
    if (chunkRows > 0) paged = PageSelect(sql);
    const bool inChunks = !paged.page.isEmpty();

    const UpdatableQuery &analysed = Analysis(sql);
    QString table = analysed.table;
    sqlite3_stmt *stmt = nullptr;
    if (!table.isEmpty()) {
        try {
            stmt = Prepare(analysed.sql);
        } catch (const Error &) {
            table.clear();
        }
    }
    // Only a table of the main database writes back by rowid (not a view, nor a temporary table):
    // the origin of the appended rowid column tells, without a look into the schema per query.
    if (stmt) {
        const int last = sqlite3_column_count(stmt) - 1;
        const char *origin = last >= 0 ? sqlite3_column_table_name(stmt, last) : nullptr;
        const char *database = last >= 0 ? sqlite3_column_database_name(stmt, last) : nullptr;
        if (!origin || !database || qstrcmp(database, "main") != 0 ||
            QString::fromUtf8(origin).compare(table, Qt::CaseInsensitive) != 0) {
            Done(stmt, analysed.sql);
            stmt = nullptr;
            table.clear();
        }
    }
    const QString used = stmt ? analysed.sql : sql;
    if (!stmt) stmt = Prepare(sql);
    // A recordset only reads: a statement that writes, or one that gives no rows (BEGIN, ATTACH),
    // would otherwise run on the program's connection.
    if (!sqlite3_stmt_readonly(stmt) || sqlite3_column_count(stmt) == 0) {
        Done(stmt, used);
        throw Error(errInvalidOperation, DescriptionOf(errInvalidOperation));
    }
    Recordset rs;
    {
        // The statement goes back to the cache on every way out, unless it stays open below.
        struct Keep {
            Connection *c;
            sqlite3_stmt *&s;
            const QString &sql;
            ~Keep() { if (s) c->Done(s, sql); }
        } keep{this, stmt, used};
        Bind(stmt, params);
        // The first step comes before the columns are read: a cached statement whose table has
        // changed since is prepared again by it, and only then do its columns (and the position
        // of the appended rowid an edit writes back by) describe what it reads.
        const int first = sqlite3_step(stmt);
        const int total = sqlite3_column_count(stmt);
        const int cols = table.isEmpty() ? total : total - 1;
        ReadColumns(rs, stmt, table, cols, used);
        const int read = ReadRows(rs, stmt, cols, inChunks ? chunkRows : -1, used, first);
        rs.rows_ = read;
        if (inChunks && read == chunkRows) {
            // More may follow: the count says how many, the rest is read when reached.
            Recordset count = Query(paged.count, params);
            rs.rows_ = std::max(read, count.Cell(0, 0).ToLong());
            if (rs.rows_ > read) {
                rs.pager_ = std::make_unique<Recordset::Pager>();
                Recordset::Pager &p = *rs.pager_;
                const UpdatableQuery &pageForm = Analysis(paged.page);
                p.page = table.isEmpty() ? paged.page : pageForm.sql;
                p.open = used;
                p.params = params;
                p.chunk = chunkRows;
                p.conn = weak_from_this();
                p.stmt = std::exchange(stmt, nullptr);
                openReads_.push_back(&p);
                QueueRelease();
            }
        }
    }
    rs.live_ = rs.rows_;
    rs.pos_ = 0;
    rs.open_ = true;
    // The recordset holds the connection weakly: a closed database is not kept open by it.
    rs.conn_ = weak_from_this();
    return rs;
}

void Connection::ReadColumns(Recordset &rs, sqlite3_stmt *stmt, const QString &table, int cols, const QString &sql)
{
    const int reprepared = sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_REPREPARE, 0);
    if (const auto it = columnSets_.constFind(sql); it != columnSets_.constEnd()) {
        const ColumnSet &known = **it;
        if (known.stmt == stmt && known.reprepared == reprepared && known.table == table &&
            static_cast<int>(known.columns.size()) == cols) {
            rs.columns_ = known.columns;
            rs.byName_ = known.byName;
            rs.lowerNames_ = known.lowerNames;
            if (known.anyFromTable) rs.table_ = table;
            return;
        }
    }
    auto set = std::make_shared<ColumnSet>();
    set->stmt = stmt;
    set->reprepared = reprepared;
    set->table = table;
    set->columns.reserve(static_cast<size_t>(cols));
    for (int i = 0; i < cols; ++i) {
        Recordset::Column c;
        c.name = QString::fromUtf8(sqlite3_column_name(stmt, i));
        if (const char *t = sqlite3_column_table_name(stmt, i)) c.table = QString::fromUtf8(t);
        if (const char *o = sqlite3_column_origin_name(stmt, i)) c.origin = QString::fromUtf8(o);
        c.declared = QString::fromUtf8(sqlite3_column_decltype(stmt, i));
        c.type = ParseDeclaredType(c.declared);
        if (!table.isEmpty() && c.table.compare(table, Qt::CaseInsensitive) == 0) set->anyFromTable = true;
        const QString lower = c.name.toLower();
        if (!set->byName.contains(lower)) set->byName.insert(lower, i);
        set->lowerNames.push_back(lower);
        set->columns.push_back(std::move(c));
    }
    rs.columns_ = set->columns;
    rs.byName_ = set->byName;
    rs.lowerNames_ = set->lowerNames;
    if (set->anyFromTable) rs.table_ = table;
    if (columnSets_.size() >= kCacheSize) columnSets_.clear();
    columnSets_.insert(sql, std::move(set));
}

int Connection::ReadRows(Recordset &rs, sqlite3_stmt *stmt, int cols, int limit, const QString &sql, int firstStep)
{
    std::vector<ColumnType> types;
    types.reserve(static_cast<size_t>(cols));
    for (const Recordset::Column &c : rs.columns_) types.push_back(c.type);
    CellReader reader(types);
    // The rowid column is there whenever the text was rewritten for one table, even when no
    // column of the result comes from it (the recordset is read-only then).
    const bool rowids = sqlite3_column_count(stmt) > cols;
    int read = 0, rc = SQLITE_DONE;
    auto step = [&] {
        if (firstStep < 0) return sqlite3_step(stmt);
        return std::exchange(firstStep, -1);
    };
    while ((limit < 0 || read < limit) && (rc = step()) == SQLITE_ROW) {
        for (int i = 0; i < cols; ++i) rs.cells_.emplace_back([&] { return reader.Read(stmt, i); });
        rs.rowids_.push_back(rowids ? sqlite3_column_int64(stmt, cols) : -1);
        rs.deleted_.push_back(false);
        ++read;
    }
    if (limit < 0 || read < limit) {
        if (rc != SQLITE_DONE) Fail(rc, sql);
    }
    rs.fetched_ += read;
    return read;
}

bool Connection::ReadRow(const QString &sql, const Params &params, const std::vector<ColumnType> &types,
                         std::vector<vb::Variant> &out)
{
    RefuseIfEnded();
    sqlite3_stmt *stmt = Prepare(sql);
    Lease lease{this, stmt, sql, &Connection::Done};
    Bind(stmt, params);
    const int cols = std::min(sqlite3_column_count(stmt), static_cast<int>(types.size()));
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) return false;
    if (rc != SQLITE_ROW) Fail(rc, sql);
    CellReader reader(types, false);
    out.clear();
    for (int i = 0; i < cols; ++i) out.push_back(reader.Read(stmt, i));
    return true;
}

int Connection::ReadEach(const QString &sql, const Params &params, const std::function<void(const std::vector<vb::Variant> &)> &row)
{
    RefuseIfEnded();
    sqlite3_stmt *stmt = Prepare(sql);
    Lease lease{this, stmt, sql, &Connection::Done};
    if (!sqlite3_stmt_readonly(stmt) || sqlite3_column_count(stmt) == 0) throw Error(errInvalidOperation, DescriptionOf(errInvalidOperation));
    Bind(stmt, params);
    // As in Query: the columns are described after the first step, which prepares a cached
    // statement again when its table has changed since.
    int rc = sqlite3_step(stmt);
    const int cols = sqlite3_column_count(stmt);
    std::vector<ColumnType> types;
    types.reserve(static_cast<size_t>(cols));
    for (int i = 0; i < cols; ++i) types.push_back(ParseDeclaredType(QString::fromUtf8(sqlite3_column_decltype(stmt, i))));
    CellReader reader(types);
    std::vector<vb::Variant> values(static_cast<size_t>(cols));
    int read = 0;
    for (; rc == SQLITE_ROW; rc = sqlite3_step(stmt)) {
        for (int i = 0; i < cols; ++i) values[static_cast<size_t>(i)] = reader.Read(stmt, i);
        row(values);
        ++read;
    }
    if (rc != SQLITE_DONE) Fail(rc, sql);
    return read;
}

void Connection::FetchChunks(Recordset &rs, int upto)
{
    if (rs.pager_ && rs.fetched_ <= upto && rs.fetched_ < rs.rows_) RefuseIfEnded();
    while (rs.pager_ && rs.fetched_ <= upto && rs.fetched_ < rs.rows_) {
        Recordset::Pager &p = *rs.pager_;
        const int want = std::max(p.chunk, upto + 1 - rs.fetched_);
        const int cols = rs.FieldCount();
        int read = 0;
        if (p.stmt) {
            // The first statement is still open on the next row: read on.
            read = ReadRows(rs, p.stmt, cols, want, p.open);
            if (read < want) Release(p);
        } else {
            sqlite3_stmt *stmt = Prepare(p.page);
            Lease lease{this, stmt, p.page, &Connection::Done};
            Params bound = p.params;
            bound.push_back(int64_t(want));
            bound.push_back(int64_t(rs.fetched_));
            Bind(stmt, bound);
            read = ReadRows(rs, stmt, cols, want, p.page);
        }
        if (read < want && rs.fetched_ < rs.rows_) {
            // Rows deleted elsewhere since the count: the result ends here.
            const int gone = rs.rows_ - rs.fetched_;
            rs.rows_ -= gone;
            rs.live_ -= gone;
            if (rs.pos_ > rs.rows_) rs.pos_ = rs.rows_;
        }
    }
    if (rs.pager_ && rs.fetched_ >= rs.rows_) rs.pager_.reset();
}

void Connection::QueueRelease()
{
    if (releaseQueued_) return;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) {
        ReleaseOpenReads();
        return;
    }
    releaseQueued_ = true;
    QMetaObject::invokeMethod(app, [weak = weak_from_this()] {
        if (auto c = weak.lock()) {
            c->releaseQueued_ = false;
            c->ReleaseOpenReads();
        }
    }, Qt::QueuedConnection);
}

void Connection::ReleaseOpenReads()
{
    while (!openReads_.empty()) Release(*openReads_.back());
}

void Connection::Release(Recordset::Pager &p)
{
    std::erase(openReads_, &p);
    if (p.stmt) Done(std::exchange(p.stmt, nullptr), p.open);
}

Recordset::Pager::~Pager()
{
    if (auto c = conn.lock()) c->Release(*this);
}

} // namespace tb::dao
