#include "core/zModSafeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tb {

std::function<void(const QString &)> BeforeReplaceHook;

int FileLayer::Open(const QByteArray &path, int flags, int mode) { return ::open(path.constData(), flags, mode); }
ssize_t FileLayer::Write(int fd, const char *data, size_t size) { return ::write(fd, data, size); }
int FileLayer::Sync(int fd) { return ::fsync(fd); }
int FileLayer::Close(int fd) { return ::close(fd); }
int FileLayer::Rename(const QByteArray &from, const QByteArray &to) { return ::rename(from.constData(), to.constData()); }
int FileLayer::Remove(const QByteArray &path) { return ::unlink(path.constData()); }

namespace {

FileLayer g_realLayer;
FileLayer *g_layer = &g_realLayer;

QString Reason(const char *what, const QString &path, int err)
{
    return QString::fromLatin1(what) + QStringLiteral(" '") + path + QStringLiteral("': ") +
           QString::fromLocal8Bit(std::strerror(err));
}

void SetError(QString *error, const QString &text)
{
    if (error) *error = text;
}

QString FolderOf(const QString &path)
{
    const QString dir = QFileInfo(path).absolutePath();
    return dir.isEmpty() ? QStringLiteral(".") : dir;
}

bool SyncOpen(FileLayer &fs, const QString &path, int flags, QString *error)
{
    const int fd = fs.Open(QFile::encodeName(path), flags, 0);
    if (fd < 0) {
        SetError(error, Reason("Cannot open", path, errno));
        return false;
    }
    bool ok = fs.Sync(fd) == 0;
    const int syncErr = errno;
    if (fs.Close(fd) != 0 && ok) {
        SetError(error, Reason("Cannot close", path, errno));
        return false;
    }
    if (!ok) SetError(error, Reason("Cannot sync", path, syncErr));
    return ok;
}

} // namespace

FileLayer &CurrentFileLayer() { return *g_layer; }
void SetFileLayer(FileLayer *layer) { g_layer = layer ? layer : &g_realLayer; }

QString ClaimNewFile(const QString &path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = info.path() + QLatin1Char('/') + (dot <= 0 ? name : name.left(dot));
    const QString ext = dot <= 0 ? QString() : name.mid(dot);
    for (int n = 1; n <= 9999; ++n) {
        const QString candidate = n == 1 ? path : stem + QLatin1Char('-') + QString::number(n) + ext;
        const int fd = ::open(QFile::encodeName(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
            return candidate;
        }
        if (errno != EEXIST) return QString();
    }
    return QString();
}

QString CopyToNewFile(const QString &source, const QString &path, QString *error)
{
    auto fail = [&](const QString &why) {
        if (error) *error = why;
        return QString();
    };
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) return fail(QStringLiteral("cannot read ") + source + QStringLiteral(": ") + in.errorString());
    const QString target = ClaimNewFile(path);
    if (target.isEmpty()) return fail(QStringLiteral("cannot create ") + path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)));
    QFile out(target);
    bool ok = out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    while (ok && !in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        ok = in.error() == QFileDevice::NoError && out.write(chunk) == chunk.size();
    }
    ok = ok && out.flush();
    const QString why = ok ? QString() : out.errorString() + QStringLiteral(" ") + in.errorString();
    out.close();
    if (ok && SyncPath(target, error)) return target;
    QFile::remove(target);
    return fail(QStringLiteral("cannot copy ") + source + QStringLiteral(" to ") + target + QStringLiteral(": ") + why);
}

bool SyncPath(const QString &path, QString *error)
{
    const bool folder = QFileInfo(path).isDir();
    return SyncOpen(CurrentFileLayer(), path, (folder ? O_DIRECTORY : 0) | O_RDONLY | O_CLOEXEC, error);
}

bool WriteFileDurably(const QString &path, const QByteArray &bytes, QString *error)
{
    FileLayer &fs = CurrentFileLayer();
    const QString temp = path + QStringLiteral(".tmp") + QString::number(QRandomGenerator::global()->generate(), 16);
    const QByteArray tempName = QFile::encodeName(temp);
    // Keep the permissions of the file being replaced; a new file gets the usual ones.
    int mode = 0666;
    if (QFileInfo::exists(path)) {
        const QFileDevice::Permissions p = QFile::permissions(path);
        mode = (p & QFileDevice::ReadOwner ? 0400 : 0) | (p & QFileDevice::WriteOwner ? 0200 : 0) |
               (p & QFileDevice::ReadGroup ? 0040 : 0) | (p & QFileDevice::WriteGroup ? 0020 : 0) |
               (p & QFileDevice::ReadOther ? 0004 : 0) | (p & QFileDevice::WriteOther ? 0002 : 0);
    }
    const int fd = fs.Open(tempName, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) {
        SetError(error, Reason("Cannot create", temp, errno));
        return false;
    }
    auto fail = [&](const char *what, int err) {
        fs.Close(fd);
        fs.Remove(tempName);
        SetError(error, Reason(what, temp, err));
        return false;
    };
    const char *p = bytes.constData();
    size_t left = static_cast<size_t>(bytes.size());
    while (left > 0) {
        const ssize_t n = fs.Write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail("Cannot write", n == 0 ? ENOSPC : errno);
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (fs.Sync(fd) != 0) return fail("Cannot sync", errno);
    if (fs.Close(fd) != 0) {
        const int err = errno;
        fs.Remove(tempName);
        SetError(error, Reason("Cannot close", temp, err));
        return false;
    }
    if (BeforeReplaceHook) BeforeReplaceHook(path);
    if (fs.Rename(tempName, QFile::encodeName(path)) != 0) {
        const int err = errno;
        fs.Remove(tempName);
        SetError(error, Reason("Cannot replace", path, err));
        return false;
    }
    // The rename is on disk only once the folder is; a failure here still left a whole file.
    QString folderError;
    if (!SyncOpen(fs, FolderOf(path), O_DIRECTORY | O_RDONLY | O_CLOEXEC, &folderError)) {
        SetError(error, folderError);
        return false;
    }
    return true;
}

bool ReplaceFileDurably(const QString &from, const QString &to, QString *error)
{
    FileLayer &fs = CurrentFileLayer();
    if (!SyncOpen(fs, from, O_RDONLY | O_CLOEXEC, error)) return false;
    if (BeforeReplaceHook) BeforeReplaceHook(to);
    if (fs.Rename(QFile::encodeName(from), QFile::encodeName(to)) != 0) {
        SetError(error, Reason("Cannot replace", to, errno));
        return false;
    }
    QString folderError;
    if (!SyncOpen(fs, FolderOf(to), O_DIRECTORY | O_RDONLY | O_CLOEXEC, &folderError)) {
        SetError(error, folderError);
        return false;
    }
    return true;
}

} // namespace tb
