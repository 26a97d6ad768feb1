// An upload reads what its records look up ahead of them (product names, the stored lines of its
// orders, the next line counter): each record must still meet the database as it stands when its
// turn comes, after the records before it were stored or rolled back.
#include "SyncFixture.h"
#include "core/zModGeneral.h"

using namespace tb;

namespace {

class UploadLookAheadTest : public test::SyncTest {
protected:
    // Every stored purchase-order line in rowid order: "ID order product name ordered/back order".
    QStringList Lines()
    {
        QStringList out;
        dao::Recordset rs = dbMain.OpenRecordset(QStringLiteral(
            "SELECT PODetailID, POID, ProductID, ProductName, QtyOrdered, QtyBackOrder FROM Ze18PODetail ORDER BY rowid"));
        for (; !rs.EOF(); rs.MoveNext())
            out << QStringLiteral("%1 %2 %3 %4 %5/%6")
                       .arg(rs.Fields(0).Value().ToString(), rs.Fields(1).Value().ToString(), rs.Fields(2).Value().ToString(),
                            NullToBlank(rs.Fields(3).Value()).ToString())
                       .arg(rs.Fields(4).Value().ToSingle())
                       .arg(rs.Fields(5).Value().ToSingle());
        return out;
    }
};

// Lines of one order and product in different cases join the stored line the database meets first
// (the lowest rowid, not the lowest ID), the second through the first one's sum; a line whose
// header is refused gives its counter back to the next new line; product names are found in any
// case, an unknown product is refused with its line.
TEST_F(UploadLookAheadTest, EachLineMeetsTheLinesAndCounterAsTheRecordsBeforeLeftThem)
{
    Sql("INSERT INTO Ze18POHeader (POID, Status) VALUES ('PO1', 0)");
    Sql("INSERT INTO Ze18PODetail (PODetailID, POID, ProductID, ProductName, QtyOrdered, QtyBackOrder) VALUES "
        "(50, 'PO1', 'P1', 'Old', 1, 1), (40, 'PO1', 'p1', 'Old', 10, 10), (45, 'PO9', 'P2', 'Old', 1, 1)");
    Handheld(QStringLiteral("Ze18PODetail"),
             {test::PODetail(QStringLiteral("PO1"), QStringLiteral("p1"), 2), test::PODetail(QStringLiteral("po1"), QStringLiteral("P1"), 3),
              test::PODetail(QStringLiteral("PO5"), QStringLiteral("P2"), 1), test::PODetail(QStringLiteral("PO6"), QStringLiteral("P3"), 1),
              test::PODetail(QStringLiteral("PO5"), QStringLiteral("p3"), 2), test::PODetail(QStringLiteral("PO5"), QStringLiteral("PX"), 1),
              test::PODetail(QStringLiteral("Po5"), QStringLiteral("P2"), 1)});
    Handheld(QStringLiteral("Ze18POHeader"),
             {test::POHeader(QStringLiteral("PO5")), test::POHeader(QStringLiteral("PO6"), QStringLiteral("TECHNICIAN1"))});
    UploadPODetail();

    EXPECT_EQ(Lines().join(QLatin1Char('\n')).toStdString(),
              QStringList({QStringLiteral("50 PO1 P1 Primer 6/6"), QStringLiteral("40 PO1 p1 Old 10/10"), QStringLiteral("45 PO9 P2 Old 1/1"),
                           QStringLiteral("51 PO5 P2 Tape 2/2"), QStringLiteral("52 PO5 p3 Filler 2/2")})
                  .join(QLatin1Char('\n'))
                  .toStdString());
    const QStringList errors = HotSyncLines().filter(QStringLiteral("Error: "));
    ASSERT_EQ(errors.size(), 2) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Error: Error syncing Ze18PODetail - PO ID PO6 - the header of this order was refused")));
    EXPECT_EQ(errors[1], QStringLiteral("Error: PO ID PO5 can't order product PX - this product is no longer valid"));
    EXPECT_EQ(Rows(QStringLiteral("Ze18POHeader WHERE POID = 'PO5'")), 1);
    EXPECT_EQ(Rows(QStringLiteral("Ze18POHeader WHERE POID = 'PO6'")), 0);
}

// Every upload that checks a product finds it by its ID in any case, and refuses one that is
// missing or has no name, with the same line as a look-up of its own.
TEST_F(UploadLookAheadTest, ProductsAreFoundInAnyCaseAndNamelessOnesRefused)
{
    Sql("INSERT INTO Ze18Product (ProductID, ProductName, OnHandQty) VALUES ('P4', NULL, 1)");
    const struct {
        const char *name;
        QString table;
        QList<QByteArray> records;
        void (*upload)();
        QString stored;         // a query giving one text of what was stored
        QString expected;
        QString refusal;        // the error line of the nameless product
    } cases[] = {
        {"repair-order lines", QStringLiteral("Ze18RODetail"),
         {test::RODetail(QStringLiteral("R1"), QStringLiteral("p2"), 1), test::RODetail(QStringLiteral("R1"), QStringLiteral("P4"), 1),
          test::RODetail(QStringLiteral("R1"), QStringLiteral("P2"), 2)},
         &UploadRODetail, QStringLiteral("SELECT group_concat(ProductID || ' ' || ProductName || ' ' || Qty, ', ') FROM Ze18RODetail"),
         QStringLiteral("P2 Tape 3"), QStringLiteral("Error: ROID R1 can't order product P4 - this product is no longer valid")},
        {"counts", QStringLiteral("Ze18Physical"),
         {test::Count(QStringLiteral("p3"), 4), test::Count(QStringLiteral("P4"), 2), test::Count(QStringLiteral("P3"), 7)},
         &UploadPhysical, QStringLiteral("SELECT ProductID || ' ' || OnHandQty FROM Ze18Product WHERE ProductID = 'P3'"),
         QStringLiteral("P3 7"), QStringLiteral("Error: Product P4 is no longer valid")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype before = HotSyncLines().size();
        Handheld(c.table, c.records);
        c.upload();
        EXPECT_EQ(Value(c.stored).ToString(), c.expected);
        EXPECT_EQ(HotSyncLines().mid(before).filter(QStringLiteral("Error: ")), QStringList{c.refusal});
    }
    EXPECT_EQ(Value(QStringLiteral("SELECT OnHandQty FROM Ze18Product WHERE ProductID = 'P4'")).ToLong(), 1);
}

} // namespace
