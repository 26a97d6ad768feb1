#pragma once
// The database's schema version, and bringing an older database up to the empty template by
// recovery: a fresh copy of the template ("Recover.mdb" in the program folder) receives every row
// of every table both files have, column by column for the columns both have, and then takes the
// place of the database. The same recovery serves the user's Recover command.
#include "platform/dao/Database.h"
#include "platform/vb/Variant.h"
#include <QString>
#include <cstdint>
#include <vector>

namespace tb {

// Set by OpenDB's version check: the open database's version and the template's (0 = unreadable).
extern int32_t lngDBVersion;
extern int32_t lngEmptyDBVersion;

// The open database's version; opens it without the check when needed; a missing or non-positive
// version row is set to 1. 0 on failure.
// failure, when given, receives the number of the error that made it give 0 (0 on success): the
// version check tells another workstation's lock (3260) from a database that cannot be read.
int32_t GetDBVersion(int32_t *failure = nullptr);
// The template's version; 0 when it is missing, has no row, holds 0 or less or cannot be read.
int32_t GetEmptyDBVersion();

// The update by recovery, with the status window and messages, restoring the backup when the
// database is lost, and reopening. True only when the database was replaced without errors.
bool UpdateDatabase(const QString &dbPath);
// Closes the database, runs the recovery and puts the recovery file in its place when the run had
// no errors. The number of errors, or -1 when the database was lost and the backup could not be
// copied back.
int32_t UpdateDatabaseViaRecovery(QString &backupPath);
// The user's Recover command: asks before accepting a recovery with errors.
void RecoverDatabase();
// One table of the last recovery: the rows copied, against the rows the damaged file counts or,
// where it cannot count them, the last whole backup holds (-1: unknown; `claimedFrom` says which).
struct RecoveredTable {
    QString table;
    int64_t recovered = 0;
    int64_t claimed = -1;
    QString claimedFrom;
};
const std::vector<RecoveredTable> &LastRecoveryCounts();
// The lines of the recovery question: one per table that had rows on either side.
QString RecoveryCountsText(const std::vector<RecoveredTable> &counts);
// The recovery itself: backup, fresh template copy, rows copied around damaged pages. The run's error count. Leaves the
// main connection closed and never writes the source file.
int32_t RunRecovery(const QString &sourcePath, QString &recoveryPath, QString &backupPath);

// One column of the first row of `table` in `db` meeting `condition` (with "?" values); Empty
// when there is none or on failure.
vb::Variant GetDBFieldSource(dao::Database &db, const QString &table, const QString &condition,
                             const QString &field, const dao::Params &params = {});
// The table exists in `db` (trimmed, without regard to case).
bool TableExists(const dao::Database &db, const QString &table);
// The field list: the columns of one table of the target, matched without regard to case.
void BuildFieldList(const dao::Database &db, const QString &table);
bool FieldInList(const QString &field);
// The field's name as the target spells it; empty when it is not in the list.
QString FieldListName(const QString &field);
void ClearFieldList();

QString RecoveryFilePath();        // strAppPath + "Recover.mdb"

} // namespace tb
