/*
 * Implements VB's string functions on QString, the readers that turn text into a number, and the
 * writers that turn Single, Double and Currency into text. Positions are 1-based at the interface
 * and converted to Qt's 0-based indexes inside, and arguments are checked before Qt sees them. Val
 * and ParseNumber both copy the number's characters into an ASCII buffer for DecimalValue and send
 * "&H"/"&O" texts to ParseRadix; Val stops at the first character it cannot use, while ParseNumber
 * must consume the whole text. The writers reduce a value to decimal digits plus a power of ten,
 * and NeedsExponent then picks plain or exponent form. Nothing is kept between calls.
 */
#include "platform/vb/VbStrings.h"
#include "platform/vb/CodePage1252.h"
#include "platform/vb/DecimalText.h"
#include "platform/vb/FormatPaths.h"
#include "platform/vb/NumberText.h"
#include "platform/vb/VbError.h"
#include <cmath>
#include <string>
#include <cstdint>

namespace tb::vb {

QString Left(const QString &s, int length)
{
    // QString::left returns the whole string for a negative length, so without this check a bad
    // length would pass as "everything".
    if (length < 0) RaiseInvalidCall();
    return s.left(length);
}

QString Right(const QString &s, int length)
{
    if (length < 0) RaiseInvalidCall();
    return s.right(length);
}

QString Mid(const QString &s, int start, int length)
{
    // -1 is the one negative length let through, since it stands for "to the end".
    if (start < 1 || length < -1) RaiseInvalidCall();
    // A start past the end is not an error: Mid("abc", 4) is "".
    if (start > s.size()) return QString();
    return length == -1 ? s.mid(start - 1) : s.mid(start - 1, length);
}

// Counts UTF-16 units, so a character outside the Basic Multilingual Plane counts as 2.
int Len(const QString &s) { return static_cast<int>(s.size()); }

static Qt::CaseSensitivity Sensitivity(CompareMethod compare)
{
    return compare == vbTextCompare ? Qt::CaseInsensitive : Qt::CaseSensitive;
}

int InStr(const QString &s, const QString &find, CompareMethod compare) { return InStr(1, s, find, compare); }

int InStr(int start, const QString &s, const QString &find, CompareMethod compare)
{
    if (start < 1) RaiseInvalidCall();
    // The position just after the last character is still valid, so an empty `find` there returns
    // size + 1.
    if (start > s.size() + 1) return 0;
    if (find.isEmpty()) return start;
    // indexOf gives -1 for no match, which the + 1 turns into VB's 0; a hit at index 2 becomes
    // position 3.
    return static_cast<int>(s.indexOf(find, start - 1, Sensitivity(compare))) + 1;
}

int InStrRev(const QString &s, const QString &find, int start, CompareMethod compare)
{
    if (start == 0 || start < -1) RaiseInvalidCall();
    // -1 means the last character. For an empty `s` this makes `from` 0, so the result is 0 even
    // for an empty `find`.
    const int from = start == -1 ? static_cast<int>(s.size()) : start;
    if (from > s.size()) return 0;
    if (find.isEmpty()) return from;
    // The match must end at or before `from`.
    const qsizetype lastStart = from - find.size();
    // A negative start would make lastIndexOf count from the end of the string and find matches
    // beyond `from`.
    if (lastStart < 0) return 0;
    // For "abcabc", "bc" and start 5, lastStart is 3, so the match at index 4 is passed over and
    // the one at index 1 gives 2.
    return static_cast<int>(s.lastIndexOf(find, lastStart, Sensitivity(compare))) + 1;
}

QString LTrim(const QString &s)
{
    qsizetype i = 0;
    while (i < s.size() && s.at(i) == QLatin1Char(' ')) ++i;
    return s.mid(i);
}

QString RTrim(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' ')) --n;
    return s.left(n);
}

QString Trim(const QString &s) { return LTrim(RTrim(s)); }
QString UCase(const QString &s) { return s.toUpper(); }
QString LCase(const QString &s) { return s.toLower(); }

QString Replace(const QString &expression, const QString &find, const QString &replacement, int start, int count,
                CompareMethod compare)
{
    if (start < 1 || count < -1) RaiseInvalidCall();
    QString rest = start > expression.size() ? QString() : expression.mid(start - 1);
    // An empty `find` would match at `pos` again and again without moving it, so with count -1 the
    // loop below would not end.
    if (find.isEmpty() || count == 0) return rest;
    QString out;
    qsizetype pos = 0;
    int done = 0;
    while (count == -1 || done < count) {
        const qsizetype hit = rest.indexOf(find, pos, Sensitivity(compare));
        if (hit < 0) break;
        out += QStringView(rest).mid(pos, hit - pos);
        out += replacement;
        // The search resumes after the match in the source text, so inserted text is not searched
        // again: replacing "aa" by "a" in "aaa" gives "aa".
        pos = hit + find.size();
        ++done;
    }
    out += QStringView(rest).mid(pos);
    return out;
}

QString Space(int count)
{
    if (count < 0) RaiseInvalidCall();
    return QString(count, QLatin1Char(' '));
}

QString String(int count, QChar ch)
{
    if (count < 0) RaiseInvalidCall();
    return QString(count, ch);
}

QString String(int count, const QString &firstCharOf)
{
    if (firstCharOf.isEmpty()) RaiseInvalidCall();
    // Only the first character is repeated; the overload called here checks the count.
    return String(count, firstCharOf.at(0));
}

int StrComp(const QString &a, const QString &b, CompareMethod compare)
{
    const int c = a.compare(b, Sensitivity(compare));
    // QString::compare promises only the sign of its result, so it is reduced to exactly -1, 0 or
    // 1.
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int Asc(const QString &s)
{
    if (s.isEmpty()) RaiseInvalidCall();
    const int b = UnicodeToWindows1252(s.at(0).unicode());
    // A negative result from the code page lookup is reported as a question mark, 63.
    return b < 0 ? '?' : b;
}

int AscW(const QString &s)
{
    if (s.isEmpty()) RaiseInvalidCall();
    return s.at(0).unicode();
}

QString Chr(int code)
{
    if (code < 0 || code > 255) RaiseInvalidCall();
    return QString(QChar(Windows1252ToUnicode(static_cast<uint8_t>(code))));
}

QString ChrW(int code)
{
    if (code < -32768 || code > 65535) RaiseInvalidCall();
    // Negative codes are the signed 16-bit form of the upper half: -1 becomes 65535 and -32768
    // becomes 32768. AscW returns the unsigned form, which is accepted here too.
    return QString(QChar(static_cast<char16_t>(code < 0 ? code + 65536 : code)));
}

namespace {

// Gives 0 to 15, or -1 for any other character. ParseRadix also uses it for octal and rejects
// digits of 8 and up itself.
int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}

// "&H"/"&O" literals are Integer when they fit 16 bits and Long when they fit 32, both signed:
// "&HFFFF" is -1. `whole` says whether the digits must run to the end of the text. With
// `longSuffix` a "&" right after the digits makes the literal a Long: "&HFFFF&" is 65535.
bool ParseRadix(QStringView s, bool whole, double *out, bool longSuffix = false)
{
    if (s.size() < 2 || s[0] != QLatin1Char('&')) return false;
    const QChar kind = s[1].toUpper();
    const int radix = kind == QLatin1Char('H') ? 16 : (kind == QLatin1Char('O') ? 8 : 0);
    if (!radix) return false;
    uint64_t v = 0;
    qsizetype i = 2;
    for (; i < s.size(); ++i) {
        const int d = HexDigit(s[i]);
        if (d < 0 || d >= radix) break;
        v = v * static_cast<uint64_t>(radix) + static_cast<uint64_t>(d);
        // Checked after each digit, so `v` is at most 32 bits before the next multiplication and
        // the 64-bit value cannot wrap, however long the text.
        if (v > 0xFFFFFFFFull) RaiseOverflow();
    }
    // With `whole`, trailing text or a bare "&H" is refused; without it, a bare "&H" reads as 0.
    if (whole && (i != s.size() || i == 2)) return false;
    // The casts go through the unsigned type of the chosen width to reinterpret the top bit as the
    // sign: "&H8000" is -32768, "&H10000" is 65536 and "&HFFFFFFFF" is -1.
    if (longSuffix && i > 2 && i < s.size() && s[i] == QLatin1Char('&')) *out = static_cast<int32_t>(static_cast<uint32_t>(v));
    else if (v <= 0xFFFF) *out = static_cast<int16_t>(static_cast<uint16_t>(v));
    else *out = static_cast<int32_t>(static_cast<uint32_t>(v));
    return true;
}

// ASCII digits only, unlike QChar::isDigit, because callers narrow the accepted character to a
// char.
bool IsDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }
bool IsExponentMark(QChar c)
{
    const char16_t u = c.unicode();
    return u == 'e' || u == 'E' || u == 'd' || u == 'D';
}

} // namespace

double Val(const QString &text)
{
    // The number's characters in a small ASCII buffer; blanks, tabs and line feeds are skipped.
    std::string clean;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto skip = [&] {
        while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t') || text[i] == QLatin1Char('\n'))) ++i;
    };
    // Appends a run of digits to `clean`, passing over blanks between them, so "1 2 3" reads as
    // 123. It leaves `i` on the first character that is neither blank nor digit and tells whether
    // it found a digit.
    auto digits = [&] {
        bool any = false;
        for (skip(); i < n && IsDigit(text[i]); skip()) { clean.push_back(static_cast<char>(text[i++].unicode())); any = true; }
        return any;
    };
    skip();
    if (i < n && text[i] == QLatin1Char('&')) {
        // The radix letter must follow the ampersand at once: "& HF" is no literal.
        if (i + 1 < n && (text[i + 1] == QLatin1Char(' ') || text[i + 1] == QLatin1Char('\t') || text[i + 1] == QLatin1Char('\n')))
            return 0.0;
        // ParseRadix knows nothing of blanks, so it gets the rest of the text with them removed.
        QString s;
        for (; i < n; ++i)
            if (text[i] != QLatin1Char(' ') && text[i] != QLatin1Char('\t') && text[i] != QLatin1Char('\n')) s.append(text[i]);
        double radixValue = 0;
        return ParseRadix(s, false, &radixValue, true) ? radixValue : 0.0;
    }
    // The sign is kept apart and applied at the end, so `clean` is always an unsigned number.
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) negative = text[i++] == QLatin1Char('-');
    bool anyDigit = digits();
    bool point = false;
    if (i < n && text[i] == QLatin1Char('.')) {
        clean.push_back('.');
        point = true;
        ++i;
        // digits() must stand first: the other way round, "1.5" would short-circuit and its
        // decimals would stay unread.
        anyDigit = digits() || anyDigit;
    }
    if (!anyDigit) return 0.0;
    // "%" is the Integer type suffix, which a number with a decimal point cannot take.
    if (point && i < n && text[i] == QLatin1Char('%')) RaiseTypeMismatch();
    if (i < n && IsExponentMark(text[i])) {
        // Remembers where the exponent starts. If no digit follows, the "e" and any sign are cut
        // off again, so "12E" and "12E+" both read as 12.
        const size_t mark = clean.size();
        clean.push_back('e');
        ++i;
        skip();
        if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) clean.push_back(static_cast<char>(text[i++].unicode()));
        if (!digits()) clean.resize(mark);
    }
    double v = 0;
    // The digits are well formed by now: a false is a value beyond a double. Too small reads as
    // 0; too large is VB's Overflow.
    if (!DecimalValue(clean, &v)) {
        // Either exponent letter was stored as "e", so one search is enough: "1D-400" gives 0 and
        // "1E400" raises Overflow.
        if (clean.find("e-") != std::string::npos) return 0.0;
        RaiseOverflow();
    }
    return negative ? -v : v;
}

// Returns false instead of raising when the text is no number or is out of range. `out` is written
// only on success and may be null when only the test matters.
bool ParseNumber(const QString &text, double *out)
{
    QStringView s(text);
    auto trim = [](QStringView v) {
        while (!v.isEmpty() && (v.front() == QLatin1Char(' ') || v.front() == QLatin1Char('\t'))) v = v.mid(1);
        while (!v.isEmpty() && (v.back() == QLatin1Char(' ') || v.back() == QLatin1Char('\t'))) v.chop(1);
        return v;
    };
    s = trim(s);
    if (s.isEmpty()) return false;
    double value = 0;
    if (s.front() == QLatin1Char('&')) {
        try {
            // ParseRadix raises Overflow beyond 32 bits; the catch turns that into "not a number".
            if (!ParseRadix(s, true, &value)) return false;
        } catch (const Error &) {
            return false;
        }
        if (out) *out = value;
        return true;
    }
    bool negative = false;
    // Parentheses set the sign before any written one is seen, so "(5)" is -5 and the loop below
    // refuses "(-5)" as negative twice.
    if (s.front() == QLatin1Char('(') && s.back() == QLatin1Char(')')) {
        negative = true;
        s = trim(s.mid(1, s.size() - 2));
    }
    bool sawSign = false, sawDollar = false;
    // Takes at most one sign and one "$", in either order and with blanks after each: "-$5" and "$
    // -5" are both -5. A second one ends the loop and then fails as a non-digit.
    for (;;) {
        if (s.isEmpty()) return false;
        if (!sawSign && (s.front() == QLatin1Char('-') || s.front() == QLatin1Char('+'))) {
            if (s.front() == QLatin1Char('-')) { if (negative) return false; negative = true; }
            sawSign = true;
        } else if (!sawDollar && s.front() == QLatin1Char('$')) {
            sawDollar = true;
        } else {
            break;
        }
        s = trim(s.mid(1));
    }
    // The number's characters, ASCII only by now, for the one locale-free decimal reader.
    // Never longer than the text itself: a stack buffer for every ordinary number.
    char small[64];
    std::string large;
    char *clean = small;
    // Each put() below consumes at least one character of `s`, so a buffer as long as `s` cannot
    // overrun.
    if (s.size() > qsizetype(sizeof small)) {
        large.resize(static_cast<size_t>(s.size()));
        clean = large.data();
    }
    size_t length = 0;
    auto put = [&](char c) { clean[length++] = c; };
    qsizetype i = 0;
    bool anyDigit = false;
    // Commas are dropped anywhere after the first digit without checking the grouping, so "12,50"
    // reads as 1250; a leading comma is refused.
    while (i < s.size() && (IsDigit(s[i]) || (anyDigit && s[i] == QLatin1Char(',')))) {
        if (s[i] != QLatin1Char(',')) { put(static_cast<char>(s[i].unicode())); anyDigit = true; }
        ++i;
    }
    if (i < s.size() && s[i] == QLatin1Char('.')) {
        put('.');
        ++i;
        while (i < s.size() && IsDigit(s[i])) { put(static_cast<char>(s[i++].unicode())); anyDigit = true; }
    }
    // A digit on either side of the point is enough: ".5" and "5." pass, "." does not.
    if (!anyDigit) return false;
    if (i < s.size() && IsExponentMark(s[i])) {
        put('e');
        ++i;
        if (i < s.size() && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+'))) put(static_cast<char>(s[i++].unicode()));
        const qsizetype firstDigit = i;
        while (i < s.size() && IsDigit(s[i])) put(static_cast<char>(s[i++].unicode()));
        // Stricter than Val: an exponent mark without digits makes the whole text invalid.
        if (i == firstDigit) return false;
    }
    if (i != s.size()) return false;
    if (!DecimalValue(std::string_view(clean, length), &value)) return false;
    if (out) *out = negative ? -value : value;
    return true;
}

bool IsNumeric(const Variant &v) { return v.IsNumeric(); }

namespace {

// Plain decimal notation while the digits fit: the first below 10^significantDigits and the last
// no further than `significantDigits` places after the point (a Double's 0.000000000056789 is
// plain, 5.6789E-12 and 1/3000's 3.33333333333333E-04 are not). `lead` and `last` are the powers
// of ten of the first and last significant digits.
bool NeedsExponent(int lead, int last, int significantDigits)
{
    return lead >= significantDigits || last < -significantDigits;
}

QString PlainOrScientific(const detail::DecimalText &t, int significantDigits)
{
    if (t.IsZero()) return QStringLiteral("0");
    // pointPos counts the digits before the decimal point: "12345" with pointPos 2 is 12.345,
    // whose first digit stands at 10^1 and last at 10^-3.
    const int exp10 = t.pointPos - 1;
    QString out = t.negative ? QStringLiteral("-") : QString();
    if (NeedsExponent(exp10, t.pointPos - static_cast<int>(t.digits.size()), significantDigits)) {
        out += QLatin1Char(t.digits[0]);
        if (t.digits.size() > 1) out += QLatin1Char('.') + QString::fromLatin1(t.digits.substr(1));
        out += QLatin1Char('E');
        out += QLatin1Char(exp10 < 0 ? '-' : '+');
        // The exponent has at least two digits, as in "E-04", and more when needed, as in "E+100".
        out += QString::number(std::abs(exp10)).rightJustified(2, QLatin1Char('0'));
        return out;
    }
    const std::string whole = t.IntegerDigits();
    out += whole.empty() ? QStringLiteral("0") : QString::fromLatin1(whole);
    // Zero or negative for a whole number, which then gets no point.
    const int decimals = static_cast<int>(t.digits.size()) - t.pointPos;
    if (decimals > 0) out += QLatin1Char('.') + QString::fromLatin1(t.FractionDigits(decimals));
    return out;
}

// CStr's text from the digits: units x 10^exp10 with `significantDigits` at most, built in one
// buffer.
QString PlainOrScientificShort(const detail::ShortDecimal &v, int significantDigits)
{
    if (v.units == 0) return QStringLiteral("0");
    // A 64-bit unsigned value has at most 20 digits, so to_chars cannot run out of room.
    char digits[24];
    int count = static_cast<int>(std::to_chars(digits, digits + sizeof digits, v.units).ptr - digits);
    int exp10 = v.exp10;
    // Trailing zeros move into the exponent: 12500 x 10^-4 becomes 125 x 10^-2. NeedsExponent
    // needs this too, as it tests the place of the last significant digit.
    while (count > 1 && digits[count - 1] == '0') { --count; ++exp10; }
    const int lead = exp10 + count - 1;   // the power of ten of the first digit
    // With a limit of 15 the plain form takes at most 32 characters: sign, 15 whole digits, point
    // and 15 decimals. Currency passes 40 but has far fewer digits; check this size before adding
    // a caller with a larger limit.
    char buf[64];
    int n = 0;
    if (v.negative) buf[n++] = '-';
    if (NeedsExponent(lead, exp10, significantDigits)) {
        buf[n++] = digits[0];
        if (count > 1) {
            buf[n++] = '.';
            for (int i = 1; i < count; ++i) buf[n++] = digits[i];
        }
        buf[n++] = 'E';
        buf[n++] = lead < 0 ? '-' : '+';
        const int e = std::abs(lead);
        if (e < 10) buf[n++] = '0';
        n = static_cast<int>(std::to_chars(buf + n, buf + sizeof buf, e).ptr - buf);
    } else if (lead < 0) {
        buf[n++] = '0';
        buf[n++] = '.';
        // Writes the zeros between the point and the first digit: 15 x 10^-6 has lead -5, so four
        // zeros give "0.000015".
        for (int i = -1; i > lead; --i) buf[n++] = '0';
        for (int i = 0; i < count; ++i) buf[n++] = digits[i];
    } else {
        const int whole = lead + 1;
        // Puts back the zeros stripped above: 12 x 10^2 has two digits but four whole places,
        // giving "1200".
        for (int i = 0; i < whole; ++i) buf[n++] = i < count ? digits[i] : '0';
        if (count > whole) {
            buf[n++] = '.';
            for (int i = whole; i < count; ++i) buf[n++] = digits[i];
        }
    }
    return QString::fromLatin1(buf, n);
}

QString NonFinite(double v)
{
    return std::isnan(v) ? QStringLiteral("NaN") : (v < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity"));
}

} // namespace

// Single and Double take their digits from the integer rounding where it reaches (nearly every
// number a shop stores) and from the printed expansion otherwise.
QString SingleToString(float value)
{
    // Infinity and NaN have no decimal digits, so they are answered before any rounding.
    if (!std::isfinite(value)) return NonFinite(value);
    detail::ShortDecimal s;
    // A false result means the integer rounding does not reach this value, and the slower path
    // below takes over. Both paths use the same limit of 7, so 10000000 reads "1E+07" either way.
    if (detail::RoundToSignificant(value, 7, &s)) return PlainOrScientificShort(s, 7);
    return PlainOrScientific(detail::DecimalText::FromDoublePrinted(value, 7), 7);
}

QString DoubleToString(double value)
{
    if (!std::isfinite(value)) return NonFinite(value);
    detail::ShortDecimal s;
    if (detail::RoundToSignificant(value, 15, &s)) return PlainOrScientificShort(s, 15);
    return PlainOrScientific(detail::DecimalText::FromDoublePrinted(value, 15), 15);
}

namespace detail {

// Takes the digits from the printed expansion for every finite value, without trying the integer
// rounding first.
QString SingleToStringGeneral(float value)
{
    if (!std::isfinite(value)) return NonFinite(value);
    return PlainOrScientific(DecimalText::FromDoublePrinted(value, 7), 7);
}

QString DoubleToStringGeneral(double value)
{
    if (!std::isfinite(value)) return NonFinite(value);
    return PlainOrScientific(DecimalText::FromDoublePrinted(value, 15), 15);
}

} // namespace detail

QString CurrencyToString(Currency value)
{
    // Never in exponent form: at most 15 whole digits and 4 decimals.
    detail::ShortDecimal s;
    const int64_t raw = value.Raw();
    s.negative = raw < 0;
    // Negates in unsigned arithmetic, because the most negative int64_t has no positive
    // counterpart and -raw would overflow.
    s.units = raw < 0 ? ~static_cast<uint64_t>(raw) + 1 : static_cast<uint64_t>(raw);
    // The raw value counts ten-thousandths: 12345 is 1.2345, and 50000 loses its zeros and reads
    // "5".
    s.exp10 = -4;
    return PlainOrScientificShort(s, 40);
}

QString detail::CurrencyToStringGeneral(Currency value)
{
    // The limit of 40 lies beyond any Currency digit, so this route stays in plain form as well.
    return PlainOrScientific(DecimalText::FromCurrency(value), 40);
}

} // namespace tb::vb
