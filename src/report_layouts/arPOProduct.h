#pragma once
// What was bought in a period: one line per product with its quantity, summed unit costs and
// extended cost (arPOProdPurchase), and every purchase-order line by order with its extended cost
// and list (arPOProdDetail). Line amounts are rounded to cents before they are added.
#include "report_layouts/ReportLayout.h"

namespace tb {

class arPOProdPurchase : public arListing {
public:
    arPOProdPurchase();

protected:
    void ActiveReport_ReportStart() override;
    void GroupHeader1_Format() override;
    void Detail_Format() override;
    void GroupFooter1_Format() override;
    void ReportFooter_Format() override;

private:
    vb::Currency productQty_, productCost_, productExtended_, totalQty_, totalCost_, totalExtended_;
};

class arPOProdDetail : public arListing {
public:
    arPOProdDetail();

protected:
    void ActiveReport_ReportStart() override;
    void GroupHeader1_Format() override;
    void Detail_Format() override;
    void GroupFooter1_Format() override;
    void ReportFooter_Format() override;

private:
    vb::Currency orderCost_, orderList_, totalCost_, totalList_;
};

} // namespace tb
