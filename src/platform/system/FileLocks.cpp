/*
 * Takes and probes write locks over whole files through open-file-description locks.
 * TryLockNamedFile opens, checks the type, locks, and only then compares the open file with what
 * stands under the name; every outcome but Held leaves no descriptor open. NobodyLocks only
 * queries, so its answer holds for that moment.
 */
#include "platform/system/FileLocks.h"
#include "platform/system/NewFiles.h"
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tb::sys {

namespace {

struct flock WholeFileWriteLock()
{
    // Zeroed start and length cover the file to its end, however it grows; these lock commands
    // also require a zero l_pid.
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    return fl;
}

} // namespace

NamedFileLock TryLockNamedFile(const QByteArray &name)
{
    NamedFileLock result;
    const int fd = OpenFile(name, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        result.error = errno;
        return result;
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        result.outcome = NamedFileLock::Outcome::NotRegular;
        return result;
    }
    struct flock fl = WholeFileWriteLock();
    if (::fcntl(fd, F_OFD_SETLK, &fl) == 0) {
        struct stat named {};
        // Inode numbers repeat across file systems, so the device must match too.
        if (::lstat(name.constData(), &named) == 0 && named.st_ino == opened.st_ino && named.st_dev == opened.st_dev) {
            result.outcome = NamedFileLock::Outcome::Held;
            result.fd = fd;
            return result;
        }
        ::close(fd);
        result.outcome = NamedFileLock::Outcome::Replaced;
        return result;
    }
    // Saved first, since close may overwrite errno.
    result.error = errno;
    ::close(fd);
    result.outcome = result.error == EAGAIN || result.error == EACCES ? NamedFileLock::Outcome::Busy
                                                                      : NamedFileLock::Outcome::LockFailed;
    return result;
}

bool NobodyLocks(const QByteArray &name)
{
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct flock fl = WholeFileWriteLock();
    struct stat st {};
    // The query rewrites `fl` with a conflicting lock, or sets F_UNLCK when there is none.
    const bool free = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type == F_UNLCK;
    ::close(fd);
    return free;
}

} // namespace tb::sys
