// TB_Conduit as delivered, plus the kill point a test names in TB_CONDUIT_KILL_AT: there the
// process ends at once, as if the machine lost power.
#include "conduit/modConduitDB.h"
#include "conduit/modConduitLog.h"
#include "conduit/modConduitMain.h"
#include "conduit/modConduitStatus.h"
#include "conduit/modUpload.h"
#include <QApplication>
#include <QLocale>
#include <csignal>

int main(int argc, char **argv)
{
    tb::DrawOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    tb::InstallConduitLogWriters();
    tb::InstallConduitRetryRule();
    const QString killAt = qEnvironmentVariable("TB_CONDUIT_KILL_AT");
    tb::SetKillPointHook([killAt](const QString &where) {
        if (where == killAt) std::raise(SIGKILL);
    });
    tb::ConduitMain();
}
