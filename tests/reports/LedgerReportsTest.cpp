// The ledger and cabinet listings on a small shop: every movement by date with its reference, the
// physical counts by product in each quantity mode, and the cabinet's events with their time.
#include "PrintingShopFixture.h"

#include "core/ModSettings.h"
#include "reports/ModReport.h"
#include <gtest/gtest.h>

using namespace tb;

namespace {

// Fills the adjustment ledger with a handful of movements, prints the listings to PDF and compares
// the text read back from the files. SetUp lays down March rows plus one in April, which the
// transaction and physical count tests share; the cabinet test adds event rows of its own. The
// answer to the save dialog has to be queued before each print call, because the call asks for it
// while it runs. March ends at 23:59:59, so its last day counts in full.
const QDateTime kMarch{QDate(2024, 3, 1), QTime(0, 0)}, kMarchEnd{QDate(2024, 3, 31), QTime(23, 59, 59)};

class LedgerReportsTest : public test::PrintingShopFixture {
protected:
    void SetUp() override
    {
        // The base goes first: the inserts need its database, and the rows refer to its products
        // 10, 9E2, 2 and 100.
        PrintingShopFixture::SetUp();
        Sql("INSERT INTO Ze18Product (ProductID, ProductName, Cost, Status) VALUES ('GONE', 'Old Primer', 7, 0)");
        // Usage is stored as a positive quantity and this listing keeps the sign: 2 at 10.5 prints
        // as 2 and 21.00. The two reference numbers print joined, as "10452 / 3".
        Adj(5, "10", "2024-03-04 10:00:00", 2, 10.5, "10452", 3, vb::Variant(vb::Null), "T01", "Door panel");
        Adj(6, "9E2", "2024-03-05 09:00:00", 4, 4, vb::Variant(vb::Null), vb::Variant(vb::Null), "PO-10", "T01", "");
        Adj(4, "2", "2024-03-06 09:00:00", -3, 0.25, vb::Variant(vb::Null), vb::Variant(vb::Null), vb::Variant(vb::Null),
            "T01", "Count of aisle 3");
        // A count of 0 is neither positive nor negative, so product 10 shows up in the physical
        // listing only in mode 0.
        Adj(4, "10", "2024-03-07 09:00:00", 0, 10.5, vb::Variant(vb::Null), vb::Variant(vb::Null), vb::Variant(vb::Null),
            "T01", "");
        Adj(4, "9E2", "2024-03-08 09:00:00", 5, 4, vb::Variant(vb::Null), vb::Variant(vb::Null), vb::Variant(vb::Null),
            vb::Variant(vb::Null), "");
        Adj(4, "GONE", "2024-03-09 09:00:00", 1, 7, vb::Variant(vb::Null), vb::Variant(vb::Null), vb::Variant(vb::Null),
            "T01", "");
        // The date lies inside March, so only the type can keep this row out. If it slipped in, it
        // would add 12 and 252.00 to the totals.
        Adj(7, "100", "2024-03-01 00:30:00", 12, 21, vb::Variant(vb::Null), vb::Variant(vb::Null), vb::Variant(vb::Null),
            vb::Variant(vb::Null), "");
        // Same product and type as the first row, so only the date range separates the two.
        Adj(5, "10", "2024-04-02 10:00:00", 9, 10.5, "10460", 1, vb::Variant(vb::Null), "T01", "");
        // Leaves a ledger row whose product no longer exists. The listings must still show it,
        // without a name, and count its 1 and 7.00.
        Sql("DELETE FROM Ze18Product WHERE ProductID = 'GONE'");
    }
    void Adj(int32_t type, const QString &id, const QString &date, double qty, double cost, const vb::Variant &ro,
             const vb::Variant &bill, const vb::Variant &po, const vb::Variant &tech, const QString &comment)
    {
        Sql("INSERT INTO Ze18Adjustment (AdjType, ProductID, AdjDate, AdjQty, Cost, ROID, ROBillID, POID, TechID, "
            "Comment) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {type, id, date, qty, cost, ro, bill, po, tech, comment});
    }
    // The first words of the lines that start with one of the IDs.
    static QStringList Listed(const QStringList &lines, const QStringList &ids)
    {
        // The whole first word is compared, so a cost line such as "10.5000 Tom Alvarez" does not
        // pass for product 10. Order and repeats are kept, and the callers compare both.
        QStringList out;
        for (const QString &l : lines)
            if (ids.contains(l.section(' ', 0, 0))) out << l.section(' ', 0, 0);
        return out;
    }
};

TEST_F(LedgerReportsTest, TransactionsListEveryMovementWithItsReference)
{
    prompts.ExpectSaveFile("Save As", Out("moves"));
    ASSERT_TRUE(PrintInventoryTransactionsByDate("", kMarch, kMarchEnd, 0, 0));
    const QString text = Pdf("Inv_Transactions_By_Date_");
    const QStringList lines = TextLines(text);
    // A movement takes a line with quantity and value, a line with the cost to four decimals,
    // technician and reference, and a further line if it has a comment. The rows of 3/7 and 3/8
    // are not spelled out here; the grand total covers them.
    const QStringList expected{
        "Inventory Transactions By Date",
        "10 Clear Coat Qt 3/4/2024 10:00:00 AM RO Usage 2 21.00",
        "10.5000 Tom Alvarez 10452 / 3",
        "Door panel",
        "9E2 Epoxy Primer 3/5/2024 9:00:00 AM PO Receipt 4 16.00",
        "4.0000 Tom Alvarez PO-10",
        "2 Sanding Disc P320 3/6/2024 9:00:00 AM Physical Inventory -3 -0.75",
        "0.2500 Tom Alvarez",
        "Count of aisle 3",
        "GONE 3/9/2024 9:00:00 AM Physical Inventory 1 7.00",
    };
    EXPECT_EQ(MissingInOrder(lines, expected), QString()) << text.toStdString();
    // The month's snapshot is a stock level, not a movement; April is outside.
    EXPECT_FALSE(text.contains("Body Filler") || text.contains("Monthly On Hand") || text.contains("10460"));
    EXPECT_FALSE(text.contains("Date Range"));
    // Quantities 2 + 4 - 3 + 0 + 5 + 1 make 9, and values 21 + 16 - 0.75 + 0 + 20 + 7 make 63.25,
    // so the line reads "Grand Total: 9 63.25".
    const QString totals = SqlLines("SELECT 'Grand Total: ' || printf('%g', SUM(AdjQty)) || ' ' || printf('%.2f', "
                                    "SUM(AdjQty * Cost)) FROM Ze18Adjustment WHERE AdjType <> 7 AND AdjDate BETWEEN "
                                    "'2024-03-01 00:00:00' AND '2024-03-31 23:59:59'").value(0);
    EXPECT_TRUE(lines.contains(totals)) << totals.toStdString() << "\n" << text.toStdString();
    EXPECT_TRUE(QString::fromUtf8(database.Folder().Read("moves.csv")).startsWith("AdjType,ProductID,AdjDate,"));

    // The dialog gives back no file name this time; the call must still return true and produce
    // its PDF.
    prompts.ExpectSaveFile("Save As", QString());
    ASSERT_TRUE(PrintInventoryTransactionsByDate("10", kMarch, kMarchEnd, 0, 0));
    const QStringList one = TextLines(Pdf("Inv_Transactions_By_Date_"));
    // Product 10 has two movements in March, the usage of 2 and the count of 0, hence the ID
    // twice.
    EXPECT_EQ(Listed(one, {"10", "9E2", "2", "GONE", "100"}), (QStringList{"10", "10"}));
    EXPECT_TRUE(one.contains("Grand Total: 2 21.00"));

    const QDateTime may{QDate(2024, 5, 1), QTime(0, 0)}, mayEnd{QDate(2024, 5, 31), QTime(23, 59, 59)};
    prompts.ExpectSaveFile("Save As", QString());
    ASSERT_TRUE(PrintInventoryTransactionsByDate("", may, mayEnd, 0, 0));
    EXPECT_TRUE(TextLines(Pdf("Inv_Transactions_By_Date_")).contains("Grand Total: 0 0.00"));
}

// The label becomes part of the test's name, so it must be unique and free of spaces. The listed
// IDs stand in printed order.
struct ModeCase {
    const char *label;
    int16_t mode;
    QDateTime start, end;
    const char *title;
    QStringList listed;
    const char *total;
};

class PhysicalModes : public LedgerReportsTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(PhysicalModes, TheModeChoosesTheRowsAndEndsTheTitle)
{
    const ModeCase &c = GetParam();
    prompts.ExpectSaveFile("Save As", QString());
    ASSERT_TRUE(PrintInventoryPhysicalByProductID(c.start, c.end, c.mode, 0, 0));
    const QString text = Pdf("Physical_Inv_By_ProdID_");
    const QStringList lines = TextLines(text);
    EXPECT_TRUE(lines.contains(QString::fromLatin1(c.title))) << text.toStdString();
    // Order matters here: GONE, 2, 9E2, 10 is neither plain text order nor the order of the dates.
    EXPECT_EQ(Listed(lines, {"10", "9E2", "2", "GONE", "100"}), c.listed) << text.toStdString();
    EXPECT_TRUE(lines.contains(QString::fromLatin1(c.total))) << text.toStdString();
    EXPECT_FALSE(text.contains("Date Range"));
}

// Must stay above kModes, which copies these values: objects at namespace scope in one source file
// are initialised in the order they are defined.
const QDateTime kMay{QDate(2024, 5, 1), QTime(0, 0)}, kMayEnd{QDate(2024, 5, 31), QTime(23, 59, 59)};

// Mode 0 sums 1 - 3 + 5 + 0 = 3 and 7 - 0.75 + 20 + 0 = 26.25. Mode 1 keeps 1 + 5 = 6 and 27.00,
// mode 2 just the -3.
const ModeCase kModes[] = {
    {"All", 0, kMarch, kMarchEnd, "Physical Inventory Adjustments By Product ID [All AdjQty's]",
     {"GONE", "2", "9E2", "10"}, "Grand Total: 3 26.25"},
    {"PositiveOnly", 1, kMarch, kMarchEnd, "Physical Inventory Adjustments By Product ID [Positive AdjQty's Only]",
     {"GONE", "9E2"}, "Grand Total: 6 27.00"},
    {"NegativeOnly", 2, kMarch, kMarchEnd, "Physical Inventory Adjustments By Product ID [Negative AdjQty's Only]",
     {"2"}, "Grand Total: -3 -0.75"},
    // Without a row the title keeps its design text.
    {"NoRows", 1, kMay, kMayEnd, "Physical Inventory Adjustments By Product ID", {}, "Grand Total: 0 0.00"},
};

INSTANTIATE_TEST_SUITE_P(Modes, PhysicalModes, ::testing::ValuesIn(kModes),
                         [](const auto &tc) { return std::string(tc.param.label); });

TEST_F(LedgerReportsTest, CabinetEventsOfADayWithTheirTime)
{
    // The last two rows miss March 9 by the smallest step, midnight of the 10th and one second
    // before the 9th, so a range that is off at either end shows up.
    Sql("INSERT INTO Ze18LockCab (TechID, TechName, DateUpdated, LockNumber, Unlock, HandleOpen) VALUES "
        "('T01', 'Tom Alvarez', '2024-03-09 14:05:00', 2, -1, 0), ('T02', 'Ann Lee', '2024-03-09 23:30:00', 1, 0, -1), "
        "('T01', 'Tom Alvarez', '2024-03-10 00:00:00', 2, -1, -1), ('T01', 'Tom Alvarez', '2024-03-08 23:59:59', 3, 0, 0)");
    prompts.ExpectSaveFile("Save As", QString());
    // The catalogue widens a one-day range to the whole day.
    ASSERT_TRUE(PrintLockedCabinetActivity(QDateTime(QDate(2024, 3, 9), QTime(0, 0)),
                                           QDateTime(QDate(2024, 3, 9), QTime(23, 59, 59)), 0, 0));
    const QString text = Pdf("Locked_Cab_Activity_");
    const QStringList lines = TextLines(text);
    // The flags are stored as -1 and 0 and print as True and False.
    EXPECT_EQ(MissingInOrder(lines, {"Locked Cabinet Activity", "Date TechID Tech Name Lock Number Unlocked Handle Opened",
                                     "3/9/24 2:05 PM T01 Tom Alvarez 2 True False",
                                     "3/9/24 11:30 PM T02 Ann Lee 1 False True"}),
              QString())
        << text.toStdString();
    EXPECT_FALSE(text.contains("3/10/24") || text.contains("3/8/24"));
    EXPECT_FALSE(text.contains("Date Range"));
}

} // namespace
