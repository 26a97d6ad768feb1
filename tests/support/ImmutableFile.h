#pragma once
// A file marked immutable, as `chattr +i` marks it: the system then refuses to rename over it, to
// link it or to remove it, whoever asks. Only root may set the mark, and only on a file system
// that keeps it; Marked() says whether it took. The mark goes again when the guard ends, so the
// test's temporary folder can be removed.
#include <QFile>
#include <QString>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace tb::test {

class ImmutableFile {
public:
    explicit ImmutableFile(QString path) : path_(std::move(path)) { marked_ = Set(true); }
    ~ImmutableFile()
    {
        if (marked_) Set(false);
    }
    ImmutableFile(const ImmutableFile &) = delete;
    ImmutableFile &operator=(const ImmutableFile &) = delete;
    bool Marked() const { return marked_; }

private:
    bool Set(bool on) const
    {
        const int fd = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return false;
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (ok) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return ok;
    }
    QString path_;
    bool marked_ = false;
};

} // namespace tb::test
