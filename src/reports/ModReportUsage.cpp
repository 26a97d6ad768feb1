// What the repair orders took from stock: per technician (summaries over the printed bills by
// print date, details over every repair order by its date), per product (usage and the share of
// usage), and the purchase orders awaiting receipt.
#include "reports/ModReport.h"

#include "core/DocumentStatus.h"
#include "core/ErrorTrap.h"
#include "core/zModStatus.h"
#include "ledger/ModUsageStats.h"
#include "platform/dao/ProductIDOrder.h"
#include "report_layouts/arROInventoryUsage.h"
#include "report_layouts/arROTechUsage.h"

namespace tb {

namespace {

// The lines with their bill's header; a line without its header row is never selected.
const char *const kLinesOfBills =
    " FROM Ze18RODetail INNER JOIN Ze18ROHeader ON Ze18RODetail.ROID = Ze18ROHeader.ROID AND "
    "Ze18RODetail.BillID = Ze18ROHeader.BillID";
// An outer join, so a line whose TechID matches no technician row is still listed, with TechName
// null.
const char *const kTechnician = " LEFT JOIN Ze18Technician ON Ze18RODetail.TechID = Ze18Technician.TechID";
// The summaries count the printed bills by print date, the details every repair order by its date.
// The printed bills' status is bound after the two dates.
const char *const kPrintedInRange = " WHERE Ze18ROHeader.DatePrinted BETWEEN ? AND ? AND Ze18ROHeader.Status = ?";
// BETWEEN takes in both ends, so a caller binds the start date first and the end date second, and
// an order dated exactly on either one counts.
const char *const kDatedInRange = " WHERE Ze18ROHeader.RODate BETWEEN ? AND ?";
// Lines the listed keys leave in a tie come by bill and line, so pages repeat.
const char *const kLineOrder = "Ze18RODetail.ROID, Ze18RODetail.BillID, Ze18RODetail.RODetailID";

// Product IDs are sorted by the keys that dao::ProductIDOrderKeys builds, not by the bare column.
// The text goes straight into an ORDER BY list, so callers add the comma before whatever follows
// it.
QString DetailProductOrder() { return dao::ProductIDOrderKeys(QStringLiteral("Ze18RODetail.ProductID")); }

// Last step of the reports here that cover a date range. The parameters must already stand in the
// order of the question marks in the query. The two dates are not bound here: they only become the
// selection text, so a query that filters by date needs them in its parameters as well.
bool RunDateRangeReport(const char *name, LayoutFactory create, const QString &query, dao::Params parameters,
                        const char *prefix, const vb::Variant &startDate, const vb::Variant &endDate, uint8_t preview,
                        uint8_t printDialog)
{
    ReportJob job;
    job.Name = QString::fromLatin1(name);
    job.Create = std::move(create);
    job.Query = query;
    job.Parameters = std::move(parameters);
    job.Group = OutputGroup::ListingReport;
    job.FilePrefix = QString::fromLatin1(prefix);
    job.Filter = DateRangeText(startDate, endDate);
    return RunReport(job, preview, printDialog);
}

// Puts the technician reports together from their columns and sort keys. The summary flag decides
// two things that must agree: which date and status condition the query gets, and whether a third
// parameter is bound for it.
bool RunTechReport(const char *name, LayoutFactory create, const char *columns, bool summary, const QString &orderBy,
                   const char *prefix, const vb::Variant &startDate, const vb::Variant &endDate, uint8_t preview,
                   uint8_t printDialog)
{
    // The order of the pieces is fixed by SQL: columns, the bill join, the technician join, the
    // condition, then the sort. The orderBy text comes without its keyword, and columns may name
    // the detail, header and technician tables because those are the ones joined.
    const QString query = QStringLiteral("SELECT ") + QLatin1String(columns) + QLatin1String(kLinesOfBills) +
                          QLatin1String(kTechnician) + QLatin1String(summary ? kPrintedInRange : kDatedInRange) +
                          QStringLiteral(" ORDER BY ") + orderBy;
    dao::Params parameters{startDate, endDate};
    // Only kPrintedInRange has a third question mark. Binding the status for a detail report would
    // leave one parameter more than the query has places.
    if (summary) parameters.emplace_back(kROPrinted);
    return RunDateRangeReport(name, std::move(create), query, std::move(parameters), prefix, startDate, endDate,
                              preview, printDialog);
}

// Usage: the lines of the repair orders dated in the range, whatever their status, with the
// product's present vendor and class.
QString UsageQuery(bool byVendor)
{
    // Name, cost, list price and quantity are read from the repair order line, while vendor and
    // class come from the product table. The outer joins keep lines whose product or class row is
    // gone. With byVendor such a line drops out after all, since its VendorID is null and never
    // equals the bound value. The vendor's question mark stands after the two dates.
    return QStringLiteral("SELECT Ze18RODetail.ProductID, Ze18RODetail.ProductName, Ze18Product.VendorID, "
                          "Ze18Class.ClassName, Ze18RODetail.Qty, Ze18RODetail.ProductCost, Ze18RODetail.ProductList, "
                          "Ze18RODetail.Billable") +
           QLatin1String(kLinesOfBills) +
           QStringLiteral(" LEFT JOIN Ze18Product ON Ze18RODetail.ProductID = Ze18Product.ProductID"
                          " LEFT JOIN Ze18Class ON Ze18Product.ClassID = Ze18Class.ClassID") +
           QLatin1String(kDatedInRange) + (byVendor ? QStringLiteral(" AND Ze18Product.VendorID = ?") : QString()) +
           QStringLiteral(" ORDER BY ") + DetailProductOrder() + QStringLiteral(", ") + QLatin1String(kLineOrder);
}

// The usage percentages: the figures are computed for the range first; when that fails the table
// holds another range's figures, so nothing prints.
bool PrintUsagePercentage(const char *name, LayoutFactory create, const char *prefix, const vb::Variant &startDate,
                          const vb::Variant &endDate, uint8_t status, uint8_t preview, uint8_t printDialog,
                          const QString *vendorID)
{
    // A second failure signal beside the result of Attempt: PopulateProductROUsage gets its
    // address and can report failure without throwing. Both are tested before the query is built.
    bool failed = false;
    const bool calculated = Attempt(
        [&] {
            ShowStatus(QStringLiteral("Calculating Product Usage..."), QString(), QString());
            // The dates are converted inside the attempted block, so an error in the conversion is
            // handled like an error in the calculation. Neither the status nor the vendor is
            // passed on, so those two choices only limit which products are listed afterwards.
            PopulateProductROUsage(startDate.ToDate(), endDate.ToDate(), false, &failed);
            HideStatus();
        },
        [&](const QString &description) {
            // An error skips the HideStatus at the end of the block above, so the status window
            // has to be closed here too, and before the error is reported.
            HideStatus();
            ReportError(vb::ErrorInText(QString::fromLatin1(name), description), QStringLiteral("Internal Error"));
        });
    if (!calculated || failed) return false;

    // The clause and its parameters grow side by side, status first and vendor second, because the
    // question marks are matched by position. A new condition with a bound value must add both in
    // the same step.
    QString where;
    dao::Params parameters;
    // Status 1 lists active products and 2 inactive ones. Other values pass an empty condition and
    // bind nothing, so products of either status are listed.
    QString condition = status == 1 || status == 2 ? QStringLiteral("Ze18Product.Status = ?") : QString();
    AppendWhereCondition(where, condition);
    // Repeats the test that chose the condition above; the two must change together or the number
    // of parameters no longer fits the clause.
    if (status == 1 || status == 2) parameters.emplace_back(status == 1 ? kProductActive : kProductInactive);
    // An empty vendor ID leaves the vendor condition out.
    if (vendorID && !vendorID->isEmpty()) {
        // With status 2 and a vendor ID the parameters end up as kProductInactive, then the
        // vendor. With status 0 the vendor is the only one.
        condition = QStringLiteral("Ze18Product.VendorID = ?");
        AppendWhereCondition(where, condition);
        parameters.push_back(*vendorID);
    }
    // No date appears in this query: RptQtyUsed is read from the product row, which is why the
    // calculation has to come first. The most used products lead, and products with equal usage
    // follow in product ID order.
    const QString query =
        QStringLiteral("SELECT Ze18Product.*, Ze18Class.ClassName FROM Ze18Product LEFT JOIN Ze18Class ON "
                       "Ze18Product.ClassID = Ze18Class.ClassID") +
        where + QStringLiteral(" ORDER BY Ze18Product.RptQtyUsed DESC, ") +
        dao::ProductIDOrderKeys(QStringLiteral("Ze18Product.ProductID"));
    // The dates serve only as the selection text here. The parameters hold at most the status and
    // the vendor.
    return RunDateRangeReport(name, std::move(create), query, std::move(parameters), prefix, startDate, endDate,
                              preview, printDialog);
}

} // namespace

// Sorting by technician first keeps each technician's lines together, and within one technician
// the lines of a bill stay together too. Passing true selects by print date and binds the printed
// status.
bool PrintTechnicianUsageSummary(const vb::Variant &startDate, const vb::Variant &endDate, uint8_t preview,
                                 uint8_t printDialog)
{
    return RunTechReport("PrintTechnicianUsageSummary", MakeLayout<arROTechUsageSummary>(),
                         "Ze18RODetail.BillID, Ze18RODetail.ROID, Ze18RODetail.TechID, Ze18RODetail.Qty, "
                         "Ze18RODetail.ProductCost, Ze18RODetail.ProductList, Ze18Technician.TechName",
                         true, QStringLiteral("Ze18RODetail.TechID, ") + QLatin1String(kLineOrder),
                         "RO_Tech_Usage_Summary_", startDate, endDate, preview, printDialog);
}

// Selects and sorts the same lines as PrintTechnicianUsageSummary. The difference lies in the
// layout and in the added product and Billable columns, so a change to the selection of one should
// be weighed for the other.
bool PrintTechnicianUsageSummaryByROID(const vb::Variant &startDate, const vb::Variant &endDate, uint8_t preview,
                                       uint8_t printDialog)
{
    return RunTechReport("PrintTechnicianUsageSummaryByROID", MakeLayout<arROTechUsageSummaryByROID>(),
                         "Ze18RODetail.BillID, Ze18RODetail.ROID, Ze18RODetail.ProductID, Ze18RODetail.ProductName, "
                         "Ze18RODetail.TechID, Ze18Technician.TechName, Ze18RODetail.Qty, Ze18RODetail.ProductCost, "
                         "Ze18RODetail.ProductList, Ze18RODetail.Billable",
                         true, QStringLiteral("Ze18RODetail.TechID, ") + QLatin1String(kLineOrder),
                         "RO_Tech_Usage_Summary_By_ID_", startDate, endDate, preview, printDialog);
}

// Passing false selects by the order's date without a status test, so totals need not agree with
// the summaries. An order dated January 31 and printed on February 2 falls in January here and in
// February there. Within a technician the lines come by product, then by bill and line.
bool PrintTechnicianUsageDetail(const vb::Variant &startDate, const vb::Variant &endDate, uint8_t preview,
                                uint8_t printDialog)
{
    return RunTechReport("PrintTechnicianUsageDetail", MakeLayout<arROTechUsageDetail>(),
                         "Ze18RODetail.ProductID, Ze18RODetail.ProductName, Ze18RODetail.TechID, "
                         "Ze18Technician.TechName, Ze18RODetail.Qty, Ze18RODetail.ProductCost, "
                         "Ze18RODetail.ProductList, Ze18RODetail.Billable",
                         false,
                         QStringLiteral("Ze18RODetail.TechID, ") + DetailProductOrder() + QStringLiteral(", ") +
                             QLatin1String(kLineOrder),
                         "Tech_Usage_Detail_", startDate, endDate, preview, printDialog);
}

// The order ID stands before the product keys, so a technician's lines are kept together per
// repair order and sorted by product inside it. The ROID that kLineOrder names again no longer
// changes the order; its bill and line IDs settle the ties.
bool PrintTechnicianUsageDetailByROID(const vb::Variant &startDate, const vb::Variant &endDate, uint8_t preview,
                                      uint8_t printDialog)
{
    return RunTechReport("PrintTechnicianUsageDetailByROID", MakeLayout<arROTechUsageDetailByROID>(),
                         "Ze18RODetail.BillID, Ze18RODetail.ROID, Ze18RODetail.ProductID, Ze18RODetail.ProductName, "
                         "Ze18RODetail.TechID, Ze18Technician.TechName, Ze18RODetail.Qty, Ze18RODetail.ProductCost, "
                         "Ze18RODetail.ProductList, Ze18RODetail.Billable",
                         false,
                         QStringLiteral("Ze18RODetail.TechID, Ze18RODetail.ROID, ") + DetailProductOrder() +
                             QStringLiteral(", ") + QLatin1String(kLineOrder),
                         "Tech_Usage_Detail_By_ROID_", startDate, endDate, preview, printDialog);
}

// UsageQuery(false) has just the two date places, filled by the two dates in the list. Lines of
// different vendors are mixed and come in product order.
bool PrintInventoryUsage(const vb::Variant &startDate, const vb::Variant &endDate, uint8_t preview, uint8_t printDialog)
{
    return RunDateRangeReport("PrintInventoryUsage", MakeLayout<arROInventoryUsage>(), UsageQuery(false),
                              {startDate, endDate}, "Inv_Usage_", startDate, endDate, preview, printDialog);
}

bool PrintInventoryUsageByVendor(const vb::Variant &startDate, const vb::Variant &endDate, uint8_t preview,
                                 uint8_t printDialog, const QString &vendorID)
{
    // An empty vendor ID leaves the vendor condition out.
    const bool byVendor = !vendorID.isEmpty();
    // The dates go in first because their condition precedes the vendor's in UsageQuery.
    dao::Params parameters{startDate, endDate};
    if (byVendor) parameters.push_back(vendorID);
    // The same byVendor flag shapes the query and decides on the third parameter, which keeps the
    // two in step. An empty ID therefore gives the lines of PrintInventoryUsage in the vendor
    // layout.
    return RunDateRangeReport("PrintInventoryUsageByVendor", MakeLayout<arROInventoryUsageByVendor>(),
                              UsageQuery(byVendor), std::move(parameters), "Inv_Usage_By_Vendor_", startDate, endDate,
                              preview, printDialog);
}

// The null vendor pointer means no vendor condition, so the listing is limited by status alone.
bool PrintInventoryUsagePercentage(const vb::Variant &startDate, const vb::Variant &endDate, uint8_t status,
                                   uint8_t preview, uint8_t printDialog)
{
    return PrintUsagePercentage("PrintInventoryUsagePercentage", MakeLayout<arROInventoryUsagePercentage>(),
                                "Inv_Usage_Percentage_", startDate, endDate, status, preview, printDialog, nullptr);
}

// Usage is calculated before the vendor is looked at, so the figures are the same ones
// PrintInventoryUsagePercentage would show for the range; the vendor only narrows the products
// printed. The pointer is used during the call only for building the query.
bool PrintInventoryUsagePercentageByVendor(const vb::Variant &startDate, const vb::Variant &endDate, uint8_t status,
                                           uint8_t preview, uint8_t printDialog, const QString &vendorID)
{
    return PrintUsagePercentage("PrintInventoryUsagePercentageByVendor",
                                MakeLayout<arROInventoryUsagePercentageByVendor>(), "Inv_Usage_Percentage_By_Vendor_",
                                startDate, endDate, status, preview, printDialog, &vendorID);
}

// Has no date range, so it fills its own job instead of using RunDateRangeReport and sets no
// selection text.
bool PrintPOOpen(uint8_t preview, uint8_t printDialog)
{
    ReportJob job;
    job.Name = QStringLiteral("PrintPOOpen");
    job.Create = MakeLayout<arPOOpen>();
    // Ordered and awaiting receipt; an order without lines comes with empty amounts.
    job.Query = QStringLiteral("SELECT Ze18POHeader.POID, Ze18POHeader.PODate, PODetailTotal.SumofExtendedCost, "
                               "PODetailTotal.SumofExtendedList FROM Ze18POHeader LEFT JOIN PODetailTotal ON "
                               "Ze18POHeader.POID = PODetailTotal.POID WHERE Ze18POHeader.Status = ? ORDER BY "
                               "Ze18POHeader.POID");
    // The one value for the one question mark. The status is bound rather than written into the
    // SQL, as in the other reports here.
    job.Parameters = {kPOOpen};
    job.Group = OutputGroup::ListingReport;
    job.FilePrefix = QStringLiteral("PO_Open_");
    return RunReport(job, preview, printDialog);
}

} // namespace tb
