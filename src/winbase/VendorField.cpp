/*
 * Runs a vendor ID box whose lookups all start from one place, the caption of the hidden event
 * label. Leaving the box writes the trimmed ID there, and the drop-down list is handed the same
 * label; its Change handler finds the name and fills or clears the field. Create or Adopt must run
 * first, since the other methods use the controls without testing them.
 */
#include "winbase/VendorField.h"

#include "core/ErrorTrap.h"
#include "core/zModGeneral.h"
#include "core/zModLog.h"
#include "ledger/ModLookups.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/KeyCodes.h"
#include "platform/grid/GridTypes.h"
#include "platform/vb/ErrorText.h"
#include "winbase/CallBacks.h"
#include "winbase/WindowControls.h"

namespace tb {

using namespace forms;

void VendorField::Create(Form *window, QWidget *container, const QString &caption, int left, int top, int nameWidth,
                         int boxWidth)
{
    window_ = window;
    Label13 = CaptionLabel(window, QStringLiteral("Label13"), caption, container, left, top + 45, 960);
    txtVendorID = window->Add<TextBox>(QStringLiteral("txtVendorID"), container);
    txtVendorID->Move(left + 960, top, boxWidth, 315);
    txtVendorID->SetMaxLength(25);
    txtVendorID->KeyPress = [this](int &KeyAscii) {
        if (KeyAscii != vbKeyReturn) return;
        // Enter acts as Tab: the key is used up here, and moving on makes the box lose the focus,
        // which starts the lookup.
        KeyAscii = 0;
        window_->SendTab();
    };
    // The drop-down arrow is drawn as a character, so it needs no symbol font.
    cmdDropVendorID = window->Add<CommandButton>(QStringLiteral("cmdDropVendorID"), container);
    cmdDropVendorID->SetCaption(QString(QChar(0x25BE)));
    cmdDropVendorID->SetToolTipText(QStringLiteral("Choose a vendor from the list (Alt+Down)"));
    cmdDropVendorID->Move(left + 960 + boxWidth, top, 315, 315);
    lblVendorName = window->Add<Label>(QStringLiteral("lblVendorName"), container);
    lblVendorName->SetShowsValue(true);
    lblVendorName->Move(left + 960 + boxWidth + 420, top + 45, nameWidth, 255);
    lblVendorEvent = window->Add<Label>(QStringLiteral("lblVendorEvent"), container);
    lblVendorEvent->SetVisible(false);
    Wire();
}

void VendorField::Adopt(Form *window, TextBox *box, CommandButton *button, Label *name, Label *event)
{
    window_ = window;
    Label13 = nullptr;
    txtVendorID = box;
    cmdDropVendorID = button;
    lblVendorName = name;
    lblVendorEvent = event;
    Wire();
}

// Shared by Create and Adopt, so both kinds of field behave alike. The handlers hold this object's
// address: it must not be moved or destroyed while the controls can still call them.
void VendorField::Wire()
{
    txtVendorID->KeyDown = [this](int &KeyCode, int Shift) {
        if (KeyCode == vbKeyDown && Shift == grid::vbAltMask) DropDownVendor();
    };
    txtVendorID->LostFocus = [this] { txtVendorID_LostFocus(); };
    cmdDropVendorID->Click = [this] { DropDownVendor(); };
    lblVendorEvent->Change = [this] { lblVendorEvent_Change(); };
    blnVendorEventBusy = false;
}

// Runs a step under the window's chosen error policy. Either way the caller carries on afterwards,
// which lblVendorEvent_Change relies on to clear its busy flag.
template <class F>
void VendorField::Guard(const char *routine, F &&fn)
{
    if (ReportErrors)
        Trap(QString::fromLatin1(routine), QStringLiteral("Error"), fn);
    else
        IgnoreErrors(fn);
}

bool VendorField::Locked() const { return txtVendorID->Locked(); }

void VendorField::SetLocked(bool locked)
{
    txtVendorID->SetLocked(locked);
    if (locked) txtVendorID->SetBackColor(SystemButtonFace());
}

QString VendorField::VendorID() const { return txtVendorID->Text(); }

void VendorField::DropDownVendor()
{
    if (LockedBoxIgnored && Locked()) return;
    Guard("DropDownVendor", [&] {
        auto *list = dynamic_cast<DropDownGrid *>(Forms::ByName(QStringLiteral("frmDropdownDAO")));
        if (!list) {
            LogError(QStringLiteral("DropDownVendor: the drop-down list is not available in this version"));
            return;
        }
        // The list gets the box, the name and the event label, so a choice can take the same
        // lookup path as a typed ID.
        list->DropDown(txtVendorID, lblVendorName, lblVendorEvent, QStringLiteral("Vendor ID|Vendor Name|City"),
                       QStringLiteral("SELECT VendorID, VendorName, City FROM Ze18Vendor ORDER BY VendorID"));
    });
}

void VendorField::txtVendorID_LostFocus()
{
    if (LockedBoxIgnored && Locked()) return;
    const QString id = SQLSafe(txtVendorID->Text()).trimmed();
    // An ID equal to the caption starts no new lookup: with "A100" looked up, leaving a box that
    // holds " A100 " changes nothing.
    if (id != lblVendorEvent->Caption()) lblVendorEvent->SetCaption(id);
}

void VendorField::ClearVendor()
{
    // Each control is cleared under its own guard, so one failure does not leave the others
    // filled.
    IgnoreErrors([&] { txtVendorID->SetText(QString()); });
    IgnoreErrors([&] { lblVendorName->SetCaption(QString()); });
    IgnoreErrors([&] { lblVendorEvent->SetCaption(QString()); });
}

// A failing lookup leaves the field cleared or as it was, never half filled.
void VendorField::lblVendorEvent_Change()
{
    // The work below can set this same caption again, as ClearVendor does; the flag stops that
    // from starting a lookup inside the lookup.
    if (blnVendorEventBusy) return;
    blnVendorEventBusy = true;
    bool found = false;
    Guard("lblVendorEvent_Change", [&] {
        QString id = lblVendorEvent->Caption();
        if (id.trimmed().isEmpty()) {
            ClearVendor();
            return;
        }
        const QString name = GetVendorName(id);
        // The lookup can change id: empty now means no such vendor, otherwise the box takes the ID
        // as it came back.
        if (id.isEmpty()) {
            ClearVendor();
            return;
        }
        if (txtVendorID->Text() != id) txtVendorID->SetText(id);
        lblVendorName->SetCaption(name);
        // Set last, so an error in any earlier step reports false to AfterLookup.
        found = true;
    });
    // Runs after empty and failed lookups too, and while the flag is still set: a change it makes
    // to the event label is not looked up.
    if (AfterLookup) IgnoreErrors([&] { AfterLookup(found); });
    blnVendorEventBusy = false;
}

} // namespace tb
