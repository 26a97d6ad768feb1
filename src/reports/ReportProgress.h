#pragma once
// The progress of one report run in the status window, and the user's way to stop it.
//
// While a ReportProgress lives it watches the run (reporting::WatchedRun): each page the engine
// builds and each page an output writes comes by here. A run that has gone on for
// kReportProgressAfterMs shows the status window: first the pages built ("1200 pages built", the
// bar at the part of the rows laid out), then the pages written ("300 of 1200 pages written", to
// the printer, the PDF file or the JPEG pictures), with a Cancel button; a shorter run shows no
// window at all. Cancel (or Escape on the window) stops the run at the next page: the engine or the
// output throws reporting::RunStopped, which the run's caller catches and logs (TellCancelled). Only
// reports stop this way: they read the database, never write it, so stopping between two pages
// leaves nothing half done. A status window that other work has already shown is left to that
// work (no progress, no Cancel).
#include "core/zModStatus.h"
#include "platform/reporting/RunProgress.h"
#include <QString>
#include <cstdint>
#include <optional>

namespace tb {

inline constexpr int kReportProgressAfterMs = 2000;

class ReportProgress : public reporting::RunWatcher {
public:
    ReportProgress();
    ~ReportProgress() override;
    ReportProgress(const ReportProgress &) = delete;
    ReportProgress &operator=(const ReportProgress &) = delete;

    // The output the next pages written go to, for the window's message.
    enum class Output { Printer, Pdf, Jpeg };
    void Writing(Output output);

    bool PageBuilt(int pages, double share) override;
    bool PageWritten(int written, int total) override;

private:
    // Shows the window (with `message`) once the run has gone on long enough; true while it shows.
    bool Showing(const QString &message);

    reporting::WatchedRun watched_;
    int64_t startMs_;
    bool shown_ = false, ownWindow_ = true;
    std::optional<StatusCancellable> cancellable_;
    bool writing_ = false;
    QString writingMessage_ = QStringLiteral("Writing the report's pages...");
    int range_ = 0;          // the bar's maximum as set
};

} // namespace tb
