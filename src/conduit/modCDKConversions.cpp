/*
 * Reads the fields of a handheld record, and writes its texts, through a position the caller
 * holds. The readers share FieldEnd, which checks a field's whole extent before its value is
 * taken; the position moves only after that check, so a raised error leaves it on the same field.
 * Longs, Singles and dates all start from the same four-byte Word.
 */
#include "conduit/modCDKConversions.h"
#include "platform/vb/CodePage1252.h"
#include "platform/vb/VbError.h"
#include <bit>
#include <limits>

namespace tb {
namespace {

[[noreturn]] void PastTheEnd() { throw vb::Error(vb::errSubscript, QStringLiteral("Subscript out of range")); }

// The index after a field of `width` bytes at `position`, checked against the record and the
// 32-bit range.
int32_t FieldEnd(const QByteArray &record, int32_t position, qint64 width)
{
    if (position < 0) PastTheEnd();
    // The 64-bit sum cannot wrap: position 2147483647 plus 4 reaches the next check as a true
    // overflow.
    const qint64 end = qint64(position) + width;
    if (end > std::numeric_limits<int32_t>::max()) vb::RaiseOverflow();
    if (end > record.size()) PastTheEnd();
    return int32_t(end);
}

uint32_t Word(const QByteArray &record, int32_t &position)
{
    const int32_t end = FieldEnd(record, position, 4);
    const auto *p = reinterpret_cast<const uint8_t *>(record.constData()) + position;
    position = end;
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

} // namespace

int32_t BytesToLong(const QByteArray &record, int32_t &position) { return std::bit_cast<int32_t>(Word(record, position)); }

float BytesToSingle(const QByteArray &record, int32_t &position) { return std::bit_cast<float>(Word(record, position)); }

bool BytesToByte(const QByteArray &record, int32_t &position)
{
    const int32_t end = FieldEnd(record, position, 1);
    const bool value = record[position] != 0;
    position = end;
    return value;
}

QDateTime HandheldSecondsToDate(const QByteArray &record, int32_t &position)
{
    const uint32_t seconds = Word(record, position);
    // The largest value, 4294967295, splits into 49710 days and 23295 seconds; the remainder stays
    // below 86400, so its milliseconds fit an int.
    return QDateTime(QDate(1904, 1, 1).addDays(seconds / 86400), QTime::fromMSecsSinceStartOfDay(int(seconds % 86400) * 1000));
}

QString BytesToString(const QByteArray &record, int32_t &position)
{
    if (position < 0 || position >= record.size()) PastTheEnd();
    const qsizetype zero = record.indexOf('\0', position);
    if (zero < 0) PastTheEnd();
    // The width counts the zero byte: "AB" at 0 moves the position to 3.
    const int32_t end = FieldEnd(record, position, zero - position + 1);
    const QString text = vb::FromWindows1252(record.mid(position, zero - position));
    position = end;
    return text;
}

void StringToBytes(QByteArray &record, int32_t &position, const QString &text)
{
    if (position < 0) PastTheEnd();
    const QByteArray bytes = vb::ToWindows1252(text);
    const qint64 end = qint64(position) + bytes.size() + 1;
    if (end > std::numeric_limits<int32_t>::max()) vb::RaiseOverflow();
    if (position == record.size()) {
        // The usual case, a record built field after field: the text and its end go on the end.
        record.append(bytes).append('\0');
        position = int32_t(end);
        return;
    }
    // A position past the end leaves a zero-filled gap: "A" at 5 in a 2-byte record appends five
    // zeros, giving 7 bytes.
    if (end > record.size()) record.append(QByteArray(qsizetype(end) - record.size(), '\0'));
    // As many bytes go out as come in, so later bytes keep their places.
    record.replace(position, bytes.size(), bytes);
    record[qsizetype(end - 1)] = '\0';
    position = int32_t(end);
}

} // namespace tb
