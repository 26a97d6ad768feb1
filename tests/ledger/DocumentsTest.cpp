// Closing a repair-order bill and opening a purchase order: all or nothing, in one transaction.
#include "ledger/ModCloseOpen.h"
#include "ledger/zModAdjustment.h"
#include "LedgerFixture.h"
#include "core/ModDB.h"
#include "support/OtherProcess.h"
#include <functional>

namespace tb {
namespace {

using test::LedgerTest;
using test::Match;

// Sets up one open repair order, 1001, under bill 0 with a line each of P1 and P2, beside a closed
// bill 57 of another order. The tests derive their expected stock, bill numbers and line counts
// from these rows, so changing a quantity here changes the figures below.
class CloseRepairOrderTest : public LedgerTest {
protected:
    void SetUp() override
    {
        LedgerTest::SetUp();
        AddProduct(QStringLiteral("P1"), 10.0);
        AddProduct(QStringLiteral("P2"), 5.0);
        // Order 1001 has no closed bill of its own, so the 58 expected below (57 + 1) shows that
        // numbers are drawn across all repair orders; a count per order would give 1.
        AddROHeader(QStringLiteral("900"), 57, 99);          // an older closed bill
        AddROHeader(QStringLiteral("1001"), 0);
        AddROLine(QStringLiteral("1001"), 0, QStringLiteral("P1"), 2.0);
        AddROLine(QStringLiteral("1001"), 0, QStringLiteral("P2"), 1.5);
    }
    // The bill number is part of the lookup because closing moves the header from bill 0 to the
    // drawn number. Reading Status under bill 0 after a failed close therefore checks both that
    // the header stayed there and that its status is unchanged.
    QString Header(const QString &field, int32_t bill)
    {
        return Field(QStringLiteral("Ze18ROHeader"), QStringLiteral("ROID = ? AND BillID = ?"), field,
                     {QStringLiteral("1001"), bill}).ToString();
    }
};

TEST_F(CloseRepairOrderTest, DrawsTheNextBillAndBooksEveryLine)
{
    AddROLine(QStringLiteral("1001"), 0, QStringLiteral("P1"), 1.0);   // a second line of P1 books a second later
    EXPECT_EQ(CloseRepairOrder(QStringLiteral("1001"), 0, false), 58);

    EXPECT_EQ(Header(QStringLiteral("Status"), 58), QStringLiteral("99"));
    EXPECT_EQ(vb::Variant(Field(QStringLiteral("Ze18ROHeader"), QStringLiteral("BillID = ?"), QStringLiteral("DatePrinted"), {58})).ToDate(),
              QDateTime(QDate(2024, 3, 3), QTime(8, 15, 0)));
    // The detail lines must move to the new bill together with their header; one left under bill 0
    // would belong to no closed bill.
    EXPECT_EQ(Field(QStringLiteral("Ze18RODetail"), QStringLiteral("BillID = ?"), QStringLiteral("COUNT(*)"), {0}).ToLong(), 0);
    const auto rows = Rows();
    // One ledger row per detail line: the two P1 lines are booked separately, not merged by
    // product.
    ASSERT_EQ(rows.size(), 3u);
    for (const auto &r : rows) {
        EXPECT_EQ(r.type, adjROUsage);
        EXPECT_EQ(r.roID, QStringLiteral("1001"));
        EXPECT_EQ(r.roBillID, 58);
        EXPECT_EQ(r.useLocationID, QStringLiteral("Hood"));
    }
    // P1 goes from 10 to 7 through its lines of 2 and 1, and P2 from 5 to 3.5 through its single
    // line of 1.5.
    EXPECT_FLOAT_EQ(OnHand(QStringLiteral("P1")), 7);
    EXPECT_FLOAT_EQ(OnHand(QStringLiteral("P2")), 3.5f);
    EXPECT_TRUE(History().contains(QStringLiteral("User has closed Repair Order 1001 - Bill ID: 58")));
    EXPECT_FALSE(wsMain->InTransaction());

    // Closed bills come back unchanged unless forced, even one that does not exist.
    EXPECT_EQ(CloseRepairOrder(QStringLiteral("1001"), 58, false), 58);
    // No order 4711 was added, so getting 12 back shows that a nonzero bill number is returned
    // without the header being looked for.
    EXPECT_EQ(CloseRepairOrder(QStringLiteral("4711"), 12, false), 12);
    EXPECT_EQ(Rows().size(), 3u);
}

TEST_F(CloseRepairOrderTest, MissingProductUndoesTheWholeClose)
{
    AddROLine(QStringLiteral("1001"), 0, QStringLiteral("GONE"), 1.0);
    // The message already names bill 58, so the failure comes after the number was drawn. The
    // checks below then show that everything done up to that point is rolled back.
    prompts.ExpectMsgBox(QStringLiteral("Error"),
                         QStringLiteral("Unable to create RO Usage Adjustment for RO ID: 1001, Bill ID: 58, Product ID: GONE"));
    EXPECT_EQ(CloseRepairOrder(QStringLiteral("1001"), 0, false), 0);

    EXPECT_EQ(Header(QStringLiteral("Status"), 0), QStringLiteral("0"));
    // The two lines from SetUp plus the GONE line are all back under bill 0, so the order can be
    // closed again once the product exists.
    EXPECT_EQ(Field(QStringLiteral("Ze18RODetail"), QStringLiteral("BillID = ?"), QStringLiteral("COUNT(*)"), {0}).ToLong(), 3);
    EXPECT_TRUE(Rows().empty());
    EXPECT_FLOAT_EQ(OnHand(QStringLiteral("P1")), 10);
    EXPECT_FLOAT_EQ(OnHand(QStringLiteral("P2")), 5);
    EXPECT_FALSE(wsMain->InTransaction());
    EXPECT_EQ(Errors().size(), 2);          // the booking's not-found line, then the close's own
}

// A bill that isn't there gives one message and one log line with the same text, and the result is
// 0, which callers must read as failure since drawn bill numbers start at 1.
TEST_F(CloseRepairOrderTest, UnknownBillIsReportedAndChangesNothing)
{
    prompts.ExpectMsgBox(QStringLiteral("Error"),
                         QStringLiteral("Unable to close the requested Repair Order 2002 - Bill ID: 0 - Row not found"));
    EXPECT_EQ(CloseRepairOrder(QStringLiteral("2002"), 0, false), 0);
    EXPECT_EQ(Errors(), QStringList{QStringLiteral("Unable to close the requested Repair Order 2002 - Bill ID: 0 - Row not found")});
    EXPECT_EQ(Header(QStringLiteral("Status"), 0), QStringLiteral("0"));
}

// Uses the plain fixture, because the bill 57 added by CloseRepairOrderTest would make the next
// number 58. Here the only header is the open one under bill 0, so the draw gives 1.
TEST_F(LedgerTest, FirstBillOfAnEmptyHistoryIsOneAndABillWithoutLinesCloses)
{
    AddROHeader(QStringLiteral("1"), 0);
    EXPECT_EQ(CloseRepairOrder(QStringLiteral("1"), 0, false), 1);
    EXPECT_TRUE(Rows().empty());
}

TEST_F(LedgerTest, OpenPurchaseOrderSetsBackOrdersAndKeepsReceipts)
{
    AddPOHeader(QStringLiteral("PO1"), 0);
    AddPOLine(QStringLiteral("PO1"), QStringLiteral("P1"), 12.0, vb::Null);
    AddPOLine(QStringLiteral("PO1"), QStringLiteral("P2"), 5.0, 0.0);
    AddPOHeader(QStringLiteral("PO2"), 99);                  // closed after a partial receipt
    AddPOLine(QStringLiteral("PO2"), QStringLiteral("P1"), 10.0, 4.0, 0.0);
    AddPOLine(QStringLiteral("PO2"), QStringLiteral("P2"), 3.0, 5.0, 0.0);   // received more than ordered

    ASSERT_TRUE(OpenPurchaseOrder(QStringLiteral("PO1")));
    ASSERT_TRUE(OpenPurchaseOrder(QStringLiteral("PO2")));

    // The back order is ordered minus received, never below zero: 12 with a Null receipt gives 12,
    // 10 - 4 gives 6, and 3 - 5 gives 0 rather than -2. Quantities already received must survive
    // the reopening.
    const struct { const char *po; const char *product; float backOrder; float received; } lines[] = {
        {"PO1", "P1", 12, 0}, {"PO1", "P2", 5, 0}, {"PO2", "P1", 6, 4}, {"PO2", "P2", 0, 5},
    };
    for (const auto &l : lines) {
        const dao::Params key{QString::fromLatin1(l.po), QString::fromLatin1(l.product)};
        const QString where = QStringLiteral("POID = ? AND ProductID = ?");
        EXPECT_FLOAT_EQ(Field(QStringLiteral("Ze18PODetail"), where, QStringLiteral("QtyBackOrder"), key).ToSingle(), l.backOrder) << l.po << l.product;
        EXPECT_FLOAT_EQ(Field(QStringLiteral("Ze18PODetail"), where, QStringLiteral("QtyReceived"), key).ToSingle(), l.received) << l.po << l.product;
    }
    // Reopening takes the closed order from status 99 to 10.
    EXPECT_EQ(Field(QStringLiteral("Ze18POHeader"), QStringLiteral("POID = ?"), QStringLiteral("Status"), {QStringLiteral("PO2")}).ToLong(), 10);
    EXPECT_TRUE(History().contains(QStringLiteral("User has opened Purchase Order PO1")));

    // Open already: nothing changes, no history line.
    clock.Advance(3600 * 1000);
    const int lines_before = History().size();
    EXPECT_TRUE(OpenPurchaseOrder(QStringLiteral("PO1")));
    EXPECT_EQ(History().size(), lines_before);
    // The clock has moved on an hour, so a second stamping would read 9:15; 8:15 shows that the
    // first opening's time was kept.
    EXPECT_EQ(Field(QStringLiteral("Ze18POHeader"), QStringLiteral("POID = ?"), QStringLiteral("DatePrinted"), {QStringLiteral("PO1")}).ToDate(),
              QDateTime(QDate(2024, 3, 3), QTime(8, 15, 0)));
    EXPECT_FALSE(wsMain->InTransaction());

    prompts.ExpectMsgBox(QStringLiteral("Error"), QStringLiteral("Unable to open the requested Purchase Order PO9 - Row not found"));
    EXPECT_FALSE(OpenPurchaseOrder(QStringLiteral("PO9")));
}

// Closing a bill and ordering a purchase order on a database another workstation holds: nothing
// changes, the log keeps the routine's line, and the box says what could not be done.
TEST_F(LedgerTest, CloseAndOrderOnALockedDatabaseSayWhatCouldNotBeDone)
{
    AddROHeader(QStringLiteral("1"), 0);
    AddPOHeader(QStringLiteral("PO1"), 0);
    // The shown and logged texts stop where the database's own error text begins, so they are
    // compared as fragments. CloseRepairOrder returns a bill number, which its lambda turns into
    // success or failure to match OpenPurchaseOrder.
    const struct {
        const char *name;
        std::function<bool()> run;
        const char *title, *shown, *logged;
    } cases[] = {
        {"close", [] { return CloseRepairOrder(QStringLiteral("1"), 0, false) > 0; }, "Close Error",
         "Unable to close Repair Order 1 - Bill ID: 0 - ", "Error in CloseRepairOrder - 1 - Bill ID: 0.  "},
        {"order", [] { return OpenPurchaseOrder(QStringLiteral("PO1")); }, "open Error",
         "Unable to order Purchase Order PO1 - ", "Error in OpenPurchaseOrder - PO1  -  "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ResetDBErrorHandler();
        test::OtherProcess other(database.Path());
        // BEGIN IMMEDIATE takes SQLite's write lock at once, without changing a row, so the
        // routine under test fails on the lock and not on its data.
        ASSERT_EQ(other.Run("BEGIN IMMEDIATE"), SQLITE_OK);
        prompts.ExpectMsgBox(QString::fromLatin1(c.title), QString::fromLatin1(c.shown), vb::vbOK, Match::Contains);
        EXPECT_FALSE(c.run());
        prompts.Verify();
        const QString shown = prompts.History().back().text;
        EXPECT_TRUE(shown.startsWith(QString::fromLatin1(c.shown)) && shown.contains(QStringLiteral("locked")))
            << shown.toStdString();
        // The routine's name belongs in the log only; the user's box carries the plain sentence
        // and the reason.
        EXPECT_FALSE(shown.contains(QStringLiteral("Error in "))) << shown.toStdString();
        EXPECT_TRUE(Errors().filter(QString::fromLatin1(c.logged)).size() == 1) << Errors().join('\n').toStdString();
        // Releases the write lock before the next case takes its own.
        other.Run("ROLLBACK");
    }
    // Both documents must still be as added, the bill under number 0 and the purchase order at
    // status 0.
    EXPECT_EQ(Field(QStringLiteral("Ze18ROHeader"), QStringLiteral("ROID = '1'"), QStringLiteral("BillID"), {}).ToLong(), 0);
    EXPECT_EQ(Field(QStringLiteral("Ze18POHeader"), QStringLiteral("POID = 'PO1'"), QStringLiteral("Status"), {}).ToLong(), 0);
}

} // namespace
} // namespace tb
