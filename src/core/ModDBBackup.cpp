#include "core/ModDBBackup.h"

#include "core/AppServices.h"
#include "core/ModDB.h"
#include "core/ModDBFileLock.h"
#include "core/ModDBLifecycle.h"
#include "core/ModSettings.h"
#include "core/SqliteFileHeader.h"
#include "core/zModGeneral.h"
#include "core/zModINI.h"
#include "core/zModLog.h"
#include "core/zModSafeFile.h"
#include "core/zModStatus.h"
#include "core/ErrorTrap.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Database.h"
#include "platform/system/Clock.h"
#include "platform/vb/ErrorText.h"
#include "platform/vb/Interaction.h"
#include "platform/vb/VbDate.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <cstdlib>
#include <memory>

namespace tb {

namespace {

QString BackupFolder() { return zModGeneral::EnsureTrailing(strBackupFolder, QStringLiteral("/")); }

// Whether the last database backup had to copy the file's bytes because the engine could not read it.
bool g_lastBackupWasByteCopy = false;

} // namespace

void ReportFailure(const QString &message, const QString &title)
{
    LogError(message);
    vb::MsgBox(message, vb::vbOKOnly | vb::vbCritical, title);
}

// The engine cannot read the file as a database: damaged pages, a cut-off file, junk.
bool IsDamagedError(const std::exception &e)
{
    const int n = ErrorNumber(e);
    return n == dao::errCorrupt || n == dao::errUnrecognizedFormat;
}

// What interrupted backups left in the backup folder: work files of copies that never got their
// name (unless a running backup still writes one), and the empty placeholders of older releases.
void RemoveStaleBackupFiles()
{
    const QFileInfoList files = QDir(BackupFolder()).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo &fi : files) {
        const QString name = fi.fileName();
        const bool part = IsPartFileName(name) && name.contains(QLatin1String("_backup"), Qt::CaseInsensitive);
        const bool emptyClaim = IsBackupCopyName(name) && fi.size() == 0;
        if (!part && !emptyClaim) continue;
        if (part) {
            QString owner = fi.absoluteFilePath();
            if (owner.endsWith(QLatin1String("-journal"))) owner.chop(8);
            DBUseLock probe;
            if (!probe.AcquireExclusive(owner)) continue;    // a backup is writing it now
        }
        IgnoreErrors([&] { KillFile(fi.absoluteFilePath()); });
        if (!FileExists(fi.absoluteFilePath()))
            LogHistory(QStringLiteral("Removed ") + fi.absoluteFilePath() + QStringLiteral(" left by an interrupted backup"));
    }
}

// Creates the backup folder and clears what interrupted backups left in it.
void PrepareBackupFolder(QString &step)
{
    step = QStringLiteral("Making backup folder");
    StatusLogExtended(step, true);
    MakeDir(BackupFolder());
    IgnoreErrors(RemoveStaleBackupFiles);
}

// Proves the backup folder can be written by creating and deleting a probe file. Empty when it
// can, else what stands in the way (a read-only folder is named as such).
QString ProbeBackupFolder(QString &step)
{
    const QString probe = BackupFolder() + QStringLiteral("DeleteMe.tmp");
    step = QStringLiteral("Testing Backup Folder Access");
    StatusLogExtended(step, true);
    const QString blocked = QStringLiteral("Unable to access designated backup location: ") + strBackupFolder;
    const QString readOnly = QFileInfo(BackupFolder()).isDir() ? ReadOnlyFolderText(BackupFolder()) : QString();
    if (!readOnly.isEmpty()) return blocked + QStringLiteral("  ") + readOnly;
    KillFile(probe);
    IsFileLocked(probe);
    LetEventsRun();
    if (!FileExists(probe)) return blocked;
    KillFile(probe);
    return QString();
}

namespace {

// A backup that meets another workstation in the middle of a write waits for it, painted, the
// status pane saying so. Past the retry rule's 21 seconds the status window says it still waits
// and offers Cancel, which stops the wait (the copy then goes on under its read lock alone, as at
// the wait's own end).
constexpr int64_t kSayStillWaitingMs = 21000;

class WaitForWriters {
public:
    ~WaitForWriters()
    {
        if (said_) SetStatusPaneText(StatusShown() ? QStringLiteral("Working, please wait...") : QStringLiteral("Ready"));
    }
    bool GoOn(int64_t waitedMs)
    {
        if (!said_) {
            said_ = true;
            SetStatusPaneText(QStringLiteral("Waiting for another workstation ..."));
        }
        if (waitedMs >= kSayStillWaitingMs && !cancellable_) {
            cancellable_ = std::make_unique<StatusCancellable>();
            zModStatus::StatusLog(QStringLiteral("The backup is still waiting for another workstation to finish writing - "
                                                 "press Cancel to stop waiting"),
                                  true);
        }
        KeepStatusPainted();
        return !(cancellable_ && StatusCancelRequested());
    }

private:
    bool said_ = false;
    std::unique_ptr<StatusCancellable> cancellable_;
};

} // namespace

// The database's copy in the backup folder, given its backup name only once it is complete and
// synced. Through the engine (a consistent copy even while another workstation writes; a plain
// copy could catch the file half-way through a transaction), or, when `raw` or when the engine
// cannot read the file, as its bytes. Raises on failure and leaves nothing behind.
QString MakeDatabaseBackup(const QString &dbPath, bool raw)
{
    g_lastBackupWasByteCopy = false;
    const QString wanted = BackupFileName(dbPath, sys::Now());
    if (!raw) {
        if (!FileExists(dbPath)) throw vb::Error(vb::errFileNotFound, QStringLiteral("File not found: ") + dbPath);
        // A workstation killed mid-commit left its journal: the engine's read-only copy could not
        // play it back and would fail as "read-only"; it is played back first, as an open would.
        SettleJournal(dbPath);
        NewFile copy;
        QString why;
        if (!copy.Create(wanted, &why)) throw vb::Error(vb::errPathFileAccess, QStringLiteral("Path/File access error: ") + why);
        try {
            // Other workstations see the mark and wait for the copy to end rather than fail.
            const BackupMark running(dbPath);
            WaitForWriters waiting;
            dao::BackupDatabaseInto(dbPath, copy.PartPath(), [] { KeepStatusPainted(); },
                                    [&](int64_t waitedMs) { return waiting.GoOn(waitedMs); });
            const QString name = copy.Publish(&why);
            if (name.isEmpty()) throw vb::Error(vb::errPathFileAccess, QStringLiteral("Path/File access error: ") + why);
            return name;
        } catch (const std::exception &e) {
            copy.Discard();
            if (!IsDamagedError(e)) throw;
            LogError(QStringLiteral("The database ") + dbPath + QStringLiteral(" cannot be read by the database engine (") +
                     ErrorDescription(e) + QStringLiteral(") - it is damaged, so its bytes are copied to the backup folder as they are"));
        }
    }
    QString why;
    const QString name = CopyToNewFile(dbPath, wanted, &why);
    if (name.isEmpty()) throw vb::Error(vb::errPathFileAccess, QStringLiteral("Path/File access error: ") + why);
    g_lastBackupWasByteCopy = !raw;
    return name;
}

bool LastBackupWasByteCopy() { return g_lastBackupWasByteCopy; }

QString BackupFileBeforeReplace(const QString &file, QString &why)
{
    QString step;
    try {
        PrepareBackupFolder(step);
        const QString blocked = ProbeBackupFolder(step);
        if (!blocked.isEmpty()) {
            why = blocked;
            return QString();
        }
        QFile f(file);
        const bool database = f.open(QIODevice::ReadOnly) && f.read(sizeof sqlite_header::kMagic).startsWith(sqlite_header::kMagic);
        f.close();
        if (database) return MakeDatabaseBackup(file, false);
        const QString copied = CopyToNewFile(file, BackupFileName(file, sys::Now()), &why);
        return copied;
    } catch (const std::exception &e) {
        why = step + QStringLiteral(" - ") + ErrorDescription(e);
        return QString();
    }
}

QString BackupTimeStamp(const QDateTime &when)
{
    const QDate d = when.date();
    const QTime t = when.time();
    const int h12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    return two(d.year() % 100) + QLatin1Char('-') + two(d.month()) + QLatin1Char('-') + two(d.day()) +
           QLatin1Char(' ') + two(h12) + QLatin1Char('-') + two(t.minute()) + QLatin1Char('-') + two(t.second()) +
           (t.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm")) + QLatin1Char(' ') +
           english.dayName(d.dayOfWeek(), QLocale::ShortFormat);
}

QString BackupFileName(const QString &file, const QDateTime &when)
{
    const QString name = GetFileNamePart(file);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot < 0 ? QString() : name.mid(dot).trimmed();
    return BackupFolder() + GetBaseNamePart(file) + QLatin1Char('-') + BackupTimeStamp(when) + ext +
           QStringLiteral("_backup");
}

bool IsBackupCopyName(const QString &fileName)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^.+-\d\d-\d\d-\d\d \d\d-\d\d-\d\d[ap]m \S+?(\.[^.]*)?_backup$)"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern.match(fileName).hasMatch();
}

bool BackupOneFile(const QString &file, QString &backupPath)
{
    QString step;
    try {
        zModStatus::StatusLog(QStringLiteral("Backing up file ") + file, true);
        PrepareBackupFolder(step);
        const QString blocked = ProbeBackupFolder(step);
        if (!blocked.isEmpty()) {
            LogError(QStringLiteral("Backup failed - ") + blocked);
            return false;
        }
        step = QStringLiteral("Copying file to backup folder");
        StatusLogExtended(step, true);
        const QString wanted = BackupFileName(file, sys::Now());
        const QString copied = CopyToNewFile(file, wanted);
        const QString target = copied.isEmpty() ? wanted : copied;
        if (copied.isEmpty()) {
            LogError(QStringLiteral("Backup failed - Unable to access backup file: ") + target);
            return false;
        }
        backupPath = target;
        zModStatus::StatusLog(QStringLiteral("Completed File Backup"), true);
        return true;
    } catch (const std::exception &e) {
        LogError(QStringLiteral("Backup failed - ") + step + QStringLiteral(" - ") + ErrorDescription(e));
        return false;
    }
}

namespace {

// The backup of BackupDB. A checked copy goes through the database engine; a raw copy takes the
// file's bytes as they are, so a file the engine calls damaged can still be kept before its
// recovery (the recovery holds the file to itself while it copies). A checked copy of a file the
// engine cannot read falls back to its bytes, and says so.
bool BackupDatabaseFile(const QString &dbPath, QString &backupPath, bool raw)
{
    bool result = false;
    QString step;
    try {
        zModStatus::StatusLog(QStringLiteral("Starting Database Backup of ") + dbPath, true);
        CloseDB();
        PrepareBackupFolder(step);
        const QString blocked = ProbeBackupFolder(step);
        if (!blocked.isEmpty()) {
            ReportFailure(QStringLiteral("Backup failed - ") + blocked, QStringLiteral("Backup Failed"));
            return false;
        }
        step = QStringLiteral("Copying DB to backup folder");
        StatusLogExtended(step, true);
        backupPath = MakeDatabaseBackup(dbPath, raw);
        if (LastBackupWasByteCopy())
            zModStatus::StatusLog(QStringLiteral("The database is damaged - its bytes were copied as they are to ") + backupPath,
                                  true);
        zModStatus::StatusLog(QStringLiteral("Completed Database Backup"), true);
        result = true;
        QString ignored;
        zModStatus::StatusLog(QStringLiteral("Copying INI to backup folder"), true);
        BackupOneFile(strINIFile, ignored);
        zModStatus::StatusLog(QStringLiteral("Copying LOG to backup folder"), true);
        BackupOneFile(strLogFile, ignored);
    } catch (const std::exception &e) {
        ReportFailure(QStringLiteral("Database backup failed - ") + step + QStringLiteral(" - ") + ErrorDescription(e),
                      QStringLiteral("DB Backup Failed"));
    }
    return result;
}

} // namespace

bool BackupDB(const QString &dbPath, QString &backupPath) { return BackupDatabaseFile(dbPath, backupPath, false); }

bool BackupDBForRecovery(const QString &dbPath, QString &backupPath) { return BackupDatabaseFile(dbPath, backupPath, true); }

void ScheduledBackup(int32_t hours)
{
    try {
        if (!FileExists(strDBFile)) {
            HideStatus();
            return;
        }
        if (blnRemoteClient) return;
        const QString last = ReadINI(QStringLiteral("Backup"), QStringLiteral("LastBackup"), QString(), QStringLiteral("-"));
        const QDateTime now = sys::Now();
        QDateTime lastTime;
        if (!last.isEmpty() && vb::ParseDateText(last, &lastTime) &&
            std::llabs(vb::DateDiff(QStringLiteral("h"), lastTime, now)) < hours) {
            HideStatus();
            return;
        }
        // A window whose work the user keeps puts the backup off to the next start.
        if (!Services().AskWindowsBeforeClosing()) return;
        DeleteOldBackups(30);
        LogHistory(QStringLiteral("Performing a scheduled backup"));
        ShowStatus(QStringLiteral("Please wait while a backup is made of your data..."), QString(), QString());
        QString backupPath;
        // Recorded only once the copy exists: a failed backup is tried again at the next start.
        if (BackupDB(strDBFile, backupPath))
            WriteINI(QStringLiteral("Backup"), QStringLiteral("LastBackup"),
                     vb::Format(vb::Variant(now), QStringLiteral("General Date")), QStringLiteral("-"));
        Wait(3);
        HideStatus();
    } catch (const std::exception &e) {
        LogError(QStringLiteral("Error in ScheduledBackup - ") + ErrorDescription(e));
        HideStatus();
    }
}

void DeleteOldBackups(int16_t days)
{
    constexpr int kMaxPerRun = 299;
    QString current;
    try {
        const QDateTime cutoff = vb::DateAdd(QStringLiteral("d"), -double(days), sys::Now());
        // Only the program's own backup copies: the folder is the user's choice and may hold
        // anything else.
        const QFileInfoList files = QDir(BackupFolder()).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
        QStringList doomed;
        for (const QFileInfo &fi : files) {
            current = fi.absoluteFilePath();
            if (!IsBackupCopyName(fi.fileName())) continue;
            if (fi.lastModified() < cutoff) {
                doomed << current;
                if (doomed.size() == kMaxPerRun) break;
            }
        }
        current.clear();
        if (doomed.isEmpty()) return;
        LogHistory(QStringLiteral("Deleting old backup files more than ") + QString::number(days) +
                   QStringLiteral(" days old (prior to ") + vb::Format(vb::Variant(cutoff), QStringLiteral("General Date")) +
                   QStringLiteral(")"));
        for (const QString &path : doomed) {
            current = path;
            LogHistory(QStringLiteral("Deleting backup file ") + path);
            KillFile(path);
        }
    } catch (const std::exception &e) {
        LogError(QStringLiteral("Error in DeleteOldBackups - ") + current + QStringLiteral(" - ") + ErrorDescription(e));
    }
}

} // namespace tb
