// The monthly on-hand snapshot and the period lookups of the monthly summaries.
#include "ledger/ModMonthlySnapshot.h"
#include "ledger/zModAdjustment.h"
#include "LedgerFixture.h"

namespace tb {
namespace {

using test::LedgerTest;
using vb::Currency;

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
        Exec(QStringLiteral("INSERT INTO Ze18Adjustment (AdjType, ProductID, AdjDate, AdjQty, Cost) VALUES (7, ?, ?, 1, 1)"),
             {id, when});
    }
};

TEST_F(SnapshotTest, OncePerMonthForEveryActiveProduct)
{
    strCurrentTechID = QStringLiteral("T01");
    MonthlyOnHandSnapshot();
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    QStringList ids;
    for (const auto &r : rows) {
        ids << r.productID;
        EXPECT_EQ(r.type, adjMonthlyOnHand);
        EXPECT_EQ(r.techID, QString(""));
        EXPECT_FLOAT_EQ(r.adjQty, r.newQty);
        EXPECT_FLOAT_EQ(r.oldQty, r.newQty);
        EXPECT_EQ(r.adjDate.date(), QDate(2024, 3, 3));
    }
    EXPECT_EQ(ids, (QStringList{QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3")}));
    EXPECT_EQ(rows[0].cost, 1.5);
    EXPECT_FLOAT_EQ(rows[0].newQty, 10);
    EXPECT_FLOAT_EQ(rows[1].newQty, 0);          // null stock counts 0
    EXPECT_EQ(History().count(QStringLiteral("Monthly on-hand inventory adjustments created")), 1);

    clock.Set(QDateTime(QDate(2024, 3, 20), QTime(9, 0, 0)));
    MonthlyOnHandSnapshot();
    EXPECT_EQ(Rows().size(), 3u);
    EXPECT_FALSE(wsMain->InTransaction());
}

TEST_F(SnapshotTest, PeriodBoundsBelongToTheirMonth)
{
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
    EXPECT_TRUE(Rows().empty());
    EXPECT_FALSE(History().contains(QStringLiteral("Monthly on-hand inventory adjustments created")));
    EXPECT_FALSE(wsMain->InTransaction());

    // The next call tries again from the start.
    Exec(QStringLiteral("DROP TRIGGER refuse_p3"));
    ResetDBErrorHandler();
    MonthlyOnHandSnapshot();
    EXPECT_EQ(Rows().size(), 3u);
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

    float qty = -1;
    Currency value = Currency::FromInt(-1);
    bool found = false;
    GetMonthStartOnHand(QStringLiteral("P1"), start, end, qty, value, found);
    EXPECT_TRUE(found);
    EXPECT_FLOAT_EQ(qty, 12);
    EXPECT_EQ(value, Currency::FromDouble(39.9996));
    GetMonthStartOnHand(QStringLiteral("P1"), start.addMonths(1), end.addMonths(1), qty, value, found);
    EXPECT_FALSE(found);
    EXPECT_EQ(qty, 0);
    EXPECT_EQ(value, Currency());

    GetAdjustmentSums(QStringLiteral("P1"), adjPOReceipt, start, end, qty, value, found);
    EXPECT_TRUE(found);
    EXPECT_FLOAT_EQ(qty, 6);
    EXPECT_EQ(value, Currency::FromInt(15));
    GetAdjustmentSums(QStringLiteral("P1"), adjROUsage, start, end, qty, value, found);
    EXPECT_TRUE(found);
    EXPECT_EQ(qty, 0);
    EXPECT_EQ(value, Currency());
}

} // namespace
} // namespace tb
