#include "platform/hotsync/HandheldFolder.h"
#include "platform/hotsync/SyncNames.h"
#include "platform/system/FileReplace.h"
#include "platform/system/NewFiles.h"
#include "platform/vb/ErrorText.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tb::hotsync {
namespace {

// The work files of a write: a new file before its rename, an old file kept while a set is
// replaced, and the journal of a set being renamed into place (its undo twin while the old set is
// put back). Listings leave them out, so a write cut off by a crash never reaches the handheld,
// and FinishInterruptedWrites removes them.
const QString kTempPrefix = QStringLiteral(".tb-write-");
const QString kKeepPrefix = QStringLiteral(".tb-keep-");
const QString kJournal = QStringLiteral(".tb-install");
const QString kUndoJournal = QStringLiteral(".tb-install-undo");

bool IsWorkFile(const QString &name)
{
    return name.startsWith(kTempPrefix) || name.startsWith(kKeepPrefix) || name == kJournal || name == kUndoJournal;
}

WriteStepHook g_stepHook;

void Step(const QString &step)
{
    if (g_stepHook) g_stepHook(step);
}

QByteArray Native(const QString &path) { return QFile::encodeName(path); }

// The system's reason goes with the path when there is one (`error`, an errno value).
[[noreturn]] void AccessError(const QString &path, int error = 0)
{
    QString text = QStringLiteral("Path/File access error: ") + path;
    if (error != 0) text += QStringLiteral(" - ") + QString::fromLocal8Bit(std::strerror(error));
    throw vb::Error(vb::errPathFileAccess, text);
}

// What stands at the path, without following a link; false when nothing does.
bool Look(const QString &path, struct stat &st)
{
    if (::lstat(Native(path).constData(), &st) == 0) return true;
    if (errno == ENOENT || errno == ENOTDIR) return false;
    AccessError(path, errno);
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
    if (::fstat(fd, &st) != 0) AccessError(path, errno);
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
    const int fd = sys::OpenFile(Native(path), flags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, mode);
    if (fd >= 0) return fd;
    if (errno == ELOOP) {
        struct stat st {};
        st.st_mode = S_IFLNK;
        Refuse(path, st);
    }
    return -1;
}

// A new file beside `forPath`, written whole and synced; its path.
QString WriteTemp(const QString &folder, const QByteArray &bytes, const QString &forPath)
{
    QString temp;
    int raw = -1;
    for (int attempt = 0; attempt < 100 && raw < 0; ++attempt) {
        temp = folder + QLatin1Char('/') + kTempPrefix + QString::number(QRandomGenerator::global()->generate64(), 36);
        raw = OpenNoFollow(temp, O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (raw < 0 && errno != EEXIST) AccessError(forPath, errno);
    }
    if (raw < 0) AccessError(forPath, EEXIST);
    Fd fd(raw);
    if (!WriteAll(fd.get(), bytes) || ::fsync(fd.get()) != 0 || ::close(fd.release()) != 0) {
        const int error = errno;
        ::unlink(Native(temp).constData());
        AccessError(forPath, error);
    }
    return temp;
}

// The folder's entries made durable, so a journal never stands for files a power cut could lose.
void SyncFolder(const QString &folder)
{
    const Fd fd(::open(Native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0 || ::fsync(fd.get()) != 0) AccessError(folder, errno);
}

} // namespace

RefusedFile::RefusedFile(const QString &path, const QString &what)
    : vb::Error(vb::errPathFileAccess, QStringLiteral("Path/File access error: ") + path + QStringLiteral(" is ") + what +
                        QStringLiteral(", not a regular file of the handheld's folder - refused and left in place")),
      Path(path)
{
}

HandheldFolder::HandheldFolder(const QString &rootFolder, const QString &user, Kind kind)
    : userFolder_(UserFolderIn(rootFolder, user))
{
    if (!IsValidUserName(user)) throw vb::Error(vb::errInvalidCall, QStringLiteral("Invalid HotSync user name: ") + user);
    switch (kind) {
    case Kind::User: folder_ = userFolder_; break;
    case Kind::Device: folder_ = DeviceFolderIn(rootFolder, user); break;
    case Kind::Install: folder_ = InstallFolderIn(rootFolder, user); break;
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
    if (!sys::MakePath(QFileInfo(userFolder_).absolutePath())) return false;
    for (const QString &folder : {userFolder_, folder_}) {
        struct stat st {};
        if (::lstat(Native(folder).constData(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) return false;
        } else if (errno != ENOENT || !sys::MakeFolder(folder)) {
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
    if (fd.get() < 0) AccessError(path, errno);
    RequireRegular(fd.get(), path);
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            AccessError(path, errno);
        }
        bytes.append(buffer, n);
    }
    return bytes;
}

void SetWriteStepHook(WriteStepHook hook) { g_stepHook = std::move(hook); }
void ReportSyncStep(const QString &step) { Step(step); }

// One file of a set: its name, and the names of its new file and of the old one kept (empty when
// there was none) while the set is replaced.
struct HandheldFolder::SetEntry {
    QString Name;
    QString Temp;
    QString Keep;
};

void HandheldFolder::Write(const QString &name, const QByteArray &bytes) const { WriteFiles({{name, bytes}}); }

void HandheldFolder::WriteFiles(const std::vector<std::pair<QString, QByteArray>> &files) const
{
    std::vector<SetEntry> entries;
    std::vector<const QByteArray *> contents;
    for (const auto &[name, bytes] : files) {
        PathOf(name);
        const auto same = std::find_if(entries.begin(), entries.end(), [&](const SetEntry &e) { return e.Name == name; });
        if (same != entries.end()) {
            contents[size_t(same - entries.begin())] = &bytes;
            continue;
        }
        entries.push_back({name, {}, {}});
        contents.push_back(&bytes);
    }
    RequireFolders();
    if (!Make()) AccessError(folder_);
    std::vector<bool> had;
    for (const SetEntry &e : entries) had.push_back(RegularOrNothing(PathOf(e.Name)));
    if (entries.empty()) return;

    // One file needs no journal: its rename is the one step.
    if (entries.size() == 1) {
        const QString path = PathOf(entries[0].Name);
        const QString temp = WriteTemp(folder_, *contents[0], path);
        // The rename replaces whatever entry has the name: a link put there since the look
        // above is replaced, never written through.
        if (sys::RenameOver(Native(temp), Native(path)) != 0) {
            const int error = errno;
            ::unlink(Native(temp).constData());
            AccessError(path, error);
        }
        return;
    }

    const auto work = [&](const QString &name) { return folder_ + QLatin1Char('/') + name; };
    const auto dropWork = [&] {
        for (const SetEntry &e : entries)
            for (const QString &name : {e.Temp, e.Keep})
                if (!name.isEmpty()) ::unlink(Native(work(name)).constData());
    };
    try {
        for (size_t i = 0; i < entries.size(); ++i) {
            entries[i].Temp = QFileInfo(WriteTemp(folder_, *contents[i], PathOf(entries[i].Name))).fileName();
            Step(QStringLiteral("write ") + entries[i].Name);
        }
        // A file the system will not let go of (immutable, append-only) refuses the link as it
        // would refuse the rename: found here, before anything has changed.
        for (size_t i = 0; i < entries.size(); ++i) {
            if (!had[i]) continue;
            const QString path = PathOf(entries[i].Name);
            QString keep;
            int result = -1;
            for (int attempt = 0; attempt < 100 && result != 0; ++attempt) {
                keep = kKeepPrefix + QString::number(QRandomGenerator::global()->generate64(), 36);
                result = ::link(Native(path).constData(), Native(work(keep)).constData());
                if (result != 0 && errno != EEXIST) AccessError(path, errno);
            }
            if (result != 0) AccessError(path, EEXIST);
            entries[i].Keep = keep;
            Step(QStringLiteral("keep ") + entries[i].Name);
        }
        SyncFolder(folder_);
        WriteJournal(kJournal, entries);
    } catch (...) {
        dropWork();
        throw;
    }
    Step(QStringLiteral("journal"));

    for (const SetEntry &e : entries) {
        const QString path = PathOf(e.Name);
        if (sys::RenameOver(Native(work(e.Temp)), Native(path)) != 0) {
            const int error = errno;
            // Back to the old set. The undo journal lets the next sync finish putting it back
            // when a kill or a second failure stops that here; the kept files go only once
            // every one is back under its name. Without the undo journal the next sync completes
            // the set instead.
            if (sys::RenameOver(Native(work(kJournal)), Native(work(kUndoJournal))) == 0) {
                bool back = false;
                IgnoreErrors([&] {
                    RollBack(entries);
                    back = true;
                });
                if (back) {
                    ::unlink(Native(work(kUndoJournal)).constData());
                    dropWork();
                }
            }
            AccessError(path, error);
        }
        Step(QStringLiteral("rename ") + e.Name);
    }
    // The set is in place; what is left is tidying, which the next sync also does.
    IgnoreErrors([&] { SyncFolder(folder_); });
    for (const SetEntry &e : entries) {
        if (e.Keep.isEmpty()) continue;
        ::unlink(Native(work(e.Keep)).constData());
        Step(QStringLiteral("drop ") + e.Name);
    }
    ::unlink(Native(work(kJournal)).constData());
    Step(QStringLiteral("done"));
}

// Puts each kept old file back under its name and removes a new file that had no old one; an
// entry already put back is passed over, so this can run again after a kill. Raises when an old
// file cannot be put back, leaving the journal for the next try.
void HandheldFolder::RollBack(const std::vector<SetEntry> &entries) const
{
    struct stat st {};
    for (const SetEntry &e : entries) {
        const QString path = PathOf(e.Name);
        if (!e.Keep.isEmpty()) {
            const QString keep = PathOf(e.Keep);
            if (Look(keep, st) && sys::RenameOver(Native(keep), Native(path)) != 0) AccessError(path, errno);
        } else if (!Look(PathOf(e.Temp), st) && Look(path, st) && ::unlink(Native(path).constData()) != 0) {
            AccessError(path, errno);
        }
    }
}

void HandheldFolder::WriteJournal(const QString &name, const std::vector<SetEntry> &entries) const
{
    QByteArray text;
    for (const SetEntry &e : entries) text += e.Name.toUtf8() + '\t' + e.Temp.toUtf8() + '\t' + e.Keep.toUtf8() + '\n';
    const QString path = PathOf(name);
    const QString temp = WriteTemp(folder_, text, path);
    if (sys::RenameOver(Native(temp), Native(path)) != 0) {
        const int error = errno;
        ::unlink(Native(temp).constData());
        AccessError(path, error);
    }
    SyncFolder(folder_);
}

// The journal's entries; a line that does not name a file of the folder and work files of this
// class is refused, so the journal can move nothing else.
std::vector<HandheldFolder::SetEntry> HandheldFolder::ReadJournal(const QString &name) const
{
    std::vector<SetEntry> entries;
    for (const QByteArray &line : Read(name).split('\n')) {
        if (line.isEmpty()) continue;
        const QList<QByteArray> fields = line.split('\t');
        const SetEntry e{fields.value(0).isNull() ? QString() : QString::fromUtf8(fields.value(0)), QString::fromUtf8(fields.value(1)),
                         QString::fromUtf8(fields.value(2))};
        if (fields.size() != 3 || !IsPlainFileName(e.Name) || IsWorkFile(e.Name) || !e.Temp.startsWith(kTempPrefix) ||
            !IsPlainFileName(e.Temp) || (!e.Keep.isEmpty() && (!e.Keep.startsWith(kKeepPrefix) || !IsPlainFileName(e.Keep))))
            throw vb::Error(vb::errPathFileAccess, QStringLiteral("Path/File access error: ") + PathOf(name) +
                                                       QStringLiteral(" is not a journal of this program - left in place"));
        entries.push_back(e);
    }
    return entries;
}

HandheldFolder::Finished HandheldFolder::FinishInterruptedWrites() const
{
    struct stat st {};
    if (!Look(folder_, st)) return Finished::Nothing;
    RequireFolders();
    Finished finished = Finished::Nothing;
    const auto work = [&](const QString &name) { return folder_ + QLatin1Char('/') + name; };
    if (RegularOrNothing(work(kUndoJournal))) {
        RollBack(ReadJournal(kUndoJournal));
        ::unlink(Native(work(kUndoJournal)).constData());
        finished = Finished::Undone;
    } else if (RegularOrNothing(work(kJournal))) {
        // Every new file of the set was whole before the journal was written: the set is
        // completed. Should a rename fail now, the old set goes back instead.
        const std::vector<SetEntry> entries = ReadJournal(kJournal);
        finished = Finished::Completed;
        for (const SetEntry &e : entries) {
            const QString temp = PathOf(e.Temp);
            if (!Look(temp, st) || sys::RenameOver(Native(temp), Native(PathOf(e.Name))) == 0) continue;
            const int error = errno;
            if (sys::RenameOver(Native(work(kJournal)), Native(work(kUndoJournal))) != 0) AccessError(PathOf(e.Name), error);
            RollBack(entries);
            ::unlink(Native(work(kUndoJournal)).constData());
            finished = Finished::Undone;
            break;
        }
    }
    // The set is whole now, old or new: a work file the system will not let go of (a kept link of
    // a file marked immutable since) stays until it can go, hidden from every listing, and holds
    // no sync up.
    const QStringList names = QDir(folder_).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names)
        if (IsWorkFile(name) && name != kJournal && Look(work(name), st) && S_ISREG(st.st_mode)) {
            ::unlink(Native(work(name)).constData());
            if (finished == Finished::Nothing) finished = Finished::Undone;
        }
    if (Look(work(kJournal), st) && ::unlink(Native(work(kJournal)).constData()) != 0) AccessError(work(kJournal), errno);
    return finished;
}

void HandheldFolder::Append(const QString &name, const QByteArray &bytes) const
{
    const QString path = PathOf(name);
    RequireFolders();
    if (!Make()) AccessError(folder_);
    RegularOrNothing(path);
    const Fd fd(OpenNoFollow(path, O_WRONLY | O_APPEND | O_CREAT, 0666));
    if (fd.get() < 0) AccessError(path, errno);
    RequireRegular(fd.get(), path);
    if (!WriteAll(fd.get(), bytes)) AccessError(path, errno);
}

void HandheldFolder::Remove(const QString &name) const
{
    const QString path = PathOf(name);
    RequireFolders();
    if (!RegularOrNothing(path)) throw vb::Error(vb::errFileNotFound, QStringLiteral("File not found: ") + path);
    if (::unlink(Native(path).constData()) != 0) AccessError(path, errno);
}

void HandheldFolder::MoveTo(const QString &name, const HandheldFolder &to, const QString &toName) const
{
    const QString from = PathOf(name);
    const QString target = to.PathOf(toName);
    RequireFolders();
    if (!to.Make()) AccessError(to.folder_);
    if (!RegularOrNothing(from)) throw vb::Error(vb::errFileNotFound, QStringLiteral("File not found: ") + from);
    RegularOrNothing(target);
    if (sys::RenameOver(Native(from), Native(target)) != 0) AccessError(target, errno);
}

QStringList HandheldFolder::Files(QStringList *refused) const
{
    RequireFolders();
    QStringList files;
    const QStringList names =
        QDir(folder_).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names) {
        if (IsWorkFile(name)) continue;
        struct stat st {};
        const QString path = folder_ + QLatin1Char('/') + name;
        if (!Look(path, st)) continue;
        if (S_ISREG(st.st_mode) && IsPlainFileName(name)) files << name;
        else if (refused) refused->append(path);
    }
    return files;
}

} // namespace tb::hotsync
