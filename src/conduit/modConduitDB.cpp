#include "conduit/modConduitDB.h"
#include "conduit/modConduitLog.h"
#include "core/ModDB.h"
#include "core/ModDBFileLock.h"
#include "core/ModDBUpdate.h"
#include "core/ModSettings.h"
#include "core/zModGeneral.h"
#include "platform/dao/Recordset.h"
#include "platform/system/Clock.h"
#include "platform/vb/ErrorText.h"
#include "platform/vb/VbError.h"
#include <QCoreApplication>
#include <algorithm>
#include <limits>
#include <utility>

namespace tb {
namespace {

struct LastError {
    int16_t Count = 0;
    QString Description;
    int32_t Number = 0;
};
LastError LastConduitError;
ConduitRefusal LastRefusal;

// The sync has the database open as a desktop copy has, from before its open to after its close:
// a restore, recovery, repair or Delete All Data waits until the sync is done, and names it.
HandheldSyncUse g_syncUse;
// How long a sync waits for a replace of the database to end before it is skipped.
constexpr int kSyncUseWaitMs = 5000;

constexpr int kWaitMs = 2000;        // the 2-second wait, in steps of 50 ms
constexpr int kWaitStepMs = 50;

bool IsRefusedValue(int32_t number)
{
    switch (number) {
    case dao::errDuplicateKey:
    case dao::errFieldTooSmall:
    case dao::errRequiredNull:
    case dao::errValidationRule:
    case dao::errNumericOverflow:
    case dao::errTypeMismatch:
        return true;
    default:
        return false;
    }
}

// The status window stays responsive while a lock conflict is waited out; inside a transaction
// no events run, so nothing else can touch the database meanwhile. The busy wait the failed
// statement spent on the lock counts in: a try waits two seconds in all.
void RetryWait(int32_t number)
{
    const int64_t lockWait = dao::TakeLockWaitMs();
    int wait = kWaitMs - (number == dao::errLocked ? static_cast<int>(std::clamp<int64_t>(lockWait, 0, kWaitMs)) : 0);
    for (; wait > 0; wait -= kWaitStepMs) {
        if (QCoreApplication::instance() && !(blnDBOpen && dbMain.IsOpen() && dbMain.InTransaction()))
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        sys::CurrentClock().SleepMs(std::min(wait, kWaitStepMs));
    }
}

// Runs `fn` until it succeeds or the retry rule gives up; false then, with the error's text.
template <class F>
bool RunWithRetry(F &&fn, QString &description)
{
    for (;;) {
        int32_t number = 0;
        if (CatchDBError(fn, number, description)) return true;
        if (!ConduitDBErrorHandler(number, description)) return false;
    }
}

// Whether the file keeps the upload marks with their digests (no such table reads as none). A
// lock is raised, to be waited out with the open; any other failure reads as an older file.
bool HasUploadDigests()
{
    try {
        return dbMain.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('Ze18HandheldUpload') "
                                                   "WHERE name = 'RecordDigest' COLLATE NOCASE"))
                   .Fields(0).Value().ToLong() == 1;
    } catch (const dao::Error &e) {
        if (e.Number == dao::errLocked) throw;
        return false;
    } catch (const vb::Error &) {
        return false;
    }
}

} // namespace

bool ConduitOpenDB()
{
    if (blnDBOpen) return true;
    if (!FileExists(strDBFile)) {
        ConduitLogError(QStringLiteral("The database file is missing.  File = ") + strDBFile);
        return false;
    }
    ConduitLogExtended(QStringLiteral("Opening the database file ") + strDBFile);
    if (!g_syncUse.Take(strDBFile, kSyncUseWaitMs)) {
        ConduitLogError(QStringLiteral("Unable to open the database.  The database file ") + strDBFile +
                        QStringLiteral(" is being restored, recovered, repaired or re-created on a workstation.  Nothing was "
                                       "synced; the handheld keeps its data for the next sync."));
        return false;
    }
    // The upload marks with their digests (version 502) are what this conduit needs of the file.
    // A file that cannot answer counts as an older one.
    bool current = false;
    for (;;) {
        int32_t number = 0;
        QString description;
        const bool opened = CatchDBError([&] {
            dbMain = dao::OpenDatabase(strDBFile);
            current = HasUploadDigests();
        }, number, description);
        if (opened) break;
        dbMain = dao::Database();
        // Another workstation writing holds the lock for a moment: waited out by the retry rule,
        // ten tries two seconds apart, within the sync's twenty seconds.
        if (number == dao::errLocked && ConduitDBErrorHandler(number, description)) continue;
        g_syncUse.Release();
        if (number == dao::errLocked) {
            ConduitLogError(QStringLiteral("Unable to open the database.  Another workstation is writing to the database file ") +
                            strDBFile +
                            QStringLiteral(" and still holds its lock after 20 seconds.  Nothing was synced; the handheld "
                                           "keeps its data for the next sync.") +
                            QStringLiteral("\r\n\r\n") + description + QStringLiteral(" (") + QString::number(number) +
                            QStringLiteral(")"));
            return false;
        }
        ConduitLogError(QStringLiteral("Unable to open the database.") +
                        QStringLiteral("Your database file may be corrupted.  Try using the Tools -> RepairDB pull down menu "
                                       "option to correct this problem.") +
                        QStringLiteral("\r\n\r\n") + description + QStringLiteral(" (") + QString::number(number) +
                        QStringLiteral(")"));
        return false;
    }
    if (!current) {
        // An older database: the desktop program brings it up to date at its next start.
        ConduitCloseDB();
        ConduitLogError(QStringLiteral("The database file must first be updated by starting ") + strProgramName +
                        QStringLiteral(".  File = ") + strDBFile);
        return false;
    }
    ConduitLogExtended(QStringLiteral("Database opened successfully"));
    blnDBOpen = true;
    return true;
}

void ConduitCloseDB()
{
    // Closing at the end of a sync: nothing is left to protect.
    IgnoreErrors([] { dbMain.Close(); });
    dbMain = dao::Database();
    blnDBOpen = false;
    // Only once the engine has let go of the file: the use lock's descriptor is one of its own.
    g_syncUse.Release();
}

vb::Variant get_db_field(const QString &table, const QString &condition, const QString &field, const dao::Params &params)
{
    vb::Variant result;
    if (!blnDBOpen) return result;
    if (table.isEmpty()) {
        ConduitLogError(QStringLiteral("Blank table name passed to get_db_field"));
        return result;
    }
    if (field.isEmpty()) {
        ConduitLogError(QStringLiteral("Blank field name name passed to get_db_field"));
        return result;
    }
    const QString sql = QStringLiteral("SELECT ") + field + QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ") + condition;
    QString description;
    const bool ok = RunWithRetry([&] {
        dao::Recordset rs = dbMain.OpenRecordset(sql, params);
        if (!rs.EOF()) result = rs.Fields(0).Value();
    }, description);
    if (!ok)
        ConduitLogError(QStringLiteral("Database error - unable to reterive field data.  Table = ") + table +
                        QStringLiteral(", field = ") + field + QStringLiteral(".  ") + description);
    return result;
}

bool ConduitDBErrorHandler(int32_t number, const QString &description)
{
    // The handler's own failure (a log line, the wait) means no retry: the caller reports the error.
    return IgnoreErrorsOr(false, [&] {
        if (WaitOutRunningBackup(number)) return true;
        if (number < 3000 || IsRefusedValue(number)) {
            LastRefusal = ConduitRefusal{number, description, true};
            return false;
        }
        if (LastConduitError.Count > 0 && number == LastConduitError.Number && description == LastConduitError.Description) {
            if (LastConduitError.Count < std::numeric_limits<int16_t>::max()) ++LastConduitError.Count;
            if (LastConduitError.Count > 10) {
                LastRefusal = ConduitRefusal{number, description, false};
                ConduitLogError(QStringLiteral("Multiuser or other error: ") + QString::number(number) + QStringLiteral(" - ") +
                                description);
                return false;
            }
            RetryWait(number);
            return true;
        }
        LastConduitError = LastError{1, description, number};
        ConduitLogExtended(QStringLiteral("Multiuser error: ") + QString::number(number) + QStringLiteral(" - ") + description);
        RetryWait(number);
        return true;
    });
}

void ResetConduitDBErrorHandler()
{
    LastConduitError = LastError{};
    LastRefusal = ConduitRefusal{};
}

ConduitRefusal TakeLastRefusal() { return std::exchange(LastRefusal, ConduitRefusal{}); }

bool IsRecordRefusal(int32_t number) { return number < 3000 || IsRefusedValue(number); }

void InstallConduitRetryRule() { SetRetryRule(&ConduitDBErrorHandler); }

} // namespace tb
