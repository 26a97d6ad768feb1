#include "platform/vb/DecimalText.h"
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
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

DecimalText DecimalText::FromDouble(double value, int significantDigits)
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
