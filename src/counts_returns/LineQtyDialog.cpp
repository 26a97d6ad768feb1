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
#include "winbase/WindowControls.h"


namespace tb {

using namespace forms;

namespace {
// The button and arrow keys stop at this quantity; a larger one may still be typed.
constexpr double kStepLimit = 999;

QString NumberText(double v) { return QString::number(v, 'g', 15); }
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
    IgnoreErrors([&] { txtQty->SetText(NumberText(Qty.ToDouble())); });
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

// The box's number as typed; the arrow keys step a box that holds no number from its leading
// number.
double LineQtyDialog::BoxNumber() const
{
    double v = 0;
    if (vb::ReadTypedNumber(txtQty->Text(), &v)) return v;
    return vb::LeadingNumber(txtQty->Text(), &v) ? v : 0.0;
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
            if (!hasComment_ && text.isEmpty()) {
                txtQty->SetFocus();
                vb::MsgBox(QStringLiteral("The quantity is blank.  If you want to delete this product from the list, "
                                          "enter a zero."),
                           vb::vbInformation, QStringLiteral("Invalid Information"));
                return;
            }
            // The whole text, in the typed form: "2,5", "1,250" and "1e20" are none, and the message
            // says to type a point.
            const QString field = QString(qtyCaption_).remove(QLatin1Char('&'));
            double typed = 0;
            const bool number = vb::ReadTypedNumber(text, &typed);
            if (!number || typed < 0) {
                txtQty->SetFocus();
                vb::MsgBox(number || text.trimmed().isEmpty() ? QStringLiteral("The quantity must be 0 or a positive number.")
                                                              : vb::NotANumberMessage(field, text),
                           vb::vbInformation, QStringLiteral("Invalid Information"));
                return;
            }
            // A quantity the list's Single column cannot hold to the hundredth is refused, not
            // saved as another number.
            if (!vb::QuantityFits(BoxNumber())) {
                txtQty->SetFocus();
                vb::MsgBox(vb::TooLargeMessage(field, text, vb::kQuantityLimit), vb::vbExclamation,
                           QStringLiteral("Invalid Information"));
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
    // To hundredths on the typed digits, held exactly (99999.99 stays 99999.99, not its Single).
    IgnoreErrors([&] { Qty = vb::Extend(BoxNumber(), vb::Currency::FromInt(1), 2); });
    if (txtComment) Comment = txtComment->Text().trimmed();
    return true;
}

void LineQtyDialog::QtyIncrement()
{
    IgnoreErrors([&] {
        const double v = BoxNumber();
        if (v < kStepLimit) txtQty->SetText(NumberText(v + 1));
    });
}

void LineQtyDialog::QtyDecrement()
{
    IgnoreErrors([&] {
        const double v = BoxNumber();
        if (v > 0) txtQty->SetText(NumberText(v - 1));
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
