/*
 * Converts between Windows-1252 bytes and UTF-16 through two tables built at compile time from the
 * list of the 0x80-0x9F characters. Decoding is one look-up per byte. Encoding looks up characters
 * below U+0100 and searches the list for the others, so both directions rest on the same 32
 * entries.
 */
#include "platform/vb/CodePage1252.h"
#include <array>

namespace tb::vb {
namespace {
// 0x80-0x9F; the unassigned bytes keep their own value.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Handheld records and import files convert every text: one table look-up per character each way.
constexpr std::array<char16_t, 256> MakeToUnicode()
{
    std::array<char16_t, 256> t{};
    // Byte 0x80 gives U+20AC, while 0x41 lies outside the special range and stays U+0041.
    for (int b = 0; b < 256; ++b) t[size_t(b)] = b >= 0x80 && b <= 0x9F ? kHigh[b - 0x80] : char16_t(b);
    return t;
}
constexpr std::array<char16_t, 256> kToUnicode = MakeToUnicode();

// The byte of each character below U+0100, -1 for the 0x80-0x9F controls the page lacks.
constexpr std::array<int16_t, 256> MakeLowBytes()
{
    std::array<int16_t, 256> t{};
    for (int c = 0; c < 256; ++c) t[size_t(c)] = c >= 0x80 && c <= 0x9F ? int16_t(-1) : int16_t(c);
    // Puts back the entries that stand for themselves: kHigh[1] is 0x0081, so character 0x81 gets
    // byte 0x81 instead of -1.
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] < 0x100) t[kHigh[i]] = int16_t(0x80 + i);
    return t;
}
constexpr std::array<int16_t, 256> kLowBytes = MakeLowBytes();
} // namespace

char16_t Windows1252ToUnicode(uint8_t byte) { return kToUnicode[byte]; }

int UnicodeToWindows1252(char32_t ch)
{
    if (ch < 0x100) return kLowBytes[ch];
    // U+2026 is found at index 5 and gives byte 0x85.
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == ch) return 0x80 + i;
    return -1;
}

QString FromWindows1252(const QByteArray &bytes)
{
    // The loop fills every position, one UTF-16 unit per byte, so the string needs no clearing
    // first.
    QString s(bytes.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(s.data());
    const auto *in = reinterpret_cast<const uint8_t *>(bytes.constData());
    for (qsizetype i = 0; i < bytes.size(); ++i) out[i] = kToUnicode[in[i]];
    return s;
}

qsizetype ToWindows1252(QStringView text, char *out)
{
    const char16_t *in = text.utf16();
    const qsizetype n = text.size();
    qsizetype o = 0;
    for (qsizetype i = 0; i < n; ++i) {
        char32_t ch = in[i];
        if (ch < 0x100) {
            const int16_t b = kLowBytes[ch];
            out[o++] = b < 0 ? '?' : static_cast<char>(b);
            continue;
        }
        // A valid pair is read as one character and gives one "?". A lone surrogate is not in the
        // list either and also gives "?".
        if (QChar::isHighSurrogate(ch) && i + 1 < n && QChar::isLowSurrogate(in[i + 1])) {
            ch = QChar::surrogateToUcs4(char16_t(ch), in[i + 1]);
            ++i;
        }
        const int b = UnicodeToWindows1252(ch);
        out[o++] = b < 0 ? '?' : static_cast<char>(b);
    }
    return o;
}

QByteArray ToWindows1252(const QString &text)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    // Each UTF-16 unit yields at most one byte, so text.size() is enough room. A letter followed
    // by a surrogate pair takes three units but writes two bytes, and the rest is cut off.
    out.truncate(ToWindows1252(QStringView(text), out.data()));
    return out;
}

} // namespace tb::vb
