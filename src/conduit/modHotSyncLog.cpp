#include "conduit/modHotSyncLog.h"
#include "conduit/modConduitGlobals.h"
#include "conduit/modConduitLog.h"
#include "conduit/modConduitStatus.h"
#include "platform/vb/ErrorText.h"
#include <memory>

namespace tb {
namespace {

HotSyncSession g_session;
std::unique_ptr<hotsync::HotSyncDB> g_db;

constexpr int32_t kActivityStatus = -1;
constexpr int32_t kActivityError = 22;

// The HotSync log is the user's view of the sync; losing an entry must not stop it.
template <class F> void PassOver(F &&f)
{
    IgnoreErrors(f);
}

} // namespace

void SetHotSyncSession(HotSyncSession session) { g_session = std::move(session); }

hotsync::HotSyncRun CurrentHotSyncRun() { return g_session ? g_session() : hotsync::HotSyncRun::Current(); }

hotsync::HotSyncDB &ConduitHotSyncDB()
{
    if (!g_db) {
        g_db = std::make_unique<hotsync::HotSyncDB>(CurrentHotSyncRun(), strCreatorID);
        // A link or folder in the handheld's place is an error of the sync, whichever step met it.
        g_db->SetRefusalReporter([](const hotsync::RefusedFile &refused) { HotSyncLogError(refused.Description); });
    }
    return *g_db;
}

void ResetConduitHotSyncDB() { g_db.reset(); }

void HotSyncLogStatus(const QString &message)
{
    PassOver([&] { ConduitHotSyncDB().Log(message, kActivityStatus, 0, 0); });
    TB_Conduit::StatusLog(message, true);
}

void HotSyncLog(const QString &message)
{
    PassOver([&] {
        ConduitHotSyncDB().Log(message + QLatin1Char('\n'), kActivityStatus, 0, -1);
        ConduitHotSyncDB().Log(message, kActivityStatus, 0, 0);
    });
    TB_Conduit::StatusLog(message, true);
}

void HotSyncLogError(const QString &message)
{
    PassOver([&] {
        ConduitHotSyncDB().Log(message + QLatin1Char('\n'), kActivityError, 0, -1);
        ConduitHotSyncDB().Log(message, kActivityError, 0, 0);
    });
    ConduitLogError(message);
}

} // namespace tb
