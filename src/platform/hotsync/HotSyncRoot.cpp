/*
 * Keeps the state of a handheld sync in small files under one root folder and guards changes to it
 * with file locks. HotSyncRoot turns a root and a user name into paths; the registry, run file and
 * conduit file are line-based "key=value" text whose free-text values pass through Encode and
 * Decode. A launcher writes a run file, and the conduit it starts gets the run back through
 * HotSyncRun::Current, which compares process IDs. InstallQueue maps user IDs to names through
 * UserRegistry, then writes, removes, tidies or installs queued files while a QueueLock, built on
 * RootLock, is held. User folders have to exist before files go into them, so Add and
 * InstallOntoDevice call MakeUserFolders first.
 */
#include "platform/hotsync/HotSyncRoot.h"
#include "platform/hotsync/ArchiveBuilder.h"
#include "platform/hotsync/HandheldFolder.h"
#include "platform/hotsync/PdbFile.h"
#include "platform/system/FileLocks.h"
#include "platform/system/FileReplace.h"
#include "platform/system/NewFiles.h"
#include "platform/vb/VbError.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QUrl>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <thread>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace tb::hotsync {
namespace {

// Spaces stay readable, while '=', '%', '[' and line breaks are escaped, so a value cannot end its
// line or be taken for a separator or heading: "A=B c" becomes "A%3DB c". Non-ASCII text is
// escaped as its UTF-8 bytes, which Decode expects.
QByteArray Encode(const QString &value) { return QUrl::toPercentEncoding(value, " "); }
QString Decode(const QByteArray &value) { return QString::fromUtf8(QByteArray::fromPercentEncoding(value)); }

bool WriteWhole(const QString &path, const QByteArray &bytes) { return sys::WriteWholeFile(path, bytes); }

} // namespace

HotSyncRoot::HotSyncRoot(QString folder) : folder_(RootPath(std::move(folder))) {}

// These path methods only join names to the folder; they neither create nor check anything on
// disk.
QString HotSyncRoot::RegistryFile() const { return folder_ + QStringLiteral("/users.ini"); }
QString HotSyncRoot::LockFile() const { return folder_ + QStringLiteral("/hotsync.lock"); }
QString HotSyncRoot::RunFile() const { return folder_ + QStringLiteral("/hotsync.run"); }
QString HotSyncRoot::ConduitFile() const { return folder_ + QStringLiteral("/conduit.ini"); }
QString HotSyncRoot::QueueLockFile() const { return folder_ + QStringLiteral("/queue.lock"); }
QString HotSyncRoot::UnfinishedSyncFile() const { return folder_ + QStringLiteral("/hotsync.unfinished"); }

QString HotSyncRoot::RegisteredConduit() const
{
    // A missing or unreadable file gives the same empty answer as a file without an entry. The
    // first "Conduit=" line wins, whatever section it stands in, and mid(8) skips the eight
    // characters of that key.
    QFile f(ConduitFile());
    if (!f.open(QIODevice::ReadOnly)) return {};
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.trimmed().startsWith("Conduit=")) return Decode(line.trimmed().mid(8));
    return {};
}

bool HotSyncRoot::RegisterConduit(const QString &program) const
{
    // The root may not exist yet, so its path is made first. The file is written whole, which
    // replaces any earlier registration.
    return sys::MakePath(folder_) && WriteWhole(ConduitFile(), "[HotSync]\nConduit=" + Encode(program) + '\n');
}

QString HotSyncRoot::UserFolder(const QString &user) const { return UserFolderIn(folder_, user); }
QString HotSyncRoot::DeviceFolder(const QString &user) const { return DeviceFolderIn(folder_, user); }
QString HotSyncRoot::InstallFolder(const QString &user) const { return InstallFolderIn(folder_, user); }
QString HotSyncRoot::LogFile(const QString &user) const { return UserFolder(user) + QStringLiteral("/hotsync.log"); }

bool HotSyncRoot::MakeUserFolders(const QString &user) const
{
    // The name becomes a folder name, so it is checked before any path is built from it. If the
    // device folder cannot be made, the install folder is not attempted.
    if (!IsValidUserName(user)) return false;
    return HandheldFolder(folder_, user, HandheldFolder::Kind::Device).Make() &&
           HandheldFolder(folder_, user, HandheldFolder::Kind::Install).Make();
}

// ---- locks ----

namespace {

// What keeps this account from opening the lock file: a folder or file it may not write is named
// as such, anything else by the system's reason.
QString LockRefusal(const QString &file, int err)
{
    // These three codes mean a lack of permission or a read-only file system. The folder is looked
    // at first; an empty text for it moves on to the file itself, and if that does not exist
    // either, the system's wording below is used.
    if (err == EACCES || err == EPERM || err == EROFS) {
        const QString folder = sys::FolderNotWritableText(QFileInfo(file).absolutePath());
        if (!folder.isEmpty()) return folder;
        if (QFileInfo::exists(file))
            return QStringLiteral("The file '") + file + QStringLiteral("' cannot be written by this account (") + sys::AccountName() +
                   QStringLiteral(").");
    }
    return QStringLiteral("cannot open ") + file + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(err));
}

} // namespace

RootLock::Result RootLock::Take(const QString &file, int waitMs, QString *why)
{
    // A reused object gives up its old lock before trying for the new one, so after Busy or
    // Refused it holds nothing.
    Release();
    const QByteArray name = QFile::encodeName(file);
    // The steady clock keeps the wait unaffected by changes to the system time. A negative wait
    // counts as 0.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(waitMs, 0));
    // Only a refusal fills in the reason; Held and Busy leave the caller's text untouched.
    auto refuse = [&](const QString &text) {
        if (why) *why = text;
        return Result::Refused;
    };
    // The count lasts for the whole call: at most three lock files are unlinked, so a file that
    // keeps coming back unwritable ends in a refusal or a wait, not an endless loop.
    for (int replaced = 0;;) {
        const sys::NamedFileLock lock = sys::TryLockNamedFile(name);
        switch (lock.outcome) {
        case sys::NamedFileLock::Outcome::Held:
            // The descriptor is the lock: it stays open in fd_ until Release closes it.
            fd_ = lock.fd;
            return Result::Held;
        // Goes straight to another try on the name, without the deadline check or the pause below.
        case sys::NamedFileLock::Outcome::Replaced:
            continue;
        case sys::NamedFileLock::Outcome::NotRegular:
            return refuse(file + QStringLiteral(" is not a regular file"));
        case sys::NamedFileLock::Outcome::LockFailed:
            return refuse(QStringLiteral("cannot lock ") + file + QStringLiteral(": ") +
                          QString::fromLocal8Bit(std::strerror(lock.error)));
        case sys::NamedFileLock::Outcome::OpenFailed:
            // A file this account may not write (an older version's lock file, made with its
            // maker's umask) is replaced once nothing holds it, if the folder lets it go.
            if (lock.error == EACCES && replaced < 3 && QFileInfo::exists(file) && sys::NobodyLocks(name) &&
                ::unlink(name.constData()) == 0) {
                ++replaced;
                continue;
            }
            // Waiting helps only when someone holds the file. Any other open error, a file that is
            // absent, or one that nobody locks and that still could not be replaced would fail the
            // same way again, so it is refused at once.
            if (lock.error != EACCES || !QFileInfo::exists(file) || sys::NobodyLocks(name))
                return refuse(LockRefusal(file, lock.error));
            break;   // held by another account's sync: wait for it
        case sys::NamedFileLock::Outcome::Busy:
            break;
        }
        // The deadline is checked after a try, so a wait of 0 still makes one. The pause that
        // follows lasts 2 to 9 ms.
        if (std::chrono::steady_clock::now() >= until) return Result::Busy;
        // A short, varied pause: several waiting at once do not all try again in step.
        std::this_thread::sleep_for(std::chrono::milliseconds(2 + QRandomGenerator::global()->bounded(8)));
    }
}

void RootLock::Release()
{
    // Makes a second call, or the destructor after an explicit Release, do nothing. Closing the
    // descriptor drops the lock; the lock file itself stays on disk.
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
}

// ---- run file ----

qint64 ParentProcessID()
{
#ifdef Q_OS_UNIX
    return qint64(getppid());
#else
    // FromFile turns down process IDs of 0 or less, so on such a platform Current finds no run.
    return 0;
#endif
}

HotSyncRun HotSyncRun::Current()
{
    const QString path = qEnvironmentVariable("TB_HOTSYNC_RUN");
    if (path.isEmpty()) return {};
    return FromFile(path, ParentProcessID());
}

HotSyncRun HotSyncRun::FromFile(const QString &path, qint64 parentProcessID)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    HotSyncRun run;
    // Both stay false when their line is missing as well as when its number does not parse, so
    // either case voids the run.
    bool idOk = false, pidOk = false;
    for (const QByteArray &line : f.readAll().split('\n')) {
        // The first '=' separates key and value; WriteFile escapes any further one inside a text
        // value. Lines without '=' are skipped, and a repeated key takes its last value.
        const qsizetype eq = line.indexOf('=');
        if (eq < 0) continue;
        const QByteArray key = line.left(eq).trimmed();
        const QString value = Decode(line.mid(eq + 1).trimmed());
        if (key == "User") run.User = value;
        else if (key == "UserID") run.UserID = value.toInt(&idOk);
        else if (key == "Root") run.Root = value;
        else if (key == "ProcessID") run.ProcessID = value.toLongLong(&pidOk);
        else if (key == "Token") run.Token = value;
    }
    // One failed check discards everything read, so a caller never sees a half-filled run. The ID
    // has to be that of the direct parent: a conduit started through an intermediate shell has the
    // shell as its parent and gets no run.
    if (!IsValidUserName(run.User) || !idOk || !pidOk || run.Token.isEmpty() || run.Root.isEmpty() ||
        run.ProcessID <= 0 || run.ProcessID != parentProcessID)
        return {};
    return run;
}

bool HotSyncRun::WriteFile(const QString &path) const
{
    QByteArray text;
    text += "User=" + Encode(User) + '\n';
    text += "UserID=" + QByteArray::number(UserID) + '\n';
    text += "Root=" + Encode(Root) + '\n';
    text += "ProcessID=" + QByteArray::number(ProcessID) + '\n';
    text += "Token=" + Encode(Token) + '\n';
    // The token is the run's secret: readable by its own account alone.
    return sys::WriteWholeFile(path, text, nullptr, sys::NewFileMode::OwnerOnly);
}

QString HotSyncRun::NewToken()
{
    // Sixteen bytes are filled as four 32-bit numbers from the system generator and give 32 hex
    // digits.
    QByteArray bytes(16, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), 4);
    return QString::fromLatin1(bytes.toHex());
}

// ---- user registry ----

UserRegistry::UserRegistry(QString file) : file_(std::move(file)) {}

QList<std::pair<QString, int32_t>> UserRegistry::Read() const
{
    QList<std::pair<QString, int32_t>> users;
    QFile f(file_);
    if (!f.open(QIODevice::ReadOnly)) return users;
    for (const QByteArray &raw : f.readAll().split('\n')) {
        const QByteArray line = raw.trimmed();
        // The last '=' is used, so a hand-written "a=b=7" still reads as the name "a=b" with ID 7.
        // A position of 0 means an empty name and is skipped, like headings and lines without '='.
        const qsizetype eq = line.lastIndexOf('=');
        if (line.startsWith('[') || eq <= 0) continue;
        bool ok = false;
        const int32_t id = line.mid(eq + 1).toInt(&ok);
        const QString name = Decode(line.left(eq));
        // IDs start at 1, and a line with a bad number or name is passed over without an error.
        if (ok && id > 0 && IsValidUserName(name)) users.append({name, id});
    }
    return users;
}

int32_t UserRegistry::UserID(const QString &name) const
{
    // The file is read afresh for each lookup, so users registered by another process are found.
    for (const auto &[user, id] : Read())
        if (user == name) return id;
    throw vb::Error(vb::errInvalidCall, QStringLiteral("Unknown HotSync user: ") + name);
}

int32_t UserRegistry::Register(const QString &name)
{
    if (!IsValidUserName(name)) throw vb::Error(vb::errInvalidCall, QStringLiteral("Invalid HotSync user name: ") + name);
    const auto users = Read();
    int32_t last = 0;
    for (const auto &[user, id] : users) {
        if (user == name) return id;
        // A new user gets one more than the highest ID in the file, not the lowest gap: with IDs
        // 1, 2 and 5 the next is 6. A name already present returns its ID above without any write.
        last = std::max(last, id);
    }
    // The file is rebuilt from the entries Read accepted, in their old order with the new user
    // last; other lines are not carried over.
    QByteArray text = "[Users]\n";
    for (const auto &[user, id] : users) text += Encode(user) + '=' + QByteArray::number(id) + '\n';
    text += Encode(name) + '=' + QByteArray::number(last + 1) + '\n';
    if (!WriteWhole(file_, text)) throw vb::Error(vb::errPathFileAccess, QStringLiteral("Path/File access error: ") + file_);
    return last + 1;
}

QString UserRegistry::UserName(int32_t id) const
{
    for (const auto &[user, userID] : Read())
        if (userID == id) return user;
    return {};
}

// ---- install queue ----

namespace {

constexpr int kQueueLockWaitMs = 30000;
// Shared by all queues of the process; SetQueueLockWait changes it and each QueueLock reads it
// when it is made.
int g_queueLockWaitMs = kQueueLockWaitMs;

// The root's queue lock, held for the scope's life. A lock whose holder still runs is never taken
// over; one whose holder died leaves none.
class QueueLock {
public:
    // Returns only with the lock held; otherwise it raises, so code after a QueueLock needs no
    // check. The lock belongs to an open file, so a second QueueLock made while one is held would
    // wait for the first and then raise: methods that take it must not call one another.
    explicit QueueLock(const HotSyncRoot &root)
    {
        QString why;
        const RootLock::Result result = lock_.Take(root.QueueLockFile(), g_queueLockWaitMs, &why);
        if (result == RootLock::Result::Held) return;
        if (result == RootLock::Result::Busy) {
            // Rounds up to whole seconds, so a short wait is not reported as 0: 1 ms gives 1, 1500
            // ms gives 2 and 30000 ms gives 30.
            const int seconds = (g_queueLockWaitMs + 999) / 1000;
            throw vb::Error(vb::errPathFileAccess,
                            QStringLiteral("The install queue in ") + root.Folder() +
                                QStringLiteral(" is busy: a HotSync is installing or tidying it, or another program is queueing a "
                                               "file. Gave up after waiting ") +
                                (seconds == 1 ? QStringLiteral("1 second") : QString::number(seconds) + QStringLiteral(" seconds")) +
                                QStringLiteral(" - try again"));
        }
        throw vb::Error(vb::errPathFileAccess, QStringLiteral("Path/File access error: cannot take the lock ") + root.QueueLockFile() +
                                                   QStringLiteral(" - ") + why);
    }

private:
    RootLock lock_;
};

} // namespace

InstallQueue::InstallQueue(const HotSyncRoot &root) : root_(root) {}

int InstallQueue::QueueLockWaitMs() { return g_queueLockWaitMs; }
void InstallQueue::SetQueueLockWait(int milliseconds) { g_queueLockWaitMs = milliseconds > 0 ? milliseconds : kQueueLockWaitMs; }

QString InstallQueue::UserOf(int32_t userID) const
{
    const QString user = UserRegistry(root_.RegistryFile()).UserName(userID);
    // The registry answers an unknown ID with an empty name; it is turned into an error here,
    // before a folder path is built from it.
    if (user.isEmpty()) throw vb::Error(vb::errInvalidCall, QStringLiteral("Unknown HotSync user ID: ") + QString::number(userID));
    return user;
}

void InstallQueue::Remove(int32_t userID, const QString &fileName)
{
    if (!IsPlainFileName(fileName)) throw vb::Error(vb::errInvalidCall, QStringLiteral("Invalid file name: ") + fileName);
    const HandheldFolder install(root_.Folder(), UserOf(userID), HandheldFolder::Kind::Install);
    // Taken before the existence test, so no other holder of the lock can install or remove the
    // file between the test and the removal.
    const QueueLock lock(root_);
    if (install.Exists(fileName)) install.Remove(fileName);
}

void InstallQueue::Add(int32_t userID, const QString &fullPath)
{
    const QString user = UserOf(userID);
    const QFileInfo source(fullPath);
    if (!source.isFile()) throw vb::Error(vb::errFileNotFound, QStringLiteral("File not found: ") + fullPath);
    QFile in(fullPath);
    // The source is opened first, so an unreadable file does not cause folders to be made.
    if (!in.open(QIODevice::ReadOnly) || !root_.MakeUserFolders(user))
        throw vb::Error(vb::errPathFileAccess, QStringLiteral("Path/File access error: ") + fullPath);
    // The source is read before the lock is taken, which keeps a slow source from holding up
    // others; only the write into the queue happens under the lock.
    const QByteArray bytes = in.readAll();
    const QueueLock lock(root_);
    HandheldFolder(root_.Folder(), user, HandheldFolder::Kind::Install).Write(source.fileName(), bytes);
}

QStringList InstallQueue::Files(const QString &user) const
{
    // Takes no queue lock, so the list is a snapshot that may be out of date once a sync or
    // another program changes the queue.
    return HandheldFolder(root_.Folder(), user, HandheldFolder::Kind::Install).Files();
}

QStringList InstallQueue::InstallOntoDevice(const QString &user) const
{
    QStringList problems;
    if (!IsValidUserName(user) || !root_.MakeUserFolders(user)) return {QStringLiteral("No device folder for ") + user};
    const HandheldFolder install(root_.Folder(), user, HandheldFolder::Kind::Install);
    const HandheldFolder device(root_.Folder(), user, HandheldFolder::Kind::Device);
    QStringList refused;
    QStringList names;
    // Being optional, the lock can be taken inside the try, where its error becomes the answer,
    // and still be held until the method returns.
    std::optional<QueueLock> lock;
    try {
        lock.emplace(root_);
        names = install.Files(&refused);
    } catch (const vb::Error &e) {
        return {e.Description};
    }
    // A link or folder in the queue is left where it is; the read only words the refusal.
    for (const QString &path : refused) names << QFileInfo(path).fileName();
    for (const QString &name : names) {
        const QString queued = install.PathOf(name);
        // Each file has its own try, so one that fails adds a line to the answer and the rest are
        // still installed.
        try {
            const QByteArray bytes = install.Read(name);
            bool isPdb = false;
            PdbFile pdb;
            try {
                // Each file is parsed, whatever its name, since the content decides how it is
                // handled. When parsing fails, "notes.txt" goes on to be moved as it is, while
                // "notes.pdb" is rethrown and so never reaches the device.
                pdb = ParsePdb(bytes, queued);
                isPdb = true;
            } catch (const FormatError &) {
                if (name.endsWith(QLatin1String(".pdb"), Qt::CaseInsensitive)) throw;
            }
            // The database type marks an archive, so one is unpacked whatever its file name is.
            if (isPdb && pdb.Type == kArchiveType) {
                const std::vector<ArchiveEntry> entries = ArchiveEntries(pdb, queued);
                // Nothing of an archive lands while one of its files would be refused; every file
                // lands whole before the archive goes, so a failure can be retried.
                for (const ArchiveEntry &e : entries)
                    if (device.Exists(e.Name) && !device.IsFile(e.Name)) device.Read(e.Name);
                std::vector<std::pair<QString, QByteArray>> files;
                for (const ArchiveEntry &e : entries) files.emplace_back(e.Name, e.Bytes);
                device.WriteFiles(files);
                install.Remove(name);
            } else {
                // For an ordinary database the parse served as a check; the queued file itself is
                // moved, not rewritten from the parsed form.
                install.MoveTo(name, device, name);
            }
        } catch (const vb::Error &e) {
            problems << name + QStringLiteral(" not installed: ") + e.Description;
        }
    }
    return problems;
}

HandheldFolder::Finished InstallQueue::FinishInterruptedWrites(const QString &user) const
{
    // One lock covers both folders. The device comes first, and if it raises, the install folder
    // is left for a later call. Only the device's outcome is returned; the install folder's is
    // dropped.
    const QueueLock lock(root_);
    const HandheldFolder::Finished device = HandheldFolder(root_.Folder(), user, HandheldFolder::Kind::Device).FinishInterruptedWrites();
    HandheldFolder(root_.Folder(), user, HandheldFolder::Kind::Install).FinishInterruptedWrites();
    return device;
}

} // namespace tb::hotsync
