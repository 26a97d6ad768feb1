// Settings file access: profile-file reading and writing rules, file resolution, window positions.
#include "core/ModSettings.h"
#include "core/zModINI.h"
#include "support/TempProgramFolder.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <functional>

using namespace tb;

namespace {
// Checks the settings file routines, mostly by comparing the file byte for byte. Each test gets
// its own temporary folder, and SetUp points the global program path and settings file name there.
// A test then puts down raw bytes with Ini(text), calls the read, write, delete or window position
// routines, and looks at the values or at the bytes that Ini() returns. The file name "-" stands
// for the program's own settings file. Because those names are globals, they are reset before and
// after each test.
class INIFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSettings();
        // Set after the reset, which would otherwise undo it, and before SettingsFilePath(), whose
        // answer is expected to lie in this folder.
        strAppPath = folder.Path() + QLatin1Char('/');
        strINIFile = SettingsFilePath();
    }
    void TearDown() override { ResetSettings(); }
    // Writes and reads raw bytes, so the tests can see line ends and encoding that a text
    // comparison would hide.
    void Ini(const QByteArray &text) { folder.Write(QStringLiteral("tallybay.ini"), text); }
    QByteArray Ini() const { return folder.Read(QStringLiteral("tallybay.ini")); }
    // The default "DEF" is stored by no test, so getting it back means that the key was not found
    // or had no value.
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
    // Only a bare name is placed beside the program. A name with a separator is used as given,
    // even a relative one such as "sub/other.ini".
    EXPECT_EQ(ResolveINIFile(QStringLiteral("labels.ini")), folder.Path() + QStringLiteral("/labels.ini"));
    EXPECT_EQ(ResolveINIFile(QStringLiteral("/etc/other.ini")), QStringLiteral("/etc/other.ini"));
    EXPECT_EQ(ResolveINIFile(QStringLiteral("sub/other.ini")), QStringLiteral("sub/other.ini"));
    // With the global name empty, "-" still leads to the file beside the program.
    strINIFile.clear();
    EXPECT_EQ(ResolveINIFile(QStringLiteral("-")), SettingsFilePath()) << "never a global profile";
    EXPECT_EQ(ReadINI(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("d"), QString()), QStringLiteral("d"));
}

TEST_F(INIFile, MissingOrEmptyValuesGiveTheDefaultUnchanged)
{
    EXPECT_EQ(Read("Log", "Extended"), QStringLiteral("DEF")) << "no file";
    // A key with nothing after the equals sign reads like a missing key, so a stored empty value
    // cannot be told from none. Blanks around the name and the value do not matter.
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
    // One value lies above the limit and one exactly on it: 2500 characters are cut to 1999, and
    // 1999 come back whole.
    Ini("[Big]\r\nValue=" + QByteArray(2500, 'v') + "\r\nExact=" + QByteArray(1999, 'e') + "\r\n");
    EXPECT_EQ(Read("Big", "Value"), QString(1999, QLatin1Char('v')));
    EXPECT_EQ(Read("Big", "Exact"), QString(1999, QLatin1Char('e')));
}

TEST_F(INIFile, WriteCreatesFileSectionAndKeyAndReplacesInPlace)
{
    WriteINI(QStringLiteral("Files"), QStringLiteral("LogFile"), QStringLiteral("  /x/tallybay.log  "), QStringLiteral("-"));
    WriteINI(QStringLiteral("Window-frmA"), QStringLiteral("Top"), vb::Variant(int32_t(1)), QStringLiteral("-"));
    WriteINI(QStringLiteral("Window-frmA"), QStringLiteral("Width"), vb::Variant(1234.5), QStringLiteral("-"));
    // Sections and keys stand in the order they were first written, the value is stored without
    // its outer blanks, and lines end in CR LF.
    EXPECT_EQ(Ini(), QByteArray("[Files]\r\nLogFile=/x/tallybay.log\r\n[Window-frmA]\r\nTop=1\r\nWidth=1234.5\r\n"));

    // Section and key are matched without regard to case, and the spelling already in the file
    // stays. A new key goes to the end of its own section, not of the file, and a Null value adds
    // no line.
    WriteINI(QStringLiteral("FILES"), QStringLiteral("logfile"), QStringLiteral("other.log"), QStringLiteral("-"));
    WriteINI(QStringLiteral("Files"), QStringLiteral("DatabaseFile"), QStringLiteral("TalBay.mdb"), QStringLiteral("-"));
    WriteINI(QStringLiteral("Files"), QStringLiteral("Null"), vb::Variant(vb::Null), QStringLiteral("-"));
    EXPECT_EQ(Ini(), QByteArray("[Files]\r\nLogFile=other.log\r\nDatabaseFile=TalBay.mdb\r\n"
                                "[Window-frmA]\r\nTop=1\r\nWidth=1234.5\r\n"));
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files), QStringList{QStringLiteral("tallybay.ini")})
        << "no temporary file is left behind";
}

TEST_F(INIFile, KeepsForeignLinesAndCommentsAndWritesUtf8)
{
    Ini("; comment\n[A]\nx = 1\n\n[B]\ny=2\n");
    WriteINI(QStringLiteral("A"), QStringLiteral("z"), QStringLiteral("Caf\u00e9 \u20ac"), QStringLiteral("-"));
    // The rewrite turns every line end into CR LF but leaves "x = 1" with its blanks. The new key
    // is put before the empty line, which goes on separating the sections.
    EXPECT_EQ(Ini(), QByteArray("; comment\r\n[A]\r\nx = 1\r\nz=Caf\xc3\xa9 \xe2\x82\xac\r\n\r\n[B]\r\ny=2\r\n"));
    EXPECT_EQ(Read("A", "z"), QStringLiteral("Caf\u00e9 \u20ac"));
    EXPECT_EQ(Read("A", "x"), QStringLiteral("1"));
}

// The same settings saved by a UTF-8 editor with and without a byte-order mark, and by an older
// version in the single-byte code page, read alike; the mark never hides the first section.
TEST_F(INIFile, Utf8WithOrWithoutAMarkAndTheOldCodePageReadTheSame)
{
    const QString folderName = QStringLiteral("/srv/B\u00fcro/Caf\u00e9");
    const struct {
        const char *what;
        // A hex escape runs on through every following hex digit. Here r, a slash or a bracket
        // ends it; a letter from a to f directly after one would be swallowed.
        QByteArray bytes;
    } cases[] = {
        {"UTF-8", "[EULA]\r\nAgree=1\r\n[Files]\r\nDatabaseFile=/srv/B\xc3\xbcro/Caf\xc3\xa9/TalBay.mdb\r\n"},
        {"UTF-8 with a byte-order mark", "\xef\xbb\xbf[EULA]\r\nAgree=1\r\n[Files]\r\nDatabaseFile=/srv/B\xc3\xbcro/Caf\xc3\xa9/TalBay.mdb\r\n"},
        {"Windows-1252", "[EULA]\nAgree=1\n[Files]\nDatabaseFile=/srv/B\xfcro/Caf\xe9/TalBay.mdb\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Ini(c.bytes);
        // EULA is the first section on purpose: a mark taken as part of the first line would hide
        // its header and the key would come back as the default.
        EXPECT_EQ(Read("EULA", "Agree"), QStringLiteral("1"));
        EXPECT_EQ(Read("Files", "DatabaseFile"), folderName + QStringLiteral("/TalBay.mdb"));
        // Any change writes the whole file as UTF-8, the mark gone.
        WriteINI(QStringLiteral("EULA"), QStringLiteral("Date"), QStringLiteral("x"), QStringLiteral("-"));
        // All three rows must end in the same bytes. For the Windows-1252 row this means that the
        // single bytes fc and e9 become two bytes each and LF becomes CR LF.
        EXPECT_EQ(Ini(), QByteArray("[EULA]\r\nAgree=1\r\nDate=x\r\n[Files]\r\nDatabaseFile=/srv/B\xc3\xbcro/Caf\xc3\xa9/TalBay.mdb\r\n"));
        EXPECT_EQ(Read("Files", "DatabaseFile"), folderName + QStringLiteral("/TalBay.mdb"));
    }
    // Letters no single-byte code page has survive a write and a read.
    const QString path = QStringLiteral("/home/\u041c\u0430\u0441\u0442\u0435\u0440\u0441\u043a\u0430\u044f \u8eca/prog/TalBay.mdb");
    // Cyrillic and Chinese letters together fit no single-byte code page, so this passes only if
    // the file is written and read as UTF-8.
    WriteINI(QStringLiteral("Files"), QStringLiteral("DatabaseFile"), path, QStringLiteral("-"));
    EXPECT_EQ(Read("Files", "DatabaseFile"), path);
    EXPECT_TRUE(Ini().contains(path.toUtf8()));
}

// A line far beyond any setting is not read: its key takes the default, the other keys are read,
// one warning names it once the log is known, and a rewrite keeps its bytes.
TEST_F(INIFile, AnOverlongLineIsRefusedWithOneWarningAndKept)
{
    const QByteArray huge = "DatabaseFile=" + QByteArray(70000, 'x');
    Ini("[Files]\r\n" + huge + "\r\nLogFile=/x/t.log\r\n[Log]\r\nExtended=1\r\n");
    EXPECT_EQ(Read("Files", "DatabaseFile"), QStringLiteral("DEF")) << "no log file yet: nothing to warn in";
    // Setting the log file only now separates the silent read above from the reads that may warn.
    strLogFile = folder.File(QStringLiteral("tallybay.log"));
    EXPECT_EQ(Read("Files", "DatabaseFile"), QStringLiteral("DEF"));
    EXPECT_EQ(Read("Files", "LogFile"), QStringLiteral("/x/t.log"));
    EXPECT_EQ(Read("Log", "Extended"), QStringLiteral("1"));
    const QString log = QString::fromUtf8(folder.Read(QStringLiteral("tallybay.log")));
    // Several reads have passed over the long line since the log was set, yet it is reported once.
    // The size limit below shows that its content is not copied into the log.
    EXPECT_EQ(log.count(QStringLiteral("has a line of 70013 bytes (line 2)")), 1) << log.left(400).toStdString();
    EXPECT_LT(log.size(), 1000);

    WriteINI(QStringLiteral("Log"), QStringLiteral("Extended"), QStringLiteral("0"), QStringLiteral("-"));
    EXPECT_EQ(Ini(), "[Files]\r\n" + huge + "\r\nLogFile=/x/t.log\r\n[Log]\r\nExtended=0\r\n");
    // The refused line is not taken as the key's line, so it is not replaced. The new value goes
    // to the end of the section, and reading finds it there.
    WriteINI(QStringLiteral("Files"), QStringLiteral("DatabaseFile"), QStringLiteral("/d/TalBay.mdb"), QStringLiteral("-"));
    EXPECT_EQ(Read("Files", "DatabaseFile"), QStringLiteral("/d/TalBay.mdb"));
    EXPECT_TRUE(Ini().startsWith("[Files]\r\n" + huge + "\r\nLogFile=/x/t.log\r\nDatabaseFile=/d/TalBay.mdb\r\n"));
}

// A value written again as it stands leaves the file as it is (the start-up writes its program
// keys at every start; the conduit shares the file).
TEST_F(INIFile, WritingTheStoredValueAgainLeavesTheFileAlone)
{
    // The bare LF line ends are deliberate: any rewrite would turn them into CR LF, so unchanged
    // bytes show that nothing was written.
    Ini("[Program]\nName=Tallybay\n");
    const QDateTime before = QFileInfo(folder.File(QStringLiteral("tallybay.ini"))).lastModified();
    // Read-only, so the call can report success only if it finds nothing to change. The value is
    // compared without its outer blanks, which makes " Tallybay " equal to the stored one.
    QFile(folder.File(QStringLiteral("tallybay.ini"))).setPermissions(QFileDevice::ReadOwner);
    EXPECT_TRUE(WriteINI(QStringLiteral("Program"), QStringLiteral("Name"), QStringLiteral(" Tallybay "), QStringLiteral("-")));
    EXPECT_EQ(Ini(), QByteArray("[Program]\nName=Tallybay\n"));
    EXPECT_EQ(QFileInfo(folder.File(QStringLiteral("tallybay.ini"))).lastModified(), before);
}

TEST_F(INIFile, UnwritableFilesAreLeftAloneSilently)
{
    Ini("[A]\r\nx=1\r\n");
    QFile(folder.File(QStringLiteral("tallybay.ini"))).setPermissions(QFileDevice::ReadOwner);
    WriteINI(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("2"), QStringLiteral("-"));
    DeleteINISection(QStringLiteral("A"), QStringLiteral("-"));
    EXPECT_EQ(Read("A", "x"), QStringLiteral("1"));
    // Writing does not create missing folders, and the failure raises no error.
    WriteINI(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("2"), folder.File(QStringLiteral("missing/dir.ini")));
    EXPECT_FALSE(folder.Exists(QStringLiteral("missing")));
}

TEST_F(INIFile, DeleteSectionRemovesOnlyThatSection)
{
    // The empty line after City belongs to the section above it and goes with it, so Keep1 and
    // Keep2 end up adjacent. The name is matched without regard to case.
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
        // Run only after the row's file is in place. The table is built before any file exists, so
        // a step must do its reading and writing inside the function.
        std::function<QString()> step;
        // The row with the tab joins three reads with a bar: "1|DEF|1" means that the plain name
        // and the one with spaces find the section, and the one with a tab does not.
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
        // Removes what the previous row left, so that a row without a starting file really begins
        // with none.
        QFile::remove(folder.File(QStringLiteral("tallybay.ini")));
        if (c.before) Ini(c.before);
        EXPECT_EQ(c.step(), QString::fromUtf8(c.result)) << c.what;
        // Holds for the delete on a missing file too, which must leave an empty file behind.
        EXPECT_TRUE(folder.Exists(QStringLiteral("tallybay.ini"))) << c.what;
        EXPECT_EQ(Ini(), QByteArray(c.after)) << c.what;
    }
}

TEST_F(INIFile, EnsureTrailingFollowsTheGeneralRule)
{
    // Empty text gets no backslash, and a blank at the end hides the one before it, the same
    // results as in the general text tests.
    EXPECT_EQ(EnsureTrailing(QString(), QStringLiteral("\\")), QString());
    EXPECT_EQ(EnsureTrailing(QStringLiteral("C:\\Data"), QStringLiteral("\\")), QStringLiteral("C:\\Data\\"));
    EXPECT_EQ(EnsureTrailing(QStringLiteral("C:\\Data\\ "), QStringLiteral("\\")), QStringLiteral("C:\\Data\\\\"));
}

TEST_F(INIFile, WindowPositionDefaultsAndBadNumbers)
{
    // No file has been written here, so every value is the built-in default.
    FormPosition p = LoadFormPosition(QStringLiteral("frmNew"));
    EXPECT_EQ(p.Top, 50.0f);
    EXPECT_EQ(p.Left, 50.0f);
    EXPECT_EQ(p.Height, 6330.0f);
    EXPECT_EQ(p.Width, 9690.0f);
    EXPECT_EQ(p.State, int16_t(0));

    // Two kinds of unusable number: text that is no number leaves the field without a value, while
    // an empty one counts as missing and takes the default, 9690 for the width.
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
    // After the name come state, top, left, height and width. State 2 stores only the state and
    // keeps the numbers of the normal window; state 1 stores nothing, so 2 is still there at the
    // end.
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
    // A lone CR ends a line just as LF does, and the rewrite makes both CR LF without moving a
    // line.
    Ini("[A]\rx=1\r[B]\ny=\"two\"\n");
    WriteINI(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("'3'"), QStringLiteral("-"));
    EXPECT_EQ(Ini(), QByteArray("[A]\r\nx='3'\r\n[B]\r\ny=\"two\"\r\n")) << "a value is written as given";
    // Quotes are kept in the file and removed on reading, single and double alike, so '3' reads as
    // 3.
    EXPECT_EQ(Read("A", "x"), QStringLiteral("3"));
    EXPECT_EQ(Read("B", "y"), QStringLiteral("two"));
}
