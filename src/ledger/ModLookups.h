#pragma once
// Small lookups the windows share: find-or-add of a class or vendor, reference names by ID,
// document totals, the quantity on order and a product's picture file.
#include "platform/vb/Currency.h"
#include <QString>
#include <cstdint>

namespace tb {

// The class's ClassID for the trimmed name (case ignored), adding the class when there is none;
// 0 for a blank name or on failure.
int32_t AddGetClassName(const QString &className);
// The vendor's VendorID as stored for the trimmed, upper-cased ID, adding the vendor (named
// after its ID) when there is none; "" for a blank ID or on failure.
QString AddGetVendorID(const QString &vendorID);

// The name for the ID (case ignored); the argument becomes the ID exactly as stored, or "" when
// there is no such row. A stored null name reads as "".
QString GetTechName(QString &techID);
QString GetUseLocationName(QString &useLocationID);
QString GetVendorName(QString &vendorID);

// Document totals: each line's quantity times price, taken at single precision and rounded half
// up to cents, summed. 0 for a blank ID, a closed database or a failure.
vb::Currency GetROTotalList(int32_t billID, const QString &roID);
vb::Currency GetPOTotalCost(const QString &poID);
// Back-ordered quantity of the product on purchase orders that are Open (status 10).
float GetPOQtyOnOrder(const QString &productID);

// The picture folder (strDataPath + "Pictures/") + "P" + the ID's letters A-Z/a-z, digits and hyphens + ".jpg"; "" (and the flag
// untouched) when the ID has none of them. The flag tells whether that file exists.
QString ProductPictureFile(const QString &productID, bool &pictureExists);

} // namespace tb
