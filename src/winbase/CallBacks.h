#pragma once
// The call-backs by which sibling windows hand each other a result without linking each other. A
// picker or editor is told its caller's tag (the caller's window name plus "product" or "ro", any
// case), finds the caller with CallerOf and makes the call through one of these interfaces, which
// the caller window implements. (A C++ class cannot have a member of its own name, so the
// interfaces are named after their role and carry the members' names.) Tests register doubles
// under the callers' names.
#include <QString>
#include <cstdint>

class QWidget;

namespace tb {
namespace forms { class Form; }

// A product chosen in a picker (an empty ID: nothing was chosen). The return-to-inventory window
// also takes the row's vendor and order unit; every other caller gets two empty texts.
class ProductSelectedCaller {
public:
    virtual ~ProductSelectedCaller() = default;
    virtual void ProductSelected(const QString &itemID, const QString &vendorID = QString(),
                                 const QString &vendorUOM = QString()) = 0;
};

// A repair order chosen in a picker: its ID and bill (orderID 0 with an empty ID: nothing chosen;
// -1: start a new repair order under that ID).
class ROSelectedCaller {
public:
    virtual ~ROSelectedCaller() = default;
    virtual void ROSelected(const QString &itemID, int32_t orderID) = 0;
};

// A record editor another window opens for one item: KeepWindowOpen (stay open and clear for the
// next new item after a save), CallingWindow (the caller tag to hand the saved item back to) and
// ShowItem (an empty ID puts the editor in Add mode). The product editor's ShowItem takes the
// vendor and unit too; editors of one key ignore them.
class RecordEditor {
public:
    virtual ~RecordEditor() = default;
    bool KeepWindowOpen = false;
    QString CallingWindow;
    virtual void ShowItem(const QString &itemID, const QString &vendorID = QString(),
                          const QString &vendorUOM = QString()) = 0;
};

// The repair-order editor as its launcher opens it: KeepWindowOpen, then ShowItem with a repair
// order ID and bill (a blank ID and bill 0: a new repair order).
class ROEditor {
public:
    virtual ~ROEditor() = default;
    bool KeepWindowOpen = false;
    virtual void ShowItem(const QString &roID, int32_t bill) = 0;
};

// The modal picker ("frmSelectItemModal") as any window library opens it: the current item and
// whether Select All is offered go in, InitForm fills the list of a lookup kind, and after the
// modal show Cancelled and ChosenID tell what the user did.
class ModalPicker {
public:
    virtual ~ModalPicker() = default;
    virtual void SetRequest(const QString &selectItemID, bool allowAll) = 0;
    // A scanned code whose products lead the product list; SetRequest clears it.
    virtual void ListMatchesFirst(const QString &code) = 0;
    virtual void InitForm(int32_t kind) = 0;
    virtual bool Cancelled() const = 0;
    virtual QString ChosenID() const = 0;
};

// The modeless picker ("frmSelectItem", an MDI child) as any window library opens it: the current
// ID, then InitForm with the lookup kind, the caller tag (the caller's window name plus "product"
// or "ro"), whether "Add New..." is offered and a product ID; the caller then shows it. The choice
// comes back later through the caller's ProductSelectedCaller or ROSelectedCaller.
class ModelessPicker {
public:
    virtual ~ModelessPicker() = default;
    virtual void SetSelectItemID(const QString &id) = 0;
    virtual void InitForm(int32_t ToUseData, const QString &TheCallingWindow, bool DoAllowAdd,
                          const QString &ProductID) = 0;
};

// A window with modes (1 Edit, 2 Add, 3 Display) its launcher or caller sets after showing it.
// WindowMode tells the mode it is in (0 when the window keeps none), so a caller can ask before it
// replaces what the window holds.
class ModeWindow {
public:
    virtual ~ModeWindow() = default;
    virtual void SetWindowMode(int mode) = 0;
    virtual int WindowMode() const { return 0; }
};

// The drop-down grid under a text box ("frmDropdownDAO"): the rows of selectSQL with the
// "|"-separated headings; the chosen row's ID goes into idTarget, its name into nameTarget and the
// event value last into eventTarget (text boxes or labels), so the event label's Change handler
// finds the other two in place. It opens under idTarget without blocking.
class DropDownGrid {
public:
    virtual ~DropDownGrid() = default;
    virtual void DropDown(QWidget *idTarget, QWidget *nameTarget, QWidget *eventTarget, const QString &captions,
                          const QString &selectSQL) = 0;
};

// The repair-order list ("frmROMaintenance") as the editor tells it, when it closes, to reload and
// highlight the repair order it worked on.
class ROListWindow {
public:
    virtual ~ROListWindow() = default;
    virtual void RefreshGrid(const QString &HighlightID) = 0;
};

// The product list ("frmProductMaintenance") as the label windows refresh it after clearing the
// print marks: reloads the list and selects that product (an empty ID: the first row).
class ProductList {
public:
    virtual ~ProductList() = default;
    virtual void RefreshGrid(const QString &HighlightID) = 0;
};

// The label-type dialog ("frmLabelType"), shown modal: LabelType 0 cabinet labels, 1 other
// custom-sized labels; OKPressed tells Continue from Exit.
class LabelTypeDialog {
public:
    virtual ~LabelTypeDialog() = default;
    int16_t LabelType = 0;
    bool OKPressed = false;
};

// A label set-up window ("frmLabelSetup", "frmLabelCabinetSetup"): LabelType names the label kind
// (and the section of its saved format); InitForm loads the stocks and the format. It prints the
// products marked for printing.
class LabelSetupWindow {
public:
    virtual ~LabelSetupWindow() = default;
    QString LabelType;
    virtual void InitForm() = 0;
};

// The window a caller tag names: the tag without its "product" or "ro" suffix, looked up by name
// (Forms::ByName), when it implements the call-back T; nullptr otherwise.
template <class T> T *CallerOf(const QString &callerTag);

// The window name inside a caller tag ("frmROEditproduct" gives "frmROEdit").
QString CallerWindowName(const QString &callerTag);
forms::Form *CallerWindow(const QString &callerTag);

template <class T> T *CallerOf(const QString &callerTag) { return dynamic_cast<T *>(CallerWindow(callerTag)); }

} // namespace tb
