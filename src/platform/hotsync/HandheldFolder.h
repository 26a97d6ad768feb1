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
#include <utility>
#include <vector>

namespace tb::hotsync {

class HotSyncRoot;

// Something other than a regular file where the sync expected one: number 75 ("Path/File access
// error"), the description naming the path.
struct RefusedFile : vb::Error {
    QString Path;
    RefusedFile(const QString &path, const QString &what);
};

class HandheldFolder {
public:
    enum class Kind { User, Device, Install };
    HandheldFolder(const HotSyncRoot &root, const QString &user, Kind kind);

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
    // Replaces (or makes) several files together: each is written whole beside its name first,
    // and only when all are written are they renamed over the old ones, so a failure or a kill
    // before that leaves every old file as it was. Refuses (RefusedFile) before writing anything
    // when one name is held by something other than a regular file.
    void WriteFiles(const std::vector<std::pair<QString, QByteArray>> &files) const;
    // Adds the bytes at the end of the file, making it when it is missing.
    void Append(const QString &name, const QByteArray &bytes) const;
    // Removes the file: 53 when nothing has that name, RefusedFile for anything but a regular file.
    void Remove(const QString &name) const;
    // Moves a regular file of this folder into `to` under `toName`, replacing a regular file there.
    void MoveTo(const QString &name, const HandheldFolder &to, const QString &toName) const;

    // The regular files of the folder, in name order; every other entry's path goes to `refused`.
    QStringList Files(QStringList *refused = nullptr) const;
    // Makes the folder (and the user folder above it); false when that fails or a link or file
    // stands in their place.
    bool Make() const;

private:
    void RequireFolders() const;
    QString userFolder_;
    QString folder_;
};

} // namespace tb::hotsync
