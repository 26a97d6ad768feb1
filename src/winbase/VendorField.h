#pragma once
// The vendor field of every window that takes a vendor ID (the product list's filter, the product
// editor, the purchase-order editor, automatic ordering): the box txtVendorID (25 characters), the
// drop-down button cmdDropVendorID, the name lblVendorName and the hidden event label
// lblVendorEvent. Whatever hands the field an ID (leaving the box, the drop-down list, loading a
// stored record, clearing) sets the event label's caption; its change runs the lookup, which shows
// the vendor as stored or empties the field.
#include <QString>
#include <functional>

class QWidget;

namespace tb {
namespace forms { class Form; class Label; class TextBox; class CommandButton; }

class VendorField {
public:
    // Adds the controls to the window's design: the caption at left, the box, the button and the
    // name after it, on one line at top. nameWidth is the width of the name label.
    // `boxWidth`: the ID box's width; 2580 holds the widest ID of 25 characters.
    void Create(forms::Form *window, QWidget *container, const QString &caption, int left, int top, int nameWidth,
                int boxWidth = 2100);
    // Takes over controls a window laid out itself (Label13 stays empty) and gives them the field's
    // behaviour: Alt+Down and the button drop the list, leaving the box and the event label look up.
    void Adopt(forms::Form *window, forms::TextBox *box, forms::CommandButton *button, forms::Label *name,
               forms::Label *event);

    // A field whose box the window locks: while the box is locked, the drop-down button, Alt+Down
    // and leaving the box change nothing.
    bool LockedBoxIgnored = false;
    // Runs after each lookup with whether a vendor was found (the window's follow-up: the editor
    // moves on to its scan box and marks its changes).
    std::function<void(bool found)> AfterLookup;
    // Where a failing lookup or drop-down goes: reported as "Error in <routine> - ..." under "Error"
    // (the product windows), or passed over so the next step still runs (the purchasing windows).
    bool ReportErrors = false;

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
    void Wire();
    template <class F> void Guard(const char *routine, F &&fn);

    forms::Form *window_ = nullptr;
    bool blnVendorEventBusy = false;
};

} // namespace tb
