#pragma once
// What the handheld receives at its next HotSync: the compression queue of full file paths (each
// once, in the order added), packed into one load archive that goes into the user's install
// queue.
#include <QString>
#include <QStringList>

namespace tb {

// The run's queue; empty at the start of every run.
const QStringList &CompressionQueue();
void ClearCompressionQueue();
bool CompressionQueueHolds(const QString &path);
// Adds the path at the end; a path the queue holds already raises vb::Error 457.
void AddToCompressionQueue(const QString &path);

// Adds the handheld program files of the "Palm" folder (an update is due): the [Program]
// PCPDAFile name, "Filez.PRC", "PDB_View.prc", each found without regard to case.
void QueueProgramFiles();
// True when the archive was built from the queued files, in queue order.
bool BuildLoadArchive(const QStringList &queue, const QString &archivePath, const QString &archiveName);
// True when the file went into the HotSync user's install queue, in place of a waiting file of
// the same name.
bool QueueInstallFile(const QString &path);
// The pack-and-install step at the end of a sync: the queue packed into strLoadArchiveFile
// ("TBLoad") and handed to the install queue, or the line that nothing needs to be sent.
void PackAndInstall();

// A byte count as "###,###,###,##0".
QString FormatFileSize(qint64 bytes);

} // namespace tb
