// The profit listings of the printed repair-order bills, the profit of one vendor's products on the
// bills of a period, and the list of open repair orders.
#include "reports/ModReport.h"

#include "core/DocumentStatus.h"
#include "platform/dao/ProductIDOrder.h"
#include "report_layouts/arROProfit.h"

namespace tb {

namespace {

// The bills and their line sums; a bill without lines still comes, with empty sums.
const char *const kBillSums =
    " FROM Ze18ROHeader LEFT JOIN RODetailTotal ON Ze18ROHeader.ROID = RODetailTotal.ROID AND Ze18ROHeader.BillID = "
    "RODetailTotal.BillID";

bool PrintProfit(const char *name, const char *errorName, std::function<std::unique_ptr<reporting::Layout>()> create,
                 const char *orderBy, const char *prefix, const vb::Variant &startDate, const vb::Variant &endDate,
                 uint8_t preview, uint8_t printDialog)
{
    ReportJob job;
    job.Name = QString::fromLatin1(name);
    job.ErrorName = QString::fromLatin1(errorName);
    job.Create = std::move(create);
    job.Query = QStringLiteral("SELECT Ze18ROHeader.BillID, Ze18ROHeader.ROID, Ze18ROHeader.RODate, Ze18ROHeader.DatePrinted, "
                               "RODetailTotal.SumofExtendedCost, RODetailTotal.SumofExtendedList") +
                QLatin1String(kBillSums) +
                QStringLiteral(" WHERE Ze18ROHeader.DatePrinted BETWEEN ? AND ? AND Ze18ROHeader.Status = ? ORDER BY ") +
                QLatin1String(orderBy);
    job.Parameters = {startDate, endDate, kROPrinted};
    job.Group = OutputGroup::ListingReport;
    job.FilePrefix = QString::fromLatin1(prefix);
    job.Filter = DateRangeText(startDate, endDate);
    return RunReport(job, preview, printDialog);
}

} // namespace

bool PrintProfitByID(const vb::Variant &startDate, const vb::Variant &endDate, uint8_t preview, uint8_t printDialog)
{
    // The bills of one repair order by bill number, so the pages repeat run after run.
    return PrintProfit("PrintProfitByID", "PrintProfitByID", MakeLayout<arROProfitByID>(),
                       "Ze18ROHeader.ROID, Ze18ROHeader.BillID", "RO_Profit_By_ID_", startDate, endDate, preview,
                       printDialog);
}

bool PrintProfitByDate(const vb::Variant &startDate, const vb::Variant &endDate, uint8_t preview, uint8_t printDialog)
{
    return PrintProfit("PrintProfitByDate", "PrintProfitbyDate", MakeLayout<arROProfitByDate>(),
                       "Ze18ROHeader.DatePrinted, Ze18ROHeader.ROID, Ze18ROHeader.BillID", "RO_Profit_By_Date_",
                       startDate, endDate, preview, printDialog);
}

bool PrintROOpen(uint8_t preview, uint8_t printDialog)
{
    ReportJob job;
    job.Name = QStringLiteral("PrintROOpen");
    job.Create = MakeLayout<arROOpen>();
    job.Query = QStringLiteral("SELECT Ze18ROHeader.ROID, Ze18ROHeader.RODate, RODetailTotal.SumofExtendedCost, "
                               "RODetailTotal.SumofExtendedList") +
                QLatin1String(kBillSums) +
                QStringLiteral(" WHERE Ze18ROHeader.Status = ? ORDER BY Ze18ROHeader.ROID, Ze18ROHeader.BillID");
    job.Parameters = {kROOpen};
    job.Group = OutputGroup::ListingReport;
    job.FilePrefix = QStringLiteral("RO_Open_");
    return RunReport(job, preview, printDialog);
}

bool PrintProfitByVendorDetail(const vb::Variant &startDate, const vb::Variant &endDate, const QString &vendorID,
                               int16_t billable, uint8_t preview, uint8_t printDialog)
{
    // The lines of the bills printed in the range, summed per product, vendor and billable flag
    // (null as false), with the net profit as the view RODetailTotalByVendor defines it. The view
    // itself covers all time: filtering it by its latest print date would count a product's
    // earlier usage in a later range and drop a product used again after the range.
    const QString flag = QStringLiteral("IFNULL(d.Billable, 0)");
    QString choice, condition;
    if (billable == -1) {
        choice = QStringLiteral("Billable Only");
        condition = QStringLiteral(" AND ") + flag + QStringLiteral(" = -1");
    } else if (billable == 0) {
        choice = QStringLiteral("Non-Billable Only");
        condition = QStringLiteral(" AND ") + flag + QStringLiteral(" = 0");
    } else {
        choice = QStringLiteral("Both Billable and Non-Billable");
    }
    ReportJob job;
    job.Name = QStringLiteral("PrintProfitByVendorDetail");
    job.ErrorName = QStringLiteral("PrintProfitbyVendorDetail");
    job.Create = MakeLayout<arROProfitByVendorDetail>();
    job.Query =
        QStringLiteral("SELECT d.ProductID AS ProductID, MAX(d.ProductName) AS ProductName, p.VendorID AS VendorID, "
                       "SUM(IFNULL(d.Qty, 0) * IFNULL(d.ProductCost, 0)) AS SumofExtendedCost, "
                       "SUM(IFNULL(d.Qty, 0) * IFNULL(d.ProductList, 0)) AS SumofExtendedList, "
                       "MAX(IFNULL(d.ProductList, 0) - IFNULL(d.ProductCost, 0)) AS NetProfit, "
                       "SUM(IFNULL(d.Qty, 0) * (IFNULL(d.ProductList, 0) - IFNULL(d.ProductCost, 0))) AS "
                       "SumofExtendedNetProfit, ") +
        // The line's own column, so its copy reads as every other Boolean column does ("True");
        // rows still group and sort on the flag, null as false.
        QStringLiteral("d.Billable AS Billable FROM Ze18RODetail AS d INNER JOIN Ze18ROHeader AS h ON h.ROID = d.ROID AND "
                       "h.BillID = d.BillID INNER JOIN Ze18Product AS p ON p.ProductID = d.ProductID "
                       "WHERE h.Status = ? AND h.DatePrinted BETWEEN ? AND ? AND p.VendorID = ?") +
        condition + QStringLiteral(" GROUP BY d.ProductID, p.VendorID, ") + flag +
        QStringLiteral(" ORDER BY ") + flag + QStringLiteral(", ") + dao::ProductIDOrderKeys(QStringLiteral("d.ProductID"));
    job.Parameters = {kROPrinted, startDate, endDate, vendorID};
    job.Group = OutputGroup::ListingReport;
    job.FilePrefix = QStringLiteral("RO_Profit_By_Vendor_Detail_");
    job.Filter = choice + QStringLiteral(" ") + DateRangeText(startDate, endDate);
    return RunReport(job, preview, printDialog);
}

} // namespace tb
