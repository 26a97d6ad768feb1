#pragma once
// Opening and closing the program database (with the version check and the tidying of what
// interrupted runs left) and the compact-and-repair of the database file in place; the backups
// are in ModDBBackup.h.
// Maintenance runs with the database closed: CloseDB first, the operation, then OpenDB again,
// which checks the database's version against the empty template once more.
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>

namespace tb {

// True when the database is open and may be used. With checkVersion, an older database is updated
// (once per start), a newer one or an unreadable template refuses. A false result leaves the
// database closed. After a finished update, and on a remote client whose server database is out
// of date, it ends the program (Services().Terminate()). A database that was there and opens as
// it is leaves the work files of interrupted runs stale: the compact's, a recovery's or update's
// marked complete, the migration's with its journal are removed (a file another program's run
// still holds stays), and the database's own completeness mark is cleared, so a copy older than
// the database is never offered back.
bool OpenDB(bool checkVersion);
// Unloads the working windows, then closes the connection. Never fails.
void CloseDB();
// The reopen after a tool: true when the database is open (again). Otherwise one box says so
// ("The database could not be opened again: <reason>.  Close Tallybay and start it again.")
// in place of the open's own boxes, and the windows that need the database stay closed.
bool ReopenDB();
// Why the database is not open (what the last open that failed said); empty while it is open or
// when no open has failed.
QString DatabaseNotOpenReason();
// "The database is not open: <reason>.": what a window or check that needs the database says
// while blnDBOpen is false, in place of the errors its queries would give.
QString DatabaseNotOpenText();
// The same in a box titled "Database Not Open", for a window that cannot open without it.
void ShowDatabaseNotOpen();

// The program's own use of its open database, for a tool's claim (DatabaseClaim.h): when it is a
// use of the file `target`, its lock is turned exclusive on the same open file and the descriptor
// leaves it (the connection may stay open until CloseDB). kUseRefused when somebody else has
// the file open (the use stays as it was); kNoProgramUse when this program holds no use of it.
constexpr int kNoProgramUse = -2;
constexpr int kUseRefused = -3;
int ClaimProgramUse(const QString &target);
// Backs up (a file the engine cannot read as its bytes), rebuilds into the program folder's
// "compact.mdb", checks the rebuilt file's integrity, puts it in place and reopens the database.
// True when the database was compacted, passed the check and was replaced; a read-only database
// file or folder is named and nothing is done.
bool RepairCompactDB(const QString &dbPath, QString &backupPath);
// The advice for a database the engine cannot read: the recovery, not the repair.
QString DamagedDatabaseAdvice();
// The open-file picker for database files; the initial file and cancelled = true when cancelled.
QString SelectDatabaseFile(const QString &initialFile, bool &cancelled);

// ---- names ----
QString EmptyTemplatePath();       // strDBFile + "_empty"
QString CompactWorkFile();         // strAppPath + "compact.mdb"
// "Migrate.mdb" in the folder of the program database: the Lite migration's work file. Its run
// holds the file's use lock (ModDBFileLock.h) shared while it works on it.
QString MigrationWorkFile();
// The product name shown in the downgrade message.
QString ProductName();

// Tests: hooks cleared, the once-per-start update guard reset.
void ResetLifecycleState();

namespace lifecycle_detail {
// The update guard: OpenDB tries one update per start; a nested OpenDB (the reopen at the end of
// the update) reports nothing itself.
extern bool updateAttempted;
extern bool updateInProgress;
} // namespace lifecycle_detail

} // namespace tb
