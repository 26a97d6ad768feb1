#include "core/ModDBLifecycle.h"

#include "core/AppServices.h"
#include "core/DatabaseClaim.h"
#include "core/ModDB.h"
#include "core/ModDBBackup.h"
#include "core/ModDBFileLock.h"
#include "core/ModDBRecovery.h"
#include "core/ModDBRestore.h"
#include "core/ModDBUpdate.h"
#include "core/ModDBVersion.h"
#include "core/ModMakeDatabase.h"
#include "core/ModSettings.h"
#include "core/zModGeneral.h"
#include "core/zModINI.h"
#include "core/zModLog.h"
#include "core/zModSafeFile.h"
#include "core/zModStatus.h"
#include "core/ErrorTrap.h"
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
#include <QFile>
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

// This program's use of the open database file, held from OpenDB to CloseDB, so that a compact,
// update or recovery elsewhere cannot replace the file under it.
DBUseLock g_dbUse;
// How long an open waits for another workstation's maintenance operation to let go of the file.
constexpr int kUseLockWaitMs = 5000;

// Why the database is not open: the first failure the last open that failed reported.
QString g_notOpenReason;
// The failure of the open running now.
QString g_callReason;
// While a tool reopens the database (ReopenDB): the open's failure goes here, not to a box of its
// own, and the reopen says it in one box.
QString *g_quietReason = nullptr;
// The open ended the program (after an update, or a client whose server must update first).
bool g_openEnded = false;

// A failure of the open: its box, unless a tool's reopen says it in its own.
void OpenFailureBox(const QString &message, int icon, const QString &title)
{
    if (g_callReason.isEmpty()) g_callReason = message;
    if (g_quietReason) {
        if (g_quietReason->isEmpty()) *g_quietReason = message;
        return;
    }
    vb::MsgBox(message, vb::vbOKOnly | icon, title);
}

void ReportOpenFailure(const QString &message, const QString &title)
{
    LogError(message);
    OpenFailureBox(message, vb::vbCritical, title);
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
    OpenFailureBox(msg, vb::vbExclamation, QStringLiteral("Database Locked"));
}

// A database that cannot be written is told once a run, with its path, as soon as it is open and
// before anything tries to save (the monthly snapshot at start-up is the first).
void ReportReadOnlyDatabase()
{
    static QString reported;
    const QString readOnly = ReadOnlyText(strDBFile);
    if (readOnly.isEmpty() || reported == strDBFile) return;
    reported = strDBFile;
    const QString msg = QStringLiteral("The database file ") + strDBFile + QStringLiteral(" cannot be written: ") + readOnly +
                        QStringLiteral("  Nothing can be saved until it is made writable.");
    LogError(msg);
    vb::MsgBox(msg, vb::vbOKOnly | vb::vbExclamation, QStringLiteral("Database Read-Only"));
}

// This program's use of the file; while another workstation's tool holds it, waited for a moment
// with the windows painted and the status pane saying so.
bool TakeProgramUse()
{
    sys::Clock &clock = sys::CurrentClock();
    const int64_t start = clock.MonotonicMs();
    bool said = false;
    for (;;) {
        const bool taken = g_dbUse.AcquireShared(strDBFile, 0);
        if (taken || clock.MonotonicMs() - start >= kUseLockWaitMs) {
            if (said) SetStatusPaneText(StatusShown() ? QStringLiteral("Working, please wait...") : QStringLiteral("Ready"));
            return taken;
        }
        if (!said) SetStatusPaneText(QStringLiteral("Waiting for another workstation ..."));
        said = true;
        KeepStatusPainted();
        clock.SleepMs(50);
    }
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

// The database is missing: a complete work file of a compact, recovery or restore that was stopped
// before it could put the file in place is offered back instead of a new, empty database.
bool OfferWorkFileBack()
{
    const QString restoring = RestoreWorkFile(strDBFile);
    for (const QString &work : {CompactWorkFile(), RecoveryFilePath(), restoring}) {
        // A restore's copy gets its name only once it is whole; it carries no mark of its own.
        if (work == restoring ? !IsWholeProgramDatabase(work) : !IsCompleteWorkFile(work)) continue;
        const QString question = QStringLiteral("The database file ") + strDBFile +
                                 QStringLiteral(" is missing, but a complete copy of it was found in ") + work +
                                 QStringLiteral(", left by a compact, update, recovery or restore that was interrupted.") +
                                 kCrLf + kCrLf + QStringLiteral("Do you want to restore this copy as your database?");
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

// A restore stopped after its copy was complete but before it took the database's place: the user
// asked for that copy, so it is offered once more; declined, it is removed.
void OfferInterruptedRestore()
{
    const QString work = RestoreWorkFile(strDBFile);
    if (!FileExists(work) || !IsWholeProgramDatabase(work)) return;
    DBUseLock held;
    if (!held.AcquireExclusive(strDBFile)) return;    // another workstation has the database open
    LogHistory(QStringLiteral("An interrupted restore left the complete copy ") + work);
    const QString question = QStringLiteral("A restore of the database file ") + strDBFile +
                             QStringLiteral(" was interrupted before it was finished.  The restored copy ") + work +
                             QStringLiteral(" is complete.") + kCrLf + kCrLf +
                             QStringLiteral("Do you want to use the restored copy as your database now?");
    if (vb::MsgBox(question, vb::vbYesNo | vb::vbExclamation, QStringLiteral("Restore Interrupted")) != vb::vbYes) {
        LogHistory(QStringLiteral("The user declined the interrupted restore - removed ") + work);
        KillFile(work);
        return;
    }
    QString why;
    if (ReplaceFileDurably(work, strDBFile, &why))
        LogHistory(QStringLiteral("The database file ") + strDBFile + QStringLiteral(" was restored from ") + work);
    else
        ReportFailure(QStringLiteral("Unable to restore ") + work + QStringLiteral(" as ") + strDBFile +
                          QStringLiteral(" - ") + why + QStringLiteral("  The database has been left unchanged."),
                      QStringLiteral("Restore Failed"));
}


// The database opened as it is: whatever an interrupted compact, update, recovery, restore or
// migration left beside it is older than it. Only a recovery file the update kept for inspection
// stays; the reopen at the end of a running update leaves all alone.
void RemoveStaleWorkFiles()
{
    if (lifecycle_detail::updateInProgress) return;
    const QString recovery = RecoveryFilePath();
    const struct {
        QString path;
        bool keepWhenKept;
    } files[] = {{CompactWorkFile(), false},
                 {recovery, true},
                 {recovery + QStringLiteral(".source"), false},
                 {PartFileName(recovery), false},
                 {PartFileName(ReplaceTarget(strDBFile)), false},
                 {MigrationWorkFile(), false},
                 {PartFileName(RestoreWorkFile(strDBFile)), false}};
    for (const auto &f : files) {
        const QString journal = f.path + QStringLiteral("-journal");
        if (!FileExists(f.path) && !FileExists(journal)) continue;
        if (f.keepWhenKept && IsKeptWorkFile(f.path)) continue;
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
    IgnoreErrors(RemoveStaleBackupFiles);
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
        ReportOpenFailure(QStringLiteral("The empty database file ") + EmptyTemplatePath() +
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
        OpenFailureBox(msg, vb::vbExclamation, QStringLiteral("Old Version Installed (downgrade)"));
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
        g_openEnded = true;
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
        OpenFailureBox(failed, vb::vbCritical, QStringLiteral("DB Update Error"));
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
        OpenFailureBox(failed, vb::vbCritical, QStringLiteral("DB Update Error"));
        return false;
    }
    vb::MsgBox(QStringLiteral("Your database has been updated.") + kCrLf + kCrLf + strProgramName +
                   QStringLiteral(" will now exit.  Please restart to continue your work."),
               vb::vbOKOnly | vb::vbInformation, QStringLiteral("DB Update Complete"));
    CloseConnection();
    g_openEnded = true;
    Services().Terminate();
    return false;
}


} // namespace


QString DamagedDatabaseAdvice()
{
    return QStringLiteral("Your database file is damaged.  Use the Tools -> Recover Database pull down menu option to "
                          "recover the data that can still be read.");
}


QString ProductName() { return QStringLiteral("Tallybay Pro"); }

QString EmptyTemplatePath() { return strDBFile + QStringLiteral("_empty"); }

QString MigrationWorkFile()
{
    return QFileInfo(ReplaceTarget(strDBFile)).absolutePath() + QStringLiteral("/Migrate.mdb");
}

QString CompactWorkFile()
{
    return zModGeneral::EnsureTrailing(strAppPath, QStringLiteral("/")) + QStringLiteral("compact.mdb");
}


namespace {

bool OpenOnce(bool checkVersion)
{
    bool result = false;
    try {
        // A FIFO would keep the open waiting for ever, and a device or folder is no database: either
        // is named before anything opens it (and is never replaced by a new database).
        const QString notRegular = NotRegularFileText(strDBFile);
        if (!notRegular.isEmpty()) {
            ReportOpenFailure(QStringLiteral("Unable to open the database.  ") + notRegular +
                              QStringLiteral("  Please check the database file setting."),
                          QStringLiteral("Database Error"));
            return false;
        }
        // A database made or restored by this open leaves the work files alone: the user may have
        // declined one of them.
        const bool existed = FileExists(strDBFile);
        if (existed) OfferInterruptedRestore();
        else OfferWorkFileBack();
        if (!FileExists(strDBFile)) {
            LogHistory(QStringLiteral("The primary database file ") + strDBFile +
                       QStringLiteral(" does not exist.  Copying from empty database."));
            if (MakeDatabase(strDBFile))
                LogHistory(QStringLiteral("Database copied successfully as ") + strDBFile);
            else
                ReportOpenFailure(QStringLiteral("Unable to copy the empty database file to ") + strDBFile,
                              QStringLiteral("Missing DB File or Copy Error"));
        }
        if (!FileExists(strDBFile)) {
            ReportOpenFailure(QStringLiteral("The database file is missing.  File = ") + strDBFile,
                          QStringLiteral("Missing DB File"));
            return false;
        }
        LogExtended(QStringLiteral("Opening the database file ") + strDBFile);
        // A tool's claim on the file becomes this program's use of it in one step (DatabaseClaim.h).
        const int claimed = DatabaseClaim::HandOverAsShared(strDBFile);
        if (claimed >= 0) g_dbUse.Attach(claimed);
        if (claimed < 0 && !TakeProgramUse()) {
            ReportOpenFailure(QStringLiteral("The database file ") + strDBFile +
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
            ReportOpenFailure(QStringLiteral("The file ") + strDBFile + QStringLiteral(" is not a ") + ProductName() +
                              QStringLiteral(" database (it has no version table), so it was not opened and has not been "
                                             "changed.  Please check the database file setting or contact support for "
                                             "assistance."),
                          QStringLiteral("Not a Tallybay Database"));
            CloseConnection();
            return false;
        }
        LogHistory(QStringLiteral("Database opened successfully"));
        blnDBOpen = true;
        ReportReadOnlyDatabase();
        if (existed) RemoveStaleWorkFiles();
        result = checkVersion ? CheckVersion() : true;
    } catch (const std::exception &e) {
        if (ErrorNumber(e) == dao::errLocked) {
            ReportLocked(ErrorDescription(e));
            CloseConnection();
            return false;
        }
        // Repair works through the engine too; a file the engine cannot read needs the recovery.
        const QString advice = IsDamagedError(e) ? QStringLiteral("  ") + DamagedDatabaseAdvice()
                                                 : QStringLiteral("Your database file may be corrupted.  Try using the Tools "
                                                                  "-> RepairDB pull down menu option to correct this problem.");
        const QString msg = QStringLiteral("Unable to open the database.") + advice +
                            kCrLf + kCrLf + ErrorDescription(e) + QStringLiteral(" (") + QString::number(ErrorNumber(e)) +
                            QStringLiteral(")");
        LogError(msg);
        OpenFailureBox(msg, vb::vbCritical, QStringLiteral("Database Error"));
        result = false;
    }
    // A caller that got false must not find a half-usable connection behind it.
    if (!result) CloseConnection();
    return result;
}

QString PlainReason(QString reason)
{
    // One line, in the texts' own spacing.
    reason.replace(kCrLf + kCrLf, QStringLiteral("  "));
    reason.replace(kCrLf, QStringLiteral("  "));
    reason = reason.trimmed();
    while (reason.endsWith(QLatin1Char('.'))) reason.chop(1);
    return reason;
}

QString ProgramNameText() { return strProgramName.isEmpty() ? ProductName() : strProgramName; }

} // namespace

bool OpenDB(bool checkVersion)
{
    if (blnDBOpen) return true;
    const QString outer = g_callReason;
    g_callReason.clear();
    g_openEnded = false;
    const bool result = OpenOnce(checkVersion);
    if (result && blnDBOpen) g_notOpenReason.clear();
    else if (!blnDBOpen) g_notOpenReason = g_callReason;
    // An open inside an open (the update's reopen) keeps the outer one's failure.
    if (!outer.isEmpty()) g_callReason = outer;
    return result;
}

bool ReopenDB()
{
    if (blnDBOpen) return true;
    QString reason;
    QString *const saved = g_quietReason;
    g_quietReason = &reason;
    bool ok = false;
    try {
        ok = OpenDB(true);
    } catch (...) {
        g_quietReason = saved;
        throw;
    }
    g_quietReason = saved;
    if (ok && blnDBOpen) return true;
    if (g_openEnded) return false;      // the program ends; nothing more to say
    if (reason.isEmpty()) reason = g_notOpenReason;
    if (reason.isEmpty()) reason = QStringLiteral("the database file ") + strDBFile + QStringLiteral(" did not open");
    if (g_notOpenReason.isEmpty()) g_notOpenReason = reason;
    const QString msg = QStringLiteral("The database could not be opened again: ") + PlainReason(reason) +
                        QStringLiteral(".  Close ") + ProgramNameText() + QStringLiteral(" and start it again.");
    LogError(msg);
    vb::MsgBox(msg, vb::vbOKOnly | vb::vbCritical, QStringLiteral("Database Not Open"));
    // Whatever opened meanwhile goes: a window on a closed database would fail at every query.
    IgnoreErrors([] { Services().UnloadAllForms(QString()); });
    return false;
}

QString DatabaseNotOpenReason() { return blnDBOpen ? QString() : g_notOpenReason; }

QString DatabaseNotOpenText()
{
    const QString reason = PlainReason(DatabaseNotOpenReason());
    return reason.isEmpty() ? QStringLiteral("The database is not open.")
                            : QStringLiteral("The database is not open: ") + reason + QStringLiteral(".");
}

void ShowDatabaseNotOpen()
{
    vb::MsgBox(DatabaseNotOpenText(), vb::vbOKOnly | vb::vbExclamation, QStringLiteral("Database Not Open"));
}

int ClaimProgramUse(const QString &target)
{
    if (!g_dbUse.Held() || !IsDescriptorOf(g_dbUse.Descriptor(), target)) return kNoProgramUse;
    if (!HoldForUse(g_dbUse.Descriptor(), false)) return kUseRefused;
    return g_dbUse.Detach();
}

void CloseDB()
{
    // Closing must always reach the connection, whatever a window does while it unloads.
    IgnoreErrors([] { Services().UnloadAllForms(QString()); });
    CloseConnection();
}

bool RepairCompactDB(const QString &dbPath, QString &backupPath)
{
    bool result = false;
    QString step = QStringLiteral("Starting Database Repair/Compact");
    const QString title = QStringLiteral("Compact Failed");
    ExclusiveDatabase exclusive;
    const QString work = CompactWorkFile();
    // The compacted file is made beside the program and renamed over the database: a read-only
    // file or folder on that way is named before anything is copied.
    QString readOnly = NotRegularFileText(dbPath);
    if (readOnly.isEmpty()) readOnly = ReadOnlyText(dbPath);
    if (readOnly.isEmpty()) readOnly = ReadOnlyFolderText(QFileInfo(work).absolutePath());
    // Otherwise the file is claimed before anything else (DatabaseClaim.h): refused at once while
    // somebody else has it open, with the database still open and nothing to reopen.
    DatabaseClaim claim;
    if (readOnly.isEmpty() && !DatabaseClaim::On(dbPath)) {
        QString why;
        if (!claim.Take(dbPath, &why)) {
            ReportFailure(QStringLiteral("Compact failed - ") + step + QStringLiteral(" - ") + why, title);
            return false;
        }
    }
    try {
        zModStatus::StatusLog(step, true);
        CloseDB();
        if (!readOnly.isEmpty()) {
            ReportFailure(QStringLiteral("Compact failed - ") + readOnly + QStringLiteral("  The database was not changed."),
                          title);
        } else {
            PrepareBackupFolder(step);
            step = QStringLiteral("Deleting temp compact file");
            StatusLogExtended(step, true);
            KillFile(work);
            const QString blocked = ProbeBackupFolder(step);
            if (!blocked.isEmpty()) {
                ReportFailure(QStringLiteral("Compact failed - ") + blocked, title);
            } else {
                step = QStringLiteral("Copying DB to backup folder");
                StatusLogExtended(step, true);
                // A file the engine cannot read is kept as its bytes: the compact may fail on it.
                backupPath = MakeDatabaseBackup(dbPath, false);
                step = QStringLiteral("Compacting database & checking DB integrity");
                zModStatus::StatusLog(step, true);
                // From here to the replace the file is this program's alone: another workstation
                // that has it open makes this fail ("file already in use") before anything changes,
                // and nobody can book a row that the replace would then lose.
                exclusive.Take(dbPath);
                // Always a full rebuild: the free pages go and every table and index is laid out
                // afresh, which is what a repair is for.
                exclusive.CompactInto(work, 0.0);
                const QString problems = IntegrityProblems(work);
                if (!problems.isEmpty()) {
                    KillFile(work);
                    ReportFailure(QStringLiteral("Compact failed - the compacted database still fails its integrity check:") +
                                      kCrLf + problems + kCrLf + kCrLf + DamagedDatabaseAdvice() +
                                      QStringLiteral("  The database was not changed; a backup was saved as ") + backupPath,
                                  QStringLiteral("Repair Failed"));
                } else {
                    MarkWorkFileComplete(work);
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
        QString msg = QStringLiteral("Compact failed - ") + step + QStringLiteral(" - ") + ErrorDescription(e);
        if (const auto *inUse = dynamic_cast<const dao::Error *>(&e); inUse && inUse->Number == kErrFileInUse)
            msg += QStringLiteral("  ") + InUseAdviceText(dbPath);
        if (IsDamagedError(e)) {
            msg += kCrLf + kCrLf + DamagedDatabaseAdvice();
            if (!backupPath.isEmpty()) msg += QStringLiteral("  A copy of the damaged file was saved as ") + backupPath;
        }
        ReportFailure(msg, title);
        result = false;
        KillFile(CompactWorkFile());
    }
    exclusive.Release();
    ReopenDB();
    return result;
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