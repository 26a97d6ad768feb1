/*
 * Shows the reports in a grid and runs the selected one from a table, with no code of its own per
 * report. Each catalogue entry pairs an ID with its questions and a call; RefreshGrid puts the ID
 * into a hidden column, and ProcessReport reads it back to find the entry. RunEntry then collects
 * the answers in one ReportSelection and hands it to the entry's call. The catalogue is one list
 * shared by all windows of this class. The end of the file connects the print procedures to the
 * window base, which must happen before other windows print through it.
 */
#include "reports/frmReports.h"

#include "core/AppServices.h"
#include "core/ErrorTrap.h"
#include "core/ModDB.h"
#include "core/ModSettings.h"
#include "core/zModCmdLine.h"
#include "core/zModGeneral.h"
#include "core/zModLog.h"
#include "platform/forms/Controls.h"
#include "platform/forms/DesignFonts.h"
#include "platform/forms/KeyCodes.h"
#include "platform/grid/FlexGrid.h"
#include "platform/system/Clock.h"
#include "platform/system/ProgramFolder.h"
#include "platform/vb/ErrorText.h"
#include "platform/vb/Interaction.h"
#include "reports/ModReport.h"
#include "reports/frmPreview.h"
#include "winbase/DocumentPrinting.h"
#include "winbase/ModMainForms.h"

#include <QCoreApplication>
#include <QDir>

namespace tb {

using forms::Forms;
using P = ReportPrompt;
using S = ReportSelection;

namespace {

// Builds a fresh list at each call, so RestoreCatalogue can undo changes made to the shared one.
// The lambdas capture nothing: whatever a report needs must travel in the ReportSelection.
std::vector<CatalogueEntry> BuiltInCatalogue()
{
    // The prompts of an entry must cover the fields its lambda reads, or the report runs on
    // presets: entry 14 reads the dates and Status and so asks D and S. Entries 12, 13 and 20
    // ignore the selection, so Preview and Print do the same for them. A new entry also needs its
    // ID in kAddOrder to appear in the grid.
    return {
        {1, "Repair Order Profit By RO ID", {P::D}, [](const S &s) { return PrintProfitByID(s.StartDate, s.EndDate, s.Preview, s.PrintDialog); }},
        {2, "Technician Usage - Summary", {P::D}, [](const S &s) { return PrintTechnicianUsageSummary(s.StartDate, s.EndDate, s.Preview, s.PrintDialog); }},
        {3, "Inventory Usage", {P::D}, [](const S &s) { return PrintInventoryUsage(s.StartDate, s.EndDate, s.Preview, s.PrintDialog); }},
        {4, "Technician Barcodes", {}, [](const S &s) { return PrintTechBarcode(s.Preview, s.PrintDialog); }},
        {5, "Repair Orders - Open", {}, [](const S &s) { return PrintROOpen(s.Preview, s.PrintDialog); }},
        {6, "Inventory Purchases", {P::D}, [](const S &s) { return PrintInventoryPurchase(s.StartDate, s.EndDate, s.Preview, s.PrintDialog); }},
        {7, "Purchase Orders - Open", {}, [](const S &s) { return PrintPOOpen(s.Preview, s.PrintDialog); }},
        {8, "Purchase Orders - Detail", {P::D}, [](const S &s) { return PrintPODetail(s.StartDate, s.EndDate, s.Preview, s.PrintDialog); }},
        {9, "Usage Location Barcodes", {}, [](const S &s) { return PrintUseLocationBarcode(s.Preview, s.PrintDialog); }},
        {10, "Repair Order Profit By Date", {P::D}, [](const S &s) { return PrintProfitByDate(s.StartDate, s.EndDate, s.Preview, s.PrintDialog); }},
        {11, "Technician Usage - Detail", {P::D}, [](const S &s) { return PrintTechnicianUsageDetail(s.StartDate, s.EndDate, s.Preview, s.PrintDialog); }},
        {12, "Barcode Quantity Scan Sheet", {}, [](const S &) { return PrintPDFFile(QStringLiteral("Barcode Quantities")); }},
        {13, "Product Instructions (how to)", {}, [](const S &) { return PrintPDFFile(QStringLiteral("Instructions")); }},
        {14, "Inventory Usage Percentage", {P::D, P::S},
         [](const S &s) { return PrintInventoryUsagePercentage(s.StartDate, s.EndDate, s.Status, s.Preview, s.PrintDialog); }},
        {15, "Inventory Valuation By Product ID", {P::S, P::Q},
         [](const S &s) { return PrintInventoryValuationByProductID(s.Status, s.Quantity, s.Preview, s.PrintDialog); }},
        {16, "Inventory Valuation By Included", {P::S, P::Q},
         [](const S &s) { return PrintInventoryValuationByIncluded(s.Status, s.Quantity, s.Preview, s.PrintDialog); }},
        {17, "Inventory Transactions By Date", {P::D, P::P},
         [](const S &s) { return PrintInventoryTransactionsByDate(s.ProductID, s.StartDate, s.EndDate, s.Preview, s.PrintDialog); }},
        {18, "Physical Inventory Adjustments By Product ID", {P::DQ},
         [](const S &s) { return PrintInventoryPhysicalByProductID(s.StartDate, s.EndDate, s.QtyMode, s.Preview, s.PrintDialog); }},
        {19, "Monthly Inventory Summary By Included", {P::M, P::I, P::S},
         [](const S &s) { return PrintMonthInventorySummaryByIncluded(s.MonthDate, s.Included, s.Status, s.Preview, s.PrintDialog); }},
        {20, "List of Vehicles", {}, [](const S &) { return PrintPDFFile(QStringLiteral("List of Vehicles")); }},
        {21, "Technician Usage - Detail By Repair Order ID", {P::D},
         [](const S &s) { return PrintTechnicianUsageDetailByROID(s.StartDate, s.EndDate, s.Preview, s.PrintDialog); }},
        {22, "Technician Usage - Summary By Repair Order ID", {P::D},
         [](const S &s) { return PrintTechnicianUsageSummaryByROID(s.StartDate, s.EndDate, s.Preview, s.PrintDialog); }},
        {23, "Monthly Inventory Summary By Vendor", {P::M, P::V, P::I, P::S},
         [](const S &s) {
             // The vendor goes last here, after the preview and dialog flags, while entry 27
             // passes it right after the dates. Follow the signature of each print procedure when
             // copying an entry.
             return PrintMonthInventorySummaryByVendor(s.MonthDate, s.Included, s.Status, s.Preview, s.PrintDialog, s.VendorID);
         }},
        {24, "Inventory Usage By Vendor", {P::D, P::V},
         [](const S &s) { return PrintInventoryUsageByVendor(s.StartDate, s.EndDate, s.Preview, s.PrintDialog, s.VendorID); }},
        {25, "Inventory Usage Percentage By Vendor", {P::D, P::V, P::S},
         [](const S &s) {
             return PrintInventoryUsagePercentageByVendor(s.StartDate, s.EndDate, s.Status, s.Preview, s.PrintDialog, s.VendorID);
         }},
        {26, "Inventory Valuation By Vendor", {P::S, P::Q, P::V},
         [](const S &s) { return PrintInventoryValuationByVendor(s.Status, s.Quantity, s.Preview, s.PrintDialog, s.VendorID); }},
        {27, "Profit By Vendor - Detail", {P::V, P::D, P::B},
         [](const S &s) { return PrintProfitByVendorDetail(s.StartDate, s.EndDate, s.VendorID, s.Billable, s.Preview, s.PrintDialog); }},
        {28, "Locked Cabinet Activity", {P::D},
         [](const S &s) { return PrintLockedCabinetActivity(s.StartDate, s.EndDate, s.Preview, s.PrintDialog); }},
    };
}

// The order the rows are added in; the grid then sorts them by name.
constexpr int32_t kAddOrder[] = {1, 10, 2, 21, 22, 11, 3, 15, 16, 17, 18, 19, 14, 4, 9, 5, 7, 6, 8, 12, 20, 13, 23, 24, 25, 26, 27, 28};

// Handles waiting events at once, such as repainting after a prompt has closed. Event handlers of
// this window can run inside this call.
void DoEvents() { QCoreApplication::processEvents(); }

// Asks one question into the selection; false when the user left it.
bool Ask(ReportPrompt prompt, ReportSelection &s)
{
    // Stays false unless a prompt sets it. AskVendor takes no such flag and reports through its
    // return value instead.
    bool cancelled = false;
    switch (prompt) {
    case P::D:
        // The range is expanded only after the cancel check, so a question the user left changes
        // nothing further.
        AskDateRange(s.StartDate, s.EndDate, cancelled);
        if (cancelled) return false;
        ExpandDateRange(s.StartDate, s.EndDate);
        DoEvents();
        return true;
    case P::DQ:
        AskDateRangeAndQty(s.StartDate, s.EndDate, cancelled, s.QtyMode);
        if (cancelled) return false;
        ExpandDateRange(s.StartDate, s.EndDate);
        DoEvents();
        return true;
    case P::M:
        AskMonthYear(s.MonthDate, cancelled);
        if (cancelled) return false;
        DoEvents();
        return true;
    case P::I:
        AskIncluded(s.Included, cancelled);
        if (cancelled) return false;
        DoEvents();
        return true;
    case P::S: AskStatus(s.Status, cancelled); return !cancelled;
    case P::Q: AskQty(s.Quantity, cancelled); return !cancelled;
    // An empty vendor ID counts as leaving the question, so an entry that asks for a vendor does
    // not run without one.
    case P::V: s.VendorID = AskVendor(); return !s.VendorID.isEmpty();
    case P::P:
        AskProduct(s.ProductID, cancelled);
        if (cancelled) return false;
        DoEvents();
        return true;
    case P::B: AskBillable(s.Billable, cancelled); return !cancelled;
    }
    // Every enumerator returns inside the switch. A value outside the enum ends here and stops the
    // run like a cancelled question.
    return false;
}

} // namespace

// Returns the live list, not a copy: a change made through the reference holds for every later run
// and refresh until RestoreCatalogue.
std::vector<CatalogueEntry> &frmReports::Catalogue()
{
    static std::vector<CatalogueEntry> entries = BuiltInCatalogue();
    return entries;
}

// Replaces the entries themselves, so pointers into the old list become invalid. ProcessReport
// holds one while a report runs; call this only between runs.
void frmReports::RestoreCatalogue() { Catalogue() = BuiltInCatalogue(); }

frmReports::frmReports() : Form(QStringLiteral("frmReports")) { SetMDIChild(true); }

// Creates the controls and wires their events. Form_Load uses grdData without a check, so this has
// to come first.
void frmReports::CreateControls()
{
    SetCaption(QStringLiteral("Reports"));
    SetClientSize(6480, 7200);
    AddHeaderBar(this, QStringLiteral("Reports"), 3000);

    lblSelect = Add<forms::Label>(QStringLiteral("lblSelect"));
    lblSelect->SetCaption(QStringLiteral("Please &select the report you want to use and then press Print or Preview."));
    lblSelect->setWordWrap(true);
    // The form is 6480 wide: a margin of 120 on both sides leaves 6240 for the label and the grid.
    lblSelect->Move(120, 960, 6240, 480);

    grdData = Add<grid::FlexGrid>(QStringLiteral("grdData"));
    // Alt+S from the label's caption moves the focus to the grid, as a label takes no input
    // itself.
    lblSelect->setBuddy(grdData);
    grdData->Move(120, 1500, 6240, 4920);
    QFont font(forms::DesignFontFamily());
    font.setPointSizeF(9);
    grdData->setFont(font);
    grdData->SetSelectionMode(grid::SelectionMode::ByRow);
    grdData->SetEditable(grid::Editable::None);
    grdData->SetExtendLastCol(true);
    grdData->DblClick = [this] { PreviewReport(); };
    // Enter is taken out by setting the code to 0 before the preview starts; other keys pass
    // through unchanged.
    grdData->KeyPress = [this](int &KeyAscii) {
        if (KeyAscii != forms::vbKeyReturn) return;
        KeyAscii = 0;
        PreviewReport();
    };

    // Holds the address of the member pointer, so that one loop can both create a button and store
    // it in its member.
    struct ButtonDef {
        forms::CommandButton **button;
        const char *name, *caption, *tip;
        int left;
        std::function<void()> click;
    };
    // Each button is 1920 wide with a gap of 240: 120 + 1920 + 240 = 2280, then 4440. The last one
    // ends at 6360, which leaves the right margin of 120.
    const ButtonDef buttons[] = {
        {&cmdPreview, "cmdPreview", "P&review", "Preview the selected report on-screen", 120, [this] { PreviewReport(); }},
        {&cmdPrint, "cmdPrint", "&Print", "Print the selected report directly to the printer", 2280, [this] { PrintReport(); }},
        {&cmdClose, "cmdClose", "E&xit", "Close this window", 4440, [this] { Unload(); }},
    };
    for (const ButtonDef &b : buttons) {
        *b.button = Add<forms::CommandButton>(QString::fromLatin1(b.name));
        (*b.button)->SetCaption(QString::fromLatin1(b.caption));
        (*b.button)->SetToolTipText(QString::fromLatin1(b.tip));
        (*b.button)->Move(b.left, 6600, 1920, 480);
        (*b.button)->Click = b.click;
    }
}

void frmReports::Form_Load()
{
    CenterInMDI(this);
    SetFormHeader(this);
    grdData->SetCols(3);
    grdData->SetRows(1);
    grdData->SetFixedRows(1);
    grdData->SetFixedCols(0);
    const char *const headings[] = {"Report ID", "Report Name", "Comment"};
    for (int c = 0; c < 3; ++c) {
        grdData->SetTextMatrix(0, c, QString::fromLatin1(headings[c]));
        grdData->SetColAlignment(c, grid::flexAlignLeftCenter);
    }
    // Column 0 is hidden but needed: ProcessReport takes the report ID from it. Column 2 gets only
    // its heading.
    grdData->SetColHidden(0, true);
    grdData->SetColHidden(2, true);
    RefreshGrid(0);
}

// Rebuilds the rows from the catalogue and puts the selection on the first report by name.
void frmReports::RefreshGrid(int32_t HighlightID)
{
    (void)HighlightID;
    // Without an open database the list stays as it is. The flag turns away a call that arrives
    // while the grid is being filled.
    if (!blnDBOpen || refreshing_) return;
    refreshing_ = true;
    SetMousePointer(forms::vbHourglass);
    Attempt(
        [&] {
            grdData->SetRedraw(false);
            // Cutting back to the fixed rows drops the old entries and keeps the heading.
            grdData->SetRows(grdData->FixedRows());
            // An ID without an entry adds no row, and an entry whose ID is not in kAddOrder is not
            // listed. The tab separates the columns: "10", tab, "Repair Order Profit By Date"
            // fills columns 0 and 1.
            for (int32_t id : kAddOrder)
                for (const CatalogueEntry &e : Catalogue())
                    if (e.ReportID == id) grdData->AddItem(QString::number(id) + QLatin1Char('\t') + e.ReportName);
            // The hidden ID moves with its row, so no separate map from row to report is needed
            // after sorting.
            grdData->Sort(1, grid::SortOrder::Ascending);
            grdData->SetAutoSizeMode(grid::AutoSizeMode::ColWidth);
            grdData->AutoSize(0, grdData->Cols() - 1);
        },
        [](const QString &d) { LogError(QStringLiteral("Error in Reports RefreshGrid - ") + d); });
    // Kept apart from the filling step so that drawing is switched on again even when that step
    // failed; otherwise the grid would stay frozen.
    IgnoreErrors([&] {
        grdData->SetRedraw(true);
        if (grdData->Rows() > grdData->FixedRows()) {
            grdData->SetRow(grdData->FixedRows());
            grdData->ShowCell(grdData->FixedRows(), 1);
        }
    });
    SetMousePointer(forms::vbDefault);
    // Cleared before the events are handled, so a refresh they ask for is carried out and not
    // turned away.
    refreshing_ = false;
    DoEvents();
}

void frmReports::PreviewReport() { ProcessReport(true); }
void frmReports::PrintReport() { ProcessReport(false); }

// Finds the entry for the selected row and runs it with the window's controls disabled.
void frmReports::ProcessReport(bool Preview)
{
    const int row = grdData->Row();
    int32_t id = 0;
    // The ID stays 0 when the row is the heading, lies outside the grid or holds no number; the
    // message below covers all these cases.
    IgnoreErrors([&] {
        if (row >= grdData->FixedRows() && row < grdData->Rows()) id = grdData->TextMatrix(row, 0).trimmed().toInt();
    });
    if (id <= 0) {
        vb::MsgBox(QStringLiteral("Please first select the Report you want to process."), vb::vbInformation,
                   QStringLiteral("Select Report"));
        return;
    }
    // The prompts let events through, so without this a click could start a second report or close
    // the window in the middle of a run.
    IgnoreErrors([&] { EnableControls(false); });
    const CatalogueEntry *entry = nullptr;
    // There is no break: if two entries had the same ID, the last would run.
    for (const CatalogueEntry &e : Catalogue())
        if (e.ReportID == id) entry = &e;
    if (entry) {
        // Errors end here so that the controls are enabled again whatever happens. The result of
        // the print procedure is not looked at.
        IgnoreErrors([&] { RunEntry(*entry, Preview); });
    } else {
        // Reached when the catalogue no longer holds an ID that the grid still shows.
        ReportError(QStringLiteral("Invalid report ID in frmReports - ID: ") + QString::number(id), QStringLiteral("Internal Error"));
    }
    // Must come before the focus is set, since a disabled grid cannot take it.
    IgnoreErrors([&] { EnableControls(true); });
    // Back on the list, whatever the run did with the focus: Enter there previews, while on the
    // Print button it would run the report again straight to the printer.
    IgnoreErrors([&] { grdData->SetFocus(); });
}

// Presets the selection, asks the entry's questions in order and makes the call.
void frmReports::RunEntry(const CatalogueEntry &entry, bool preview)
{
    ReportSelection s;
    const QDate today = sys::Now().date();
    const QDate first(today.year(), today.month(), 1);
    // The preset range is the current month. On 15 February 2025 first is 1 February; one month on
    // and one day back gives 28 February. December works too, as addMonths moves into the next
    // year.
    s.StartDate = vb::Variant(QDateTime(first, QTime(0, 0)));
    s.EndDate = vb::Variant(QDateTime(first.addMonths(1).addDays(-1), QTime(0, 0)));
    s.MonthDate = s.StartDate;
    s.Preview = BooleanToByte(preview);
    s.PrintDialog = 1;
    // Leaving one question ends the run before anything is printed. The earlier answers are lost
    // with the local selection, so the next run starts from the presets.
    for (ReportPrompt p : entry.Prompts)
        if (!Ask(p, s)) return;
    // Calling an empty std::function would throw, so an entry without a call does nothing.
    if (entry.Call) entry.Call(s);
}

void frmReports::EnableControls(bool State)
{
    // Each control has its own error trap, so a failure on one does not keep the others from
    // changing state.
    for (QWidget *w : std::initializer_list<QWidget *>{grdData, cmdClose, cmdPreview, cmdPrint})
        IgnoreErrors([&] {
            if (w) w->setEnabled(State);
        });
}

QString frmReports::SaveCommonDialog(const QString &FileName)
{
    QString path;
    IgnoreErrors([&] {
        // strAppPath is used without adding a separator, so it has to end in one; the fallback
        // folder gets its slash here.
        const QString folder = (strAppPath.isEmpty() ? sys::ProgramFolder() + QLatin1Char('/') : strAppPath) +
                               QStringLiteral("Reports/");
        // Without a prompt handler the result is empty, which callers cannot tell from a cancelled
        // dialog. An error also gives an empty path.
        path = vb::CurrentPromptHandler()
                   ? vb::CurrentPromptHandler()->SaveFileName(QStringLiteral("Save As"), folder + FileName,
                                                              QStringLiteral("CSV Files (*.csv);;All Files (*)"))
                   : QString();
    });
    return path;
}

// Leaves Cancel alone, so this window does not hold up its own closing. With blnCmdShutdown set,
// closing it also terminates the services.
void frmReports::Form_Unload(int &Cancel)
{
    (void)Cancel;
    if (blnCmdShutdown) IgnoreErrors([] { Services().Terminate(); });
}

namespace {
// The documents other window libraries print, through the window base's printer.
class ReportDocuments : public DocumentPrinter {
public:
    bool PrintPurchaseOrders(const QString &POID, uint8_t preview, uint8_t printDialog) override
    {
        // The tb:: prefix is required here and in the methods below: the bare name would find this
        // method again and call itself without end.
        return tb::PrintPurchaseOrders(POID, preview, printDialog);
    }
    bool PrintRepairOrders(const QString &roID, int32_t billID, uint8_t preview, uint8_t printDialog,
                           bool allowBill0) override
    {
        return tb::PrintRepairOrders(roID, billID, preview, printDialog, allowBill0);
    }
    bool PrintPhysical(uint8_t preview, uint8_t printDialog) override { return tb::PrintPhysical(preview, printDialog); }
    bool PrintReturnToVendor(uint8_t preview, uint8_t printDialog) override
    {
        return tb::PrintReturnToVendor(preview, printDialog);
    }
    bool PrintReturnToInventory(uint8_t preview, uint8_t printDialog) override
    {
        return tb::PrintReturnToInventory(preview, printDialog);
    }
};
} // namespace

void RegisterReportWindows()
{
    // Static because the window base is given its address and uses it after this function has
    // returned.
    static ReportDocuments documents;
    InstallDocumentPrinter(&documents);
    Forms::Register<frmReports>(QStringLiteral("frmReports"));
    Forms::Register<frmPreview>(QStringLiteral("frmPreview"));
}

} // namespace tb

#include "moc_frmReports.cpp"
