#pragma once
// The product record rules that more than one product window applies: how a typed or imported
// number is read, and which other product already uses a barcode. The editor's checks and the
// import's both go through these, so the two never disagree.
#include "platform/vb/Currency.h"
#include <QString>

namespace tb {

// The word the product windows' captions and messages use for the record they keep.
inline const QString kProductItem = QStringLiteral("Product");

// A number of an imported cell as the rules accept one, the whole text in the form the program
// shows numbers: an optional sign, digits (thousands separators only between groups of three:
// "1,250.00", never "12,50"), at most one decimal point, and at least one digit; blanks around it
// are ignored. The editor's boxes take no comma at all (vb NumberText.h).
bool IsProductNumber(const QString &text);
// The number of a text (typed, or an imported cell), thousands separators dropped (an empty text reads 0; a text that is no
// number, its leading number).
float ProductNumber(const QString &text);
// A price as typed or imported, thousands separators dropped, read exactly and rounded half up to
// its column's decimals (Cost 4, List 2); beyond Currency it raises vb::Error 6 "Overflow".
vb::Currency ProductMoney(const QString &text, int decimals);
// A quantity the same way, rounded half up to 2 decimals; beyond the quantity range it raises
// "Overflow".
float ProductQuantity(const QString &text);
// Whether the text reads as such a price or quantity without an overflow.
bool ProductMoneyFits(const QString &text, int decimals);
bool ProductQuantityFits(const QString &text);
// IDs beginning with "/" are refused everywhere (the handheld reads "/" as a command).
bool ProductIDBeginsWithSlash(const QString &productID);
// The ProductID of a product other than exceptID whose Barcode or Barcode2 is the barcode (letter
// case ignored); "" when none does or the barcode is blank. Database errors go through the retry
// rule under the routine's name and then to the caller.
QString BarcodeOwner(const QString &routine, const QString &barcode, const QString &exceptID);

} // namespace tb
