/*
 * Lets the user change the quantity and usage location of one repair-order line in a small dialog.
 * Fill copies ProductName, Qty and UseLocationID into the controls at the first activation of a
 * showing, so these fields must be set before that. On Save, ValidateItem checks the controls and
 * SaveItem copies them back into the fields; neither writes to the database. OKPressed tells
 * whether Save ended the showing, and the window is then hidden, not unloaded, so the results can
 * still be read.
 */
#include "repair_orders/editor/frmROProductQty.h"

#include "core/ErrorTrap.h"
#include "core/ModMain.h"
#include "core/zModLog.h"
#include "ledger/ModLookups.h"
#include "platform/forms/KeyCodes.h"
#include "platform/vb/ErrorText.h"
#include "platform/vb/Interaction.h"
#include "platform/vb/Money.h"
#include "platform/vb/NumberText.h"
#include "platform/vb/NumberTextMessages.h"
#include "platform/vb/VbStrings.h"
#include "winbase/ModMainForms.h"
#include "winbase/ModSelection.h"
#include "winbase/WindowControls.h"

#include <QPointer>
#include <QTimer>
#include <cmath>

namespace tb {

using namespace forms;

namespace {
// Bounds an entered quantity in both directions: Save refuses anything beyond it, and the plus and
// minus steps do nothing once it is reached.
constexpr float kLimit = 10000;

// The box's number as typed, an empty box 0; false for a text that is no typed number, which the
// steps leave as it is (with the alert) and Save refuses.
bool BoxValue(const QString &text, double *v)
{
    *v = 0;
    return text.trimmed().isEmpty() || vb::ReadTypedNumber(text, v);
}

// A single-precision quantity in the typed form, at every digit it keeps: 2, 2.5, 0.1.
QString QtyText(float q) { return vb::TypedNumberText(vb::Variant(q)); }
} // namespace

frmROProductQty::frmROProductQty() : Form(QStringLiteral("frmROProductQty")) {}

void frmROProductQty::CreateControls()
{
    SetCaption(QStringLiteral("Repair Order Product Quantity"));
    SetClientSize(5520, 3420);
    AddHeaderBar(this, QStringLiteral("RO Edit Product"), 4200);

    AddProductLine(this, Label10, lblProductName, 1440, 3960);
    Label1 = CaptionLabel(this, QStringLiteral("Label1"), QStringLiteral("&Quantity"), 120, 1365, 1320);
    AddQtyStepper(this, txtQty, cmdQtyMinus, cmdQtyPlus, 1440, 1320, 2760, 3960, 1140, [this] { QtyIncrement(); },
                  [this] { QtyDecrement(); });
    // The buddy lets Alt+Q, from the ampersand in the caption, put the focus in the quantity box.
    Label1->setBuddy(txtQty);
    txtQty->SetMaxLength(10);
    MaskNumberBox(this, txtQty, NumberKeys::RealNegative);

    Label2 = Add<Label>(QStringLiteral("Label2"));
    Label2->SetCaption(QStringLiteral("Usage Location"));
    Label2->Move(120, 1845, 1320, 255);
    txtUseLocationID = Add<TextBox>(QStringLiteral("txtUseLocationID"));
    txtUseLocationID->Move(1440, 1800, 1200, 315);
    Label2->setBuddy(txtUseLocationID);
    txtUseLocationID->SetMaxLength(10);
    txtUseLocationID->LostFocus = [this] { ProcessUseLocation(txtUseLocationID->Text()); };
    txtUseLocationID->KeyDown = [this](int &k, int s) {
        if (k == vbKeyDown && s == vbAltMask) {
            k = 0;
            SelectUseLocationID();
        }
    };
    cmdLookupUseLocation = Add<CommandButton>(QStringLiteral("cmdLookupUseLocation"));
    cmdLookupUseLocation->SetCaption(QStringLiteral("Lookup"));
    cmdLookupUseLocation->SetToolTipText(QStringLiteral("Lookup a Usage Location"));
    cmdLookupUseLocation->Move(2760, 1770, 1140, 375);
    cmdLookupUseLocation->Click = [this] { SelectUseLocationID(); };
    lblUseLocationName = Add<Label>(QStringLiteral("lblUseLocationName"));
    lblUseLocationName->Move(1440, 2220, 3960, 255);

    cmdSave = Add<CommandButton>(QStringLiteral("cmdSave"));
    cmdSave->SetCaption(QStringLiteral("&Save"));
    cmdSave->SetToolTipText(QStringLiteral("Save your changes"));
    cmdSave->SetDefault(true);
    cmdSave->Move(2880, 2880, 1200, 375);
    cmdSave->Click = [this] { cmdSave_Click(); };
    cmdCancel = Add<CommandButton>(QStringLiteral("cmdCancel"));
    cmdCancel->SetCaption(QStringLiteral("E&xit"));
    cmdCancel->SetToolTipText(
        QStringLiteral("Close this window and lose any changes to the header (products are always saved)"));
    cmdCancel->SetCancel(true);
    cmdCancel->Move(4200, 2880, 1200, 375);
    cmdCancel->Click = [this] { cmdCancel_Click(); };

    // Chained pair by pair, which needs both widgets of a pair to exist, so this comes after the
    // last control is made.
    QWidget *order[] = {txtQty, cmdQtyMinus, cmdQtyPlus, txtUseLocationID, cmdLookupUseLocation, cmdSave, cmdCancel};
    for (size_t i = 1; i < std::size(order); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

void frmROProductQty::Form_Load()
{
    filled_ = false;
    CenterInMDI(this);
    SetFormHeader(this);
}

// The dialog can be activated again while it is still up. filled_ limits the filling to the first
// time, or a later activation would overwrite what the user has typed.
void frmROProductQty::Form_Activate()
{
    if (!filled_) Fill();
}

void frmROProductQty::Fill()
{
    filled_ = true;
    txtUseLocationID->SetMaxLength(10);
    lblProductName->SetCaption(ProductName);
    IgnoreErrors([&] { txtQty->SetText(QtyText(Qty)); });
    // Read back from the box, so it matches what the box really holds. ValidateItem and SaveItem
    // compare text with it, not numbers: with 2 shown, typing 2.0 counts as an entry, while going
    // to 3 and back to 2 does not.
    shownQty_ = txtQty->Text();
    IgnoreErrors([&] {
        txtUseLocationID->SetText(UseLocationID);
        QString id = UseLocationID;
        lblUseLocationName->SetCaption(id.trimmed().isEmpty() ? QString() : GetUseLocationName(id));
    });
    // Cleared for each showing, so a Save from an earlier one cannot pass for an answer to this
    // one.
    OKPressed = false;
    IgnoreErrors([&] {
        txtQty->SetFocus();
        txtQty->SetSelStart(0);
        txtQty->SetSelLength(txtQty->Text().size());
    });
}

// Clearing filled_ makes the next activation load the fields anew, although the form stays loaded
// with its old controls.
void frmROProductQty::HideDialog()
{
    filled_ = false;
    Hide();
}

// Closing the window without Save or Exit leaves OKPressed at the false that Fill gave it, so it
// counts as a cancel.
void frmROProductQty::Form_QueryUnload(int &Cancel, int UnloadMode)
{
    (void)Cancel;
    (void)UnloadMode;
    filled_ = false;
}

void frmROProductQty::cmdSave_Click()
{
    if (!ValidateItem(false)) return;
    if (!SaveItem(false)) return;
    OKPressed = true;
    HideDialog();
}

// Qty and UseLocationID need no restoring, because only SaveItem writes to them.
void frmROProductQty::cmdCancel_Click()
{
    OKPressed = false;
    HideDialog();
}

bool frmROProductQty::BoxNumber(float *v) const
{
    double typed = 0;
    const bool number = BoxValue(txtQty->Text(), &typed);
    *v = static_cast<float>(typed);
    return number;
}

bool frmROProductQty::ValidateItem(bool DoSound)
{
    // Becomes true only after the last check. A refusal returns from the lambda alone and an
    // exception goes to the handler below, so both leave it false and the dialog open.
    bool ok = false;
    Attempt(
        [&] {
            // The box keeps the focus, and its text is selected again after the message, so that
            // what is typed next replaces it.
            auto refuse = [&](const QString &message, int buttons, const QString &title) {
                txtQty->SetFocus();
                txtQty->selectAll();
                vb::MsgBox(message, buttons, title);
                txtQty->selectAll();
            };
            const QString text = txtQty->Text();
            // The line's quantity as the dialog showed it is no entry: it goes back unchanged,
            // whatever the limits on an entered one.
            const bool untouched = text == shownQty_ && !text.isEmpty();
            if (text.isEmpty()) {
                refuse(QStringLiteral("The quantity is blank.  If you want to delete this product from the repair "
                                      "order, enter a zero."),
                       vb::vbInformation, QStringLiteral("Invalid Information"));
                return;
            }
            double v = 0;
            // The whole text, in the typed form: "2,5", "1,250" and "1e20" are none, and the message
            // says to type a point.
            if (!untouched && !vb::ReadTypedNumber(text, &v)) {
                refuse(vb::NotANumberMessage(QStringLiteral("Quantity"), text), vb::vbInformation,
                       QStringLiteral("Invalid Information"));
                return;
            }
            // Zero passes, as the way to ask for the line's deletion; 0.005 is refused and 0.01 is
            // accepted.
            if (!untouched && ((v < 0 && v > -0.01) || (v > 0 && v < 0.01))) {
                refuse(QStringLiteral("Quantity entered must be >= 0.01 or <= -0.01."), vb::vbOKOnly, QString());
                return;
            }
            // Compared in single precision: 10000.0001 becomes exactly 10000 and passes, while
            // 10000.01 stays above the limit and is refused.
            if (!untouched && std::fabs(static_cast<float>(v)) > kLimit) {
                refuse(QStringLiteral("Quantity entered must be <= 10000 or >= -10000."), vb::vbOKOnly, QString());
                return;
            }
            const QString location = txtUseLocationID->Text().trimmed();
            // No location is a valid choice. Any other is looked up again here, because
            // ProcessUseLocation leaves an ID it has rejected in the box after its message.
            if (!location.isEmpty()) {
                QString id = txtUseLocationID->Text();
                if (GetUseLocationName(id).isEmpty()) {
                    txtUseLocationID->SetFocus();
                    vb::MsgBox(QStringLiteral("The usage location is not valid"), vb::vbInformation,
                               QStringLiteral("Invalid Information"));
                    return;
                }
            }
            ok = true;
        },
        [&](const QString &description) {
            ReportWindowFailure(this, QStringLiteral("Unable to validate RO Order Quantity - ") + description, DoSound);
        });
    return ok;
}

// An untouched quantity is not read back from its text, so Qty keeps the exact value it came with.
// The location is stored either way, trimmed, and a blank box clears it.
bool frmROProductQty::SaveItem(bool unused)
{
    (void)unused;
    double typed = 0;
    if (txtQty->Text() != shownQty_ && BoxValue(txtQty->Text(), &typed))
        IgnoreErrors([&] { Qty = vb::RoundQuantity(typed); });
    UseLocationID = txtUseLocationID->Text().trimmed();
    return true;
}

// A step only from a number Save takes: "2,5" stays as it is, with the alert.
void frmROProductQty::QtyDecrement()
{
    // An empty box counts as 0, so the first step down gives -1; at -10000 the text stays as it
    // is.
    float v = 0;
    if (!BoxNumber(&v)) return BadScanAlert(this);
    IgnoreErrors([&] {
        if (v > -kLimit) txtQty->SetText(QtyText(v - 1));
    });
}

void frmROProductQty::QtyIncrement()
{
    // Fractions are kept: 2.5 steps to 3.5. At 10000 the text stays as it is.
    float v = 0;
    if (!BoxNumber(&v)) return BadScanAlert(this);
    IgnoreErrors([&] {
        if (v < kLimit) txtQty->SetText(QtyText(v + 1));
    });
}

// Runs when the location box loses the focus and after a pick from the lookup, which relies on it
// to put the chosen ID into the box.
void frmROProductQty::ProcessUseLocation(const QString &NewUseLocationID)
{
    // Emptied before the blank check, so clearing the box also removes the name of the previous
    // location.
    lblUseLocationName->SetCaption(QString());
    QString id = NewUseLocationID.trimmed();
    if (id.isEmpty()) return;
    const QString name = GetUseLocationName(id);
    lblUseLocationName->SetCaption(name);
    // Written even when no name was found, so the user sees the ID that the message is about.
    txtUseLocationID->SetText(id);
    if (name.isEmpty()) {
        // Back to the box once the focus move that brought us here has ended.
        QPointer<TextBox> box = txtUseLocationID;
        // Passing this window as context drops the call if the window is destroyed first; the
        // QPointer covers the box in the same way.
        QTimer::singleShot(0, this, [box] {
            if (box) IgnoreErrors([&] { box->SetFocus(); });
        });
        vb::MsgBox(QStringLiteral("Invalid usage location ID."), vb::vbExclamation, QStringLiteral("Invalid Location"));
    }
}

void frmROProductQty::SelectUseLocationID()
{
    QString id;
    // Starts as true, so a selection that ends without reporting a choice changes nothing.
    bool cancelled = true;
    SelectUseLocation(id, cancelled, false);
    if (!cancelled) ProcessUseLocation(id);
}

} // namespace tb

#include "moc_frmROProductQty.cpp"
