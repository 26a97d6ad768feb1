#pragma once
// The print procedures and their one common run, the output helpers they share, and the report
// parameter prompts.
//
// A print procedure builds its job (the layout to create, its query, the output group, the file
// names and the selection line) and hands it to RunReport, which logs the query, previews the
// layout in frmPreview and asks whether to go on, then prints it and writes its PDF, JPEG and CSV
// copies as the settings say. The pages are built once: a Yes after the preview writes the pages
// it showed. A Cancel in the printer dialog ends the run as a No does: nothing more is written or
// offered, nothing is said, and the procedure answers False. A failure is logged and shown as
// "Error in <procedure> - <text>" ("Internal Error") and the procedure answers False; outputs made
// before it stay.
#include "core/zModGeneral.h"   // SafeFileName
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/vb/Variant.h"
#include "winbase/ModParameterPrompts.h"   // AskDateRange
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

namespace tb {
namespace reporting { class Layout; class Barcode; class Document; struct PrinterSettings; }

// Which settings switch the outputs of a run and where their files go.
enum class OutputGroup {
    RepairOrderDocument,   // bytROHardCopy, bytROToPDF / strROPDFPath, bytROToJPG / strROJPGPath
    PurchaseOrderDocument, // the PO flags and folders
    CountReturnDocument,   // the report flags and folders, no CSV
    ListingReport,         // the report flags and folders, and the CSV copy
    BarcodeSheet,          // always printed, no files
};

// Makes the layout of a job, a fresh instance for every run.
using LayoutFactory = std::function<std::unique_ptr<reporting::Layout>()>;

// The title of the boxes that tell a failed run.
inline const QString kInternalError = QStringLiteral("Internal Error");

struct ReportJob {
    QString Name;                                             // the procedure: "PrintProfitByID"
    LayoutFactory Create;   // a fresh layout instance
    QString Query;                                            // "?" for each value; empty: unbound
    dao::Params Parameters;
    OutputGroup Group = OutputGroup::ListingReport;
    // The file name before the time stamp: a listing's prefix ("RO_Profit_By_ID_"), a document's
    // "1001_7_ShopCopy_"; the whole name goes through SafeFileName.
    QString FilePrefix;
    QString Filter;                                           // lblFilter of a listing report
    std::function<void(reporting::Layout &)> AfterBind;       // values the layout needs (qtyMode)
    QString PreviewCaption;                                   // empty: "Print Preview"
    QString ErrorName;                                        // the name in its error text; empty: Name
    QString ErrorTitle;                                       // its failures' title; empty: "Internal Error"
    QString ErrorPrefix;                                      // the text before a description; empty: "Error in <ErrorName> - "
    // A missing printer is only logged, unless the pages went to files instead: then the box of
    // the failure names them.
    bool LogMissingPrinter = false;
};

// The common run. preview and printDialog: non-zero = yes. True when it reached its end.
bool RunReport(const ReportJob &job, uint8_t preview, uint8_t printDialog);
// The run's print step on pages already shown (the preview's Print tool): the printer with its
// dialog; without a printer the failure is told as the run tells it (or only logged) and the
// group's PDF and JPEG files are written instead. True when the pages were printed or written.
bool PrintPreviewedPages(const ReportJob &job, const reporting::Document &pages, reporting::PrinterSettings &printer);

// Where the time of the last RunReport went: its pages (the query, the events and the pagination,
// up to the finished document) and its outputs (printer, PDF, JPEG, CSV), as elapsed time and as
// the process's CPU time (which a loaded machine does not stretch). Nanoseconds; 0 until a run
// reaches its pages.
struct ReportRunTimes {
    qint64 PagesNs = 0;
    qint64 OutputsNs = 0;
    qint64 PagesCpuNs = 0;
    qint64 OutputsCpuNs = 0;
};
const ReportRunTimes &LastReportRunTimes();

// The factory of a job's layout: a fresh L for every run.
template <class L> LayoutFactory MakeLayout()
{
    return [] { return std::unique_ptr<reporting::Layout>(std::make_unique<L>()); };
}

// One print job of several repair-order copies: while it lives, a missing printer does not end a
// copy's run (its files still follow); the first such error is kept in Text and the files written
// instead in Files, for the caller to tell once (TextWithFiles), and the copy answers True.
class MissingPrinterJob {
public:
    MissingPrinterJob();
    ~MissingPrinterJob();
    MissingPrinterJob(const MissingPrinterJob &) = delete;
    MissingPrinterJob &operator=(const MissingPrinterJob &) = delete;
    QString Text;
    QStringList Files;
    QString TextWithFiles() const;
    static MissingPrinterJob *current;

private:
    MissingPrinterJob *outer_;
};

// The text of a failed print followed, where its pages were written to files instead, by the
// names of those files.
QString WithFilesInstead(const QString &text, const QStringList &files);

// ---- output helpers ----
QString TimeStampText();                                    // "yyyyMMddHHmmss" of sys::Now()
QString RecordsetToCSV(const dao::Recordset &rows, bool withHeader);
// Offers the rows as a CSV file through frmReports' save dialog; a cancel writes nothing.
// False when the file could not be written (reported as "Error in ExportReportCSV - ...").
bool ExportReportCSV(const dao::Recordset &rows, const QString &defaultName);
bool PrintPDFFile(const QString &name);
// ApplyBarcodeSize, CompanyHeaderText: report_layouts/ReportLayout.h, beside the layouts that use them.
void AppendWhereCondition(QString &clause, QString &condition);
// "Date Range: 3/1/2024 - 3/31/2024"
QString DateRangeText(const vb::Variant &start, const vb::Variant &end);

// ---- report parameter prompts (values in and out; cancelled out) ----
void AskDateRangeAndQty(vb::Variant &startDate, vb::Variant &endDate, bool &cancelled, int16_t &qtyMode);
void AskMonthYear(vb::Variant &monthDate, bool &cancelled);
void AskIncluded(uint8_t &included, bool &cancelled);
void AskStatus(uint8_t &status, bool &cancelled);
void AskQty(uint8_t &quantity, bool &cancelled);
// The catalogue's own three: the vendor lookup (empty: no choice), the product pick with Select
// All (cancelled; empty ID: all products) and the billable choice.
QString AskVendor();
void AskProduct(QString &productID, bool &cancelled);
void AskBillable(int16_t &billable, bool &cancelled);

// ---- the documents ----
// The configured copies of a repair-order bill (supplement, shop, job cost, in that order); a
// bill below 1 only with allowBill0 (quotes).
bool PrintRepairOrders(const QString &roID, int32_t billID, uint8_t preview, uint8_t printDialog, bool allowBill0);
bool PrintRepairOrderSupplement(const QString &roID, int32_t billID, uint8_t preview, uint8_t printDialog);
bool PrintRepairOrderShop(const QString &roID, int32_t billID, uint8_t preview, uint8_t printDialog);
bool PrintRepairOrderJobCost(const QString &roID, int32_t billID, uint8_t preview, uint8_t printDialog);
// The header rows of the documents: a repair-order bill (values ROID, BillID) with its status
// name; a purchase order (POID) with its technician and status names.
QString RepairOrderBillQuery();
QString PurchaseOrderQuery();
bool PrintPurchaseOrders(const QString &poID, uint8_t preview, uint8_t printDialog);
bool PrintPurchaseOrderStd(const QString &poID, uint8_t preview, uint8_t printDialog);
// The count and return documents, from the lines of the open scan window that saved them.
bool PrintPhysical(uint8_t preview, uint8_t printDialog);
bool PrintReturnToVendor(uint8_t preview, uint8_t printDialog);
bool PrintReturnToInventory(uint8_t preview, uint8_t printDialog);

// ---- the catalogue's print procedures ----
// billable of the vendor profit: -1 billable lines only, 0 non-billable only, any other value both.
bool PrintProfitByID(const vb::Variant &startDate, const vb::Variant &endDate, uint8_t preview, uint8_t printDialog);
bool PrintTechnicianUsageSummary(const vb::Variant &startDate, const vb::Variant &endDate, uint8_t preview, uint8_t printDialog);
bool PrintInventoryUsage(const vb::Variant &startDate, const vb::Variant &endDate, uint8_t preview, uint8_t printDialog);
bool PrintTechBarcode(uint8_t preview, uint8_t printDialog);
bool PrintROOpen(uint8_t preview, uint8_t printDialog);
bool PrintInventoryPurchase(const vb::Variant &startDate, const vb::Variant &endDate, uint8_t preview, uint8_t printDialog);
bool PrintPOOpen(uint8_t preview, uint8_t printDialog);
bool PrintPODetail(const vb::Variant &startDate, const vb::Variant &endDate, uint8_t preview, uint8_t printDialog);
bool PrintUseLocationBarcode(uint8_t preview, uint8_t printDialog);
bool PrintProfitByDate(const vb::Variant &startDate, const vb::Variant &endDate, uint8_t preview, uint8_t printDialog);
bool PrintTechnicianUsageDetail(const vb::Variant &startDate, const vb::Variant &endDate, uint8_t preview, uint8_t printDialog);
bool PrintInventoryUsagePercentage(const vb::Variant &startDate, const vb::Variant &endDate, uint8_t status,
                                   uint8_t preview, uint8_t printDialog);
bool PrintInventoryValuationByProductID(uint8_t status, uint8_t quantity, uint8_t preview, uint8_t printDialog);
bool PrintInventoryValuationByIncluded(uint8_t status, uint8_t quantity, uint8_t preview, uint8_t printDialog);
bool PrintInventoryTransactionsByDate(const QString &productID, const vb::Variant &startDate, const vb::Variant &endDate,
                                      uint8_t preview, uint8_t printDialog);
bool PrintInventoryPhysicalByProductID(const vb::Variant &startDate, const vb::Variant &endDate, int16_t qtyMode,
                                       uint8_t preview, uint8_t printDialog);
bool PrintMonthInventorySummaryByIncluded(const vb::Variant &monthDate, uint8_t included, uint8_t status,
                                          uint8_t preview, uint8_t printDialog);
bool PrintTechnicianUsageDetailByROID(const vb::Variant &startDate, const vb::Variant &endDate, uint8_t preview, uint8_t printDialog);
bool PrintTechnicianUsageSummaryByROID(const vb::Variant &startDate, const vb::Variant &endDate, uint8_t preview, uint8_t printDialog);
bool PrintMonthInventorySummaryByVendor(const vb::Variant &monthDate, uint8_t included, uint8_t status,
                                        uint8_t preview, uint8_t printDialog, const QString &vendorID);
bool PrintInventoryUsageByVendor(const vb::Variant &startDate, const vb::Variant &endDate, uint8_t preview,
                                 uint8_t printDialog, const QString &vendorID);
bool PrintInventoryUsagePercentageByVendor(const vb::Variant &startDate, const vb::Variant &endDate, uint8_t status,
                                           uint8_t preview, uint8_t printDialog, const QString &vendorID);
bool PrintInventoryValuationByVendor(uint8_t status, uint8_t quantity, uint8_t preview, uint8_t printDialog,
                                     const QString &vendorID);
bool PrintProfitByVendorDetail(const vb::Variant &startDate, const vb::Variant &endDate, const QString &vendorID,
                               int16_t billable, uint8_t preview, uint8_t printDialog);
bool PrintLockedCabinetActivity(const vb::Variant &startDate, const vb::Variant &endDate, uint8_t preview, uint8_t printDialog);

} // namespace tb
