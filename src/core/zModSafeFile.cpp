/*
 * Puts files in place durably in two ways: over an existing file, or under a name nobody has yet.
 * WriteFileDurably takes bytes and CopyFileDurably a source file; both fill a work file beside the
 * target, and the copy ends in ReplaceFileDurably, which syncs it, clears the target's side files
 * and renames it. NewFile runs Create, Write and Publish in that order, and CopyToNewFile drives
 * it. Writes, syncs and renames go through one global FileLayer, and failure reasons come from
 * errno, which has to be read before another call changes it.
 */
#include "core/zModSafeFile.h"

#include "core/DatabaseClaim.h"
#include "core/ModDBFileLock.h"
#include "core/zModStatus.h"
#include "platform/system/FileReplace.h"
#include "platform/system/NewFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tb {

std::function<void(const QString &)> BeforeReplaceHook;
std::function<void(const char *, const QString &)> FileStepHook;

// A file it makes takes its folder's bits (platform/system/NewFiles.h).
int FileLayer::Open(const QByteArray &path, int flags, int mode) { return sys::OpenFile(path, flags, mode_t(mode)); }
// May take fewer bytes than asked, as write() does, so each caller loops until nothing is left.
ssize_t FileLayer::Write(int fd, const char *data, size_t size) { return ::write(fd, data, size); }
int FileLayer::Sync(int fd) { return ::fsync(fd); }
int FileLayer::Close(int fd) { return ::close(fd); }
// The replaced file's owner and bits go to the new one (platform/system/FileReplace.h).
int FileLayer::Rename(const QByteArray &from, const QByteArray &to) { return sys::RenameOver(from, to); }
int FileLayer::Remove(const QByteArray &path) { return ::unlink(path.constData()); }
int FileLayer::RenameNoReplace(const QByteArray &from, const QByteArray &to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) return 0;
    // Only these three codes mean that the one-step form is not supported. Any other, EEXIST above
    // all, is the real answer and goes back to the caller in errno.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return -1;
    // A file system without the one-step form: a link fails the same way on an existing name.
    if (::link(from.constData(), to.constData()) != 0) return -1;
    ::unlink(from.constData());
    return 0;
}

namespace {

FileLayer g_realLayer;

void ReportStep(const char *step, const QString &path)
{
    if (FileStepHook) FileStepHook(step, path);
}
// Not owned: a layer set by SetFileLayer has to outlive its use here.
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

// Syncs through a fresh descriptor, so it also serves files already closed and folders; fsync
// writes out the file's data whichever descriptor wrote it.
bool SyncOpen(FileLayer &fs, const QString &path, int flags, QString *error)
{
    ReportStep((flags & O_DIRECTORY) ? "sync folder" : "sync", path);
    const int fd = fs.Open(QFile::encodeName(path), flags, 0);
    if (fd < 0) {
        SetError(error, Reason("Cannot open", path, errno));
        return false;
    }
    bool ok = fs.Sync(fd) == 0;
    // Kept because the close below may overwrite errno. The sync error wins; a close error is
    // reported only when the sync went well.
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

// Follows links one at a time instead of asking for the final path, so a link to a file that is
// still missing gives the path where that file would be made.
QString ReplaceTarget(const QString &path)
{
    QString p = path;
    // The kernel gives up after 40 links; so does this, at the path reached.
    for (int depth = 0; depth < 40; ++depth) {
        const QByteArray name = QFile::encodeName(p);
        struct stat st {};
        if (::lstat(name.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
        char buffer[PATH_MAX];
        const ssize_t n = ::readlink(name.constData(), buffer, sizeof buffer - 1);
        if (n <= 0) return p;
        const QString link = QFile::decodeName(QByteArray(buffer, int(n)));
        // A relative link counts from the folder of the link, not from the current folder:
        // /shop/data.mdb linking to ../real/data.mdb gives /real/data.mdb.
        p = QDir::cleanPath(QDir::isAbsolutePath(link) ? link : QFileInfo(p).absolutePath() + QLatin1Char('/') + link);
    }
    return p;
}

QString NotRegularFileText(const QString &path)
{
    struct stat st {};
    // stat() follows links, so the kind reported is that of the file at the end. A path that
    // cannot be examined gives the empty text too, and the caller's next step meets the error.
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0 || S_ISREG(st.st_mode)) return QString();
    const char *kind = S_ISFIFO(st.st_mode)  ? "a FIFO"
                       : S_ISDIR(st.st_mode) ? "a folder"
                       : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? "a device"
                       : S_ISSOCK(st.st_mode) ? "a socket"
                                              : "no file";
    return QStringLiteral("The file '") + path + QStringLiteral("' is not a regular file (it is ") + QLatin1String(kind) +
           QStringLiteral(").");
}

QStringList DatabaseSideFiles(const QString &databaseFile)
{
    // The order matters: ClearSideFiles reads the first entry as the rollback journal and the
    // second as the write-ahead file.
    return {databaseFile + QStringLiteral("-journal"), databaseFile + QStringLiteral("-wal"),
            databaseFile + QStringLiteral("-shm")};
}
void SetFileLayer(FileLayer *layer) { g_layer = layer ? layer : &g_realLayer; }

QString PartFileName(const QString &path) { return path + QStringLiteral(".part"); }

bool IsPartFileName(const QString &fileName)
{
    return fileName.endsWith(QLatin1String(".part")) || fileName.endsWith(QLatin1String(".part-journal"));
}

bool NewFile::Create(const QString &path, QString *error)
{
    // Drops the work file of an earlier Create, so one object can serve several copies in turn.
    Discard();
    FileLayer &fs = CurrentFileLayer();
    wanted_ = path;
    // Two copies of one name in the same second each get a work file of their own.
    part_ = PartFileName(path);
    for (int attempt = 0;; ++attempt) {
        ReportStep("create", part_);
        // O_EXCL makes the name ours or fails, so a work file that another copy is still writing
        // is never opened or cut short.
        fd_ = fs.Open(QFile::encodeName(part_), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a taken name is tried again, with a random part: "a.mdb.part" first, then something
        // like "a.mdb.3fa9c1.part". After the first try and 20 more the last error stands.
        if (fd_ >= 0 || errno != EEXIST || attempt == 20) break;
        part_ = PartFileName(path + QLatin1Char('.') + QString::number(QRandomGenerator::global()->generate(), 16));
    }
    if (fd_ < 0) {
        SetError(error, Reason("Cannot create", part_, errno));
        // Cleared so that a later Discard does not remove a file of this name that belongs to
        // another copy.
        part_.clear();
        return false;
    }
    HoldForUse(fd_);
    return true;
}

// Needs a successful Create first. After a failure the work file stays, partly written, until
// Discard or the destructor removes it.
bool NewFile::Write(const char *data, size_t size, QString *error)
{
    FileLayer &fs = CurrentFileLayer();
    ReportStep("write", part_);
    while (size > 0) {
        const ssize_t n = fs.Write(fd_, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that takes nothing sets no errno, so it is reported as a full disk; trying
            // again could loop for ever.
            SetError(error, Reason("Cannot write", part_, n == 0 ? ENOSPC : errno));
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

QString NewFile::Publish(QString *error)
{
    FileLayer &fs = CurrentFileLayer();
    // The reason is built from errno before this runs, so the close and removal in Discard cannot
    // change it.
    auto fail = [&](const QString &why) {
        SetError(error, why);
        Discard();
        return QString();
    };
    if (fd_ < 0) return fail(QStringLiteral("No copy to publish for '") + wanted_ + QStringLiteral("'"));
    ReportStep("sync", part_);
    // Synced before it gets its name, so that the final name cannot survive a crash while the
    // bytes behind it are lost.
    if (fs.Sync(fd_) != 0) return fail(Reason("Cannot sync", part_, errno));
    const QFileInfo info(wanted_);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // "Log.txt" splits into "Log" and ".txt", giving "Log-2.txt". A name whose only dot comes
    // first, such as ".conf", counts as having no extension and gives ".conf-2".
    const QString stem = info.path() + QLatin1Char('/') + (dot <= 0 ? name : name.left(dot));
    const QString ext = dot <= 0 ? QString() : name.mid(dot);
    for (int n = 1; n <= 9999; ++n) {
        const QString candidate = n == 1 ? wanted_ : stem + QLatin1Char('-') + QString::number(n) + ext;
        ReportStep("publish", candidate);
        // The rename itself tests whether the name is free. A separate check beforehand would let
        // another program take the name in between.
        if (fs.RenameNoReplace(QFile::encodeName(part_), QFile::encodeName(candidate)) == 0) {
            // The lock goes with the descriptor; the file is whole under its name now.
            fs.Close(fd_);
            fd_ = -1;
            // With both members reset, the destructor's Discard finds nothing to remove and the
            // published file stays.
            part_.clear();
            QString folderError;
            if (!SyncOpen(fs, FolderOf(candidate), O_DIRECTORY | O_RDONLY | O_CLOEXEC, &folderError)) {
                SetError(error, folderError);
                return QString();
            }
            return candidate;
        }
        // Only a taken name moves on to the next number; any other error would come back for each
        // candidate.
        if (errno != EEXIST) return fail(Reason("Cannot create", candidate, errno));
    }
    return fail(Reason("Cannot create", wanted_, EEXIST));
}

// Can be called at any time and more than once: after a Publish, or with nothing created, it does
// nothing.
void NewFile::Discard()
{
    FileLayer &fs = CurrentFileLayer();
    if (fd_ >= 0) fs.Close(fd_);
    fd_ = -1;
    if (!part_.isEmpty()) fs.Remove(QFile::encodeName(part_));
    part_.clear();
}

namespace {

// The bytes of `source` into `sink`, a chunk at a time; the reason in `error` when it failed.
template <class Sink> bool CopyBytes(const QString &source, Sink &&sink, QString *error)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        SetError(error, QStringLiteral("cannot read ") + source + QStringLiteral(": ") + in.errorString());
        return false;
    }
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        // A failed read returns an empty array, so the error is checked before the chunk is passed
        // on; otherwise a cut-off copy could pass for a whole one.
        if (in.error() != QFileDevice::NoError) {
            SetError(error, QStringLiteral("cannot read ") + source + QStringLiteral(": ") + in.errorString());
            return false;
        }
        // The sink has already set the reason for its own failure, so none is set here.
        if (!sink(chunk)) return false;
        KeepStatusPainted();     // a database copy is a gigabyte or more: seconds without a repaint
    }
    return true;
}

} // namespace

QString CopyToNewFile(const QString &source, const QString &path, QString *error)
{
    // Checked before the work file is made. A folder or a FIFO is refused here as well, with the
    // same "no such file" reason as a missing source.
    if (!QFileInfo(source).isFile()) {
        SetError(error, QStringLiteral("cannot read ") + source + QStringLiteral(": ") +
                            QString::fromLocal8Bit(std::strerror(ENOENT)));
        return QString();
    }
    // Its destructor removes the work file on the early returns below.
    NewFile out;
    if (!out.Create(path, error)) return QString();
    if (!CopyBytes(source, [&](const QByteArray &chunk) { return out.Write(chunk.constData(), size_t(chunk.size()), error); },
                   error))
        return QString();
    return out.Publish(error);
}

bool CopyFileDurably(const QString &source, const QString &to, QString *error)
{
    FileLayer &fs = CurrentFileLayer();
    // The link is followed first, so the work file lands in the folder of the real file and the
    // final rename stays within one file system.
    const QString target = ReplaceTarget(to);
    const QString refused = NotRegularFileText(target);
    if (!refused.isEmpty()) {
        SetError(error, refused);
        return false;
    }
    const QString temp = PartFileName(target);
    const QByteArray tempName = QFile::encodeName(temp);
    // A work file left by a killed copy would make the O_EXCL open below fail.
    fs.Remove(tempName);
    ReportStep("create", temp);
    const int fd = fs.Open(tempName, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        SetError(error, Reason("Cannot create", temp, errno));
        return false;
    }
    bool ok = CopyBytes(
        source,
        [&](const QByteArray &chunk) {
            ReportStep("write", temp);
            const char *p = chunk.constData();
            size_t left = size_t(chunk.size());
            while (left > 0) {
                const ssize_t n = fs.Write(fd, p, left);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) {
                    SetError(error, Reason("Cannot write", temp, n == 0 ? ENOSPC : errno));
                    return false;
                }
                p += n;
                left -= size_t(n);
            }
            return true;
        },
        error);
    if (fs.Close(fd) != 0 && ok) {
        SetError(error, Reason("Cannot close", temp, errno));
        ok = false;
    }
    // No sync is needed before this call, since ReplaceFileDurably syncs the work file before it
    // renames it.
    if (ok && ReplaceFileDurably(temp, target, error)) return true;
    // After a failed copy the work file is still there; when only the folder sync after the rename
    // failed, it has already become the target.
    if (QFileInfo::exists(temp)) fs.Remove(tempName);
    return false;
}

bool SyncPath(const QString &path, QString *error)
{
    const bool folder = QFileInfo(path).isDir();
    // O_DIRECTORY also makes SyncOpen report the step as "sync folder" instead of "sync".
    return SyncOpen(CurrentFileLayer(), path, (folder ? O_DIRECTORY : 0) | O_RDONLY | O_CLOEXEC, error);
}

bool WriteFileDurably(const QString &to, const QByteArray &bytes, QString *error)
{
    FileLayer &fs = CurrentFileLayer();
    const QString path = ReplaceTarget(to);
    const QString refused = NotRegularFileText(path);
    if (!refused.isEmpty()) {
        SetError(error, refused);
        return false;
    }
    // The random ending gives each rewrite a work file of its own, such as "shop.ini.tmp3fa9c1",
    // so two at once do not write into the same one.
    const QString temp = path + QStringLiteral(".tmp") + QString::number(QRandomGenerator::global()->generate(), 16);
    const QByteArray tempName = QFile::encodeName(temp);
    // Made with the folder's default; the rename gives it the replaced file's owner and bits.
    const int fd = fs.Open(tempName, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        SetError(error, Reason("Cannot create", temp, errno));
        return false;
    }
    // The work file is in use until its rename: a shared use lock on a descriptor of its own, held
    // past the close, keeps a start's clean-up of killed rewrites (PrepareSettingsFile) off it.
    struct UseHold {
        int fd;
        ~UseHold() { if (fd >= 0) ::close(fd); }
    } hold{::open(tempName.constData(), O_RDONLY | O_CLOEXEC)};
    // The hold is an extra: if the second descriptor could not be opened, the write goes on
    // without it.
    if (hold.fd >= 0) HoldForUse(hold.fd, true);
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
    // Handled apart from fail(), which would close the descriptor a second time; on Linux it is
    // released even when close() reports an error.
    if (fs.Close(fd) != 0) {
        const int err = errno;
        fs.Remove(tempName);
        SetError(error, Reason("Cannot close", temp, err));
        return false;
    }
    if (BeforeReplaceHook) BeforeReplaceHook(path);
    ReportStep("replace", path);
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

namespace {

// The first bytes of a rollback journal that holds pages to play back.
bool HoldsJournalPages(const QString &journal)
{
    // A missing, unreadable or shorter file gives false, so an empty journal is not taken for one
    // with work to play back.
    QFile f(journal);
    if (!QFileInfo(journal).isFile() || !f.open(QIODevice::ReadOnly)) return false;
    static const char magic[] = {char(0xd9), char(0xd5), char(0x05), char(0xf9), char(0x20), char(0xa1), char(0x63), char(0xd7)};
    return f.read(8) == QByteArray(magic, 8);
}

// The old file's journal settled and every side file of the target gone, before the rename.
bool ClearSideFiles(FileLayer &fs, const QString &target, QString *error)
{
    const QStringList sides = DatabaseSideFiles(target);
    const bool pending = HoldsJournalPages(sides[0]) || QFileInfo(sides[1]).size() > 0;
    // Without an old database there is nothing to play the journal into, and the side files are
    // only removed.
    if (pending && QFileInfo(target).isFile()) {
        ReportStep("settle", target);
        SettleJournal(target);
    }
    for (const QString &side : sides) {
        // exists() follows links and is false for a link that leads nowhere, so the link itself is
        // tested as well.
        if (!QFileInfo::exists(side) && !QFileInfo(side).isSymLink()) continue;
        ReportStep("remove", side);
        // ENOENT is no failure here: the file may have gone between the check and the removal, and
        // gone is what is wanted.
        if (fs.Remove(QFile::encodeName(side)) != 0 && errno != ENOENT) {
            SetError(error, Reason("Cannot remove", side, errno));
            return false;
        }
    }
    return true;
}

} // namespace

bool ReplaceFileDurably(const QString &from, const QString &to, QString *error)
{
    FileLayer &fs = CurrentFileLayer();
    const QString target = ReplaceTarget(to);
    const QString refused = NotRegularFileText(target);
    if (!refused.isEmpty()) {
        SetError(error, refused);
        return false;
    }
    // Comes before the target's side files are touched, so a work file that cannot be opened or
    // synced leaves the old database and its journal alone.
    if (!SyncOpen(fs, from, O_RDONLY | O_CLOEXEC, error)) return false;
    if (!ClearSideFiles(fs, target, error)) return false;
    if (BeforeReplaceHook) BeforeReplaceHook(to);
    // A database a tool has claimed stays claimed across the rename: the new file is claimed
    // first, so nobody opens it before the tool has reopened it (DatabaseClaim.h).
    if (!DatabaseClaim::BeforeReplace(from, target)) {
        // A refused claim may leave errno at 0, which would read as success; EBUSY stands in then.
        SetError(error, Reason("Cannot claim", from, errno ? errno : EBUSY));
        return false;
    }
    ReportStep("replace", target);
    if (fs.Rename(QFile::encodeName(from), QFile::encodeName(target)) != 0) {
        // Saved because AfterReplace may change errno, and the code decides below between giving
        // up and copying across file systems.
        const int err = errno;
        DatabaseClaim::AfterReplace(target, false);
        errno = err;
        if (errno != EXDEV) {
            SetError(error, Reason("Cannot replace", target, errno));
            return false;
        }
        // Another file system: the work file is copied beside the target, which then replaces it
        // in one rename as above; the complete original stays until then.
        if (!CopyFileDurably(from, target, error)) return false;
        // The target is complete by now, so the result of this removal is ignored and a leftover
        // work file does not turn success into failure.
        fs.Remove(QFile::encodeName(from));
        return true;
    }
    DatabaseClaim::AfterReplace(target, true);
    QString folderError;
    if (!SyncOpen(fs, FolderOf(target), O_DIRECTORY | O_RDONLY | O_CLOEXEC, &folderError)) {
        SetError(error, folderError);
        return false;
    }
    return true;
}

} // namespace tb
