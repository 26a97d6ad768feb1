#pragma once
// The repair-order profit listings: the printed bills of a period by repair-order ID or by print
// date, and the open repair orders, each line with its list and cost sums and its margin, and the
// totals with the margin of the totals; and one vendor's products on the bills of a period, billable
// lines apart from non-billable ones, with their net profit.
#include "report_layouts/ReportLayout.h"

namespace tb {

// The margin on list value: (list - cost) / list x 100 as a whole number with " %", or "N/A"
// when the list value is empty or not above 0. An empty cost counts as 0.
QString ProfitText(const vb::Variant &list, const vb::Variant &cost);

class arROProfit : public arListing {
public:
    enum class Kind { ByID, ByDate, Open };
    explicit arROProfit(Kind kind);

protected:
    void ActiveReport_ReportStart() override;
    void Detail_Format() override;
    void ReportFooter_Format() override;

private:
    vb::Currency totalList_, totalCost_;
};

class arROProfitByID : public arROProfit {
public:
    arROProfitByID() : arROProfit(Kind::ByID) {}
};
class arROProfitByDate : public arROProfit {
public:
    arROProfitByDate() : arROProfit(Kind::ByDate) {}
};
class arROOpen : public arROProfit {
public:
    arROOpen() : arROProfit(Kind::Open) {}
};

// One row per product and billable flag; a keyless group whose footer holds the billable and the
// non-billable subtotals, printed only when the selection line covers both kinds (it has no
// "Only"). The title names the vendor of the first row.
class arROProfitByVendorDetail : public arListing {
public:
    arROProfitByVendorDetail();

protected:
    void ActiveReport_ReportStart() override;
    void Detail_Format() override;
    void GroupFooter1_Format() override;
    void ReportFooter_Format() override;

private:
    struct Sums {
        vb::Currency list, cost, net;
    };
    Sums billable_, nonBillable_;
};

} // namespace tb
