// The handheld database container: a round trip, the writer's limits, and each way a damaged
// file is refused with its own fault.
#include "platform/hotsync/PdbFile.h"
#include "platform/vb/VbError.h"
#include "support/TempProgramFolder.h"
#include <QFile>
#include <gtest/gtest.h>
#include <functional>
#include <vector>

using namespace tb::hotsync;

namespace {

// The ID 7 sits between 1 and 2, so the records are not in ID order, and the middle record is
// empty, so it shares its offset with the one after it. The damage table further down relies on
// the exact block and record lengths used here: changing a string moves its offsets.
PdbFile Sample()
{
    PdbFile f;
    f.Name = "Ze18Class";
    f.Type = FourCC("DATA");
    f.Creator = FourCC("Ze18");
    f.CreationDate = f.ModificationDate = 3250595045u;
    f.AppInfo = QByteArray("app-info");
    f.SortInfo = QByteArray("sort");
    f.Records = {{0x40 | 3, 1, QByteArray("first")}, {0, 7, QByteArray()}, {0, 2, QByteArray("third")}};
    f.UniqueIDSeed = 8;
    return f;
}

// Overwrites four bytes in place, most significant first, so the array keeps its length: 500
// (0x1F4) becomes 00 00 01 F4. The caller must pass an offset with four bytes left after it.
void Put32(QByteArray &b, int at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = char(v >> (24 - 8 * i));
}

TEST(PdbFile, RoundTripKeepsEveryField)
{
    const PdbFile f = Sample();
    const QByteArray bytes = SerializePdb(f);
    // Header, three 8-byte list entries, two bytes of padding, app-info, sort-info and the record
    // data: 126 bytes in all.
    EXPECT_EQ(bytes.size(), 78 + 3 * 8 + 2 + 8 + 4 + 5 + 0 + 5);
    const PdbFile back = ParsePdb(bytes, QStringLiteral("x.pdb"), FourCC("DATA"), FourCC("Ze18"));
    EXPECT_EQ(back.Name, f.Name);
    EXPECT_EQ(back.CreationDate, f.CreationDate);
    EXPECT_EQ(back.UniqueIDSeed, 8u);
    EXPECT_EQ(back.AppInfo, f.AppInfo);
    EXPECT_EQ(back.SortInfo, f.SortInfo);
    // Asserted rather than expected, because the lines below index the records.
    ASSERT_EQ(back.Records.size(), 3u);
    EXPECT_EQ(back.Records[0].Attributes, 0x43);
    EXPECT_EQ(back.Records[1].UniqueID, 7u);
    EXPECT_TRUE(back.Records[1].Data.isEmpty());
    EXPECT_EQ(back.Records[2].Data, "third");
    // Writing the parsed copy again must give the same bytes, which also covers fields not
    // compared above, such as the modification date.
    EXPECT_EQ(SerializePdb(back), bytes);
    // 8 is both the stored seed and one more than the largest ID in use, 7.
    EXPECT_EQ(back.NextUniqueID(), 8u);
}

TEST(PdbFile, WriterRefusesWhatTheFormatCannotHold)
{
    PdbFile f = Sample();
    f.Records.resize(65536);
    // The IDs are made distinct and stay far below the 24-bit limit, so the record count is what
    // the writer must refuse. After the cut to 65535 the remaining IDs are still distinct.
    for (size_t i = 0; i < f.Records.size(); ++i) f.Records[i].UniqueID = uint32_t(i + 1);
    EXPECT_THROW(SerializePdb(f), tb::vb::Error);
    f.Records.resize(65535);
    EXPECT_EQ(ParsePdb(SerializePdb(f), QStringLiteral("x")).Records.size(), 65535u);

    PdbFile twice = Sample();
    // Record 0 already has the ID 1.
    twice.Records[1].UniqueID = 1;
    EXPECT_THROW(SerializePdb(twice), tb::vb::Error);
    PdbFile longName = Sample();
    // The name field is 32 bytes including its terminator, so 32 characters leave no room for the
    // zero byte.
    longName.Name = QByteArray(32, 'n');
    EXPECT_THROW(SerializePdb(longName), tb::vb::Error);
}

// Record IDs in any order are written when they are distinct and within 24 bits; otherwise the
// first record that breaks the rule, in record order, is the one named.
TEST(PdbFile, WriterNamesTheFirstRecordWhoseUniqueIDCannotBeWritten)
{
    // 0xFFFFFF is the largest ID that fits and 0x1000000 (16777216) is one past it. In {1, 5, 3,
    // 5, 0} the second 5 comes before the 0, so 5 is named; in {2, 0, 2} the 0 comes before the
    // repeated 2, so 0 is named.
    const struct {
        std::vector<uint32_t> ids;
        const char *refusal;      // nullptr: written
    } cases[] = {
        {{1, 2, 3}, nullptr},
        {{9, 4, 7}, nullptr},
        {{0xFFFFFF, 1}, nullptr},
        {{4, 4}, "Overflow: record unique ID 4"},
        {{1, 5, 3, 5, 0}, "Overflow: record unique ID 5"},
        {{2, 0, 2}, "Overflow: record unique ID 0"},
        {{1, 0x1000000}, "Overflow: record unique ID 16777216"},
    };
    for (const auto &c : cases) {
        PdbFile f = Sample();
        f.Records.clear();
        for (uint32_t id : c.ids) f.Records.push_back({0, id, QByteArray("r")});
        SCOPED_TRACE(testing::PrintToString(c.ids));
        if (!c.refusal) {
            EXPECT_EQ(ParsePdb(SerializePdb(f), QStringLiteral("x")).Records.size(), c.ids.size());
            continue;
        }
        try {
            SerializePdb(f);
            // A non-fatal failure, so the remaining cases still run.
            ADD_FAILURE() << "written";
        } catch (const tb::vb::Error &e) {
            EXPECT_EQ(e.Description.toStdString(), c.refusal);
        }
    }
}

// 2 January 2007 is 37622 days after 1 January 1904; 37622 * 86400 + 54245 seconds for 15:04:05
// gives 3250595045. Dates outside the unsigned 32-bit range are clamped: 1900 gives 0, and 2050
// gives the maximum, since the range runs out in 2040.
TEST(PdbFile, DatesAreCalendarSecondsSince1904)
{
    EXPECT_EQ(PdbSeconds(QDateTime(QDate(1904, 1, 1), QTime(0, 0))), 0u);
    EXPECT_EQ(PdbSeconds(QDateTime(QDate(2007, 1, 2), QTime(15, 4, 5))), 3250595045u);
    EXPECT_EQ(PdbDate(3250595045u), QDateTime(QDate(2007, 1, 2), QTime(15, 4, 5)));
    EXPECT_EQ(PdbSeconds(QDateTime(QDate(1900, 1, 1), QTime(0, 0))), 0u);
    EXPECT_EQ(PdbSeconds(QDateTime(QDate(2050, 1, 1), QTime(0, 0))), UINT32_MAX);
}

TEST(PdbFile, WriteReplacesTheFileWholeAndReadChecksType)
{
    tb::test::TempProgramFolder folder;
    const QString path = folder.File(QStringLiteral("x.pdb"));
    WritePdbFile(path, Sample());
    PdbFile other = Sample();
    // The second file is shorter than the first, so reading two records back shows that nothing of
    // the first write remains.
    other.Records.pop_back();
    WritePdbFile(path, other);
    EXPECT_EQ(ReadPdbFile(path).Records.size(), 2u);
    try {
        ReadPdbFile(path, FourCC("ASFX"));
        FAIL() << "type not checked";
    } catch (const FormatError &e) {
        EXPECT_EQ(e.File, path);
        EXPECT_EQ(e.Number, 321);
    }
    EXPECT_THROW(ReadPdbFile(folder.File(QStringLiteral("none.pdb"))), tb::vb::Error);
    EXPECT_THROW(WritePdbFile(folder.File(QStringLiteral("no/such/folder.pdb")), Sample()), tb::vb::Error);
}

// One row of the damage table: an edit made to valid bytes and the wording it must provoke. The
// name becomes part of the test's name, so it must be unique and made of letters and digits.
struct Damage {
    const char *name;
    std::function<void(QByteArray &)> apply;
    const char *fault;             // a part of the description that names the fault
};

// Offsets in Sample(): the list ends at 102, the blocks lie at 104 and 112, records at 116, 121, 121.
const Damage kDamages[] = {
    {"ShorterThanHeader", [](QByteArray &b) { b.truncate(77); }, "shorter than its 78-byte header"},
    {"UnterminatedName", [](QByteArray &b) { b.replace(0, 32, QByteArray(32, 'n')); }, "name is not terminated"},
    {"ChainedList", [](QByteArray &b) { Put32(b, 72, 500); }, "chained"},
    {"ListPastTheEnd", [](QByteArray &b) { b[76] = char(0x10); }, "runs past the end"},
    {"RecordInsideList", [](QByteArray &b) { Put32(b, 78, 90); }, "record 0 starts inside the record list"},
    {"TruncatedFile", [](QByteArray &b) { b.truncate(119); }, "starts past the end of the file (truncated)"},
    {"RecordBelowPredecessor", [](QByteArray &b) { Put32(b, 86, 110); }, "record 1 starts before record 0"},
    {"AppInfoInsideList", [](QByteArray &b) { Put32(b, 52, 80); }, "app-info block lies outside"},
    {"SortInfoAmongRecords", [](QByteArray &b) { Put32(b, 56, 118); }, "sort-info block lies outside"},
    {"SortInfoBeforeAppInfo", [](QByteArray &b) { Put32(b, 56, 104); Put32(b, 52, 110); }, "before the app-info block"},
    {"DuplicateUniqueID", [](QByteArray &b) { b[93] = char(1); }, "unique ID 1 is used twice"},
};

class DamagedFile : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedFile, IsRefusedWithItsOwnFault)
{
    // Serialized afresh for each row, so one edit never adds to another.
    QByteArray bytes = SerializePdb(Sample());
    GetParam().apply(bytes);
    try {
        // No type or creator is passed, so the refusal has to come from the file's structure.
        ParsePdb(bytes, QStringLiteral("dev/x.pdb"));
        FAIL() << "accepted";
    } catch (const FormatError &e) {
        EXPECT_TRUE(e.Fault.contains(QLatin1String(GetParam().fault))) << e.Fault.toStdString();
        EXPECT_TRUE(e.Description.contains(QLatin1String("dev/x.pdb"))) << e.Description.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, DamagedFile, ::testing::ValuesIn(kDamages),
                         [](const auto &tc) { return std::string(tc.param.name); });

// The first call passes the right type, so the check gets as far as the creator. The second names
// a wrong type and no creator. Both messages give the value found first, then the one expected.
TEST(PdbFile, UnexpectedTypeAndCreatorAreNamed)
{
    const QByteArray bytes = SerializePdb(Sample());
    try {
        ParsePdb(bytes, QStringLiteral("x"), FourCC("DATA"), FourCC("Zz99"));
        FAIL();
    } catch (const FormatError &e) {
        EXPECT_EQ(e.Fault, QStringLiteral("unexpected creator \"Ze18\" (expected \"Zz99\")"));
    }
    try {
        ParsePdb(bytes, QStringLiteral("x"), FourCC("ASFX"));
        FAIL();
    } catch (const FormatError &e) {
        EXPECT_EQ(e.Fault, QStringLiteral("unexpected type \"DATA\" (expected \"ASFX\")"));
    }
}

} // namespace
