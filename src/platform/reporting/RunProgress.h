#pragma once
// What a long run tells while it works, and how the user stops it. A run's pages are built one by
// one (Layout::Run), then written one by one (the printer, a PDF, JPEG pictures). While a
// WatchedRun lives, the engine reports every page it finishes to its watcher, and so do the
// outputs for every page they write; the watcher answers whether to go on. A run told to stop
// throws RunStopped at once, between two pages (never inside one): a layout's run leaves no pages
// (they are freed, a preview shows nothing), a print is aborted, and a PDF written into a device
// is ended there for its caller to throw away. Only the user stops a run, so it is not an error:
// the layout's Error event does not see it.
//
// No thread: the watcher runs on the run's own thread, between pages, and may let the windows
// repaint there (the status window's Cancel button is how the user says stop).
namespace tb::reporting {

class RunWatcher {
public:
    virtual ~RunWatcher() = default;
    // `pages` are built; `share` is the part of the run's rows laid out (0 .. 1), or < 0 when the
    // rows are not known ahead (an unbound layout). False: stop.
    virtual bool PageBuilt(int pages, double share) = 0;
    // `written` of `total` pages are written (the printer, a PDF, JPEG pictures). False: stop.
    virtual bool PageWritten(int written, int total) = 0;
};

// Thrown by a run its watcher stopped.
struct RunStopped {};

// The watcher in force while it lives (nested: the inner one); null without one.
class WatchedRun {
public:
    explicit WatchedRun(RunWatcher &watcher);
    ~WatchedRun();
    WatchedRun(const WatchedRun &) = delete;
    WatchedRun &operator=(const WatchedRun &) = delete;

private:
    RunWatcher *outer_;
};

// Called by the engine and the outputs: tell the watcher in force, throw RunStopped when it says
// stop. Nothing without a watcher.
void TellPageBuilt(int pages, double share);
void TellPageWritten(int written, int total);

} // namespace tb::reporting
