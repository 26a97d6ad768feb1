#pragma once
// The conduit's one pass through a HotSync: settings, the HotSync user, the database, the
// uploads in their fixed order, the download decision, the load archive for the install queue,
// and the end of the sync recorded in the handheld's settings table and in the settings file.
namespace tb {

// What a run ended with, the program's exit code.
enum ConduitExit : int {
    exitSynced = 0,          // a sync ran (its errors are in the logs and [PalmSync] SyncErrors)
    exitRefused = 1,         // not started by a HotSync
    exitNoDatabase = 2,      // the database could not be opened: nothing was synced
    exitListsNotSent = 4,    // a sync ran, but a master list due on the handheld was not sent
};

// Reads the conduit's settings from strINIFile into the core's settings fields and the conduit's
// own; reports missing and out-of-range values as error lines and goes on.
void ReadConduitSettings();

// Every step of the sync but the last; returns instead of ending the process (tests and
// benchmarks run it in-process).
ConduitExit RunConduitSync();

// Ties the conduit's life to the sync manager that started it, before anything else runs: the
// system ends the conduit at once when that process is gone (a kill of the sync manager), so a
// sync cut off there never writes its last line as if it had ended well; the sync manager's next
// run says it was cut. The summary is written only while the sync manager still runs. Called by
// the programs' main only: a test that runs the conduit in-process keeps its own life.
void EndWithTheSyncManager();

// The program's entry: RunConduitSync, then the status window goes and the process ends with
// the run's exit code.
[[noreturn]] void ConduitMain();

} // namespace tb
