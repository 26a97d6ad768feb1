// The catalogue's print procedures whose reports come with a later version: each says so in the
// log and answers False, so the catalogue's prompts and calls already work end to end.
#include "reports/ModReport.h"

#include "core/zModLog.h"

namespace tb {

namespace {
bool NotAvailableYet(const char *name)
{
    LogHistory(QString::fromLatin1(name) + QStringLiteral(" is not available yet"));
    return false;
}
} // namespace
bool PrintProfitByID(const vb::Variant &startDate, const vb::Variant &endDate, uint8_t preview, uint8_t printDialog)
{
    (void)startDate; (void)endDate; (void)preview; (void)printDialog;
    return NotAvailableYet("PrintProfitByID");
}

bool PrintTechnicianUsageSummary(const vb::Variant &startDate, const vb::Variant &endDate, uint8_t preview, uint8_t printDialog)
{
    (void)startDate; (void)endDate; (void)preview; (void)printDialog;
    return NotAvailableYet("PrintTechnicianUsageSummary");
}

bool PrintInventoryUsage(const vb::Variant &startDate, const vb::Variant &endDate, uint8_t preview, uint8_t printDialog)
{
    (void)startDate; (void)endDate; (void)preview; (void)printDialog;
    return NotAvailableYet("PrintInventoryUsage");
}

bool PrintTechBarcode(uint8_t preview, uint8_t printDialog)
{
    (void)preview; (void)printDialog;
    return NotAvailableYet("PrintTechBarcode");
}

bool PrintROOpen(uint8_t preview, uint8_t printDialog)
{
    (void)preview; (void)printDialog;
    return NotAvailableYet("PrintROOpen");
}

bool PrintInventoryPurchase(const vb::Variant &startDate, const vb::Variant &endDate, uint8_t preview, uint8_t printDialog)
{
    (void)startDate; (void)endDate; (void)preview; (void)printDialog;
    return NotAvailableYet("PrintInventoryPurchase");
}

bool PrintPOOpen(uint8_t preview, uint8_t printDialog)
{
    (void)preview; (void)printDialog;
    return NotAvailableYet("PrintPOOpen");
}

bool PrintPODetail(const vb::Variant &startDate, const vb::Variant &endDate, uint8_t preview, uint8_t printDialog)
{
    (void)startDate; (void)endDate; (void)preview; (void)printDialog;
    return NotAvailableYet("PrintPODetail");
}

bool PrintUseLocationBarcode(uint8_t preview, uint8_t printDialog)
{
    (void)preview; (void)printDialog;
    return NotAvailableYet("PrintUseLocationBarcode");
}

bool PrintProfitByDate(const vb::Variant &startDate, const vb::Variant &endDate, uint8_t preview, uint8_t printDialog)
{
    (void)startDate; (void)endDate; (void)preview; (void)printDialog;
    return NotAvailableYet("PrintProfitByDate");
}

bool PrintTechnicianUsageDetail(const vb::Variant &startDate, const vb::Variant &endDate, uint8_t preview, uint8_t printDialog)
{
    (void)startDate; (void)endDate; (void)preview; (void)printDialog;
    return NotAvailableYet("PrintTechnicianUsageDetail");
}

bool PrintInventoryUsagePercentage(const vb::Variant &startDate, const vb::Variant &endDate, uint8_t status, uint8_t preview, uint8_t printDialog)
{
    (void)startDate; (void)endDate; (void)status; (void)preview; (void)printDialog;
    return NotAvailableYet("PrintInventoryUsagePercentage");
}

bool PrintInventoryValuationByProductID(uint8_t status, uint8_t quantity, uint8_t preview, uint8_t printDialog)
{
    (void)status; (void)quantity; (void)preview; (void)printDialog;
    return NotAvailableYet("PrintInventoryValuationByProductID");
}

bool PrintInventoryValuationByIncluded(uint8_t status, uint8_t quantity, uint8_t preview, uint8_t printDialog)
{
    (void)status; (void)quantity; (void)preview; (void)printDialog;
    return NotAvailableYet("PrintInventoryValuationByIncluded");
}

bool PrintInventoryTransactionsByDate(const QString &productID, const vb::Variant &startDate, const vb::Variant &endDate, uint8_t preview, uint8_t printDialog)
{
    (void)productID; (void)startDate; (void)endDate; (void)preview; (void)printDialog;
    return NotAvailableYet("PrintInventoryTransactionsByDate");
}

bool PrintInventoryPhysicalByProductID(const vb::Variant &startDate, const vb::Variant &endDate, int16_t qtyMode, uint8_t preview, uint8_t printDialog)
{
    (void)startDate; (void)endDate; (void)qtyMode; (void)preview; (void)printDialog;
    return NotAvailableYet("PrintInventoryPhysicalByProductID");
}

bool PrintMonthInventorySummaryByIncluded(const vb::Variant &monthDate, uint8_t included, uint8_t status, uint8_t preview, uint8_t printDialog)
{
    (void)monthDate; (void)included; (void)status; (void)preview; (void)printDialog;
    return NotAvailableYet("PrintMonthInventorySummaryByIncluded");
}

bool PrintTechnicianUsageDetailByROID(const vb::Variant &startDate, const vb::Variant &endDate, uint8_t preview, uint8_t printDialog)
{
    (void)startDate; (void)endDate; (void)preview; (void)printDialog;
    return NotAvailableYet("PrintTechnicianUsageDetailByROID");
}

bool PrintTechnicianUsageSummaryByROID(const vb::Variant &startDate, const vb::Variant &endDate, uint8_t preview, uint8_t printDialog)
{
    (void)startDate; (void)endDate; (void)preview; (void)printDialog;
    return NotAvailableYet("PrintTechnicianUsageSummaryByROID");
}

bool PrintMonthInventorySummaryByVendor(const vb::Variant &monthDate, uint8_t included, uint8_t status, uint8_t preview, uint8_t printDialog, const QString &vendorID)
{
    (void)monthDate; (void)included; (void)status; (void)preview; (void)printDialog; (void)vendorID;
    return NotAvailableYet("PrintMonthInventorySummaryByVendor");
}

bool PrintInventoryUsageByVendor(const vb::Variant &startDate, const vb::Variant &endDate, uint8_t preview, uint8_t printDialog, const QString &vendorID)
{
    (void)startDate; (void)endDate; (void)preview; (void)printDialog; (void)vendorID;
    return NotAvailableYet("PrintInventoryUsageByVendor");
}

bool PrintInventoryUsagePercentageByVendor(const vb::Variant &startDate, const vb::Variant &endDate, uint8_t status, uint8_t preview, uint8_t printDialog, const QString &vendorID)
{
    (void)startDate; (void)endDate; (void)status; (void)preview; (void)printDialog; (void)vendorID;
    return NotAvailableYet("PrintInventoryUsagePercentageByVendor");
}

bool PrintInventoryValuationByVendor(uint8_t status, uint8_t quantity, uint8_t preview, uint8_t printDialog, const QString &vendorID)
{
    (void)status; (void)quantity; (void)preview; (void)printDialog; (void)vendorID;
    return NotAvailableYet("PrintInventoryValuationByVendor");
}

bool PrintProfitByVendorDetail(const vb::Variant &startDate, const vb::Variant &endDate, const QString &vendorID, int16_t billable, uint8_t preview, uint8_t printDialog)
{
    (void)startDate; (void)endDate; (void)vendorID; (void)billable; (void)preview; (void)printDialog;
    return NotAvailableYet("PrintProfitByVendorDetail");
}

bool PrintLockedCabinetActivity(const vb::Variant &startDate, const vb::Variant &endDate, uint8_t preview, uint8_t printDialog)
{
    (void)startDate; (void)endDate; (void)preview; (void)printDialog;
    return NotAvailableYet("PrintLockedCabinetActivity");
}

} // namespace tb
