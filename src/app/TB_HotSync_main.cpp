// TB_HotSync <user> [--root <folder>] [--conduit <program>]
// TB_HotSync --setup <user> [--root <folder>]
// TB_HotSync --register-conduit <program> [--root <folder>]
// TB_HotSync --queue <user> <file>... [--root <folder>]
//
// Plays the sync manager's part for one HotSync of one handheld user: one sync per root at a
// time, for a user the set-up registered (any other name is refused), a run file that tells the
// conduit who is syncing, the conduit started and waited for, then the install queue carried onto
// the handheld. Ends with the conduit's exit code; 2 for a wrong command line or a user name that
// is not allowed, 3 when the sync cannot start (another sync runs, this account may not write the
// root, the user was never set up, what a killed sync left cannot be put right), 4 when the
// conduit ended well but a queued file could not be installed (it stays queued and the handheld
// keeps its old files), 1 when the conduit was killed.
//
// The sync manager writes its own lines in the HotSync log, so that whatever moment a kill comes
// at, the last line says where the sync was: "HotSync of <user> starting" before the conduit
// starts, "Installing <n> files onto the handheld" once the conduit has ended and before the
// install, and "HotSync finished - <the result>" as the sync's last line. Between the first two
// come the conduit's lines (its summary among them), and an error of the conduit's end or of the
// install comes before the last. A cut sync's log never ends with "no errors detected". The
// launcher needs no display.
//
// A sync cut off by a stop of this program (a kill, the machine's power) cannot say so itself:
// the conduit ends with it (EndWithTheSyncManager) and no last line is written. The file
// hotsync.unfinished, made when the sync starts and removed once its last line is written, tells
// the next sync: it adds the line that the sync was cut, then what it completed or undid of the
// install the cut sync had begun.
//
// The other three forms are the set-up steps of the handheld wizard: make the sync root and a
// handheld user's folders, register the conduit that each sync runs, and queue files (the
// handheld program) for a user's next sync. They end with 0 when done, 2 for a wrong command
// line, 3 when the step failed. Queueing waits (a bounded time) while a sync tidies or installs
// the queue, rather than failing beside it (InstallQueue).
#include "platform/hotsync/HandheldFolder.h"
#include "platform/hotsync/HotSyncRoot.h"
#include "platform/system/FileReplace.h"
#include "platform/system/NewFiles.h"
#include "platform/vb/ErrorText.h"
#include "platform/vb/NumberText.h"
#include "platform/vb/VbError.h"
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <cstdio>

using namespace tb::hotsync;

namespace {

// The conduit's own code for a list that did not reach the handheld.
constexpr int kNotInstalled = 4;

void Say(const QString &text) { std::fprintf(stderr, "TB_HotSync: %s\n", text.toLocal8Bit().constData()); }

int Usage()
{
    Say(QStringLiteral("usage: TB_HotSync <user> [--root <folder>] [--conduit <program>]\n"
                       "       TB_HotSync --setup <user> [--root <folder>]\n"
                       "       TB_HotSync --register-conduit <program> [--root <folder>]\n"
                       "       TB_HotSync --queue <user> <file>... [--root <folder>]"));
    return 2;
}

// Why the sync root (or a folder in it) cannot be made: a folder this account may not write is
// named as such.
QString FolderRefusal(const QString &folder, const QString &why)
{
    const QString blocked = tb::sys::FolderNotWritableText(folder);
    return QStringLiteral("cannot create the sync folder ") + folder + QStringLiteral(": ") + (blocked.isEmpty() ? why : blocked);
}

int BadUser(const QString &user)
{
    Say(QStringLiteral("the user name \"%1\" is not allowed: ").arg(user) + UserNameRule());
    return 2;
}

// The sync root and the user's folders, then the user registered: a set-up that fails registers
// nothing, and takes away the empty folders it made.
int SetUpUser(const HotSyncRoot &root, const QString &user)
{
    const bool hadFolder = QFileInfo::exists(root.UserFolder(user)) || QFileInfo(root.UserFolder(user)).isSymLink();
    try {
        QString why;
        if (!tb::sys::MakePath(root.Folder(), &why)) throw tb::vb::Error(tb::vb::errPathFileAccess, FolderRefusal(root.Folder(), why));
        if (!root.MakeUserFolders(user)) {
            const QString blocked = tb::sys::FolderNotWritableText(root.Folder());
            throw tb::vb::Error(tb::vb::errPathFileAccess, QStringLiteral("cannot create the folders of ") + user + QStringLiteral(" in ") +
                                                               root.Folder() + (blocked.isEmpty() ? QString() : QStringLiteral(": ") + blocked));
        }
        const int32_t id = UserRegistry(root.RegistryFile()).Register(user);
        Say(QStringLiteral("the handheld user ") + user + QStringLiteral(" is set up in ") + root.Folder() +
            QStringLiteral(" with the ID ") + QString::number(id));
        return 0;
    } catch (const tb::vb::Error &e) {
        if (!hadFolder) {
            QDir().rmdir(root.DeviceFolder(user));
            QDir().rmdir(root.InstallFolder(user));
            QDir().rmdir(root.UserFolder(user));
        }
        Say(e.Description);
        return 3;
    }
}

int RegisterConduit(const HotSyncRoot &root, const QString &program)
{
    const QFileInfo info(program);
    if (!info.isFile() || !info.isExecutable()) {
        Say(QStringLiteral("the conduit ") + program + QStringLiteral(" is not a program"));
        return 3;
    }
    if (!root.RegisterConduit(info.absoluteFilePath())) {
        Say(QStringLiteral("cannot register the conduit in ") + root.ConduitFile());
        return 3;
    }
    Say(QStringLiteral("the conduit ") + info.absoluteFilePath() + QStringLiteral(" runs at each sync in ") + root.Folder());
    return 0;
}

int QueueFiles(const HotSyncRoot &root, const QString &user, const QStringList &files)
{
    try {
        const int32_t id = UserRegistry(root.RegistryFile()).UserID(user);
        InstallQueue queue(root);
        for (const QString &file : files) {
            queue.Add(id, file);
            Say(QStringLiteral("queued ") + file + QStringLiteral(" for ") + user);
        }
        return 0;
    } catch (const tb::vb::Error &e) {
        Say(e.Description);
        return 3;
    }
}

// A line in the user's HotSync log; a log that cannot be written only loses the line.
void HotSyncLogLine(const HotSyncRoot &root, const QString &user, const QString &line)
{
    try {
        HandheldFolder(root.Folder(), user, HandheldFolder::Kind::User)
            .Append(QFileInfo(root.LogFile(user)).fileName(), (line + QLatin1Char('\n')).toUtf8());
    } catch (const tb::vb::Error &e) {
        Say(e.Description);
    }
}

// The HotSync log's bytes, empty when it cannot be read.
QByteArray ReadHotSyncLog(const HotSyncRoot &root, const QString &user)
{
    QByteArray log;
    tb::IgnoreErrors([&] { log = HandheldFolder(root.Folder(), user, HandheldFolder::Kind::User).Read(QFileInfo(root.LogFile(user)).fileName()); });
    return log;
}

// True when the last line the conduit added to the log (from `from` on) is its summary and no
// error: the conduit met none.
bool ConduitEndedWithoutError(const QByteArray &log, qsizetype from)
{
    const QByteArray last = log.mid(from).trimmed().split('\n').last();
    return last.contains(" sync finished - ") && !last.startsWith("Error: ");
}

// The codes the conduit ends a run with; any other end is its death.
bool IsConduitCode(int code) { return code == 0 || code == 2 || code == kNotInstalled; }

// What a sync cut off by a kill left half done is put right, or the sync does not go on. An
// install the kill cut is named in the log with what became of it.
bool FinishInterrupted(const HotSyncRoot &root, const QString &user)
{
    try {
        switch (InstallQueue(root).FinishInterruptedWrites(user)) {
        case HandheldFolder::Finished::Completed:
            HotSyncLogLine(root, user, QStringLiteral("The install that the cut sync had begun was completed: the handheld has the new files"));
            break;
        case HandheldFolder::Finished::Undone:
            HotSyncLogLine(root, user, QStringLiteral("The install that the cut sync had begun was undone: the handheld keeps its old files"));
            break;
        case HandheldFolder::Finished::Nothing: break;
        }
        return true;
    } catch (const tb::vb::Error &e) {
        Say(e.Description);
        HotSyncLogLine(root, user, QStringLiteral("Error: ") + e.Description);
        return false;
    }
}

// The mark of the sync under way (HotSyncRoot::UnfinishedSyncFile): its user and the time it
// started. It goes when the sync ends by any return of this program; only a stop leaves it.
class UnfinishedSync {
public:
    UnfinishedSync(const HotSyncRoot &root, const QString &user) : path_(root.UnfinishedSyncFile())
    {
        tb::sys::WriteWholeFile(path_, (user + QLatin1Char('\n') +
                                        QDateTime::currentDateTime().toString(QStringLiteral("M/d/yyyy h:mm:ss AP")) +
                                        QLatin1Char('\n')).toUtf8());
    }
    ~UnfinishedSync() { QFile::remove(path_); }
    UnfinishedSync(const UnfinishedSync &) = delete;
    UnfinishedSync &operator=(const UnfinishedSync &) = delete;

private:
    QString path_;
};

// A sync that a stop cut off: its log gets the line that says so, and then what this run
// completed or undid of the install it had begun. False when its folders cannot be put right.
bool NoteCutSync(const HotSyncRoot &root)
{
    QFile mark(root.UnfinishedSyncFile());
    if (!mark.open(QIODevice::ReadOnly)) return true;
    const QStringList lines = QString::fromUtf8(mark.readAll()).split(QLatin1Char('\n'));
    mark.close();
    const QString user = lines.value(0);
    if (IsValidUserName(user)) {
        HotSyncLogLine(root, user,
                       QStringLiteral("Error: the sync started ") + lines.value(1) +
                           QStringLiteral(" was cut off before it ended: the sync manager was stopped"));
        if (!FinishInterrupted(root, user)) return false;
    }
    QFile::remove(root.UnfinishedSyncFile());
    return true;
}

// The work files of the run file and of the mark that a sync killed while it wrote them left in
// the root ("hotsync.run.tmp<hex>", "hotsync.unfinished.tmp<hex>"): only a sync writes those, and
// only under the sync lock this run holds, so none of them is in use.
void RemoveLeftMarkWorkFiles(const HotSyncRoot &root)
{
    const QDir folder(root.Folder());
    const QStringList marks{QFileInfo(root.RunFile()).fileName() + QStringLiteral(".tmp*"),
                            QFileInfo(root.UnfinishedSyncFile()).fileName() + QStringLiteral(".tmp*")};
    for (const QFileInfo &f : folder.entryInfoList(marks, QDir::Files | QDir::Hidden | QDir::System))
        if (!f.isSymLink()) QFile::remove(f.absoluteFilePath());
}

// The sync's last line, "HotSync finished - <result>", then its exit code.
int Finished(const HotSyncRoot &root, const QString &user, int code, const QString &result)
{
    HotSyncLogLine(root, user, QStringLiteral("HotSync finished - ") + result);
    ReportSyncStep(QStringLiteral("finished"));
    return code;
}

QString Files(qsizetype n) { return n == 1 ? QStringLiteral("1 file") : QString::number(n) + QStringLiteral(" files"); }

// After the conduit: the queue installed when the conduit ended with a code of its own, between
// the line that says it begins and the line that says how the sync ended; the sync's exit code.
int EndSync(const HotSyncRoot &root, const QString &user, const QProcess &process, qsizetype logBefore)
{
    // After a summary that met no error, a line that tells of one says where the error lies, so
    // the two never contradict.
    const bool conduitClean = ConduitEndedWithoutError(ReadHotSyncLog(root, user), logBefore);
    const QString qualifier = conduitClean ? QStringLiteral("no errors detected in the conduit, but ") : QString();
    const bool killed = process.exitStatus() != QProcess::NormalExit;
    const int code = process.exitCode();
    if (killed || !IsConduitCode(code)) {
        const QString how = killed ? QStringLiteral("killed") : QStringLiteral("exit ") + QString::number(code);
        Say(QStringLiteral("the conduit ended abnormally (") + how + QLatin1Char(')'));
        HotSyncLogLine(root, user,
                       QStringLiteral("Error: ") + qualifier + QStringLiteral("the conduit ended abnormally (") + how +
                           QStringLiteral(") - the handheld's lists were left as they were"));
        return Finished(root, user, killed ? 1 : code,
                        QStringLiteral("the conduit ended abnormally (") + how + QStringLiteral("), nothing was installed"));
    }
    qsizetype queued = 0;
    tb::IgnoreErrors([&] { queued = InstallQueue(root).Files(user).size(); });
    HotSyncLogLine(root, user, QStringLiteral("Installing ") + Files(queued) + QStringLiteral(" onto the handheld"));
    ReportSyncStep(QStringLiteral("install"));
    const QStringList problems = InstallQueue(root).InstallOntoDevice(user);
    for (const QString &problem : problems) {
        Say(problem);
        HotSyncLogLine(root, user, QStringLiteral("Error: ") + qualifier + problem);
    }
    // A queued file held back means the handheld keeps what it had: the sync did not send it.
    if (!problems.isEmpty())
        return Finished(root, user, code == 0 ? kNotInstalled : code,
                        QString::number(problems.size()) + QStringLiteral(" of ") + Files(queued) + QStringLiteral(" not installed"));
    if (code == kNotInstalled) return Finished(root, user, code, QStringLiteral("a list due on the handheld was not sent"));
    if (code != 0) return Finished(root, user, code, QStringLiteral("the conduit could not open the database, nothing was synced"));
    return Finished(root, user, code, conduitClean ? QStringLiteral("no errors detected") : QStringLiteral("the conduit reported errors"));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    tb::vb::FixNumericLocale();   // the toolkit has just set the locale from the environment
    const QStringList args = app.arguments().mid(1);
    enum class Mode { Sync, Setup, Register, Queue } mode = Mode::Sync;
    QString user, rootFolder, conduit;
    QStringList rest;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--root") || a == QLatin1String("--conduit") || a == QLatin1String("--register-conduit")) {
            if (i + 1 >= args.size()) return Usage();
            if (a == QLatin1String("--root")) {
                rootFolder = args[++i];
            } else {
                if (a == QLatin1String("--register-conduit")) {
                    if (mode != Mode::Sync) return Usage();
                    mode = Mode::Register;
                }
                conduit = args[++i];
            }
        } else if (a == QLatin1String("--setup") || a == QLatin1String("--queue")) {
            if (mode != Mode::Sync) return Usage();
            mode = a == QLatin1String("--setup") ? Mode::Setup : Mode::Queue;
        } else if (a.startsWith(QLatin1String("--"))) {
            return Usage();
        } else {
            rest << a;
        }
    }
    // A sync and the set-up take one user, the registration none, the queue a user and its files.
    const qsizetype wanted = mode == Mode::Register ? 0 : 1;
    if (mode == Mode::Queue ? rest.size() < 2 : rest.size() != wanted) return Usage();
    if (mode == Mode::Register && args.contains(QStringLiteral("--conduit"))) return Usage();
    if (wanted == 1) {
        user = rest.takeFirst();
        if (!IsValidUserName(user)) return BadUser(user);
    }
    if (rootFolder.isEmpty()) rootFolder = QCoreApplication::applicationDirPath() + QStringLiteral("/HotSync");
    const HotSyncRoot root(QDir(rootFolder).absolutePath());
    switch (mode) {
    case Mode::Setup: return SetUpUser(root, user);
    case Mode::Register: return RegisterConduit(root, conduit);
    case Mode::Queue: return QueueFiles(root, user, rest);
    case Mode::Sync: break;
    }
    // The conduit named here, else the one registered with the root, else the one beside.
    if (conduit.isEmpty()) conduit = root.RegisteredConduit();
    if (conduit.isEmpty()) conduit = QCoreApplication::applicationDirPath() + QStringLiteral("/TB_Conduit");
    QString why;
    if (!tb::sys::MakePath(root.Folder(), &why)) {
        Say(FolderRefusal(root.Folder(), why));
        return 3;
    }

    // A lock whose holder still runs is never taken over, however long its sync takes; a dead
    // holder's goes with it.
    RootLock lock;
    switch (lock.Take(root.LockFile(), 0, &why)) {
    case RootLock::Result::Held: break;
    case RootLock::Result::Busy: Say(QStringLiteral("another HotSync is running on ") + root.Folder()); return 3;
    case RootLock::Result::Refused:
        Say(QStringLiteral("no HotSync can run on ") + root.Folder() + QStringLiteral(" for this account: ") + why);
        return 3;
    }

    // Only a user the set-up registered syncs: a name typed wrong never becomes a new, empty
    // handheld.
    HotSyncRun run;
    try {
        run.UserID = UserRegistry(root.RegistryFile()).UserID(user);
    } catch (const tb::vb::Error &) {
        Say(QStringLiteral("the handheld user ") + user + QStringLiteral(" is not set up in ") + root.Folder() +
            QStringLiteral(": set it up first with TB_HotSync --setup ") + user);
        return 3;
    }
    RemoveLeftMarkWorkFiles(root);
    if (!NoteCutSync(root) || !FinishInterrupted(root, user)) return 3;
    const UnfinishedSync unfinished(root, user);
    run.User = user;
    run.Root = root.Folder();
    run.ProcessID = QCoreApplication::applicationPid();
    run.Token = HotSyncRun::NewToken();
    if (!root.MakeUserFolders(user) || !run.WriteFile(root.RunFile())) {
        const QString blocked = tb::sys::FolderNotWritableText(root.Folder());
        Say(QStringLiteral("cannot prepare the sync of ") + user + QStringLiteral(" in ") + root.Folder() +
            (blocked.isEmpty() ? QString() : QStringLiteral(": ") + blocked));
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
    HotSyncLogLine(root, user, QStringLiteral("HotSync of ") + user + QStringLiteral(" starting"));
    ReportSyncStep(QStringLiteral("conduit"));
    const qsizetype logBefore = ReadHotSyncLog(root, user).size();
    process.start();
    const bool started = process.waitForStarted(-1);
    if (started) process.waitForFinished(-1);
    QFile::remove(root.RunFile());
    if (!started) {
        Say(QStringLiteral("cannot start the conduit ") + conduit + QStringLiteral(": ") + process.errorString());
        HotSyncLogLine(root, user, QStringLiteral("Error: the conduit could not be started"));
        return Finished(root, user, 3, QStringLiteral("the conduit could not be started, nothing was synced"));
    }
    // A conduit killed while it wrote leaves its work files; they go now.
    if (!FinishInterrupted(root, user))
        return Finished(root, user, 3, QStringLiteral("what the conduit left could not be put right, nothing was installed"));
    return EndSync(root, user, process, logBefore);
}
