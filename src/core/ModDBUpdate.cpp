#include "core/ModDBUpdate.h"

#include "core/ErrorTrap.h"
#include "core/DatabaseClaim.h"
#include "core/ModDB.h"
#include "core/ModDBFileLock.h"
#include "core/ModDBLifecycle.h"
#include "core/ModDBRecovery.h"
#include "core/ModDBVersion.h"
#include "core/ModSettings.h"
#include "core/zModGeneral.h"
#include "core/zModLog.h"
#include "core/zModSafeFile.h"
#include "core/zModStatus.h"
#include "platform/vb/ErrorText.h"
#include "platform/vb/Interaction.h"

#include <QFileInfo>

namespace tb {

namespace {

// "1 error", "3 errors": the count as the user reads it.
QString ErrorCount(int32_t n)
{
    return QString::number(n) + (n == 1 ? QStringLiteral(" error") : QStringLiteral(" errors"));
}

// Set when an update could not start because another workstation has the database open, or
// (with the text) because a file or folder it must change is read-only.
bool g_updateRefusedInUse = false;
QString g_readOnlyText;

// The database file is this program's alone from before the recovery's backup until the recovery
// file has replaced it: rows another workstation booked meanwhile would be lost with the old file.
bool TakeDatabaseForRecovery(DatabaseClaim &claim, const QString &path)
{
    // The recovery file is made beside the program and renamed over the database: a read-only
    // file or folder on that way is what stands in the way, not another workstation.
    QString readOnly = NotRegularFileText(path);
    if (readOnly.isEmpty()) readOnly = ReadOnlyText(path);
    if (readOnly.isEmpty()) readOnly = ReadOnlyFolderText(QFileInfo(RecoveryFilePath()).absolutePath());
    if (!readOnly.isEmpty()) {
        g_readOnlyText = readOnly;
        LogError(QStringLiteral("Unable to recover database - ") + readOnly);
        return false;
    }
    // Claimed before the database closes: refused, the program goes on with it open.
    QString why;
    if (claim.Take(path, &why)) return true;
    LogError(QStringLiteral("Unable to recover database - ") + why);
    return false;
}

// How the finishing step of a recovery ended.
enum class Finish {
    Replaced,       // the recovery file is the database now
    NotReplaced,    // the rename failed; the old database (or its backup, copied back) is in place
    Lost,           // the database is gone and its backup could not be copied back
};

// The one finishing step of the update and the Recover command: the complete recovery file is put
// in place of the database in one rename, once it is on disk; when that fails and the database is
// gone all the same, its backup is copied back. The failures are logged; `lines` receives the
// texts the user is to be shown, in order.
Finish ReplaceOrRestoreBackup(const QString &recovery, const QString &dbPath, const QString &backup, QStringList &lines)
{
    MarkWorkFileComplete(recovery);
    QString why;
    if (ReplaceFileDurably(recovery, dbPath, &why)) {
        ClearWorkFileMark(dbPath);
        return Finish::Replaced;
    }
    LogError(QStringLiteral("Unable to replace ") + dbPath + QStringLiteral(" - ") + why);
    const QString renaming = QStringLiteral("There was an error renaming the recovery file ") + recovery +
                             QStringLiteral(" to ") + dbPath;
    LogError(renaming);
    lines << renaming;
    // The replace leaves the old file in place when it fails; the backup is only needed when the
    // file is gone all the same.
    if (FileExists(dbPath) || CopyFileDurably(backup, dbPath)) return Finish::NotReplaced;
    const QString lost = QStringLiteral("Error restoring your backup file.  The recovery caused your data to be erased.  "
                                        "You will need to manually restore the backup file ") +
                         kCrLf + kCrLf + backup;
    LogError(lost);
    lines << lost;
    return Finish::Lost;
}

// `exclusive` is the update's claim, held by its caller through the reopen.
int32_t UpdateDatabaseViaRecovery(QString &backupPath, DatabaseClaim &exclusive)
{
    QString step;
    int32_t r = 0;
    g_updateRefusedInUse = false;
    g_readOnlyText.clear();
    try {
        step = QStringLiteral("Closing Database");
        if (!TakeDatabaseForRecovery(exclusive, strDBFile)) {
            CloseDB();
            g_updateRefusedInUse = true;
            return 1;
        }
        CloseDB();
        step = QStringLiteral("Recovery");
        QString recovery;
        r = RunRecovery(strDBFile, recovery, backupPath);
        step = QStringLiteral("Post Recovery");
        if (recovery.trimmed().isEmpty()) {
            const QString msg = QStringLiteral("There was an error during recovery - recovery file name is blank.");
            LogError(msg);
            ++r;
            vb::MsgBox(msg, vb::vbOKOnly | vb::vbExclamation, QStringLiteral("Recovery Error"));
        } else if (backupPath.trimmed().isEmpty()) {
            const QString msg = QStringLiteral("There was an error during recovery - backup file name is blank.");
            LogError(msg);
            ++r;
            vb::MsgBox(msg, vb::vbOKOnly | vb::vbExclamation, QStringLiteral("Recovery Error"));
        } else if (r > 0) {
            // Rows or columns were lost on the way: the old database stays in use and the recovery
            // file stays beside the program for a look at what went wrong.
            MarkWorkFileKept(recovery);
            LogError(QStringLiteral("The database was not replaced because the recovery had ") + QString::number(r) +
                     QStringLiteral(" errors - the recovery file ") + recovery + QStringLiteral(" was kept for inspection"));
        } else {
            CloseDB();
            step = QStringLiteral("Deleting and renaming recovery file");
            QStringList ignored;
            const Finish finish = ReplaceOrRestoreBackup(recovery, strDBFile, backupPath, ignored);
            if (finish == Finish::Replaced) {
                LogHistory(QStringLiteral("Your database has been updated from version ") + QString::number(lngDBVersion) +
                           QStringLiteral(" - please check the log for any recovery errors as data may have been lost "
                                          "during this process."));
            } else {
                ++r;
                if (finish == Finish::Lost) r = -1;
            }
        }
    } catch (const std::exception &e) {
        LogError(QStringLiteral("DB Update failed - ") + step + QStringLiteral(" - UpdateDatabaseViaRecovery ") + ErrorDescription(e));
        if (r == 0) r = 1;       // an update that stopped on an error did not succeed
    }
    if (r > 0)
        LogError(QStringLiteral("Update from ") + QString::number(lngDBVersion) + QStringLiteral(" completed with ") +
                 QString::number(r) + QStringLiteral(" errors."));
    else if (r == 0)
        LogHistory(QStringLiteral("Update from ") + QString::number(lngDBVersion) + QStringLiteral(" completed without error"));
    return r;
}

} // namespace

bool UpdateDatabase(const QString &dbPath)
{
    const QString tail = QStringLiteral("  ") + strProgramName +
                         QStringLiteral(" won't function properly until the database can be updated.");
    bool result = false;
    QString step;
    QString backup;
    int32_t r = -1;
    DatabaseClaim claim;
    try {
        ShowStatus(QStringLiteral("Updating database, this may take a few minutes."), QString(),
                   QStringLiteral("Updating Database"));
        zModStatus::StatusLog(QStringLiteral("Starting Database Update"), true);
        r = UpdateDatabaseViaRecovery(backup, claim);
        if (r < 0) {
            const QString msg =
                QStringLiteral("DB Update Failed - Unable to update the database via recovery - fatal errors - check log.") + tail;
            LogError(msg);
            vb::MsgBox(msg, vb::vbOKOnly | vb::vbExclamation, QStringLiteral("Update Failed"));
        } else if (g_updateRefusedInUse && !g_readOnlyText.isEmpty()) {
            const QString msg = QStringLiteral("DB Update Failed - ") + g_readOnlyText +
                                QStringLiteral("  Make it writable, then start ") + strProgramName +
                                QStringLiteral(" again.") + tail;
            LogError(msg);
            vb::MsgBox(msg, vb::vbOKOnly | vb::vbExclamation, QStringLiteral("Update Failed"));
        } else if (g_updateRefusedInUse) {
            const QString msg = QStringLiteral("DB Update Failed - ") + FileInUseText(dbPath) +
                                QStringLiteral("  Close ") + strProgramName +
                                QStringLiteral(" on every other workstation, then start it again here.") + tail;
            LogError(msg);
            vb::MsgBox(msg, vb::vbOKOnly | vb::vbExclamation, QStringLiteral("Update Failed"));
        } else if (r > 0) {
            const QString msg = QStringLiteral("DB Update Failed - ") + ErrorCount(r) +
                                (r == 1 ? QStringLiteral(" was") : QStringLiteral(" were")) +
                                QStringLiteral(" found while recovering your data, so the database was not "
                                               "updated.  The recovery file ") +
                                RecoveryFilePath() + QStringLiteral(" was kept for inspection.") + tail;
            LogError(msg);
            vb::MsgBox(msg, vb::vbOKOnly | vb::vbExclamation, QStringLiteral("Update Failed"));
        } else {
            zModStatus::StatusLog(QStringLiteral("Completed Database Update - please review your data"), true);
            result = true;
        }
    } catch (const std::exception &e) {
        LogError(QStringLiteral("DB Update failed - ") + step + QStringLiteral(" - ") + ErrorDescription(e));
    }
    try {
        if (!FileExists(dbPath) || r < 0) {
            LogError(QStringLiteral("DB Update failed - post update - original database no longer exists or fatal errors "
                                    "detected.") +
                     tail);
            step = QStringLiteral("Restoring backup file since update failed");
            if (!backup.isEmpty()) CopyFileDurably(backup, dbPath);
            result = false;
        }
        OpenDB(true);
        Wait(3);
        HideStatus();
    } catch (const std::exception &e) {
        LogError(QStringLiteral("DB Update failed - ") + step + QStringLiteral(" - ") + ErrorDescription(e));
    }
    return result;
}

void RecoverDatabase()
{
    DatabaseClaim exclusive;
    try {
        g_readOnlyText.clear();
        if (!TakeDatabaseForRecovery(exclusive, strDBFile)) {
            const QString msg = QStringLiteral("Error recovering database - ") +
                                (g_readOnlyText.isEmpty() ? FileInUseText(strDBFile) + QStringLiteral("  ") + InUseAdviceText(strDBFile)
                                                          : g_readOnlyText);
            vb::MsgBox(msg, vb::vbOKOnly | vb::vbExclamation, QStringLiteral("Recovery Error"));
            ReopenDB();
            return;
        }
        CloseDB();
        ShowStatus(QStringLiteral("Recovering the database.  Please wait..."), QString(), QStringLiteral("Recovering"));
        QString recovery, backup;
        const int32_t r = RunRecovery(strDBFile, recovery, backup);
        Wait(3);
        HideStatus();
        // The "Finished" box sends the user to the log: it holds what came back of each table, in
        // the words of the question, and the answer given.
        const QString counts = RecoveryCountsText(LastRecoveryCounts());
        for (const QString &line : counts.split(kCrLf, Qt::SkipEmptyParts)) LogHistory(line);
        auto problem = [](const QString &msg, int icon) {
            vb::MsgBox(msg, vb::vbOKOnly | icon, QStringLiteral("Recovery Error"));
        };
        bool accept = false;
        if (recovery.trimmed().isEmpty()) {
            const QString msg = QStringLiteral("There was an error during recovery - recovery file name is blank.");
            LogError(msg);
            problem(msg, vb::vbExclamation);
        } else if (backup.trimmed().isEmpty()) {
            const QString msg = QStringLiteral("There was an error during recovery - backup file name is blank.");
            LogError(msg);
            problem(msg, vb::vbExclamation);
        } else if (r > 0) {
            // The user weighs what came back, table by table, before the damaged file is let go.
            const QString asked = QStringLiteral("Do you want to accept the recovered data?");
            const int answer = vb::MsgBox(QStringLiteral("Recovery completed with ") + ErrorCount(r) +
                                              QStringLiteral(".") + kCrLf + kCrLf + counts + kCrLf + asked,
                                          vb::vbYesNo, QStringLiteral("Accept Recovery?"));
            LogHistory(QStringLiteral("Recovery completed with ") + ErrorCount(r) + QStringLiteral(".  ") + asked +
                       (answer == vb::vbYes ? QStringLiteral(" - the user answered Yes") : QStringLiteral(" - the user answered No")));
            if (answer == vb::vbYes)
                accept = true;
            else
                KillFile(recovery);
        } else if (r < 0) {
            const QString msg =
                QStringLiteral("Your database could not be recovered - please contact your vendor for support.");
            LogHistory(msg);
            problem(msg, vb::vbInformation);
        } else {
            accept = true;
        }
        if (accept) {
            CloseDB();
            QStringList lines;
            if (ReplaceOrRestoreBackup(recovery, strDBFile, backup, lines) == Finish::Replaced) {
                const QString msg = QStringLiteral("Your database has been recovered - please check the log for any recovery "
                                                   "errors as data may have been lost during this process.");
                LogHistory(msg);
                vb::MsgBox(msg, vb::vbOKOnly | vb::vbInformation, QStringLiteral("Finished"));
            }
            for (const QString &line : lines) problem(line, vb::vbExclamation);
        }
    } catch (const std::exception &e) {
        const QString msg = QStringLiteral("Error recovering database - ") + ErrorDescription(e);
        LogError(msg);
        vb::MsgBox(msg, vb::vbOKOnly | vb::vbExclamation, QStringLiteral("Recovery Error"));
    }
    ReopenDB();
    exclusive.Release();
}

} // namespace tb
