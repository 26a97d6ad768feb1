/*
 * Converts between Windows-1252 bytes and Unicode text both ways, first over all 256 byte values,
 * then over chosen characters with and without a byte of their own.
 */
#include "platform/vb/CodePage1252.h"
#include <gtest/gtest.h>

using namespace tb::vb;

TEST(CodePage1252, EveryByteSurvivesARoundTrip)
{
    QByteArray all;
    // Zero is among them, and so are bytes such as 0x81 to which Windows-1252 gives no character;
    // each must become one character and come back unchanged.
    for (int b = 0; b < 256; ++b) all.append(static_cast<char>(b));
    const QString text = FromWindows1252(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(ToWindows1252(text), all);
}

TEST(CodePage1252, MapsTheTypographicRangeAndReplacesTheRest)
{
    struct Case { const char *utf8; QByteArray bytes; } cases[] = {
        {"caf\xC3\xA9", QByteArray("caf\xE9")},
        {"\xE2\x82\xAC 5", QByteArray("\x80 5")},
        {"\xE2\x80\x9Cq\xE2\x80\x9D \xE2\x80\x94 \xC5\xA0\xC5\xB8", QByteArray("\x93q\x94 \x97 \x8A\x9F")},
        {"\xC4\x80x", QByteArray("?x")},                  // U+0100 has no byte
        {"\xF0\x9F\x98\x80!", QByteArray("?!")},           // one "?" for a surrogate pair
        {"\xC2\x80", QByteArray("?")},                     // U+0080 is not byte 0x80
    };
    for (const auto &c : cases)
        EXPECT_EQ(ToWindows1252(QString::fromUtf8(c.utf8)), c.bytes) << c.utf8;
    EXPECT_EQ(FromWindows1252(QByteArray("\x80\x99")), QString::fromUtf8("\xE2\x82\xAC\xE2\x84\xA2"));
}
