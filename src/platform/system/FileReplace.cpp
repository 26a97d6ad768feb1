#include "platform/system/FileReplace.h"
#include "platform/system/NewFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tb::sys {
namespace {

// The owner first: a change of owner clears the set-user-ID and set-group-ID bits, which the
// change of mode after it then puts back as they were.
void TakeOver(const QByteArray &from, const struct stat &old)
{
    // Not allowed to give the file away: the group alone where this account is a member of it,
    // else this account's group; the bits below still say what the others may do. A file system
    // without owners or permission bits refuses both, and the rename goes on: nothing to keep.
    if (::chown(from.constData(), old.st_uid, old.st_gid) != 0) (void)::chown(from.constData(), uid_t(-1), old.st_gid);
    (void)::chmod(from.constData(), old.st_mode & 07777);
}

QString Reason(const char *what, const QString &path, int err)
{
    return QString::fromLatin1(what) + QStringLiteral(" '") + path + QStringLiteral("': ") +
           QString::fromLocal8Bit(std::strerror(err));
}

} // namespace

int RenameOver(const QByteArray &from, const QByteArray &to)
{
    struct stat old {};
    if (::lstat(to.constData(), &old) == 0 && S_ISREG(old.st_mode)) TakeOver(from, old);
    return ::rename(from.constData(), to.constData());
}

bool WriteWholeFile(const QString &path, const QByteArray &bytes, QString *error, NewFileMode mode)
{
    auto fail = [&](const QString &why) {
        if (error) *error = why;
        return false;
    };
    const QString temp = path + QStringLiteral(".tmp") + QString::number(QRandomGenerator::global()->generate(), 16);
    const QByteArray tempName = QFile::encodeName(temp);
    const bool ownerOnly = mode == NewFileMode::OwnerOnly;
    const int fd = OpenFile(tempName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, ownerOnly ? 0600 : 0666);
    if (fd < 0) return fail(Reason("Cannot create", temp, errno));
    const char *p = bytes.constData();
    size_t left = size_t(bytes.size());
    int err = 0;
    while (left > 0 && err == 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) err = n == 0 ? ENOSPC : errno;
        else {
            p += n;
            left -= size_t(n);
        }
    }
    if (err == 0 && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && err == 0) err = errno;
    const QByteArray target = QFile::encodeName(path);
    if (err == 0 && (ownerOnly ? ::rename(tempName.constData(), target.constData()) : RenameOver(tempName, target)) != 0) err = errno;
    if (err != 0) {
        ::unlink(tempName.constData());
        return fail(Reason("Cannot write", path, err));
    }
    // The rename is on disk once the folder is; a failure here still left a whole file.
    const QString folder = QFileInfo(path).absolutePath();
    const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

} // namespace tb::sys
