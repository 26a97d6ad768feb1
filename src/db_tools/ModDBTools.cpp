#include "db_tools/ModDBTools.h"

#include "core/AppServices.h"
#include "core/DatabaseClaim.h"
#include "core/ErrorTrap.h"
#include "core/ModDB.h"
#include "core/ModDBBackup.h"
#include "core/ModDBFileLock.h"
#include "core/ModDBLifecycle.h"
#include "core/ModMakeDatabase.h"
#include "core/ModDBUpdate.h"
#include "core/ModSettings.h"
#include "core/Transaction.h"
#include "core/zModGeneral.h"
#include "core/zModLog.h"
#include "core/zModSafeFile.h"
#include "core/zModStatus.h"
#include "db_tools/frmRestore.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Recordset.h"
#include "platform/forms/Prompts.h"
#include "platform/system/Clock.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbStrings.h"

#include <cmath>

namespace tb {

using namespace forms;
using vb::MsgBox;

namespace {

// Rows per transaction while generating test data: large enough to be fast, small enough that a
// failure keeps most of the work.
constexpr int64_t kTestDataBatch = 1000;

} // namespace

void ShowNotPermitted()
{
    MsgBox(QStringLiteral("This option should be run on the server computer only.  Not permitted on this client "
                          "workstation computer."),
           vb::vbOKOnly + vb::vbExclamation, QStringLiteral("Not Permitted"));
}

bool AskMultiUserCheck()
{
    const QString &p = strProgramName;
    return MsgBox(QStringLiteral("All users must exit from ") + p +
                      QStringLiteral(" before this process is performed - and should not restart ") + p +
                      QStringLiteral(" until the process completes.") + kCrLf2 +
                      QStringLiteral("Are you SURE no other users are running ") + p + QStringLiteral(" at this time?"),
                  vb::vbYesNo + vb::vbQuestion, QStringLiteral("Multi-User Check")) == vb::vbYes;
}

bool AskDeleteUserData()
{
    return MsgBox(QStringLiteral("WARNING: This process will delete all user data!  Do you want to continue?"),
                  vb::vbYesNoCancel + vb::vbExclamation, QStringLiteral("Delete User Data")) == vb::vbYes;
}

void ShowBackupRefusal()
{
    MsgBox(QStringLiteral("Unable to delete user data - backup of database file failed.  Please see the log."),
           vb::vbOKOnly + vb::vbExclamation, QStringLiteral("Backup Failed"));
}

namespace {

// The first step of every command that closes the database: the windows that close with it let
// their unsaved work go, or the command does not run.
bool WindowsLetGo() { return Services().AskWindowsBeforeClosing(); }

// The claim of a command that replaces the database (DatabaseClaim.h), taken before its first
// step; refused at once, with the database still open, when somebody else has the file open.
bool Claim(DatabaseClaim &claim, const QString &failurePrefix, const QString &title)
{
    QString why;
    if (claim.Take(strDBFile, &why)) return true;
    ReportError(failurePrefix + why, title);
    return false;
}

} // namespace

void mnuBackupDB_Click()
{
    if (blnRemoteClient == 1 && !AskMultiUserCheck()) return;
    if (MsgBox(QStringLiteral("IMPORTANT: Backups are made by simply copying your current database to a sub folder"
                              " on the same hard drive.  This is NOT a replacement for a good backup routine as this "
                              "will NOT protect you from hardware failure, fire, human error, etc.") +
                   kCrLf2 + QStringLiteral("You can restore backups using the Restore Database menu option."),
               vb::vbOKCancel + vb::vbInformation, QStringLiteral("Backup?")) != vb::vbOK)
        return;
    if (!WindowsLetGo()) return;
    ShowStatus(QStringLiteral("Backing up database."));
    LogHistory(QStringLiteral("User initiated database backup"), false);
    QString backup;
    const bool ok = BackupDB(strDBFile, backup);
    ReopenDB();
    Wait(3);
    HideStatus();
    if (ok && LastBackupWasByteCopy()) {
        // The engine could not read the file: what was kept is its bytes, and the file needs the
        // recovery, not another backup.
        const QString done = QStringLiteral("The database could not be read by the database engine, so its bytes were "
                                            "copied as they are to ") +
                             backup + QStringLiteral(".") + kCrLf2 + DamagedDatabaseAdvice();
        LogHistory(done, false);
        MsgBox(done, vb::vbOKOnly + vb::vbExclamation, QStringLiteral("Finished"));
    } else if (ok) {
        const QString done = QStringLiteral("Backup of database completed successfully.");
        LogHistory(done, false);
        MsgBox(done, vb::vbOKOnly + vb::vbInformation, QStringLiteral("Finished"));
    }
}

void mnuRestoreDB_Click()
{
    if (blnRemoteClient == 1 && !AskMultiUserCheck()) return;
    if (!WindowsLetGo()) return;
    // Held while the window is shown: a restore over the database finds nobody else on it.
    DatabaseClaim claim;
    if (!Claim(claim, QStringLiteral("Unable to restore the database - "), QStringLiteral("Restore Failed"))) return;
    CloseDB();
    frmRestore *w = Forms::Get<frmRestore>();
    w->Show(vbModal);
    if (w->IsLoaded()) w->Unload();
    ReopenDB();
}

void mnuRepairDB_Click()
{
    if (blnRemoteClient == 1) {
        ShowNotPermitted();
        return;
    }
    if (MsgBox(QStringLiteral("This process will repair and compress your database for optimum performance.  This may "
                              "take several minutes.") +
                   kCrLf2 + QStringLiteral("Do you want to continue?"),
               vb::vbYesNo, QStringLiteral("Repair?")) != vb::vbYes)
        return;
    if (!WindowsLetGo()) return;
    ShowStatus(QStringLiteral("Repairing and compacting the database.  Please wait..."), QString(),
               QStringLiteral("Repairing/Compacting"));
    QString backup;
    const bool ok = RepairCompactDB(strDBFile, backup);
    Wait(3);
    HideStatus();
    if (ok)
        MsgBox(QStringLiteral("Your database has been repaired and compressed.  A backup was automatically saved."),
               vb::vbOKOnly + vb::vbInformation, QStringLiteral("Finished"));
}

void mnuRecoverDB_Click()
{
    if (blnRemoteClient == 1) {
        ShowNotPermitted();
        return;
    }
    if (MsgBox(QStringLiteral("This process will attempt to recover data from your database.  This option should be "
                              "used only if you the repair/compact option does not correct any problems.") +
                   kCrLf2 +
                   QStringLiteral("This tool may result in data loss.  A backup of your current database will be made "
                                  "automatically.") +
                   kCrLf2 + QStringLiteral("Do you want to attempt to recover data now?"),
               vb::vbYesNo, QStringLiteral("Recover?")) != vb::vbYes)
        return;
    if (!WindowsLetGo()) return;
    RecoverDatabase();
}

namespace {

// Closes the database, replaces its file by a new one from the empty template and opens that.
// Raises when the template is missing (checked before anything is changed), when another program
// has the file open, when the replace fails, or when the new database does not open.
void RequireTemplate()
{
    const QString templ = EmptyTemplatePath();
    if (!FileExists(templ))
        throw vb::Error(vb::errFileNotFound, QStringLiteral("The empty database ") + templ + QStringLiteral(" does not exist."));
}

// The database replaced by a new one; the caller holds the claim and reopens it (ReopenDB).
void RecreateDatabase()
{
    RequireTemplate();
    CloseDB();
    // The file the path leads to is replaced: a link to the shop's database keeps pointing at the
    // new one, which keeps the old one's owner and bits. The caller's claim keeps everybody else
    // off it, the new file included, until it is open again here.
    const QString target = ReplaceTarget(strDBFile);
    if (!MakeDatabase(target))
        throw vb::Error(vb::errPathFileAccess, QStringLiteral("The database file ") + strDBFile +
                                                   QStringLiteral(" could not be replaced by the empty database."));
}

} // namespace

void mnuDeleteAllData_Click()
{
    if (!AskDeleteUserData()) return;
    // Without the empty database nothing could replace the deleted file: refuse before any work.
    if (!Attempt(RequireTemplate, [](const QString &d) {
            ReportError(QStringLiteral("Error deleting user data - ") + d, QStringLiteral("Delete Error"));
        }))
        return;
    if (!WindowsLetGo()) return;
    DatabaseClaim claim;
    if (!Claim(claim, QStringLiteral("Error deleting user data - "), QStringLiteral("Delete Error"))) return;
    LogHistory(QStringLiteral("Deleting all user data (deleting and re-creating database)"), false);
    ShowStatus(QStringLiteral("Backing up database"));
    QString backup;
    if (!BackupDB(strDBFile, backup)) {
        ShowBackupRefusal();
        ReopenDB();
        Wait(3);
        HideStatus();
        return;
    }
    bool ok = Attempt(
        [] {
            ShowStatus(QStringLiteral("Deleting and re-creating database"));
            RecreateDatabase();
        },
        [](const QString &d) {
            ReportError(QStringLiteral("Error deleting user data - ") + d, QStringLiteral("Delete Error"));
        });
    // The new database, or after a failure the old one, open again or said plainly.
    if (!ReopenDB()) ok = false;
    Wait(3);
    HideStatus();
    if (ok)
        MsgBox(QStringLiteral("All user data has been deleted from the database."), vb::vbOKOnly + vb::vbInformation,
               QStringLiteral("Done."));
}

int64_t TestProductCount(const QString &answer)
{
    const double v = vb::Val(answer);
    if (!std::isfinite(v) || v < 1 || v > 1e9) return v >= 1 ? 1000000000 : 0;
    return static_cast<int64_t>(std::nearbyint(v));   // the default rounding mode: halves to even
}

namespace {

// Adds rows to one table through a record set on dbMain, committing every kTestDataBatch rows.
template <class Fill>
void AddTestRows(const QString &sql, int64_t count, Fill &&fill)
{
    SetStatusProgressRange(1, static_cast<double>(count));
    dao::Recordset rs = dbMain.OpenRecordset(sql);
    for (int64_t first = 1; first <= count; first += kTestDataBatch) {
        Transaction trans(QStringLiteral("CreateTestData"));
        const int64_t last = std::min(count, first + kTestDataBatch - 1);
        for (int64_t n = first; n <= last; ++n) {
            SetStatusProgress(static_cast<double>(n));
            RetryDB(QStringLiteral("CreateTestData"), [&] {
                rs.AddNew();
                try {
                    fill(rs, QString::number(n), n);
                    rs.Update();
                } catch (...) {
                    rs.CancelUpdate();
                    throw;
                }
            });
        }
        trans.Commit();
    }
    rs.Close();
}

} // namespace

void CreateTestRows(int64_t products)
{
    zModStatus::StatusLog(QStringLiteral("Creating product data"), true);
    AddTestRows(QStringLiteral("Select * from Ze18Product"), products, [](dao::Recordset &rs, const QString &n, int64_t) {
        rs("ProductID") = QStringLiteral("Prod") + n;
        rs("ProductName") = QStringLiteral("Name ") + n + QStringLiteral(" - This is a test product");
        rs("Barcode") = QStringLiteral("Bar") + n;
        // The old Vendor text column became Manufacturer.
        rs("Manufacturer") = QStringLiteral("Vendor001");
        rs("ReorderUnit") = QStringLiteral("Case");
        rs("ClassID") = 3;
        rs("ListCost") = 12.95;
        rs("Cost") = 15.95;
        rs("ReorderQty") = 4;
        rs("DateUpdated") = sys::Now();
    });
    zModStatus::StatusLog(QStringLiteral("Creating class data"), true);
    AddTestRows(QStringLiteral("Select * from Ze18Class"), 100, [](dao::Recordset &rs, const QString &n, int64_t i) {
        rs("ClassID") = static_cast<int32_t>(i);
        rs("ClassName") = QStringLiteral("Name ") + n + QStringLiteral(" - test class");
        rs("DateUpdated") = sys::Now();
    });
    zModStatus::StatusLog(QStringLiteral("Creating technician data"), true);
    AddTestRows(QStringLiteral("Select * from Ze18Technician"), 100, [](dao::Recordset &rs, const QString &n, int64_t) {
        rs("TechID") = QStringLiteral("Tech") + n;
        rs("TechName") = QStringLiteral("Name ") + n + QStringLiteral(" - test tech");
        rs("DateUpdated") = sys::Now();
    });
}

void mnuCreateTestData_Click()
{
    if (!AskDeleteUserData()) return;
    bool cancelled = false;
    const QString answer = vb::InputBox(QStringLiteral("How many product records do you want to create?"),
                                        QStringLiteral("Product Count"), QStringLiteral("5000"), &cancelled);
    const int64_t count = cancelled ? 0 : TestProductCount(answer);
    if (count < 1) return;
    if (!WindowsLetGo()) return;
    DatabaseClaim claim;
    if (!Claim(claim, QStringLiteral("Error creating test data - "), QStringLiteral("Test Data Creation Failed"))) return;
    ShowStatus(QStringLiteral("Backing up database"));
    LogHistory(QStringLiteral("Creating test data (deleting and re-creating database"), false);
    QString backup;
    if (!BackupDB(strDBFile, backup)) {
        ShowBackupRefusal();
        ReopenDB();
    } else {
        bool reopened = false;
        Attempt(
            [&] {
                RecreateDatabase();
                reopened = true;
                if (!ReopenDB()) return;
                ShowStatus(QStringLiteral("Creating Test Data"));
                CreateTestRows(count);
            },
            [](const QString &d) {
                ReportError(QStringLiteral("Error creating test data - ") + d,
                            QStringLiteral("Test Data Creation Failed"));
            });
        // After a failure before the reopen, the old database is opened again (or said plainly).
        if (!reopened) ReopenDB();
    }
    Wait(3);
    HideStatus();
}

} // namespace tb
