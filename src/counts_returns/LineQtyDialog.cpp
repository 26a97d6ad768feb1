#include "counts_returns/LineQtyDialog.h"

#include "core/ErrorTrap.h"
#include "core/ModMain.h"
#include "core/ModScanCommand.h"
#include "core/zModGeneral.h"
#include "core/zModLog.h"
#include "platform/forms/Controls.h"
#include "platform/forms/KeyCodes.h"
#include "platform/vb/ErrorText.h"
#include "platform/vb/Interaction.h"
#include "platform/vb/Money.h"
#include "platform/vb/NumberText.h"
#include "platform/vb/NumberTextMessages.h"
#include "winbase/ModMainForms.h"
#include "winbase/WindowControls.h"


namespace tb {

using namespace forms;

namespace {
// The button and arrow keys stop at this quantity; a larger one may still be typed.
constexpr double kStepLimit = 999;

// The line's quantity at every digit it holds (no exponent, no rounding to fifteen digits).
QString NumberText(vb::Currency v) { return vb::TypedNumberText(vb::Variant(v)); }
// The most a line's quantity holds (it is kept as Currency, at hundredths), as the message says it.
const QString kLineQtyLimit = QStringLiteral("922 337 203 685 477.58, the most a line's quantity holds");
} // namespace

LineQtyDialog::LineQtyDialog(const QString &name, const QString &caption, const QString &header,
                             const QString &qtyCaption, const QString &validateWord, bool hasComment)
    : Form(name), caption_(caption), header_(header), qtyCaption_(qtyCaption), validateWord_(validateWord),
      hasComment_(hasComment)
{
}

void LineQtyDialog::CreateControls()
{
    SetCaption(caption_);
    const int height = hasComment_ ? 3300 : 2820;
    SetClientSize(6000, height);
    AddHeaderBar(this, header_, 4680);

    AddProductLine(this, Label10, lblProductName, 1560, 4320);
    lblQty = CaptionLabel(this, QStringLiteral("lblQty"), qtyCaption_, 120, 1365, 1440);
    AddQtyStepper(this, txtQty, cmdQtyMinus, cmdQtyPlus, 1560, 1320, 2880, 4320, 1320, [this] { QtyIncrement(); },
                  [this] { QtyDecrement(); });
    lblQty->setBuddy(txtQty);
    MaskNumberBox(this, txtQty, NumberKeys::Real);

    int top = 1800;
    if (hasComment_) {
        lblComment = Add<Label>(QStringLiteral("lblComment"));
        lblComment->SetCaption(QStringLiteral("Comment"));
        lblComment->Move(120, top + 45, 1440, 255);
        txtComment = Add<TextBox>(QStringLiteral("txtComment"));
        txtComment->Move(1560, top, 4080, 315);
        lblComment->setBuddy(txtComment);
        top += 480;
    }
    top += 180;
    cmdSave = Add<CommandButton>(QStringLiteral("cmdSave"));
    cmdSave->SetCaption(QStringLiteral("&Save"));
    cmdSave->SetToolTipText(QStringLiteral("Save your changes"));
    cmdSave->SetDefault(true);
    cmdSave->Move(3000, top, 1320, 375);
    cmdSave->Click = [this] { cmdSave_Click(); };
    cmdCancel = Add<CommandButton>(QStringLiteral("cmdCancel"));
    cmdCancel->SetCaption(QStringLiteral("E&xit"));
    cmdCancel->SetToolTipText(QStringLiteral("Close this window without changing the line"));
    cmdCancel->SetCancel(true);
    cmdCancel->Move(4440, top, 1320, 375);
    cmdCancel->Click = [this] { cmdCancel_Click(); };

    std::vector<QWidget *> order = {txtQty, cmdQtyMinus, cmdQtyPlus};
    if (txtComment) order.push_back(txtComment);
    order.push_back(cmdSave);
    order.push_back(cmdCancel);
    for (size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

void LineQtyDialog::Form_Load()
{
    CenterInMDI(this);
    SetFormHeader(this);
}

void LineQtyDialog::Form_Activate()
{
    lblProductName->SetCaption(ProductName);
    IgnoreErrors([&] { txtQty->SetText(NumberText(Qty)); });
    shownQty_ = txtQty->Text();
    if (txtComment) txtComment->SetText(Comment);
    OKPressed = false;
    IgnoreErrors([&] {
        txtQty->SetFocus();
        txtQty->SetSelStart(0);
        txtQty->SetSelLength(txtQty->Text().size());
    });
}

// The close box ends the dialog as Exit does: hidden, not unloaded, so the caller reads OKPressed.
void LineQtyDialog::Form_QueryUnload(int &Cancel, int UnloadMode)
{
    if (UnloadMode != vbFormControlMenu) return;
    Cancel = 1;
    cmdCancel_Click();
}

void LineQtyDialog::cmdSave_Click()
{
    if (!ValidateItem(false)) return;
    if (!SaveItem(false)) return;
    OKPressed = true;
    Hide();
}

void LineQtyDialog::cmdCancel_Click()
{
    OKPressed = false;
    Hide();
}

// The box's number as typed, an empty box 0; false for a text that is no typed number, which the
// steps leave as it is (with the alert) and the save refuses.
bool LineQtyDialog::BoxNumber(double *v) const
{
    *v = 0;
    return txtQty->Text().trimmed().isEmpty() || vb::ReadTypedNumber(txtQty->Text(), v);
}

void LineQtyDialog::RefuseQty(const QString &message, int icon)
{
    txtQty->SetFocus();
    vb::MsgBox(message, icon, QStringLiteral("Invalid Information"));
    // The refused text selected, so that what is typed next replaces it.
    IgnoreErrors([&] { txtQty->selectAll(); });
}

bool LineQtyDialog::ValidateItem(bool DoSound)
{
    bool ok = false;
    Attempt(
        [&] {
            if (txtComment) {
                const QString safe = SQLSafe(txtComment->Text()).trimmed();
                if (safe != txtComment->Text()) txtComment->SetText(safe);
            }
            const QString text = txtQty->Text();
            // The quantity as the dialog showed it is the line's own: it goes back unchanged.
            if (text == shownQty_ && !text.isEmpty()) {
                ok = true;
                return;
            }
            if (!hasComment_ && text.isEmpty()) {
                RefuseQty(QStringLiteral("The quantity is blank.  If you want to delete this product from the list, "
                                         "enter a zero."),
                          vb::vbInformation);
                return;
            }
            // The whole text, in the typed form: "2,5", "1,250" and "1e20" are none, and the message
            // says to type a point.
            const QString field = QString(qtyCaption_).remove(QLatin1Char('&'));
            double typed = 0;
            const bool number = vb::ReadTypedNumber(text, &typed);
            if (!number || typed < 0) {
                RefuseQty(number || text.trimmed().isEmpty()
                              ? QStringLiteral("The quantity must be 0 or a positive number.")
                              : vb::NotANumberMessage(field, text),
                          vb::vbInformation);
                return;
            }
            // Only what the line cannot hold is refused (its quantity is kept as Currency), never
            // saved as another number.
            const bool fits = IgnoreErrorsOr(false, [&] {
                vb::MoneyOfText(text.trimmed(), 2);
                return true;
            });
            if (!fits) {
                RefuseQty(vb::TooLargeMessage(field, text, kLineQtyLimit), vb::vbExclamation);
                return;
            }
            ok = true;
        },
        [&](const QString &description) {
            ReportWindowFailure(this, QStringLiteral("Unable to validate ") + validateWord_ + QStringLiteral(" - ") + description,
                                DoSound);
        });
    return ok;
}

bool LineQtyDialog::SaveItem(bool DoSound)
{
    (void)DoSound;
    // To hundredths on the typed digits, held exactly (1234567.25 stays 1234567.25, not its Single's
    // seven printed digits).
    double typed = 0;
    if (txtQty->Text() != shownQty_ && BoxNumber(&typed))
        IgnoreErrors([&] { Qty = vb::MoneyOfText(txtQty->Text().trimmed(), 2); });
    if (txtComment) Comment = txtComment->Text().trimmed();
    return true;
}

// A step only from a number the save takes: "2,5" stays as it is, with the alert.
void LineQtyDialog::QtyIncrement()
{
    double v = 0;
    if (!BoxNumber(&v)) return BadScanAlert(this);
    IgnoreErrors([&] {
        if (v < kStepLimit) txtQty->SetText(vb::TypedNumberText(vb::Variant(v + 1)));
    });
}

void LineQtyDialog::QtyDecrement()
{
    double v = 0;
    if (!BoxNumber(&v)) return BadScanAlert(this);
    IgnoreErrors([&] {
        if (v > 0) txtQty->SetText(vb::TypedNumberText(vb::Variant(v - 1)));
    });
}

frmPhysicalProductQty::frmPhysicalProductQty()
    : LineQtyDialog(QStringLiteral("frmPhysicalProductQty"), QStringLiteral("Physical Product Quantity"),
                    QStringLiteral("Physical Quantity"), QStringLiteral("&Quantity"), QStringLiteral("Physical Quantity"),
                    true)
{
}

frmReturnToVendorProductQty::frmReturnToVendorProductQty()
    : LineQtyDialog(QStringLiteral("frmReturnToVendorProductQty"), QStringLiteral("Return Product Quantity"),
                    QStringLiteral("Return to Vendor Quantity"), QStringLiteral("Unit &Quantity"),
                    QStringLiteral("Return to Vendor Quantity"), false)
{
}

} // namespace tb

#include "moc_LineQtyDialog.cpp"
