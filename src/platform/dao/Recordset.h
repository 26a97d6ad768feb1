#pragma once
// A materialised query result with a current record. Values come back by the columns' declared
// types (SINGLE -> float, CURRENCY -> vb::Currency, BOOLEAN -> bool, DATETIME -> QDateTime, LONG ->
// int32_t, INTEGER -> int16_t, BYTE -> uint8_t, TEXT -> QString; Null stays Null); expressions come
// back as SQLite stored them (integers as int32_t when they fit, a text shaped like a stored date
// as QDateTime).
//
// A recordset over one table is updatable by rowid (AddNew/Edit, assign fields, Update; Delete);
// over a join, a view or a grouped query it is read-only (3027). A field assignment that breaks the
// column's type or length raises at once (3163 too long, 3464 type mismatch, 3349 out of range).
//
// A recordset opened in chunks (Database::OpenRecordsetInChunks) knows its record count from the
// start but reads its rows only as they are reached, a chunk per query, so a grid over a table of a
// million rows shows its first page without reading the rest. Each chunk runs to its end: no
// statement stays open between calls, so the recordset never holds a read lock that would keep
// another workstation from committing, nor delays the commit of this connection's own writes.
// Rows another workstation adds or deletes meanwhile can shift the chunks not yet read, as with any
// paged view; the recordset's own writes read the remaining rows first so they never do.
//
//   dao::Recordset rs = dbMain.OpenRecordset("SELECT * FROM Ze18Product WHERE ProductID = ?", {id});
//   if (!rs.EOF()) { rs.Edit(); rs("OnHandQty") = 5.0f; rs.Update(); }
#include "platform/dao/DaoError.h"
#include "platform/dao/FieldType.h"
#include "platform/vb/Variant.h"
#include <QHash>
#include <QStringList>
#include <QString>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

// The C library's EOF macro would swallow the recordset's EOF(); code that needs the C value can
// use std::char_traits<char>::eof().
#ifdef EOF
#undef EOF
#endif

namespace tb::dao {

class Connection;
class Recordset;

// The read values, row-major, in fixed blocks: a large result neither moves its values while it
// grows nor asks the system for fresh pages on every query (blocks stay below the allocator's
// mapping threshold and are reused). The first values go to a small head of their own, so the many
// one-row lookups and added rows do not make and clear a whole block each.
class CellStore {
public:
    CellStore() = default;
    CellStore(CellStore &&o) noexcept
        : head_(std::move(o.head_)), blocks_(std::move(o.blocks_)), size_(std::exchange(o.size_, 0)) {}
    CellStore &operator=(CellStore &&o) noexcept
    {
        if (this != &o) {
            clear();
            head_ = std::move(o.head_);
            blocks_ = std::move(o.blocks_);
            size_ = std::exchange(o.size_, 0);
        }
        return *this;
    }
    ~CellStore() { clear(); }

    void push_back(vb::Variant v) { emplace_back([&] { return std::move(v); }); }
    // Builds the value where it is kept (`make` returns it): a cell read from a row goes straight
    // into its place, neither made empty first nor moved there after.
    template <typename Make> void emplace_back(Make &&make)
    {
        Slot *slot;
        if (size_ < kHead) {
            if (!head_) head_.reset(new Slot[kHead]);
            slot = &head_[size_];
        } else {
            const size_t at = size_ - kHead;
            if ((at >> kShift) == blocks_.size()) blocks_.emplace_back(new Slot[kBlock]);
            slot = &blocks_[at >> kShift][at & (kBlock - 1)];
        }
        new (slot->bytes) vb::Variant(make());
        ++size_;
    }
    vb::Variant &operator[](size_t i) { return *At(i); }
    const vb::Variant &operator[](size_t i) const { return *const_cast<CellStore *>(this)->At(i); }
    size_t size() const { return size_; }
    void clear()
    {
        for (size_t i = 0; i < size_; ++i) At(i)->~Variant();
        size_ = 0;
        head_.reset();
        blocks_.clear();
    }

private:
    static constexpr size_t kHead = 64;
    static constexpr size_t kShift = 11;
    static constexpr size_t kBlock = size_t(1) << kShift;
    // Room for one value, made only when a value goes there.
    struct Slot {
        alignas(vb::Variant) unsigned char bytes[sizeof(vb::Variant)];
    };
    vb::Variant *At(size_t i)
    {
        Slot &s = i < kHead ? head_[i] : blocks_[(i - kHead) >> kShift][(i - kHead) & (kBlock - 1)];
        return std::launder(reinterpret_cast<vb::Variant *>(s.bytes));
    }
    std::unique_ptr<Slot[]> head_;
    std::vector<std::unique_ptr<Slot[]>> blocks_;
    size_t size_ = 0;
};

// A field of the current record (a light proxy: recordset and column).
class Field {
public:
    Field(Recordset *rs, int index) : rs_(rs), index_(index) {}
    QString Name() const;
    vb::Variant Value() const;                  // 3021 without a current record
    void SetValue(const vb::Variant &value);    // only between AddNew/Edit and Update (3020)
    Field &operator=(const vb::Variant &value) { SetValue(value); return *this; }
    Field &operator=(const Field &) = delete;   // write rs("A") = rs("B").Value()
    Field(const Field &) = default;
    ColumnType Type() const;
    int Size() const { return Type().Size; }
    QString DeclaredType() const;               // as the schema states it: "TEXT(25)"; "" for an expression
    QString SourceTable() const;                // "" for an expression
    int Index() const { return index_; }
private:
    Recordset *rs_;
    int index_;
};

class Recordset {
public:
    Recordset();
    ~Recordset();
    Recordset(Recordset &&) noexcept;
    Recordset &operator=(Recordset &&) noexcept;
    Recordset(const Recordset &) = delete;
    Recordset &operator=(const Recordset &) = delete;

    // Rows of the program's own making, not tied to a database (unbound report layouts, tests):
    // read-only, the columns untyped (values come back as given).
    static Recordset FromRows(const QStringList &names, std::vector<std::vector<vb::Variant>> rows);

    bool EOF() const;
    bool BOF() const;
    int RecordCount() const;                    // the whole result, less deleted records
    void MoveFirst();
    void MoveLast();
    void MoveNext();                            // 3021 when already at EOF
    void MovePrevious();                        // 3021 when already at BOF
    int AbsolutePosition() const;               // 0-based, -1 without a current record
    // Moves to the record at that 0-based position among the live records; RecordCount() moves
    // past the last one (EOF), -1 before the first (BOF); anything else raises 3021.
    void SetAbsolutePosition(int position);

    // Bookmarks: every record of the result keeps its bookmark (0 .. RawRecordCount()-1) for the
    // recordset's life, deleted ones included, whatever is read or deleted around it.
    int RawRecordCount() const;                 // every record of the result, deleted ones too
    int Bookmark() const;                       // of the current record (deleted or not); 3021 without one
    void SetBookmark(int bookmark);             // 3021 out of range, 3167 for a deleted record
    bool IsDeleted(int bookmark) const;
    vb::Variant ValueAt(int bookmark, int field) const;   // without moving; no edit buffer
    // The same without a copy: valid until the recordset reads more rows or changes. A report
    // binds every box of every row through here: a cell of a recordset read whole is found inline.
    const vb::Variant &CellAt(int bookmark, int field) const
    {
        if (open_ && !pager_ && field >= 0 && field < FieldCount() && bookmark >= 0 && bookmark < rows_)
            return cells_[static_cast<size_t>(bookmark) * columns_.size() + static_cast<size_t>(field)];
        return CheckedCellAt(bookmark, field);
    }
    int64_t RowId(int bookmark) const;          // the table's rowid; -1 on a read-only recordset
    // Rows read so far (all of them unless opened in chunks), and reading the rest at once.
    int FetchedCount() const { return fetched_; }
    void FetchAll();
    void FetchThrough(int bookmark) const { Check(); Fetch(bookmark); }

    int FieldCount() const { return static_cast<int>(columns_.size()); }
    // By name, case-insensitive; the first of equal names (joins); "Table.Column" picks the column
    // of that table. 3265 when there is none.
    Field Fields(const QString &name);
    Field Fields(int index);
    Field operator()(const QString &name) { return Fields(name); }
    vb::Variant Value(const QString &name) const;   // of the current record: Fields(name).Value()
    int FieldIndex(const QString &name) const;  // -1 when there is none
    QString FieldName(int index) const;         // 3265 out of range

    bool Updatable() const { return !table_.isEmpty(); }
    void AddNew();
    void Edit();                                // 3021 without a current record
    void Update();                              // 3020 without AddNew/Edit
    void CancelUpdate();
    void Delete();                              // the current record; it stays current until a Move
    int EditMode() const { return static_cast<int>(mode_); }   // 0 none, 1 Edit, 2 AddNew
    void Close();
    bool IsOpen() const { return open_; }

private:
    friend class Field;
    friend class Connection;
    struct Column {
        QString name;
        QString table;      // origin table, "" for an expression
        QString origin;     // origin column name
        QString declared;   // the declared type as written, "" for an expression
        ColumnType type;
    };
    enum class Mode { None = 0, Edit = 1, AddNew = 2 };

    struct Pager;   // the query of a recordset opened in chunks, until its last chunk is read
    vb::Variant Read(int index) const;
    void Fetch(int bookmark) const;           // reads chunks until that row is in
    const vb::Variant &CheckedCellAt(int bookmark, int field) const;   // CellAt's errors and chunks
    void FetchAllForWrite();
    void Assign(int index, const vb::Variant &value);
    void Check() const;
    void CheckCurrent() const;
    int NextLive(int from, int step) const;
    vb::Variant &Cell(int row, int col) { Fetch(row); return cells_[static_cast<size_t>(row) * columns_.size() + col]; }
    const vb::Variant &Cell(int row, int col) const { Fetch(row); return cells_[static_cast<size_t>(row) * columns_.size() + col]; }

    std::weak_ptr<Connection> conn_;
    std::vector<Column> columns_;
    QHash<QString, int> byName_;              // lower-case name -> first index
    std::vector<QString> lowerNames_;         // per column, lower-case
    // The rows read so far: a chunked recordset fills them as they are reached.
    mutable CellStore cells_;                 // row-major, read values
    mutable std::vector<int64_t> rowids_;     // per row when updatable
    mutable std::vector<bool> deleted_;       // per row read
    mutable int fetched_ = 0;
    mutable std::unique_ptr<Pager> pager_;
    mutable int rows_ = 0;                    // every row of the result (known before they are read)
    mutable int live_ = 0;
    int pos_ = 0;                             // -1 = BOF, rows_ = EOF
    bool open_ = false;
    QString table_;                           // the updatable table, "" = read-only
    Mode mode_ = Mode::None;
    std::vector<vb::Variant> buffer_;         // stored values being edited
    std::vector<bool> assigned_;
    // Rows added one after another assign the same columns: their statements are made once.
    std::vector<bool> insertColumns_;
    QString insertSql_;
    QString readBackSql_;
    std::vector<ColumnType> readBackTypes_;
};

} // namespace tb::dao
