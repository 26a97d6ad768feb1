#pragma once
// The product label: barcode, item number, name and price stacked in the left column, the second
// barcode and reference ID beside them, the picture at the right edge, the usage line below.
#include "labels/arLabelBase.h"

namespace tb {

class arProductLabel : public arLabelBase {
public:
    arProductLabel();

protected:
    QStringList FieldNames() const override;
    void MarkNoUsage(bool noUsage) override;
    void Detail_BeforePrint() override;
    void ActiveReport_ReportEnd() override;
};

// The cabinet bin label: item number under the usage line, reference ID, pack size beside the
// two barcodes, price, a large X for a product without usage, picture, name across the bottom.
class arProductCabinetLabel : public arLabelBase {
public:
    arProductCabinetLabel();
    reporting::TextBox *fldPackSize = nullptr, *fldNoUsage = nullptr;

protected:
    QStringList FieldNames() const override;
    void FetchOwn(dao::Recordset &rs) override;
    void MarkNoUsage(bool noUsage) override;
};

} // namespace tb
