// 5 000 seeded mutations of a valid handheld class list: each one either parses, and then every
// record and the schema block read cleanly or raise their own error, or is refused with
// FormatError. The sanitizers turn any read outside the bytes into a failure.
#include "conduit/modCDKConversions.h"
#include "conduit/modHandheldSchema.h"
#include "platform/hotsync/PdbFile.h"
#include <gtest/gtest.h>
#include <random>

using namespace tb;
using namespace tb::hotsync;

namespace {

// Builds one valid file with ValidFile, damages a fresh copy of it in one of five ways with
// Mutate, and passes the result to ParsePdb and then to the record and schema readers. Set writes
// the edge values for Mutate. The byte positions in Mutate are counted from the layout that four
// records give, so a change to the number of records in ValidFile moves what those positions hit.
QByteArray ValidFile()
{
    HandheldTableInfo info;
    info.TableName = QStringLiteral("Ze18Class");
    info.FieldDefs = {{QStringLiteral("ClassID"), hhLong}, {QStringLiteral("ClassName"), hhString}};
    info.CategoryNames[0] = QStringLiteral("Unfiled");
    PdbFile f;
    f.Name = "Ze18Class";
    f.Type = FourCC("DATA");
    f.Creator = FourCC("Ze18");
    f.AppInfo = BuildAppInfo(info);
    f.SortInfo = BuildSortInfo({258});
    const char *names[] = {"Paint", "Body", "Clear coat", ""};
    for (uint32_t i = 0; i < 4; ++i) {
        QByteArray record;
        int32_t at = 4;
        record = QByteArray(4, '\0');
        // The IDs 1 to 4 fit in the last of the four bytes, high byte first; the name follows from
        // position 4.
        record[3] = char(i + 1);
        StringToBytes(record, at, QString::fromLatin1(names[i]));
        f.Records.push_back({uint8_t(i), i + 1, record});
    }
    f.UniqueIDSeed = 5;
    return SerializePdb(f);
}

// Writes the low bytes of value, highest first: 0x0102 at width 2 gives 01 then 02, and 0xFFFF at
// width 3 gives 00 FF FF. Bytes that would fall past the end are dropped, so the array never
// grows.
void Set(QByteArray &b, qsizetype at, uint32_t value, int width)
{
    for (int i = 0; i < width && at + i < b.size(); ++i) b[at + i] = char(value >> (8 * (width - 1 - i)));
}

QByteArray Mutate(QByteArray b, std::mt19937 &rng)
{
    // Gives 0 to n - 1, so n must be at least 1.
    auto pick = [&](qsizetype n) { return qsizetype(std::uniform_int_distribution<qsizetype>(0, n - 1)(rng)); };
    const int kind = int(pick(5));
    if (kind == 0) {                       // byte flips
        const int flips = 1 + int(pick(4));
        // XOR with 1 to 255, never 0, so a single flip always changes its byte.
        for (int i = 0; i < flips; ++i) b[pick(b.size())] ^= char(1 + pick(255));
    } else if (kind == 1) {                // a header or list field set to an edge value
        struct Field { qsizetype at; int width; };
        // The four list entries of 8 bytes start at 78, 86, 94 and 102; 83 and 91 lie five bytes
        // into the first two.
        const Field fields[] = {{32, 2}, {52, 4}, {56, 4}, {68, 4}, {72, 4}, {76, 2},
                                {78, 4}, {86, 4}, {94, 4}, {102, 4}, {83, 3}, {91, 3}};
        const Field f = fields[pick(std::size(fields))];
        const uint32_t values[] = {0, 0xFFFF, 0xFFFFFFFF, uint32_t(b.size() + 1), uint32_t(b.size() - 1), uint32_t(b.size())};
        Set(b, f.at, values[pick(std::size(values))], f.width);
    } else if (kind == 2) {                // a schema block number set to an edge value
        // 78 header bytes, four entries of 8 and 2 more bytes put the block at 112, so field 288
        // is byte 400 of the file.
        const qsizetype block = 78 + 4 * 8 + 2;
        const qsizetype fields[] = {288, 290, 292, 294, 300, 302, 306, 308};
        const uint32_t values[] = {0, 0xFFFF, 0x7FFF, uint32_t(b.size())};
        Set(b, block + fields[pick(std::size(fields))], values[pick(std::size(values))], 2);
    } else if (kind == 3) {                // truncated
        b.truncate(pick(b.size()));
    } else {                               // bytes appended
        const qsizetype n = 1 + pick(64);
        for (qsizetype i = 0; i < n; ++i) b.append(char(pick(256)));
    }
    return b;
}

TEST(HandheldFileFuzz, EveryMutationParsesOrIsRefused)
{
    const QByteArray valid = ValidFile();
    ASSERT_EQ(ParsePdb(valid, QStringLiteral("valid")).Records.size(), 4u);
    // The fixed seed repeats the same sequence in each run of a build, so the mutation number in a
    // failure message is enough to find the case again.
    std::mt19937 rng(20070102u);
    int parsed = 0, refused = 0;
    for (int i = 0; i < 5000; ++i) {
        const QByteArray bytes = Mutate(valid, rng);
        PdbFile f;
        try {
            f = ParsePdb(bytes, QStringLiteral("mutant"));
        } catch (const FormatError &) {
            ++refused;
            continue;
        } catch (const std::exception &e) {
            FAIL() << "mutation " << i << ": " << e.what();
        }
        ++parsed;
        for (const PdbRecord &r : f.Records) {
            int32_t at = 0;
            try {
                // The same order as in ValidFile: the number moves the position on to the string,
                // which must not end past the record.
                BytesToLong(r.Data, at);
                BytesToString(r.Data, at);
                EXPECT_LE(at, r.Data.size());
            } catch (const vb::Error &e) {
                EXPECT_EQ(e.Number, 9) << "mutation " << i;
            }
        }
        try {
            const HandheldTableInfo info = ParseAppInfo(f.AppInfo);
            EXPECT_LE(info.FieldDefs.size(), 65535u);
        } catch (const vb::Error &e) {
            EXPECT_EQ(e.Number, 9) << "mutation " << i;
        }
    }
    // Both outcomes occur, so the mutations reach past the first check.
    EXPECT_GT(parsed, 0);
    EXPECT_GT(refused, 0);
}

} // namespace
