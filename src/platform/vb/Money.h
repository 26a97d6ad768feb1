#pragma once
// Money worked out exactly: typed amounts read from their decimal text, line amounts formed from a
// quantity's decimal value times a Currency price and rounded once, halves upward. No amount
// passes through single precision on the way, so a typed 1234.5678 is stored as 1234.5678 and a
// line reads the same in every window, document and report that shows it.
#include "platform/vb/Currency.h"
#include <QString>

namespace tb::vb {

// The largest quantity a quantity column (a Single) holds. The column is the only cap on a
// quantity: whatever the program stores there (a scan, an import, a count, the table editor) every
// window that shows it can save back. Digits beyond what a Single keeps are not refused; they are
// the column's rounding, the same in every window (TypedNumberText shows what it kept).
inline constexpr double kMaxQuantity = 340282346638528859811704183484516925440.0;
// Finite and within plus or minus kMaxQuantity.
bool QuantityFits(double value);

// The leading number of a text, read as Val reads it (blanks skipped, sign, digits, point,
// exponent; no number reads 0) but exactly, rounded to `decimals` (0 to 4) with halves upward.
// Beyond Currency it raises vb::Error 6 "Overflow".
Currency MoneyOfText(const QString &text, int decimals);
// The same text as a quantity: rounded to 2 decimals, halves upward, on its decimal digits (from
// 10^13 up a Single has no hundredths to round); a value beyond kMaxQuantity raises vb::Error 6
// "Overflow".
float QuantityOfText(const QString &text);
// A number already held as a double (a Single widened) rounded to 2 decimals, halves upward, on
// the decimal digits it prints as (from 10^13 up as it is); not finite or beyond a Single it raises
// Overflow.
float RoundQuantity(double value);

// The one line amount: quantity x price, rounded once to cents with halves upward. The quantity
// counts by the decimal the entries show it as (a value a Single holds: TypedNumberText, at
// hundredths where that reads back as the same Single; fifteen digits else), so 2.35 stored as a
// Single is 2.35, not 2.3499999, and 1234567.25 is not its seven printed digits 1234567. Beyond
// Currency it raises Overflow.
Currency LineAmount(double quantity, Currency price);
// The same product rounded to `decimals` (0 to 4) instead of cents.
Currency Extend(double quantity, Currency price, int decimals);

} // namespace tb::vb
