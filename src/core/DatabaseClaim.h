#pragma once
// The claim a database tool holds on the database file from its first step to its reopen.
//
// Never: a tool that replaces or re-creates the database file (Delete All Data, Create Test Data,
// Repair, Restore, Recover, the Lite migration, the start-up update) makes its backup, replaces the
// file or reopens it without holding this claim, taken before its first step. A handheld sync or
// another workstation that got in between the tool's backup and its replace would write into the
// file about to be thrown away: its work would be in neither the backup nor the new file, while
// both said they had succeeded.
//
// The claim is the exclusive use lock (ModDBFileLock.h) of the file the database path leads to.
// While it is held a sync that starts waits a moment and is skipped, keeping its files on the
// handheld, and a desktop copy that opens waits a moment and is told. A claim that cannot be had
// (somebody else has the file open) is refused at once, before anything is backed up or closed.
//
// Three steps of the tools carry it:
// - Take: the program's own shared use of its open database is turned into the claim in one
//   step on the same open file, so nobody can slip in between the two.
// - The replace (zModSafeFile.h): the claim is taken on the new file before it is renamed over
//   the database, so at no moment does the path name a file that somebody else may open.
// - The reopen (OpenDB): the claim becomes the program's shared use of the reopened file in one
//   step, and the tool is done.
#include <QString>

namespace tb {

class DatabaseClaim {
public:
    DatabaseClaim() = default;
    ~DatabaseClaim() { Release(); }
    DatabaseClaim(const DatabaseClaim &) = delete;
    DatabaseClaim &operator=(const DatabaseClaim &) = delete;

    // Claims the file `path` leads to; never waits. False when another program has it open, with
    // `why` the in-use text that names who has it (FileInUseText and InUseAdviceText). A missing
    // file is claimed all the same: the file that a replace puts there is covered.
    bool Take(const QString &path, QString *why = nullptr);
    bool Held() const { return held_; }
    void Release();

    // The claim this program holds on the file `path` leads to, or nullptr.
    static DatabaseClaim *On(const QString &path);

    // The replace of a claimed file: before `from` is renamed over `target`, the claim takes
    // `from` too; false when it cannot (then the rename must not happen). Nothing to do for a
    // target nobody claims.
    static bool BeforeReplace(const QString &from, const QString &target);
    // After the rename (or its failure): the claim keeps the file that the path names now.
    static void AfterReplace(const QString &target, bool renamed);

    // The reopen: the claim on the file `path` leads to ends, its lock turned shared on the same
    // open file, whose descriptor is handed to the program's use of the database. -1 when no
    // claim is held on that file (or only on one that is no longer there).
    static int HandOverAsShared(const QString &path);

private:
    bool held_ = false;
    int fd_ = -1;       // the claimed file (-1 while it is missing)
    int next_ = -1;     // the file about to replace it
    QString target_;
};

} // namespace tb
