/*
 * Turns a Variant into text under a VB format pattern, either a named one such as "currency" or
 * one spelled out. The pattern is compiled into number sections and date tokens and kept in a
 * per-thread cache; the value's type and the pattern's first section then decide between a date, a
 * number and a word pair. Numbers have two routes that must give the same text: integer arithmetic
 * on a ShortDecimal where section and value fit, and DecimalText rendering otherwise. A change to
 * rounding, sign or choice of section therefore has to be made in both.
 */
#include "platform/vb/VbFormat.h"
#include "platform/vb/FormatPaths.h"
#include "platform/vb/DecimalText.h"
#include "platform/vb/VbDate.h"
#include "platform/vb/VbStrings.h"
#include <QList>
#include <QStringList>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <charconv>
#include <iterator>
#include <memory>
#include <unordered_map>
#include <vector>

namespace tb::vb {
namespace {

using detail::DecimalText;

// Splits on ";" outside quotes and escapes.
QStringList SplitSections(const QString &p)
{
    // The result has at least one element, even for an empty pattern, so Compile can take the
    // first without a check. "0;;z" gives "0", "" and "z": an empty section keeps its place,
    // because a section's position is its meaning.
    QStringList out;
    QString cur;
    bool quoted = false;
    for (qsizetype i = 0; i < p.size(); ++i) {
        const QChar c = p[i];
        if (c == QLatin1Char('"')) quoted = !quoted;
        // The backslash stays in front of the character it escapes: the section is parsed again
        // later and must still see the escape.
        if (!quoted && c == QLatin1Char('\\') && i + 1 < p.size()) { cur += c; cur += p[++i]; continue; }
        if (!quoted && c == QLatin1Char(';')) { out << cur; cur.clear(); continue; }
        cur += c;
    }
    out << cur;
    return out;
}

// A pattern is a date pattern when it has date tokens and no digit places.
bool IsDatePattern(const QString &section)
{
    // A "0" or "#" outside quotes and escapes settles the answer at once, whatever letters came
    // before it: "m/d/yyyy" is a date pattern, "$#,##0.00" is not.
    bool quoted = false, dateToken = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == QLatin1Char('"')) { quoted = !quoted; continue; }
        if (quoted) continue;
        if (c == QLatin1Char('\\')) { ++i; continue; }
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) return false;
        if (QStringLiteral("dmyhnswqcDMYHNSWQC").contains(c)) dateToken = true;
        // The lettered tokens of more than one letter: ttttt (the time), aaaa and oooo (the
        // weekday's and month's full names).
        for (const char *tok : {"ttttt", "aaaa", "oooo"})
            if (section.mid(i, static_cast<qsizetype>(qstrlen(tok))).compare(QLatin1String(tok), Qt::CaseInsensitive) == 0)
                dateToken = true;
        if (section.mid(i, 3).compare(QLatin1String("a/p"), Qt::CaseInsensitive) == 0) dateToken = true;
        if (section.mid(i, 4).compare(QLatin1String("ampm"), Qt::CaseInsensitive) == 0) dateToken = true;
    }
    return dateToken;
}

// ---- numbers ------------------------------------------------------------------------------

struct NumTok {
    // Zero and Hash are digit places: Zero shows a 0 where the number has no digit, Hash shows
    // nothing. Point, Comma and Exp have a meaning only by position; ParseNumberPattern turns the
    // ones without it into Literal.
    enum Kind { Zero, Hash, Point, Comma, Exp, Literal } kind;
    QString text;          // literal text; for Exp the letter and sign ("E+")
};

// One parsed number section. After ParseNumberPattern, intPart and fracPart hold digit places and
// literals only; the point, the exponent and the commas have become flags, counters or literals.
// The renderers rely on this, since they print the text of a token that is not a digit place.
struct NumPattern {
    QList<NumTok> intPart, fracPart, expDigits, trailer;
    bool hasPoint = false, grouping = false, scientific = false;
    int scaleThousands = 0, percent = 0;
    NumTok exp{NumTok::Exp, {}};
};

// Works in three steps: cut the section into tokens, hand them out to the regions, then settle the
// commas. The commas come last because their meaning depends on the digit places on both sides.
NumPattern ParseNumberPattern(const QString &s)
{
    QList<NumTok> toks;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('"')) {
            const qsizetype end = s.indexOf(QLatin1Char('"'), i + 1);
            // A quote that is never closed runs to the end of the section.
            const qsizetype stop = end < 0 ? s.size() : end;
            toks.push_back({NumTok::Literal, s.mid(i + 1, stop - i - 1)});
            i = stop;
        } else if (c == QLatin1Char('\\')) {
            if (i + 1 < s.size()) toks.push_back({NumTok::Literal, QString(s[++i])});
        } else if (c == QLatin1Char('0')) {
            toks.push_back({NumTok::Zero, {}});
        } else if (c == QLatin1Char('#')) {
            toks.push_back({NumTok::Hash, {}});
        } else if (c == QLatin1Char('.')) {
            toks.push_back({NumTok::Point, {}});
        } else if (c == QLatin1Char(',')) {
            toks.push_back({NumTok::Comma, {}});
        } else if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && i + 1 < s.size()
                   && (s[i + 1] == QLatin1Char('+') || s[i + 1] == QLatin1Char('-'))) {
            // An "E" counts as an exponent only with a sign right after it, so the one in "0 EUR"
            // stays text.
            toks.push_back({NumTok::Exp, s.mid(i, 2)});
            ++i;
        } else {
            toks.push_back({NumTok::Literal, QString(c)});
        }
    }

    NumPattern p;
    int region = 0;   // 0 whole part, 1 decimals, 2 exponent digits, 3 after the exponent
    for (const NumTok &t : toks) {
        // Only the first point opens the decimals; a later one is printed as it stands.
        if (t.kind == NumTok::Point && region == 0) { p.hasPoint = true; region = 1; continue; }
        if (t.kind == NumTok::Exp && region <= 1 && !p.scientific) { p.scientific = true; p.exp = t; region = 2; continue; }
        // Each "%" multiplies by 100 and still goes on as a literal, so it is printed too: 0.125
        // under "0.0%" gives "12.5%".
        if (t.kind == NumTok::Literal && t.text == QLatin1String("%")) ++p.percent;
        NumTok tok = t;
        // A point or comma token carries no text of its own, so one without a special meaning here
        // gets its character now; otherwise it would vanish from the output.
        if (tok.kind == NumTok::Point) tok = {NumTok::Literal, QStringLiteral(".")};
        if (tok.kind == NumTok::Exp) tok = {NumTok::Literal, t.text};
        if (tok.kind == NumTok::Comma && region != 0) tok = {NumTok::Literal, QStringLiteral(",")};
        switch (region) {
        case 0: p.intPart.append(tok); break;
        case 1: p.fracPart.append(tok); break;
        case 2:
            // The first token that is not a digit place ends the exponent for good; it and all
            // later ones go to the trailer.
            if (tok.kind == NumTok::Zero || tok.kind == NumTok::Hash) { p.expDigits.append(tok); break; }
            region = 3;
            p.trailer.append(tok);
            break;
        default: p.trailer.append(tok); break;
        }
    }
    // Commas between digit places group thousands; commas after the last one scale by 1000.
    auto isDigit = [](const NumTok &t) { return t.kind == NumTok::Zero || t.kind == NumTok::Hash; };
    QList<NumTok> whole;
    for (qsizetype i = 0; i < p.intPart.size(); ++i) {
        const NumTok &t = p.intPart[i];
        if (t.kind != NumTok::Comma) { whole.append(t); continue; }
        // In "#,##0,," the first comma groups and the last two divide by a million, so 1234567890
        // shows as "1,235". A comma with no digit place before it is plain text.
        bool before = false, after = false;
        for (qsizetype j = 0; j < i; ++j) before = before || isDigit(p.intPart[j]);
        for (qsizetype j = i + 1; j < p.intPart.size(); ++j) after = after || isDigit(p.intPart[j]);
        if (before && after) p.grouping = true;
        else if (before) ++p.scaleThousands;
        else whole.push_back({NumTok::Literal, QStringLiteral(",")});
    }
    p.intPart = whole;
    return p;
}

int CountDigits(const QList<NumTok> &toks)
{
    int n = 0;
    for (const NumTok &t : toks) n += (t.kind == NumTok::Zero || t.kind == NumTok::Hash);
    return n;
}

// Fills the digit places from right to left, so literals between them keep their position:
// 5551234567 under "(000) 000-0000" gives "(555) 123-4567".
QString RenderWhole(const NumPattern &p, const std::string &digitsIn)
{
    std::string digits = digitsIn;
    int places = 0, fromFirstZero = 0;
    for (const NumTok &t : p.intPart) {
        // The places from the first "0" to the end are the fewest digits shown: 1 for "#,##0", 3
        // for "0##". Shorter numbers are padded with zeros to that length below.
        if (t.kind == NumTok::Zero && fromFirstZero == 0) fromFirstZero = CountDigits(p.intPart) - places;
        if (t.kind == NumTok::Zero || t.kind == NumTok::Hash) ++places;
    }
    if (static_cast<int>(digits.size()) < fromFirstZero)
        digits.insert(0, static_cast<size_t>(fromFirstZero) - digits.size(), '0');

    QString out;   // built from the right
    int emitted = 0;
    // Digits not placed yet. emitOne lowers the count before it indexes, so it may run only while
    // this is above zero.
    qsizetype remaining = static_cast<qsizetype>(digits.size());
    auto emitOne = [&]() {
        if (p.grouping && emitted > 0 && emitted % 3 == 0) out.prepend(QLatin1Char(','));
        out.prepend(QLatin1Char(digits[static_cast<size_t>(--remaining)]));
        ++emitted;
    };
    // Without digit places before the point the digits stand right before it.
    if (places == 0 && (p.hasPoint || p.scientific))
        while (remaining > 0) emitOne();
    // Falls to 0 at the leftmost digit place, where all digits left over must go; without that,
    // 1234 under "##" would lose its 12.
    int placeIndex = places;
    for (qsizetype i = p.intPart.size() - 1; i >= 0; --i) {
        const NumTok &t = p.intPart[i];
        if (t.kind == NumTok::Literal) { out.prepend(t.text); continue; }
        --placeIndex;
        if (placeIndex == 0) while (remaining > 0) emitOne();   // the leftmost place takes the rest
        else if (remaining > 0) emitOne();
    }
    return out;
}

// fd must hold one digit for each decimal place; RenderNumber asks for exactly that many. The
// digits 500 under "0.0##" shrink to "5": the cut from the right stops at a "0" place or at a
// digit other than zero. Literals are printed even next to dropped places, and the point is not
// affected, so 5 under "0.##" shows as "5.".
QString RenderFraction(const NumPattern &p, const std::string &fd)
{
    // Trailing "#" places that would show a zero are dropped.
    QList<int> placeOf;   // token index -> digit index
    int n = 0;
    for (const NumTok &t : p.fracPart) placeOf.append((t.kind == NumTok::Zero || t.kind == NumTok::Hash) ? n++ : -1);
    int keep = n;
    for (qsizetype i = p.fracPart.size() - 1; i >= 0 && keep > 0; --i) {
        if (placeOf[i] < 0) continue;
        if (p.fracPart[i].kind == NumTok::Hash && fd[static_cast<size_t>(placeOf[i])] == '0') keep = placeOf[i];
        else break;
    }
    QString out;
    for (qsizetype i = 0; i < p.fracPart.size(); ++i) {
        if (placeOf[i] < 0) out += p.fracPart[i].text;
        else if (placeOf[i] < keep) out += QLatin1Char(fd[static_cast<size_t>(placeOf[i])]);
    }
    return out;
}

// Takes its own copy of the number, scales and rounds it, then joins whole part, decimals,
// exponent and trailer. The sign is dropped here: FormatNumber decides whether a minus goes in
// front.
QString RenderNumber(const NumPattern &p, DecimalText mag)
{
    mag.negative = false;
    mag.Scale(2 * p.percent - 3 * p.scaleThousands);
    const int decimals = CountDigits(p.fracPart);
    int exp10 = 0;
    if (p.scientific) {
        const int wholePlaces = CountDigits(p.intPart);
        if (!mag.IsZero()) {
            // Moves the point so that as many digits stand before it as the pattern has whole
            // places: 12345 under "0.00E+00" becomes 1.2345 with exponent 4, shown as "1.23E+04".
            // Zero skips this and keeps exponent 0.
            exp10 = mag.pointPos - wholePlaces;
            mag.Scale(-exp10);
            mag.RoundToDecimals(decimals);
            // Rounding can carry into one digit too many: 9996 becomes 9.996, rounds to 10.00, and
            // is moved back to 1.00 with the exponent raised from 3 to 4.
            if (mag.pointPos > wholePlaces) { mag.Scale(-1); ++exp10; }
        }
    } else {
        mag.RoundToDecimals(decimals);
    }
    QString out = RenderWhole(p, mag.IntegerDigits());
    if (p.hasPoint) out += QLatin1Char('.');
    out += RenderFraction(p, mag.FractionDigits(decimals));
    if (p.scientific) {
        out += p.exp.text[0];
        // "E+" writes the sign of every exponent, "E-" only that of a negative one.
        if (exp10 < 0) out += QLatin1Char('-');
        else if (p.exp.text[1] == QLatin1Char('+')) out += QLatin1Char('+');
        // Only "0" places pad the exponent; "#" places add no width, and a longer exponent is
        // written in full.
        int minWidth = 0;
        for (const NumTok &t : p.expDigits) minWidth += t.kind == NumTok::Zero;
        out += QString::number(std::abs(exp10)).rightJustified(minWidth, QLatin1Char('0'));
    }
    for (const NumTok &t : p.trailer) out += t.text;
    return out;
}


// A plain section - literal text, digit places, an optional point, decimal places, literal text,
// with grouping, "%" and scaling commas - formatted straight from a ShortDecimal in integers. It
// gives RenderNumber's text exactly; anything else (exponents, literals among the digit places)
// stays with RenderNumber.
struct FastSection {
    // While this is false the other fields may be half filled and must not be used.
    bool usable = false;
    bool grouping = false, hasPoint = false;
    int minWhole = 0;      // whole digits always shown: the places from the first "0" on
    int decimals = 0;      // decimal places
    int minDecimals = 0;   // decimals always shown: up to the last "0" place
    int scale = 0;         // power of ten from "%" and scaling commas
    QString prefix, wholeSuffix, fractionSuffix;
};

// Each early return leaves usable false, which sends the section to RenderNumber. A new kind of
// token or option must be turned down here until RenderFast can write it.
FastSection MakeFastSection(const NumPattern &p)
{
    FastSection f;
    if (p.scientific || !p.trailer.empty()) return f;
    const int places = CountDigits(p.intPart);
    // A section with neither digit places nor a point, such as the third one of "0;-0;zero",
    // prints its text without the number, whereas RenderFast would write the whole digits.
    if (places == 0 && !p.hasPoint) return f;
    int seen = 0;
    bool afterDigits = false;
    for (const NumTok &t : p.intPart) {
        if (t.kind == NumTok::Literal) {
            (seen > 0 ? f.wholeSuffix : f.prefix) += t.text;
            afterDigits = seen > 0;
            continue;
        }
        if (afterDigits) return f;   // a literal between digit places
        // "#,##0" has four places and its first "0" comes after three of them, so one whole digit
        // is always shown.
        if (t.kind == NumTok::Zero && f.minWhole == 0) f.minWhole = places - seen;
        ++seen;
    }
    for (const NumTok &t : p.fracPart) {
        if (t.kind == NumTok::Literal) { f.fractionSuffix += t.text; continue; }
        // RenderFast writes all decimals in one run and the literal text after them, so a decimal
        // place behind a literal, as in "0.0-0", does not fit.
        if (!f.fractionSuffix.isEmpty() || t.kind == NumTok::Point || t.kind == NumTok::Comma) return f;
        ++f.decimals;
        if (t.kind == NumTok::Zero) f.minDecimals = f.decimals;
    }
    // Keeps the power of ten for the decimals within kPow10 and the digits within RenderFast's
    // 20-character array, and bounds the zero padding that has to fit its text buffer.
    if (f.decimals > 18 || f.minWhole > 40) return f;
    f.grouping = p.grouping;
    f.hasPoint = p.hasPoint;
    f.scale = 2 * p.percent - 3 * p.scaleThousands;
    f.usable = true;
    return f;
}

// Powers from 10^0 to 10^19, the largest that fits 64 bits; an index taken from a shift must be
// checked against 19 first.
constexpr std::array<uint64_t, 20> kPow10 = [] {
    std::array<uint64_t, 20> p{};
    p[0] = 1;
    for (size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
    return p;
}();

// False when the number is too large for 64-bit scaled units or the text for the buffer; the caller
// then renders the slow way.
bool RenderFast(const FastSection &f, const detail::ShortDecimal &v, bool minus, QString *out)
{
    // The value in units of the last decimal place, rounded half away from zero on its digits.
    uint64_t scaled = 0;
    // 12.345 is units 12345 with exp10 -3. Under "0.00" the shift is -3 + 0 + 2 = -1, so the units
    // are divided by 10; the rest of 5 rounds up and gives 1235, which splits into 12 and 35.
    if (v.units != 0) {
        const int shift = v.exp10 + f.scale + f.decimals;
        if (shift >= 0) {
            // The limit is tested by division before multiplying, because an overflowing product
            // would wrap and give wrong digits without any sign of it.
            if (shift > 19 || v.units > UINT64_MAX / kPow10[static_cast<size_t>(shift)]) return false;
            scaled = v.units * kPow10[static_cast<size_t>(shift)];
        } else if (-shift <= 19) {
            const uint64_t d = kPow10[static_cast<size_t>(-shift)], rest = v.units % d;
            // Same as 2 * rest >= d, but without the doubling, which could pass 64 bits when d is
            // 10^19.
            scaled = v.units / d + (rest >= d - rest ? 1 : 0);
        }   // else below half of the last place: zero
    }
    const uint64_t unit = kPow10[static_cast<size_t>(f.decimals)];
    const uint64_t whole = scaled / unit, fraction = scaled % unit;

    char wholeDigits[24];
    int wholeLen = 0;
    // A whole part of zero yields no digits, so 0.5 under "#.00" shows as ".50"; under "0.00"
    // minWhole brings the zero back.
    if (whole) wholeLen = static_cast<int>(std::to_chars(wholeDigits, wholeDigits + sizeof wholeDigits, whole).ptr - wholeDigits);
    const int shown = std::max(wholeLen, f.minWhole);

    char fractionDigits[20];
    uint64_t rest = fraction;
    // Filled from the right so that leading zeros stay: a fraction of 5 with two decimals is "05",
    // not "5".
    for (int i = f.decimals - 1; i >= 0; --i) { fractionDigits[i] = static_cast<char>('0' + rest % 10); rest /= 10; }
    // Cuts trailing zeros only as far back as the last "0" place: 500 under "0.0##" keeps one
    // digit.
    int keep = f.decimals;
    while (keep > f.minDecimals && fractionDigits[keep - 1] == '0') --keep;

    char16_t buf[160];
    // An upper bound: the sign, the point and a comma for every three digits are counted whether
    // or not they are written. The writes below depend on it, as they check nothing themselves.
    const qsizetype length = 1 + f.prefix.size() + shown + shown / 3 + f.wholeSuffix.size() + 1 + keep + f.fractionSuffix.size();
    if (length > qsizetype(std::size(buf))) return false;
    char16_t *at = buf;
    auto put = [&at](const QString &text) {
        std::copy_n(reinterpret_cast<const char16_t *>(text.constData()), text.size(), at);
        at += text.size();
    };
    if (minus) *at++ = u'-';
    put(f.prefix);
    for (int i = 0; i < shown; ++i) {
        // Counts the digits still to come, padding included, so 5 under "0,000" gives "0,005".
        if (f.grouping && i > 0 && (shown - i) % 3 == 0) *at++ = u',';
        const int digit = i - (shown - wholeLen);   // zero padding first
        *at++ = static_cast<char16_t>(digit < 0 ? '0' : wholeDigits[digit]);
    }
    put(f.wholeSuffix);
    if (f.hasPoint) *at++ = u'.';
    for (int i = 0; i < keep; ++i) *at++ = static_cast<char16_t>(fractionDigits[i]);
    put(f.fractionSuffix);
    *out = QString(reinterpret_cast<const QChar *>(buf), at - buf);
    return true;
}

// ---- dates --------------------------------------------------------------------------------

struct DateTok {
    // M and MM mean the month and N and NN the minute, but "m" can be typed for both; the last
    // step of ParseDatePattern tells them apart.
    enum Kind {
        Literal, D, DD, DDD, DDDD, ShortDate, LongDate, W, WW, M, MM, MMM, MMMM, Q, Y, YY, YYYY,
        H, HH, N, NN, S, SS, General, LongTime, AmPm,
    } kind;
    // Set for Literal and AmPm only. AmPm keeps the token as typed, because FormatDate takes its
    // letters and their case from it.
    QString text;
};

// The length of an AM/PM, AMPM or A/P token at `i`, or 0.
int AmPmLength(const QString &s, qsizetype i)
{
    // The three forms differ in length (5, 4 and 3), and FormatDate later tells them apart by that
    // alone.
    for (const char *tok : {"am/pm", "ampm", "a/p"}) {
        const QLatin1String t(tok);
        if (QStringView(s).mid(i, t.size()).compare(t, Qt::CaseInsensitive) == 0) return static_cast<int>(t.size());
    }
    return 0;
}

// Letters are read in runs regardless of case, and the length of a run picks the token. Characters
// without a meaning become literals, so no pattern is refused.
QList<DateTok> ParseDatePattern(const QString &s)
{
    QList<DateTok> toks;
    for (qsizetype i = 0; i < s.size();) {
        const QChar c = s[i];
        if (c == QLatin1Char('"')) {
            const qsizetype end = s.indexOf(QLatin1Char('"'), i + 1);
            const qsizetype stop = end < 0 ? s.size() : end;
            toks.push_back({DateTok::Literal, s.mid(i + 1, stop - i - 1)});
            i = stop + 1;
            continue;
        }
        if (c == QLatin1Char('\\')) {
            if (i + 1 < s.size()) toks.push_back({DateTok::Literal, QString(s[i + 1])});
            i += 2;
            continue;
        }
        // Must come before the letter runs, or the "M" of "AM/PM" would be read as a month.
        if (const int len = AmPmLength(s, i)) {
            toks.push_back({DateTok::AmPm, s.mid(i, len)});
            i += len;
            continue;
        }
        {
            const QChar lc = c.toLower();
            qsizetype run = 1;
            while (i + run < s.size() && s[i + run].toLower() == lc) ++run;
            using K = DateTok::Kind;
            auto take = [&](std::initializer_list<K> byLength) {   // kinds for runs of 1, 2, ...
                // A run longer than the longest token is split, the rest being read on the next
                // turn of the loop: "mmmmm" is the month's name followed by its number.
                const qsizetype n = std::min<qsizetype>(run, static_cast<qsizetype>(byLength.size()));
                toks.push_back({*(byLength.begin() + (n - 1)), {}});
                i += n;
            };
            if (lc == QLatin1Char('d')) take({K::D, K::DD, K::DDD, K::DDDD, K::ShortDate, K::LongDate});
            else if (lc == QLatin1Char('m')) take({K::M, K::MM, K::MMM, K::MMMM});
            else if (lc == QLatin1Char('y')) {
                // Three letters are not a year token of their own: "yyy" gives the two-digit year
                // and then the day of the year.
                if (run >= 4) { toks.push_back({K::YYYY, {}}); i += 4; }
                else take({K::Y, K::YY});
            } else if (lc == QLatin1Char('h')) take({K::H, K::HH});
            else if (lc == QLatin1Char('n')) take({K::N, K::NN});
            else if (lc == QLatin1Char('s')) take({K::S, K::SS});
            else if (lc == QLatin1Char('w')) take({K::W, K::WW});
            else if (lc == QLatin1Char('q')) take({K::Q});
            else if (lc == QLatin1Char('c')) take({K::General});
            else if (lc == QLatin1Char('t') && run >= 5) { toks.push_back({K::LongTime, {}}); i += 5; }
            else if (lc == QLatin1Char('a') && run >= 4) { toks.push_back({K::DDDD, {}}); i += 4; }
            else if (lc == QLatin1Char('o') && run >= 4) { toks.push_back({K::MMMM, {}}); i += 4; }
            else { toks.push_back({K::Literal, QString(c)}); ++i; }
        }
    }
    // "m" or "mm" right after an hour token means minutes.
    DateTok::Kind last = DateTok::Literal;
    // Literals are passed over without touching `last`, so the ":" in "h:mm" does not separate the
    // hour from its minutes. A changed token is remembered as minutes, so an "m" after it is the
    // month again.
    for (DateTok &t : toks) {
        if (t.kind == DateTok::Literal) continue;
        if ((last == DateTok::H || last == DateTok::HH) && (t.kind == DateTok::M || t.kind == DateTok::MM))
            t.kind = t.kind == DateTok::M ? DateTok::N : DateTok::NN;
        last = t.kind;
    }
    return toks;
}

// A pattern parsed once: formatting the cells of a large grid reuses it.
struct Compiled {
    // For OnOff and GeneralNumber the section lists stay empty, so FormatValue has to finish with
    // these two before it looks at a section.
    enum Special { Ordinary, OnOff, GeneralNumber } special = Ordinary;
    QString onWord, offWord;
    bool datePattern = false;
    // sections, fast and sectionEmpty run in parallel: one index means the same section in all
    // three.
    std::vector<NumPattern> sections;      // number sections; an empty one is marked
    std::vector<FastSection> fast;         // the same sections in the fast form, where they fit
    std::vector<bool> sectionEmpty;
    QString nullText;                      // the fourth section's literal text
    bool hasNullSection = false;
    // Tokens of the first section only; further sections play no part in dates.
    QList<DateTok> date;
    bool twelveHour = false;
};

QString NamedPattern(const QString &name);

std::shared_ptr<const Compiled> Compile(const QString &pattern)
{
    // Grids and reports format column after column with one pattern: the last one is kept apart
    // from the map so that a repeat costs a comparison, not a hash.
    thread_local QString lastPattern;
    // Being per thread, the cache needs no lock. Entries are const and shared, so a caller that
    // holds its pointer keeps the pattern alive even when the map is cleared.
    thread_local std::shared_ptr<const Compiled> last;
    if (last && pattern == lastPattern) return last;
    thread_local std::unordered_map<QString, std::shared_ptr<const Compiled>> cache;
    if (const auto it = cache.find(pattern); it != cache.end()) {
        lastPattern = pattern;
        last = it->second;
        return last;
    }

    auto c = std::make_shared<Compiled>();
    const QString trimmed = pattern.trimmed();
    const QString name = trimmed.toLower();
    if (name == QLatin1String("yes/no") || name == QLatin1String("true/false") || name == QLatin1String("on/off")) {
        c->special = Compiled::OnOff;
        const qsizetype slash = trimmed.indexOf(QLatin1Char('/'));
        // The words come out capitalised however the pattern was typed: "YES/NO" gives "Yes" and
        // "No".
        auto word = [](const QString &w) -> QString { return w.left(1).toUpper() + w.mid(1).toLower(); };
        c->onWord = word(trimmed.left(slash));
        c->offWord = word(trimmed.mid(slash + 1));
    } else if (name == QLatin1String("general number")) {
        c->special = Compiled::GeneralNumber;
    } else {
        const QString named = NamedPattern(name);
        // A spelled-out pattern is used untrimmed, so spaces at its ends are printed as literal
        // text; trimming serves only to recognise the names.
        const QStringList parts = SplitSections(named.isEmpty() ? pattern : named);
        // The first section alone decides between date and number for the whole pattern.
        c->datePattern = IsDatePattern(parts.first());
        for (const QString &part : parts) {
            c->sections.push_back(ParseNumberPattern(part));
            c->fast.push_back(MakeFastSection(c->sections.back()));
            c->sectionEmpty.push_back(part.isEmpty());
        }
        // Only literals before a point are gathered; digit places are left out. "0;-0;0;none"
        // shows Null as "none", while with fewer sections Null gives empty text.
        if (parts.size() >= 4) {
            c->hasNullSection = true;
            for (const NumTok &t : c->sections[3].intPart)
                if (t.kind == NumTok::Literal) c->nullText += t.text;
        }
        c->date = ParseDatePattern(parts.first());
        for (const DateTok &t : c->date) c->twelveHour = c->twelveHour || t.kind == DateTok::AmPm;
    }
    if (cache.size() > 512) cache.clear();   // patterns come from code; this only bounds odd use
    cache.emplace(pattern, c);
    lastPattern = pattern;
    last = c;
    return c;
}

// Sections are, in order, for positive, negative and zero values, and an empty or absent one falls
// back to the first. The choice is made on the unrounded value, so 0.001 does not take the zero
// section even where it shows as "0.00".
QString FormatNumber(const DecimalText &value, const Compiled &c)
{
    const size_t n = c.sections.size();
    // No minus is added here, since the negative section brings its own marking: -5 under "0;(0)"
    // is "(5)".
    if (value.negative && n >= 2 && !c.sectionEmpty[1]) return RenderNumber(c.sections[1], value);
    if (value.IsZero() && n >= 3 && !c.sectionEmpty[2]) return RenderNumber(c.sections[2], value);
    const QString body = RenderNumber(c.sections[0], value);
    return value.negative ? QLatin1Char('-') + body : body;
}

QString FormatDate(const QDateTime &dt, const QString &pattern);

QString FormatDate(const QDateTime &dt, const Compiled &c)
{
    const QList<DateTok> &toks = c.date;
    const bool twelveHour = c.twelveHour;
    const QDate d = dt.date();
    const QTime tm = dt.time();
    int year = 0, month = 0, day = 0;
    d.getDate(&year, &month, &day);   // one calendar conversion, not one per part
    // With an AM/PM token anywhere in the pattern, hours 0 and 12 both show as 12, and 13 as 1.
    const int hour = twelveHour ? (tm.hour() % 12 == 0 ? 12 : tm.hour() % 12) : tm.hour();
    // Put together on the stack and made a text once: a listing formats a date on every row.
    // The parts are a character or two each: they are put one character at a time.
    QVarLengthArray<char16_t, 64> out;
    auto put = [&out](QStringView text) {
        for (const QChar ch : text) out.push_back(ch.unicode());
    };
    // A number in decimal, left-padded with zeros to `width` characters. The parts of a date
    // are mostly below 100: those are written without a division loop.
    auto number = [&out](int v, int width = 1) {
        if (v >= 0 && v < 100 && width <= 2) {
            if (v >= 10 || width == 2) out.push_back(static_cast<char16_t>(u'0' + v / 10));
            out.push_back(static_cast<char16_t>(u'0' + v % 10));
            return;
        }
        // Large enough for any int with its sign at the widths used here, which are 1 and 2.
        char16_t buf[16];
        const char16_t *end = detail::PutNumber(buf, v, width);
        out.append(buf, end - buf);
    };
    auto two = [&number](int v) { number(v, 2); };
    for (const DateTok &t : toks) {
        switch (t.kind) {
        case DateTok::Literal: put(t.text); break;
        case DateTok::D: number(day); break;
        case DateTok::DD: two(day); break;
        case DateTok::DDD: put(WeekdayName(Weekday(dt), true)); break;
        case DateTok::DDDD: put(WeekdayName(Weekday(dt))); break;
        // Calls back through Compile with a fixed pattern. The fixed patterns used in this switch
        // hold no composite tokens themselves, so the nesting ends after one level.
        case DateTok::ShortDate: put(FormatDate(dt, QStringLiteral("m/d/yyyy"))); break;
        case DateTok::LongDate: put(FormatDate(dt, QStringLiteral("dddd, mmmm d, yyyy"))); break;
        case DateTok::W: number(Weekday(dt)); break;
        case DateTok::WW:
            // The week holding January 1 is number 1, and each Sunday after it starts the next:
            // January 7, 2024, a Sunday, is in week 2.
            number(static_cast<int>(DateDiff(QStringLiteral("ww"), QDateTime(QDate(year, 1, 1), QTime(0, 0)), dt) + 1));
            break;
        case DateTok::M: number(month); break;
        case DateTok::MM: two(month); break;
        case DateTok::MMM: put(MonthName(month, true)); break;
        case DateTok::MMMM: put(MonthName(month)); break;
        case DateTok::Q: number((month - 1) / 3 + 1); break;
        case DateTok::Y: number(d.dayOfYear()); break;
        case DateTok::YY: two(year % 100); break;
        case DateTok::YYYY: number(year); break;
        case DateTok::H: number(hour); break;
        case DateTok::HH: two(hour); break;
        case DateTok::N: number(tm.minute()); break;
        case DateTok::NN: two(tm.minute()); break;
        case DateTok::S: number(tm.second()); break;
        case DateTok::SS: two(tm.second()); break;
        case DateTok::General: put(DateToString(dt)); break;
        case DateTok::LongTime: put(FormatDate(dt, QStringLiteral("h:mm:ss AM/PM"))); break;
        case DateTok::AmPm: {
            // Uses the 24-hour value; `hour` may already be folded to 1 to 12 and no longer tells
            // morning from afternoon.
            const bool am = tm.hour() < 12;
            const QStringView tok(t.text);
            // "am/pm" gives "am" or "pm" and "A/P" gives "A" or "P", in the case typed; "ampm"
            // gives capitals whatever its case.
            if (t.text.size() == 5) put(am ? tok.left(2) : tok.mid(3, 2));
            else if (t.text.size() == 3) put(am ? tok.left(1) : tok.mid(2, 1));
            else put(am ? QStringLiteral("AM") : QStringLiteral("PM"));
            break;
        }
        }
    }
    return QString(reinterpret_cast<const QChar *>(out.constData()), out.size());
}

// The pointer Compile returns lives until the inner call has finished, so the pattern stays valid
// while a nested token compiles another one.
QString FormatDate(const QDateTime &dt, const QString &pattern) { return FormatDate(dt, *Compile(pattern)); }

// ---- values -------------------------------------------------------------------------------

DecimalText ToDecimal(const Variant &v, bool general)
{
    // A Single is converted from the float itself: widened to double and cut at 15 digits, 0.1
    // would read 0.100000001490116. True counts as -1, as in VB. `general` changes the digits only
    // of types that reach the default case.
    switch (v.Type()) {
    case VarType::Single: return DecimalText::FromSingleShortest(v.Get<float>());
    case VarType::Currency: return DecimalText::FromCurrency(v.Get<Currency>());
    case VarType::Boolean: return DecimalText::FromInteger(v.Get<bool>() ? -1 : 0);
    case VarType::Byte: case VarType::Integer: case VarType::Long: case VarType::LongLong:
        return DecimalText::FromInteger(v.ToLongLong());
    default:
        return general ? DecimalText::FromDoublePrinted(v.ToDouble(), 15) : DecimalText::FromDouble(v.ToDouble(), 15);
    }
}

// The value's digits in the fast form: the same digits ToDecimal gives. False when they do not fit.
bool ToShort(const Variant &v, detail::ShortDecimal *out)
{
    auto fromInteger = [out](int64_t i) {
        out->negative = i < 0;
        // Forms the magnitude in unsigned arithmetic, because negating the lowest 64-bit value as
        // a signed number would overflow.
        out->units = i < 0 ? ~static_cast<uint64_t>(i) + 1 : static_cast<uint64_t>(i);
        out->exp10 = 0;
        return true;
    };
    switch (v.Type()) {
    case VarType::Single: *out = detail::SingleShortest(v.Get<float>()); return true;
    case VarType::Currency:
        // The raw value counts ten-thousandths, so 12.34 is 123400 with exp10 -4, and no rounding
        // takes place.
        fromInteger(v.Get<Currency>().Raw());
        out->exp10 = -4;
        return true;
    case VarType::Boolean: return fromInteger(v.Get<bool>() ? -1 : 0);
    case VarType::Byte: case VarType::Integer: case VarType::Long: case VarType::LongLong:
        return fromInteger(v.ToLongLong());
    default: return detail::RoundToSignificant(v.ToDouble(), 15, out);
    }
}

// FormatNumber's choice of section, rendered the fast way when the section and the value allow.
bool FormatShort(const detail::ShortDecimal &value, const Compiled &c, QString *out)
{
    // Must pick the same section as FormatNumber, or a value's text would depend on which route it
    // took. False means nothing usable was written, and the caller goes on to FormatNumber. The
    // minus is asked for only with the first section, as there.
    const size_t n = c.sections.size();
    size_t section = 0;
    if (value.negative && n >= 2 && !c.sectionEmpty[1]) section = 1;
    else if (value.units == 0 && n >= 3 && !c.sectionEmpty[2]) section = 2;
    const FastSection &f = c.fast[section];
    return f.usable && RenderFast(f, value, section == 0 && value.negative, out);
}

QString FormatDouble(double d, const Compiled &c, bool general)
{
    // The fast route is open only without `general`, because it takes its digits from
    // RoundToSignificant, while the general form needs those of FromDoublePrinted.
    if (!general) {
        detail::ShortDecimal s;
        QString out;
        if (detail::RoundToSignificant(d, 15, &s) && FormatShort(s, c, &out)) return out;
        return FormatNumber(DecimalText::FromDouble(d, 15), c);
    }
    return FormatNumber(DecimalText::FromDoublePrinted(d, 15), c);
}

QString NamedPattern(const QString &name)
{
    struct Named { const char *name, *pattern; };
    // The patterns are ordinary ones that go through the same parsing. The second section of
    // "currency" shows -5 as "($5.00)". Unknown names yield an empty text, which Compile takes to
    // mean that the pattern is spelled out.
    static const Named kNamed[] = {
        {"currency", "$#,##0.00;($#,##0.00)"}, {"fixed", "0.00"}, {"standard", "#,##0.00"},
        {"percent", "0.00%"}, {"scientific", "0.00E+00"},
        {"long date", "dddd, mmmm d, yyyy"}, {"medium date", "dd-mmm-yy"}, {"short date", "m/d/yyyy"},
        {"long time", "h:mm:ss AM/PM"}, {"medium time", "hh:mm AM/PM"}, {"short time", "hh:mm"},
        {"general date", "c"},
    };
    for (const Named &n : kNamed)
        if (name.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0) return QString::fromLatin1(n.pattern);
    return QString();
}

QString FormatValue(const Variant &value, const QString &pattern, bool general)
{
    // Empty gives empty text whatever the pattern, so it never counts as zero here; Null can still
    // show the pattern's fourth section.
    if (value.IsEmpty()) return QString();
    if (pattern.isEmpty()) return value.IsNull() ? QString() : value.ToString();
    // Held for the whole call: formatting a date may compile another pattern, which replaces the
    // last one kept and may clear the map, and `c` refers into this object.
    const std::shared_ptr<const Compiled> compiled = Compile(pattern);
    const Compiled &c = *compiled;
    if (value.IsNull()) return c.nullText;

    if (c.special == Compiled::OnOff) {
        double d = 0;
        // Text that is not a number is returned unchanged rather than taken as on or off; "0"
        // gives the off word, another number the on word.
        if (value.Holds<QString>() && !ParseNumber(value.Get<QString>(), &d)) return value.Get<QString>();
        const bool on = value.Holds<QString>() ? d != 0 : value.ToDouble() != 0;
        return on ? c.onWord : c.offWord;
    }
    if (c.special == Compiled::GeneralNumber) {
        double d = 0;
        if (value.Holds<QString>()) return ParseNumber(value.Get<QString>(), &d) ? DoubleToString(d) : value.Get<QString>();
        // A date shows as its serial number here, so noon on 1/1/1900 is 2.5.
        if (value.Holds<QDateTime>()) return DoubleToString(DateToSerial(value.Get<QDateTime>()));
        if (value.Holds<bool>()) return value.Get<bool>() ? QStringLiteral("-1") : QStringLiteral("0");
        return value.ToString();
    }

    if (value.Holds<QString>()) {
        const QString &text = value.Get<QString>();
        double d = 0;
        QDateTime dt;
        // Date text is tried before a number. Text that reads only as a number is taken as a
        // serial date, so "1.25" stands for 12/31/1899 6:00 AM; text that is neither comes back
        // unchanged.
        if (c.datePattern && ParseDateText(text, &dt)) return FormatDate(dt, c);
        if (ParseNumber(text, &d))
            return c.datePattern ? FormatDate(SerialToDate(d), c) : FormatDouble(d, c, general);
        return text;
    }
    if (value.Holds<QDateTime>()) {
        const QDateTime &dt = value.Get<QDateTime>();
        // Under a number pattern the date's serial value is formatted: noon on 1/1/1900 under
        // "0.00" gives "2.50".
        return c.datePattern ? FormatDate(dt, c) : FormatDouble(DateToSerial(dt), c, general);
    }
    // Numbers and Booleans under a date pattern are read as serial dates.
    if (c.datePattern) return FormatDate(SerialToDate(value.ToDouble()), c);
    if (!general) {
        detail::ShortDecimal s;
        QString out;
        // If either step fails, `out` is dropped and the slow route below starts again from the
        // value itself.
        if (ToShort(value, &s) && FormatShort(s, c, &out)) return out;
    }
    return FormatNumber(ToDecimal(value, general), c);
}

} // namespace

QString Format(const Variant &value, const QString &pattern) { return FormatValue(value, pattern, false); }

namespace detail {
// Differs from Format in the digits of doubles, and sends its numbers through RenderNumber, never
// RenderFast.
QString FormatGeneral(const Variant &value, const QString &pattern) { return FormatValue(value, pattern, true); }
} // namespace detail

} // namespace tb::vb
