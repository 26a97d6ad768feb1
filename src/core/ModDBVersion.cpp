/*
 * Reads the schema version number from the Ze18Version table, both for the program database and
 * for the empty template. The two public functions share one row reader, which writes a repaired
 * row only for the program database; the template is opened, read and closed without being
 * changed. Exceptions are logged and turned into 0, so a caller sees 0 as no usable version.
 */
#include "core/ModDBVersion.h"

#include "core/ErrorTrap.h"
#include "core/ModDB.h"
#include "core/ModDBLifecycle.h"
#include "core/zModGeneral.h"
#include "core/zModLog.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Recordset.h"
#include "platform/system/Clock.h"
#include "platform/vb/ErrorText.h"
#include "platform/vb/VbError.h"

namespace tb {

int32_t lngDBVersion = 0;
int32_t lngEmptyDBVersion = 0;

namespace {

// Null and Empty count as 0, so an unfilled version column takes the same path as a stored version
// below 1.
int32_t WholeNumber(const vb::Variant &v)
{
    if (v.IsNull() || v.IsEmpty()) return 0;
    return v.ToLong();
}

// Reads the version row of `db`; when `repair` is set a missing or non-positive row becomes 1.
int32_t ReadVersionRow(dao::Database &db, bool repair, bool &hadRow)
{
    dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Ze18Version"));
    // Without repair a missing row and a stored 0 both return 0; hadRow is what tells them apart.
    hadRow = !rs.EOF();
    if (!hadRow) {
        if (!repair) return 0;
        rs.AddNew();
        rs(QStringLiteral("DBVersion")) = int32_t(1);
        rs(QStringLiteral("DateUpdated")) = sys::Now();
        rs.Update();
        return 1;
    }
    int32_t version = WholeNumber(rs(QStringLiteral("DBVersion")).Value());
    // With repair a stored -3 is rewritten and returned as 1; without it -3 is returned as it
    // stands, and GetEmptyDBVersion rejects it.
    if (version < 1 && repair) {
        rs.Edit();
        rs(QStringLiteral("DBVersion")) = int32_t(1);
        rs(QStringLiteral("DateUpdated")) = sys::Now();
        rs.Update();
        version = 1;
    }
    return version;
}

} // namespace

int32_t GetDBVersion(int32_t *failure)
{
    if (failure) *failure = 0;
    try {
        if (!blnDBOpen && !OpenDB(false)) return 0;
        return RetryDB(QStringLiteral("GetDBVersion"), [] {
            bool hadRow = false;
            return ReadVersionRow(dbMain, true, hadRow);
        });
    } catch (const std::exception &e) {
        LogError(QStringLiteral("Unable to get database version - ") + ErrorDescription(e));
        if (failure) {
            // An exception of neither type has no Number to pass on, so -1 keeps it distinct from
            // the 0 set at the start.
            if (auto *d = dynamic_cast<const dao::Error *>(&e)) *failure = d->Number;
            else if (auto *v = dynamic_cast<const vb::Error *>(&e)) *failure = v->Number;
            else *failure = -1;
        }
        return 0;
    }
}

int32_t GetEmptyDBVersion()
{
    const QString t = EmptyTemplatePath();
    try {
        if (!FileExists(t)) {
            LogError(QStringLiteral("The empty database does not exist - ") + t);
            return 0;
        }
        bool hadRow = false;
        const int32_t version = RetryDB(QStringLiteral("GetEmptyDBVersion"), [&] {
            dao::Database db = dao::OpenDatabase(t);
            const int32_t v = ReadVersionRow(db, false, hadRow);
            db.Close();
            return v;
        });
        // Tested before the value, since a missing row also gives version 0 and would otherwise be
        // logged as a stored 0.
        if (!hadRow) {
            LogError(QStringLiteral("The empty database does not contain a row in the Ze18Version table - ") + t);
            return 0;
        }
        if (version <= 0) {
            LogError(QStringLiteral("The empty database contains a version of 0 - ") + t);
            return 0;
        }
        return version;
    } catch (const std::exception &e) {
        LogError(QStringLiteral("Unable to get empty database version - ") + ErrorDescription(e));
        return 0;
    }
}

} // namespace tb
