// The CCC export pair of a printed bill.
#include "core/ModSettings.h"
#include "repair_orders/ccc/ModCCC.h"
#include "support/TestDatabase.h"
#include "platform/vb/VbError.h"
#include <QDir>
#include <gtest/gtest.h>

namespace tb::test {
namespace {

// Exports the lines of one bill through ExportROToCCC and checks the .csv and .txt it writes under
// CCC in the test's folder. The export depends on globals for the shop, the facility and the
// on/off option, so the constructor saves them before setting known values and the destructor puts
// them back. Each test inserts its detail rows first, since the export reads them from the
// database.
class CCCExportTest : public DatabaseTest {
protected:
    CCCExportTest() : savedShop_(udtShopInfo), savedFacility_(strFacilityID), savedUseCCC_(bytUseCCC)
    {
        udtShopInfo = ShopInfo{QStringLiteral("1234"), QStringLiteral("Bay Body"), QStringLiteral("1 Main St"),
                               QStringLiteral("Tacoma"), QStringLiteral("WA"), QStringLiteral("98402"),
                               QStringLiteral("555-0100")};
        strFacilityID = QStringLiteral("0");
        bytUseCCC = 1;
    }
    ~CCCExportTest() override
    {
        udtShopInfo = savedShop_;
        strFacilityID = savedFacility_;
        bytUseCCC = savedUseCCC_;
    }
    // Quantity, prices and billable are variants so that a test can store Null in them; the
    // product ID is P plus the row's id.
    void AddLine(int id, const QString &ro, int bill, const QString &name, const vb::Variant &qty,
                 const vb::Variant &list, const vb::Variant &cost, const vb::Variant &billable)
    {
        database.Db().Execute(QStringLiteral("INSERT INTO Ze18RODetail (RODetailID, ROID, BillID, ProductID, ProductName,"
                                             " Qty, ProductList, ProductCost, Billable) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                              {id, ro, bill, QStringLiteral("P") + QString::number(id), name, qty, list, cost, billable});
    }
    QByteArray Read(const QString &name) { return database.Folder().Read(QStringLiteral("CCC/") + name); }
    bool Exists(const QString &name) { return database.Folder().Exists(QStringLiteral("CCC/") + name); }

    ShopInfo savedShop_;
    QString savedFacility_;
    uint8_t savedUseCCC_;
};

TEST_F(CCCExportTest, PairHoldsShopBillAndLines)
{
    // Each row covers different conversions. The bar in Primer|Gray would split the field and
    // becomes a space, 10.125 is written as 10.13, and billable -1 as True. The second row's Null
    // quantity comes out empty but its Null price as 0; the third row's Null billable stays empty.
    AddLine(10001, QStringLiteral("A100"), 57, QStringLiteral("Primer|Gray"), 1.5f, 10.125, 4.0, int32_t(-1));
    AddLine(10002, QStringLiteral("A100"), 57, QStringLiteral("Caf\u00e9 wax"), vb::Variant(vb::Null), vb::Variant(vb::Null), 2.5, int32_t(0));
    AddLine(10003, QStringLiteral("A100"), 57, QStringLiteral("Tape"), 2.0f, 12.5, 3.456, vb::Variant(vb::Null));
    AddLine(10004, QStringLiteral("A100"), 58, QStringLiteral("Other bill"), 1.0f, 1.0, 1.0, int32_t(0));
    ExportROToCCC(QStringLiteral("A100"), 57, QStringLiteral("Acme Ins"));

    const QByteArray csv = Read(QStringLiteral("1234_57-A100.csv"));
    EXPECT_EQ(csv, Read(QStringLiteral("1234_57-A100.txt")));
    // Comparing bytes pins the CRLF line ends and the single byte e9 for the accented letter, as
    // in Windows-1252. Line numbers run from 1 within the export, apart from the row ids.
    EXPECT_EQ(csv, QByteArray("shopid|invoicenumber|ronumber|billtoname|address|city|state|zip|country|phone|insurance name|facilityid\r\n"
                              "itemid|linenumber|productid|productname|uom|qty|boqty|price|cost|billable\r\n"
                              "1234|1234-57|A100|Bay Body|1 Main St|Tacoma|WA|98402|USA|555-0100|Acme Ins|0-10001\r\n"
                              "10001|1|P10001|Primer Gray||1.5|1.5|10.13|4|True\r\n"
                              "10002|2|P10002|Caf\xe9 wax||||0|2.5|False\r\n"
                              "10003|3|P10003|Tape||2|2|12.5|3.46|\r\n"));
}

TEST_F(CCCExportTest, NothingWrittenWhenOffOrWithoutLines)
{
    AddLine(1, QStringLiteral("A100"), 57, QStringLiteral("Tape"), 1.0f, 1.0, 1.0, int32_t(0));
    bytUseCCC = 0;
    // Bill 57 has a line, so only the option being off can hold this export back; for bill 99 the
    // option is on but no line matches.
    ExportROToCCC(QStringLiteral("A100"), 57, QString());
    bytUseCCC = 1;
    ExportROToCCC(QStringLiteral("A100"), 99, QString());
    EXPECT_FALSE(Exists(QStringLiteral("1234_57-A100.csv")));
    EXPECT_FALSE(Exists(QStringLiteral("1234_99-A100.csv")));
}

TEST_F(CCCExportTest, SlashInTheIDStaysInTheFieldNotTheName)
{
    AddLine(1, QStringLiteral("12/7"), 57, QStringLiteral("Tape"), 1.0f, 1.0, 1.0, int32_t(0));
    ExportROToCCC(QStringLiteral("12/7"), 57, QString());
    const QByteArray txt = Read(QStringLiteral("1234_57-12_7.txt"));
    EXPECT_TRUE(txt.contains("\r\n1234|1234-57|12/7|"));
    // The row id is 1 here, so the 10001 in this field is not taken from the detail row.
    EXPECT_TRUE(txt.contains("|USA|555-0100||0-10001\r\n"));
    EXPECT_TRUE(Exists(QStringLiteral("1234_57-12_7.csv")));
}

TEST_F(CCCExportTest, ReprintReplacesAndUnwritableFolderRaises)
{
    AddLine(1, QStringLiteral("A100"), 57, QStringLiteral("Tape"), 1.0f, 1.0, 1.0, int32_t(0));
    ExportROToCCC(QStringLiteral("A100"), 57, QString());
    database.Db().Execute(QStringLiteral("UPDATE Ze18RODetail SET ProductName = 'Tape 2'"));
    ExportROToCCC(QStringLiteral("A100"), 57, QString());
    EXPECT_TRUE(Read(QStringLiteral("1234_57-A100.csv")).contains("|Tape 2|"));
    EXPECT_TRUE(Read(QStringLiteral("1234_57-A100.txt")).contains("|Tape 2|"));

    // "CCC" taken by a file: the folder cannot be made, and the print hears of it.
    QDir(database.Folder().File(QStringLiteral("CCC"))).removeRecursively();
    // A file can take this name only once the folder left by the exports above is gone.
    database.Folder().Write(QStringLiteral("CCC"), "not a folder");
    EXPECT_THROW(ExportROToCCC(QStringLiteral("A100"), 57, QString()), vb::Error);
}

} // namespace
} // namespace tb::test
