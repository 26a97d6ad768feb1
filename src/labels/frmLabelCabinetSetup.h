#pragma once
// The cabinet label set-up window: the label set-up on the cabinet's one stock, with the stock,
// most measurements, the orientation and the font size out of the user's reach, and the cabinet
// label layout.
#include "labels/frmLabelSetup.h"

namespace tb {

class frmLabelCabinetSetup : public frmLabelSetup {
    Q_OBJECT
public:
    frmLabelCabinetSetup();

protected:
    QString Title() const override { return QStringLiteral("Cabinet Label Setup"); }
    QString ExpectedType() const override { return QStringLiteral("productcabinetlabel"); }
    std::unique_ptr<arLabelBase> CreateLayout() const override;
    void AdaptLayout(arLabelBase &layout) const override;
    void CreateControls() override;
};

} // namespace tb
