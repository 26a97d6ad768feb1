#pragma once
// The one route by which a backup takes the place of a file (the Restore window's Restore Now; the
// start's offer of an interrupted restore finishes the same route's last step).
//
// A database is replaced only by a sound backup, checked before the live file is touched: a whole
// database of this program (IsWholeProgramDatabase), every page read by the engine's
// `PRAGMA quick_check`, and a version row this program can open (positive, not newer than the
// empty template). quick_check rather than integrity_check: it reads every page of every table
// and index, which finds the damaged pages a copy of the right length hides ("btreeInitPage()
// returns error code 11"), in one pass over the file; integrity_check also matches every index to
// its table, which takes several times longer on a shop's database and is the repair's job.
//
// Then, under the file's exclusive use lock (nobody else has it open): any hot journal of the live
// file is settled, the live file is copied to the backup folder under its backup name (so the
// restore itself can be undone), the backup is copied whole and synced as "<target>.restoring"
// beside the file the target path leads to, and that copy is renamed over it by the replace rule
// (zModSafeFile.h), which never leaves the replaced file's journal beside the restored one. A kill
// at any moment leaves the old file (with its own journal) or the whole restored copy, which the
// next start offers back.
#include <QString>

namespace tb {

enum class RestoreRefusal {
    None,
    Damaged,        // the backup fails the checks above; nothing was touched
    NotRegular,     // the target is a FIFO, a device or a folder
    NotWritable,    // the target file or its folder cannot be written
    InUse,          // another program has the target open
    Failed,         // a file step failed; the target is as it was
};

// "<target>.restoring" beside the file `target` leads to: a restore's complete copy. Only a whole
// copy carries this name; a start that finds it offers it back.
QString RestoreWorkFile(const QString &target);

// Empty when `backup` may replace a database, else why not ("it fails the database engine's page
// check: ..."). A backup that is no database file at all is no concern of this check.
QString DamagedBackupText(const QString &backup);

// Restores `backup` over `target` as described above. `databaseTarget`: the target is (or is to be)
// a database, so the backup must pass the checks. False with the reason in `why` and its kind in
// `refusal`; `savedCopy` receives the backup folder's copy of the replaced file (empty when there
// was no file to keep).
bool RestoreBackupFile(const QString &backup, const QString &target, bool databaseTarget, QString &why,
                       RestoreRefusal *refusal = nullptr, QString *savedCopy = nullptr);

// ---- what the restore window lists ----
// "DAMAGED - do not restore" and "byte copy of a damaged database": the Condition column's words.
extern const QString kDamagedBackupMark;
extern const QString kByteCopyMark;

enum class BackupListing {
    Left,        // never listed: a backup's work file, an empty file, the folder's own note
    Whole,       // a whole backup (a database copy of this program, or any other file's copy)
    ByteCopy,    // a database copy that is no whole database: the byte copy a backup, the start or
                 // a recovery kept of a damaged file. Listed under Show All Files as what it is,
                 // never among the backups that restore.
};
BackupListing ListingOf(const QString &path);

// The backups a restore refused as damaged, kept in the backup folder's ".tallybay-damaged" (one
// line per backup: its name, size and modification time), so the mark outlives a restart and is
// shared by every workstation that uses the folder. A file changed since (another copy under the
// same name) is no longer taken for the damaged one.
QString DamagedBackupsNote();
void RememberDamagedBackup(const QString &backup);
bool IsRememberedDamaged(const QString &backup);

} // namespace tb
