// TB_HotSync <user> [--root <folder>] [--conduit <program>]
//
// Plays the sync manager's part for one HotSync of one handheld user: one sync per root at a
// time, the user registered, a run file that tells the conduit who is syncing, the conduit
// started and waited for, then the install queue carried onto the handheld. Ends with the
// conduit's exit code; 2 for a wrong command line, 3 when the sync cannot start.
#include "platform/hotsync/HandheldFolder.h"
#include "platform/hotsync/HotSyncRoot.h"
#include "platform/vb/VbError.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <cstdio>

using namespace tb::hotsync;

namespace {

void Say(const QString &text) { std::fprintf(stderr, "TB_HotSync: %s\n", text.toLocal8Bit().constData()); }

int Usage()
{
    Say(QStringLiteral("usage: TB_HotSync <user> [--root <folder>] [--conduit <program>]"));
    return 2;
}

// A line in the user's HotSync log; a log that cannot be written only loses the line.
void HotSyncLogLine(const HotSyncRoot &root, const QString &user, const QString &line)
{
    try {
        HandheldFolder(root, user, HandheldFolder::Kind::User)
            .Append(QFileInfo(root.LogFile(user)).fileName(), (line + QLatin1Char('\n')).toUtf8());
    } catch (const tb::vb::Error &e) {
        Say(e.Description);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QString user, rootFolder, conduit;
    bool haveUser = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--root") || a == QLatin1String("--conduit")) {
            if (i + 1 >= args.size()) return Usage();
            (a == QLatin1String("--root") ? rootFolder : conduit) = args[++i];
        } else if (a.startsWith(QLatin1String("--")) || haveUser) {
            return Usage();
        } else {
            user = a;
            haveUser = true;
        }
    }
    if (!haveUser) return Usage();
    if (!IsValidUserName(user)) {
        Say(QStringLiteral("the user name \"%1\" is not allowed: 1 to 40 characters, no \"/\", \"\\\" or control "
                           "character, not \".\" or \"..\"").arg(user));
        return 2;
    }
    if (rootFolder.isEmpty()) rootFolder = QCoreApplication::applicationDirPath() + QStringLiteral("/HotSync");
    if (conduit.isEmpty()) conduit = QCoreApplication::applicationDirPath() + QStringLiteral("/TB_Conduit");
    const HotSyncRoot root(QDir(rootFolder).absolutePath());
    if (!QDir().mkpath(root.Folder())) {
        Say(QStringLiteral("cannot create the sync folder ") + root.Folder());
        return 3;
    }

    // A lock whose holder still runs is never taken over, however long its sync takes.
    QLockFile lock(root.LockFile());
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0)) {
        Say(QStringLiteral("another HotSync is running on ") + root.Folder());
        return 3;
    }

    HotSyncRun run;
    try {
        run.UserID = UserRegistry(root.RegistryFile()).Register(user);
    } catch (const tb::vb::Error &e) {
        Say(e.Description);
        return 3;
    }
    run.User = user;
    run.Root = root.Folder();
    run.ProcessID = QCoreApplication::applicationPid();
    run.Token = HotSyncRun::NewToken();
    if (!root.MakeUserFolders(user) || !run.WriteFile(root.RunFile())) {
        Say(QStringLiteral("cannot prepare the sync of ") + user + QStringLiteral(" in ") + root.Folder());
        QFile::remove(root.RunFile());
        return 3;
    }

    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TB_HOTSYNC_RUN"), root.RunFile());
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setProgram(conduit);
    process.setArguments({});
    process.start();
    const bool started = process.waitForStarted(-1);
    if (started) process.waitForFinished(-1);
    QFile::remove(root.RunFile());
    if (!started) {
        Say(QStringLiteral("cannot start the conduit ") + conduit + QStringLiteral(": ") + process.errorString());
        HotSyncLogLine(root, user, QStringLiteral("Error: the conduit could not be started"));
        return 3;
    }

    for (const QString &problem : InstallQueue(root).InstallOntoDevice(user)) {
        Say(problem);
        HotSyncLogLine(root, user, QStringLiteral("Error: ") + problem);
    }
    if (process.exitStatus() != QProcess::NormalExit) {
        Say(QStringLiteral("the conduit ended abnormally"));
        return 1;
    }
    return process.exitCode();
}
