#include "repair_orders/quote/frmQuote.h"

#include "core/ErrorTrap.h"
#include "platform/vb/VbError.h"
#include "repair_orders/list/frmROMaintenance.h"

namespace tb {

frmQuote::frmQuote()
    : ROEditorBase({QStringLiteral("frmQuote"), QStringLiteral("Quote"), QStringLiteral("Quote"),
                    QStringLiteral("Quick Quote"), kROQuote, 999.0f})
{
}

void frmQuote::CreateControls()
{
    ROEditorBase::CreateControls();
    // A location scan still applies to the next new line; the quote does not show it.
    lblNewLocation->SetVisible(false);
    LblUseLocation->SetVisible(false);
}

int frmQuote::ModeForHeader(const vb::Variant &status, int32_t foundBill, int32_t OrderID) const
{
    const bool quote = !status.IsNull() && !status.IsEmpty() && status.ToDouble() == 1.0;
    if (quote) return modeEdit;
    // An open bill that is not a quote (an open repair order) is only shown: the line buttons
    // write at once, so an editable copy would change the open order's lines.
    if (OrderID > 0 || foundBill == 0) return modeDisplay;
    return modeAdd;
}

void frmQuote::ShowConvertButton(bool quoteShown)
{
    (void)quoteShown;
    cmdConvertToRO->SetVisible(true);
}

QString frmQuote::QuantityRefusal(const vb::Variant &qty) const
{
    if (qty.ToCurrency() < vb::Currency::FromInt(1000)) return QString();
    return QStringLiteral("Quantity entered cannot exceed 999. Please enter a value between 1 - 999.");
}

void frmQuote::UpdateQty(vb::Currency QtyChange, vb::Currency QtyReplace)
{
    ApplyQty([&](const vb::Variant &stored) -> vb::Variant {
        if (QtyChange == vb::Currency()) return QtyReplace;
        const vb::Currency old = stored.IsNull() || stored.IsEmpty() ? vb::Currency() : stored.ToCurrency();
        return old + QtyChange;
    });
}

void frmQuote::RequestQty(double QtyChange, double QtyReplace)
{
    // A number beyond the currency range lies as far beyond the cap: it is refused (or, negative,
    // removes the line) as any other out-of-range quantity.
    auto toCurrency = [](double value) {
        try {
            return vb::Currency::FromDouble(value);
        } catch (const vb::Error &) {
            return vb::Currency::FromInt(value < 0 ? -1000000000 : 1000000000);
        }
    };
    UpdateQty(toCurrency(QtyChange), toCurrency(QtyReplace));
}

void frmQuote::PrepareList(forms::Form *list)
{
    auto *l = dynamic_cast<frmROMaintenance *>(list);
    if (!l) return;
    l->CallingWindow = QStringLiteral("Quote");
    IgnoreErrors([&] { l->OptQuote->SetValue(true); });
}

} // namespace tb

#include "moc_frmQuote.cpp"
