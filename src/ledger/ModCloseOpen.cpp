/*
 * Moves a repair-order bill or a purchase order to its next state inside one transaction. Both
 * routines follow the same path: check that the header row exists, stamp header and lines with one
 * shared time, commit, then hand over the history line. Expected failures such as a missing row go
 * through Fail and leave the lambda by a plain return; raised errors land in the second lambda
 * given to Attempt, which rolls back and reports. The result variable starts as the failure value
 * and gets its success value as the lambda's last step.
 */
#include "ledger/ModCloseOpen.h"
#include "ledger/LedgerCommon.h"
#include "ledger/zModAdjustment.h"

#include "core/DocumentStatus.h"
#include "core/ModDB.h"
#include "core/zModLog.h"
#include "platform/vb/Interaction.h"

#include <optional>
#include <vector>

namespace tb {
namespace {

using ledger::Text;

// A failure the routine reports itself: rolled back, then logged and shown (no lock is held while
// the message box waits for the user).
void Fail(std::optional<Transaction> &tx, const QString &text, const QString &title)
{
    // The optional is empty when the transaction itself could not be started, so it is tested
    // before use. Rolling back does not leave the caller's lambda; each caller must return right
    // after this call, or it would go on writing without its transaction.
    if (tx) tx->Rollback();
    ReportError(text, title);
}

// One bill line copied out of the recordset, so that the recordset is finished before the lines
// are updated. detailID stays a Variant because it is handed back unchanged as the key of the
// UPDATE; the other fields are what the usage booking needs.
struct ROLine {
    vb::Variant detailID;
    QString productID;
    float qty = 0;
    QString roID;
    vb::Currency cost, list;
    QString useLocationID;
};

} // namespace

// A billID of 0 or less is a bill not yet closed. Closing gives header and lines the new number:
// with bill 0 and a drawn number of 57, every row of (roID, 0) ends as (roID, 57), and 57 is
// returned. With force, a bill that already has a number goes through the same steps and gets
// another one.
int32_t CloseRepairOrder(const QString &roID, int32_t billID, bool force)
{
    // Leaves before the transaction starts, so asking again for a closed bill takes no lock and
    // books no second usage.
    if (billID > 0 && !force) return billID;

    const QString routine = QStringLiteral("CloseRepairOrder");
    Hourglass hourglass;
    std::optional<Transaction> tx;
    int32_t result = 0;

    Attempt([&] {
        // Started inside Attempt, so a failure to begin is reported like any other; the handler
        // then finds tx empty.
        tx.emplace(routine);
        const int32_t newBill = RetryDB(routine, [] {
            const vb::Variant next = GetNextCounter(QStringLiteral("Ze18ROHeader"), QStringLiteral("BillID"), int32_t(1));
            // Without a usable number the close must stop here. Raising sends it to the handler,
            // which rolls back, instead of letting an empty value be converted into a bill number.
            if (next.IsEmpty() || next.IsNull()) dao::Raise(dao::errObjectInvalid, dao::DescriptionOf(dao::errObjectInvalid));
            return next.ToLong();
        });

        // An UPDATE that matches no row raises no error, so a missing bill has to be found by this
        // query. Otherwise the close would carry on and report success with nothing changed.
        const bool headerFound = RetryDB(routine, [&] {
            return !dbMain.OpenRecordset(QStringLiteral("SELECT ROID FROM Ze18ROHeader WHERE ROID = ? AND BillID = ?"),
                                         {Text(roID), billID}).EOF();
        });
        if (!headerFound) {
            Fail(tx, QStringLiteral("Unable to close the requested Repair Order ") + roID + QStringLiteral(" - Bill ID: ")
                         + QString::number(billID) + QStringLiteral(" - Row not found"),
                 QStringLiteral("Error"));
            return;
        }

        const QDateTime now = ledger::StampNow();
        RetryDB(routine, [&] {
            // The WHERE clause names the old bill number, so other bills under the same ROID keep
            // theirs. From here on the header is found under newBill.
            dbMain.Execute(QStringLiteral("UPDATE Ze18ROHeader SET BillID = ?, Status = ?, DatePrinted = ?, DateUpdated = ? "
                                          "WHERE ROID = ? AND BillID = ?"),
                           {newBill, kROPrinted, now, now, Text(roID), billID});
        });

        // The bill's lines as they are before the move; then each moves to the new bill by its key.
        // One statement for the whole bill would walk the index it rewrites, so SQLite would first
        // collect the rows in a temporary list; by key every update touches one row in one pass.
        const std::vector<ROLine> lines = RetryDB(routine, [&] {
            // Built inside the lambda so that a repeated attempt starts with an empty list; a list
            // kept outside could hold lines twice and book their usage twice.
            std::vector<ROLine> out;
            dao::Recordset rs = dbMain.OpenRecordset(
                QStringLiteral("SELECT RODetailID, ProductID, Qty, ROID, ProductCost, ProductList, UseLocationID FROM Ze18RODetail "
                               "WHERE ROID = ? AND BillID = ? ORDER BY RODetailID"),
                {Text(roID), billID});
            for (; !rs.EOF(); rs.MoveNext()) {
                ROLine l;
                l.detailID = rs("RODetailID").Value();
                l.productID = ledger::TextOf(rs("ProductID").Value());
                l.qty = ledger::SingleOf(rs("Qty").Value());
                l.roID = ledger::TextOf(rs("ROID").Value());
                l.cost = ledger::CurrencyOf(rs("ProductCost").Value());
                l.list = ledger::CurrencyOf(rs("ProductList").Value());
                l.useLocationID = ledger::TextOf(rs("UseLocationID").Value());
                out.push_back(l);
            }
            return out;
        });
        RetryDB(routine, [&] {
            // The key picks the row whatever its bill number is by now, so running the loop again
            // after a partial attempt writes the same values.
            for (const ROLine &l : lines)
                dbMain.Execute(QStringLiteral("UPDATE Ze18RODetail SET BillID = ?, DateUpdated = ? WHERE RODetailID = ?"),
                               {newBill, now, l.detailID});
        });

        for (const ROLine &l : lines) {
            // Booked under the new bill number, in the same transaction as the move. If one line
            // of several is refused, the bookings of the earlier lines, the moved lines and the
            // header all go back together.
            if (!CreateROUsageAdjustment(l.productID, l.qty, l.roID, newBill, l.cost, l.list, l.useLocationID, QString())) {
                Fail(tx, QStringLiteral("Unable to create RO Usage Adjustment for RO ID: ") + l.roID + QStringLiteral(", Bill ID: ")
                             + QString::number(newBill) + QStringLiteral(", Product ID: ") + l.productID,
                     QStringLiteral("Error"));
                return;
            }
        }

        // The commit comes before the history line, so the history does not tell of a close that
        // was undone.
        tx->Commit();
        LogHistoryOnCommit(QStringLiteral("User has closed Repair Order ") + roID + QStringLiteral(" - Bill ID: ")
                   + QString::number(newBill));
        result = newBill;
    }, [&](const QString &description) {
        // The log keeps the routine's line; the box says what could not be done.
        if (tx) tx->Rollback();
        // Two texts on purpose: the first names the routine, the second is worded for the user.
        // Both carry the old billID, since the new number was rolled back with the rest.
        ReportError(QStringLiteral("Error in CloseRepairOrder - ") + roID + QStringLiteral(" - Bill ID: ") +
                        QString::number(billID) + QStringLiteral(".  ") + description,
                    QStringLiteral("Unable to close Repair Order ") + roID + QStringLiteral(" - Bill ID: ") +
                        QString::number(billID) + QStringLiteral(" - ") + description,
                    QStringLiteral("Close Error"));
        result = 0;
    });
    return result;
}

// Handles three cases by the stored status: no row fails, an order already open succeeds without a
// write, and any other status is set to open, with the back orders worked out afresh.
bool OpenPurchaseOrder(const QString &poID)
{
    const QString routine = QStringLiteral("OpenPurchaseOrder");
    Hourglass hourglass;
    std::optional<Transaction> tx;
    bool result = false;

    Attempt([&] {
        tx.emplace(routine);
        // The optional keeps a missing row apart from a status of 0: a Null status reads as 0 and
        // is still a row that can be opened.
        const std::optional<int32_t> status = RetryDB(routine, [&]() -> std::optional<int32_t> {
            dao::Recordset rs = dbMain.OpenRecordset(QStringLiteral("SELECT Status FROM Ze18POHeader WHERE POID = ?"),
                                                     {Text(poID)});
            if (rs.EOF()) return std::nullopt;
            return ledger::LongOf(rs("Status").Value());
        });
        if (!status) {
            Fail(tx, QStringLiteral("Unable to open the requested Purchase Order ") + poID + QStringLiteral(" - Row not found"),
                 QStringLiteral("Error"));
            return;
        }
        if (*status == kPOOpen) {
            // Ends the transaction early, which gives up the write lock at once. Print date and
            // back orders stay as they were.
            tx->Rollback();      // nothing was written
            result = true;
            return;
        }

        const QDateTime now = ledger::StampNow();
        RetryDB(routine, [&] {
            dbMain.Execute(QStringLiteral("UPDATE Ze18POHeader SET Status = ?, DatePrinted = ?, DateUpdated = ? WHERE POID = ?"),
                           {kPOOpen, now, now, Text(poID)});
        });
        RetryDB(routine, [&] {
            dao::Recordset rs = dbMain.OpenRecordset(
                QStringLiteral("SELECT PODetailID, QtyOrdered, QtyReceived, QtyBackOrder, DateUpdated FROM Ze18PODetail "
                               "WHERE POID = ?"),
                {Text(poID)});
            for (; !rs.EOF(); rs.MoveNext()) {
                // Null quantities read as 0. Ordered 10 with 4 received gives a back order of 6;
                // ordered 5 with 8 received would be -3 and is stored as 0.
                const float ordered = ledger::SingleOf(rs("QtyOrdered").Value());
                const float received = ledger::SingleOf(rs("QtyReceived").Value());
                // What was received before stays booked; only the rest is still expected.
                const float backOrder = ordered - received > 0.0f ? ordered - received : 0.0f;
                // A DAO recordset takes field values only between Edit and Update, and Update is
                // what writes the row. Moving on without it would drop the changes.
                rs.Edit();
                rs("QtyBackOrder") = backOrder;
                // Writes back the value just read, which turns a Null received quantity into a
                // stored 0.
                rs("QtyReceived") = received;
                rs("DateUpdated") = now;
                rs.Update();
            }
        });

        tx->Commit();
        LogHistoryOnCommit(QStringLiteral("User has opened Purchase Order ") + poID);
        result = true;
    }, [&](const QString &description) {
        if (tx) tx->Rollback();
        ReportError(QStringLiteral("Error in OpenPurchaseOrder - ") + poID + QStringLiteral("  -  ") + description,
                    QStringLiteral("Unable to order Purchase Order ") + poID + QStringLiteral(" - ") + description,
                    QStringLiteral("open Error"));
        result = false;
    });
    return result;
}

} // namespace tb
