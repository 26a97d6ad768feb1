#pragma once
// The ledger and the cabinet as listings: every adjustment row of a period by date
// (arInventoryTransactionsByDate), the physical-count adjustments by product
// (arInventoryPhysicalByProductID) and the locked cabinet's events by time
// (arLockedCabinetActivity). All three print landscape.
#include "report_layouts/ReportLayout.h"

namespace tb {

class arInventoryTransactionsByDate : public arListing {
public:
    arInventoryTransactionsByDate();

protected:
    void ActiveReport_ReportStart() override;
    void Detail_Format() override;
    void ReportFooter_Format() override;

private:
    vb::Currency totalQty_, totalExtended_;
};

class arInventoryPhysicalByProductID : public arListing {
public:
    arInventoryPhysicalByProductID();
    // The quantity mode's text ("[All AdjQty's]", ...), set by the print procedure after every bind.
    QString qtyMode;

protected:
    void ActiveReport_ReportStart() override;
    void PageHeader_Format() override;
    void Detail_Format() override;
    void ReportFooter_Format() override;

private:
    void ShowMode();
    vb::Currency totalQty_, totalExtended_;
};

class arLockedCabinetActivity : public arListing {
public:
    arLockedCabinetActivity();

protected:
    void ActiveReport_ReportStart() override;
};

} // namespace tb
