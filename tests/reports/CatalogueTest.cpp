// The report catalogue as the shop uses it: the names, the prompts each entry asks in its order
// with their preset values, what reaches the print procedure, and the failures it reports.
#include "ReportWindowsFixture.h"

#include "core/ModSettings.h"
#include "core/zModCmdLine.h"
#include "dialogs/DateDialogs.h"
#include "dialogs/ParamDialog.h"
#include "dialogs/frmSelectItemModal.h"
#include "platform/forms/Controls.h"
#include "platform/grid/FlexGrid.h"
#include "platform/reporting/Layout.h"
#include "platform/reporting/ReportControls.h"
#include "platform/system/Processes.h"
#include "platform/vb/VbFormat.h"
#include "reports/ShippedDocuments.h"
#include <QApplication>
#include <QCalendarWidget>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace tb;
using namespace tb::forms;

namespace {

// An empty Variant becomes an empty string instead of a formatted date. The seconds are in the
// format so that the last second of a day can be told from its midnight.
QString DateText(const vb::Variant &v) { return v.IsEmpty() ? QString() : vb::Format(v, "m/d/yyyy h:nn:ss AM/PM"); }

// Adds a recorder to the report windows fixture: a test swaps an entry's call with Record, works
// the form, then reads from calls what the form handed over.
class CatalogueTest : public test::ReportWindowsFixture {
protected:
    // Replaces the entry's call by one that records what it is handed.
    void Record(int id)
    {
        // The loop takes the entries by reference, so the new Call lands in the catalogue the form
        // uses and not in a copy. The lambda holds this test object and may run only while the
        // test lives.
        for (CatalogueEntry &e : frmReports::Catalogue())
            if (e.ReportID == id) e.Call = [this](const ReportSelection &s) {
                // A copy is kept, so the answers can still be examined after the run has returned.
                // Returning true stands for a run that went through.
                calls.push_back(s);
                return true;
            };
    }
    // In the order the runs happened; a test checks the size before it indexes.
    std::vector<ReportSelection> calls;
};

TEST_F(CatalogueTest, ListsTheNamesSortedWithTheFirstSelectedAndEnterOrDoubleClickPreviews)
{
    frmReports *f = OpenCatalogue();
    grid::FlexGrid *g = f->grdData;
    // One heading row and 28 reports. The test stops here on another count, because the checks
    // below read rows up to 28.
    ASSERT_EQ(g->Rows(), 29);
    EXPECT_EQ(f->Caption(), "Reports");
    EXPECT_TRUE(g->ColHidden(0));
    EXPECT_FALSE(g->ColHidden(1));
    EXPECT_TRUE(g->ColHidden(2));
    EXPECT_EQ(g->TextMatrix(0, 1), "Report Name");
    EXPECT_EQ(g->TextMatrix(1, 1), "Barcode Quantity Scan Sheet");
    EXPECT_EQ(g->TextMatrix(28, 1), "Usage Location Barcodes");
    QStringList ids;
    for (int r = 1; r < g->Rows(); ++r) ids << g->TextMatrix(r, 0);
    // Column 0 is hidden and holds the report ID. The rows follow the names, so the IDs look
    // shuffled: 12 belongs to the first name, 9 to the last.
    EXPECT_EQ(ids.join(','), "12,6,17,3,24,14,25,16,15,26,20,28,19,23,18,13,27,8,7,10,1,5,4,11,21,2,22,9");
    EXPECT_EQ(g->Row(), 1);

    // The form is already open, so this passes only if a run takes the Call from the catalogue at
    // that moment and not from something kept at load.
    Record(12);
    test::PressKey(g, Qt::Key_Return);
    // A double click on the first name (the press selects the row under the mouse).
    const QPoint first = g->visualRect(g->model()->index(1, 1)).center();
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, first);
    EXPECT_EQ(g->Row(), 1);
    // The selection moves to another report with its own recorder, so a third call shows that
    // Print follows the selected row.
    g->SetRow(g->FindRow("Technician Barcodes", 1, 1));
    Record(4);
    test::Click(f->cmdPrint);
    // Enter, the double click and Print make one call each; the size is asserted before the
    // elements are read.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].Preview, 1);
    EXPECT_EQ(calls[1].Preview, 1);
    // Print differs from the two previews in both ways that count: no preview, and the printer
    // dialog asked for.
    EXPECT_EQ(calls[2].Preview, 0);
    EXPECT_EQ(calls[2].PrintDialog, 1);
    EXPECT_TRUE(f->cmdPreview->isEnabled() && f->cmdPrint->isEnabled() && f->grdData->isEnabled());
    // After a run the focus is back on the list, so Enter previews rather than printing again.
    EXPECT_EQ(f->ActiveControl(), static_cast<forms::Control *>(g));
}

// A real preview answered No: the preview window took the focus, and once it is gone the list
// has it again (Enter previews there), not no control at all.
TEST_F(CatalogueTest, AfterAPreviewAndNoTheFocusIsBackOnTheList)
{
    // No Record here: the entry's own print procedure runs, so a real preview window opens and
    // takes the focus.
    frmReports *f = OpenCatalogue("Purchase Orders - Open");
    f->grdData->setFocus();
    bool previewShown = false;
    // The answer has to be queued before the click, because the click does not return until the
    // modal preview is gone. The flag is captured by reference and set from inside that click.
    modals.Expect("frmPreview", [&](Form *w) {
        previewShown = true;
        w->Unload();
    });
    // The No ends the run after the preview, so nothing is printed and no further prompt has to be
    // answered.
    prompts.ExpectMsgBox("Print Preview Option", "Would you like to print", vb::vbNo, test::Match::Contains);
    test::Click(f->cmdPreview);
    modals.Verify();
    prompts.Verify();
    EXPECT_TRUE(previewShown);
    // Focus changes can still be waiting in the event queue once the modal window has closed, so
    // they are let through before the checks.
    test::ProcessEvents();
    EXPECT_EQ(f->ActiveControl(), static_cast<forms::Control *>(f->grdData));
    // The form's own notion of the active control and Qt's keyboard focus are separate, and Enter
    // goes where Qt's focus is, so both are compared.
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget *>(f->grdData));
}

// One entry's path through its prompts: the dialogs in the order expected, each answered.
struct PromptCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold
    // letters, digits or underscores only.
    const char *label;
    const char *report;
    // Must be the ID of the report named above. With another one Record would replace the wrong
    // entry, and the click would run the real print procedure.
    int id;
    // Window name and what to do in it. The order is part of what is tested; an empty list means
    // that the report asks nothing.
    std::vector<std::pair<const char *, std::function<void(Form *)>>> dialogs;
    std::function<void(const ReportSelection &)> check;   // null: no call expected
};

// Checks that the range starts out as the whole month, 3/1 to 3/31/2024, and accepts it unchanged.
void SelectDates(Form *w)
{
    auto *d = static_cast<DateRangeDialog *>(w);
    EXPECT_EQ(d->lblDateStart->Caption(), "3/1/2024");
    EXPECT_EQ(d->lblDateEnd->Caption(), "3/31/2024");
    test::Click(d->cmdSave);
}
// Leaves a dialog without an answer. The cases that use it have it as their last dialog and expect
// no call.
void Exit(Form *w) { test::ReportWindowsFixture::ClickButton(w, "cmdCancel"); }
// Accepts a dialog as it stands, so the values a case then checks are the presets.
void Select(Form *w) { test::ReportWindowsFixture::ClickButton(w, "cmdSave"); }
void PickVendor(Form *w)
{
    auto *f = static_cast<frmSelectItemModal *>(w);
    // A vendor has to be picked from the list, there being no Select All here; the product list of
    // report 17 does show that button.
    EXPECT_FALSE(f->cmdSelectAll->isVisible());
    // The vendor's ID is looked up in column 0; the catalogue's own list is searched by name in
    // column 1.
    f->grdData->SetRow(f->grdData->FindRow("ACME", 1, 0));
    test::Click(f->cmdSave);
}

// WithParamInterface is added to the fixture instead of using TestWithParam, which would bring in
// a second testing::Test base.
class PromptPaths : public CatalogueTest, public ::testing::WithParamInterface<PromptCase> {};

TEST_P(PromptPaths, AskInOrderAndCallWithTheAnswers)
{
    const PromptCase &c = GetParam();
    // Done before the click, so that the real print procedure does not run for this report.
    Record(c.id);
    frmReports *f = OpenCatalogue(QString::fromLatin1(c.report));
    // The whole sequence is queued first, since the one click below runs through the dialogs
    // before it returns.
    for (const auto &[form, act] : c.dialogs) modals.Expect(QString::fromLatin1(form), act);
    test::Click(f->cmdPrint);
    // Fails if a queued dialog did not come up, for instance when a run stops asking too early.
    modals.Verify();
    if (c.check) {
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].Preview, 0);
        EXPECT_EQ(calls[0].PrintDialog, 1);
        c.check(calls[0]);
    } else {
        // Leaving a dialog ends the run: the answers given before it must not reach the print
        // procedure.
        EXPECT_TRUE(calls.empty());
    }
    // The form locks its controls during a run at the latest by design of this check: they must be
    // usable again both after a completed run and after one left at a dialog.
    EXPECT_TRUE(f->cmdPreview->isEnabled() && f->cmdPrint->isEnabled() && f->cmdClose->isEnabled() && f->grdData->isEnabled());
}

// Kept above the instantiation below, because objects of one source file are initialised in their
// order and ValuesIn reads this array at start-up.
const PromptCase kPromptCases[] = {
    {"ProfitByIDOnTheCurrentMonth", "Repair Order Profit By RO ID", 1, {{"frmSelectDateRange", SelectDates}},
     [](const ReportSelection &s) {
         // The dialog shows plain dates, but the selection carries times: from midnight of the
         // first day to the last second of the last, so that the 31st counts in full.
         EXPECT_EQ(DateText(s.StartDate), "3/1/2024 12:00:00 AM");
         EXPECT_EQ(DateText(s.EndDate), "3/31/2024 11:59:59 PM");
     }},
    {"AllDates", "Repair Order Profit By RO ID", 1,
     {{"frmSelectDateRange", [](Form *w) { test::Click(static_cast<DateRangeDialog *>(w)->cmdAllDates); }}},
     [](const ReportSelection &s) {
         // All Dates is passed as a very wide range and not as empty dates, so a report's query
         // can use the same two bounds in either case.
         EXPECT_EQ(DateText(s.StartDate), "1/1/1900 12:00:00 AM");
         EXPECT_EQ(DateText(s.EndDate), "1/1/2200 11:59:59 PM");
     }},
    {"ExitInStatusAsksNoQuantity", "Inventory Valuation By Product ID", 15, {{"frmSelectStatus", Exit}}, nullptr},
    {"StatusThenQuantityWithTheirPresets", "Inventory Valuation By Product ID", 15,
     {{"frmSelectStatus", [](Form *w) {
           // The preset is checked before it is changed. Inactive arrives as Status 2; the preset
           // Active, accepted for report 19 below, arrives as 1.
           EXPECT_TRUE(static_cast<frmSelectStatus *>(w)->optActive->isChecked());
           static_cast<frmSelectStatus *>(w)->optInactive->SetValue(true);
           Select(w);
       }},
      {"frmSelectQty", [](Form *w) {
           EXPECT_TRUE(static_cast<frmSelectQty *>(w)->optPosOnly->isChecked());
           Select(w);
       }}},
     [](const ReportSelection &s) {
         EXPECT_EQ(s.Status, 2);
         // The quantity dialog is accepted with "positive only" still checked, which arrives as 1.
         EXPECT_EQ(s.Quantity, 1);
     }},
    {"VendorDatesBillableFor27", "Profit By Vendor - Detail", 27,
     {{"frmSelectItemModal", PickVendor}, {"frmSelectDateRange", SelectDates}, {"frmSelectBillable", Select}},
     [](const ReportSelection &s) {
         // The ID from column 0 is what is handed over. The vendor is asked before the dates here,
         // while report 24 asks for the dates first.
         EXPECT_EQ(s.VendorID, "ACME");
         // -1 is the value behind the preset of the billable dialog, which this case accepts
         // unchanged.
         EXPECT_EQ(s.Billable, -1);
         EXPECT_EQ(DateText(s.EndDate), "3/31/2024 11:59:59 PM");
     }},
    {"ExitInBillableOf27", "Profit By Vendor - Detail", 27,
     {{"frmSelectItemModal", PickVendor}, {"frmSelectDateRange", SelectDates}, {"frmSelectBillable", Exit}}, nullptr},
    {"NoVendorIn24", "Inventory Usage By Vendor", 24, {{"frmSelectDateRange", SelectDates}, {"frmSelectItemModal", Exit}},
     nullptr},
    {"SelectAllProductsIn17", "Inventory Transactions By Date", 17,
     {{"frmSelectDateRange", SelectDates},
      {"frmSelectItemModal", [](Form *w) {
           auto *f = static_cast<frmSelectItemModal *>(w);
           // Products may be taken all together. Select All closes the dialog with an answer,
           // passed on as an empty ProductID, and so the run goes on, unlike after Exit.
           EXPECT_TRUE(f->cmdSelectAll->isVisible());
           test::Click(f->cmdSelectAll);
       }}},
     [](const ReportSelection &s) { EXPECT_EQ(s.ProductID, ""); }},
    {"MonthIncludedStatusFor19", "Monthly Inventory Summary By Included", 19,
     {{"frmSelectMonthYear", [](Form *w) {
           auto *d = static_cast<frmSelectMonthYear *>(w);
           // The preset is the first day of the month; a day inside another month is then chosen
           // to see what becomes of it.
           EXPECT_EQ(d->MonthStart->selectedDate(), QDate(2024, 3, 1));
           d->MonthStart->setSelectedDate(QDate(2024, 2, 10));
           Select(w);
       }},
      {"frmSelectIncluded", [](Form *w) {
           EXPECT_TRUE(static_cast<frmSelectIncluded *>(w)->OptBoth->isChecked());
           Select(w);
       }},
      {"frmSelectStatus", Select}},
     [](const ReportSelection &s) {
         // The day picked is handed over as it is, not moved to the first of February, so the
         // report has to take the month from it.
         EXPECT_EQ(DateText(s.MonthDate), "2/10/2024 12:00:00 AM");
         // 0 stands for both included and not included, the preset of that dialog.
         EXPECT_EQ(s.Included, 0);
         EXPECT_EQ(s.Status, 1);
     }},
    {"DatesAndQuantityModeFor18", "Physical Inventory Adjustments By Product ID", 18,
     {{"frmSelectDateRangeAndQty", [](Form *w) {
           auto *d = static_cast<frmSelectDateRangeAndQty *>(w);
           // Only the quantity option is changed, so the dates checked below are the presets of
           // this combined dialog.
           d->Option4->SetValue(true);
           test::Click(d->cmdSave);
       }}},
     [](const ReportSelection &s) {
         EXPECT_EQ(s.QtyMode, 2);
         EXPECT_EQ(DateText(s.StartDate), "3/1/2024 12:00:00 AM");
         EXPECT_EQ(DateText(s.EndDate), "3/31/2024 11:59:59 PM");
     }},
    {"TechnicianBarcodesAskNothing", "Technician Barcodes", 4, {}, [](const ReportSelection &) {}},
    {"UsageLocationBarcodesAskNothing", "Usage Location Barcodes", 9, {}, [](const ReportSelection &) {}},
};

// Uses the label as the test name in place of a running number, so that a failing case can be
// found in the table.
INSTANTIATE_TEST_SUITE_P(Catalogue, PromptPaths, ::testing::ValuesIn(kPromptCases),
                         [](const auto &tc) { return std::string(tc.param.label); });

TEST_F(CatalogueTest, NoRowOrAnUnknownIdIsReported)
{
    frmReports *f = OpenCatalogue();
    // Row 0 is the heading, so selecting it amounts to having no report selected.
    f->grdData->SetRow(0);
    prompts.ExpectMsgBox("Select Report", "Please first select the Report you want to process.");
    test::Click(f->cmdPreview);

    f->grdData->SetRow(1);
    // Overwrites the hidden ID of a listed row. The IDs run from 1 to 28, so 99 finds no entry and
    // the run must report it.
    f->grdData->SetTextMatrix(1, 0, "99");
    prompts.ExpectMsgBox("Internal Error", "Invalid report ID in frmReports - ID: 99");
    test::Click(f->cmdPrint);
    prompts.Verify();
    EXPECT_TRUE(LogMessages().contains("Invalid report ID in frmReports - ID: 99"));
    EXPECT_TRUE(f->cmdPreview->isEnabled() && f->grdData->isEnabled());
}

TEST_F(CatalogueTest, AMissingShippedDocumentIsReportedWithItsPath)
{
    frmReports *f = OpenCatalogue("Product Instructions (how to)");
    // The two parts are joined without a separator, so strAppPath has to end in one.
    const QString path = strAppPath + "Instructions.pdf";
    // Without this a file left in the folder would turn the test into one of opening a document.
    ASSERT_FALSE(QFile::exists(path));
    QStringList loggedBeforeTheBox;
    // The callback runs while the box is being answered, which captures the log at that moment and
    // not after the click has finished.
    prompts.ExpectMsgBox("Internal Error", "Unable to find PDF file.  Can't display this information.  " + path, vb::vbOK,
                         test::Match::Exact, [&] { loggedBeforeTheBox = LogMessages(); });
    test::Click(f->cmdPrint);
    prompts.Verify();
    // Both lines are in the log while the message is up.
    EXPECT_TRUE(loggedBeforeTheBox.contains("Unable to find PDF file.  Can't display this information.  " + path));
    EXPECT_TRUE(loggedBeforeTheBox.contains("User viewing PDF file: " + path));
}

// A shipped document on a computer with no PDF program: the box names the file, and the log
// holds the failure, not a line saying it was viewed.
TEST_F(CatalogueTest, AShippedDocumentNoProgramCanShowIsReportedWithItsPath)
{
    frmReports *f = OpenCatalogue("Product Instructions (how to)");
    // The header alone is enough, because the file only has to exist; the opener set below never
    // reads it.
    database.Folder().Write("Instructions.pdf", "%PDF-1.4\n");
    const QString path = strAppPath + "Instructions.pdf";
    QStringList opened;
    // Stands in for the desktop: it notes the path and answers false, as when no program takes the
    // file. It refers to the local list, so it has to be removed before the test ends.
    sys::SetDesktopFileOpener(sys::DesktopFile::PDF, [&](const QString &p) { opened << p; return false; });
    prompts.ExpectMsgBox("Internal Error",
                         "No program is set up to show PDF files on this computer, so this information cannot be "
                         "displayed.\r\n\r\nThe PDF file is:\r\n" + path);
    test::Click(f->cmdPrint);
    prompts.Verify();
    sys::SetDesktopFileOpener(sys::DesktopFile::PDF, nullptr);
    // Exactly one attempt with the full path; a second try would make the list longer.
    EXPECT_EQ(opened, QStringList{path});
    EXPECT_TRUE(LogMessages().contains("Unable to show PDF file - no program is set up to show PDF files: " + path));
    EXPECT_TRUE(LogMessages().filter("User viewing PDF file").isEmpty());
    EXPECT_TRUE(f->cmdPrint->isEnabled());
}

TEST_F(CatalogueTest, ClosingTheCatalogueEndsAProgramStartedForShutdown)
{
    frmReports *f = OpenCatalogue();
    test::Click(f->cmdClose);
    // In a normal session closing the catalogue ends only the form. This also fixes the count from
    // which the second close is judged.
    EXPECT_EQ(database.Services().terminated, 0);
    blnCmdShutdown = true;
    f = OpenCatalogue();
    test::Click(f->cmdClose);
    EXPECT_FALSE(f->IsLoaded());
    // Still counts from the start of the test, so 1 means that the second close alone ended the
    // program.
    EXPECT_EQ(database.Services().terminated, 1);
}

} // namespace

namespace {

// The documents the catalogue opens are laid out at build time and lie beside the program.
TEST(ShippedDocuments, EachHasItsTextAndTheBuiltFilesLieBesideTheProgram)
{
    // A text from near each end of a document, so that one cut short or filled with another's
    // content is noticed.
    const struct { const char *name, *first, *last; } docs[] = {
        {"Barcode Quantities", "Quantity becomes 1", "Subtract 5"},
        {"Instructions", "Product Instructions (how to)", "10. Back up the database"},
        {"List of Vehicles", "Acura", "Volvo"},
        {"Program Scanner 5385", "Program the 5385 Scanner", "Check 4 - a product code with a dash"},
        {"Program Scanner 6000", "Program the 6000 Scanner", "Check 4 - a product code with a dash"},
    };
    for (const auto &d : docs) {
        std::unique_ptr<reporting::Layout> l = ShippedDocument(d.name);
        // Asserted, since the layout is used right away. An unknown name gives null, as the last
        // line of this test shows.
        ASSERT_NE(l, nullptr) << d.name;
        // The pages exist only once the layout has run.
        l->Run();
        QStringList texts;
        for (const auto &page : l->Pages().Pages)
            for (const auto &item : page.Items)
                if (item.Kind == reporting::PageItem::Text) texts << item.Str;
        // The line breaks keep the end of one text item and the start of the next from forming a
        // match together.
        const QString all = texts.join('\n');
        EXPECT_TRUE(all.contains(d.first)) << d.name;
        EXPECT_TRUE(all.contains(d.last)) << d.name;
        QFile built(QStringLiteral(TB_BINARY_DIR "/bin/") + d.name + ".pdf");
        ASSERT_TRUE(built.open(QIODevice::ReadOnly)) << built.fileName().toStdString();
        // A PDF file starts with these five characters, so an empty or foreign file fails here.
        EXPECT_TRUE(built.read(5) == "%PDF-") << d.name;
    }
    const std::unique_ptr<reporting::Layout> sheet = ShippedDocument("Barcode Quantities");
    EXPECT_EQ(sheet->Ctl<reporting::Barcode>("fldCode").Style(), reporting::BarcodeStyle::Code128);
    EXPECT_EQ(ShippedDocument("Nothing"), nullptr);
}

// Runs a program to its end and returns what it printed. The arguments go over as a list without a
// shell, so the spaces in the sheets' file names need no quoting. A run of more than 60 seconds
// fails the test.
QString RunTool(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(60000)) << program.toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The scanner sheets the Tools menu opens, as built beside the program: their captions are in the
// file's text and every code on them reads back as the text printed under it.
TEST(ShippedDocuments, TheScannerSheetsCarryTheirCodesAndCaptions)
{
    // These are outside programs; where one is lacking the test is skipped, not failed.
    for (const char *tool : {"pdftotext", "pdftoppm", "zbarimg"})
        if (QStandardPaths::findExecutable(tool).isEmpty()) GTEST_SKIP() << tool << " is not installed";
    // Common to both sheets. The fourth code, such as TB-5385, depends on the model and is added
    // in the loop.
    const QStringList codes{"/C+0.5-1", "0123456789", "AbCdXyZ"};
    QTemporaryDir dir;
    for (const QString model : {"5385", "6000"}) {
        SCOPED_TRACE(model.toStdString());
        const QString pdf = QStringLiteral(TB_BINARY_DIR "/bin/Program Scanner ") + model + ".pdf";
        ASSERT_TRUE(QFile::exists(pdf));
        // The final "-" sends the text to standard output, where RunTool picks it up.
        const QString text = RunTool("pdftotext", {"-layout", pdf, "-"});
        for (const QString &caption : {"Program the " + model + " Scanner", QString("Check 1 - digits"),
                                       QString("Check 3 - the signs of the scan commands")})
            EXPECT_TRUE(text.contains(caption)) << caption.toStdString() << "\n" << text.toStdString();
        QStringList expected = codes;
        expected << "TB-" + model;
        // The order in which zbarimg finds the codes is not that of the sheet, so both lists are
        // sorted before they are compared.
        expected.sort();
        for (const QString &code : expected) EXPECT_TRUE(text.contains(code)) << "printed under its bars: " << code.toStdString();
        // Without an extension, because pdftoppm adds .png itself; the next call therefore reads
        // "5385.png".
        const QString png = dir.filePath(model);
        RunTool("pdftoppm", {"-r", "200", "-png", "-singlefile", pdf, png});
        // With --raw the output is the bare content, one code a line, without the kind of barcode
        // in front; the empty piece after the last line break is dropped.
        QStringList read = RunTool("zbarimg", {"--raw", "-q", png + ".png"}).split('\n', Qt::SkipEmptyParts);
        read.sort();
        // The full lists are compared, so a code that cannot be read, an extra one or one read
        // twice fails.
        EXPECT_EQ(read, expected);
    }
}

} // namespace
