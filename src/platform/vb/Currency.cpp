/*
 * Does fixed-point arithmetic on a count of ten-thousandths, raising overflow rather than
 * wrapping. Sums use checked 64-bit operations, while products and roundings widen to 128 bits and
 * are range-checked before narrowing. Two tie rules coexist: FromDouble and operator* go to even,
 * RoundedHalfUp and TimesDecimal go toward plus infinity through DivideHalfUp.
 */
#include "platform/vb/Currency.h"
#include "platform/vb/VbError.h"
#include <cmath>
#include <limits>

namespace tb::vb {

Currency Currency::FromDouble(double value)
{
    const double scaled = value * 10000.0;
    // The bound is 2^63 as a double; casting anything that large to int64_t would be undefined.
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 9.2233720368547758e18)
        RaiseOverflow();
    // nearbyint under the default rounding mode is round-half-to-even.
    return FromRaw(static_cast<int64_t>(std::nearbyint(scaled)));
}

Currency Currency::operator+(Currency o) const
{
    int64_t r;
    if (__builtin_add_overflow(raw_, o.raw_, &r))
        RaiseOverflow();
    return FromRaw(r);
}

Currency Currency::operator-(Currency o) const
{
    int64_t r;
    if (__builtin_sub_overflow(raw_, o.raw_, &r))
        RaiseOverflow();
    return FromRaw(r);
}

Currency Currency::operator*(Currency o) const
{
    const __int128 p = static_cast<__int128>(raw_) * o.raw_;
    __int128 q = p / 10000;
    const __int128 rem = p % 10000;
    const __int128 absRem = rem < 0 ? -rem : rem;
    // A tie moves only an odd quotient: raw 3 x 5000 gives 1 rest 5000, hence 2, while 1 x 5000
    // stays 0. The sign comes from p because q may be 0.
    if (absRem > 5000 || (absRem == 5000 && (q % 2 != 0)))
        q += (p < 0) ? -1 : 1;
    if (q > std::numeric_limits<int64_t>::max() || q < std::numeric_limits<int64_t>::min())
        RaiseOverflow();
    return FromRaw(static_cast<int64_t>(q));
}

namespace {
__int128 Pow10(int n)
{
    __int128 p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// floor(value / divisor + 1/2) for divisor > 0: the quotient with halves toward plus infinity.
__int128 DivideHalfUp(__int128 value, __int128 divisor)
{
    const __int128 twice = value * 2 + divisor;
    const __int128 den = divisor * 2;
    __int128 q = twice / den;
    // Division truncates toward zero, so a negative inexact quotient needs one step down: -26000
    // over 10000 gives -42000 / 20000 = -2, then -3.
    if (twice % den != 0 && twice < 0) --q;
    return q;
}

constexpr __int128 kRawMax = std::numeric_limits<int64_t>::max();
constexpr __int128 kRawMin = std::numeric_limits<int64_t>::min();
} // namespace

Currency Currency::RoundedHalfUp(int decimals) const
{
    if (decimals >= 4) return *this;
    const __int128 unit = Pow10(4 - (decimals < 0 ? 0 : decimals));
    const __int128 r = DivideHalfUp(raw_, unit) * unit;
    // Rounding up can leave the range even though raw_ fitted.
    if (r > kRawMax || r < kRawMin) RaiseOverflow();
    return FromRaw(static_cast<int64_t>(r));
}

Currency Currency::TimesDecimal(int64_t units, int exp10, int decimals) const
{
    if (units == 0 || raw_ == 0) return Currency();
    if (decimals > 4) decimals = 4;
    if (decimals < 0) decimals = 0;
    // units x raw is below 2^126; the scale to the wanted decimals is 10^(exp10 - 4 + decimals).
    const __int128 product = static_cast<__int128>(units) * raw_;
    // 2.35 x 1.50 to 2 decimals: 235 x 15000 = 3525000, shift -4, 352.5 becomes 353, raw 35300.
    const int shift = exp10 - 4 + decimals;
    __int128 scaled;
    if (shift >= 0) {
        if (shift > 19) RaiseOverflow();
        const __int128 p = Pow10(shift);
        // A loose bound, checked first so that product * p cannot overflow 128 bits; the exact
        // range check follows below.
        const __int128 limit = (kRawMax / Pow10(4 - decimals)) / p + 1;
        if (product > limit || product < -limit) RaiseOverflow();
        scaled = product * p;
    } else {
        if (-shift > 37) return Currency();
        scaled = DivideHalfUp(product, Pow10(-shift));
    }
    const __int128 unit = Pow10(4 - decimals);
    if (scaled > kRawMax / unit || scaled < kRawMin / unit) RaiseOverflow();
    return FromRaw(static_cast<int64_t>(scaled * unit));
}

} // namespace tb::vb
