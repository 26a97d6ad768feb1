#include "core/zModLog.h"
#include "core/ModSettings.h"
#include "core/zModGeneral.h"
#include "platform/vb/CodePage1252.h"
#include "core/zModINI.h"
#include "core/zModSafeFile.h"
#include "core/zModStatus.h"
#include "platform/system/Clock.h"
#include "platform/system/NewFiles.h"
#include "platform/vb/Interaction.h"
#include "platform/vb/Variant.h"
#include "platform/vb/VbStrings.h"
#include "platform/vb/ErrorText.h"
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <algorithm>
#include <exception>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace tb {

int32_t lngErrorCount = 0;
int32_t lngWarningCount = 0;
QString strScandiskLogFile;

namespace {
int64_t g_errorsLogged = 0;     // every error of the run, whatever the views and counts show
LogSink *g_logSink = nullptr;
LogWriters g_writers;

// A failure that comes again within this time of its last written line is counted, not written:
// a lost folder that refuses every booking must not fill the disk or the screen log.
constexpr int64_t kRepeatQuietMs = 60000;
// The failures written lately, by their full text. Few distinct ones are ever held at once; an
// older entry is let go (its count written) when more come.
constexpr qsizetype kRepeatEntries = 64;
enum class Kind { Error, Warning };
struct Repeat {
    int64_t writtenAt = 0;    // monotonic ms of the line last written for it
    int64_t held = 0;         // lines not written since then
    Kind kind = Kind::Error;
    int64_t order = 0;        // first come, first counted
};
int64_t g_repeatOrder = 0;
QHash<QString, Repeat> g_repeats;
// The log the repeats were written to: lines of another log file or of other screen views are no
// repeats of these.
QString g_repeatsFile;

// Failure lines logged while no sink is installed, listed in the first views that come. No more
// than a view shows before its cap is kept.
struct KeptLine {
    QString line;
    int64_t stands = 1;       // the failures the line stands for
};
struct Kept {
    std::vector<KeptLine> lines;
    qsizetype chars = 0;
};
constexpr qsizetype kKeptChars = 32000;
Kept g_keptErrors, g_keptWarnings;

int32_t &CountOf(Kind k) { return k == Kind::Error ? lngErrorCount : lngWarningCount; }
Kept &KeptOf(Kind k) { return k == Kind::Error ? g_keptErrors : g_keptWarnings; }

void ShowCount(Kind k)
{
    if (!g_logSink) return;
    const int32_t count = CountOf(k);
    const QString text = count == 0 ? QString() : QString::number(count);
    if (k == Kind::Error) g_logSink->SetErrorCountPane(text, count == 0 ? PaneColour::ButtonFace : PaneColour::Red);
    else g_logSink->SetWarningCountPane(text, count == 0 ? PaneColour::ButtonFace : PaneColour::Orange);
}

// The one way a failure reaches its view and its count: the count grows by the failures the line
// stands for, after starting again when the view's cap emptied the view, so the count shown is
// always what the view lists.
void ListFailure(Kind k, const QString &line, int64_t stands)
{
    int32_t &count = CountOf(k);
    if (g_logSink) {
        const bool emptied = k == Kind::Error ? g_logSink->AppendError(line) : g_logSink->AppendWarning(line);
        if (emptied) count = 0;
    } else {
        Kept &kept = KeptOf(k);
        if (kept.chars + line.size() > kKeptChars) kept = Kept{};
        kept.lines.push_back(KeptLine{line, stands});
        kept.chars += line.size() + 2;
    }
    count = int32_t(std::min<int64_t>(int64_t(count) + stands, std::numeric_limits<int32_t>::max()));
    ShowCount(k);
}

const QLocale &English() { static const QLocale l(QLocale::English, QLocale::UnitedStates); return l; }

// The log file the run was told it cannot write, so that it is told once, not for every line.
QString g_unwritableLogTold;

// A line the file would not take is not lost without a word: the first failure for a log file
// says so on the status pane and in a box, with what stands in the way; later lines of that file
// are lost quietly (the run cannot say anything the box did not).
void TellLogNotWritten(const QString &why)
{
    if (g_unwritableLogTold == strLogFile) return;
    g_unwritableLogTold = strLogFile;
    QString reason = sys::FolderNotWritableText(QFileInfo(strLogFile).absolutePath());
    if (QFileInfo::exists(strLogFile) && !QFileInfo(strLogFile).isWritable())
        reason = QStringLiteral("The file '") + strLogFile + QStringLiteral("' cannot be written by this account (") +
                 sys::AccountName() + QStringLiteral(").");
    if (reason.isEmpty()) reason = why + QLatin1Char('.');
    const QString text = QStringLiteral("The log ") + strLogFile + QStringLiteral(" cannot be written: ") + reason +
                         QStringLiteral(" What the program logs is not kept until it can be written.");
    IgnoreErrors([&] { SetStatusPaneText(QStringLiteral("The log cannot be written")); });
    IgnoreErrors([&] { vb::MsgBox(text, vb::vbOKOnly | vb::vbExclamation, QStringLiteral("Log Not Written")); });
}

// Appends the text (already holding its CR LF) to the log file, opened for this line alone (the
// conduit appends to the same file).
void AppendToFile(const QString &text)
{
    if (strLogFile.isEmpty()) return;
    QFile f(strLogFile);
    QString why;
    if (!sys::OpenFile(f, QIODevice::WriteOnly | QIODevice::Append, &why)) return TellLogNotWritten(why);
    const QByteArray bytes = text.toUtf8();
    const bool written = f.write(bytes) == bytes.size() && f.flush();
    if (!written) why = f.errorString();
    f.close();
    if (!written) TellLogNotWritten(why);
}

// "Yy-Mm-Dd Hh-Nn-Ssam/pm ddd", the stamp of backup copies and renamed disk-check logs.
void WriteLine(const QString &message);

// The line that stands for the repeats held back: the failure's text and their number, in the
// file and in the screen views, between empty lines like the failure itself. The repeats count
// now, as the view lists them.
void WriteRepeatCount(const QString &text, const Repeat &r)
{
    const QString line = text + QStringLiteral(" (repeated ") + QString::number(r.held) +
                         (r.held == 1 ? QStringLiteral(" more time)") : QStringLiteral(" more times)"));
    ListFailure(r.kind, LogTimeStamp(sys::Now()) + QStringLiteral(" - ") + line, r.held);
    AppendToFile(QStringLiteral("\r\n"));
    WriteLine(line);
    AppendToFile(QStringLiteral("\r\n"));
}

// Writes the counts of the repeats whose quiet time is over (all of them with `all`; with `only`
// just those of that kind) and forgets those failures.
void FlushRepeats(bool all, std::optional<Kind> only = std::nullopt)
{
    if (g_repeatsFile != strLogFile) {
        g_repeats.clear();
        g_repeatsFile = strLogFile;
    }
    if (g_repeats.isEmpty()) return;
    const int64_t now = sys::CurrentClock().MonotonicMs();
    std::vector<std::pair<QString, Repeat>> over;
    for (auto it = g_repeats.begin(); it != g_repeats.end();) {
        if ((!all && now - it->writtenAt < kRepeatQuietMs) || (only && it->kind != *only)) {
            ++it;
            continue;
        }
        if (it->held > 0) over.emplace_back(it.key(), *it);
        it = g_repeats.erase(it);
    }
    std::sort(over.begin(), over.end(), [](const auto &a, const auto &b) { return a.second.order < b.second.order; });
    for (const auto &[text, r] : over) WriteRepeatCount(text, r);
}

// True when the failure `text` was written less than the quiet time ago: it is then only held,
// to be counted with its repeat line. Otherwise it is remembered as written now.
bool HoldRepeat(const QString &text, Kind kind)
{
    FlushRepeats(false);
    const int64_t now = sys::CurrentClock().MonotonicMs();
    auto it = g_repeats.find(text);
    if (it != g_repeats.end()) {
        ++it->held;
        return true;
    }
    if (g_repeats.size() >= kRepeatEntries) {
        auto oldest = g_repeats.begin();
        for (auto i = g_repeats.begin(); i != g_repeats.end(); ++i)
            if (i->writtenAt < oldest->writtenAt) oldest = i;
        const Repeat r = *oldest;
        const QString oldText = oldest.key();
        g_repeats.erase(oldest);
        if (r.held > 0) WriteRepeatCount(oldText, r);
    }
    g_repeats.insert(text, Repeat{now, 0, kind, ++g_repeatOrder});
    return false;
}

QString FileTimeStamp(const QDateTime &t)
{
    const int h12 = t.time().hour() % 12 == 0 ? 12 : t.time().hour() % 12;
    return QStringLiteral("%1-%2-%3 %4-%5-%6%7 %8")
        .arg(t.date().year() % 100, 2, 10, QLatin1Char('0'))
        .arg(t.date().month(), 2, 10, QLatin1Char('0'))
        .arg(t.date().day(), 2, 10, QLatin1Char('0'))
        .arg(h12, 2, 10, QLatin1Char('0'))
        .arg(t.time().minute(), 2, 10, QLatin1Char('0'))
        .arg(t.time().second(), 2, 10, QLatin1Char('0'))
        .arg(t.time().hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm"))
        .arg(English().dayName(t.date().dayOfWeek(), QLocale::ShortFormat));
}

bool DefaultBackupFile(const QString &file, QString &backupPath)
{
    const QString folder = zModGeneral::EnsureTrailing(strBackupFolder, QStringLiteral("/"));
    const QString ext = GetExtensionPart(GetFileNamePart(file));
    const QString target = folder + GetBaseNamePart(file) + QLatin1Char('-') + FileTimeStamp(sys::Now()) + ext +
                           QStringLiteral("_backup");
    MakeDir(folder);
    const QString probe = folder + QStringLiteral("DeleteMe.tmp");
    KillFile(probe);
    IsFileLocked(probe);
    if (!FileExists(probe)) {
        LogError(QStringLiteral("Backup failed - Unable to access designated backup location: ") + strBackupFolder);
        return false;
    }
    KillFile(probe);
    // Never over an older copy: a backup made in the same second keeps its own name.
    const QString copied = CopyToNewFile(file, target);
    if (copied.isEmpty()) {
        LogError(QStringLiteral("Backup failed - Unable to access backup file: ") + target);
        return false;
    }
    backupPath = copied;
    return true;
}
} // namespace


LogSink *CurrentLogSink() { return g_logSink; }
void SetLogSink(LogSink *sink)
{
    if (sink == g_logSink) return;
    // The repeats held so far are written now, to the file and (kept) to the new views; the old
    // views are not touched, they may be gone.
    g_logSink = nullptr;
    FlushRepeats(true);
    if (!sink) {
        g_keptErrors = Kept{};
        g_keptWarnings = Kept{};
        return;
    }
    g_logSink = sink;
    // The new views list nothing yet: the counts start again with what was logged while there were
    // none.
    for (Kind k : {Kind::Error, Kind::Warning}) {
        CountOf(k) = 0;
        const Kept kept = std::exchange(KeptOf(k), Kept{});
        for (const KeptLine &l : kept.lines) ListFailure(k, l.line, l.stands);
    }
}
void SetLogWriters(LogWriters writers) { g_writers = std::move(writers); }

QString LogTimeStamp(const QDateTime &when)
{
    const QDate d = when.date();
    const QTime t = when.time();
    const int h12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    return QStringLiteral("%1 %2/%3/%4 %5:%6:%7 %8")
        .arg(English().dayName(d.dayOfWeek(), QLocale::ShortFormat))
        .arg(d.month())
        .arg(d.day())
        .arg(d.year() % 100, 2, 10, QLatin1Char('0'))
        .arg(h12)
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(t.second(), 2, 10, QLatin1Char('0'))
        .arg(t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

namespace {
void WriteLine(const QString &message)
{
    if (strLogFile.isEmpty()) return;
    const QString line = LogTimeStamp(sys::Now()) + QStringLiteral(" - ") + message;
    AppendToFile(line + QStringLiteral("\r\n"));
    if (g_logSink) g_logSink->AppendHistory(line);
}
} // namespace

void WriteLog(const QString &message)
{
    // Held repeats whose quiet time is over are counted before the next line, in time order.
    FlushRepeats(false);
    WriteLine(message);
}

void FlushRepeatedLogLines() { FlushRepeats(true); }

void LogHistory(const QString &message, bool)
{
    if (g_writers.History) return g_writers.History(message);
    WriteLog(message);
}

void LogExtended(const QString &message, bool)
{
    if (g_writers.Extended) return g_writers.Extended(message);
    if (bytExtendedLog != 0) WriteLog(message);
}

void LogBlankLine() { AppendToFile(QStringLiteral("\r\n")); }

namespace {
// A failure's line in its view, then in the file between empty lines. A repeat within the quiet
// time is only held: it counts when its repeat line is written.
void LogFailure(Kind k, const QString &text)
{
    if (HoldRepeat(text, k)) return;
    ListFailure(k, LogTimeStamp(sys::Now()) + QStringLiteral(" - ") + text, 1);
    LogBlankLine();
    WriteLine(text);
    LogBlankLine();
}

void ClearFailures(Kind k)
{
    FlushRepeats(true, k);
    KeptOf(k) = Kept{};
    if (g_logSink) {
        if (k == Kind::Error) g_logSink->ClearErrors();
        else g_logSink->ClearWarnings();
    }
    CountOf(k) = 0;
    ShowCount(k);
}
} // namespace

int64_t ErrorsLogged() { return g_errorsLogged; }

void LogError(const QString &message, bool)
{
    ++g_errorsLogged;
    if (g_writers.Error) return g_writers.Error(message);
    LogFailure(Kind::Error, QStringLiteral("*** ERROR: ") + message);
}

void LogWarning(const QString &message, bool) { LogFailure(Kind::Warning, QStringLiteral("*** Warning: ") + message); }

void ClearErrorCount() { ClearFailures(Kind::Error); }
void ClearWarningCount() { ClearFailures(Kind::Warning); }

void ClearScreenLog()
{
    FlushRepeats(true);     // the file keeps the repeats held so far; the views start afresh
    if (g_logSink) g_logSink->ClearHistory();
    ClearErrorCount();
    ClearWarningCount();
}

void DeleteLog()
{
    g_repeats.clear();      // their counts belonged to the old file
    if (!strLogFile.isEmpty() && FileExists(strLogFile)) DeleteFileOK(strLogFile);
    ClearScreenLog();
    LogHistory(QStringLiteral("Text log file and screen captures deleted.  Screen log cleared."), true);
}

void PurgeTextLog()
{
    try {
        if (!FileExists(strLogFile) || FileSize(strLogFile) < 2000000.0) return;
        LogHistory(QStringLiteral("The log file has grown large - it will be backed up and a new log file started"));
        QString backupPath;
        const bool ok = DefaultBackupFile(strLogFile, backupPath);
        if (!ok) return;
        KillFile(strLogFile);
        LogHistory(QStringLiteral("The prior log file had grown large - it was backed up to ") + backupPath +
                   QStringLiteral(" - and this new log file started"));
    } catch (const std::exception &e) {
        LogError(QStringLiteral("Error detected in PurgeTextLog - ") + QString::fromUtf8(e.what()));
    }
}

void CheckScandiskLog()
{
    try {
        if (!FileExists(strScandiskLogFile)) return;
        const QString newName = GetFolderPart(strScandiskLogFile) + QStringLiteral("Scandisk ") + FileTimeStamp(sys::Now()) +
                                QStringLiteral(".log");
        const QString intro = QStringLiteral("A scan disk has been performed on this computer.  This may indicate it was "
                                             "not shut down properly.  ");
        if (RenameFileOK(strScandiskLogFile, newName))
            LogWarning(intro + QStringLiteral("The log has been renamed to ") + newName);
        else
            LogWarning(intro + QStringLiteral("The log ") + strScandiskLogFile +
                       QStringLiteral(" could not be renamed.  Please manually delete/rename the log to avoid this warning."));
    } catch (const std::exception &e) {
        LogError(QStringLiteral("Error in CheckScandiskLog - ") + QString::fromUtf8(e.what()));
    }
}

void IndicateProperStartup()
{
    WriteINI(QStringLiteral("PgmStatus"), QStringLiteral("RunState"), vb::Variant(int32_t(1)), QStringLiteral("-"));
}

void IndicateProperShutdown()
{
    WriteINI(QStringLiteral("PgmStatus"), QStringLiteral("RunState"), vb::Variant(int32_t(0)), QStringLiteral("-"));
}

void CheckProperShutdown()
{
    try {
        const QString state = ReadINI(QStringLiteral("PgmStatus"), QStringLiteral("RunState"), QStringLiteral("0"),
                                      QStringLiteral("-"));
        // The number the text begins with; anything else counts as 0.
        if (vb::Val(state) != 0)
            LogWarning(strProgramName +
                       QStringLiteral(" was not shutdown properly.  This may indicate the computer crashed, power failure/turnoff."));
        IndicateProperStartup();
    } catch (const std::exception &e) {
        LogError(QStringLiteral("Error in CheckProperShutdown - ") + QString::fromUtf8(e.what()));
    }
}

void ResetLogState()
{
    lngErrorCount = 0;
    lngWarningCount = 0;
    g_logSink = nullptr;
    g_writers = LogWriters{};
    g_repeats.clear();
    g_keptErrors = Kept{};
    g_keptWarnings = Kept{};
    strScandiskLogFile.clear();
    g_unwritableLogTold.clear();
}

} // namespace tb
