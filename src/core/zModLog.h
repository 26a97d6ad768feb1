#pragma once
// The program log: one time-stamped line per message appended to the log file (opened and closed
// for every line, since the conduit appends to the same file), plus the log window's three views
// and the error/warning counts of the main window's status bar, reached through a LogSink so this
// module stays free of widgets.
//
// A failure (an error or a warning) that comes again with the same text within a minute of its
// written line is not written again: one line "<the failure> (repeated N more times)" follows in
// the file and the screen views once that minute is over and the next line is logged, or at the
// end of the run. So a failure repeated for every booking costs a few lines a minute.
//
// The error (warning) count on the status bar always stands for what the Errors (Warnings) view
// lists: a failure's line counts one, a repeat line N. So held repeats count when their line is
// written, and whatever empties a view (a clear of its count, Clear Screen Log, the view's size
// cap) restarts its count. Failures logged before the views exist are kept and listed, and
// counted, once they are installed.
//
// Line format: "ddd m/d/yy H:Nn:ss AM/PM - message", e.g. "Mon 3/3/25 9:05:07 AM - Started",
// Windows-1252 bytes, CR LF line ends. An error line stands between two empty lines in the file.
//
// No log routine stops its caller, but a line the file will not take is not lost without a word:
// at the first such failure for a log file the program says once, on the status pane and in a box
// ("Log Not Written"), that the log cannot be written and why (a folder or file this account may
// not write is named as such); the lines after it are lost quietly. The file is made, when it is
// missing, with its folder's bits (platform/system/NewFiles.h), so every account of a shop that
// shares the folder can write it.
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>

namespace tb {

// Back colours of the ERRORCOUNT and WARNCOUNT panes.
enum class PaneColour {
    ButtonFace,     // the system's button face: a cleared pane (its text is then empty)
    Red,            // rgb(255, 0, 0) after an error
    Orange,         // rgb(255, 128, 0) after a warning
};

// What the log needs of the log window and the main window's status bar. The program installs
// one (frmLog together with frmMain; the conduit may install its own or none). Every call must
// be safe whatever state the windows are in; a window that does not exist yet is created hidden.
class LogSink {
public:
    virtual ~LogSink() = default;
    // The view cap: before appending, a view whose text is longer than 32000 characters is
    // replaced by "Screen log automatically cleared." followed by two CR LF. Then `line` and CR LF
    // are appended to History and its caret moved to the end.
    virtual void AppendHistory(const QString &line) = 0;
    // The same cap on the Errors (Warnings) view, then `line` and CR LF appended and the caret
    // moved to the end. True when the cap emptied the view first: the log then restarts its count,
    // so that the count stays what the view lists.
    virtual bool AppendError(const QString &line) = 0;
    virtual bool AppendWarning(const QString &line) = 0;
    virtual void ClearHistory() = 0;        // the view's text becomes empty
    virtual void ClearErrors() = 0;
    virtual void ClearWarnings() = 0;
    // Text and back colour of the status-bar panes ERRORCOUNT and WARNCOUNT.
    virtual void SetErrorCountPane(const QString &text, PaneColour colour) = 0;
    virtual void SetWarningCountPane(const QString &text, PaneColour colour) = 0;
};

LogSink *CurrentLogSink();
// nullptr: no views, no panes. A new sink's views list nothing yet, so the counts start again
// with the failures logged while there was none (they are listed in it now).
void SetLogSink(LogSink *sink);

// A program with a log of its own (the handheld conduit) takes over the history, extended and
// error lines that the shared core and ledger routines write: an installed writer receives the
// bare message instead of LogHistory, LogExtended or LogError. An empty writer keeps this log's.
struct LogWriters {
    std::function<void(const QString &message)> History;
    std::function<void(const QString &message)> Extended;
    std::function<void(const QString &message)> Error;
};
void SetLogWriters(LogWriters writers);

// The failures the Errors (Warnings) view lists, since the start or the last clear of the view;
// they stop at 2147483647. Without a sink they count every failure logged.
extern int32_t lngErrorCount;
extern int32_t lngWarningCount;
// Every error logged in this run, repeats included, never cleared: a routine that reports how
// many errors it met takes the difference.
int64_t ErrorsLogged();

// The log routines. The also-status flag is accepted from callers but has no effect: nothing of
// the log reaches the status window (the status window's own log writes into this log instead).
// Nothing is written while strLogFile is empty (before the settings are loaded).
void WriteLog(const QString &message);
void LogHistory(const QString &message, bool alsoStatus = false);
void LogExtended(const QString &message, bool alsoStatus = false);   // only while bytExtendedLog != 0
void LogWarning(const QString &message, bool alsoStatus = false);    // "*** Warning: " + message
void LogError(const QString &message, bool alsoStatus = false);      // "*** ERROR: " + message
void LogBlankLine();
// Writes the counts of every failure held back as a repeat (the terminate routine, before its line).
void FlushRepeatedLogLines();
// Each empties its view and its count together; the file is not touched. Held repeats of that
// kind are written first, so that the file keeps them and the view starts afresh.
void ClearErrorCount();
void ClearWarningCount();
// Empties the three views and both counts (the log window's Clear Screen Log); the file is kept.
void ClearScreenLog();

// The time stamp of a log line for the given moment: "Mon 3/3/25 9:05:07 AM".
QString LogTimeStamp(const QDateTime &when);

// Deletes the log file, empties the views and counts, and starts the new file with a line.
void DeleteLog();
// At start-up: a log file of 2,000,000 bytes or more is copied into strBackupFolder under the name
// "<base>-Yy-Mm-Dd Hh-Nn-Ssam/pm ddd<ext>_backup" and restarted.
void PurgeTextLog();

// A disk-check log left by the operating system: when the file exists it is renamed to
// "Scandisk <time stamp>.log" in its folder and a warning is logged. Linux leaves no such file,
// so the path is empty by default and the check does nothing.
extern QString strScandiskLogFile;
void CheckScandiskLog();

// [PgmStatus] RunState: "1" while the program runs, "0" after an orderly end.
void IndicateProperStartup();
void IndicateProperShutdown();
void CheckProperShutdown();     // warns when the last run did not end properly, then marks "1"

// Tests: counts back to 0, no sink, no installed writers, default backup routine.
void ResetLogState();

} // namespace tb
