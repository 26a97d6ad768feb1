#pragma once
// The CCC export of a bill just printed, as the editor and the list both run it: a failure there
// is told ("Unable to export ... to CCC - ...", "Error") and the bill stays printed.
#include <QString>
#include <cstdint>

namespace tb {

// objectWord is the word of the window's messages ("Repair Order"). False when the export failed.
bool ExportPrintedBill(const QString &objectWord, const QString &roID, int32_t billID, const QString &insuranceName);

} // namespace tb
