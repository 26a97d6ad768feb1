// The adjustment routines: what each booking does to the product and what row it writes.
#include "ledger/zModAdjustment.h"
#include "LedgerFixture.h"
#include "core/Transaction.h"

#include <functional>

namespace tb {
namespace {

using test::LedgerRow;
using test::LedgerTest;
using vb::Currency;

// One table row: the product's stock and pack size before the booking, the call to make, and the
// adjustment row it must leave. The booking is held as a callable because it has to run after the
// test body has added the product, not while the table is being built.
struct Movement {
    const char *name;
    // A variant rather than a number so that a case can start from Null stock, which the routines
    // count as 0: using 3 from Null books oldQty 0 and newQty -3.
    vb::Variant onHand;
    vb::Variant reorderQty;
    std::function<bool()> book;
    int32_t type;
    // The sign of adjQty depends on the type. A usage row holds the amount used, so newQty is
    // oldQty minus adjQty (10 - 2.5 = 7.5); in the other cases here it is oldQty plus adjQty (5 +
    // 24 = 29).
    float adjQty, oldQty, newQty;
};

class StockMovementTest : public test::LedgerTest, public ::testing::WithParamInterface<Movement> {};

TEST_P(StockMovementTest, ChangesOnHandAndBooksTheSignedRow)
{
    const Movement &m = GetParam();
    AddProduct(QStringLiteral("P1"), m.onHand, 1.25, 2.5, m.reorderQty);
    ASSERT_TRUE(m.book());
    const auto rows = Rows();
    // Fatal on purpose: the checks below index rows[0], which does not exist if nothing was
    // booked.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].type, m.type);
    EXPECT_FLOAT_EQ(rows[0].adjQty, m.adjQty);
    EXPECT_FLOAT_EQ(rows[0].oldQty, m.oldQty);
    EXPECT_FLOAT_EQ(rows[0].newQty, m.newQty);
    // The product is held to the same newQty as the row, so a routine that updates one and not the
    // other fails here.
    EXPECT_FLOAT_EQ(OnHand(QStringLiteral("P1")), m.newQty);
    EXPECT_TRUE(Errors().isEmpty());
}

// At namespace scope, so the captureless lambdas in the tables below can use it.
const QString P1 = QStringLiteral("P1");
// Only the quantity varies; the fixed order number, bill, prices and location are read back column
// by column in a later test.
bool Usage(float q) { return CreateROUsageAdjustment(P1, q, QStringLiteral("1001"), 58, Currency::FromInt(1), Currency::FromInt(2), QStringLiteral("Hood"), QString()); }
// The quantity counts packs and unit is the pack size, so 2 packs of 12 add 24. A unit below 1, be
// it zero, negative or a fraction, counts as 1.
bool Receipt(float q, float unit) { return CreatePOReceiptAdjustment(P1, q, unit, QStringLiteral("PO7"), QStringLiteral("ACME"), Currency::FromInt(1), Currency::FromInt(2), QString()); }
// Takes no price or pack size: both come from the product. The sign of the quantity is dropped and
// stock always goes down, so with a pack of 4 both 3 and -3 book -12 and leave 8 of 20.
bool Return(float q) { return CreateReturnToVendorAdjustment(P1, q, QStringLiteral("ACME"), QStringLiteral("damaged")); }

// The return cases differ from the receipt cases on small packs: a pack of zero or Null counts as
// 1, but 0.5 is used as it stands, so returning 3 books -1.5. Replacing a count books the
// difference, and still writes a row when that is 0. The closing lambda turns each name into part
// of the test name, so names must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, StockMovementTest, ::testing::Values(
    Movement{"usage", 10.0, vb::Null, [] { return Usage(2.5f); }, adjROUsage, 2.5f, 10, 7.5f},
    Movement{"negative_usage_raises_stock", 10.0, vb::Null, [] { return Usage(-1); }, adjROUsage, -1, 10, 11},
    Movement{"usage_on_null_stock", vb::Null, vb::Null, [] { return Usage(3); }, adjROUsage, 3, 0, -3},
    Movement{"receipt_of_packs", 5.0, vb::Null, [] { return Receipt(2, 12); }, adjPOReceipt, 24, 5, 29},
    Movement{"receipt_unit_zero", 5.0, vb::Null, [] { return Receipt(2, 0); }, adjPOReceipt, 2, 5, 7},
    Movement{"receipt_unit_negative", 5.0, vb::Null, [] { return Receipt(2, -5); }, adjPOReceipt, 2, 5, 7},
    Movement{"receipt_unit_fraction", 5.0, vb::Null, [] { return Receipt(2, 0.5f); }, adjPOReceipt, 2, 5, 7},
    Movement{"receipt_taken_back", 5.0, vb::Null, [] { return Receipt(-1, 3); }, adjPOReceipt, -3, 5, 2},
    Movement{"return_positive", 20.0, 4.0, [] { return Return(3); }, adjPOReceipt, -12, 20, 8},
    Movement{"return_negative", 20.0, 4.0, [] { return Return(-3); }, adjPOReceipt, -12, 20, 8},
    Movement{"return_pack_zero", 20.0, 0.0, [] { return Return(3); }, adjPOReceipt, -3, 20, 17},
    Movement{"return_pack_null", 20.0, vb::Null, [] { return Return(3); }, adjPOReceipt, -3, 20, 17},
    Movement{"return_pack_half", 20.0, 0.5, [] { return Return(3); }, adjPOReceipt, -1.5f, 20, 18.5f},
    Movement{"change_down_below_zero", 2.0, vb::Null, [] { return CreateOnHandQtyAdjustmentChange(P1, -4, QString()); }, adjPhysicalInventory, -4, 2, -2},
    Movement{"replace_null_stock", vb::Null, vb::Null, [] { return CreateOnHandQtyAdjustmentReplace(P1, 5, QString()); }, adjPhysicalInventory, 5, 0, 5},
    Movement{"replace_same_count", 6.0, vb::Null, [] { return CreateOnHandQtyAdjustmentReplace(P1, 6, QString()); }, adjPhysicalInventory, 0, 6, 6}),
    [](const auto &tc) { return std::string(tc.param.name); });

TEST_F(LedgerTest, EachTypeFillsItsColumnsAndNoTextColumnIsNull)
{
    // Cost 1.5 and list 3 differ from the 1 and 2 that the helpers pass, so a row shows whether
    // its prices came from the product or from the caller.
    AddProduct(QStringLiteral("P1"), 10.0, 1.5, 3.0);
    // The routines read the technician from this variable and not from an argument, so it must be
    // set before the first booking.
    strCurrentTechID = QStringLiteral("T01");
    ASSERT_TRUE(Usage(1));
    ASSERT_TRUE(Receipt(1, 1));
    ASSERT_TRUE(Return(1));                       // same type as the receipt: a later second
    ASSERT_TRUE(CreateNewProductAdjustment(QStringLiteral("P2"), Currency::FromInt(4), Currency::FromInt(8), 0, QStringLiteral("ACME"), QString()));
    ASSERT_TRUE(CreateMonthlyOnHandAdjustment(P1, Currency::FromInt(1), Currency::FromInt(2), 10, QString()));
    ASSERT_TRUE(CreateCostAdjustment(P1, Currency::FromDouble(1.75), QString(), false));
    ASSERT_TRUE(CreateListAdjustment(P1, Currency::FromDouble(3.25), QString(), false));

    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 7u);
    // Finds a row by content, not position. The quantity is part of the key because the receipt
    // and the return share type and product and differ only in +1 and -1. Comparing floats exactly
    // is fine for these whole numbers.
    auto of = [&](int32_t type, const QString &pid, float adjQty) -> const LedgerRow & {
        for (const auto &r : rows)
            if (r.type == type && r.productID == pid && r.adjQty == adjQty) return r;
        // A fatal assertion cannot be used in a lambda that returns a value, so the failure is
        // recorded and some row is still returned; rows[0] exists because the size was asserted
        // above.
        ADD_FAILURE() << "no row of type " << type;
        return rows[0];
    };
    const LedgerRow &usage = of(adjROUsage, P1, 1);
    EXPECT_EQ(usage.roID, QStringLiteral("1001"));
    EXPECT_EQ(usage.roBillID, 58);
    EXPECT_EQ(usage.useLocationID, QStringLiteral("Hood"));
    // Qt treats a null and an empty string as equal, so this cannot tell them apart; the
    // anyTextNull check at the end does that.
    EXPECT_EQ(usage.poID, QString(""));
    EXPECT_EQ(usage.vendorID, QString(""));
    EXPECT_EQ(usage.cost, 1.0);

    const LedgerRow &receipt = of(adjPOReceipt, P1, 1);
    EXPECT_EQ(receipt.poID, QStringLiteral("PO7"));
    EXPECT_EQ(receipt.vendorID, QStringLiteral("ACME"));
    EXPECT_EQ(receipt.roBillID, 0);
    EXPECT_EQ(receipt.list, 2.0);

    const LedgerRow &ret = of(adjPOReceipt, P1, -1);
    EXPECT_EQ(ret.poID, QString(""));
    EXPECT_EQ(ret.cost, 1.5);                     // the product's own prices
    EXPECT_EQ(ret.list, 3.0);
    EXPECT_EQ(ret.comment, QStringLiteral("damaged"));
    EXPECT_EQ(receipt.adjDate.secsTo(ret.adjDate), 1);     // the next free second

    const LedgerRow &added = of(adjNewProduct, QStringLiteral("P2"), 0);
    EXPECT_EQ(added.vendorID, QStringLiteral("ACME"));
    EXPECT_EQ(added.cost, 4.0);

    const LedgerRow &cost = of(adjCostChange, P1, 0);
    EXPECT_EQ(cost.cost, 1.75);
    // A price row fills only the price it is about and leaves the other at 0.
    EXPECT_EQ(cost.list, 0.0);
    const LedgerRow &list = of(adjListPriceChange, P1, 0);
    EXPECT_EQ(list.cost, 0.0);
    EXPECT_EQ(list.list, 3.25);

    for (const auto &r : rows) {
        EXPECT_FALSE(r.anyTextNull) << "type " << r.type;
        // The monthly row is the one type here that is booked without a technician.
        EXPECT_EQ(r.techID, r.type == adjMonthlyOnHand ? QString("") : QStringLiteral("T01")) << "type " << r.type;
        // Stamps are whole seconds, which the search for the next free second relies on.
        EXPECT_EQ(r.adjDate.time().msec(), 0);
    }
    // The price rows leave the product alone when not asked to change it.
    EXPECT_EQ(GetDBField(QStringLiteral("Ze18Product"), QStringLiteral("ProductID = ?"), QStringLiteral("Cost"), {P1}).ToDouble(), 1.5);
}

// These five work from the product's stored stock, so without a product they return false, write
// no row and show no message box, leaving just the log line.
TEST_F(LedgerTest, MissingProductStopsTheStockRoutinesWithOneErrorLine)
{
    const struct { const char *routine; std::function<bool()> book; } cases[] = {
        {"CreateOnHandQtyAdjustmentChange", [] { return CreateOnHandQtyAdjustmentChange(QStringLiteral("NOPE"), 1, QString()); }},
        {"CreateOnHandQtyAdjustmentReplace", [] { return CreateOnHandQtyAdjustmentReplace(QStringLiteral("NOPE"), 1, QString()); }},
        {"CreateROUsageAdjustment", [] { return CreateROUsageAdjustment(QStringLiteral("NOPE"), 1, QStringLiteral("R"), 1, {}, {}, QString(), QString()); }},
        {"CreatePOReceiptAdjustment", [] { return CreatePOReceiptAdjustment(QStringLiteral("NOPE"), 1, 1, QStringLiteral("P"), QString(), {}, {}, QString()); }},
        {"CreateReturnToVendorAdjustment", [] { return CreateReturnToVendorAdjustment(QStringLiteral("NOPE"), 1, QString(), QString()); }},
    };
    for (const auto &c : cases) {
        // Cleared for each routine because the comparison below is with the whole list, so a
        // leftover or second line would fail it.
        log.Errors.clear();
        EXPECT_FALSE(c.book()) << c.routine;
        EXPECT_EQ(Errors(), QStringList{QStringLiteral("Error in ") + QString::fromLatin1(c.routine)
                                        + QStringLiteral(" - Product ID NOPE not found in the database")});
    }
    EXPECT_TRUE(Rows().empty());
    EXPECT_TRUE(prompts.History().empty());
}

// Here the caller supplies the figures, so the row can be written without a product and the call
// still returns true.
TEST_F(LedgerTest, MissingProductIsLoggedButStillBookedWhereTheRowStandsAlone)
{
    EXPECT_TRUE(CreateOnHandQtyAdjustment(QStringLiteral("NOPE"), 2, 5, QString(), true));
    EXPECT_TRUE(CreateListAdjustment(QStringLiteral("NOPE"), Currency::FromInt(9), QString(), true));
    EXPECT_TRUE(CreateCostAdjustment(QStringLiteral("NOPE"), Currency::FromInt(9), QString(), false));   // never looks
    // Three bookings but two lines: the cost booking was told not to update the product, so it has
    // no reason to look for it.
    EXPECT_EQ(Errors(), (QStringList{
        QStringLiteral("Error in CreateOnHandQtyAdjustment - Product ID NOPE not found in the database"),
        QStringLiteral("Error in CreateListAdjustment - Product ID NOPE not found in the database")}));
    const auto rows = Rows(QStringLiteral("AdjType = 4"));
    ASSERT_EQ(rows.size(), 1u);
    // With no product to take prices from, the cost stays 0, while the quantity is still worked
    // out from the arguments as 5 - 2 = 3.
    EXPECT_EQ(rows[0].cost, 0.0);
    EXPECT_FLOAT_EQ(rows[0].adjQty, 3);
    EXPECT_EQ(Rows().size(), 3u);
}

TEST_F(LedgerTest, UpdateFlagDecidesWhetherTheProductChanges)
{
    AddProduct(QStringLiteral("P1"), 4.0, 1.0, 2.0);
    // Both calls book a row from 4 to 9; only the flag differs, so the change in stock after the
    // second call is due to it alone.
    ASSERT_TRUE(CreateOnHandQtyAdjustment(P1, 4, 9, QString(), false));
    EXPECT_FLOAT_EQ(OnHand(P1), 4);
    ASSERT_TRUE(CreateOnHandQtyAdjustment(P1, 4, 9, QString(), true));
    EXPECT_FLOAT_EQ(OnHand(P1), 9);
    ASSERT_TRUE(CreateCostAdjustment(P1, Currency::FromDouble(1.1), QString(), true));
    ASSERT_TRUE(CreateListAdjustment(P1, Currency::FromDouble(2.2), QString(), true));
    dao::Recordset rs = database.Db().OpenRecordset(QStringLiteral("SELECT Cost, ListCost, DateUpdated FROM Ze18Product"));
    // An exact comparison: a price that had passed through a float would come back as about
    // 1.10000002 and fail.
    EXPECT_EQ(rs("Cost").Value().ToDouble(), 1.1);
    EXPECT_EQ(rs("ListCost").Value().ToDouble(), 2.2);
    // Changing prices through these routines does not stamp the product's update date.
    EXPECT_TRUE(rs("DateUpdated").Value().IsNull());
    const auto rows = Rows(QStringLiteral("AdjType = 4"));
    ASSERT_EQ(rows.size(), 2u);
    // Both rows were booked before the prices went to 1.1 and 2.2, and they keep the old ones, so
    // a row holds a copy.
    EXPECT_EQ(rows[0].cost, 1.0);       // the product's prices at booking time
    EXPECT_EQ(rows[1].list, 2.0);
}

TEST_F(LedgerTest, SecondBookingInTheSameSecondTakesTheNextFreeSecondWithoutWaiting)
{
    AddProduct(QStringLiteral("P1"), 10.0);
    // The test clock moves only when told to, so all the bookings before the Advance call fall in
    // this one second.
    const QDateTime start = clock.Now();
    ASSERT_TRUE(CreateOnHandQtyAdjustmentReplace(P1, 7, QString()));
    ASSERT_TRUE(CreateOnHandQtyAdjustmentReplace(P1, 3, QString()));
    ASSERT_TRUE(CreateOnHandQtyAdjustmentChange(P1, 2, QString()));
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].adjDate, start);
    EXPECT_EQ(rows[1].adjDate, start.addSecs(1));      // the stamp runs ahead of the clock
    EXPECT_EQ(rows[2].adjDate, start.addSecs(2));
    EXPECT_EQ(clock.Now(), start);
    EXPECT_EQ(clock.Sleeps(), 0) << "no wait while the booking holds the write lock";
    // Stock runs 10, 7, 3, 5: each booking starts from what the one before left, so the second row
    // goes from 7 to 3 and books -4.
    EXPECT_FLOAT_EQ(rows[1].oldQty, rows[0].newQty);
    EXPECT_FLOAT_EQ(rows[1].adjQty, -4);
    EXPECT_FLOAT_EQ(OnHand(P1), 5);
    // Another type in the same second keeps the second.
    ASSERT_TRUE(CreateCostAdjustment(P1, Currency::FromInt(1), QString(), false));
    EXPECT_EQ(Rows(QStringLiteral("AdjType = 2"))[0].adjDate, start);
    // Once the clock has passed the stamps, the clock's own second is used again.
    clock.Advance(10000);
    // Ten seconds on, the clock is past the last stamp of start + 2, so no shift is needed.
    ASSERT_TRUE(CreateOnHandQtyAdjustmentChange(P1, 1, QString()));
    EXPECT_EQ(Rows().back().adjDate, start.addSecs(10));
}

TEST_F(LedgerTest, FailedRowLeavesTheProductUnchanged)
{
    AddProduct(QStringLiteral("P1"), 10.0);
    AddProduct(QStringLiteral("P2"), 10.0);
    // Matched on the start of the message only, since the rest of the text is not fixed here. It
    // must be registered before the box appears.
    prompts.ExpectMsgBox(QStringLiteral("Internal Error"), QStringLiteral("Error in CreateROUsageAdjustment - "), vb::vbOK,
                         test::Match::Contains);
    {
        // An outer transaction around both bookings, to show that a failure inside undoes the
        // failed booking alone.
        Transaction caller(QStringLiteral("test"));
        ASSERT_TRUE(Usage(1));
        // This value stays set to the end of the test, so it also makes the later booking outside
        // a transaction fail.
        strCurrentTechID = QStringLiteral("TOO-LONG-TECH");     // beyond TechID's 10 characters: the insert fails
        EXPECT_FALSE(CreateROUsageAdjustment(QStringLiteral("P2"), 4, QStringLiteral("1001"), 58, {}, {}, QString(), QString()));
        EXPECT_EQ(prompts.History().size(), 0u) << "no message box while the caller's transaction holds the lock";
        // The commit must still work after the inner failure, or the first booking would be lost
        // with the second.
        caller.Commit();
    }
    EXPECT_EQ(prompts.History().size(), 1u) << "the box is shown once the caller's transaction has ended";
    EXPECT_FLOAT_EQ(OnHand(P1), 9);        // the caller's earlier booking stands
    // A usage of 4 would have left 6; still 10 means the stock change was undone together with the
    // failed row.
    EXPECT_FLOAT_EQ(OnHand(QStringLiteral("P2")), 10);
    EXPECT_EQ(Rows().size(), 1u);

    // Outside any transaction the booking is just as whole.
    prompts.ExpectMsgBox(QStringLiteral("Internal Error"), QStringLiteral("Error in CreateOnHandQtyAdjustmentChange - "),
                         vb::vbOK, test::Match::Contains);
    ResetDBErrorHandler();
    EXPECT_FALSE(CreateOnHandQtyAdjustmentChange(QStringLiteral("P2"), 5, QString()));
    EXPECT_FLOAT_EQ(OnHand(QStringLiteral("P2")), 10);
    // The failed booking must also close the transaction it opened itself, or later work would run
    // inside it.
    EXPECT_FALSE(wsMain->InTransaction());
}

} // namespace
} // namespace tb

namespace tb {
namespace {

// Fractional bookings of every kind: after each one the product's stored on-hand is the very value
// the row stored as NewQty, and the signed sum of the rows (usage taking stock away) is the
// on-hand change to the hundredth.
TEST_F(LedgerTest, OnHandAndTheLedgerStayEqualThroughFractionalBookings)
{
    AddProduct(P1, 46.0, 1.25, 2.5, 12.0);
    // Order matters, as each step starts from the stock the last one left: 46 + 28.2 = 74.2, -
    // 0.35 = 73.85, + 0.1 = 73.95, - 1.8 = 72.15, + 1.1 = 73.25, replaced by 70.33, - 3.3 = 67.03,
    // - 0.6 = 66.43.
    const std::function<bool()> steps[] = {
        [] { return Receipt(2.35f, 12); },                       // 28.2 (the float product is 28.1999989)
        [] { return Usage(0.35f); },
        [] { return CreateOnHandQtyAdjustmentChange(P1, 0.1f, QString()); },
        [] { return Return(0.15f); },                            // 0.15 x 12 = 1.8
        [] { return Receipt(1.1f, 0.7f); },                      // a unit size below 1 counts as 1
        [] { return CreateOnHandQtyAdjustmentReplace(P1, 70.33f, QString()); },
        [] { return Usage(3.3f); },
        [] { return Receipt(-0.05f, 12); },
    };
    for (const auto &step : steps) {
        ASSERT_TRUE(step());
        // Takes the latest row by rowid, not by date, because stamps may run ahead of the clock
        // and so do not give the booking order across types. Type 5 is usage, stored as a positive
        // amount, so the sum turns its sign.
        dao::Recordset rs = database.Db().OpenRecordset(
            "SELECT p.OnHandQty, (SELECT NewQty FROM Ze18Adjustment WHERE ProductID = p.ProductID ORDER BY rowid DESC "
            "LIMIT 1), (SELECT ROUND(SUM(CASE AdjType WHEN 5 THEN -AdjQty ELSE AdjQty END), 2) FROM "
            "Ze18Adjustment WHERE ProductID = p.ProductID), ROUND(p.OnHandQty - 46, 2) FROM Ze18Product AS p "
            "WHERE p.ProductID = ?",
            {P1});
        ASSERT_FALSE(rs.EOF());
        // Compared as exact doubles with no rounding, so both columns must be given the same
        // value; the sums on the next line are rounded to hundredths because adding fractions
        // leaves small remainders.
        EXPECT_EQ(rs.Fields(0).Value().ToDouble(), rs.Fields(1).Value().ToDouble()) << "on-hand and NewQty";
        EXPECT_EQ(rs.Fields(2).Value().ToDouble(), rs.Fields(3).Value().ToDouble()) << "rows and the on-hand change";
    }
    // A fixed end value, since the loop only compares stored figures with each other and would
    // miss an error common to both.
    EXPECT_FLOAT_EQ(OnHand(P1), 66.43f);
    const auto rows = Rows();
    EXPECT_FLOAT_EQ(rows[0].adjQty, 28.2f);
    EXPECT_FLOAT_EQ(rows[0].newQty, 74.2f);
    EXPECT_TRUE(Errors().isEmpty());
}

} // namespace
} // namespace tb
