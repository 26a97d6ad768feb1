// The record uploads on a shop database and a handheld in temporary folders: what each table's
// records store, their checks and lines, record refusals, damaged files, a held write lock, and
// records handled once only.
#include "SyncFixture.h"
#include "support/FullDisk.h"
#include "platform/dao/DaoError.h"
#include "platform/vb/VbStrings.h"
#include <sqlite3.h>
#include <functional>
#include <limits>

using namespace tb;
using test::SyncTest;

namespace {

TEST_F(SyncTest, CountsReplaceOnHandWithOnePhysicalRowEach)
{
    // Four records, four outcomes: P1 is stored, P2 fails on its quantity of 0, the two spaces
    // count as a blank product ID, and PX is not in the product table.
    Handheld(QStringLiteral("Ze18Physical"), {test::Count(QStringLiteral("P1"), 12), test::Count(QStringLiteral("P2"), 0),
                                              test::Count(QStringLiteral("  "), 5), test::Count(QStringLiteral("PX"), 3)});
    UploadPhysical();
    EXPECT_FLOAT_EQ(Value(QStringLiteral("SELECT OnHandQty FROM Ze18Product WHERE ProductID = 'P1'")).ToSingle(), 12.0f);
    dao::Recordset rs = dbMain.OpenRecordset(QStringLiteral("SELECT * FROM Ze18Adjustment"));
    // The refused records leave no ledger row.
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs("AdjType").Value().ToLong(), 4);
    EXPECT_EQ(rs("ProductID").Value().ToString(), QStringLiteral("P1"));
    EXPECT_FLOAT_EQ(rs("OldQty").Value().ToSingle(), 5.0f);
    EXPECT_FLOAT_EQ(rs("NewQty").Value().ToSingle(), 12.0f);
    // The row holds the change, not the count: 12 counted less 5 on hand gives 7.
    EXPECT_FLOAT_EQ(rs("AdjQty").Value().ToSingle(), 7.0f);
    EXPECT_EQ(rs("TechID").Value().ToString(), QStringLiteral("T1"));
    EXPECT_EQ(rs("Comment").Value().ToString(), QStringLiteral("shelf"));
    const QStringList log = HotSyncLines();
    EXPECT_TRUE(log.contains(QStringLiteral("Error: Quantity <= 0 - record skipped for Product ID P2")));
    EXPECT_TRUE(log.contains(QStringLiteral("Error: Product ID is blank - record skipped")));
    EXPECT_TRUE(log.contains(QStringLiteral("Error: Product PX is no longer valid")));
    EXPECT_EQ(log.count(QStringLiteral("Finished syncing Ze18Physical (1 records synced)")), 1);
    // These refusals come from the upload's own checks, and the table is still removed from the
    // handheld. Records that fail while being stored keep it there, as
    // RefusedRecordsAreSkippedAndTheRestStored shows.
    EXPECT_FALSE(OnHandheld(QStringLiteral("Ze18Physical")));
    EXPECT_TRUE(blnDataUploaded);
    // One error for each of P2, the blank ID and PX.
    EXPECT_EQ(lngErrorCount, 3);
    EXPECT_TRUE(UserLog().contains(QStringLiteral("Product ID = P1, Quantity = 12, TechID = T1")));
    // The upload leaves the technician of the record it handled in this global.
    EXPECT_EQ(strCurrentTechID, QStringLiteral("T1"));
}

TEST_F(SyncTest, TwoCountsOfOneProductBookTwoRowsAtTheirOwnSeconds)
{
    // Both records are handled in one upload while the test leaves the clock alone, so by time
    // alone their ledger rows would share a second.
    Handheld(QStringLiteral("Ze18Physical"), {test::Count(QStringLiteral("P1"), 8), test::Count(QStringLiteral("P1"), 9)});
    UploadPhysical();
    dao::Recordset rs = dbMain.OpenRecordset(QStringLiteral("SELECT AdjDate, NewQty FROM Ze18Adjustment ORDER BY AdjDate"));
    ASSERT_EQ(rs.RecordCount(), 2);
    const QDateTime first = rs("AdjDate").Value().ToDate();
    rs.MoveNext();
    // The ledger's key rule puts the second row at a later second of its own.
    EXPECT_GT(first.secsTo(rs("AdjDate").Value().ToDate()), 0);
    // A count replaces the stock and does not add to it: after 8 and then 9 the product has 9, not
    // 17.
    EXPECT_FLOAT_EQ(Value(QStringLiteral("SELECT OnHandQty FROM Ze18Product WHERE ProductID = 'P1'")).ToSingle(), 9.0f);
}

TEST_F(SyncTest, PurchaseOrderLinesJoinAndRound)
{
    // The second line has spaces around its order ID and still joins the first, because the ID is
    // trimmed before the look-up. The last line's 0.00004 is nothing in the four decimal places of
    // a Currency, so it is refused as a quantity of zero.
    Handheld(QStringLiteral("Ze18PODetail"),
             {test::PODetail(QStringLiteral("PO1"), QStringLiteral("P1"), 2), test::PODetail(QStringLiteral(" PO1 "), QStringLiteral("P1"), 3, 2.5f, 4, 12),
              test::PODetail(QStringLiteral("PO2"), QStringLiteral("P2"), 1, 0.33333f, 1, 1),
              test::PODetail(QStringLiteral("PO3"), QStringLiteral("P2"), 1, 0.125f, 1, 1),
              test::PODetail(QStringLiteral("PO1"), QStringLiteral("P2"), 0.00004f)});
    // The line upload reads this table too and stores an order's header together with its lines,
    // so the headers must be on the handheld before UploadPODetail runs.
    Handheld(QStringLiteral("Ze18POHeader"),
             {test::POHeader(QStringLiteral("PO1")), test::POHeader(QStringLiteral("PO2")), test::POHeader(QStringLiteral("PO3"))});
    UploadPODetail();
    dao::Recordset rs = dbMain.OpenRecordset(QStringLiteral("SELECT * FROM Ze18PODetail WHERE POID = 'PO1' AND ProductID = 'P1'"));
    ASSERT_EQ(rs.RecordCount(), 1);
    // 2 from the first line and 3 from the second; the back order grows by the same amounts, as
    // nothing has been received.
    EXPECT_FLOAT_EQ(rs("QtyOrdered").Value().ToSingle(), 5.0f);
    EXPECT_FLOAT_EQ(rs("QtyBackOrder").Value().ToSingle(), 5.0f);
    // The later record's prices win: its unit cost 2.5 times its reorder quantity 12 is 30, and
    // its list price 4 times 12 is 48.
    EXPECT_EQ(rs("ProductCost").Value().ToCurrency(), vb::Currency::FromInt(30));
    EXPECT_EQ(rs("ProductList").Value().ToCurrency(), vb::Currency::FromInt(48));
    EXPECT_EQ(rs("ProductName").Value().ToString(), QStringLiteral("Primer"));
    // FromRaw takes ten-thousandths, so 3333 is 0.3333: the unit cost 0.33333 is cut to four
    // places.
    EXPECT_EQ(Value(QStringLiteral("SELECT ProductUnitCost FROM Ze18PODetail WHERE POID = 'PO2'")).ToCurrency(), vb::Currency::FromRaw(3333));
    // The product cost is rounded to two places, and 0.125 lies exactly between two values: it
    // goes to the even one, 0.12, which is 1200 ten-thousandths.
    EXPECT_EQ(Value(QStringLiteral("SELECT ProductCost FROM Ze18PODetail WHERE POID = 'PO3'")).ToCurrency(), vb::Currency::FromRaw(1200));
    // Four records were synced but there are three rows, because two of them joined into one.
    EXPECT_EQ(Rows(QStringLiteral("Ze18PODetail")), 3);
    EXPECT_TRUE(HotSyncLines().contains(QStringLiteral("Error: Quantity <= 0 - record skipped for POID PO1")));
    EXPECT_TRUE(HotSyncLines().contains(QStringLiteral("Finished syncing Ze18PODetail (4 records synced)")));
}

TEST_F(SyncTest, LinesOfAnOrderedPurchaseOrderAreRefusedAndItsHeaderKept)
{
    // The desktop already has PO7 with status 10, a state in which the upload may neither add
    // lines to it nor replace its header.
    Sql("INSERT INTO Ze18POHeader (POID, Status, TechID) VALUES ('PO7', 10, 'OLD')");
    Handheld(QStringLiteral("Ze18PODetail"), {test::PODetail(QStringLiteral("PO7"), QStringLiteral("P1"), 1),
                                              test::PODetail(QStringLiteral("PO7"), QStringLiteral("P2"), 1)});
    Handheld(QStringLiteral("Ze18POHeader"), {test::POHeader(QStringLiteral("PO7")), test::POHeader(QStringLiteral(" PO8 "), QStringLiteral(" T1 "))});
    // The bytes are kept from before the first upload, so the later comparisons show that the
    // table was not even rewritten.
    const QByteArray lines = FileBytes(QStringLiteral("Ze18PODetail"));
    UploadPODetail();
    UploadPOHeader();
    // Both come from UploadPODetail, one for each line. UploadPOHeader passes over the PO7 header
    // without a line of its own, which is why the next line upload alone brings the count to 4.
    EXPECT_EQ(HotSyncLines().count(QStringLiteral("Error: PO ID PO7 already exists and can't be changed - Palm duplicate PO ID lost")), 2);
    EXPECT_EQ(Rows(QStringLiteral("Ze18PODetail")), 0);
    // The handheld keeps the refused lines, and the next sync says so again without storing them.
    EXPECT_EQ(FileBytes(QStringLiteral("Ze18PODetail")), lines);
    UploadPODetail();
    EXPECT_EQ(HotSyncLines().count(QStringLiteral("Error: PO ID PO7 already exists and can't be changed - Palm duplicate PO ID lost")), 4);
    EXPECT_EQ(FileBytes(QStringLiteral("Ze18PODetail")), lines);
    EXPECT_EQ(Rows(QStringLiteral("Ze18PODetail")), 0);
    // The handheld header carries technician T1, so OLD shows that the desktop's row was left
    // alone.
    EXPECT_EQ(Value(QStringLiteral("SELECT TechID FROM Ze18POHeader WHERE POID = 'PO7'")).ToString(), QStringLiteral("OLD"));
    dao::Recordset rs = dbMain.OpenRecordset(QStringLiteral("SELECT * FROM Ze18POHeader WHERE POID = 'PO8'"));
    ASSERT_FALSE(rs.EOF());
    EXPECT_EQ(rs("Status").Value().ToLong(), 0);
    // The order ID was trimmed for the look-up above (PO8), but the technician's text is stored
    // with its spaces.
    EXPECT_EQ(rs("TechID").Value().ToString(), QStringLiteral(" T1 "));
    EXPECT_EQ(rs("VendorID").Value().ToString(), QStringLiteral("V1"));
    EXPECT_TRUE(HotSyncLines().contains(QStringLiteral("Finished syncing Ze18POHeader (1 records synced)")));
}

TEST_F(SyncTest, RepairOrderLinesGoToTheOpenBill)
{
    // Three desktop states: R2 has an open bill with status 0, R3 an open bill with status 1, and
    // R4 just a printed bill (BillID 1). BillID 0 marks the open bill, to which handheld lines and
    // headers go.
    Sql("INSERT INTO Ze18ROHeader (ROID, BillID, Status) VALUES ('R2', 0, 0), ('R3', 0, 1), ('R4', 1, 99)");
    Handheld(QStringLiteral("Ze18RODetail"),
             {test::RODetail(QStringLiteral("R1"), QStringLiteral("P1"), 1, QStringLiteral("T1"), QStringLiteral("L1")),
              test::RODetail(QStringLiteral("R1"), QStringLiteral("P1"), 2, QStringLiteral("T1"), QStringLiteral("L2")),
              test::RODetail(QStringLiteral("R1"), QStringLiteral("P2"), 1, QStringLiteral("T1"), QStringLiteral("L1"), 2),
              test::RODetail(QStringLiteral("R1"), QStringLiteral("P2"), 4, QStringLiteral("T2"), QStringLiteral("L1"), 0),
              test::RODetail(QStringLiteral("R1"), QStringLiteral("P3"), 1, QString())});
    Handheld(QStringLiteral("Ze18ROHeader"), {test::ROHeader(QStringLiteral("R1")), test::ROHeader(QStringLiteral("R2")),
                                              test::ROHeader(QStringLiteral("R3")), test::ROHeader(QStringLiteral("R4"))});
    UploadRODetail();
    UploadROHeader();
    // The same product at L1 and at L2 stays two lines, as the location is part of what makes
    // lines join.
    EXPECT_EQ(Rows(QStringLiteral("Ze18RODetail WHERE ProductID = 'P1'")), 2);
    dao::Recordset rs = dbMain.OpenRecordset(QStringLiteral("SELECT * FROM Ze18RODetail WHERE ProductID = 'P2'"));
    ASSERT_EQ(rs.RecordCount(), 1);
    // The two P2 lines at L1 join although their technicians differ: 1 and 4 make 5, and the line
    // keeps the technician who came first.
    EXPECT_FLOAT_EQ(rs("Qty").Value().ToSingle(), 5.0f);
    EXPECT_EQ(rs("TechID").Value().ToString(), QStringLiteral("T1"));
    EXPECT_FALSE(rs("Billable").Value().ToBool());          // the later record's flag
    EXPECT_EQ(rs("BillID").Value().ToLong(), 0);
    EXPECT_TRUE(HotSyncLines().contains(QStringLiteral("Error: Tech ID is blank - record skipped for ROID R1")));
    // The line upload does not create this row; R1's header is stored by UploadROHeader.
    EXPECT_EQ(Rows(QStringLiteral("Ze18ROHeader WHERE ROID = 'R1' AND BillID = 0 AND Status = 0")), 1);
    EXPECT_EQ(Rows(QStringLiteral("Ze18ROHeader WHERE ROID = 'R2'")), 1);
    // The header on the handheld does not reset the open bill's status from 1 to 0.
    EXPECT_EQ(Value(QStringLiteral("SELECT Status FROM Ze18ROHeader WHERE ROID = 'R3'")).ToLong(), 1);
    // R4's existing row belongs to a printed bill, so a new open bill is added beside it.
    EXPECT_EQ(Rows(QStringLiteral("Ze18ROHeader WHERE ROID = 'R4' AND BillID = 0 AND Status = 0")), 1);
    // R1 and R4 are the two; R2 and R3 already had an open bill and are not counted.
    EXPECT_TRUE(HotSyncLines().contains(QStringLiteral("Finished syncing Ze18ROHeader (2 records synced)")));
    EXPECT_EQ(Rows(QStringLiteral("Ze18Adjustment")), 0);        // no stock moves
}

// A handheld line joins the line the desktop made for its product and location on the open bill,
// a desktop line without a location (stored as Null) included, as a second scan in the editor
// would; a printed bill's line is never joined.
TEST_F(SyncTest, AHandheldLineRaisesTheOpenBillsLineOfItsProduct)
{
    // Rows 5 and 7 have the same order, product and missing location and differ in the bill: 0 is
    // open, 3 is printed. Row 6 has a location, so it also tests that an empty location does not
    // match B1.
    Sql("INSERT INTO Ze18RODetail (RODetailID, BillID, ROID, ProductID, ProductName, TechID, UseLocationID, Qty) VALUES "
        "(5, 0, 'R1', 'P1', 'Primer', 'T9', NULL, 1), (6, 0, 'R1', 'P2', 'Tape', 'T9', 'B1', 1), "
        "(7, 3, 'R1', 'P1', 'Primer', 'T9', NULL, 1)");
    Handheld(QStringLiteral("Ze18RODetail"),
             {test::RODetail(QStringLiteral("R1"), QStringLiteral("P1"), 2, QStringLiteral("T1"), QString()),
              test::RODetail(QStringLiteral("R1"), QStringLiteral("P2"), 4, QStringLiteral("T1"), QStringLiteral("B1")),
              test::RODetail(QStringLiteral("R1"), QStringLiteral("P2"), 1, QStringLiteral("T1"), QString())});
    UploadRODetail();
    // Rows are read by their ID, so a quantity that went to the wrong line cannot pass for the
    // right one.
    const auto qty = [&](int id) { return Value(QStringLiteral("SELECT Qty FROM Ze18RODetail WHERE RODetailID = ?"), {id}).ToSingle(); };
    // Row 5 goes from 1 to 3 and row 6 from 1 to 5, while row 7 keeps its 1 although it matches in
    // everything but the bill.
    EXPECT_FLOAT_EQ(qty(5), 3.0f);
    EXPECT_FLOAT_EQ(qty(6), 5.0f);
    EXPECT_FLOAT_EQ(qty(7), 1.0f);
    EXPECT_EQ(Rows(QStringLiteral("Ze18RODetail WHERE BillID = 0 AND ProductID = 'P1'")), 1);
    // P2 without a location is a line of its own, numbered after the highest line.
    EXPECT_EQ(Value(QStringLiteral("SELECT UseLocationID FROM Ze18RODetail WHERE RODetailID = 8")).ToString(), QString());
    // Joining raises the quantity but does not hand the line over to the handheld's technician T1.
    EXPECT_EQ(Value(QStringLiteral("SELECT TechID FROM Ze18RODetail WHERE RODetailID = 5")).ToString(), QStringLiteral("T9"));
    // The three desktop rows and the new row 8.
    EXPECT_EQ(Rows(QStringLiteral("Ze18RODetail")), 4);
}

TEST_F(SyncTest, BillableByteTwoIsTrue)
{
    // The last argument is the raw flag byte. Any value that is not 0 has to count as billable,
    // not just 1.
    Handheld(QStringLiteral("Ze18RODetail"), {test::RODetail(QStringLiteral("R1"), QStringLiteral("P1"), 1, QStringLiteral("T1"),
                                                             QStringLiteral("L1"), 2)});
    UploadRODetail();
    EXPECT_TRUE(Value(QStringLiteral("SELECT Billable FROM Ze18RODetail")).ToBool());
    clock.Advance(5000);          // a later copy of the table: another creation time
    // The quantity is -1 and refused by the same check that refuses 0. The five seconds above give
    // this table another identity, so its record 1 is not compared with the record 1 uploaded
    // before.
    Handheld(QStringLiteral("Ze18RODetail"), {test::RODetail(QStringLiteral("R1"), QStringLiteral("P1"), -1)});
    UploadRODetail();
    EXPECT_TRUE(HotSyncLines().contains(QStringLiteral("Error: Quantity <= 0 - record skipped for ROID R1")));
}

// Refused records roll back alone, with their line; the others of the table are stored.
TEST_F(SyncTest, RefusedRecordsAreSkippedAndTheRestStored)
{
    // The full record has 16 bytes: "P2" with its zero 3, the quantity 4, "T1" with its zero 3,
    // "shelf" with its zero 6. Cutting 7 removes the comment and also the zero that ends the
    // technician.
    const QByteArray cut = QByteArray(test::Count(QStringLiteral("P2"), 4)).chopped(7);    // ends before its Comment
    // Two good counts (P1 and P3) stand around the cut one, and the last has a technician ID too
    // long for its column. A failure must therefore undo its own record and let the next one start
    // clean.
    Handheld(QStringLiteral("Ze18Physical"), {test::Count(QStringLiteral("P1"), 1), cut, test::Count(QStringLiteral("P3"), 3),
                                              test::Count(QStringLiteral("P2"), 2, QStringLiteral("TECHNICIAN11"))});
    // The second order ID, 16 characters long, does not fit its column. The last two lines use the
    // awkward product IDs from SetUp and must be stored like ordinary ones.
    Handheld(QStringLiteral("Ze18PODetail"), {test::PODetail(QStringLiteral("PO1"), QStringLiteral("P1"), 1),
                                              test::PODetail(QString(16, QLatin1Char('X')), QStringLiteral("P1"), 1),
                                              test::PODetail(QStringLiteral("A\"B"), QStringLiteral("A\"B"), 1),
                                              test::PODetail(QStringLiteral("PO1"), QStringLiteral("ProductName"), 1)});
    Handheld(QStringLiteral("Ze18POHeader"), {test::POHeader(QStringLiteral("PO1")), test::POHeader(QString(16, QLatin1Char('X'))),
                                              test::POHeader(QStringLiteral("A\"B"))});
    UploadPODetail();
    UploadPhysical();
    const QStringList errors = HotSyncLines().filter(QStringLiteral("Error: Error syncing "));
    // One order line and two counts failed; the order of the errors follows the order of the two
    // upload calls.
    ASSERT_EQ(errors.size(), 3) << errors.join(QLatin1Char('\n')).toStdString();
    // Just the first 20 characters of the standard description are compared, as the log line goes
    // on after them.
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Error: Error syncing Ze18PODetail - ") + dao::DescriptionOf(dao::errFieldTooSmall).left(20)));
    EXPECT_TRUE(errors[1].startsWith(QStringLiteral("Error: Error syncing Ze18Physical - ")));
    EXPECT_TRUE(errors[2].startsWith(QStringLiteral("Error: Error syncing Ze18Physical - ") + dao::DescriptionOf(dao::errFieldTooSmall).left(20)));
    EXPECT_EQ(Rows(QStringLiteral("Ze18PODetail")), 3);
    EXPECT_EQ(Rows(QStringLiteral("Ze18PODetail WHERE POID = ? AND ProductID = ?"), {QStringLiteral("A\"B"), QStringLiteral("A\"B")}), 1);
    // "Literal" is the name of the product whose ID is ProductName. If the ID were taken for the
    // column, another product's name could end up here.
    EXPECT_EQ(Value(QStringLiteral("SELECT ProductName FROM Ze18PODetail WHERE ProductID = 'ProductName'")).ToString(), QStringLiteral("Literal"));
    EXPECT_EQ(Rows(QStringLiteral("Ze18Adjustment")), 2);
    // The count for P2 with the long technician ID fails on its ledger row, and nothing of it
    // remains.
    EXPECT_EQ(Rows(QStringLiteral("Ze18Adjustment WHERE ProductID = 'P2'")), 0);
    // What was not stored stays on the handheld; the next sync passes over what was.
    EXPECT_TRUE(OnHandheld(QStringLiteral("Ze18Physical")));
    EXPECT_TRUE(OnHandheld(QStringLiteral("Ze18PODetail")));
    EXPECT_TRUE(MainLog().contains(QStringLiteral("PDA file Ze18Physical kept on the handheld: 2 records not stored")));
    // The second sync meets the same tables again. Records stored before are recognized by their
    // marks, so the row counts and the quantity of 1 stay; the failed ones are tried again.
    UploadPODetail();
    UploadPhysical();
    EXPECT_EQ(Rows(QStringLiteral("Ze18PODetail")), 3);
    EXPECT_FLOAT_EQ(Value(QStringLiteral("SELECT QtyOrdered FROM Ze18PODetail WHERE POID = 'PO1' AND ProductID = 'P1'")).ToSingle(), 1.0f);
    EXPECT_EQ(Rows(QStringLiteral("Ze18Adjustment")), 2);
    // Three errors from the first sync and the same three again.
    EXPECT_EQ(HotSyncLines().filter(QStringLiteral("Error: Error syncing ")).size(), 6);
}

// A line whose number cannot be drawn (the table's counter at the top of its range) is refused with
// the reason and stays on the handheld: no line is stored under a number made up for it.
TEST_F(SyncTest, ALineWhoseNumberCannotBeDrawnIsRefusedAndKept)
{
    // One row for each numbered line table: topRow takes the highest number, and record with
    // header is the line that then needs the next one.
    const struct {
        const char *table;
        const char *key;
        // 2147483647 is the largest 32-bit signed number, so the highest number plus one does not
        // fit.
        const char *topRow;
        QByteArray record;
        const char *headerTable;
        QByteArray header;
        void (*upload)();
    } cases[] = {
        {"Ze18PODetail", "PODetailID", "INSERT INTO Ze18PODetail (PODetailID, POID, ProductID, QtyOrdered) VALUES (2147483647, 'PO9', 'P1', 1)",
         test::PODetail(QStringLiteral("PO1"), QStringLiteral("P1"), 2), "Ze18POHeader", test::POHeader(QStringLiteral("PO1")),
         &UploadPODetail},
        {"Ze18RODetail", "RODetailID", "INSERT INTO Ze18RODetail (RODetailID, ROID, BillID, ProductID, Qty) VALUES (2147483647, 'R9', 3, 'P1', 1)",
         test::RODetail(QStringLiteral("R1"), QStringLiteral("P1"), 1, QStringLiteral("T1"), QStringLiteral("L1")), "Ze18ROHeader",
         test::ROHeader(QStringLiteral("R1")), &UploadRODetail},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        const QString table = QString::fromLatin1(c.table);
        Sql(c.topRow);
        Handheld(table, {c.record});
        Handheld(QString::fromLatin1(c.headerTable), {c.header});
        c.upload();
        // The row put in by topRow is still the only one.
        EXPECT_EQ(Rows(table), 1);
        // Key 1 would be the result of a counter that starts over instead of failing.
        EXPECT_EQ(Rows(table + QStringLiteral(" WHERE ") + QString::fromLatin1(c.key) + QStringLiteral(" = 1")), 0);
        EXPECT_FALSE(HotSyncLines().filter(QStringLiteral("Error: Error syncing ") + table + QStringLiteral(" - Overflow (record 1")).isEmpty())
            << HotSyncLines().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(OnHandheld(table));
    }
}

// A handheld quantity beyond what the lines and the on-hand can take (the Currency they are worked
// in) is refused as an overflow: no line or on-hand of 1e16 is stored. (150 000 is no such
// quantity: only the columns cap a quantity.)
TEST_F(SyncTest, QuantitiesBeyondTheQuantityRangeAreRefused)
{
    // The record is made by a function of the quantity, so the same two values can be put through
    // three record layouts.
    const struct {
        const char *table;
        std::function<QByteArray(float)> record;
        void (*upload)();
    } cases[] = {
        {"Ze18Physical", [](float q) { return test::Count(QStringLiteral("P1"), q); }, &UploadPhysical},
        {"Ze18PODetail", [](float q) { return test::PODetail(QStringLiteral("PO1"), QStringLiteral("P1"), q); }, &UploadPODetail},
        {"Ze18RODetail", [](float q) { return test::RODetail(QStringLiteral("R1"), QStringLiteral("P1"), q); }, &UploadRODetail},
    };
    for (const auto &c : cases)
        for (const float v : {1e16f, 1e30f}) {
            // A Currency ends near 922 337 203 685 477 (about 9.2e14), so 1e16 is just past it and
            // 1e30 far past it.
            SCOPED_TRACE(testing::Message() << c.table << " value " << v);
            const QString table = QString::fromLatin1(c.table);
            // The refused table of the pass before is still on the handheld and has to go before a
            // new one is made. In the first pass there is none, hence the ignored error.
            IgnoreErrors([&] { ConduitHotSyncDB().Delete(table); });
            Handheld(table, {c.record(v)});
            // The log grows through the whole test, so each pass checks the growth by one and not
            // a total.
            const int errors = HotSyncLines().filter(QStringLiteral("Error syncing ") + table + QStringLiteral(" - Overflow")).size();
            c.upload();
            EXPECT_EQ(HotSyncLines().filter(QStringLiteral("Error syncing ") + table + QStringLiteral(" - Overflow")).size(), errors + 1);
            EXPECT_EQ(Rows(QStringLiteral("Ze18PODetail")) + Rows(QStringLiteral("Ze18RODetail")) + Rows(QStringLiteral("Ze18Adjustment")), 0);
            // No pass changes the stock, so 5 from SetUp holds throughout, and the passes do not
            // depend on each other.
            EXPECT_FLOAT_EQ(Value(QStringLiteral("SELECT OnHandQty FROM Ze18Product WHERE ProductID = 'P1'")).ToSingle(), 5.0f);
        }
}

// A quantity that is no finite number within the program's range (a Currency) is refused in every
// upload, as an overflow: nothing of the record is stored and its table stays on the handheld.
TEST_F(SyncTest, QuantitiesBeyondRangeAreRefusedInEveryUpload)
{
    const float inf = std::numeric_limits<float>::infinity();
    // Minus infinity must also give an overflow in the quantity fields, not the "Quantity <= 0"
    // line: the range is checked before the sign.
    const float values[] = {inf, -inf, 1e30f, std::numeric_limits<float>::max()};
    // Each function puts the value into one field and leaves the others valid. For order lines
    // these are quantity, cost, list price and reorder quantity; for repair lines quantity, cost
    // and list price; for counts the quantity.
    const struct {
        const char *table;
        std::function<QByteArray(float)> record;
        void (*upload)();
    } cases[] = {
        {"Ze18Physical", [](float q) { return test::Count(QStringLiteral("P1"), q); }, &UploadPhysical},
        {"Ze18PODetail", [](float q) { return test::PODetail(QStringLiteral("PO1"), QStringLiteral("P1"), q); }, &UploadPODetail},
        {"Ze18PODetail", [](float c) { return test::PODetail(QStringLiteral("PO1"), QStringLiteral("P1"), 1, c); }, &UploadPODetail},
        {"Ze18PODetail", [](float l) { return test::PODetail(QStringLiteral("PO1"), QStringLiteral("P1"), 1, 1, l); }, &UploadPODetail},
        {"Ze18PODetail", [](float r) { return test::PODetail(QStringLiteral("PO1"), QStringLiteral("P1"), 1, 1, 2, r); }, &UploadPODetail},
        {"Ze18RODetail", [](float q) { return test::RODetail(QStringLiteral("R1"), QStringLiteral("P1"), q); }, &UploadRODetail},
        {"Ze18RODetail",
         [](float c) { return test::RODetail(QStringLiteral("R1"), QStringLiteral("P1"), 1, QStringLiteral("T1"), QStringLiteral("L1"), 1, c); },
         &UploadRODetail},
        {"Ze18RODetail",
         [](float l) {
             return test::RODetail(QStringLiteral("R1"), QStringLiteral("P1"), 1, QStringLiteral("T1"), QStringLiteral("L1"), 1, 1, l);
         },
         &UploadRODetail},
    };
    // Several cases share a table name, so this running number tells in a failure message which
    // field was being tried.
    int field = 0;
    for (const auto &c : cases) {
        ++field;
        for (const float v : values) {
            SCOPED_TRACE(testing::Message() << c.table << " field case " << field << " value " << v);
            const QString table = QString::fromLatin1(c.table);
            IgnoreErrors([&] { ConduitHotSyncDB().Delete(table); });
            Handheld(table, {c.record(v)});
            const int errors = HotSyncLines().filter(QStringLiteral("Error syncing ") + table + QStringLiteral(" - Overflow")).size();
            c.upload();
            EXPECT_EQ(HotSyncLines().filter(QStringLiteral("Error syncing ") + table + QStringLiteral(" - Overflow")).size(), errors + 1);
            // The refused record is named, in the HotSync log and the conduit's own log.
            const QString named = QStringLiteral("Error syncing ") + table + QStringLiteral(" - Overflow (record 1, product P1");
            EXPECT_EQ(HotSyncLines().filter(named).size(), errors + 1);
            // Both logs must name the record, so the two counts rise together, by one in each
            // pass.
            EXPECT_EQ(MainLog().filter(named).size(), errors + 1);
            // The upload marks are part of the sum: a mark for a refused record would make the
            // next sync pass over it, and the data would never be stored.
            EXPECT_EQ(Rows(QStringLiteral("Ze18PODetail")) + Rows(QStringLiteral("Ze18RODetail")) + Rows(QStringLiteral("Ze18Adjustment")) +
                          Rows(QStringLiteral("Ze18HandheldUpload")), 0);
            EXPECT_FLOAT_EQ(Value(QStringLiteral("SELECT OnHandQty FROM Ze18Product WHERE ProductID = 'P1'")).ToSingle(), 5.0f);
            EXPECT_TRUE(OnHandheld(table));
        }
    }
}

// A handheld that writes a fixed creation date and starts its record IDs afresh offers a new
// count under the identity of one already stored: the bytes differ, so it is stored, with a line.
TEST_F(SyncTest, ANewRecordUnderAnOldIdentityIsUploaded)
{
    Handheld(QStringLiteral("Ze18Physical"), {test::Count(QStringLiteral("P1"), 12)});
    UploadPhysical();
    ASSERT_FALSE(OnHandheld(QStringLiteral("Ze18Physical")));
    // The test does not move the clock, so the new table gets the creation date of the first, and
    // its one record gets number 1 again. Just the quantity differs.
    Handheld(QStringLiteral("Ze18Physical"), {test::Count(QStringLiteral("P1"), 7)});   // same date, same record ID
    UploadPhysical();
    EXPECT_FLOAT_EQ(Value(QStringLiteral("SELECT OnHandQty FROM Ze18Product WHERE ProductID = 'P1'")).ToSingle(), 7.0f);
    // One ledger row for the count of 12 and one for the count of 7.
    EXPECT_EQ(Rows(QStringLiteral("Ze18Adjustment")), 2);
    EXPECT_EQ(HotSyncLines().filter(QStringLiteral("differs from the record uploaded before under the same ID")).size(), 1);
    EXPECT_EQ(HotSyncLines().count(QStringLiteral("Finished syncing Ze18Physical (1 records synced)")), 2);
    EXPECT_EQ(Rows(QStringLiteral("Ze18HandheldUpload")), 1);      // the mark now holds the new record
    // That same record once more is the same record: passed over.
    Handheld(QStringLiteral("Ze18Physical"), {test::Count(QStringLiteral("P1"), 7)});
    // The stock is set to a value no record carries. If the repeated count of 7 were applied
    // again, the 1 would be gone.
    Sql("UPDATE Ze18Product SET OnHandQty = 1 WHERE ProductID = 'P1'");
    UploadPhysical();
    EXPECT_FLOAT_EQ(Value(QStringLiteral("SELECT OnHandQty FROM Ze18Product WHERE ProductID = 'P1'")).ToSingle(), 1.0f);
    EXPECT_TRUE(MainLog().contains(QStringLiteral("PDA file Ze18Physical: 1 records already uploaded")));
    // A mark made before digests were kept still passes over its record by identity.
    Sql("UPDATE Ze18HandheldUpload SET RecordDigest = NULL");
    // The bytes differ (3 instead of 7), but without a digest there is nothing to compare, so
    // creation date and record number alone decide and the stock stays 1.
    Handheld(QStringLiteral("Ze18Physical"), {test::Count(QStringLiteral("P1"), 3)});
    UploadPhysical();
    EXPECT_FLOAT_EQ(Value(QStringLiteral("SELECT OnHandQty FROM Ze18Product WHERE ProductID = 'P1'")).ToSingle(), 1.0f);
}

// A header the header upload refuses (a technician or vendor ID too long for its column) keeps its
// lines from being stored: both stay on the handheld with their error lines, while another order
// of the same sync goes in whole; the next sync stores nothing twice.
TEST_F(SyncTest, ARefusedHeaderKeepsItsLinesOnTheHandheld)
{
    // One case for each header text that can be too long here: a technician ID of 11 characters
    // and a vendor ID of 26.
    const struct {
        const char *name;
        QByteArray header;
    } cases[] = {
        {"technician", test::POHeader(QStringLiteral("PO7"), QStringLiteral("TECHNICIAN1"))},
        {"vendor", test::POHeader(QStringLiteral("PO7"), QStringLiteral("T1"), QString(26, QLatin1Char('V')))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Sql("DELETE FROM Ze18PODetail");
        Sql("DELETE FROM Ze18POHeader");
        // The marks must go along with the rows. The clock stands still, so PO8's records in the
        // second case have the same date, numbers and bytes as in the first and would be passed
        // over as already uploaded.
        Sql("DELETE FROM Ze18HandheldUpload");
        for (const QString &table : {QStringLiteral("Ze18PODetail"), QStringLiteral("Ze18POHeader")})
            IgnoreErrors([&] { ConduitHotSyncDB().Delete(table); });
        // The PO8 line stands between the two PO7 lines, so the upload must go on after a refusal
        // and refuse again later for the same order.
        Handheld(QStringLiteral("Ze18PODetail"), {test::PODetail(QStringLiteral("PO7"), QStringLiteral("P1"), 2),
                                                  test::PODetail(QStringLiteral("PO8"), QStringLiteral("P1"), 3),
                                                  test::PODetail(QStringLiteral("PO7"), QStringLiteral("P2"), 1)});
        Handheld(QStringLiteral("Ze18POHeader"), {c.header, test::POHeader(QStringLiteral("PO8"))});
        // Errors of the case before are still in the log; this number is where the present case
        // begins.
        const int errors = HotSyncLines().filter(QStringLiteral("Error: Error syncing ")).size();
        for (int sync = 1; sync <= 2; ++sync) {
            SCOPED_TRACE(sync);
            // The lines go first, as the header upload comes too late to warn them: UploadPODetail
            // has to find out by itself that PO7's header cannot be stored.
            UploadPODetail();
            UploadPOHeader();
            EXPECT_EQ(Rows(QStringLiteral("Ze18PODetail WHERE POID = 'PO7'")), 0);
            EXPECT_EQ(Rows(QStringLiteral("Ze18POHeader WHERE POID = 'PO7'")), 0);
            // Still 3 after the second sync, not 6: the PO8 line has its mark and is passed over
            // although its table stayed.
            EXPECT_FLOAT_EQ(Value(QStringLiteral("SELECT QtyOrdered FROM Ze18PODetail WHERE POID = 'PO8'")).ToSingle(), 3.0f);
            EXPECT_EQ(Rows(QStringLiteral("Ze18POHeader WHERE POID = 'PO8'")), 1);
            // PO8 is stored, but its table also holds refused records, so the whole table stays.
            EXPECT_TRUE(OnHandheld(QStringLiteral("Ze18PODetail")));
            EXPECT_TRUE(OnHandheld(QStringLiteral("Ze18POHeader")));
            const QStringList lines = HotSyncLines().filter(QStringLiteral("Error: Error syncing ")).mid(errors);
            // Three errors in each sync, two for the PO7 lines and one for its header, so 3 after
            // the first and 6 after the second.
            ASSERT_EQ(lines.size(), 3 * sync) << lines.join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Error: Error syncing Ze18PODetail - PO ID PO7 - the header of this order was refused")));
            // Index 2 is the header's error because the two line errors of the first sync come
            // before it.
            EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Error: Error syncing Ze18POHeader - ")));
        }
    }
}

TEST_F(SyncTest, DamagedFileStaysAndOtherUploadsRun)
{
    Handheld(QStringLiteral("Ze18RODetail"), {test::RODetail(QStringLiteral("R1"), QStringLiteral("P1"), 1)});
    QByteArray bytes = FileBytes(QStringLiteral("Ze18RODetail"));
    bytes.truncate(bytes.size() - 3);
    // In a PDB header bytes 76 and 77 hold the record count, high byte first, so this changes the
    // count from 1 to 9.
    bytes[77] = char(9);                      // more records listed than the file holds
    {
        // The inner block closes the file, and so writes it out, before the upload opens it.
        QFile f(DeviceFile(QStringLiteral("Ze18RODetail")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    Handheld(QStringLiteral("Ze18Physical"), {test::Count(QStringLiteral("P1"), 2)});
    UploadRODetail();
    UploadPhysical();
    EXPECT_FALSE(HotSyncLines().filter(QStringLiteral("Error: PDA file Ze18RODetail is damaged - ")).isEmpty());
    // The damaged file must stay byte for byte, as it may hold the one copy of its records.
    EXPECT_EQ(FileBytes(QStringLiteral("Ze18RODetail")), bytes);
    EXPECT_EQ(Rows(QStringLiteral("Ze18RODetail")), 0);
    // The count is uploaded although the upload before it met a damaged file.
    EXPECT_EQ(Rows(QStringLiteral("Ze18Adjustment")), 1);
}

TEST_F(SyncTest, MissingAndEmptyTables)
{
    // The header table for repair orders exists without records; the purchase-order one is not
    // created at all.
    Handheld(QStringLiteral("Ze18ROHeader"), {});
    UploadPOHeader();
    UploadROHeader();
    // The sync log's table does not exist here either, so there is nothing to delete and no
    // "Deleted" line.
    ClearSyncLog();
    const QStringList log = MainLog();
    EXPECT_TRUE(log.contains(QStringLiteral("PDA file Ze18POHeader is missing")));
    EXPECT_TRUE(log.contains(QStringLiteral("PDA file Ze18ROHeader is empty")));
    EXPECT_TRUE(log.contains(QStringLiteral("Deleted PDA file Ze18ROHeader")));
    EXPECT_FALSE(log.contains(QStringLiteral("Deleted PDA file Ze18SyncLog")));
    EXPECT_FALSE(OnHandheld(QStringLiteral("Ze18ROHeader")));
    // Neither a missing nor an empty table is an error, and neither counts as uploaded data.
    EXPECT_EQ(lngErrorCount, 0);
    EXPECT_FALSE(blnDataUploaded);
}

TEST_F(SyncTest, HeldWriteLockLeavesEveryFileAndStoresNothing)
{
    Handheld(QStringLiteral("Ze18PODetail"), {test::PODetail(QStringLiteral("PO1"), QStringLiteral("P1"), 1)});
    Handheld(QStringLiteral("Ze18RODetail"), {test::RODetail(QStringLiteral("R1"), QStringLiteral("P1"), 1)});
    Handheld(QStringLiteral("Ze18Physical"), {test::Count(QStringLiteral("P1"), 2)});
    const QByteArray po = FileBytes(QStringLiteral("Ze18PODetail")), ro = FileBytes(QStringLiteral("Ze18RODetail")),
                     counts = FileBytes(QStringLiteral("Ze18Physical"));
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(database.Path().toUtf8().constData(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock at once. It is held through all three uploads, so
    // they can read but not begin to store.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    const int sleeps = clock.Sleeps();
    UploadPODetail();
    // Taken after the first upload alone, so the waits of the other two cannot make up for missing
    // ones.
    const int firstSleeps = clock.Sleeps() - sleeps;
    UploadRODetail();
    UploadPhysical();
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    const QStringList errors = HotSyncLines().filter(QStringLiteral("Error: Error syncing "));
    // One error for each upload and not for each record: the upload fails as a whole when it
    // cannot begin to store.
    ASSERT_EQ(errors.size(), 3);
    const QString locked = dao::DescriptionOf(dao::errLocked);
    EXPECT_EQ(errors[0], QStringLiteral("Error: Error syncing Ze18PODetail - ") + locked);
    EXPECT_EQ(errors[1], QStringLiteral("Error: Error syncing Ze18RODetail - ") + locked);
    EXPECT_EQ(errors[2], QStringLiteral("Error: Error syncing Ze18Physical - ") + locked);
    EXPECT_EQ(HotSyncLines().filter(QStringLiteral("Multiuser")).size(), 0);       // the rule's line is the conduit log's
    // The three uploads together leave one such line, not one each.
    EXPECT_EQ(MainLog().filter(QStringLiteral("Multiuser error: 3260")).size(), 1);
    // At least 400 sleeps: a wait of two seconds is made of 40 short ones.
    EXPECT_GE(firstSleeps, 10 * 40);                  // ten 2-second waits on the fake clock
    EXPECT_EQ(Rows(QStringLiteral("Ze18PODetail")) + Rows(QStringLiteral("Ze18RODetail")) + Rows(QStringLiteral("Ze18Adjustment")) +
                  Rows(QStringLiteral("Ze18HandheldUpload")), 0);
    // The uploads gave up without touching the handheld, so the next sync finds the same tables
    // with no marks against them.
    EXPECT_EQ(FileBytes(QStringLiteral("Ze18PODetail")), po);
    EXPECT_EQ(FileBytes(QStringLiteral("Ze18RODetail")), ro);
    EXPECT_EQ(FileBytes(QStringLiteral("Ze18Physical")), counts);
    EXPECT_FALSE(blnDataUploaded);
}

TEST_F(SyncTest, ATableOfferedAgainBooksNothingTwice)
{
    Handheld(QStringLiteral("Ze18Physical"), {test::Count(QStringLiteral("P1"), 12), test::Count(QStringLiteral("P2"), 0)});
    // A byte copy keeps the creation date and the record numbers, so the table put back later has
    // the same identity as the one uploaded.
    const QByteArray copy = FileBytes(QStringLiteral("Ze18Physical"));
    // Read before the upload, and the clock is not moved until after it, so this is also the time
    // in the marks.
    const QDateTime uploadedAt = clock.Now();
    UploadPhysical();
    // One hour later the present time and the time of the marks differ, so the log lines checked
    // below must take theirs from the marks.
    clock.Advance(3600 * 1000);
    ASSERT_FALSE(OnHandheld(QStringLiteral("Ze18Physical")));
    // A stock of 1 shows whether the old count of 12 is applied a second time.
    Sql("UPDATE Ze18Product SET OnHandQty = 1 WHERE ProductID = 'P1'");
    {
        QFile f(DeviceFile(QStringLiteral("Ze18Physical")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(copy);
    }
    const int errorsBefore = lngErrorCount;
    // The first upload set this flag, so it is cleared to see what the second one does.
    blnDataUploaded = false;
    UploadPhysical();
    EXPECT_EQ(Rows(QStringLiteral("Ze18Adjustment")), 1);
    EXPECT_FLOAT_EQ(Value(QStringLiteral("SELECT OnHandQty FROM Ze18Product WHERE ProductID = 'P1'")).ToSingle(), 1.0f);
    EXPECT_EQ(lngErrorCount, errorsBefore);                     // the skipped count is not reported again
    // Both records count, also the one for P2 that was refused for its quantity of 0: a record
    // refused by a check gets its mark too.
    EXPECT_TRUE(MainLog().contains(QStringLiteral("PDA file Ze18Physical: 2 records already uploaded")));
    // Each record passed over says so, with what it was and when it went in.
    const QString when = vb::DateToString(uploadedAt);
    EXPECT_EQ(HotSyncLines().filter(QStringLiteral(" skipped - already uploaded on ")),
              QStringList({QStringLiteral("PDA file Ze18Physical: record 1 (product P1) skipped - already uploaded on ") + when,
                           QStringLiteral("PDA file Ze18Physical: record 2 (product P2) skipped - already uploaded on ") + when}));
    // With nothing left to store, the table is removed as after a normal upload, but the data flag
    // stays false.
    EXPECT_FALSE(OnHandheld(QStringLiteral("Ze18Physical")));
    EXPECT_FALSE(blnDataUploaded);
    // Marks older than 90 days go with the next upload.
    clock.Set(clock.Now().addDays(91));
    Handheld(QStringLiteral("Ze18Physical"), {});
    Handheld(QStringLiteral("Ze18POHeader"), {test::POHeader(QStringLiteral("PO9"))});
    // The upload of one table clears old marks of the others too: the two for the counts go, and
    // the new one for PO9 stays.
    UploadPOHeader();
    EXPECT_EQ(Rows(QStringLiteral("Ze18HandheldUpload WHERE TableName = 'Ze18Physical'")), 0);
    EXPECT_EQ(Rows(QStringLiteral("Ze18HandheldUpload WHERE TableName = 'Ze18POHeader'")), 1);
}

} // namespace

namespace {

// Every column of a table's rows in rowid order, each as its storage class and stored form (reals
// with all their digits): what another program reading the file would see.
QStringList StoredRows(const char *table)
{
    // Reads through SQLite's own interface, since the database classes would convert the values
    // and hide how they are stored.
    sqlite3 *db = dbMain.Handle();
    QStringList columns;
    sqlite3_stmt *info = nullptr;
    // The column names come from the table itself, in table order, so the expected texts must list
    // the columns in that order.
    sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info(?)", -1, &info, nullptr);
    // SQLITE_STATIC makes SQLite use the caller's text without a copy, so it must stay valid until
    // the statement is finalized.
    sqlite3_bind_text(info, 1, table, -1, SQLITE_STATIC);
    while (sqlite3_step(info) == SQLITE_ROW)
        columns << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(info, 0)));
    sqlite3_finalize(info);
    QStringList cells;
    // The letter tells the storage class: i for integer, r for real, t for text. Null gives a dash
    // and empty text a bare t, so the two can be told apart. Seventeen digits are enough to show a
    // double exactly as stored.
    for (const QString &c : columns)
        cells << QStringLiteral("CASE typeof(%1) WHEN 'real' THEN 'r' || printf('%!.17g', %1) WHEN 'integer' THEN 'i' || %1 "
                                "WHEN 'text' THEN 't' || %1 ELSE '-' END").arg(c);
    // The cells are joined into one text column, so the loop below reads a single value per row
    // whatever the table's width.
    const QByteArray sql = (QStringLiteral("SELECT ") + cells.join(QStringLiteral(" || '|' || ")) + QStringLiteral(" FROM ") +
                            QString::fromLatin1(table) + QStringLiteral(" ORDER BY rowid")).toUtf8();
    QStringList rows;
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) rows << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return rows;
}

// The rows the uploads write and add to, column by column: new lines with the next counter, a
// line added to (its quantities summed as Singles, its costs replaced), texts kept as given,
// Singles through float, Currency to four places, flags as -1/0, dates at the sync's second.
TEST_F(SyncTest, UploadedRowsKeepTheirStoredForms)
{
    Sql("INSERT INTO Ze18POHeader (POID, Status) VALUES ('PO1', 0)");
    Sql("INSERT INTO Ze18PODetail (PODetailID, POID, ProductID, QtyOrdered, QtyBackOrder, QtyReceived) "
        "VALUES (41, 'PO1', 'P1', 1.5, 1.25, 0.5)");
    Sql("INSERT INTO Ze18RODetail (RODetailID, BillID, ROID, ProductID, UseLocationID, TechID, Qty, Billable) "
        "VALUES (7, 0, 'R1', 'P1', 'L1', 'T9', 1.5, 0)");
    Handheld(QStringLiteral("Ze18PODetail"),
             {test::PODetail(QStringLiteral("PO1"), QStringLiteral("P1"), 0.1f, 0.3f, 0.7f, 3, QStringLiteral(" CS ")),
              test::PODetail(QStringLiteral(" PO2 "), QStringLiteral("P2"), 2.5f, 1.23456f, 0.125f, 0.5f, QString())});
    // The header text keeps the spaces around T1 and the empty vendor is stored as empty text, not
    // as Null.
    Handheld(QStringLiteral("Ze18POHeader"), {test::POHeader(QStringLiteral("PO2"), QStringLiteral(" T1 "), QString())});
    // The list price 4.005 is stored as 4.01 because the nearest float lies just above the halfway
    // point. The 0.125 of the purchase-order line is an exact half and goes to 0.12.
    Handheld(QStringLiteral("Ze18RODetail"),
             {test::RODetail(QStringLiteral("R1"), QStringLiteral("P1"), 0.2f, QStringLiteral("T1"), QStringLiteral("L1"), 0, 0.1f, 0.3f),
              test::RODetail(QStringLiteral("R1"), QStringLiteral("P2"), 3, QStringLiteral("T2"), QStringLiteral("L2"), 1, 2.5f, 4.005f)});
    Handheld(QStringLiteral("Ze18ROHeader"), {test::ROHeader(QStringLiteral("R1"))});
    UploadPODetail();
    // The clock moves between the uploads, so the stored times show which upload wrote a row: the
    // order lines at second 05, the order headers and repair lines at 07, the repair headers at
    // 10.
    clock.Advance(2000);
    // PO2's header was stored with its line at second 05, so its row keeps that time, while its
    // mark carries second 07 from this call.
    UploadPOHeader();
    UploadRODetail();
    clock.Advance(3000);
    UploadROHeader();

    // The third value of a mark is the creation time of the handheld table in seconds since 1904:
    // 37622 days of 86400 seconds, plus 54245 for 15:04:05, make 3250595045. The fourth is the
    // record's number in that table.
    const struct {
        const char *table;
        QStringList rows;
    } cases[] = {
        {"Ze18PODetail",
         {QStringLiteral("-|i41|tPO1|-|-|-|tP1|tPrimer|r1.6000000238418579|r0.5|r1.3500000238418579|r0.29999999999999999|"
                         "r0.90000000000000002|r0.69999999999999996|r2.1000000000000001|tCS|-|i3|t2007-01-02 15:04:05|-"),
          QStringLiteral("-|i42|tPO2|-|-|-|tP2|tTape|r2.5|-|r2.5|r1.2345999999999999|r0.62|r0.12|r0.059999999999999998|t|-|r0.5|"
                         "t2007-01-02 15:04:05|-")}},
        // PO1 is the desktop's; PO2 went in with its line, at the lines' second.
        {"Ze18POHeader", {QStringLiteral("-|tPO1|-|-|i0|-|-|-|-|-"),
                          QStringLiteral("-|tPO2|t|t2007-01-01 08:00:00|i0|t2007-01-02 15:04:05|-|t2007-01-02 15:04:05|-|t T1 ")}},
        {"Ze18RODetail",
         {QStringLiteral("-|i7|i0|tR1|-|tP1|tPrimer|tL1|tT9|r1.7000000476837158|r0.10000000000000001|r0.29999999999999999|i0|"
                         "t2007-01-02 15:04:07"),
          QStringLiteral("-|i8|i0|tR1|-|tP2|tTape|tL2|tT2|i3|r2.5|r4.0099999999999998|i-1|t2007-01-02 15:04:07")}},
        {"Ze18ROHeader", {QStringLiteral("-|i0|tR1|t2007-01-01 09:00:00|i0|-|-|-|-|t2007-01-02 15:04:10|-|-|-|-|-|-|-|-|t2007-01-02 15:04:10")}},
        // Each mark with the SHA-256 of its record's bytes, in lower-case hex.
        {"Ze18HandheldUpload",
         {QStringLiteral("tShop 1|tZe18PODetail|r3250595045.0|i1|t2007-01-02 15:04:05|"
                         "t4c38336e79513f59dfd4c787cec2f652a73891c58d32d3db04d78ecfb12f79e8"),
          QStringLiteral("tShop 1|tZe18PODetail|r3250595045.0|i2|t2007-01-02 15:04:05|"
                         "tb2c75a7f57d96720f224c231046b0d8dfd35d9c7489ccf69edf0f37faf460692"),
          QStringLiteral("tShop 1|tZe18POHeader|r3250595045.0|i1|t2007-01-02 15:04:07|"
                         "t26956757070a9e945b0776bfc935d216756fdbeb0e20d842cdec30c9d0be7348"),
          QStringLiteral("tShop 1|tZe18RODetail|r3250595045.0|i1|t2007-01-02 15:04:07|"
                         "t456e83bf7a6c87ec66aebaee0f64e24c5bafa3360843ab6a525691b4e1b7814c"),
          QStringLiteral("tShop 1|tZe18RODetail|r3250595045.0|i2|t2007-01-02 15:04:07|"
                         "tb875b1669ca1ed8aa834a1bf522b5545cea33b217ec82b0a523fe946da3657bf"),
          QStringLiteral("tShop 1|tZe18ROHeader|r3250595045.0|i1|t2007-01-02 15:04:10|"
                         "tac9e024065c8e10c118be9f86d8f5651660a802f8595ff1f061d598e7ad2b011")}},
    };
    // The rows are compared as one text, so an extra row, a missing row or another order fails as
    // well.
    for (const auto &c : cases)
        EXPECT_EQ(StoredRows(c.table).join(QLatin1Char('\n')).toStdString(), c.rows.join(QLatin1Char('\n')).toStdString()) << c.table;
}

} // namespace

namespace {

// Each upload on a full disk, the file running out of room at every point in turn: a failed sync
// stores nothing, keeps the handheld table as it was and says so once; with room the upload
// stores its records once.
TEST_F(SyncTest, EachUploadIsAllOrNothingOnAFullDisk)
{
    // This comes before any upload, so all the sweeps run with the same small pages.
    test::FullDisk::UseSmallPages(dbMain.Handle());
    QList<QByteArray> counts, poLines, roLines, poHeaders, roHeaders, lineHeaders;
    // Odd numbers count P1 and even ones P2, so the last counts are 11 and 12. The orders get a
    // number each, so no lines join and twelve records make twelve rows.
    for (int i = 1; i <= 12; ++i) {
        const QString product = i % 2 ? QStringLiteral("P1") : QStringLiteral("P2");
        counts << test::Count(product, float(i));
        poLines << test::PODetail(QStringLiteral("PO%1").arg(i), product, float(i));
        roLines << test::RODetail(QStringLiteral("R%1").arg(i), product, float(i));
        // These headers have IDs of their own (PH1 to PH12). The orders PO1 to PO12 are already
        // stored with their lines when the header case runs, and would add no rows.
        poHeaders << test::POHeader(QStringLiteral("PH%1").arg(i));
        lineHeaders << test::POHeader(QStringLiteral("PO%1").arg(i));
        roHeaders << test::ROHeader(QStringLiteral("R%1").arg(i));
    }
    const struct {
        const char *table;
        QList<QByteArray> records;
        void (*upload)();
        // For counts this is the ledger table, as Ze18Physical exists just on the handheld.
        const char *stored;        // the rows a successful upload adds
        int rows;
    } cases[] = {
        {"Ze18PODetail", poLines, &UploadPODetail, "Ze18PODetail", 12},
        {"Ze18POHeader", poHeaders, &UploadPOHeader, "Ze18POHeader", 12},
        {"Ze18RODetail", roLines, &UploadRODetail, "Ze18RODetail", 12},
        {"Ze18ROHeader", roHeaders, &UploadROHeader, "Ze18ROHeader", 12},
        {"Ze18Physical", counts, &UploadPhysical, "Ze18Adjustment", 12},
    };
    // One text for what the uploads can change: the row counts of six tables, the marks among
    // them, and the stock of the products. The sweep gets it as its picture of the database around
    // a failed attempt.
    auto state = [this] {
        QStringList out;
        for (const char *table : {"Ze18PODetail", "Ze18POHeader", "Ze18RODetail", "Ze18ROHeader", "Ze18Adjustment", "Ze18HandheldUpload"})
            out << QString::number(Rows(QString::fromLatin1(table)));
        out << Value(QStringLiteral("SELECT GROUP_CONCAT(ProductID || '=' || OnHandQty) FROM Ze18Product")).ToString();
        return out.join(QLatin1Char(' '));
    };
    // The lines' orders come with them (stored in the lines' transaction).
    Handheld(QStringLiteral("Ze18POHeader"), lineHeaders);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        const QString table = QString::fromLatin1(c.table);
        // In the Ze18POHeader case this removes the headers of PO1 to PO12, which the order lines
        // needed. The line case must therefore stay ahead of it in the list.
        IgnoreErrors([&] { ConduitHotSyncDB().Delete(table); });
        Handheld(table, c.records);
        const QByteArray file = FileBytes(table);
        const int before = Rows(QString::fromLatin1(c.stored));
        int shown = HotSyncLines().filter(QStringLiteral("Error syncing ") + table).size();
        // The first function is one sync attempt, and the table being gone from the handheld is
        // the sign of success. The last one holds the checks for an attempt that failed.
        const int needed = test::SweepFullDisk(dbMain.Handle(), [&] {
            c.upload();
            return !OnHandheld(table);
        }, state, [&] {
            const int now = HotSyncLines().filter(QStringLiteral("Error syncing ") + table).size();
            EXPECT_EQ(now, shown + 1) << "one error line per failed sync";
            // The next failed attempt must add one more line to this new total.
            shown = now;
            EXPECT_EQ(FileBytes(table), file);
            // A transaction left open would take in the next attempt, and its records would no
            // longer be all or nothing.
            EXPECT_FALSE(wsMain->InTransaction());
        });
        // With a single step the sweep would have met no point at which part of the upload was
        // written.
        EXPECT_GT(needed, 1) << "the disk filled in the middle of the upload";
        // The failed attempts before the successful one must have added nothing, or there would be
        // more than twelve new rows.
        EXPECT_EQ(Rows(QString::fromLatin1(c.stored)), before + c.rows) << "stored once";
    }
    // The counts were booked once each: on-hand is the last count of each product.
    EXPECT_FLOAT_EQ(Value(QStringLiteral("SELECT OnHandQty FROM Ze18Product WHERE ProductID = 'P1'")).ToSingle(), 11.0f);
    EXPECT_FLOAT_EQ(Value(QStringLiteral("SELECT OnHandQty FROM Ze18Product WHERE ProductID = 'P2'")).ToSingle(), 12.0f);
}

} // namespace
