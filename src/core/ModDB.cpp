#include "core/ModDB.h"
#include "core/ModDBFileLock.h"
#include "core/ModSettings.h"
#include "core/zModStatus.h"
#include "core/zModGeneral.h"
#include "core/zModLog.h"
#include "platform/system/Clock.h"
#include "platform/vb/ErrorText.h"
#include <QCoreApplication>
#include <algorithm>
#include <limits>

namespace tb {

dao::Database dbMain;
dao::Workspace *wsMain = &dao::DefaultWorkspace();
bool blnDBOpen = false;

namespace {

// The last error the retry rule saw within the current operation.
struct LastError {
    int16_t Count = 0;
    QString Description;
    int32_t Number = 0;
};
// The memory used outside any operation (a direct call of DBErrorHandler).
LastError g_processError;
LastError *LastDBError = &g_processError;
RetryRule InstalledRetryRule;

constexpr int kRetryWaitMs = 2000;
constexpr int kWaitSliceMs = 100;

// The status pane says a save waits for another workstation while the rule retries on a lock, and
// goes back to what it said once the operation is through (done, refused or left).
bool g_paneSaysWaiting = false;

QString IdlePaneText() { return StatusShown() ? QStringLiteral("Working, please wait...") : QStringLiteral("Ready"); }

void SayWaitingForWorkstation()
{
    SetStatusPaneText(QStringLiteral("Waiting for another workstation ..."));
    g_paneSaysWaiting = true;
}

void EndWaitingText()
{
    if (!g_paneSaysWaiting) return;
    g_paneSaysWaiting = false;
    SetStatusPaneText(IdlePaneText());
}

bool InAnyTransaction()
{
    return (wsMain && wsMain->InTransaction()) || (dbMain.IsOpen() && dbMain.InTransaction());
}

// The 2 seconds before a retry. Outside a transaction, repaints and timers run meanwhile so the
// window does not freeze; user input waits, so no second operation starts in the middle of this
// one. Inside a transaction nothing runs: another handler could otherwise write into it.
// The busy wait the failed statement already spent on the lock counts in, so a try waits two
// seconds in all.
void RetryWait(int32_t number)
{
    sys::Clock &clock = sys::CurrentClock();
    const int64_t lockWait = dao::TakeLockWaitMs();
    const int64_t wait = kRetryWaitMs - (number == dao::errLocked ? std::clamp<int64_t>(lockWait, 0, kRetryWaitMs) : 0);
    if (number == dao::errLocked) SayWaitingForWorkstation();
    if (InAnyTransaction() || !QCoreApplication::instance()) {
        if (wait > 0) clock.SleepMs(static_cast<int>(wait));
        return;
    }
    const int64_t start = clock.MonotonicMs();
    for (int64_t waited = 0; waited < wait; waited = clock.MonotonicMs() - start) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        clock.SleepMs(static_cast<int>(std::min<int64_t>(kWaitSliceMs, wait - waited)));
    }
}

void RefuseLine(int32_t number, const QString &description)
{
    EndWaitingText();
    LogError(QStringLiteral("Multiuser or other error: ") + QString::number(number) + QStringLiteral(" - ") + description);
}

} // namespace

bool WaitOutRunningBackup(int32_t number)
{
    if (number != dao::errLocked || strDBFile.isEmpty() || !BackupRunningOn(strDBFile)) return false;
    sys::Clock &clock = sys::CurrentClock();
    SetStatusPaneText(QStringLiteral("Waiting for the database backup to finish ..."));
    LogExtended(QStringLiteral("Waiting for the database backup to finish"));
    while (BackupRunningOn(strDBFile)) {
        KeepStatusPainted();
        clock.SleepMs(kWaitSliceMs);
    }
    g_paneSaysWaiting = false;
    SetStatusPaneText(IdlePaneText());
    dao::TakeLockWaitMs();
    return true;
}

DBRetryOperation::DBRetryOperation() : saved_(LastDBError)
{
    LastDBError = new LastError;
}

DBRetryOperation::~DBRetryOperation()
{
    IgnoreErrors(EndWaitingText);
    delete LastDBError;
    LastDBError = static_cast<LastError *>(saved_);
}

bool IsPermanentDBError(int32_t number)
{
    switch (number) {
    case dao::errFieldTooSmall:
    case dao::errReadOnly:
    case dao::errMissingTable:
    case dao::errItemNotFound:
    case dao::errTooFewParameters:
    case dao::errSyntax:
    case dao::errSelectInExecute:
    case dao::errCharactersAfterEnd:
    case dao::errUndefinedFunction:
    case dao::errRequiredNull:
    case dao::errValidationRule:
    case dao::errNumericOverflow:
    case dao::errTypeMismatch:
    case dao::errFieldNotUpdatable:
    case dao::errUpdateWithoutEdit:
    case dao::errNoCurrentRecord:
    case dao::errRecordDeleted:
    case dao::errNoTransaction:
    case dao::errUnrecognizedFormat:
    case dao::errCorrupt:
    case dao::errObjectInvalid:
    // The program's own conversion errors: invalid call, overflow, subscript, division by zero,
    // type mismatch, invalid use of Null.
    case vb::errInvalidCall:
    case vb::errOverflow:
    case vb::errSubscript:
    case vb::errDivisionByZero:
    case vb::errTypeMismatch:
    case vb::errInvalidUseOfNull:
        return true;
    default:
        return false;
    }
}

bool DBErrorHandler(int32_t number, const QString &description)
{
    // The handler's own failure (a log line, the wait) means no retry: the caller reports the error.
    return IgnoreErrorsOr(false, [&] {
        LastError &last = *LastDBError;
        if (WaitOutRunningBackup(number)) return true;
        if (IsPermanentDBError(number)) {
            RefuseLine(number, description);
            return false;
        }
        if (last.Count > 0 && number == last.Number && description == last.Description) {
            if (last.Count < std::numeric_limits<int16_t>::max()) ++last.Count;
            if (last.Count <= 10) {
                RetryWait(number);
                return true;
            }
            RefuseLine(number, description);
            return false;
        }
        last.Count = 1;
        last.Number = number;
        last.Description = description;
        LogExtended(QStringLiteral("Multiuser error: ") + QString::number(number) + QStringLiteral(" - ") + description);
        RetryWait(number);
        return true;
    });
}

void DBRetrySucceeded()
{
    EndWaitingText();
    *LastDBError = LastError{};
}

void ResetDBErrorHandler()
{
    dao::TakeLockWaitMs();
    *LastDBError = LastError{};
    g_processError = LastError{};
}

void SetRetryRule(RetryRule rule) { InstalledRetryRule = std::move(rule); }

bool AskRetryRule(int32_t number, const QString &description)
{
    return InstalledRetryRule ? InstalledRetryRule(number, description) : DBErrorHandler(number, description);
}

vb::Variant GetDBField(const QString &table, const QString &condition, const QString &field, const dao::Params &params)
{
    vb::Variant result;
    if (!blnDBOpen) return result;
    if (table.isEmpty()) {
        LogError(QStringLiteral("Blank table name passed to GetDBField"));
        return result;
    }
    if (field.isEmpty()) {
        LogError(QStringLiteral("Blank field name passed to GetDBField"));
        return result;
    }
    try {
        const QString sql = QStringLiteral("SELECT ") + field + QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ") + condition;
        dao::Recordset rs = RetryDB(QStringLiteral("GetDBField"), [&] { return dbMain.OpenRecordset(sql, params); });
        if (!rs.EOF()) result = RetryDB(QStringLiteral("GetDBField"), [&] { return rs.Fields(0).Value(); });
    } catch (const dao::Error &e) {
        LogError(QStringLiteral("Database error - unable to retrieve field data.  Table = ") + table + QStringLiteral(", field = ") +
                 field + QStringLiteral(".  ") + e.Description);
    }
    return result;
}

int32_t RowCount(const QString &table)
{
    int32_t result = 0;
    if (!blnDBOpen) return 0;
    if (table.isEmpty()) {
        LogError(QStringLiteral("Blank table name passed to RowCount"));
        return 0;
    }
    try {
        dao::Recordset rs = RetryDB(QStringLiteral("RowCount"), [&] {
            return dbMain.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM ") + table);
        });
        result = rs.Fields(0).Value().ToLong();
    } catch (const dao::Error &e) {
        LogError(QStringLiteral("Database error in RowCount.  Table = ") + table + QStringLiteral(".  ") + e.Description);
    }
    return result;
}

bool ExecuteDB(const QString &sql, const dao::Params &params)
{
    if (!blnDBOpen) return false;
    if (sql.isEmpty()) {
        LogError(QStringLiteral("Blank strSQL statement passed to ExecuteDB"));
        return false;
    }
    try {
        // One SQLite statement is all or nothing: a row that breaks a rule undoes the others.
        dbMain.Execute(sql, params);
        return true;
    } catch (const dao::Error &e) {
        LogError(QStringLiteral("Database error - unable to execute SQL ") + sql + QStringLiteral(" - ") + e.Description);
        return false;
    }
}

vb::Variant GetNextCounter(const QString &table, const QString &field, const vb::Variant &firstValue)
{
    vb::Variant result;
    if (!blnDBOpen) return result;
    if (table.isEmpty()) {
        LogError(QStringLiteral("Blank table name passed to GetNextCounter"));
        return result;
    }
    if (field.isEmpty()) {
        LogError(QStringLiteral("Blank field name passed to GetNextCounter"));
        return result;
    }
    result = firstValue;
    const auto logFailure = [&](const QString &description) {
        LogError(QStringLiteral("Error in GetNextCounter.  Table = ") + table + QStringLiteral(", field = ") + field +
                 QStringLiteral(".  ") + description);
    };
    try {
        const QString sql = QStringLiteral("SELECT Max([") + field + QStringLiteral("]) AS xCounter FROM ") + table + QStringLiteral(";");
        dao::Recordset rs = RetryDB(QStringLiteral("GetNextCounter"), [&] { return dbMain.OpenRecordset(sql); });
        if (!rs.EOF()) {
            const vb::Variant max = NullToBlank(rs.Fields(QStringLiteral("xCounter")).Value());
            // No rows: the maximum is Null and the counter starts at 1.
            const int64_t next = max.IsEmpty() ? 1 : max.ToLongLong() + 1;
            if (next > std::numeric_limits<int32_t>::max()) vb::RaiseOverflow();
            result = int32_t(next);
        }
    } catch (const dao::Error &e) {
        logFailure(e.Description);
        throw;
    } catch (const vb::Error &e) {
        logFailure(e.Description);
        throw;
    }
    return result;
}

void AppendCondition(QString &clause, const QString &condition)
{
    clause += (clause.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + condition;
}

} // namespace tb
