#pragma once
// A question that a scan raises (an inactive or unknown product, a picker for a code that names
// several products, a vendor mismatch, a back order) must be answered by the user, never by the
// scanner. A keyboard wedge types a code in well under 50 ms a key and ends it with Enter, and a
// scanner user keeps scanning: without care, the next code's Enter answers the question (Yes, the
// default) and its characters land in whatever window that answer opens.
//
// So while a scan is handled (ScanQuestionGuard, set by the scan box around its handler), every key
// that arrives is held back (a key reaches the program only when the handler lets the window
// system's events run: a repaint, an alert, a question) and sorted once no key has come for a
// moment:
// - a key pressed on its own (no other key within 50 ms before or after it) after the question was
//   on the screen is the user's answer and goes to the question, unless it comes within 250 ms of
//   a scanned code that has begun and not ended yet: a loaded machine spreads a wedge's keys, and
//   a code's late Enter answering the question would glue that code to the next;
// - every other key (typed while no question was up, typed before the question was on the screen,
//   or one of a run typed at scanner speed) belongs to a scanned code: it is kept, and when the handler has returned the codes are
//   handed back (TakeCodes) for the scan box to handle in their order, in the window they were
//   scanned into. None reaches the question or another window.
// Key times are the window system's stamps, read on our clock through the smallest difference
// seen between the two; keys without a stamp (made by the program or a test) are never held.
#include <QString>
#include <QStringList>

class QWidget;

namespace tb {

class ScanQuestionGuard {
public:
    ScanQuestionGuard();
    ~ScanQuestionGuard();
    ScanQuestionGuard(const ScanQuestionGuard &) = delete;
    ScanQuestionGuard &operator=(const ScanQuestionGuard &) = delete;

    // The codes scanned while a question was up, each ended by Enter (or Tab), in their order; the
    // characters of a code whose end has not come yet are added to `rest`.
    QStringList TakeCodes(QString *rest);

private:
    QWidget *outerModal_ = nullptr;   // the modal window up when the scan's handling began
};

// Starts following the window system's key clock (every key's stamp), so that the first question
// already knows when "now" is. The scan box calls it; calling it again does nothing.
void WatchScanKeys();

} // namespace tb
