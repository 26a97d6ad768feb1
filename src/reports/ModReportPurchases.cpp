// What was bought in a period (per product and per purchase order), what the ledger booked (every
// adjustment by date, the physical counts by product) and what the locked cabinet recorded.
#include "reports/ModReport.h"

#include "core/DocumentStatus.h"
#include "platform/dao/ProductIDOrder.h"
#include "report_layouts/arInventoryLedger.h"
#include "report_layouts/arPOProduct.h"

namespace tb {

namespace {

// The lines of the orders dated in the range and no longer in creation, with the product's
// present vendor and class; a line whose product or class is gone keeps its own columns.
const char *const kPurchaseColumns =
    "SELECT Ze18PODetail.ProductID, Ze18PODetail.ProductName, Ze18Product.VendorID, Ze18Class.ClassName, "
    "Ze18PODetail.QtyOrdered, Ze18PODetail.ProductCost, Ze18PODetail.ProductList";
// Kept apart from the columns so PrintPODetail can add its order columns before FROM. The INNER
// JOIN drops a line whose order header is gone. The class is reached through the product, so a
// missing product empties the class name too. BETWEEN counts both end dates. The leading blank
// separates this text from the column list.
const char *const kPurchaseRows =
    " FROM Ze18PODetail INNER JOIN Ze18POHeader ON Ze18PODetail.POID = Ze18POHeader.POID"
    " LEFT JOIN Ze18Product ON Ze18PODetail.ProductID = Ze18Product.ProductID"
    " LEFT JOIN Ze18Class ON Ze18Product.ClassID = Ze18Class.ClassID"
    " WHERE Ze18POHeader.PODate BETWEEN ? AND ? AND Ze18POHeader.Status <> ?";   // then kPOCreation
// The ledger rows with the names of their product and technician; a missing one reads empty.
const char *const kLedgerRows =
    " FROM Ze18Adjustment LEFT JOIN Ze18Product ON Ze18Adjustment.ProductID = Ze18Product.ProductID";
// Separate from kLedgerRows so the transaction listing can put its join to the adjustment types
// between the two.
const char *const kLedgerTechnician = " LEFT JOIN Ze18Technician ON Ze18Adjustment.TechID = Ze18Technician.TechID";

// Gives only the sort keys of one column; the caller writes ORDER BY and the commas around them.
QString Keys(const char *column) { return dao::ProductIDOrderKeys(QString::fromLatin1(column)); }

// Returns the job instead of running it, so a caller can still set Filter or AfterBind before
// handing it to RunReport. The parameters must stand in the order of the query's placeholders, as
// they are bound by position.
ReportJob ListingJob(const char *name, LayoutFactory create, const QString &query, dao::Params parameters,
                     const char *prefix)
{
    ReportJob job;
    job.Name = QString::fromLatin1(name);
    job.Create = std::move(create);
    job.Query = query;
    job.Parameters = std::move(parameters);
    job.Group = OutputGroup::ListingReport;
    job.FilePrefix = QString::fromLatin1(prefix);
    return job;
}

} // namespace

bool PrintInventoryPurchase(const vb::Variant &startDate, const vb::Variant &endDate, uint8_t preview,
                            uint8_t printDialog)
{
    // Lines of one product in a tie come in the order they were written, so pages repeat.
    ReportJob job = ListingJob("PrintInventoryPurchase", MakeLayout<arPOProdPurchase>(),
                               QLatin1String(kPurchaseColumns) + QLatin1String(kPurchaseRows) +
                                   QStringLiteral(" ORDER BY ") + Keys("Ze18PODetail.ProductID") +
                                   QStringLiteral(", Ze18PODetail.PODetailID"),
                               {startDate, endDate, kPOCreation}, "Inv_Purchases_");
    job.Filter = DateRangeText(startDate, endDate);
    return RunReport(job, preview, printDialog);
}

// Shares its row selection with PrintInventoryPurchase but sorts by order date and then POID. Two
// orders of the same day therefore keep their lines together, and the product keys only sort
// within one order.
bool PrintPODetail(const vb::Variant &startDate, const vb::Variant &endDate, uint8_t preview, uint8_t printDialog)
{
    ReportJob job = ListingJob("PrintPODetail", MakeLayout<arPOProdDetail>(),
                               QLatin1String(kPurchaseColumns) + QStringLiteral(", Ze18POHeader.POID, Ze18POHeader.PODate") +
                                   QLatin1String(kPurchaseRows) +
                                   QStringLiteral(" ORDER BY Ze18POHeader.PODate, Ze18POHeader.POID, ") +
                                   Keys("Ze18PODetail.ProductID") + QStringLiteral(", Ze18PODetail.PODetailID"),
                               {startDate, endDate, kPOCreation}, "PO_Detail_");
    job.Filter = DateRangeText(startDate, endDate);
    return RunReport(job, preview, printDialog);
}

// The WHERE text and the parameter list grow side by side, so each added placeholder needs its
// value pushed in the same step.
bool PrintInventoryTransactionsByDate(const QString &productID, const vb::Variant &startDate,
                                      const vb::Variant &endDate, uint8_t preview, uint8_t printDialog)
{
    QString where = QStringLiteral(" WHERE Ze18Adjustment.AdjDate BETWEEN ? AND ?");
    dao::Params parameters{startDate, endDate};
    // A blank product ID means all products and leaves two parameters, the dates. With an ID the
    // list becomes start, end, product, matching the product condition that follows the date
    // range.
    if (!productID.isEmpty()) {
        QString condition = QStringLiteral("Ze18Adjustment.ProductID = ?");
        AppendWhereCondition(where, condition);
        parameters.push_back(productID);
    }
    // Every movement of stock; the monthly on-hand snapshots are levels, not movements.
    QString movements = QStringLiteral("IFNULL(Ze18Adjustment.AdjType, 0) <> 7");
    // IFNULL keeps rows without a type: null reads as 0, and 0 <> 7 is true. A bare comparison of
    // null with 7 would give null, and WHERE would drop the row.
    AppendWhereCondition(where, movements);
    const QString query =
        QStringLiteral("SELECT Ze18Adjustment.*, Ze18Product.ProductName, ZE18AdjustmentType.AdjName, "
                       "Ze18Technician.TechName") +
        QLatin1String(kLedgerRows) +
        QStringLiteral(" LEFT JOIN ZE18AdjustmentType ON Ze18Adjustment.AdjType = ZE18AdjustmentType.AdjID") +
        QLatin1String(kLedgerTechnician) + where + QStringLiteral(" ORDER BY Ze18Adjustment.AdjDate, ") +
        Keys("Ze18Adjustment.ProductID") + QStringLiteral(", Ze18Adjustment.AdjType");
    return RunReport(ListingJob("PrintInventoryTransactionsByDate", MakeLayout<arInventoryTransactionsByDate>(), query,
                                std::move(parameters), "Inv_Transactions_By_Date_"),
                     preview, printDialog);
}

bool PrintInventoryPhysicalByProductID(const vb::Variant &startDate, const vb::Variant &endDate, int16_t qtyMode,
                                       uint8_t preview, uint8_t printDialog)
{
    // The type is fixed in the text, so the two dates remain the only parameters; the quantity
    // mode adds a condition without a placeholder.
    QString where = QStringLiteral(" WHERE Ze18Adjustment.AdjType = 4 AND Ze18Adjustment.AdjDate BETWEEN ? AND ?");
    QString condition, modeText;
    // The mode picks a condition on the sign of AdjQty and the text that names it. A count with
    // AdjQty 0 fails both > 0 and < 0, so modes 1 and 2 leave it out and mode 0 lists it. A null
    // quantity drops out of modes 1 and 2 as well.
    switch (qtyMode) {
    case 0: modeText = QStringLiteral("[All AdjQty's]"); break;
    case 1:
        condition = QStringLiteral("Ze18Adjustment.AdjQty > 0");
        modeText = QStringLiteral("[Positive AdjQty's Only]");
        break;
    case 2:
        condition = QStringLiteral("Ze18Adjustment.AdjQty < 0");
        modeText = QStringLiteral("[Negative AdjQty's Only]");
        break;
    // Another value, such as 3, sets neither a condition nor a mode text.
    default: break;
    }
    // Called in every mode, so the condition is empty here for mode 0.
    AppendWhereCondition(where, condition);
    const QString query = QStringLiteral("SELECT Ze18Adjustment.*, Ze18Product.ProductName, Ze18Technician.TechName") +
                          QLatin1String(kLedgerRows) + QLatin1String(kLedgerTechnician) + where +
                          QStringLiteral(" ORDER BY ") + Keys("Ze18Adjustment.ProductID") +
                          QStringLiteral(", Ze18Adjustment.AdjDate");
    ReportJob job = ListingJob("PrintInventoryPhysicalByProductID", MakeLayout<arInventoryPhysicalByProductID>(), query,
                               {startDate, endDate}, "Physical_Inv_By_ProdID_");
    // The text is captured by value, so the job carries its own copy and does not depend on this
    // function's local string. The hook receives the base Layout, hence the cast; a layout of
    // another type is left untouched.
    job.AfterBind = [modeText](reporting::Layout &layout) {
        if (auto *physical = dynamic_cast<arInventoryPhysicalByProductID *>(&layout)) physical->qtyMode = modeText;
    };
    return RunReport(job, preview, printDialog);
}

// Reads the cabinet table alone, without joins, so the rows show what was recorded there and not
// the present product or technician names. Both ends of the range count, and the oldest entry
// comes first.
bool PrintLockedCabinetActivity(const vb::Variant &startDate, const vb::Variant &endDate, uint8_t preview,
                                uint8_t printDialog)
{
    return RunReport(ListingJob("PrintLockedCabinetActivity", MakeLayout<arLockedCabinetActivity>(),
                                QStringLiteral("SELECT * FROM Ze18LockCab WHERE DateUpdated BETWEEN ? AND ? ORDER BY "
                                               "DateUpdated"),
                                {startDate, endDate}, "Locked_Cab_Activity_"),
                     preview, printDialog);
}

} // namespace tb
