#pragma once
// VB's Currency: a fixed-point number of ten-thousandths in 64 bits. Conversions from floating
// point round half to even at the fourth decimal, as the original runtime did.
#include <cstdint>
#include <compare>

namespace tb::vb {

class Currency {
public:
    constexpr Currency() = default;
    static constexpr Currency FromRaw(int64_t tenThousandths) { Currency c; c.raw_ = tenThousandths; return c; }
    static Currency FromDouble(double value);          // half to even; overflow raises vb::Error 6
    static constexpr Currency FromInt(int64_t whole) { return FromRaw(whole * 10000); }

    constexpr int64_t Raw() const { return raw_; }
    double ToDouble() const { return static_cast<double>(raw_) / 10000.0; }

    constexpr auto operator<=>(const Currency &) const = default;
    Currency operator+(Currency o) const;               // overflow raises vb::Error 6
    Currency operator-(Currency o) const;
    Currency operator-() const { return FromRaw(-raw_); }
    Currency operator*(Currency o) const;               // exact product, rounded half to even
    Currency &operator+=(Currency o) { return *this = *this + o; }
    Currency &operator-=(Currency o) { return *this = *this - o; }

    // Rounded to `decimals` (0 to 4) with halves upward, toward plus infinity, as Round does
    // (2.675 gives 2.68, -2.5 with 0 decimals gives -2).
    Currency RoundedHalfUp(int decimals) const;
    // units x 10^exp10 x this, worked out exactly and rounded once to `decimals` (0 to 4), halves
    // upward. A result beyond Currency raises vb::Error 6.
    Currency TimesDecimal(int64_t units, int exp10, int decimals) const;

private:
    int64_t raw_ = 0;
};

} // namespace tb::vb
