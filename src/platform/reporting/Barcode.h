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
// empty value gives no modules and no error. A value the code would not carry as written is
// refused with an error: a scanner reads the code back as typed text, and an accented letter
// sent through the code's extended set comes back as another character (or none).
BarcodeModules EncodeBarcode(BarcodeStyle style, const QString &value);
// Whether every character of `value` is one the code carries as written: for Code 128 the
// printable characters of plain ASCII, for Code 39 its digits, capitals, space and - . $ / + %.
bool CarriedAsWritten(BarcodeStyle style, const QString &value);
// Whether a code of `value` is drawn in a box `width` wide (a width of 0 or less holds any code):
// it encodes, is not empty and fits at the narrowest module (BarcodeFits).
bool BarcodeDrawn(BarcodeStyle style, const QString &value, double width);

// The blank a scanner needs beside the bars, on either side, in modules.
constexpr int kQuietZoneModules = 10;
// The narrowest module a printer may print, in twips: 1/150 inch (6.7 mil). An output draws its
// modules no narrower, in whole dots rounded up: two dots at 300 dpi, four at 600, and two at 203
// dpi (9.9 mil), since one dot of a 203 dpi label printer (4.9 mil) is a module scanners miss.
constexpr double kNarrowestModule = 1440.0 / 150;
// The fewest whole dots of an output at `dotsPerInch` that make a module of kNarrowestModule.
int SmallestModuleDots(double dotsPerInch);
// The resolutions codes are laid out for: a 203 dpi label printer and a 300 dpi one (the PDF
// places its bars for the latter).
constexpr double kPrinterDotsPerInch[] = {203, 300};
// The module a code's box must hold it at: the widest smallest module of those printers, two dots
// of the 203 dpi one, so that every code laid out prints whole and readable on each of them.
double SmallestModule();
// The module a bar width factor of 1 asks for (1/96 inch); a factor of 2 asks for twice that.
constexpr double kModulePerBarWidth = 15;
// The resolution at which the PDF places its bars, so that they print whole on a 300 dpi printer.
constexpr double kPdfBarDotsPerInch = 300;

// Whether a code of `modules` modules fits `width` twips with its quiet zones at SmallestModule()
// (a width of 0 or less holds any code).
bool BarcodeFits(int modules, double width);

// Where the bars of a code go in a box `left`, `width` (twips), at `dotsPerInch`: the module is
// the one asked for, or the widest whole number of dots at which the code and its quiet zones fit
// the box, never below SmallestModuleDots; the first bar stands on a whole dot.
struct BarPlacement {
    double Left = 0;     // twips, the left edge of the first module
    double Module = 0;   // twips, a whole number of dots
};
BarPlacement PlaceBars(int modules, double left, double width, double wantedModule, Alignment align,
                       double dotsPerInch);

} // namespace tb::reporting
