#pragma once
// Durable file replacement: a new version of a file is written beside it, synced, and renamed over
// the old one, and the folder is synced, so a full disk, a crash or a kill at any moment leaves
// either the whole old file or the whole new one, never a mix or nothing.
//
// The replace rule works on the file the path leads to (ReplaceTarget): a symbolic link (a shop's
// database reached through a link, another workstation opening the real file) keeps pointing where
// it pointed, and the work file is made beside the link's target, so the rename stays on one file
// system. A work file made elsewhere (compact.mdb and Recover.mdb in the program folder) is renamed
// over the target where the two share a file system, else first copied beside it. A path that
// leads to something other than a regular file (a FIFO, a device, a folder) is refused by name
// before anything opens it (NotRegularFileText): opening a FIFO would wait for ever.
//
// The rename never leaves an old journal beside the new file: SQLite would roll the replaced
// database's journal (a workstation killed mid-commit leaves one, hot) back into the new file at
// its next open and damage it. Before the rename the target's journal is settled through the
// engine (played back into the old file, which is what a start would do), and whatever journal,
// write-ahead or shared-memory file of the target is still there is removed. A kill before the
// rename leaves the old database with its own journal or settled; after it, the new file alone.
//
// The file put in place keeps the replaced file's owner, group and permission bits (every rename
// goes through sys::RenameOver, platform/system/FileReplace.h): a shop folder shared by several
// accounts stays writable for all of them after any one of them replaced a file. A file made
// under a new name has its folder's bits (platform/system/NewFiles.h), whatever the umask.
//
// The system calls go through a FileLayer that tests replace to make one of them fail (a full
// disk, an I/O error) or to stop the process at the replace step.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <functional>
#include <sys/types.h>

namespace tb {

class FileLayer {
public:
    virtual ~FileLayer() = default;
    // Each returns what the system call returns and leaves errno set on failure.
    virtual int Open(const QByteArray &path, int flags, int mode);
    virtual ssize_t Write(int fd, const char *data, size_t size);
    virtual int Sync(int fd);
    virtual int Close(int fd);
    virtual int Rename(const QByteArray &from, const QByteArray &to);
    virtual int Remove(const QByteArray &path);
    // Gives the complete file `from` the name `to` only when nothing has that name yet (EEXIST
    // otherwise); `from` is gone afterwards. One step where the file system allows it, else a
    // hard link and the removal of the old name.
    virtual int RenameNoReplace(const QByteArray &from, const QByteArray &to);
};

FileLayer &CurrentFileLayer();

// The file a replace of `path` works on: `path` with every symbolic link followed (also a link to
// a file that does not exist yet); `path` itself when it is no link.
QString ReplaceTarget(const QString &path);
// Empty when `path` leads to a regular file or to nothing; else "The file '<path>' is not a
// regular file (it is a FIFO)." (a device, a folder, a socket). Never opens the path.
QString NotRegularFileText(const QString &path);
// The journal, write-ahead and shared-memory files SQLite keeps beside a database.
QStringList DatabaseSideFiles(const QString &databaseFile);
void SetFileLayer(FileLayer *layer);        // nullptr restores the real one

// Tests: called with the target path just before a file is renamed over it (the work file is
// complete and on disk at that moment).
extern std::function<void(const QString &target)> BeforeReplaceHook;
// Tests: called before each file step of the routines below ("create", "write", "sync",
// "publish", "replace", "sync folder") with the path it works on, so that a test can stop the
// process at any one of them.
extern std::function<void(const char *step, const QString &path)> FileStepHook;

// Writes `bytes` to a temporary file in the folder of `path`, checking every write, syncs it and
// renames it over `path`, then syncs the folder. On any failure the temporary file is removed,
// `path` is untouched, `error` (when given) holds the reason and the result is false.
bool WriteFileDurably(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// Syncs the complete file `from`, renames it over the file `to` leads to in one step and syncs the
// folder, the target's journal settled and removed first (see above). The old file stays until the
// rename, so there is no moment without a file at `to`. A `from` on another file system is copied
// beside the target first. False with the reason in `error` when it failed (also for a target that
// is no regular file); `to` is then as it was.
bool ReplaceFileDurably(const QString &from, const QString &to, QString *error = nullptr);

// Copies the bytes of `source` over `target` the same way: into a work file beside it, synced,
// then renamed over it. A failure leaves `target` as it was and no work file. Both copies here
// keep the windows painted after each megabyte (KeepStatusPainted): a shop's database takes
// seconds to copy.
bool CopyFileDurably(const QString &source, const QString &target, QString *error = nullptr);

// A copy that must never replace an existing file (a backup, a purged log) is written as
// "<name>.part", synced, and only then given its name, with no-replace semantics: `path` itself
// when nothing has that name, else the name with "-2", "-3", ... put before its extension (the
// part from the last "."), the first that is free. So a name in the folder always stands for a
// whole copy, and two copies made in the same second each keep their own. While it is written the
// work file is held by the use lock (ModDBFileLock.h), so a clean-up elsewhere leaves it alone.
class NewFile {
public:
    NewFile() = default;
    ~NewFile() { Discard(); }
    NewFile(const NewFile &) = delete;
    NewFile &operator=(const NewFile &) = delete;
    // Creates the work file for a copy to be named `path`. False with the reason in `error`.
    bool Create(const QString &path, QString *error = nullptr);
    const QString &PartPath() const { return part_; }
    int Descriptor() const { return fd_; }
    // Appends bytes, checking every write.
    bool Write(const char *data, size_t size, QString *error = nullptr);
    // Syncs the work file, gives it the first free name and syncs the folder: the name used, or
    // empty (the work file removed, the reason in `error`).
    QString Publish(QString *error = nullptr);
    // Removes an unpublished work file.
    void Discard();

private:
    QString wanted_, part_;
    int fd_ = -1;
};

// The work-file name of a copy to be named `path`, and whether a file name is one.
QString PartFileName(const QString &path);
bool IsPartFileName(const QString &fileName);   // "*.part" or "*.part-journal"

// Copies the bytes of `source` into a new file published as above; the name used, or empty
// (nothing left behind, the reason in `error`) when the copy failed.
QString CopyToNewFile(const QString &source, const QString &path, QString *error = nullptr);

// fsync of one existing file (a copy made by another routine) or folder.
bool SyncPath(const QString &path, QString *error = nullptr);

} // namespace tb
