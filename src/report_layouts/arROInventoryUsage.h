#pragma once
// What the repair orders of a period took from stock: one line per product (quantity and cost),
// every product ranked by its share of the period's usage, and the purchase orders awaiting
// receipt with their list and cost totals.
#include "report_layouts/ReportLayout.h"

namespace tb {

// One line per product: the hidden detail adds each repair-order line (Qty, Qty x its unit cost)
// into the product's totals, and the product's footer prints them.
class arROInventoryUsage : public arListing {
public:
    arROInventoryUsage() : arROInventoryUsage(false) {}

protected:
    explicit arROInventoryUsage(bool byVendor);
    void ActiveReport_ReportStart() override;
    void GroupHeader1_Format() override;
    void Detail_Format() override;
    void GroupFooter1_Format() override;
    void ReportFooter_Format() override;

private:
    bool byVendor_;
    vb::Currency productQty_, productCost_, totalQty_, totalCost_;
};

class arROInventoryUsageByVendor : public arROInventoryUsage {
public:
    arROInventoryUsageByVendor() : arROInventoryUsage(true) {}
};

// One line per product whose RptQtyUsed is above 0; the total counts every row of the query.
class arROInventoryUsagePercentage : public arListing {
public:
    arROInventoryUsagePercentage() : arROInventoryUsagePercentage(false) {}

protected:
    explicit arROInventoryUsagePercentage(bool byVendor);
    void ActiveReport_ReportStart() override;
    void Detail_Format() override;
    void ReportFooter_Format() override;

private:
    bool byVendor_;
    vb::Currency totalQty_;
};

class arROInventoryUsagePercentageByVendor : public arROInventoryUsagePercentage {
public:
    arROInventoryUsagePercentageByVendor() : arROInventoryUsagePercentage(true) {}
};

// One line per open purchase order; one without lines has empty amounts and adds nothing.
class arPOOpen : public arListing {
public:
    arPOOpen();

protected:
    void ActiveReport_ReportStart() override;
    void Detail_Format() override;
    void ReportFooter_Format() override;

private:
    vb::Currency totalList_, totalCost_;
};

} // namespace tb
