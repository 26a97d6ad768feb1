#pragma once
// A bill's print as a kill may cut it. Print closes the bill (one transaction: its number, its
// status, its stock) and only then writes its copies and its CCC pair; a program killed in
// between leaves a closed, booked bill without them, and nothing would say so. So the print is
// journaled (core/RunJournal.h, kind "bill") from just before the close to its last file: the
// repair order and the bill shown, then the number the close gave. The next start names every bill
// a killed print left ("Repair order <ID> was closed, but its printed copies were not finished:
// ..."), in the log and in a box, and the repair-order list's Print on that printed bill makes its
// copies and its CCC pair again, under the names the print gives them (the pair's own names, the
// copies' names with the time of the new print).
//
// A journal with no number yet was cut around the close: the bill is the one of that repair order
// printed since the journal began, if the close went through; otherwise there is nothing to name.
//
// The journal also says when the copies were made and when the CCC pair was written: a kill after
// both (or after the copies, without CCC) leaves nothing unfinished to name. A bill named is named
// again at each start, until a print makes its copies or the user answers that the box need not
// come back.
#include <QString>
#include <cstdint>
#include <memory>

namespace tb {

class RunJournal;

// Journals one bill's print while it lives; made just before the close, with the bill shown (0
// for the open bill). The journal goes when the print ends, whatever its outcome: only a kill
// leaves it.
class BillPrintUnderWay {
public:
    BillPrintUnderWay(const QString &roID, int32_t shownBill);
    ~BillPrintUnderWay();
    BillPrintUnderWay(const BillPrintUnderWay &) = delete;
    BillPrintUnderWay &operator=(const BillPrintUnderWay &) = delete;
    // The number of the printed bill, from the close.
    void Closed(int32_t bill);
    // The copies were made (the print of the copies ended well); the CCC pair was written.
    void CopiesMade();
    void Exported();

private:
    std::unique_ptr<RunJournal> journal_;
    QString roID_;
    int32_t bill_ = 0;
    bool copies_ = false, exported_ = false;
};

// At start, with the database open: names the bills killed prints left unfinished, one box each
// ("Printing Not Finished", asking whether to remind again) and a warning in the log. Journals are
// kept while the database is not open.
void NameUnfinishedBills();

} // namespace tb
