// The monthly inventory summaries on a small shop: the month handed to the layout, the selection
// line, the worked line, products without a starting row, hidden lines still summed, the group and
// report sums against the test's own sums over the ledger, and a failed lookup.
#include "PrintingShopFixture.h"

#include "core/ModDB.h"
#include "core/ModSettings.h"
#include "platform/reporting/Layout.h"
#include "platform/reporting/ReportControls.h"
#include "platform/vb/VbFormat.h"
#include "report_layouts/arMonthInventorySummary.h"
#include "reports/ModReport.h"
#include "reports/frmPreview.h"
#include "support/OtherProcess.h"
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace tb;

namespace {

// Builds small ledgers for single months, prints the monthly summary by included state or by
// vendor, and checks the result in three places: the layout while its preview is open, the text of
// the PDF, and the CSV copy. Expected sums come from SQL run over the same ledger rows, so a wrong
// total cannot hide behind the report's own arithmetic. Preview runs go through a queued window
// handler and then a message box answered No, which makes the print call return false. The date
// here is mid-month with a time, and the report has to widen it to all of March.
const QDateTime kSummaryMarch{QDate(2024, 3, 17), QTime(10, 0)};

class MonthlySummaryTest : public test::PrintingShopFixture {
protected:
    void SetUp() override
    {
        // The base has to run first, since it sets up the database from which the products are
        // then deleted.
        PrintingShopFixture::SetUp();
        // The fixture's products are not part of these months.
        Sql("DELETE FROM Ze18Product");
    }
    // On-hand is 0 and cost 2 for every product, so a report that read these columns instead of
    // the ledger would miss the expected figures. Status 0 is the active state in the table, while
    // the report's filter argument for "Active Only" is 1.
    void Product(const QString &id, const vb::Variant &included, const QString &vendor = "ACME", int32_t status = 0)
    {
        Sql("INSERT INTO Ze18Product (ProductID, ProductName, VendorID, OnHandQty, Cost, Included, Status) VALUES "
            "(?, ?, ?, 0, 2, ?, ?)",
            {id, "Item " + id, vendor, included, status});
    }
    void Adj(int32_t type, const QString &id, const QString &date, double qty, double cost)
    {
        Sql("INSERT INTO Ze18Adjustment (AdjType, ProductID, AdjDate, AdjQty, Cost) VALUES (?, ?, ?, ?, ?)",
            {type, id, date, qty, cost});
    }
    // The test's own sum of one column over the month: "<qty> <value>" as the report prints them.
    QString Sum(int32_t type, const QString &products, bool negate = false)
    {
        // The sign is pasted in front of both sums, because usage is stored positive but printed
        // as a deduction: W's usage of 4 at 2.0 comes out as "-4.00 -$8.00".
        const QString sign = negate ? "-" : "";
        // The product list goes into the SQL as text, so the caller supplies the quotes, as in
        // "'W', 'X'". IFNULL turns a column without rows into "0.00 $0.00" instead of NULL.
        return SqlLines("SELECT printf('%.2f', " + sign + "IFNULL(SUM(AdjQty), 0)) || ' ' || REPLACE(printf('%s$%.2f', "
                        "CASE WHEN " + sign + "IFNULL(SUM(AdjQty * Cost), 0) < 0 THEN '-' ELSE '' END, ABS(IFNULL(SUM(AdjQty "
                        "* Cost), 0))), '$-', '-$') FROM Ze18Adjustment WHERE AdjType = ? AND AdjDate BETWEEN "
                        "'2024-03-01 00:00:00' AND '2024-03-31 23:59:59' AND ProductID IN (" + products + ")",
                        {type})
            .value(0);
    }
};

// The included and status fields are the filter arguments of the print call; start, end and filter
// are what the layout must then hold.
struct MonthCase {
    const char *label;
    QDate month;
    uint8_t included, status;
    const char *start, *end, *filter;
};

class MonthPeriods : public MonthlySummaryTest, public ::testing::WithParamInterface<MonthCase> {};

TEST_P(MonthPeriods, TheLayoutGetsTheWholeMonthAndTheLineSaysWhich)
{
    const MonthCase &c = GetParam();
    QString start, end, filter;
    // The handler runs inside the print call while the preview is open. It copies the values out
    // before closing the window, and they are compared after the call has returned.
    modals.Expect("frmPreview", [&](forms::Form *w) {
        auto *p = static_cast<frmPreview *>(w);
        auto *summary = dynamic_cast<arMonthInventorySummary *>(p->ReportSource());
        ASSERT_NE(summary, nullptr);
        // In VB formats "nn" stands for minutes, since "m" is the month.
        start = vb::Format(vb::Variant(summary->DateStart), "m/d/yyyy hh:nn:ss");
        end = vb::Format(vb::Variant(summary->DateEnd), "m/d/yyyy hh:nn:ss");
        filter = summary->Ctl<reporting::Label>("lblFilter").Caption();
        p->close();
    });
    prompts.ExpectMsgBox("Print Preview Option", "Would you like to print or convert this report to a csv file?", vb::vbNo);
    EXPECT_FALSE(PrintMonthInventorySummaryByIncluded(QDateTime(c.month, QTime(15, 20)), c.included, c.status, 1, 0));
    modals.Verify();
    EXPECT_EQ(start, c.start);
    EXPECT_EQ(end, c.end);
    EXPECT_EQ(filter, c.filter);
}

// Filter value 0 adds no words, 1 gives "Included Only" or "Active Only", and 2 the opposite.
// February 2024 must end on the 29th, and December 31 must neither slip into January nor change
// the year.
const MonthCase kMonths[] = {
    {"MidMarchActive", QDate(2024, 3, 17), 0, 1, "3/1/2024 00:00:00", "3/31/2024 23:59:59", "Active Only  Month: 3/1/2024"},
    {"IncludedOnly", QDate(2024, 3, 1), 1, 0, "3/1/2024 00:00:00", "3/31/2024 23:59:59", "Included Only  Month: 3/1/2024"},
    {"LeapFebruary", QDate(2024, 2, 10), 0, 0, "2/1/2024 00:00:00", "2/29/2024 23:59:59", "Month: 2/1/2024"},
    {"December", QDate(2024, 12, 31), 2, 2, "12/1/2024 00:00:00", "12/31/2024 23:59:59",
     "Not-Included Only  Inactive Only  Month: 12/1/2024"},
};

INSTANTIATE_TEST_SUITE_P(Months, MonthPeriods, ::testing::ValuesIn(kMonths),
                         [](const auto &tc) { return std::string(tc.param.label); });

TEST_F(MonthlySummaryTest, LinesGroupsAndTotalsAgreeWithTheLedger)
{
    // W: the worked line. X: no starting row after W. Z: moves that cancel out (hidden, summed).
    // R: a return to vendor. N: not included, never set. Q: included, nothing in March.
    for (const char *id : {"W", "X", "Z", "Q"}) Product(id, true);
    Product("R", false);
    Product("N", vb::Variant(vb::Null));
    // W adds up across its line: 10 - 4 + 6 - 1 = 11 pieces, and 20.00 - 8.00 + 12.60 - 2.00 =
    // 22.60.
    Adj(7, "W", "2024-03-01 06:00:00", 10, 2.0);
    Adj(5, "W", "2024-03-04 09:00:00", 4, 2.0);
    Adj(6, "W", "2024-03-05 09:00:00", 6, 2.1);
    Adj(4, "W", "2024-03-06 09:00:00", -1, 2.0);
    Adj(2, "W", "2024-03-07 09:00:00", 0, 2.5);      // a cost change moves nothing
    // A large start from the wrong month: if the lookup took it, W would begin at 99 instead of
    // 10.
    Adj(7, "W", "2024-02-01 06:00:00", 99, 2.0);     // February's start
    Adj(5, "X", "2024-03-08 09:00:00", 1.5, 3.0);
    // The quantities cancel but the values do not, 2 at 3.0 against 2 at 5.0, so Z still moves the
    // money sums by $4.00.
    Adj(5, "Z", "2024-03-08 09:00:00", 2, 3.0);
    Adj(5, "Z", "2024-03-09 09:00:00", -2, 5.0);
    Adj(7, "R", "2024-03-01 06:00:00", 5, 4.0);
    Adj(6, "R", "2024-03-10 09:00:00", 6, 4.0);
    Adj(6, "R", "2024-03-11 09:00:00", -2, 4.0);
    Adj(4, "N", "2024-03-12 09:00:00", 2.25, 1.0);
    // The first second after the month, so an end bound that includes April's midnight would add
    // 50 to N's usage.
    Adj(5, "N", "2024-04-01 00:00:00", 50, 1.0);     // April
    Adj(7, "Q", "2024-03-01 06:00:00", 0, 2.0);      // nothing at all: hidden

    prompts.ExpectSaveFile("Save As", Out("march"));
    ASSERT_TRUE(PrintMonthInventorySummaryByIncluded(kSummaryMarch, 0, 1, 0, 0));
    const QString text = Pdf("Monthly_Inv_Summary_By_Included_");
    const QStringList lines = TextLines(text);
    // Gives the start, usage, receipt and count columns in printed order. The ending pair is added
    // by hand at each call.
    auto totals = [&](const QString &label, const QString &ids) {
        return label + " " + Sum(7, ids) + " " + Sum(5, ids, true) + " " + Sum(6, ids) + " " + Sum(4, ids);
    };
    // The first subtotal shows the hidden line at work: W and X alone give 9.50 and $18.10, and
    // Z's $4.00 brings it to $22.10. N and X have no starting row and carry the asterisk; N also
    // shows that a null included value falls under "Not Included".
    const QStringList expected{
        "Included",
        "W-Item W 10.00 $20.00 -4.00 -$8.00 6.00 $12.60 -1.00 -$2.00 11.00 $22.60",
        "X-Item X 0.00 * $0.00 -1.50 -$4.50 0.00 $0.00 0.00 $0.00 -1.50 -$4.50",
        totals("Sub Total:", "'W', 'X', 'Z', 'Q'") + " 9.50 $22.10",
        "Not Included",
        "N-Item N 0.00 * $0.00 0.00 $0.00 0.00 $0.00 2.25 $2.25 2.25 $2.25",
        "R-Item R 5.00 $20.00 0.00 $0.00 4.00 $16.00 0.00 $0.00 9.00 $36.00",
        totals("Sub Total:", "'R', 'N'") + " 11.25 $38.25",
        totals("Grand Total:", "'W', 'X', 'Z', 'Q', 'R', 'N'") + " 20.75 $60.35",
    };
    EXPECT_EQ(MissingInOrder(lines, expected), QString()) << expected.join('\n').toStdString() << "\n---\n" << text.toStdString();
    EXPECT_FALSE(text.contains("Z-Item Z")) << text.toStdString();
    EXPECT_FALSE(text.contains("Q-Item Q"));
    EXPECT_TRUE(lines.contains("Monthly Inventory Summary by Included"));
    // The label's caption has two spaces before "Month"; the lines taken from the PDF have one.
    EXPECT_TRUE(lines.contains("Active Only Month: 3/1/2024"));
    EXPECT_TRUE(text.contains("* No starting quantity found, 0 used"));
    // Z's usage and return are in the RO sums though its line is hidden: -$6.00 + $10.00.
    EXPECT_EQ(Sum(5, "'Z'", true), "0.00 $4.00");
    const QString csv = QString::fromUtf8(database.Folder().Read("march.csv"));
    EXPECT_TRUE(csv.startsWith("ProductID,ProductName,Barcode,VendorID,")) << csv.toStdString();
    EXPECT_TRUE(csv.section("\r\n", 0, 0).endsWith(",ClassName")) << csv.toStdString();
}

TEST_F(MonthlySummaryTest, ByVendorNamesTheVendorAndPrintsLandscape)
{
    Product("W", true);
    // Belongs to another vendor and has a starting row in March, so only the vendor filter can
    // keep it off the report.
    Product("V", true, "V1");
    Adj(7, "W", "2024-03-01 06:00:00", 3, 2.0);
    Adj(7, "V", "2024-03-01 06:00:00", 8, 2.0);
    prompts.ExpectSaveFile("Save As", QString());
    ASSERT_TRUE(PrintMonthInventorySummaryByVendor(kSummaryMarch, 0, 0, 0, 0, "ACME"));
    // The path is put together here because the file is needed twice, for its text and for the raw
    // bytes that hold the page size.
    const QString pdf = strReportPDFPath + "/Monthly_Inv_Summary_By_Vendor_" + stamp + ".pdf";
    const QString text = PdfText(pdf);
    const QStringList lines = TextLines(text);
    EXPECT_TRUE(lines.contains("Monthly Inventory Summary by Vendor [Vendor = ACME]")) << text.toStdString();
    EXPECT_TRUE(lines.contains("W-Item W 3.00 $6.00 0.00 $0.00 0.00 $0.00 0.00 $0.00 3.00 $6.00"));
    EXPECT_FALSE(text.contains("V-Item V"));
    EXPECT_TRUE(lines.contains("Month: 3/1/2024"));
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // 11 x 8.5 inches: 792 by 612 points.
    EXPECT_TRUE(QRegularExpression("/MediaBox \\[0 0 792(\\.0+)? 612(\\.0+)?\\]").match(QString::fromLatin1(f.readAll())).hasMatch());

    prompts.ExpectSaveFile("Save As", QString());
    ASSERT_TRUE(PrintMonthInventorySummaryByVendor(kSummaryMarch, 0, 0, 0, 0, "BESTCO"));
    const QStringList empty = TextLines(Pdf("Monthly_Inv_Summary_By_Vendor_"));
    // No product has this vendor. The brackets stay empty, so the title does not simply repeat the
    // argument it was given.
    EXPECT_TRUE(empty.contains("Monthly Inventory Summary by Vendor [Vendor = ]"));
    EXPECT_TRUE(empty.contains("Grand Total: 0.00 $0.00 0.00 $0.00 0.00 $0.00 0.00 $0.00 0.00 $0.00"));
}

// The lines' lookups share a read lock during the run; the preview keeps the layout, never the lock.
TEST_F(MonthlySummaryTest, NoLockOutlivesTheRun)
{
    for (const char *id : {"W", "X", "Y"}) Product(id, true);
    Adj(7, "W", "2024-03-01 06:00:00", 3, 2.0);
    // Both start at failing values, so the test cannot pass if the handler never runs; SQLITE_OK
    // is 0.
    bool idle = false;
    int otherCommit = -1;
    modals.Expect("frmPreview", [&](forms::Form *w) {
        // SQLite returns nonzero here only when the connection has no transaction open, so this
        // looks at the lock from the inside. The insert from a second process then tries it from
        // the outside.
        idle = sqlite3_get_autocommit(dbMain.Handle()) != 0;
        test::OtherProcess other(dbMain.Name());
        otherCommit = other.Run("INSERT INTO Ze18Class (ClassID) VALUES (77)");
        static_cast<frmPreview *>(w)->close();
    });
    prompts.ExpectMsgBox("Print Preview Option", "Would you like to print or convert this report to a csv file?", vb::vbNo);
    EXPECT_FALSE(PrintMonthInventorySummaryByIncluded(kSummaryMarch, 0, 0, 1, 0));
    modals.Verify();
    EXPECT_TRUE(idle);
    EXPECT_EQ(otherCommit, SQLITE_OK);
}

TEST_F(MonthlySummaryTest, AFailedLookupEndsTheRunInsteadOfPrintingZeros)
{
    Product("W", true);
    Product("X", true);
    // With the table renamed, the lookups fail with an SQL error, which is a different case from
    // finding no starting row and using 0.
    Sql("ALTER TABLE Ze18Adjustment RENAME TO Ze18AdjustmentGone");
    // The lookup's box waits for the user inside the run's read scope: no lock is kept meanwhile.
    bool idle = false;
    int otherCommit = -1;
    // Only the start of the message is matched, since the text after the dash depends on the
    // error. The callback runs while the box is open, in the middle of the run.
    prompts.ExpectMsgBox("Adjustment Error", "Error getting monthly starting on-hand quantity - ", vb::vbOK,
                         test::Match::Contains, [&] {
                             idle = sqlite3_get_autocommit(dbMain.Handle()) != 0;
                             test::OtherProcess other(dbMain.Name());
                             otherCommit = other.Run("INSERT INTO Ze18Class (ClassID) VALUES (78)");
                         });
    prompts.ExpectMsgBox("Adjustment Error", "Error getting monthly starting on-hand quantity - ", vb::vbOK,
                         test::Match::Contains);
    // The print function reports the failure under its own name after the lookup boxes. No save
    // dialog is queued, as the run has to end before it asks for one.
    prompts.ExpectMsgBox("Internal Error", "Error in PrintMonthInventorySummaryByIncluded - ", vb::vbOK,
                         test::Match::Contains);
    EXPECT_FALSE(PrintMonthInventorySummaryByIncluded(kSummaryMarch, 0, 0, 0, 0));
    prompts.Verify();
    EXPECT_TRUE(idle);
    EXPECT_EQ(otherCommit, SQLITE_OK);
    EXPECT_TRUE(sqlite3_get_autocommit(dbMain.Handle()));   // the failed run holds no read transaction
    // A failed run must leave no output at all, neither on the printer nor as a PDF in the report
    // folder.
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_TRUE(Files(strReportPDFPath).isEmpty());
}

} // namespace
