#pragma once
// Product ID order: rows ascend by the numeric sort value of ProductID, then by the ID text with
// letter case ignored. The sort value reads the ID as a number the way Val does, but an ID that
// contains an "E" (either case) is read only up to and including its first "E", so "12E5" is 12,
// not 1,200,000; a "D" exponent still counts ("3D1" is 30).
//
// The same value is registered on every connection as the SQL function ProductIDSortValue(id), so
// queries can say ORDER BY ProductIDSortValue(ProductID), ProductID, and the grid sorts rows it
// holds in memory with ProductIDLess.
#include <QString>

namespace tb::dao {

// A reading beyond the range of a double gives +/- the largest double, so such IDs sort last
// (or first) and the list still loads.
double ProductIDSortValue(const QString &productID);

// -1, 0, 1 by (sort value, ID text without regard to case).
int CompareProductIDs(const QString &a, const QString &b);
inline bool ProductIDLess(const QString &a, const QString &b) { return CompareProductIDs(a, b) < 0; }

// The ORDER BY clause for a product ID column (the program's own column name, never user text):
// ProductIDOrderBy("Ze18RODetail.ProductID") gives
// " ORDER BY ProductIDSortValue(Ze18RODetail.ProductID), Ze18RODetail.ProductID".
QString ProductIDOrderBy(const QString &column);
// The same keys without the ORDER BY, to follow other keys: "ProductIDSortValue(c), c".
QString ProductIDOrderKeys(const QString &column);

} // namespace tb::dao
