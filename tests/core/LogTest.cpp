// The log: line format, error and warning framing, counts and panes through the sink, the
// extended switch, the large-file restart, the run-state marker and the disk-check log.
#include "SettingsFolder.h"
#include "core/ModSettings.h"
#include "core/zModINI.h"
#include "core/zModLog.h"
#include "platform/system/Clock.h"
#include "support/QuietStatusSink.h"
#include "support/ScriptedPrompts.h"
#include "support/TempProgramFolder.h"
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

using namespace tb;

namespace {
// Records what the log window and the status-bar panes were asked to show.
class RecordingSink : public LogSink {
public:
    void AppendHistory(const QString &line) override { history << line; }
    bool AppendError(const QString &line) override { errors << line; return false; }
    bool AppendWarning(const QString &line) override { warnings << line; return false; }
    void ClearHistory() override { history.clear(); }
    void ClearErrors() override { errors.clear(); }
    void ClearWarnings() override { warnings.clear(); }
    void SetErrorCountPane(const QString &text, PaneColour colour) override { errorPane = {text, colour}; }
    void SetWarningCountPane(const QString &text, PaneColour colour) override { warningPane = {text, colour}; }
    QStringList history, errors, warnings;
    // The panes start as "untouched", which no log call sets, so a pane that was never written can
    // be told from one that a clear set to empty text.
    std::pair<QString, PaneColour> errorPane{QStringLiteral("untouched"), PaneColour::ButtonFace};
    std::pair<QString, PaneColour> warningPane{QStringLiteral("untouched"), PaneColour::ButtonFace};
};

// A Monday with one-digit month, day and hour: the stamp shows these without a leading zero, while
// minutes and seconds keep theirs (9:05:07).
const QDateTime kMonday(QDate(2025, 3, 3), QTime(9, 5, 7));
// The stamp for kMonday, spelled out by hand. The two constants must be changed together, and so
// must the literal stamps in the byte comparisons below.
const QString kStamp = QStringLiteral("Mon 3/3/25 9:05:07 AM");

// Gives each test its own folder, a clock that moves only when the test advances it, and a
// recording sink. The log works through process-wide variables, so SetUp points them at these
// members and TearDown undoes it.
class Log : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The run-state test writes tallybay.ini straight into this folder and reads it back with
        // ReadINI, so the settings have to be looked up here.
        test::UseSettingsIn(folder);
        sys::SetClock(&clock);
        strLogFile = folder.File(QStringLiteral("tallybay.log"));
        // The slash at the end is needed: a file's path is made by appending its name to this
        // string, with no separator between.
        strBackupFolder = folder.File(QStringLiteral("Backups/"));
        strProgramName = QStringLiteral("Tallybay");
        SetLogSink(&sink);
    }
    void TearDown() override
    {
        // Log, settings and clock outlast a single test. Without the reset, counts and held
        // repeats would reach the next test, and the clock pointer would still point at a member
        // of a destroyed fixture.
        ResetLogState();
        ResetSettings();
        sys::SetClock(nullptr);
    }
    // Reads the file again at each call and gives raw bytes, so CR LF and UTF-8 are compared as
    // they stand on disk.
    QByteArray File() const { return folder.Read(QStringLiteral("tallybay.log")); }
    test::TempProgramFolder folder;
    sys::FakeClock clock{kMonday};
    RecordingSink sink;
};
} // namespace

TEST(LogFormat, TimeStampIsUsShortDateAndTwelveHourTime)
{
    struct Case { QDateTime when; const char *expected; };
    // Midnight and noon are the edges of the twelve-hour clock: hour 0 becomes 12 AM and hour 12
    // stays 12 PM. The year always has two digits, so 2009 gives 09 although July gives a bare 7.
    const Case cases[] = {
        {kMonday, "Mon 3/3/25 9:05:07 AM"},
        {QDateTime(QDate(2024, 12, 31), QTime(23, 59, 0)), "Tue 12/31/24 11:59:00 PM"},
        {QDateTime(QDate(2025, 1, 5), QTime(0, 0, 9)), "Sun 1/5/25 12:00:09 AM"},
        {QDateTime(QDate(2009, 7, 4), QTime(12, 30, 0)), "Sat 7/4/09 12:30:00 PM"},
    };
    for (const auto &c : cases) EXPECT_EQ(LogTimeStamp(c.when), QString::fromUtf8(c.expected));
}

// UTF-8 whatever a line holds: accented letters of a label, the euro sign, letters no Windows
// code page has (an import's text), so a reader never meets bytes that are not text.
TEST_F(Log, HistoryLinesAreAppendedWithCrLfInUtf8)
{
    // Covers every UTF-8 length: ASCII letters take one byte, the accented ones two, the euro sign
    // three and the last character four. In a QString that last one is a surrogate pair, which
    // must not be encoded as two separate halves.
    const QString odd = QStringLiteral("CAF\u00c91 \u20ac9 \u0141\u00f3d\u017a \u65e5\u672c \U0001F600");
    LogHistory(QStringLiteral("Caf\u00e9 opened"));
    LogBlankLine();
    // 61 000 ms carry 9:05:07 over the minute to 9:06:08.
    clock.Advance(61000);
    WriteLog(QStringLiteral("second"));
    LogError(odd);
    const QByteArray bytes = File();
    // The blank line is a bare CR LF without a stamp. Only the start is compared, because the
    // error that follows brings blank lines of its own.
    EXPECT_TRUE(bytes.startsWith("Mon 3/3/25 9:05:07 AM - Caf\xc3\xa9 opened\r\n\r\nMon 3/3/25 9:06:08 AM - second\r\n"));
    EXPECT_TRUE(bytes.contains(odd.toUtf8()));
    // Decoding replaces an invalid byte with U+FFFD, so encoding the result again would no longer
    // give the same bytes.
    EXPECT_EQ(QString::fromUtf8(bytes).toUtf8(), bytes);   // every byte belongs to a character
    // The blank line went to the file but not to the view: the second entry is already the next
    // written line. The error's entry comes after these two and is left out.
    EXPECT_EQ(sink.history.mid(0, 2), (QStringList{kStamp + QStringLiteral(" - Caf\u00e9 opened"),
                                                   QStringLiteral("Mon 3/3/25 9:06:08 AM - second")}));
}

// A log file that will not take a line is told once, on the status pane and in a box, with what
// stands in the way; the lines after it go to the views as before and are lost from the file
// quietly. Another log file is told again.
TEST_F(Log, ALogThatCannotBeWrittenIsToldOnce)
{
    // Keeps every pane text in order, so a second telling would show as an additional entry.
    struct PaneSink : test::QuietStatusSink {
        void SetPaneText(const QString &text) override { panes << text; }
        QStringList panes;
    } status;
    SetStatusSink(&status);
    test::ScriptedPrompts prompts;
    for (const char *name : {"gone/tallybay.log", "also gone/tallybay.log"}) {
        SCOPED_TRACE(name);
        // Neither folder exists, so the file cannot be opened. Changing the path is all it takes
        // for the failure to be told again.
        strLogFile = folder.File(QString::fromLatin1(name));
        // The system's reason stands between the two, in the system's language.
        prompts.ExpectMsgBox(QStringLiteral("Log Not Written"), QStringLiteral("The log ") + strLogFile + QStringLiteral(" cannot be written: "),
                             vb::vbOK, test::Match::Contains);
        // The first line that fails brings up the box. The two after it fail the same way but find
        // the failure already told for this path.
        LogHistory(QStringLiteral("first"));
        LogError(QStringLiteral("second"));
        LogHistory(QStringLiteral("third"));
        prompts.Verify();
        ASSERT_FALSE(prompts.History().empty());
        // The expected box above matches the start of the text and this matches its end; what lies
        // between is the system's own wording and is not compared.
        EXPECT_TRUE(prompts.History().back().text.endsWith(QStringLiteral(". What the program logs is not kept until it can be written.")))
            << prompts.History().back().text.toStdString();
        EXPECT_TRUE(sink.history.last().endsWith(QStringLiteral(" - third")));
        // The second pass logs the same error text with the clock unmoved, and the view must still
        // get a line for it under the new path.
        EXPECT_EQ(sink.errors.size(), 1);
        sink.errors.clear();
    }
    // Three failed lines for each of two paths give two entries, not six.
    EXPECT_EQ(status.panes, (QStringList{QStringLiteral("The log cannot be written"), QStringLiteral("The log cannot be written")}));
    // The status sink is a local variable, so it has to be taken out before the function ends.
    SetStatusSink(nullptr);
}

TEST_F(Log, ErrorsAndWarningsStandBetweenBlankLinesAndCountOnTheirPanes)
{
    LogError(QStringLiteral("disk full"), true);
    // The blank lines around the error are in the file only; the views get the bare line.
    EXPECT_EQ(File(), QByteArray("\r\nMon 3/3/25 9:05:07 AM - *** ERROR: disk full\r\n\r\n"));
    const QString line = kStamp + QStringLiteral(" - *** ERROR: disk full");
    EXPECT_EQ(sink.errors, QStringList{line});
    EXPECT_EQ(sink.history, QStringList{line}) << "the history view shows the line once";
    EXPECT_EQ(lngErrorCount, 1);
    EXPECT_EQ(sink.errorPane, std::make_pair(QStringLiteral("1"), PaneColour::Red));

    LogWarning(QStringLiteral("low stock"));
    // The text differs from the warning before it on purpose. The same text within the minute
    // would be held back, and the count would stay at 1.
    LogWarning(QStringLiteral("lower stock"));
    EXPECT_EQ(lngWarningCount, 2);
    EXPECT_EQ(sink.warningPane, std::make_pair(QStringLiteral("2"), PaneColour::Orange));
    EXPECT_EQ(sink.warnings.size(), 2);
    EXPECT_TRUE(sink.warnings[1].endsWith(QStringLiteral(" - *** Warning: lower stock")));

    const QByteArray before = File();
    ClearWarningCount();
    EXPECT_EQ(lngWarningCount, 0);
    EXPECT_TRUE(sink.warnings.isEmpty());
    // A count of zero is shown as empty text on the plain button colour, not as "0".
    EXPECT_EQ(sink.warningPane, std::make_pair(QString(), PaneColour::ButtonFace));
    EXPECT_EQ(File(), before) << "clearing never touches the file";
    // The two counts are cleared separately: the error from the start of the test is still
    // counted.
    EXPECT_EQ(lngErrorCount, 1);
    ClearErrorCount();
    EXPECT_EQ(sink.errorPane, std::make_pair(QString(), PaneColour::ButtonFace));
    EXPECT_TRUE(sink.errors.isEmpty());
}

// A failure repeated within a minute of its written line is counted, not written: the file and the
// views get it once, then one line with the number of repeats once the minute is over.
TEST_F(Log, ARepeatedFailureIsWrittenOnceWithItsCount)
{
    // 10 000 passes of 3 ms make 30 seconds, so every repeat falls in the minute after the first
    // line. The error and the warning alternate, which shows that each text is held by itself and
    // not only when it follows its own kind directly.
    for (int i = 0; i < 10000; ++i) {
        LogError(QStringLiteral("Cannot update. Database or object is read-only."));
        LogWarning(QStringLiteral("Booking refused"));
        clock.Advance(3);     // 10 000 refusals in half a minute
    }
    // A new text is written at once, now at 9:05:37, and does not bring out the repeats that are
    // held for the others.
    LogError(QStringLiteral("another failure"));
    EXPECT_EQ(lngErrorCount, 2) << "the held repeats count once their line is written";
    EXPECT_EQ(lngWarningCount, 1);
    EXPECT_EQ(sink.errors.size(), 2);
    EXPECT_EQ(sink.warnings.size(), 1);
    // Three lines with their blank lines fit into 400 bytes; a few more written repeats would not.
    EXPECT_LT(File().size(), 400) << File().constData();

    clock.Advance(60000);
    // There is no timer in play here: the held repeats come out when the next line of whatever
    // kind is logged after the minute, and they are written ahead of it. The clock now reads
    // 9:06:37, 90 seconds after the first failure.
    LogHistory(QStringLiteral("next line"));
    const QStringList lines = QString::fromLatin1(File()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    const QString stamp = QStringLiteral("Mon 3/3/25 9:06:37 AM - ");
    // The first three lines are the two failures and "another failure" as first written. Each
    // repeat line carries the time it was written, not the time of the last repeat.
    EXPECT_EQ(lines.mid(3), (QStringList{stamp + "*** ERROR: Cannot update. Database or object is read-only. (repeated 9999 more times)",
                                        stamp + "*** Warning: Booking refused (repeated 9999 more times)", stamp + "next line"}))
        << File().constData();
    EXPECT_EQ(sink.errors.size(), 3);
    EXPECT_TRUE(sink.errors.last().endsWith(QStringLiteral("(repeated 9999 more times)")));
    // One written failure, 9999 repeats and "another failure" make 10001. The warnings have no
    // second text, so they end at 10000.
    EXPECT_EQ(lngErrorCount, 10001) << "every failure counts on the pane";
    EXPECT_EQ(lngWarningCount, 10000);

    // After the quiet time the failure is written anew; its later repeats wait for the end of the run.
    LogError(QStringLiteral("Cannot update. Database or object is read-only."));
    LogError(QStringLiteral("Cannot update. Database or object is read-only."));
    LogError(QStringLiteral("another failure"));
    // Writes what is held without waiting for the minute. A run that ended without this call would
    // lose the repeats that no later line had brought out.
    FlushRepeatedLogLines();
    const QString tail = QString::fromLatin1(File()).section(stamp + QStringLiteral("next line"), 1);
    // The line end in the pattern keeps the repeat line out of this count, since there the text
    // goes on with "(repeated".
    EXPECT_EQ(tail.count(QStringLiteral("*** ERROR: Cannot update. Database or object is read-only.\r\n")), 1);
    EXPECT_EQ(tail.count(QStringLiteral("read-only. (repeated 1 more time)")), 1);
    EXPECT_EQ(tail.count(QStringLiteral("another failure")), 1) << "its quiet time was over too";
}

// What the Errors (Warnings) view accounts for: a line stands for one failure, a repeat line for N.
int Listed(const QStringList &lines)
{
    // Matches both "1 more time" and "2 more times", and only at the end of the line, so a message
    // that has such words in its middle still stands for one failure.
    static const QRegularExpression repeated(QStringLiteral("\\(repeated (\\d+) more times?\\)$"));
    int n = 0;
    for (const QString &line : lines) {
        const QRegularExpressionMatch m = repeated.match(line);
        n += m.hasMatch() ? m.captured(1).toInt() : 1;
    }
    return n;
}

// The count on the status bar is what its view lists, after every kind of step that counts or
// clears: failures of several kinds, repeats within a minute, their repeat lines, clears.
TEST_F(Log, TheCountShownIsWhatTheViewLists)
{
    const QString readOnly = QStringLiteral("Unable to write the settings file - the file is read-only");
    const QString locked = QStringLiteral("Could not use the database; file already in use.");
    // Each lambda has a type of its own; std::function lets them share one array.
    struct Step { const char *what; std::function<void()> run; };
    // The steps run in this order on the same log, and each builds on the counts and held repeats
    // left by those before it.
    const Step steps[] = {
        {"two different errors and a warning", [&] {
             LogError(readOnly);
             LogError(locked);
             LogWarning(QStringLiteral("low stock"));
         }},
        {"repeats within the minute", [&] {
             for (int i = 0; i < 5; ++i) {
                 // Five seconds pass in all, so every repeat is held and views and counts stay at
                 // two errors and one warning.
                 clock.Advance(1000);
                 LogError(readOnly);
                 LogError(locked);
                 LogWarning(QStringLiteral("low stock"));
             }
         }},
        {"the next line after the minute writes the repeats", [&] {
             // Five repeats of each text come out with the next line: errors go from 2 to 2 + 5 +
             // 5 = 12, warnings from 1 to 6.
             clock.Advance(60000);
             LogHistory(QStringLiteral("next"));
         }},
        {"more repeats, then the error count is cleared", [&] {
             // The minute since the first written line is over, so the first of these three is
             // written and the other two are held.
             for (int i = 0; i < 3; ++i) LogError(readOnly);
             // The clear also settles the two held repeats: they go to the file as one repeat
             // line. Left pending, they would later be added to a count whose view had been
             // emptied of the failure they repeat.
             ClearErrorCount();
         }},
        {"errors after the clear", [&] {
             // The clock has not moved, yet the first of these is written in full again, because
             // the clear also ends the hold on its text. The second one is held until the flush in
             // the next step.
             LogError(readOnly);
             LogError(readOnly);
             LogError(QStringLiteral("a third kind"));
         }},
        {"the end of the run", [] { FlushRepeatedLogLines(); }},
        {"the screen log cleared", [&] {
             LogError(locked);
             LogWarning(QStringLiteral("low stock"));
             ClearScreenLog();
         }},
        {"an error after that", [&] { LogError(locked); }},
    };
    for (const Step &step : steps) {
        step.run();
        // The expected numbers are taken from the view after each step instead of being listed, so
        // a new step needs no figures of its own.
        const int errors = Listed(sink.errors), warnings = Listed(sink.warnings);
        EXPECT_EQ(lngErrorCount, errors) << step.what;
        EXPECT_EQ(sink.errorPane.first, errors ? QString::number(errors) : QString()) << step.what;
        EXPECT_EQ(sink.errorPane.second, errors ? PaneColour::Red : PaneColour::ButtonFace) << step.what;
        EXPECT_EQ(lngWarningCount, warnings) << step.what;
        EXPECT_EQ(sink.warningPane.first, warnings ? QString::number(warnings) : QString()) << step.what;
    }
    EXPECT_EQ(Listed(sink.errors), 1);
    // The clears emptied the views only: the file holds every repeat, the held ones included.
    const QString file = QString::fromLatin1(File());
    // Six lines name it: the first failure, its 5 repeats as one line, the new line after the
    // minute, its 2 repeats as one line, the new line after the clear, and the last repeat from
    // the flush.
    EXPECT_EQ(file.count(QStringLiteral("read-only")), 6) << file.toStdString();
    EXPECT_TRUE(file.contains(readOnly + QStringLiteral(" (repeated 2 more times)"))) << file.toStdString();
}

// Failures logged before the log window exists (reading the settings) are listed and counted in
// it once it is installed, repeats included.
TEST_F(Log, FailuresBeforeTheViewsAreListedInTheFirstOnes)
{
    // Takes out the fixture's sink, so the failures below have no view to go to.
    SetLogSink(nullptr);
    LogError(QStringLiteral("Unable to write the settings file - the file is read-only"));
    LogError(QStringLiteral("Unable to write the settings file - the file is read-only"));
    LogWarning(QStringLiteral("overlong line"));
    RecordingSink views;
    // Installing the sink hands over the failures logged so far and writes the held repeat at
    // once, although its minute is not over. That gives two error lines of one failure each.
    SetLogSink(&views);
    EXPECT_EQ(Listed(views.errors), 2);
    EXPECT_EQ(views.errors.size(), 2) << "the line and its repeat line";
    EXPECT_EQ(lngErrorCount, 2);
    EXPECT_EQ(views.errorPane, std::make_pair(QStringLiteral("2"), PaneColour::Red));
    EXPECT_EQ(views.warnings.size(), 1);
    EXPECT_EQ(lngWarningCount, 1);
    LogError(QStringLiteral("later"));
    // The count goes on from the failures handed over and does not start again with the new views.
    EXPECT_EQ(views.errorPane.first, QStringLiteral("3"));
    // The views are local and end before TearDown runs, so the log must let go of them here.
    SetLogSink(nullptr);
}

TEST_F(Log, CountsStopAtTheLargestLong)
{
    // This is the largest 32-bit signed value. One more would overflow, so the count stays where
    // it is.
    lngErrorCount = 2147483647;
    LogError(QStringLiteral("again"));
    EXPECT_EQ(lngErrorCount, 2147483647);
    EXPECT_EQ(sink.errorPane.first, QStringLiteral("2147483647"));
}

TEST_F(Log, ExtendedLinesFollowTheSetting)
{
    bytExtendedLog = 0;
    LogExtended(QStringLiteral("detail"));
    EXPECT_TRUE(File().isEmpty());
    bytExtendedLog = 1;
    LogExtended(QStringLiteral("detail"));
    // A single line shows that the detail logged while the switch was off was dropped, not kept
    // for later.
    EXPECT_EQ(File(), QByteArray("Mon 3/3/25 9:05:07 AM - detail\r\n"));
}

TEST_F(Log, WithoutALogPathOnlyErrorsAndWarningsReachTheViewsAndCounts)
{
    strLogFile.clear();
    LogHistory(QStringLiteral("early"));
    LogError(QStringLiteral("early error"));
    // Without a path the error also skips its usual copy in the history view and reaches the
    // Errors view alone.
    EXPECT_TRUE(sink.history.isEmpty());
    EXPECT_EQ(sink.errors.size(), 1);
    EXPECT_EQ(lngErrorCount, 1);
    EXPECT_TRUE(QDir(folder.Path()).entryList(QDir::Files).isEmpty());
}

TEST_F(Log, DeleteLogStartsAFreshFileAndEmptiesEverything)
{
    LogError(QStringLiteral("old"));
    LogWarning(QStringLiteral("old"));
    DeleteLog();
    // The whole file is compared, so neither the old failures nor a repeat line may follow the
    // deletion.
    EXPECT_EQ(File(), QByteArray("Mon 3/3/25 9:05:07 AM - Text log file and screen captures deleted.  Screen log cleared.\r\n"));
    // The notice is logged after the views are emptied, which makes it the one line left in the
    // history.
    EXPECT_EQ(sink.history.size(), 1);
    EXPECT_TRUE(sink.errors.isEmpty());
    EXPECT_TRUE(sink.warnings.isEmpty());
    EXPECT_EQ(lngErrorCount + lngWarningCount, 0);
}

TEST_F(Log, PurgeRestartsTheFileFromTwoMillionBytes)
{
    struct Case { qint64 size; bool restarted; };
    // The limit itself counts as too large: 1999999 bytes stay, 2000000 are backed up.
    for (const Case c : {Case{1999999, false}, Case{2000000, true}}) {
        // Removes what an earlier case left, so the list below holds this case's backup only. It
        // also means that PurgeTextLog has to create the folder itself.
        QDir(strBackupFolder).removeRecursively();
        folder.Write(QStringLiteral("tallybay.log"), QByteArray(c.size, 'x'));
        PurgeTextLog();
        const QStringList backups = QDir(strBackupFolder).entryList(QDir::Files);
        if (!c.restarted) {
            EXPECT_EQ(File().size(), c.size) << "left untouched";
            EXPECT_TRUE(backups.isEmpty());
            continue;
        }
        // The name is built from the log's base name and the clock. Dashes stand where the time
        // would have colons, which Windows does not allow in file names, and the hour is padded to
        // two digits, unlike in a log line.
        ASSERT_EQ(backups, QStringList{QStringLiteral("tallybay-25-03-03 09-05-07am Mon.log_backup")});
        QFile backup(strBackupFolder + backups[0]);
        ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
        const QByteArray saved = backup.readAll();
        EXPECT_TRUE(saved.startsWith(QByteArray(c.size, 'x')));
        // The notice is written to the old log before it is copied, so the backup ends with the
        // reason for the change.
        EXPECT_TRUE(saved.endsWith("The log file has grown large - it will be backed up and a new log file started\r\n"));
        EXPECT_EQ(File(), ("Mon 3/3/25 9:05:07 AM - The prior log file had grown large - it was backed up to " +
                           (strBackupFolder + backups[0]).toUtf8() + " - and this new log file started\r\n"));
    }
}

TEST_F(Log, PurgeKeepsTheFileWhenTheBackupFolderCannotBeWritten)
{
    // Several levels are missing here, unlike the single missing folder that the purge creates in
    // the test above.
    strBackupFolder = folder.File(QStringLiteral("no/such/folder/"));
    folder.Write(QStringLiteral("tallybay.log"), QByteArray(2000000, 'x'));
    PurgeTextLog();
    const QByteArray log = File();
    // The error is appended to the old log, so the file only grows; it must not be emptied before
    // the backup has succeeded.
    EXPECT_TRUE(log.startsWith(QByteArray(2000000, 'x'))) << "the old log stays";
    EXPECT_TRUE(log.contains(QByteArray("*** ERROR: Backup failed - Unable to access designated backup location: " +
                                        strBackupFolder.toUtf8())));
    EXPECT_FALSE(log.contains("The prior log file"));
}

TEST_F(Log, RunStateWarnsOnceAfterAnImproperEnd)
{
    struct Case { const char *ini; bool warned; };
    // Blanks around the number are ignored, and 2 warns just as 1 does. An empty value, a word or
    // a missing entry counts as 0 and gives no warning.
    const Case cases[] = {
        {"[PgmStatus]\r\nRunState=1\r\n", true}, {"[PgmStatus]\r\nRunState= 2 \r\n", true},
        {"[PgmStatus]\r\nRunState=0\r\n", false}, {"[PgmStatus]\r\nRunState=\r\n", false},
        {"[PgmStatus]\r\nRunState=abc\r\n", false}, {"", false},
    };
    for (const auto &c : cases) {
        // The second case gives the same warning with the clock unmoved. Without the reset it
        // would be held as a repeat, and the count would carry over from the case before.
        ResetLogState();
        SetLogSink(&sink);
        folder.Write(QStringLiteral("tallybay.log"), QByteArray());
        folder.Write(QStringLiteral("tallybay.ini"), QByteArray(c.ini));
        CheckProperShutdown();
        EXPECT_EQ(lngWarningCount, c.warned ? 1 : 0) << c.ini;
        EXPECT_EQ(File().count("was not shutdown properly"), c.warned ? 1 : 0) << c.ini;
        // The check leaves the marker at 1 in every case, even when the file was empty, so a run
        // that ends without IndicateProperShutdown is noticed at the next start.
        EXPECT_EQ(ReadINI(QStringLiteral("PgmStatus"), QStringLiteral("RunState"), QString(), QStringLiteral("-")),
                  QStringLiteral("1"));
    }
    // Calling last() on an empty list is undefined, so the test stops here if no warning came.
    ASSERT_FALSE(sink.warnings.isEmpty());
    EXPECT_TRUE(sink.warnings.last().endsWith(
        QStringLiteral("*** Warning: Tallybay was not shutdown properly.  This may indicate the computer crashed, power failure/turnoff.")));
    IndicateProperShutdown();
    EXPECT_EQ(ReadINI(QStringLiteral("PgmStatus"), QStringLiteral("RunState"), QString(), QStringLiteral("-")), QStringLiteral("0"));
}

TEST_F(Log, DiskCheckLogIsRenamedOnceWithAWarning)
{
    strScandiskLogFile = folder.File(QStringLiteral("SCANDISK.LOG"));
    folder.Write(QStringLiteral("SCANDISK.LOG"), "scan");
    CheckScandiskLog();
    const QString renamed = folder.File(QStringLiteral("Scandisk 25-03-03 09-05-07am Mon.log"));
    EXPECT_TRUE(QFile::exists(renamed));
    EXPECT_EQ(lngWarningCount, 1);
    // value(0) gives an empty string when there is no warning, so the comparison fails instead of
    // reading past the list.
    EXPECT_TRUE(sink.warnings.value(0).endsWith(QStringLiteral("This may indicate it was not shut down properly.  The log has been renamed to ") + renamed));
    // The rename took the old name away, so the second check finds no file and adds no warning.
    CheckScandiskLog();
    EXPECT_EQ(lngWarningCount, 1) << "nothing left to report";
}
