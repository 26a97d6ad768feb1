#pragma once
// Column types by their declared type words (TEXT(25), LONG, SINGLE, CURRENCY, BOOLEAN, DATETIME...)
// and the conversions between a program value and what SQLite stores: Booleans as -1/0,
// Currency as a REAL rounded to 4 decimals, Single as a REAL rounded through float, dates as
// 'YYYY-MM-DD HH:MM:SS' text so that =, < and BETWEEN compare correctly.
#include "platform/dao/DaoError.h"
#include "platform/vb/Variant.h"
#include <QString>

namespace tb::dao {

enum class FieldType {
    None,        // an expression: values come back as SQLite stored them
    Text,        // TEXT(n) or TEXT/MEMO (Size 0 = no limit)
    Byte, Integer, Long,
    Single, Double, Currency,
    Boolean, DateTime,
};

struct ColumnType {
    FieldType Type = FieldType::None;
    int Size = 0;                // character limit of TEXT(n); 0 = none
};

// "TEXT(25)" -> {Text, 25}; "LONG" -> {Long}; unknown or empty -> {None}.
ColumnType ParseDeclaredType(const QString &declared);

// The text form of a date as stored, and back (local time, whole seconds). An invalid text gives
// an invalid QDateTime.
QString DateToStored(const QDateTime &value);
QDateTime DateFromStored(const QString &text);
QDateTime DateFromStoredUtf8(const char *text, int size);   // the same from the stored bytes

// Reads the stored dates of one column as DateFromStoredUtf8 does. Rows mostly come in runs of one
// day: the same text as the row before gives the same value, and once a day has shown up twice and
// keeps one offset from UTC all day long, its times are made from that offset, without the C
// library's local-time conversion for every value.
class StoredDateReader {
public:
    QDateTime Read(const char *text, int size);

private:
    QDateTime Convert(const char *text);
    char last_[19] = {};
    bool hasLast_ = false;
    QDateTime lastValue_;
    enum class Day { None, Seen, Checked };
    char day_[10] = {};
    Day state_ = Day::None;
    bool uniform_ = false;
    qint64 dayStartUtcMs_ = 0;
};

// A program value converted for a column of type `t`, as it will be stored: Null, a 64-bit
// integer, a double or a QString. Raises dao::Error 3163 (text too long), 3464 (type mismatch)
// or 3349 (number out of the column's range). `column` names the field in the description.
vb::Variant ToStored(const ColumnType &t, const vb::Variant &value, const QString &column);

// Text is stored whole or not at all: the schema's length checks stop counting at a NUL
// character, so a text holding one is refused everywhere a value is written (a field
// assignment, a bound parameter of a write statement) with error 3317 naming the field, and a
// length is counted in characters of the whole value.
qsizetype TextLength(const QString &text);
Error NulInText(const QString &column);

// A parameter bound without a known column: bool -> -1/0, date -> text, Currency -> REAL with 4
// decimals, float through float; other values as they are.
vb::Variant ParameterToStored(const vb::Variant &value);

} // namespace tb::dao

namespace tb::dao {
// A stored value (Null, int64, double, QString) as the program reads it from a column of type `t`.
vb::Variant FromStored(const ColumnType &t, const vb::Variant &stored);
} // namespace tb::dao
