/*
 * Builds the single insert that gives a bill its header row, setting the fixed columns first and
 * the optional ones only where the caller supplied them.
 */
#include "ledger/ModRepairOrderHeaders.h"

namespace tb {

void AddRepairOrderHeader(const RepairOrderHeader &header, const ledger::ColumnCheck &check)
{
    ledger::CheckedRow row(check);
    row.Set("ROID", header.ROID).Set("RODate", header.RODate).Set("BillID", header.BillID).Set("Status", int32_t(header.Status));
    if (const auto &v = header.Vehicle)
        row.Set("VIN", v->VIN)
            .Set("CarYear", v->CarYear)
            .Set("CarMake", v->CarMake)
            .Set("CarModel", v->CarModel)
            .Set("BodyStyle", v->BodyStyle)
            .Set("InsuranceName", v->InsuranceName)
            .Set("BodyHrs", v->BodyHrs)
            .Set("RefinishHrs", v->RefinishHrs);
    if (!header.DateUploaded.IsEmpty()) row.Set("DateUploaded", header.DateUploaded);
    if (!header.DateUpdated.IsEmpty()) row.Set("DateUpdated", header.DateUpdated);
    // No lookup for an existing header with this ROID and BillID comes first; that check is left
    // to the caller.
    row.Insert(QStringLiteral("AddRepairOrderHeader"), QStringLiteral("Ze18ROHeader"));
}

} // namespace tb
