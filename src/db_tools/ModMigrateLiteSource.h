#pragma once
// Where the Lite migration reads its rows: one reader interface, two sources. The Lite edition's
// own file is a Jet database (.mdb, read by platform/jet); an SQLite file holding the same six
// tables stands in for it in the tests. The file's header says which it is.
#include "platform/dao/Recordset.h"   // also takes the C library's EOF macro away
#include "platform/vb/Variant.h"
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <stdexcept>

namespace tb {

// One table's rows, walked once from the first.
class LiteRows {
public:
    virtual ~LiteRows() = default;
    virtual int FieldIndex(const QString &name) const = 0;   // names without regard to case; -1 when none
    virtual int RecordCount() const = 0;
    virtual bool EOF() const = 0;
    virtual void MoveNext() = 0;
    virtual vb::Variant Value(int column) = 0;               // of the current row, as stored
};

// An open Lite file, only ever read.
class LiteReader {
public:
    virtual ~LiteReader() = default;
    // The table's column names; nothing when the file has no such table (names without regard to case).
    virtual std::optional<QStringList> Columns(const QString &table) = 0;
    // The table's rows ordered by `orderBy` (ascending, nulls first; none: as the file holds them).
    virtual std::unique_ptr<LiteRows> Rows(const QString &table, const QStringList &orderBy) = 0;
    virtual void Close() = 0;
};

// Why a file cannot be opened as a Lite source; Reason is a sentence part ("it is not a
// database this program can read.").
struct LiteSourceRefused : std::runtime_error {
    explicit LiteSourceRefused(const QString &reason) : std::runtime_error(reason.toStdString()), Reason(reason) {}
    QString Reason;
};

enum class LiteFileKind { Jet, SQLite, Other };
// By the file's first bytes: "Standard Jet DB" / "Standard ACE DB" at offset 4 for a Jet file,
// "SQLite format 3" for SQLite (and an empty file, which SQLite reads as a database without
// tables).
LiteFileKind LiteFileKindOf(const QString &path);

// Opens the file read-only through the source of its kind. Raises LiteSourceRefused.
std::unique_ptr<LiteReader> OpenLiteReader(const QString &path);

} // namespace tb
