/*
 * Turns a table definition into the byte block a handheld database carries and reads such a block
 * back; a second, smaller block holds sort values. BuildAppInfo works out the full length first,
 * allocates a zeroed block and fills it through Write16 and WriteBlockText, which check each range
 * and never grow it. ParseAppInfo follows the same offsets through Read16 and ReadBlockText. Text
 * is stored as Windows-1252, so lengths are counted in encoded bytes.
 */
#include "conduit/modHandheldSchema.h"
#include "platform/vb/CodePage1252.h"
#include "platform/vb/VbError.h"

namespace tb {
namespace {

constexpr int32_t kTagAt = 276;
constexpr int32_t kMaxBlock = 32768;
const QByteArray kTag = QByteArrayLiteral("APPFORG2");

[[noreturn]] void OutOfBlock() { throw vb::Error(vb::errSubscript, QStringLiteral("Subscript out of range")); }

// The sum is taken in 64 bits, so a large position cannot wrap round and pass.
void CheckRange(const QByteArray &block, qint64 position, qint64 width)
{
    if (position < 0 || width < 0 || position + width > block.size()) OutOfBlock();
}

uint16_t Read16(const QByteArray &block, qint64 position)
{
    CheckRange(block, position, 2);
    // Without the uint8_t casts a byte of 0x80 or more could be sign-extended into the high half.
    // The bytes 0x01 0x90 give 400.
    return uint16_t(uint8_t(block[position]) << 8 | uint8_t(block[position + 1]));
}

void Write16(QByteArray &block, qint64 position, qint64 value)
{
    if (value < 0 || value > 0xFFFF) vb::RaiseOverflow();
    CheckRange(block, position, 2);
    block[position] = char(value >> 8);
    block[position + 1] = char(value & 0xFF);
}

int32_t WidthOf(int32_t code)
{
    switch (code) {
    case 1: case 5: case 6: return 1;
    case 2: return 2;
    case 3: case 4: case 7: return 4;
    case 8: case 9: return 8;
    default: return 0;
    }
}

// VB's Trim: blanks only.
QString TrimBlanks(const QString &s)
{
    qsizetype a = 0, b = s.size();
    while (a < b && s[a] == QLatin1Char(' ')) ++a;
    while (b > a && s[b - 1] == QLatin1Char(' ')) --b;
    return s.mid(a, b - a);
}

} // namespace

void WriteBlockText(QByteArray &block, int32_t position, int32_t width, const QString &text)
{
    QByteArray bytes = vb::ToWindows1252(text);
    if (width > 0) {
        // The cut is made on encoded bytes, so the padding count is never negative. Text that
        // fills the width, like the eight-byte tag, gets no zero byte.
        bytes = bytes.left(width);
        bytes.append(QByteArray(width - bytes.size(), '\0'));
    } else {
        bytes.append('\0');
    }
    CheckRange(block, position, bytes.size());
    block.replace(position, bytes.size(), bytes);
}

QString ReadBlockText(const QByteArray &block, int32_t position, int32_t width)
{
    QByteArray bytes;
    if (width > 0) {
        CheckRange(block, position, width);
        bytes = block.mid(position, width);
    } else {
        // Checked before the search because indexOf counts a negative start from the end of the
        // array.
        CheckRange(block, position, 1);
        const qsizetype zero = block.indexOf('\0', position);
        if (zero < 0) OutOfBlock();
        bytes = block.mid(position, zero - position);
    }
    // Zeros between characters go as well as the padding: the text is joined, not cut at the first
    // zero.
    bytes.replace(QByteArray(1, '\0'), QByteArray());
    return TrimBlanks(vb::FromWindows1252(bytes));
}

int32_t RecordFixedSize(const HandheldTableInfo &info)
{
    int32_t size = 0;
    for (const HandheldFieldDef &f : info.FieldDefs) {
        size += WidthOf(f.FieldType);
        if (size > 0xFFFF) vb::RaiseOverflow();
    }
    return size;
}

int32_t HandheldTypeCode(const QString &typeWord)
{
    // Every field of every record asks: the length picks the one word it can be (a case-blind
    // comparison keeps the length), the word as the schema texts spell it answers first, and the
    // slower case-blind comparison only for another spelling.
    const auto is = [&](QLatin1String word) {
        return typeWord == word || typeWord.compare(word, Qt::CaseInsensitive) == 0;
    };
    switch (typeWord.size()) {
    case 6: return is(QLatin1String("String")) ? hhString : 0;
    case 5: return is(QLatin1String("Float")) ? hhFloat : 0;
    case 4: return is(QLatin1String("Long")) ? hhLong : 0;
    case 7: return is(QLatin1String("Boolean")) ? hhBoolean : 0;
    default: return 0;
    }
}

QByteArray BuildAppInfo(const HandheldTableInfo &info)
{
    const qint64 n = qint64(info.FieldDefs.size());
    const qint64 tableLength = vb::ToWindows1252(info.TableName).size();
    // 300 header bytes, 6 per field, the table name, one zero byte per field name and one for the
    // table name. Two fields ItemName and ItemValue in Ze18Setting: 300 + 12 + 11 + 2 + 1 = 326,
    // plus 8 and 9 for the names, 343.
    qint64 length = 300 + 6 * n + tableLength + n + 1;
    for (const HandheldFieldDef &f : info.FieldDefs) length += vb::ToWindows1252(f.FieldName).size();
    if (length > kMaxBlock) vb::RaiseOverflow();
    if (info.CategoryFlags < 0 || info.CategoryFlags > 0xFFFF) vb::RaiseOverflow();

    QByteArray block(qsizetype(length), '\0');
    Write16(block, 0, info.CategoryFlags);
    for (int i = 0; i < 16; ++i) WriteBlockText(block, 2 + 16 * i, 16, info.CategoryNames[size_t(i)]);
    for (int i = 0; i < 16; ++i) block[258 + i] = char(info.CategoryIDs[size_t(i)]);
    block[274] = char(info.LastCategoryID);
    WriteBlockText(block, kTagAt, 8, QString::fromLatin1(kTag));
    // The last byte is at length - 1 and offsets count from 276, hence 277: a block of 343 bytes
    // stores 66.
    Write16(block, 288, length - 277);
    Write16(block, 290, 24 + 6 * n);
    Write16(block, 292, n);
    Write16(block, 294, RecordFixedSize(info));

    // The first field name follows the table name and its zero byte. This running offset must
    // advance exactly as the position does in the writing loop below, or the entries point into
    // the wrong names.
    qint64 nameOffset = 24 + 6 * n + tableLength + 1;
    for (qint64 i = 0; i < n; ++i) {
        const HandheldFieldDef &f = info.FieldDefs[size_t(i)];
        Write16(block, 300 + 6 * i, nameOffset);
        Write16(block, 302 + 6 * i, f.FieldType);
        nameOffset += vb::ToWindows1252(f.FieldName).size() + 1;
    }
    qint64 at = 300 + 6 * n;
    WriteBlockText(block, int32_t(at), 0, info.TableName);
    at += tableLength + 1;
    for (const HandheldFieldDef &f : info.FieldDefs) {
        WriteBlockText(block, int32_t(at), 0, f.FieldName);
        at += vb::ToWindows1252(f.FieldName).size() + 1;
    }
    return block;
}

HandheldTableInfo ParseAppInfo(const QByteArray &block)
{
    HandheldTableInfo info;
    info.CategoryFlags = Read16(block, 0);
    for (int i = 0; i < 16; ++i) info.CategoryNames[size_t(i)] = ReadBlockText(block, 2 + 16 * i, 16);
    // One check covers the 16 IDs and the last category ID, which are then indexed directly.
    CheckRange(block, 258, 17);
    for (int i = 0; i < 16; ++i) info.CategoryIDs[size_t(i)] = uint8_t(block[258 + i]);
    info.LastCategoryID = uint8_t(block[274]);
    // The tag read is range-checked too, so a block shorter than 284 bytes raises here instead of
    // passing as untagged.
    if (ReadBlockText(block, kTagAt, 8) != QLatin1String(kTag)) return info;

    const int32_t n = Read16(block, 292);
    info.TableName = ReadBlockText(block, kTagAt + Read16(block, 290), 0);
    info.FieldDefs.reserve(size_t(n));
    for (int32_t i = 0; i < n; ++i) {
        HandheldFieldDef f;
        f.FieldName = ReadBlockText(block, kTagAt + Read16(block, 300 + 6 * i), 0);
        f.FieldType = Read16(block, 302 + 6 * i);
        info.FieldDefs.push_back(std::move(f));
    }
    return info;
}

QByteArray BuildSortInfo(const std::vector<int32_t> &values)
{
    if (values.empty()) return {};
    const qint64 k = qint64(values.size());
    // The limit allows 8187 values. Two values make 28 bytes: the count at 16, the values at 18
    // and 22.
    if (20 + 4 * k > kMaxBlock) vb::RaiseOverflow();
    QByteArray block(qsizetype(20 + 4 * k), '\0');
    WriteBlockText(block, 0, 4, QStringLiteral("SORT"));
    Write16(block, 16, k);
    for (qint64 j = 0; j < k; ++j) Write16(block, 18 + 4 * j, values[size_t(j)]);
    return block;
}

} // namespace tb
