#pragma once
// The monthly on-hand snapshot (one type-7 ledger row per active product, once a month) and the
// period lookups the monthly inventory summaries read.
#include "platform/vb/Currency.h"
#include <QDateTime>
#include <cstdint>

namespace tb {

// Writes this month's snapshot when the month has none yet, all in one transaction: either every
// active product gets its row or none does. Reports its own failures.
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
