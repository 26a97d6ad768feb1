#include "labels/frmLabelCabinetSetup.h"

#include "labels/arProductLabel.h"

#include <algorithm>

namespace tb {

using namespace forms;

frmLabelCabinetSetup::frmLabelCabinetSetup() : frmLabelSetup(QStringLiteral("frmLabelCabinetSetup")) {}

std::unique_ptr<arLabelBase> frmLabelCabinetSetup::CreateLayout() const
{
    return std::make_unique<arProductCabinetLabel>();
}

// The texts keep their design sizes; the two codes take the label's width right of the text
// column (the item number and reference ID end at 1800 twips), so that a longer code still gets
// a module a printer prints whole.
void frmLabelCabinetSetup::AdaptLayout(arLabelBase &layout) const
{
    constexpr double kTextColumnEnd = 1800;
    const double width = std::max(0.0, static_cast<double>(layout.LabelWidth) - 90 - kTextColumnEnd);
    for (reporting::Barcode *code : {layout.fldCode, layout.fldCode2}) {
        code->SetLeft(kTextColumnEnd);
        code->SetWidth(width);
    }
}

void frmLabelCabinetSetup::CreateControls()
{
    frmLabelSetup::CreateControls();
    cmbStyle->SetEnabled(false);
    for (int i : {1, 3, 4, 5, 6, 7}) {
        txtValue[i]->SetEnabled(false);
        txtValue[i]->SetBackColor(SystemButtonFace());
    }
    fraOrientation->SetVisible(false);
    lblFont->SetVisible(false);
    cmbFont->SetVisible(false);
    chkPicture->SetValue(1);
    chkColorLine->SetValue(1);
}

} // namespace tb

#include "moc_frmLabelCabinetSetup.cpp"
