// The usage run, the shared lookups and totals, and the vendor routines.
#include "ledger/ModLookups.h"
#include "ledger/ModPackIdentifiers.h"
#include "ledger/ModPrimaryVendor.h"
#include "ledger/ModUsageStats.h"
#include "LedgerFixture.h"

#include <map>

namespace tb {
namespace {

using test::LedgerTest;
using vb::Currency;

// Seeds usage in March 2024 with Use, runs PopulateProductROUsage over that range and reads the
// figure it left on each product with Percent.
class UsageRunTest : public LedgerTest {
protected:
    // Both ends belong to the range used here: one second after the end is already 1 April and
    // must not count.
    const QDateTime from{QDate(2024, 3, 1), QTime(0, 0, 0)};
    const QDateTime to{QDate(2024, 3, 31), QTime(23, 59, 59)};

    // Products P0..Pn-1, each used the given quantity on its own repair order in the range.
    void Use(const std::vector<float> &quantities)
    {
        // Each product gets an order of its own, dated inside the range, with statuses alternating
        // between 0 and 1, so the expected figures also show that neither status is left out. A
        // quantity of 0 leaves the header without a line.
        for (size_t i = 0; i < quantities.size(); ++i) {
            const QString id = QStringLiteral("P%1").arg(i);
            AddProduct(id, 0.0);
            const QString ro = QStringLiteral("R%1").arg(i);
            AddROHeader(ro, 0, int32_t(i % 2), QDateTime(QDate(2024, 3, 10), QTime(12, 0, 0)));
            if (quantities[i] != 0) AddROLine(ro, 0, id, quantities[i]);
        }
    }
    std::map<QString, float> Percent()
    {
        std::map<QString, float> out;
        dao::Recordset rs = database.Db().OpenRecordset(QStringLiteral("SELECT ProductID, RptPercentUsed FROM Ze18Product"));
        for (; !rs.EOF(); rs.MoveNext()) out[rs("ProductID").Value().ToString()] = rs("RptPercentUsed").Value().ToSingle();
        return out;
    }
};

// Usage of 1 and 2 makes a total of 3, hence 33.33 and 66.67 percent. Had either of P2's stray
// lines of 5 counted, all three figures would change.
TEST_F(UsageRunTest, PercentageOfTheTotalRoundedToCents)
{
    Use({1, 2, 0});
    AddROHeader(QStringLiteral("LATE"), 0, 0, to.addSecs(1));          // outside the range
    AddROLine(QStringLiteral("LATE"), 0, QStringLiteral("P2"), 5.0);
    // R0's header is bill 0, so a line of bill 3 has no header; matching on ROID alone would
    // wrongly pick it up.
    AddROLine(QStringLiteral("R0"), 3, QStringLiteral("P2"), 5.0);     // another bill than its header's
    ASSERT_TRUE(PopulateProductROUsage(from, to, false));
    const auto pct = Percent();
    EXPECT_FLOAT_EQ(pct.at(QStringLiteral("P0")), 33.33f);
    EXPECT_FLOAT_EQ(pct.at(QStringLiteral("P1")), 66.67f);
    EXPECT_FLOAT_EQ(pct.at(QStringLiteral("P2")), 0);
    EXPECT_EQ(Field(QStringLiteral("Ze18Product"), QStringLiteral("ProductID = ?"), QStringLiteral("RptQtyUsed"),
                    {QStringLiteral("P1")}).ToDouble(), 2.0);
    EXPECT_FALSE(wsMain->InTransaction());
}

// With the last argument true the run stores a band in place of a percentage: 75 for the top
// quarter by usage, 25 for the bottom quarter, 0 between. A quarter of four products is one, so in
// the second case the tie at 10 brings a second product into the top band. In the third case the
// unused product gets 0 and is not counted: with five products the quarter would be two, and 8 and
// 5 would not both get 0.
TEST_F(UsageRunTest, ClassBandsTakeTiesAlong)
{
    const struct { std::vector<float> used; std::vector<float> bands; } cases[] = {
        {{10, 8, 5, 1}, {75, 0, 0, 25}},
        {{10, 10, 5, 1}, {75, 75, 0, 25}},
        {{10, 8, 5, 1, 0}, {75, 0, 0, 25, 0}},
        {{4, 3, 2, 1, 1}, {75, 75, 0, 25, 25}},      // a quarter of five is two
        {{7}, {25}},                                 // in both quarters: the bottom wins
    };
    for (const auto &c : cases) {
        // Use starts again at P0 and R0 for each case, so the rows of the previous case have to go
        // first.
        Exec(QStringLiteral("DELETE FROM Ze18Product"));
        Exec(QStringLiteral("DELETE FROM Ze18ROHeader"));
        Exec(QStringLiteral("DELETE FROM Ze18RODetail"));
        Use(c.used);
        ASSERT_TRUE(PopulateProductROUsage(from, to, true));
        const auto pct = Percent();
        for (size_t i = 0; i < c.used.size(); ++i)
            EXPECT_FLOAT_EQ(pct.at(QStringLiteral("P%1").arg(i)), c.bands[i]) << c.used.size() << " products, #" << i;
    }
}

// The run returns false both without products and when the total used is 0, where a percentage
// would mean dividing by zero.
TEST_F(UsageRunTest, NothingToShareGivesFalse)
{
    EXPECT_FALSE(PopulateProductROUsage(from, to, false));      // no products at all
    Use({0, 0});
    // Leftover figures from an earlier run; the zeros checked below show that they are cleared
    // even when the run returns false.
    Exec(QStringLiteral("UPDATE Ze18Product SET RptQtyUsed = 9, RptPercentUsed = 9"));
    EXPECT_FALSE(PopulateProductROUsage(from, to, false));
    for (const auto &[id, value] : Percent()) EXPECT_EQ(value, 0) << id.toStdString();
    EXPECT_EQ(Field(QStringLiteral("Ze18Product"), QStringLiteral("1 = 1"), QStringLiteral("MAX(RptQtyUsed)"), {}).ToDouble(), 0.0);
}

// Seven classes hold IDs 1 to 7, so a new name gets 8. The name is trimmed before it is stored and
// matched without regard to case, so PAINT finds the same row; a blank name gives 0 and adds
// nothing.
TEST_F(LedgerTest, FindOrAddClassAndVendor)
{
    for (int i = 1; i <= 7; ++i)
        Exec(QStringLiteral("INSERT INTO Ze18Class (ClassID, ClassName) VALUES (?, ?)"), {i, QStringLiteral("Class %1").arg(i)});
    EXPECT_EQ(AddGetClassName(QStringLiteral("  Paint  ")), 8);
    EXPECT_EQ(AddGetClassName(QStringLiteral("PAINT")), 8);
    EXPECT_EQ(AddGetClassName(QStringLiteral("   ")), 0);
    EXPECT_EQ(Field(QStringLiteral("Ze18Class"), QStringLiteral("ClassID = ?"), QStringLiteral("ClassName"), {8}).ToString(),
              QStringLiteral("Paint"));
    EXPECT_EQ(Field(QStringLiteral("Ze18Class"), QStringLiteral("1 = 1"), QStringLiteral("COUNT(*)"), {}).ToLong(), 8);

    // A vendor's ID is the given name trimmed and in capitals, and a new vendor takes it as its
    // name too. Both spellings therefore end at one row, and the empty name adds none.
    EXPECT_EQ(AddGetVendorID(QStringLiteral(" acme ")), QStringLiteral("ACME"));
    EXPECT_EQ(AddGetVendorID(QStringLiteral("Acme")), QStringLiteral("ACME"));
    EXPECT_EQ(AddGetVendorID(QString()), QString(""));
    EXPECT_EQ(Field(QStringLiteral("Ze18Vendor"), QStringLiteral("VendorID = ?"), QStringLiteral("VendorName"),
                    {QStringLiteral("acme")}).ToString(), QStringLiteral("ACME"));
    EXPECT_EQ(Field(QStringLiteral("Ze18Vendor"), QStringLiteral("1 = 1"), QStringLiteral("COUNT(*)"), {}).ToLong(), 1);
}

// The lookups take the ID by reference and replace it with the spelling in the table. T02 has a
// Null name and T99 has no row: both return an empty name, and only the ID, kept or emptied, tells
// them apart.
TEST_F(LedgerTest, NameLookupsReturnTheStoredID)
{
    Exec(QStringLiteral("INSERT INTO Ze18Technician (TechID, TechName) VALUES ('T01', 'Pat Miller'), ('T02', NULL)"));
    const struct { const char *given; const char *name; const char *stored; } cases[] = {
        {"t01", "Pat Miller", "T01"}, {"T02", "", "T02"}, {"T99", "", ""},
    };
    for (const auto &c : cases) {
        QString id = QString::fromLatin1(c.given);
        EXPECT_EQ(GetTechName(id), QString::fromLatin1(c.name)) << c.given;
        EXPECT_EQ(id, QString::fromLatin1(c.stored)) << c.given;
    }
    QString location = QStringLiteral("hood");
    EXPECT_EQ(GetUseLocationName(location), QStringLiteral("Hood"));   // a row of every new database
    EXPECT_EQ(location, QStringLiteral("Hood"));
    AddGetVendorID(QStringLiteral("acme"));
    QString vendor = QStringLiteral("Acme");
    EXPECT_EQ(GetVendorName(vendor), QStringLiteral("ACME"));
    EXPECT_EQ(vendor, QStringLiteral("ACME"));
}

// Each line is rounded before it is added: 1 x 0.125 gives 0.13, a Null quantity adds nothing, and
// the total is 1,234,568.02. The line of bill 4 stays out though it has the same ROID.
TEST_F(LedgerTest, DocumentTotalsRoundEachLineHalfUp)
{
    AddROLine(QStringLiteral("1001"), 0, QStringLiteral("P1"), 1.0, 0.0, 0.125);
    AddROLine(QStringLiteral("1001"), 0, QStringLiteral("P2"), vb::Null, 0.0, 9.0);
    AddROLine(QStringLiteral("1001"), 0, QStringLiteral("P3"), 1.0, 0.0, 1234567.89);
    AddROLine(QStringLiteral("1001"), 4, QStringLiteral("P1"), 1.0, 0.0, 100.0);   // another bill
    // Each line exactly to cents: 1,234,567.89 stays itself (no single-precision neighbour).
    EXPECT_EQ(GetROTotalList(0, QStringLiteral("1001")), Currency::FromDouble(0.13) + Currency::FromDouble(1234567.89));
    EXPECT_EQ(GetROTotalList(0, QStringLiteral("2002")), Currency());
    // A blank ROID is a caller's mistake and is logged, while an order without lines, such as
    // 2002, just totals zero. The single message expected below covers all three calls.
    EXPECT_EQ(GetROTotalList(0, QStringLiteral(" ")), Currency());
    EXPECT_EQ(Errors(), QStringList{QStringLiteral("Blank ROID passed to GetROTotalList")});

    // Only PO1 counts as on order: PO2 has status 0 and PO9 has no header, so P1 has 3 on order
    // and not 8 or 15. PO1's cost is 3 x 2.335 = 7.005, rounded up to 7.01.
    AddPOHeader(QStringLiteral("PO1"), 10);
    AddPOHeader(QStringLiteral("PO2"), 0);
    AddPOLine(QStringLiteral("PO1"), QStringLiteral("P1"), 3.0, 0.0, 3.0, 2.335);
    AddPOLine(QStringLiteral("PO2"), QStringLiteral("P1"), 5.0, 0.0, 5.0);
    AddPOLine(QStringLiteral("PO9"), QStringLiteral("P1"), 7.0, 0.0, 7.0);        // no header
    EXPECT_EQ(GetPOTotalCost(QStringLiteral("PO1")), Currency::FromDouble(7.01));
    EXPECT_FLOAT_EQ(GetPOQtyOnOrder(QStringLiteral(" P1 ")), 3);
    EXPECT_FLOAT_EQ(GetPOQtyOnOrder(QStringLiteral("P2")), 0);

    // With the flag off the total is zero although the lines are still stored. The flag is global,
    // so it is set back at once.
    blnDBOpen = false;
    EXPECT_EQ(GetROTotalList(0, QStringLiteral("1001")), Currency());
    blnDBOpen = true;
}

// The file name is P, then what is left of the product ID, then .jpg. Spaces and slashes are
// dropped, so AB 12/3-x becomes PAB123-x.jpg.
TEST_F(LedgerTest, PictureFileKeepsLettersDigitsAndHyphens)
{
    const QString folder = strDataPath + QStringLiteral("Pictures/");
    bool exists = true;
    EXPECT_EQ(ProductPictureFile(QStringLiteral("AB 12/3-x"), exists), folder + QStringLiteral("PAB123-x.jpg"));
    EXPECT_FALSE(exists);
    exists = true;
    // Nothing of this ID survives, so there is no path to look for and the flag keeps the caller's
    // value.
    EXPECT_EQ(ProductPictureFile(QStringLiteral("///"), exists), QString(""));
    EXPECT_TRUE(exists);                          // untouched
    // An accented letter is dropped too; only plain ASCII letters pass. The literal is split
    // because B and 1 are hex digits and would otherwise be read as part of the escape.
    EXPECT_EQ(ProductPictureFile(QString::fromUtf8("\xC3\x84" "B1"), exists), folder + QStringLiteral("PB1.jpg"));
}

TEST_F(LedgerTest, VendorRoutines)
{
    Exec(QStringLiteral("INSERT INTO Ze18Vendor (VendorID, VendorName, Address1, City, State, Zip) "
                        "VALUES ('ACME', 'Acme Paint', '1 Main St', 'Springfield', 'IL', '62701'), ('ZIP', NULL, NULL, NULL, NULL, '12345')"));
    // The heading shows the ID as the caller typed it, trimmed but not in the stored capitals.
    EXPECT_EQ(GetVendorAddressLines(QStringLiteral(" acme "), true),
              QStringLiteral("Vendor ID: acme\r\nAcme Paint\r\n1 Main St\r\nSpringfield  IL  62701\r\n"));
    // Null name and address lines are left out, but the city line keeps its two separators of two
    // spaces each, hence the four spaces before the zip code.
    EXPECT_EQ(GetVendorAddressLines(QStringLiteral("ZIP"), false), QStringLiteral("    12345\r\n"));
    EXPECT_EQ(GetVendorAddressLines(QStringLiteral("NONE"), true), QString(""));
    EXPECT_EQ(GetVendorAddressLines(QString(), true), QString(""));

    AddProduct(QStringLiteral("P1"), 1.0);
    UpdateProductVendor(QStringLiteral(" P1 "), QStringLiteral("  ACME "));
    // A blank product and an unknown one change nothing and log nothing, and a change of vendor
    // books no ledger row.
    UpdateProductVendor(QStringLiteral("   "), QStringLiteral("ZIP"));
    UpdateProductVendor(QStringLiteral("NOPE"), QStringLiteral("ZIP"));
    EXPECT_EQ(Field(QStringLiteral("Ze18Product"), QStringLiteral("ProductID = ?"), QStringLiteral("VendorID"),
                    {QStringLiteral("P1")}).ToString(), QStringLiteral("ACME"));
    EXPECT_TRUE(Errors().isEmpty());
    EXPECT_TRUE(Rows().empty());
}

// The vendor is kept under the fixed ID PRIMARY, so the second save updates the row in place
// instead of adding another.
TEST_F(LedgerTest, PrimaryVendorIsSavedOnceAndUpdated)
{
    PrimaryVendorInfo v{QStringLiteral("Body Supply"), QStringLiteral("9 Elm"), QStringLiteral("Peoria"), QStringLiteral("IL"),
                        QStringLiteral("61602"), QStringLiteral("555-0100"), QStringLiteral("a@b.c")};
    ASSERT_TRUE(SavePrimaryVendorToDB(v));
    v.CompanyName = QStringLiteral("Body Supply Co");
    ASSERT_TRUE(SavePrimaryVendorToDB(v));
    dao::Recordset rs = database.Db().OpenRecordset(QStringLiteral("SELECT * FROM Ze18Vendor"));
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs("VendorID").Value().ToString(), QStringLiteral("PRIMARY"));
    EXPECT_EQ(rs("VendorName").Value().ToString(), QStringLiteral("Body Supply Co"));
    EXPECT_EQ(rs("WorkPhone").Value().ToString(), QStringLiteral("555-0100"));
    EXPECT_EQ(rs("Email").Value().ToString(), QStringLiteral("a@b.c"));
}

// The settings section may be removed only after the row is stored, or a failed save would lose
// the vendor's details.
TEST_F(LedgerTest, PrimaryVendorMovesFromTheSettingsFileOnlyWhenSaved)
{
    strINIFile = database.Folder().File(QStringLiteral("tallybay.ini"));
    const QByteArray section = "[PrimaryVendor]\r\nCompanyName=Acme Paint\r\nCity=Town\r\n";
    database.Folder().Write(QStringLiteral("tallybay.ini"), section);
    dbMain.Close();                          // the save fails: the section stays for the next start
    MovePrimaryVendorFromINI();
    EXPECT_TRUE(database.Folder().Read(QStringLiteral("tallybay.ini")).contains("CompanyName=Acme Paint"));

    // The same call now succeeds from the section left behind, and only then does the section
    // disappear from the file.
    database.Reopen();
    MovePrimaryVendorFromINI();
    EXPECT_EQ(Field(QStringLiteral("Ze18Vendor"), QStringLiteral("VendorID = ?"), QStringLiteral("VendorName"),
                    {QStringLiteral("PRIMARY")}).ToString(), QStringLiteral("Acme Paint"));
    EXPECT_FALSE(database.Folder().Read(QStringLiteral("tallybay.ini")).contains("PrimaryVendor"));
    strINIFile.clear();
}

} // namespace
} // namespace tb
