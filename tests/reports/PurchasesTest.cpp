// The purchase reports on a small shop: which order lines count, one line per product with its
// summed unit costs and rounded line amounts, the lines by order with their rounding, and the sums
// against the test's own queries.
#include "PrintingShopFixture.h"

#include "core/ModSettings.h"
#include "reports/ModReport.h"
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace tb;

namespace {

// Both ends belong to the range, down to the last second of the month. PO-3 of 20 January falls
// inside it and PO-FEB of 2 February outside.
const QDateTime kJanuary{QDate(2024, 1, 1), QTime(0, 0)}, kJanuaryEnd{QDate(2024, 1, 31), QTime(23, 59, 59)};

// Adds to the base shop one product bought on several orders, one product deleted after its
// purchase, and orders that must stay out of the reports.
class PurchasesTest : public test::PrintingShopFixture {
protected:
    void SetUp() override
    {
        // Must come first: the inserts below need the base shop's database, and PO-10, PO/55 and
        // po-7 get lines here without being created here.
        PrintingShopFixture::SetUp();
        Sql("INSERT INTO Ze18Class (ClassID, ClassName) VALUES (1, 'Paint')");
        Sql("INSERT INTO Ze18Product (ProductID, ProductName, VendorID, Cost, ClassID, Status) VALUES "
            "('P3', 'Gun Cleaner', 'V1', 10, 1, 0), ('GONE', 'Old Primer', 'V1', 7, 1, 0)");
        Order("PO-3", 99, "2024-01-20 08:00:00");
        // Has a status that counts, so its date alone keeps it out of January.
        Order("PO-FEB", 10, "2024-02-02 08:00:00");
        AddPOLine("PO-10", "P3", 1.5, 10);
        AddPOLine("PO/55", "P3", 2, 10);
        AddPOLine("PO-3", "P3", 0.333, 10);
        AddPOLine("PO-3", "GONE", 2, 7);
        // Quantity 9 makes a wrongly counted order easy to see: P3 would then show 12.833 instead
        // of 3.833.
        AddPOLine("PO-FEB", "P3", 9, 10);
        AddPOLine("po-7", "P3", 9, 10);
        // Deleted only after its order line is written. The line holds its own product name, so
        // the report can still print Old Primer.
        Sql("DELETE FROM Ze18Product WHERE ProductID = 'GONE'");
        // P3 moved to PRIMARY after it was bought.
        Sql("UPDATE Ze18Product SET VendorID = 'PRIMARY' WHERE ProductID = 'P3'");
    }
    void Order(const QString &po, int32_t status, const QString &date)
    {
        // The values follow the column order, date before status, not the order of the parameters.
        // Status 0 would put the order outside the test's own queries.
        Sql("INSERT INTO Ze18POHeader (POID, VendorID, PODate, Status) VALUES (?, 'V1', ?, ?)", {po, date, status});
    }
    // Ends inside the WHERE clause, so a caller may append an AND condition or a GROUP BY. The
    // LEFT JOINs keep the lines of a deleted product; plain joins would drop GONE from the
    // expected text.
    const QString from = " FROM Ze18PODetail d JOIN Ze18POHeader h ON h.POID = d.POID LEFT JOIN Ze18Product p ON "
                         "p.ProductID = d.ProductID LEFT JOIN Ze18Class c ON c.ClassID = p.ClassID WHERE h.PODate "
                         "BETWEEN '2024-01-01 00:00:00' AND '2024-01-31 23:59:59' AND h.Status <> 0";
};

TEST_F(PurchasesTest, OneLinePerProductWithSummedUnitCostsAndRoundedLines)
{
    // The answer to the save prompt has to be queued before the report runs. It names the
    // purchases.csv that is read at the end.
    prompts.ExpectSaveFile("Save As", Out("purchases"));
    ASSERT_TRUE(PrintInventoryPurchase(kJanuary, kJanuaryEnd, 0, 0));
    const QString text = Pdf("Inv_Purchases_");
    const QStringList lines = TextLines(text);
    // ProductCost is summed as a plain unit cost, not weighted by quantity, while the amount is
    // rounded line by line before it is summed. The %g drops trailing zeros, so a quantity prints
    // as 3.833 or 2.
    QStringList expected = SqlLines("SELECT d.ProductID || ' ' || MAX(d.ProductName) || ' ' || IFNULL(p.VendorID, '') || ' ' || "
                                    "IFNULL(c.ClassName, '') || ' ' || printf('%g', SUM(d.QtyOrdered)) || ' ' || "
                                    "printf('%.2f', SUM(d.ProductCost)) || ' ' || printf('%.2f', "
                                    "SUM(ROUND(d.QtyOrdered * d.ProductCost, 2)))" + from +
                                    " GROUP BY d.ProductID ORDER BY ProductIDSortValue(d.ProductID), d.ProductID");
    // The same sums without grouping make the totals line. Being last in the list, it must also be
    // found after the product lines.
    expected << SqlLines("SELECT 'Contains info from both open and closed POs Totals: ' || printf('%g', "
                         "SUM(d.QtyOrdered)) || ' ' || printf('%.2f', SUM(d.ProductCost)) || ' ' || printf('%.2f', "
                         "SUM(ROUND(d.QtyOrdered * d.ProductCost, 2)))" + from);
    // An empty result means that the expected lines were all found, and in this order.
    EXPECT_EQ(MissingInOrder(lines, expected), QString()) << expected.join('\n').toStdString() << "\n---\n" << text.toStdString();
    // Three orders at 10.00: the unit costs summed, the lines 15.00 + 20.00 + 3.33; the present vendor.
    EXPECT_TRUE(lines.contains("P3 Gun Cleaner PRIMARY Paint 3.833 30.00 38.33")) << text.toStdString();
    // The deleted product keeps its line, without vendor or class.
    EXPECT_TRUE(lines.contains("GONE Old Primer 2 7.00 14.00"));
    // An order in creation never counts: product 2 was only on po-7.
    EXPECT_FALSE(text.contains("Sanding Disc"));
    EXPECT_TRUE(lines.contains("Inventory Purchases"));
    EXPECT_TRUE(lines.contains("Date Range: 1/1/2024 - 1/31/2024"));
    EXPECT_TRUE(QString::fromUtf8(database.Folder().Read("purchases.csv"))
                    .startsWith("ProductID,ProductName,VendorID,ClassName,QtyOrdered,ProductCost,ProductList\r\n"));
}

TEST_F(PurchasesTest, DetailByOrderRoundsEachExactLineHalfUp)
{
    // January date and a counted status, so PO-8 joins the report next to the orders from SetUp.
    Order("PO-8", 10, "2024-01-10 08:00:00");
    AddPOLine("PO-8", "2", 3, 0.335);
    // 3 x 1.995 is 5.985, another exact half cent, and becomes 5.99. With the 1.01 of product 2
    // the order comes to 7.00.
    AddPOLine("PO-8", "9E2", 3, 1.995);
    AddPOLine("PO-8", "100", 0, 21);
    // The helper was given the number 0, so the missing quantity is set afterwards. The report
    // must print it as 0.00 and keep the line.
    Sql("UPDATE Ze18PODetail SET QtyOrdered = NULL WHERE POID = 'PO-8' AND ProductID = '100'");
    // List amounts become 3 x 0.5 = 1.50 and 3 x 3 = 9.00, and the line without a quantity adds
    // nothing: 10.50. The other orders are expected at 0.00, so this is also the list total of the
    // whole report.
    Sql("UPDATE Ze18PODetail SET ProductList = CASE ProductID WHEN '2' THEN 0.5 WHEN '9E2' THEN 3 ELSE 31.5 END "
        "WHERE POID = 'PO-8'");
    prompts.ExpectSaveFile("Save As", QString());
    ASSERT_TRUE(PrintPODetail(kJanuary, kJanuaryEnd, 0, 0));
    const QString text = Pdf("PO_Detail_");
    const QStringList lines = TextLines(text);
    // PO-10's own lines against the test's sums; PO-8's by hand: 3 x 0.335 is 1.005 exactly and
    // its half cent rounds up, to 1.01.
    QStringList expected{"Purchase Detail", "Date Range: 1/1/2024 - 1/31/2024"};
    // Quantities have two decimals here, unlike the shortest form in the purchase report. The
    // closing 0.00 is the list amount.
    expected << SqlLines("SELECT d.ProductID || ' ' || d.ProductName || ' ' || IFNULL(p.VendorID, '') || ' ' || printf('%.2f', "
                         "d.QtyOrdered) || ' ' || printf('%.2f', ROUND(d.QtyOrdered * d.ProductCost, 2)) || ' 0.00'" +
                         from + " AND h.POID = 'PO-10' ORDER BY ProductIDSortValue(d.ProductID), d.ProductID");
    expected << SqlLines("SELECT 'PO Totals: PO-10 ' || printf('%.2f', SUM(ROUND(d.QtyOrdered * d.ProductCost, 2))) || "
                         "' 0.00'" + from + " AND h.POID = 'PO-10'");
    expected << "2 Sanding Disc P320 V1 3.00 1.01 1.50" << "9E2 Epoxy Primer V1 3.00 5.99 9.00"
             << "100 Body Filler Gal PRIMARY 0.00 0.00 0.00" << "PO Totals: PO-8 7.00 10.50";
    EXPECT_EQ(MissingInOrder(lines, expected), QString()) << expected.join('\n').toStdString() << "\n---\n" << text.toStdString();
    EXPECT_FALSE(lines.filter(QRegularExpression("^PO ID: PO-10")).isEmpty()) << text.toStdString();
    EXPECT_FALSE(lines.filter(QRegularExpression("^PO ID: PO-8")).isEmpty());
    EXPECT_FALSE(text.contains("po-7") || text.contains("PO-FEB"));
    // PO-8 is left out of the query and its 7.00 added by hand below, so the expected total does
    // not rest on how SQL rounds half cents that have no exact binary form.
    const QString total = SqlLines("SELECT printf('%.2f', SUM(ROUND(d.QtyOrdered * d.ProductCost, 2))) " + from +
                                   " AND h.POID <> 'PO-8'").value(0);
    EXPECT_TRUE(lines.contains(QString("Contains info from both open and closed POs Report Totals: %1 10.50")
                                   .arg(total.toDouble() + 7.00, 0, 'f', 2)))
        << text.toStdString();
}

TEST_F(PurchasesTest, ARangeWithoutOrdersStillRuns)
{
    // No order of the fixture is dated in June. Sums over no lines must still print as zeros, and
    // the report must still return true.
    const QDateTime june{QDate(2024, 6, 1), QTime(0, 0)}, juneEnd{QDate(2024, 6, 30), QTime(23, 59, 59)};
    prompts.ExpectSaveFile("Save As", QString());
    ASSERT_TRUE(PrintInventoryPurchase(june, juneEnd, 0, 0));
    EXPECT_TRUE(TextLines(Pdf("Inv_Purchases_")).contains("Contains info from both open and closed POs Totals: 0 0.00 0.00"));
    // Each report asks for a file name itself, so the second run needs its own queued answer.
    prompts.ExpectSaveFile("Save As", QString());
    ASSERT_TRUE(PrintPODetail(june, juneEnd, 0, 0));
    EXPECT_TRUE(TextLines(Pdf("PO_Detail_")).contains("Contains info from both open and closed POs Report Totals: 0.00 0.00"));
}

} // namespace
