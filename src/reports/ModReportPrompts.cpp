// The report parameter prompts. The dialogs belong to another window library: the parameter
// dialogs are reached by name and their values set and read as properties, the pickers through
// the window base's one-call selection, so this library never includes their headers.
#include "reports/ModReport.h"

#include "platform/forms/Form.h"
#include "platform/vb/ErrorText.h"
#include "winbase/ModParameterPrompts.h"
#include "winbase/ModSelection.h"

#include <QVariant>

namespace tb {

namespace {

using forms::Form;
using forms::Forms;

void AskFlag(const char *formName, const char *member, uint8_t &flag, bool &cancelled)
{
    AskParameters(formName, {{member, QVariant::fromValue<uchar>(flag)}}, cancelled,
            [&](Form &f) { flag = static_cast<uint8_t>(f.property(member).toUInt()); });
}

} // namespace

void AskDateRangeAndQty(vb::Variant &startDate, vb::Variant &endDate, bool &cancelled, int16_t &qtyMode)
{
    AskParameters("frmSelectDateRangeAndQty",
            {{"DateStart", DateParameter(startDate)}, {"DateEnd", DateParameter(endDate)}, {"qtyMode", QVariant::fromValue<short>(qtyMode)}},
            cancelled, [&](Form &f) {
                ReadDateParameter(f, "DateStart", startDate);
                ReadDateParameter(f, "DateEnd", endDate);
                qtyMode = static_cast<int16_t>(f.property("qtyMode").toInt());
            });
}

void AskMonthYear(vb::Variant &monthDate, bool &cancelled)
{
    AskParameters("frmSelectMonthYear", {{"DateStart", DateParameter(monthDate)}}, cancelled,
            [&](Form &f) { ReadDateParameter(f, "DateStart", monthDate); });
}

void AskIncluded(uint8_t &included, bool &cancelled) { AskFlag("frmSelectIncluded", "IncludedFlag", included, cancelled); }
void AskStatus(uint8_t &status, bool &cancelled) { AskFlag("frmSelectStatus", "StatusFlag", status, cancelled); }
void AskQty(uint8_t &quantity, bool &cancelled) { AskFlag("frmSelectQty", "StatusFlag", quantity, cancelled); }

QString AskVendor()
{
    QString id;
    bool cancelled = true;
    SelectVendor(id, cancelled, false);
    return cancelled ? QString() : id;
}

void AskProduct(QString &productID, bool &cancelled)
{
    productID.clear();
    cancelled = true;
    SelectProduct(productID, cancelled, true);
}

// The billable dialog opens on "Billable Only" every time and stays loaded between uses.
void AskBillable(int16_t &billable, bool &cancelled)
{
    cancelled = true;
    Form *f = nullptr;
    IgnoreErrors([&] { f = Forms::ByName(QStringLiteral("frmSelectBillable")); });
    if (!f) return;
    IgnoreErrors([&] { f->Show(forms::vbModal); });
    IgnoreErrors([&] {
        billable = static_cast<int16_t>(f->property("billableFlag").toInt());
        cancelled = f->property("Cancel").toBool();
    });
}

} // namespace tb
