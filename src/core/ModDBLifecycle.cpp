#include "core/ModDBLifecycle.h"

#include "core/AppServices.h"
#include "core/ModDB.h"
#include "core/ModDBFileLock.h"
#include "core/ModDBUpdate.h"
#include "core/ModMakeDatabase.h"
#include "core/ModSettings.h"
#include "core/zModGeneral.h"
#include "core/zModINI.h"
#include "core/zModLog.h"
#include "core/zModSafeFile.h"
#include "core/zModStatus.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Database.h"
#include "platform/dao/Workspace.h"
#include "platform/system/Clock.h"
#include "platform/vb/ErrorText.h"
#include "platform/vb/Interaction.h"
#include "platform/vb/VbDate.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbFormat.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <cstdlib>

namespace tb {


namespace lifecycle_detail {
bool updateAttempted = false;
bool updateInProgress = false;
} // namespace lifecycle_detail

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// This program's use of the open database file, held from OpenDB to CloseDB, so that a compact,
// update or recovery elsewhere cannot replace the file under it.
DBUseLock g_dbUse;
// How long an open waits for another workstation's maintenance operation to let go of the file.
constexpr int kUseLockWaitMs = 5000;
// A compaction rebuilds the file only when this share of its pages is free; below it a page copy
// gives the same file at a fraction of the cost.
constexpr double kRebuildFreeShare = 0.25;

QString ErrorText(const std::exception &e)
{
    if (auto *d = dynamic_cast<const dao::Error *>(&e)) return d->Description;
    if (auto *v = dynamic_cast<const vb::Error *>(&e)) return v->Description;
    return QString::fromUtf8(e.what());
}

int ErrorNumber(const std::exception &e)
{
    if (auto *d = dynamic_cast<const dao::Error *>(&e)) return d->Number;
    if (auto *v = dynamic_cast<const vb::Error *>(&e)) return v->Number;
    return 0;
}

// Lets repaint and timer events run; user input waits, so no second operation can start while
// the database is closed for this one.
void LetEventsRun()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QString BackupFolder() { return zModGeneral::EnsureTrailing(strBackupFolder, QStringLiteral("/")); }

void ReportFailure(const QString &message, const QString &title)
{
    LogError(message);
    vb::MsgBox(message, vb::vbOKOnly | vb::vbCritical, title);
}

// Another workstation writing (a long booking, the server's monthly snapshot) holds the file's
// lock for a moment; at start-up that is waited out by the retry rule as a lock met while running
// is: ten tries, two seconds apart. Any other failure is raised at once.
template <class F>
void WaitOutLock(F &&fn)
{
    DBRetryOperation operation;
    for (;;) {
        int32_t number = 0;
        QString description;
        if (CatchDBError(fn, number, description)) return;
        if (number != dao::errLocked || !DBErrorHandler(number, description)) throw dao::Error(number, description);
    }
}

// The lock did not go within the retry rule's tries: the file is in use, not damaged.
void ReportLocked(const QString &description)
{
    const QString msg = QStringLiteral("Unable to open the database.  Another workstation is writing to the database file ") +
                        strDBFile +
                        QStringLiteral(" and still holds its lock after 20 seconds.  Nothing has been changed; please "
                                       "start ") +
                        strProgramName + QStringLiteral(" again in a few moments.") + kCrLf + kCrLf + description +
                        QStringLiteral(" (") + QString::number(dao::errLocked) + QStringLiteral(")");
    LogError(msg);
    vb::MsgBox(msg, vb::vbOKOnly | vb::vbExclamation, QStringLiteral("Database Locked"));
}

// Closes the connection without touching the windows (used where OpenDB gives up).
void CloseConnection()
{
    IgnoreErrors([] { dbMain.Close(); });
    dbMain = dao::Database();
    blnDBOpen = false;
    g_dbUse.Release();
}

// A file without the version table was not made by this program: it is never updated (which
// would replace it by an empty database), only refused.
bool IsProgramDatabase()
{
    dao::Recordset rs = dbMain.OpenRecordset(QStringLiteral(
        "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'Ze18Version' COLLATE NOCASE"));
    return rs.Fields(0).Value().ToLong() > 0;
}

// The database is missing: a complete work file of a compact or recovery that was stopped before
// it could put the file in place is offered back instead of a new, empty database.
bool OfferWorkFileBack()
{
    for (const QString &work : {CompactWorkFile(), RecoveryFilePath()}) {
        if (!IsCompleteWorkFile(work)) continue;
        const QString question = QStringLiteral("The database file ") + strDBFile +
                                 QStringLiteral(" is missing, but a complete copy of it was found in ") + work +
                                 QStringLiteral(", left by a compact, update or recovery that was interrupted.") + kCrLf +
                                 kCrLf + QStringLiteral("Do you want to restore this copy as your database?");
        LogHistory(QStringLiteral("The primary database file ") + strDBFile +
                   QStringLiteral(" does not exist, but the complete work file ") + work + QStringLiteral(" was found."));
        if (vb::MsgBox(question, vb::vbYesNo | vb::vbExclamation, QStringLiteral("Missing DB File")) != vb::vbYes) {
            LogHistory(QStringLiteral("The user declined to restore ") + work);
            return false;
        }
        QString why;
        if (!ReplaceFileDurably(work, strDBFile, &why)) {
            ReportFailure(QStringLiteral("Unable to restore ") + work + QStringLiteral(" as ") + strDBFile +
                              QStringLiteral(" - ") + why,
                          QStringLiteral("Missing DB File"));
            return false;
        }
        ClearWorkFileMark(strDBFile);
        LogHistory(QStringLiteral("The database file ") + strDBFile + QStringLiteral(" was restored from ") + work);
        return true;
    }
    return false;
}

// The database opened as it is: whatever an interrupted compact, update, recovery or migration
// left beside it is older than it. A recovery file without the mark is one the update kept for
// inspection (never offered back); the reopen at the end of a running update leaves all alone.
void RemoveStaleWorkFiles()
{
    if (lifecycle_detail::updateInProgress) return;
    const struct {
        QString path;
        bool onlyWhenMarked;
    } files[] = {{CompactWorkFile(), false}, {RecoveryFilePath(), true}, {MigrationWorkFile(), false}};
    for (const auto &f : files) {
        const QString journal = f.path + QStringLiteral("-journal");
        if (!FileExists(f.path) && !FileExists(journal)) continue;
        if (f.onlyWhenMarked && FileExists(f.path) && !IsCompleteWorkFile(f.path)) continue;
        DBUseLock probe;
        if (!probe.AcquireExclusive(f.path)) continue;    // a run of another program still works on it
        IgnoreErrors([&] {
            KillFile(journal);
            KillFile(f.path);
        });
        if (!FileExists(f.path) && !FileExists(journal))
            LogHistory(QStringLiteral("Removed the work file ") + f.path + QStringLiteral(" left by an interrupted run"));
    }
    ClearWorkFileMark(strDBFile);
}

// Step 7 of the open: compares the database with the template. True when the database may be used.
bool CheckVersion()
{
    using namespace lifecycle_detail;
    int32_t versionFailure = 0;
    lngDBVersion = GetDBVersion(&versionFailure);
    // A version that could not be read for a lock is no old database: updating it would rebuild
    // a file that another workstation is writing.
    if (versionFailure == dao::errLocked) {
        ReportLocked(dao::DescriptionOf(dao::errLocked));
        return false;
    }
    lngEmptyDBVersion = GetEmptyDBVersion();

    if (lngEmptyDBVersion <= 0) {
        // Without a readable template nothing can be compared; calling it a downgrade would send
        // the user after the wrong problem.
        ReportFailure(QStringLiteral("The empty database file ") + EmptyTemplatePath() +
                          QStringLiteral(" is missing or unreadable, so the database version cannot be checked.  "
                                         "Please reinstall ") +
                          ProductName() + QStringLiteral(" or contact support for assistance."),
                      QStringLiteral("Missing Empty Database"));
        return false;
    }
    if (lngDBVersion > lngEmptyDBVersion) {
        const QString msg = QStringLiteral("You have installed an older version of ") + ProductName() +
                            QStringLiteral(" on this computer.  It may not function properly.  Please immediately "
                                           "contact support for assistance.");
        LogHistory(msg + QStringLiteral("  DB Version = ") + QString::number(lngDBVersion) +
                   QStringLiteral(", EXE DB Version = ") + QString::number(lngEmptyDBVersion));
        vb::MsgBox(msg, vb::vbOKOnly | vb::vbExclamation, QStringLiteral("Old Version Installed (downgrade)"));
        return false;
    }
    if (lngDBVersion == lngEmptyDBVersion) return true;

    LogHistory(QStringLiteral("The ") + strProgramName + QStringLiteral(" database needs to be updated.  Current version = ") +
               QString::number(lngDBVersion) + QStringLiteral(", required version = ") +
               QString::number(lngEmptyDBVersion));
    if (blnRemoteClient) {
        LogError(QStringLiteral("Database needs to be updated on the server before this client can run"));
        vb::MsgBox(QStringLiteral("The server database needs to be updated before you can continue.  Please run ") +
                       strProgramName + QStringLiteral(" on the server.") + kCrLf + kCrLf + strProgramName +
                       QStringLiteral(" will now exit."),
                   vb::vbOKOnly | vb::vbInformation, QStringLiteral("Server Update Required"));
        CloseConnection();
        Services().Terminate();
        return false;
    }
    const QString failed = QStringLiteral("Your database needs to be updated - but the updated failed.  You won't be able "
                                          "to use ") +
                           strProgramName +
                           QStringLiteral(" until this issue is corrected.  Please contact your vendor for assistance.");
    // The reopen at the end of an update lands here again when the update failed: the update that
    // is running reports it. A later open in the same run does not start a second attempt.
    if (updateInProgress) return false;
    if (updateAttempted) {
        vb::MsgBox(failed, vb::vbOKOnly | vb::vbCritical, QStringLiteral("DB Update Error"));
        return false;
    }
    updateAttempted = true;
    updateInProgress = true;
    bool ok = false;
    try {
        ok = UpdateDatabase(strDBFile);
    } catch (...) {
        updateInProgress = false;
        throw;
    }
    updateInProgress = false;
    if (!ok) {
        vb::MsgBox(failed, vb::vbOKOnly | vb::vbCritical, QStringLiteral("DB Update Error"));
        return false;
    }
    vb::MsgBox(QStringLiteral("Your database has been updated.") + kCrLf + kCrLf + strProgramName +
                   QStringLiteral(" will now exit.  Please restart to continue your work."),
               vb::vbOKOnly | vb::vbInformation, QStringLiteral("DB Update Complete"));
    CloseConnection();
    Services().Terminate();
    return false;
}

// Creates the backup folder.
void PrepareBackupFolder(QString &step)
{
    step = QStringLiteral("Making backup folder");
    StatusLogExtended(step, true);
    MakeDir(BackupFolder());
}

// A copy never replaces an older one: two copies within one second (a purged log and a scheduled
// backup, two backups) each keep their own name. Raises when no name can be claimed.
QString ClaimBackupName(const QString &name)
{
    const QString claimed = ClaimNewFile(name);
    if (claimed.isEmpty()) throw vb::Error(75, QStringLiteral("Path/File access error: ") + name);
    return claimed;
}

// A claimed name whose copy did not come about is given back.
void ReleaseBackupName(const QString &name)
{
    if (!name.isEmpty() && FileExists(name) && FileSize(name) == 0) KillFile(name);
}

// Proves the backup folder can be written by creating and deleting a probe file.
bool ProbeBackupFolder(QString &step)
{
    const QString probe = BackupFolder() + QStringLiteral("DeleteMe.tmp");
    step = QStringLiteral("Testing Backup Folder Access");
    StatusLogExtended(step, true);
    KillFile(probe);
    IsFileLocked(probe);
    LetEventsRun();
    if (!FileExists(probe)) return false;
    KillFile(probe);
    return true;
}

} // namespace

QString ProductName() { return QStringLiteral("Tallybay Pro"); }

QString EmptyTemplatePath() { return strDBFile + QStringLiteral("_empty"); }

QString MigrationWorkFile()
{
    return QFileInfo(strDBFile).absolutePath() + QStringLiteral("/Migrate.mdb");
}

QString CompactWorkFile()
{
    return zModGeneral::EnsureTrailing(strAppPath, QStringLiteral("/")) + QStringLiteral("compact.mdb");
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
        if (!ProbeBackupFolder(step)) {
            LogError(QStringLiteral("Backup failed - Unable to access designated backup location: ") + strBackupFolder);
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
        LogError(QStringLiteral("Backup failed - ") + step + QStringLiteral(" - ") + ErrorText(e));
        return false;
    }
}

bool OpenDB(bool checkVersion)
{
    if (blnDBOpen) return true;
    bool result = false;
    try {
        // A database made or restored by this open leaves the work files alone: the user may have
        // declined one of them.
        const bool existed = FileExists(strDBFile);
        if (!existed) OfferWorkFileBack();
        if (!FileExists(strDBFile)) {
            LogHistory(QStringLiteral("The primary database file ") + strDBFile +
                       QStringLiteral(" does not exist.  Copying from empty database."));
            if (MakeDatabase(strDBFile))
                LogHistory(QStringLiteral("Database copied successfully as ") + strDBFile);
            else
                ReportFailure(QStringLiteral("Unable to copy the empty database file to ") + strDBFile,
                              QStringLiteral("Missing DB File or Copy Error"));
        }
        if (!FileExists(strDBFile)) {
            ReportFailure(QStringLiteral("The database file is missing.  File = ") + strDBFile,
                          QStringLiteral("Missing DB File"));
            return false;
        }
        LogExtended(QStringLiteral("Opening the database file ") + strDBFile);
        if (!g_dbUse.AcquireShared(strDBFile, kUseLockWaitMs)) {
            ReportFailure(QStringLiteral("The database file ") + strDBFile +
                              QStringLiteral(" is being compacted, updated or recovered by another workstation.  Please "
                                             "try again when that has finished."),
                          QStringLiteral("Database In Use"));
            return false;
        }
        wsMain = &dao::DefaultWorkspace();
        bool programDatabase = false;
        WaitOutLock([&] {
            dbMain = wsMain->OpenDatabase(strDBFile);
            programDatabase = IsProgramDatabase();
        });
        if (!programDatabase) {
            ReportFailure(QStringLiteral("The file ") + strDBFile + QStringLiteral(" is not a ") + ProductName() +
                              QStringLiteral(" database (it has no version table), so it was not opened and has not been "
                                             "changed.  Please check the database file setting or contact support for "
                                             "assistance."),
                          QStringLiteral("Not a Tallybay Database"));
            CloseConnection();
            return false;
        }
        LogHistory(QStringLiteral("Database opened successfully"));
        blnDBOpen = true;
        if (existed) RemoveStaleWorkFiles();
        result = checkVersion ? CheckVersion() : true;
    } catch (const std::exception &e) {
        if (ErrorNumber(e) == dao::errLocked) {
            ReportLocked(ErrorText(e));
            CloseConnection();
            return false;
        }
        const QString msg = QStringLiteral("Unable to open the database.") +
                            QStringLiteral("Your database file may be corrupted.  Try using the Tools -> RepairDB pull "
                                           "down menu option to correct this problem.") +
                            kCrLf + kCrLf + ErrorText(e) + QStringLiteral(" (") + QString::number(ErrorNumber(e)) +
                            QStringLiteral(")");
        LogError(msg);
        vb::MsgBox(msg, vb::vbOKOnly | vb::vbCritical, QStringLiteral("Database Error"));
        result = false;
    }
    // A caller that got false must not find a half-usable connection behind it.
    if (!result) CloseConnection();
    return result;
}

void CloseDB()
{
    // Closing must always reach the connection, whatever a window does while it unloads.
    IgnoreErrors([] { Services().UnloadAllForms(QString()); });
    CloseConnection();
}

namespace {

// The backup of BackupDB. A checked copy goes through the database engine; a raw copy takes the
// file's bytes as they are, so a file the engine calls damaged can still be kept before its
// recovery (the recovery holds the file to itself while it copies).
bool BackupDatabaseFile(const QString &dbPath, QString &backupPath, bool raw)
{
    bool result = false;
    QString step;
    QString backupName;
    try {
        zModStatus::StatusLog(QStringLiteral("Starting Database Backup of ") + dbPath, true);
        CloseDB();
        PrepareBackupFolder(step);
        if (!ProbeBackupFolder(step)) {
            ReportFailure(QStringLiteral("Backup failed - Unable to access designated backup location: ") + strBackupFolder,
                          QStringLiteral("Backup Failed"));
            return false;
        }
        step = QStringLiteral("Copying DB to backup folder");
        StatusLogExtended(step, true);
        if (raw) {
            const QString wanted = BackupFileName(dbPath, sys::Now());
            const QString copied = CopyToNewFile(dbPath, wanted);
            backupName = copied.isEmpty() ? wanted : copied;
            if (copied.isEmpty()) {
                ReportFailure(QStringLiteral("Backup failed - unable to access backup file: ") + backupName,
                              QStringLiteral("Backup Failed"));
                return false;
            }
        } else {
            backupName = ClaimBackupName(BackupFileName(dbPath, sys::Now()));
            // The online backup gives a consistent copy even while another workstation writes; a
            // plain file copy could catch the file half-way through a transaction.
            dao::BackupDatabase(dbPath, backupName);
        }
        if (!FileExists(backupName)) {
            ReportFailure(QStringLiteral("Backup failed - unable to access backup file: ") + backupName,
                          QStringLiteral("Backup Failed"));
            return false;
        }
        backupPath = backupName;
        zModStatus::StatusLog(QStringLiteral("Completed Database Backup"), true);
        result = true;
        QString ignored;
        zModStatus::StatusLog(QStringLiteral("Copying INI to backup folder"), true);
        BackupOneFile(strINIFile, ignored);
        zModStatus::StatusLog(QStringLiteral("Copying LOG to backup folder"), true);
        BackupOneFile(strLogFile, ignored);
    } catch (const std::exception &e) {
        if (!result) ReleaseBackupName(backupName);
        const QString msg = QStringLiteral("Database backup failed - ") + step + QStringLiteral(" - ") + ErrorText(e);
        LogError(msg);
        vb::MsgBox(msg, vb::vbOKOnly | vb::vbCritical, QStringLiteral("DB Backup Failed"));
    }
    return result;
}

} // namespace

bool BackupDB(const QString &dbPath, QString &backupPath) { return BackupDatabaseFile(dbPath, backupPath, false); }

bool BackupDBForRecovery(const QString &dbPath, QString &backupPath) { return BackupDatabaseFile(dbPath, backupPath, true); }

bool RepairCompactDB(const QString &dbPath, QString &backupPath)
{
    bool result = false;
    QString step = QStringLiteral("Starting Database Repair/Compact");
    QString backupName;
    const QString title = QStringLiteral("Compact Failed");
    ExclusiveDatabase exclusive;
    auto restoreIfLost = [&] {
        if (!FileExists(dbPath) && !backupName.isEmpty() && FileExists(backupName)) {
            step = QStringLiteral("Restoring backup file since compact failed");
            CopyFileOK(backupName, dbPath);
        }
    };
    try {
        zModStatus::StatusLog(step, true);
        CloseDB();
        const QString work = CompactWorkFile();
        PrepareBackupFolder(step);
        step = QStringLiteral("Deleting temp compact file");
        StatusLogExtended(step, true);
        KillFile(work);
        if (!ProbeBackupFolder(step)) {
            backupName.clear();
            ReportFailure(QStringLiteral("Compact failed - Unable to access designated backup location: ") + strBackupFolder,
                          title);
        } else {
            step = QStringLiteral("Copying DB to backup folder");
            StatusLogExtended(step, true);
            backupName = ClaimBackupName(BackupFileName(dbPath, sys::Now()));
            try {
                dao::BackupDatabase(dbPath, backupName);
            } catch (...) {
                ReleaseBackupName(backupName);
                backupName.clear();
                throw;
            }
            if (!FileExists(backupName)) {
                ReportFailure(QStringLiteral("Compact failed - Unable to access backup file: ") + backupName, title);
                backupName.clear();
            } else {
                backupPath = backupName;
                step = QStringLiteral("Compacting database & checking DB integrity");
                zModStatus::StatusLog(step, true);
                // From here to the replace the file is this program's alone: another workstation
                // that has it open makes this fail ("file already in use") before anything changes,
                // and nobody can book a row that the replace would then lose.
                exclusive.Take(dbPath);
                exclusive.CompactInto(work, kRebuildFreeShare);
                MarkWorkFileComplete(work);
                if (!FileExists(work)) {
                    ReportFailure(QStringLiteral("Compact failed - ") + step +
                                      QStringLiteral(" - compacted temp database file not found.  ") + work,
                                  title);
                } else {
                    // The compacted file goes over the old one in one rename, after it is on disk:
                    // at every moment one whole database stands at the path.
                    step = QStringLiteral("Renaming Compacted DB");
                    QString why;
                    if (ReplaceFileDurably(work, dbPath, &why)) {
                        exclusive.Release();
                        ClearWorkFileMark(dbPath);
                        zModStatus::StatusLog(QStringLiteral("Completed Database Repair/Compact"), true);
                        result = true;
                    } else {
                        ReportFailure(QStringLiteral("Compact failed - ") + step + QStringLiteral(" - ") + why, title);
                    }
                }
            }
        }
    } catch (const std::exception &e) {
        ReportFailure(QStringLiteral("Compact failed - ") + step + QStringLiteral(" - ") + ErrorText(e), title);
        result = false;
        restoreIfLost();
    }
    exclusive.Release();
    OpenDB(true);
    return result;
}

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
        LogError(QStringLiteral("Error in ScheduledBackup - ") + ErrorText(e));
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
        LogError(QStringLiteral("Error in DeleteOldBackups - ") + current + QStringLiteral(" - ") + ErrorText(e));
    }
}

QString SelectDatabaseFile(const QString &initialFile, bool &cancelled)
{
    // A file box that fails counts as cancelled.
    const QString chosen = IgnoreErrorsOr(QString(), [&] {
        vb::PromptHandler *h = vb::CurrentPromptHandler();
        return h ? h->OpenFileName(QStringLiteral("Select File"), initialFile,
                                   QStringLiteral("Jet Access (*.MDB *.mdb);;Jet Backup (*.MDB_backup *.mdb_backup);;"
                                                  "All Files (*)"))
                 : QString();
    });
    if (chosen.isEmpty()) {
        cancelled = true;
        return initialFile;
    }
    return chosen;
}

void ResetLifecycleState()
{
    lifecycle_detail::updateAttempted = false;
    lifecycle_detail::updateInProgress = false;
    lngDBVersion = 0;
    lngEmptyDBVersion = 0;
}

} // namespace tb
