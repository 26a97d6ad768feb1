#pragma once
// The words a refused typed number is told with, the same in every box, grid cell and dialog: each
// names the field, the text as typed and the rule it breaks, and a text that is no number says
// what to type instead (the typed form of NumberText.h).
#include <QString>
#include <QStringView>

namespace tb::vb {

// What to type instead of a text that is no number ("1,250", "12,50", "1e20").
inline const QString kTypeNumberHint =
    QStringLiteral("Type the number with a point for decimals and no thousands separator: 1250 or 1.25.");

// "Qty Received 1,250 is not a number. Type the number with a point ..." (a blank text is not
// repeated: "Quantity is not a number. ...").
QString NotANumberMessage(const QString &field, QStringView typed);
// "Cost 1000000000000000 is too large: at most 922 337 203 685 477.5807." (`limit` as it should
// read, saying what sets it where that is not the field's own column).
QString TooLargeMessage(const QString &field, QStringView typed, const QString &limit);
// "Qty To Order must be 0 or more."
QString BelowZeroMessage(const QString &field);

// The largest quantity a quantity column holds (vb::kMaxQuantity), as the messages tell it.
inline const QString kQuantityLimit =
    QStringLiteral("340 282 346 638 528 859 811 704 183 484 516 925 440, the most a quantity column holds");

} // namespace tb::vb
