// The profit listings of printed bills and the open repair orders on the shared small shop: which
// bills, in which order, their margins and totals checked against the shop's own sums, the CSV.
#include "PrintingShopFixture.h"

#include "core/ModSettings.h"

#include "platform/dao/Recordset.h"
#include "report_layouts/arROProfit.h"
#include "reports/ModReport.h"
#include "reports/frmPreview.h"
#include "platform/reporting/ReportViewer.h"
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <gtest/gtest.h>

using namespace tb;

namespace {

// Moves the two bills of 1001 into March 2024 and adds bills at and just past the edges of that
// month, plus an open order without lines, so a report can be checked for what it leaves out as
// well. In ID order the March bills are 1001/7, 1001/8, 2002/3; by print date 2002/3 comes first.
class ProfitTest : public test::PrintingShopFixture {
protected:
    void SetUp() override
    {
        PrintingShopFixture::SetUp();
        // March: bill 7 of 1001 and bill 3 of 2002 inside, a bill of 2003 just after the range.
        Sql("UPDATE Ze18ROHeader SET DatePrinted = '2024-03-12 10:15:00' WHERE ROID = '1001' AND BillID = 7");
        // Half a minute before midnight on the last day is still inside, because end stands at
        // 23:59:59 and not at the start of March 31.
        Sql("UPDATE Ze18ROHeader SET DatePrinted = '2024-03-31 23:59:30' WHERE ROID = '1001' AND BillID = 8");
        AddROHeader("2002", 3, 99);
        Sql("UPDATE Ze18ROHeader SET DatePrinted = '2024-03-01 00:00:00' WHERE ROID = '2002'");
        AddROLine("2002", 3, "10", 1, 65, 100, true, "Hood");
        AddROHeader("2003", 4, 99);
        Sql("UPDATE Ze18ROHeader SET DatePrinted = '2024-04-01 00:00:00' WHERE ROID = '2003'");
        AddROLine("2003", 4, "10", 1, 1, 2, true, "Hood");
        AddROHeader("3001", 0, 0);   // open, without lines
        AddROLine("Q-1", 0, "100", 1, 1, 1, true, "Hood");
    }
    const QDateTime start{QDate(2024, 3, 1), QTime(0, 0)}, end{QDate(2024, 3, 31), QTime(23, 59, 59)};
    // The report's lines: the data rows between the heading rule and "Totals:".
    static QStringList Lines(const QString &pdfText, const QString &firstWord)
    {
        // Picks lines by how their simplified text begins, wherever they stand in the report.
        // Callers use value(0), which gives an empty string when nothing matches, so a missing
        // line fails the comparison instead of reading past the list.
        QStringList out;
        for (const QString &l : pdfText.split('\n'))
            if (l.simplified().startsWith(firstWord)) out << l.simplified();
        return out;
    }
};

// The margin is (list - cost) / list as a whole percent: 1000 and 333.33 give 66.667, shown as "67
// %". A list that is zero, negative or missing gives "N/A", while a missing cost counts as 0 and
// gives "100 %".
TEST(ProfitText, MarginOnListOrNA)
{
    struct Case {
        vb::Variant list, cost;
        const char *text;
    } cases[] = {
        {100.0, 65.0, "35 %"},   {100.0, 120.0, "-20 %"}, {1000.0, 333.33, "67 %"}, {0.0, 5.0, "N/A"},
        {-10.0, 5.0, "N/A"},     {vb::Variant(), vb::Variant(), "N/A"},         {50.0, vb::Variant(), "100 %"},
        {1234000.5, 0.5, "100 %"},
    };
    for (const Case &c : cases) EXPECT_EQ(ProfitText(c.list, c.cost), c.text) << c.list.ToString().toStdString();
}

TEST_F(ProfitTest, ByIDListsEachPrintedBillOfTheRangeWithTheShopsOwnSums)
{
    prompts.ExpectSaveFile("Save As", QString());
    ASSERT_TRUE(PrintProfitByID(start, end, 0, 0));
    const QString text = Pdf("RO_Profit_By_ID_");
    EXPECT_TRUE(text.contains("Profit Report By ID"));
    EXPECT_TRUE(text.contains("Date Range: 3/1/2024 - 3/31/2024"));
    // The shop's own sums per bill, in the listing's order.
    dao::Recordset rs = database.Db().OpenRecordset(
        "SELECT h.BillID, h.ROID, ROUND(SUM(d.Qty * d.ProductList), 2), ROUND(SUM(d.Qty * d.ProductCost), 2) FROM "
        "Ze18ROHeader h JOIN Ze18RODetail d ON d.ROID = h.ROID AND d.BillID = h.BillID WHERE h.Status = 99 AND "
        "h.DatePrinted BETWEEN '2024-03-01 00:00:00' AND '2024-03-31 23:59:59' GROUP BY h.ROID, h.BillID ORDER BY "
        "h.ROID, h.BillID");
    // An entry reads "<bill> <ro> <list> <cost>", for bill 7 "7 1001 39.50 26.00". The query's
    // sort by ROID and BillID fixes the positions 0 to 2 used below.
    QStringList expected;
    double list = 0, cost = 0;
    for (; !rs.EOF(); rs.MoveNext()) {
        const double l = rs.ValueAt(rs.Bookmark(), 2).ToDouble(), c = rs.ValueAt(rs.Bookmark(), 3).ToDouble();
        expected << rs.ValueAt(rs.Bookmark(), 0).ToString() + " " + rs.ValueAt(rs.Bookmark(), 1).ToString() + " " +
                        QString::number(l, 'f', 2) + " " + QString::number(c, 'f', 2);
        list += l;
        cost += c;
    }
    ASSERT_EQ(expected.size(), 3);   // 2002/3, 1001/7, 1001/8; 2003 printed on 4/1 is out
    // "<bill> <ro> <date> [time] <list> <cost> <profit>": the two money columns after the IDs.
    QStringList printedLines;
    // The two decimals tell sums from the date, the time and the whole-number margin on the same
    // line.
    const QRegularExpression money("^-?[0-9,]+\\.[0-9]{2}$");
    for (const QString &l : text.split('\n')) {
        const QStringList w = l.simplified().split(' ');
        // The size test also guards w[1]. 2003 is let through, so if that bill were listed it
        // would show up as an extra row and fail the comparison.
        if (w.size() < 5 || !QStringList{"1001", "2002", "2003"}.contains(w[1])) continue;
        const QStringList sums = w.mid(2).filter(money);
        printedLines << w[0] + " " + w[1] + " " + sums.join(' ');
    }
    // section(' ', 2) drops the two IDs from the query's entry; they are spelled out here so that
    // the order of the bills is checked too.
    EXPECT_EQ(printedLines, (QStringList{"7 1001 " + expected[0].section(' ', 2), "8 1001 " + expected[1].section(' ', 2),
                                         "3 2002 " + expected[2].section(' ', 2)}))
        << text.toStdString();
    const QString totals = Lines(text, "Totals:").value(0);
    // QString::number writes no thousands separators, while the report does, so the sums have to
    // stay below 1,000 here. They are 171.00 and 112.00, a margin of 35 %.
    EXPECT_EQ(totals, "Totals: " + QString::number(list, 'f', 2) + " " + QString::number(cost, 'f', 2) + " " +
                          ProfitText(list, cost));
}

TEST_F(ProfitTest, ByDateOrdersByPrintDateAndTheCsvKeepsTheQueryColumns)
{
    // The name is given without an extension, yet the copy is read back as profit.csv below.
    prompts.ExpectSaveFile("Save As", Out("profit"));
    ASSERT_TRUE(PrintProfitByDate(start, end, 0, 0));
    const QString text = Pdf("RO_Profit_By_Date_");
    EXPECT_TRUE(text.contains("Profit Report By Date"));
    const int first = text.indexOf(QRegularExpression("\\b3\\s+2002\\b")),
              second = text.indexOf(QRegularExpression("\\b7\\s+1001\\b")),
              third = text.indexOf(QRegularExpression("\\b8\\s+1001\\b"));
    // indexOf gives -1 for a bill that is not found, so this chain demands that all three are
    // present as well as in order.
    EXPECT_TRUE(first >= 0 && first < second && second < third) << text.toStdString();
    const QString csv = QString::fromUtf8(database.Folder().Read("profit.csv"));
    EXPECT_TRUE(csv.startsWith("BillID,ROID,RODate,DatePrinted,SumofExtendedCost,SumofExtendedList\r\n")) << csv.toStdString();
    EXPECT_EQ(csv.count("\r\n"), 1 + 3 + 1);
}

TEST_F(ProfitTest, NoBillsGiveZeroTotalsAndNA)
{
    prompts.ExpectSaveFile("Save As", QString());
    // No bill of the shop was printed in January 2020. The sums must still read 0.00 rather than
    // blank, and a list sum of zero gives N/A.
    ASSERT_TRUE(PrintProfitByID(QDateTime(QDate(2020, 1, 1), QTime(0, 0)), QDateTime(QDate(2020, 1, 31), QTime(23, 59, 59)), 0, 0));
    EXPECT_EQ(Lines(Pdf("RO_Profit_By_ID_"), "Totals:"), QStringList{"Totals: 0.00 0.00 N/A"});
}

TEST_F(ProfitTest, BigSumsKeepTheirSeparators)
{
    AddROHeader("4004", 9, 99);
    Sql("UPDATE Ze18ROHeader SET DatePrinted = '2024-03-20 09:00:00' WHERE ROID = '4004'");
    AddROLine("4004", 9, "100", 1, 1000, 1234000.5, true, "Hood");
    prompts.ExpectSaveFile("Save As", QString());
    ASSERT_TRUE(PrintProfitByID(start, end, 0, 0));
    const QString text = Pdf("RO_Profit_By_ID_");
    EXPECT_TRUE(text.contains("1,234,000.50")) << text.toStdString();
}

// Order 3001 has status 0, the quote Q-1 has 1 and the printed bills have 99. The unwanted IDs are
// searched for in the whole text, not just in the rows.
TEST_F(ProfitTest, OpenRepairOrdersNeverListQuotesOrPrintedBills)
{
    prompts.ExpectSaveFile("Save As", QString());
    ASSERT_TRUE(PrintROOpen(0, 0));
    const QString text = Pdf("RO_Open_");
    EXPECT_TRUE(text.contains("Open Repair Orders"));
    EXPECT_TRUE(text.contains("3001"));
    for (const char *id : {"Q-1", "1001", "2002"}) EXPECT_FALSE(text.contains(id)) << id;
    EXPECT_FALSE(text.contains("Date Range"));
    // An open order without lines: empty sums, no margin.
    EXPECT_TRUE(Lines(text, "3001").value(0).endsWith("N/A")) << text.toStdString();
    // Zero totals also show that the lines of Q-1 were not added in.
    EXPECT_EQ(Lines(text, "Totals:"), QStringList{"Totals: 0.00 0.00 N/A"});
}

} // namespace

namespace {

// One vendor's products on the bills printed in March: V1 sells 2, 9E2, 10 and (moved there) 12E1.
class VendorProfitTest : public ProfitTest {
protected:
    void SetUp() override
    {
        ProfitTest::SetUp();
        // With this move and the lines below, V1 has four products in March. Products 2 and 9E2
        // are each used both billable and non-billable, so they must come out as two separate
        // rows.
        Sql("UPDATE Ze18Product SET VendorID = 'V1' WHERE ProductID = '12E1'");
        AddROLine("2002", 3, "2", 2, 0.25, 0.5, true, "Hood");
        AddROLine("2002", 3, "12E1", 1, 3.1, 4.65, true, "Grille");
        AddROLine("2002", 3, "9E2", 1, 6, 0, false, "Hood");   // given away: list 0
        // February's use of 10 stays out of March.
        AddROHeader("5005", 1, 99);
        Sql("UPDATE Ze18ROHeader SET DatePrinted = '2024-02-10 11:00:00' WHERE ROID = '5005'");
        // If the range were ignored, these 5 x 20 would raise the list sum of product 10 from
        // 131.50 to 231.50.
        AddROLine("5005", 1, "10", 5, 10, 20, true, "Hood");
    }
    // The rows and sums of the period by the test's own query: "<ID> <name> <kind> <list> <cost> <net>
    // <profit>", billable rows first, each part in product ID order.
    QStringList ExpectedRows(const QString &billableCondition)
    {
        // Billable is stored as -1 or 0, so sorting by b puts the billable rows first, and NULL
        // counts as 0. The condition is pasted in ahead of GROUP BY and must therefore be empty or
        // begin with " AND".
        dao::Recordset rs = database.Db().OpenRecordset(
            "SELECT d.ProductID, MAX(d.ProductName), IFNULL(d.Billable, 0) AS b, SUM(d.Qty * d.ProductList), "
            "SUM(d.Qty * d.ProductCost) FROM Ze18RODetail d JOIN Ze18ROHeader h ON h.ROID = d.ROID AND h.BillID = "
            "d.BillID JOIN Ze18Product p ON p.ProductID = d.ProductID WHERE h.Status = 99 AND h.DatePrinted BETWEEN "
            "'2024-03-01 00:00:00' AND '2024-03-31 23:59:59' AND p.VendorID = 'V1'" +
            billableCondition + " GROUP BY d.ProductID, b ORDER BY b, ProductIDSortValue(d.ProductID), d.ProductID");
        QStringList out;
        for (; !rs.EOF(); rs.MoveNext()) {
            auto v = [&](int c) { return rs.ValueAt(rs.Bookmark(), c); };
            const double list = v(3).ToDouble(), cost = v(4).ToDouble();
            out << QStringList{v(0).ToString(), v(1).ToString(), v(2).ToDouble() != 0 ? "Billable" : "Non-Billable",
                               QString::number(list, 'f', 2), QString::number(cost, 'f', 2),
                               QString::number(list - cost, 'f', 2), ProfitText(list, cost)}
                       .join(' ');
        }
        return out;
    }
    // Adds up the rounded amounts in the finished rows, so the totals agree with what is printed.
    // The four billable March rows give 143.15 list and 93.60 cost, hence a net of 49.55 and "35
    // %". No rows at all give zeros and "N/A".
    static QString SumsLine(const QString &caption, const QStringList &rows)
    {
        double list = 0, cost = 0;
        for (const QString &r : rows) {
            const QStringList w = r.split(' ');
            // Product names differ in their number of words, so the amounts are found from the
            // kind word: list follows it, then cost. indexOf compares whole words, so "Billable"
            // does not match "Non-Billable"; the absent one gives -1 and max drops it.
            const qsizetype kind = std::max(w.indexOf("Billable"), w.indexOf("Non-Billable"));
            list += w[kind + 1].toDouble();
            cost += w[kind + 2].toDouble();
        }
        return caption + " " + QString::number(list, 'f', 2) + " " + QString::number(cost, 'f', 2) + " " +
               QString::number(list - cost, 'f', 2) + " " + ProfitText(list, cost);
    }
};

// One choice of rows to run the vendor report with. filter is the wording expected on the report,
// and condition makes the test's own query pick the same rows, so it has to agree with billable: 1
// for both kinds, -1 for billable, 0 for non-billable.
struct VendorCase {
    const char *label;
    int16_t billable;
    const char *filter, *condition;
    bool subtotals;
};

class VendorProfitChoices : public VendorProfitTest, public ::testing::WithParamInterface<VendorCase> {};

TEST_P(VendorProfitChoices, ListTheChosenRowsWithTheirSums)
{
    const VendorCase &c = GetParam();
    prompts.ExpectSaveFile("Save As", Out("vendor"));
    ASSERT_TRUE(PrintProfitByVendorDetail(start, end, "V1", c.billable, 0, 0));
    const QString text = Pdf("RO_Profit_By_Vendor_Detail_");
    const QStringList lines = TextLines(text);
    EXPECT_TRUE(lines.contains("Profit Report By Vendor [Vendor = V1]")) << text.toStdString();
    EXPECT_TRUE(lines.contains(QString(c.filter) + " Date Range: 3/1/2024 - 3/31/2024")) << text.toStdString();
    const QStringList rows = ExpectedRows(c.condition);
    // Without rows the check below would compare nothing but totals.
    ASSERT_FALSE(rows.isEmpty());
    QStringList expected = rows;
    // Subtotals belong to the listing of both kinds only. The leading space in " Billable " keeps
    // the "Non-Billable" rows out, as a hyphen stands there instead.
    if (c.subtotals)
        expected << SumsLine("Billable Sub Totals:", rows.filter(" Billable "))
                 << SumsLine("Non-Billable Sub Totals:", rows.filter(" Non-Billable "));
    expected << SumsLine("Grand Totals:", rows);
    // Headings and page breaks may stand between the expected lines. The exact set and order of
    // the product rows is checked in the test for both kinds.
    EXPECT_EQ(MissingInOrder(lines, expected), QString()) << expected.join('\n').toStdString() << "\n---\n"
                                                          << text.toStdString();
    EXPECT_EQ(text.contains("Sub Totals"), c.subtotals);
    const QString csv = QString::fromUtf8(database.Folder().Read("vendor.csv"));
    EXPECT_TRUE(csv.startsWith("ProductID,ProductName,VendorID,SumofExtendedCost,SumofExtendedList,NetProfit,"
                               "SumofExtendedNetProfit,Billable\r\n"))
        << csv.toStdString();
    // Billable reads as in every other copy: True or False.
    const QStringList rowsOfCsv = csv.split("\r\n", Qt::SkipEmptyParts).mid(1);
    // The loop below would pass on a file that holds only the heading.
    EXPECT_FALSE(rowsOfCsv.isEmpty());
    for (const QString &row : rowsOfCsv)
        EXPECT_TRUE(row.endsWith(",True") || row.endsWith(",False")) << row.toStdString();
}

const VendorCase kVendorCases[] = {
    {"Both", 1, "Both Billable and Non-Billable", "", true},
    {"BillableOnly", -1, "Billable Only", " AND d.Billable = -1", false},
    {"NonBillableOnly", 0, "Non-Billable Only", " AND IFNULL(d.Billable, 0) = 0", false},
};

// The label becomes the last part of the test's name, so labels must be unique and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Vendor, VendorProfitChoices, ::testing::ValuesIn(kVendorCases),
                         [](const auto &tc) { return std::string(tc.param.label); });

TEST_F(VendorProfitTest, BothListsBillableRowsFirstInProductIDOrderAndCountsOnlyThePeriod)
{
    prompts.ExpectSaveFile("Save As", QString());
    ASSERT_TRUE(PrintProfitByVendorDetail(start, end, "V1", 1, 0, 0));
    // Collects the product ID of a row with "+" for billable or "-" for non-billable, so order and
    // kind are compared together.
    QStringList order;
    for (const QString &l : TextLines(Pdf("RO_Profit_By_Vendor_Detail_"))) {
        const QStringList w = l.split(' ');
        if (QStringList{"2", "9E2", "10", "12E1"}.contains(w.first()))
            order << w.first() + (l.contains("Non-Billable") ? "-" : "+");
    }
    // IDs sort by their leading number, so 9E2 comes between 2 and 10 and not at 900. The order
    // starts again at 2 for the non-billable part.
    EXPECT_EQ(order, (QStringList{"2+", "9E2+", "10+", "12E1+", "2-", "9E2-"}));
    const QStringList lines = TextLines(Pdf("RO_Profit_By_Vendor_Detail_"));
    // 10 in March: 2 x 15.75 on bill 7 and 1 x 100 on 2002, not February's 5 x 20.
    EXPECT_TRUE(lines.contains("10 Clear Coat Qt Billable 131.50 86.00 45.50 35 %")) << lines.join('\n').toStdString();
    // A row given away: no margin, its own net.
    EXPECT_TRUE(lines.contains("9E2 Epoxy Primer Non-Billable 0.00 6.00 -6.00 N/A")) << lines.join('\n').toStdString();
}

// The subtotal line must stay even when its part has no rows, with "N/A" because its list sum is
// zero.
TEST_F(VendorProfitTest, EveryRowBillableLeavesANonBillableSubtotalOfZero)
{
    Sql("UPDATE Ze18RODetail SET Billable = -1");
    prompts.ExpectSaveFile("Save As", QString());
    ASSERT_TRUE(PrintProfitByVendorDetail(start, end, "V1", 1, 0, 0));
    EXPECT_TRUE(TextLines(Pdf("RO_Profit_By_Vendor_Detail_")).contains("Non-Billable Sub Totals: 0.00 0.00 0.00 N/A"));
}

TEST_F(VendorProfitTest, TheChoiceAndDateRangeAreOnThePreviewThePrintoutAndTheFiles)
{
    const QString filter = "Billable Only Date Range: 3/1/2024 - 3/31/2024";
    QStringList previewTexts;
    // Registered before the report runs, since the preview opens during that call. The page texts
    // are copied while the window is still there, and closing it lets the call go on to the
    // prompts below.
    modals.Expect("frmPreview", [&](forms::Form *w) {
        for (const auto &page : static_cast<frmPreview *>(w)->arv1->ShownDocument().Pages)
            for (const auto &item : page.Items) previewTexts << item.Str;
        w->close();
    });
    prompts.ExpectMsgBox("Print Preview Option", "Would you like to print or convert this report to a csv file?", vb::vbYes);
    prompts.ExpectSaveFile("Save As", QString());
    // The 1 after the billable choice, where the other tests pass 0, is what brings up the
    // preview.
    ASSERT_TRUE(PrintProfitByVendorDetail(start, end, "V1", -1, 1, 0));
    EXPECT_TRUE(previewTexts.contains(filter));
    EXPECT_TRUE(previewTexts.contains("Profit Report By Vendor [Vendor = V1]"));
    // Stops the test here if nothing was printed, because printed[0] is read next.
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(TextLines(PdfText(printed[0])).contains(filter));
    EXPECT_TRUE(TextLines(Pdf("RO_Profit_By_Vendor_Detail_")).contains(filter));
    // The picture is drawn from the same pages as the PDF.
    EXPECT_EQ(Files(strReportJPGPath), QStringList{"RO_Profit_By_Vendor_Detail_" + stamp + ".jpg"});
}

} // namespace
