#pragma once
// The one way a file of the shop is put in place of another of the same name: a database by a
// repair, restore, recovery, update or Delete All Data, the settings file, the handheld's lists,
// an output written again. A shop folder is often shared by several accounts (several Linux users
// on one PC, a share that maps each workstation to a user of its own), and the file a rename puts
// in place is a new file, made by whoever ran the replace: left as it was made it would carry that
// account's owner and its umask's bits, and the other accounts could no longer write what they
// wrote a moment before. So the new file first takes over what the replaced one had: its
// permission bits exactly (not less the umask) and, where this process may set them, its owner
// and group (a process that may not - not the superuser, not a member of the group - keeps its
// own; the bits still let the others in as before). A name that nothing stands at yet gets the new
// file as it was made, with the bits of its folder whatever the umask (NewFiles.h, the one way a
// file is made).
//
// Never: renames over an existing name without taking over its owner and bits (every rename over
// a file in src/ goes through RenameOver; cmake/CheckFileReplacers.cmake finds any other); follows
// a link at the target (a caller that keeps links resolves the target first, zModSafeFile.h).
#include <QByteArray>
#include <QString>

namespace tb::sys {

// Gives `from` the owner, group and permission bits of the regular file at `to` (when there is
// one), then renames `from` over `to` in one step. 0, or -1 with errno set by the rename; a
// refused owner change (EPERM) is no failure.
int RenameOver(const QByteArray &from, const QByteArray &to);

// How WriteWholeFile makes the file.
enum class NewFileMode {
    AsReplaced,   // the replaced file's owner and bits; a new name the folder's default
    OwnerOnly,    // 0600 whatever stood there: the file holds a secret (a sync's run token)
};

// Writes `bytes` to a work file beside `path`, syncs it, puts it in place through RenameOver and
// syncs the folder: `path` is the whole old file or the whole new one at every moment. False with
// the reason in `error` (when given); the work file is then gone and `path` as it was.
bool WriteWholeFile(const QString &path, const QByteArray &bytes, QString *error = nullptr,
                    NewFileMode mode = NewFileMode::AsReplaced);

} // namespace tb::sys
