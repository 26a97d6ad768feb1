#pragma once
// A lock held on an open file (an open-file-description lock): the settings file's writer lock and
// the sync root's locks. It goes with the descriptor, so a process of any account that dies leaves
// nothing behind that shuts another out, and a lock file is never taken for a lock by its mere
// presence.
//
// Never: locks through a link or anything but a plain file (the folders are ones others can write
// to), or counts a lock on a file that no longer stands under its name (a writer before may have
// replaced it between the open and the lock).
#include <QByteArray>

namespace tb::sys {

struct NamedFileLock {
    enum class Outcome {
        Held,         // `fd` holds the lock on the file standing under the name
        Busy,         // another holder has it: try again later
        Replaced,     // the file was replaced between the open and the lock: try again now
        OpenFailed,   // it could not be opened (or made): `error` says why
        NotRegular,   // a link, folder or special file stands there
        LockFailed,   // the lock call failed for another reason: `error` says why
    };
    Outcome outcome = Outcome::OpenFailed;
    int fd = -1;      // with Held: the caller's to close, which lets the lock go
    int error = 0;    // errno of the open or the lock
};

// One try at the write lock of the file `name`, made when missing by the new-file rule
// (NewFiles.h); never waits.
NamedFileLock TryLockNamedFile(const QByteArray &name);

// True when the plain file `name` stands and no process holds a lock on it.
bool NobodyLocks(const QByteArray &name);

} // namespace tb::sys
