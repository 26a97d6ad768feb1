// The count and return documents from the lines of a stand-in scan window: the figures of every
// line and the totals, page numbering, the comment, the preview question and the files.
#include "PrintingShopFixture.h"

#include "core/ModSettings.h"
#include "platform/forms/Controls.h"
#include "platform/grid/FlexGrid.h"
#include "report_layouts/arCountReturn.h"
#include "reports/ModReport.h"
#include "reports/frmPreview.h"
#include "platform/reporting/TextFit.h"
#include <QImage>
#include <QDir>
#include <gtest/gtest.h>

using namespace tb;

namespace {

// A scan window as the count and return windows leave it when they print: the grid's heading
// row and lines, and the comment.
class ScanWindowDouble : public forms::Form {
public:
    // The headings are kept in a member because CreateControls is a virtual override and reads
    // them later, when the grid is built. They must be set before the form creates its controls.
    explicit ScanWindowDouble(const QString &name, const QStringList &headings) : Form(name), headings_(headings) {}
    grid::FlexGrid *grdData = nullptr;
    forms::TextBox *txtComment = nullptr;
    // Replaces the grid's lines with the given rows. Cutting back to one row keeps the headings
    // and drops the lines of an earlier call, so one window can be refilled case after case. The
    // controls must exist by now, which is why Open shows the window first.
    void Lines(const std::vector<QStringList> &rows)
    {
        grdData->SetRows(1);
        // A row travels as one tab-separated string, so a cell holding a tab would shift the cells
        // after it.
        for (const QStringList &r : rows) grdData->AddItem(r.join('\t'));
    }

protected:
    void CreateControls() override
    {
        SetClientSize(9000, 4000);
        grdData = Add<grid::FlexGrid>("grdData");
        grdData->Move(120, 600, 8700, 3200);
        // The column count follows the headings, six for frmPhysical and three for
        // frmReturnToVendor, and must be set before the heading texts are written.
        grdData->SetCols(static_cast<int>(headings_.size()));
        grdData->SetRows(1);
        for (int c = 0; c < headings_.size(); ++c) grdData->SetTextMatrix(0, c, headings_[c]);
        txtComment = Add<forms::TextBox>("txtComment");
        txtComment->Move(120, 120, 6000, 315);
    }

private:
    QStringList headings_;
};

class frmPhysicalDouble : public ScanWindowDouble {
public:
    // The order of these headings is the column order that Count() fills, so a change to one needs
    // the same change in the other.
    frmPhysicalDouble()
        : ScanWindowDouble("frmPhysical", {"Product ID", "Quantity", "Unit Cost", "List Price", "Product Name", "Comment"})
    {
    }
};
class frmReturnToVendorDouble : public ScanWindowDouble {
public:
    frmReturnToVendorDouble() : ScanWindowDouble("frmReturnToVendor", {"Product ID", "Unit Quantity", "Product Name"}) {}
};

// A physical count line: product, quantity, unit cost, name, comment.
QStringList Count(const QString &id, const QString &qty, const QString &cost, const QString &name = "Clear Coat Qt",
                  const QString &comment = QString())
{
    // The list price is the same on every line. It fills its column, and the expected printed
    // lines show no 9.99.
    return {id, qty, cost, "9.99", name, comment};
}

class CountReturnTest : public test::PrintingShopFixture {
protected:
    // The doubles are registered under the names that Open and the tests pass to ByName. TearDown
    // runs the fixture's own clean-up while both names are still registered and only then removes
    // them.
    void SetUp() override
    {
        PrintingShopFixture::SetUp();
        forms::Forms::Register<frmPhysicalDouble>("frmPhysical");
        forms::Forms::Register<frmReturnToVendorDouble>("frmReturnToVendor");
    }
    void TearDown() override
    {
        PrintingShopFixture::TearDown();
        forms::Forms::Unregister("frmPhysical");
        forms::Forms::Unregister("frmReturnToVendor");
    }
    // The cast is unchecked, so W must be the class registered under that name in SetUp.
    template <class W> W *Open(const char *name)
    {
        auto *w = static_cast<W *>(forms::Forms::ByName(name));
        w->Show();
        return w;
    }
    frmPhysicalDouble *Physical(const std::vector<QStringList> &rows)
    {
        auto *w = Open<frmPhysicalDouble>("frmPhysical");
        w->Lines(rows);
        return w;
    }
    // The preview as the user closes it, after a look at it when asked.
    void ExpectPreview(const QString &picture = QString())
    {
        // The handler runs only when the print call shows the preview, after this method has
        // returned, so it holds its own copy of the picture path. The expectation must be set
        // before the print call.
        modals.Expect("frmPreview", [picture](forms::Form *f) {
            auto *p = static_cast<frmPreview *>(f);
            if (!picture.isEmpty()) {
                p->resize(1200, 900);
                // The resize has to be processed before the window is grabbed, or the picture
                // could show the old layout.
                test::ProcessEvents();
                p->grab().save(picture);
            }
            reporting::ViewerTools &tools = p->arv1->Tools();
            // Close is the last tool. Taking its index from the count keeps this right when tools
            // are added before it.
            p->arv1->ClickTool(tools.Count() - 1);
        });
    }
    void ExpectQuestion(int answer)
    {
        prompts.ExpectMsgBox("Print Preview Option", "Would you like to print this report?", answer);
    }
    // The page's texts come back in drawing order with line breaks between them, which the tests
    // use to match whole cells. A page number out of range throws instead of reading past the end.
    static QString PageText(const reporting::Layout &l, int page = 0)
    {
        return l.Pages().Pages.at(static_cast<size_t>(page)).Text();
    }
};

// The extended costs are 2 x 1.5 = 3.00 and 0.5 x 3.3333 = 1.66665, shown as 1.67. The totals are
// 2.50 for the quantities and 4.67 for the costs.
TEST_F(CountReturnTest, PhysicalCountPrintsEachLineAndTheTotalsInEveryOutput)
{
    Physical({Count("10", "2", "1.5", "Clear Coat Qt", "top shelf"), Count("9E2", "0.5", "3.3333", "Epoxy Primer")});
    // A picture of the preview is saved only when TB_PICTURES is set. Otherwise the empty path
    // makes the handler go straight to Close.
    ExpectPreview(qEnvironmentVariableIsSet("TB_PICTURES") ? Out("physical-preview.png") : QString());
    ExpectQuestion(vb::vbYes);
    EXPECT_TRUE(PrintPhysical(1, 0));
    EXPECT_EQ(Files(strReportPDFPath), QStringList{"Physical_Inv_" + stamp + ".pdf"});
    EXPECT_EQ(Files(strReportJPGPath), QStringList{"Physical_Inv_" + stamp + ".jpg"});
    EXPECT_FALSE(QDir(strROPDFPath).exists());
    EXPECT_FALSE(QDir(strPOPDFPath).exists());
    ASSERT_EQ(printed.size(), 1);
    // The printed document and the PDF file are held to the same lines, so the two outputs cannot
    // drift apart.
    for (const QString &pdf : {printed[0], strReportPDFPath + "/Physical_Inv_" + stamp + ".pdf"}) {
        const QStringList lines = PdfText(pdf).split('\n');
        // A word that is not found gives an empty string, so a missing line fails the comparison
        // instead of stopping the test. Runs of spaces from the PDF's column gaps are collapsed to
        // one.
        auto line = [&](const QString &word) { return lines.filter(word).value(0).simplified(); };
        EXPECT_EQ(line("Clear Coat Qt"), "10 Clear Coat Qt 1.5000 2.00 3.00");
        EXPECT_EQ(line("Epoxy Primer"), "9E2 Epoxy Primer 3.3333 0.50 1.67");
        EXPECT_EQ(line("top shelf"), "top shelf");
        EXPECT_EQ(line("Grand Total:"), "Grand Total: 2.50 4.67");
        EXPECT_EQ(line(" of "), "1 of 1");
    }
}

// The documents with totals of nine integer digits and a negative sum, IDs of 25 characters
// (Latin and Cyrillic) and names of 50: every text of every page fits its box, no figure lies on
// two lines and none runs into another; the preview's Print tool without a printer tells it and writes the document's files
// instead, and the preview goes on until Close.
TEST_F(CountReturnTest, LargeFiguresFitAndThePrintToolWithoutAPrinterWritesTheFiles)
{
    const QString latinID = "ABCDEFGHIJKLMNOPQRSTUVWX9", cyrillicID = QString::fromUtf8("ЖЕЛТАЯ-КРАСКА-25-СИМВОЛОВ");
    const QString latinName = "Polyurethane clear coat, two-component, 5 l, batch";
    const QString cyrillicName = QString::fromUtf8("Грунтовка эпоксидная серая, 5 литров, партия 2024.");
    // Sets up the checks that run inside the preview, on the document as it is shown. Each finding
    // is added as a failure of its own, so one run lists them all.
    const auto checkPreview = [this](bool printTool) {
        modals.Expect("frmPreview", [this, printTool](forms::Form *f) {
            auto *p = static_cast<frmPreview *>(f);
            for (const reporting::UnfitText &u : reporting::UnfitTexts(p->arv1->ShownDocument()))
                ADD_FAILURE() << u.Describe().toStdString();
            for (const reporting::TextOverlap &o : reporting::OverlappingTexts(p->arv1->ShownDocument()))
                ADD_FAILURE() << o.Describe().toStdString();
            for (const reporting::SplitFigure &s : reporting::FiguresOnTwoLines(p->arv1->ShownDocument()))
                ADD_FAILURE() << s.Describe().toStdString();
            if (printTool) {
                // The box must be expected before the tool is clicked, because it appears during
                // the click. Verify then settles it before the closing question is expected.
                prompts.ExpectMsgBox("Internal Error", "Printer error: no printer is installed.", vb::vbOK,
                                     test::Match::Contains);
                p->arv1->ClickTool(2);
                prompts.Verify();
                EXPECT_TRUE(p->IsShownModal());
            }
            ExpectQuestion(vb::vbNo);
            p->arv1->ClickTool(p->arv1->Tools().Count() - 1);
        });
    };
    // The quantities add up to 99999 - 88888 - 99999.5 + 12 - 3 = -88879.5, so the total needs
    // room for a minus sign as well.
    Physical({Count("10", "99999", "99999.9999", "Clear Coat Qt", "counted twice"), Count("9E2", "-88888", "88888.8888"),
              Count("100", "-99999.5", "1234.5678"),
              Count(latinID, "12", "1.25", latinName, "the second shelf behind the booth holds the rest of the batch"),
              Count(cyrillicID, "-3", "2.5", cyrillicName)});
    printerMissing = true;
    checkPreview(true);
    // The answer No makes the call return false. The files checked next therefore come from the
    // Print tool used inside the preview.
    EXPECT_FALSE(PrintPhysical(1, 0));
    EXPECT_EQ(Files(strReportPDFPath), QStringList{"Physical_Inv_" + stamp + ".pdf"});
    EXPECT_EQ(Files(strReportJPGPath), QStringList{"Physical_Inv_" + stamp + ".jpg"});
    printerMissing = false;
    forms::Forms::ByName("frmPhysical")->Unload();

    auto *w = Open<frmReturnToVendorDouble>("frmReturnToVendor");
    // The total is 888888888.5 - 99999.25 + 2 + 1 = 888788892.25, nine integer digits.
    w->Lines({{"10", "-99999.25", "Clear Coat Qt"}, {"2", "888888888.5", "Sanding Disc P320"}, {latinID, "2", latinName},
              {cyrillicID, "1", cyrillicName}});
    checkPreview(false);
    EXPECT_FALSE(PrintReturnToVendor(1, 0));
}

// Text after a number is ignored and a cell without a leading number counts as zero: " -3 ea" at
// "2x" gives -3 x 2 = -6.00. The unit cost shows four decimals, the other figures two, so
// 12.3456789 shows as 12.3457 and extends to 12.35.
TEST_F(CountReturnTest, CellsAreReadAsTheirLeadingNumber)
{
    struct Case {
        const char *qty, *cost, *shownQty, *shownCost, *ext, *totalQty;
    } cases[] = {
        {"1", "12.3456789", "1.00", "12.3457", "12.35", "1.00"},
        {"", "4", "0.00", "4.0000", "0.00", "0.00"},
        {"1234.5", "1", "1,234.50", "1.0000", "1,234.50", "1,234.50"},
        {" -3 ea", "2x", "-3.00", "2.0000", "-6.00", "-3.00"},
        {"abc", "", "0.00", "0.0000", "0.00", "0.00"},
    };
    frmPhysicalDouble *w = Physical({});
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.qty) + " / " + c.cost);
        w->Lines({Count("10", c.qty, c.cost)});
        arPhysical doc;
        // The document is given no window or rows, so it relies on the count window being open and
        // filled before Run.
        doc.Run();
        const QString text = PageText(doc);
        // Drawing order: ID, name, quantity, unit cost, extended cost; the footer's total cost,
        // "Grand Total:" and the total quantity.
        EXPECT_TRUE(text.contains(QString("\n") + c.shownQty + "\n" + c.shownCost + "\n" + c.ext + "\n")) << text.toStdString();
        // With a single line its extended cost is also the total cost, so the same value is looked
        // for in front of the footer's label.
        EXPECT_TRUE(text.contains(QString("\n") + c.ext + "\nGrand Total:\n" + c.totalQty)) << text.toStdString();
    }
}

TEST_F(CountReturnTest, HeadingsOnlyGiveOnePageWithZeroTotals)
{
    Physical({});
    arPhysical doc;
    doc.Run();
    ASSERT_EQ(doc.Pages().Count(), 1);
    const QString text = PageText(doc);
    EXPECT_TRUE(text.contains("Grand Total:"));
    // The two zeros are the total cost and the total quantity. A blank line printed by mistake
    // would add more.
    EXPECT_EQ(text.count("0.00"), 2) << text.toStdString();
    EXPECT_TRUE(text.contains("Physical Count Adjustments"));
    EXPECT_GT(doc.PaperWidth(), doc.PaperHeight());
}

TEST_F(CountReturnTest, PagesAreNumberedOfTheirCount)
{
    std::vector<QStringList> rows;
    // Twenty-five lines are enough to need a second page, and at quantity 1 and cost 1 both totals
    // come to 25.00.
    for (int i = 1; i <= 25; ++i) rows.push_back(Count(QString::number(i), "1", "1"));
    Physical(rows);
    arPhysical doc;
    doc.Run();
    ASSERT_EQ(doc.Pages().Count(), 2);
    // The page number, "of" and the page count are separate texts. The first page already shows 2,
    // a count known only once the last line has been placed.
    EXPECT_TRUE(PageText(doc, 0).contains("\n1\nof\n2"));
    EXPECT_TRUE(PageText(doc, 1).contains("\n2\nof\n2"));
    EXPECT_TRUE(PageText(doc, 1).contains("25.00\nGrand Total:\n25.00"));   // the totals once, at the end
    EXPECT_FALSE(PageText(doc, 0).contains("Grand Total:"));
}

TEST_F(CountReturnTest, AFailingLineEndsTheDocumentWithTheLinesBeforeIt)
{
    // The cost in the second line is too large and raises the overflow. The third line is valid,
    // so its absence shows that reading stopped there instead of skipping one line.
    Physical({Count("10", "2", "1.5"), Count("11", "2", "99999999999999999999"), Count("12", "1", "1")});
    prompts.ExpectMsgBox("Preview Error", "Error in arPhysical - FetchData - Overflow", vb::vbOK, test::Match::Contains);
    arPhysical doc;
    doc.Run();
    const QString text = PageText(doc);
    EXPECT_TRUE(text.contains("\n10\n"));
    // The line breaks on both sides match a whole cell, so digits inside another figure do not
    // count.
    EXPECT_FALSE(text.contains("\n11\n"));
    EXPECT_FALSE(text.contains("\n12\n"));
    EXPECT_TRUE(text.contains("3.00\nGrand Total:\n2.00"));   // totals of the line read
    // vbExclamation is 48, the bits of vbCritical (16) and vbQuestion (32) together, so the masked
    // value is compared with the whole constant. A test for nonzero would accept those icons too.
    EXPECT_EQ(prompts.History().back().style & vb::vbExclamation, vb::vbExclamation);
}

TEST_F(CountReturnTest, ReturnToVendorPrintsTheCommentAsTyped)
{
    auto *w = Open<frmReturnToVendorDouble>("frmReturnToVendor");
    w->Lines({{"10", "3", "Clear Coat Qt"}, {"2", "0.25", "Sanding Disc P320"}});
    for (const QString &comment : {QString("  Damaged in shipping; RMA #4471  "), QString()}) {
        // The window stays open between the two rounds, so the empty text in the second round
        // really clears the first comment.
        w->txtComment->SetText(comment);
        ExpectPreview();
        ExpectQuestion(vb::vbYes);
        EXPECT_TRUE(PrintReturnToVendor(1, 0));
        ASSERT_FALSE(printed.isEmpty());
        // The list of printed documents grows with each round, so the newest one is at the end.
        const QString text = PdfText(printed.back());
        EXPECT_TRUE(text.contains("Return to Vendor Adjustments"));
        EXPECT_EQ(text.split('\n').filter("Clear Coat Qt").value(0).simplified(), "10 Clear Coat Qt 3.00");
        if (!comment.isEmpty()) {
            EXPECT_TRUE(text.contains(comment.trimmed()));
        }
        // Neither a typed nor an empty comment brings a caption with it.
        EXPECT_FALSE(text.contains("Comment"));
    }
    EXPECT_FALSE(QDir(strROPDFPath).exists());
    // Both rounds share one stamp and so one file name, which leaves a single file.
    EXPECT_EQ(Files(strReportPDFPath), QStringList{"Inv_Return_To_Vendor_" + stamp + ".pdf"});
}

// The result follows the answer and not the output: No gives false, while Yes with all outputs off
// gives true although nothing is printed or written.
TEST_F(CountReturnTest, NoAfterThePreviewPrintsNothingYesWithOutputsOffPrintsNothingToo)
{
    Physical({Count("10", "2", "1.5")});
    ExpectPreview();
    ExpectQuestion(vb::vbNo);
    EXPECT_FALSE(PrintPhysical(1, 0));
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_FALSE(QDir(strReportPDFPath).exists());

    // The switches are cleared only for the second half, so the first half shows that No alone
    // stops outputs that are switched on.
    bytReportHardCopy = bytReportToPDF = bytReportToJPG = 0;
    ExpectPreview();
    ExpectQuestion(vb::vbYes);
    EXPECT_TRUE(PrintPhysical(1, 0));
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_FALSE(QDir(strReportPDFPath).exists());
    EXPECT_FALSE(QDir(strReportJPGPath).exists());
}

} // namespace
