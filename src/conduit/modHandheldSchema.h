#pragma once
// The schema block (app-info block, tagged "APPFORG2") and the sort-info block of a handheld
// database: the table name, its fields with their type codes, and the 16 categories.
//
// Schema block, two-byte numbers big-endian, relative offsets counted from byte 276 (the tag):
//     0  category flags (2)          288  relative offset of the block's last byte
//     2  16 category names x 16      290  relative offset of the table name (24 + 6n)
//   258  16 category IDs             292  n, the number of fields
//   274  last category ID, 0         294  fixed record width
//   276  "APPFORG2", 4 zero bytes    296  4 zero bytes
//   300 + 6i  field i: relative offset of its name, type code, 2 zero bytes
//   300 + 6n  the table name and each field name, each with a zero byte
//
// Sort-info block for k values: "SORT", 12 zero bytes, k, each value and 2 zero bytes, 2 zero
// bytes. Every position is checked: a position outside the block raises vb::Error 9, a number
// that does not fit its 16 bits raises 6.
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace tb {

// Type codes of the fields (code 5 is text); each adds its width to the fixed record width.
enum HandheldFieldType : int32_t {
    hhBoolean = 1,
    hhLong = 3,
    hhFloat = 4,
    hhString = 5,
};

struct HandheldFieldDef {
    QString FieldName;
    int32_t FieldType = 0;         // 0..65535
};

struct HandheldTableInfo {
    int32_t CategoryFlags = 0;     // a 16-bit mask
    std::array<QString, 16> CategoryNames;    // at most 16 characters of each are kept
    std::array<uint8_t, 16> CategoryIDs{};
    uint8_t LastCategoryID = 0;
    QString TableName;
    std::vector<HandheldFieldDef> FieldDefs;
};

QByteArray BuildAppInfo(const HandheldTableInfo &info);
// A block whose tag is not "APPFORG2" gives its categories only.
HandheldTableInfo ParseAppInfo(const QByteArray &block);
// Empty for no values.
QByteArray BuildSortInfo(const std::vector<int32_t> &values);

// Width w >= 1: exactly w bytes, the text cut at w or padded with zeros. Width 0: the text and
// one zero byte. Never lengthens the block; the position is not moved.
void WriteBlockText(QByteArray &block, int32_t position, int32_t width, const QString &text);
// Width w >= 1: the w bytes from the position; width 0: up to the first zero byte. Zero
// characters removed, surrounding blanks trimmed.
QString ReadBlockText(const QByteArray &block, int32_t position, int32_t width);
// The sum of the fields' widths: codes 1, 5, 6 take 1; 2 takes 2; 3, 4, 7 take 4; 8, 9 take 8.
int32_t RecordFixedSize(const HandheldTableInfo &info);

// The code of a schema text's type word ("String", "Float", "Long", "Boolean"); 0 for others.
int32_t HandheldTypeCode(const QString &typeWord);

} // namespace tb
