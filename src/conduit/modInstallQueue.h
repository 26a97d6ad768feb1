#pragma once
// What the handheld receives at its next HotSync: the compression queue of full file paths (each
// once, in the order added), packed into one load archive that goes into the user's install
// queue. Until the queue work is built, nothing is ever queued and packing and queueing fail.
#include <QStringList>

namespace tb {

// The run's queue; empty at the start of every run.
QStringList &CompressionQueue();
void ClearCompressionQueue();

// Adds the handheld program files when an update is due.
void QueueProgramFiles();
// True when the archive was built from the queued files.
bool BuildLoadArchive(const QStringList &queue, const QString &archivePath, const QString &archiveName);
// True when the file went into the HotSync user's install queue.
bool QueueInstallFile(const QString &path);

} // namespace tb
