#pragma once
// Durable file replacement: a new version of a file is written beside it, synced, and renamed over
// the old one, and the folder is synced, so a full disk, a crash or a kill at any moment leaves
// either the whole old file or the whole new one, never a mix or nothing.
//
// The system calls go through a FileLayer that tests replace to make one of them fail (a full
// disk, an I/O error) or to stop the process at the replace step.
#include <QByteArray>
#include <QString>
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
};

FileLayer &CurrentFileLayer();
void SetFileLayer(FileLayer *layer);        // nullptr restores the real one

// Tests: called with the target path just before a file is renamed over it (the work file is
// complete and on disk at that moment).
extern std::function<void(const QString &target)> BeforeReplaceHook;

// Writes `bytes` to a temporary file in the folder of `path`, checking every write, syncs it and
// renames it over `path`, then syncs the folder. On any failure the temporary file is removed,
// `path` is untouched, `error` (when given) holds the reason and the result is false.
bool WriteFileDurably(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// Syncs the complete file `from`, renames it over `to` in one step and syncs the folder. The old
// `to` stays until the rename, so there is no moment without a file at `to`. Both paths should lie
// on one file system. False with the reason in `error` when it failed; `to` is then as it was.
bool ReplaceFileDurably(const QString &from, const QString &to, QString *error = nullptr);

// A copy that must never replace an existing file (a backup, a purged log) claims its name here:
// `path` itself when nothing has that name, else the name with "-2", "-3", ... put before its
// extension (the part from the last "."), the first that is free. The name is claimed by creating
// an empty file there exclusively, so two copies made in the same second each get their own.
// Empty when no name could be claimed (the folder cannot be written).
QString ClaimNewFile(const QString &path);
// Copies the bytes of `source` into a name claimed as above and syncs it; the name used, or empty
// (nothing left behind, the reason in `error`) when the copy failed.
QString CopyToNewFile(const QString &source, const QString &path, QString *error = nullptr);

// fsync of one existing file (a copy made by another routine) or folder.
bool SyncPath(const QString &path, QString *error = nullptr);

} // namespace tb
