#pragma once
// What every scanning window does with a scanned product code before it adds a line: finds the
// product, and when there is none or it is inactive, offers the product editor.
#include "platform/dao/Recordset.h"
#include <QString>

namespace tb {

// The product a scan names: by its ID when one is given; otherwise the products whose Barcode or
// Barcode2 is the code, then those whose ProductID or Barcode2 is; of several, the active one
// first, then the product ID order. Database failures are retried, then raised.
dao::Recordset FindScannedProduct(const QString &productID, const QString &code);

// A product whose Status is 99.
bool IsInactiveProduct(const dao::Recordset &product);

// The questions of a code without a product and of an inactive product ("Add Product?",
// "Activate Product?"): Yes opens the product editor, which hands the saved product back to the
// window whose caller tag it is given; the answer is returned.
bool OfferNewProduct(const QString &callerTag, const QString &code);
bool OfferActivation(const QString &callerTag, const QString &productID, const QString &code);

// The product editor opened for a new product (its barcode box filled with the code) or for a
// product to activate (its active box ticked); logs a warning when there is no product editor.
void OpenProductEditor(const QString &callerTag, const QString &productID, const QString &code, bool activate);

} // namespace tb
