#pragma once
// Who uses the database file. A program that has the database open holds a shared "in use" lock
// on it for as long as it is open (an idle connection holds no lock of SQLite's own, so SQLite
// alone cannot tell that another workstation has the file open). The tools that replace the file
// take that lock exclusively as their claim, before their first step (DatabaseClaim.h), which
// fails while any other program has the file open; the compact then takes SQLite's exclusive lock
// as well, so nobody is writing either. Whoever holds the exclusive lock has the file to itself
// until it lets go.
//
// The lock is an open-file-description lock on one byte of the database's lock page, which SQLite
// never reads, writes or locks, so it works across processes and on network folders that pass
// byte-range locks on. Every byte locked and its one meaning: platform/dao/LockBytes.h.
#include <QString>
#include <cstdint>

struct sqlite3;

namespace tb {

// The Jet-like error of a file that another program has open.
constexpr int kErrFileInUse = 3045;
// "Could not use '<path>'; file already in use."
QString FileInUseText(const QString &path);
// What a box that refuses a replace of a file in use tells the user to do: "Close Tallybay on the
// other workstations and stop the handheld sync, then try again.", after "The handheld sync is
// using it now.  " while a sync has it open.
QString InUseAdviceText(const QString &path);

// Holds the use lock exclusively through `fd` (open for writing), for as long as it stays open:
// a file being written (a backup's work file) is left alone by a clean-up that probes the lock.
// `shared` takes it through a descriptor open for reading only; the probe fails the same way.
bool HoldForUse(int fd, bool shared = false);
// `fd` is an open descriptor of the file that `path` names now (not of one replaced since).
bool IsDescriptorOf(int fd, const QString &path);

// When `path` cannot be changed because the file itself is read-only (no write permission, the
// stand-in for the read-only attribute) or its folder is (no write permission, or a read-only
// file system): "The file '<path>' is read-only." or "The folder '<folder>' is read-only.";
// a file marked immutable or append-only: "The file '<path>' is not writable (...)."; a file or
// folder whose bits let others write but not this account (a shop folder another account made):
// "The file '<path>' cannot be written by this account (<user>)." and the same for a folder
// (sys::FolderNotWritableText). Empty when both can be written. A replace needs both; a link is judged by the file it leads to and that
// file's folder.
QString ReadOnlyText(const QString &path);
// The same for a folder that a new file is to be made in.
QString ReadOnlyFolderText(const QString &folder);

class DBUseLock {
public:
    DBUseLock() = default;
    ~DBUseLock() { Release(); }
    DBUseLock(const DBUseLock &) = delete;
    DBUseLock &operator=(const DBUseLock &) = delete;

    // Shared: this program uses the file; waits up to `waitMs` (through the program clock) while a
    // maintenance operation holds it exclusively. Exclusive: no other program may have it open;
    // never waits. False when the lock could not be had; a missing file is no failure (nothing to
    // lock, true).
    bool AcquireShared(const QString &path, int waitMs);
    bool AcquireExclusive(const QString &path);
    void Release();
    bool Held() const { return fd_ >= 0; }
    int Descriptor() const { return fd_; }    // the open file, for a copy made under the lock
    // The open file and its lock leave this object (for a tool's claim, DatabaseClaim.h), or come
    // into it: the lock goes on without a moment of being let go.
    int Detach();
    void Attach(int fd);

private:
    bool Acquire(const QString &path, bool exclusive);
    int fd_ = -1;
};

// A backup of the database running in some program: while it copies it holds writers out (so the
// copy is one state of the file) and marks that with a shared lock on a second byte of the lock
// page, beside the use lock. A write that meets the database locked asks BackupRunningOn, and
// waits for the backup to end instead of spending the retry rule's tries (ModDB.h).
// The mark is a byte of its own, which nothing else ever locks: a writer waiting for the lock is
// never taken for a backup (only a real backup makes a booking wait).
class BackupMark {
public:
    explicit BackupMark(const QString &databaseFile);
    ~BackupMark();
    BackupMark(const BackupMark &) = delete;
    BackupMark &operator=(const BackupMark &) = delete;

private:
    int fd_ = -1;
};
bool BackupRunningOn(const QString &databaseFile);

// The handheld sync has the database open as a desktop copy has (the shared use lock, so a
// restore, recovery, repair or Delete All Data is refused while it runs), and marks it as the
// sync's with a byte of its own, so the refusal can name it. Take waits up to `waitMs` while a
// replace holds the file; false when it could not have it (the sync then touches nothing).
class HandheldSyncUse {
public:
    bool Take(const QString &databaseFile, int waitMs);
    void Release() { use_.Release(); }
    bool Held() const { return use_.Held(); }

private:
    DBUseLock use_;
};
bool HandheldSyncRunningOn(const QString &databaseFile);

// The database file held for replacement: the exclusive use lock plus SQLite's own exclusive lock,
// kept until Release, and the copy made through it.
class ExclusiveDatabase {
public:
    ExclusiveDatabase() = default;
    ~ExclusiveDatabase() { Release(); }
    ExclusiveDatabase(const ExclusiveDatabase &) = delete;
    ExclusiveDatabase &operator=(const ExclusiveDatabase &) = delete;

    // Raises dao::Error kErrFileInUse when another program has the file open or is writing it.
    void Take(const QString &path);
    // The compacted copy at `target` (which must not exist): the file's pages copied as they are,
    // or a full rebuild when at least `rebuildFreeShare` of the pages are free. Raises dao::Error on
    // failure (the target is then removed). True when it was a full rebuild.
    bool CompactInto(const QString &target, double rebuildFreeShare);
    void Release();

private:
    DBUseLock use_;
    sqlite3 *db_ = nullptr;
    QString path_;
};

// A work file ("compact.mdb", "Recover.mdb") is marked complete once every row is in it and it is
// on disk; only a marked file is offered back when the database itself is missing.
void MarkWorkFileComplete(const QString &workFile);
void ClearWorkFileMark(const QString &databaseFile);
// The file is a complete work file of this program: marked, a sound SQLite database, and holding
// the version table.
bool IsCompleteWorkFile(const QString &workFile);
// A recovery file that an update kept for a look at what went wrong: never offered back, never
// removed by the start's clean-up. Any other recovery file is a stale one.
void MarkWorkFileKept(const QString &workFile);
bool IsKeptWorkFile(const QString &workFile);

// Plays a rollback journal that a program killed mid-commit left beside `databaseFile` back into
// it through the engine, as the next open would, and lets a write-ahead file be checkpointed; the
// engine removes them when done. A file the engine cannot open is left as it is (the journal then
// stays for the caller to deal with). Never fails.
void SettleJournal(const QString &databaseFile);

// A whole database file of this program, by a quick look that does not read its tables: the
// SQLite header, a length that holds every page the header counts, and a readable schema with the
// version table. An empty or cut-off copy, or another program's file, is not one.
bool IsWholeProgramDatabase(const QString &path);

// "PRAGMA integrity_check" of a file: empty when it passes, else its first findings (at most
// `lines`), one per line. A file that cannot even be opened gives the engine's reason.
QString IntegrityProblems(const QString &path, int lines = 5);
// The same through "PRAGMA quick_check": every page of every table and index read and its
// structure checked, without matching the indexes to their tables.
QString PageCheckProblems(const QString &path, int lines = 5);
// The version row a database file holds; 0 when it has none or it cannot be read.
int32_t StoredVersion(const QString &path);

} // namespace tb
