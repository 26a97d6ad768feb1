/*
 * Checks that Currency, a whole number of ten-thousandths, rounds doubles to the nearest unit,
 * multiplies exactly before rounding, and refuses what it cannot hold.
 */
#include "platform/vb/Currency.h"
#include "platform/vb/VbError.h"
#include <gtest/gtest.h>

using tb::vb::Currency;

TEST(Currency, ConversionRoundsToNearest)
{
    struct Case { double in; int64_t raw; } cases[] = {
        {1.23456, 12346}, {-1.23454, -12345}, {39.9996, 399996}, {12.0, 120000}, {0.0, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Currency::FromDouble(c.in).Raw(), c.raw) << c.in;
}

TEST(Currency, ProductIsExactThenRounded)
{
    // 12 x 3.3333 is 39.9996, raw 399996.
    EXPECT_EQ((Currency::FromInt(12) * Currency::FromDouble(3.3333)).Raw(), 399996);
    EXPECT_EQ((Currency::FromDouble(0.0001) * Currency::FromDouble(0.5)).Raw(), 0);   // 0.00005 → even
    EXPECT_THROW(Currency::FromDouble(1e300), tb::vb::Error);
}
