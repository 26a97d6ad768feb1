#pragma once
// The CCC estimating system's exchange: the export pair of a printed bill and the import of its
// repair-order list. They do nothing until the CCC exchange is built; callers already run them at
// the points where the exchange belongs.
#include <QString>
#include <cstdint>

namespace tb {

// Writes the export of the printed bill when the CCC option is on; raises on a file failure.
void ExportROToCCC(const QString &roID, int32_t billID, const QString &insuranceName);
// Reads the CCC repair-order list into the repair orders when the CCC option is on.
void ImportCCCROList();

} // namespace tb
