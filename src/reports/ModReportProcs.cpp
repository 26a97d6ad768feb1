// The catalogue's print procedures whose reports come with a later version: each says so in the
// log and answers False, so the catalogue's prompts and calls already work end to end.
#include "reports/ModReport.h"

#include "core/ErrorTrap.h"
#include "core/zModLog.h"

namespace tb {

namespace {
// Builds no job and shows no message, so the history log is the only trace of the call. The caller
// gets the same false as from a print that failed.
bool NotAvailableYet(const char *name)
{
    // The name goes in front of the text, so PrintPODetail logs "PrintPODetail is not available
    // yet".
    LogHistory(QString::fromLatin1(name) + QStringLiteral(" is not available yet"));
    return false;
}
} // namespace
// The parameters are left unnamed because none is read; their types still have to match the
// declaration the callers use.
bool PrintInventoryPurchase(const vb::Variant &, const vb::Variant &, uint8_t, uint8_t)
{
    return NotAvailableYet("PrintInventoryPurchase");
}

bool PrintPODetail(const vb::Variant &, const vb::Variant &, uint8_t, uint8_t)
{
    return NotAvailableYet("PrintPODetail");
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

// The vendor ID is ignored like the flags, so a blank or unknown vendor gives the same answer as a
// real one.
bool PrintMonthInventorySummaryByVendor(const vb::Variant &, uint8_t, uint8_t, uint8_t, uint8_t, const QString &)
{
    return NotAvailableYet("PrintMonthInventorySummaryByVendor");
}

bool PrintInventoryValuationByVendor(uint8_t, uint8_t, uint8_t, uint8_t, const QString &)
{
    return NotAvailableYet("PrintInventoryValuationByVendor");
}

// The date range is not looked at, so null or reversed dates make no difference here.
bool PrintLockedCabinetActivity(const vb::Variant &, const vb::Variant &, uint8_t, uint8_t)
{
    return NotAvailableYet("PrintLockedCabinetActivity");
}

} // namespace tb
