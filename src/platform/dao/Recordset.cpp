/*
 * Keeps the rows of a query in memory, moves a current record over them and writes changes to a
 * single table back by rowid. The values lie row by row in cells_, with rowids_ and deleted_ in
 * step; pos_ is an index into these raw rows, and a deleted row is only marked, so positions never
 * shift. Reads check the current record and fetch its chunk first if needed. A write starts with
 * AddNew or Edit, collects stored values in buffer_ through Assign, and Update sends the assigned
 * columns and brings the rows in memory into line. Moving the current record drops an edit not yet
 * saved.
 */
#include "platform/dao/Recordset.h"
#include "platform/dao/Connection.h"
#include <sqlite3.h>
#include <algorithm>

namespace tb::dao {

namespace {

// Doubles quotes inside the name, so a"b becomes "a""b" and SQLite reads it as one identifier.
QString QuoteName(const QString &name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

} // namespace

// ---- Field ----

QString Field::Name() const { rs_->Check(); return rs_->columns_[static_cast<size_t>(index_)].name; }
vb::Variant Field::Value() const { return rs_->Read(index_); }
void Field::SetValue(const vb::Variant &value) { rs_->Assign(index_, value); }
ColumnType Field::Type() const { rs_->Check(); return rs_->columns_[static_cast<size_t>(index_)].type; }
QString Field::DeclaredType() const { rs_->Check(); return rs_->columns_[static_cast<size_t>(index_)].declared; }
QString Field::SourceTable() const { rs_->Check(); return rs_->columns_[static_cast<size_t>(index_)].table; }

// ---- Recordset ----

Recordset::Recordset() = default;
// Defaulted here and not in the header, where Pager is only declared: the unique_ptr needs the
// complete type to destroy it.
Recordset::~Recordset() = default;
Recordset::Recordset(Recordset &&) noexcept = default;
Recordset &Recordset::operator=(Recordset &&) noexcept = default;

// table_ and conn_ stay empty, which makes the result read-only, and without a pager Fetch has
// nothing to do. The first row is current; with no rows the recordset starts at EOF.
Recordset Recordset::FromRows(const QStringList &names, std::vector<std::vector<vb::Variant>> rows)
{
    Recordset rs;
    for (const QString &n : names) {
        Column c;
        c.name = n;
        const QString lower = n.toLower();
        if (!rs.byName_.contains(lower)) rs.byName_.insert(lower, static_cast<int>(rs.columns_.size()));
        rs.lowerNames_.push_back(lower);
        rs.columns_.push_back(std::move(c));
    }
    for (auto &row : rows) {
        // A short row is filled up and a long one cut to the number of names: cells are found at
        // row * columns + field, so one row of another length would shift those after it.
        row.resize(static_cast<size_t>(names.size()));
        for (auto &v : row) rs.cells_.push_back(std::move(v));
        rs.rowids_.push_back(-1);
        rs.deleted_.push_back(false);
    }
    rs.rows_ = rs.live_ = rs.fetched_ = static_cast<int>(rows.size());
    rs.open_ = true;
    return rs;
}

// Does nothing for a row already read, one out of range, or a recordset without a pager. The
// connection is held weakly, so a chunk asked for after it is gone raises an error, while rows
// already read stay readable.
void Recordset::Fetch(int row) const
{
    if (!pager_ || row < fetched_ || row >= rows_) return;
    std::shared_ptr<Connection> conn = conn_.lock();
    if (!conn) throw Error(errObjectInvalid, DescriptionOf(errObjectInvalid));
    // Reading a chunk changes what is held, not what the recordset is.
    conn->FetchChunks(const_cast<Recordset &>(*this), row);
}

void Recordset::FetchAll()
{
    Check();
    // Asking for the last row brings in the ones before it too.
    if (rows_ > 0) Fetch(rows_ - 1);
}

// The recordset's own writes change which rows the later chunks would return (a new row, a
// deleted one, an edited sort key): the rest is read first, so no row is lost or shown twice.
void Recordset::FetchAllForWrite() { FetchAll(); }

void Recordset::Check() const
{
    if (!open_) throw Error(errObjectInvalid, DescriptionOf(errObjectInvalid));
}

void Recordset::CheckCurrent() const
{
    Check();
    // A new record has no row yet; Read takes its values from the buffer.
    if (mode_ == Mode::AddNew) return;
    // Once no live record is left this error comes before the deleted one: after deleting the only
    // row, a read raises errNoCurrentRecord, not errRecordDeleted.
    if (pos_ < 0 || pos_ >= rows_ || live_ == 0) throw Error(errNoCurrentRecord, DescriptionOf(errNoCurrentRecord));
    Fetch(pos_);
    // Tested again because rows_ can change during a fetch, and deleted_ must not be indexed past
    // its end.
    if (pos_ >= rows_) throw Error(errNoCurrentRecord, DescriptionOf(errNoCurrentRecord));
    if (deleted_[static_cast<size_t>(pos_)]) throw Error(errRecordDeleted, DescriptionOf(errRecordDeleted));
}

// With no live record both EOF and BOF are true, wherever pos_ stands. A deleted current record
// among live ones is neither.
bool Recordset::EOF() const { Check(); return live_ == 0 || pos_ >= rows_; }
bool Recordset::BOF() const { Check(); return live_ == 0 || pos_ < 0; }
int Recordset::RecordCount() const { Check(); return live_; }

// Finds the nearest row not deleted, starting with `from` itself. With rows 0 to 3 and row 1
// deleted, NextLive(1, 1) gives 2 and NextLive(1, -1) gives 0. Running off the end gives rows_
// (EOF) or -1 (BOF).
int Recordset::NextLive(int from, int step) const
{
    // Rows not read yet cannot have been deleted through this recordset.
    for (int i = from; i >= 0 && i < rows_; i += step)
        if (i >= fetched_ || !deleted_[static_cast<size_t>(i)]) return i;
    return step > 0 ? rows_ : -1;
}

void Recordset::MoveFirst()
{
    Check();
    CancelUpdate();
    if (live_ == 0) throw Error(errNoCurrentRecord, DescriptionOf(errNoCurrentRecord));
    pos_ = NextLive(0, 1);
}

void Recordset::MoveLast()
{
    Check();
    CancelUpdate();
    if (live_ == 0) throw Error(errNoCurrentRecord, DescriptionOf(errNoCurrentRecord));
    // Only the position moves; in a chunked recordset the last row is read when a value is asked
    // for.
    pos_ = NextLive(rows_ - 1, -1);
}

void Recordset::MoveNext()
{
    Check();
    // The pending edit is dropped before the EOF test, so it is lost even when the move raises.
    CancelUpdate();
    if (EOF()) throw Error(errNoCurrentRecord, DescriptionOf(errNoCurrentRecord));
    pos_ = NextLive(pos_ + 1, 1);
}

void Recordset::MovePrevious()
{
    Check();
    CancelUpdate();
    if (BOF()) throw Error(errNoCurrentRecord, DescriptionOf(errNoCurrentRecord));
    // From EOF, pos_ is rows_, so the search starts at the last row.
    pos_ = NextLive(pos_ - 1, -1);
}

// Counts the live rows before the current one; rows not read yet count as live. With row 1 of 4
// deleted, raw row 2 has position 1.
int Recordset::AbsolutePosition() const
{
    Check();
    if (pos_ < 0 || pos_ >= rows_ || (pos_ < fetched_ && deleted_[static_cast<size_t>(pos_)])) return -1;
    if (live_ == rows_) return pos_;
    int n = 0;
    for (int i = 0; i < pos_; ++i) n += i < fetched_ && deleted_[static_cast<size_t>(i)] ? 0 : 1;
    return n;
}

void Recordset::SetAbsolutePosition(int position)
{
    Check();
    // Tested before CancelUpdate: a position out of range leaves a pending edit as it was.
    if (position < -1 || position > live_) throw Error(errNoCurrentRecord, DescriptionOf(errNoCurrentRecord));
    CancelUpdate();
    if (position == -1 || position == live_) {
        pos_ = position == -1 ? -1 : rows_;
        return;
    }
    if (live_ == rows_) {
        pos_ = position;
        return;
    }
    // n is the live position of row i. With row 1 deleted, position 1 passes row 0 (n = 0), skips
    // row 1 and stops at raw row 2.
    for (int i = 0, n = -1; i < rows_; ++i) {
        if (i < fetched_ && deleted_[static_cast<size_t>(i)]) continue;
        if (++n == position) {
            pos_ = i;
            return;
        }
    }
}

int Recordset::RawRecordCount() const { Check(); return rows_; }

int Recordset::Bookmark() const
{
    // A deleted current record still has its bookmark (it stays current until a move).
    Check();
    if (mode_ == Mode::AddNew || pos_ < 0 || pos_ >= rows_) throw Error(errNoCurrentRecord, DescriptionOf(errNoCurrentRecord));
    return pos_;
}

void Recordset::SetBookmark(int bookmark)
{
    Check();
    if (bookmark < 0 || bookmark >= rows_) throw Error(errNoCurrentRecord, DescriptionOf(errNoCurrentRecord));
    CancelUpdate();
    // Comes after CancelUpdate, so a bookmark of a deleted record ends the pending edit though the
    // current record stays.
    if (IsDeleted(bookmark)) throw Error(errRecordDeleted, DescriptionOf(errRecordDeleted));
    pos_ = bookmark;
}

bool Recordset::IsDeleted(int bookmark) const
{
    Check();
    return bookmark >= 0 && bookmark < fetched_ && deleted_[static_cast<size_t>(bookmark)];
}

vb::Variant Recordset::ValueAt(int bookmark, int field) const { return CellAt(bookmark, field); }

// Takes no notice of deleted_: the cells of a deleted record are kept and can still be read by
// bookmark.
const vb::Variant &Recordset::CheckedCellAt(int bookmark, int field) const
{
    Check();
    if (field < 0 || field >= FieldCount()) throw Error(errItemNotFound, DescriptionOf(errItemNotFound));
    if (bookmark < 0 || bookmark >= rows_) throw Error(errNoCurrentRecord, DescriptionOf(errNoCurrentRecord));
    Fetch(bookmark);
    if (bookmark >= rows_) throw Error(errNoCurrentRecord, DescriptionOf(errNoCurrentRecord));
    return cells_[static_cast<size_t>(bookmark) * columns_.size() + static_cast<size_t>(field)];
}

int64_t Recordset::RowId(int bookmark) const
{
    Check();
    if (table_.isEmpty() || bookmark < 0 || bookmark >= rows_) return -1;
    Fetch(bookmark);
    return bookmark < fetched_ ? rowids_[static_cast<size_t>(bookmark)] : -1;
}

namespace {

// `lower` equals name.toLower(), for a name of plain ASCII letters, without making the lower-case copy.
bool EqualsFolded(const QString &lower, const QString &name)
{
    if (lower.size() != name.size()) return false;
    const QChar *a = lower.constData(), *b = name.constData();
    for (qsizetype i = 0; i < name.size(); ++i) {
        char16_t c = b[i].unicode();
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + (u'a' - u'A'));
        if (a[i].unicode() != c) return false;
    }
    return true;
}

// Chooses the way FieldIndex compares: EqualsFolded folds only A to Z, so other names need toLower
// and the hash.
bool IsAscii(const QString &s)
{
    for (const QChar c : s)
        if (c.unicode() >= 0x80) return false;
    return true;
}

} // namespace

int Recordset::FieldIndex(const QString &name) const
{
    // Called for every field of every row: a scan of the columns in order (the first of equal
    // names wins, as in byName_) instead of a lower-case copy and a hash per call.
    if (IsAscii(name)) {
        const auto it = std::find_if(lowerNames_.begin(), lowerNames_.end(),
                                     [&](const QString &lower) { return EqualsFolded(lower, name); });
        if (it != lowerNames_.end()) return static_cast<int>(it - lowerNames_.begin());
    } else if (const auto it = byName_.constFind(name.toLower()); it != byName_.constEnd()) {
        return it.value();
    }
    // Reached only when no column has the full name, so a column whose own name holds a dot is
    // found first. The last dot splits: "[Orders].[ID]" becomes table Orders and column ID once
    // strip has taken the brackets off.
    const int dot = static_cast<int>(name.lastIndexOf(QLatin1Char('.')));
    if (dot > 0) {
        QString table = name.left(dot), column = name.mid(dot + 1);
        auto strip = [](QString s) {
            if (s.startsWith(QLatin1Char('[')) && s.endsWith(QLatin1Char(']'))) s = s.mid(1, s.size() - 2);
            return s;
        };
        table = strip(table);
        column = strip(column);
        for (size_t i = 0; i < columns_.size(); ++i) {
            const Column &c = columns_[i];
            // The column may be given by its name in the result or in its table, so a renamed
            // column is found under both.
            if (c.table.compare(table, Qt::CaseInsensitive) == 0 &&
                (c.name.compare(column, Qt::CaseInsensitive) == 0 || c.origin.compare(column, Qt::CaseInsensitive) == 0))
                return static_cast<int>(i);
        }
    }
    return -1;
}

// The Field holds a pointer to this recordset and a column index, no row: it follows the current
// record, and must not outlive the recordset.
Field Recordset::Fields(const QString &name)
{
    Check();
    const int i = FieldIndex(name);
    if (i < 0) throw Error(errItemNotFound, DescriptionOf(errItemNotFound) + QStringLiteral(" (") + name + QLatin1Char(')'));
    return Field(this, i);
}

vb::Variant Recordset::Value(const QString &name) const
{
    Check();
    const int i = FieldIndex(name);
    if (i < 0) throw Error(errItemNotFound, DescriptionOf(errItemNotFound) + QStringLiteral(" (") + name + QLatin1Char(')'));
    return Read(i);
}

QString Recordset::FieldName(int index) const
{
    Check();
    if (index < 0 || index >= FieldCount()) throw Error(errItemNotFound, DescriptionOf(errItemNotFound));
    return columns_[static_cast<size_t>(index)].name;
}

Field Recordset::Fields(int index)
{
    Check();
    if (index < 0 || index >= FieldCount()) throw Error(errItemNotFound, DescriptionOf(errItemNotFound));
    return Field(this, index);
}

// While editing, an assigned column shows its pending value and the others the row's own. In
// AddNew an unassigned column reads as Null; a default from the table shows only after Update.
vb::Variant Recordset::Read(int index) const
{
    CheckCurrent();
    const size_t i = static_cast<size_t>(index);
    if (mode_ != Mode::None && (mode_ == Mode::AddNew || assigned_[i])) {
        if (mode_ == Mode::AddNew && !assigned_[i]) return vb::Null;
        return FromStored(columns_[i].type, buffer_[i]);
    }
    return Cell(pos_, index);
}

void Recordset::Assign(int index, const vb::Variant &value)
{
    Check();
    if (mode_ == Mode::None) throw Error(errUpdateWithoutEdit, DescriptionOf(errUpdateWithoutEdit));
    const Column &c = columns_[static_cast<size_t>(index)];
    // Only columns that come straight from the updatable table can be written; an expression has
    // no origin column to name in the SQL.
    if (c.table.compare(table_, Qt::CaseInsensitive) != 0 || c.origin.isEmpty())
        throw Error(errFieldNotUpdatable, DescriptionOf(errFieldNotUpdatable));
    // The conversion may raise; assigned_ is set only after it, so a refused value is not sent by
    // Update.
    buffer_[static_cast<size_t>(index)] = ToStored(c.type, value, c.name);
    assigned_[static_cast<size_t>(index)] = true;
}

void Recordset::AddNew()
{
    Check();
    if (table_.isEmpty()) throw Error(errReadOnly, DescriptionOf(errReadOnly));
    if (conn_.expired()) throw Error(errObjectInvalid, DescriptionOf(errObjectInvalid));
    // Update appends the new row's cells at the end of cells_, which is its right place only once
    // the rows before it are all there.
    FetchAllForWrite();
    mode_ = Mode::AddNew;
    buffer_.assign(columns_.size(), vb::Variant(vb::Null));
    assigned_.assign(columns_.size(), false);
}

void Recordset::Edit()
{
    Check();
    if (table_.isEmpty()) throw Error(errReadOnly, DescriptionOf(errReadOnly));
    if (conn_.expired()) throw Error(errObjectInvalid, DescriptionOf(errObjectInvalid));
    // CheckCurrent lets AddNew mode pass without looking at a row, so the mode is reset first;
    // otherwise Edit after AddNew could start without a current record.
    mode_ = Mode::None;
    CheckCurrent();
    FetchAllForWrite();
    mode_ = Mode::Edit;
    buffer_.assign(columns_.size(), vb::Variant(vb::Null));
    assigned_.assign(columns_.size(), false);
}

// Makes no check and can be called with nothing pending. The prepared INSERT text is kept for the
// next added row.
void Recordset::CancelUpdate()
{
    mode_ = Mode::None;
    buffer_.clear();
    assigned_.clear();
}

void Recordset::Update()
{
    Check();
    if (mode_ == Mode::None) throw Error(errUpdateWithoutEdit, DescriptionOf(errUpdateWithoutEdit));
    std::shared_ptr<Connection> conn = conn_.lock();
    if (!conn) throw Error(errObjectInvalid, DescriptionOf(errObjectInvalid));

    // Values are collected in column order, the same order assignedNames uses, so each ? meets its
    // own value.
    Params params;
    for (size_t i = 0; i < columns_.size(); ++i)
        if (assigned_[i]) params.push_back(buffer_[i]);
    auto assignedNames = [&] {
        QStringList names;
        for (size_t i = 0; i < columns_.size(); ++i)
            if (assigned_[i]) names << QuoteName(columns_[i].origin);
        return names;
    };
    if (mode_ == Mode::Edit) {
        // An Edit with nothing assigned sends no statement and simply ends.
        if (!params.empty()) {
            const QStringList names = assignedNames();
            // For columns A and B this reads SET "A" = ?, "B" = ? WHERE rowid = ?; the join
            // supplies each "= ?" but the last, and the rowid must be the last parameter.
            const QString sql = QStringLiteral("UPDATE ") + QuoteName(table_) + QStringLiteral(" SET ") +
                                names.join(QStringLiteral(" = ?, ")) + QStringLiteral(" = ? WHERE rowid = ?");
            params.push_back(rowids_[static_cast<size_t>(pos_)]);
            // No row changed means the record is gone from the table. The error leaves the edit
            // open and the cells untouched.
            if (conn->Exec(sql, params) == 0) throw Error(errRecordDeleted, DescriptionOf(errRecordDeleted));
            for (size_t i = 0; i < columns_.size(); ++i)
                if (assigned_[i]) Cell(pos_, static_cast<int>(i)) = FromStored(columns_[i].type, buffer_[i]);
            // A column shown twice (or under two names) follows the write as well.
            for (size_t i = 0; i < columns_.size(); ++i) {
                // compare gives nonzero for a different table, so this skips columns of other
                // tables as well as expressions and those already written.
                if (assigned_[i] || columns_[i].origin.isEmpty() || columns_[i].table.compare(table_, Qt::CaseInsensitive)) continue;
                for (size_t j = 0; j < columns_.size(); ++j)
                    if (assigned_[j] && columns_[j].origin.compare(columns_[i].origin, Qt::CaseInsensitive) == 0)
                        Cell(pos_, static_cast<int>(i)) = FromStored(columns_[i].type, buffer_[j]);
            }
        }
        CancelUpdate();
        return;
    }

    // The text is made again only when the set of assigned columns differs from the last insert.
    if (insertSql_.isEmpty() || insertColumns_ != assigned_) {
        insertColumns_ = assigned_;
        const QStringList names = assignedNames();
        // SQLite accepts no empty column list, so a record with nothing assigned is added with
        // DEFAULT VALUES.
        insertSql_ = names.isEmpty()
                         ? QString(QStringLiteral("INSERT INTO ") + QuoteName(table_) + QStringLiteral(" DEFAULT VALUES"))
                         : QString(QStringLiteral("INSERT INTO ") + QuoteName(table_) + QStringLiteral(" (") + names.join(QStringLiteral(", ")) +
                                   QStringLiteral(") VALUES (") + QStringList(names.size(), QStringLiteral("?")).join(QStringLiteral(", ")) +
                                   QStringLiteral(")"));
    }
    conn->Exec(insertSql_, params);
    // Must follow the INSERT directly: another insert on this connection would replace the value.
    const int64_t rowid = sqlite3_last_insert_rowid(conn->db());

    // Read the new row back so defaults and the stored form of each value show.
    if (readBackSql_.isEmpty()) {
        QStringList select;
        readBackTypes_.clear();
        for (const Column &c : columns_) {
            const bool own = !(c.origin.isEmpty() || c.table.compare(table_, Qt::CaseInsensitive));
            // NULL stands in for a column that is not the table's own, so the values read back
            // keep the order of columns_.
            select << (own ? QuoteName(c.origin) : QStringLiteral("NULL"));
            readBackTypes_.push_back(c.type);
        }
        readBackSql_ = QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + QuoteName(table_) +
                       QStringLiteral(" WHERE rowid = ?");
    }
    std::vector<vb::Variant> back;
    const bool found = conn->ReadRow(readBackSql_, {rowid}, readBackTypes_, back);
    // One value per column goes in even if the row was not found (Nulls then), to keep the rows
    // aligned.
    for (size_t i = 0; i < columns_.size(); ++i)
        cells_.push_back(found && i < back.size() ? std::move(back[i]) : vb::Variant(vb::Null));
    // Noted before rows_ grows. With 3 rows and pos_ = 3 the new row gets bookmark 3, so pos_ must
    // go to 4 to stay at EOF. Otherwise the current record stays where it was; the new row does
    // not become current.
    const bool atEOF = pos_ >= rows_;
    rowids_.push_back(rowid);
    deleted_.push_back(false);
    ++fetched_;
    ++rows_;
    ++live_;
    if (atEOF) pos_ = rows_;
    CancelUpdate();
}

void Recordset::Delete()
{
    Check();
    if (table_.isEmpty()) throw Error(errReadOnly, DescriptionOf(errReadOnly));
    // Leaves AddNew mode first, so that CheckCurrent really tests the row to be deleted.
    CancelUpdate();
    CheckCurrent();
    FetchAllForWrite();
    std::shared_ptr<Connection> conn = conn_.lock();
    if (!conn) throw Error(errObjectInvalid, DescriptionOf(errObjectInvalid));
    conn->Exec(QStringLiteral("DELETE FROM ") + QuoteName(table_) + QStringLiteral(" WHERE rowid = ?"),
               {rowids_[static_cast<size_t>(pos_)]});
    // Marked only after the statement has run, so an error leaves the record live. Cells and rowid
    // stay in place to keep the bookmarks of the other rows valid.
    deleted_[static_cast<size_t>(pos_)] = true;
    --live_;
}

// Afterwards Check raises for most calls. columns_ is kept, so FieldCount and FieldIndex still
// answer.
void Recordset::Close()
{
    open_ = false;
    mode_ = Mode::None;
    cells_.clear();
    rowids_.clear();
    deleted_.clear();
    pager_.reset();
    rows_ = live_ = fetched_ = 0;
}

} // namespace tb::dao
