// Every report of the catalogue and every document on a shop of long texts and large figures:
// product, vendor and repair-order IDs of the schema's full 25 characters (Latin and Cyrillic),
// names of 50, a technician's name of 24 with a hyphen, a company line of 57, totals of nine
// integer digits and negative subtotals. Every text of every page, laid out in its font, fits
// the box it prints in, no text runs into another, no two texts of a line stand closer than a
// few points and none is drawn below its floor (nor 6 points); printed from the preview through
// the printer dialog every page is on the paper of its layout, whatever paper the queue has.
// With TB_PICTURES set every previewed document is kept there as a PDF, to be looked at as pages.
#include "PrintingShopFixture.h"

#include "core/ModSettings.h"
#include "platform/reporting/Layout.h"
#include "platform/reporting/Output.h"
#include "platform/reporting/TextFit.h"
#include "reports/ModReport.h"
#include "reports/frmPreview.h"
#include "reports/frmReports.h"
#include "support/PdfPages.h"
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace tb;
using namespace tb::forms;

namespace {

// Two texts of a line stand at least this far apart (twips): two points.
constexpr double kLeastGap = 40;

const QString kLatinID = "ABCDEFGHIJKLMNOPQRSTUVWX9";
const QString kCyrillicID = QString::fromUtf8("ЖЕЛТАЯ-КРАСКА-25-СИМВОЛОВ");
const QString kLatinName = "Polyurethane clear coat, two-component, 5 l, batch";
const QString kCyrillicName = QString::fromUtf8("Грунтовка эпоксидная серая, 5 литров, партия 2024.");
const QString kVendor = "VENDOR-WITH-25-CHARACTERS";
const QString kRO = "RO-2024-ALPHA-BRAVO-00017";

using tb::test::PdfPageSizes;

class FiguresFitTest : public test::PrintingShopFixture {
protected:
    void SetUp() override
    {
        PrintingShopFixture::SetUp();
        udtShopInfo = {"S1", "Bayside Collision and Custom Auto Body Works of Portland0",
                       "12345 Northeast Industrial Parkway Boulevard, Suite 40000", "Portland", "OR", "97201",
                       "(503) 555-0100"};
        Sql("INSERT INTO Ze18Vendor (VendorID, VendorName, Address1, Address2, City, State, Zip, WorkPhone) VALUES "
            "(?, 'Northwest Automotive Refinishing Distributors Inc.', '12345 Northeast Industrial Parkway Boulevard', "
            "'Building C, Suite 40000, Dock 12', 'Portland', 'OR', '97201', '(503) 555-0199')",
            {kVendor});
        Sql("INSERT INTO Ze18Class (ClassID, ClassName) VALUES (77, 'Clear Coats and Hardeners')");
        // Products worth up to a hundred thousand a unit, in stock by the ten thousand, and one
        // oversold: valuations reach nine integer digits and one vendor's sum is negative.
        Sql("INSERT INTO Ze18Product (ProductID, ProductName, VendorID, ClassID, Cost, ListCost, OnHandQty, Status, "
            "Included, Billable) VALUES "
            "(?, ?, ?, 77, 99999.99, 124999.99, 9999, 0, -1, -1), "
            "(?, ?, ?, 77, 88888.88, 99999.99, -12500, 0, -1, -1), "
            "('BIG3', 'Paint Mixing Bank', 'PRIMARY', 0, 77777.77, 99999.99, -11111, 0, 0, 0)",
            {kLatinID, kLatinName, kVendor, kCyrillicID, kCyrillicName, kVendor});
        // Bills of the same day: billable lines by the thousand, a non-billable return that sums
        // negative, by two technicians.
        Sql("INSERT INTO Ze18Technician (TechID, TechName) VALUES ('TECH-LONG1', 'Konstantinopolsky-Wagner')");
        AddROHeader(kRO, 9, 99);
        AddROLine(kRO, 9, kLatinID, 4999, 99999.99, 124999.99, true, "Booth");
        AddROLine(kRO, 9, kCyrillicID, -6000, 88888.88, 99999.99, false, "Frame", "TECH-LONG1");
        AddROLine(kRO, 9, "BIG3", 3500, 77777.77, 99999.99, true, "Mix", "TECH-LONG1");
        AddROHeader("2002", 0, 0);
        AddROLine("2002", 0, kLatinID, 9999, 99999.99, 124999.99, true, "Booth");
        const QString poHeader = "INSERT INTO Ze18POHeader (POID, VendorID, PODate, Status, DatePrinted, TechID) VALUES "
                                 "(?, ?, ?, ?, ?, ?)";
        const QDateTime at(QDate(2024, 1, 4), QTime(11, 59, 58));
        Sql(poHeader, {QString("PO-2024-0000017"), kVendor, at, int32_t(10), at, QString("TECH-LONG1")});
        AddPOLine("PO-2024-0000017", kLatinID, 9999, 99999.99);
        AddPOLine("PO-2024-0000017", kCyrillicID, -4000, 88888.88);
        // The month's ledger: a start, usage, receipts and counts, with negative sums; the sums of
        // the three products stay within nine integer digits.
        for (const QString &p : {kLatinID, kCyrillicID, QString("BIG3")}) {
            Adj(7, p, "2024-01-01 00:00:01", 2999, 99999.99);
            Adj(5, p, "2024-01-04 16:45:00", 2000, 88888.88);
            Adj(6, p, "2024-01-04 11:59:58", -2999, 77777.77);
            Adj(4, p, "2024-01-05 09:00:00", -1250, 99999.99);
        }
        Sql("INSERT INTO Ze18LockCab (TechID, TechName, DateUpdated, LockNumber, Unlock, HandleOpen) VALUES "
            "('TECH-LONG1', 'Konstantinopolsky-Wagner', '2024-01-04 11:59:58', 3, -1, 0)");
    }
    void Adj(int32_t type, const QString &id, const QString &date, double qty, double cost)
    {
        Sql("INSERT INTO Ze18Adjustment (AdjType, ProductID, AdjDate, AdjQty, Cost, TechID, Comment) VALUES "
            "(?, ?, ?, ?, ?, 'TECH-LONG1', 'Counted twice: the second shelf behind the booth holds the rest of the batch')",
            {type, id, date, qty, cost});
    }
    // Runs a print procedure with its preview: every preview's pages are checked, then No.
    void CheckPreviews(const QString &what, int previews, const std::function<void()> &print)
    {
        SCOPED_TRACE(what.toStdString());
        for (int i = 0; i < previews; ++i) {
            modals.Expect("frmPreview", [this, what, i](Form *w) {
                const reporting::Document &doc = static_cast<frmPreview *>(w)->arv1->ShownDocument();
                EXPECT_GT(doc.Count(), 0);
                for (const reporting::UnfitText &u : reporting::UnfitTexts(doc))
                    ADD_FAILURE() << what.toStdString() << ": " << u.Describe().toStdString();
                // A date with its time has a box wide enough for it at the size of its column.
                static const QRegularExpression dateTime("^\\d+/\\d+/\\d{4} \\d+:\\d\\d:\\d\\d [AP]M$");
                for (const reporting::Page &page : doc.Pages) {
                    for (const reporting::PageItem &it : page.Items) {
                        if (it.Kind == reporting::PageItem::Text && dateTime.match(it.Str).hasMatch()) {
                            EXPECT_EQ(it.Font->pixelSize(), 200) << what.toStdString() << ": " << it.Str.toStdString();
                        }
                    }
                }
                // No text runs into another, no two texts of a line touch, and none is drawn below
                // a readable size.
                for (const reporting::TextOverlap &o : reporting::OverlappingTexts(doc))
                    ADD_FAILURE() << what.toStdString() << ": " << o.Describe().toStdString();
                for (const reporting::TextGap &g : reporting::NeighbourGaps(doc))
                    if (g.Gap < kLeastGap) ADD_FAILURE() << what.toStdString() << ": " << g.Describe().toStdString();
                for (const reporting::SmallText &t : reporting::BelowFloor(doc))
                    ADD_FAILURE() << what.toStdString() << ": " << t.Describe().toStdString();
                for (const reporting::Page &page : doc.Pages)
                    for (const reporting::PageItem &it : page.Items)
                        if (it.Kind == reporting::PageItem::Text && !it.Str.isEmpty() && it.Font->pixelSize() < 120)
                            ADD_FAILURE() << what.toStdString() << ": \"" << it.Str.toStdString() << "\" is drawn at "
                                          << it.Font->pixelSize() / 20.0 << " pt";
                // Printed from the preview through the printer dialog, whose queue is set up for
                // A4: every page comes out on the layout's paper.
                const int before = int(printed.size());
                static_cast<frmPreview *>(w)->arv1->ClickTool(2);
                if (int(printed.size()) == before + 1) {
                    QStringList want;
                    for (const reporting::Page &page : doc.Pages)
                        want << QString::number(qRound(page.Width / 20)) + "x" + QString::number(qRound(page.Height / 20));
                    EXPECT_EQ(PdfPageSizes(printed.back()), want) << what.toStdString();
                } else {
                    ADD_FAILURE() << what.toStdString() << ": the Print tool printed nothing";
                }
                ++checked;
                if (const QString keep = qEnvironmentVariable("TB_PICTURES"); !keep.isEmpty()) {
                    QDir().mkpath(keep);
                    const QString name = QString(what).replace(QRegularExpression("[^A-Za-z0-9]+"), "_");
                    reporting::ExportPdf(doc, keep + "/fit_" + name + "_" + QString::number(i) + ".pdf");
                }
                w->Unload();
            });
            prompts.ExpectMsgBox("Print Preview Option", "Would you like to print", vb::vbNo, test::Match::Contains);
        }
        print();
        prompts.Verify();
    }
    int checked = 0;
};

TEST_F(FiguresFitTest, EveryTextFitsApartFromItsNeighboursAndEveryPrintIsOnItsPaper)
{
    ReportSelection s;
    s.StartDate = QDateTime(QDate(2024, 1, 1), QTime(0, 0));
    s.EndDate = QDateTime(QDate(2024, 1, 31), QTime(23, 59, 59));
    s.MonthDate = QDateTime(QDate(2024, 1, 1), QTime(0, 0));
    s.Status = 0;
    s.Quantity = 0;
    s.Included = 0;
    s.Billable = 1;
    s.VendorID = kVendor;
    s.Preview = 1;
    s.PrintDialog = 0;
    int reports = 0;
    for (const CatalogueEntry &e : frmReports::Catalogue()) {
        // The shipped PDF documents are not laid out here.
        if (e.ReportID == 12 || e.ReportID == 13 || e.ReportID == 20) continue;
        ++reports;
        CheckPreviews(e.ReportName, 1, [&] { e.Call(s); });
    }
    EXPECT_EQ(reports, 25);
    // Each copy of a bill on its own (No after a copy's preview ends the copies).
    for (uint8_t *copy : {&bytROSuplement, &bytROShop, &bytROJobCost}) {
        bytROSuplement = bytROShop = bytROJobCost = 0;
        *copy = 1;
        CheckPreviews("repair-order copy", 1, [] { PrintRepairOrders(kRO, 9, 1, 0, false); });
        CheckPreviews("quote copy", 1, [] { PrintRepairOrders("2002", 0, 1, 0, true); });
    }
    CheckPreviews("purchase order", 1, [] { PrintPurchaseOrders("PO-2024-0000017", 1, 0); });
    EXPECT_EQ(checked, reports + 7);
}

} // namespace
