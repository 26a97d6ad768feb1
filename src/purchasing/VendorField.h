#pragma once
// The vendor field of the purchasing windows (the purchase-order editor and automatic ordering):
// the caption Label13, the box txtVendorID (25 characters), the drop-down button cmdDropVendorID,
// the name lblVendorName and the hidden event label lblVendorEvent. Whatever hands the field an ID
// (leaving the box, the drop-down list, loading a stored order, clearing) sets the event label's
// caption; its change runs the lookup, which shows the vendor as stored or empties the field.
#include <QString>
#include <functional>

namespace tb {
namespace forms { class Form; class Label; class TextBox; class CommandButton; }

class VendorField {
public:
    // Adds the controls to the window's design: the caption at left, the box, the button and the
    // name after it, on one line at top. nameWidth is the width of the name label.
    void Create(forms::Form *window, QWidget *container, const QString &caption, int left, int top, int nameWidth);

    // A field whose box the window locks: while the box is locked, the drop-down button, Alt+Down
    // and leaving the box change nothing.
    bool LockedBoxIgnored = false;
    // Runs after each lookup with whether a vendor was found (the window's follow-up: the editor
    // moves on to its scan box and marks its changes).
    std::function<void(bool found)> AfterLookup;

    void DropDownVendor();
    void ClearVendor();
    // Locks (or unlocks) the box, on the button face while locked.
    void SetLocked(bool locked);
    bool Locked() const;
    QString VendorID() const;

    forms::Label *Label13 = nullptr;
    forms::TextBox *txtVendorID = nullptr;
    forms::CommandButton *cmdDropVendorID = nullptr;
    forms::Label *lblVendorName = nullptr;
    forms::Label *lblVendorEvent = nullptr;

private:
    void txtVendorID_LostFocus();
    void lblVendorEvent_Change();

    forms::Form *window_ = nullptr;
    bool blnVendorEventBusy = false;
};

} // namespace tb
