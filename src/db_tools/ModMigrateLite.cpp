// The Lite migration command: its questions, the backup, the copy into a work file and the swap
// that puts the migrated database in place only once it is complete.
#include "db_tools/ModMigrateLite.h"

#include "core/AppServices.h"
#include "core/DatabaseClaim.h"
#include "core/ErrorTrap.h"
#include "core/ModDB.h"
#include "core/ModDBFileLock.h"
#include "core/ModDBBackup.h"
#include "core/ModDBLifecycle.h"
#include "core/ModMakeDatabase.h"
#include "core/ModSettings.h"
#include "core/zModGeneral.h"
#include "core/zModLog.h"
#include "core/zModSafeFile.h"
#include "core/zModStatus.h"
#include "db_tools/ModDBTools.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Workspace.h"
#include "platform/vb/ErrorText.h"
#include "platform/vb/Interaction.h"

#include <QCoreApplication>

namespace tb {

namespace {

const QString kUnchanged = QStringLiteral("  Nothing has been changed: the database is as it was before the migration.");

void Status(const QString &line) { zModStatus::StatusLog(line, true); }

// "The migration stopped at <table> row <n>: ..." or, outside a table, at the step.
QString FailureText(const QString &where, int row, const QString &description)
{
    return QStringLiteral("The migration stopped at ") + where +
           (row > 0 ? QStringLiteral(" row ") + QString::number(row) : QString()) + QStringLiteral(": ") + description +
           kUnchanged;
}

void ReportFailed(const QString &text)
{
    Status(QStringLiteral("Migration failed - nothing was changed"));
    LogError(text);
    vb::MsgBox(text, vb::vbOKOnly | vb::vbExclamation, QStringLiteral("Migration Failed"));
    HideStatus();
}

// Builds the migrated database in the work file and puts it in place of the database file.
// Raises LiteMigrationFailure (or any error, at `step`) with the database file untouched.
LiteMigrationResult BuildAndSwap(LiteReader &lite, QString &step, DBUseLock &workInUse)
{
    const QString work = MigrateWorkFile();
    step = QStringLiteral("Opening/creating the Pro Database");
    Status(step);
    if (!MakeDatabase(work))
        throw vb::Error(dao::errInvalidPath, QStringLiteral("the new database ") + work +
                                  QStringLiteral(" could not be made from the empty database - see the log"));
    // Held until the work file is in place: a start elsewhere takes it for an interrupted run's
    // leftover only when nobody holds it. The rename hands it to the claim (DatabaseClaim.h).
    workInUse.AcquireShared(work, 0);
    dao::Workspace ws;
    dao::Database fresh = ws.OpenDatabase(work);
    ShowStatus(QStringLiteral("Migrating Data"));
    step = QStringLiteral("Migrating Data");
    ws.BeginTrans();
    LiteMigrationResult result;
    try {
        result = MigrateLiteTables(lite, fresh);
        step = QStringLiteral("Saving the migrated data");
        ws.CommitTrans();
    } catch (...) {
        IgnoreErrors([&] { ws.Rollback(); });
        fresh.Close();
        throw;
    }
    fresh.Close();
    step = QStringLiteral("Deleting the Pro database");
    Status(step);
    CloseDB();
    workInUse.Release();
    QString why;
    if (!ReplaceFileDurably(work, strDBFile, &why)) throw vb::Error(vb::errPathFileAccess, why);
    return result;
}

void RemoveWorkFile()
{
    const QString work = MigrateWorkFile();
    KillFile(work);
    KillFile(work + QStringLiteral("-journal"));
}

} // namespace

void mnuMigrateLite_Click()
{
    // Replacing the shared file from a workstation would lose the work of every station that has
    // it open.
    if (blnRemoteClient == 1) {
        ShowNotPermitted();
        return;
    }
    if (vb::MsgBox(QStringLiteral("This process will prompt you for the Tallybay Lite database file and migrate the data "
                                  "into the Pro version.  ALL DATA IN THE PRO VERSION WILL BE DELETED.  This option should "
                                  "be used only once BEFORE you enter any data into Tallybay Pro.") +
                       kCrLf2 + QStringLiteral("Do you want to migrate data now?"),
                   vb::vbYesNo, QStringLiteral("Migrate?")) != vb::vbYes)
        return;
    LogHistory(QStringLiteral("User approved deleting Pro data and importing data"));
    bool cancelled = false;
    const QString path = SelectDatabaseFile(QString(), cancelled);
    if (cancelled) return;
    if (!FileExists(path)) {
        vb::MsgBox(QStringLiteral("The source file specified does not exist.") + kCrLf2 + path,
                   vb::vbOKOnly | vb::vbExclamation, QStringLiteral("Missing File"));
        return;
    }
    LogHistory(QStringLiteral("Lite Database: ") + path);
    vb::MsgBox(QStringLiteral("Before you start the migration please exit from the Sidewheel to ensure that you don't "
                              "attempt to sync with the server during the migration."),
               vb::vbOKOnly | vb::vbInformation, QStringLiteral("Exit Sidewheel"));

    // Checked before anything changes; the Lite file is only ever opened to read.
    Status(QStringLiteral("Opening old database"));
    const QString reason = CheckLiteDatabase(path);
    std::unique_ptr<LiteReader> lite;
    QString openFailure;
    if (reason.isEmpty()) {
        try {
            lite = OpenLiteReader(path);
        } catch (const LiteSourceRefused &e) {
            openFailure = e.Reason;
        } catch (const std::exception &e) {
            openFailure = QStringLiteral("it cannot be opened - ") + ErrorDescription(e);
        }
    }
    if (!reason.isEmpty() || !openFailure.isEmpty()) {
        const QString text = reason == ProDatabaseReason()
                                 ? QStringLiteral("The file ") + path +
                                       QStringLiteral(" is a Tallybay Pro database, not a Tallybay Lite one.  Nothing has been changed.")
                                 : QStringLiteral("The file ") + path + QStringLiteral(" cannot be migrated: ") +
                                       (reason.isEmpty() ? openFailure : reason) + QStringLiteral("  Nothing has been changed.");
        LogError(text);
        vb::MsgBox(text, vb::vbOKOnly | vb::vbExclamation, QStringLiteral("Migration Not Possible"));
        HideStatus();
        return;
    }

    if (!Services().AskWindowsBeforeClosing()) {
        lite->Close();
        HideStatus();
        return;
    }
    // Nobody else may have the file open from here to the reopen: their work would be lost.
    DatabaseClaim exclusive;
    QString inUse;
    if (!exclusive.Take(strDBFile, &inUse)) {
        lite->Close();
        ReportFailed(FailureText(QStringLiteral("Closing Pro database"), 0, inUse));
        return;
    }
    Status(QStringLiteral("Closing Pro database"));
    CloseDB();
    ShowStatus(QStringLiteral("Backing up database."));
    Status(QStringLiteral("Backing up database in preparation for data migration"));
    QString backup;
    if (!BackupDB(strDBFile, backup)) {
        const QString failed = QStringLiteral("Backup of database failed - migration aborted.");
        Status(failed);
        vb::MsgBox(failed, vb::vbOKOnly | vb::vbInformation, QStringLiteral("Error"));
        HideStatus();
        lite->Close();
        ReopenDB();
        return;
    }

    QString step;
    LiteMigrationResult result;
    QString failure;
    DBUseLock workInUse;
    try {
        result = BuildAndSwap(*lite, step, workInUse);
    } catch (const LiteMigrationFailure &f) {
        failure = FailureText(f.Table, f.Row, f.Description);
    } catch (const std::exception &e) {
        failure = FailureText(step, 0, ErrorDescription(e));
    }
    lite->Close();
    workInUse.Release();
    if (!failure.isEmpty()) {
        RemoveWorkFile();
        ReopenDB();
        ReportFailed(failure);
        return;
    }
    Status(QStringLiteral("Deleting the SQLite database files"));
    IgnoreErrors([] { ClearDataFolder(); });
    Status(result.LinesWithoutHeader == 0
               ? QStringLiteral("Data migration completed without error")
               : QStringLiteral("Data migration completed - ") + QString::number(result.LinesWithoutHeader) +
                     QStringLiteral(" order lines without a header were not migrated"));
    HideStatus();
    LetEventsRun();
    vb::MsgBox(QStringLiteral("Migration Completed.  Please restart the Sidewheel and manually perform a sync before you "
                              "continue.  This program will now exit."),
               vb::vbOKOnly | vb::vbInformation, QStringLiteral("Restart Sidewheel"));
    Services().Terminate();
}

} // namespace tb
