// General utilities: text routines, path parts, file routines, null-safe values, date ranges, the wait.
#include "core/zModGeneral.h"
#include "platform/system/Clock.h"
#include "platform/vb/VbError.h"
#include "support/TempProgramFolder.h"
#include "support/TestDatabase.h"
#include "core/ModDB.h"
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QTimer>
#include <gtest/gtest.h>

using namespace tb;

namespace {
// Runs the general helper routines on fixed inputs and compares their results, with a table where
// many inputs share one rule. The text, path and value tests are plain calls. The file tests work
// in a temporary folder that belongs to the fixture, so no test sees another's files. The wait
// tests install a fake clock and measure on it. TextCase serves two of the text tables, and the
// SQLSafe rows leave its second field empty.
struct TextCase { const char *input; const char *arg; const char *expected; };
}

TEST(GeneralText, EnsureTrailingLooksAtTheLastCharacterBeforeTrimming)
{
    const TextCase cases[] = {
        {"C:\\Data", "\\", "C:\\Data\\"},
        {"C:\\Data\\", "\\", "C:\\Data\\"},
        {"", "\\", ""},
        {"C:\\Data\\ ", "\\", "C:\\Data\\\\"},     // the blank is last, so one more is added
        {"  /home/shop ", "/", "/home/shop/"},
        {"abc", "C", "abcC"},                        // case-sensitive
    };
    for (const auto &c : cases)
        EXPECT_EQ(zModGeneral::EnsureTrailing(QString::fromUtf8(c.input), QString::fromUtf8(c.arg)), QString::fromUtf8(c.expected))
            << c.input;
}

TEST(GeneralText, GetTokenCountsEmptyPiecesAndGivesEmptyOutOfRange)
{
    // Pieces are counted from 1. "a|b||c" has four, and the third is the empty one between the two
    // bars. Numbers 0 and 5 lie outside and give the same empty text, so a caller cannot tell an
    // empty piece from a missing one.
    const char *expected[] = {"", "a", "b", "", "c", ""};   // n = 0 .. 5
    for (int n = 0; n <= 5; ++n)
        EXPECT_EQ(GetToken(QStringLiteral("a|b||c"), QStringLiteral("|"), n), QString::fromUtf8(expected[n])) << n;
    EXPECT_EQ(GetToken(QStringLiteral(" a | b "), QStringLiteral("|"), 2), QStringLiteral(" b ")) << "pieces are not trimmed";
    EXPECT_EQ(GetToken(QStringLiteral("abc"), QStringLiteral("|"), 1), QStringLiteral("abc"));
    EXPECT_EQ(GetToken(QStringLiteral("abc"), QStringLiteral("|"), -3), QString());
}

// The characters are dropped, neither doubled nor replaced, so O'Brien's turns into OBriens. Only
// the outer blanks go; the one before the 1 stays.
TEST(GeneralText, SQLSafeRemovesTheFourCharactersAndTrims)
{
    const TextCase cases[] = {
        {" O'Brien's #1 ", "", "OBriens 1"},
        {"say \"hi\" `now`", "", "say hi now"},
        {"  plain  ", "", "plain"},
        {"#'\"`", "", ""},
    };
    for (const auto &c : cases) EXPECT_EQ(SQLSafe(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected)) << c.input;
}

TEST(GeneralText, QuoteWrapsWithoutEscapingAndNullGivesEmpty)
{
    EXPECT_EQ(Quote(vb::Variant(int32_t(42))), QStringLiteral("\"42\""));
    EXPECT_EQ(Quote(vb::Variant(QStringLiteral("a \"b\""))), QStringLiteral("\"a \"b\"\""));
    // Null gives no text at all, while an uninitialised variant gives a pair of quotes, so the two
    // stay distinct in the result.
    EXPECT_EQ(Quote(vb::Variant(vb::Null)), QString());
    EXPECT_EQ(Quote(vb::Variant()), QStringLiteral("\"\""));
}

TEST(GeneralText, ApplyProductNameReplacesInTitleAndChildTexts)
{
    // Plain QObjects are enough: setting an undeclared property creates a dynamic one, so the
    // routine is tested by property name without real widgets.
    QObject window;
    window.setProperty("windowTitle", QStringLiteral("About <productname>"));
    // Declared after their parent so that they are destroyed first and leave its child list. In
    // the other order the window would delete objects that live on the stack.
    QObject label(&window), button(&window), plain(&window);
    label.setProperty("text", QStringLiteral("<productname> keeps <productname> stock"));
    button.setProperty("text", QStringLiteral("<ProductName> stays"));     // exact case only
    ApplyProductName(&window, QStringLiteral("Tallybay"));
    EXPECT_EQ(window.property("windowTitle").toString(), QStringLiteral("About Tallybay"));
    EXPECT_EQ(label.property("text").toString(), QStringLiteral("Tallybay keeps Tallybay stock"));
    EXPECT_EQ(button.property("text").toString(), QStringLiteral("<ProductName> stays"));
    EXPECT_FALSE(plain.property("text").isValid()) << "objects without a text are skipped";
}

TEST(GeneralPaths, PartsSplitAtBackslashSlashAndColon)
{
    // A name without a separator is returned whole as its own folder part. The extension starts at
    // the last dot of the whole path, even one in a folder name, which gives ".dir\file" for
    // "C:\my.dir\file", while the base name looks only at dots in the file name.
    struct Case { const char *path, *folder, *file, *base, *ext; };
    const Case cases[] = {
        {"C:\\Data\\TalBay.mdb", "C:\\Data\\", "TalBay.mdb", "TalBay", ".mdb"},
        {"TalBay.mdb", "TalBay.mdb", "TalBay.mdb", "TalBay", ".mdb"},
        {"C:TalBay.mdb", "C:", "TalBay.mdb", "TalBay", ".mdb"},
        {"C:\\my.dir\\file", "C:\\my.dir\\", "file", "file", ".dir\\file"},
        {"/home/Shop/TalBay.mdb", "/home/Shop/", "TalBay.mdb", "TalBay", ".mdb"},
        {"/home/Shop/archive.tar.gz ", "/home/Shop/", "archive.tar.gz", "archive.tar", ".gz"},
        {"/home/Shop/noext", "/home/Shop/", "noext", "noext", ""},
    };
    for (const auto &c : cases) {
        const QString p = QString::fromUtf8(c.path);
        EXPECT_EQ(GetFolderPart(p), QString::fromUtf8(c.folder)) << c.path;
        EXPECT_EQ(GetFileNamePart(p), QString::fromUtf8(c.file)) << c.path;
        EXPECT_EQ(GetBaseNamePart(p), QString::fromUtf8(c.base)) << c.path;
        EXPECT_EQ(GetExtensionPart(p), QString::fromUtf8(c.ext)) << c.path;
    }
}

TEST(GeneralPaths, CompactPathDropsFoldersFromTheRightUntilItFits)
{
    // The width is measured by a function the caller passes in; counting characters makes the
    // limits below exact.
    auto chars = [](const QString &s) { return int(s.size()); };
    const QString path = QStringLiteral("C:\\Shop\\Data\\Archive\\TalBay.mdb");
    EXPECT_EQ(CompactPath(path, 100, chars), path);
    // The full path has 31 characters. Dropping only Archive leaves 27, still over 26, so Data
    // goes too and 22 fit. With a limit of 17 the form "C:\...\TalBay.mdb" fits exactly, so the
    // limit itself is allowed.
    EXPECT_EQ(CompactPath(path, 26, chars), QStringLiteral("C:\\Shop\\...\\TalBay.mdb"));
    EXPECT_EQ(CompactPath(path, 17, chars), QStringLiteral("C:\\...\\TalBay.mdb"));
    // The shortest form keeps the drive and the dots and needs 17, so 10 raises an error although
    // the bare file name would fit.
    EXPECT_THROW(CompactPath(path, 10, chars), vb::Error);
    EXPECT_THROW(CompactPath(QStringLiteral("TalBay.mdb"), 3, chars), vb::Error);
}

class GeneralFiles : public ::testing::Test {
protected:
    test::TempProgramFolder folder;
    QString F(const char *name) const { return folder.File(QString::fromUtf8(name)); }
};

TEST_F(GeneralFiles, MakeFullPathCreatesEveryFolderButNotTheFileName)
{
    MakeFullPath(F("A/B/file.txt"));
    EXPECT_TRUE(QFileInfo(F("A/B")).isDir());
    EXPECT_FALSE(QFileInfo::exists(F("A/B/file.txt")));
    // The last part counts as a file name whatever it looks like, so D is not created.
    MakeFullPath(F("C\\D"));
    EXPECT_TRUE(QFileInfo(F("C")).isDir()) << "a backslash path creates up to its last separator";
    EXPECT_FALSE(QFileInfo::exists(F("C/D")));
}

// False covers both a folder that was already there and one that could not be made, so it does not
// by itself mean that the folder is missing.
TEST_F(GeneralFiles, MakeDirIsTrueOnlyWhenItCreatedTheFolder)
{
    EXPECT_TRUE(MakeDir(F("New")));
    EXPECT_FALSE(MakeDir(F("New"))) << "already there";
    EXPECT_FALSE(MakeDir(F("Missing/Child"))) << "one folder only";
    EXPECT_FALSE(MakeDir(QString()));
    EXPECT_TRUE(PathExists(F("New/")));
}

TEST_F(GeneralFiles, ExistenceAndSize)
{
    folder.Write(QStringLiteral("a.txt"), "12345");
    EXPECT_TRUE(FileExists(F("a.txt")));
    EXPECT_FALSE(FileExists(F("b.txt")));
    EXPECT_FALSE(FileExists(folder.Path())) << "a folder is no file";
    EXPECT_FALSE(FileExists(QString()));
    EXPECT_TRUE(PathExists(folder.Path()));
    EXPECT_TRUE(PathExists(F("*.txt")));
    EXPECT_FALSE(PathExists(F("*.log")));
    EXPECT_EQ(FileSize(F("a.txt")), 5.0);
    // A missing file reports 0, the same as an empty one.
    EXPECT_EQ(FileSize(F("b.txt")), 0.0);
}

TEST_F(GeneralFiles, FileSizeBeyondFourGigabytesStaysPositive)
{
    QFile big(F("big.bin"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // 3000000000 is above 2147483647, the largest signed 32-bit number, and would turn into
    // -1294967296 there. Resizing sets the length without writing the data; where that is refused
    // the test is skipped.
    if (!big.resize(3000000000LL)) GTEST_SKIP() << "no sparse file support here";
    big.close();
    EXPECT_EQ(FileSize(F("big.bin")), 3000000000.0);
}

TEST_F(GeneralFiles, DeleteCopyRenameReportTheirOutcome)
{
    folder.Write(QStringLiteral("src.txt"), "new");
    folder.Write(QStringLiteral("dst.txt"), "old");
    QFile(F("dst.txt")).setPermissions(QFileDevice::ReadOwner);
    EXPECT_TRUE(CopyFileOK(F("src.txt"), F("dst.txt"))) << "a read-only target is replaced";
    EXPECT_EQ(folder.Read(QStringLiteral("dst.txt")), QByteArray("new"));
    EXPECT_FALSE(CopyFileOK(F("none.txt"), F("x.txt")));
    EXPECT_FALSE(CopyFileOK(QString(), F("x.txt")));

    EXPECT_TRUE(RenameFileOK(F("src.txt"), F("moved.txt")));
    EXPECT_TRUE(FileExists(F("moved.txt")));
    EXPECT_FALSE(FileExists(F("src.txt")));
    EXPECT_FALSE(RenameFileOK(F("src.txt"), F("again.txt")));

    QFile(F("moved.txt")).setPermissions(QFileDevice::ReadOwner);
    EXPECT_TRUE(DeleteFileOK(F("moved.txt")));
    EXPECT_FALSE(FileExists(F("moved.txt")));
    // The result tells whether the file is gone afterwards, not whether this call removed it. An
    // empty name is still a failure.
    EXPECT_TRUE(DeleteFileOK(F("moved.txt"))) << "no file is success too";
    EXPECT_FALSE(DeleteFileOK(QString()));

    KillFile(F("dst.txt"));
    EXPECT_FALSE(FileExists(F("dst.txt")));
    KillFile(F("dst.txt"));        // a missing file is ignored
}

TEST_F(GeneralFiles, IsFileLockedCreatesAMissingFile)
{
    // The call is more than a query: for a missing file it answers true and leaves that file
    // behind. Where no file can be created the answer is false.
    EXPECT_TRUE(IsFileLocked(F("DeleteMe.tmp")));
    EXPECT_TRUE(FileExists(F("DeleteMe.tmp")));
    EXPECT_FALSE(IsFileLocked(F("NoSuchFolder/DeleteMe.tmp")));
    EXPECT_FALSE(IsFileLocked(QString()));
}

TEST(GeneralValues, NullToBlankAndNullToZero)
{
    // Null becomes an Empty variant, not an empty string, though it reads as empty text.
    // NullToZero replaces Null and Empty alike with a 16-bit zero and passes other values through
    // unconverted.
    EXPECT_TRUE(NullToBlank(vb::Variant(vb::Null)).IsEmpty());
    EXPECT_EQ(NullToBlank(vb::Variant(vb::Null)).ToString(), QString());
    EXPECT_EQ(NullToBlank(vb::Variant(int32_t(7))), vb::Variant(int32_t(7)));
    EXPECT_EQ(NullToZero(vb::Variant(vb::Null)), vb::Variant(int16_t(0)));
    EXPECT_EQ(NullToZero(vb::Variant()), vb::Variant(int16_t(0)));
    EXPECT_EQ(NullToZero(vb::Variant(QStringLiteral("x"))), vb::Variant(QStringLiteral("x")));
    EXPECT_TRUE(ByteToBoolean(2));
    EXPECT_FALSE(ByteToBoolean(0));
    EXPECT_EQ(BooleanToByte(true), 1);
    EXPECT_EQ(BooleanToByte(false), 0);
}

TEST(GeneralValues, ExpandDateRangeOnlyTouchesDatesWithoutTime)
{
    // Midnight counts as having no time, so the end moves to 23:59:59 and the whole last day falls
    // in the range. An end at 17:00 is kept.
    const QDateTime first(QDate(2024, 3, 1), QTime(0, 0)), last(QDate(2024, 3, 31), QTime(0, 0));
    vb::Variant start(first), end(last);
    ExpandDateRange(start, end);
    EXPECT_EQ(start.ToDate(), first);
    EXPECT_EQ(end.ToDate(), QDateTime(QDate(2024, 3, 31), QTime(23, 59, 59)));

    const QDateTime fivePm(QDate(2024, 3, 31), QTime(17, 0));
    start = vb::Variant(QStringLiteral("3/1/2024"));
    end = vb::Variant(fivePm);
    ExpandDateRange(start, end);
    EXPECT_EQ(start.ToDate(), first) << "a date text without a time becomes a date";
    EXPECT_EQ(end.ToDate(), fivePm);

    // Text that is no date and Null come back as they were, without an error.
    start = vb::Variant(QStringLiteral("not a date"));
    end = vb::Variant(vb::Null);
    ExpandDateRange(start, end);
    EXPECT_EQ(start, vb::Variant(QStringLiteral("not a date")));
    EXPECT_TRUE(end.IsNull());
}

class GeneralWait : public ::testing::Test {
protected:
    void SetUp() override { sys::SetClock(&clock); }
    // The fake clock is a member of the fixture, so the global pointer must be cleared before the
    // fixture dies.
    void TearDown() override { sys::SetClock(nullptr); }
    int64_t Elapsed(int16_t seconds)
    {
        const int64_t before = clock.MonotonicMs();
        Wait(seconds);
        return clock.MonotonicMs() - before;
    }
    sys::FakeClock clock{QDateTime(QDate(2025, 3, 3), QTime(9, 5, 7, 500))};
};

TEST_F(GeneralWait, WaitsPastTheGivenNumberOfSecondBoundariesInSmallSleeps)
{
    struct Case { int16_t seconds; int64_t minMs, maxMs; };
    // Zero and negative waits behave like one second. Each row starts where the last one left the
    // clock, at an unknown point within a second, so the bounds are a full second apart.
    const Case cases[] = {{0, 1000, 2000}, {1, 1000, 2000}, {2, 2000, 3000}, {-5, 1000, 2000}};
    for (const auto &c : cases) {
        const int sleepsBefore = clock.Sleeps();
        const int64_t ms = Elapsed(c.seconds);
        EXPECT_GT(ms, c.minMs) << c.seconds;
        EXPECT_LE(ms, c.maxMs) << c.seconds;
        EXPECT_GT(clock.Sleeps() - sleepsBefore, 10) << "sleeps in short steps instead of one long block";
    }
}

TEST_F(GeneralWait, RunsPendingEventsOnlyOutsideATransaction)
{
    int ran = 0;
    test::TestDatabase database;
    wsMain->BeginTrans();
    // The timer is due at once but fires only when events are processed. The first wait leaves it
    // pending because of the open transaction, and the wait after the rollback runs it once.
    QTimer::singleShot(0, [&] { ++ran; });
    Wait(1);
    EXPECT_EQ(ran, 0) << "nothing may run inside an open transaction";
    wsMain->Rollback();
    Wait(1);
    EXPECT_EQ(ran, 1);
}
