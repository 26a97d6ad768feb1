#pragma once
// A Jet database file (.mdb of Jet 3 and Jet 4, and what libmdb reads of the ACE .accdb), read
// only: its tables, their columns with the Jet types, and a table's rows as vb::Variant values of
// the stored types. The file is opened read-only and never written.
//
// The reading library trusts the file's page structure, so a damaged file could crash or hang
// it. The page header is checked here first, and every call into the library runs in a child
// process of its own that hands its results back through a pipe: a crash, a hang or a runaway
// allocation there ends that child, and the caller gets an Error with the reason.
#include "platform/vb/Variant.h"
#include <QString>
#include <stdexcept>
#include <vector>

namespace tb::jet {

enum class Edition { None, Jet3, Jet4, Ace };

// What the first page says, read without the library: the edition, the page size, and a problem
// ("" when none) such as a file cut short.
struct Header {
    Edition edition = Edition::None;
    int versionByte = -1;
    int pageSize = 0;
    QString problem;
};
// Edition None with an empty problem: the file does not start like a Jet file at all.
Header ReadHeader(const QString &path);

// The Jet column types as the file stores them.
enum ColumnType : int {
    Boolean = 0x01, Byte = 0x02, Integer = 0x03, Long = 0x04, Currency = 0x05, Single = 0x06, Double = 0x07,
    DateTime = 0x08, Binary = 0x09, Text = 0x0a, OLE = 0x0b, Memo = 0x0c, ReplicationID = 0x0f, Numeric = 0x10,
};
// "Text", "Memo", "Long", ...; "Type <n>" for a code this reader does not know.
QString TypeName(int type);

struct Column {
    QString Name;
    int Type = 0;
    int Size = 0;     // bytes as stored (a Text column of 255 characters is 510 in Jet 4)
};

struct Table {
    QString Name;
    std::vector<Column> Columns;
    // The column's position, names compared without regard to case; -1 when missing.
    int ColumnIndex(const QString &name) const;
};

struct Error : std::runtime_error {
    explicit Error(const QString &reason) : std::runtime_error(reason.toStdString()), Reason(reason) {}
    QString Reason;   // a sentence part: "the file is cut short ..."
};

using Row = std::vector<vb::Variant>;

class File {
public:
    File() = default;
    // Checks the header and lists the user tables. Raises Error.
    static File Open(const QString &path);

    const QString &Path() const { return path_; }
    Edition GetEdition() const { return edition_; }
    const std::vector<Table> &Tables() const { return tables_; }
    // Names compared without regard to case; nullptr when missing.
    const Table *FindTable(const QString &name) const;
    // Every row of the table, in the order the file holds them, one value per column: Null,
    // bool, uint8_t, int16_t, int32_t, vb::Currency, float, double, QDateTime (from the stored day
    // number) or QString. Raises Error.
    std::vector<Row> ReadRows(const QString &table) const;

private:
    QString path_;
    Edition edition_ = Edition::None;
    std::vector<Table> tables_;
};

} // namespace tb::jet
