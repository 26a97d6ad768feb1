/*
 * Runs a parameter dialog known by its form name, passing values in and out as properties.
 * AskParameters does the loading, showing and unloading, and the readBack callback fetches the
 * results while the dialog is still loaded. AskDateRange is that sequence for two dates.
 */
#include "winbase/ModParameterPrompts.h"

#include "platform/forms/Form.h"
#include "platform/vb/ErrorText.h"

namespace tb {

using forms::Form;
using forms::Forms;

QVariant DateParameter(const vb::Variant &value)
{
    // Stays invalid when the conversion throws; AskParameters then leaves that property of the
    // dialog unset.
    QVariant out;
    IgnoreErrors([&] { out = QVariant(value.ToDate().date()); });
    return out;
}

void ReadDateParameter(Form &dialog, const char *name, vb::Variant &target)
{
    // An invalid date leaves the target as it was; a valid one is stored at midnight, so a time of
    // 14:30 passed in is lost.
    const QDate d = dialog.property(name).toDate();
    if (d.isValid()) target = vb::Variant(QDateTime(d, QTime(0, 0)));
}

void AskParameters(const char *formName, const std::vector<std::pair<const char *, QVariant>> &in, bool &cancelled,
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
        // Cleared before readBack, so a failure there still reports a confirmed dialog, perhaps
        // with some targets unchanged.
        cancelled = false;
        IgnoreErrors([&] { readBack(*f); });
    }
    IgnoreErrors([&] { f->Unload(); });
}

void AskDateRange(vb::Variant &startDate, vb::Variant &endDate, bool &cancelled)
{
    AskParameters("frmSelectDateRange", {{"DateStart", DateParameter(startDate)}, {"DateEnd", DateParameter(endDate)}},
                  cancelled, [&](Form &f) {
                      ReadDateParameter(f, "DateStart", startDate);
                      ReadDateParameter(f, "DateEnd", endDate);
                  });
}

} // namespace tb
