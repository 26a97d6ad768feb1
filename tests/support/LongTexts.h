#pragma once
// The long texts and large figures a real shop holds, for the tests that look for cut texts: IDs of
// the schema's full 25 characters, a vendor name of 50, and a cost and a quantity whose product
// reaches nine integer digits (9 999 x 99 999.99, near a billion).
#include <QString>

namespace tb::test::longtexts {

inline const QString kProductID = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWX9");
inline const QString kVendorID = QStringLiteral("VENDOR-WITH-25-CHARACTERS");
inline const QString kVendorName = QStringLiteral("Northwest Automotive Refinishing Distributors Inc.");
inline const QString kProductName = QStringLiteral("Polyurethane clear coat, two-component, 5 l, batch");
inline constexpr double kCost = 99999.99;
inline constexpr double kQty = 9999;

} // namespace tb::test::longtexts
