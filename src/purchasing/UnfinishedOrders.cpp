/*
 * Keeps a journal while an order is stored and printed, and at program start turns journals left
 * behind into reminders. Entries are small JSON objects: the constructor writes "poid" and
 * "started", CopiesMade adds "copies", and the helpers at the top search for those keys.
 * NameUnfinishedOrders keeps a left journal only while its copies are unconfirmed, the stored
 * order shows the ordering took place and the user still wants the reminder.
 */
#include "purchasing/UnfinishedOrders.h"

#include "core/DocumentStatus.h"
#include "core/ErrorTrap.h"
#include "core/ModDB.h"
#include "core/ModSettings.h"
#include "core/RunJournal.h"
#include "ledger/LedgerCommon.h"
#include "winbase/UnfinishedPrints.h"

#include <QDateTime>
#include <QJsonObject>
#include <algorithm>

namespace tb {

namespace {

const QString kOrderJournal = QStringLiteral("order");
// Whole seconds only: a start at 10:15:30.800 is kept as 10:15:30, so a print date of 10:15:30
// still counts as from the start on.
const QString kStamp = QStringLiteral("yyyy-MM-ddTHH:mm:ss");

QString PoidOf(const QList<QJsonObject> &entries)
{
    for (const QJsonObject &e : entries)
        if (e.contains(QStringLiteral("poid"))) return e.value(QStringLiteral("poid")).toString();
    return QString();
}

bool CopiesSaid(const QList<QJsonObject> &entries)
{
    return std::any_of(entries.begin(), entries.end(), [](const QJsonObject &e) { return e.contains(QStringLiteral("copies")); });
}

// Whether the journal's ordering was stored: the order is Open with a print date from the
// journal's start on.
bool Ordered(const QList<QJsonObject> &entries)
{
    const QString poid = PoidOf(entries);
    QDateTime started;
    for (const QJsonObject &e : entries)
        if (e.contains(QStringLiteral("started")))
            started = QDateTime::fromString(e.value(QStringLiteral("started")).toString(), kStamp);
    // Without an ID or a readable start nothing can be checked, so the answer is no and the caller
    // removes the journal.
    if (poid.isEmpty() || !started.isValid()) return false;
    return !GetDBField(QStringLiteral("Ze18POHeader"), QStringLiteral("POID = ? AND Status = ? AND DatePrinted >= ?"),
                       QStringLiteral("POID"), {poid, kPOOpen, started})
                .IsEmpty();
}

} // namespace

OrderPrintUnderWay::OrderPrintUnderWay(const QString &poID)
    : journal_(std::make_unique<RunJournal>(kOrderJournal)), poID_(poID)
{
    journal_->Add({{QStringLiteral("poid"), poID}, {QStringLiteral("started"), ledger::StampNow().toString(kStamp)}});
}

OrderPrintUnderWay::~OrderPrintUnderWay()
{
    // A print that made the order's copies ends what the start kept naming for it.
    if (!copies_) return;
    IgnoreErrors([&] {
        for (LeftJournal &journal : LeftJournals(kOrderJournal))
            if (PoidOf(journal.entries).compare(poID_, Qt::CaseInsensitive) == 0) RemoveLeftJournal(journal);
    });
}

void OrderPrintUnderWay::CopiesMade()
{
    // Set before the entry is written, so that if the write throws, the destructor still clears
    // this order's left journals.
    copies_ = true;
    journal_->Add({{QStringLiteral("copies"), true}});
}

void NameUnfinishedOrders()
{
    if (!blnDBOpen) return;
    for (LeftJournal &journal : LeftJournals(kOrderJournal)) {
        const QString poid = PoidOf(journal.entries);
        if (!CopiesSaid(journal.entries) && Ordered(journal.entries)) {
            const QString text = QStringLiteral("Purchase order ") + poid +
                                 QStringLiteral(" was ordered, but its printed copies were not finished: ") + strProgramName +
                                 QStringLiteral(" stopped while it was being printed.  Its copies can be made from the Purchase "
                                                "Orders list: choose Open, highlight ") +
                                 poid + QStringLiteral(" and click Order & Print.");
            // Named at each start until its copies are made, unless the user has it otherwise.
            if (RemindOfUnfinishedPrint(text, QStringLiteral("purchase order ") + poid)) continue;
        }
        // Reached when the copies were made, the ordering was not stored, or the user declined
        // further reminders.
        RemoveLeftJournal(journal);
    }
}

} // namespace tb
