#pragma once
// The running HotSync as the conduit sees it: the session that names the user, the one HotSync
// database object of the run (its log, and the handheld databases the uploads open), and the
// three writers through which every step tells the user in the HotSync log what happened.
#include "platform/hotsync/HotSyncDB.h"
#include <QString>
#include <functional>

namespace tb {

// The HotSync session: the run the launcher describes (HotSyncRun::Current), or what an installed
// session gives (tests drive the conduit in-process). An empty session restores the default.
using HotSyncSession = std::function<hotsync::HotSyncRun()>;
void SetHotSyncSession(HotSyncSession session);
hotsync::HotSyncRun CurrentHotSyncRun();

// The run's HotSync database object, created on first use from the session and strCreatorID.
hotsync::HotSyncDB &ConduitHotSyncDB();
// Forgets the object, so that the next use creates it afresh (each run starts with this).
void ResetConduitHotSyncDB();

// One HotSync log entry that is also a status line and a conduit log line.
void HotSyncLogStatus(const QString &message);
// The same, as a message of its own in the HotSync log.
void HotSyncLog(const QString &message);
// An error entry in the HotSync log, and ConduitLogError: counted as an error of the sync.
void HotSyncLogError(const QString &message);

} // namespace tb
