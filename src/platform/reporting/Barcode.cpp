/*
 * Turns a value into a row of dark and light modules with zint, and works out how wide those
 * modules may be drawn. The character check comes before the encoder, so a refused value never
 * reaches zint. The sizing functions all build on the smallest whole number of dots per module:
 * the fit test uses the widest such module among the known printers, while the placement uses the
 * dots of the one output it is given.
 */
#include "platform/reporting/Barcode.h"
#include <algorithm>
#include <cmath>
#include <memory>
#include <zint.h>

namespace tb::reporting {

BarcodeModules EncodeBarcode(BarcodeStyle style, const QString &value)
{
    BarcodeModules out;
    if (value.isEmpty()) return out;
    if (!CarriedAsWritten(style, value)) {
        out.Error = QStringLiteral("Invalid character in input data (a barcode carries letters without accents, "
                                   "digits and a few signs only)");
        return out;
    }
    std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> sym(ZBarcode_Create(), &ZBarcode_Delete);
    if (!sym) {
        out.Error = QStringLiteral("Barcode encoder unavailable");
        return out;
    }
    sym->symbology = style == BarcodeStyle::Code39 ? BARCODE_CODE39 : BARCODE_CODE128;
    sym->input_mode = UNICODE_MODE;
    const QByteArray data = value.toUtf8();
    const int rc = ZBarcode_Encode(sym.get(), reinterpret_cast<const unsigned char *>(data.constData()),
                                   static_cast<int>(data.size()));
    // Codes below ZINT_ERROR are warnings, and the symbol is still used.
    if (rc >= ZINT_ERROR) {
        out.Error = QString::fromLatin1(sym->errtxt);
        return out;
    }
    // Linear symbols use the first row; each row is a bit set of modules, eight to a byte.
    out.Dark.resize(static_cast<size_t>(sym->width));
    // Bits count from the lowest: module 10 is bit 2 of byte 1.
    for (int col = 0; col < sym->width; ++col)
        out.Dark[static_cast<size_t>(col)] = (sym->encoded_data[0][col >> 3] >> (col & 7)) & 1;
    return out;
}

bool CarriedAsWritten(BarcodeStyle style, const QString &value)
{
    for (const QChar c : value) {
        const char16_t u = c.unicode();
        if (style == BarcodeStyle::Code39) {
            const bool plain = (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || u == ' ' ||
                               QStringView(u"-.$/+%").contains(c);
            if (!plain) return false;
        } else if (u < 0x20 || u > 0x7E) {
            return false;
        }
    }
    return true;
}

bool BarcodeDrawn(BarcodeStyle style, const QString &value, double width)
{
    const BarcodeModules m = EncodeBarcode(style, value);
    return m.Error.isEmpty() && m.Count() > 0 && BarcodeFits(m.Count(), width);
}

int SmallestModuleDots(double dotsPerInch)
{
    // At 300 dpi, 9.6 twips are exactly 2 dots; the small subtraction keeps floating-point noise
    // from rounding that up to 3. At 203 dpi, 1.35 dots become 2.
    return std::max(1, static_cast<int>(std::ceil(kNarrowestModule * dotsPerInch / 1440.0 - 1e-6)));
}

double SmallestModule()
{
    double widest = 0;
    for (const double dpi : kPrinterDotsPerInch) widest = std::max(widest, SmallestModuleDots(dpi) * 1440.0 / dpi);
    return widest;
}

bool BarcodeFits(int modules, double width)
{
    if (width <= 0 || modules <= 0) return true;
    return (modules + 2 * kQuietZoneModules) * SmallestModule() <= width + 0.5;
}

BarPlacement PlaceBars(int modules, double left, double width, double wantedModule, Alignment align,
                       double dotsPerInch)
{
    const double dot = 1440.0 / dotsPerInch;
    const int total = modules + 2 * kQuietZoneModules;
    const int smallest = SmallestModuleDots(dotsPerInch);
    const int wanted = std::max(smallest, static_cast<int>(std::lround(wantedModule / dot)));
    int dots = wanted;
    if (width > 0 && total > 0) {
        // The division by total rounds down, so the code fits. For 100 modules (120 with quiet
        // zones) in 1440 twips at 300 dpi, room is 300 dots and gives 2 per module, even if 3 were
        // wanted. The smallest module wins over the box.
        const int room = static_cast<int>(std::floor(width / dot + 1e-6));
        dots = std::max(smallest, std::min(wanted, room / total));
    }
    BarPlacement out;
    out.Module = dots * dot;
    const double symbol = modules * out.Module, quiet = kQuietZoneModules * out.Module;
    // Without a width the area is just the code and its quiet zones, so every alignment gives the
    // same place.
    const double area = width > 0 ? width : symbol + 2 * quiet;
    double x = left + quiet;
    if (align == Alignment::Right) x = left + area - quiet - symbol;
    else if (align == Alignment::Center) x = left + (area - symbol) / 2;
    out.Left = std::round(x / dot) * dot;
    return out;
}

} // namespace tb::reporting
