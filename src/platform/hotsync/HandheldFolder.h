#pragma once
// A handheld user's folders are a boundary: the sync reads and writes there only regular files
// that lie in them. Everything that touches <root>/<user>/ (the device, the install queue, the
// HotSync log) goes through this class, so no caller can be led elsewhere by what it finds there:
//
// - names are plain file names, so a path never leaves the folder;
// - the user folder and its device/ and install/ folders must be real folders, not links;
// - a symbolic link, folder, pipe or device node where a file is expected is refused with
//   RefusedFile, which names it, and left in place: it is never read, written through, moved
//   or removed;
// - files are opened without following links (O_NOFOLLOW), and a write replaces the file by
//   renaming a new file made in the same folder over it, so a reader sees the old file or the
//   new one, never half of one.
#include "platform/vb/VbError.h"
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

namespace tb::hotsync {

// Called after each step of a write of several files ("write", "keep", "journal", "rename",
// "drop", "done", with the file's name where there is one): the tests that cut an install off at
// every step end the process there. Nothing is set in the programs.
using WriteStepHook = std::function<void(const QString &step)>;
void SetWriteStepHook(WriteStepHook hook);
// The sync manager's own steps go to the same hook ("conduit" before it starts the conduit,
// "install" before the install, "finished" after its last line).
void ReportSyncStep(const QString &step);

// Something other than a regular file where the sync expected one: number 75 ("Path/File access
// error"), the description naming the path.
struct RefusedFile : vb::Error {
    QString Path;
    RefusedFile(const QString &path, const QString &what);
};

class HandheldFolder {
public:
    enum class Kind { User, Device, Install };
    // The user's folder of that kind under the sync root `rootFolder` (SyncNames.h).
    HandheldFolder(const QString &rootFolder, const QString &user, Kind kind);

    const QString &Folder() const { return folder_; }
    // The path of a file in the folder; raises (5) for a name that is not a plain file name.
    QString PathOf(const QString &name) const;

    // True when a regular file of that name lies in the folder (links are not followed).
    bool IsFile(const QString &name) const;
    // True when anything at all has that name, a dangling link included.
    bool Exists(const QString &name) const;

    // The file's bytes: 53 when nothing has that name, RefusedFile when it is not a regular
    // file, 75 when it cannot be read.
    QByteArray Read(const QString &name) const;
    // Replaces (or makes) the file; RefusedFile when something else than a regular file has the
    // name, 75 when it cannot be written. Makes the folder when it is missing.
    void Write(const QString &name, const QByteArray &bytes) const;
    // Replaces (or makes) several files as one set: the folder then holds every new file or,
    // after any failure, every old one. Each new file is written whole beside its name and each
    // old one kept under a second name (a hard link) before anything is renamed; a file that
    // cannot be replaced (immutable or append-only, a folder without write permission) fails
    // there, with the system's reason, and nothing has changed. Then a journal naming the set
    // is written, the new files are renamed over the old and the journal goes. A rename that
    // fails puts the kept files back. A kill leaves the journal, or none: the next
    // FinishInterruptedWrites completes a set whose journal stands and drops one without.
    // Refuses (RefusedFile) before writing anything when one name is held by something other
    // than a regular file. Of two files of the same name the later is written.
    void WriteFiles(const std::vector<std::pair<QString, QByteArray>> &files) const;
    // What a write cut off by a kill left in the folder: a set whose journal stands is completed
    // (or, when that fails, put back to the old files), and every work file of a write is
    // removed, so none outlives the next sync (one the system refuses to remove stays hidden).
    // Runs before anything else of a sync touches the folder, while no other write can run: the
    // work files of a write in progress look like those of a killed one, so InstallQueue holds the
    // root's queue lock around this and around every write of the install queue (the device is
    // written only by the install, under the same lock). A folder that does not exist has nothing
    // to finish. Raises when the folder cannot be put right. Answers what it did, for the sync's
    // log: a set completed, a set put back (or a write undone before its journal: only its work
    // files were there), or nothing.
    enum class Finished { Nothing, Undone, Completed };
    Finished FinishInterruptedWrites() const;
    // Adds the bytes at the end of the file, making it when it is missing.
    void Append(const QString &name, const QByteArray &bytes) const;
    // Removes the file: 53 when nothing has that name, RefusedFile for anything but a regular file.
    void Remove(const QString &name) const;
    // Moves a regular file of this folder into `to` under `toName`, replacing a regular file there.
    void MoveTo(const QString &name, const HandheldFolder &to, const QString &toName) const;

    // The regular files of the folder, in name order; every other entry's path goes to `refused`.
    QStringList Files(QStringList *refused = nullptr) const;
    // Makes the folder (and the user folder above it), each with the bits of the folder it is made
    // in (platform/system/NewFiles.h); false when that fails or a link or file stands in their
    // place.
    bool Make() const;

private:
    struct SetEntry;
    void RequireFolders() const;
    void RollBack(const std::vector<SetEntry> &entries) const;
    void WriteJournal(const QString &name, const std::vector<SetEntry> &entries) const;
    std::vector<SetEntry> ReadJournal(const QString &name) const;
    QString userFolder_;
    QString folder_;
};

} // namespace tb::hotsync
