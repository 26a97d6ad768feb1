// The print procedures of the documents: the repair-order copies and the purchase order the
// editors print, the count and return documents of the scan windows and the barcode sheets.
#include "reports/ModReport.h"

#include "core/ErrorTrap.h"
#include "core/ModSettings.h"
#include "core/zModLog.h"
#include "platform/vb/Interaction.h"
#include "report_layouts/arBarcodeSheets.h"
#include "report_layouts/arCountReturn.h"
#include "report_layouts/arPurchaseOrderStd.h"
#include "report_layouts/arRepairOrder.h"

namespace tb {

namespace {

// The entry checks' report: logged, shown, nothing printed.
bool Refuse(const QString &text)
{
    LogError(text);
    vb::MsgBox(text, vb::vbOKOnly | vb::vbExclamation, kInternalError);
    // The constant false lets an entry check refuse and return in one statement, before a job is
    // built.
    return false;
}

// The copies of one bill share the query, the parameters and the output group. Only the layout
// type L, the job name and the copy word differ, so a change here reaches the supplement, the shop
// copy and the job-cost copy alike.
template <class L>
bool PrintRepairOrderCopy(const char *name, const QString &copyWord, const QString &roID, int32_t billID,
                          uint8_t preview, uint8_t printDialog)
{
    ReportJob job;
    job.Name = QString::fromLatin1(name);
    job.Create = MakeLayout<L>();
    job.Query = RepairOrderBillQuery();
    // Bound by position: RepairOrderBillQuery asks for ROID first and BillID second, so this order
    // has to follow any change to its WHERE clause.
    job.Parameters = {roID, billID};
    job.Group = OutputGroup::RepairOrderDocument;
    // For order 1205 and bill 2 the shop copy gives "1205_2_ShopCopy_", while the supplement,
    // which passes no copy word, gives "1205_2_". The copy word brings its own leading underscore,
    // because only the trailing one is added here.
    job.FilePrefix = roID + QLatin1Char('_') + QString::number(billID) + copyWord + QLatin1Char('_');
    return RunReport(job, preview, printDialog);
}

// Query and Parameters stay unset in this job, unlike in the other helpers here, so the layout and
// the file prefix are all that tell one of these documents from another.
bool PrintCountReturn(const char *name, std::function<std::unique_ptr<reporting::Layout>()> create,
                      const char *prefix, uint8_t preview, uint8_t printDialog)
{
    ReportJob job;
    job.Name = QString::fromLatin1(name);
    job.Create = std::move(create);
    job.Group = OutputGroup::CountReturnDocument;
    job.FilePrefix = QString::fromLatin1(prefix);
    return RunReport(job, preview, printDialog);
}

// The query text is run as it stands and no parameters are set, so it must not contain
// placeholders.
bool PrintSheet(const char *name, std::function<std::unique_ptr<reporting::Layout>()> create, const char *query,
                uint8_t preview, uint8_t printDialog)
{
    ReportJob job;
    job.Name = QString::fromLatin1(name);
    job.Create = std::move(create);
    job.Query = QString::fromLatin1(query);
    job.Group = OutputGroup::BarcodeSheet;
    return RunReport(job, preview, printDialog);
}

} // namespace

QString RepairOrderBillQuery()
{
    // A bill whose status is unknown still prints, with an empty status name.
    return QStringLiteral("SELECT Ze18ROHeader.*, ZE18ROStatus.StatusName FROM Ze18ROHeader LEFT JOIN ZE18ROStatus "
                          "ON Ze18ROHeader.Status = ZE18ROStatus.StatusID WHERE Ze18ROHeader.ROID = ? AND "
                          "Ze18ROHeader.BillID = ?");
}

// Both joins are LEFT JOINs, so an order without a matching technician or status still gives its
// row, with null in the name. The single placeholder takes the POID.
QString PurchaseOrderQuery()
{
    return QStringLiteral(
        "SELECT Ze18POHeader.*, ZE18POStatus.StatusName, Ze18Technician.TechName FROM (Ze18POHeader LEFT JOIN "
        "Ze18Technician ON Ze18POHeader.TechID = Ze18Technician.TechID) LEFT JOIN ZE18POStatus ON Ze18POHeader.Status "
        "= ZE18POStatus.StatusID WHERE Ze18POHeader.POID = ?");
}

// Checks the IDs once for the whole bill, then prints each copy that is switched on. A false
// answer can mean a refused ID, a copy that failed, a missing printer or no copy switched on.
bool PrintRepairOrders(const QString &roID, int32_t billID, uint8_t preview, uint8_t printDialog, bool allowBill0)
{
    if (roID.isEmpty()) return Refuse(QStringLiteral("Blank Repair Order ID passed to PrintRepairOrders"));
    // Without allowBill0 the lowest bill number accepted is 1; bill 0 passes only for a caller
    // that asks for it.
    if (billID < 1 && !allowBill0) return Refuse(QStringLiteral("0 Bill ID passed to PrintRepairOrders"));
    using Copy = bool (*)(const QString &, int32_t, uint8_t, uint8_t);
    // The array order is the print order. The switches are copied into the array here, so a change
    // to a setting while the copies print does not alter this run.
    const std::pair<uint8_t, Copy> copies[] = {
        {bytROSuplement, &PrintRepairOrderSupplement},
        {bytROShop, &PrintRepairOrderShop},
        {bytROJobCost, &PrintRepairOrderJobCost},
    };
    // Stays false when every switch is 0, since the loop then skips all copies.
    bool result = false;
    // Must be declared before the loop: the copies do not receive it as an argument, yet its Text
    // is read once they are done.
    MissingPrinterJob missingPrinter;
    const RefusalsToldOnce toldOnce;   // an ID no code can carry is told once, not once a copy
    for (const auto &[on, print] : copies) {
        if (on == 0) continue;
        result = print(roID, billID, preview, printDialog);
        // The first copy that fails ends the run. If the shop copy fails, the job-cost copy is not
        // tried.
        if (!result) break;
    }
    // Tested ahead of the loop's result, so a missing printer answers false even when the last
    // copy returned true.
    if (!missingPrinter.Text.isEmpty()) {
        // Every copy has its files; the hard copies are told once for the whole bill.
        vb::MsgBox(missingPrinter.TextWithFiles(), vb::vbOKOnly | vb::vbExclamation, kInternalError);
        return false;
    }
    return result;
}

// The ID checks sit in PrintRepairOrders, so a caller that comes straight to a single copy has to
// bring a filled order ID and a valid bill number itself.
bool PrintRepairOrderSupplement(const QString &roID, int32_t billID, uint8_t preview, uint8_t printDialog)
{
    return PrintRepairOrderCopy<arRepairOrderSupplement>("PrintRepairOrderSupplement", QString(), roID, billID, preview,
                                                         printDialog);
}

bool PrintRepairOrderShop(const QString &roID, int32_t billID, uint8_t preview, uint8_t printDialog)
{
    return PrintRepairOrderCopy<arRepairOrderShop>("PrintRepairOrderShop", QStringLiteral("_ShopCopy"), roID, billID,
                                                   preview, printDialog);
}

bool PrintRepairOrderJobCost(const QString &roID, int32_t billID, uint8_t preview, uint8_t printDialog)
{
    return PrintRepairOrderCopy<arRepairOrderJobCost>("PrintRepairOrderJobCost", QStringLiteral("_JobCost"), roID,
                                                      billID, preview, printDialog);
}

bool PrintPurchaseOrders(const QString &poID, uint8_t preview, uint8_t printDialog)
{
    if (poID.isEmpty()) return Refuse(QStringLiteral("Blank Purchase Order ID passed to PrintPurchaseOrders"));
    return PrintPurchaseOrderStd(poID, preview, printDialog);
}

// The blank-ID check is made in PrintPurchaseOrders. With a blank ID the file prefix here would
// shrink to a bare underscore.
bool PrintPurchaseOrderStd(const QString &poID, uint8_t preview, uint8_t printDialog)
{
    ReportJob job;
    job.Name = QStringLiteral("PrintPurchaseOrderStd");
    job.Create = MakeLayout<arPurchaseOrderStd>();
    job.Query = PurchaseOrderQuery();
    job.Parameters = {poID};
    job.Group = OutputGroup::PurchaseOrderDocument;
    job.FilePrefix = poID + QLatin1Char('_');
    return RunReport(job, preview, printDialog);
}

bool PrintPhysical(uint8_t preview, uint8_t printDialog)
{
    return PrintCountReturn("PrintPhysical", MakeLayout<arPhysical>(), "Physical_Inv_", preview, printDialog);
}

bool PrintReturnToVendor(uint8_t preview, uint8_t printDialog)
{
    return PrintCountReturn("PrintReturnToVendor", MakeLayout<arReturnToVendor>(), "Inv_Return_To_Vendor_", preview,
                            printDialog);
}

bool PrintReturnToInventory(uint8_t preview, uint8_t printDialog)
{
    return PrintCountReturn("PrintReturnToInventory", MakeLayout<arReturnToInventory>(), "Inv_Return_To_Inventory_", preview,
                            printDialog);
}

bool PrintTechBarcode(uint8_t preview, uint8_t printDialog)
{
    return PrintSheet("PrintTechBarcode", MakeLayout<arTechBarcode>(), "SELECT * from Ze18Technician ORDER BY TechID;",
                      preview, printDialog);
}

bool PrintUseLocationBarcode(uint8_t preview, uint8_t printDialog)
{
    return PrintSheet("PrintUseLocationBarcode", MakeLayout<arUseLocationBarcode>(),
                      "SELECT * from Ze18UseLocation ORDER BY UseLocationID;", preview, printDialog);
}

} // namespace tb
