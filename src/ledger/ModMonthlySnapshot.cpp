#include "ledger/ModMonthlySnapshot.h"
#include "ledger/LedgerCommon.h"
#include "ledger/zModAdjustment.h"

#include "core/DocumentStatus.h"
#include "core/ModDB.h"
#include "core/zModGeneral.h"
#include "core/zModLog.h"
#include "platform/dao/NoCaseKey.h"
#include "platform/vb/Interaction.h"
#include "platform/system/Clock.h"

#include <QHash>
#include <optional>

namespace tb {
namespace {

bool MonthHasSnapshot(const QString &routine, const QDateTime &start, const QDateTime &end)
{
    return RetryDB(routine, [&] {
        return !dbMain.OpenRecordset(
            QStringLiteral("SELECT AdjDate FROM Ze18Adjustment WHERE AdjType = 7 AND AdjDate BETWEEN ? AND ? LIMIT 1"),
            {start, end}).EOF();
    });
}

// What the ledger moved on hand, per product, in rows dated in the month: the usage (type 5, its
// quantity lowers the stock), receipts and returns (6) and direct changes (4), the three the
// monthly summary adds to the start. Read under the snapshot's write lock, every such row is one
// whose change the on-hand already holds, whatever its station's clock said.
QHash<QString, double> MovedThisMonth(const QString &routine, const QDateTime &start, const QDateTime &end)
{
    return RetryDB(routine, [&] {
        QHash<QString, double> out;
        dao::Recordset rs = dbMain.OpenRecordset(
            QStringLiteral("SELECT ProductID, SUM(CASE WHEN AdjType = ? THEN -AdjQty ELSE AdjQty END) AS Moved "
                           "FROM Ze18Adjustment WHERE AdjType IN (?, ?, ?) AND AdjDate BETWEEN ? AND ? GROUP BY ProductID"),
            {int32_t(adjROUsage), int32_t(adjROUsage), int32_t(adjPOReceipt), int32_t(adjPhysicalInventory), start, end});
        for (; !rs.EOF(); rs.MoveNext()) {
            const double m = ledger::DoubleOf(rs("Moved").Value());
            if (m != 0) out.insert(dao::NoCaseKey(ledger::TextOf(rs("ProductID").Value())), m);
        }
        return out;
    });
}

bool HasActiveProducts(const QString &routine)
{
    return RetryDB(routine, [] {
        return !dbMain.OpenRecordset(QStringLiteral("SELECT ProductID FROM Ze18Product WHERE Status = ? LIMIT 1"), {kProductActive}).EOF();
    });
}

} // namespace

void CurrentMonthPeriod(const QDateTime &now, QDateTime &start, QDateTime &end)
{
    const QDate today = now.date();
    start = QDateTime(QDate(today.year(), today.month(), 1), QTime(0, 0, 0));
    end = start.addMonths(1).addSecs(-1);
}

void MonthlyOnHandSnapshot()
{
    const QString routine = QStringLiteral("MonthlyOnHandSnapshot");
    std::optional<Transaction> tx;
    Attempt([&] {
        QDateTime start, end;
        CurrentMonthPeriod(sys::Now(), start, end);
        // A cheap look first, without the write lock: nearly every call finds the month done.
        if (!HasActiveProducts(routine) || MonthHasSnapshot(routine, start, end)) return;

        ShowStatus(QString(), QString(), QStringLiteral("Saving monthly on hand quantities..."));
        Wait(5);

        // From here on the write lock is held, so the decision and the rows cannot race another
        // workstation's snapshot: either it committed first and we see its rows, or it waits.
        tx.emplace(routine);
        if (MonthHasSnapshot(routine, start, end)) return;

        struct Active { QString id; vb::Currency cost, list; float onHand; };
        const std::vector<Active> products = RetryDB(routine, [] {
            std::vector<Active> out;
            dao::Recordset rs = dbMain.OpenRecordset(
                QStringLiteral("SELECT ProductID, Cost, ListCost, OnHandQty FROM Ze18Product WHERE Status = ? ORDER BY ProductID"),
                {kProductActive});
            for (; !rs.EOF(); rs.MoveNext()) {
                out.push_back({ledger::TextOf(rs("ProductID").Value()), ledger::CurrencyOf(rs("Cost").Value()),
                               ledger::CurrencyOf(rs("ListCost").Value()), ledger::SingleOf(rs("OnHandQty").Value())});
            }
            return out;
        });

        const QHash<QString, double> moved = MovedThisMonth(routine, start, end);

        SetStatusProgressRange(0, static_cast<double>(products.size()));
        int32_t n = 0;
        for (const Active &p : products) {
            const auto m = moved.constFind(dao::NoCaseKey(p.id));
            const float atStart =
                m == moved.constEnd() ? p.onHand : static_cast<float>(static_cast<double>(p.onHand) - *m);
            // The booking routine has reported its own error; the whole run is undone.
            if (!CreateMonthlyOnHandAdjustment(p.id, p.cost, p.list, atStart, QString())) return;
            SetStatusProgress(++n);
        }
        tx->Commit();
        LogHistoryOnCommit(QStringLiteral("Monthly on-hand inventory adjustments created"));
    }, [&](const QString &description) {
        if (tx) tx->Rollback();
        ReportError(QStringLiteral("Error creating monthly on-hand inventory adjustments - ") + description,
                    QStringLiteral("Adjustment Error"));
    });
    tx.reset();         // rolls back whatever was not committed
    IgnoreErrors([] { HideStatus(); });   // on the way out, where nothing more can be done
}

void GetMonthStartOnHand(const QString &productID, const QDateTime &start, const QDateTime &end, float &qty,
                         vb::Currency &value, bool &found)
{
    qty = 0;
    value = vb::Currency();
    found = false;
    Attempt([&] {
        RetryDB(QStringLiteral("GetMonthStartOnHand"), [&] {
            dao::Recordset rs = dbMain.OpenRecordset(
                QStringLiteral("SELECT AdjQty, Cost FROM Ze18Adjustment WHERE AdjType = 7 AND AdjDate BETWEEN ? AND ? "
                               "AND ProductID = ?"),
                {start, end, ledger::Text(productID)});
            if (rs.EOF()) return;
            const float q = ledger::SingleOf(rs("AdjQty").Value());
            qty = q;
            value = vb::Currency::FromDouble(static_cast<double>(q) * ledger::CurrencyOf(rs("Cost").Value()).ToDouble());
            found = true;
        });
    }, [](const QString &description) {
        ReportError(QStringLiteral("Error getting monthly starting on-hand quantity - ") + description,
                            QStringLiteral("Adjustment Error"));
    });
}

void GetAdjustmentSums(const QString &productID, uint8_t adjType, const QDateTime &start, const QDateTime &end,
                       float &qtySum, vb::Currency &valueSum, bool &found)
{
    qtySum = 0;
    valueSum = vb::Currency();
    found = false;
    Attempt([&] {
        RetryDB(QStringLiteral("GetAdjustmentSums"), [&] {
            dao::Recordset rs = dbMain.OpenRecordset(
                QStringLiteral("SELECT SUM(AdjQty) AS SumOfAdjQty, SUM(AdjQty * Cost) AS SumOfAdjCost FROM Ze18Adjustment "
                               "WHERE AdjType = ? AND AdjDate BETWEEN ? AND ? AND ProductID = ?"),
                {int32_t(adjType), start, end, ledger::Text(productID)});
            if (rs.EOF()) return;
            qtySum = static_cast<float>(ledger::DoubleOf(rs("SumOfAdjQty").Value()));
            valueSum = vb::Currency::FromDouble(ledger::DoubleOf(rs("SumOfAdjCost").Value()));
            found = true;
        });
    }, [](const QString &description) {
        ReportError(QStringLiteral("Error getting monthly starting on-hand quantity - ") + description,
                            QStringLiteral("Adjustment Error"));
    });
}

} // namespace tb
