// The master download on a shop database and a handheld in temporary folders: what each table's
// records hold, the order, the empty table, a file that cannot be made, a list too big for the
// handheld, a value that does not fit, and that the handheld's own copy is never touched (the
// installation of the archive replaces it).
#include "SyncFixture.h"
#include "conduit/modCDKConversions.h"
#include "support/ShopTechnician.h"
#include <bit>

using namespace tb;
using test::SyncTest;

namespace {

// The members stand in the order in which the fields follow each other in a record, which is also
// the column order of the product SELECT checked further down. A field added to one has to be
// added at the same place in the other and in ReadProduct.
struct Product {
    QString ProductID, Barcode, Description, ReorderUnit;
    float ReorderQty = 0;
    QString VendorID, Manufacturer;
    float Cost = 0, ListCost = 0;
    int32_t ClassID = 0;
    bool Billable = false;
};

// Each BytesTo call reads at the offset and moves it past the field, so the sequence of calls is
// the format: swapping two lines would misread every field from there on.
Product ReadProduct(const QByteArray &r)
{
    int32_t at = 0;
    Product p;
    p.ProductID = BytesToString(r, at);
    p.Barcode = BytesToString(r, at);
    p.Description = BytesToString(r, at);
    p.ReorderUnit = BytesToString(r, at);
    p.ReorderQty = BytesToSingle(r, at);
    p.VendorID = BytesToString(r, at);
    p.Manufacturer = BytesToString(r, at);
    p.Cost = BytesToSingle(r, at);
    p.ListCost = BytesToSingle(r, at);
    p.ClassID = BytesToLong(r, at);
    // The byte becomes a bool, so a nonzero value of whatever size counts as true; the desktop
    // side of these tests stores -1 for yes.
    p.Billable = BytesToByte(r, at);
    // A nonfatal check, because GoogleTest's ASSERT macros cannot be used in a function that
    // returns a value. An offset short of the end means surplus bytes in the record.
    EXPECT_EQ(at, r.size()) << "the record holds the eleven fields and nothing more";
    return p;
}

// Reads the first n texts of a record and ignores whatever follows them, so a caller that cares
// about trailing bytes must check for them itself.
QStringList Texts(const QByteArray &r, int n)
{
    int32_t at = 0;
    QStringList out;
    for (int i = 0; i < n; ++i) out << BytesToString(r, at);
    return out;
}

class DownloadTest : public SyncTest {
protected:
    // The base class goes first because Sql needs the database it prepares. Emptying the product
    // table lets the tests below expect exact record counts.
    void SetUp() override
    {
        SyncTest::SetUp();
        Sql("DELETE FROM Ze18Product");
    }
    // The order matters to the tests: classes come last, so their file is expected at the end of
    // the compression queue.
    void AllSix()
    {
        DownloadProducts();
        DownloadBarcodes();
        DownloadVendors();
        DownloadTechnicians();
        DownloadUseLocations();
        DownloadClasses();
    }
    // Gives each of the six downloads at least one record. The one product row feeds both the
    // product and the barcode list, and the product table is not cleared here because SetUp has
    // done so.
    void Masters()
    {
        for (const char *t : {"Ze18Vendor", "Ze18Technician", "Ze18UseLocation", "Ze18Class"})
            dbMain.Execute(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t));
        Sql("INSERT INTO Ze18Product (ProductID, ProductName, Barcode, Status) VALUES ('P1', 'Primer', '111', 0)");
        Sql("INSERT INTO Ze18Vendor (VendorID, VendorName) VALUES ('V1', 'Paints')");
        test::OnlyTechnicianTom();
        Sql("INSERT INTO Ze18UseLocation (UseLocationID, UseLocationName) VALUES ('L1', 'Booth')");
        // 10 goes in before 2 on purpose: insertion order and text order would both give 10, 2,
        // and only a numeric sort gives 2, 10.
        Sql("INSERT INTO Ze18Class (ClassID, ClassName) VALUES (10, 'Ten'), (2, 'Two')");
    }
};

TEST_F(DownloadTest, ActiveProductsWithTheirBarcodesAndBlanksAsZero)
{
    // B2 is inserted ahead of A1 so that the expected order can only come from sorting. A1 has
    // Null in each optional column, and C3 with Status 99 must be left out of both lists.
    Sql("INSERT INTO Ze18Product (ProductID, ProductName, Barcode, Barcode2, ReorderUnit, ReorderQty, VendorID, Manufacturer, "
        "Cost, ListCost, ClassID, Billable, Status) VALUES "
        "('B2', 'Clear coat', '555', 'SECOND', 'QT', 4, 'V1', 'Acme', 0.1, 12.5, 7, -1, 0), "
        "('A1', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0), "
        "('C3', 'Gone', '999', NULL, 'EA', 1, 'V1', 'Acme', 1, 1, 1, -1, 99)");
    Handheld(QStringLiteral("Ze18Product"), {test::Rec().Str("old")});
    const QByteArray old = FileBytes(QStringLiteral("Ze18Product"));
    DownloadProducts();
    DownloadBarcodes();

    const std::vector<QByteArray> products = Records(WorkFile(QStringLiteral("Ze18Product")));
    // Fatal, since the lines below index into the vector; the same holds for the barcodes.
    ASSERT_EQ(products.size(), 2u);
    const Product blank = ReadProduct(products[0]);
    EXPECT_EQ(blank.ProductID, QStringLiteral("A1"));
    EXPECT_EQ(blank.Description, QString());
    EXPECT_EQ(blank.Barcode, QString());
    // Comparing bits is stricter than ==, which would also accept negative zero.
    EXPECT_EQ(std::bit_cast<uint32_t>(blank.Cost), 0u);
    EXPECT_EQ(std::bit_cast<uint32_t>(blank.ListCost), 0u);
    EXPECT_EQ(std::bit_cast<uint32_t>(blank.ReorderQty), 0u);
    EXPECT_EQ(blank.ClassID, 0);
    EXPECT_FALSE(blank.Billable);
    const Product full = ReadProduct(products[1]);
    EXPECT_EQ(full.ProductID, QStringLiteral("B2"));
    EXPECT_EQ(full.Description, QStringLiteral("Clear coat"));
    EXPECT_EQ(full.Barcode, QStringLiteral("555"));
    EXPECT_EQ(full.ReorderUnit, QStringLiteral("QT"));
    EXPECT_EQ(full.ReorderQty, 4.0f);
    EXPECT_EQ(full.VendorID, QStringLiteral("V1"));
    EXPECT_EQ(full.Manufacturer, QStringLiteral("Acme"));
    // The database holds 0.1 as a double, so the download has to narrow it. Comparing the bits
    // with 0.1f shows that it rounds to the same float, while 4 and 12.5 are exact in binary and
    // need only ==.
    EXPECT_EQ(std::bit_cast<uint32_t>(full.Cost), std::bit_cast<uint32_t>(0.1f));    // the nearest float
    EXPECT_EQ(full.ListCost, 12.5f);
    EXPECT_EQ(full.ClassID, 7);
    EXPECT_TRUE(full.Billable);

    const std::vector<QByteArray> barcodes = Records(WorkFile(QStringLiteral("Ze18Barcode")));
    ASSERT_EQ(barcodes.size(), 2u);
    EXPECT_EQ(Texts(barcodes[0], 2), (QStringList{QString(), QStringLiteral("A1")}));    // the Null barcode first
    EXPECT_EQ(Texts(barcodes[1], 2), (QStringList{QStringLiteral("555"), QStringLiteral("B2")}));
    // Searches the whole record, because Texts would not notice a Barcode2 value after the first
    // two fields.
    for (const QByteArray &r : barcodes) EXPECT_FALSE(r.contains("SECOND"));

    EXPECT_EQ(CompressionQueue(), (QStringList{WorkFile(QStringLiteral("Ze18Product")), WorkFile(QStringLiteral("Ze18Barcode"))}));
    EXPECT_EQ(FileBytes(QStringLiteral("Ze18Product")), old);      // until the archive is installed
    const QStringList log = MainLog();
    // QStringList::contains compares whole entries, so the SQL must match to the letter.
    EXPECT_TRUE(log.contains(QStringLiteral("Opening PC table with SQL: SELECT ProductID, Barcode, ProductName, ReorderUnit, "
                                            "ReorderQty, VendorID, Manufacturer, Cost, ListCost, ClassID, Billable FROM Ze18Product "
                                            "WHERE Status = 0 ORDER BY ProductID")));
    EXPECT_TRUE(log.contains(QStringLiteral("Opening PC table with SQL: SELECT Barcode, ProductID FROM Ze18Product WHERE Status = 0 "
                                            "ORDER BY Barcode")));
    EXPECT_TRUE(log.contains(QStringLiteral("2 records")));
    const QStringList hotsync = HotSyncLines();
    EXPECT_TRUE(hotsync.contains(QStringLiteral("Finished with Ze18Product (2 records queued)")));
    EXPECT_TRUE(hotsync.contains(QStringLiteral("Finished with Ze18Barcode (2 records queued)")));
    const QStringList user = UserLog();
    EXPECT_TRUE(user.contains(QStringLiteral("Product ID = A1")));
    // The Null barcode is logged too, with nothing after the equals sign.
    EXPECT_TRUE(user.contains(QStringLiteral("Barcode ID = ")));
    EXPECT_TRUE(user.contains(QStringLiteral("Barcode ID = 555")));
    EXPECT_EQ(lngErrorCount, 0);
}

TEST_F(DownloadTest, ClassesInNumericOrderAndTheOtherListsAsTexts)
{
    Masters();
    AllSix();
    const std::vector<QByteArray> classes = Records(WorkFile(QStringLiteral("Ze18Class")));
    ASSERT_EQ(classes.size(), 2u);
    int32_t at = 0;
    EXPECT_EQ(BytesToLong(classes[0], at), 2);
    EXPECT_EQ(BytesToString(classes[0], at), QStringLiteral("Two"));
    // Each record is read from its own start, so the offset goes back to zero.
    at = 0;
    EXPECT_EQ(BytesToLong(classes[1], at), 10);
    struct Case { const char *table; QStringList first; };
    const Case cases[] = {{"Ze18Vendor", {"V1", "Paints"}}, {"Ze18Technician", {"T1", "Tom"}}, {"Ze18UseLocation", {"L1", "Booth"}}};
    for (const Case &c : cases) {
        const std::vector<QByteArray> rows = Records(WorkFile(QString::fromLatin1(c.table)));
        ASSERT_EQ(rows.size(), 1u) << c.table;
        EXPECT_EQ(Texts(rows[0], 2), c.first) << c.table;
    }
    // The file carries the table's schema and the handheld program's creator.
    const hotsync::PdbFile file = hotsync::ReadPdbFile(WorkFile(QStringLiteral("Ze18Class")));
    EXPECT_EQ(ParseAppInfo(file.AppInfo).TableName, QStringLiteral("Ze18Class"));
    EXPECT_EQ(file.Creator, hotsync::FourCC("Ze18"));
    EXPECT_EQ(CompressionQueue().size(), 6);
    EXPECT_EQ(CompressionQueue().last(), WorkFile(QStringLiteral("Ze18Class")));
}

// No vendors on the desktop: the handheld gets an empty list in place of its old one, when the
// archive is installed.
TEST_F(DownloadTest, NoVendorsQueuesAnEmptyList)
{
    // The vendor table is not cleared here: the test relies on the fixture starting without
    // vendors.
    Handheld(QStringLiteral("Ze18Vendor"), {test::Rec().Str("V9").Str("Old")});
    const QByteArray old = FileBytes(QStringLiteral("Ze18Vendor"));
    DownloadVendors();
    EXPECT_TRUE(MainLog().contains(QStringLiteral("PC table is empty")));
    EXPECT_TRUE(HotSyncLines().contains(QStringLiteral("Finished with Ze18Vendor (0 records queued)")));
    EXPECT_EQ(CompressionQueue(), QStringList{WorkFile(QStringLiteral("Ze18Vendor"))});
    EXPECT_EQ(FileBytes(QStringLiteral("Ze18Vendor")), old);
    EXPECT_TRUE(Records(WorkFile(QStringLiteral("Ze18Vendor"))).empty());
    // Even without records the file must carry its schema, so that it can stand as a table.
    EXPECT_EQ(ParseAppInfo(hotsync::ReadPdbFile(WorkFile(QStringLiteral("Ze18Vendor"))).AppInfo).TableName, QStringLiteral("Ze18Vendor"));
    EXPECT_EQ(lngErrorCount, 0);
}

TEST_F(DownloadTest, AFileThatCannotBeMadeEndsOnlyItsOwnTable)
{
    Masters();
    Handheld(QStringLiteral("Ze18Class"), {test::Rec().Long(1).Str("Old")});
    // With a directory at that path, no file of the same name can be created there.
    ASSERT_TRUE(QDir().mkpath(WorkFile(QStringLiteral("Ze18Class"))));    // a folder in the file's place
    AllSix();
    EXPECT_TRUE(HotSyncLines().contains(QStringLiteral("Error: Unable to create ") + WorkFile(QStringLiteral("Ze18Class")) +
                                        QStringLiteral(" on the PC")));
    EXPECT_TRUE(OnHandheld(QStringLiteral("Ze18Class")));
    // Six downloads less the one that failed.
    EXPECT_EQ(CompressionQueue().size(), 5);
    EXPECT_FALSE(CompressionQueueHolds(WorkFile(QStringLiteral("Ze18Class"))));
    EXPECT_EQ(lngErrorCount, 1);
}

TEST_F(DownloadTest, MoreProductsThanAHandheldTableHoldsBuildsNothing)
{
    // The recursion yields 1 to 65536, one row more than the limit, with IDs from X000001 to
    // X065536.
    Sql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 65536) "
        "INSERT INTO Ze18Product (ProductID, Status) SELECT printf('X%06d', i), 0 FROM n");
    Handheld(QStringLiteral("Ze18Product"), {test::Rec().Str("old")});
    const QByteArray before = FileBytes(QStringLiteral("Ze18Product"));
    DownloadProducts();
    EXPECT_TRUE(HotSyncLines().contains(
        QStringLiteral("Error: Error syncing Ze18Product - 65536 records are more than a handheld table holds (65535)")));
    EXPECT_EQ(FileBytes(QStringLiteral("Ze18Product")), before);
    EXPECT_FALSE(QFile::exists(WorkFile(QStringLiteral("Ze18Product"))));
    EXPECT_TRUE(CompressionQueue().isEmpty());
    // Not even the first product is logged, so the count is checked before the record loop begins.
    EXPECT_FALSE(UserLog().contains(QStringLiteral("Product ID = X000001")));
}

TEST_F(DownloadTest, AValueThatDoesNotFitKeepsTheHandheldsListAndTheNextTableRuns)
{
    // 1e300 fits the database's double but is far beyond the largest float, about 3.4e38. The
    // barcode list does not select Cost, so the same row does it no harm.
    Sql("INSERT INTO Ze18Product (ProductID, Barcode, Cost, Status) VALUES ('A1', '1', 1, 0), ('B2', '2', 1e300, 0)");
    Handheld(QStringLiteral("Ze18Product"), {test::Rec().Str("old")});
    DownloadProducts();
    DownloadBarcodes();
    const QStringList hotsync = HotSyncLines();
    // Filters on the start of the message, leaving the reason after the dash open, and wants
    // exactly one such error.
    EXPECT_EQ(hotsync.filter(QStringLiteral("Error: Error syncing Ze18Product - ")).size(), 1) << hotsync.join('\n').toStdString();
    // The records before the one that does not fit were built and logged, as a record loop meets it.
    EXPECT_TRUE(UserLog().contains(QStringLiteral("Product ID = A1")));
    // B2 is logged although its record fails, so an ID in the user log does not prove that the
    // record was queued.
    EXPECT_TRUE(UserLog().contains(QStringLiteral("Product ID = B2")));
    EXPECT_TRUE(OnHandheld(QStringLiteral("Ze18Product")));
    EXPECT_EQ(CompressionQueue(), QStringList{WorkFile(QStringLiteral("Ze18Barcode"))});
    // A later build of the table starts afresh.
    Sql("UPDATE Ze18Product SET Cost = 2 WHERE ProductID = 'B2'");
    // Removes the barcode file queued above before the second run.
    ClearCompressionQueue();
    DownloadProducts();
    // Two and not three: the A1 record built before the failure must not be carried over into this
    // run.
    EXPECT_EQ(Records(WorkFile(QStringLiteral("Ze18Product"))).size(), 2u);
    EXPECT_TRUE(OnHandheld(QStringLiteral("Ze18Product")));
}

} // namespace
