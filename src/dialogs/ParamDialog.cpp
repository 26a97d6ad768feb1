/*
 * Builds the small parameter dialogs on one frame: ParamDialog makes the header bar and the two
 * buttons, then calls the subclass's CreateValueControls, which adds its own controls and places
 * the buttons through LayOut. Activation copies the value members into the controls, and Select
 * hands over to Save. Exit and the close box set Cancel and hide the window rather than unload it,
 * so the caller can still read the members. OptionDialog ties three option buttons to three codes,
 * and its subclasses hold the flag behind Flag and SetFlag.
 */
#include "dialogs/ParamDialog.h"

#include "platform/forms/Controls.h"
#include "platform/vb/ErrorText.h"

namespace tb {

using namespace forms;

ParamDialog::ParamDialog(const QString &name, const QString &caption, const QString &header)
    : Form(name), caption_(caption), header_(header)
{
}

void ParamDialog::CreateControls()
{
    SetCaption(caption_);
    AddHeaderBar(this, header_, 4200);
    cmdSave = Add<CommandButton>(QStringLiteral("cmdSave"));
    cmdSave->SetCaption(QStringLiteral("&Select"));
    cmdSave->SetDefault(true);
    cmdSave->Click = [this] { Save(); };
    cmdCancel = Add<CommandButton>(QStringLiteral("cmdCancel"));
    cmdCancel->SetCaption(QStringLiteral("E&xit"));
    cmdCancel->SetToolTipText(QStringLiteral("Cancel report processing"));
    cmdCancel->SetCancel(true);
    cmdCancel->Click = [this] {
        Cancel = true;
        Hide();
    };
    // Must follow the creation of both buttons, since LayOut moves them.
    CreateValueControls();
}

void ParamDialog::LayOut(int clientWidth, int buttonsTop, bool dateTips)
{
    SetClientSize(clientWidth, buttonsTop + 600);
    // The heading takes the bar's width beside the icon, so a long one is not cut off.
    lblCaption->SetWidth(clientWidth - 780);
    // For OptionDialog's 5040 by 2280, Select runs from 2160 to 3420 and Exit from 3540 to 4800,
    // which leaves 240 at the right edge.
    cmdSave->Move(clientWidth - 2880, buttonsTop, 1260, 420);
    cmdCancel->Move(clientWidth - 1500, buttonsTop, 1260, 420);
    if (dateTips) cmdSave->SetToolTipText(QStringLiteral("Use the Start and End dates indicated"));
}

void ParamDialog::Form_Load()
{
    CenterInMDI(this);
    SetFormHeader(this);
}

void ParamDialog::Form_Activate()
{
    // Done here and not in Form_Load, because the caller sets the members after loading the
    // window.
    ShowValues();
    IgnoreErrors([&] { cmdSave->setFocus(); });
}

// The close box leaves as Exit does: the report is not run.
void ParamDialog::Form_QueryUnload(int &CancelUnload, int UnloadMode)
{
    if (UnloadMode == vbFormControlMenu) {
        // Refuses the unload, so the hidden window keeps its values for the caller. Unloads for
        // other reasons go ahead.
        CancelUnload = 1;
        Cancel = true;
        Hide();
    }
}

OptionDialog::OptionDialog(const QString &name, const QString &caption, const std::array<const char *, 3> &optionNames,
                           const std::array<const char *, 3> &captions, const std::array<int, 3> &codes)
    : ParamDialog(name, caption, caption), names_(optionNames), captions_(captions), codes_(codes)
{
}

void OptionDialog::CreateValueControls()
{
    for (int i = 0; i < 3; ++i) {
        options_[i] = Add<OptionButton>(QString::fromLatin1(names_[i]));
        options_[i]->SetCaption(QString::fromLatin1(captions_[i]));
        // The tops are 960, 1360 and 1760; the last option ends at 2075, above the buttons at
        // 2280.
        options_[i]->Move(480, 960 + i * 400, 4200, 315);
    }
    LayOut(5040, 2280, false);
}

void OptionDialog::ShowValues()
{
    // Option 0 is the fallback, so the loop tests only the other two. With the codes 1, -1, 0 a
    // flag of 0 picks option 2.
    int pick = 0;
    for (int i = 1; i < 3; ++i)
        if (Flag() == codes_[i]) pick = i;
    IgnoreErrors([&] { options_[pick]->SetValue(true); });
}

void OptionDialog::SaveSelection()
{
    // Exit only sets Cancel, so a window used again needs it cleared here.
    Cancel = false;
    for (int i = 0; i < 3; ++i)
        if (options_[i]->Value()) SetFlag(codes_[i]);
    Hide();
}

frmSelectStatus::frmSelectStatus()
    : OptionDialog(QStringLiteral("frmSelectStatus"), QStringLiteral("Select Status"), {"OptBoth", "optActive", "optInactive"},
                   {"Both Active and Inactive", "Active Only", "Inactive Only"}, {0, 1, 2})
{
}
void frmSelectStatus::CreateValueControls()
{
    // The base call creates the options; before it, Option(i) returns null.
    OptionDialog::CreateValueControls();
    OptBoth = Option(0), optActive = Option(1), optInactive = Option(2);
}

frmSelectIncluded::frmSelectIncluded()
    : OptionDialog(QStringLiteral("frmSelectIncluded"), QStringLiteral("Select Included"),
                   {"OptBoth", "optIncluded", "optNotIncluded"},
                   {"Both Included and Not-Included", "Included Only", "Not-Included Only"}, {0, 1, 2})
{
}
void frmSelectIncluded::CreateValueControls()
{
    OptionDialog::CreateValueControls();
    OptBoth = Option(0), optIncluded = Option(1), optNotIncluded = Option(2);
}

frmSelectQty::frmSelectQty()
    : OptionDialog(QStringLiteral("frmSelectQty"), QStringLiteral("Select Quantity"), {"OptBoth", "optPosOnly", "optNegOnly"},
                   {"All Non-Zero Qty's", "Positive Qty's Only", "Negative Qty's Only"}, {0, 1, 2})
{
}
void frmSelectQty::CreateValueControls()
{
    OptionDialog::CreateValueControls();
    OptBoth = Option(0), optPosOnly = Option(1), optNegOnly = Option(2);
}

// Unlike in the other flag dialogs, 0 does not stand for both here but for Non-Billable Only.
frmSelectBillable::frmSelectBillable()
    : OptionDialog(QStringLiteral("frmSelectBillable"), QStringLiteral("Select Billable"),
                   {"optBoth", "OptBillable", "optNonBillable"},
                   {"Both Billable and Non-Billable", "Billable Only", "Non-Billable Only"}, {1, -1, 0})
{
}
void frmSelectBillable::CreateValueControls()
{
    OptionDialog::CreateValueControls();
    optBoth = Option(0), OptBillable = Option(1), optNonBillable = Option(2);
}
void frmSelectBillable::ShowValues()
{
    // Set before the base call, which reads it through Flag and so picks option 1. A value set by
    // the caller is replaced.
    billableFlag = -1;
    OptionDialog::ShowValues();
}

} // namespace tb

#include "moc_ParamDialog.cpp"
