/*
 * Gives product IDs one order in two forms: a comparison of two strings in memory and the key text
 * for an SQL ORDER BY. Both put the number from ProductIDSortValue first and the ID text second,
 * so a change to either key must be made on both sides.
 */
#include "platform/dao/ProductIDOrder.h"
#include "platform/vb/VbStrings.h"
#include "platform/vb/VbError.h"
#include <cmath>
#include <limits>

namespace tb::dao {

double ProductIDSortValue(const QString &productID)
{
    const int e = productID.indexOf(QLatin1Char('E'), 0, Qt::CaseInsensitive);
    // The E stays but the digits after it go: "12E5" has e = 2 and Val gets "12E", with no
    // exponent left to scale the 12.
    const QString numericPart = e < 0 ? productID : productID.left(e + 1);
    double value = 0.0;
    try {
        value = vb::Val(numericPart);
    } catch (const vb::Error &) {
        // Only an overflowing exponent gets here ("1D400"); the sign is the reading's own.
        const QString t = numericPart.trimmed();
        return t.startsWith(QLatin1Char('-')) ? -std::numeric_limits<double>::max() : std::numeric_limits<double>::max();
    }
    if (std::isinf(value))
        return value < 0 ? -std::numeric_limits<double>::max() : std::numeric_limits<double>::max();
    // A NaN compares neither less nor greater, so it would tie with every number in
    // CompareProductIDs and break the ordering a sort relies on.
    if (std::isnan(value))
        return 0.0;
    return value;
}

int CompareProductIDs(const QString &a, const QString &b)
{
    const double va = ProductIDSortValue(a), vb_ = ProductIDSortValue(b);
    if (va < vb_) return -1;
    if (va > vb_) return 1;
    // SQLite's NOCASE folds ASCII letters only; compare the same way so memory and query agree.
    const int n = static_cast<int>(std::min(a.size(), b.size()));
    for (int i = 0; i < n; ++i) {
        ushort ca = a.at(i).unicode(), cb = b.at(i).unicode();
        if (ca >= 'A' && ca <= 'Z') ca = static_cast<ushort>(ca + 32);
        if (cb >= 'A' && cb <= 'Z') cb = static_cast<ushort>(cb + 32);
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return 0;
}

QString ProductIDOrderKeys(const QString &column)
{
    return QStringLiteral("ProductIDSortValue(") + column + QStringLiteral("), ") + column;
}

QString ProductIDOrderBy(const QString &column)
{
    return QStringLiteral(" ORDER BY ") + ProductIDOrderKeys(column);
}

} // namespace tb::dao
