#pragma once
// The fields of a handheld record. Each routine works on one field at `position` and moves the
// position past it, so a record is taken apart (or texts are packed) by calling the routines in
// the record's field order from position 0. Numbers are big-endian; texts are Windows-1252 bytes
// ending in one zero byte; dates are unsigned seconds since 1904-01-01 00:00:00 on the calendar.
//
// A read past the end of the record (a text without its zero byte included) raises vb::Error 9,
// a position that would pass the largest 32-bit value raises 6; the position then keeps its value.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstdint>

namespace tb {

int32_t BytesToLong(const QByteArray &record, int32_t &position);
float BytesToSingle(const QByteArray &record, int32_t &position);     // the same bits, NaN and infinities included
bool BytesToByte(const QByteArray &record, int32_t &position);        // any byte but 0 is true
QDateTime HandheldSecondsToDate(const QByteArray &record, int32_t &position);
QString BytesToString(const QByteArray &record, int32_t &position);
// Writes the text and its zero byte from the position, lengthening the record (with zeros) when
// it ends sooner; bytes beyond the field stay. A character the code page lacks is written "?".
void StringToBytes(QByteArray &record, int32_t &position, const QString &text);

} // namespace tb
