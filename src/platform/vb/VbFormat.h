#pragma once
// VB's Format function with fixed US conventions ("." decimals, "," thousands, "$", English month
// and day names, m/d/yyyy dates), whatever the machine's locale.
//
// Number patterns: 0 and # digit places, "." decimal point, "," thousands grouping (or, right of
// the last digit place, scaling by 1000), "%" (times 100), E+ E- e+ e- exponents, "\x" and
// "quoted" literals, and up to four sections "positive;negative;zero;null". Numbers round half
// away from zero on their decimal digits: 15 for Double, for Single the fewest digits that read
// back as the same Single (so a stored 123456.78 shows its cents), exact for whole numbers and
// Currency. A negative value shown by the first section gets a leading "-".
//
// Date patterns: d dd ddd dddd ddddd dddddd, w ww, m mm mmm mmmm (m/mm after an hour token are
// minutes), q, y yy yyyy, h hh, n nn, s ss, c, ttttt, aaaa (as dddd), oooo (as mmmm), AM/PM am/pm
// A/P a/p AMPM (12-hour clock). A pattern made only of ttttt is a time pattern.
// Tokens are case-insensitive; the AM/PM token prints in the case it is written.
//
// Named formats: General Number, Currency, Fixed, Standard, Percent, Scientific, Yes/No,
// True/False, On/Off, General Date, Long Date, Medium Date, Short Date, Long Time, Medium Time,
// Short Time.
#include "platform/vb/Variant.h"
#include <QString>

namespace tb::vb {

// An empty pattern gives CStr's text; Null and Empty give "" (or the fourth section for Null).
// A text that reads as a number or a date is formatted as one; any other text comes back as is.
QString Format(const Variant &value, const QString &pattern = QString());

} // namespace tb::vb
