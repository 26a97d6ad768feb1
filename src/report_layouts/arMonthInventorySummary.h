#pragma once
// How each product's stock moved in one month: the starting figures of the month's on-hand
// snapshot, the repair-order usage, purchase-order receipts (returns included) and physical
// adjustments of the month, and the ending figures, each as quantity and value; included and
// not-included products with their subtotals, and the grand totals.
#include "report_layouts/ReportLayout.h"

#include <QDateTime>
#include <array>

namespace tb {

class arMonthInventorySummary : public arListing {
public:
    // The month, set by the print procedure after every bind.
    QDateTime DateStart, DateEnd;

protected:
    explicit arMonthInventorySummary(bool byVendor);
    void ActiveReport_ReportStart() override;
    void GroupHeader1_Format() override;
    void Detail_Format() override;
    void GroupFooter1_Format() override;
    void ReportFooter_Format() override;
    // A lookup that failed has told the user already: the run ends without a second box.
    void ActiveReport_Error(int Number, const QString &Description, int Scode, const QString &Source,
                            const QString &HelpFile, int HelpContext, bool &CancelDisplay) override;

private:
    // Starting, RO, PO, physical, ending.
    struct Sums {
        std::array<vb::Currency, 5> qty{}, value{};
    };
    void Show(const Sums &sums, const char *qtySuffix, const char *valueSuffix);
    bool byVendor_;
    bool lookupFailed_ = false;
    Sums group_, total_;
};

class arMonthInventorySummaryByIncluded : public arMonthInventorySummary {
public:
    arMonthInventorySummaryByIncluded() : arMonthInventorySummary(false) {}
};
class arMonthInventorySummaryByVendor : public arMonthInventorySummary {
public:
    arMonthInventorySummaryByVendor() : arMonthInventorySummary(true) {}
};

} // namespace tb
