#pragma once
// What the stock on hand is worth: one line per product (quantity, cost, quantity x cost) with the
// report's totals, sorted by product ID, for one vendor, or split into included and not-included
// products with a subtotal each.
#include "report_layouts/ReportLayout.h"

namespace tb {

class arInventoryValuation : public arListing {
public:
    enum class Kind { ByProductID, ByVendor, ByIncluded };
    explicit arInventoryValuation(Kind kind);

protected:
    void ActiveReport_ReportStart() override;
    void GroupHeader1_Format() override;
    void Detail_Format() override;
    void GroupFooter1_Format() override;
    void ReportFooter_Format() override;

private:
    Kind kind_;
    vb::Currency totalQty_, totalExtended_, groupQty_, groupExtended_;
};

class arInventoryValuationByProductID : public arInventoryValuation {
public:
    arInventoryValuationByProductID() : arInventoryValuation(Kind::ByProductID) {}
};
class arInventoryValuationByVendor : public arInventoryValuation {
public:
    arInventoryValuationByVendor() : arInventoryValuation(Kind::ByVendor) {}
};
class arInventoryValuationByIncluded : public arInventoryValuation {
public:
    arInventoryValuationByIncluded() : arInventoryValuation(Kind::ByIncluded) {}
};

// Included as the reports read it: only a true value counts, a null is false.
bool IsIncluded(const vb::Variant &included);

} // namespace tb
