#pragma once
// Time-stamped backups of the database and of single files in the backup folder (on demand, before
// a replace and every few days) and the purge of old backup copies. A copy appears under its
// backup name only when it is complete and synced (the publish rule of zModSafeFile.h).
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <exception>

namespace tb {

// Closes the database and makes a consistent copy of it in the backup folder (plus copies of the
// settings file and the log). A copy appears under its name only when it is complete and synced.
// A database the engine cannot read (damaged) is copied as its bytes and the log says so
// (LastBackupWasByteCopy). The database stays closed. True when the copy exists.
bool BackupDB(const QString &dbPath, QString &backupPath);
// The same backup as a copy of the file's bytes, without opening it as a database: the recovery's
// backup, which must keep a file the database engine calls damaged.
bool BackupDBForRecovery(const QString &dbPath, QString &backupPath);
// The last BackupDB found the database damaged and kept its bytes.
bool LastBackupWasByteCopy();
// A copy of `file`, about to be replaced, in the backup folder under its backup name: a database
// through the engine (its bytes when the engine cannot read it), any other file as its bytes. The
// name used, or empty with the reason in `why`.
QString BackupFileBeforeReplace(const QString &file, QString &why);
// A backup when the last one started `hours` or more ago; never on a remote client.
void ScheduledBackup(int32_t hours);
// Deletes backup copies older than `days` from the backup folder, at most 299 a run.
void DeleteOldBackups(int16_t days);

// ---- names ----
// "Yy-Mm-Dd Hh-Nn-Ssam/pm ddd": "24-03-05 02-07-09pm Tue".
QString BackupTimeStamp(const QDateTime &when);
// strBackupFolder + base name + "-" + stamp + the file's extension + "_backup".
QString BackupFileName(const QString &file, const QDateTime &when);
// True for a file name made by BackupFileName (any extension, or none).
bool IsBackupCopyName(const QString &fileName);
// Copies one file into the backup folder under its backup name.
bool BackupOneFile(const QString &file, QString &backupPath);

// ---- the steps the compact shares with the backup ----
// Logs the message as an error and shows it (OK, critical icon) under `title`.
void ReportFailure(const QString &message, const QString &title);
// The engine cannot read the file as a database: damaged pages, a cut-off file, junk.
bool IsDamagedError(const std::exception &e);
// Removes what interrupted backups left in the backup folder (a copy another program still
// writes stays).
void RemoveStaleBackupFiles();
// Creates the backup folder and clears what interrupted backups left in it; `step` names the step.
void PrepareBackupFolder(QString &step);
// Empty when the backup folder can be written, else what stands in the way.
QString ProbeBackupFolder(QString &step);
// The database's complete copy in the backup folder (through the engine, or its bytes when `raw`
// or when the engine cannot read it); raises on failure and leaves nothing behind.
QString MakeDatabaseBackup(const QString &dbPath, bool raw);

} // namespace tb
