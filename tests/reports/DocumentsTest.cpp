// The repair-order copies and the purchase order as the editors print them: which copies, their
// files, their pages read back from the PDF files, their barcodes and their failures.
#include "PrintingShopFixture.h"

#include "core/ModSettings.h"
#include "ledger/ModCloseOpen.h"
#include "platform/reporting/Barcode.h"
#include "platform/vb/VbFormat.h"
#include "report_layouts/arPurchaseOrderStd.h"
#include "report_layouts/arRepairOrder.h"
#include "reports/ModReport.h"
#include <QFile>
#include <QRegularExpression>
#include <QDir>
#include <gtest/gtest.h>

using namespace tb;

namespace {

// The modules a page's bars stand for, to compare with the encoding of a value.
std::vector<bool> BarModules(const reporting::PageItem &bars, int count)
{
    // Turns the drawn bars back into one flag per module, dark for true. The box width divided by
    // the count gives the module width, and each bar's offset and width are divided by it. With 15
    // wide modules, a bar 30 from the left edge and 15 wide marks module 2 alone. Rounding absorbs
    // small drawing errors, and count must be above zero.
    std::vector<bool> dark(static_cast<size_t>(count), false);
    const double module = bars.Box.width() / count;
    for (const QRectF &r : bars.BarRects()) {
        const int from = qRound((r.left() - bars.Box.left()) / module), n = qRound(r.width() / module);
        for (int i = from; i < from + n && i < count; ++i) dark[static_cast<size_t>(i)] = true;
    }
    return dark;
}

// The result points into the page's own items, so it holds only while that page exists unchanged.
// A page without bars gives a null pointer, which callers must check.
const reporting::PageItem *FirstBars(const reporting::Page &page)
{
    for (const reporting::PageItem &i : page.Items)
        if (i.Kind == reporting::PageItem::Bars) return &i;
    return nullptr;
}

// Lines of text that hold all the given words, in the order they stand on the page.
QStringList LinesWith(const QString &text, const QString &word)
{
    QStringList out;
    // The word is searched in the line as read, before its spaces are collapsed, while the
    // returned lines are collapsed and can be compared with plain text.
    for (const QString &line : text.split('\n'))
        if (line.contains(word)) out << line.simplified();
    return out;
}

class DocumentsTest : public test::PrintingShopFixture {
protected:
    QString RoPdf(const QString &name) { return strROPDFPath + "/" + name; }
    // The copy of a bill read back from its PDF file.
    QString CopyText(const QString &roID, int bill, const QString &word)
    {
        // The copy word brings its own leading underscore, as in "_ShopCopy", and is empty for the
        // supplement. Bill 7 of order 1001 then gives 1001_7_ShopCopy_ followed by the stamp.
        return PdfText(RoPdf(roID + "_" + QString::number(bill) + word + "_" + stamp + ".pdf"));
    }
    void AllCopies()
    {
        bytROSuplement = bytROShop = bytROJobCost = 1;
    }
};

// With the settings untouched only the supplement is switched on, so one document is printed, one
// PDF and one JPG are written, and no message appears.
TEST_F(DocumentsTest, DefaultSettingsPrintTheSupplementOnlyWithItsFiles)
{
    EXPECT_TRUE(PrintRepairOrders("1001", 7, 0, 0, true));
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed[0].endsWith("PrintRepairOrderSupplement.pdf"));
    EXPECT_EQ(Files(strROPDFPath), QStringList{"1001_7_" + stamp + ".pdf"});
    EXPECT_EQ(Files(strROJPGPath), QStringList{"1001_7_" + stamp + ".jpg"});
    EXPECT_TRUE(PdfText(printed[0]).contains("Job Ticket/Invoice"));
    EXPECT_EQ(prompts.History().size(), 0u);
}

TEST_F(DocumentsTest, AllThreeCopiesPrintInOrderWithTheirCopyWords)
{
    AllCopies();
    EXPECT_TRUE(PrintRepairOrders("1001", 7, 0, 0, true));
    ASSERT_EQ(printed.size(), 3);
    EXPECT_TRUE(printed[0].endsWith("PrintRepairOrderSupplement.pdf"));
    EXPECT_TRUE(printed[1].endsWith("PrintRepairOrderShop.pdf"));
    EXPECT_TRUE(printed[2].endsWith("PrintRepairOrderJobCost.pdf"));
    // The expected files stand in name order, where JobCost comes before ShopCopy, although the
    // shop copy is printed first.
    EXPECT_EQ(Files(strROPDFPath), (QStringList{"1001_7_" + stamp + ".pdf", "1001_7_JobCost_" + stamp + ".pdf",
                                                "1001_7_ShopCopy_" + stamp + ".pdf"}));
    EXPECT_EQ(Files(strROJPGPath), (QStringList{"1001_7_" + stamp + ".jpg", "1001_7_JobCost_" + stamp + ".jpg",
                                                "1001_7_ShopCopy_" + stamp + ".jpg"}));
}

TEST_F(DocumentsTest, AFailingShopCopyStopsTheJobCostCopy)
{
    AllCopies();
    // Only the second of the three copies fails, so the test can tell the copy before it, which is
    // complete, from the one after it, which must not start.
    printerFailsFor = "PrintRepairOrderShop";
    prompts.ExpectMsgBox("Internal Error", "Error in PrintRepairOrderShop - The printer stopped: paper jam.");
    EXPECT_FALSE(PrintRepairOrders("1001", 7, 0, 0, true));
    // The shop copy's files still follow its failed print; no job-cost copy at all.
    EXPECT_EQ(Files(strROPDFPath), (QStringList{"1001_7_" + stamp + ".pdf", "1001_7_ShopCopy_" + stamp + ".pdf"}));
    // Only the supplement reached the printer.
    EXPECT_EQ(printed.size(), 1);
}

TEST_F(DocumentsTest, WithoutAPrinterEveryCopyWritesItsFilesAndTheUserIsToldOnce)
{
    AllCopies();
    printerMissing = true;
    // One box is expected for three copies. The later failures go to the log alone, which is why
    // three errors are counted there.
    prompts.ExpectMsgBox("Internal Error", "Error in PrintRepairOrderSupplement - Printer error", vb::vbOK,
                         test::Match::Contains);
    // The result is false because printing failed, even though every file was written. Unlike a
    // failure in one copy, a missing printer does not stop the copies that follow.
    EXPECT_FALSE(PrintRepairOrders("1001", 7, 0, 0, true));
    EXPECT_EQ(Files(strROPDFPath).size(), 3);
    EXPECT_EQ(Files(strROJPGPath).size(), 3);
    EXPECT_EQ(log->Errors.size(), 3);
}

TEST_F(DocumentsTest, NoCopySwitchedOnPrintsNothingAndAnswersFalse)
{
    // The supplement is the only copy on by default, so clearing this one switch leaves none.
    bytROSuplement = 0;
    EXPECT_FALSE(PrintRepairOrders("1001", 7, 0, 0, true));
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_FALSE(QDir(strROPDFPath).exists());
    EXPECT_EQ(prompts.History().size(), 0u);
}

TEST_F(DocumentsTest, EntryChecksRefuseBeforeAnythingPrints)
{
    // The ID is checked for being empty, not for being blank: three spaces are passed on. A bill
    // of 0 passes only when the caller allows it, as for the quote Q-1, and -1 without that
    // permission is refused with the text for 0.
    struct Case {
        QString roID;
        int32_t bill;
        bool allow0;
        const char *refusal;   // nullptr: passed on to the copies
    } cases[] = {
        {"", 7, true, "Blank Repair Order ID passed to PrintRepairOrders"},
        {"1001", 0, false, "0 Bill ID passed to PrintRepairOrders"},
        {"1001", -1, false, "0 Bill ID passed to PrintRepairOrders"},
        {"Q-1", 0, true, nullptr},
        {"   ", 7, false, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.roID.toStdString() + " " + std::to_string(c.bill));
        // The list is emptied for each case, so the count below belongs to that case alone.
        printed.clear();
        if (c.refusal) prompts.ExpectMsgBox("Internal Error", c.refusal);
        EXPECT_EQ(PrintRepairOrders(c.roID, c.bill, 0, 0, c.allow0), c.refusal == nullptr);
        EXPECT_EQ(printed.size(), c.refusal ? 0 : 1);
        if (c.refusal) {
            EXPECT_TRUE(LogMessages().contains(c.refusal));
        }
        // Checking the prompts inside the loop ties a missing box to the case that should have
        // shown it.
        prompts.Verify();
    }
    prompts.ExpectMsgBox("Internal Error", "Blank Purchase Order ID passed to PrintPurchaseOrders");
    EXPECT_FALSE(PrintPurchaseOrders("", 0, 0));
}

TEST_F(DocumentsTest, PurchaseOrderFileNamesAreSafeAndTheQueryKeepsTheID)
{
    // The slash would act as a folder separator in a file name, so the files use an underscore.
    // The order is still looked up and printed under its real ID, as the last check shows.
    EXPECT_TRUE(PrintPurchaseOrders("PO/55", 0, 0));
    EXPECT_EQ(Files(strPOPDFPath), QStringList{"PO_55_" + stamp + ".pdf"});
    EXPECT_EQ(Files(strPOJPGPath), QStringList{"PO_55_" + stamp + ".jpg"});
    EXPECT_TRUE(PdfText(strPOPDFPath + "/PO_55_" + stamp + ".pdf").contains("PO/55"));
}

TEST_F(DocumentsTest, PurchaseOrderPrintsItsVendorBlockWholeAndLinesInProductOrder)
{
    ASSERT_TRUE(PrintPurchaseOrders("PO-10", 0, 0));
    const QString text = PdfText(strPOPDFPath + "/PO-10_" + stamp + ".pdf");
    // The products are 9E2, 10 and 100. This is neither plain text order, which would put 9E2
    // last, nor the order of 9E2 read as 900.
    const int p9E2 = text.indexOf("Epoxy Primer"), p10 = text.indexOf("Clear Coat Qt"), p100 = text.indexOf("Body Filler Gal");
    // A name that is not found has position -1. Checking the first for zero or more is enough,
    // since the other two must be greater still.
    EXPECT_TRUE(p9E2 >= 0 && p9E2 < p10 && p10 < p100) << text.toStdString();
    // Vendor ID line first, then name, both address lines, the city line and the phone, uncut.
    const QStringList vendor = {"Vendor ID: V1", "Valley Paint Depot", "88 Mill Street", "Suite 4", "Salem", "(503) 555-0142"};
    int at = text.indexOf("Vendor:");
    for (const QString &line : vendor) {
        // Each search starts at the place of the line before it, so the lines must appear in this
        // order. A missing line gives -1 and fails as well.
        const int next = text.indexOf(line, at);
        EXPECT_GT(next, at) << line.toStdString();
        at = next;
    }
    EXPECT_TRUE(text.contains("Tom Alvarez"));
    // 6 x 10.50 + 2 x 4 + 1 x 21: one total, the same on the printed page.
    EXPECT_EQ(LinesWith(text, "Total:"), QStringList{"Total: $ 92.00"});
    EXPECT_EQ(LinesWith(PdfText(printed.value(0)), "Total:"), QStringList{"Total: $ 92.00"});
}

// A purchase order's total is the sum of the line amounts it prints, each rounded once to cents
// from the stored quantity and order-unit cost (halves upward, no single-precision leftovers).
TEST_F(DocumentsTest, PurchaseOrderTotalIsTheSumOfItsPrintedLines)
{
    Sql("INSERT INTO Ze18POHeader (POID, VendorID, Status) VALUES (?, ?, ?)", {QString("PO-H"), QString("V1"), int32_t(10)});
    // 0.5 x 0.25 is 0.125, exactly half a cent, and must go up to 0.13. The same amounts on a
    // second product make the effect of rounding each line show in the total.
    AddPOLine("PO-H", "10", 0.5, 0.25);       // 0.125 -> 0.13
    AddPOLine("PO-H", "9E2", 0.5, 0.25);
    AddPOLine("PO-H", "100", 11, 996.38);     // 10,960.18
    AddPOLine("PO-H", "2", 2.5, 237.57);      // 593.925 -> 593.93
    ASSERT_TRUE(PrintPurchaseOrders("PO-H", 0, 0));
    const QString text = PdfText(strPOPDFPath + "/PO-H_" + stamp + ".pdf");
    EXPECT_EQ(LinesWith(text, "$ 0.13").size(), 2) << text.toStdString();
    EXPECT_EQ(LinesWith(text, "$ 10,960.18").size(), 1);
    EXPECT_EQ(LinesWith(text, "$ 593.93").size(), 1);
    // 0.13 + 0.13 + 10,960.18 + 593.93 = 11,554.37. Adding the unrounded amounts would give
    // 11,554.355 and so 11,554.36, which tells the two methods apart.
    EXPECT_EQ(LinesWith(text, "Total:"), QStringList{"Total: $ 11,554.37"});
    // The database computes the same sum with its own rounding of each line, as a check that does
    // not depend on the report.
    const vb::Variant sql = database.Db()
                                .OpenRecordset("SELECT SUM(ROUND(QtyOrdered * ProductCost, 2)) FROM Ze18PODetail "
                                               "WHERE POID = 'PO-H'")
                                .Fields(0)
                                .Value();
    EXPECT_EQ(vb::Format(sql, "###,###,###,##0.00"), "11,554.37");
}

TEST_F(DocumentsTest, LowerCaseOrderIDPrintsAsStoredAndItsBarcodeInUpperCase)
{
    arPurchaseOrderStd po;
    po.DAODataControl1.DatabaseName = strDBFile;
    // The ID is bound as a parameter and in the case in which it is stored.
    po.DAODataControl1.SetRecordSource(PurchaseOrderQuery(), {QString("po-7")});
    for (uint8_t size : {0, 1}) {
        bytBarcodeSize = size;
        // The same document is run once for each size. The page and its bars are fetched again
        // after each run, since a new run lays the pages out anew.
        po.Run();
        const reporting::Page &page = po.Pages().Pages.front();
        EXPECT_TRUE(page.Text().contains("po-7"));
        const reporting::PageItem *bars = FirstBars(page);
        ASSERT_NE(bars, nullptr);
        const reporting::BarcodeModules code = reporting::EncodeBarcode(reporting::BarcodeStyle::Code128, "PO-7");
        // Comparing modules instead of texts shows that the bars themselves encode the upper-case
        // ID.
        EXPECT_EQ(BarModules(*bars, code.Count()), code.Dark);
        // Size 1 doubles the narrow bar of the normal 15 twips.
        EXPECT_DOUBLE_EQ(bars->Box.width() / code.Count(), 15.0 * (size + 1));
        // No text under the bars: the ID stands in the header.
        EXPECT_FALSE(page.Text().contains("PO-7"));
    }
}

TEST_F(DocumentsTest, CopiesShowTheirLinesPricesAndOneTotal)
{
    AllCopies();
    ASSERT_TRUE(PrintRepairOrders("1001", 7, 0, 0, true));
    // Each copy is read from its own file, so a copy written under another copy's name would show
    // up here.
    const QString supplement = CopyText("1001", 7, ""), shop = CopyText("1001", 7, "_ShopCopy"),
                  jobCost = CopyText("1001", 7, "_JobCost");
    // The non-billable sanding discs only on the job cost; Hood's line before RTFtDoor's.
    for (const QString *t : {&supplement, &shop}) {
        EXPECT_FALSE(t->contains("Sanding Disc"));
        EXPECT_LT(t->indexOf("Epoxy Primer"), t->indexOf("Clear Coat Qt"));
    }
    EXPECT_TRUE(jobCost.contains("Sanding Disc"));
    EXPECT_EQ(LinesWith(supplement, "Total:"), QStringList{"Total: $ 37.50"});
    EXPECT_EQ(LinesWith(shop, "Total:"), QStringList{"Total: $ 25.00"});
    // The job cost total is 2.00 above the supplement's 37.50, and this is also the only copy that
    // lists the sanding discs.
    EXPECT_EQ(LinesWith(jobCost, "Total:"), QStringList{"Total: $ 39.50"});
    EXPECT_TRUE(supplement.contains("Coastal Paint Supply"));
    EXPECT_TRUE(supplement.contains("State Farm"));
    EXPECT_TRUE(LinesWith(shop, "Cost").value(0).contains("Extended"));
    // The printed pages and the PDF file show the same total.
    EXPECT_EQ(LinesWith(PdfText(printed[2]), "Total:"), LinesWith(jobCost, "Total:"));
}

// Every copy rounds each line to cents by the one line-amount rule and totals the lines it prints,
// so the invoice, the editor and the other copies read alike.
TEST_F(DocumentsTest, EachCopyRoundsEachLineAndTotalsWhatItPrints)
{
    AddROHeader("R-5", 1, 99);
    // One unit at 0.125 rounds to 0.13, so two such lines total 0.26. Rounding only the sum of
    // 0.25 would print a total that does not match its lines.
    AddROLine("R-5", 1, "2", 1, 0.1, 0.125, true, "Hood");
    AddROLine("R-5", 1, "2", 1, 0.1, 0.125, true, "Hood");
    AddROHeader("R-6", 1, 99);
    // A quantity of -2 at a price of 1 gives -2.00. The line below has no cost and no price,
    // prints as 0.00 and leaves the total at -2.00.
    AddROLine("R-6", 1, "10", -2, 1, 1, true, "Hood");
    AddROLine("R-6", 1, "2", 1, vb::Variant(vb::Null), vb::Variant(vb::Null), true, "Hood");
    // This comes on top of the supplement, which is on by default, so both copies of each order
    // are written.
    bytROJobCost = 1;
    ASSERT_TRUE(PrintRepairOrders("R-5", 1, 0, 0, false));
    ASSERT_TRUE(PrintRepairOrders("R-6", 1, 0, 0, false));
    const QString supplement = CopyText("R-5", 1, "");
    EXPECT_EQ(LinesWith(supplement, "$ 0.13").size(), 2);
    EXPECT_EQ(LinesWith(supplement, "Total:"), QStringList{"Total: $ 0.26"});
    const QString jobCost = CopyText("R-5", 1, "_JobCost");
    EXPECT_EQ(LinesWith(jobCost, "$ 0.13").size(), 2);
    EXPECT_EQ(LinesWith(jobCost, "Total:"), QStringList{"Total: $ 0.26"});
    const QString negative = CopyText("R-6", 1, "");
    EXPECT_EQ(LinesWith(negative, "$ -2.00").size(), 2);   // the line and the total
    EXPECT_EQ(LinesWith(negative, "$ 0.00").size(), 1);    // the null price
}

TEST_F(DocumentsTest, AQuoteShowsBillZeroAndItsStatus)
{
    // The last argument allows bill 0, without which the call would be refused.
    ASSERT_TRUE(PrintRepairOrders("Q-1", 0, 0, 0, true));
    const QString text = CopyText("Q-1", 0, "");
    // The word boundary after the zero rejects a longer number that merely begins with 0.
    EXPECT_TRUE(text.contains(QRegularExpression("Bill ID:\\s+0\\b")));
    EXPECT_TRUE(text.contains(QRegularExpression("Status:\\s+Quote")));
    EXPECT_TRUE(text.contains("Masking Tape 2in"));
}

// A quote whose ID no barcode can carry prints every copy without its code, and one Print of its
// three copies tells so once, not once a copy; the log has each copy's line.
TEST_F(DocumentsTest, AnIDNoCodeCarriesIsToldOnceForEveryCopy)
{
    // The accented letter lies outside ASCII, and this ID is the one the barcode has to be left
    // out for.
    const QString id = QString::fromUtf8("CAF\u00c9-1");
    AddROHeader(id, 0, 0);
    AddROLine(id, 0, "2", 1, 0.25, 0.5, true, "Booth");
    AllCopies();
    prompts.ExpectMsgBox("Barcode Error", "There is at least one barcode that cannot be encoded, so it was left out: " + id,
                         vb::vbOK, test::Match::Contains);
    // A left-out barcode does not count as a failure: the result is true and all three copies are
    // printed.
    EXPECT_TRUE(PrintRepairOrders(id, 0, 0, 0, true));
    prompts.Verify();   // a second box would be one nobody expects
    EXPECT_EQ(printed.size(), 3);
    // The log gets one entry for each copy, while the user sees a single box.
    EXPECT_EQ(log->Errors.filter("cannot be encoded, so it was left out: " + id).size(), 3);
}

TEST_F(DocumentsTest, CompanyBlockFromTheShopProfile)
{
    // Without a company name the placeholder replaces the whole block, address included. With a
    // name alone the empty parts keep their lines: the street leaves an empty line, and city,
    // state and postal code leave only the two pairs of spaces that separate them.
    struct Case {
        ShopInfo shop;
        QString block;
    } cases[] = {
        {{"S1", "Bayside Collision", "12 Harbor Road", "Portland", "OR", "97201", "(503) 555-0100"},
         "Bayside Collision\n12 Harbor Road\nPortland  OR  97201\n(503) 555-0100"},
        {{"S1", "", "12 Harbor Road", "Portland", "OR", "97201", "(503) 555-0100"}, "Your Company Name Here"},
        {{"S1", "Bayside Collision", "", "", "", "", ""}, "Bayside Collision\n\n    \n"},
    };
    for (const Case &c : cases) {
        // The copy takes the shop from this global, so it must be set before Run.
        udtShopInfo = c.shop;
        arRepairOrderSupplement copy;
        copy.DAODataControl1.DatabaseName = strDBFile;
        // The parameters follow the order of the query's placeholders, first the order ID and then
        // the bill number.
        copy.DAODataControl1.SetRecordSource(RepairOrderBillQuery(), {QString("1001"), int32_t(7)});
        copy.Run();
        const QString page = copy.Pages().Pages.front().Text();
        EXPECT_TRUE(page.contains(c.block)) << page.toStdString();
        if (c.shop.CompanyName.isEmpty()) {
            EXPECT_FALSE(page.contains("Harbor Road"));
        }
    }
}

TEST_F(DocumentsTest, ARefusedLineQueryIsReportedWithItsQueryInTheLogOnly)
{
    // Only the table of order lines is dropped. The order's header can still be read, so the
    // failure arises in the part of the report that prints the lines.
    Sql("DROP TABLE Ze18PODetail");
    // Two boxes are expected in this order, first from the part that could not read its lines and
    // then from the print function that gives up because of it.
    prompts.ExpectMsgBox("Reporting Error", "Reporting Error in arPurchaseItemsStd - ", vb::vbOK, test::Match::Contains);
    prompts.ExpectMsgBox("Internal Error", "Error in PrintPurchaseOrderStd - ", vb::vbOK, test::Match::Contains);
    EXPECT_FALSE(PrintPurchaseOrders("PO-10", 0, 0));
    ASSERT_GE(prompts.History().size(), 1u);
    // The user's message leaves out the query, which belongs in the log.
    EXPECT_FALSE(prompts.History()[0].text.contains("RecordSource"));
    const QString logged = LogMessages().filter("Reporting Error in arPurchaseItemsStd").value(0);
    // The entry must have an error number, a description and then the query with its question
    // mark, the form in which it is sent before the ID is bound.
    EXPECT_TRUE(logged.contains(QRegularExpression("^Reporting Error in arPurchaseItemsStd - \\d+ - .+ - RecordSource: "
                                                   "SELECT \\* FROM Ze18PODetail WHERE POID = \\?")))
        << logged.toStdString();
}

TEST_F(DocumentsTest, AClosedRepairOrderPrintsItsNewBill)
{
    // The order starts with bill 0, and its lines carry the same number, so that closing can find
    // them and move them to a new bill.
    AddROHeader("1002", 0, 0);
    AddROLine("1002", 0, "100", 2, 21, 31.5, true, "Hood");
    AddROLine("1002", 0, "12E1", 1, 3.1, 4.65, true, "Grille");
    const int32_t bill = CloseRepairOrder("1002", 0, false);
    // The number of the new bill is used for printing and for the file name below, so the test
    // stops here if closing did not yield one.
    ASSERT_GT(bill, 8);
    ASSERT_TRUE(PrintRepairOrders("1002", bill, 0, 0, true));
    const QString text = CopyText("1002", bill, "");
    EXPECT_TRUE(text.contains("Body Filler Gal"));
    EXPECT_TRUE(text.contains("Masking Tape 2in"));
    EXPECT_TRUE(text.contains(QRegularExpression("Status:\\s+Printed")));
    // 2 x 31.50 + 1 x 4.65 = 67.65, from the prices and not the costs.
    EXPECT_EQ(LinesWith(text, "Total:"), QStringList{"Total: $ 67.65"});
}

} // namespace
