/*
 * Checks the text that Format gives for a value and a pattern, with one table row per test. Number
 * patterns and date patterns have their own fixture, and both run the same call and comparison.
 * Rows carry their value as a Variant, so the type of the literal in a row is part of what is
 * tested: 2.675 and 2.675f are different cases. The date fixture is instantiated twice, once for
 * general patterns and once for time tokens, and both tables share a few fixed moments.
 */
#include "platform/vb/Currency.h"
#include "platform/vb/VbFormat.h"
#include <gtest/gtest.h>

using tb::vb::Currency;
using tb::vb::Format;
using tb::vb::Variant;

namespace {

// The pattern and expected text point at string literals, which live as long as the program, so
// gtest may copy and keep rows freely.
struct FormatCase {
    Variant value;
    const char *pattern;
    const char *expected;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of FormatCase.
// Without it a failing row would be shown as raw bytes.
void PrintTo(const FormatCase &c, std::ostream *os) { *os << "\"" << c.pattern << "\" -> \"" << c.expected << "\""; }

class FormatNumbers : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatNumbers, MatchesVb)
{
    const FormatCase &c = GetParam();
    // The result is compared as a UTF-8 std::string, which gtest prints readably when a row fails.
    EXPECT_EQ(Format(c.value, QString::fromUtf8(c.pattern)).toStdString(), c.expected);
}

// A comma after the last digit place divides by 1000, so 1234567 under "#,##0," is 1234.567 and
// prints 1,235. A percent sign multiplies by 100 before rounding: 0.256 becomes 25.6, then 26%. In
// scientific form rounding can carry into the exponent: 999.999 has the mantissa 9.99999, which
// rounds to 10.00 and prints as 1.00E+03. An empty negative section falls back to the first one
// with a minus sign, and Null prints nothing unless a fourth section exists. True counts as -1
// under a digit pattern.
INSTANTIATE_TEST_SUITE_P(Patterns, FormatNumbers, ::testing::Values(
    // The money and unit-cost formats of the program.
    FormatCase{1234.5, "###,###,###,##0.00", "1,234.50"},
    FormatCase{-0.5, "###,###,###,##0.00", "-0.50"},
    FormatCase{0.0, "###,###,###,##0.00", "0.00"},
    FormatCase{1234567.891, "###,###,###,##0.00", "1,234,567.89"},
    FormatCase{int64_t{123456789012}, "#,##0", "123,456,789,012"},
    FormatCase{0.125, "###,###,###,##0.0000", "0.1250"},
    FormatCase{Currency::FromDouble(1234.5678), "$###,###,###,##0.00", "$1,234.57"},
    FormatCase{-5, "$###,###,###,##0.00", "-$5.00"},
    // Halves round away from zero on the printed digits, not on the binary value.
    FormatCase{0.125, "0.00", "0.13"},
    FormatCase{-0.125, "0.00", "-0.13"},
    FormatCase{2.675, "0.00", "2.68"},
    FormatCase{1.005, "0.00", "1.01"},
    FormatCase{2.675f, "0.00", "2.68"},
    FormatCase{123456.78f, "#,##0.00", "123,456.78"},
    FormatCase{0.1f + 0.2f, "0.000000000", "0.300000000"},   // not the binary 0.300000012
    FormatCase{2.5, "0", "3"},
    FormatCase{-2.5, "0", "-3"},
    FormatCase{999.995, "#,##0.00", "1,000.00"},
    FormatCase{1234.5, "#,##0", "1,235"},
    // Digit places.
    FormatCase{5, "00", "05"},
    FormatCase{7, "000", "007"},
    FormatCase{1234, "00", "1234"},
    FormatCase{0, "#", ""},
    FormatCase{5, "#.##", "5."},
    FormatCase{5.1, "0.0#", "5.1"},
    FormatCase{0.5, ".00", ".50"},
    FormatCase{123456789, "000-00-0000", "123-45-6789"},
    FormatCase{1234567, "#,##0,", "1,235"},
    FormatCase{0.256, "0%", "26%"},
    FormatCase{5, "\"Qty: \"0", "Qty: 5"},
    FormatCase{5, "0\\#", "5#"},
    FormatCase{12345.678, "0.00E+00", "1.23E+04"},
    FormatCase{0.000123, "0.00E-00", "1.23E-04"},
    FormatCase{999.999, "0.00E+00", "1.00E+03"},
    // Sections: positive; negative; zero; null.
    FormatCase{-5, "0;(0)", "(5)"},
    FormatCase{5, "0;(0)", "5"},
    FormatCase{0, "0.00;(0.00);\"nil\"", "nil"},
    FormatCase{-5, "0;;\"nil\"", "-5"},
    FormatCase{Variant(tb::vb::Null), "0;0;0;\"none\"", "none"},
    FormatCase{Variant(tb::vb::Null), "0.00", ""},
    FormatCase{Variant(), "0.00", ""},
    // Named formats.
    FormatCase{1234.5, "Standard", "1,234.50"},
    FormatCase{1234.5, "Fixed", "1234.50"},
    FormatCase{1234.5, "Currency", "$1,234.50"},
    FormatCase{-1234.5, "Currency", "($1,234.50)"},
    FormatCase{0.256, "Percent", "25.60%"},
    FormatCase{1234.5, "General Number", "1234.5"},
    FormatCase{true, "Yes/No", "Yes"},
    FormatCase{0, "On/Off", "Off"},
    // Other value kinds.
    FormatCase{"1234.5", "#,##0.00", "1,234.50"},
    FormatCase{"abc", "#,##0.00", "abc"},
    FormatCase{true, "0", "-1"},
    FormatCase{1.1f, "", "1.1"},
    FormatCase{Currency::FromRaw(12345), "", "1.2345"}));

// A fixture apart from FormatNumbers, so that date rows are named and filtered on their own in the
// test output.
class FormatDates : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatDates, MatchesVb)
{
    const FormatCase &c = GetParam();
    EXPECT_EQ(Format(c.value, QString::fromUtf8(c.pattern)).toStdString(), c.expected);
}

// Month, day, minute and second are single digits, so a missing or extra leading zero shows. Hour
// 14 tells the 12-hour clock from the 24-hour one.
const QDateTime kAfternoon(QDate(2024, 3, 5), QTime(14, 7, 9));
// With no time part, "General Date" must print the date alone.
const QDateTime kMidnight(QDate(2024, 3, 5), QTime(0, 0));
// Hour 0 must print as 12 AM, and the last day of the year reaches week 53.
const QDateTime kEarly(QDate(2024, 12, 31), QTime(0, 5, 3));

// "mm" means minutes right after an hour and the month elsewhere: "hh:mm" gives 14:07, "yy-mm-dd"
// gives 24-03-05. An AM/PM marker anywhere in the pattern turns the hours to the 12-hour clock, so
// "hh" prints 02 instead of 14. Weeks start on Sunday and week 1 holds 1 January, which puts
// Tuesday 5 March 2024 at weekday 3, week 10 and day 31 + 29 + 5 = 65.
INSTANTIATE_TEST_SUITE_P(Patterns, FormatDates, ::testing::Values(
    FormatCase{kAfternoon, "m/d/yyyy", "3/5/2024"},
    FormatCase{kAfternoon, "mm/dd/yyyy", "03/05/2024"},
    FormatCase{kAfternoon, "m/d/yy", "3/5/24"},
    FormatCase{kAfternoon, "ddd m/d/yy", "Tue 3/5/24"},
    FormatCase{kAfternoon, "dddd, mmmm d, yyyy", "Tuesday, March 5, 2024"},
    FormatCase{kAfternoon, "dd-mmm-yy", "05-Mar-24"},
    FormatCase{kAfternoon, "H:Nn:ss AM/PM", "2:07:09 PM"},
    FormatCase{kAfternoon, "h:mm AM/PM", "2:07 PM"},
    FormatCase{kAfternoon, "hh:mm", "14:07"},
    FormatCase{kAfternoon, "hh:nn:ss", "14:07:09"},
    FormatCase{kAfternoon, "yyyymmddhhnnss", "20240305140709"},
    FormatCase{kAfternoon, "yy-mm-dd hh-nn-ssam/pm ddd", "24-03-05 02-07-09pm Tue"},
    FormatCase{kAfternoon, "h:nn a/p", "2:07 p"},
    FormatCase{kAfternoon, "h:nn A/P", "2:07 P"},
    FormatCase{kAfternoon, "q w ww y", "1 3 10 65"},
    FormatCase{kAfternoon, "\"Day\" d", "Day 5"},
    FormatCase{kAfternoon, "Short Date", "3/5/2024"},
    FormatCase{kAfternoon, "General Date", "3/5/2024 2:07:09 PM"},
    FormatCase{kMidnight, "General Date", "3/5/2024"},
    FormatCase{kAfternoon, "Long Date", "Tuesday, March 5, 2024"},
    FormatCase{kAfternoon, "Medium Date", "05-Mar-24"},
    FormatCase{kAfternoon, "Long Time", "2:07:09 PM"},
    FormatCase{kAfternoon, "Medium Time", "02:07 PM"},
    FormatCase{kAfternoon, "Short Time", "14:07"},
    FormatCase{kEarly, "h:nn:ss AM/PM", "12:05:03 AM"},
    FormatCase{kEarly, "ww", "53"},
    // Texts and numbers given a date pattern are read as dates.
    FormatCase{"3/5/2024", "yyyy-mm-dd", "2024-03-05"},
    FormatCase{36526.5, "m/d/yyyy h:nn AM/PM", "1/1/2000 12:00 PM"},
    FormatCase{kAfternoon, "", "3/5/2024 2:07:09 PM"}));

// Every named and lettered time token, alone and combined with others. A pattern of only ttttt
// is a time pattern, never a number pattern.
const QDateTime kTimeOnly(QDate(1899, 12, 30), QTime(9, 5, 0));
// Neither a date nor a time to show, yet it has to print as midnight and not as an empty text.
const QDateTime kZero(QDate(1899, 12, 30), QTime(0, 0));

// The AM/PM that "ttttt" prints does not switch the other tokens: "ttttt (hh:nn)" still gives
// 14:07 in the brackets. A marker in the pattern itself does, even when it stands before the hour,
// as in "AMPM h". Plain numbers are read as serial dates, so 0.75 is three quarters of a day, 6:00
// PM.
INSTANTIATE_TEST_SUITE_P(TimeTokens, FormatDates, ::testing::Values(
    FormatCase{kAfternoon, "ttttt", "2:07:09 PM"},
    FormatCase{kAfternoon, "TTTTT", "2:07:09 PM"},
    FormatCase{kTimeOnly, "ttttt", "9:05:00 AM"},
    FormatCase{kZero, "ttttt", "12:00:00 AM"},
    FormatCase{"14:07:09", "ttttt", "2:07:09 PM"},
    FormatCase{0.75, "ttttt", "6:00:00 PM"},
    FormatCase{kAfternoon, "ddddd ttttt", "3/5/2024 2:07:09 PM"},
    FormatCase{kAfternoon, "dddddd ttttt", "Tuesday, March 5, 2024 2:07:09 PM"},
    FormatCase{kAfternoon, "\"at\" ttttt \"on\" mmm d", "at 2:07:09 PM on Mar 5"},
    FormatCase{kAfternoon, "ttttt (hh:nn)", "2:07:09 PM (14:07)"},
    FormatCase{kAfternoon, "aaaa, oooo d", "Tuesday, March 5"},
    FormatCase{kAfternoon, "c", "3/5/2024 2:07:09 PM"},
    FormatCase{kTimeOnly, "c", "9:05:00 AM"},
    FormatCase{kZero, "c", "12:00:00 AM"},
    FormatCase{kZero, "General Date", "12:00:00 AM"},
    FormatCase{kTimeOnly, "Long Time", "9:05:00 AM"},
    FormatCase{kTimeOnly, "Medium Time", "09:05 AM"},
    FormatCase{kTimeOnly, "Short Time", "09:05"},
    FormatCase{kAfternoon, "AMPM h", "PM 2"}));

} // namespace
