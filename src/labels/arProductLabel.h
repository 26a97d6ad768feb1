#pragma once
// The product label: barcode, item number, name and price stacked in the left column, the second
// barcode and reference ID beside them, the picture at the right edge, the usage line below. Long
// texts wrap where they grow; what the label's height cannot hold is left off it (arLabelBase).
#include "labels/arLabelBase.h"

namespace tb {

class arProductLabel : public arLabelBase {
public:
    arProductLabel();

protected:
    QStringList FieldNames() const override;
    void MarkNoUsage(bool noUsage) override;
    void Detail_BeforePrint() override;
};

// The cabinet bin label: item number under the usage line, reference ID, pack size and price
// stacked in the left column beside the two barcodes, a large X for a product without usage under
// the barcodes, picture, name across the bottom of the label. Long texts wrap where they grow, and
// the column and the name keep to the label's height and width.
class arProductCabinetLabel : public arLabelBase {
public:
    arProductCabinetLabel();
    reporting::TextBox *fldPackSize = nullptr, *fldNoUsage = nullptr;

protected:
    QStringList FieldNames() const override;
    void FetchOwn(dao::Recordset &rs) override;
    void MarkNoUsage(bool noUsage) override;
    void Detail_BeforePrint() override;
    QString FieldCaption(const reporting::TextBox *box) const override;

private:
    static constexpr double kCodeTop = 90, kCode2Top = 450;
};

} // namespace tb
