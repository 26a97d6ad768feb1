#include "core/ModDBFileLock.h"
#include "core/DatabaseClaim.h"
#include "core/ModDBLifecycle.h"
#include "core/ModSettings.h"
#include "core/zModStatus.h"

#include "core/SqliteFileHeader.h"
#include "core/zModSafeFile.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/LockBytes.h"
#include "platform/system/Clock.h"
#include "platform/system/NewFiles.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>
#include <fcntl.h>
#include <linux/fs.h>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace tb {
namespace {

// The bytes and what each means: platform/dao/LockBytes.h.
constexpr off_t kUseLockByte = dao::lock_bytes::kUseByte;
constexpr off_t kBackupMarkByte = dao::lock_bytes::kBackupByte;
constexpr off_t kSyncMarkByte = dao::lock_bytes::kHandheldSyncByte;

// A lock of `type` (F_RDLCK, F_WRLCK) on the one byte `at` of the lock page.
struct flock OneByte(int type, off_t at)
{
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = at;
    fl.l_len = 1;
    return fl;
}

// Takes that lock through the descriptor's open file description, without waiting.
bool LockByte(int fd, int type, off_t at)
{
    struct flock fl = OneByte(type, at);
    return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

// Marks a finished work file (PRAGMA user_version): "TB" and 1.
constexpr int kCompleteMark = 0x54420001;
// Marks a recovery file kept for inspection: "TB" and 2.
constexpr int kKeptMark = 0x54420002;

bool IsOpenFileAt(int fd, const QString &path)
{
    struct stat a {}, b {};
    if (::fstat(fd, &a) != 0 || ::stat(QFile::encodeName(path).constData(), &b) != 0) return false;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

struct RawDb {
    sqlite3 *db = nullptr;
    ~RawDb() { if (db) sqlite3_close_v2(db); }
};

void Exec(sqlite3 *db, const char *sql)
{
    char *err = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    sqlite3_free(err);
    if (rc != SQLITE_OK) dao::RaiseSqlite(db, rc, QString::fromUtf8(sql));
}

int64_t PragmaNumber(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) dao::RaiseSqlite(db, rc, QString::fromUtf8(sql));
    rc = sqlite3_step(stmt);
    const int64_t n = rc == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : 0;
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) dao::RaiseSqlite(db, rc, QString::fromUtf8(sql));
    return n;
}

bool IsWalMode(sqlite3 *db)
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr) != SQLITE_OK) return true;
    const bool wal = sqlite3_step(stmt) == SQLITE_ROW &&
                     qstricmp(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)), "wal") == 0;
    sqlite3_finalize(stmt);
    return wal;
}

[[noreturn]] void RaiseFileError(const QString &what, const QString &path, int err)
{
    throw dao::Error(dao::errDiskIO, what + QStringLiteral(" '") + path + QStringLiteral("': ") +
                                         QString::fromLocal8Bit(std::strerror(err)));
}

// The whole file behind `source` into a new file at `target`; the kernel copies where it can.
void CopyFileContents(int source, const QString &target)
{
    const int out = sys::OpenFile(QFile::encodeName(target), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC);
    if (out < 0) RaiseFileError(QStringLiteral("Cannot create"), target, errno);
    struct stat st {};
    if (::fstat(source, &st) != 0) {
        const int err = errno;
        ::close(out);
        RaiseFileError(QStringLiteral("Cannot read the size of"), target, err);
    }
    off_t in = 0;
    bool kernelCopy = true;
    std::vector<char> buffer;
    while (in < st.st_size) {
        const size_t want = static_cast<size_t>(std::min<off_t>(st.st_size - in, off_t(1) << 30));
        ssize_t n = -1;
        if (kernelCopy) {
            n = ::copy_file_range(source, &in, out, nullptr, want, 0);
            if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
                kernelCopy = false;
                continue;
            }
        } else {
            if (buffer.empty()) buffer.resize(1 << 20);
            n = ::pread(source, buffer.data(), std::min(want, buffer.size()), in);
            for (ssize_t done = 0; n > 0 && done < n;) {
                const ssize_t w = ::write(out, buffer.data() + done, static_cast<size_t>(n - done));
                if (w < 0 && errno == EINTR) continue;
                if (w <= 0) {
                    n = -1;
                    break;
                }
                done += w;
            }
            if (n > 0) in += n;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int err = n == 0 ? EIO : errno;
            ::close(out);
            RaiseFileError(QStringLiteral("Cannot copy the database to"), target, err);
        }
    }
    if (::close(out) != 0) RaiseFileError(QStringLiteral("Cannot write"), target, errno);
}

} // namespace

bool HoldForUse(int fd, bool shared) { return LockByte(fd, shared ? F_RDLCK : F_WRLCK, kUseLockByte); }

bool IsDescriptorOf(int fd, const QString &path) { return fd >= 0 && IsOpenFileAt(fd, path); }

namespace {

bool FolderReadOnly(const QString &folder)
{
    const QByteArray f = QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder);
    struct stat st {};
    struct statvfs vfs {};
    if (::stat(f.constData(), &st) != 0) return false;     // a missing folder is another fault
    if ((st.st_mode & 0222) == 0) return true;
    if (::statvfs(f.constData(), &vfs) == 0 && (vfs.f_flag & ST_RDONLY)) return true;
    return ::access(f.constData(), W_OK) != 0 && (errno == EACCES || errno == EROFS);
}

} // namespace

QString ReadOnlyFolderText(const QString &folder)
{
    const QString dir = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (!FolderReadOnly(dir)) return QString();
    // Others may write it, this account may not: named as such, not as read-only.
    const QString account = sys::FolderNotWritableText(dir);
    if (!account.isEmpty()) return account;
    return QStringLiteral("The folder '") + dir + QStringLiteral("' is read-only.");
}

QString ReadOnlyText(const QString &link)
{
    // A replace works on the file the path leads to and renames in that file's folder.
    const QString path = ReplaceTarget(link);
    const QFileInfo info(path);
    struct stat st {};
    const QByteArray p = QFile::encodeName(path);
    if (::stat(p.constData(), &st) == 0) {
        if ((st.st_mode & 0222) == 0 || (::access(p.constData(), W_OK) != 0 && errno == EROFS))
            return QStringLiteral("The file '") + info.absoluteFilePath() + QStringLiteral("' is read-only.");
        if (::access(p.constData(), W_OK) != 0 && errno == EACCES)
            return QStringLiteral("The file '") + info.absoluteFilePath() + QStringLiteral("' cannot be written by this account (") +
                   sys::AccountName() + QStringLiteral(").");
        // Marked immutable or append-only (chattr): writes fail with EPERM, whoever asks, and the
        // permission bits do not show it.
        if (S_ISREG(st.st_mode)) {
            const int fd = ::open(p.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            int flags = 0;
            const bool marked = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                                (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL)) != 0;
            if (fd >= 0) ::close(fd);
            if (marked || (::access(p.constData(), W_OK) != 0 && errno == EPERM))
                return QStringLiteral("The file '") + info.absoluteFilePath() +
                       QStringLiteral("' is not writable (it is marked immutable or append-only).");
        }
    }
    return ReadOnlyFolderText(info.absolutePath());
}

QString FileInUseText(const QString &path)
{
    return QStringLiteral("Could not use '") + path + QStringLiteral("'; file already in use.");
}

BackupMark::BackupMark(const QString &databaseFile)
{
    fd_ = ::open(QFile::encodeName(databaseFile).constData(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) return;
    // Without the mark a writer that meets the backup only takes the retry rule's tries.
    if (!LockByte(fd_, F_RDLCK, kBackupMarkByte)) {
        ::close(fd_);
        fd_ = -1;
    }
}

BackupMark::~BackupMark()
{
    if (fd_ >= 0) ::close(fd_);
}

namespace {

// Whether another program holds `at` of the database file, looked at through `probe`. The probe's
// descriptor stays open for good: closing any descriptor of the database file would drop every
// lock the engine holds on it in this program (the POSIX rule), in the middle of the very
// transaction that asks. A file replaced since gets a descriptor of its own; the old one is kept,
// as the engine may still hold locks through the file it names. Each byte has a probe of its own,
// so asking about both never opens a descriptor per question.
struct Probe {
    QString path;
    int fd = -1;
    struct stat opened {};
};

bool HeldElsewhere(Probe &probe, const QString &databaseFile, off_t at)
{
    struct stat now {};
    const QByteArray name = QFile::encodeName(databaseFile);
    if (::stat(name.constData(), &now) != 0) return false;
    if (probe.fd < 0 || probe.path != databaseFile || now.st_ino != probe.opened.st_ino || now.st_dev != probe.opened.st_dev) {
        const int f = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        if (f < 0 || ::fstat(f, &probe.opened) != 0) return false;
        probe.fd = f;
        probe.path = databaseFile;
    }
    struct flock fl = OneByte(F_WRLCK, at);
    return ::fcntl(probe.fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
}

} // namespace

bool BackupRunningOn(const QString &databaseFile)
{
    static Probe probe;
    return HeldElsewhere(probe, databaseFile, kBackupMarkByte);
}

bool HandheldSyncRunningOn(const QString &databaseFile)
{
    static Probe probe;
    return HeldElsewhere(probe, databaseFile, kSyncMarkByte);
}

bool HandheldSyncUse::Take(const QString &databaseFile, int waitMs)
{
    Release();
    if (!use_.AcquireShared(databaseFile, waitMs)) return false;
    // Through the use lock's own descriptor: its locks end together, and no second descriptor of
    // the file is ever closed under the engine.
    if (use_.Descriptor() >= 0) LockByte(use_.Descriptor(), F_RDLCK, kSyncMarkByte);
    return true;
}

QString InUseAdviceText(const QString &path)
{
    QString text;
    if (HandheldSyncRunningOn(path)) text = QStringLiteral("The handheld sync is using it now.  ");
    return text + QStringLiteral("Close ") + (strProgramName.isEmpty() ? ProductName() : strProgramName) +
           QStringLiteral(" on the other workstations and stop the handheld sync, then try again.");
}

bool DBUseLock::Acquire(const QString &path, bool exclusive)
{
    Release();
    const QByteArray name = QFile::encodeName(path);
    // Shared use is taken through a descriptor open for writing where the file allows it: a tool
    // of this program turns that very lock into its exclusive claim (DatabaseClaim.h), which a
    // descriptor open for reading only cannot hold.
    int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0 && !exclusive && errno != ENOENT) fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT;
    // The file may have been replaced between the open and the lock: the lock must be on the file
    // that the path names now.
    if (!HoldForUse(fd, !exclusive) || !IsOpenFileAt(fd, path)) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

bool DBUseLock::AcquireShared(const QString &path, int waitMs)
{
    sys::Clock &clock = sys::CurrentClock();
    const int64_t start = clock.MonotonicMs();
    for (;;) {
        if (Acquire(path, false)) return true;
        if (clock.MonotonicMs() - start >= waitMs) return false;
        clock.SleepMs(50);
    }
}

bool DBUseLock::AcquireExclusive(const QString &path) { return Acquire(path, true); }

int DBUseLock::Detach()
{
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

void DBUseLock::Attach(int fd)
{
    Release();
    fd_ = fd;
}

void DBUseLock::Release()
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void ExclusiveDatabase::Take(const QString &path)
{
    Release();
    path_ = path;
    if (DatabaseClaim::On(path)) {
        // The tool's claim already keeps everybody else out; the copy reads through a descriptor
        // of its own (no lock on it: it would clash with the claim's).
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) RaiseFileError(QStringLiteral("Cannot open"), path, errno);
        use_.Attach(fd);
    } else if (!use_.AcquireExclusive(path)) {
        throw dao::Error(kErrFileInUse, FileInUseText(path));
    }
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        dao::Error e = dao::ErrorFromSqlite(db_, rc);
        Release();
        throw e;
    }
    sqlite3_extended_result_codes(db_, 1);
    // In exclusive locking mode the lock of the first write transaction is kept until the
    // connection closes: from here on nobody else reads or writes the file. A program in the
    // middle of a transaction makes this fail at once, the same "in use" as an open file.
    try {
        Exec(db_, "PRAGMA locking_mode = EXCLUSIVE");
        Exec(db_, "BEGIN EXCLUSIVE");
        Exec(db_, "COMMIT");
    } catch (const dao::Error &e) {
        Release();
        if (e.Number == dao::errLocked) throw dao::Error(kErrFileInUse, FileInUseText(path));
        throw;
    }
}

bool ExclusiveDatabase::CompactInto(const QString &target, double rebuildFreeShare)
{
    if (!db_) throw dao::Error(dao::errObjectInvalid, dao::DescriptionOf(dao::errObjectInvalid));
    if (QFileInfo::exists(target)) throw dao::Error(dao::errDatabaseExists, dao::DescriptionOf(dao::errDatabaseExists));
    const int64_t pages = PragmaNumber(db_, "PRAGMA page_count");
    const int64_t freePages = PragmaNumber(db_, "PRAGMA freelist_count");
    const bool rebuild = pages > 0 && static_cast<double>(freePages) >= rebuildFreeShare * static_cast<double>(pages);
    const QByteArray t = QFile::encodeName(target);
    try {
        if (rebuild) {
            // A rebuild gives the free pages back and lays every table and index out afresh; it is
            // many times slower than a copy, so only a file with much free space gets one.
            Exec(db_, "PRAGMA cache_size = -262144");
            sqlite3_stmt *stmt = nullptr;
            int rc = sqlite3_prepare_v2(db_, "VACUUM INTO ?", -1, &stmt, nullptr);
            if (rc != SQLITE_OK) dao::RaiseSqlite(db_, rc);
            sqlite3_bind_text(stmt, 1, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
            {
                const StatusPaintedWhileRunning painted(db_);   // a rebuild takes many seconds
                rc = sqlite3_step(stmt);
            }
            sqlite3_finalize(stmt);
            if (rc != SQLITE_DONE) dao::RaiseSqlite(db_, rc);
        } else if (!IsWalMode(db_)) {
            // Under the exclusive lock the file is still: nobody writes, no journal is pending (the
            // lock rolled back any that a crash left), so its bytes are exactly the pages the
            // online backup would copy, at the cost of a plain copy. The copy reads through the
            // lock's own descriptor, which stays open until the lock ends: closing another
            // descriptor of the file would drop this process's SQLite locks on it.
            CopyFileContents(use_.Descriptor(), target);
        } else {
            RawDb dst;
            int rc = sqlite3_open_v2(t.constData(), &dst.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
            if (rc != SQLITE_OK) dao::RaiseSqlite(dst.db, rc);
            // The work file is synced as a whole before it replaces anything; a journal of its own
            // would only double the writes.
            Exec(dst.db, "PRAGMA journal_mode = OFF");
            Exec(dst.db, "PRAGMA synchronous = OFF");
            sqlite3_backup *b = sqlite3_backup_init(dst.db, "main", db_, "main");
            if (!b) dao::RaiseSqlite(dst.db, sqlite3_errcode(dst.db));
            rc = sqlite3_backup_step(b, -1);
            sqlite3_backup_finish(b);
            if (rc != SQLITE_DONE) dao::RaiseSqlite(dst.db, rc == SQLITE_OK ? SQLITE_ERROR : rc);
        }
    } catch (...) {
        QFile::remove(target);
        throw;
    }
    return rebuild;
}

void ExclusiveDatabase::Release()
{
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    use_.Release();
}

void MarkWorkFileComplete(const QString &workFile)
{
    RawDb db;
    const int rc = sqlite3_open_v2(QFile::encodeName(workFile).constData(), &db.db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) dao::RaiseSqlite(db.db, rc);
    Exec(db.db, ("PRAGMA user_version = " + QByteArray::number(kCompleteMark)).constData());
}

void ClearWorkFileMark(const QString &databaseFile)
{
    RawDb db;
    if (sqlite3_open_v2(QFile::encodeName(databaseFile).constData(), &db.db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return;
    sqlite3_busy_timeout(db.db, 0);
    // Written only when set: a database opened at each start is not rewritten for nothing.
    try {
        if (PragmaNumber(db.db, "PRAGMA user_version") != kCompleteMark) return;
    } catch (const dao::Error &) {
        return;
    }
    sqlite3_exec(db.db, "PRAGMA user_version = 0", nullptr, nullptr, nullptr);
}

void MarkWorkFileKept(const QString &workFile)
{
    RawDb db;
    if (sqlite3_open_v2(QFile::encodeName(workFile).constData(), &db.db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return;
    sqlite3_exec(db.db, ("PRAGMA user_version = " + QByteArray::number(kKeptMark)).constData(), nullptr, nullptr, nullptr);
}

bool IsKeptWorkFile(const QString &workFile)
{
    if (!QFileInfo(workFile).isFile()) return false;
    RawDb db;
    if (sqlite3_open_v2(QFile::encodeName(workFile).constData(), &db.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return false;
    try {
        return PragmaNumber(db.db, "PRAGMA user_version") == kKeptMark;
    } catch (const dao::Error &) {
        return false;
    }
}

void SettleJournal(const QString &databaseFile)
{
    RawDb db;
    if (sqlite3_open_v2(QFile::encodeName(databaseFile).constData(), &db.db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return;
    sqlite3_busy_timeout(db.db, 2000);
    // The first read takes the shared lock, and taking it plays a hot journal back first; a damaged
    // file may fail the read itself after that.
    sqlite3_exec(db.db, "SELECT COUNT(*) FROM sqlite_master", nullptr, nullptr, nullptr);
}

bool IsWholeProgramDatabase(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    namespace hdr = sqlite_header;
    const QByteArray h = f.read(hdr::kSize);
    const qint64 size = f.size();
    f.close();
    if (h.size() < hdr::kSize || !h.startsWith(QByteArray(hdr::kMagic, sizeof hdr::kMagic))) return false;
    const qint64 pageSize = hdr::PageSize(h);
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0 || size < pageSize || size % pageSize != 0) return false;
    // The page count in the header is only valid while its "valid for" number matches the change
    // counter; a file it counts more pages for was cut short.
    const uint32_t pages = hdr::U32(h, hdr::kPageCount);
    if (hdr::U32(h, hdr::kValidFor) == hdr::U32(h, hdr::kChangeCounter) && pages != 0 && qint64(pages) * pageSize > size)
        return false;
    RawDb db;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return false;
    try {
        return PragmaNumber(db.db, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'Ze18Version' "
                                   "COLLATE NOCASE") == 1;
    } catch (const dao::Error &) {
        return false;
    }
}

namespace {

QString CheckProblems(const QString &path, int lines, const char *pragma)
{
    RawDb db;
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db.db, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK) return QString::fromUtf8(db.db ? sqlite3_errmsg(db.db) : sqlite3_errstr(rc));
    sqlite3_stmt *stmt = nullptr;
    rc = sqlite3_prepare_v2(db.db, pragma, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return QString::fromUtf8(sqlite3_errmsg(db.db));
    QStringList found;
    const StatusPaintedWhileRunning painted(db.db);   // the check reads every page again
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const QString row = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
        if (row == QLatin1String("ok")) break;
        // A row may hold many findings, one a line, under a "*** in database main ***" heading.
        for (const QString &line : row.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            if (!line.startsWith(QLatin1String("***")) && found.size() < lines) found << line;
    }
    if (rc != SQLITE_ROW && rc != SQLITE_DONE && found.isEmpty()) found << QString::fromUtf8(sqlite3_errmsg(db.db));
    sqlite3_finalize(stmt);
    return found.join(QLatin1Char('\n'));
}

} // namespace

QString IntegrityProblems(const QString &path, int lines) { return CheckProblems(path, lines, "PRAGMA integrity_check(100)"); }

QString PageCheckProblems(const QString &path, int lines) { return CheckProblems(path, lines, "PRAGMA quick_check(100)"); }

int32_t StoredVersion(const QString &path)
{
    RawDb db;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return 0;
    try {
        return int32_t(PragmaNumber(db.db, "SELECT DBVersion FROM Ze18Version"));
    } catch (const dao::Error &) {
        return 0;
    }
}

bool IsCompleteWorkFile(const QString &workFile)
{
    if (!QFileInfo(workFile).isFile()) return false;
    RawDb db;
    if (sqlite3_open_v2(QFile::encodeName(workFile).constData(), &db.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return false;
    try {
        if (PragmaNumber(db.db, "PRAGMA user_version") != kCompleteMark) return false;
        if (PragmaNumber(db.db, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'Ze18Version' COLLATE NOCASE") != 1)
            return false;
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(db.db, "PRAGMA quick_check", -1, &stmt, nullptr) != SQLITE_OK) return false;
        const bool ok = sqlite3_step(stmt) == SQLITE_ROW &&
                        qstrcmp(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)), "ok") == 0;
        sqlite3_finalize(stmt);
        return ok;
    } catch (const dao::Error &) {
        return false;
    }
}

} // namespace tb
