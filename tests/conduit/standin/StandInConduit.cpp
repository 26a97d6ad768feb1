// A conduit that only looks: writes "user=<name>" for the HotSync user it is told of (empty when
// none) to the file TB_STANDIN_REPORT names, and ends with the code TB_STANDIN_EXIT gives.
#include "platform/hotsync/HotSyncRoot.h"
#include <QCoreApplication>
#include <QFile>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const tb::hotsync::HotSyncRun run = tb::hotsync::HotSyncRun::Current();
    QFile report(qEnvironmentVariable("TB_STANDIN_REPORT"));
    if (report.open(QIODevice::WriteOnly))
        report.write("user=" + run.User.toUtf8() + "\nargs=" + QByteArray::number(app.arguments().size() - 1) + '\n');
    return qEnvironmentVariableIntValue("TB_STANDIN_EXIT");
}
