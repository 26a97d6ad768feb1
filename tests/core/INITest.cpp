// Settings file access: profile-file reading and writing rules, file resolution, window positions.
#include "core/ModSettings.h"
#include "core/zModINI.h"
#include "support/TempProgramFolder.h"
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <functional>

using namespace tb;

namespace {
class INIFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSettings();
        strAppPath = folder.Path() + QLatin1Char('/');
        strINIFile = SettingsFilePath();
    }
    void TearDown() override { ResetSettings(); }
    void Ini(const QByteArray &text) { folder.Write(QStringLiteral("tallybay.ini"), text); }
    QByteArray Ini() const { return folder.Read(QStringLiteral("tallybay.ini")); }
    QString Read(const char *section, const char *key, const char *def = "DEF")
    {
        return ReadINI(QLatin1String(section), QLatin1String(key), QString::fromUtf8(def), QStringLiteral("-"));
    }
    test::TempProgramFolder folder;
};
} // namespace

TEST_F(INIFile, SettingsFileIsTheProgramNameInLowerCaseBesideTheProgram)
{
    EXPECT_EQ(SettingsFilePath(), folder.Path() + QStringLiteral("/tallybay.ini"));
    EXPECT_EQ(ResolveINIFile(QStringLiteral("-")), SettingsFilePath());
    EXPECT_EQ(ResolveINIFile(QStringLiteral("labels.ini")), folder.Path() + QStringLiteral("/labels.ini"));
    EXPECT_EQ(ResolveINIFile(QStringLiteral("/etc/other.ini")), QStringLiteral("/etc/other.ini"));
    EXPECT_EQ(ResolveINIFile(QStringLiteral("sub/other.ini")), QStringLiteral("sub/other.ini"));
    strINIFile.clear();
    EXPECT_EQ(ResolveINIFile(QStringLiteral("-")), SettingsFilePath()) << "never a global profile";
    EXPECT_EQ(ReadINI(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("d"), QString()), QStringLiteral("d"));
}

TEST_F(INIFile, MissingOrEmptyValuesGiveTheDefaultUnchanged)
{
    EXPECT_EQ(Read("Log", "Extended"), QStringLiteral("DEF")) << "no file";
    Ini("[Log]\r\nExtended=\r\nSpaced =   some value  \r\n[Other]\r\nKey=1\r\n");
    struct Case { const char *section, *key, *def, *expected; };
    const Case cases[] = {
        {"Log", "Extended", "DEF", "DEF"},                // empty value
        {"Log", "Missing", " padded ", " padded "},       // the default is not trimmed
        {"NoSection", "Key", "x", "x"},
        {"Log", "Spaced", "x", "some value"},             // stored blanks are removed
        {"log", "SPACED", "x", "some value"},             // names without regard to case
        {"OTHER", "key", "x", "1"},
        {"Log", "Key", "x", "x"},                         // a key of another section
    };
    for (const auto &c : cases) EXPECT_EQ(Read(c.section, c.key, c.def), QString::fromUtf8(c.expected)) << c.section << "/" << c.key;
}

TEST_F(INIFile, LongValuesAreCutAt1999Characters)
{
    Ini("[Big]\r\nValue=" + QByteArray(2500, 'v') + "\r\nExact=" + QByteArray(1999, 'e') + "\r\n");
    EXPECT_EQ(Read("Big", "Value"), QString(1999, QLatin1Char('v')));
    EXPECT_EQ(Read("Big", "Exact"), QString(1999, QLatin1Char('e')));
}

TEST_F(INIFile, WriteCreatesFileSectionAndKeyAndReplacesInPlace)
{
    WriteINI(QStringLiteral("Files"), QStringLiteral("LogFile"), QStringLiteral("  /x/tallybay.log  "), QStringLiteral("-"));
    WriteINI(QStringLiteral("Window-frmA"), QStringLiteral("Top"), vb::Variant(int32_t(1)), QStringLiteral("-"));
    WriteINI(QStringLiteral("Window-frmA"), QStringLiteral("Width"), vb::Variant(1234.5), QStringLiteral("-"));
    EXPECT_EQ(Ini(), QByteArray("[Files]\r\nLogFile=/x/tallybay.log\r\n[Window-frmA]\r\nTop=1\r\nWidth=1234.5\r\n"));

    WriteINI(QStringLiteral("FILES"), QStringLiteral("logfile"), QStringLiteral("other.log"), QStringLiteral("-"));
    WriteINI(QStringLiteral("Files"), QStringLiteral("DatabaseFile"), QStringLiteral("TalBay.mdb"), QStringLiteral("-"));
    WriteINI(QStringLiteral("Files"), QStringLiteral("Null"), vb::Variant(vb::Null), QStringLiteral("-"));
    EXPECT_EQ(Ini(), QByteArray("[Files]\r\nLogFile=other.log\r\nDatabaseFile=TalBay.mdb\r\n"
                                "[Window-frmA]\r\nTop=1\r\nWidth=1234.5\r\n"));
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files), QStringList{QStringLiteral("tallybay.ini")})
        << "no temporary file is left behind";
}

TEST_F(INIFile, KeepsForeignLinesCommentsAndWindows1252Text)
{
    Ini("; comment\n[A]\nx = 1\n\n[B]\ny=2\n");
    WriteINI(QStringLiteral("A"), QStringLiteral("z"), QStringLiteral("Caf\u00e9 \u20ac"), QStringLiteral("-"));
    EXPECT_EQ(Ini(), QByteArray("; comment\r\n[A]\r\nx = 1\r\nz=Caf\xe9 \x80\r\n\r\n[B]\r\ny=2\r\n"));
    EXPECT_EQ(Read("A", "z"), QStringLiteral("Caf\u00e9 \u20ac"));
    EXPECT_EQ(Read("A", "x"), QStringLiteral("1"));
}

TEST_F(INIFile, UnwritableFilesAreLeftAloneSilently)
{
    Ini("[A]\r\nx=1\r\n");
    QFile(folder.File(QStringLiteral("tallybay.ini"))).setPermissions(QFileDevice::ReadOwner);
    WriteINI(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("2"), QStringLiteral("-"));
    DeleteINISection(QStringLiteral("A"), QStringLiteral("-"));
    EXPECT_EQ(Read("A", "x"), QStringLiteral("1"));
    WriteINI(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("2"), folder.File(QStringLiteral("missing/dir.ini")));
    EXPECT_FALSE(folder.Exists(QStringLiteral("missing")));
}

TEST_F(INIFile, DeleteSectionRemovesOnlyThatSection)
{
    Ini("[Keep1]\r\na=1\r\n[PrimaryVendor]\r\nCompanyName=Acme\r\nCity=Here\r\n\r\n[Keep2]\r\nb=2\r\n");
    DeleteINISection(QStringLiteral("primaryvendor"), QStringLiteral("-"));
    EXPECT_EQ(Ini(), QByteArray("[Keep1]\r\na=1\r\n[Keep2]\r\nb=2\r\n"));
    DeleteINISection(QStringLiteral("Nothing"), QStringLiteral("-"));
    EXPECT_EQ(Ini(), QByteArray("[Keep1]\r\na=1\r\n[Keep2]\r\nb=2\r\n"));
}

// Profile-file details: comment lines, blanks around section names, the section "" and a delete
// on a missing file. Each row starts from its own file (none when `before` is null) and checks
// what its step returns and the file it leaves.
TEST_F(INIFile, CommentsBlanksEmptySectionAndMissingFilesAsTheProfileRoutines)
{
    const QString ini = QStringLiteral("-");
    struct Case {
        const char *what;
        const char *before;
        std::function<QString()> step;
        const char *result;
        const char *after;
    } cases[] = {
        {"a \";\" line is a comment, never the key \";key\"", "[A]\r\n  ;key=1\r\n",
         [&] { return Read("A", ";key"); }, "DEF", "[A]\r\n  ;key=1\r\n"},
        {"writing \";key\" writes its line as given beside the comment", "[A]\r\n;key=1\r\n",
         [&] { WriteINI(QStringLiteral("A"), QStringLiteral(";key"), QStringLiteral("2"), ini); return Read("A", ";key"); },
         "DEF", "[A]\r\n;key=1\r\n;key=2\r\n"},
        {"the file's section name loses its tabs, the requested one only its spaces", "[\tSectionName]\r\nk=1\r\n",
         [&] { return Read("SectionName", "k") + QLatin1Char('|') + Read("\tSectionName", "k") + QLatin1Char('|') + Read(" SectionName ", "k"); },
         "1|DEF|1", "[\tSectionName]\r\nk=1\r\n"},
        {"the section \"\" is written as \"[]\" with its key", nullptr,
         [&] { WriteINI(QString(), QStringLiteral("k"), QStringLiteral("v"), ini); return Read("", "k"); }, "v", "[]\r\nk=v\r\n"},
        {"deleting a section of a missing file leaves the file, empty", nullptr,
         [&] { return DeleteINISection(QStringLiteral("X"), ini) ? QStringLiteral("true") : QStringLiteral("false"); }, "true", ""},
    };
    for (const auto &c : cases) {
        QFile::remove(folder.File(QStringLiteral("tallybay.ini")));
        if (c.before) Ini(c.before);
        EXPECT_EQ(c.step(), QString::fromUtf8(c.result)) << c.what;
        EXPECT_TRUE(folder.Exists(QStringLiteral("tallybay.ini"))) << c.what;
        EXPECT_EQ(Ini(), QByteArray(c.after)) << c.what;
    }
}

TEST_F(INIFile, EnsureTrailingFollowsTheGeneralRule)
{
    EXPECT_EQ(EnsureTrailing(QString(), QStringLiteral("\\")), QString());
    EXPECT_EQ(EnsureTrailing(QStringLiteral("C:\\Data"), QStringLiteral("\\")), QStringLiteral("C:\\Data\\"));
    EXPECT_EQ(EnsureTrailing(QStringLiteral("C:\\Data\\ "), QStringLiteral("\\")), QStringLiteral("C:\\Data\\\\"));
}

TEST_F(INIFile, WindowPositionDefaultsAndBadNumbers)
{
    FormPosition p = LoadFormPosition(QStringLiteral("frmNew"));
    EXPECT_EQ(p.Top, 50.0f);
    EXPECT_EQ(p.Left, 50.0f);
    EXPECT_EQ(p.Height, 6330.0f);
    EXPECT_EQ(p.Width, 9690.0f);
    EXPECT_EQ(p.State, int16_t(0));

    Ini("[Window-frmOld]\r\nTop=abc\r\nLeft=120\r\nHeight=4000\r\nWidth=\r\nState=2\r\n");
    p = LoadFormPosition(QStringLiteral("frmOld"));
    EXPECT_FALSE(p.Top.has_value()) << "a top that is no number leaves the window's top alone";
    EXPECT_EQ(p.Left, 120.0f);
    EXPECT_EQ(p.Height, 4000.0f);
    EXPECT_EQ(p.Width, 9690.0f);
    EXPECT_EQ(p.State, int16_t(2));
}

TEST_F(INIFile, SavingKeepsTheLastNormalPositionWhenMaximisedOrMinimised)
{
    SaveFormPosition(QStringLiteral("frmA"), 0, 100, 200, 3000, 4000);
    SaveFormPosition(QStringLiteral("frmA"), 2, 0, 0, 9999, 9999);
    SaveFormPosition(QStringLiteral("frmA"), 1, 5, 5, 5, 5);
    const FormPosition p = LoadFormPosition(QStringLiteral("frmA"));
    EXPECT_EQ(p.Top, 100.0f);
    EXPECT_EQ(p.Left, 200.0f);
    EXPECT_EQ(p.Height, 3000.0f);
    EXPECT_EQ(p.Width, 4000.0f);
    EXPECT_EQ(p.State, int16_t(2));
}

TEST_F(INIFile, WritingAFileWithOtherLineEndsKeepsItsLinesInPlace)
{
    Ini("[A]\rx=1\r[B]\ny=\"two\"\n");
    WriteINI(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("'3'"), QStringLiteral("-"));
    EXPECT_EQ(Ini(), QByteArray("[A]\r\nx='3'\r\n[B]\r\ny=\"two\"\r\n")) << "a value is written as given";
    EXPECT_EQ(Read("A", "x"), QStringLiteral("3"));
    EXPECT_EQ(Read("B", "y"), QStringLiteral("two"));
}
