// TB_Conduit as delivered, plus the kill point a test names in TB_CONDUIT_KILL_AT: there the
// process ends at once, as if the machine lost power. At the point named in TB_CONDUIT_PAUSE_AT
// it writes its process ID into the file TB_CONDUIT_PAUSED names and waits there (a minute at
// most), so a test can stop the sync manager in the middle of the sync.
#include "conduit/modConduitDB.h"
#include "conduit/modConduitLog.h"
#include "conduit/modConduitMain.h"
#include "conduit/modConduitStatus.h"
#include "conduit/modUpload.h"
#include <QApplication>
#include <QLocale>
#include <QFile>
#include <QThread>
#include <csignal>

int main(int argc, char **argv)
{
    tb::EndWithTheSyncManager();
    tb::DrawOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    tb::InstallConduitLogWriters();
    tb::InstallConduitRetryRule();
    const QString killAt = qEnvironmentVariable("TB_CONDUIT_KILL_AT");
    const QString pauseAt = qEnvironmentVariable("TB_CONDUIT_PAUSE_AT");
    const QString paused = qEnvironmentVariable("TB_CONDUIT_PAUSED");
    tb::SetKillPointHook([killAt, pauseAt, paused](const QString &where) {
        if (where == killAt) std::raise(SIGKILL);
        if (where == pauseAt && !paused.isEmpty()) {
            QFile f(paused);
            if (f.open(QIODevice::WriteOnly)) f.write(QByteArray::number(QCoreApplication::applicationPid()));
            f.close();
            for (int i = 0; i < 600; ++i) QThread::msleep(100);
        }
    });
    tb::ConduitMain();
}
