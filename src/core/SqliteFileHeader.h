#pragma once
// The first 100 bytes of an SQLite database file, as far as the program reads them without the
// engine: to tell a whole file from one cut short, and to make a salvage copy of a cut one read.
// Every number in the header is big-endian.
#include <QByteArray>
#include <cstdint>

namespace tb::sqlite_header {

constexpr int kSize = 100;
constexpr char kMagic[] = "SQLite format 3";      // with its NUL, the first 16 bytes
constexpr int kPageSize = 16;         // 2 bytes; the value 1 stands for 65536
constexpr int kChangeCounter = 24;    // 4 bytes
constexpr int kPageCount = 28;        // 4 bytes; counts only while "valid for" equals the change counter
constexpr int kValidFor = 92;         // 4 bytes: the change counter the page count was written at

inline uint32_t U32(const QByteArray &h, int at)
{
    auto u8 = [&](int i) { return uint32_t(uint8_t(h[at + i])); };
    return u8(0) << 24 | u8(1) << 16 | u8(2) << 8 | u8(3);
}

inline void PutU32(QByteArray &h, int at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) h[at + i] = char(v >> (24 - 8 * i));
}

// The page size in bytes (0 for a header shorter than its field).
inline int64_t PageSize(const QByteArray &h)
{
    if (h.size() < kPageSize + 2) return 0;
    const uint32_t raw = uint32_t(uint8_t(h[kPageSize])) << 8 | uint8_t(h[kPageSize + 1]);
    return raw == 1 ? 65536 : raw;
}

} // namespace tb::sqlite_header
