// The inventory usage reports, the usage percentages with their calculation, and the open purchase
// orders on a small shop: which lines count, per-product and per-order totals against the test's
// own queries, the texts of quantities, the vendor in the title, and a failed calculation.
#include "PrintingShopFixture.h"

#include "core/ModSettings.h"

#include "core/zModStatus.h"
#include "reports/ModReport.h"
#include "support/QuietStatusSink.h"
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace tb;

namespace {

// Each test fills the shop's tables, queues the answers to the prompts a report will raise, runs
// the report function, and then reads back the text of the PDF and, in some tests, the CSV copy.
// One fixture loads a fixed set of March orders before each test; the other swaps in a recording
// status sink and leaves each test to load its own April order. Expected lines come partly from
// SQL over the same tables and partly from literals worked out by hand, so an error common to both
// queries still shows. Prompts must be queued before the report call that raises them.
const QDateTime kStart{QDate(2024, 3, 1), QTime(0, 0)}, kEnd{QDate(2024, 3, 31), QTime(23, 59, 59)};

class InventoryUsageTest : public test::PrintingShopFixture {
protected:
    // The order of the steps matters: products are classed first, then used, and only afterwards
    // is one deleted and one moved to another vendor. The reports therefore meet order lines whose
    // product has changed since. Six lines fall in March: 10.5 units costing 42.10.
    void SetUp() override
    {
        PrintingShopFixture::SetUp();
        Sql("INSERT INTO Ze18Class (ClassID, ClassName) VALUES (1, 'Paint'), (2, 'Abrasives')");
        Sql("UPDATE Ze18Product SET ClassID = 1 WHERE ProductID IN ('10', '9E2')");
        Sql("UPDATE Ze18Product SET ClassID = 2 WHERE ProductID = '2'");
        // GONE has to exist while its order line is added and is deleted after that, which leaves
        // a line with no product behind it.
        Sql("INSERT INTO Ze18Product (ProductID, ProductName, VendorID, Cost, ListCost, Status) VALUES "
            "('GONE', 'Old Primer', 'V1', 7, 9, 0)");
        Bill("U1", 1, 99, "2024-03-05 08:00:00");
        AddROLine("U1", 1, "10", 1, 4.0, 6.0, true, "Hood");
        AddROLine("U1", 1, "10", 2, 4.0, 6.0, true, "Hood");
        AddROLine("U1", 1, "12E1", 1, 3.1, 4.65, true, "Grille");
        // An open order and a quote count as well.
        Bill("U2", 0, 0, "2024-03-08 08:00:00");
        AddROLine("U2", 0, "10", 3, 5.0, 7.5, true, "Hood");
        AddROLine("U2", 0, "9E2", 2.5, 2.0, 3.0, true, "Hood");
        Bill("U3", 0, 1, "2024-03-09 08:00:00");
        AddROLine("U3", 0, "GONE", 1, 7.0, 9.0, true, "Hood");
        Sql("DELETE FROM Ze18Product WHERE ProductID = 'GONE'");
        // Dated in February: never counts, whatever its print date.
        Bill("U4", 1, 99, "2024-02-20 08:00:00");
        Sql("UPDATE Ze18ROHeader SET DatePrinted = '2024-03-02 09:00:00' WHERE ROID = 'U4'");
        AddROLine("U4", 1, "100", 4, 21.0, 31.5, true, "Hood");
        // 12E1 moved to V1 after it was used.
        Sql("UPDATE Ze18Product SET VendorID = 'V1' WHERE ProductID = '12E1'");
    }
    // Adds the header and then overwrites its date, since RODate is what decides whether an order
    // falls in the range. The update matches both ROID and BillID, the pair that identifies a
    // header in the joins below.
    void Bill(const QString &ro, int32_t bill, int32_t status, const QString &roDate)
    {
        AddROHeader(ro, bill, status);
        Sql("UPDATE Ze18ROHeader SET RODate = ? WHERE ROID = ? AND BillID = ?", {roDate, ro, bill});
    }
    // The usage lines and totals by the test's own query, vendor condition optional.
    QStringList ExpectedUsage(const QString &vendor)
    {
        // The LEFT JOINs keep a line whose product is gone or has no class. With a vendor
        // condition such a line drops out after all, because its p.VendorID is NULL and never
        // equals the vendor.
        const QString from = " FROM Ze18RODetail d JOIN Ze18ROHeader h ON h.ROID = d.ROID AND h.BillID = d.BillID "
                             "LEFT JOIN Ze18Product p ON p.ProductID = d.ProductID LEFT JOIN Ze18Class c ON c.ClassID = "
                             "p.ClassID WHERE h.RODate BETWEEN ? AND ?" +
                             QString(vendor.isEmpty() ? "" : " AND p.VendorID = ?");
        // The values must follow the order of the question marks: start, end, then the vendor only
        // when its condition was added.
        dao::Params params{kStart, kEnd};
        if (!vendor.isEmpty()) params.push_back(vendor);
        // One line per product, quantity and cost summed over its order lines. MAX picks a single
        // name from the lines themselves, so a deleted product still has one. Product 10 gives 1 +
        // 2 + 3 = 6 units and 4 + 8 + 15 = 27.00.
        QStringList out = SqlLines("SELECT d.ProductID || ' ' || IFNULL(MAX(d.ProductName), '') || ' ' || "
                                   "IFNULL(p.VendorID, '') || ' ' || IFNULL(c.ClassName, '') || ' ' || printf('%g', "
                                   "SUM(d.Qty)) || ' ' || printf('%.2f', SUM(d.Qty * d.ProductCost))" +
                                       from + " GROUP BY d.ProductID ORDER BY ProductIDSortValue(d.ProductID), d.ProductID",
                                   params);
        // An aggregate without GROUP BY returns one row even when no line matches, and IFNULL
        // turns its NULL sums into 0, so the totals line is expected for an empty report too.
        out << SqlLines("SELECT 'Contains info from both open and closed ROs Totals: ' || printf('%g', IFNULL(SUM(d.Qty), "
                        "0)) || ' ' || printf('%.2f', IFNULL(SUM(d.Qty * d.ProductCost), 0))" + from,
                        params);
        return out;
    }
};

TEST_F(InventoryUsageTest, UsageListsEachProductOnceWithTheShopsOwnSums)
{
    prompts.ExpectSaveFile("Save As", Out("usage"));
    ASSERT_TRUE(PrintInventoryUsage(kStart, kEnd, 0, 0));
    const QString text = Pdf("Inv_Usage_");
    const QStringList lines = TextLines(text);
    const QStringList expected = ExpectedUsage(QString());
    // The expected lines must appear in the order of the query, totals last; other lines of the
    // page may stand between them.
    EXPECT_EQ(MissingInOrder(lines, expected), QString()) << expected.join('\n').toStdString() << "\n---\n" << text.toStdString();
    // 1, 2, 3 at 4.00, 4.00, 5.00; 2.5 as it is; the deleted product with no vendor or class.
    EXPECT_TRUE(lines.contains("10 Clear Coat Qt V1 Paint 6 27.00"));
    EXPECT_TRUE(lines.contains("9E2 Epoxy Primer V1 Paint 2.5 5.00"));
    EXPECT_TRUE(lines.contains("GONE Old Primer 1 7.00"));
    EXPECT_TRUE(lines.contains("Date Range: 3/1/2024 - 3/31/2024"));
    EXPECT_FALSE(text.contains("Body Filler Gal"));
    const QString csv = QString::fromUtf8(database.Folder().Read("usage.csv"));
    EXPECT_TRUE(csv.startsWith("ProductID,ProductName,VendorID,ClassName,Qty,ProductCost,ProductList,Billable\r\n"));
    // The copy is not grouped: product 10 fills three of the six rows, though it prints as one
    // line.
    EXPECT_EQ(csv.count("\r\n"), 1 + 6 + 1);   // one row per repair-order line
}

// Runs the report for a vendor with usage and then for one without. 12E1 must appear under V1, its
// vendor now, and not be judged by the vendor it had when the line was added.
TEST_F(InventoryUsageTest, ByVendorSelectsByThePresentVendorAndNamesItInTheTitle)
{
    prompts.ExpectSaveFile("Save As", QString());
    ASSERT_TRUE(PrintInventoryUsageByVendor(kStart, kEnd, 0, 0, "V1"));
    const QString text = Pdf("Inv_Usage_By_Vendor_");
    const QStringList lines = TextLines(text);
    EXPECT_TRUE(lines.contains("Inventory Usage By Vendor [Vendor = V1]")) << text.toStdString();
    EXPECT_EQ(MissingInOrder(lines, ExpectedUsage("V1")), QString()) << text.toStdString();
    EXPECT_TRUE(lines.contains("12E1 Masking Tape 2in V1 1 3.10"));
    EXPECT_FALSE(text.contains("GONE"));

    prompts.ExpectSaveFile("Save As", QString());
    ASSERT_TRUE(PrintInventoryUsageByVendor(kStart, kEnd, 0, 0, "ACME"));
    const QStringList empty = TextLines(Pdf("Inv_Usage_By_Vendor_"));
    // With no line for the vendor the title's brackets stay empty, although ACME was asked for,
    // and the report still answers true.
    EXPECT_TRUE(empty.contains("Inventory Usage By Vendor [Vendor = ]"));
    EXPECT_TRUE(empty.contains("Contains info from both open and closed ROs Totals: 0 0.00"));
}

// Records what the status window is told.
class StatusRecorder : public test::QuietStatusSink {
public:
    // Messages, shows and hides go into one list, so a test can compare their order.
    QStringList events;
    void SetMessage(const QString &t) override { events << "message " + t; }
    void ShowWindow() override { events << "show"; }
    void HideWindow() override { events << "hide"; }
};

class UsagePercentageTest : public test::PrintingShopFixture {
protected:
    void SetUp() override
    {
        PrintingShopFixture::SetUp();
        // The earlier sink is kept so that TearDown can put it back.
        previous = CurrentStatusSink();
        SetStatusSink(&status);
    }
    void TearDown() override
    {
        // The installed sink is a member of this fixture and dies with it; leaving it in place
        // would give later code a dangling pointer.
        SetStatusSink(previous);
        PrintingShopFixture::TearDown();
    }
    // One open order in April using each product of the list so much.
    void UseInApril(const std::vector<std::pair<const char *, double>> &usage)
    {
        AddROHeader("P1", 0, 0);
        Sql("UPDATE Ze18ROHeader SET RODate = '2024-04-10 08:00:00' WHERE ROID = 'P1'");
        for (const auto &[product, qty] : usage) AddROLine("P1", 0, product, qty, 1.0, 2.0, true, "Hood");
    }
    const QDateTime april{QDate(2024, 4, 1), QTime(0, 0)}, aprilEnd{QDate(2024, 4, 30), QTime(23, 59, 59)};
    StatusRecorder status;
    StatusSink *previous = nullptr;
};

// One parameter set: the April usage to load, the rows expected on paper, and the total as printed
// text.
struct ShareCase {
    const char *label;
    std::vector<std::pair<const char *, double>> usage;
    QStringList printed;   // "<ID> <qty> <percent>" in their order
    const char *total;
};

// The fixture already derives from the GoogleTest base class, so only the parameter interface is
// added; TestWithParam would bring in that base a second time.
class UsageShares : public UsagePercentageTest, public ::testing::WithParamInterface<ShareCase> {};

TEST_P(UsageShares, RankTheUsedProductsWithTheirShareOfAllUsage)
{
    const ShareCase &c = GetParam();
    UseInApril(c.usage);
    prompts.ExpectSaveFile("Save As", Out("shares"));
    ASSERT_TRUE(PrintInventoryUsagePercentage(april, aprilEnd, 0, 0, 0));
    const QString text = Pdf("Inv_Usage_Percentage_");
    QStringList rows;
    for (const QString &l : TextLines(text)) {
        const QStringList w = l.split(' ');
        // Names vary in their number of words, so a row is reduced to its first word and its last
        // two, the quantity and the percentage. The ID list and the minimum of three words keep
        // headings out.
        if (w.size() >= 3 && QStringList{"2", "10", "9E2", "12E1", "100"}.contains(w.first()))
            rows << w.first() + " " + w.mid(w.size() - 2).join(' ');
    }
    EXPECT_EQ(rows, c.printed) << text.toStdString();
    EXPECT_TRUE(TextLines(text).contains(QString("Contains info from both open and closed ROs Totals: ") + c.total))
        << text.toStdString();
    // Every product of the choice is in the copy, used or not.
    const QString csv = QString::fromUtf8(database.Folder().Read("shares.csv"));
    EXPECT_EQ(csv.count("\r\n"), 1 + 5 + 1);
    EXPECT_TRUE(csv.startsWith("ProductID,ProductName,Barcode,VendorID,")) << csv.toStdString();
    EXPECT_TRUE(csv.section("\r\n", 0, 0).endsWith(",RptQtyUsed,RptPercentUsed,Barcode2,SuggestBarcode,ReferenceID,VendorUOM,ClassName"));
}

// Each share is the product's quantity over the net total: 3 / 4 = 75.00, 2 / 3 = 66.67. With the
// return the total is 3 + 1 - 1 = 3, so the printed shares come to more than 100. Product 10
// precedes 2 because it was used more.
const ShareCase kShareCases[] = {
    {"ThreeAndOneOfFour", {{"10", 3}, {"2", 1}}, {"10 3 75.00", "2 1 25.00"}, "4"},
    {"OneOfThree", {{"10", 2}, {"2", 1}}, {"10 2 66.67", "2 1 33.33"}, "3"},
    // A return onto an order lowers the total but prints no line.
    {"NegativeUsageUnprinted", {{"10", 3}, {"2", 1}, {"9E2", -1}}, {"10 3 100.00", "2 1 33.33"}, "3"},
};

// The label becomes part of the test's name, so labels must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Shares, UsageShares, ::testing::ValuesIn(kShareCases),
                         [](const auto &tc) { return std::string(tc.param.label); });

TEST_F(UsagePercentageTest, TheCalculationRunsUnderTheStatusWindowBeforeTheReport)
{
    UseInApril({{"10", 1}});
    prompts.ExpectSaveFile("Save As", QString());
    ASSERT_TRUE(PrintInventoryUsagePercentage(april, aprilEnd, 1, 0, 0));
    const qsizetype message = status.events.indexOf("message Calculating Product Usage..."), shown = status.events.indexOf("show");
    // indexOf gives -1 for a missing event, so this fails if either one never came, as well as
    // when they came in the wrong order.
    EXPECT_TRUE(message >= 0 && message < shown) << status.events.join(", ").toStdString();
    EXPECT_EQ(status.events.last(), "hide");
    // The calculation stores its result in the product table, where it remains after the report.
    EXPECT_EQ(SqlLines("SELECT RptQtyUsed FROM Ze18Product WHERE ProductID = '10'"), QStringList{"1"});
}

// Shares are taken of all usage, not of the vendor's own: 3 of 10 units make 30, where a
// vendor-only base would give 100.
TEST_F(UsagePercentageTest, AVendorsSharesAddUpToItsPartOfAllUsage)
{
    // V1's products took 3 of 10 units; PRIMARY's the rest.
    UseInApril({{"10", 1}, {"2", 1}, {"9E2", 1}, {"100", 6}, {"12E1", 1}});
    prompts.ExpectSaveFile("Save As", QString());
    ASSERT_TRUE(PrintInventoryUsagePercentageByVendor(april, aprilEnd, 0, 0, 0, "V1"));
    const QString text = Pdf("Inv_Usage_Percentage_By_Vendor_");
    EXPECT_TRUE(TextLines(text).contains("Inventory Usage Percentage By Vendor [Vendor = V1]")) << text.toStdString();
    double sum = 0;
    for (const QString &l : TextLines(text)) {
        const QStringList w = l.split(' ');
        if (w.size() >= 3 && QStringList{"2", "10", "9E2"}.contains(w.first())) sum += w.last().toDouble();
        EXPECT_FALSE(w.first() == "100" || w.first() == "12E1") << l.toStdString();
    }
    // The tolerance allows for three percentages each rounded to two decimals, at most 0.005 off
    // apiece.
    EXPECT_NEAR(sum, 30.0, 0.02);
}

TEST_F(UsagePercentageTest, AFailedCalculationPrintsNothingAndAnswersFalse)
{
    UseInApril({{"10", 1}});
    // Old figures are planted so that a report run in spite of the failure would have something to
    // print. This must come before the trigger, which would reject this update as well.
    Sql("UPDATE Ze18Product SET RptQtyUsed = 50, RptPercentUsed = 99");
    Sql("CREATE TRIGGER stop_usage BEFORE UPDATE OF RptQtyUsed ON Ze18Product BEGIN SELECT RAISE(ABORT, 'disk I/O "
        "error'); END");
    prompts.ExpectMsgBox("Internal Error", "Error in PopulateProductROUsage - ", vb::vbOK, test::Match::Contains);
    EXPECT_FALSE(PrintInventoryUsagePercentage(april, aprilEnd, 0, 0, 0));
    prompts.Verify();
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_TRUE(Files(strReportPDFPath).isEmpty());
    // The status window has to be closed on the failure path too.
    EXPECT_EQ(status.events.last(), "hide");
}

// No April order is loaded, so the usage total is zero; the report must still answer true and
// print that total.
TEST_F(UsagePercentageTest, ARangeWithoutUsageStillRuns)
{
    prompts.ExpectSaveFile("Save As", QString());
    ASSERT_TRUE(PrintInventoryUsagePercentage(april, aprilEnd, 0, 0, 0));
    EXPECT_TRUE(TextLines(Pdf("Inv_Usage_Percentage_")).contains("Contains info from both open and closed ROs Totals: 0"));
}

// Adds two numeric IDs to the fixture's orders, because as text 100 sorts before 99. Order 100
// gets no lines and must still be listed.
TEST_F(InventoryUsageTest, OpenPurchaseOrdersInTextOrderWithTheirSums)
{
    const QString poHeader = "INSERT INTO Ze18POHeader (POID, VendorID, PODate, Status) VALUES (?, 'V1', ?, 10)";
    Sql(poHeader, {QString("100"), QDateTime(QDate(2024, 3, 1), QTime(8, 0))});
    Sql(poHeader, {QString("99"), QDateTime(QDate(2024, 3, 2), QTime(8, 0))});
    AddPOLine("99", "2", 4, 0.25);
    // List and cost are made to differ, so that swapped columns would show.
    Sql("UPDATE Ze18PODetail SET ProductList = 0.5 WHERE POID = '99'");
    prompts.ExpectSaveFile("Save As", Out("po"));
    ASSERT_TRUE(PrintPOOpen(0, 0));
    const QString text = Pdf("PO_Open_");
    const QStringList lines = TextLines(text);
    EXPECT_TRUE(lines.contains("Open Purchase Orders"));
    EXPECT_FALSE(text.contains("Date Range"));
    // "<POID> <date...> [list cost]": the IDs in text order, the amounts from the test's own sums.
    QStringList rows;
    // Keeps only words with two decimals, commas allowed, which drops the date and time words from
    // a row.
    const QRegularExpression money("^[0-9,]+\\.[0-9]{2}$");
    for (const QString &l : lines) {
        const QStringList w = l.split(' ');
        if (!QStringList{"100", "99", "PO-10", "po-7", "PO/55"}.contains(w.first())) continue;
        // An order without amounts would end in a space; trimming leaves the bare ID, as the query
        // gives it.
        rows << (w.first() + " " + w.filter(money).join(' ')).trimmed();
    }
    // The LEFT JOIN keeps orders that have no total, and the CASE then yields the ID alone. List
    // comes before cost here, as on paper, while the CSV has cost first.
    QStringList expected = SqlLines("SELECT h.POID || CASE WHEN t.POID IS NULL THEN '' ELSE ' ' || printf('%.2f', "
                                    "t.SumofExtendedList) || ' ' || printf('%.2f', t.SumofExtendedCost) END FROM Ze18POHeader h LEFT JOIN PODetailTotal "
                                    "t ON t.POID = h.POID WHERE h.Status = 10 ORDER BY h.POID");
    EXPECT_EQ(rows, expected) << text.toStdString();
    EXPECT_EQ(rows.value(0), "100");   // no lines: empty amounts
    const QStringList totals = SqlLines("SELECT 'Totals: ' || printf('%.2f', IFNULL(SUM(t.SumofExtendedList), 0)) || ' ' "
                                        "|| printf('%.2f', IFNULL(SUM(t.SumofExtendedCost), 0)) FROM Ze18POHeader h LEFT "
                                        "JOIN PODetailTotal t ON t.POID = h.POID WHERE h.Status = 10");
    EXPECT_EQ(MissingInOrder(lines, totals), QString()) << text.toStdString();
    EXPECT_TRUE(QString::fromUtf8(database.Folder().Read("po.csv"))
                    .startsWith("POID,PODate,SumofExtendedCost,SumofExtendedList\r\n"));
}

} // namespace
