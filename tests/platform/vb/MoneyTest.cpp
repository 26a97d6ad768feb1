/*
 * Pins down how typed texts, quantities and prices become money, in tables of input and expected
 * raw value, where a raw value counts ten-thousandths: 12345 is 1.2345. Halves go toward the
 * larger number, so 2.675 gives 2.68 and -2.675 gives -2.67. Each amount is worked out in decimal
 * and rounded once at the end. What lies out of range must raise VB error 6, Overflow, which
 * ErrorNumberOf turns into a number to compare.
 */
#include "platform/vb/Money.h"
#include "ErrorNumberOf.h"
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using tb::vb::Currency;

namespace {
Currency C(int64_t raw) { return Currency::FromRaw(raw); }
}

// Typed amounts keep every digit they were typed with, at the decimals of their column, and
// halves go upward on the decimal digits (never on a binary neighbour).
TEST(Money, TypedAmountsReadExactly)
{
    // "1.005" shows why the digits count: the nearest double lies just below it and would round to
    // 1.00, while the text gives 1.01. Blanks inside a number are skipped and reading stops at the
    // first character that does not fit, so "  12 .5x" is 12.5; a text with no number is 0.
    struct Case { const char *text; int decimals; int64_t raw; } cases[] = {
        {"1234.5678", 4, 12345678},
        {"1234.56", 2, 12345600},
        {"1234.5678", 2, 12345700},
        {"0.0001", 4, 1},
        {"999999999.9999", 4, 9999999999999},
        {"999999999999", 4, 9999999999990000},
        {"0.125", 2, 1300},
        {"2.675", 2, 26800},
        {"2.345", 2, 23500},
        {"1.005", 2, 10100},
        {"0.005", 2, 100},
        {"0.0049999", 2, 0},
        {"0.00005", 4, 1},
        {"-2.5", 0, -20000},
        {"-0.51", 0, -10000},
        {"-2.675", 2, -26700},
        {"  12 .5x", 2, 125000},
        {"1.5E3", 2, 15000000},
        {"1e-3", 2, 0},
        {"", 4, 0},
        {"abc", 4, 0},
        {"922337203685477.5807", 4, 9223372036854775807},
    };
    for (const auto &c : cases)
        EXPECT_EQ(tb::vb::MoneyOfText(QString::fromLatin1(c.text), c.decimals).Raw(), c.raw)
            << c.text << " to " << c.decimals;
}

TEST(Money, AmountsBeyondCurrencyAreRefused)
{
    // 922337203685477.5807 is the largest 64-bit raw value, so the amount ending in 5808 is the
    // first one too large.
    for (const char *text : {"1e20", "-1e20", "1e308", "1e99999999", "922337203685477.5808", "99999999999999999999"})
        EXPECT_EQ(ErrorNumberOf([&] { tb::vb::MoneyOfText(QString::fromLatin1(text), 4); }), 6) << text;
}

TEST(Money, QuantitiesRoundOnceAndStayInRange)
{
    struct Case { const char *text; float qty; } cases[] = {
        {"2.35", 2.35f}, {"2.675", 2.68f}, {"99999.99", 99999.99f}, {"-3.125", -3.12f}, {"x", 0.0f},
        // Only the quantity column caps a quantity: what a Single holds is taken, up to its largest.
        {"100000", 100000.0f}, {"1234567.25", 1234567.25f}, {"1e20", 1e20f}, {"-1e20", -1e20f},
        {"340282346638528859811704183484516925440", std::numeric_limits<float>::max()},
    };
    for (const auto &c : cases) EXPECT_EQ(tb::vb::QuantityOfText(QString::fromLatin1(c.text)), c.qty) << c.text;
    for (const char *text : {"1e39", "-1e39", "1e308", "340282346638528859811704183484516925441000"})
        EXPECT_EQ(ErrorNumberOf([&] { tb::vb::QuantityOfText(QString::fromLatin1(text)); }), 6) << text;
    // The product of two Singles carries binary error; the rounding must land on the very Single
    // that 28.2 is written as, so the comparison is exact.
    EXPECT_EQ(tb::vb::RoundQuantity(2.35f * 12.0f), 28.2f);
    EXPECT_EQ(tb::vb::RoundQuantity(150000.5), 150000.5f);
    EXPECT_EQ(tb::vb::RoundQuantity(1e20), 1e20f) << "beyond Currency, as it is";
    EXPECT_EQ(ErrorNumberOf([] { tb::vb::RoundQuantity(1e39); }), 6);
    EXPECT_EQ(ErrorNumberOf([] { tb::vb::RoundQuantity(std::nan("")); }), 6);
}

// One line amount: the quantity's printed decimal times the price, rounded once, halves upward.
TEST(Money, LineAmountIsExactThenRoundedOnce)
{
    // The quantity is a double, so 2.35f arrives as about 2.3499999. Its printed form as a Single,
    // 2.35, is what must be multiplied: 2.35 x 10.00 is 23.50, raw 235000.
    struct Case { double qty; int64_t price; int64_t amount; } cases[] = {
        {2.5f, 2375700, 5939300},          // 593.925 -> 593.93 (the single product gave 593.92)
        {11.0f, 9963800, 109601800},       // 10960.18, not 10960.1797
        {1.0f, 7569200, 7569200},          // quantity 1: the list price itself
        {2.35f, 100000, 235000},           // 2.35 as a Single is 2.35 here
        {0.35f, 101000, 35400},            // 3.535 -> 3.54
        {-2.5, 10000, -25000},
        {-0.005, 10000, 0},                // -0.005 -> 0.00, halves upward
        {-0.5, 1, 0},                      // -0.00005 -> 0.00, halves upward
        {0.0, 123, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(tb::vb::LineAmount(c.qty, C(c.price)).Raw(), c.amount) << c.qty << " x " << c.price;
    EXPECT_EQ(tb::vb::Extend(12.0f, C(12345), 4).Raw(), 148140);   // 12 x 1.2345 = 14.814
    EXPECT_EQ(tb::vb::Extend(3.0f, C(3333), 2).Raw(), 10000);      // 0.9999 -> 1.00
    // The price is 900,000,000,000,000, which fits; times 99999.99 it is far beyond the range, so
    // the product needs its own check.
    EXPECT_EQ(ErrorNumberOf([] { tb::vb::LineAmount(99999.99f, Currency::FromRaw(9000000000000000000)); }), 6);
    EXPECT_EQ(ErrorNumberOf([] { tb::vb::LineAmount(1e20, Currency::FromInt(1)); }), 6);
    EXPECT_EQ(ErrorNumberOf([] { tb::vb::LineAmount(std::nan(""), Currency::FromInt(1)); }), 6);
}

TEST(Money, CurrencyRoundsHalvesUpward)
{
    // With no decimals -2.5 goes up to -2, but -0.51 is past the half and goes to -1.
    struct Case { int64_t raw; int decimals; int64_t rounded; } cases[] = {
        {26750, 2, 26800}, {-26750, 2, -26700}, {-25000, 0, -20000}, {-5100, 0, -10000}, {12345678, 4, 12345678},
        {12345678, 0, 12350000},
    };
    for (const auto &c : cases) EXPECT_EQ(C(c.raw).RoundedHalfUp(c.decimals).Raw(), c.rounded) << c.raw;
}
