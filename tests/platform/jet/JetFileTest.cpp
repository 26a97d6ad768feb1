// The Jet reader on the two public test files: tables, columns and their types, stored values of
// every kind the Lite tables use, dates across the whole calendar; and damaged files refused with
// a reason, never a crash.
#include "platform/jet/JetFile.h"
#include "support/JetFixtures.h"
#include "support/TempProgramFolder.h"

#include <QCryptographicHash>
#include <QFile>
#include <gtest/gtest.h>

using namespace tb;
using tb::test::JetFixture;

namespace {

// A file that cannot be opened gives an empty array, not an error.
QByteArray Bytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray Checksum(const QString &path) { return QCryptographicHash::hash(Bytes(path), QCryptographicHash::Sha256); }

// A value that is not a date gives a null QDate, which equals none of the expected dates, so a
// wrongly typed cell fails the comparison instead of stopping the test. The time of day is
// dropped.
QDate DateOf(const vb::Variant &v) { return v.Holds<QDateTime>() ? v.Get<QDateTime>().date() : QDate(); }

} // namespace

// The hash taken before opening is compared with one taken after all reads, to show that the
// reader leaves the file's bytes alone.
TEST(JetFile, Jet4DatesAreTheStoredDayNumbersAcrossTheCalendar)
{
    const QString path = JetFixture("DateTestDatabase.mdb");
    TB_REQUIRE_JET_FIXTURE(path);
    const QByteArray before = Checksum(path);
    const jet::File file = jet::File::Open(path);
    EXPECT_EQ(file.GetEdition(), jet::Edition::Jet4);
    ASSERT_EQ(file.Tables().size(), 1u);
    // Asked for in lower case although the stored name is DateTest, so the lookup has to ignore
    // case.
    const jet::Table *t = file.FindTable(QStringLiteral("datetest"));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Name, QStringLiteral("DateTest"));
    // Name and type are joined into one string per column, so a single comparison checks the
    // names, the types and their order.
    QStringList columns;
    for (const jet::Column &c : t->Columns) columns << c.Name + QLatin1Char(' ') + jet::TypeName(c.Type);
    EXPECT_EQ(columns, (QStringList{"IDCol Long", "DateTimeCol DateTime", "DateCol DateTime", "TimeCol DateTime",
                                    "LongTextCol Memo", "ShortTextCol Text"}));

    const std::vector<jet::Row> rows = file.ReadRows(QStringLiteral("DateTest"));
    ASSERT_EQ(rows.size(), 6u);
    const QDate dec2021(2021, 12, 2);
    // Expected days, in the order the rows are read. Row 3 spans Jet's day zero, 30 December 1899:
    // its dates are day numbers -728, -363 and 2, so the sign must be handled properly. Row 4 lies
    // long before 1582, where QDate carries the Gregorian calendar backwards, and row 2 is in the
    // last four-digit year.
    struct Case { int id; QDate dateTime, date, time; } cases[] = {
        {1, dec2021, dec2021, dec2021},
        {2, QDate(9999, 1, 1), QDate(9999, 1, 1), QDate(9999, 1, 1)},
        {3, QDate(1898, 1, 1), QDate(1899, 1, 1), QDate(1900, 1, 1)},
        {4, QDate(632, 1, 1), QDate(633, 1, 1), QDate(634, 1, 1)},
        {5, dec2021, dec2021, dec2021},
        {6, dec2021, dec2021, dec2021},
    };
    // The row count asserted above keeps cases[i] within its six entries.
    for (size_t i = 0; i < rows.size(); ++i) {
        const jet::Row &r = rows[i];
        const Case &c = cases[i];
        ASSERT_EQ(r.size(), 6u);
        EXPECT_TRUE(r[0].Holds<int32_t>());
        EXPECT_EQ(r[0].ToLong(), c.id);
        EXPECT_EQ(DateOf(r[1]), c.dateTime) << "row " << c.id;
        EXPECT_EQ(DateOf(r[2]), c.date) << "row " << c.id;
        // The column named TimeCol is a DateTime as well, so its stored day is checked like the
        // others.
        EXPECT_EQ(DateOf(r[3]), c.time) << "row " << c.id;
        EXPECT_TRUE(r[4].Holds<QString>() && r[5].Holds<QString>()) << "row " << c.id;
    }
    EXPECT_EQ(rows[1][4].ToString(), QStringLiteral("Year 9999"));
    // The line break inside the memo must come back as the stored CR LF pair.
    EXPECT_EQ(rows[5][4].ToString(), QStringLiteral("New line\r\nin field"));
    EXPECT_EQ(Checksum(path), before) << "the file is only read";
}

TEST(JetFile, Jet3TablesCurrencyAndCodePageText)
{
    const QString path = JetFixture("nwind.mdb");
    TB_REQUIRE_JET_FIXTURE(path);
    const QByteArray before = Checksum(path);
    const jet::File file = jet::File::Open(path);
    EXPECT_EQ(file.GetEdition(), jet::Edition::Jet3);
    QStringList names;
    for (const jet::Table &t : file.Tables()) names << t.Name;
    // Sorted, so the test does not depend on the order in which the file lists its tables.
    names.sort();
    EXPECT_EQ(names, (QStringList{"Categories", "Customers", "Employees", "Order Details", "Orders", "Products",
                                  "Shippers", "Suppliers", QStringLiteral("Ums\u00e4tze")}));

    const jet::Table *products = file.FindTable(QStringLiteral("Products"));
    ASSERT_NE(products, nullptr);
    // Columns are found by name, so the value checks below do not depend on their positions in the
    // table.
    const int price = products->ColumnIndex(QStringLiteral("UnitPrice"));
    const int name = products->ColumnIndex(QStringLiteral("ProductName"));
    const int stock = products->ColumnIndex(QStringLiteral("UnitsInStock"));
    const int discontinued = products->ColumnIndex(QStringLiteral("Discontinued"));
    EXPECT_EQ(products->Columns[price].Type, jet::Currency);
    const std::vector<jet::Row> rows = file.ReadRows(QStringLiteral("Products"));
    ASSERT_EQ(rows.size(), 77u);
    // Product 5, "Chef Anton's Gumbo Mix": $21.35, none in stock, discontinued.
    const jet::Row &gumbo = rows[4];
    EXPECT_EQ(gumbo[name].ToString(), QStringLiteral("Chef Anton's Gumbo Mix"));
    ASSERT_TRUE(gumbo[price].Holds<vb::Currency>());
    // Currency is held as an integer scaled by 10000, so 21.35 is 213500. Comparing the raw value
    // avoids any floating-point rounding.
    EXPECT_EQ(gumbo[price].Get<vb::Currency>().Raw(), 213500);
    // The stored 16-bit type must be kept; ToLong alone would hide a widened value.
    EXPECT_TRUE(gumbo[stock].Holds<int16_t>());
    EXPECT_EQ(gumbo[stock].ToLong(), 0);
    EXPECT_EQ(gumbo[discontinued], vb::Variant(true));
    EXPECT_EQ(rows[0][discontinued], vb::Variant(false));

    const std::vector<jet::Row> customers = file.ReadRows(QStringLiteral("Customers"));
    const int company = file.FindTable(QStringLiteral("Customers"))->ColumnIndex(QStringLiteral("CompanyName"));
    // Searched for across all rows, since only the text matters here and not the row's position.
    bool found = false;
    for (const jet::Row &r : customers) found = found || r[company].ToString() == QStringLiteral("Berglunds snabbk\u00f6p");
    EXPECT_TRUE(found) << "a Windows-1252 text reads intact";
    // The table name itself holds a letter outside ASCII, so finding it depends on the same text
    // conversion.
    EXPECT_FALSE(file.ReadRows(QStringLiteral("Ums\u00e4tze")).empty());
    EXPECT_EQ(Checksum(path), before) << "the file is only read";
}

// Cut files and flipped header bytes: each is refused with a reason (the header check or the
// reading child), and the program goes on.
TEST(JetFile, DamagedFilesAreRefusedWithAReasonAndNoCrash)
{
    const QString source = JetFixture("nwind.mdb");
    TB_REQUIRE_JET_FIXTURE(source);
    const QByteArray good = Bytes(source);
    test::TempProgramFolder folder;
    // Returns a changed copy and leaves the good bytes alone, so the cases do not build on each
    // other. XOR with a non-zero mask alters the byte whatever its value was.
    auto flip = [&](int at) { QByteArray b = good; b[at] = static_cast<char>(b[at] ^ 0x5a); return b; };
    // The last field has three meanings. Text must appear in the header's problem; an empty string
    // means the file is not recognised as Jet at all; nullptr means the header check is not
    // judged. The boundary cut rounds half the size down to whole 2048-byte pages, while the cut
    // with 100 added ends inside a page. The scrambled case overwrites bytes 4096 to 6143, the
    // third page.
    struct Case { const char *what; QByteArray bytes; const char *reasonPart; } cases[] = {
        {"cut in the middle of a page", good.left(good.size() / 2 + 100), "cut short"},
        {"cut inside the header page", good.left(100), "cut short"},
        {"cut after the header page", good.left(2048), "cut short"},
        {"a signature byte flipped", flip(6), ""},
        {"the version byte flipped", flip(0x14), "version"},
        {"the page type flipped", flip(0), "header page"},
        {"cut at a page boundary", good.left(good.size() / 2 / 2048 * 2048), nullptr},
        {"the catalogue page scrambled", [&] { QByteArray b = good; for (int i = 2 * 2048; i < 3 * 2048; ++i) b[i] = static_cast<char>(i * 37); return b; }(), nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case overwrites the same file name, so the file must be written again before its
        // header is read.
        const QString path = folder.File(QStringLiteral("bad.mdb"));
        folder.Write(QStringLiteral("bad.mdb"), c.bytes);
        const jet::Header h = jet::ReadHeader(path);
        // Without a recognised signature there is no edition and no problem text either, and the
        // case ends before any attempt to open the file.
        if (c.reasonPart && !*c.reasonPart) {
            EXPECT_EQ(h.edition, jet::Edition::None);
            EXPECT_TRUE(h.problem.isEmpty());
            continue;
        }
        if (c.reasonPart) {
            EXPECT_TRUE(h.problem.contains(QLatin1String(c.reasonPart))) << h.problem.toStdString();
        }
        // Whatever passes the header check goes to the library in a child: it may read some
        // tables, or fail with a reason; it never takes the program down.
        try {
            // Neither success nor failure is demanded here. A damaged file may open and yield some
            // rows, but if an error is thrown it must carry a reason.
            const jet::File file = jet::File::Open(path);
            for (const jet::Table &t : file.Tables()) {
                // Caught per table, so one unreadable table does not keep the others from being
                // tried.
                try {
                    file.ReadRows(t.Name);
                } catch (const jet::Error &e) {
                    EXPECT_FALSE(e.Reason.isEmpty());
                }
            }
        } catch (const jet::Error &e) {
            EXPECT_FALSE(e.Reason.isEmpty());
        }
    }
}
