// The technician usage reports on a small shop of March: which lines each report counts (printed
// bills by print date, every repair order by its date), the group lines and totals against the
// test's own query over the lines, the texts of counts, quantities and amounts, and an empty range.
#include "PrintingShopFixture.h"

#include "core/ModSettings.h"

#include "platform/vb/VbFormat.h"
#include "report_layouts/arROTechUsage.h"
#include "reports/ModReport.h"
#include <QRegularExpression>
#include <QFile>
#include <gtest/gtest.h>
#include <map>

using namespace tb;

namespace {

// The closing second matters: bill 2 of 7001, printed at 23:59:30, is inside, while 7004, printed
// at midnight on 1 April, is outside.
const QDateTime kStart{QDate(2024, 3, 1), QTime(0, 0)}, kEnd{QDate(2024, 3, 31), QTime(23, 59, 59)};

// Adds orders placed around the edges of March by date, print date and status, so that a summary
// and a detail report must count different lines.
class TechUsageTest : public test::PrintingShopFixture {
protected:
    void SetUp() override
    {
        PrintingShopFixture::SetUp();
        Sql("INSERT INTO Ze18Technician (TechID, TechName) VALUES ('T02', 'Dana Fox')");
        // Two bills of 7001, both printed in March.
        Bill("7001", 1, 99, "2024-03-05 08:00:00", "2024-03-06 10:00:00");
        // Three lines of one product for one technician, to be joined into a single line: quantity
        // 6, unit costs 15.0000, amount 30.00.
        for (double qty : {1.0, 2.0, 3.0}) AddROLine("7001", 1, "10", qty, 5.0, 8.0, true, "Hood", "T01");
        AddROLine("7001", 1, "2", 1, 0.125, 0.2, true, "Hood", "T02");
        // Differs from the line before only in the billable flag. The usage reports count both.
        AddROLine("7001", 1, "2", 1, 0.125, 0.2, false, "Hood", "T02");
        Bill("7001", 2, 99, "2024-03-20 08:00:00", "2024-03-31 23:59:30");
        AddROLine("7001", 2, "9E2", 1, 4.0, 6.0, true, "Hood", "T01");
        // Dated in February, printed in March: the summaries only.
        Bill("7002", 1, 99, "2024-02-20 08:00:00", "2024-03-02 09:00:00");
        AddROLine("7002", 1, "100", 1, 21.0, 31.5, true, "Hood", "T01");
        // Dated in March, not printed in it: the details only. T09 is no technician any more.
        Bill("7003", 0, 0, "2024-03-10 08:00:00", QString());
        AddROLine("7003", 0, "2", 2, 0.25, 0.5, true, "Hood", "T09");
        // Neither finished nor printed, and its line has no technician. It therefore shows up in
        // the details only, under the blank ID that sorts first.
        Bill("Q-7", 0, 1, "2024-03-11 08:00:00", QString());
        AddROLine("Q-7", 0, "12E1", 1, 3.1, 4.65, true, "Grille", "");
        // Dated in March but printed one second after the range ends, so the details count it and
        // the summaries do not.
        Bill("7004", 1, 99, "2024-03-25 08:00:00", "2024-04-01 00:00:00");
        AddROLine("7004", 1, "10", 1, 5.0, 8.0, true, "Hood", "T02");
    }
    void Bill(const QString &ro, int32_t bill, int32_t status, const QString &roDate, const QString &datePrinted)
    {
        // The header must exist first, because the dates are filled in by an UPDATE on order and
        // bill. An empty print date is stored as NULL, which no BETWEEN matches, so 7003 stays out
        // of the summaries.
        AddROHeader(ro, bill, status);
        Sql("UPDATE Ze18ROHeader SET RODate = ?, DatePrinted = ? WHERE ROID = ? AND BillID = ?",
            {roDate, datePrinted.isEmpty() ? vb::Variant(vb::Null) : vb::Variant(datePrinted), ro, bill});
    }
};

// The lines a report counts, by the test's own query, in the report's order.
struct SourceLine {
    QString tech, name, ro, product, productName;
    // The unit cost stays as it is, while extended and list are whole line amounts already rounded
    // to cents. Source fills the members by position, so their order must follow its columns.
    double qty, cost, extended, list;
};

// Reads the counted lines straight from the tables, as a second opinion on the report. They come
// back sorted so that the lines of one group are neighbours, which Expected relies on.
std::vector<SourceLine> Source(test::TestDatabase &db, bool summary, bool byRO)
{
    // Summaries go by the print date of finished bills, details by the order date whatever the
    // status. Order 7002, dated in February and printed in March, is thus in the first and not in
    // the second.
    const QString where = summary ? "h.Status = 99 AND h.DatePrinted BETWEEN ? AND ?" : "h.RODate BETWEEN ? AND ?";
    // A plain detail report leaves the order ID out of the sorting, so that one product from
    // several orders forms one group.
    const QString order = byRO || summary ? "IFNULL(d.TechID, ''), d.ROID, ProductIDSortValue(d.ProductID), d.ProductID"
                                          : "IFNULL(d.TechID, ''), ProductIDSortValue(d.ProductID), d.ProductID";
    dao::Recordset rs = db.Db().OpenRecordset(
        "SELECT IFNULL(d.TechID, ''), IFNULL(t.TechName, ''), d.ROID, d.ProductID, d.ProductName, IFNULL(d.Qty, 0), "
        "IFNULL(d.ProductCost, 0), ROUND(IFNULL(d.Qty, 0) * IFNULL(d.ProductCost, 0), 2), "
        "ROUND(IFNULL(d.Qty, 0) * IFNULL(d.ProductList, 0), 2) FROM Ze18RODetail d JOIN Ze18ROHeader h ON h.ROID = "
        "d.ROID AND h.BillID = d.BillID LEFT JOIN Ze18Technician t ON t.TechID = d.TechID WHERE " +
            where + " ORDER BY " + order,
        {kStart, kEnd});
    std::vector<SourceLine> out;
    for (; !rs.EOF(); rs.MoveNext()) {
        // Reads a column of the current row by its position in the SELECT.
        auto v = [&](int c) { return rs.ValueAt(rs.Bookmark(), c); };
        out.push_back({v(0).ToString(), v(1).ToString(), v(2).ToString(), v(3).ToString(), v(4).ToString(),
                       v(5).ToDouble(), v(6).ToDouble(), v(7).ToDouble(), v(8).ToDouble()});
    }
    return out;
}

// Collects one group. The cost member adds up unit costs without the quantity; only extended and
// list are amounts.
struct Sum {
    int count = 0;
    double qty = 0, cost = 0, extended = 0, list = 0;
    void Add(const SourceLine &l)
    {
        ++count;
        qty += l.qty;
        cost += l.cost;
        extended += l.extended;
        list += l.list;
    }
    QString Numbers() const
    {
        // Quantities lose trailing zeros, costs keep four decimals and amounts two. The three
        // lines of product 10 give 6 15.0000 30.00.
        return QString::number(qty, 'g', 10) + " " + QString::number(cost, 'f', 4) + " " +
               QString::number(extended, 'f', 2);
    }
};

// The printed lines the report must show: its groups closed in the order of the source lines.
QStringList Expected(const std::vector<SourceLine> &lines, bool summary, bool byRO, bool byProduct)
{
    // Walks the sorted lines with nested indexes: i starts a technician, j a repair order, k a
    // product, and m runs through the single lines. Each outer index jumps to where the inner one
    // stopped, so a line is added once to each of the four sums.
    QStringList out;
    Sum total;
    const bool quantities = !summary || byRO;   // every layout but the plain summary
    for (size_t i = 0; i < lines.size();) {
        const SourceLine &first = lines[i];
        Sum tech;
        // Trimming the blanks lets a missing ID or name simply disappear: without a technician the
        // heading is just Technician ID:.
        if (quantities) out << ("Technician ID: " + first.tech + " " + first.name).simplified();
        size_t j = i;
        while (j < lines.size() && lines[j].tech == first.tech) {
            const QString ro = lines[j].ro;
            Sum roSum;
            if (byRO && byProduct) out << "Repair Order ID: " + ro;
            size_t k = j;
            // When orders are not grouped, this loop takes the technician's remaining lines at
            // once, and the loop around it runs a single time.
            while (k < lines.size() && lines[k].tech == first.tech && (!byRO || lines[k].ro == ro)) {
                Sum product;
                const SourceLine &p = lines[k];
                size_t m = k;
                // The first line always matches itself, so m moves on at least once and the loops
                // end. Without product groups it runs through the whole order.
                while (m < lines.size() && lines[m].tech == first.tech && (!byRO || lines[m].ro == ro) &&
                       (!byProduct || lines[m].product == p.product)) {
                    product.Add(lines[m]);
                    roSum.Add(lines[m]);
                    tech.Add(lines[m]);
                    total.Add(lines[m]);
                    ++m;
                }
                if (byProduct) out << (p.product + " " + p.productName + " " + product.Numbers()).simplified();
                k = m;
            }
            if (byRO) out << (byProduct ? "Total for Repair Order ID: " + ro + " " : ro + " ") + roSum.Numbers();
            j = k;
        }
        // The plain summary has one line per technician, with the number of lines, then the list
        // amount, then the cost amount. The two T02 lines of 7001 give T02 Dana Fox 2 0.40 0.26.
        if (!quantities)
            out << (first.tech + " " + first.name + " " + QString::number(tech.count) + " " +
                    QString::number(tech.list, 'f', 2) + " " + QString::number(tech.extended, 'f', 2))
                       .simplified();
        else
            out << ("Total for Technician ID: " + first.tech + " " + tech.Numbers()).simplified();
        i = j;
    }
    // With no source lines the loop is skipped and these totals still come out, as zeros.
    if (!quantities)
        out << "Totals: " + QString::number(total.count) + " " + QString::number(total.list, 'f', 2) + " " +
                   QString::number(total.extended, 'f', 2);
    else
        out << QString(byProduct ? "Contains info from both open and closed ROs " : "") + "Grand Total: " + total.Numbers();
    return out;
}

struct TechCase {
    const char *label;
    // The four reports share this signature, so a single test body can run them all.
    bool (*print)(const vb::Variant &, const vb::Variant &, uint8_t, uint8_t);
    const char *prefix, *title, *csvHeader;
    // These choose the source filter, the sorting and the groups in Source and Expected. They have
    // to describe the layout of the report beside them.
    bool summary, byRO, byProduct;
};

class TechReports : public TechUsageTest, public ::testing::WithParamInterface<TechCase> {};

// Compares each report with the lines computed from the database, then checks the title, the date
// range, the lines that must be absent and the CSV header.
TEST_P(TechReports, PrintTheGroupsAndTotalsOfTheShopsOwnLines)
{
    const TechCase &c = GetParam();
    prompts.ExpectSaveFile("Save As", Out("usage"));
    ASSERT_TRUE(c.print(kStart, kEnd, 0, 0));
    const QString text = Pdf(c.prefix);
    const QStringList lines = TextLines(text);
    EXPECT_TRUE(lines.contains(c.title)) << text.toStdString();
    EXPECT_TRUE(lines.contains("Date Range: 3/1/2024 - 3/31/2024"));
    const QStringList expected = Expected(Source(database, c.summary, c.byRO), c.summary, c.byRO, c.byProduct);
    EXPECT_EQ(MissingInOrder(lines, expected), QString()) << expected.join('\n').toStdString() << "\n---\n"
                                                          << text.toStdString();
    if (c.summary) {
        // Dated before the range and printed in it; never a bill printed after it or an open order.
        EXPECT_FALSE(text.contains("T09"));
        EXPECT_FALSE(text.contains("Contains info from both open and closed ROs"));
    } else {
        // Product 100 was added for March on 7002 alone, whose February date keeps it out of the
        // details.
        EXPECT_FALSE(text.contains("Body Filler Gal") || text.contains("7002"));
        EXPECT_TRUE(text.contains("Contains info from both open and closed ROs"));
    }
    const QString csv = QString::fromUtf8(database.Folder().Read("usage.csv"));
    EXPECT_TRUE(csv.startsWith(QString(c.csvHeader) + "\r\n")) << csv.toStdString();
}

// The entries are filled by position, ending in summary, byRO and byProduct. In these four,
// products are grouped exactly where the report is not a summary.
const TechCase kTechCases[] = {
    {"Summary", PrintTechnicianUsageSummary, "RO_Tech_Usage_Summary_", "Technician Usage Summary",
     "BillID,ROID,TechID,Qty,ProductCost,ProductList,TechName", true, false, false},
    {"SummaryByROID", PrintTechnicianUsageSummaryByROID, "RO_Tech_Usage_Summary_By_ID_",
     "Technician Usage Summary by Repair Order ID",
     "BillID,ROID,ProductID,ProductName,TechID,TechName,Qty,ProductCost,ProductList,Billable", true, true, false},
    {"Detail", PrintTechnicianUsageDetail, "Tech_Usage_Detail_", "Technician Usage Detail",
     "ProductID,ProductName,TechID,TechName,Qty,ProductCost,ProductList,Billable", false, false, true},
    {"DetailByROID", PrintTechnicianUsageDetailByROID, "Tech_Usage_Detail_By_ROID_",
     "Technician Usage Detail by Repair Order ID",
     "BillID,ROID,ProductID,ProductName,TechID,TechName,Qty,ProductCost,ProductList,Billable", false, true, true},
};

// The label becomes part of the test name, so it must be unique and made of letters and digits
// only.
INSTANTIATE_TEST_SUITE_P(Tech, TechReports, ::testing::ValuesIn(kTechCases),
                         [](const auto &tc) { return std::string(tc.param.label); });

TEST_F(TechUsageTest, DetailShowsQuantitiesUnitCostsAndRoundedLinesWithTheBlankTechnicianFirst)
{
    prompts.ExpectSaveFile("Save As", QString());
    ASSERT_TRUE(PrintTechnicianUsageDetail(kStart, kEnd, 0, 0));
    const QStringList lines = TextLines(Pdf("Tech_Usage_Detail_"));
    // Anchored at the line start, so that the total lines, which contain the same words further
    // on, are not taken for headings.
    QStringList heads = lines.filter(QRegularExpression("^Technician ID:"));
    // The blank ID first; a deleted technician under its ID without a name.
    EXPECT_EQ(heads, (QStringList{"Technician ID:", "Technician ID: T01 Tom Alvarez", "Technician ID: T02 Dana Fox",
                                  "Technician ID: T09"}));
    EXPECT_TRUE(lines.contains("10 Clear Coat Qt 6 15.0000 30.00")) << lines.join('\n').toStdString();
    // Two lines of 1 x 0.125: each rounded to 0.13 before it is added; the unit costs summed.
    EXPECT_TRUE(lines.contains("2 Sanding Disc P320 2 0.2500 0.26")) << lines.join('\n').toStdString();
}

TEST_F(TechUsageTest, TwoBillsOfOneRepairOrderAreOneGroup)
{
    prompts.ExpectSaveFile("Save As", QString());
    ASSERT_TRUE(PrintTechnicianUsageSummaryByROID(kStart, kEnd, 0, 0));
    // Sorting and grouping use the order ID without the bill number. T01 has 6 pieces on bill 1
    // and 1 on bill 2: quantity 7, unit costs 15 + 4 = 19, amounts 30 + 4 = 34.
    const QStringList lines = TextLines(Pdf("RO_Tech_Usage_Summary_By_ID_"));
    // Under T01 one line for both bills, under T02 its own.
    EXPECT_EQ(lines.filter(QRegularExpression("^7001 ")), (QStringList{"7001 7 19.0000 34.00", "7001 2 0.2500 0.26"})) << lines.join('\n').toStdString();
}

TEST_F(TechUsageTest, AnEmptyRangeGivesZeroTotalsAndACsvOfTheHeaderAlone)
{
    const QDateTime from(QDate(2020, 1, 1), QTime(0, 0)), to(QDate(2020, 1, 31), QTime(23, 59, 59));
    prompts.ExpectSaveFile("Save As", Out("empty"));
    ASSERT_TRUE(PrintTechnicianUsageSummary(from, to, 0, 0));
    EXPECT_TRUE(TextLines(Pdf("RO_Tech_Usage_Summary_")).contains("Totals: 0 0.00 0.00"));
    // The header line is followed by the empty line that closes the file, with no row between
    // them.
    EXPECT_EQ(QString::fromUtf8(database.Folder().Read("empty.csv")),
              "BillID,ROID,TechID,Qty,ProductCost,ProductList,TechName\r\n\r\n");
    prompts.ExpectSaveFile("Save As", QString());
    ASSERT_TRUE(PrintTechnicianUsageDetailByROID(from, to, 0, 0));
    EXPECT_TRUE(TextLines(Pdf("Tech_Usage_Detail_By_ROID_")).contains("Contains info from both open and closed ROs Grand Total: 0 0.0000 0.00"));
}

// Covers the rounding on its own, without a report. 2.5 x 1.01 is 2.525 and gives 2.53, and 0.35 x
// 10.10 is 3.535 and gives 3.54. Half up means towards the larger number, so -0.125 becomes -0.12.
TEST(LineAmounts, RoundTheExactProductHalfUpToCents)
{
    const struct {
        double qty, unit;
        const char *text;
    } cases[] = {{1, 0.125, "0.13"}, {3, 5, "15.00"}, {1, 2.675, "2.68"} /* a Currency price is exact: no 2.6749999 */, {2.5, 1.01, "2.53"}, {0, 9, "0.00"}, {-1, 0.125, "-0.12"},
                 {0.35, 10.10, "3.54"}, {1, 1234567.89, "1,234,567.89"},
                 {1000, 12.345, "12,345.00"}};
    for (const auto &c : cases)
        EXPECT_EQ(vb::Format(vb::Variant(LineAmount(c.qty, c.unit)), "###,###,###,##0.00"), c.text) << c.qty << " x " << c.unit;
    // An empty quantity counts as zero and yields a zero amount instead of an error.
    EXPECT_EQ(LineAmount(vb::Variant(), 5.0), vb::Currency());
}

// Whole numbers print without a decimal point, and 1234567.125 in full, without an exponent or
// thousands separators.
TEST(PlainNumbers, OnlyTheDecimalsTheyHave)
{
    const struct {
        double value;
        const char *text;
    } cases[] = {{3, "3"}, {2.5, "2.5"}, {0, "0"}, {-0.25, "-0.25"}, {1234567.125, "1234567.125"}, {-12, "-12"}};
    for (const auto &c : cases) EXPECT_EQ(PlainNumber(vb::Currency::FromDouble(c.value)), c.text) << c.value;
}

} // namespace
