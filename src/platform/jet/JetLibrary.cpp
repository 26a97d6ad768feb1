// The calls into libmdb. They run only in a reading child (see JetFile.cpp), never in the program
// itself: the library trusts the file's page structure.
#include "platform/jet/JetWire.h"

#include <mdbtools.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <vector>

namespace tb::jet::detail {

// Loops until the whole buffer is out, since a pipe may take fewer bytes than offered. The buffer
// is cleared only after the last byte; when this returns false it still holds everything.
bool WireOut::Flush()
{
    const char *p = buf_.data();
    size_t left = buf_.size();
    while (left > 0) {
        const ssize_t n = ::write(fd_, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        left -= static_cast<size_t>(n);
    }
    buf_.clear();
    return true;
}

namespace {

// Text and memo values may be long: the bind buffers hold a whole memo as UTF-8.
constexpr size_t kBindSize = 1 << 20;

// On failure the error record is already in out, so a caller that gets null only has to return. On
// success the caller owns the handle and must close it on every path.
MdbHandle *OpenReadOnly(const char *path, WireOut &out)
{
    MdbHandle *mdb = mdb_open(path, MDB_NOFLAGS);   // O_RDONLY: the file is never written
    if (!mdb) {
        out.U8(kError);
        out.Str("the reading library cannot open it");
        return nullptr;
    }
    if (!mdb_read_catalog(mdb, MDB_TABLE)) {
        out.U8(kError);
        out.Str("its table catalogue cannot be read");
        mdb_close(mdb);
        return nullptr;
    }
    return mdb;
}

bool IsUserTable(MdbCatalogEntry *e) { return e->object_type == MDB_TABLE && !mdb_is_system_table(e); }

} // namespace

// Sends one record per user table: kTable, name, column count, then name, type and size of each
// column. A table whose columns cannot be read ends the list with an error record, after the
// tables already sent.
void ListTables(const char *path, WireOut &out)
{
    MdbHandle *mdb = OpenReadOnly(path, out);
    if (!mdb) return;
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto *e = static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb->catalog, i));
        if (!IsUserTable(e)) continue;
        MdbTableDef *t = mdb_read_table(e);
        if (!t || !mdb_read_columns(t)) {
            out.U8(kError);
            out.Str((std::string("the columns of table ") + e->object_name + " cannot be read").c_str());
            if (t) mdb_free_tabledef(t);
            mdb_close(mdb);
            return;
        }
        out.U8(kTable);
        out.Str(e->object_name);
        out.I32(static_cast<int32_t>(t->num_cols));
        for (unsigned c = 0; c < t->num_cols; ++c) {
            auto *col = static_cast<MdbColumn *>(g_ptr_array_index(t->columns, c));
            out.Str(col->name);
            out.I32(col->col_type);
            out.I32(col->col_size);
        }
        mdb_free_tabledef(t);
    }
    mdb_close(mdb);
}

void DumpRows(const char *path, const char *table, WireOut &out)
{
    MdbHandle *mdb = OpenReadOnly(path, out);
    if (!mdb) return;
    // Must equal the size of the buffers bound below, as the library may write up to this many
    // bytes into each.
    mdb_set_bind_size(mdb, kBindSize);
    MdbTableDef *t = nullptr;
    for (unsigned i = 0; i < mdb->num_catalog && !t; ++i) {
        auto *e = static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb->catalog, i));
        if (IsUserTable(e) && std::string(e->object_name) == table) t = mdb_read_table(e);
    }
    // A null t means either that no user table has exactly this name or that its definition could
    // not be read. The column limit guards the fields array below, which has MDB_MAX_COLS entries.
    if (!t || !mdb_read_columns(t) || t->num_cols > MDB_MAX_COLS) {
        out.U8(kError);
        out.Str((std::string("its table ") + table + " cannot be read").c_str());
        if (t) mdb_free_tabledef(t);
        mdb_close(mdb);
        return;
    }
    const unsigned cols = t->num_cols;
    // Texts come through the library's conversion (the file's code page, Jet 4's Unicode
    // compression); every other type is taken from its stored bytes.
    std::vector<std::vector<char>> text(cols);
    std::vector<int> textLen(cols, 0);
    std::vector<int> type(cols);
    for (unsigned c = 0; c < cols; ++c) {
        auto *col = static_cast<MdbColumn *>(g_ptr_array_index(t->columns, c));
        type[c] = col->col_type;
        const bool asText = type[c] == MDB_TEXT || type[c] == MDB_MEMO || type[c] == MDB_NUMERIC ||
                            type[c] == MDB_REPID || type[c] == MDB_BINARY;
        if (!asText) continue;
        // An empty vector marks a column that is not bound; the default case below relies on that.
        // The library keeps the data pointer, so these vectors must not be resized while rows are
        // fetched.
        text[c].assign(kBindSize, '\0');
        mdb_bind_column(t, static_cast<int>(c) + 1, text[c].data(), &textLen[c]);
    }
    std::vector<MdbField> fields(MDB_MAX_COLS);
    mdb_rewind_table(t);
    while (mdb_fetch_row(t)) {
        int start = 0;
        size_t size = 0;
        // The fetch has already moved cur_row past the row it converted, so cur_row 1 means row 0
        // of the page. The row is located and split again to reach the stored bytes of the unbound
        // types.
        if (t->cur_row == 0 || mdb_find_row(mdb, static_cast<int>(t->cur_row) - 1, &start, &size) != 0 ||
            mdb_crack_row(t, start, size, fields.data()) < static_cast<int>(cols)) {
            out.U8(kError);
            out.Str((std::string("a row of table ") + table + " cannot be read").c_str());
            break;
        }
        // The row is collected apart and joined to out only when complete, so a damaged value in a
        // later column leaves no half row ahead of the error record.
        WireOut row;
        row.U8(kRow);
        bool whole = true;
        for (unsigned c = 0; c < cols && whole; ++c) {
            const MdbField &f = fields[c];
            const unsigned char *p = static_cast<const unsigned char *>(f.value);
            // The value must be long enough for its type and lie inside the page buffer: with a
            // buffer of 4096 bytes, a 4-byte value starting at 4094 would end at 4098 and is
            // refused.
            auto fits = [&](int n) { return p && f.siz >= n && f.start >= 0 && f.start + n <= static_cast<int>(sizeof mdb->pg_buf); };
            // A Yes/No value is the row's null bit itself.
            if (type[c] == MDB_BOOL) { row.U8(vBool); row.U8(f.is_null ? 0 : 1); continue; }
            // Tested after Yes/No, where a set null bit means No and not a missing value.
            if (f.is_null) { row.U8(vNull); continue; }
            switch (type[c]) {
            // In these cases continue goes on to the next column, while break leaves the switch
            // and reaches the line that marks the row as damaged.
            case MDB_BYTE: if (fits(1)) { row.U8(vByte); row.U8(p[0]); continue; } break;
            case MDB_INT: if (fits(2)) { row.U8(vInt16); row.Raw(p, 2); continue; } break;
            case MDB_LONGINT: if (fits(4)) { row.U8(vInt32); row.Raw(p, 4); continue; } break;
            case MDB_MONEY: if (fits(8)) { row.U8(vCurrency); row.Raw(p, 8); continue; } break;
            case MDB_FLOAT: if (fits(4)) { row.U8(vSingle); row.Raw(p, 4); continue; } break;
            case MDB_DOUBLE: if (fits(8)) { row.U8(vDouble); row.Raw(p, 8); continue; } break;
            case MDB_DATETIME: if (fits(8)) { row.U8(vDate); row.Raw(p, 8); continue; } break;
            case MDB_OLE: row.U8(vNull); continue;
            default:
                if (!text[c].empty()) {
                    const int n = textLen[c] < 0 ? 0 : std::min<int>(textLen[c], static_cast<int>(kBindSize));
                    row.U8(vText);
                    row.Str(text[c].data(), static_cast<size_t>(n));
                    continue;
                }
                // An unbound type still sends a null, so that each row carries one value per
                // column.
                row.U8(vNull);
                continue;
            }
            whole = false;   // a fixed-size value shorter than its type: the row is damaged
        }
        if (!whole) {
            out.U8(kError);
            out.Str((std::string("a row of table ") + table + " is damaged").c_str());
            break;
        }
        out.Take(row);
    }
    mdb_free_tabledef(t);
    mdb_close(mdb);
}

} // namespace tb::jet::detail
