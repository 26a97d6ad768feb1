#include "labels/frmLabelCabinetSetup.h"

#include "labels/arProductLabel.h"

namespace tb {

using namespace forms;

frmLabelCabinetSetup::frmLabelCabinetSetup() : frmLabelSetup(QStringLiteral("frmLabelCabinetSetup")) {}

std::unique_ptr<arLabelBase> frmLabelCabinetSetup::CreateLayout() const
{
    return std::make_unique<arProductCabinetLabel>();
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
