// The valuation reports on a small shop: what each selection lists and says, the totals against
// the test's own sums, the number texts, the included groups and the vendor in the title.
#include "PrintingShopFixture.h"

#include "core/ModSettings.h"
#include "platform/reporting/Layout.h"
#include "platform/reporting/ReportControls.h"
#include "reports/ModReport.h"
#include "reports/frmPreview.h"
#include <gtest/gtest.h>

using namespace tb;

namespace {

// Drives the three inventory valuation procedures from stocked products to the printed PDF and the
// csv copy. A test first writes its products with Stock, then queues the answers to the prompts,
// and only then runs the procedure, because the prompts come up inside that call. The PDF is read
// back as text lines and held against literal lines or against what the test's own SQL gives on
// the same database. The fixture's products hold no quantity, so a selection with a quantity
// condition lists just the test's own stock. The two parameterized suites run one body over a
// table of selections and a table of numbers.
class ValuationTest : public test::PrintingShopFixture {
protected:
    // The fixture's products hold no quantity; each test stocks its own.
    void Stock(const QString &id, const vb::Variant &qty, const vb::Variant &cost, const vb::Variant &included = vb::Variant(vb::Null),
               const QString &vendor = "V1", int32_t status = 0)
    {
        // The name is derived from the ID, which is why the expected lines read like "N1 Item N1
        // V1". Status 0 is an active product and 99 an inactive one; Included stays Null unless a
        // test passes it.
        Sql("INSERT INTO Ze18Product (ProductID, ProductName, VendorID, OnHandQty, Cost, Included, Status) VALUES "
            "(?, ?, ?, ?, ?, ?, ?)",
            {id, "Item " + id, vendor, qty, cost, included, status});
    }
    // Runs a report with its preview; gives the selection line as the layout holds it.
    QString PreviewFilter(const std::function<bool()> &run)
    {
        QString filter;
        // The handler runs while the preview is open inside run(), so the caption has to be copied
        // before close(). If no preview comes up, filter stays empty and Verify reports the unmet
        // expectation.
        modals.Expect("frmPreview", [&](forms::Form *w) {
            auto *p = static_cast<frmPreview *>(w);
            filter = p->ReportSource()->Ctl<reporting::Label>("lblFilter").Caption();
            p->close();
        });
        // Yes to this question leads on to the Save As prompt, which is answered with an empty
        // path. Both answers must be queued before run().
        prompts.ExpectMsgBox("Print Preview Option", "Would you like to print or convert this report to a csv file?", vb::vbYes);
        prompts.ExpectSaveFile("Save As", QString());
        EXPECT_TRUE(run());
        modals.Verify();
        return filter;
    }
    // The product lines of a PDF: lines that start with one of the IDs.
    static QStringList ProductLines(const QString &text, const QStringList &ids)
    {
        QStringList out;
        // The whole first word is compared, so the ID 10 does not pick up a line that starts with
        // 100, and titles and totals drop out.
        for (const QString &l : TextLines(text))
            if (ids.contains(l.section(' ', 0, 0))) out << l;
        return out;
    }
};

// One choice of status and quantity with three independent views of its effect: the text on the
// report, the SQL the procedure logs, and the rows the test selects itself.
struct SelectionCase {
    const char *label;
    // Status 1 selects active and 2 inactive products, 0 both. Quantity 0 selects non-zero, 1
    // positive and 2 negative quantities; other quantity values add no condition.
    uint8_t status, quantity;
    const char *filter;
    const char *where;     // what follows the FROM clause up to ORDER BY (the status bound)
    const char *expected;  // the test's own condition over the stocked products
};

class ValuationSelection : public ValuationTest, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(ValuationSelection, ConditionsAndTextFollowTheChoices)
{
    const SelectionCase &c = GetParam();
    const uint8_t extended = bytExtendedLog;
    // The SQL checked further down is read from the log, so the extended log is switched on for
    // this run. The setting is global and is put back after the report.
    bytExtendedLog = 1;
    // The stock has a positive and a negative quantity under both statuses, plus an active zero.
    // Status 1 with quantity 1 must leave A1 alone; status 2 with quantity 2 must leave I2 alone.
    Stock("A1", 4.0, 2.0, true, "V1", 0);
    Stock("A2", 0.0, 2.0, true, "V1", 0);
    Stock("A3", -2.0, 2.0, false, "V1", 0);
    Stock("I1", 3.0, 1.0, false, "V1", 99);
    Stock("I2", -1.5, 1.0, true, "V1", 99);
    EXPECT_EQ(PreviewFilter([&] { return PrintInventoryValuationByProductID(c.status, c.quantity, 1, 0); }),
              QString::fromLatin1(c.filter));
    bytExtendedLog = extended;
    const QString sql = LogMessages().filter("Running PrintInventoryValuationByProductID with SQL: ").value(0);
    // The text is matched from the end of the join up to ORDER BY, so a case with an empty where
    // also proves that no WHERE clause was written.
    EXPECT_TRUE(sql.contains("ON Ze18Product.ClassID = Ze18Class.ClassID" + QString::fromLatin1(c.where) + " ORDER BY "))
        << sql.toStdString();
    // The numeric IDs are the fixture's products. They have to be known here because the cases
    // without a quantity condition list them too.
    const QStringList ids{"A1", "A2", "A3", "I1", "I2", "2", "10", "9E2", "12E1", "100"};
    QStringList listed;
    for (const QString &l : ProductLines(Pdf("Inv_Val_By_ProductID_"), ids)) listed << l.section(' ', 0, 0);
    // Order is compared as well as content: both sides sort by ProductIDSortValue, and the plain
    // ID decides between equal sort values.
    EXPECT_EQ(listed, SqlLines(QString("SELECT ProductID FROM Ze18Product") + c.expected +
                               " ORDER BY ProductIDSortValue(ProductID), ProductID"));
}

// Each part of the filter text brings its own two leading spaces, so a missing part leaves no gap.
// BothNonZero, for example, drops A2 with its zero and keeps A1, A3, I1 and I2.
const SelectionCase kSelections[] = {
    {"ActivePositive", 1, 1, "  Active Only  Positive Qty's Only", " WHERE Status = ? AND OnHandQty > 0",
     " WHERE Status = 0 AND OnHandQty > 0"},
    {"BothNonZero", 0, 0, "  All Non-Zero Qty's", " WHERE OnHandQty <> 0", " WHERE OnHandQty <> 0"},
    {"InactiveNegative", 2, 2, "  Inactive Only  Negative Qty's Only", " WHERE Status = ? AND OnHandQty < 0",
     " WHERE Status = 99 AND OnHandQty < 0"},
    // Outside the three values a choice selects everything and says nothing.
    {"EveryQuantity", 0, 5, "", "", ""},
    {"ActiveEveryQuantity", 1, 7, "  Active Only", " WHERE Status = ?", " WHERE Status = 0"},
};

INSTANTIATE_TEST_SUITE_P(Choices, ValuationSelection, ::testing::ValuesIn(kSelections),
                         [](const auto &tc) { return std::string(tc.param.label); });

struct NumberCase {
    const char *label;
    std::vector<std::pair<double, double>> stock;   // quantity, cost of products N1, N2, ...
    const char *line;                               // the first product's line, or empty
    const char *total;                              // "Total: <qty> <extended>"
};

class ValuationNumbers : public ValuationTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(ValuationNumbers, TotalsAreExactAndPrintAsPlainNumberAndMoney)
{
    const NumberCase &c = GetParam();
    // The IDs count from N1, so the line a case expects for its first product starts with N1.
    for (size_t i = 0; i < c.stock.size(); ++i)
        Stock(QString("N%1").arg(i + 1), c.stock[i].first, c.stock[i].second);
    // With the third argument 0 there is no preview and no print question, so Save As is the one
    // prompt to answer.
    prompts.ExpectSaveFile("Save As", QString());
    ASSERT_TRUE(PrintInventoryValuationByProductID(0, 0, 0, 0));
    const QString text = Pdf("Inv_Val_By_ProductID_");
    const QStringList lines = TextLines(text);
    if (*c.line) {
        EXPECT_TRUE(lines.contains(QString::fromLatin1(c.line))) << text.toStdString();
    }
    EXPECT_TRUE(lines.contains(QString::fromLatin1(c.total))) << text.toStdString();
}

// Ten times 0.1 added as binary doubles gives slightly less than 1, so the first case fails if the
// totals are summed that way and shown in full. In the second, -5 + 1.75 gives -3.25 and -5 *
// 240.9 gives -1,204.50, while the zero cost adds nothing.
const NumberCase kNumbers[] = {
    {"TenthsAddUpToOne", std::vector<std::pair<double, double>>(10, {0.1, 1.0}), "N1 Item N1 V1 0.1 1 0.10", "Total: 1 1.00"},
    {"NegativeTotals", {{-5, 240.9}, {1.75, 0}}, "N1 Item N1 V1 -5 240.9 -1,204.50", "Total: -3.25 -1,204.50"},
    {"SeparatorsOnlyInMoney", {{2500.5, 1}}, "N1 Item N1 V1 2500.5 1 2,500.50", "Total: 2500.5 2,500.50"},
    {"CostAsStored", {{2, 3.5}}, "N1 Item N1 V1 2 3.5 7.00", "Total: 2 7.00"},
    {"NoRows", {}, "", "Total: 0 0.00"},
};

INSTANTIATE_TEST_SUITE_P(Numbers, ValuationNumbers, ::testing::ValuesIn(kNumbers),
                         [](const auto &tc) { return std::string(tc.param.label); });

TEST_F(ValuationTest, ByIncludedPrintsTheIncludedGroupFirstWithTheShopsOwnSums)
{
    Stock("B1", 2.0, 3.5, true);
    Stock("B2", 1.25, 10.0, false);
    Stock("B3", 4.0, 0.3333, true, "PRIMARY");
    Stock("B4", -1.0, 2.0, vb::Variant(vb::Null));   // never set: not included
    Stock("B5", 3.0, 1.0, false);
    prompts.ExpectSaveFile("Save As", QString());
    ASSERT_TRUE(PrintInventoryValuationByIncluded(0, 0, 0, 0));
    const QString text = Pdf("Inv_Val_By_Included_");
    const QStringList lines = TextLines(text);
    // Each product's amount is rounded to four places before it is summed, and the sum is shown
    // with two. The included group gives 7 + 1.3332 = 8.3332, printed as 8.33, with a quantity of
    // 6.
    auto sums = [&](const QString &label, const QString &where) {
        return SqlLines("SELECT '" + label + " ' || printf('%g', SUM(OnHandQty)) || ' ' || printf('%.2f', "
                        "SUM(ROUND(OnHandQty * Cost, 4))) FROM Ze18Product WHERE OnHandQty <> 0" + where);
    };
    // This report shows the cost with four decimals, unlike the one by product ID, which prints it
    // as stored.
    QStringList expected{"Inventory Valuation by Included", "Included", "B1 Item B1 V1 2 3.5000 7.00",
                         "B3 Item B3 PRIMARY 4 0.3333 1.33"};
    // IFNULL counts B4's Null as not included, so its -2.00 belongs in this group: 12.50 - 2.00 +
    // 3.00 = 13.50 on a quantity of 3.25.
    expected << sums("Included Total:", " AND Included <> 0") << "Not Included"
             << "B2 Item B2 V1 1.25 10.0000 12.50" << "B4 Item B4 V1 -1 2.0000 -2.00" << "B5 Item B5 V1 3 1.0000 3.00"
             << sums("Not Included Total:", " AND IFNULL(Included, 0) = 0") << sums("Grand Total:", "");
    EXPECT_EQ(MissingInOrder(lines, expected), QString()) << expected.join('\n').toStdString() << "\n---\n" << text.toStdString();
    // If the Null of B4 and the false of B2 and B5 formed separate groups, there would be more
    // than these two lines.
    EXPECT_EQ(lines.filter("Not Included").size(), 2) << text.toStdString();   // one header, one footer
}

TEST_F(ValuationTest, ByIncludedWithOnlyNotIncludedOrNothingToList)
{
    Stock("C1", 1.0, 2.0, false);
    prompts.ExpectSaveFile("Save As", QString());
    ASSERT_TRUE(PrintInventoryValuationByIncluded(0, 1, 0, 0));
    QStringList lines = TextLines(Pdf("Inv_Val_By_Included_"));
    EXPECT_EQ(MissingInOrder(lines, {"Not Included", "C1 Item C1 V1 1 2.0000 2.00", "Not Included Total: 1 2.00",
                                     "Grand Total: 1 2.00"}),
              QString());
    // Whole lines are compared here, so the "Not Included" header does not count as a match.
    EXPECT_FALSE(lines.contains("Included"));

    prompts.ExpectSaveFile("Save As", QString());
    // C1 is active and positive, so inactive with negative quantities selects nothing. The grand
    // total still prints, but neither group's total does.
    ASSERT_TRUE(PrintInventoryValuationByIncluded(2, 2, 0, 0));
    lines = TextLines(Pdf("Inv_Val_By_Included_"));
    EXPECT_TRUE(lines.contains("Grand Total: 0 0.00"));
    EXPECT_TRUE(lines.filter("Included").filter("Total:").isEmpty());
}

TEST_F(ValuationTest, ByVendorNamesTheVendorAndListsOnlyItsProducts)
{
    Stock("D1", 2.0, 3.5, true, "ACME");
    Stock("D2", 1.0, 1.0, true, "V1");
    prompts.ExpectSaveFile("Save As", QString());
    ASSERT_TRUE(PrintInventoryValuationByVendor(1, 1, 0, 0, "ACME"));
    QString text = Pdf("Inv_Val_By_Vendor_");
    QStringList lines = TextLines(text);
    EXPECT_TRUE(lines.contains("Inventory Valuation By Vendor [Vendor = ACME]")) << text.toStdString();
    EXPECT_TRUE(lines.contains("D1 Item D1 ACME 2 3.5000 7.00"));
    EXPECT_FALSE(text.contains("D2"));

    // Without a vendor ID every vendor's products are listed.
    prompts.ExpectSaveFile("Save As", QString());
    ASSERT_TRUE(PrintInventoryValuationByVendor(1, 1, 0, 0, ""));
    text = Pdf("Inv_Val_By_Vendor_");
    EXPECT_TRUE(text.contains("D1") && text.contains("D2"));
    // Both products count: 2 + 1 = 3 pieces, and 2 * 3.5 + 1 * 1 = 8.00.
    EXPECT_TRUE(TextLines(text).contains("Total: 3 8.00"));

    // A vendor without products: no lines, a copy of the header alone.
    prompts.ExpectSaveFile("Save As", Out("nothing"));
    ASSERT_TRUE(PrintInventoryValuationByVendor(1, 1, 0, 0, "BESTCO"));
    lines = TextLines(Pdf("Inv_Val_By_Vendor_"));
    // The bracket stays empty although BESTCO was passed in: with no product selected, the title
    // shows no vendor.
    EXPECT_TRUE(lines.contains("Inventory Valuation By Vendor [Vendor = ]"));
    EXPECT_TRUE(lines.contains("Total: 0 0.00"));
    const QString csv = QString::fromUtf8(database.Folder().Read("nothing.csv"));
    EXPECT_TRUE(csv.startsWith("ProductID,ProductName,Barcode,VendorID,")) << csv.toStdString();
    // The column names end their line and one empty line follows, with no product line between.
    EXPECT_TRUE(csv.endsWith(",ClassName\r\n\r\n")) << csv.toStdString();
}

TEST_F(ValuationTest, AFailedQueryIsToldUnderTheProceduresName)
{
    // The valuation query joins the class table, so renaming it makes the query fail when the
    // report runs.
    Sql("ALTER TABLE Ze18Class RENAME TO Ze18ClassGone");
    // Two messages come in turn, first from the report and then from the procedure that ran it.
    // The procedure then returns false and no PDF is left behind.
    prompts.ExpectMsgBox("Reporting Error", "Reporting Error in arInventoryValuationByIncluded - 3078 - ", vb::vbOK,
                         test::Match::Contains);
    prompts.ExpectMsgBox("Internal Error", "Error in PrintInventoryValuationByIncluded - ", vb::vbOK, test::Match::Contains);
    EXPECT_FALSE(PrintInventoryValuationByIncluded(1, 1, 0, 0));
    prompts.Verify();
    EXPECT_TRUE(Files(strReportPDFPath).isEmpty());
}

} // namespace
