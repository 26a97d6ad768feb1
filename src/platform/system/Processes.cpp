#include "platform/system/Processes.h"
#include <QCoreApplication>
#include <QStandardPaths>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>
#include <optional>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace tb::sys {

std::vector<ProcessEntry> ListOwnProcesses()
{
    std::vector<ProcessEntry> out;
    const uid_t me = geteuid();
    const qint64 self = QCoreApplication::applicationPid();
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &e : entries) {
        bool ok = false;
        const qint64 pid = e.toLongLong(&ok);
        if (!ok || pid == self) continue;
        const QByteArray dir = QByteArrayLiteral("/proc/") + e.toLatin1();
        struct stat st {};
        if (::stat(dir.constData(), &st) != 0 || st.st_uid != me) continue;
        // The executable link names the real file; fall back to argv[0] for processes whose link
        // cannot be read (a replaced binary still shows its name there).
        QString exe = QFileInfo(QFile::symLinkTarget(QString::fromLatin1(dir) + QStringLiteral("/exe"))).fileName();
        exe.remove(QStringLiteral(" (deleted)"));
        if (exe.isEmpty()) {
            QFile f(QString::fromLatin1(dir) + QStringLiteral("/cmdline"));
            if (f.open(QIODevice::ReadOnly)) {
                const QByteArray argv0 = f.readAll().split('\0').value(0);
                exe = QFileInfo(QString::fromLocal8Bit(argv0)).fileName();
            }
        }
        if (!exe.isEmpty()) out.push_back({pid, exe});
    }
    std::sort(out.begin(), out.end(), [](const ProcessEntry &a, const ProcessEntry &b) { return a.pid < b.pid; });
    return out;
}

bool ExeNameMatches(const QString &exeName, const QString &programName)
{
    if (exeName.compare(programName, Qt::CaseInsensitive) == 0) return true;
    if (programName.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive))
        return exeName.compare(programName.chopped(4), Qt::CaseInsensitive) == 0;
    return false;
}

bool TerminateProcess(qint64 pid)
{
    return pid > 0 && ::kill(static_cast<pid_t>(pid), SIGTERM) == 0;
}

qint64 StartDetached(const QString &program, const QStringList &arguments, const QString &workingDir)
{
    qint64 pid = 0;
    QProcess p;
    p.setProgram(program);
    p.setArguments(arguments);
    if (!workingDir.isEmpty()) p.setWorkingDirectory(workingDir);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    return p.startDetached(&pid) ? pid : 0;
}

qint64 StartAndWait(const QString &program, const QStringList &arguments, int *exitCode)
{
    if (exitCode) *exitCode = -1;
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForStarted(5000)) return 0;
    const qint64 pid = p.processId();
    while (!p.waitForFinished(50))
        QCoreApplication::processEvents();
    if (exitCode && p.exitStatus() == QProcess::NormalExit) *exitCode = p.exitCode();
    return pid;
}

bool OpenDocument(const QString &path)
{
    // The desktop's own opener, as a separate program: the path is one argument, never a command
    // line, and the system library needs no window system of its own.
    return StartDetached(QStringLiteral("xdg-open"), {path}) != 0;
}

namespace {
using Opener = std::function<bool(const QString &)>;

Opener &TextFileOpener()
{
    static Opener opener;
    return opener;
}

Opener &PDFFileOpener()
{
    static Opener opener;
    return opener;
}

// Whether the desktop has a program for a type, as its own query tells; nothing when it cannot
// be asked.
std::optional<bool> HasProgramFor(const QString &mimeType)
{
    const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (query.isEmpty())
        return std::nullopt;
    QProcess p;
    p.start(query, {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(1000);
        return std::nullopt;
    }
    if (p.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    return p.exitCode() == 0 && !p.readAllStandardOutput().trimmed().isEmpty();
}

// The desktop opener starts detached and reports success even when it then finds nothing for
// the type, so ask first whether anything is set up for it.
bool OpenAs(const QString &path, const QString &mimeType)
{
    if (HasProgramFor(mimeType) == false)
        return false;
    return OpenDocument(path);
}
} // namespace

bool OpenTextFile(const QString &path)
{
    if (TextFileOpener())
        return TextFileOpener()(path);
    return OpenAs(path, QStringLiteral("text/plain"));
}

void SetTextFileOpener(std::function<bool(const QString &path)> opener) { TextFileOpener() = std::move(opener); }

bool OpenPDFFile(const QString &path)
{
    if (PDFFileOpener())
        return PDFFileOpener()(path);
    return OpenAs(path, QStringLiteral("application/pdf"));
}

void SetPDFFileOpener(std::function<bool(const QString &path)> opener) { PDFFileOpener() = std::move(opener); }

} // namespace tb::sys
