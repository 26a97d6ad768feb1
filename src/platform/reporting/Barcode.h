#pragma once
// Barcode encoding through zint: the value becomes a row of modules, which the page draws as bars
// (never as a bitmap, so bars stay sharp on the printer and in PDF).
#include "platform/reporting/ReportControls.h"
#include <QString>
#include <vector>

namespace tb::reporting {

struct BarcodeModules {
    std::vector<bool> Dark;        // one entry per module, left to right
    QString Error;                 // set when the value cannot be encoded
    int Count() const { return static_cast<int>(Dark.size()); }
};

// Encodes one linear row. An empty value gives no modules and no error.
BarcodeModules EncodeBarcode(BarcodeStyle style, const QString &value);

} // namespace tb::reporting
