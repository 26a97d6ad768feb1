// The one writer of a purchase order's rows: what the editor, the automatic order and the
// handheld each store in a header, which line a line joins or makes, and the detail IDs.
#include "LedgerFixture.h"
#include "ledger/ModPurchaseOrders.h"
#include "platform/dao/DaoError.h"

using namespace tb;

namespace {

// Reads stored headers and lines back by ID and builds the order line that the tests pass to the
// writers.
class PurchaseOrdersTest : public test::LedgerTest {
protected:
    dao::Recordset Header(const QString &poID)
    {
        return database.Db().OpenRecordset(QStringLiteral("SELECT * FROM Ze18POHeader WHERE POID = ?"), {poID});
    }
    dao::Recordset Line(int32_t id)
    {
        return database.Db().OpenRecordset(QStringLiteral("SELECT * FROM Ze18PODetail WHERE PODetailID = ?"), {id});
    }
    int Lines()
    {
        return database.Db().OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM Ze18PODetail")).Fields(0).Value().ToLong();
    }
    // Unit and pack figures agree: 12 units at 2.5 cost 30 and at 4 list for 48. Received
    // quantity, detail ID and MergeProduct keep their defaults, and a test sets them where its
    // caller would.
    PurchaseOrderLine Ordered(const QString &productID, float qty)
    {
        PurchaseOrderLine line;
        line.POID = QStringLiteral("PO1");
        line.ProductID = productID;
        line.Qty = qty;
        line.ProductName = QStringLiteral("Clear coat");
        line.ProductUnitCost = vb::Currency::FromDouble(2.5);
        line.ProductUnitList = vb::Currency::FromDouble(4);
        line.ProductReorderUnit = QStringLiteral("CASE");
        line.ProductReorderQty = 12.0f;
        line.ProductCost = vb::Currency::FromDouble(30);
        line.ProductList = vb::Currency::FromDouble(48);
        line.DateUpdated = sys::Now();
        return line;
    }
};

TEST_F(PurchaseOrdersTest, EachCallersHeaderHoldsItsStatusAndDates)
{
    const QDateTime now = sys::Now();
    const QDateTime handheldDate(QDate(2024, 2, 28), QTime(16, 0, 0));
    // An Empty date means that the caller has none to give; the column must then be Null, which
    // the checks on DatePrinted and DateUploaded compare with IsEmpty.
    const struct {
        const char *caller;
        POStatus status;
        vb::Variant printed, uploaded, poDate;
    } cases[] = {
        {"editor, saved only", kPOCreation, vb::Variant(), vb::Variant(), now},
        {"editor, ordered", kPOOpen, now, vb::Variant(), now},
        {"automatic order", kPOCreation, vb::Variant(), vb::Variant(), now},
        {"handheld", kPOCreation, vb::Variant(), now, handheldDate},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caller);
        // Every case adds PO1 afresh, so the header of the case before has to be gone.
        Exec(QStringLiteral("DELETE FROM Ze18POHeader"));
        PurchaseOrderHeader header;
        header.POID = QStringLiteral("PO1");
        header.VendorID = QStringLiteral("V1");
        header.TechID = QStringLiteral("T7");
        header.PODate = c.poDate;
        header.Status = c.status;
        header.DatePrinted = c.printed;
        header.DateUploaded = c.uploaded;
        header.DateUpdated = now;
        AddPurchaseOrderHeader(header);
        dao::Recordset h = Header(QStringLiteral("PO1"));
        ASSERT_FALSE(h.EOF());
        EXPECT_EQ(h("Status").Value().ToLong(), int32_t(c.status));
        EXPECT_EQ(h("VendorID").Value().ToString(), QStringLiteral("V1"));
        EXPECT_EQ(h("TechID").Value().ToString(), QStringLiteral("T7"));
        EXPECT_EQ(h("PODate").Value().ToDate(), c.poDate.ToDate());
        EXPECT_EQ(h("DatePrinted").Value().IsNull(), c.printed.IsEmpty());
        EXPECT_EQ(h("DateUploaded").Value().IsNull(), c.uploaded.IsEmpty());
        EXPECT_EQ(h("DateUpdated").Value().ToDate(), now);
    }
}

// Replacing a header overwrites the vendor but treats an Empty DatePrinted as no change, so the
// January print date survives a plain save. The date is replaced only when the caller supplies
// one, as it does when ordering.
TEST_F(PurchaseOrdersTest, TheEditorsResaveKeepsThePrintDateUnlessItOrders)
{
    const QDateTime printed(QDate(2024, 1, 9), QTime(9, 0, 0));
    Exec(QStringLiteral("INSERT INTO Ze18POHeader (POID, VendorID, Status, DatePrinted) VALUES ('PO1', 'V0', 0, ?)"), {printed});
    PurchaseOrderHeader header;
    // Small letters on purpose: the stored PO1 has to be found regardless of case.
    header.POID = QStringLiteral("po1");
    header.VendorID = QStringLiteral("V1");
    header.PODate = sys::Now();
    header.DateUpdated = sys::Now();
    EXPECT_TRUE(ReplacePurchaseOrderHeader(header));
    EXPECT_EQ(Header(QStringLiteral("PO1"))("DatePrinted").Value().ToDate(), printed);
    EXPECT_EQ(Header(QStringLiteral("PO1"))("VendorID").Value().ToString(), QStringLiteral("V1"));
    header.Status = kPOOpen;
    header.DatePrinted = sys::Now();
    EXPECT_TRUE(ReplacePurchaseOrderHeader(header));
    // The clock is frozen, so this later call to Now gives exactly the time stored above.
    EXPECT_EQ(Header(QStringLiteral("PO1"))("DatePrinted").Value().ToDate(), sys::Now());
    EXPECT_EQ(Header(QStringLiteral("PO1"))("Status").Value().ToLong(), int32_t(kPOOpen));
    // There is no PO2 to replace; the routine reports false, leaving it to the caller to add the
    // header.
    header.POID = QStringLiteral("PO2");
    EXPECT_FALSE(ReplacePurchaseOrderHeader(header));
}

// A line of product P1 is stored as detail 7 (2 ordered, 1 back-ordered, name "Old"); another
// order's line holds the table's highest ID, 40.
TEST_F(PurchaseOrdersTest, AHandheldLineJoinsItsProductsLineADesktopLineIsAlwaysNew)
{
    // A new line takes the highest ID in the whole table plus one, 40 + 1 = 41, even though PO1's
    // own highest is 7. An ID the caller already keeps is used as it is. Only a line with
    // MergeProduct set looks for its product in the order, and does so without regard to case.
    const struct {
        const char *caller;
        bool merge;
        QString productID;
        int32_t keptID;               // the ID the caller keeps for the line, 0 for none
        int32_t expectedID;
        bool merged;
    } cases[] = {
        {"editor or automatic order, same product", false, QStringLiteral("P1"), 0, 41, false},
        {"editor, a line whose ID it keeps", false, QStringLiteral("P1"), 12, 12, false},
        {"handheld, same product in other case", true, QStringLiteral("p1"), 0, 7, true},
        {"handheld, another product", true, QStringLiteral("P2"), 0, 41, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caller);
        // Each case starts from the same two rows, since the one before may have added a line or
        // changed detail 7.
        Exec(QStringLiteral("DELETE FROM Ze18PODetail"));
        Exec(QStringLiteral("INSERT INTO Ze18PODetail (PODetailID, POID, ProductID, ProductName, QtyOrdered, QtyReceived, "
                            "QtyBackOrder, ProductUnitCost) VALUES (7, 'PO1', 'P1', 'Old', 2, 1, 1, 9)"));
        Exec(QStringLiteral("INSERT INTO Ze18PODetail (PODetailID, POID, ProductID) VALUES (40, 'PO9', 'P1')"));
        PurchaseOrderLine line = Ordered(c.productID, 3);
        line.MergeProduct = c.merge;
        line.PODetailID = c.keptID;
        // Desktop callers state that nothing has been received; the handheld leaves the value
        // unset, which is stored as Null on a new line.
        if (!c.merge) line.QtyReceived = int32_t(0);
        const AddedPurchaseOrderLine added = AddPurchaseOrderLine(line);
        EXPECT_EQ(added.PODetailID, c.expectedID);
        EXPECT_EQ(added.Merged, c.merged);
        // The two seeded rows, plus one unless the line was merged.
        EXPECT_EQ(Lines(), c.merged ? 2 : 3);
        dao::Recordset stored = Line(c.expectedID);
        ASSERT_FALSE(stored.EOF());
        // Merging adds the 3 units to both figures: 2 + 3 = 5 ordered and 1 + 3 = 4 back-ordered.
        // A new line has all 3 on back order.
        EXPECT_FLOAT_EQ(stored("QtyOrdered").Value().ToSingle(), c.merged ? 5.0f : 3.0f);
        EXPECT_FLOAT_EQ(stored("QtyBackOrder").Value().ToSingle(), c.merged ? 4.0f : 3.0f);
        // What was received stays; a new desktop line starts at none received, a handheld's has
        // no figure at all.
        const vb::Variant received = stored("QtyReceived").Value();
        if (c.merged) EXPECT_FLOAT_EQ(received.ToSingle(), 1.0f);
        else if (c.merge) EXPECT_TRUE(received.IsNull());
        else EXPECT_FLOAT_EQ(received.ToSingle(), 0.0f);
        // A merged line takes the handheld's prices and the product's name.
        EXPECT_EQ(stored("ProductName").Value().ToString(), QStringLiteral("Clear coat"));
        // The stored line had a unit cost of 9, so 2.5 after a merge shows that the price is
        // replaced, not kept.
        EXPECT_DOUBLE_EQ(stored("ProductUnitCost").Value().ToDouble(), 2.5);
        EXPECT_DOUBLE_EQ(stored("ProductCost").Value().ToDouble(), 30.0);
        EXPECT_EQ(stored("ProductReorderUnit").Value().ToString(), QStringLiteral("CASE"));
    }
}

// A PurchaseOrderLines object hands out consecutive IDs across its Add calls, here 2 and 3 after
// the stored detail 1.
TEST_F(PurchaseOrdersTest, OneWritersNewLinesTakeTheNextIDsAndTheEditorReplacesItsQuantities)
{
    AddPOLine(QStringLiteral("PO1"), QStringLiteral("P1"), 2, 1, 1);      // detail 1
    PurchaseOrderLines lines;
    EXPECT_EQ(lines.Add(Ordered(QStringLiteral("P2"), 1)).PODetailID, 2);
    EXPECT_EQ(lines.Add(Ordered(QStringLiteral("P3"), 1)).PODetailID, 3);
    // Replacing sets the quantity, it does not add to it: 2 ordered becomes 6, the 1 received goes
    // back to 0, and all 6 are on back order.
    EXPECT_TRUE(lines.ReplaceQuantity(QStringLiteral("PO1"), 1, QStringLiteral("P1"), 6, sys::Now()));
    dao::Recordset replaced = Line(1);
    EXPECT_FLOAT_EQ(replaced("QtyOrdered").Value().ToSingle(), 6.0f);
    EXPECT_FLOAT_EQ(replaced("QtyReceived").Value().ToSingle(), 0.0f);
    EXPECT_FLOAT_EQ(replaced("QtyBackOrder").Value().ToSingle(), 6.0f);
    // A line of another product under that ID is not the editor's line.
    EXPECT_FALSE(lines.ReplaceQuantity(QStringLiteral("PO1"), 1, QStringLiteral("P9"), 6, sys::Now()));
    // A writer of its own reads the counter again.
    EXPECT_EQ(AddPurchaseOrderLine(Ordered(QStringLiteral("P4"), 1)).PODetailID, 4);
}

// The optional callback sees a column's name and value before the value is stored and may throw to
// refuse it. Its exception must reach the caller with the table unchanged, not with some columns
// already written.
TEST_F(PurchaseOrdersTest, AValueTheCallerRefusesWritesNothing)
{
    Exec(QStringLiteral("INSERT INTO Ze18PODetail (PODetailID, POID, ProductID, QtyOrdered) VALUES (7, 'PO1', 'P1', 2)"));
    const auto refuseCost = [](const QString &column, const vb::Variant &value) {
        if (column == QLatin1String("ProductCost")) throw dao::Error(3349, QStringLiteral("Numeric field overflow"));
        return value;
    };
    // P1 would merge into detail 7 and P2 would become a new row, so both ways of writing a line
    // are refused once.
    for (const QString &product : {QStringLiteral("P1"), QStringLiteral("P2")}) {
        SCOPED_TRACE(product.toStdString());
        PurchaseOrderLine line = Ordered(product, 3);
        line.MergeProduct = true;
        EXPECT_THROW(AddPurchaseOrderLine(line, refuseCost), dao::Error);
        // No row was added for P2, and detail 7 still has 2 ordered and not the 5 a merge would
        // give.
        EXPECT_EQ(Lines(), 1);
        EXPECT_FLOAT_EQ(Line(7)("QtyOrdered").Value().ToSingle(), 2.0f);
    }
}

} // namespace
