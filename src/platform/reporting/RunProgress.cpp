/*
 * Holds the current watcher in one plain global and turns its refusal into a thrown RunStopped.
 */
#include "platform/reporting/RunProgress.h"

namespace tb::reporting {

namespace {
RunWatcher *g_runWatcher = nullptr;
} // namespace

WatchedRun::WatchedRun(RunWatcher &watcher) : outer_(g_runWatcher) { g_runWatcher = &watcher; }
// Lifetimes must nest, as each restores the watcher it replaced.
WatchedRun::~WatchedRun() { g_runWatcher = outer_; }

void TellPageBuilt(int pages, double share)
{
    if (g_runWatcher && !g_runWatcher->PageBuilt(pages, share)) throw RunStopped{};
}

void TellPageWritten(int written, int total)
{
    if (g_runWatcher && !g_runWatcher->PageWritten(written, total)) throw RunStopped{};
}

} // namespace tb::reporting
