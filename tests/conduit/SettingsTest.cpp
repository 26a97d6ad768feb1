// The handheld's settings table: a new handheld, the program update check, items stored once, the
// checks of the values, and a table read without problems left as it was.
#include "SyncFixture.h"
#include "conduit/modCDKConversions.h"

using namespace tb;
using test::SyncTest;

namespace {

// Runs the settings exchange from both sides. A test puts a settings table on the handheld, or
// none, and UploadSettings reads it into globals such as blnSettingsRead and strPRCVersion;
// SaveHandheldSetting writes items back. HandheldProgramUpdateDue judges the version that was
// read, so the upload has to come first. Those globals outlive a read, which is why the tests with
// several cases call ResetHandheldSettingsState before each one. A table that gave trouble is
// removed, and the next save creates it again.
class SettingsTest : public SyncTest {
protected:
    // Skips empty lines at the end of the log and gives an empty text when nothing else is there.
    QString LastLine()
    {
        QStringList log = MainLog();
        while (!log.isEmpty() && log.last().isEmpty()) log.removeLast();
        return log.isEmpty() ? QString() : log.last();
    }
    // The (name, value) records of the handheld's settings table.
    QList<std::pair<QString, QString>> Items()
    {
        QList<std::pair<QString, QString>> out;
        for (const QByteArray &r : Records(DeviceFile(QStringLiteral("Ze18Setting")))) {
            int32_t at = 0;
            // The name is read before the value because each read moves at past its own text.
            const QString name = BytesToString(r, at);
            out.append({name, BytesToString(r, at)});
        }
        return out;
    }
};

TEST_F(SettingsTest, NewHandheldGetsItsTableWithTheSyncStart)
{
    UploadSettings();
    const QStringList log = MainLog();
    const qsizetype missing = log.indexOf(QStringLiteral("PDA file Ze18Setting is missing - new PDA sync"));
    // Stops here if the line is missing: its index would be -1, and the order check below would
    // pass without it.
    ASSERT_GE(missing, 0);
    EXPECT_GT(log.indexOf(QStringLiteral("Deleted PDA file Ze18Setting")), missing);
    EXPECT_FALSE(blnSettingsRead);
    // The missing table counts as a setting error, kept apart from the errors of the whole sync.
    EXPECT_EQ(lngSettingErrors, 1);
    EXPECT_EQ(lngErrorCount, 0);        // a new handheld is no error of the sync
    EXPECT_FALSE(HandheldProgramUpdateDue());
    EXPECT_EQ(LastLine(), QStringLiteral("Setting info not available from PDA. Main PRC update check skipped"));

    // Saving finds no table, so it creates one with its schema and stores the item under the name
    // in capitals.
    SaveHandheldSetting(QStringLiteral("SyncStart"), QStringLiteral("1/2/2007 3:04:05 PM"));
    const hotsync::PdbFile file = hotsync::ReadPdbFile(DeviceFile(QStringLiteral("Ze18Setting")));
    EXPECT_EQ(file.AppInfo.size(), 343);
    const HandheldTableInfo info = ParseAppInfo(file.AppInfo);
    EXPECT_EQ(info.TableName, QStringLiteral("Ze18Setting"));
    ASSERT_EQ(info.FieldDefs.size(), 2u);
    EXPECT_EQ(info.FieldDefs[0].FieldName, QStringLiteral("ItemName"));
    EXPECT_EQ(info.FieldDefs[1].FieldName, QStringLiteral("ItemValue"));
    EXPECT_EQ(info.FieldDefs[1].FieldType, hhString);
    EXPECT_TRUE(file.SortInfo.isEmpty());
    EXPECT_EQ(file.Type, hotsync::FourCC("DATA"));
    EXPECT_EQ(file.Creator, hotsync::FourCC("Ze18"));
    EXPECT_EQ(Items(), (QList<std::pair<QString, QString>>{{"SYNCSTART", "1/2/2007 3:04:05 PM"}}));
    EXPECT_TRUE(MainLog().contains(QStringLiteral("PDA file Ze18Setting created")));
}

TEST_F(SettingsTest, ProgramUpdateIsDueBelowTheMinimumVersion)
{
    // checked tells whether the version could be used for a comparison at all; due is the answer
    // of that comparison.
    struct Case { const char *version; bool due; bool checked; };
    // The minimum is 5.0.1. "5" and "5.0" count as lower, as if the parts left out were 0. The
    // last four cannot be used as versions, so the check is skipped and no update is due, even for
    // 0.9.9, which is lower than the minimum.
    const Case cases[] = {{"5.0.0", true, true},  {"4.9.9", true, true},  {"5", true, true},     {"5.0", true, true},
                          {"5.0.1", false, true}, {"5.1", false, true},   {"5.0.2", false, true}, {"6.0.0", false, true},
                          {"0.9.9", false, false}, {"abc", false, false}, {"", false, false},     {"99999.0.0", false, false}};
    for (const Case &c : cases) {
        // Otherwise a version from the case before could stand in for one that was rejected.
        ResetHandheldSettingsState();
        Settings({{QStringLiteral("PRCVERSION"), QString::fromLatin1(c.version)}});
        UploadSettings();
        // A version that cannot be used does not make the reading of the table fail.
        ASSERT_TRUE(blnSettingsRead) << c.version;
        EXPECT_EQ(HandheldProgramUpdateDue(), c.due) << c.version;
        const QString last = LastLine();
        const QString expected = c.checked ? QStringLiteral("Minimum Main PRC Version: 5.0.1")
                                           : QStringLiteral("Setting info not available from PDA. Main PRC update check skipped");
        EXPECT_EQ(last, expected) << c.version;
    }
    EXPECT_TRUE(MainLog().contains(QStringLiteral("Main PRC Version on PDA: 4.9.9")));
    EXPECT_EQ(lngErrorCount, 0);
}

TEST_F(SettingsTest, AnItemIsStoredOnceUnderItsUpperCaseName)
{
    Settings({{QStringLiteral("DEVICENAME"), QStringLiteral("Shop handheld")}});
    SaveHandheldSetting(QStringLiteral("SyncStart"), QStringLiteral("first"));
    // Trimmed and in capitals this is the same name as above, so the value replaces "first"
    // instead of adding a record. The value is trimmed too.
    SaveHandheldSetting(QStringLiteral(" syncstart "), QStringLiteral(" second "));
    SaveHandheldSetting(QStringLiteral("SyncErrors"), QStringLiteral("0"));
    // The replaced item keeps its place between the others, and DEVICENAME is untouched.
    EXPECT_EQ(Items(), (QList<std::pair<QString, QString>>{{"DEVICENAME", "Shop handheld"}, {"SYNCSTART", "second"}, {"SYNCERRORS", "0"}}));
    EXPECT_TRUE(MainLog().contains(QStringLiteral("Saving setting to table Ze18Setting - SYNCSTART = second")));
    EXPECT_EQ(lngErrorCount, 0);
}

TEST_F(SettingsTest, ATableReadWithoutProblemsStaysAsItWas)
{
    // Holds several things the reader tolerates: a name in small letters, spaces around a value,
    // and the unknown item FOO. None of them counts as a problem.
    Settings({{QStringLiteral("lastrun"), QStringLiteral("1/2/2007")}, {QStringLiteral("PRCVERSION"), QStringLiteral(" 5.0.1 ")},
              {QStringLiteral("PRCRELEASE"), QStringLiteral("12/1/2006")}, {QStringLiteral("BOOSTERMAJOR"), QStringLiteral("3")},
              {QStringLiteral("FOO"), QStringLiteral("bar")}, {QStringLiteral("SYNCEND"), QStringLiteral("x")}});
    const QByteArray before = FileBytes(QStringLiteral("Ze18Setting"));
    UploadSettings();
    // Compared byte for byte: the name in small letters and the spaces around 5.0.1 are tidied
    // only in what was read, not in the file.
    EXPECT_EQ(FileBytes(QStringLiteral("Ze18Setting")), before);
    EXPECT_TRUE(blnSettingsRead);
    EXPECT_EQ(strPRCVersion, QStringLiteral("5.0.1"));
    EXPECT_EQ(lngSettingErrors, 0);
    EXPECT_TRUE(HotSyncLines().contains(QStringLiteral("Finished syncing Ze18Setting (6 records synced)")));
    EXPECT_TRUE(MainLog().contains(QStringLiteral("Unknown setting: FOO - bar")));
    EXPECT_TRUE(UserLog().contains(QStringLiteral("Processing Setting: LASTRUN - 1/2/2007")));
}

TEST_F(SettingsTest, AProblemRemovesTheTableForTheNextSaveToMakeAnew)
{
    struct Case { QList<std::pair<QString, QString>> items; QString line; bool read; };
    // A bad date is reported, but the reading goes on and counts as done. 99999999999 is above the
    // 32-bit limit of 2147483647 and ends the reading with an overflow. An empty table counts as a
    // new handheld, without an error. The table is removed in all three cases.
    const Case cases[] = {
        {{{"LASTRUN", "x"}, {"PRCVERSION", "5.0.1"}}, "Error: Invalid date for Setting: LASTRUN - x", true},
        {{{"BOOSTERMINOR", "99999999999"}}, "Error: Error syncing Ze18Setting - Overflow - BOOSTERMINOR - 99999999999", false},
        {{}, "", false},       // exists but is empty
    };
    for (const Case &c : cases) {
        ResetHandheldSettingsState();
        lngErrorCount = 0;
        Settings(c.items);
        UploadSettings();
        EXPECT_FALSE(OnHandheld(QStringLiteral("Ze18Setting"))) << c.line.toStdString();
        EXPECT_EQ(blnSettingsRead, c.read) << c.line.toStdString();
        EXPECT_EQ(lngErrorCount, c.line.isEmpty() ? 0 : 1) << c.line.toStdString();
        if (!c.line.isEmpty()) {
            // mid(7) cuts off "Error: ", so the line is also found where the main log has it
            // without that word.
            EXPECT_TRUE(HotSyncLines().contains(c.line) || MainLog().contains(c.line.mid(7))) << c.line.toStdString();
        }
    }
    EXPECT_TRUE(MainLog().contains(QStringLiteral("PDA file Ze18Setting exists but is empty - new PDA sync")));

    // A damaged file fails the reading, goes, and the next save makes the table anew.
    ResetHandheldSettingsState();
    QFile damaged(DeviceFile(QStringLiteral("Ze18Setting")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // Ninety bytes of 0xFF cannot be read as a table. The case before left no file, so this open
    // creates it.
    damaged.write(QByteArray(90, '\xff'));
    damaged.close();
    UploadSettings();
    EXPECT_FALSE(blnSettingsRead);
    EXPECT_FALSE(HotSyncLines().filter(QStringLiteral("Error: Error syncing Ze18Setting - ")).isEmpty());
    EXPECT_FALSE(OnHandheld(QStringLiteral("Ze18Setting")));
    SaveHandheldSetting(QStringLiteral("SyncStart"), QStringLiteral("now"));
    EXPECT_EQ(Items(), (QList<std::pair<QString, QString>>{{"SYNCSTART", "now"}}));
}

} // namespace
