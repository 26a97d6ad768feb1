#include "platform/system/NewFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace tb::sys {
namespace {

QString Folder(const QString &path)
{
    const QString dir = QFileInfo(path).absolutePath();
    return dir.isEmpty() ? QStringLiteral(".") : dir;
}

QString Trimmed(const QString &path)
{
    QString p = QDir::cleanPath(QDir::fromNativeSeparators(path));
    while (p.size() > 1 && p.endsWith(QLatin1Char('/'))) p.chop(1);
    return p;
}

void SetWhy(QString *why, const QString &path, int err)
{
    if (why)
        *why =
            QStringLiteral("cannot make '") + path + QStringLiteral("': ") + QString::fromLocal8Bit(std::strerror(err));
}

bool IsFolder(const QByteArray &name)
{
    struct stat st {};
    return ::stat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The umask took bits off what was asked: they are put back on the one new entry. The system's
// set-group-ID bit of a new folder stays as it was given.
void FitBits(int fd, mode_t bits)
{
    struct stat st {};
    if (::fstat(fd, &st) == 0 && (st.st_mode & 07777) != bits) (void)::fchmod(fd, bits);
}

}   // namespace

mode_t NewFileBits(const QString &folder, mode_t mode)
{
    struct stat st {};
    if (::stat(QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder).constData(), &st) != 0)
        return mode & 0644;
    return st.st_mode & 0666 & mode;
}

bool MakeFolder(const QString &path, QString *why)
{
    const QString p = Trimmed(path);
    const QByteArray name = QFile::encodeName(p);
    if (IsFolder(name)) return true;
    struct stat parent {};
    if (::stat(QFile::encodeName(Folder(p)).constData(), &parent) != 0) {
        SetWhy(why, p, errno);
        return false;
    }
    const mode_t bits = parent.st_mode & 0777;
    if (::mkdir(name.constData(), bits) != 0) {
        const int err = errno;
        if (err == EEXIST && IsFolder(name)) return true;
        SetWhy(why, p, err);
        errno = err;
        return false;
    }
    // Opened without following a link: only the folder just made is changed.
    const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        struct stat st {};
        if (::fstat(fd, &st) == 0 && (st.st_mode & 0777) != bits) (void)::fchmod(fd, bits | (st.st_mode & S_ISGID));
        ::close(fd);
    }
    return true;
}

bool MakePath(const QString &path, QString *why)
{
    const QString p = Trimmed(QFileInfo(path).absoluteFilePath());
    if (IsFolder(QFile::encodeName(p))) return true;
    // Up to the nearest folder that stands, then each missing one down from there.
    QStringList missing;
    QString at = p;
    while (!IsFolder(QFile::encodeName(at))) {
        missing.prepend(at);
        const QString up = Folder(at);
        if (up == at) break;
        at = up;
    }
    for (const QString &folder : missing)
        if (!MakeFolder(folder, why)) return false;
    return true;
}

int OpenFile(const QByteArray &path, int flags, mode_t mode)
{
    if ((flags & O_CREAT) == 0) return ::open(path.constData(), flags);
    const mode_t bits = NewFileBits(Folder(QFile::decodeName(path)), mode);
    if (flags & O_EXCL) {
        const int fd = ::open(path.constData(), flags, bits);
        if (fd >= 0) FitBits(fd, bits);
        return fd;
    }
    // A file that stands keeps its bits; only one this call makes gets the folder's. Another
    // process may make or remove the name in between: a few rounds settle it.
    for (int round = 0; round < 8; ++round) {
        int fd = ::open(path.constData(), flags & ~O_CREAT);
        if (fd >= 0 || errno != ENOENT) return fd;
        fd = ::open(path.constData(), flags | O_EXCL, bits);
        if (fd >= 0) {
            FitBits(fd, bits);
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    return -1;
}

bool OpenFile(QFile &file, QIODevice::OpenMode mode, QString *why)
{
    auto fail = [&](const QString &text) {
        if (why) *why = text;
        return false;
    };
    const bool writes = mode & (QIODevice::WriteOnly | QIODevice::Append);
    if (writes && !(mode & QIODevice::ExistingOnly)) {
        // The file is made here, by the rule; the toolkit then opens what stands (it keeps its
        // name, which an open of a descriptor would lose) and makes nothing itself.
        const int fd = OpenFile(QFile::encodeName(file.fileName()),
                                O_WRONLY | O_CREAT | O_CLOEXEC | ((mode & QIODevice::NewOnly) ? O_EXCL : 0));
        if (fd < 0) return fail(QString::fromLocal8Bit(std::strerror(errno)));
        ::close(fd);
        mode = (mode & ~QIODevice::OpenMode(QIODevice::NewOnly)) | QIODevice::ExistingOnly;
    }
    if (file.open(mode)) return true;
    return fail(file.errorString());
}

QString AccountName()
{
    const uid_t uid = ::geteuid();
    struct passwd pw {};
    struct passwd *found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(uid, &pw, buffer, sizeof buffer, &found) == 0 && found && found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    return QStringLiteral("user ID ") + QString::number(uid);
}

QString FolderNotWritableText(const QString &folder)
{
    QString at = Trimmed(QFileInfo(folder.isEmpty() ? QStringLiteral(".") : folder).absoluteFilePath());
    while (!IsFolder(QFile::encodeName(at))) {
        const QString up = Folder(at);
        if (up == at) return QString();   // nothing stands: another fault, told by what fails
        at = up;
    }
    const QByteArray name = QFile::encodeName(at);
    struct stat st {};
    struct statvfs vfs {};
    if (::stat(name.constData(), &st) != 0) return QString();
    const QString dir = QDir::toNativeSeparators(at);
    if ((st.st_mode & 0222) == 0 || (::statvfs(name.constData(), &vfs) == 0 && (vfs.f_flag & ST_RDONLY)))
        return QStringLiteral("The folder '") + dir + QStringLiteral("' is read-only.");
    if (::access(name.constData(), W_OK | X_OK) == 0) return QString();
    if (errno == EROFS) return QStringLiteral("The folder '") + dir + QStringLiteral("' is read-only.");
    return QStringLiteral("The folder '") + dir + QStringLiteral("' cannot be written by this account (") +
           AccountName() + QStringLiteral(").");
}

}   // namespace tb::sys
