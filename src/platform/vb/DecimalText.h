#pragma once
// A number as its decimal digits, the form in which CStr and Format round and print. VB rounds its
// printed numbers on the decimal digits it would show (15 for Double, 7 for Single), not on the
// binary value, so 2.675 formats as "2.68" with "0.00".
#include "platform/vb/Currency.h"
#include <cstdint>
#include <string>

namespace tb::vb::detail {

// A number of at most 19 significant digits as one integer: value = units x 10^exp10 (units 0 for
// zero, trailing zeros allowed). The fast form in which grids and reports format their cells.
struct ShortDecimal {
    bool negative = false;
    uint64_t units = 0;
    int exp10 = 0;
};

// `value` rounded half away from zero to `significantDigits` (1 to 17) digits of its exact binary
// expansion, worked out in 128-bit integers. False outside 1e-8 .. 2^70 and for non-finite values;
// the caller then takes DecimalText::FromDouble, which covers every double.
bool RoundToSignificant(double value, int significantDigits, ShortDecimal *out);
// The fewest digits that read back as the same Single, as FromSingleShortest has them.
ShortDecimal SingleShortest(float value);

struct DecimalText {
    bool negative = false;
    std::string digits;   // significant digits, no leading or trailing zeros; empty for zero
    int pointPos = 0;     // value = 0.<digits> x 10^pointPos

    static DecimalText FromDouble(double value, int significantDigits);
    // The same digits by way of the C library's exact printing: slow, kept as the yardstick the
    // integer path is tested against.
    static DecimalText FromDoublePrinted(double value, int significantDigits);
    static DecimalText FromShort(const ShortDecimal &value);
    // The fewest digits that read back as the same Single: what was typed or stored (123456.78),
    // not the binary value's expansion (123456.78125).
    static DecimalText FromSingleShortest(float value);
    static DecimalText FromInteger(int64_t value);
    static DecimalText FromCurrency(Currency value);

    bool IsZero() const { return digits.empty(); }
    void Scale(int powerOfTen) { if (!digits.empty()) pointPos += powerOfTen; }
    // Keeps `decimals` digits after the point, halves away from zero (the magnitude is rounded).
    void RoundToDecimals(int decimals);
    // The digits before the point ("" when the value is below 1).
    std::string IntegerDigits() const;
    // Exactly `count` digits after the point, zero-filled.
    std::string FractionDigits(int count) const;

private:
    void Normalize();
};

} // namespace tb::vb::detail
