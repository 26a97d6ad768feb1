#include "platform/vb/DecimalText.h"
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

namespace tb::vb::detail {

void DecimalText::Normalize()
{
    size_t lead = 0;
    while (lead < digits.size() && digits[lead] == '0') ++lead;
    if (lead) { digits.erase(0, lead); pointPos -= static_cast<int>(lead); }
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    if (digits.empty()) pointPos = 0;
}

namespace {
// Reads "d.ddde+XX" as written by printf's %e or to_chars' scientific form.
DecimalText FromScientific(const char *p, bool negative)
{
    DecimalText t;
    t.negative = negative;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') t.digits.push_back(*p);
    const int exp10 = *p == 'e' ? std::atoi(p + 1) : 0;
    t.pointPos = exp10 + 1;
    return t;
}
} // namespace

namespace {

__extension__ typedef unsigned __int128 U128;

constexpr std::array<U128, 39> kPow10 = [] {
    std::array<U128, 39> p{};
    p[0] = 1;
    for (size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
    return p;
}();

int BitWidth(U128 v)
{
    const auto hi = static_cast<uint64_t>(v >> 64), lo = static_cast<uint64_t>(v);
    if (hi) return 128 - __builtin_clzll(hi);
    return lo ? 64 - __builtin_clzll(lo) : 0;
}

// floor(m x 2^q x 10^s) and whether the rest is at least one half; false when the numbers do not
// fit in 128 bits.
bool ScaledFloor(uint64_t m, int q, int s, U128 *floorOut, bool *halfUp)
{
    U128 num = m, den = 1;
    if (s >= 0) {
        if (s > 22) return false;   // m < 2^53 and 10^22 < 2^74
        num *= kPow10[static_cast<size_t>(s)];
    } else {
        if (-s > 38) return false;
        den = kPow10[static_cast<size_t>(-s)];
    }
    if (q >= 0) {
        if (BitWidth(num) + q > 127) return false;
        num <<= q;
    } else if (den == 1) {
        // A power of two below: a shift and a mask.
        if (-q > 127) return false;
        const int sh = -q;
        *floorOut = num >> sh;
        *halfUp = (num & ((U128(1) << sh) - 1)) >= (U128(1) << (sh - 1));
        return true;
    } else {
        if (BitWidth(den) - q > 127) return false;
        den <<= -q;
    }
    *floorOut = num / den;
    const U128 rest = num % den;
    *halfUp = rest >= den - rest;
    return true;
}

} // namespace

bool RoundToSignificant(double value, int significantDigits, ShortDecimal *out)
{
    const int n = significantDigits;
    if (!std::isfinite(value) || n < 1 || n > 17) return false;
    if (value == 0.0) { *out = {}; return true; }
    const double mag = std::fabs(value);
    if (mag < 1e-8 || mag >= 0x1p70) return false;
    // mag = m x 2^q with the 53-bit significand m (no subnormals in this range).
    uint64_t bits = 0;
    std::memcpy(&bits, &mag, sizeof bits);
    const uint64_t m = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
    const int q = static_cast<int>(bits >> 52) - 1075;
    const int exp2 = q + 53;   // mag in [2^(exp2-1), 2^exp2)
    // 10^e <= mag < 10^(e+1) holds for e = floor((exp2 - 1) log10 2) or the next one. A look at
    // the next power of ten picks the likelier; the range check on the scaled value proves it.
    static constexpr double kNextPower[] = {1e-8, 1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0, 1e1, 1e2,
                                            1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14,
                                            1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    int e = ((exp2 - 1) * 78913) >> 18;
    if (e + 9 >= 0 && e + 9 < static_cast<int>(std::size(kNextPower)) && mag >= kNextPower[e + 9]) ++e;
    const U128 low = kPow10[static_cast<size_t>(n - 1)], high = kPow10[static_cast<size_t>(n)];
    for (int attempt = 0; attempt < 3; ++attempt) {
        U128 f = 0;
        bool up = false;
        if (!ScaledFloor(m, q, n - 1 - e, &f, &up)) return false;
        if (f >= high) { ++e; continue; }
        if (f < low) { --e; continue; }
        out->negative = value < 0;
        out->units = static_cast<uint64_t>(f) + (up ? 1 : 0);   // 10^n when the digits carry over
        out->exp10 = e - (n - 1);
        return true;
    }
    return false;
}

ShortDecimal SingleShortest(float value)
{
    ShortDecimal s;
    if (!std::isfinite(value) || value == 0.0f) return s;
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
    int digits = 0;
    const char *p = buf;
    for (; p < r.ptr && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') { s.units = s.units * 10 + static_cast<uint64_t>(*p - '0'); ++digits; }
    int exp10 = 0;
    if (p < r.ptr) std::from_chars(p + (p[1] == '+' ? 2 : 1), r.ptr, exp10);
    s.exp10 = exp10 - (digits - 1);
    s.negative = value < 0;
    return s;
}

DecimalText DecimalText::FromShort(const ShortDecimal &value)
{
    DecimalText t;
    if (value.units == 0) return t;
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, value.units);
    t.negative = value.negative;
    t.digits.assign(buf, r.ptr);
    t.pointPos = static_cast<int>(r.ptr - buf) + value.exp10;
    t.Normalize();
    return t;
}

DecimalText DecimalText::FromDouble(double value, int significantDigits)
{
    ShortDecimal s;
    if (RoundToSignificant(value, significantDigits, &s)) return FromShort(s);
    return FromDoublePrinted(value, significantDigits);
}

DecimalText DecimalText::FromDoublePrinted(double value, int significantDigits)
{
    if (!std::isfinite(value) || value == 0.0) return {};
    // The C library rounds an exact tie to even (654322.25 to 7 digits gives 654322.2); the
    // shown digits round half away from zero. One digit more than shown tells the cases apart:
    // its last digit below or above 5 decides, and a 5 may be a tie, which only the exact
    // expansion (at most 767 significant digits for a double) settles.
    const double mag = std::fabs(value);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", significantDigits, mag);
    DecimalText t = FromScientific(buf, value < 0);
    if (t.digits.size() > static_cast<size_t>(significantDigits) && t.digits[static_cast<size_t>(significantDigits)] == '5') {
        static thread_local std::string exact(1100, '\0');
        std::snprintf(exact.data(), exact.size(), "%.*e", 780, mag);
        t = FromScientific(exact.c_str(), value < 0);
    }
    t.RoundToDecimals(significantDigits - t.pointPos);
    t.Normalize();
    return t;
}

DecimalText DecimalText::FromSingleShortest(float value)
{
    if (!std::isfinite(value) || value == 0.0f) return {};
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf - 1, std::fabs(value), std::chars_format::scientific);
    *r.ptr = '\0';
    DecimalText t = FromScientific(buf, value < 0);
    t.Normalize();
    return t;
}

DecimalText DecimalText::FromInteger(int64_t value)
{
    DecimalText t;
    t.negative = value < 0;
    // Through unsigned so that INT64_MIN has a magnitude.
    uint64_t mag = t.negative ? (~static_cast<uint64_t>(value) + 1) : static_cast<uint64_t>(value);
    t.digits = std::to_string(mag);
    t.pointPos = static_cast<int>(t.digits.size());
    t.Normalize();
    return t;
}

DecimalText DecimalText::FromCurrency(Currency value)
{
    DecimalText t = FromInteger(value.Raw());
    t.Scale(-4);
    return t;
}

void DecimalText::RoundToDecimals(int decimals)
{
    if (digits.empty()) return;
    const int keep = pointPos + decimals;   // digits kept
    if (keep >= static_cast<int>(digits.size())) return;
    if (keep < 0) { digits.clear(); pointPos = 0; return; }
    const bool up = digits[static_cast<size_t>(keep)] >= '5';
    digits.resize(static_cast<size_t>(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && digits[static_cast<size_t>(i)] == '9') { digits[static_cast<size_t>(i)] = '0'; --i; }
        if (i >= 0) ++digits[static_cast<size_t>(i)];
        else { digits.insert(digits.begin(), '1'); ++pointPos; }
    }
    Normalize();
}

std::string DecimalText::IntegerDigits() const
{
    if (digits.empty() || pointPos <= 0) return {};
    std::string s = digits.substr(0, std::min(digits.size(), static_cast<size_t>(pointPos)));
    s.append(static_cast<size_t>(pointPos) - s.size(), '0');
    return s;
}

std::string DecimalText::FractionDigits(int count) const
{
    std::string s;
    for (int i = 0; i < count; ++i) {
        const int idx = pointPos + i;      // index into digits of the (i+1)-th decimal
        s.push_back(idx >= 0 && idx < static_cast<int>(digits.size()) ? digits[static_cast<size_t>(idx)] : '0');
    }
    return s;
}

} // namespace tb::vb::detail
