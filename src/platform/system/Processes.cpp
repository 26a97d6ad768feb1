#include "platform/system/Processes.h"
#include <QCoreApplication>
#include <QStandardPaths>
#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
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

Opener &OpenerFor(DesktopFile kind)
{
    static Opener openers[4];
    return openers[static_cast<int>(kind)];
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

// The type the desktop is asked about for a file of that kind.
QString DesktopFileType(DesktopFile kind, const QString &path)
{
    switch (kind) {
    case DesktopFile::Text: return QStringLiteral("text/plain");
    case DesktopFile::PDF: return QStringLiteral("application/pdf");
    case DesktopFile::WebPage:
    case DesktopFile::Video: break;
    }
    // By the name alone: the desktop's programs are chosen by type, and the type of a web page
    // or a video is that of its extension (".htm" text/html, ".mht" a web archive, ".avi" video).
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    if (type.isValid() && !type.isDefault())
        return type.name();
    return kind == DesktopFile::WebPage ? QStringLiteral("text/html") : QStringLiteral("video/x-msvideo");
}
} // namespace

bool OpenDesktopFile(DesktopFile kind, const QString &path)
{
    if (const Opener &opener = OpenerFor(kind))
        return opener(path);
    if (HasProgramFor(DesktopFileType(kind, path)) == false)
        return false;
    return OpenDocument(path);
}

void SetDesktopFileOpener(DesktopFile kind, std::function<bool(const QString &path)> opener)
{
    OpenerFor(kind) = std::move(opener);
}

} // namespace tb::sys
