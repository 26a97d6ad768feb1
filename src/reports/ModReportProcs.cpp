// The catalogue's print procedures whose reports come with a later version: each says so in the
// log and answers False, so the catalogue's prompts and calls already work end to end.
#include "reports/ModReport.h"

#include "core/ErrorTrap.h"
#include "core/zModLog.h"

namespace tb {

namespace {
bool NotAvailableYet(const char *name)
{
    LogHistory(QString::fromLatin1(name) + QStringLiteral(" is not available yet"));
    return false;
}
} // namespace

bool PrintProfitByID(const vb::Variant &, const vb::Variant &, uint8_t, uint8_t)
{
    return NotAvailableYet("PrintProfitByID");
}

bool PrintTechnicianUsageSummary(const vb::Variant &, const vb::Variant &, uint8_t, uint8_t)
{
    return NotAvailableYet("PrintTechnicianUsageSummary");
}

bool PrintInventoryUsage(const vb::Variant &, const vb::Variant &, uint8_t, uint8_t)
{
    return NotAvailableYet("PrintInventoryUsage");
}

bool PrintROOpen(uint8_t, uint8_t)
{
    return NotAvailableYet("PrintROOpen");
}

bool PrintInventoryPurchase(const vb::Variant &, const vb::Variant &, uint8_t, uint8_t)
{
    return NotAvailableYet("PrintInventoryPurchase");
}

bool PrintPOOpen(uint8_t, uint8_t)
{
    return NotAvailableYet("PrintPOOpen");
}

bool PrintPODetail(const vb::Variant &, const vb::Variant &, uint8_t, uint8_t)
{
    return NotAvailableYet("PrintPODetail");
}

bool PrintProfitByDate(const vb::Variant &, const vb::Variant &, uint8_t, uint8_t)
{
    return NotAvailableYet("PrintProfitByDate");
}

bool PrintTechnicianUsageDetail(const vb::Variant &, const vb::Variant &, uint8_t, uint8_t)
{
    return NotAvailableYet("PrintTechnicianUsageDetail");
}

bool PrintInventoryUsagePercentage(const vb::Variant &, const vb::Variant &, uint8_t, uint8_t, uint8_t)
{
    return NotAvailableYet("PrintInventoryUsagePercentage");
}

bool PrintInventoryValuationByProductID(uint8_t, uint8_t, uint8_t, uint8_t)
{
    return NotAvailableYet("PrintInventoryValuationByProductID");
}

bool PrintInventoryValuationByIncluded(uint8_t, uint8_t, uint8_t, uint8_t)
{
    return NotAvailableYet("PrintInventoryValuationByIncluded");
}

bool PrintInventoryTransactionsByDate(const QString &, const vb::Variant &, const vb::Variant &, uint8_t, uint8_t)
{
    return NotAvailableYet("PrintInventoryTransactionsByDate");
}

bool PrintInventoryPhysicalByProductID(const vb::Variant &, const vb::Variant &, int16_t, uint8_t, uint8_t)
{
    return NotAvailableYet("PrintInventoryPhysicalByProductID");
}

bool PrintMonthInventorySummaryByIncluded(const vb::Variant &, uint8_t, uint8_t, uint8_t, uint8_t)
{
    return NotAvailableYet("PrintMonthInventorySummaryByIncluded");
}

bool PrintTechnicianUsageDetailByROID(const vb::Variant &, const vb::Variant &, uint8_t, uint8_t)
{
    return NotAvailableYet("PrintTechnicianUsageDetailByROID");
}

bool PrintTechnicianUsageSummaryByROID(const vb::Variant &, const vb::Variant &, uint8_t, uint8_t)
{
    return NotAvailableYet("PrintTechnicianUsageSummaryByROID");
}

bool PrintMonthInventorySummaryByVendor(const vb::Variant &, uint8_t, uint8_t, uint8_t, uint8_t, const QString &)
{
    return NotAvailableYet("PrintMonthInventorySummaryByVendor");
}

bool PrintInventoryUsageByVendor(const vb::Variant &, const vb::Variant &, uint8_t, uint8_t, const QString &)
{
    return NotAvailableYet("PrintInventoryUsageByVendor");
}

bool PrintInventoryUsagePercentageByVendor(const vb::Variant &, const vb::Variant &, uint8_t, uint8_t, uint8_t, const QString &)
{
    return NotAvailableYet("PrintInventoryUsagePercentageByVendor");
}

bool PrintInventoryValuationByVendor(uint8_t, uint8_t, uint8_t, uint8_t, const QString &)
{
    return NotAvailableYet("PrintInventoryValuationByVendor");
}

bool PrintProfitByVendorDetail(const vb::Variant &, const vb::Variant &, const QString &, int16_t, uint8_t, uint8_t)
{
    return NotAvailableYet("PrintProfitByVendorDetail");
}

bool PrintLockedCabinetActivity(const vb::Variant &, const vb::Variant &, uint8_t, uint8_t)
{
    return NotAvailableYet("PrintLockedCabinetActivity");
}

} // namespace tb
