#include "platform/vb/Money.h"

#include "platform/vb/DecimalText.h"
#include "platform/vb/NumberText.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbStrings.h"

#include <cmath>
#include <limits>

namespace tb::vb {

namespace {
bool IsBlankChar(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n'); }
bool IsDigitChar(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

// A plain decimal text ("-1234567.25") as units x 10^exp10; false beyond 18 digits.
bool PlainDecimal(const QString &text, int64_t *units, int *exp10)
{
    int64_t u = 0;
    int digits = 0, decimals = 0;
    bool point = false, negative = false;
    for (QChar c : text) {
        if (c == QLatin1Char('-')) {
            negative = true;
        } else if (c == QLatin1Char('.')) {
            point = true;
        } else if (IsDigitChar(c)) {
            if (u != 0 || c != QLatin1Char('0')) ++digits;
            if (digits > 18) return false;
            u = u * 10 + (c.unicode() - '0');
            if (point) ++decimals;
        } else {
            return false;
        }
    }
    *units = negative ? -u : u;
    *exp10 = -decimals;
    return true;
}

// The decimal a double stands for, as units x 10^exp10: a value a Single holds exactly by the text
// the entries show it as (at hundredths where that reads back as the same Single, so 2.35 is 2.35
// and 1234567.25 is 1234567.25, not its seven printed digits 1234567), any other by fifteen digits.
bool DecimalOf(double value, int64_t *units, int *exp10)
{
    if (value == 0.0) {
        *units = 0;
        *exp10 = 0;
        return true;
    }
    if (!std::isfinite(value)) return false;
    const bool single = std::fabs(value) <= std::numeric_limits<float>::max() &&
                        static_cast<double>(static_cast<float>(value)) == value;
    if (single && PlainDecimal(TypedNumberText(Variant(static_cast<float>(value))), units, exp10)) return true;
    detail::ShortDecimal d;
    if (!detail::RoundToSignificant(value, single ? 7 : 15, &d)) {
        // Below 1e-8 a quantity counts as nothing; from 2^70 up it is beyond every range here.
        if (std::fabs(value) < 1e-8) {
            *units = 0;
            *exp10 = 0;
            return true;
        }
        return false;
    }
    *units = d.negative ? -static_cast<int64_t>(d.units) : static_cast<int64_t>(d.units);
    *exp10 = d.exp10;
    return true;
}
} // namespace

bool QuantityFits(double value) { return std::isfinite(value) && std::fabs(value) <= kMaxQuantity; }

Currency MoneyOfText(const QString &text, int decimals)
{
    if (decimals < 0) decimals = 0;
    if (decimals > 4) decimals = 4;
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto skip = [&] {
        while (i < n && IsBlankChar(text[i])) ++i;
    };
    skip();
    // A radix literal ("&H10") is a whole number; Val reads it.
    if (i < n && text[i] == QLatin1Char('&')) return Currency::FromDouble(Val(text)).RoundedHalfUp(decimals);
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) negative = text[i++] == QLatin1Char('-');
    // The significant digits as units x 10^exp10; digits beyond the 30th only tell whether the
    // rest is above zero, which is all rounding needs.
    __int128 units = 0;
    int kept = 0, exp10 = 0;
    bool anyDigit = false, restNonZero = false;
    auto digit = [&](int d, bool afterPoint) {
        anyDigit = true;
        if (kept < 30) {
            if (units != 0 || d != 0) {
                units = units * 10 + d;
                ++kept;
            }
            if (afterPoint) --exp10;
        } else {
            if (d != 0) restNonZero = true;
            if (!afterPoint) ++exp10;
        }
    };
    for (skip(); i < n && IsDigitChar(text[i]); skip()) digit(text[i++].unicode() - '0', false);
    bool point = false;
    if (i < n && text[i] == QLatin1Char('.')) {
        point = true;
        ++i;
        for (skip(); i < n && IsDigitChar(text[i]); skip()) digit(text[i++].unicode() - '0', true);
    }
    if (!anyDigit) return Currency();
    if (point && i < n && text[i] == QLatin1Char('%')) RaiseTypeMismatch();
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E') || text[i] == QLatin1Char('d') ||
                  text[i] == QLatin1Char('D'))) {
        ++i;
        skip();
        bool expNegative = false;
        if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) expNegative = text[i++] == QLatin1Char('-');
        int64_t e = 0;
        for (skip(); i < n && IsDigitChar(text[i]); skip()) {
            e = e * 10 + (text[i++].unicode() - '0');
            if (e > 100000) e = 100000;
        }
        exp10 += static_cast<int>(expNegative ? -e : e);
    }
    if (units == 0) return Currency();
    // value = units x 10^exp10 (+ a little when restNonZero); wanted: a count of 10^-decimals.
    const int shift = exp10 + decimals;
    __int128 count;
    if (shift >= 0) {
        if (shift + kept > 19) RaiseOverflow();
        count = units;
        for (int k = 0; k < shift; ++k) count *= 10;
    } else if (-shift > kept + 1) {
        // Every digit lies more than one place beyond the last decimal kept: below a half.
        count = 0;
    } else {
        __int128 p = 1;
        for (int k = 0; k < -shift; ++k) p *= 10;
        count = units / p;
        const __int128 rest = units % p;
        // Halves upward: a positive amount rounds up from the half, a negative one only above it.
        const __int128 twice = rest * 2;
        if (!negative) {
            if (twice >= p) ++count;
        } else if (twice > p || (twice == p && restNonZero)) {
            ++count;
        }
    }
    for (int k = decimals; k < 4; ++k) count *= 10;
    if (count > std::numeric_limits<int64_t>::max()) RaiseOverflow();
    const int64_t raw = static_cast<int64_t>(count);
    return Currency::FromRaw(negative ? -raw : raw);
}

namespace {
// From here up a Single's steps are far wider than a hundredth: rounding changes nothing, and
// Currency, which rounds below it, would overflow.
constexpr double kNoHundredths = 1e13;

float AsQuantity(double value)
{
    if (!QuantityFits(value)) RaiseOverflow();
    return static_cast<float>(value);
}
} // namespace

float QuantityOfText(const QString &text)
{
    // Only a text that is wholly a decimal takes the wide way; any other is read (or refused) as
    // every quantity is, never cut to the number it starts with.
    double approx = 0;
    if (DecimalValue(text.trimmed().toStdString(), &approx) && std::fabs(approx) >= kNoHundredths) return AsQuantity(approx);
    return AsQuantity(MoneyOfText(text, 2).ToDouble());
}

float RoundQuantity(double value)
{
    if (std::isfinite(value) && std::fabs(value) >= kNoHundredths) return AsQuantity(value);
    return AsQuantity(Extend(value, Currency::FromInt(1), 2).ToDouble());
}

Currency Extend(double quantity, Currency price, int decimals)
{
    int64_t units = 0;
    int exp10 = 0;
    if (!DecimalOf(quantity, &units, &exp10)) RaiseOverflow();
    return price.TimesDecimal(units, exp10, decimals);
}

Currency LineAmount(double quantity, Currency price) { return Extend(quantity, price, 2); }

} // namespace tb::vb
