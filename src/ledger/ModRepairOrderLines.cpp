/*
 * Puts a product on a repair order's bill by looking for a matching line, then inserting a new row
 * or raising the one found. Both cases fill the same CheckedRow, and the presence of a found line
 * decides the columns as well as the final statement.
 */
#include "ledger/ModRepairOrderLines.h"
#include "ledger/LedgerCommon.h"

#include "core/ModDB.h"
#include "platform/dao/DaoError.h"

#include <optional>

namespace tb {

AddedRepairOrderLine AddRepairOrderLine(const RepairOrderLine &line, const RepairOrderLineCheck &check)
{
    const QString routine = QStringLiteral("AddRepairOrderLine");
    // The keys are converted once, so the lookup and a new row use the same text.
    const QString roID = ledger::Text(line.ROID);
    const QString productID = ledger::Text(line.ProductID);
    const QString location = ledger::Text(line.UseLocationID);

    struct Existing {
        vb::Variant detailID;
        float qty = 0;
        int64_t rowid = -1;
    };
    const std::optional<Existing> existing = RetryDB(routine, [&]() -> std::optional<Existing> {
        // The location is bound twice because = does not match Null in SQL; the second use lets an
        // empty location find Null rows too. Among several matches the lowest RODetailID is taken.
        dao::Recordset rs = dbMain.OpenRecordset(
            QStringLiteral("SELECT RODetailID, Qty FROM Ze18RODetail WHERE BillID = ? AND ROID = ? AND ProductID = ? AND"
                           " (UseLocationID = ? OR (? = '' AND UseLocationID IS NULL)) ORDER BY RODetailID"),
            {line.BillID, roID, productID, location, location});
        if (rs.EOF()) return std::nullopt;
        return Existing{rs.Fields(0).Value(), ledger::SingleOf(rs.Fields(1).Value()), rs.RowId(0)};
    });

    AddedRepairOrderLine added;
    ledger::CheckedRow row(check);
    if (!existing) {
        added.RODetailID = GetNextCounter(QStringLiteral("Ze18RODetail"), QStringLiteral("RODetailID"), int32_t(1));
        if (added.RODetailID.IsEmpty() || added.RODetailID.IsNull())
            dao::Raise(dao::errObjectInvalid, dao::DescriptionOf(dao::errObjectInvalid));
        row.Set("TechID", ledger::Text(line.TechID))
            .Set("BillID", line.BillID)
            .Set("RODetailID", added.RODetailID)
            .Set("ROID", roID)
            .Set("UseLocationID", location)
            .Set("Qty", line.Qty);
    } else {
        added.RODetailID = existing->detailID;
        added.Merged = true;
        // A stored 2 with 1.5 added becomes 3.5.
        row.Set("Qty", existing->qty + line.Qty);
    }
    if (!existing || line.RefreshProduct)
        row.Set("ProductID", productID)
            .Set("ProductName", line.ProductName)
            .Set("ProductCost", line.ProductCost)
            .Set("ProductList", line.ProductList)
            .Set("Billable", line.Billable);
    row.Set("DateUpdated", line.DateUpdated);

    if (!existing) {
        row.Insert(routine, QStringLiteral("Ze18RODetail"));
    } else if (row.Update(routine, QStringLiteral("Ze18RODetail"), QStringLiteral("rowid = ?"), {existing->rowid}) == 0) {
        // The line vanished after the lookup; raising keeps the caller from treating the quantity
        // as stored.
        dao::Raise(dao::errRecordDeleted, dao::DescriptionOf(dao::errRecordDeleted));
    }
    return added;
}

} // namespace tb
