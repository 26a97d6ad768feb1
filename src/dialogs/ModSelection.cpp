/*
 * Runs the item picker as one blocking call: the kind code and ID go in, the window is shown
 * modally, and the choice is copied out before the window is unloaded. The three public functions
 * differ only in the kind code.
 */
#include "dialogs/ModSelection.h"

#include "dialogs/frmSelectItemModal.h"
#include "platform/vb/ErrorText.h"

#include <QCoreApplication>

namespace tb {

namespace {
// Each step goes on when the one before it failed: the caller gets whatever the window holds.
void SelectWithModal(int32_t kind, QString &ID, bool &Cancelled, bool AllowAll)
{
    frmSelectItemModal *f = nullptr;
    IgnoreErrors([&] { f = forms::Forms::Get<frmSelectItemModal>(); });
    // With no window to show, ID and Cancelled keep the caller's values.
    if (!f) return;
    IgnoreErrors([&] {
        f->SelectItemID = ID;
        f->AllowAll = AllowAll;
    });
    IgnoreErrors([&] { f->InitForm(kind); });
    IgnoreErrors([&] {
        f->Show(forms::vbModal);
        QCoreApplication::processEvents();
    });
    IgnoreErrors([&] {
        if (f->Cancel) {
            Cancelled = true;
        } else {
            ID = f->SelectItemID;
            Cancelled = false;
        }
    });
    // Comes last, once Cancel and SelectItemID have been read.
    IgnoreErrors([&] { f->Unload(); });
}
} // namespace

void SelectUseLocation(QString &ID, bool &Cancelled, bool AllowAll) { SelectWithModal(6, ID, Cancelled, AllowAll); }
void SelectProduct(QString &ID, bool &Cancelled, bool AllowAll) { SelectWithModal(3, ID, Cancelled, AllowAll); }
void SelectVendor(QString &ID, bool &Cancelled, bool AllowAll) { SelectWithModal(7, ID, Cancelled, AllowAll); }

} // namespace tb
