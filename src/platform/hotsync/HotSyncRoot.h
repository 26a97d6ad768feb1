#pragma once
// The sync root: the folder that plays the handheld side of a HotSync. One folder per handheld
// user holds that user's handheld and queue; beside them lie the user registry, the lock that
// allows one sync at a time, and the run file of the sync in progress:
//
//   <root>/users.ini                the registry: one "name=ID" line per user
//   <root>/conduit.ini              the conduit registered to run at each sync ("Conduit=<path>")
//   <root>/hotsync.lock             held by the launcher while a sync runs (RootLock, below)
//   <root>/hotsync.run              the running sync (user, ID, root, launcher process, token)
//   <root>/hotsync.unfinished       a sync begun whose last line is not written yet (user, start)
//   <root>/queue.lock               held by whatever writes, tidies or installs an install queue
//   <root>/<user>/device/<db>.pdb   the user's handheld databases
//   <root>/<user>/install/          files waiting to be installed at the next sync
//   <root>/<user>/hotsync.log       the HotSync log, one line per entry
//
// User and database names become file names, so only plain names are accepted (SyncNames.h).
//
// Everything made under the root takes the bits of the folder it is made in (platform/system/
// NewFiles.h): a root that the shop's accounts share stays theirs whichever account made what.
#include "platform/hotsync/HandheldFolder.h"
#include "platform/hotsync/SyncNames.h"
#include <QString>
#include <QStringList>
#include <cstdint>

namespace tb::hotsync {

// One of the root's locks (hotsync.lock, queue.lock), held on an open file (an open-file-
// description lock) for the object's life: it goes with the process, however that ends, so a
// dead holder of any account leaves nothing that shuts another out. The lock file is made with
// the root's bits and stays; a lock file left by an older version (a lock of its own kind, no
// process holding it) is taken over, and one that this account may not open for writing is
// replaced when nothing holds it.
class RootLock {
public:
    enum class Result { Held, Busy, Refused };
    RootLock() = default;
    ~RootLock() { Release(); }
    RootLock(const RootLock &) = delete;
    RootLock &operator=(const RootLock &) = delete;
    // Tries for up to `waitMs` (0: once). Refused: the file cannot be made or opened (the reason,
    // naming a folder or file this account may not write as such, in `why`).
    Result Take(const QString &file, int waitMs, QString *why = nullptr);
    void Release();

private:
    int fd_ = -1;
};

class HotSyncRoot {
public:
    explicit HotSyncRoot(QString folder);
    const QString &Folder() const { return folder_; }
    QString RegistryFile() const;
    QString LockFile() const;
    QString RunFile() const;
    QString ConduitFile() const;
    QString QueueLockFile() const;
    // Made by the sync manager when a sync starts and removed once the sync's last line is
    // written: one found at the start of a sync was left by a sync that was cut off.
    QString UnfinishedSyncFile() const;
    // The registered conduit program; empty when none is registered.
    QString RegisteredConduit() const;
    // Registers the conduit that each sync runs; false when the file cannot be written.
    bool RegisterConduit(const QString &program) const;
    QString UserFolder(const QString &user) const;
    QString DeviceFolder(const QString &user) const;
    QString InstallFolder(const QString &user) const;
    QString LogFile(const QString &user) const;
    // Creates the user's device and install folders; false when that fails.
    bool MakeUserFolders(const QString &user) const;

private:
    QString folder_;
};

// The sync in progress, as the launcher describes it to the conduit it starts. The environment
// variable TB_HOTSYNC_RUN names the run file.
struct HotSyncRun {
    QString User;                  // empty: no HotSync is running for the caller
    int32_t UserID = 0;
    QString Root;
    qint64 ProcessID = 0;          // the launcher's
    QString Token;

    bool IsValid() const { return !User.isEmpty(); }
    // The run of the calling process: it names a user only while the file that TB_HOTSYNC_RUN
    // names exists, holds a valid user name and a token, and its process ID is the caller's
    // parent. Anything else (a start from a command line, a stale file) gives no user.
    static HotSyncRun Current();
    // The run in `path` when its process ID is `parentProcessID`; else an empty run.
    static HotSyncRun FromFile(const QString &path, qint64 parentProcessID);
    // Writes the run file, readable by its owner only; false when that fails.
    bool WriteFile(const QString &path) const;
    static QString NewToken();
};

qint64 ParentProcessID();

// The HotSync users of a root, each with a 32-bit ID that stays the user's.
class UserRegistry {
public:
    explicit UserRegistry(QString file);
    // The user's ID; raises vb::Error (5) for a user the registry does not know.
    int32_t UserID(const QString &name) const;
    // The user's ID, registering a new user with the next free ID; raises for an invalid name or
    // a registry that cannot be written.
    int32_t Register(const QString &name);
    QString UserName(int32_t id) const;     // empty when no user has that ID

private:
    QList<std::pair<QString, int32_t>> Read() const;
    QString file_;
};

// Files waiting for a user's next HotSync.
//
// Every change to an install folder goes through this class, and each one holds the root's queue
// lock (QueueLockFile) while it runs: queueing a file (TB_HotSync --queue, the conduit's load
// archive), removing one, tidying what a killed write left and installing onto the device. The
// tidying removes the work files of a write, and the install removes what it carried onto the
// device, so either one running beside a write of the queue would fail it or lose its file. The
// lock is the root's alone, not the sync's: the conduit queues its archive while TB_HotSync holds
// the sync lock and waits for it. A holder that died leaves no lock behind; one that still runs
// is waited for at most QueueLockWaitMs(), and then the step fails with a message that says the
// queue is busy.
class InstallQueue {
public:
    explicit InstallQueue(const HotSyncRoot &root);
    static int QueueLockWaitMs();
    // Tests: a shorter wait, so a queue held past it fails at once; 0 or less restores the default.
    static void SetQueueLockWait(int milliseconds);
    // Removes the queued file of that name; a file that is not queued is no error. Raises for an
    // unknown user or a name that is not a plain file name.
    void Remove(int32_t userID, const QString &fileName);
    // Queues a copy of the file under its own name, replacing a queued namesake. Raises for an
    // unknown user, a missing file or a copy that fails.
    void Add(int32_t userID, const QString &fullPath);
    QStringList Files(const QString &user) const;    // queued file names, in name order

    // The sync's last step: every queued file goes onto the user's device. A handheld archive is
    // unpacked there as one set (HandheldFolder::WriteFiles) and removed: the device holds all its
    // files or, after a failure, all its old ones; a file that cannot be replaced keeps the whole
    // archive queued. A ".pdb" (checked first) replaces its namesake, any other file is moved
    // there as it is. A file that cannot be installed stays queued, and the device's files stay
    // as they were; the answer lists why (also the queue lock that could not be had).
    QStringList InstallOntoDevice(const QString &user) const;
    // Puts right what a sync cut off by a kill left in the user's device and install folders: a
    // set of files half renamed is completed or put back, and no work file of a write is left
    // (HandheldFolder::FinishInterruptedWrites). Each sync does this first, before the conduit
    // runs, and again once the conduit has ended. Raises when a folder cannot be put right.
    // Answers what it did to the device: a set completed or undone, or nothing.
    HandheldFolder::Finished FinishInterruptedWrites(const QString &user) const;

private:
    QString UserOf(int32_t userID) const;
    HotSyncRoot root_;
};

} // namespace tb::hotsync
