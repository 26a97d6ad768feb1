#pragma once
// Barcode encoding through zint: the value becomes a row of modules, which the page draws as bars
// (never as a bitmap, so bars stay sharp on the printer and in PDF). How wide a module is drawn is
// decided here once for every output: a whole number of the output's dots, so that every bar and
// every space of a code keeps its width on a printer of 300 or 203 dots per inch and in the PDF.
#include "platform/reporting/ReportControls.h"
#include <QString>
#include <vector>

namespace tb::reporting {

struct BarcodeModules {
    std::vector<bool> Dark;        // one entry per module, left to right
    QString Error;                 // set when the value cannot be encoded
    int Count() const { return static_cast<int>(Dark.size()); }
};

// Encodes one linear row; Code 128 switches to its digit-pair set wherever that is shorter. An
// empty value gives no modules and no error.
BarcodeModules EncodeBarcode(BarcodeStyle style, const QString &value);

// The blank a scanner needs beside the bars, on either side, in modules.
constexpr int kQuietZoneModules = 10;
// The narrowest module drawn, in twips: 1/150 inch, two dots of a 300 dpi printer and one of a
// 203 dpi label printer. Narrower ones come out as single printer dots that scanners miss.
constexpr double kSmallestModule = 1440.0 / 150;
// The module a bar width factor of 1 asks for (1/96 inch); a factor of 2 asks for twice that.
constexpr double kModulePerBarWidth = 15;
// The resolution at which the PDF places its bars, so that they print whole on a 300 dpi printer.
constexpr double kPdfBarDotsPerInch = 300;

// Whether a code of `modules` modules fits `width` twips with its quiet zones at the narrowest
// module (a width of 0 or less holds any code).
bool BarcodeFits(int modules, double width);

// Where the bars of a code go in a box `left`, `width` (twips), at `dotsPerInch`: the module is
// the one asked for, or the widest whole number of dots at which the code and its quiet zones fit
// the box, never below one dot; the first bar stands on a whole dot.
struct BarPlacement {
    double Left = 0;     // twips, the left edge of the first module
    double Module = 0;   // twips, a whole number of dots
};
BarPlacement PlaceBars(int modules, double left, double width, double wantedModule, Alignment align,
                       double dotsPerInch);

} // namespace tb::reporting
