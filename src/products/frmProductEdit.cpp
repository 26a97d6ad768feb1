// The product editor: design, modes, showing and clearing a product, the vendor box, the
// quantity steppers and the keys. The record rules and the save are in frmProductEditSave.cpp.
#include "products/ProductRules.h"
#include "products/frmProductEdit.h"

#include "core/ModSettings.h"
#include "core/AppServices.h"
#include "core/ErrorTrap.h"
#include "core/ModDB.h"
#include "core/ModMain.h"
#include "core/zModCmdLine.h"
#include "core/zModGeneral.h"
#include "core/zModLog.h"
#include "ledger/ModLookups.h"
#include "platform/forms/EscapeKey.h"
#include "platform/forms/KeyCodes.h"
#include "platform/vb/ErrorText.h"
#include "platform/vb/Interaction.h"
#include "platform/vb/NumberText.h"
#include "platform/vb/VbStrings.h"
#include "products/frmProductMaintenance.h"
#include "winbase/ModMainForms.h"
#include "winbase/WindowControls.h"

#include <QTimer>

namespace tb {

using namespace forms;

namespace {

// The number a box holds, read as the leading number of its text (an empty text reads 0), written
// back in plain decimal form.
QString PlainNumber(double v) { return vb::DoubleToString(v); }
} // namespace

frmProductEdit::frmProductEdit() : Form(QStringLiteral("frmProductEdit"))
{
    // The window lives inside the main MDI window, which is why Form_Load centres it with
    // CenterInMDI.
    SetMDIChild(true);
    // With key preview on, the form sees a key before the focused control does, so Form_KeyPress
    // can catch Escape whichever box has the focus.
    KeyPreview = true;
    // Escape closes the editor only while it displays a product (its own key handler); in the other
    // modes it would lose what was typed.
    SetEscapeLeaves(this, false);
}

// Builds the controls and stores their pointers in the members, which are null until then. Methods
// that can be called from outside before the window is loaded, such as ShowItem, SetWindowMode and
// ClearWindow, therefore call EnsureLoaded before they touch a control.
void frmProductEdit::CreateControls()
{
    SetCaption(kProductItem);
    SetClientSize(8400, 8160);
    AddHeaderBar(this, QStringLiteral("Product Add"), 4200);

    CaptionLabel(this, QStringLiteral("lblModeCaption"), QStringLiteral("Mode:"), nullptr, 120, 840, 600);
    lblWindowMode = Add<Label>(QStringLiteral("lblWindowMode"));
    lblWindowMode->SetCaption(QStringLiteral("Unknown"));
    lblWindowMode->SetFontBold(true);
    lblWindowMode->Move(780, 840, 1500, 255);
    CaptionLabel(this, QStringLiteral("lblStatusCaption"), QStringLiteral("Product Status:"), nullptr, 2520, 840, 1500);
    lblStatus = Add<Label>(QStringLiteral("lblStatus"));
    lblStatus->SetFontBold(true);
    lblStatus->Move(4080, 840, 1500, 255);

    CaptionLabel(this, QStringLiteral("lblItemID"), QStringLiteral("Product ID"), nullptr, 120, 1245, 1440);
    txtItemID = Add<TextBox>(QStringLiteral("txtItemID"));
    txtItemID->Move(1560, 1200, 2760, 315);
    // Leaving the ID box starts the lookup that decides between a new product and an existing one.
    txtItemID->LostFocus = [this] { txtItemID_LostFocus(); };
    txtItemID->KeyPress = [this](int &k) { EnterMovesOn(k); };
    CaptionLabel(this, QStringLiteral("lblReferenceID"), QStringLiteral("Reference ID "), nullptr, 4500, 1245, 1200);
    txtReferenceID = Add<TextBox>(QStringLiteral("txtReferenceID"));
    txtReferenceID->Move(5700, 1200, 2580, 315);
    // Shown for information: PopulateWindow fills it from the record, and the save's INSERT and
    // UPDATE leave ReferenceID out.
    txtReferenceID->SetEnabled(false);

    TabMain = Add<TabStrip>(QStringLiteral("TabMain"));
    TabMain->Move(120, 1680, 8160, 5880);
    QWidget *details = TabMain->AddTab(QStringLiteral("Details"));
    QWidget *photo = TabMain->AddTab(QStringLiteral("Photo"));
    // Has to come before the tab order below, which uses the boxes created on the Details page.
    CreateDetails(details);
    PicPicture = Add<PictureBox>(QStringLiteral("PicPicture"), photo);
    PicPicture->Move(120, 120, 7860, 5280);
    PicPicture->SetBorderStyle(1);

    cmdSave = Add<CommandButton>(QStringLiteral("cmdSave"));
    cmdSave->SetCaption(QStringLiteral("&Save"));
    cmdSave->SetToolTipText(QStringLiteral("Save your changes"));
    cmdSave->Move(5700, 7680, 1215, 375);
    cmdSave->Click = [this] { cmdSave_Click(); };
    cmdCancel = Add<CommandButton>(QStringLiteral("cmdCancel"));
    cmdCancel->SetCaption(QStringLiteral("E&xit"));
    cmdCancel->SetToolTipText(QStringLiteral("Close this window and lose any changes"));
    cmdCancel->Move(7065, 7680, 1215, 375);
    cmdCancel->Click = [this] { cmdCancel_Click(); };

    // Product ID, the details from Barcode 1 on, Save, Exit, then Product Name.
    QWidget *order[] = {txtItemID,     txtBarcode,     txtBarcode2,   txtVendorID,   cmdDropVendorID,
                        txtManufacturer, chkBillable,  chkIncluded,   chkActive,     txtReOrderUnit,
                        txtReorderQty, txtMinimumQty,  txtOnHandQty,  txtCostPrice,  txtListPrice,
                        cboClass,      cmdSave,        cmdCancel,     txtProductName};
    // Links each control to the one before it, so the loop starts at 1: the 19 entries give 18
    // links. A control added to the window needs a place in the array to be part of this chain.
    for (size_t i = 1; i < std::size(order); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

// Fills the Details page. The number boxes get their mask here, and NumberRefusal reads the same
// mask back at the save, so changing a mask changes what can be saved as well as what can be
// typed.
void frmProductEdit::CreateDetails(QWidget *p)
{
    QWidget *in = p;   // the container the next boxes go on
    // The helper captures the container variable by reference. Pointing it at a frame puts the
    // boxes created after that into the frame, with positions counted from the frame's corner; it
    // has to be set back to the page before the next box that belongs there.
    auto box = [&](TextBox *&b, const QString &name, int left, int top, int width, int maxLength) {
        b = Add<TextBox>(name, in);
        b->Move(left, top, width, 315);
        b->SetMaxLength(maxLength);
    };
    CaptionLabel(this, QStringLiteral("lblProductName"), QStringLiteral("Product Name"), p, 120, 165, 1500);
    box(txtProductName, QStringLiteral("txtProductName"), 1680, 120, 6240, 50);
    CaptionLabel(this, QStringLiteral("lblBarcode"), QStringLiteral("Barcode 1"), p, 120, 585, 1500);
    box(txtBarcode, QStringLiteral("txtBarcode"), 1680, 540, 2640, 25);
    txtBarcode->KeyPress = [this](int &k) { EnterMovesOn(k); };
    CaptionLabel(this, QStringLiteral("lblSuggestCaption"), QStringLiteral("Suggested Barcode"), p, 4440, 585, 1560);
    lblSuggestBarcode = Add<Label>(QStringLiteral("lblSuggestBarcode"), p);
    lblSuggestBarcode->SetToolTipText(QStringLiteral("Double click to set the barcode to suggested barcode"));
    lblSuggestBarcode->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    lblSuggestBarcode->Move(6000, 540, 1920, 315);
    lblSuggestBarcode->DblClick = [this] { lblSuggestBarcode_DblClick(); };
    CaptionLabel(this, QStringLiteral("lblBarcode2"), QStringLiteral("Barcode 2"), p, 120, 1005, 1500);
    box(txtBarcode2, QStringLiteral("txtBarcode2"), 1680, 960, 2640, 25);
    txtBarcode2->KeyPress = [this](int &k) { EnterMovesOn(k); };

    CaptionLabel(this, QStringLiteral("lblVendorID"), QStringLiteral("Vendor ID"), p, 120, 1425, 1500);
    box(txtVendorID, QStringLiteral("txtVendorID"), 1680, 1380, 2325, 25);
    cmdDropVendorID = Add<CommandButton>(QStringLiteral("cmdDropVendorID"), p);
    cmdDropVendorID->SetCaption(QString(QChar(0x25BE)));
    cmdDropVendorID->SetToolTipText(QStringLiteral("Choose a vendor from the list (Alt+Down)"));
    cmdDropVendorID->Move(4005, 1380, 315, 315);
    lblVendorName = Add<Label>(QStringLiteral("lblVendorName"), p);
    // This label and the next stay hidden: they are working parts of the vendor field, and
    // PopulateWindow passes the stored vendor ID through lblVendorEvent.
    lblVendorName->SetVisible(false);
    lblVendorEvent = Add<Label>(QStringLiteral("lblVendorEvent"), p);
    lblVendorEvent->SetVisible(false);
    vendor_.ReportErrors = true;
    // Hands the vendor box, its button and the two hidden labels to the shared vendor field. The
    // editor wires no handlers of its own to them, so all four must exist by this point.
    vendor_.Adopt(this, txtVendorID, cmdDropVendorID, lblVendorName, lblVendorEvent);

    CaptionLabel(this, QStringLiteral("lblManufacturer"), QStringLiteral("Manufacturer"), p, 120, 1845, 1500);
    box(txtManufacturer, QStringLiteral("txtManufacturer"), 1680, 1800, 2640, 25);
    txtManufacturer->KeyPress = [this](int &k) { EnterMovesOn(k); };

    chkBillable = Add<CheckBox>(QStringLiteral("chkBillable"), p);
    chkBillable->SetCaption(QStringLiteral("Billable when checked, non-billable when unchecked"));
    chkBillable->Move(120, 2220, 6000, 300);
    chkIncluded = Add<CheckBox>(QStringLiteral("chkIncluded"), p);
    chkIncluded->SetCaption(QStringLiteral("Included"));
    chkIncluded->Move(120, 2560, 3000, 300);
    chkActive = Add<CheckBox>(QStringLiteral("chkActive"), p);
    chkActive->SetCaption(QStringLiteral("Active when Checked, not usable when unchecked"));
    chkActive->Move(120, 2900, 6000, 300);

    auto *fraReorder = Add<Frame>(QStringLiteral("fraReorder"), p);
    fraReorder->SetCaption(QStringLiteral("Reorder"));
    fraReorder->Move(120, 3300, 3960, 1560);
    in = fraReorder;
    CaptionLabel(this, QStringLiteral("lblReOrderUnit"), QStringLiteral("Order Unit"), fraReorder, 120, 345, 1680);
    box(txtReOrderUnit, QStringLiteral("txtReOrderUnit"), 1860, 300, 1980, 15);
    CaptionLabel(this, QStringLiteral("lblReorderQty"), QStringLiteral("Order Unit Size"), fraReorder, 120, 765, 1680);
    box(txtReorderQty, QStringLiteral("txtReorderQty"), 1860, 720, 1080, 6);
    // Integer makes the save refuse a typed fraction such as 2.5, and NumberRefusal also demands a
    // value above 0 for this box.
    MaskNumberBox(this, txtReorderQty, NumberKeys::Integer);
    txtReorderQty->KeyDown = [this](int &k, int) { QuantityKeyDown(k, txtReorderQty); };
    CaptionLabel(this, QStringLiteral("lblMinimumQty"), QStringLiteral("Minimum Quantity"), fraReorder, 120, 1185, 1680);
    box(txtMinimumQty, QStringLiteral("txtMinimumQty"), 1860, 1140, 1080, 6);
    // RealNegative allows fractions and a minus sign; NumberRefusal's check for negative values
    // applies to the Real mask.
    MaskNumberBox(this, txtMinimumQty, NumberKeys::RealNegative);
    txtMinimumQty->KeyDown = [this](int &k, int) { QuantityKeyDown(k, txtMinimumQty); };

    in = p;
    CaptionLabel(this, QStringLiteral("lblOnHandQty"), QStringLiteral("On Hand Quantity"), p, 4320, 4605, 1680);
    box(txtOnHandQty, QStringLiteral("txtOnHandQty"), 6060, 4560, 1080, 6);
    // On hand may be below zero, so it takes the same mask as the minimum quantity.
    MaskNumberBox(this, txtOnHandQty, NumberKeys::RealNegative);
    txtOnHandQty->KeyDown = [this](int &k, int) { QuantityKeyDown(k, txtOnHandQty); };

    auto *fraPricing = Add<Frame>(QStringLiteral("fraPricing"), p);
    fraPricing->SetCaption(QStringLiteral("Pricing"));
    fraPricing->Move(4200, 3300, 3720, 1140);
    in = fraPricing;
    CaptionLabel(this, QStringLiteral("lblCostPrice"), QStringLiteral("Cost $"), fraPricing, 120, 345, 900);
    box(txtCostPrice, QStringLiteral("txtCostPrice"), 1080, 300, 2460, 12);
    // Real allows decimals, but a negative price is refused at the save. Cost is read to four
    // decimals and List to two.
    MaskNumberBox(this, txtCostPrice, NumberKeys::Real);
    CaptionLabel(this, QStringLiteral("lblListPrice"), QStringLiteral("List $"), fraPricing, 120, 765, 900);
    box(txtListPrice, QStringLiteral("txtListPrice"), 1080, 720, 2460, 10);
    MaskNumberBox(this, txtListPrice, NumberKeys::Real);

    in = p;
    CaptionLabel(this, QStringLiteral("lblClass"), QStringLiteral("Class"), p, 120, 5025, 900);
    cboClass = Add<ComboBox>(QStringLiteral("cboClass"), p);
    cboClass->SetComboStyle(ComboBox::DropdownList);   // a choice from the list only
    cboClass->Move(1080, 4980, 3000, 315);
}

// Runs once the controls exist, and leaves the window blank. The mode is not set here: it comes
// from ShowItem or SetWindowMode.
void frmProductEdit::Form_Load()
{
    CenterInMDI(this);
    SetFormHeader(this);
    TabMain->SetTab(0);
    SetCaption(kProductItem);
    // These lengths match the limits ValidateItem checks for the ID, the name and both barcodes;
    // change them together.
    txtItemID->SetMaxLength(25);
    txtProductName->SetMaxLength(50);
    txtBarcode->SetMaxLength(25);
    txtBarcode2->SetMaxLength(25);
    txtReOrderUnit->SetMaxLength(15);
    txtReferenceID->SetMaxLength(25);
    txtReferenceID->SetText(QString());
    // The class list has to be filled before ClearWindow, which searches it through SetClassCombo.
    PopulateClass();
    ClearWindow();
}

// Fills the class list with names in alphabetical order and keeps the ClassID as each entry's item
// data, which is what SetClassCombo searches and the save writes.
void frmProductEdit::PopulateClass()
{
    Attempt(
        [&] {
            // The query is opened before the list is cleared, so a failed open leaves the earlier
            // entries in place.
            dao::Recordset rs = RetryDB(QStringLiteral("PopulateClass"), [] {
                return dbMain.OpenRecordset(QStringLiteral("Select * from Ze18Class order by ClassName"));
            });
            cboClass->Clear();
            for (; !rs.EOF(); rs.MoveNext()) {
                cboClass->AddItem(vb::NzText(NullToBlank(rs("ClassName").Value())));
                // NewIndex is the position of the entry just added, which ties the ClassID to its
                // own name.
                cboClass->SetItemData(cboClass->NewIndex(), vb::Variant(NullToBlank(rs("ClassID").Value())).ToLong());
            }
        },
        [&](const QString &description) {
            ReportError(QStringLiteral("Unable to populate Class combo in ") + kProductItem +
                            QStringLiteral(" edit window - ") + description,
                        QStringLiteral("Error"));
        });
}

// Entry point for other windows. A blank ID gives an empty editor in Add mode; a stored ID is
// shown in Edit mode; an unknown ID is put into a cleared window with the mode left as it was. A
// caller that wants Display has to set that mode after this call, because finding the product
// switches to Edit.
void frmProductEdit::ShowItem(const QString &ItemID, const QString &VendorID, const QString &vendoruom)
{
    // The editor's own work area is the product list: its setting decides, so a shop that asks no
    // log-in for products is not asked one at the editor's save. Opened from another area (a bill,
    // a purchase order, the command line's add), the launcher of that area asked, and the
    // technician logged in then books.
    technician_.Opened(bytReqLoginProdMain != 0);
    // The control pointers used below are null until the window is loaded.
    EnsureLoaded();
    const QString id = ItemID.trimmed();
    if (id.isEmpty()) {
        SetWindowMode(modeAdd);
        ClearWindow();
        return;
    }
    // The product already shown is not read again, so typing not yet saved survives. To force a
    // fresh read, loadedID_ must be emptied first, as SaveItem does when the row was changed
    // elsewhere.
    if (id == loadedID_) return;
    Attempt(
        [&] {
            // Vendor and order unit narrow the search when both are given. With vendor "V1" and no
            // unit, the vendor is ignored and the ID alone decides.
            const bool narrow = !VendorID.isEmpty() && !vendoruom.isEmpty();
            dao::Recordset rs = RetryDB(QStringLiteral("ShowItem"), [&] {
                return narrow ? dbMain.OpenRecordset(QStringLiteral("SELECT * FROM Ze18Product WHERE ProductID = ? AND "
                                                                    "VendorID = ? AND ReorderUnit = ?"),
                                                     {id, VendorID, vendoruom})
                              : dbMain.OpenRecordset(QStringLiteral("SELECT * FROM Ze18Product WHERE ProductID = ?"), {id});
            });
            if (!rs.EOF()) {
                // Set before TakeLoaded, which uses it to read the stored row that a later save
                // compares against.
                loadedID_ = id;
                SetWindowMode(modeEdit);
                PopulateWindow(rs);
                // Has to follow PopulateWindow: it remembers the number boxes' texts as shown, and
                // Untouched compares against those to tell which ones the user changed.
                TakeLoaded();
            } else {
                // Whatever another product left in the fields must not show under this ID.
                ClearWindow();
                // ClearWindow empties the ID box too, so the ID is written back after it.
                txtItemID->SetText(id);
            }
            ShowPicture(id);
        },
        [&](const QString &description) {
            ReportError(QStringLiteral("Unable to read ") + kProductItem + QStringLiteral(" from DB to edit - ") +
                            description,
                        QStringLiteral("Error"));
        });
}

void frmProductEdit::ShowPicture(const QString &productID)
{
    // Cleared first, so that a product without a picture file does not keep the picture of the one
    // before.
    PicPicture->SetPicture(QPixmap());
    bool exists = false;
    const QString file = ProductPictureFile(productID, exists);
    if (exists) PicPicture->SetPicture(LoadPicture(file));
}

// Sets the mode and brings the controls in line with it. A number outside 1 to 3 leaves the mode
// and the captions alone, but the locking below is still applied again from the current editable_
// value.
void frmProductEdit::SetWindowMode(int winmode)
{
    EnsureLoaded();
    // Indexed by the mode number: 1 is "Edit", 2 is "Add", 3 is "Display". Entry 0 is a filler,
    // and the range check below keeps the index inside the array, so a new mode needs a word here
    // and a wider range.
    static const char *const words[] = {"", "Edit", "Add", "Display"};
    if (winmode >= modeEdit && winmode <= modeDisplay) {
        windowMode_ = winmode;
        modeSet_ = true;
        editable_ = winmode != modeDisplay;
        const QString word = QString::fromLatin1(words[winmode]);
        IgnoreErrors([&] { lblWindowMode->SetCaption(word); });
        IgnoreErrors([&] { lblCaption->SetCaption(kProductItem + QStringLiteral(" ") + word); });
    }
    const bool locked = !editable_;
    // Each control is handled inside its own IgnoreErrors, so one that fails does not stop the
    // rest from being locked or unlocked.
    for (Control *c : AllControls()) {
        IgnoreErrors([&] {
            if (auto *t = dynamic_cast<TextBox *>(c)) t->SetLocked(locked);
            else if (auto *b = dynamic_cast<ComboBox *>(c)) b->SetLocked(locked);
        });
        // The colour follows the lock: button grey while locked, window colour while open to
        // typing. Boxes are picked by the prefix of their control name as well as by type, so a
        // new box needs a name starting with txt or cbo.
        IgnoreErrors([&] {
            const QString name = c->Name().toLower();
            if ((name.startsWith(QLatin1String("txt")) || name.startsWith(QLatin1String("cbo"))) &&
                (dynamic_cast<TextBox *>(c) || dynamic_cast<ComboBox *>(c)))
                c->SetBackColor(locked ? SystemButtonFace() : SystemWindow());
        });
    }
    IgnoreErrors([&] { cmdSave->SetVisible(editable_); });
    IgnoreErrors([&] {
        // The loop above locks text and combo boxes; the check boxes are disabled instead.
        chkBillable->SetEnabled(editable_);
        chkIncluded->SetEnabled(editable_);
        chkActive->SetEnabled(editable_);
    });
}

// Empties the window for a new product without changing the mode. Callers that want Add mode set
// it themselves, as cmdSave_Click and txtItemID_LostFocus do.
void frmProductEdit::ClearWindow()
{
    EnsureLoaded();
    // Forgetting the ID, the stored row and the shown texts goes together with emptying the boxes.
    // Without it, ShowItem would take a request for the same product as already done and leave the
    // window blank.
    loadedID_.clear();
    loaded_.Clear();
    shown_.clear();
    for (TextBox *b : {txtItemID, txtReferenceID, txtProductName, txtBarcode, txtBarcode2, txtManufacturer, txtCostPrice,
                       txtListPrice, txtReorderQty, txtReOrderUnit, txtMinimumQty, txtOnHandQty})
        IgnoreErrors([&] { b->SetText(QString()); });
    IgnoreErrors([&] { lblStatus->SetCaption(QString()); });
    IgnoreErrors([&] { lblSuggestBarcode->SetCaption(QString()); });
    IgnoreErrors([&] { PicPicture->SetPicture(QPixmap()); });
    // Selects an entry whose ClassID is 0 if the list has one, otherwise nothing.
    IgnoreErrors([&] { SetClassCombo(0); });
    IgnoreErrors([&] { chkBillable->SetValue(0); });
    IgnoreErrors([&] { chkIncluded->SetValue(0); });
    // A new product starts out active, while billable and included start unchecked.
    IgnoreErrors([&] { chkActive->SetValue(1); });
    // The vendor box is missing from the list above because the vendor field clears it.
    IgnoreErrors([&] { vendor_.ClearVendor(); });
}

// Writes the recordset's current row into the controls without moving the recordset, so the caller
// must have checked that there is a row. It neither sets the mode nor remembers the texts;
// ShowItem does both around it.
void frmProductEdit::PopulateWindow(dao::Recordset &rs)
{
    Attempt(
        [&] {
            // A null column shows as an empty text.
            auto text = [&](const char *field) { return vb::NzText(NullToBlank(rs(QString::fromLatin1(field)).Value())); };
            txtItemID->SetText(text("ProductID"));
            txtReferenceID->SetText(text("ReferenceID"));
            txtProductName->SetText(text("ProductName"));
            txtBarcode->SetText(text("Barcode"));
            txtBarcode2->SetText(text("Barcode2"));
            lblSuggestBarcode->SetCaption(text("SuggestBarcode").trimmed());
            txtManufacturer->SetText(text("Manufacturer"));
            // Cost is shown to four decimals and List to two. NumberRefusal reads each price back
            // at the same number of decimals, so the two sides have to change together.
            txtCostPrice->SetText(FormatMoney4(rs("Cost").Value()));
            txtListPrice->SetText(FormatMoney2(rs("ListCost").Value()));
            // Quantities in the typed form at every digit the column keeps (a Single's seven
            // printed digits would show 1234567.25 as 1234567 and save that).
            auto quantity = [&](const char *field) {
                return vb::TypedNumberText(rs(QString::fromLatin1(field)).Value());
            };
            txtReorderQty->SetText(quantity("ReorderQty"));
            txtReOrderUnit->SetText(text("ReorderUnit"));
            txtMinimumQty->SetText(quantity("MinimumQty"));
            txtOnHandQty->SetText(quantity("OnHandQty"));
            const vb::Variant status = rs("Status").Value();
            lblStatus->SetCaption(ActiveStatusText(vb::Variant(NullToBlank(status)).ToLong()));
            SetClassCombo(vb::Variant(NullToBlank(rs("ClassID").Value())).ToLong());
            chkBillable->SetValue(FieldToCheck(rs("Billable").Value()));
            chkIncluded->SetValue(FieldToCheck(rs("Included").Value()));
            // The check box is set from the raw status value, while the label above shows the
            // status in words; the save writes the status from the check box.
            chkActive->SetValue(ProductStatusFieldToCheck(status));
            // Cleared before the new ID is set, so that nothing of the previous product's vendor
            // stays behind.
            vendor_.ClearVendor();
            // The vendor ID goes to the hidden label that was handed to vendor_.Adopt, not
            // straight into txtVendorID.
            lblVendorEvent->SetCaption(text("VendorID").trimmed());
        },
        [&](const QString &description) {
            ReportError(QStringLiteral("Unable to populate ") + kProductItem + QStringLiteral(" edit window - ") +
                            description,
                        QStringLiteral("Error"));
        });
}

// Selects the first entry whose item data equals the ClassID.
void frmProductEdit::SetClassCombo(int32_t ClassID)
{
    // The selection is removed first, so a ClassID that is not in the list ends with no choice.
    // The save then leaves the ClassID column out of its statement, and an UPDATE keeps the stored
    // class.
    cboClass->SetListIndex(-1);
    for (int i = 0; i < cboClass->ListCount(); ++i)
        if (cboClass->ItemData(i) == ClassID) {
            cboClass->SetListIndex(i);
            return;
        }
}

// Decides what the ID just typed means. Blank starts a new product, the loaded ID changes nothing,
// and another stored ID loads that product, even from Add mode. An unknown ID is accepted as new
// in Add mode and put back to the loaded one in the other modes.
void frmProductEdit::txtItemID_LostFocus()
{
    // Cleaned with SQLSafe as ValidateItem does before the save, so the lookup and the save work
    // on the same kind of text.
    const QString id = SQLSafe(txtItemID->Text()).trimmed();
    if (id.isEmpty()) {
        SetWindowMode(modeAdd);
        ClearWindow();
        return;
    }
    // Tabbing through the box without changing the ID must not reload the product over unsaved
    // changes.
    if (id == loadedID_) return;
    Attempt(
        [&] {
            // Returns an empty Variant when no row matches, which tells "not found" apart from a
            // stored value.
            const vb::Variant stored = RetryDB(QStringLiteral("txtItemID_LostFocus"), [&] {
                dao::Recordset rs = dbMain.OpenRecordset(QStringLiteral("SELECT ProductID FROM Ze18Product WHERE ProductID = ?"), {id});
                return rs.EOF() ? vb::Variant() : rs("ProductID").Value();
            });
            if (!stored.IsEmpty()) {
                // Passes the ID as the database holds it rather than as typed, so loadedID_ and
                // the box take the stored spelling. ShowItem also switches to Edit mode.
                ShowItem(vb::NzText(stored), QString(), QString());
            } else if (windowMode_ != modeAdd) {
                vb::MsgBox(QStringLiteral("IDs can't be renamed.  Returning to original value."),
                           vb::vbOKOnly | vb::vbInformation, QStringLiteral("ID Rename Prohibited"));
                // loadedID_ still holds the product on show, since nothing has been loaded in its
                // place.
                txtItemID->SetText(loadedID_);
            }
        },
        [&](const QString &description) {
            ReportError(QStringLiteral("Unable to lookup existing ") + kProductItem + QStringLiteral(" - ") +
                            description,
                        QStringLiteral("Error"));
        });
}

// Copies the suggestion over whatever Barcode 1 holds, except while the product is merely
// displayed or when there is no suggestion. Nothing is stored yet: the save still checks the
// barcode for duplicates.
void frmProductEdit::lblSuggestBarcode_DblClick()
{
    if (!lblSuggestBarcode->Caption().isEmpty() && windowMode_ != modeDisplay && txtBarcode->Enabled())
        txtBarcode->SetText(lblSuggestBarcode->Caption());
}

// Turns Enter into Tab, so a scanner that ends its code with Enter moves on to the next box. In
// the ID box, the move also sets off the lookup in txtItemID_LostFocus.
void frmProductEdit::EnterMovesOn(int &KeyAscii)
{
    if (KeyAscii != vbKeyReturn) return;
    // KeyAscii is passed by reference, and zero drops the key, so the box does not handle Enter as
    // well.
    KeyAscii = 0;
    SendTab();
}

// StepOnArrowKeys picks the action from the key: the first one adds 1, the second takes 1 away. It
// also gets the key code by reference.
void frmProductEdit::QuantityKeyDown(int &KeyCode, TextBox *box)
{
    StepOnArrowKeys(KeyCode, [&] { Step(box, 1); }, [&] { Step(box, -1); });
}

// Steps only from a number the save would take (an empty box is 0): "1,5" is left as it is, with
// the alert, instead of becoming 2 and passing the save as a number nobody typed.
void frmProductEdit::Step(TextBox *box, int direction)
{
    // A locked box, as in Display mode, must not change through the arrow keys or the public
    // stepping methods either.
    if (box->Locked()) return;
    double v = 0;
    if (!box->Text().trimmed().isEmpty() && !vb::ReadTypedNumber(box->Text(), &v)) {
        BadScanAlert(this);
        return;
    }
    // The limits are tested before the step: 998 goes up to 999, and 999 stays. They bound the
    // steps, not the typing, so a typed 1500 can still step down to 1499 and a typed -3 up to -2.
    // An empty box goes up to 1 and stays empty on a step down.
    if (direction > 0 && v < 999) box->SetText(PlainNumber(v + 1));
    else if (direction < 0 && v > 0) box->SetText(PlainNumber(v - 1));
}

// These six let code outside the window step a quantity; they go through Step and so keep the same
// limits and lock check as the arrow keys.
void frmProductEdit::ReorderQtyDecrement() { Step(txtReorderQty, -1); }
void frmProductEdit::ReorderQtyIncrement() { Step(txtReorderQty, 1); }
void frmProductEdit::MinimumQtyDecrement() { Step(txtMinimumQty, -1); }
void frmProductEdit::MinimumQtyIncrement() { Step(txtMinimumQty, 1); }
void frmProductEdit::OnHandQtyDecrement() { Step(txtOnHandQty, -1); }
void frmProductEdit::OnHandQtyIncrement() { Step(txtOnHandQty, 1); }

void frmProductEdit::Form_KeyPress(int &KeyAscii)
{
    if (KeyAscii == vbKeyEscape && windowMode_ == modeDisplay) {
        // The key is dropped before the window goes, so that no control receives the Escape.
        KeyAscii = 0;
        Unload();
    }
}

// Checks first, then stores: SaveItem converts the boxes on the understanding that ValidateItem
// has refused what does not fit. When either returns false the window stays open, so the user can
// correct the entry.
void frmProductEdit::cmdSave_Click()
{
    if (windowMode_ == modeDisplay) return;
    if (!ValidateItem()) return;
    if (!SaveItem()) return;
    // With KeepWindowOpen the editor is made ready for the next new product instead of closing.
    // The Details tab is brought to the front and the focus goes to the ID box.
    if (KeepWindowOpen) {
        TabMain->SetTab(0);
        SetWindowMode(modeAdd);
        ClearWindow();
        txtItemID->SetFocus();
    } else {
        // SaveItem has put a new product's ID into loadedID_, and Form_Unload passes that on to
        // the product list.
        Unload();
    }
}

// Closes at once, without asking about unsaved changes.
void frmProductEdit::cmdCancel_Click() { Unload(); }

// Brings the product list back and resets the editor's state. The order matters: loadedID_ and
// KeepWindowOpen are both read here before they are reset.
void frmProductEdit::Form_Unload(int &Cancel)
{
    (void)Cancel;
    // Trouble while refreshing or showing the list must not stop the resets below.
    IgnoreErrors([&] {
        // Looks up the list by its registered name; the cast gives null if there is none or it is
        // of another type, and then there is nothing to bring back.
        auto *list = dynamic_cast<frmProductMaintenance *>(Forms::Find(QStringLiteral("frmProductMaintenance")));
        if (!list || list->Closing()) return;
        // The grid is read again when this editor has counted an addition or an edit. After an add
        // with KeepWindowOpen, ClearWindow has emptied loadedID_, so the list gets a blank ID.
        if (addedCount_ + editedCount_ > 0) list->RefreshGrid(loadedID_);
        list->Show();
    });
    // Worked out before KeepWindowOpen is set to false a few lines down; read after that, it would
    // always be false and the program would not end.
    const bool task = blnCmdShutdown && blnCmdProdAdd && KeepWindowOpen;
    // From here on the state is that of an editor with no product, so opening the same product
    // next time reads it from the database again.
    loadedID_.clear();
    CallingWindow.clear();
    windowMode_ = modeAdd;
    KeepWindowOpen = false;
    editable_ = false;
    // Opened for the add-product task alone: closing it ends the program once this unload is through.
    if (task) QTimer::singleShot(0, [] { Services().Terminate(); });
}

} // namespace tb

#include "moc_frmProductEdit.cpp"
