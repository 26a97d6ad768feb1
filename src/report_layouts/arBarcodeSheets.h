#pragma once
// The sheets of barcodes a technician scans instead of typing: every technician ID, every usage
// location as its "/L" scan command, and the list of active repair orders with each ID.
#include "report_layouts/ReportLayout.h"

namespace tb {

class arTechBarcode : public arListing {
public:
    arTechBarcode();

protected:
    void ActiveReport_ReportStart() override;
};

class arUseLocationBarcode : public arListing {
public:
    arUseLocationBarcode();

protected:
    void ActiveReport_ReportStart() override;
    void Detail_Format() override;
};

// Bound by its callers to a database file and a query whose rows carry ROID, CarYear, CarMake
// and CarModel (any letter case); lblTitle may be replaced before the run.
class arActiveROList : public arBase {
public:
    arActiveROList();

protected:
    void ActiveReport_ReportStart() override;
};

} // namespace tb
