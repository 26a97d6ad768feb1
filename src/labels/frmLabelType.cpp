/*
 * Asks which kind of label to print and carries the answer in LabelType both ways: loading turns
 * it into the preselected option, and Continue turns the chosen option back into it.
 */
#include "labels/frmLabelType.h"

namespace tb {

using namespace forms;

frmLabelType::frmLabelType() : Form(QStringLiteral("frmLabelType")) {}

void frmLabelType::CreateControls()
{
    SetCaption(QStringLiteral("Product Label Type"));
    SetClientSize(5400, 2640);
    AddHeaderBar(this, QStringLiteral("Product Label Type"), 3600);
    OptCabinet = Add<OptionButton>(QStringLiteral("OptCabinet"));
    OptCabinet->SetCaption(QStringLiteral("Print Ca&binet Labels"));
    OptCabinet->Move(600, 960, 4200, 315);
    OptOther = Add<OptionButton>(QStringLiteral("OptOther"));
    OptOther->SetCaption(QStringLiteral("Print Other Custom &Sized Labels"));
    OptOther->Move(600, 1380, 4200, 315);
    cmdContinue = Add<CommandButton>(QStringLiteral("cmdContinue"));
    cmdContinue->SetCaption(QStringLiteral("Con&tinue >"));
    cmdContinue->SetToolTipText(QStringLiteral("Save your changes"));
    cmdContinue->Move(2520, 2040, 1320, 375);
    cmdContinue->Click = [this] { cmdContinue_Click(); };
    cmdCancel = Add<CommandButton>(QStringLiteral("cmdCancel"));
    cmdCancel->SetCaption(QStringLiteral("E&xit"));
    cmdCancel->SetToolTipText(
        QStringLiteral("Close this window and lose any changes to the header (products are always saved)"));
    cmdCancel->Move(3960, 2040, 1320, 375);
    cmdCancel->Click = [this] { cmdCancel_Click(); };
}

void frmLabelType::Form_Load()
{
    CenterInMDI(this);
    SetFormHeader(this);
    // LabelType must be set before this runs; any value but 0 selects the second option, so a 2
    // comes back from Continue as 1.
    if (LabelType != 0) OptOther->SetValue(true);
    else OptCabinet->SetValue(true);
}

void frmLabelType::cmdContinue_Click()
{
    OKPressed = true;
    // With neither option on, LabelType keeps its earlier value.
    if (OptCabinet->Value()) LabelType = 0;
    else if (OptOther->Value()) LabelType = 1;
    Hide();
}

void frmLabelType::cmdCancel_Click()
{
    // LabelType stays as it was even if another option was clicked, so only OKPressed tells the
    // caller that the question was cancelled.
    OKPressed = false;
    Hide();
}

} // namespace tb

#include "moc_frmLabelType.cpp"
