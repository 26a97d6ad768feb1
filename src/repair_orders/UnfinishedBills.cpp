/*
 * Writes a journal entry at each stage of a bill's print and, at the next start, works out from
 * the journals left behind which closed bills still lack copies or a CCC pair. BillPrintUnderWay
 * adds the entries as the print goes on: the start, the number from the close, the copies, the
 * export. NameUnfinishedBills reads them back, looks the bill up in the header table and then
 * either reminds the user or removes the journal. The two sides share only the entry keys and the
 * time format, so a key changed on one side must change on the other.
 */
#include "repair_orders/UnfinishedBills.h"

#include "core/DocumentStatus.h"
#include "core/ErrorTrap.h"
#include "core/ModDB.h"
#include "core/ModSettings.h"
#include "core/RunJournal.h"
#include "core/zModLog.h"
#include "ledger/LedgerCommon.h"
#include "winbase/UnfinishedPrints.h"

#include <QDateTime>
#include <QJsonObject>
#include <algorithm>

namespace tb {

namespace {

const QString kBillJournal = QStringLiteral("bill");
// Whole seconds only: the time read back is never later than the one journaled.
const QString kStamp = QStringLiteral("yyyy-MM-ddTHH:mm:ss");

// Empty and Null both become 0, which the callers of PrintedBillOf read as no bill.
int32_t WholeNumber(const vb::Variant &v) { return v.IsEmpty() || v.IsNull() ? 0 : v.ToLong(); }

// The printed bill a journal stands for; 0 when the close it announced never went through (or
// the bill is gone since).
int32_t PrintedBillOf(const QList<QJsonObject> &entries)
{
    QString roid;
    int32_t shown = 0, closed = 0;
    QDateTime started;
    // The start entry carries roid, bill and started together, while the close number comes in an
    // entry of its own, so the values are gathered over the whole list.
    for (const QJsonObject &e : entries) {
        if (e.contains(QStringLiteral("roid"))) {
            roid = e.value(QStringLiteral("roid")).toString();
            shown = e.value(QStringLiteral("bill")).toInt();
            started = QDateTime::fromString(e.value(QStringLiteral("started")).toString(), kStamp);
        }
        if (e.contains(QStringLiteral("closed"))) closed = e.value(QStringLiteral("closed")).toInt();
    }
    if (roid.isEmpty()) return 0;
    // The number from the close wins over the one shown: a print begun on the open bill (0) and
    // closed as 57 gives 57, while a new print of bill 57 has 57 from the start.
    const int32_t bill = closed > 0 ? closed : shown;
    if (bill > 0)
        return WholeNumber(GetDBField(QStringLiteral("Ze18ROHeader"), QStringLiteral("ROID = ? AND BillID = ? AND Status = ?"),
                                      QStringLiteral("BillID"), {roid, bill, kROPrinted}));
    // Without a readable start time the query below could not tell this print from an earlier one
    // of the same repair order.
    if (!started.isValid()) return 0;
    // Cut around the close: closed, the open bill has its number and the time of this print.
    return WholeNumber(GetDBField(QStringLiteral("Ze18ROHeader"),
                                  QStringLiteral("ROID = ? AND Status = ? AND BillID > 0 AND DatePrinted >= ? ORDER BY BillID DESC"),
                                  QStringLiteral("BillID"), {roid, kROPrinted, started}));
}

QString RoidOf(const QList<QJsonObject> &entries)
{
    for (const QJsonObject &e : entries)
        if (e.contains(QStringLiteral("roid"))) return e.value(QStringLiteral("roid")).toString();
    return QString();
}

bool Says(const QList<QJsonObject> &entries, const QString &key)
{
    return std::any_of(entries.begin(), entries.end(), [&](const QJsonObject &e) { return e.contains(key); });
}

// Whether the journal's print made everything it was to make.
bool Finished(const QList<QJsonObject> &entries)
{
    // Goes by the CCC option as it stands now: with it off, the copies alone finish the print.
    return Says(entries, QStringLiteral("copies")) && (bytUseCCC != 1 || Says(entries, QStringLiteral("exported")));
}

} // namespace

BillPrintUnderWay::BillPrintUnderWay(const QString &roID, int32_t shownBill)
    : journal_(std::make_unique<RunJournal>(kBillJournal)), roID_(roID), bill_(shownBill)
{
    journal_->Add({{QStringLiteral("roid"), roID},
                   {QStringLiteral("bill"), shownBill},
                   {QStringLiteral("started"), ledger::StampNow().toString(kStamp)}});
}

// IgnoreErrors matters here: an exception leaving a destructor would end the program.
BillPrintUnderWay::~BillPrintUnderWay()
{
    // A print that made the bill's copies (the list's Print of a bill a killed print left) ends
    // what the start kept naming.
    if (!copies_ || bill_ < 1 || (bytUseCCC == 1 && !exported_)) return;
    IgnoreErrors([&] {
        for (LeftJournal &journal : LeftJournals(kBillJournal))
            if (RoidOf(journal.entries) == roID_ && PrintedBillOf(journal.entries) == bill_) RemoveLeftJournal(journal);
    });
}

void BillPrintUnderWay::Closed(int32_t bill)
{
    // Replaces the shown number (0 for the open bill), so that the destructor compares left
    // journals with the bill as printed.
    bill_ = bill;
    journal_->Add({{QStringLiteral("closed"), bill}});
}

void BillPrintUnderWay::CopiesMade()
{
    // The flag is set before the entry is written, so the destructor counts the copies even when
    // the journal cannot take the entry.
    copies_ = true;
    journal_->Add({{QStringLiteral("copies"), true}});
}

void BillPrintUnderWay::Exported()
{
    exported_ = true;
    journal_->Add({{QStringLiteral("exported"), true}});
}

void NameUnfinishedBills()
{
    if (!blnDBOpen) return;
    for (LeftJournal &journal : LeftJournals(kBillJournal)) {
        const QString roid = RoidOf(journal.entries);
        const int32_t bill = PrintedBillOf(journal.entries);
        if (bill > 0 && !Finished(journal.entries)) {
            const QString billText = QString::number(bill);
            const bool copies = Says(journal.entries, QStringLiteral("copies"));
            const QString again = QStringLiteral(" can be made again from the Repair Orders list: choose Printed, highlight bill ") +
                                  billText + QStringLiteral(" of ") + roid + QStringLiteral(" and click Print.");
            const QString stopped = strProgramName + QStringLiteral(" stopped while bill ") + billText + QStringLiteral(" was being printed.  ");
            const QString text =
                copies ? QStringLiteral("Repair order ") + roid +
                             QStringLiteral(" was closed and its printed copies were made, but its CCC export was not finished: ") +
                             stopped + QStringLiteral("Its CCC export") + again
                       : QStringLiteral("Repair order ") + roid + QStringLiteral(" was closed, but its printed copies were not finished: ") +
                             stopped +
                             (bytUseCCC == 1 ? QStringLiteral("Its copies and its CCC export") : QStringLiteral("Its copies")) + again;
            // Named at each start until its copies are made, unless the user has it otherwise.
            if (RemindOfUnfinishedPrint(text, QStringLiteral("bill ") + billText + QStringLiteral(" of ") + roid)) continue;
        }
        // Reached when no bill was found, when its print was finished, or when the reminder call
        // returned false; the continue above keeps the journal for the next start.
        RemoveLeftJournal(journal);
    }
}

} // namespace tb
