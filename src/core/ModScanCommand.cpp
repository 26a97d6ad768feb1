#include "core/ModScanCommand.h"
#include "core/ModMain.h"
#include "platform/vb/Money.h"
#include "platform/vb/NumberText.h"
#include <cfloat>
#include <cmath>

namespace tb {

namespace {

// Round half up to 2 places on the decimal digits, as every quantity is kept. Values beyond the
// quantity range are only brought into single range, so the window's cap check words the refusal
// instead of the rounding routine reporting an overflow.
float RoundedQuantity(double value)
{
    if (vb::QuantityFits(value)) return vb::RoundQuantity(value);
    if (std::fabs(value) < FLT_MAX) return static_cast<float>(value);
    return value < 0 ? -FLT_MAX : FLT_MAX;
}

} // namespace

ScanCommand ParseScanCommand(const QString &barcode)
{
    ScanCommand cmd;
    const QString code = barcode.trimmed();
    cmd.code = code;
    if (code.isEmpty()) return cmd;
    if (code[0] != QLatin1Char('/')) {
        cmd.kind = ScanKind::Product;
        cmd.text = code;
        return cmd;
    }
    const QString upper = code.toUpper();
    cmd.code = upper;
    cmd.kind = ScanKind::Unknown;
    if (upper.startsWith(QLatin1String("/B")) && upper.size() > 2) {
        cmd.kind = ScanKind::Button;
        cmd.text = upper.mid(2);
    } else if (upper.startsWith(QLatin1String("/C"))) {
        const QChar form = upper.size() > 2 ? upper[2] : QLatin1Char(' ');
        const bool isChange = form == QLatin1Char('+') || form == QLatin1Char('-');
        const bool prefixed = isChange || form == QLatin1Char('/');
        const QString number = upper.mid(prefixed ? 3 : 2);
        double n = 0;
        // A comma is no decimal sign of a scan code and no thousands mark either: "/C0,5" read up
        // to its comma would set 0, and "/C1,250" 1, where the person who made the code meant
        // something else. Refused whole, as a number box refuses it.
        if (number.contains(QLatin1Char(',')) || !vb::LeadingNumber(number, &n)) {
            cmd.kind = ScanKind::BadQuantity;
            return cmd;
        }
        cmd.quantity = RoundedQuantity(form == QLatin1Char('-') ? -n : n);
        if (isChange && cmd.quantity == 0) {
            cmd.kind = ScanKind::NoChange;
            cmd.quantity = 0;
        } else {
            cmd.kind = isChange ? ScanKind::ChangeQuantity : ScanKind::SetQuantity;
        }
    } else if (upper.startsWith(QLatin1String("/L"))) {
        cmd.text = code.mid(2).trimmed();
        cmd.kind = cmd.text.isEmpty() ? ScanKind::Empty : ScanKind::Location;
    }
    return cmd;
}

} // namespace tb
