// The catalogue reached as a shop user reaches it: from the main menu, through its prompts, and
// the shipped instructions opened from it. With TB_SHOT_DIR set, the catalogue and a preview are
// also saved as pictures there, to be looked at.
#include "PrintingShopFixture.h"
#include "ReportWindowsFixture.h"

#include "core/ModSettings.h"
#include "dialogs/DateDialogs.h"
#include "dialogs/ParamDialog.h"
#include "dialogs/frmSelectItemModal.h"
#include "platform/forms/Controls.h"
#include "platform/grid/FlexGrid.h"
#include "platform/reporting/Layout.h"
#include "platform/reporting/ReportControls.h"
#include "platform/system/Processes.h"
#include "reports/ModReport.h"
#include "reports/frmPreview.h"
#include "shell/ModStartup.h"
#include "shell/frmMain.h"
#include "shell/frmMenu.h"
#include <QAction>
#include <QCalendarWidget>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace tb;
using namespace tb::forms;

namespace {

// Runs on the two-vendor database of its base and starts with the main window shown, so that the
// tests can go through the menu.
class ShopUserTest : public test::ReportWindowsFixture {
protected:
    void SetUp() override
    {
        ReportWindowsFixture::SetUp();
        RegisterWindows();
        // This flag is a global and would outlast the test, so its value is kept here and put back
        // in TearDown.
        saved = bytReqLoginReport;
        bytReqLoginReport = 0;
        Forms::Get<frmMain>()->Show();
    }
    void TearDown() override
    {
        bytReqLoginReport = saved;
        ReportWindowsFixture::TearDown();
    }
    uint8_t saved = 0;
};

// Follows two rows of the catalogue: a report given up at its second prompt, which must not run,
// and the instructions, which open as a file instead of printing.
TEST_F(ShopUserTest, FromTheMainMenuThroughThePromptsAndToTheShippedInstructions)
{
    int calls = 0;
    // The entries are changed in place through the reference, so the window calls the counter
    // instead of the real report. The lambda refers to a local of this test; the base TearDown
    // restores the catalogue afterwards.
    for (CatalogueEntry &e : frmReports::Catalogue())
        if (e.ReportID == 24) e.Call = [&](const ReportSelection &) { return ++calls > 0; };
    auto *menu = Forms::Get<frmMenu>();
    menu->Show();
    // The ampersand is part of the raw caption and marks the letter of the keyboard shortcut.
    ASSERT_EQ(menu->cmdReports->Caption(), "R&eports");
    test::Click(menu->cmdReports);
    test::ProcessEvents();
    // The click on the menu must have opened the catalogue. If it did not, the recorded log
    // messages are printed with the failure.
    auto *f = static_cast<frmReports *>(Forms::Find("frmReports"));
    ASSERT_NE(f, nullptr) << LogMessages().join("\n").toStdString();
    ASSERT_TRUE(f->Shown());
    test::Shot(f, "catalogue");

    f->grdData->SetRow(f->grdData->FindRow("Inventory Usage By Vendor", 1, 1));
    // The handlers are queued before the click on Preview, because that click runs the modal
    // windows and returns only when they are closed. This report asks for the dates first and the
    // vendor second.
    modals.Expect("frmSelectDateRange", [](Form *w) {
        test::Shot(w, "date_range");
        test::Click(static_cast<DateRangeDialog *>(w)->cmdSave);
    });
    // Cancelling the second prompt, after the first was accepted, must give up the whole run.
    modals.Expect("frmSelectItemModal", [](Form *w) { test::ReportWindowsFixture::ClickButton(w, "cmdCancel"); });
    test::Click(f->cmdPreview);
    modals.Verify();
    // Still zero: the replaced report was never called, although the date range had been saved.
    EXPECT_EQ(calls, 0);

    const QString path = strAppPath + "Instructions.pdf";
    // Written through the test folder but expected under strAppPath, so both must name the same
    // place. A bare PDF header is enough, since the opener below only records the path.
    database.Folder().Write("Instructions.pdf", "%PDF-1.4\n");
    f->grdData->SetRow(f->grdData->FindRow("Product Instructions (how to)", 1, 1));
    QStringList opened;
    // Stands in for the desktop's PDF program and reports success. It holds a reference to the
    // local list, so it is removed again right after the click.
    sys::SetDesktopFileOpener(sys::DesktopFile::PDF, [&](const QString &p) { opened << p; return true; });
    test::Click(f->cmdPrint);
    sys::SetDesktopFileOpener(sys::DesktopFile::PDF, nullptr);
    // Comparing whole lists checks both the path and that the file was opened exactly once.
    EXPECT_EQ(opened, QStringList{path});
    EXPECT_TRUE(LogMessages().contains("User viewing PDF file: " + path));
    EXPECT_TRUE(f->cmdPrint->isEnabled());
}

// A preview of a small listing as the user sees it (pictures only with TB_SHOT_DIR).
TEST_F(ShopUserTest, APreviewOfAListingShowsItsPagesAndTools)
{
    // A layout made for this test alone, with a page header and one detail section whose two text
    // boxes are bound to the columns of the job's query.
    class arVendors : public reporting::Layout {
    public:
        arVendors() : Layout("arVendors")
        {
            namespace r = reporting;
            r::Section &ph = AddSection(r::SectionKind::PageHeader, "PageHeader");
            ph.SetHeight(700);
            // Ends at 60 + 330 = 390, just where lblFilter begins. That one ends at 660, within
            // the section height of 700.
            ph.Add<r::Label>("lblTitle").SetGeometry(90, 60, 6000, 330);
            Ctl<r::Label>("lblTitle").SetCaption("Vendors");
            ph.Add<r::Label>("lblFilter").SetGeometry(90, 390, 6000, 270);
            r::Section &d = AddSection(r::SectionKind::Detail, "Detail");
            d.SetHeight(300);
            d.Add<r::TextBox>("txtVendorID").SetGeometry(90, 0, 2000, 270);
            // The field names here and for VendorName must match the columns selected in
            // job.Query, or the boxes have nothing to show.
            Ctl<r::TextBox>("txtVendorID").SetDataField("VendorID");
            d.Add<r::TextBox>("txtVendorName").SetGeometry(2200, 0, 4000, 270);
            Ctl<r::TextBox>("txtVendorName").SetDataField("VendorName");
        }
    };
    ReportJob job;
    job.Name = "PrintVendors";
    // The job gets a factory, not a finished layout; each call hands over a new one owned by the
    // caller.
    job.Create = [] { return std::unique_ptr<reporting::Layout>(new arVendors); };
    job.Query = "SELECT VendorID, VendorName FROM Ze18Vendor ORDER BY VendorID";
    job.Filter = DateRangeText(QDateTime(QDate(2024, 3, 1), QTime(0, 0)), QDateTime(QDate(2024, 3, 31), QTime(0, 0)));
    // The handler has to close the preview itself, otherwise RunReport would go on waiting for the
    // window. The question queued below it comes after that.
    modals.Expect("frmPreview", [](Form *w) {
        auto *p = static_cast<frmPreview *>(w);
        EXPECT_GT(p->arv1->PageCount(), 0);
        p->resize(900, 700);
        test::Shot(p, "preview");
        p->close();
    });
    prompts.ExpectMsgBox("Print Preview Option", "Would you like to print or convert this report to a csv file?", vb::vbNo);
    // Answering No to the question makes the run return false, even though the preview was shown.
    EXPECT_FALSE(RunReport(job, 1, 1));
}

// A manager's month-end look at one vendor's profit, from the main menu to the saved copies.
class ManagementShopUserTest : public test::PrintingShopFixture {
protected:
    void SetUp() override
    {
        // The larger shop is needed here because these tests compare real report figures. It must
        // exist before the UPDATE below can find bill 7 of order 1001.
        PrintingShopFixture::SetUp();
        RegisterWindows();
        saved = bytReqLoginReport;
        bytReqLoginReport = 0;
        Forms::Get<frmMain>()->Show();
        // Puts the bill inside the range of 3/1 to 3/31 that the date prompt offers, so the March
        // report has something to show.
        Sql("UPDATE Ze18ROHeader SET DatePrinted = '2024-03-12 10:15:00' WHERE ROID = '1001' AND BillID = 7");
    }
    void TearDown() override
    {
        bytReqLoginReport = saved;
        PrintingShopFixture::TearDown();
    }
    uint8_t saved = 0;
};

// One click on Preview carries the whole run: three prompts, the preview, the question, the
// print-out, the saved copies and the CSV. The windows and answers are therefore all queued first,
// and the results are checked after the click returns.
TEST_F(ManagementShopUserTest, ProfitByVendorForMarchPreviewedThenPrintedSavedAndExported)
{
    auto *menu = Forms::Get<frmMenu>();
    menu->Show();
    test::Click(menu->cmdReports);
    test::ProcessEvents();
    auto *f = static_cast<frmReports *>(Forms::Find("frmReports"));
    ASSERT_NE(f, nullptr);
    // The month's first opening waited for its on-hand snapshot; the report runs at 14:30:05.
    clock.Set(QDateTime(QDate(2024, 3, 15), QTime(14, 30, 5)));
    f->grdData->SetRow(f->grdData->FindRow("Profit By Vendor - Detail", 1, 1));
    modals.Expect("frmSelectItemModal", [](Form *w) {
        auto *picker = static_cast<frmSelectItemModal *>(w);
        // The picker has the ID in its first column, so the search uses column 0, while the
        // catalogue is searched by name in column 1.
        picker->grdData->SetRow(picker->grdData->FindRow("V1", 1, 0));
        test::Click(picker->cmdSave);
    });
    modals.Expect("frmSelectDateRange", [](Form *w) {
        auto *d = static_cast<DateRangeDialog *>(w);
        // The prompt offers the whole month of the test clock: 15 March gives the first and the
        // last day of March.
        EXPECT_EQ(d->lblDateStart->Caption(), "3/1/2024");
        EXPECT_EQ(d->lblDateEnd->Caption(), "3/31/2024");
        test::Click(d->cmdSave);
    });
    modals.Expect("frmSelectBillable", [](Form *w) {
        auto *b = static_cast<frmSelectBillable *>(w);
        EXPECT_TRUE(b->OptBillable->isChecked());
        // Billable lines are the default. Choosing both is what later brings two sub totals into
        // the report.
        b->optBoth->SetValue(true);
        test::Click(b->cmdSave);
    });
    QStringList previewTexts;
    modals.Expect("frmPreview", [&](Form *w) {
        auto *p = static_cast<frmPreview *>(w);
        // The texts are collected while the preview is open, since the handler ends by closing the
        // window that holds the document.
        for (const auto &page : p->arv1->ShownDocument().Pages)
            for (const auto &item : page.Items) previewTexts << item.Str;
        p->resize(1000, 800);
        test::Shot(p, "preview_profit_by_vendor");
        // The last tool of the bar closes the preview.
        reporting::ViewerTools &tools = p->arv1->Tools();
        // A failed ASSERT leaves this handler only, not the test around it, and the tool below is
        // then not triggered.
        ASSERT_EQ(tools.Item(tools.Count() - 1)->Caption(), "Close");
        tools.Item(tools.Count() - 1)->Action()->trigger();
    });
    // Yes continues from the preview to the print-out and the export, which in turn asks for the
    // file name queued next.
    prompts.ExpectMsgBox("Print Preview Option", "Would you like to print or convert this report to a csv file?", vb::vbYes);
    prompts.ExpectSaveFile("Save As", Out("march_v1"));
    test::Click(f->cmdPreview);
    modals.Verify();
    prompts.Verify();

    EXPECT_TRUE(previewTexts.contains("Both Billable and Non-Billable Date Range: 3/1/2024 - 3/31/2024"));
    ASSERT_EQ(printed.size(), 1);
    // The report's prefix followed by the clock as year to second: 2024-03-15 14:30:05 becomes
    // 20240315143005. A moving clock would make the name unpredictable.
    const QString name = "RO_Profit_By_Vendor_Detail_20240315143005";
    EXPECT_EQ(Files(strReportPDFPath), QStringList{name + ".pdf"});
    EXPECT_EQ(Files(strReportJPGPath), QStringList{name + ".jpg"});
    // Each copy carries one set of totals, whatever runs came before it.
    for (const QString &pdf : {printed[0], strReportPDFPath + "/" + name + ".pdf"}) {
        const QString text = PdfText(pdf);
        EXPECT_EQ(text.count("Grand Totals:"), 1) << pdf.toStdString();
        // The count is 2 because the heading for non-billable lines contains the same words.
        EXPECT_EQ(text.count("Billable Sub Totals:"), 2) << text.toStdString();   // billable and non-billable
        EXPECT_EQ(text.count("[Vendor = V1]"), 1);
        // Profit is 39.50 - 26.00 = 13.50, and 13.50 / 39.50 is 34.18 percent, printed without
        // decimals.
        EXPECT_TRUE(TextLines(text).contains("Grand Totals: 39.50 26.00 13.50 34 %")) << text.toStdString();
    }
    const QString csv = QString::fromUtf8(database.Folder().Read("march_v1.csv"));
    // One line end for the header, one for each of the three rows, and one for the empty line that
    // closes the file.
    EXPECT_EQ(csv.count("\r\n"), 1 + 3 + 1) << csv.toStdString();
    EXPECT_TRUE(f->cmdPreview->isEnabled());
}

} // namespace

namespace {

// The month's stock movement of one vendor, from the main menu to the landscape print-out and copies.
TEST_F(ManagementShopUserTest, MonthlySummaryOfOneVendorPreviewedThenPrintedSavedAndExported)
{
    // The products differ in Included, -1 against 0, so both can appear only if the prompt for it
    // is left on both. The stock of 5 and 40 agrees with the adjustments below.
    Sql("INSERT INTO Ze18Product (ProductID, ProductName, VendorID, Cost, OnHandQty, Included, Status) VALUES "
        "('A7', 'Acme Reducer Gal', 'ACME', 18, 5, -1, 0), ('A8', 'Acme Tack Cloth', 'ACME', 0.75, 40, 0, 0)");
    // Traced into the grand total: 6 x 18 = 108.00, then 1 x 18 taken off as -18.00, then 40 x
    // 0.75 = 30.00. That leaves 6 - 1 + 40 = 45 pieces worth 120.00, which is also 5 x 18 + 40 x
    // 0.75.
    Sql("INSERT INTO Ze18Adjustment (AdjType, ProductID, AdjDate, AdjQty, Cost) VALUES "
        "(7, 'A7', '2024-03-01 06:00:00', 6, 18), (5, 'A7', '2024-03-11 10:00:00', 1, 18), "
        "(6, 'A8', '2024-03-12 10:00:00', 40, 0.75)");
    auto *menu = Forms::Get<frmMenu>();
    menu->Show();
    test::Click(menu->cmdReports);
    test::ProcessEvents();
    auto *f = static_cast<frmReports *>(Forms::Find("frmReports"));
    ASSERT_NE(f, nullptr);
    // Set just before the run because the names of the saved copies are built from this time.
    clock.Set(QDateTime(QDate(2024, 3, 15), QTime(14, 30, 5)));
    f->grdData->SetRow(f->grdData->FindRow("Monthly Inventory Summary By Vendor", 1, 1));
    modals.Expect("frmSelectMonthYear", [](Form *w) {
        // The month prompt starts at the first day of the clock's month, and the test accepts it
        // unchanged.
        EXPECT_EQ(static_cast<frmSelectMonthYear *>(w)->MonthStart->selectedDate(), QDate(2024, 3, 1));
        test::ReportWindowsFixture::ClickButton(w, "cmdSave");
    });
    modals.Expect("frmSelectItemModal", [](Form *w) {
        auto *picker = static_cast<frmSelectItemModal *>(w);
        picker->grdData->SetRow(picker->grdData->FindRow("ACME", 1, 0));
        test::Click(picker->cmdSave);
    });
    modals.Expect("frmSelectIncluded", [](Form *w) {
        // Checks the default and keeps it, as does the status prompt after it, where active
        // products are preselected.
        EXPECT_TRUE(static_cast<frmSelectIncluded *>(w)->OptBoth->isChecked());
        test::ReportWindowsFixture::ClickButton(w, "cmdSave");
    });
    modals.Expect("frmSelectStatus", [](Form *w) {
        EXPECT_TRUE(static_cast<frmSelectStatus *>(w)->optActive->isChecked());
        test::ReportWindowsFixture::ClickButton(w, "cmdSave");
    });
    QStringList previewTexts;
    modals.Expect("frmPreview", [&](Form *w) {
        auto *p = static_cast<frmPreview *>(w);
        for (const auto &page : p->arv1->ShownDocument().Pages)
            for (const auto &item : page.Items) previewTexts << item.Str;
        p->resize(1200, 800);
        test::Shot(p, "preview_monthly_by_vendor");
        reporting::ViewerTools &tools = p->arv1->Tools();
        // The last tool of the bar closes the preview, which lets the run go on to the question.
        tools.Item(tools.Count() - 1)->Action()->trigger();
    });
    prompts.ExpectMsgBox("Print Preview Option", "Would you like to print or convert this report to a csv file?", vb::vbYes);
    prompts.ExpectSaveFile("Save As", Out("march_acme"));
    test::Click(f->cmdPreview);
    modals.Verify();
    prompts.Verify();

    EXPECT_TRUE(previewTexts.contains("Monthly Inventory Summary by Vendor [Vendor = ACME]"));
    // These are the raw strings of the page items, so the two spaces between the parts have to
    // match exactly.
    EXPECT_TRUE(previewTexts.contains("Active Only  Month: 3/1/2024"));
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printDialogs, 1);
    const QString name = "Monthly_Inv_Summary_By_Vendor_20240315143005";
    EXPECT_EQ(Files(strReportPDFPath), QStringList{name + ".pdf"});
    EXPECT_EQ(Files(strReportJPGPath), QStringList{name + ".jpg"});
    // The print-out and the saved copy are separate files, and both must carry the same totals and
    // the landscape page.
    for (const QString &pdf : {printed[0], strReportPDFPath + "/" + name + ".pdf"}) {
        const QString text = PdfText(pdf);
        EXPECT_EQ(text.count("Grand Total:"), 1) << pdf.toStdString();
        EXPECT_TRUE(TextLines(text).contains(
            "Grand Total: 6.00 $108.00 -1.00 -$18.00 40.00 $30.00 0.00 $0.00 45.00 $120.00"))
            << text.toStdString();
        QFile file(pdf);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Landscape letter paper is 11 x 8.5 inches, at 72 points to the inch 792 x 612. Reading
        // the file as Latin-1 turns each byte into one character, so binary parts do not disturb
        // the search.
        EXPECT_TRUE(QRegularExpression("/MediaBox \\[0 0 792(\\.0+)? 612(\\.0+)?\\]").match(QString::fromLatin1(file.readAll())).hasMatch())
            << pdf.toStdString();
    }
    const QImage page(strReportJPGPath + "/" + name + ".jpg");
    // A picture that failed to load has width and height 0, so this check fails for a missing file
    // too.
    EXPECT_GT(page.width(), page.height());
    const QString csv = QString::fromUtf8(database.Folder().Read("march_acme.csv"));
    EXPECT_TRUE(csv.startsWith("ProductID,ProductName,Barcode,VendorID,")) << csv.toStdString();
    EXPECT_TRUE(csv.contains("A7,Acme Reducer Gal") && csv.contains("A8,Acme Tack Cloth"));
}

} // namespace
