#pragma once
// The purchase order sent to a vendor: the order's header with the shop, the vendor's address
// and the order's ID, date, technician and status (arPurchaseOrderStd), and its lines with their
// extended cost and the order total (arPurchaseItemsStd, the master's sub-report).
#include "report_layouts/ReportLayout.h"

namespace tb {

class arPurchaseItemsStd : public arDocumentItems {
public:
    arPurchaseItemsStd();

protected:
    vb::Currency Extended() const override;
};

class arPurchaseOrderStd : public arDocumentMaster {
public:
    arPurchaseOrderStd();

protected:
    void KeepKey() override;
    QString Key() const override { return poID_; }
    QString VendorID() const override;
    bool VendorIDLine() const override { return true; }
    QString LineQuery() const override;
    dao::Params LineParameters() const override { return {poID_}; }

private:
    QString poID_;
};

} // namespace tb
