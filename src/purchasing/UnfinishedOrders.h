#pragma once
// An order's print as a kill may cut it. Ordering stores the purchase order Open (its status, its
// print date, its back orders) and only then prints its copies; a program killed in between leaves
// an Open order that no vendor was sent, and nothing would say so. So ordering is journaled
// (core/RunJournal.h, kind "order") from just before the order is stored to the end of its print:
// the PO ID and the time it began, then that the copies were made. The next start names every
// order a killed ordering left Open without its copies ("Purchase order <ID> was ordered, but its
// printed copies were not finished: ..."), in the log and in a box, at each start until a print
// makes them or the user answers that the box need not come back; the purchase-order list's
// Order & Print on that Open order prints it as it stands and ends the naming.
//
// Whether the ordering was stored is read from the order itself: Open, with a print date from
// the journal's time on (a kill before the commit leaves it as it was, with nothing to name).
// Reprinting an order that was already Open moves no print date, so a kill then names nothing new.
#include <QString>
#include <memory>

namespace tb {

class RunJournal;

// Journals one ordering (Save and Order Now, Order & Print) while it lives; made just before the
// order is stored Open. The journal goes when the ordering ends, whatever its outcome: only a
// kill leaves it.
class OrderPrintUnderWay {
public:
    explicit OrderPrintUnderWay(const QString &poID);
    ~OrderPrintUnderWay();
    OrderPrintUnderWay(const OrderPrintUnderWay &) = delete;
    OrderPrintUnderWay &operator=(const OrderPrintUnderWay &) = delete;
    // The print of the copies ended well.
    void CopiesMade();

private:
    std::unique_ptr<RunJournal> journal_;
    QString poID_;
    bool copies_ = false;
};

// At start, with the database open: names the orders killed orderings left Open without their
// copies, one box each ("Printing Not Finished", asking whether to remind again) and a warning in
// the log. Journals are kept while the database is not open.
void NameUnfinishedOrders();

} // namespace tb
