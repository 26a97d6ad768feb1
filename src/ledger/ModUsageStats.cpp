/*
 * Sums repair order usage per product over a date range and stores it on the product rows with a
 * percentage or a class mark. One query fills a list, the chosen mode sets the values in memory,
 * and a reset followed by one update per entry writes them. It all runs in one transaction, so the
 * reset is not kept without the new figures.
 */
#include "ledger/ModUsageStats.h"
#include "ledger/LedgerCommon.h"

#include "core/ModDB.h"
#include "core/ModMain.h"
#include "core/zModLog.h"
#include "platform/vb/Interaction.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace tb {
namespace {

struct Usage {
    QString productID;
    vb::Currency used;
    float value = 0;           // RptPercentUsed
};

// Marks the first ceil(n/4) entries in the given order, and every later one equal to the last of
// them, with `mark`.
template <class Less>
void MarkQuarter(std::vector<Usage *> &used, Less less, float mark)
{
    // With no entries, take would be 0 and used[take - 1] out of range.
    if (used.empty()) return;
    std::stable_sort(used.begin(), used.end(), less);
    // Integer form of ceil(n / 4): 4 entries give 199 / 100 = 1, 5 give 224 / 100 = 2. For usages
    // 9, 7, 7, 3, 1 the last one taken is 7, so the third entry is marked too.
    const size_t take = (used.size() * 25 + 99) / 100;
    const vb::Currency last = used[take - 1]->used;
    for (Usage *u : used) {
        if (less(u, used[take - 1]) || u->used == last) u->value = mark;
    }
}

} // namespace

bool PopulateProductROUsage(const QDateTime &start, const QDateTime &end, bool classMode, bool *failed)
{
    const QString routine = QStringLiteral("PopulateProductROUsage");
    if (failed) *failed = false;
    // Declared outside the body so that the failure handler can reach it.
    std::optional<Transaction> tx;
    bool result = false;
    Attempt([&] {
        tx.emplace(routine);
        if (dbMain.OpenRecordset(QStringLiteral("SELECT ProductID FROM Ze18Product LIMIT 1")).EOF()) return;

        // One grouped query instead of one per product; the join on the product table keeps usage
        // of lines whose product no longer exists out of the total.
        std::vector<Usage> usage;
        vb::Currency total;
        {
            dao::Recordset rs = dbMain.OpenRecordset(QStringLiteral(
                "SELECT p.ProductID AS ProductID, SUM(d.Qty) AS Used FROM Ze18Product AS p "
                "INNER JOIN Ze18RODetail AS d ON d.ProductID = p.ProductID "
                "INNER JOIN Ze18ROHeader AS h ON h.ROID = d.ROID AND h.BillID = d.BillID "
                "WHERE h.RODate BETWEEN ? AND ? GROUP BY p.ProductID"),
                {start, end});
            for (; !rs.EOF(); rs.MoveNext()) {
                Usage u;
                u.productID = ledger::TextOf(rs("ProductID").Value());
                u.used = vb::Currency::FromDouble(ledger::DoubleOf(rs("Used").Value()));
                // Sums of zero keep the 0 from the reset; negative sums stay and lower the total.
                if (u.used == vb::Currency()) continue;
                total += u.used;
                usage.push_back(u);
            }
        }

        bool filled = true;
        if (!classMode) {
            if (total > vb::Currency()) {
                for (Usage &u : usage)
                    u.value = static_cast<float>(Round(static_cast<float>(u.used.ToDouble() * 100.0 / total.ToDouble()), 2));
            } else {
                // The quantities are still stored and committed, with 0 percent; only the result
                // is false.
                filled = false;
            }
        } else {
            // The pointers stay valid because usage does not grow after this point.
            std::vector<Usage *> positive;
            for (Usage &u : usage)
                if (u.used > vb::Currency()) positive.push_back(&u);
            MarkQuarter(positive, [](const Usage *a, const Usage *b) { return a->used > b->used; }, 75.0f);
            // Must run second: a single used product is picked by both calls and ends at 25.
            MarkQuarter(positive, [](const Usage *a, const Usage *b) { return a->used < b->used; }, 25.0f);
        }

        // The loop below reaches only products with usage; the others would keep old figures
        // without this reset.
        dbMain.Execute(QStringLiteral("UPDATE Ze18Product SET RptQtyUsed = 0, RptPercentUsed = 0"));
        for (const Usage &u : usage) {
            dbMain.Execute(QStringLiteral("UPDATE Ze18Product SET RptQtyUsed = ?, RptPercentUsed = ? WHERE ProductID = ?"),
                           {u.used, u.value, u.productID});
        }
        tx->Commit();
        result = filled;
    }, [&](const QString &description) {
        // tx is empty if starting the transaction failed. The rollback comes before the error is
        // reported.
        if (tx) tx->Rollback();
        if (failed) *failed = true;
        ReportError(vb::ErrorInText(routine, description), QStringLiteral("Internal Error"));
    });
    return result;
}

} // namespace tb
