#pragma once
// The long texts and large figures a real shop holds, for the tests that look for cut texts: IDs of
// the schema's full 25 characters, a product name of 50, and a cost and a quantity whose product
// reaches nine integer digits (9 999 x 99 999.99, near a billion). What a window shows in a label
// of its own (a vendor, a technician, a PO ID) is the widest its field holds: every character a
// "W", the widest letter of the windows' font, as many as the column takes.
#include <QString>

namespace tb::test::longtexts {

// Every character of a field of `length` the widest letter; `last` (when given) ends it, so that
// several such IDs differ.
inline QString Widest(int length, QChar last = {})
{
    return last.isNull() ? QString(length, QLatin1Char('W')) : QString(length - 1, QLatin1Char('W')) + last;
}

inline const QString kProductID = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWX9");
inline const QString kProductName = QStringLiteral("Polyurethane clear coat, two-component, 5 l, batch");
inline const QString kVendorID = Widest(25);     // VendorID TEXT(25)
inline const QString kVendorName = Widest(50);   // VendorName TEXT(50)
inline const QString kTechID = Widest(10);       // TechID TEXT(10)
inline const QString kTechName = Widest(25);     // TechName TEXT(25)
// A purchase order's ID, POID TEXT(15): n tells the orders apart.
inline QString POID(char n) { return Widest(15, QLatin1Char(n)); }
inline constexpr double kCost = 99999.99;
inline constexpr double kQty = 9999;

} // namespace tb::test::longtexts
