#include "conduit/modInstallQueue.h"

namespace tb {
namespace {
QStringList g_queue;
} // namespace

QStringList &CompressionQueue() { return g_queue; }
void ClearCompressionQueue() { g_queue.clear(); }

void QueueProgramFiles() {}

bool BuildLoadArchive(const QStringList &, const QString &, const QString &) { return false; }

bool QueueInstallFile(const QString &) { return false; }

} // namespace tb
