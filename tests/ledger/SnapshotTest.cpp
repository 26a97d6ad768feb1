// The monthly on-hand snapshot and the period lookups of the monthly summaries.
#include "ledger/ModMonthlySnapshot.h"
#include "ledger/zModAdjustment.h"
#include "LedgerFixture.h"

#include <functional>
#include <map>

namespace tb {
namespace {

using test::LedgerTest;
using vb::Currency;

// Checks that MonthlyOnHandSnapshot writes one type 7 row per active product and month, all of
// them or none, and that GetMonthStartOnHand and GetAdjustmentSums turn adjustment rows back into
// a month's figures. SetUp supplies three active products, one with Null stock, and an inactive
// one. Where the month matters, a test sets the fixture's clock before it books or takes the
// snapshot, because the clock decides which month is meant. The tests declared on LedgerTest
// itself start without these products and add their own.
class SnapshotTest : public LedgerTest {
protected:
    void SetUp() override
    {
        LedgerTest::SetUp();
        AddProduct(QStringLiteral("P1"), 10.0, 1.5, 3.0);
        AddProduct(QStringLiteral("P2"), vb::Null, vb::Null, vb::Null);
        AddProduct(QStringLiteral("P3"), 4.0);
        AddProduct(QStringLiteral("OLD"), 9.0, 1.0, 2.0, vb::Null, 99);   // inactive
    }
    void Stamp7(const QString &id, const QDateTime &when)
    {
        // Writes the type 7 row directly instead of through the ledger's routines, so it can carry
        // any date. Its quantity and cost of 1 play no part in the check, which only counts rows.
        Exec(QStringLiteral("INSERT INTO Ze18Adjustment (AdjType, ProductID, AdjDate, AdjQty, Cost) VALUES (7, ?, ?, 1, 1)"),
             {id, when});
    }
};

TEST_F(SnapshotTest, OncePerMonthForEveryActiveProduct)
{
    // With a current technician set, the empty techID expected below shows that snapshot rows do
    // not take it over.
    strCurrentTechID = QStringLiteral("T01");
    MonthlyOnHandSnapshot();
    const auto rows = Rows();
    // Three rows because OLD is inactive. The assert also has to stop the test before rows[0] and
    // rows[1] are read from a shorter list.
    ASSERT_EQ(rows.size(), 3u);
    QStringList ids;
    for (const auto &r : rows) {
        ids << r.productID;
        EXPECT_EQ(r.type, adjMonthlyOnHand);
        EXPECT_EQ(r.techID, QString(""));
        // A snapshot row records a level and moves no stock: the quantity, the old on-hand and the
        // new on-hand are all the same number.
        EXPECT_FLOAT_EQ(r.adjQty, r.newQty);
        EXPECT_FLOAT_EQ(r.oldQty, r.newQty);
        EXPECT_EQ(r.adjDate.date(), QDate(2024, 3, 3));
    }
    EXPECT_EQ(ids, (QStringList{QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3")}));
    EXPECT_EQ(rows[0].cost, 1.5);
    EXPECT_FLOAT_EQ(rows[0].newQty, 10);
    EXPECT_FLOAT_EQ(rows[1].newQty, 0);          // null stock counts 0
    EXPECT_EQ(History().count(QStringLiteral("Monthly on-hand inventory adjustments created")), 1);

    // Still March, so the second call must find the month done and add nothing.
    clock.Set(QDateTime(QDate(2024, 3, 20), QTime(9, 0, 0)));
    MonthlyOnHandSnapshot();
    EXPECT_EQ(Rows().size(), 3u);
    EXPECT_FALSE(wsMain->InTransaction());
}

TEST_F(SnapshotTest, PeriodBoundsBelongToTheirMonth)
{
    // The clock stands at the first second of April, and the period runs from there to 23:59:59 on
    // the 30th, both ends included. The cases lie on each bound and one second outside it.
    const struct { QDateTime existing; bool writes; } cases[] = {
        {QDateTime(QDate(2024, 4, 1), QTime(0, 0, 0)), false},     // already April's
        {QDateTime(QDate(2024, 3, 31), QTime(23, 59, 59)), true},  // March's, not April's
        {QDateTime(QDate(2024, 4, 30), QTime(23, 59, 59)), false},
        {QDateTime(QDate(2024, 5, 1), QTime(0, 0, 0)), true},
    };
    for (const auto &c : cases) {
        Exec(QStringLiteral("DELETE FROM Ze18Adjustment"));
        Stamp7(QStringLiteral("OLD"), c.existing);   // any product's row counts for the month
        clock.Set(QDateTime(QDate(2024, 4, 1), QTime(0, 0, 0)));
        MonthlyOnHandSnapshot();
        // The stamped row plus one for each of the three active products makes 4. If the month is
        // already covered, only the stamped row is there.
        EXPECT_EQ(Rows().size(), c.writes ? 4u : 1u) << c.existing.toString().toStdString();
    }
}

TEST_F(SnapshotTest, FailureHalfWayLeavesNoRowAtAll)
{
    // The third booking is refused by the database.
    Exec(QStringLiteral("CREATE TRIGGER refuse_p3 BEFORE INSERT ON Ze18Adjustment WHEN NEW.ProductID = 'P3' "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    prompts.ExpectMsgBox(QStringLiteral("Internal Error"), QStringLiteral("Error in CreateMonthlyOnHandAdjustment - "),
                         vb::vbOK, test::Match::Contains);
    MonthlyOnHandSnapshot();
    // P3 is refused after P1 and P2 were booked, so an empty table means their rows were rolled
    // back too. A row left behind would count for the month and keep the next call from writing
    // the rest.
    EXPECT_TRUE(Rows().empty());
    EXPECT_FALSE(History().contains(QStringLiteral("Monthly on-hand inventory adjustments created")));
    EXPECT_FALSE(wsMain->InTransaction());

    // The next call tries again from the start.
    Exec(QStringLiteral("DROP TRIGGER refuse_p3"));
    ResetDBErrorHandler();
    MonthlyOnHandSnapshot();
    EXPECT_EQ(Rows().size(), 3u);
}

// Bookings of the new month made before its first start (a station left running over midnight, a
// handheld sync, an early shift): the snapshot still holds each product's on-hand at midnight, so
// the month's summary (start, less usage, plus receipts and counts) ends at the on-hand. Without
// such bookings the snapshot rows are the on-hand when taken, as they always were; bookings dated
// in the month before count only in that month.
TEST_F(SnapshotTest, ItHoldsTheOnHandAtTheStartOfTheMonth)
{
    const QDateTime midnight(QDate(2024, 3, 1), QTime(0, 0, 0));
    const QDateTime monthEnd(QDate(2024, 3, 31), QTime(23, 59, 59));
    // Sets the clock to a number of seconds from the start of 1 March. Negative numbers fall in
    // the month before: -1 is 29 February 2024, 23:59:59.
    auto at = [&](int secs) { clock.Set(midnight.addSecs(secs)); };
    struct Booking {
        int secs;   // from midnight
        std::function<bool()> book;
    };
    // Booked in both passes. They take P1 from 10 to 8 and P3 from 4 to 5, which are the levels at
    // midnight.
    const Booking lastMonth[] = {
        {-30, [] { return CreateROUsageAdjustment("P1", 2, "R0", 1, Currency::FromDouble(1.5), {}, "Hood", ""); }},
        {-1, [] { return CreatePOReceiptAdjustment("P3", 1, 1, "PO0", "ACME", Currency::FromInt(4), {}, ""); }},
    };
    // Usage, a receipt and a count just after midnight, one of them under another spelling of the ID.
    const Booking beforeTheStart[] = {
        {8, [] { return CreateROUsageAdjustment("P1", 3, "R7", 2, Currency::FromDouble(1.5), {}, "Hood", ""); }},
        {9, [] { return CreatePOReceiptAdjustment("P2", 6, 1, "PO1", "ACME", Currency::FromInt(2), {}, ""); }},
        {10, [] { return CreateOnHandQtyAdjustmentReplace("p3", 1, "counted"); }},
        {11, [] { return CreateReturnToVendorAdjustment("P3", 1, "ACME", ""); }},
    };
    const Booking afterTheSnapshot[] = {
        {3600, [] { return CreateROUsageAdjustment("P1", 1, "R8", 3, Currency::FromDouble(1.5), {}, "Hood", ""); }},
        {7200, [] { return CreateOnHandQtyAdjustmentReplace("P2", 20, ""); }},
    };
    for (const bool early : {false, true}) {
        SCOPED_TRACE(early ? "bookings before the first start" : "nothing booked before the first start");
        Exec(QStringLiteral("DELETE FROM Ze18Adjustment"));
        // The bookings of one pass change the stock, so each pass has to set it back to the same
        // start.
        Exec(QStringLiteral("UPDATE Ze18Product SET OnHandQty = CASE ProductID WHEN 'P1' THEN 10 WHEN 'P3' THEN 4 "
                            "ELSE NULL END"));
        for (const Booking &b : lastMonth) {
            at(b.secs);
            ASSERT_TRUE(b.book());
        }
        // Read before the early bookings, because this is the level the snapshot must give even
        // when stock has moved since. P1 stands at 8 here, and the early usage of 3 leaves it at 5
        // when the snapshot is taken.
        const std::map<QString, float> atMidnight = {{"P1", OnHand("P1")}, {"P2", OnHand("P2")}, {"P3", OnHand("P3")}};
        if (early)
            for (const Booking &b : beforeTheStart) {
                at(b.secs);
                ASSERT_TRUE(b.book());
            }
        const std::map<QString, float> whenTaken = {{"P1", OnHand("P1")}, {"P2", OnHand("P2")}, {"P3", OnHand("P3")}};
        // Later than the last early booking, at second 11, so the snapshot has all of them to look
        // past.
        at(26);
        MonthlyOnHandSnapshot();
        const auto snapshot = Rows(QStringLiteral("AdjType = 7"));
        ASSERT_EQ(snapshot.size(), 3u);
        for (const auto &r : snapshot) {
            SCOPED_TRACE(r.productID.toStdString());
            EXPECT_FLOAT_EQ(r.adjQty, atMidnight.at(r.productID)) << "the on-hand at midnight";
            EXPECT_FLOAT_EQ(r.oldQty, r.adjQty);
            EXPECT_FLOAT_EQ(r.newQty, r.adjQty);
            if (!early) {
                EXPECT_FLOAT_EQ(r.adjQty, whenTaken.at(r.productID)) << "the on-hand when taken, as before";
            }
        }
        for (const Booking &b : afterTheSnapshot) {
            at(b.secs);
            ASSERT_TRUE(b.book());
        }
        // The month's summary line of each product, as the monthly summaries work it out.
        for (const QString id : {"P1", "P2", "P3"}) {
            SCOPED_TRACE(id.toStdString());
            float start = 0, usage = 0, receipts = 0, counts = 0;
            Currency value;
            bool found = false;
            GetMonthStartOnHand(id, midnight, monthEnd, start, value, found);
            ASSERT_TRUE(found);
            GetAdjustmentSums(id, adjROUsage, midnight, monthEnd, usage, value, found);
            GetAdjustmentSums(id, adjPOReceipt, midnight, monthEnd, receipts, value, found);
            GetAdjustmentSums(id, adjPhysicalInventory, midnight, monthEnd, counts, value, found);
            // Usage is summed as a positive quantity and so is subtracted, while receipts and
            // counts carry their own sign. For P3 with early bookings, the start is 5, the count
            // from 5 down to 1 gives -4 and the return gives -1 among the receipts, which ends at
            // 0.
            EXPECT_FLOAT_EQ(-usage + start + receipts + counts, OnHand(id)) << "the ending is the on-hand";
        }
    }
}

TEST_F(LedgerTest, SnapshotWithoutActiveProductsDoesNothing)
{
    AddProduct(QStringLiteral("OLD"), 9.0, 1.0, 2.0, vb::Null, 99);
    MonthlyOnHandSnapshot();
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(clock.Sleeps(), 0);                 // not even the wait
}

TEST_F(LedgerTest, MonthStartAndPeriodSums)
{
    const QDateTime start(QDate(2024, 3, 1), QTime(0, 0, 0));
    const QDateTime end(QDate(2024, 3, 31), QTime(23, 59, 59));
    AddProduct(QStringLiteral("P1"), 12.0, 2.5, 5.0);
    ASSERT_TRUE(CreateMonthlyOnHandAdjustment(QStringLiteral("P1"), Currency::FromDouble(3.3333), {}, 12, QString()));
    ASSERT_TRUE(CreatePOReceiptAdjustment(QStringLiteral("P1"), 10, 1, QStringLiteral("PO1"), QString(), Currency::FromDouble(2.5), {}, QString()));
    ASSERT_TRUE(CreateReturnToVendorAdjustment(QStringLiteral("P1"), 4, QString(), QString()));

    // Starting from -1 and false, the results cannot pass by being left untouched.
    float qty = -1;
    Currency value = Currency::FromInt(-1);
    bool found = false;
    GetMonthStartOnHand(QStringLiteral("P1"), start, end, qty, value, found);
    EXPECT_TRUE(found);
    EXPECT_FLOAT_EQ(qty, 12);
    // 12 times 3.3333, which Currency holds exactly in its four decimals.
    EXPECT_EQ(value, Currency::FromDouble(39.9996));
    // April has no snapshot. The lookup must then overwrite March's 12 and 39.9996 with zeros, not
    // just clear found.
    GetMonthStartOnHand(QStringLiteral("P1"), start.addMonths(1), end.addMonths(1), qty, value, found);
    EXPECT_FALSE(found);
    EXPECT_EQ(qty, 0);
    EXPECT_EQ(value, Currency());

    GetAdjustmentSums(QStringLiteral("P1"), adjPOReceipt, start, end, qty, value, found);
    EXPECT_TRUE(found);
    // The return to the vendor counts against the receipts: 10 less 4 is 6, and 6 at 2.5 is 15.
    EXPECT_FLOAT_EQ(qty, 6);
    EXPECT_EQ(value, Currency::FromInt(15));
    GetAdjustmentSums(QStringLiteral("P1"), adjROUsage, start, end, qty, value, found);
    // Unlike the month start lookup, a sum over no rows still reports found, with zeros, so found
    // does not tell whether anything was booked.
    EXPECT_TRUE(found);
    EXPECT_EQ(qty, 0);
    EXPECT_EQ(value, Currency());
}

} // namespace
} // namespace tb
