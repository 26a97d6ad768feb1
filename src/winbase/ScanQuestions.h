#pragma once
// A scan is a scan wherever it lands. Which keys are a scanner's is decided by the keys, not by
// the focus: keys that arrive at a keyboard wedge's pace (each within 50 ms of the one before) and
// end in Enter are a code for the window's scan box, handled there in their order, whether the
// focus is in the lines grid (after a click, the arrows, Tab or Ctrl+Home), in a cell, on a button,
// in the quantity dialog the window opened, or under any box the window shows (a Delete question,
// a refusal, the changed-by-another-workstation box). Keys at a person's pace keep their meaning:
// typing in the lines searches the current column, a clicked cell that takes quantities takes
// them, Enter on a line opens its quantity dialog, a box takes its answer; Alt and Ctrl keys, the
// arrows, Tab, Escape and the grid's own keys are never held.
//
// So, outside the handling of a scan (below), a key for a scan window's lines, cells or buttons,
// or for a modal window shown over a scan window (the window active when it came up), is held for
// a moment and sorted with the keys around it by their press times: a run of keys at a wedge's
// pace is cut into codes at its Enters; any other key goes on to where the keyboard is then. A
// code typed under a box waits until no box or command is up, then goes to the scan box (the
// start of a code left there is completed by it); when the window has gone meanwhile it is
// refused with the bad-scan alert. Keys typed into the scan box itself, or into another entry box
// of the window (a reference, a comment), pass at once, unless keys held before them are still to
// be sorted: a code stays whole and in its order when a box opens or closes in its middle.
// Never: a key of a wedge's code searches a grid, opens or fills a quantity dialog, presses a
// button or answers a box; never is a code cut, glued or dropped because the focus moved or a box
// opened or closed while it was typed.
//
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
// already knows when "now" is, and sorting the keys of the scan windows. The scan box calls it;
// calling it again does nothing.
void WatchScanKeys();
// True while keys are held to be sorted (a test waits for it to end).
bool ScanKeysHeld();

} // namespace tb
