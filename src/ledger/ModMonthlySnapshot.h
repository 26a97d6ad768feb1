#pragma once
// The monthly on-hand snapshot (one type-7 ledger row per active product, once a month) and the
// period lookups the monthly inventory summaries read.
#include "platform/vb/Currency.h"
#include <QDateTime>
#include <cstdint>

namespace tb {

// Writes this month's snapshot when the month has none yet, all in one transaction: either every
// active product gets its row or none does. Reports its own failures.
//
// Each row holds the product's on-hand at the start of the month, not at the moment it is taken:
// the on-hand then, less what the ledger moved since the month began (usage, receipts and
// returns, direct changes: the types the monthly summary adds to its start). A station left
// running over midnight, a handheld sync or an early shift books before the month's first start;
// the summary's ending is still the on-hand. With nothing booked yet the row is the on-hand.
void MonthlyOnHandSnapshot();

// The current month's period: the 1st at 00:00:00 to the last day at 23:59:59.
void CurrentMonthPeriod(const QDateTime &now, QDateTime &start, QDateTime &end);

// The product's snapshot quantity and value (AdjQty x Cost) in [start, end]; 0, 0, false when
// the period has none.
void GetMonthStartOnHand(const QString &productID, const QDateTime &start, const QDateTime &end, float &qty,
                         vb::Currency &value, bool &found);
// Sums of AdjQty and AdjQty x Cost of one adjustment type in [start, end]; found is true
// whenever the query ran (sums 0 without rows).
void GetAdjustmentSums(const QString &productID, uint8_t adjType, const QDateTime &start, const QDateTime &end,
                       float &qtySum, vb::Currency &valueSum, bool &found);

} // namespace tb
