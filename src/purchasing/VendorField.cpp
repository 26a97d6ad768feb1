/*
 * Builds the vendor entry line and turns an ID into a name by one route: a change of the hidden
 * label's caption. Leaving the box copies its text there, and the drop-down list is handed that
 * label along with the box and the name label. The change handler looks the ID up, fills or
 * empties the visible controls and then calls AfterLookup. Emptying the field changes the label
 * again, so a busy flag keeps the handler from running inside itself.
 */
#include "purchasing/VendorField.h"

#include "core/zModGeneral.h"
#include "core/zModLog.h"
#include "ledger/ModLookups.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/KeyCodes.h"
#include "platform/grid/GridTypes.h"
#include "platform/vb/ErrorText.h"
#include "winbase/CallBacks.h"

namespace tb {

using namespace forms;

void VendorField::Create(Form *window, QWidget *container, const QString &caption, int left, int top, int nameWidth)
{
    window_ = window;
    Label13 = window->Add<Label>(QStringLiteral("Label13"), container);
    Label13->SetCaption(caption);
    Label13->Move(left, top + 45, 960, 255);
    txtVendorID = window->Add<TextBox>(QStringLiteral("txtVendorID"), container);
    txtVendorID->Move(left + 960, top, 2100, 315);
    txtVendorID->SetMaxLength(25);
    txtVendorID->KeyDown = [this](int &KeyCode, int Shift) {
        if (KeyCode == vbKeyDown && Shift == grid::vbAltMask) DropDownVendor();
    };
    txtVendorID->KeyPress = [this](int &KeyAscii) {
        // Enter is swallowed and turned into a Tab, so leaving the box by either key ends in
        // LostFocus and the lookup.
        if (KeyAscii != 13) return;
        KeyAscii = 0;
        window_->SendTab();
    };
    txtVendorID->LostFocus = [this] { txtVendorID_LostFocus(); };
    // The drop-down arrow is drawn as a character, so it needs no symbol font.
    cmdDropVendorID = window->Add<CommandButton>(QStringLiteral("cmdDropVendorID"), container);
    cmdDropVendorID->SetCaption(QString(QChar(0x25BE)));
    cmdDropVendorID->SetToolTipText(QStringLiteral("Choose a vendor from the list (Alt+Down)"));
    cmdDropVendorID->Move(left + 3060, top, 315, 315);
    cmdDropVendorID->Click = [this] { DropDownVendor(); };
    lblVendorName = window->Add<Label>(QStringLiteral("lblVendorName"), container);
    lblVendorName->Move(left + 3480, top + 45, nameWidth, 255);
    lblVendorEvent = window->Add<Label>(QStringLiteral("lblVendorEvent"), container);
    lblVendorEvent->SetVisible(false);
    lblVendorEvent->Change = [this] { lblVendorEvent_Change(); };
    blnVendorEventBusy = false;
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
    auto *list = dynamic_cast<DropDownGrid *>(Forms::ByName(QStringLiteral("frmDropdownDAO")));
    if (!list) {
        LogError(QStringLiteral("DropDownVendor: the drop-down list is not available in this version"));
        return;
    }
    list->DropDown(txtVendorID, lblVendorName, lblVendorEvent, QStringLiteral("Vendor ID|Vendor Name|City"),
                   QStringLiteral("SELECT VendorID, VendorName, City FROM Ze18Vendor ORDER BY VendorID"));
}

void VendorField::txtVendorID_LostFocus()
{
    if (LockedBoxIgnored && Locked()) return;
    const QString id = SQLSafe(txtVendorID->Text()).trimmed();
    // Only a different ID, compared with case, sets the caption; passing through an unchanged box
    // starts no lookup.
    if (id != lblVendorEvent->Caption()) lblVendorEvent->SetCaption(id);
}

void VendorField::ClearVendor()
{
    IgnoreErrors([&] { txtVendorID->SetText(QString()); });
    IgnoreErrors([&] { lblVendorName->SetCaption(QString()); });
    IgnoreErrors([&] { lblVendorEvent->SetCaption(QString()); });
}

// A failing step is skipped and the next one runs, so the field never stays half filled.
void VendorField::lblVendorEvent_Change()
{
    if (blnVendorEventBusy) return;
    blnVendorEventBusy = true;
    bool found = false;
    IgnoreErrors([&] {
        QString id = lblVendorEvent->Caption();
        if (id.trimmed().isEmpty()) {
            ClearVendor();
            // Leaves only the lambda: AfterLookup still runs below, with found false.
            return;
        }
        const QString name = GetVendorName(id);
        // The ID was not blank before the call, so an empty one now means GetVendorName cleared it
        // through its reference: no such vendor.
        if (id.isEmpty()) {
            ClearVendor();
            return;
        }
        if (txtVendorID->Text() != id) txtVendorID->SetText(id);
        lblVendorName->SetCaption(name);
        found = true;
    });
    if (AfterLookup) IgnoreErrors([&] { AfterLookup(found); });
    // Lowered only after AfterLookup, so a caption change made by that callback starts no second
    // lookup.
    blnVendorEventBusy = false;
}

} // namespace tb
