#pragma once
// Pack sizes, a product's vendor, a vendor's address block and the short unique identifiers that
// the migration stamps on the headers it writes.
#include <QString>
#include <cstdint>

namespace tb {

// The whole number of packs of `packSize` units that covers `quantity` units (its sign ignored).
// Computed in single precision as the order window always has; a fractional pack size below 1
// counts as 1. A pack count beyond the 32-bit range raises vb::Error 6 (overflow) to the caller.
float RoundUpToPack(float quantity, float packSize);

void UpdateProductVendor(const QString &productID, const QString &vendorID);
QString GetVendorAddressLines(const QString &vendorID, bool includeIDLine);

QString UniqueID(const QString &prefix);
QString IncrementSequenceCode(const QString &code);
QString NumericToChar60(uint8_t number);

// The running code of UniqueID lives for the whole run; tests read and preset it.
QString UniqueIDSequence();
void SetUniqueIDSequence(const QString &code);

} // namespace tb
