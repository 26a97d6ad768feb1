#include "support/ChildProcess.h"

#include "core/ModSettings.h"
#include "core/zModLog.h"
#include "core/zModSafeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcessEnvironment>
#include <csignal>
#include <cstdio>

namespace tb::test {

QString ChildValue(const char *variable) { return qEnvironmentVariable(variable); }

bool StartChild(QProcess &child, const QString &testName, const ChildEnvironment &env)
{
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (const auto &[name, value] : env) e.insert(name, value);
    e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(e);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + testName});
    return child.waitForStarted(30000);
}

bool WaitForLine(QProcess &child, const QByteArray &marker, int timeoutMs)
{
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
        if (++steps_ != step_) return;
        std::printf("KILLED AT %s %s\n", what, path.toUtf8().constData());
        std::fflush(stdout);
        std::raise(SIGKILL);
    };
}

KillAtFileStep::~KillAtFileStep() { FileStepHook = nullptr; }

ChildRun RunChild(const QString &testName, const ChildEnvironment &env)
{
    ChildRun run;
    QProcess child;
    run.started = StartChild(child, testName, env) && child.waitForFinished(120000);
    if (!run.started) return run;
    run.output = child.readAll().toStdString();
    run.finished = child.exitStatus() == QProcess::NormalExit;
    if (const size_t at = run.output.find("KILLED AT "); at != std::string::npos)
        run.killedAt = QString::fromStdString(run.output.substr(at, run.output.find('\n', at) - at));
    return run;
}

void UseProgramFolder(const QString &folder)
{
    const QString f = QDir(folder).absolutePath() + QLatin1Char('/');
    strAppPath = f;
    strINIFile = f + QStringLiteral("tallybay.ini");
    strLogFile = f + QStringLiteral("tallybay.log");
    strDBFile = f + QStringLiteral("TalBay.mdb");
    strBackupFolder = f + QStringLiteral("Backups/");
    strProgramName = QStringLiteral("Tallybay");
    blnRemoteClient = 0;
    QDir().mkpath(strBackupFolder);
}

EchoPrompts::EchoPrompts() : previous_(vb::CurrentPromptHandler()) { vb::SetPromptHandler(this); }
EchoPrompts::~EchoPrompts() { vb::SetPromptHandler(previous_); }

int EchoPrompts::MsgBox(const QString &prompt, int style, const QString &title)
{
    std::printf("MSGBOX %s: %s\n", title.toUtf8().constData(), prompt.toUtf8().constData());
    std::fflush(stdout);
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
