#pragma once
// What each technician took from stock onto repair orders: the summary (lines, list and cost per
// technician) and the three quantity layouts (quantity, summed unit costs and extended cost per
// technician, repair order and product). The detail band never prints: each row only adds into
// the totals of every level, and the group footers and the report footer print them.
#include "report_layouts/ReportLayout.h"

#include <array>

namespace tb {

// A quantity as a plain number: no separators, only the decimals it has ("3", "2.5", "-1.25").
QString PlainNumber(vb::Currency value);

class arROTechUsage : public arListing {
public:
    enum class Kind { Summary, SummaryByROID, Detail, DetailByROID };
    explicit arROTechUsage(Kind kind);

protected:
    void ActiveReport_ReportStart() override;
    void Detail_Format() override;
    void GroupHeader1_Format() override { Start(1); }
    void GroupHeader2_Format() override { Start(2); }
    void GroupHeader3_Format() override { Start(3); }
    void GroupFooter1_Format() override { Show(1); }
    void GroupFooter2_Format() override { Show(2); }
    void GroupFooter3_Format() override { Show(3); }
    void ReportFooter_Format() override { Show(0); }

private:
    // The summary keeps count, list and cost (line amounts); the quantity layouts keep qty, cost
    // (the unit costs added once per line) and extended (line amounts).
    struct Totals {
        int32_t count = 0;
        vb::Currency qty, list, cost, extended;
    };
    // Index 0 the report, 1..3 the groups by their section number.
    void Start(int level);
    void Show(int level);
    Kind kind_;
    std::array<Totals, 4> totals_{};
    std::array<bool, 4> used_{};
    std::array<QString, 4> prefix_;        // the text boxes of a level: prefix + "Qty", ...
};

class arROTechUsageSummary : public arROTechUsage {
public:
    arROTechUsageSummary() : arROTechUsage(Kind::Summary) {}
};
class arROTechUsageSummaryByROID : public arROTechUsage {
public:
    arROTechUsageSummaryByROID() : arROTechUsage(Kind::SummaryByROID) {}
};
class arROTechUsageDetail : public arROTechUsage {
public:
    arROTechUsageDetail() : arROTechUsage(Kind::Detail) {}
};
class arROTechUsageDetailByROID : public arROTechUsage {
public:
    arROTechUsageDetailByROID() : arROTechUsage(Kind::DetailByROID) {}
};

} // namespace tb
