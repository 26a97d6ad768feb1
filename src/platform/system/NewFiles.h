#pragma once
// The one way the programs make a folder or a file: the program folder and the database's folder,
// the backup, output, import and export folders, the sync root and everything under it, the log,
// the journals, markers and lock files. A shop folder is often shared by several accounts (several
// Linux users on one PC, a share that maps each workstation to a user of its own), and what one
// account makes with its umask (755, 644) shuts the others out of it. So what is made here takes
// its bits from the folder it is made in, whatever the umask of the account that makes it, as a
// file server's "inherit permissions" does:
//
// - a new folder gets the permission bits (0777) of the folder it is made in;
// - a new file gets them without the execute bits (a folder 777 gives 666, 775 gives 664, 755
//   gives 644, 700 gives 600), further narrowed by the mode the caller asks for (0600 for a
//   secret);
// - group and set-group-ID follow the folder as for any new file or folder (the system's own
//   rule: a set-group-ID folder gives its group, and to a new folder its set-group-ID bit).
//
// A folder the shop keeps private (755, 700) therefore keeps its files private, and a folder it
// shares (777, 770, 2775) keeps them shared. A file or folder that already stands is left as it
// is: its bits are the shop's choice (a replace keeps them, FileReplace.h).
//
// Never: makes a folder or a file by mkdir, QDir::mkpath/mkdir, open(..., O_CREAT) or a QFile
// open of a new name anywhere but here (cmake/CheckFileMakers.cmake finds any other, and names
// the reasoned exceptions).
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <sys/types.h>

class QFile;

namespace tb::sys {

// The bits a new file in `folder` gets (the folder's permission bits without the execute bits),
// narrowed by `mode`; 0666 & mode less the umask when the folder cannot be looked at.
mode_t NewFileBits(const QString &folder, mode_t mode = 0666);

// Makes the one folder `path` with its parent's bits; true also when a folder stands there
// already. False with errno set (and the reason in `why`, when given) when it cannot be made.
bool MakeFolder(const QString &path, QString *why = nullptr);
// Makes every missing folder of `path`, each with the bits of the one it is made in.
bool MakePath(const QString &path, QString *why = nullptr);

// open(2) for every file the programs may make: `flags` as for open; with O_CREAT a file this call
// makes gets its folder's bits (NewFileBits, narrowed by `mode`), one that stands is opened as it
// is. The descriptor, or -1 with errno set.
int OpenFile(const QByteArray &path, int flags, mode_t mode = 0666);
// The same for a QFile (its file name set): WriteOnly, ReadWrite and Append make a missing file,
// Truncate and NewOnly as for QFile::open. False with the system's reason in `why` (when given).
bool OpenFile(QFile &file, QIODevice::OpenMode mode, QString *why = nullptr);

// Empty when this account may make files in `folder` (or, while it is missing, in the nearest
// folder above it that stands); else "The folder '<folder>' cannot be written by this account
// (<user>)." for a folder whose bits let others write but not this account, "The folder
// '<folder>' is read-only." for one nobody may write (no write bit, a read-only file system).
QString FolderNotWritableText(const QString &folder);

// The name of the account this process runs as (its user name, else its user ID).
QString AccountName();

}   // namespace tb::sys
