#include "core/ModDB.h"
#include "core/zModGeneral.h"
#include "core/zModLog.h"
#include "platform/system/Clock.h"
#include <limits>

namespace tb {

dao::Database dbMain;
dao::Workspace *wsMain = &dao::DefaultWorkspace();
bool blnDBOpen = false;

namespace {

// The last error the retry rule saw, shared by the whole process.
struct LastError {
    int16_t Count = 0;
    QString Description;
    int32_t Number = 0;
};
LastError LastDBError;
RetryRule InstalledRetryRule;

constexpr int kRetryWaitMs = 2000;

} // namespace

bool DBErrorHandler(int32_t number, const QString &description)
{
    try {
        if (LastDBError.Count > 0 && number == LastDBError.Number && description == LastDBError.Description) {
            if (LastDBError.Count < std::numeric_limits<int16_t>::max()) ++LastDBError.Count;
            if (LastDBError.Count <= 10) {
                sys::CurrentClock().SleepMs(kRetryWaitMs);
                return true;
            }
            LogError(QStringLiteral("Multiuser or other error: ") + QString::number(number) + QStringLiteral(" - ") + description);
            return false;
        }
        LastDBError.Count = 1;
        LastDBError.Number = number;
        LastDBError.Description = description;
        LogExtended(QStringLiteral("Multiuser error: ") + QString::number(number) + QStringLiteral(" - ") + description);
        // A plain wait: no user input runs meanwhile, so no other handler can start a database
        // operation in the middle of this one.
        sys::CurrentClock().SleepMs(kRetryWaitMs);
        return true;
    } catch (...) {
        return false;
    }
}

void DBRetrySucceeded()
{
    LastDBError = LastError{};
}

void ResetDBErrorHandler()
{
    LastDBError = LastError{};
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
    try {
        const QString sql = QStringLiteral("SELECT Max([") + field + QStringLiteral("]) AS xCounter FROM ") + table + QStringLiteral(";");
        dao::Recordset rs = RetryDB(QStringLiteral("GetNextCounter"), [&] { return dbMain.OpenRecordset(sql); });
        if (!rs.EOF()) {
            const vb::Variant max = NullToBlank(rs.Fields(QStringLiteral("xCounter")).Value());
            // No rows: the maximum is Null and the counter starts at 1.
            result = int32_t(max.IsEmpty() ? 1 : max.ToLong() + 1);
        }
    } catch (const dao::Error &e) {
        LogError(QStringLiteral("Error in GetNextCounter.  Table = ") + table + QStringLiteral(", field = ") + field +
                 QStringLiteral(".  ") + e.Description);
    } catch (const vb::Error &e) {
        LogError(QStringLiteral("Error in GetNextCounter.  Table = ") + table + QStringLiteral(", field = ") + field +
                 QStringLiteral(".  ") + e.Description);
    }
    return result;
}

void AppendCondition(QString &clause, const QString &condition)
{
    clause += (clause.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + condition;
}

} // namespace tb
