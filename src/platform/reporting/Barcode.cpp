#include "platform/reporting/Barcode.h"
#include <memory>
#include <zint.h>

namespace tb::reporting {

BarcodeModules EncodeBarcode(BarcodeStyle style, const QString &value)
{
    BarcodeModules out;
    if (value.isEmpty()) return out;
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
    if (rc >= ZINT_ERROR) {
        out.Error = QString::fromLatin1(sym->errtxt);
        return out;
    }
    // Linear symbols use the first row; each row is a bit set of modules, eight to a byte.
    out.Dark.resize(static_cast<size_t>(sym->width));
    for (int col = 0; col < sym->width; ++col)
        out.Dark[static_cast<size_t>(col)] = (sym->encoded_data[0][col >> 3] >> (col & 7)) & 1;
    return out;
}

} // namespace tb::reporting
