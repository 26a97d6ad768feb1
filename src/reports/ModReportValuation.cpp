// What the stock is worth (valuation by product ID, by included, for one vendor) and how it moved
// in one month (monthly summaries by included and for one vendor).
#include "reports/ModReport.h"

#include "core/DocumentStatus.h"
#include "platform/dao/ProductIDOrder.h"
#include "platform/reporting/ReportControls.h"
#include "platform/vb/VbFormat.h"
#include "report_layouts/arInventoryValuation.h"
#include "report_layouts/arMonthInventorySummary.h"

namespace tb {

namespace {

// Stops before WHERE, so the clause and the sort can be added behind it. The outer join keeps
// products that have no class, with ClassName null.
const char *const kProducts = "SELECT Ze18Product.*, Ze18Class.ClassName FROM Ze18Product LEFT JOIN Ze18Class ON "
                              "Ze18Product.ClassID = Ze18Class.ClassID";
// Included products first; one whose Included was never set counts as not included.
const char *const kIncludedFirst = "IFNULL(Ze18Product.Included, 0), ";

// A selection choice: the condition and the text of its values 0, 1 and 2.
struct Choice {
    // Indexed directly by the choice's value, so both arrays need their entries in the same order.
    // An empty condition stands for no restriction.
    const char *condition[3];
    const char *text[3];
};
// Values 1 and 2 share one condition text; what tells them apart is the status that ApplyStatus
// binds. Using this choice through Apply alone would leave the question mark without a value.
const Choice kStatus{{"", "Status = ?", "Status = ?"}, {"", "  Active Only", "  Inactive Only"}};
// Value 0 is a restriction too: it drops products with no stock. A null quantity fulfils none of
// the three comparisons, so such a product is not listed for values 0 to 2.
const Choice kQuantity{{"OnHandQty <> 0", "OnHandQty > 0", "OnHandQty < 0"},
                       {"  All Non-Zero Qty's", "  Positive Qty's Only", "  Negative Qty's Only"}};
// The two conditions divide the products without overlap: a null Included fails the first, since a
// comparison with null is not true, and is counted as 0 by the second.
const Choice kIncluded{{"", "Included <> 0", "IFNULL(Included, 0) = 0"}, {"", "Included Only", "Not-Included Only"}};

// Adds the choice's condition to the clause and returns its text; other values add nothing.
QString Apply(const Choice &choice, uint8_t value, QString &where)
{
    // Guards the three-entry arrays. A quantity choice of 3, for example, adds no condition, so
    // products with zero stock are listed as well.
    if (value > 2) return QString();
    QString condition = QString::fromLatin1(choice.condition[value]);
    AppendWhereCondition(where, condition);
    return QString::fromLatin1(choice.text[value]);
}

// The status choice (1 active, 2 inactive), its status bound.
QString ApplyStatus(uint8_t value, QString &where, dao::Params &parameters)
{
    const QString text = Apply(kStatus, value, where);
    // Bound in the same call that adds the condition, so a caller may add further bound conditions
    // afterwards without upsetting the order.
    if (value == 1 || value == 2) parameters.emplace_back(value == 1 ? kProductActive : kProductInactive);
    return text;
}

// The vendor condition, bound; an empty vendor ID leaves it out.
void ApplyVendor(const QString *vendorID, QString &where, dao::Params &parameters)
{
    if (!vendorID || vendorID->isEmpty()) return;
    QString condition = QStringLiteral("VendorID = ?");
    AppendWhereCondition(where, condition);
    parameters.push_back(*vendorID);
}

QString ProductTableOrder() { return dao::ProductIDOrderKeys(QStringLiteral("Ze18Product.ProductID")); }

// Shared by the three valuation reports. Conditions are added as status, quantity, vendor; only
// the first and last bind a value, so the vendor follows the status in the parameters.
bool PrintValuation(const char *name, LayoutFactory create, const char *prefix, bool includedFirst, uint8_t status,
                    uint8_t quantity, uint8_t preview, uint8_t printDialog, const QString *vendorID)
{
    QString where;
    dao::Params parameters;
    // The texts carry their own leading spaces as separators. Status 1 with quantity 1 gives "
    // Active Only" followed by "  Positive Qty's Only"; status 0 contributes nothing.
    QString filter = ApplyStatus(status, where, parameters);
    filter += Apply(kQuantity, quantity, where);
    ApplyVendor(vendorID, where, parameters);
    ReportJob job;
    job.Name = QString::fromLatin1(name);
    job.Create = std::move(create);
    job.Query = QLatin1String(kProducts) + where + QStringLiteral(" ORDER BY ") +
                (includedFirst ? QLatin1String(kIncludedFirst) : QLatin1String()) + ProductTableOrder();
    job.Parameters = std::move(parameters);
    job.Group = OutputGroup::ListingReport;
    job.FilePrefix = QString::fromLatin1(prefix);
    job.Filter = filter;
    return RunReport(job, preview, printDialog);
}

// The month does not restrict the query: the products are chosen by included, status and vendor,
// and the layout receives the month's limits to work with.
bool PrintMonthSummary(const char *name, LayoutFactory create, const char *prefix, const vb::Variant &monthDate,
                       uint8_t included, uint8_t status, uint8_t preview, uint8_t printDialog, const QString *vendorID)
{
    ReportJob job;
    job.Name = QString::fromLatin1(name);
    const QDate month = monthDate.ToDate().date();
    const QDateTime start(QDate(month.year(), month.month(), 1), QTime(0, 0, 0));
    // One second before the next month begins, which handles months of different lengths. A
    // monthDate of February 15, 2024 gives February 1, 00:00:00 to February 29, 23:59:59.
    const QDateTime end = start.addMonths(1).addSecs(-1);
    QString where;
    dao::Params parameters;
    QString filter = Apply(kIncluded, included, where);
    filter += ApplyStatus(status, where, parameters);
    // Trimming removes the leading spaces when no included text comes first. Included 0 and status
    // 1 for February 2024 give "Active Only  Month: 2/1/2024".
    filter = (filter + QStringLiteral("  Month: ") + vb::Format(vb::Variant(start), QStringLiteral("m/d/yyyy"))).trimmed();
    // Must come after ApplyStatus, as the vendor's question mark then follows the status. The
    // vendor is not named in the selection text.
    ApplyVendor(vendorID, where, parameters);
    job.Create = std::move(create);
    job.Query = QLatin1String(kProducts) + where + QStringLiteral(" ORDER BY ") + QLatin1String(kIncludedFirst) +
                ProductTableOrder();
    job.Parameters = std::move(parameters);
    job.Group = OutputGroup::ListingReport;
    job.FilePrefix = QString::fromLatin1(prefix);
    // The month reaches the layout right after each bind, before the selection line.
    job.AfterBind = [start, end, filter](reporting::Layout &layout) {
        // The dates are set only on layouts derived from arMonthInventorySummary; the caption
        // below is set regardless of that, so a layout used here needs a label named lblFilter.
        if (auto *summary = dynamic_cast<arMonthInventorySummary *>(&layout)) {
            summary->DateStart = start;
            summary->DateEnd = end;
        }
        layout.Ctl<reporting::Label>(QStringLiteral("lblFilter")).SetCaption(filter);
    };
    return RunReport(job, preview, printDialog);
}

} // namespace

// Passing false for includedFirst leaves the product ID keys as the whole sort.
bool PrintInventoryValuationByProductID(uint8_t status, uint8_t quantity, uint8_t preview, uint8_t printDialog)
{
    return PrintValuation("PrintInventoryValuationByProductID", MakeLayout<arInventoryValuationByProductID>(),
                          "Inv_Val_By_ProductID_", false, status, quantity, preview, printDialog, nullptr);
}

// Passing true puts the included products in one block ahead of the others, each block in product
// ID order.
bool PrintInventoryValuationByIncluded(uint8_t status, uint8_t quantity, uint8_t preview, uint8_t printDialog)
{
    return PrintValuation("PrintInventoryValuationByIncluded", MakeLayout<arInventoryValuationByIncluded>(),
                          "Inv_Val_By_Included_", true, status, quantity, preview, printDialog, nullptr);
}

// An empty vendor ID lists the products of all vendors, still sorted by product ID and not grouped
// by vendor in the query.
bool PrintInventoryValuationByVendor(uint8_t status, uint8_t quantity, uint8_t preview, uint8_t printDialog,
                                     const QString &vendorID)
{
    return PrintValuation("PrintInventoryValuationByVendor", MakeLayout<arInventoryValuationByVendor>(),
                          "Inv_Val_By_Vendor_", false, status, quantity, preview, printDialog, &vendorID);
}

bool PrintMonthInventorySummaryByIncluded(const vb::Variant &monthDate, uint8_t included, uint8_t status,
                                          uint8_t preview, uint8_t printDialog)
{
    return PrintMonthSummary("PrintMonthInventorySummaryByIncluded", MakeLayout<arMonthInventorySummaryByIncluded>(),
                             "Monthly_Inv_Summary_By_Included_", monthDate, included, status, preview, printDialog,
                             nullptr);
}

// Sorts like the report by included, with included products first; only the layout and the vendor
// condition differ.
bool PrintMonthInventorySummaryByVendor(const vb::Variant &monthDate, uint8_t included, uint8_t status,
                                        uint8_t preview, uint8_t printDialog, const QString &vendorID)
{
    return PrintMonthSummary("PrintMonthInventorySummaryByVendor", MakeLayout<arMonthInventorySummaryByVendor>(),
                             "Monthly_Inv_Summary_By_Vendor_", monthDate, included, status, preview, printDialog,
                             &vendorID);
}

} // namespace tb
