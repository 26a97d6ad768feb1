/*
 * Writes purchase order headers and lines by collecting column values in a CheckedRow and then
 * inserting or updating one row. Adding a line runs in fixed steps: look for a line to raise if
 * the caller asks for merging, set the quantities, set the product values shared by both cases,
 * and last insert or update. The counter in PurchaseOrderLines is the only state kept between
 * calls, and it holds good only within the transaction that drew it.
 */
#include "ledger/ModPurchaseOrders.h"

#include "core/ModDB.h"
#include "platform/dao/DaoError.h"

#include <limits>
#include <optional>

namespace tb {

namespace {
const QString kHeaders = QStringLiteral("Ze18POHeader");
const QString kLines = QStringLiteral("Ze18PODetail");
} // namespace

void AddPurchaseOrderHeader(const PurchaseOrderHeader &header, const ledger::ColumnCheck &check)
{
    ledger::CheckedRow row(check);
    row.Set("POID", header.POID)
        .Set("PODate", header.PODate)
        .Set("TechID", header.TechID)
        .Set("VendorID", header.VendorID)
        .Set("Status", int32_t(header.Status));
    if (!header.DateUploaded.IsEmpty()) row.Set("DateUploaded", header.DateUploaded);
    row.Set("DateUpdated", header.DateUpdated);
    if (!header.DatePrinted.IsEmpty()) row.Set("DatePrinted", header.DatePrinted);
    row.Insert(QStringLiteral("AddPurchaseOrderHeader"), kHeaders);
}

bool ReplacePurchaseOrderHeader(const PurchaseOrderHeader &header, const ledger::ColumnCheck &check)
{
    ledger::CheckedRow row(check);
    // POID serves only as the key, and DateUploaded is left out even if the caller filled it, so a
    // stored upload date survives this save.
    row.Set("PODate", header.PODate)
        .Set("TechID", header.TechID)
        .Set("VendorID", header.VendorID)
        .Set("Status", int32_t(header.Status))
        .Set("DateUpdated", header.DateUpdated);
    if (!header.DatePrinted.IsEmpty()) row.Set("DatePrinted", header.DatePrinted);
    return row.Update(QStringLiteral("ReplacePurchaseOrderHeader"), kHeaders, QStringLiteral("POID = ?"), {header.POID}) > 0;
}

int32_t PurchaseOrderLines::NextDetailID()
{
    // 0 means not drawn yet. If the counter gives 41, the first new line gets 41, next_ becomes
    // 42, and the second line gets 42 without another query.
    if (next_ == 0) {
        const vb::Variant drawn = GetNextCounter(kLines, QStringLiteral("PODetailID"), int32_t(1));
        if (drawn.IsEmpty() || drawn.IsNull()) dao::Raise(dao::errObjectInvalid, dao::DescriptionOf(dao::errObjectInvalid));
        next_ = drawn.ToLong();
    }
    // Counting past the largest int32_t would be undefined behaviour, so that value raises
    // overflow and is not handed out itself.
    if (next_ == std::numeric_limits<int32_t>::max()) vb::RaiseOverflow();
    return next_++;
}

AddedPurchaseOrderLine PurchaseOrderLines::Add(const PurchaseOrderLine &line)
{
    const QString routine = QStringLiteral("AddPurchaseOrderLine");
    struct Existing {
        int32_t detailID = 0;
        float ordered = 0, backOrdered = 0;
        int64_t rowid = -1;
    };
    std::optional<Existing> existing;
    // Without MergeProduct the lookup is skipped, so a product already on the order gets a further
    // line.
    if (line.MergeProduct)
        existing = RetryDB(routine, [&]() -> std::optional<Existing> {
            // If the order has several lines of the product, the one with the lowest rowid is
            // raised. Its rowid is kept so that the update below reaches exactly that row.
            dao::Recordset rs = dbMain.OpenRecordset(
                QStringLiteral("SELECT PODetailID, QtyOrdered, QtyBackOrder FROM Ze18PODetail WHERE POID = ? AND ProductID = ? "
                               "ORDER BY rowid LIMIT 1"),
                {line.POID, line.ProductID});
            if (rs.EOF()) return std::nullopt;
            return Existing{ledger::LongOf(rs.Fields(0).Value()), ledger::SingleOf(rs.Fields(1).Value()),
                            ledger::SingleOf(rs.Fields(2).Value()), rs.RowId(0)};
        });

    AddedPurchaseOrderLine added;
    ledger::CheckedRow row(check_);
    if (!existing) {
        // An ID given by the caller is used as it is and does not move next_.
        added.PODetailID = line.PODetailID != 0 ? line.PODetailID : NextDetailID();
        row.Set("PODetailID", added.PODetailID)
            .Set("POID", line.POID)
            .Set("QtyOrdered", line.Qty)
            .Set("QtyBackOrder", line.Qty);
        if (!line.QtyReceived.IsEmpty()) row.Set("QtyReceived", line.QtyReceived);
    } else {
        added.PODetailID = existing->detailID;
        added.Merged = true;
        // A line with 10 ordered and 4 back-ordered that is raised by 3 ends at 13 and 7. The
        // received quantity is not touched.
        row.Set("QtyOrdered", existing->ordered + line.Qty).Set("QtyBackOrder", existing->backOrdered + line.Qty);
    }
    row.Set("ProductCost", line.ProductCost)
        .Set("ProductList", line.ProductList)
        .Set("ProductUnitCost", line.ProductUnitCost)
        .Set("ProductUnitList", line.ProductUnitList)
        .Set("ProductReorderUnit", line.ProductReorderUnit)
        .Set("ProductReorderQty", line.ProductReorderQty)
        .Set("ProductID", line.ProductID)
        .Set("ProductName", line.ProductName)
        .Set("DateUpdated", line.DateUpdated);
    // An update that reaches no row means the line found above is gone, so it raises and no merge
    // is reported that was not stored.
    if (!existing)
        row.Insert(routine, kLines);
    else if (row.Update(routine, kLines, QStringLiteral("rowid = ?"), {existing->rowid}) == 0)
        dao::Raise(dao::errRecordDeleted, dao::DescriptionOf(dao::errRecordDeleted));
    return added;
}

bool PurchaseOrderLines::ReplaceQuantity(const QString &poID, int32_t detailID, const QString &productID, float qty,
                                         const QDateTime &updated)
{
    ledger::CheckedRow row(check_);
    row.Set("QtyOrdered", qty).Set("QtyReceived", int32_t(0)).Set("QtyBackOrder", qty).Set("DateUpdated", updated);
    // The product is part of the match, so a line with this ID but another product counts as not
    // found.
    return row.Update(QStringLiteral("AddPurchaseOrderLine"), kLines, QStringLiteral("POID = ? AND PODetailID = ? AND ProductID = ?"),
                      {poID, detailID, productID}) > 0;
}

AddedPurchaseOrderLine AddPurchaseOrderLine(const PurchaseOrderLine &line, const ledger::ColumnCheck &check)
{
    // The writer lives for this one call, so each new line without an ID of its own draws the
    // counter afresh.
    return PurchaseOrderLines(check).Add(line);
}

} // namespace tb
