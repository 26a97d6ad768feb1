// The one routine that puts a product on a repair order's bill: which stored line a product at a
// usage location joins (no location stored as Null or as empty text being one), what a new line
// holds, what a raised line keeps, and that closed bills are never joined.
#include "LedgerFixture.h"
#include "ledger/ModRepairOrderLines.h"
#include "platform/dao/DaoError.h"

using namespace tb;

namespace {

// Runs AddRepairOrderLine against rows put straight into Ze18RODetail, then reads the table back
// to see whether the product raised a stored line or got one of its own. Line builds the incoming
// product and Stored the row it may meet. Both use RO1 and P1 but differ in name, cost and
// technician, so a value read back shows which side it came from. Stored always writes a quantity
// of 2, and the expected sums rest on that.
class RepairOrderLinesTest : public test::LedgerTest {
protected:
    RepairOrderLine Line(const QString &location, float qty = 1)
    {
        RepairOrderLine line;
        line.ROID = QStringLiteral("RO1");
        line.ProductID = QStringLiteral("P1");
        line.UseLocationID = location;
        line.Qty = qty;
        line.TechID = QStringLiteral("T2");
        line.ProductName = QStringLiteral("Primer");
        line.ProductCost = 4.5;
        line.ProductList = 9.0;
        line.Billable = true;
        line.DateUpdated = sys::Now();
        return line;
    }
    // A stored line of RO1 for P1: its location Null, "" or a code; cost 1.
    void Stored(int32_t detailID, const vb::Variant &location, int32_t billID = 0)
    {
        // The location is bound as a Variant so that Null and empty text reach the column as two
        // different values.
        Exec(QStringLiteral("INSERT INTO Ze18RODetail (RODetailID, BillID, ROID, ProductID, ProductName, ProductCost, TechID, "
                            "UseLocationID, Qty) VALUES (?, ?, 'RO1', 'P1', 'Old name', 1, 'T1', ?, 2)"),
             {detailID, billID, location});
    }
    // Counts the lines of every order and bill, so an unwanted extra line shows wherever it was
    // put.
    int Rows() { return database.Db().OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM Ze18RODetail")).Fields(0).Value().ToLong(); }
    dao::Recordset Detail(const vb::Variant &id)
    {
        return database.Db().OpenRecordset(QStringLiteral("SELECT * FROM Ze18RODetail WHERE RODetailID = ?"), {id});
    }
};

TEST_F(RepairOrderLinesTest, AProductJoinsItsLineAtTheSameLocationNullAndEmptyBeingOne)
{
    const struct {
        vb::Variant stored;
        QString incoming;
        bool merges;
    } cases[] = {
        {vb::Null, QString(), true},
        {vb::Null, QStringLiteral(""), true},
        {vb::Null, QStringLiteral("B1"), false},
        {QStringLiteral(""), QStringLiteral(""), true},
        {QStringLiteral(""), QStringLiteral("B1"), false},
        {QStringLiteral("B1"), QStringLiteral(""), false},
        {QStringLiteral("B1"), QStringLiteral("B1"), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.stored.IsNull() ? QStringLiteral("Null") : QLatin1Char('\'') + c.stored.ToString() + QLatin1Char('\'')).toStdString() +
                     " against '" + c.incoming.toStdString() + "'");
        Exec(QStringLiteral("DELETE FROM Ze18RODetail"));
        Stored(7, c.stored);
        const AddedRepairOrderLine added = AddRepairOrderLine(Line(c.incoming, 3));
        EXPECT_EQ(added.Merged, c.merges);
        if (c.merges) {
            EXPECT_EQ(added.RODetailID.ToLong(), 7);
            EXPECT_EQ(Rows(), 1);
            // The 2 already stored plus the 3 coming in.
            EXPECT_FLOAT_EQ(Detail(7)("Qty").Value().ToSingle(), 5.0f);
            // The editor keeps what the line was made with.
            EXPECT_EQ(Detail(7)("ProductName").Value().ToString(), QStringLiteral("Old name"));
            EXPECT_EQ(Detail(7)("TechID").Value().ToString(), QStringLiteral("T1"));
        } else {
            EXPECT_EQ(added.RODetailID.ToLong(), 8);
            EXPECT_EQ(Rows(), 2);
            dao::Recordset line = Detail(8);
            EXPECT_FLOAT_EQ(line("Qty").Value().ToSingle(), 3.0f);
            EXPECT_EQ(line("ProductName").Value().ToString(), QStringLiteral("Primer"));
            EXPECT_EQ(line("TechID").Value().ToString(), QStringLiteral("T2"));
            // This matters when B1 is stored and the product comes without a location: the new
            // line must hold empty text, not Null.
            EXPECT_FALSE(line("UseLocationID").Value().IsNull());
            EXPECT_EQ(line("UseLocationID").Value().ToString(), c.incoming);
            EXPECT_EQ(line("BillID").Value().ToLong(), 0);
        }
    }
}

TEST_F(RepairOrderLinesTest, ARaisedLineTakesTheHandheldsValuesAndClosedBillsAreNeverJoined)
{
    // Its Null location would match the incoming line, so only its bill number, 4 instead of 0,
    // keeps it from being joined.
    Stored(1, vb::Null, 4);          // the same product on a printed bill of the order
    Stored(2, QStringLiteral(""));
    RepairOrderLine line = Line(QString(), 1.5f);
    // With this flag the stored name and cost give way to the incoming ones; in the test above,
    // without it, the merged line keeps 'Old name'.
    line.RefreshProduct = true;
    const AddedRepairOrderLine added = AddRepairOrderLine(line);
    EXPECT_TRUE(added.Merged);
    EXPECT_EQ(added.RODetailID.ToLong(), 2);
    dao::Recordset raised = Detail(2);
    // 2 stored plus 1.5 incoming. The line on bill 4 must still hold its own 2.
    EXPECT_FLOAT_EQ(raised("Qty").Value().ToSingle(), 3.5f);
    EXPECT_EQ(raised("ProductName").Value().ToString(), QStringLiteral("Primer"));
    EXPECT_DOUBLE_EQ(raised("ProductCost").Value().ToDouble(), 4.5);
    EXPECT_EQ(raised("TechID").Value().ToString(), QStringLiteral("T1"));     // the line's first technician stays
    EXPECT_FLOAT_EQ(Detail(1)("Qty").Value().ToSingle(), 2.0f);
}

TEST_F(RepairOrderLinesTest, AValueTheCallerRefusesWritesNothing)
{
    Stored(1, QStringLiteral("B1"));
    // B1 would raise the stored line and B2 would add a new one, so the refusal is tried on both
    // paths.
    for (const QString &location : {QStringLiteral("B1"), QStringLiteral("B2")}) {
        SCOPED_TRACE(location.toStdString());
        // Hands back each value unchanged except for Qty, where it throws. The error has to reach
        // the caller of AddRepairOrderLine, with neither a new row nor a raised quantity left
        // behind.
        const auto refuseQty = [](const QString &column, const vb::Variant &value) {
            if (column == QLatin1String("Qty")) throw dao::Error(3349, QStringLiteral("Numeric field overflow"));
            return value;
        };
        EXPECT_THROW(AddRepairOrderLine(Line(location), refuseQty), dao::Error);
        EXPECT_EQ(Rows(), 1);
        EXPECT_FLOAT_EQ(Detail(1)("Qty").Value().ToSingle(), 2.0f);
    }
}

} // namespace
