#pragma once
// The one way a repair order's bill gets its header row, for the editor (a new repair order or
// quote), the CCC import (an order named by the estimating system) and the handheld upload alike.
// Each caller keeps its own checks and prompts; which columns a new header holds and its status
// are decided here.
//
// The routine writes inside the caller's transaction (it opens none of its own); its statement
// goes through RetryDB and a failure raises to the caller.
#include "core/DocumentStatus.h"
#include "ledger/LedgerCommon.h"
#include "platform/vb/Variant.h"
#include <QString>
#include <cstdint>
#include <optional>

namespace tb {

// The vehicle boxes of the editor's header.
struct RepairOrderVehicle {
    QString VIN, CarYear, CarMake, CarModel, BodyStyle, InsuranceName, BodyHrs, RefinishHrs;
};

struct RepairOrderHeader {
    QString ROID;
    int32_t BillID = 0;
    vb::Variant RODate;
    ROStatus Status = kROOpen;        // a new bill is open; the quote editor's is a quote
    std::optional<RepairOrderVehicle> Vehicle;     // the editor's; none: the columns stay Null
    vb::Variant DateUploaded;         // the handheld's upload; not written when Empty
    vb::Variant DateUpdated;          // not written when Empty (the CCC import leaves it)
};

void AddRepairOrderHeader(const RepairOrderHeader &header, const ledger::ColumnCheck &check = {});

} // namespace tb
