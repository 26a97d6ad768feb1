#include "platform/vb/Currency.h"
#include "platform/vb/VbError.h"
#include <cmath>
#include <limits>

namespace tb::vb {

Currency Currency::FromDouble(double value)
{
    const double scaled = value * 10000.0;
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
    if (absRem > 5000 || (absRem == 5000 && (q % 2 != 0)))
        q += (p < 0) ? -1 : 1;
    if (q > std::numeric_limits<int64_t>::max() || q < std::numeric_limits<int64_t>::min())
        RaiseOverflow();
    return FromRaw(static_cast<int64_t>(q));
}

} // namespace tb::vb
