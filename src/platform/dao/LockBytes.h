#pragma once
// Every byte the programs lock in a database file, with what each means, beside SQLite's own. Each
// byte has one meaning, so a lock seen on it can only be what its name says: a writer waiting in
// the queue is never taken for a running backup. All of them lie in the database's lock page,
// which SQLite never reads or writes: it starts at 1 GiB (the pending byte) and SQLite's locks take
// its first 512 bytes; the program's bytes follow from 0x300. A byte beyond the end of a smaller
// file is locked all the same (fcntl locks need no data there). The program takes its bytes with
// open-file-description locks (F_OFD_SETLK), which closing another descriptor never drops.
//
// Other files the programs lock, each for one thing: the settings file itself, whole, is its
// writers' lock (core/zModINI.h); a work file holds kUseByte while it is written (a backup's
// ".part", a settings rewrite, an output), so a clean-up leaves it alone; the handheld root's
// "hotsync.lock" and "queue.lock" are the sync manager's own (platform/hotsync/HotSyncRoot.h).
//
// A new byte is added here with its meaning; the checks below make a clash a build error.
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace tb::dao::lock_bytes {

// SQLite's (os_unix.c): a writer's claim to the exclusive lock, the write lock, and the range
// each reader takes one byte of.
constexpr int64_t kSqlitePending = 0x40000000;
constexpr int64_t kSqliteReserved = kSqlitePending + 1;
constexpr int64_t kSqliteSharedFirst = kSqlitePending + 2;
constexpr int64_t kSqliteSharedSize = 510;

// A program has the database open: shared by every program that uses it (the desktop, the
// handheld sync), exclusive for a replace (repair, restore, recovery, update, Delete All Data),
// which therefore fails while anybody else has the file open.
constexpr int64_t kUseByte = kSqlitePending + 0x300;
// A writer waits for SQLite's lock (shared, while its busy handler waits): a writer that has just
// committed lets it in before its own next transaction.
constexpr int64_t kWaitingWriterByte = kSqlitePending + 0x301;
// A backup is copying the file and holds writers out for the whole copy: a writer that meets the
// file locked while this is held waits for the copy's end instead of spending its retries.
constexpr int64_t kBackupByte = kSqlitePending + 0x302;
// The handheld sync has the database open (together with kUseByte): a replace refused for a file
// in use says that it is the sync.
constexpr int64_t kHandheldSyncByte = kSqlitePending + 0x303;

constexpr int64_t kProgramBytes[] = {kUseByte, kWaitingWriterByte, kBackupByte, kHandheldSyncByte};

constexpr bool ClearOfSqlite(int64_t at)
{
    return at != kSqlitePending && at != kSqliteReserved && (at < kSqliteSharedFirst || at >= kSqliteSharedFirst + kSqliteSharedSize);
}
constexpr bool AllClearOfSqlite()
{
    for (const int64_t at : kProgramBytes)
        if (!ClearOfSqlite(at)) return false;
    return true;
}
constexpr bool AllDistinct()
{
    for (size_t i = 0; i < std::size(kProgramBytes); ++i)
        for (size_t j = i + 1; j < std::size(kProgramBytes); ++j)
            if (kProgramBytes[i] == kProgramBytes[j]) return false;
    return true;
}
// Within the lock page of the program's 4096-byte pages, where no data ever lies.
constexpr bool AllInLockPage()
{
    for (const int64_t at : kProgramBytes)
        if (at < kSqlitePending || at >= kSqlitePending + 4096) return false;
    return true;
}
static_assert(AllClearOfSqlite(), "a program lock byte lies on one of SQLite's own lock bytes");
static_assert(AllDistinct(), "two program lock bytes share one offset: each byte has one meaning");
static_assert(AllInLockPage(), "a program lock byte lies outside the database's lock page");

} // namespace tb::dao::lock_bytes
