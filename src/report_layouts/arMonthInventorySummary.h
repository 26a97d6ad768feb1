#pragma once
// How each product's stock moved in one month: the starting figures of the month's on-hand
// snapshot, the repair-order usage, purchase-order receipts (returns included) and physical
// adjustments of the month, and the ending figures, each as quantity and value; included and
// not-included products with their subtotals, and the grand totals.
#include "platform/dao/ReadScope.h"
#include "report_layouts/ReportLayout.h"

#include <QDateTime>
#include <array>
#include <optional>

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
    void ActiveReport_ReportEnd() override;
    // A lookup that failed has told the user already: the run ends without a second box.
    void ActiveReport_Error(int Number, const QString &Description, int Scode, const QString &Source,
                            const QString &HelpFile, int HelpContext, bool &CancelDisplay) override;

private:
    // Starting, RO, PO, physical, ending.
    struct Sums {
        std::array<vb::Currency, 5> qty{}, value{};
    };
    // The lines' lookups read under one shared lock, taken again after each short hold; let go
    // of at the run's end and on its error path (the preview keeps the layout, not the lock).
    std::optional<dao::ReadScope> reads_;
    // The boxes each line and sum fills, found by name once per run.
    struct Boxes {
        reporting::TextBox *name = nullptr;
        std::array<reporting::TextBox *, 5> qty{}, value{};
    };
    Boxes Find(const char *qtySuffix, const char *valueSuffix);
    Boxes line_, sub_, totalBoxes_;
    void Show(const Sums &sums, const Boxes &boxes);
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
