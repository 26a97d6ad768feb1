/*
 * Starts the running test executable again as a child process with a gtest filter for a single
 * test, then waits for it or reads what it prints. The run-to-the-end calls go through RunWrapped,
 * which turns exit status and output into a ChildRun; StartChild instead leaves the live process
 * to its caller, who can follow it with WaitForLine. KillAtFileStep works on the other side: the
 * line it prints before the kill is what RunWrapped later searches for. The file step hook, the
 * program's paths and the prompt handler are globals, so a change to them holds for the whole
 * process.
 */
#include "support/ChildProcess.h"
#include "platform/system/NewFiles.h"

#include "core/ModSettings.h"
#include "core/zModLog.h"
#include "core/zModSafeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <pwd.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>

namespace tb::test {

QString ChildValue(const char *variable) { return qEnvironmentVariable(variable); }

namespace {

// Starts the test program (through `wrapper` when one is given: a program and its leading
// arguments).
bool StartWrapped(QProcess &child, const QStringList &wrapper, const QString &testName, const ChildEnvironment &env)
{
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (const auto &[name, value] : env) e.insert(name, value);
    // Set after the caller's variables, so the child stays offscreen even if env or the inherited
    // environment names another platform.
    e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(e);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // With the wrapper {setpriv, --reuid=5} the program is setpriv and the arguments are
    // --reuid=5, this executable's path and the filter. An empty wrapper gives an empty list here,
    // and the executable itself is started.
    QStringList arguments = wrapper.mid(1);
    if (!wrapper.isEmpty()) arguments << QCoreApplication::applicationFilePath();
    arguments << QStringLiteral("--gtest_filter=") + testName;
    child.start(wrapper.isEmpty() ? QCoreApplication::applicationFilePath() : wrapper[0], arguments);
    return child.waitForStarted(30000);
}

ChildRun RunWrapped(const QStringList &wrapper, const QString &testName, const ChildEnvironment &env)
{
    ChildRun run;
    QProcess child;
    // Ending in time is part of the condition: a child still running after 120 seconds also leaves
    // started false and its output unread.
    run.started = StartWrapped(child, wrapper, testName, env) && child.waitForFinished(120000);
    if (!run.started) return run;
    run.output = child.readAll().toStdString();
    // Tells a normal exit from death by a signal. The exit code is not looked at, so a child whose
    // test failed still counts as finished.
    run.finished = child.exitStatus() == QProcess::NormalExit;
    // Cuts from the marker up to the line's end. Without a newline find gives npos, and substr
    // then takes the rest of the output.
    if (const size_t at = run.output.find("KILLED AT "); at != std::string::npos)
        run.killedAt = QString::fromStdString(run.output.substr(at, run.output.find('\n', at) - at));
    return run;
}

} // namespace

bool StartChild(QProcess &child, const QString &testName, const ChildEnvironment &env)
{
    return StartWrapped(child, {}, testName, env);
}

bool WaitForLine(QProcess &child, const QByteArray &marker, int timeoutMs)
{
    // Collected over several reads, because the marker may arrive split between two. The timeout
    // applies to each wait, not to the whole call, and the output read here is gone from the
    // child's buffer for later readers.
    QByteArray seen;
    while (!seen.contains(marker)) {
        if (!child.waitForReadyRead(timeoutMs)) return false;
        seen += child.readAll();
    }
    return true;
}

KillAtFileStep::KillAtFileStep(int step) : step_(step)
{
    FileStepHook = [this](const char *what, const QString &path) {
        // With step 3 the first two calls return here and the third kills. The count is raised
        // before the comparison, so step 0 matches nothing and the object just counts.
        if (++steps_ != step_) return;
        std::printf("KILLED AT %s %s\n", what, path.toUtf8().constData());
        // Stdout to a pipe is buffered and SIGKILL runs no exit code, so without the flush the
        // line would be lost.
        std::fflush(stdout);
        std::raise(SIGKILL);
    };
}

// The hook holds a pointer to this object and must not outlive it.
KillAtFileStep::~KillAtFileStep() { FileStepHook = nullptr; }

ChildRun RunChild(const QString &testName, const ChildEnvironment &env) { return RunWrapped({}, testName, env); }

Account OtherAccount(const char *name)
{
    Account a;
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (setpriv.isEmpty()) {
        a.why = QStringLiteral("setpriv is not installed");
        return a;
    }
    const struct passwd *pw = ::getpwnam(name);
    if (!pw && ::geteuid() == 0) {
        // Another test program may make the same account at the same moment: looked up again.
        QProcess::execute(QStandardPaths::findExecutable(QStringLiteral("useradd")),
                          {QStringLiteral("--system"), QStringLiteral("--no-create-home"), QStringLiteral("--user-group"),
                           QStringLiteral("--shell"), QStringLiteral("/usr/sbin/nologin"), QString::fromLatin1(name)});
        pw = ::getpwnam(name);
    }
    if (!pw) {
        a.why = QStringLiteral("no account ") + QString::fromLatin1(name) +
                QStringLiteral(" exists and only the superuser may make one");
        return a;
    }
    if (::geteuid() != 0) {
        a.why = QStringLiteral("only the superuser may run a program as another account");
        return a;
    }
    a.usable = true;
    // Copied out because getpwnam returns storage that a later lookup may overwrite.
    a.uid = pw->pw_uid;
    a.gid = pw->pw_gid;
    return a;
}

ChildRun RunChildAs(const Account &account, const QString &home, const QString &testName, const ChildEnvironment &env)
{
    ChildEnvironment all = env;
    // Appended last: the variables are inserted in order, so these replace a HOME or TMPDIR given
    // in env.
    all.push_back({QStringLiteral("HOME"), home});
    all.push_back({QStringLiteral("TMPDIR"), home});
    return RunWrapped({QStandardPaths::findExecutable(QStringLiteral("setpriv")),
                       QStringLiteral("--reuid=") + QString::number(account.uid),
                       QStringLiteral("--regid=") + QString::number(account.gid), QStringLiteral("--clear-groups")},
                      testName, all);
}

void UseProgramFolder(const QString &folder)
{
    // The slash is added once here, so the names below can be appended directly: /tmp/shop gives
    // /tmp/shop/tallybay.ini.
    const QString f = QDir(folder).absolutePath() + QLatin1Char('/');
    strAppPath = f;
    strINIFile = f + QStringLiteral("tallybay.ini");
    strLogFile = f + QStringLiteral("tallybay.log");
    strDBFile = f + QStringLiteral("TalBay.mdb");
    strBackupFolder = f + QStringLiteral("Backups/");
    strProgramName = QStringLiteral("Tallybay");
    blnRemoteClient = 0;
    // As the program makes it: with the bits of the folder it is made in.
    sys::MakePath(strBackupFolder);
}

// The earlier handler is put back on destruction, so nested handlers must end in the reverse order
// of their creation.
EchoPrompts::EchoPrompts() : previous_(vb::CurrentPromptHandler()) { vb::SetPromptHandler(this); }
EchoPrompts::~EchoPrompts() { vb::SetPromptHandler(previous_); }

int EchoPrompts::MsgBox(const QString &prompt, int style, const QString &title)
{
    std::printf("MSGBOX %s: %s\n", title.toUtf8().constData(), prompt.toUtf8().constData());
    std::fflush(stdout);
    // The low three bits of a Visual Basic style hold the button set, the higher ones icon and
    // default button: 36 is 32 + 4, and 36 & 7 leaves 4, Yes/No.
    const int buttons = style & 7;
    if (buttons == vb::vbYesNo || buttons == vb::vbYesNoCancel) return vb::vbYes;
    return vb::vbOK;
}

QString EchoPrompts::InputBox(const QString &, const QString &, const QString &defaultText, bool *cancelled)
{
    if (cancelled) *cancelled = false;
    return defaultText;
}

} // namespace tb::test
