/*
 * Lets the user pick one record in a modal window and hands back its ID. The three public
 * functions differ just in the kind number they pass to SelectWithModal, which prepares, shows,
 * reads and unloads the picker.
 */
#include "winbase/ModSelection.h"

#include "platform/forms/Form.h"
#include "platform/vb/ErrorText.h"
#include "winbase/CallBacks.h"

#include <QCoreApplication>

namespace tb {

namespace {
// Each step goes on when the one before it failed: the caller gets whatever the window holds.
void SelectWithModal(int32_t kind, QString &ID, bool &Cancelled, bool AllowAll)
{
    forms::Form *f = nullptr;
    ModalPicker *picker = nullptr;
    IgnoreErrors([&] {
        f = forms::Forms::ByName(QStringLiteral("frmSelectItemModal"));
        picker = dynamic_cast<ModalPicker *>(f);
    });
    // Cancelled is not written on this path, so the caller's starting value is what it sees
    // afterwards.
    if (!picker) return;
    IgnoreErrors([&] { picker->SetRequest(ID, AllowAll); });
    IgnoreErrors([&] { picker->InitForm(kind); });
    IgnoreErrors([&] {
        f->Show(forms::vbModal);
        QCoreApplication::processEvents();
    });
    IgnoreErrors([&] {
        if (picker->Cancelled()) {
            Cancelled = true;
        } else {
            // Read before Cancelled is cleared: if ChosenID throws, both keep the caller's values.
            ID = picker->ChosenID();
            Cancelled = false;
        }
    });
    // Comes last because the answer is read from the picker window itself.
    IgnoreErrors([&] { f->Unload(); });
}
} // namespace

void SelectUseLocation(QString &ID, bool &Cancelled, bool AllowAll) { SelectWithModal(6, ID, Cancelled, AllowAll); }
void SelectProduct(QString &ID, bool &Cancelled, bool AllowAll) { SelectWithModal(3, ID, Cancelled, AllowAll); }
void SelectVendor(QString &ID, bool &Cancelled, bool AllowAll) { SelectWithModal(7, ID, Cancelled, AllowAll); }

} // namespace tb
