#pragma once
// Repair-order usage per product for a date range, stored on every product row in the report
// columns RptQtyUsed and RptPercentUsed for the reports and label layouts that read them next.
#include <QDateTime>

namespace tb {

// Rewrites RptQtyUsed (the quantity the repair orders dated in [start, end] used, headers of
// every status) and RptPercentUsed for every product, all in one transaction:
//  - percentage mode: each product's share of the total in percent, rounded half up to 2 decimals;
//  - class mode: 75 for the top quarter by usage, 25 for the bottom quarter (which wins where
//    they meet), 0 otherwise; a quarter is ceil(n / 4) of the n used products, and products that
//    tie with the last one taken come along.
// False for an empty product table, a total usage not above 0 in percentage mode, or a failure.
// failed (when given) tells the last apart: True only when the calculation failed (it has told
// its error) and the table still holds the figures of before.
bool PopulateProductROUsage(const QDateTime &start, const QDateTime &end, bool classMode, bool *failed = nullptr);

} // namespace tb
