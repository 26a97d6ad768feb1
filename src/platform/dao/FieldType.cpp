/*
 * Turns values between the program's types and the forms kept in the database, guided by a
 * column's declared type. Declared text is parsed into a ColumnType, which then steers ToStored on
 * the way in and FromStored on the way out. Writing is strict, so a value the column cannot hold
 * raises an error, while reading is lenient and hands back a misfit value as stored. Dates travel
 * as 19-character text through one shared parser, and StoredDateReader adds a per-column memory of
 * the last value and day on top of it.
 */
#include "platform/dao/FieldType.h"
#include "platform/dao/DaoError.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbStrings.h"
#include <QHash>
#include <cmath>
#include <cstring>
#include <limits>

namespace tb::dao {

namespace {
ColumnType ParseDeclaredTypeText(const QString &declared);
} // namespace

// The key is the text exactly as declared, so "long" and "LONG" take two entries with equal
// results. Once 512 entries exist, further texts are simply parsed on each call, which bounds the
// table's size.
ColumnType ParseDeclaredType(const QString &declared)
{
    // Every column of every query passes here; a schema has few distinct declared types.
    static QHash<QString, ColumnType> known;
    if (const auto it = known.constFind(declared); it != known.constEnd()) return it.value();
    const ColumnType t = ParseDeclaredTypeText(declared);
    if (known.size() < 512) known.insert(declared, t);
    return t;
}

namespace {
ColumnType ParseDeclaredTypeText(const QString &declared)
{
    const QString d = declared.trimmed().toUpper();
    ColumnType t;
    if (d.isEmpty()) return t;
    // A prefix test, because the size may follow without a space, as in "TEXT(25)".
    if (d.startsWith(QLatin1String("TEXT")) || d.startsWith(QLatin1String("MEMO"))) {
        t.Type = FieldType::Text;
        const int open = d.indexOf(QLatin1Char('(')), close = d.indexOf(QLatin1Char(')'));
        // For "TEXT(25)" the brackets sit at 4 and 7, so the two characters from 5 give 25.
        // Without brackets, or when toInt cannot read the content, Size is 0, which means no
        // limit.
        if (open > 0 && close > open) t.Size = d.mid(open + 1, close - open - 1).trimmed().toInt();
        return t;
    }
    // Only the first word decides, so "LONG NOT NULL" is read as LONG. An unknown word leaves the
    // type at None.
    const QString word = d.section(QLatin1Char(' '), 0, 0);
    if (word == QLatin1String("BYTE")) t.Type = FieldType::Byte;
    else if (word == QLatin1String("INTEGER")) t.Type = FieldType::Integer;
    else if (word == QLatin1String("LONG")) t.Type = FieldType::Long;
    else if (word == QLatin1String("SINGLE")) t.Type = FieldType::Single;
    else if (word == QLatin1String("DOUBLE")) t.Type = FieldType::Double;
    else if (word == QLatin1String("CURRENCY")) t.Type = FieldType::Currency;
    else if (word == QLatin1String("BOOLEAN")) t.Type = FieldType::Boolean;
    else if (word == QLatin1String("DATETIME")) t.Type = FieldType::DateTime;
    return t;
}
} // namespace

namespace {

// Fills from the right and pads with zeros: 7 in width 2 gives "07". Digits beyond the width would
// be dropped, so the caller must pass a value that fits.
void PutDigits(QChar *out, int value, int width)
{
    for (int i = width - 1; i >= 0; --i) {
        out[i] = QLatin1Char(static_cast<char>('0' + value % 10));
        value /= 10;
    }
}

// Read by hand: every date of every row passes here, and the pattern is fixed.
template <class Char>
QDateTime ParseStoredDate(const Char *text)
{
    // Each 'd' stands for a digit and the rest must match exactly. The loop reads 19 characters
    // without looking for an end, so callers check the length first.
    static const char shape[] = "dddd-dd-dd dd:dd:dd";
    int parts[6] = {0, 0, 0, 0, 0, 0};
    int part = 0;
    for (int i = 0; i < 19; ++i) {
        const unsigned c = static_cast<unsigned>(text[i]);
        if (shape[i] == 'd') {
            if (c < '0' || c > '9') return QDateTime();
            parts[part] = parts[part] * 10 + static_cast<int>(c - '0');
        } else {
            if (c != static_cast<unsigned char>(shape[i])) return QDateTime();
            // A separator closes one number and moves to the next; the five separators lead from
            // the year at index 0 to the seconds at index 5.
            ++part;
        }
    }
    const QDate date(parts[0], parts[1], parts[2]);
    const QTime time(parts[3], parts[4], parts[5]);
    // The shape alone lets through "2023-02-30 10:00:00"; the calendar and clock checks reject it
    // here.
    if (!date.isValid() || !time.isValid()) return QDateTime();
    return QDateTime(date, time);
}

} // namespace

QString DateToStored(const QDateTime &value)
{
    if (!value.isValid()) return QString();
    const QDate d = value.date();
    const QTime t = value.time();
    int year = 0, month = 0, day = 0;
    d.getDate(&year, &month, &day);   // one calendar conversion, not one per part
    // The fixed layout below has room for four year digits only.
    if (year < 0 || year > 9999) return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Written by hand: every date parameter of every statement passes here.
    QString s(19, Qt::Uninitialized);
    QChar *out = s.data();
    PutDigits(out, year, 4);
    out[4] = QLatin1Char('-');
    PutDigits(out + 5, month, 2);
    out[7] = QLatin1Char('-');
    PutDigits(out + 8, day, 2);
    out[10] = QLatin1Char(' ');
    PutDigits(out + 11, t.hour(), 2);
    out[13] = QLatin1Char(':');
    PutDigits(out + 14, t.minute(), 2);
    out[16] = QLatin1Char(':');
    PutDigits(out + 17, t.second(), 2);
    return s;
}

QDateTime DateFromStored(const QString &text)
{
    if (text.size() != 19) return QDateTime();
    return ParseStoredDate(reinterpret_cast<const char16_t *>(text.constData()));
}

QDateTime DateFromStoredUtf8(const char *text, int size)
{
    if (size != 19 || !text) return QDateTime();
    return ParseStoredDate(reinterpret_cast<const unsigned char *>(text));
}

// Only valid results are remembered, so a bad text leaves the previous entry usable. hasLast_
// keeps the zero-filled buffer from being compared before a first value has been stored.
QDateTime StoredDateReader::Read(const char *text, int size)
{
    if (size != 19 || !text) return QDateTime();
    if (hasLast_ && std::memcmp(last_, text, 19) == 0) return lastValue_;
    QDateTime d = Convert(text);
    if (d.isValid()) {
        std::memcpy(last_, text, 19);
        hasLast_ = true;
        lastValue_ = d;
    }
    return d;
}

// The caller guarantees 19 readable bytes. A day goes from None to Seen on its first valid value
// and to Checked on its second, when uniform_ is decided; another valid day starts again at Seen.
// dayStartUtcMs_ has meaning only while uniform_ is true.
QDateTime StoredDateReader::Convert(const char *text)
{
    const bool sameDay = state_ != Day::None && std::memcmp(day_, text, 10) == 0;
    if (sameDay && uniform_) {
        // A character below '0' wraps to a huge unsigned number, so the single test against 9
        // rejects both sides of the digit range.
        const auto digit = [&](int i) { return static_cast<unsigned>(text[i] - '0'); };
        bool shaped = text[10] == ' ' && text[13] == ':' && text[16] == ':';
        for (int i : {11, 12, 14, 15, 17, 18}) shaped = shaped && digit(i) <= 9;
        if (shaped) {
            // For 10:30:15 this gives 10 * 3600 + 30 * 60 + 15 = 37815 seconds, added to the day's
            // start as 37815000 ms. A time out of range falls through to the full parser, which
            // returns an invalid date.
            const unsigned h = digit(11) * 10 + digit(12), m = digit(14) * 10 + digit(15), s = digit(17) * 10 + digit(18);
            if (h < 24 && m < 60 && s < 60)
                return QDateTime::fromMSecsSinceEpoch(dayStartUtcMs_ + qint64(h * 3600 + m * 60 + s) * 1000, Qt::LocalTime);
        }
    }
    QDateTime d = DateFromStoredUtf8(text, 19);
    if (!d.isValid()) return d;
    if (!sameDay) {
        // The new day replaces the old one only after its text has parsed, and uniform_ must drop
        // with it, or the old day's start would be used for the new day's times.
        std::memcpy(day_, text, 10);
        state_ = Day::Seen;
        uniform_ = false;
    } else if (state_ == Day::Seen) {
        // The second value of the day: one offset at its start, noon and end, and no hour of it
        // skipped, or every value of the day goes the long way.
        state_ = Day::Checked;
        const QDate date = d.date();
        const QDateTime start(date, QTime(0, 0)), noon(date, QTime(12, 0)), end(date, QTime(23, 59, 59));
        uniform_ = start.isValid() && noon.isValid() && end.isValid() && start.time() == QTime(0, 0) &&
                   end.time() == QTime(23, 59, 59) && start.offsetFromUtc() == noon.offsetFromUtc() &&
                   noon.offsetFromUtc() == end.offsetFromUtc();
        if (uniform_) dayStartUtcMs_ = start.toMSecsSinceEpoch();
    }
    return d;
}

// Whole numbers are widened to int64_t and reals to double, leaving few stored forms. An invalid
// date becomes Null.
vb::Variant ParameterToStored(const vb::Variant &value)
{
    using vb::VarType;
    switch (value.Type()) {
    case VarType::Empty:
    case VarType::Null: return vb::Null;
    case VarType::Boolean: return int64_t(value.Get<bool>() ? -1 : 0);
    case VarType::Byte: return int64_t(value.Get<uint8_t>());
    case VarType::Integer: return int64_t(value.Get<int16_t>());
    case VarType::Long: return int64_t(value.Get<int32_t>());
    case VarType::LongLong: return value.Get<int64_t>();
    case VarType::Single: return static_cast<double>(value.Get<float>());
    case VarType::Double: return value.Get<double>();
    // Raw() counts ten-thousandths: 125000 becomes 12.5.
    case VarType::Currency: return static_cast<double>(value.Get<vb::Currency>().Raw()) / 10000.0;
    case VarType::Date: {
        const QDateTime &d = value.Get<QDateTime>();
        return d.isValid() ? vb::Variant(DateToStored(d)) : vb::Variant(vb::Null);
    }
    case VarType::String: return value;
    }
    return value;
}

namespace {

[[noreturn]] void Mismatch(const QString &column)
{
    throw Error(errTypeMismatch, QStringLiteral("Data type mismatch in field '") + column + QStringLiteral("'."));
}

[[noreturn]] void Overflow(const QString &column)
{
    throw Error(errNumericOverflow, QStringLiteral("Numeric field overflow in field '") + column + QStringLiteral("'."));
}

// Returns the value as a whole number within lo and hi, both included, or raises an overflow
// naming the column. Integer types are copied directly, without passing through double, which
// could not hold large 64-bit values exactly.
int64_t WholeNumber(const vb::Variant &value, int64_t lo, int64_t hi, const QString &column)
{
    int64_t n = 0;
    switch (value.Type()) {
    case vb::VarType::Boolean: n = value.Get<bool>() ? -1 : 0; break;
    case vb::VarType::Byte: n = value.Get<uint8_t>(); break;
    case vb::VarType::Integer: n = value.Get<int16_t>(); break;
    case vb::VarType::Long: n = value.Get<int32_t>(); break;
    case vb::VarType::LongLong: n = value.Get<int64_t>(); break;
    default: {
        const double d = value.ToDouble();            // a text that is no number raises 13
        if (!std::isfinite(d)) Overflow(column);
        // Rounding comes before the range check: for a Byte column 255.4 becomes 255 and fits,
        // while 255.5 becomes 256 and overflows. Halves go to the even neighbour, so 2.5 gives 2
        // and 3.5 gives 4.
        const double r = std::nearbyint(d);           // half to even, as CLng
        // Must precede the cast, since converting a double outside int64_t's range is undefined
        // behaviour.
        if (r < static_cast<double>(lo) || r > static_cast<double>(hi)) Overflow(column);
        n = static_cast<int64_t>(r);
    }
    }
    if (n < lo || n > hi) Overflow(column);
    return n;
}

} // namespace

qsizetype TextLength(const QString &text)
{
    // Characters, as the schema's length() counts them: a pair of surrogates is one character.
    qsizetype n = text.size();
    for (const QChar c : text)
        if (c.isLowSurrogate()) --n;
    return n;
}

Error NulInText(const QString &column)
{
    return Error(errValidationRule, (column.isEmpty() ? QStringLiteral("A text value") : QStringLiteral("The text for field '") + column + QLatin1Char('\'')) +
                                        QStringLiteral(" holds a NUL character (code 0), which cannot be stored."));
}

// Null and Empty are stored as Null for every column type, before any conversion is tried. Other
// values are converted by the column's type, not by their own, so the text "12" becomes the
// integer 12 in a LONG column.
vb::Variant ToStored(const ColumnType &t, const vb::Variant &value, const QString &column)
{
    if (value.IsNull() || value.IsEmpty()) return vb::Null;
    try {
        switch (t.Type) {
        case FieldType::None: return ParameterToStored(value);
        case FieldType::Text: {
            const QString s = value.Holds<QString>() ? value.Get<QString>() : value.ToString();
            if (s.contains(QChar(0))) throw NulInText(column);
            if (t.Size > 0 && TextLength(s) > t.Size)
                throw Error(errFieldTooSmall, DescriptionOf(errFieldTooSmall) + QStringLiteral(" (") + column + QLatin1Char(')'));
            return s;
        }
        case FieldType::Byte: return WholeNumber(value, 0, 255, column);
        case FieldType::Integer: return WholeNumber(value, -32768, 32767, column);
        case FieldType::Long: return WholeNumber(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), column);
        // Narrowing to float first makes the stored double equal to what a Single can hold, so it
        // reads back unchanged.
        case FieldType::Single: return static_cast<double>(value.ToSingle());
        case FieldType::Double: return value.ToDouble();
        case FieldType::Currency: return static_cast<double>(value.ToCurrency().Raw()) / 10000.0;
        case FieldType::Boolean: return int64_t(value.ToBool() ? -1 : 0);
        case FieldType::DateTime: {
            // Text already in the stored form is tried first, so its meaning does not depend on
            // the general text-to-date conversion. Other text goes through ToDate.
            if (value.Holds<QString>()) {
                const QDateTime stored = DateFromStored(value.Get<QString>());
                if (stored.isValid()) return DateToStored(stored);
            }
            const QDateTime d = value.Holds<QDateTime>() ? value.Get<QDateTime>() : value.ToDate();
            if (!d.isValid()) Mismatch(column);
            return DateToStored(d);
        }
        }
    } catch (const vb::Error &e) {
        // Number 6 is the Visual Basic overflow error; other conversion errors are reported as a
        // type mismatch on the column.
        if (e.Number == 6) Overflow(column);
        Mismatch(column);
    }
    return ParameterToStored(value);
}

// A value that does not suit the declared type leaves the switch and is returned as stored: 300 in
// a BYTE column comes back as a 64-bit 300, and unreadable date text comes back as text.
vb::Variant FromStored(const ColumnType &t, const vb::Variant &stored)
{
    if (stored.IsNull()) return vb::Null;
    const bool isInt = stored.Holds<int64_t>(), isReal = stored.Holds<double>();
    // Serves the range tests and real conversions; it stays 0 for text, which the isInt and isReal
    // tests keep out.
    const double num = isInt ? static_cast<double>(stored.Get<int64_t>()) : isReal ? stored.Get<double>() : 0.0;
    switch (t.Type) {
    case FieldType::Text:
        if (stored.Holds<QString>()) return stored;
        return stored.ToString();
    case FieldType::Byte:
        if (isInt && num >= 0 && num <= 255) return uint8_t(stored.Get<int64_t>());
        break;
    case FieldType::Integer:
        // The range is tested before rounding, so 32767.4 is returned as a double instead of being
        // rounded into range.
        if ((isInt || isReal) && num >= -32768 && num <= 32767) return int16_t(std::nearbyint(num));
        break;
    case FieldType::Long:
        if ((isInt || isReal) && num >= -2147483648.0 && num <= 2147483647.0) return int32_t(std::nearbyint(num));
        break;
    case FieldType::Single:
        if (isInt || isReal) return static_cast<float>(num);
        break;
    case FieldType::Double:
        if (isInt || isReal) return num;
        break;
    case FieldType::Currency:
        if (isInt || isReal) {
            // An amount Currency cannot hold is returned as a plain double, so reading the row
            // does not fail.
            try { return vb::Currency::FromDouble(num); } catch (const vb::Error &) { return num; }
        }
        break;
    case FieldType::Boolean:
        // Any nonzero number is True, so 1 reads the same as the -1 written by ToStored.
        if (isInt || isReal) return num != 0.0;
        break;
    case FieldType::DateTime:
        if (stored.Holds<QString>()) {
            const QDateTime d = DateFromStored(stored.Get<QString>());
            if (d.isValid()) return d;
        }
        break;
    case FieldType::None:
        if (isInt) {
            const int64_t n = stored.Get<int64_t>();
            // Without a declared type, a whole number takes the 32-bit type when it fits and stays
            // 64-bit otherwise.
            if (n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max()) return int32_t(n);
            return n;
        }
        if (stored.Holds<QString>()) {
            // Max(AdjDate) and the like lose the declared type; a text shaped like a stored date
            // is one.
            const QString &s = stored.Get<QString>();
            if (s.size() == 19) {
                const QDateTime d = DateFromStored(s);
                if (d.isValid()) return d;
            }
        }
        return stored;
    }
    if (isInt) return stored.Get<int64_t>();
    return stored;
}

} // namespace tb::dao
