// The handheld record codec: each field type read from its bytes, texts written, and reads that
// run past the end failing with the position kept.
#include "conduit/modCDKConversions.h"
#include "platform/vb/VbError.h"
#include <gtest/gtest.h>
#include <cmath>

using namespace tb;

namespace {

QByteArray Hex(const char *hex) { return QByteArray::fromHex(hex); }

struct LongCase {
    const char *bytes;
    int32_t value;
};
// Besides the value, each case checks that the read moves the position by exactly the four bytes
// of the field.
class LongField : public ::testing::TestWithParam<LongCase> {};
TEST_P(LongField, ReadsBigEndianTwosComplement)
{
    int32_t at = 0;
    EXPECT_EQ(BytesToLong(Hex(GetParam().bytes), at), GetParam().value);
    EXPECT_EQ(at, 4);
}
// The highest byte comes first: 03E8 is 3 * 256 + 232 = 1000. FFFFFFFE is 2 below 2^32, so it
// reads as -2. The last two cases are the ends of the signed range.
INSTANTIATE_TEST_SUITE_P(Codec, LongField,
                         ::testing::Values(LongCase{"000003E8", 1000}, LongCase{"FFFFFFFE", -2}, LongCase{"80000000", INT32_MIN},
                                           LongCase{"7FFFFFFF", INT32_MAX}));

struct SingleCase {
    const char *bytes;
    float value;
};
class SingleField : public ::testing::TestWithParam<SingleCase> {};
TEST_P(SingleField, ReadsTheSameBits)
{
    int32_t at = 0;
    EXPECT_EQ(BytesToSingle(Hex(GetParam().bytes), at), GetParam().value);
    EXPECT_EQ(at, 4);
}
// 3FC00000 has exponent 127 and fraction 0.5, which is 1.5 * 2^0. C0100000 has the sign bit,
// exponent 128 and fraction 0.125, which is -1.125 * 2^1 = -2.25.
INSTANTIATE_TEST_SUITE_P(Codec, SingleField,
                         ::testing::Values(SingleCase{"3FC00000", 1.5f}, SingleCase{"C0100000", -2.25f},
                                           SingleCase{"7F800000", INFINITY}));

// Stands apart from the table above because a NaN is not equal even to itself, so EXPECT_EQ would
// fail on a correct read.
TEST(Codec, NotANumberComesBackAsItIs)
{
    int32_t at = 0;
    EXPECT_TRUE(std::isnan(BytesToSingle(Hex("7FC00001"), at)));
}

TEST(Codec, FlagIsTrueForAnyByteButZero)
{
    const QByteArray bytes = Hex("0001FF");
    int32_t at = 0;
    EXPECT_FALSE(BytesToByte(bytes, at));
    EXPECT_TRUE(BytesToByte(bytes, at));
    EXPECT_TRUE(BytesToByte(bytes, at));
    EXPECT_EQ(at, 3);
}

struct DateCase {
    const char *bytes;
    QDateTime value;
};
class DateField : public ::testing::TestWithParam<DateCase> {};
TEST_P(DateField, CountsUnsignedSecondsFrom1904)
{
    int32_t at = 0;
    EXPECT_EQ(HandheldSecondsToDate(Hex(GetParam().bytes), at), GetParam().value);
    EXPECT_EQ(at, 4);
}
// 7FE81780 is 2145916800 seconds, or 24837 days: 68 years with 17 leap days. 80000000 is 1566848
// seconds later, which is 18 days and 3:14:08; read as signed it would be negative and fall before
// 1904.
INSTANTIATE_TEST_SUITE_P(
    Codec, DateField,
    ::testing::Values(DateCase{"00000000", QDateTime(QDate(1904, 1, 1), QTime(0, 0, 0))},
                      DateCase{"7FE81780", QDateTime(QDate(1972, 1, 1), QTime(0, 0, 0))},
                      DateCase{"80000000", QDateTime(QDate(1972, 1, 19), QTime(3, 14, 8))},
                      DateCase{"FFFFFFFF", QDateTime(QDate(2040, 2, 6), QTime(6, 28, 15))},
                      // 2:30 AM of a spring-forward Sunday in the test's time zone stays on the clock.
                      DateCase{"C2191A28", QDateTime(QDate(2007, 3, 11), QTime(2, 30, 0))}));

TEST(Codec, TextsReadUpToTheirZeroByte)
{
    // The length is given because the text holds zero bytes. The three reads take 4, 1 and 5
    // bytes, each including its zero byte; E9 is a single byte for the accented letter.
    const QByteArray bytes = QByteArray("abc\0\0caf\xE9\0", 10);
    int32_t at = 0;
    EXPECT_EQ(BytesToString(bytes, at), QStringLiteral("abc"));
    EXPECT_EQ(at, 4);
    EXPECT_EQ(BytesToString(bytes, at), QString());
    EXPECT_EQ(at, 5);
    EXPECT_EQ(BytesToString(bytes, at), QStringLiteral("café"));
    EXPECT_EQ(at, 10);
}

TEST(Codec, TextsAreWrittenWithTheirZeroByte)
{
    // Starts shorter than the text, so the writes must lengthen the record: 4 bytes each for the
    // two texts, then one zero byte for the empty one.
    QByteArray record(1, '\0');
    int32_t at = 0;
    StringToBytes(record, at, QStringLiteral("abc"));
    StringToBytes(record, at, QStringLiteral("xyz"));
    EXPECT_EQ(record, QByteArray("abc\0xyz\0", 8));
    EXPECT_EQ(at, 8);
    StringToBytes(record, at, QString());
    EXPECT_EQ(record.size(), 9);
    EXPECT_EQ(at, 9);

    // Inside a longer record only the field changes; a character outside the code page is "?".
    QByteArray longer("0123456789");
    at = 1;
    StringToBytes(longer, at, QStringLiteral("€✓"));
    // The field takes bytes 1 to 3 and the digits from 4 on stay. The literal is split after \0
    // because "\0456" would be read as the octal escape \045 followed by 6.
    EXPECT_EQ(longer, QByteArray("0\x80?\0" "456789", 10));
    EXPECT_EQ(at, 4);
}

// One read that must fail: the bytes, the position it starts from, the expected error number and
// the reader to call.
struct FailCase {
    const char *name;
    QByteArray bytes;
    int32_t position;
    int number;
    int (*read)(const QByteArray &, int32_t &);
};

// These wrappers give the readers one signature, so that a table can hold them. The results are
// never looked at, since each call should throw.
int ReadLong(const QByteArray &b, int32_t &at) { return BytesToLong(b, at); }
int ReadSingle(const QByteArray &b, int32_t &at) { return int(BytesToSingle(b, at)); }
int ReadFlag(const QByteArray &b, int32_t &at) { return BytesToByte(b, at); }
int ReadDate(const QByteArray &b, int32_t &at) { return HandheldSecondsToDate(b, at).date().year(); }
int ReadText(const QByteArray &b, int32_t &at) { return int(BytesToString(b, at).size()); }

class FailingRead : public ::testing::TestWithParam<FailCase> {};
TEST_P(FailingRead, RaisesAndKeepsThePosition)
{
    int32_t at = GetParam().position;
    try {
        GetParam().read(GetParam().bytes, at);
        FAIL() << "no error";
    } catch (const vb::Error &e) {
        EXPECT_EQ(e.Number, GetParam().number);
    }
    // The reader must not move the position before it knows that the whole field is there.
    EXPECT_EQ(at, GetParam().position);
}
// Seven bytes read from position 4 leave three, one too few for a Long. Position 2 of two bytes is
// already the end. INT32_MAX - 2 plus four bytes does not fit in 32 bits, so that case expects
// overflow (6) and not the subscript error (9).
INSTANTIATE_TEST_SUITE_P(
    Codec, FailingRead,
    ::testing::Values(FailCase{"LongWithThreeBytesLeft", QByteArray("\0\0\0\0\0\0\0", 7), 4, 9, &ReadLong},
                      FailCase{"SingleOnEmpty", QByteArray(), 0, 9, &ReadSingle},
                      FailCase{"FlagAtTheEnd", QByteArray(2, '\1'), 2, 9, &ReadFlag},
                      FailCase{"DateWithTwoBytes", QByteArray(2, '\0'), 0, 9, &ReadDate},
                      FailCase{"TextWithoutZero", QByteArray("abc"), 0, 9, &ReadText},
                      FailCase{"NegativePosition", QByteArray(8, '\0'), -1, 9, &ReadLong},
                      FailCase{"PositionNearTheLimit", QByteArray(8, '\0'), INT32_MAX - 2, 6, &ReadLong}),
    [](const auto &tc) { return std::string(tc.param.name); });

} // namespace
