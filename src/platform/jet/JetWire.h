#pragma once
// The stream in which a reading child hands its results to the parent: tagged records of plain
// little-endian fields. Internal to the Jet reader.
#include <cstdint>
#include <cstring>
#include <string>

namespace tb::jet::detail {

enum Record : char { kTable = 'T', kRow = 'R', kError = 'E', kEnd = 'Z' };
enum Value : uint8_t { vNull, vBool, vByte, vInt16, vInt32, vCurrency, vSingle, vDouble, vDate, vText };

// Collects records and writes them to the pipe in large pieces.
class WireOut {
public:
    // fd -1: a spool that only collects (one row, appended whole with Take).
    explicit WireOut(int fd = -1) : fd_(fd) {}
    void U8(uint8_t v) { buf_.push_back(static_cast<char>(v)); }
    void I32(int32_t v) { Raw(&v, 4); }
    void I64(int64_t v) { Raw(&v, 8); }
    void F64(double v) { Raw(&v, 8); }
    void Str(const char *s, size_t n)
    {
        I32(static_cast<int32_t>(n));
        buf_.append(s, n);
    }
    void Str(const char *s) { Str(s, std::strlen(s)); }
    void Raw(const void *p, size_t n)
    {
        buf_.append(static_cast<const char *>(p), n);
        if (fd_ >= 0 && buf_.size() >= 1 << 16) Flush();
    }
    void Take(WireOut &spool)
    {
        Raw(spool.buf_.data(), spool.buf_.size());
        spool.buf_.clear();
    }
    void Clear() { buf_.clear(); }
    bool Flush();

private:
    int fd_;
    std::string buf_;
};

// The children's bodies, run with libmdb after the fork.
void ListTables(const char *path, WireOut &out);
void DumpRows(const char *path, const char *table, WireOut &out);

} // namespace tb::jet::detail
