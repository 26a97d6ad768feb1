#include "reports/ReportProgress.h"

#include "platform/system/Clock.h"

namespace tb {

namespace {

constexpr int kBuiltSteps = 1000;   // the bar's range while the pages are built: per mille of the rows

const QString &BuildingMessage()
{
    static const QString text = QStringLiteral("Building the report's pages...");
    return text;
}

const QString &CancelHint()
{
    static const QString text =
        QStringLiteral("Cancel or Escape stops the report: nothing more is printed and no file is written.");
    return text;
}

QString Pages(int n) { return QString::number(n) + (n == 1 ? QStringLiteral(" page") : QStringLiteral(" pages")); }

} // namespace

ReportProgress::ReportProgress()
    : watched_(*this), startMs_(sys::CurrentClock().MonotonicMs()), ownWindow_(!StatusShown())
{
}

ReportProgress::~ReportProgress()
{
    if (shown_) HideStatus();
}

bool ReportProgress::Showing(const QString &message)
{
    if (shown_) return true;
    if (!ownWindow_ || !CurrentStatusSink()) return false;
    if (sys::CurrentClock().MonotonicMs() - startMs_ < kReportProgressAfterMs) return false;
    // The Cancel button first: from here on the window lets through only its click.
    cancellable_.emplace();
    ShowStatus(message, CancelHint());
    shown_ = true;
    range_ = 0;
    return true;
}

void ReportProgress::Writing(Output output)
{
    switch (output) {
    case Output::Printer: writingMessage_ = QStringLiteral("Printing the report..."); break;
    case Output::Pdf: writingMessage_ = QStringLiteral("Writing the report's PDF file..."); break;
    case Output::Jpeg: writingMessage_ = QStringLiteral("Writing the report's JPEG pictures..."); break;
    }
    writing_ = false;   // the next page written shows the message and its range
}

bool ReportProgress::PageBuilt(int pages, double share)
{
    if (!Showing(BuildingMessage())) return true;
    if (range_ != kBuiltSteps) {
        SetStatusProgressRange(0, kBuiltSteps);
        range_ = kBuiltSteps;
    }
    // Rows not known ahead leave the bar where it is; the count still moves.
    SetStatusProgress(share < 0 ? 0 : share * kBuiltSteps, Pages(pages) + QStringLiteral(" built"));
    return !StatusCancelRequested();
}

bool ReportProgress::PageWritten(int written, int total)
{
    const bool wasShown = shown_;
    if (!Showing(writingMessage_)) return true;
    if (!writing_ || range_ != total) {
        // A new output: the bar starts again, with its count, before the message names it.
        ResetStatusProgress();
        SetStatusProgressRange(0, total);
        range_ = total;
        writing_ = true;
        if (wasShown) ShowStatus(writingMessage_, QStringLiteral("-"));
    }
    SetStatusProgress(written, QString::number(written) + QStringLiteral(" of ") + Pages(total) + QStringLiteral(" written"));
    return !StatusCancelRequested();
}

} // namespace tb
