// The schema and sort-info blocks, the creator ID, the table modules, and the class list that the
// desktop library writes byte for byte as the hand-made fixture lays it out.
#include "conduit/HandheldRecordFormat.h"
#include "conduit/modCDKConversions.h"
#include "conduit/modConduitGlobals.h"
#include "conduit/modHandheldSchema.h"
#include "conduit/modHandheldSettings.h"
#include "conduit/modHandheldTables.h"
#include "platform/hotsync/DesktopDbLibrary.h"
#include "platform/hotsync/HotSyncDB.h"
#include "platform/system/Clock.h"
#include "platform/vb/VbError.h"
#include "support/TempProgramFolder.h"
#include <QFile>
#include <gtest/gtest.h>

using namespace tb;

namespace {

// Checks the byte layouts that the desktop and the handheld have to agree on. The block tests
// build schema and sort blocks in memory from a HandheldTableInfo, compare them byte by byte and
// parse them back; this two-text schema is the base they alter. The HandheldFiles tests go on to
// whole table files: a table module opens a file, DesktopDb() takes records by the module's
// handle, and the closed file is read back by the PDB reader. Those tests depend on the globals
// for folder, creator and clock, which must be set before a table is opened.
HandheldTableInfo SettingTable()
{
    HandheldTableInfo info;
    info.TableName = QStringLiteral("Ze18Setting");
    info.FieldDefs = {{QStringLiteral("ItemName"), hhString}, {QStringLiteral("ItemValue"), hhString}};
    return info;
}

TEST(SchemaBlock, SettingsTableBlockIsLaidOutByteForByte)
{
    const QByteArray block = BuildAppInfo(SettingTable());
    // The parts add up: 276 bytes of categories, 12 of tag, 12 of header, two field entries of 6,
    // and 31 of names with their ending zeros.
    ASSERT_EQ(block.size(), 343);
    EXPECT_EQ(block.mid(0, 276), QByteArray(276, '\0'));
    EXPECT_EQ(block.mid(276, 12), QByteArray("APPFORG2\0\0\0\0", 12));
    // Offsets count from byte 276, where the tag starts. 0x24 is 36, which puts the table name at
    // 312, right behind the field entries; 0x42 is 66, which is byte 342, the last of the block.
    EXPECT_EQ(block.mid(288, 12).toHex(' '), "00 42 00 24 00 02 00 02 00 00 00 00");
    // A field entry starts with its name's offset: 0x30 is 48, so ItemName is at 324, after the 12
    // bytes of "Ze18Setting" and its zero. ItemValue follows 9 bytes later at 0x39. The 05 is the
    // text type.
    EXPECT_EQ(block.mid(300, 6).toHex(' '), "00 30 00 05 00 00");
    EXPECT_EQ(block.mid(306, 6).toHex(' '), "00 39 00 05 00 00");
    EXPECT_EQ(block.mid(312), QByteArray("Ze18Setting\0ItemName\0ItemValue\0", 31));

    const HandheldTableInfo back = ParseAppInfo(block);
    EXPECT_EQ(back.TableName, QStringLiteral("Ze18Setting"));
    ASSERT_EQ(back.FieldDefs.size(), 2u);
    EXPECT_EQ(back.FieldDefs[0].FieldName, QStringLiteral("ItemName"));
    EXPECT_EQ(back.FieldDefs[1].FieldName, QStringLiteral("ItemValue"));
    EXPECT_EQ(back.FieldDefs[1].FieldType, 5);
    // A text has no fixed length, so each of the two fields counts only the one byte of its ending
    // zero.
    EXPECT_EQ(RecordFixedSize(back), 2);
}

TEST(SchemaBlock, CategoriesAreKeptAndABadTagGivesOnlyThem)
{
    HandheldTableInfo info = SettingTable();
    // With the top bit of 16 set, this would come back negative if it were read as a signed
    // number; the ID 200 below does the same for a single byte.
    info.CategoryFlags = 0x8001;
    // Twenty characters are cut to the 16 that a category name has room for, while the spaces
    // around the other name are trimmed.
    info.CategoryNames[0] = QStringLiteral("Twenty characters!!!");
    info.CategoryNames[15] = QStringLiteral("  Spaced  ");
    info.CategoryIDs[3] = 200;
    info.LastCategoryID = 15;
    QByteArray block = BuildAppInfo(info);
    HandheldTableInfo back = ParseAppInfo(block);
    EXPECT_EQ(back.CategoryFlags, 0x8001);
    EXPECT_EQ(back.CategoryNames[0], QStringLiteral("Twenty character"));
    EXPECT_EQ(back.CategoryNames[15], QStringLiteral("Spaced"));
    EXPECT_EQ(back.CategoryIDs[3], 200);
    EXPECT_EQ(back.LastCategoryID, 15);

    // Byte 276 is the first letter of the tag. The categories lie before it and are still read;
    // the table name and fields behind it are left empty, and no error is raised.
    block[276] = 'X';
    back = ParseAppInfo(block);
    EXPECT_EQ(back.CategoryNames[0], QStringLiteral("Twenty character"));
    EXPECT_TRUE(back.TableName.isEmpty());
    EXPECT_TRUE(back.FieldDefs.empty());
}

TEST(SchemaBlock, DamagedBlocksRaiseInsteadOfReadingOutside)
{
    const QByteArray good = BuildAppInfo(SettingTable());
    QByteArray farName = good;
    // Byte 291 is the low half of the offset 0x0024. As 0xF0 it gives 240, and 276 + 240 = 516
    // lies beyond the 343 bytes.
    farName[291] = char(0xF0);             // table name offset past the end
    // Cutting the last byte takes the ending zero of ItemValue, so a search for the end of that
    // name would run out of the block.
    QByteArray noZero = good.left(good.size() - 1);
    for (const QByteArray &block : {QByteArray(), good.left(280), farName, noZero}) {
        try {
            ParseAppInfo(block);
            ADD_FAILURE() << "accepted a block of " << block.size() << " bytes";
        } catch (const vb::Error &e) {
            EXPECT_EQ(e.Number, 9);
        }
    }
    QByteArray b(8, '\0');
    // In 8 bytes, a width of 4 at position 6 would end at 10. The next line fails by one byte:
    // "abc" and its zero from position 5 need 9.
    EXPECT_THROW(WriteBlockText(b, 6, 4, QStringLiteral("abc")), vb::Error);
    EXPECT_THROW(WriteBlockText(b, 5, 0, QStringLiteral("abc")), vb::Error);
    EXPECT_THROW(ReadBlockText(b, 9, 0), vb::Error);
    EXPECT_THROW(ReadBlockText(QByteArray("abc"), 0, 0), vb::Error);
}

TEST(SchemaBlock, BlockTextsFitTheirWidth)
{
    QByteArray b(10, 'x');
    // A text longer than the width is cut and gets no ending zero; the byte after the field stays
    // as it was.
    WriteBlockText(b, 1, 4, QStringLiteral("abcdef"));
    EXPECT_EQ(b, "xabcdxxxxx");
    // A shorter text is filled up with zeros to the full width, so nothing of the earlier "bcd"
    // remains.
    WriteBlockText(b, 1, 4, QStringLiteral("a"));
    EXPECT_EQ(b, QByteArray("xa\0\0\0xxxxx", 10));
    // Width 0 means no fixed width: the text is written with a single zero after it, and reading
    // goes on to that zero.
    WriteBlockText(b, 5, 0, QStringLiteral("yz"));
    EXPECT_EQ(b, QByteArray("xa\0\0\0yz\0xx", 10));
    EXPECT_EQ(ReadBlockText(b, 5, 0), QStringLiteral("yz"));
    EXPECT_EQ(ReadBlockText(b, 0, 5), QStringLiteral("xa"));
}

TEST(SchemaBlock, NumbersOutside16BitsOverflow)
{
    HandheldTableInfo info = SettingTable();
    info.CategoryFlags = 65536;
    EXPECT_THROW(BuildAppInfo(info), vb::Error);
    info = SettingTable();
    info.FieldDefs[0].FieldType = 70000;
    EXPECT_THROW(BuildAppInfo(info), vb::Error);
    info = SettingTable();
    // The names behind this one get offsets above 32767. They would still fit an unsigned 16-bit
    // number, yet building the block raises an error.
    info.TableName = QString(33000, QLatin1Char('t'));
    EXPECT_THROW(BuildAppInfo(info), vb::Error);
    EXPECT_THROW(BuildSortInfo({-1}), vb::Error);
}

// A schema text's type words are read in any case; a word that is none of the four (a near miss
// in length or letters) has no code.
TEST(SchemaBlock, TypeWordsInAnyCaseAndNothingElse)
{
    // "Lung" has the length and the outer letters of "Long", and "String " only a space too many;
    // both give 0, the answer for no type.
    const struct {
        const char *word;
        int32_t code;
    } cases[] = {
        {"String", hhString}, {"string", hhString}, {"STRING", hhString}, {"Float", hhFloat},   {"fLoAt", hhFloat},
        {"Long", hhLong},     {"LONG", hhLong},     {"Boolean", hhBoolean}, {"boolean", hhBoolean}, {"Strin", 0},
        {"Strings", 0},       {"Integer", 0},       {"Lung", 0},          {"", 0},               {"String ", 0},
    };
    for (const auto &c : cases) EXPECT_EQ(HandheldTypeCode(QString::fromLatin1(c.word)), c.code) << c.word;
}

TEST(SortBlock, OneValueAndNone)
{
    // 258 is 0x0102 and appears as 01 02, high byte first. An empty list gives no block at all,
    // not one without values.
    EXPECT_EQ(BuildSortInfo({258}), QByteArray("SORT\0\0\0\0\0\0\0\0\0\0\0\0\x00\x01\x01\x02\0\0\0\0", 24));
    EXPECT_TRUE(BuildSortInfo({}).isEmpty());
}

struct CreatorCase {
    QString text;
    int32_t value;
};
class CreatorID : public ::testing::TestWithParam<CreatorCase> {};
TEST_P(CreatorID, PacksFourCharactersBigEndian) { EXPECT_EQ(CreatorIDToLong(GetParam().text), GetParam().value); }

// The number is the creator the handheld program owns its files by: its bytes are "Ze18".
TEST(Creator, NumberCarriesTheCharactersBytes)
{
    EXPECT_EQ(hotsync::FourCCText(uint32_t(CreatorIDToLong(QStringLiteral("Ze18")))), QStringLiteral("Ze18"));
}
// "Ze18" is 5A 65 31 38 in bytes. A text that is not exactly four characters long gives 0, as does
// one with a character that does not fit a byte. The bytes FF FF FF FE give -2 because the result
// is a signed 32-bit number.
INSTANTIATE_TEST_SUITE_P(Creator, CreatorID,
                         ::testing::Values(CreatorCase{QStringLiteral("Ze18"), 0x5A653138}, CreatorCase{QStringLiteral("Ze1"), 0},
                                           CreatorCase{QStringLiteral("Ze18x"), 0}, CreatorCase{QString(), 0},
                                           CreatorCase{QStringLiteral("\u00FF\u00FF\u00FF\u00FE"), -2},
                                           CreatorCase{QStringLiteral("Ze1✓"), 0}));

// The library and the table modules, in a temporary work folder at a fixed moment.
class HandheldFiles : public ::testing::Test {
protected:
    // The clock has to be fixed before a table is created, since the creation date goes into the
    // file and the fixture is compared byte for byte.
    void SetUp() override
    {
        sys::SetClock(&clock);
        strPalmInstallFolder = folder.Path() + QLatin1Char('/');
        lngCreatorID = CreatorIDToLong(QStringLiteral("Ze18"));
    }
    // The modules are globals. A handle left by a test that stopped early would make the next
    // OpenHandheldTable take the table for open. The clock is released because the fake one dies
    // with this object.
    void TearDown() override
    {
        for (HandheldTableModule *m : {&modZe18Class, &modZe18Product}) m->ResetHandle();
        ResetConduitGlobals();
        sys::SetClock(nullptr);
    }
    static QByteArray Fixture()
    {
        QFile f(QStringLiteral(TB_FIXTURES_DIR "/Ze18Class.pdb.hex"));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray hex;
        // Drops everything from "#" to the end of a line, so the fixture can carry notes beside
        // its hex digits.
        for (const QByteArray &line : f.readAll().split('\n')) hex += line.left(line.indexOf('#') < 0 ? line.size() : line.indexOf('#'));
        return QByteArray::fromHex(hex.simplified().replace(' ', ""));
    }
    test::TempProgramFolder folder;
    sys::FakeClock clock{QDateTime(QDate(2007, 1, 2), QTime(15, 4, 5))};
};

TEST_F(HandheldFiles, ClassListIsWrittenAsTheFixtureLaysItOut)
{
    ASSERT_TRUE(modZe18Class.OpenHandheldTable());
    const int32_t h = modZe18Class.Handle();
    for (const auto &[id, name] : {std::pair{2, "Paint"}, std::pair{10, "Body"}}) {
        // A record takes three steps in this order: NewRecord starts it, Fill gives one value for
        // each field in schema order, and Add puts it into the table.
        DesktopDb().NewRecord(h);
        DesktopDb().Fill(h, {vb::Variant(int32_t(id)), vb::Variant(QString::fromLatin1(name))});
        DesktopDb().Add(h);
    }
    modZe18Class.CloseHandheldTable();
    EXPECT_EQ(modZe18Class.Handle(), 0);

    const QByteArray fixture = Fixture();
    ASSERT_EQ(fixture.size(), 455);
    // Compared as hex so that a difference can be read in the test's output.
    EXPECT_EQ(folder.Read(QStringLiteral("Ze18Class.pdb")).toHex(), fixture.toHex());

    // And the reader takes the fixture apart again.
    const hotsync::PdbFile f = hotsync::ParsePdb(fixture, QStringLiteral("Ze18Class.pdb"), hotsync::kDataType,
                                                 hotsync::FourCC("Ze18"));
    EXPECT_EQ(f.Name, "Ze18Class");
    EXPECT_EQ(hotsync::PdbDate(f.CreationDate), clock.Now());
    const HandheldTableInfo info = ParseAppInfo(f.AppInfo);
    EXPECT_EQ(info.TableName, QStringLiteral("Ze18Class"));
    ASSERT_EQ(info.FieldDefs.size(), 2u);
    EXPECT_EQ(info.FieldDefs[0].FieldType, hhLong);
    ASSERT_EQ(f.Records.size(), 2u);
    // Each read moves at past the value it took, so fields must be read in schema order.
    int32_t at = 0;
    EXPECT_EQ(BytesToLong(f.Records[1].Data, at), 10);
    EXPECT_EQ(BytesToString(f.Records[1].Data, at), QStringLiteral("Body"));
}

TEST_F(HandheldFiles, OpeningTwiceOpensTheFileOnce)
{
    ASSERT_TRUE(modZe18Product.OpenHandheldTable());
    const int32_t h = modZe18Product.Handle();
    EXPECT_NE(h, 0);
    EXPECT_TRUE(modZe18Product.OpenHandheldTable());
    EXPECT_EQ(modZe18Product.Handle(), h);
    DesktopDb().NewRecord(h);
    DesktopDb().Fill(h, {QStringLiteral("P1"), QStringLiteral("123"), QStringLiteral("Primer"), QStringLiteral("EA"), 2.5,
                         QStringLiteral("V1"), QStringLiteral("Acme"), 10.25, 12.5, int32_t(3), true});
    DesktopDb().Add(h);
    // A record that does not match the schema is refused.
    DesktopDb().NewRecord(h);
    // One value for eleven fields. The refused record is never added, which is why the file ends
    // up with two records although NewRecord ran three times.
    EXPECT_THROW(DesktopDb().Fill(h, {QStringLiteral("too few")}), vb::Error);
    modZe18Product.CloseHandheldTable();

    // An existing file is opened unchanged and records are added to it.
    ASSERT_TRUE(modZe18Product.OpenHandheldTable());
    DesktopDb().NewRecord(modZe18Product.Handle());
    DesktopDb().Fill(modZe18Product.Handle(), {QStringLiteral("P2"), vb::Variant(), vb::Variant(), vb::Variant(), vb::Variant(),
                                               vb::Variant(), vb::Variant(), vb::Variant(), vb::Variant(), vb::Variant(), vb::Variant()});
    DesktopDb().Add(modZe18Product.Handle());
    modZe18Product.CloseHandheldTable();
    const hotsync::PdbFile f = hotsync::ReadPdbFile(folder.File(QStringLiteral("Ze18Product.pdb")));
    ASSERT_EQ(f.Records.size(), 2u);
    const QByteArray &r = f.Records[0].Data;
    int32_t at = 0;
    EXPECT_EQ(BytesToString(r, at), QStringLiteral("P1"));
    // Reads 123, Primer and EA only to move at on to the number behind them; the loop further down
    // skips V1 and Acme in the same way.
    for (int i = 0; i < 3; ++i) BytesToString(r, at);
    EXPECT_EQ(BytesToSingle(r, at), 2.5f);
    for (int i = 0; i < 2; ++i) BytesToString(r, at);
    EXPECT_EQ(BytesToSingle(r, at), 10.25f);
    EXPECT_EQ(BytesToSingle(r, at), 12.5f);
    EXPECT_EQ(BytesToLong(r, at), 3);
    EXPECT_TRUE(BytesToByte(r, at));
    // Nothing may be left over after the eleventh field.
    EXPECT_EQ(at, r.size());
    // Empty values still take their place: one zero to end "P2", five for the empty texts, 12 for
    // three singles, 4 for the long and 1 for the boolean make 23.
    EXPECT_EQ(f.Records[1].Data, QByteArray("P2") + QByteArray(23, '\0'));
}

TEST_F(HandheldFiles, CreateFailureAnswersFalse)
{
    // This folder is never made, so the file cannot be created. The module answers false instead
    // of raising an error, and its handle stays 0.
    strPalmInstallFolder = folder.File(QStringLiteral("missing/"));
    EXPECT_FALSE(modZe18Class.OpenHandheldTable());
    EXPECT_EQ(modZe18Class.Handle(), 0);
}

} // namespace
