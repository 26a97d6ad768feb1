#include "platform/hotsync/HandheldFolder.h"
#include "platform/hotsync/HotSyncRoot.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tb::hotsync {
namespace {

// Temporary files of a write carry this prefix; listings leave them out, so a write cut off by a
// crash never reaches the handheld.
const QString kTempPrefix = QStringLiteral(".tb-write-");

QByteArray Native(const QString &path) { return QFile::encodeName(path); }

[[noreturn]] void AccessError(const QString &path)
{
    throw vb::Error(vb::errPathFileAccess, QStringLiteral("Path/File access error: ") + path);
}

// What stands at the path, without following a link; false when nothing does.
bool Look(const QString &path, struct stat &st)
{
    if (::lstat(Native(path).constData(), &st) == 0) return true;
    if (errno == ENOENT || errno == ENOTDIR) return false;
    AccessError(path);
}

QString KindOf(const struct stat &st)
{
    if (S_ISLNK(st.st_mode)) return QStringLiteral("a symbolic link");
    if (S_ISDIR(st.st_mode)) return QStringLiteral("a folder");
    return QStringLiteral("a special file");
}

[[noreturn]] void Refuse(const QString &path, const struct stat &st) { throw RefusedFile(path, KindOf(st)); }

// A regular file at the path, or nothing: anything else is refused. True when the file exists.
bool RegularOrNothing(const QString &path)
{
    struct stat st {};
    if (!Look(path, st)) return false;
    if (!S_ISREG(st.st_mode)) Refuse(path, st);
    return true;
}

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    int get() const { return fd_; }
    int release()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

// The opened descriptor must be a regular file too: the path may have changed since it was looked at.
void RequireRegular(int fd, const QString &path)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0) AccessError(path);
    if (!S_ISREG(st.st_mode)) Refuse(path, st);
}

bool WriteAll(int fd, const QByteArray &bytes)
{
    const char *p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

// Opens the path without following a link. A link answers ELOOP, which is refused.
int OpenNoFollow(const QString &path, int flags, mode_t mode = 0)
{
    const int fd = ::open(Native(path).constData(), flags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, mode);
    if (fd >= 0) return fd;
    if (errno == ELOOP) {
        struct stat st {};
        st.st_mode = S_IFLNK;
        Refuse(path, st);
    }
    return -1;
}

} // namespace

RefusedFile::RefusedFile(const QString &path, const QString &what)
    : vb::Error(vb::errPathFileAccess, QStringLiteral("Path/File access error: ") + path + QStringLiteral(" is ") + what +
                        QStringLiteral(", not a regular file of the handheld's folder - refused and left in place")),
      Path(path)
{
}

HandheldFolder::HandheldFolder(const HotSyncRoot &root, const QString &user, Kind kind) : userFolder_(root.UserFolder(user))
{
    if (!IsValidUserName(user)) throw vb::Error(vb::errInvalidCall, QStringLiteral("Invalid HotSync user name: ") + user);
    switch (kind) {
    case Kind::User: folder_ = userFolder_; break;
    case Kind::Device: folder_ = root.DeviceFolder(user); break;
    case Kind::Install: folder_ = root.InstallFolder(user); break;
    }
}

QString HandheldFolder::PathOf(const QString &name) const
{
    if (!IsPlainFileName(name)) throw vb::Error(vb::errInvalidCall, QStringLiteral("Invalid procedure call or argument: file name ") + name);
    return folder_ + QLatin1Char('/') + name;
}

void HandheldFolder::RequireFolders() const
{
    for (const QString &folder : {userFolder_, folder_}) {
        struct stat st {};
        if (Look(folder, st) && !S_ISDIR(st.st_mode)) Refuse(folder, st);
    }
}

bool HandheldFolder::Make() const
{
    if (!QDir().mkpath(QFileInfo(userFolder_).absolutePath())) return false;
    for (const QString &folder : {userFolder_, folder_}) {
        struct stat st {};
        if (::lstat(Native(folder).constData(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) return false;
        } else if (errno != ENOENT || (::mkdir(Native(folder).constData(), 0755) != 0 && errno != EEXIST)) {
            return false;
        }
    }
    return true;
}

bool HandheldFolder::IsFile(const QString &name) const
{
    struct stat st {};
    RequireFolders();
    return Look(PathOf(name), st) && S_ISREG(st.st_mode);
}

bool HandheldFolder::Exists(const QString &name) const
{
    struct stat st {};
    RequireFolders();
    return Look(PathOf(name), st);
}

QByteArray HandheldFolder::Read(const QString &name) const
{
    const QString path = PathOf(name);
    RequireFolders();
    if (!RegularOrNothing(path)) throw vb::Error(vb::errFileNotFound, QStringLiteral("File not found: ") + path);
    const Fd fd(OpenNoFollow(path, O_RDONLY));
    if (fd.get() < 0) AccessError(path);
    RequireRegular(fd.get(), path);
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            AccessError(path);
        }
        bytes.append(buffer, n);
    }
    return bytes;
}

void HandheldFolder::Write(const QString &name, const QByteArray &bytes) const { WriteFiles({{name, bytes}}); }

void HandheldFolder::WriteFiles(const std::vector<std::pair<QString, QByteArray>> &files) const
{
    std::vector<QString> paths;
    for (const auto &file : files) paths.push_back(PathOf(file.first));
    RequireFolders();
    if (!Make()) AccessError(folder_);
    for (const QString &path : paths) RegularOrNothing(path);
    std::vector<QString> temps;
    auto dropTemps = [&](size_t from) {
        for (size_t i = from; i < temps.size(); ++i) ::unlink(Native(temps[i]).constData());
    };
    for (size_t i = 0; i < files.size(); ++i) {
        QString temp;
        int raw = -1;
        for (int attempt = 0; attempt < 100 && raw < 0; ++attempt) {
            temp = folder_ + QLatin1Char('/') + kTempPrefix + QString::number(QRandomGenerator::global()->generate64(), 36);
            raw = OpenNoFollow(temp, O_WRONLY | O_CREAT | O_EXCL, 0644);
            if (raw < 0 && errno != EEXIST) {
                dropTemps(0);
                AccessError(paths[i]);
            }
        }
        Fd fd(raw);
        if (fd.get() < 0) {
            dropTemps(0);
            AccessError(paths[i]);
        }
        temps.push_back(temp);
        if (!WriteAll(fd.get(), files[i].second) || ::fsync(fd.get()) != 0 || ::close(fd.release()) != 0) {
            dropTemps(0);
            AccessError(paths[i]);
        }
    }
    // Each rename replaces whatever entry has the name: a link put there since the look above is
    // replaced, never written through.
    for (size_t i = 0; i < temps.size(); ++i) {
        if (::rename(Native(temps[i]).constData(), Native(paths[i]).constData()) != 0) {
            dropTemps(i);
            AccessError(paths[i]);
        }
    }
}

void HandheldFolder::Append(const QString &name, const QByteArray &bytes) const
{
    const QString path = PathOf(name);
    RequireFolders();
    if (!Make()) AccessError(folder_);
    RegularOrNothing(path);
    const Fd fd(OpenNoFollow(path, O_WRONLY | O_APPEND | O_CREAT, 0644));
    if (fd.get() < 0) AccessError(path);
    RequireRegular(fd.get(), path);
    if (!WriteAll(fd.get(), bytes)) AccessError(path);
}

void HandheldFolder::Remove(const QString &name) const
{
    const QString path = PathOf(name);
    RequireFolders();
    if (!RegularOrNothing(path)) throw vb::Error(vb::errFileNotFound, QStringLiteral("File not found: ") + path);
    if (::unlink(Native(path).constData()) != 0) AccessError(path);
}

void HandheldFolder::MoveTo(const QString &name, const HandheldFolder &to, const QString &toName) const
{
    const QString from = PathOf(name);
    const QString target = to.PathOf(toName);
    RequireFolders();
    if (!to.Make()) AccessError(to.folder_);
    if (!RegularOrNothing(from)) throw vb::Error(vb::errFileNotFound, QStringLiteral("File not found: ") + from);
    RegularOrNothing(target);
    if (::rename(Native(from).constData(), Native(target).constData()) != 0) AccessError(target);
}

QStringList HandheldFolder::Files(QStringList *refused) const
{
    RequireFolders();
    QStringList files;
    const QStringList names =
        QDir(folder_).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names) {
        if (name.startsWith(kTempPrefix)) continue;
        struct stat st {};
        const QString path = folder_ + QLatin1Char('/') + name;
        if (!Look(path, st)) continue;
        if (S_ISREG(st.st_mode) && IsPlainFileName(name)) files << name;
        else if (refused) refused->append(path);
    }
    return files;
}

} // namespace tb::hotsync
