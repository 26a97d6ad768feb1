#pragma once
// The two user flows of the recovery (ModDBRecovery.h): bringing an older database up to the
// empty template at start-up, and the user's Recover command. Both end in one finishing step: the
// recovery file replaces the database, or, where the database is gone all the same, its backup is
// put back.
#include <QString>

namespace tb {

// The update by recovery, with the status window and messages, restoring the backup when the
// database is lost, and reopening. True only when the database was replaced without errors.
bool UpdateDatabase(const QString &dbPath);
// The user's Recover command: asks before accepting a recovery with errors.
void RecoverDatabase();

} // namespace tb
