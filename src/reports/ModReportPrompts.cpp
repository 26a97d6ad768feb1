// The report parameter prompts. The dialogs belong to another window library: the parameter
// dialogs are reached by name and their values set and read as properties, the pickers through
// the window base's one-call selection, so this library never includes their headers.
#include "reports/ModReport.h"

#include "platform/forms/Form.h"
#include "platform/vb/ErrorText.h"
#include "winbase/ModSelection.h"

#include <QVariant>

namespace tb {

namespace {

using forms::Form;
using forms::Forms;

QVariant DateValue(const vb::Variant &v)
{
    QVariant out;
    IgnoreErrors([&] { out = QVariant(v.ToDate().date()); });
    return out;
}

// Load, values in, shown modally, Cancel and the values back, unloaded in every case. A failed
// step is skipped; a Cancel that cannot be read counts as cancelled.
void AskWith(const char *formName, const std::vector<std::pair<const char *, QVariant>> &in, bool &cancelled,
             const std::function<void(Form &)> &readBack)
{
    cancelled = true;
    Form *f = nullptr;
    IgnoreErrors([&] { f = Forms::ByName(QString::fromLatin1(formName)); });
    if (!f) return;
    IgnoreErrors([&] {
        for (const auto &[name, value] : in)
            if (value.isValid()) f->setProperty(name, value);
    });
    IgnoreErrors([&] { f->Show(forms::vbModal); });
    const QVariant cancel = f->property("Cancel");
    if (cancel.isValid() && !cancel.toBool()) {
        cancelled = false;
        IgnoreErrors([&] { readBack(*f); });
    }
    IgnoreErrors([&] { f->Unload(); });
}

void ReadDate(Form &f, const char *name, vb::Variant &target)
{
    const QDate d = f.property(name).toDate();
    if (d.isValid()) target = vb::Variant(QDateTime(d, QTime(0, 0)));
}

void AskFlag(const char *formName, const char *member, uint8_t &flag, bool &cancelled)
{
    AskWith(formName, {{member, QVariant::fromValue<uchar>(flag)}}, cancelled,
            [&](Form &f) { flag = static_cast<uint8_t>(f.property(member).toUInt()); });
}

} // namespace

void AskDateRange(vb::Variant &startDate, vb::Variant &endDate, bool &cancelled)
{
    AskWith("frmSelectDateRange", {{"DateStart", DateValue(startDate)}, {"DateEnd", DateValue(endDate)}}, cancelled,
            [&](Form &f) {
                ReadDate(f, "DateStart", startDate);
                ReadDate(f, "DateEnd", endDate);
            });
}

void AskDateRangeAndQty(vb::Variant &startDate, vb::Variant &endDate, bool &cancelled, int16_t &qtyMode)
{
    AskWith("frmSelectDateRangeAndQty",
            {{"DateStart", DateValue(startDate)}, {"DateEnd", DateValue(endDate)}, {"qtyMode", QVariant::fromValue<short>(qtyMode)}},
            cancelled, [&](Form &f) {
                ReadDate(f, "DateStart", startDate);
                ReadDate(f, "DateEnd", endDate);
                qtyMode = static_cast<int16_t>(f.property("qtyMode").toInt());
            });
}

void AskMonthYear(vb::Variant &monthDate, bool &cancelled)
{
    AskWith("frmSelectMonthYear", {{"DateStart", DateValue(monthDate)}}, cancelled,
            [&](Form &f) { ReadDate(f, "DateStart", monthDate); });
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
