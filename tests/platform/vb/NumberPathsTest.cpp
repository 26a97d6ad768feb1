// Format, CStr and the digit rounding each have a fast integer path and a general one. The fast
// paths must give the general text character for character; these tests run both over the
// program's patterns and a wide spread of values, the rounding halves above all.
#include "platform/vb/Currency.h"
#include "platform/vb/DecimalText.h"
#include "platform/vb/FormatPaths.h"
#include "platform/vb/VbFormat.h"
#include "platform/vb/VbStrings.h"
#include <gtest/gtest.h>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

using tb::vb::Currency;
using tb::vb::Variant;
using tb::vb::detail::DecimalText;

namespace {

// Doubles that sit on or next to a rounding edge at some digit, plus a random spread of
// magnitudes, of cents and of raw bit patterns.
std::vector<double> Doubles()
{
    // Signed zeros, whole numbers around 1e15 and 2^53, the smallest and largest doubles, and
    // values such as 999.995 whose rounding can carry into a new digit. 9007199254740993 is not a
    // double: it is stored as 9007199254740992.
    std::vector<double> v = {
        0.0, -0.0, 0.5, -0.5, 1.5, 2.5, 0.125, -0.125, 0.005, 0.015, 0.025, 0.045, 1.005, 1.115,
        2.675, -2.675, 999.995, 9.995, 0.0049999999999, 123456789.125, 654322.25, 1234.5678,
        1e15, 1e15 - 1, 1e15 + 2, 999999999999999.5, 9.999999999999995e14, 9007199254740993.0,
        1e16, 1e17, 1e20, 1.5e20, 1e21, 1180591620717411303424.0, 1e22, 1e-4, 1e-5, 1.5e-5,
        0.00012345, 1e-8, 9.99999999e-9, 1e-9, 1e-300, 5e-324, DBL_MAX, -DBL_MAX, DBL_MIN,
        0.1 + 0.2, 1.0 / 3.0, 2.0 / 3.0, 99.99999999999999, 0.9999999999999999, 8.5899345920e9,
    };
    // Halves at every rounding digit: k.5 x 10^-d and its neighbours one ulp away.
    for (int d = 0; d <= 12; ++d)
        for (int k : {0, 1, 2, 4, 9, 12, 99, 1234, 99999}) {
            // With d = 2 and k = 2 this is 2.5 / 100 = 0.025. The division itself rounds, so the
            // stored value may lie on either side of the decimal half; the two neighbours put a
            // value on both sides.
            const double half = (k + 0.5) / std::pow(10.0, d);
            for (double x : {half, std::nextafter(half, 0.0), std::nextafter(half, 1e300)}) {
                v.push_back(x);
                v.push_back(-x);
            }
        }
    // The fixed seed gives the same list at each call and each run, so a mismatch can be found
    // again.
    std::mt19937_64 rng(20240305);
    // The separators set off the cents: the range is 10,000,000.00 either way, counted in cents.
    std::uniform_int_distribution<int64_t> cents(-10'000'000'00, 10'000'000'00);
    std::uniform_real_distribution<double> unit(1.0, 10.0);
    std::uniform_int_distribution<int> exponent(-12, 24);
    for (int i = 0; i < 1500; ++i) {
        v.push_back(static_cast<double>(cents(rng)) / 100.0);
        v.push_back(static_cast<double>(cents(rng)) / 1000.0);   // half cents
        // The remainder keeps the value between -9.9999 and 9.9999, with four decimals as in
        // Currency.
        v.push_back(static_cast<double>(cents(rng) % 100000) / 10000.0);
        v.push_back(unit(rng) * std::pow(10.0, exponent(rng)) * (i % 2 ? 1 : -1));
        double bits = 0;
        const uint64_t raw = rng();
        // Any 64 random bits taken as a double reach magnitudes and tiny subnormal values the
        // other lines do not. Infinities and NaN are dropped, as the comparisons are about finite
        // numbers.
        std::memcpy(&bits, &raw, sizeof bits);
        if (std::isfinite(bits)) v.push_back(bits);
    }
    for (int i = 0; i < 300; ++i) v.push_back(1234.5678 + 0.01 * i);   // sums carrying binary error
    return v;
}

std::vector<float> Singles()
{
    // 16777217 is 2^24 + 1, the first whole number a Single cannot hold, so it is stored as
    // 16777216.
    std::vector<float> v = {0.0f, -0.0f, 0.5f, 2.675f, 123456.78f, 1.1f, 0.1f + 0.2f, 654322.25f, 8.5899346e9f,
                            9999999.0f, 16777217.0f, 1e-5f, 1.5e-5f, 3.4e38f, -3.4e38f, 1e-30f, FLT_MIN};
    std::mt19937 rng(77);
    std::uniform_int_distribution<int> cents(-10'000'000, 10'000'000);
    std::uniform_real_distribution<float> unit(1.0f, 10.0f);
    std::uniform_int_distribution<int> exponent(-10, 20);
    for (int i = 0; i < 1500; ++i) {
        v.push_back(static_cast<float>(cents(rng)) / 100.0f);
        v.push_back(static_cast<float>(cents(rng)) / 1000.0f);
        v.push_back(unit(rng) * std::pow(10.0f, static_cast<float>(exponent(rng))));
        float bits = 0;
        // This generator gives 32 bits at a time, just enough for one float.
        const uint32_t raw = rng();
        std::memcpy(&bits, &raw, sizeof bits);
        if (std::isfinite(bits)) v.push_back(bits);
    }
    return v;
}

// One list over the number types a Variant can hold, since the type helps decide which path a
// value takes: doubles and Singles, whole numbers of each width at their limits, Booleans and
// Currency.
std::vector<Variant> Values()
{
    std::vector<Variant> v;
    for (double d : Doubles()) v.emplace_back(d);
    for (float f : Singles()) v.emplace_back(f);
    for (int64_t i : {int64_t{0}, int64_t{-1}, int64_t{5}, int64_t{999}, int64_t{1000}, int64_t{-123456789012},
                      INT64_MAX, INT64_MIN, int64_t{999999999999999999}})
        v.emplace_back(i);
    v.emplace_back(int16_t{-32768});
    v.emplace_back(int32_t{2147483647});
    v.emplace_back(uint8_t{255});
    v.emplace_back(true);
    v.emplace_back(false);
    // Raw values again: 5 is 0.0005, half a unit at three decimals, and 9999999999995000 is
    // 999999999999.5, which gains a digit when rounded to a whole number.
    for (int64_t raw : {int64_t{0}, int64_t{5}, int64_t{-5}, int64_t{12345}, int64_t{-50}, int64_t{123456785},
                        INT64_MAX, INT64_MIN + 1, int64_t{9999999999995000}})
        v.emplace_back(Currency::FromRaw(raw));
    return v;
}

// Names a value in a failure message exactly: 17 significant digits tell any two doubles apart and
// 9 any two floats, so the value can be typed back in from the message. Other types show their
// type number and text.
std::string Describe(const Variant &v)
{
    if (v.Holds<double>()) {
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.17g", v.Get<double>());
        return std::string("double ") + buf;
    }
    if (v.Holds<float>()) {
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v.Get<float>()));
        return std::string("single ") + buf;
    }
    return "type " + std::to_string(static_cast<int>(v.Type())) + " " + tb::vb::CStr(v).toStdString();
}

TEST(NumberPaths, FormatGivesTheGeneralTextForEveryPatternAndValue)
{
    // Grouping, optional and forced digits, percent, scaling commas, exponents, quoted and escaped
    // text, named formats, and sections for negative and zero values. An empty section, as in the
    // middle of 0;;"nil", is a case of its own.
    const char *patterns[] = {
        "###,###,###,##0.00", "$###,###,###,##0.00", "0.00", "#,##0", "0", "#", "0.0000", "#.##", ".00",
        "0%", "0.00%", "#,##0.00 %", "#,##0.00;(#,##0.00)", "$#,##0.00;($#,##0.00);\"zero\"", "0;;\"nil\"",
        "#,##0,", "0.00,,", "Currency", "Fixed", "Standard", "Percent", "000-000", "0.00E+00", "##0.0E-0",
        "\"$\"#,##0.00 \"ea\"", "#,##0.###", "00000", "0.0#", "\\$0.00", "0.000000000", "#,##0.00000000000000000",
        "\xe2\x82\xac #,##0.00", "00.00;-00.00;\"-\"",
    };
    // Built once, outside the loop, because every pattern runs over the same thousands of values.
    const std::vector<Variant> values = Values();
    int mismatches = 0;
    for (const char *p : patterns) {
        const QString pattern = QString::fromUtf8(p);
        for (const Variant &v : values) {
            const QString fast = tb::vb::Format(v, pattern), general = tb::vb::detail::FormatGeneral(v, pattern);
            // The counter rises only when the texts differ, as && stops before it otherwise. The
            // first 20 differences are printed and the rest only counted, so one broken rule does
            // not flood the output; the check after the loops still fails the test. The other
            // comparisons below work the same way.
            if (fast != general && ++mismatches <= 20)
                ADD_FAILURE() << "pattern \"" << p << "\", " << Describe(v) << ": \"" << fast.toStdString()
                              << "\" where the general path gives \"" << general.toStdString() << "\"";
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(NumberPaths, CStrOfSingleDoubleAndCurrencyGivesTheGeneralText)
{
    int mismatches = 0;
    for (double d : Doubles()) {
        const QString fast = tb::vb::DoubleToString(d), general = tb::vb::detail::DoubleToStringGeneral(d);
        if (fast != general && ++mismatches <= 20)
            ADD_FAILURE() << Describe(d) << ": \"" << fast.toStdString() << "\" / \"" << general.toStdString() << "\"";
    }
    for (float f : Singles()) {
        const QString fast = tb::vb::SingleToString(f), general = tb::vb::detail::SingleToStringGeneral(f);
        if (fast != general && ++mismatches <= 20)
            ADD_FAILURE() << Describe(f) << ": \"" << fast.toStdString() << "\" / \"" << general.toStdString() << "\"";
    }
    std::mt19937_64 rng(5);
    std::vector<int64_t> raws = {0, 1, -1, 5, -5, 10000, -10000, 12345, 100000, 123456785, INT64_MAX, INT64_MIN};
    // The shift grows from 0 to 59 and starts over, so the values run from full 64-bit size down
    // to five bits, -16 to 15. Without it nearly all of them would be huge and small amounts would
    // go untested.
    for (int i = 0; i < 2000; ++i) raws.push_back(static_cast<int64_t>(rng()) >> (i % 60));
    for (int64_t raw : raws) {
        const Currency c = Currency::FromRaw(raw);
        const QString fast = tb::vb::CurrencyToString(c), general = tb::vb::detail::CurrencyToStringGeneral(c);
        if (fast != general && ++mismatches <= 20)
            ADD_FAILURE() << "currency " << raw << ": \"" << fast.toStdString() << "\" / \"" << general.toStdString() << "\"";
    }
    EXPECT_EQ(mismatches, 0);
}

// The integer rounding against the printed expansion at every digit count it takes, the
// Single conversions (7 digits of a float's exact value) included.
TEST(NumberPaths, IntegerRoundingMatchesThePrintedExpansion)
{
    std::vector<double> values = Doubles();
    // A float becomes a double without any change, so the digits come from its exact value and not
    // from its short printed form.
    for (float f : Singles()) values.push_back(f);
    int mismatches = 0;
    // 17 digits are enough to tell any double from its neighbours.
    for (int n = 1; n <= 17; ++n)
        for (double d : values) {
            const DecimalText fast = DecimalText::FromDouble(d, n), printed = DecimalText::FromDoublePrinted(d, n);
            // All three parts must agree: a carry, as when 999.995 is rounded to three digits,
            // moves the decimal point as well as changing the digits, and the sign is kept apart
            // from both.
            if ((fast.digits != printed.digits || fast.pointPos != printed.pointPos || fast.negative != printed.negative)
                && ++mismatches <= 20)
                ADD_FAILURE() << Describe(d) << " to " << n << " digits: " << fast.digits << "e" << fast.pointPos
                              << " where printing gives " << printed.digits << "e" << printed.pointPos;
        }
    EXPECT_EQ(mismatches, 0);
}

// A numeric text reads as the double Qt's own reading gives, in every notation the program meets.
TEST(NumberPaths, NumericTextReadsAsQtReadsIt)
{
    // Beyond plain notations these hold a value too large for a double (1e309), one too small
    // (1e-400), a subnormal one (1e-320), and digit strings longer than a double can keep, where
    // the exponent must still come out right: the last is 1.5e-78.
    std::vector<std::string> texts = {"0", "-0", "007", ".5", "5.", "1e+5", "1E-5", "2.5e10", "1e308", "1e309",
                                      "1e-320", "1e-400", "123456789012345678901234567890", "0.1", "2.675",
                                      std::string(90, '9') + ".5", "0." + std::string(80, '0') + "15e+3"};
    for (double d : Doubles()) {
        char buf[64];
        for (const char *f : {"%.17g", "%.15g", "%.2f", "%.6e", "%g"}) {
            // snprintf cuts the text at 63 characters. For DBL_MAX as "%.2f" that leaves its first
            // 63 digits, another number but still a numeric text, and both readers get the same
            // one.
            std::snprintf(buf, sizeof buf, f, d);
            texts.push_back(buf);
        }
    }
    int mismatches = 0;
    for (const std::string &t : texts) {
        const QString text = QString::fromStdString(t);
        bool ok = false;
        const double qt = text.toDouble(&ok);
        double read = 0;
        const bool parsed = tb::vb::ParseNumber(text, &read);
        // Only a finite reading counts as a number, so a text that overflows must be refused by
        // ParseNumber.
        const bool expected = ok && std::isfinite(qt);
        // The bytes are compared, not the values, because == takes -0 and 0 for equal. They are
        // looked at only after a successful parse; a refused text has no value to compare.
        if ((parsed != expected || (parsed && std::memcmp(&read, &qt, sizeof qt) != 0)) && ++mismatches <= 20)
            ADD_FAILURE() << "\"" << t << "\": " << (parsed ? std::to_string(read) : "refused") << " where Qt reads "
                          << (expected ? std::to_string(qt) : "nothing");
    }
    EXPECT_EQ(mismatches, 0);
}

} // namespace

// Runs each number through every integer type that can hold it, on both sides of 999, where the
// shared texts end, and below 0, where they do not reach.
TEST(NumberPaths, CStrOfWholeNumbersAroundTheSharedSmallTexts)
{
    // 0 to 999 come from one table of texts; the rest are made per value.
    for (int64_t n : {0LL, 1LL, 9LL, 10LL, 99LL, 100LL, 998LL, 999LL, 1000LL, 1001LL, -1LL, -999LL, 123456789012LL}) {
        const QString expected = QString::number(n);
        EXPECT_EQ(Variant(int64_t(n)).ToString(), expected);
        if (n >= -32768 && n <= 32767) {
            EXPECT_EQ(Variant(int16_t(n)).ToString(), expected);
        }
        if (n >= INT32_MIN && n <= INT32_MAX) {
            EXPECT_EQ(Variant(int32_t(n)).ToString(), expected);
        }
        // Without the range check 1000 would wrap to 232 as a byte and the expected text would be
        // wrong.
        if (n >= 0 && n <= 255) {
            EXPECT_EQ(Variant(uint8_t(n)).ToString(), expected);
        }
    }
    // A shared text is a value of its own: changing one leaves the table and later texts alone,
    // and it ends where its digits end.
    QString seven = Variant(int32_t(7)).ToString();
    // "7" grows to "700" and then becomes "800". Both ways of changing a string are tried,
    // appending and writing in place, as either could reach the shared text.
    seven += QStringLiteral("00");
    seven[0] = QLatin1Char('8');
    EXPECT_EQ(seven, "800");
    EXPECT_EQ(Variant(int32_t(7)).ToString(), "7");
    const QString twelve = Variant(int32_t(12)).ToString();
    // fromUtf16 without a length reads up to the terminating zero, so it would show any characters
    // that follow "12" in the table; toLatin1 goes by the stored length instead.
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t *>(twelve.utf16())), "12");
    EXPECT_EQ(twelve.toLatin1(), QByteArray("12"));
}
