// Linked into TB_HotSync's own main for the kill tests only (tb_hotsync_killable): at the install
// step that TB_HOTSYNC_KILL_AT names ("write", "journal", "rename <file>", ...; the steps of
// HandheldFolder::WriteFiles) the sync manager ends at once, as if it had been killed there.
#include "platform/hotsync/HandheldFolder.h"
#include <QCoreApplication>
#include <csignal>

namespace {

void InstallKillStep()
{
    const QString at = qEnvironmentVariable("TB_HOTSYNC_KILL_AT");
    if (at.isEmpty()) return;
    tb::hotsync::SetWriteStepHook([at](const QString &step) {
        if (step == at) std::raise(SIGKILL);
    });
}

} // namespace

// Runs once the application object exists, after every static object of the libraries is made.
Q_COREAPP_STARTUP_FUNCTION(InstallKillStep)
