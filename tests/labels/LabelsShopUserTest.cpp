// A shop user's way to a sheet of labels through the real windows: the product list, the label
// type choice, the set-up window, the preview and its print tool, and the question whether to
// clear the print marks.
#include "core/ModSettings.h"
#include "labels/ModLabels.h"
#include "labels/frmLabelSetup.h"
#include "labels/frmLabelType.h"
#include "platform/grid/FlexGrid.h"
#include "platform/grid/GridTypes.h"
#include "platform/reporting/Output.h"
#include "platform/reporting/ReportPreview.h"
#include "platform/reporting/Layout.h"
#include "products/ProductWindows.h"
#include "products/frmProductMaintenance.h"
#include "reports/frmReports.h"
#include "support/FormTestHelpers.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QPrinter>
#include <array>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace tb;
using namespace tb::forms;
using tb::test::Match;
using Col = frmProductMaintenance::Column;

namespace {

class LabelsShopUserTest : public test::FormsTest {
protected:
    void SetUp() override
    {
        // These settings are globals that outlive the fixture, so they are saved before the first
        // one is overwritten and TearDown can put them back.
        savedINI = strINIFile;
        savedPaths = {strReportPDFPath, strReportJPGPath};
        savedFlags = {bytReportToPDF, bytReportToJPG};
        strINIFile = database.Folder().File("tallybay.ini");
        QFile::copy(QStringLiteral(TB_BINARY_DIR "/bin/Support.MDB"), database.Folder().File("Support.MDB"));
        RegisterProductWindows();
        RegisterLabelWindows();
        RegisterReportWindows();
        // An empty file name stands for a missing printer, and nothing is recorded then. Otherwise
        // the number is taken before the name is appended, so the first job is printed-1.pdf.
        reporting::SetPrinterStandIn([this](const reporting::PrinterSettings &s) {
            if (printerMissing) return QString();
            const QString file = database.Folder().File(QStringLiteral("printed-%1.pdf").arg(printed.size() + 1));
            printed << file;
            printedNames << s.DocumentName;
            return file;
        });
        // The queue the user picks in the dialog is set up for A4; the sheet is Letter.
        reporting::SetPrintDialogHandler([this](QPrinter &printer) {
            printer.setPageSize(QPageSize(QPageSize::A4));
            // The comma expression counts the call and then yields true, which accepts the dialog.
            return ++printDialogs, true;
        });
        const struct { const char *id, *name, *barcode; } products[] = {
            {"1", "Primer gray", "PG-1"}, {"2", "Clear coat", "CC-2"}, {"3", "Masking tape", "MT-3"},
            {"4", "Tack cloth", "TC-4"},  {"5", "Body filler", "BF-5"},
        };
        // Every product starts with ToPrint false, so each test sets its own marks.
        for (const auto &p : products)
            database.Db().Execute("INSERT INTO Ze18Product (ProductID, ProductName, Barcode, ListCost, ToPrint, Status) "
                                  "VALUES (?, ?, ?, 4, ?, 0)",
                                  {QString(p.id), QString(p.name), QString(p.barcode), false});
    }
    void TearDown() override
    {
        // The base class tears down first, while the test's paths and printing hooks are still in
        // place.
        FormsTest::TearDown();
        strReportPDFPath = savedPaths[0];
        strReportJPGPath = savedPaths[1];
        bytReportToPDF = savedFlags[0];
        bytReportToJPG = savedFlags[1];
        rsLabels.Close();
        // Both hooks captured this fixture, so they must be replaced before it is destroyed. The
        // dialog handler left behind declines.
        reporting::SetPrinterStandIn({});
        reporting::SetPrintDialogHandler([](QPrinter &) { return false; });
        strINIFile = savedINI;
    }
    int Row(const QString &id) const
    {
        // Starts at 1 because row 0 holds the headings. An ID that is not listed gives -1.
        for (int r = 1; r < list->grdData->Rows(); ++r)
            if (list->grdData->TextMatrix(r, Col::colProductID) == id) return r;
        return -1;
    }
    bool Checked(int row) const
    {
        // Reads the check box the grid shows, not the stored mark, so a list that was not
        // refreshed is noticed.
        return list->grdData->Cell(grid::flexcpChecked, row, Col::colPrint).ToInteger() == grid::flexChecked;
    }
    void ClickCell(int row, int col)
    {
        grid::FlexGrid *g = list->grdData;
        // The cell is scrolled into view and the events are processed before its rectangle is
        // measured; otherwise the click could land on the cell's old place or outside the
        // viewport.
        g->ShowCell(row, col);
        test::ProcessEvents();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->Model()->index(row, col)).center());
        test::ProcessEvents();
    }
    QStringList Marked()
    {
        QStringList ids;
        dao::Recordset rs = database.Db().OpenRecordset("SELECT ProductID FROM Ze18Product WHERE ToPrint ORDER BY ProductID");
        for (; !rs.EOF(); rs.MoveNext()) ids << rs("ProductID").Value().ToString();
        return ids;
    }

    test::TestDatabase database;
    QString savedINI;
    std::array<QString, 2> savedPaths;
    std::array<uint8_t, 2> savedFlags{};
    QStringList printed, printedNames;
    bool printerMissing = false;
    int printDialogs = 0;
    frmProductMaintenance *list = nullptr;
};

// Without a printer the preview's Print tool tells it, writes the sheets to the report PDF folder
// instead and the preview stays; the marks are offered for clearing only once it has closed, and
// only when the labels went out. Close after the failure ends the preview as always.
TEST_F(LabelsShopUserTest, WithoutAPrinterTheSheetsGoToAFileAndTheMarksAreOfferedAfterThePreview)
{
    database.Db().Execute("UPDATE Ze18Product SET ToPrint = ?", {true});
    strReportPDFPath = database.Folder().File("Reports/pdf");
    strReportJPGPath = database.Folder().File("Reports/jpg");
    bytReportToPDF = 1;
    bytReportToJPG = 0;
    printerMissing = true;
    auto *setup = Forms::Get<frmLabelSetup>();
    setup->LabelType = "ProductLabel";
    setup->InitForm();
    setup->Show();
    test::ProcessEvents();
    // Both rounds use the same set-up window. The first only closes the preview and queues no
    // message box, so a question about the marks would be unexpected there.
    for (const bool print : {false, true}) {
        SCOPED_TRACE(print ? "printed" : "only looked at");
        modals.Expect("frmPreview", [&](Form *f) {
            auto *p = static_cast<reporting::ReportPreview *>(f);
            if (print) {
                // Told as the label window tells its failures, naming the file written instead.
                prompts.ExpectMsgBox("Preview Error",
                                     "Unable to preview product labels or clear the print check boxes - Printer error: "
                                     "no printer is installed.\n\nThe pages were written to file instead:\n" +
                                         QDir::toNativeSeparators(strReportPDFPath + "/Product_Labels_"),
                                     vb::vbOK, Match::Contains);
                p->arv1->ClickTool(2);
                // Verified while the preview is still open, which separates the printer message
                // from the question queued next.
                prompts.Verify();
                EXPECT_TRUE(p->IsShownModal()) << "the preview stays open";
                const QStringList files = QDir(strReportPDFPath).entryList({"Product_Labels_*.pdf"}, QDir::Files);
                EXPECT_EQ(files.size(), 1) << files.join(", ").toStdString();
                // Asked once the preview has closed.
                prompts.ExpectMsgBox("Clear Print Checks", "If your labels printed properly", vb::vbNo, Match::Contains);
            }
            // The closing tool is the last one, so it is found by the count rather than by a fixed
            // number.
            p->arv1->ClickTool(p->arv1->Tools().Count() - 1);
            EXPECT_FALSE(p->IsLoaded());
        });
        setup->cmdPreview->ClickByUser();
        modals.Verify();
        prompts.Verify();
        EXPECT_FALSE(Forms::IsLoaded("frmPreview"));
        EXPECT_EQ(Marked().size(), 5) << "No keeps the marks";
        EXPECT_TRUE(setup->IsLoaded());
    }
    EXPECT_TRUE(printed.isEmpty());
    setup->Unload();
}

TEST_F(LabelsShopUserTest, MarkedProductsPrintOnTheChosenStockAndTheirMarksAreCleared)
{
    list = Forms::Get<frmProductMaintenance>();
    list->Show();
    test::ProcessEvents();
    // Products 2 and 5 stay unmarked, so their barcodes must be absent from the sheet decoded at
    // the end.
    for (const char *id : {"1", "3", "4"}) ClickCell(Row(id), Col::colPrint);
    ASSERT_EQ(Marked(), (QStringList{"1", "3", "4"}));

    modals.Expect("frmLabelType", [](Form *f) {
        auto *t = static_cast<frmLabelType *>(f);
        // Clicks 8 pixels in from the left at half height, on the option's button; the middle of a
        // wide control may miss it.
        QTest::mouseClick(t->OptOther, Qt::LeftButton, {}, QPoint(8, t->OptOther->height() / 2));
        test::Click(t->cmdContinue);
    });
    list->cmdPrint->ClickByUser();
    modals.Verify();
    // Looked up with Find, so a null result shows that Continue did not open the window.
    auto *setup = dynamic_cast<frmLabelSetup *>(Forms::Find("frmLabelSetup"));
    ASSERT_NE(setup, nullptr) << "Continue with other labels opens the label set-up window";
    test::ProcessEvents();

    // The stock list opens on the first stock; one step down is the 30-up sheet.
    ASSERT_TRUE(setup->cmbStyle->List(setup->cmbStyle->ListIndex()).startsWith("TB-0121"));
    setup->cmbStyle->SetFocus();
    QTest::keyClick(setup->cmbStyle, Qt::Key_Down);
    test::ProcessEvents();
    ASSERT_TRUE(setup->cmbStyle->List(setup->cmbStyle->ListIndex()).startsWith("TB-0230"));
    EXPECT_EQ(setup->txtColumns->Text(), "3");

    modals.Expect("frmPreview", [](Form *f) {
        auto *p = static_cast<reporting::ReportPreview *>(f);
        reporting::ViewerTools &tools = p->arv1->Tools();
        // The tools are clicked by position, so the caption and the tool tip are checked first; a
        // moved tool then fails here by name.
        ASSERT_EQ(tools.Item(2)->Caption(), "Print");
        p->arv1->ClickTool(2);
        ASSERT_EQ(tools.Item(tools.Count() - 1)->ToolTipText(), "Close Label Preview");
        p->arv1->ClickTool(tools.Count() - 1);
    });
    prompts.ExpectMsgBox("Clear Print Checks",
                         "If your labels printed properly - would you like to clear the print check boxes for all products?",
                         vb::vbYes);
    setup->cmdPreview->ClickByUser();
    modals.Verify();
    prompts.Verify();
    test::ProcessEvents();

    EXPECT_EQ(Marked(), QStringList()) << "every print mark is cleared";
    // Each row is looked up again by ID, so the check does not depend on the list keeping its
    // order after the marks are cleared.
    for (const char *id : {"1", "3", "4"}) EXPECT_FALSE(Checked(Row(id))) << id << ": the list shows the cleared marks";
    EXPECT_EQ(Forms::Find("frmLabelSetup"), nullptr) << "the set-up window closes";
    EXPECT_EQ(printDialogs, 1);
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printedNames, QStringList{"Labels"});
    ASSERT_TRUE(QFile::exists(printed[0]));
    if (!QStandardPaths::findExecutable("pdfinfo").isEmpty()) {
        QProcess info;
        info.start("pdfinfo", {printed[0]});
        ASSERT_TRUE(info.waitForFinished(30000));
        // Letter is 8.5 x 11 inches, and at 72 points to the inch that is 612 x 792. The dialog
        // handler set A4, about 595 x 842, so this shows that the sheet's own size wins.
        EXPECT_TRUE(info.readAllStandardOutput().contains("612 x 792 pts")) << "the sheet is on Letter paper";
    }
    if (QStandardPaths::findExecutable("zbarimg").isEmpty()) GTEST_SKIP() << "zbarimg not installed - label barcodes not decoded";
    const QString png = database.Folder().File("printed");
    QProcess render;
    render.start("pdftoppm", {"-r", "300", "-png", printed[0], png});
    ASSERT_TRUE(render.waitForFinished(60000));
    QProcess zbar;
    // pdftoppm adds the page number to the stem it is given, so the single page becomes
    // printed-1.png.
    zbar.start("zbarimg", {"--raw", "-q", png + "-1.png"});
    ASSERT_TRUE(zbar.waitForFinished(60000));
    QStringList read = QString::fromLatin1(zbar.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // Sorted because the codes come in the order they are found on the page; the expected list is
    // in text order, not product order.
    read.sort();
    EXPECT_EQ(read, (QStringList{"MT-3", "PG-1", "TC-4"}));
}

} // namespace
