// Pack rounding and the identifier routines: pure computations, no database.
#include "ledger/ModPackIdentifiers.h"
#include "platform/system/Clock.h"
#include "platform/vb/VbError.h"

#include <gtest/gtest.h>

namespace tb {
namespace {

// The last member is the expected number of packs, not units.
struct PackCase { float quantity; float pack; float packs; };

class RoundUpToPackTest : public ::testing::TestWithParam<PackCase> {};

TEST_P(RoundUpToPackTest, CoversTheQuantityWithWholePacks)
{
    const PackCase c = GetParam();
    EXPECT_EQ(RoundUpToPack(c.quantity, c.pack), c.packs) << c.quantity << " units at pack " << c.pack;
}

// A quantity counts by its size, so -7 at pack 3 needs 3 packs like 7. A pack of zero or less is
// taken as 1, so 2.5 units need 3. For the last case 1.0e9 / 1024 is 976562.5, which rounds up to
// 976563.
INSTANTIATE_TEST_SUITE_P(Cases, RoundUpToPackTest, ::testing::Values(
    PackCase{7, 3, 3}, PackCase{6, 3, 2}, PackCase{0, 3, 0}, PackCase{-7, 3, 3},
    PackCase{2.5f, 0, 3}, PackCase{2.5f, 0.5f, 3}, PackCase{2.5f, -4, 3}, PackCase{5, 2.5f, 2},
    // Single-precision summing: ten packs of 1.1 reach 11.000001, which is just above 11 units.
    PackCase{10, 1.1f, 11},
    // Quantities where adding a pack no longer changes a float total still end, with the count.
    PackCase{16777216.0f, 1, 16777216.0f}, PackCase{16777218.0f, 1, 16777218.0f},
    PackCase{1.0e9f, 1, 1.0e9f}, PackCase{1.0e9f, 1024, 976563}));

// 1.0e12 packs of one do not fit a 32-bit Long, whose top is 2147483647, so the call throws
// instead of returning a wrong count.
TEST(RoundUpToPack, PackCountsBeyondLongOverflow)
{
    EXPECT_THROW(RoundUpToPack(1.0e12f, 1), vb::Error);
}

// Each place runs 0 to 9, then A to Z, then carries to the left: 00AZ gives 00B0. The length never
// grows, so ZZZZ wraps to 0000, and small letters come back as capitals.
TEST(IncrementSequenceCode, StepsLikeAnOdometerOfDigitsThenLetters)
{
    const struct { const char *code; const char *next; } cases[] = {
        {"5475", "5476"}, {"1239", "123A"}, {"00AZ", "00B0"}, {"09ZZ", "0A00"}, {"ZZZZ", "0000"},
        {"a1", "A2"}, {"Z", "0"}, {"0009", "000A"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IncrementSequenceCode(QString::fromLatin1(c.code)), QString::fromLatin1(c.next)) << c.code;
}

TEST(NumericToChar60, MapsToTheSymbolAlphabet)
{
    const struct { uint8_t n; const char *symbol; } cases[] = {
        {0, "0"}, {9, "9"}, {10, "A"}, {12, "C"}, {31, "V"}, {35, "Z"}, {36, "~"}, {52, "|"}, {53, "\\"}, {61, "%"},
    };
    for (const auto &c : cases) EXPECT_EQ(NumericToChar60(c.n), QString::fromLatin1(c.symbol)) << int(c.n);
}

class UniqueIDTest : public ::testing::Test {
protected:
    sys::FakeClock clock{QDateTime(QDate(2024, 3, 5), QTime(17, 7, 9))};
    void SetUp() override { sys::SetClock(&clock); }
    // The running code is global; emptying it makes the next test start unseeded unless it sets
    // its own.
    void TearDown() override { sys::SetClock(nullptr); SetUniqueIDSequence(QString()); }
};

TEST_F(UniqueIDTest, PrefixStampAndRunningCode)
{
    // The code is stepped before use, so 5ZZ9 yields 5ZZA. Between prefix and code stand 024 for
    // the year, 3 and 5 for month and day, H for hour 17, then 07 and 09 for minute and second.
    SetUniqueIDSequence(QStringLiteral("5ZZ9"));
    EXPECT_EQ(UniqueID(QStringLiteral(" ab ")), QStringLiteral("AB02435H07095ZZA"));
    EXPECT_EQ(UniqueIDSequence(), QStringLiteral("5ZZA"));
    // Two calls in the same second still differ.
    EXPECT_EQ(UniqueID(QStringLiteral("ab")), QStringLiteral("AB02435H07095ZZB"));
}

// Prefix 12, stamp 10 and code 4 make 26 characters; cutting the first six keeps the stamp and
// code, which make the ID unique.
TEST_F(UniqueIDTest, LongPrefixKeepsTheLastTwentyCharacters)
{
    SetUniqueIDSequence(QStringLiteral("0000"));
    const QString id = UniqueID(QStringLiteral("WORKSTATION7"));
    EXPECT_EQ(id, QStringLiteral("ATION702435H07090001"));
}

// No code is set here, so only its length and its match with the stored sequence can be checked: 1
// + 10 + 4 = 15 characters.
TEST_F(UniqueIDTest, SeedsItsRunningCodeOnFirstUse)
{
    const QString id = UniqueID(QStringLiteral("X"));
    EXPECT_EQ(id.size(), 15);
    EXPECT_EQ(UniqueIDSequence().size(), 4);
    EXPECT_EQ(id.right(4), UniqueIDSequence().toUpper());
}

} // namespace
} // namespace tb
