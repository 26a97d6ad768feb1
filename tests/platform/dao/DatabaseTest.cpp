// Values by declared type, the schema's rules, and the errors the layer maps from SQLite.
#include "DaoFixture.h"
#include <sqlite3.h>

namespace tb::test {
namespace {

using dao::Params;
using vb::Variant;

// One row goes in through bound parameters and is read back three ways: as declared columns, as
// bare expressions that show the stored form, and through ReadEachRow, which must agree with the
// recordset cell by cell.
TEST_F(DaoTest, ValuesComeBackByDeclaredType)
{
    const QDateTime when(QDate(2024, 3, 5), QTime(14, 7, 9));
    db.Execute(QStringLiteral("INSERT INTO Ze18Product (ProductID, ProductName, OnHandQty, Cost, ClassID, Billable, "
                              "DateUpdated, ProductComment) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
               {"P1", "Primer", 1.1f, vb::Currency::FromRaw(12345), int32_t(7), true, when, vb::Null});
    dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Ze18Product"));
    ASSERT_FALSE(rs.EOF());
    EXPECT_EQ(rs("OnHandQty").Value(), Variant(1.1f));
    EXPECT_EQ(rs("Cost").Value(), Variant(vb::Currency::FromRaw(12345)));
    EXPECT_EQ(rs("ClassID").Value(), Variant(int32_t(7)));
    EXPECT_EQ(rs("Billable").Value(), Variant(true));
    EXPECT_EQ(rs("DateUpdated").Value(), Variant(when));
    EXPECT_EQ(rs("ProductName").Value(), Variant(QStringLiteral("Primer")));
    EXPECT_TRUE(rs("ProductComment").Value().IsNull());

    // What is stored: true as -1, the Single through float, the date as sortable text.
    dao::Recordset raw = db.OpenRecordset(QStringLiteral("SELECT Billable + 0 AS b, typeof(DateUpdated) AS t, "
                                                         "DateUpdated || '' AS d, Cost * 1 AS c FROM Ze18Product"));
    // An expression has no declared type in SQLite, so the stored value comes through unconverted:
    // Billable + 0 gives -1 where the plain column above gave true.
    EXPECT_EQ(raw("b").Value(), Variant(int32_t(-1)));
    EXPECT_EQ(raw("t").Value(), Variant(QStringLiteral("text")));
    // FromRaw counts ten-thousandths, so the raw 12345 written to Cost is stored as 1.2345.
    EXPECT_EQ(raw("c").Value(), Variant(1.2345));

    // A pass over the rows without a recordset hands each row's values as the recordset holds them.
    db.Execute(QStringLiteral("INSERT INTO Ze18Product (ProductID, ProductName) VALUES ('P2', 'Primer'), ('P3', NULL)"));
    // The first query runs over typed columns, with Nulls among them, and the second over
    // expressions without a declared type, so both ways of converting a value are compared.
    for (const char *sql : {"SELECT * FROM Ze18Product ORDER BY ProductID", "SELECT Billable + 0 AS b, DateUpdated || '' AS d FROM Ze18Product"}) {
        std::vector<std::vector<Variant>> rows;
        const int read = db.ReadEachRow(QString::fromLatin1(sql), {}, [&](const std::vector<Variant> &row) { rows.push_back(row); });
        dao::Recordset all = db.OpenRecordset(QString::fromLatin1(sql));
        // These size checks must be ASSERTs: the loops below index rows by the recordset's counts
        // and would run past the end of the vectors if the two passes differed in length.
        ASSERT_EQ(read, all.RawRecordCount()) << sql;
        ASSERT_EQ(rows.size(), size_t(read)) << sql;
        for (int r = 0; r < read; ++r) {
            ASSERT_EQ(rows[size_t(r)].size(), size_t(all.FieldCount())) << sql;
            for (int c = 0; c < all.FieldCount(); ++c) {
                EXPECT_EQ(rows[size_t(r)][size_t(c)], all.CellAt(r, c)) << sql << " row " << r << " column " << c;
                // The Null state is compared separately, so the check does not depend on how
                // Variant's == treats a Null.
                EXPECT_EQ(rows[size_t(r)][size_t(c)].IsNull(), all.CellAt(r, c).IsNull()) << sql << " row " << r << " column " << c;
            }
        }
    }
}

// With no declared column type to go by, the layer picks the type from the value. 3 fits 32 bits
// and comes back as int32_t, while 5000000000 is above 2147483647 and needs int64_t. Text in the
// exact stored date form comes back as a date, other text such as 'x' stays text.
TEST_F(DaoTest, ExpressionsKeepTheirStorageType)
{
    dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT 3 AS i, 5000000000 AS big, 2.5 AS r, 'x' AS s, NULL AS n, "
                                                        "'2024-01-02 03:04:05' AS d"));
    EXPECT_EQ(rs("i").Value(), Variant(int32_t(3)));
    EXPECT_EQ(rs("big").Value(), Variant(int64_t(5000000000)));
    EXPECT_EQ(rs("r").Value(), Variant(2.5));
    EXPECT_EQ(rs("s").Value(), Variant(QStringLiteral("x")));
    EXPECT_TRUE(rs("n").Value().IsNull());
    EXPECT_EQ(rs("d").Value(), Variant(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5))));
}

TEST_F(DaoTest, DatesCompareToTheSecond)
{
    // The four rows run from 23:59:58 to 00:00:01 across the year's end, so the comparison has to
    // get every part of the date right, from the year down to the second.
    const QDateTime base(QDate(2024, 12, 31), QTime(23, 59, 58));
    for (int s = 0; s < 4; ++s)
        db.Execute(QStringLiteral("INSERT INTO Ze18Adjustment (AdjType, ProductID, AdjDate) VALUES (4, 'P', ?)"), {base.addSecs(s)});
    dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT COUNT(*) AS n FROM Ze18Adjustment WHERE AdjDate BETWEEN ? AND ?"),
                                         {base.addSecs(1), base.addSecs(2)});
    EXPECT_EQ(rs("n").Value(), Variant(int32_t(2)));   // 23:59:59 and 00:00:00 of the next year
    // The bound is exclusive: 00:00:01 is left out and the greatest remaining date is 00:00:00.
    // Max() is an expression, yet its result still has to come back as a date.
    rs = db.OpenRecordset(QStringLiteral("SELECT Max(AdjDate) AS m FROM Ze18Adjustment WHERE AdjDate < ?"), {base.addSecs(3)});
    EXPECT_EQ(rs("m").Value(), Variant(base.addSecs(2)));
}

TEST_F(DaoTest, NamesAndTextIgnoreLetterCase)
{
    db.Execute(QStringLiteral("INSERT INTO Ze18UseLocation (UseLocationID, UseLocationName) VALUES ('Roof', 'Roof')"));
    // Table name, column name and the ID itself are each written in a different case from the one
    // used at the insert.
    dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM ZE18USELOCATION WHERE uselocationid = ?"), {"ROOF"});
    EXPECT_EQ(rs.RecordCount(), 1);
    db.Execute(QStringLiteral("INSERT INTO Ze18Class (ClassID, ClassName) VALUES (1, 'Paint')"));
    EXPECT_EQ(db.OpenRecordset(QStringLiteral("SELECT * FROM Ze18Class WHERE ClassName = 'PAINT'")).RecordCount(), 1);
    // A differently cased ID is the same key.
    EXPECT_EQ(ErrorOf([&] { db.Execute(QStringLiteral("INSERT INTO Ze18UseLocation (UseLocationID) VALUES ('ROOF')")); }),
              dao::errDuplicateKey);
    EXPECT_TRUE(db.TableDefs().Contains(QStringLiteral("ze18uselocation")));
}

TEST_F(DaoTest, SchemaRulesRefuseBadValues)
{
    struct Case {
        const char *sql;
        Params params;
        int error;
    };
    // Each case breaks one rule. The 11-letter ID exceeds the field size of 10, 3000000000 is
    // beyond a 32-bit Long, and a literal 1 is refused for Billable because true is stored as -1.
    // An unknown column reports too few parameters, as Jet takes a name it cannot resolve for a
    // parameter.
    const std::vector<Case> cases = {
        {"INSERT INTO Ze18Technician (TechID) VALUES (?)", {"ABCDEFGHIJK"}, dao::errFieldTooSmall},
        {"INSERT INTO Ze18Technician (TechID) VALUES (?)", {vb::Null}, dao::errRequiredNull},
        {"INSERT INTO Ze18Product (ProductID, OnHandQty) VALUES ('A', ?)", {"lots"}, dao::errTypeMismatch},
        {"INSERT INTO Ze18Product (ProductID, Billable) VALUES ('A', 1)", {}, dao::errTypeMismatch},
        {"INSERT INTO Ze18Product (ProductID, DateUpdated) VALUES ('A', ?)", {"3/5/2024"}, dao::errTypeMismatch},
        {"INSERT INTO Ze18Product (ProductID, ClassID) VALUES ('A', ?)", {int64_t(3000000000)}, dao::errTypeMismatch},
        {"INSERT INTO Ze18Nothing (A) VALUES (1)", {}, dao::errMissingTable},
        {"SELEC * FROM Ze18Product", {}, dao::errSyntax},
        {"UPDATE Ze18Product SET OnHandQty = ? WHERE ProductID = ?", {1}, dao::errTooFewParameters},
        {"DELETE FROM Ze18Class; DELETE FROM Ze18Vendor", {}, dao::errCharactersAfterEnd},
        {"SELECT * FROM Ze18Class", {}, dao::errSelectInExecute},
        {"UPDATE Ze18Product SET NoSuchColumn = 1", {}, dao::errTooFewParameters},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ErrorOf([&] { db.Execute(QString::fromLatin1(c.sql), c.params); }), c.error) << c.sql;
    // Several cases insert into Ze18Product, so an empty table shows that a refused statement left
    // no row behind.
    EXPECT_EQ(db.OpenRecordset(QStringLiteral("SELECT * FROM Ze18Product")).RecordCount(), 0);
}

TEST_F(DaoTest, ExecuteCountsRowsAndIsAllOrNothing)
{
    db.Execute(QStringLiteral("INSERT INTO Ze18Class (ClassID, ClassName) VALUES (1, 'A'), (2, 'B')"));
    // Execute returns the number of rows changed; without a WHERE the update reaches both.
    EXPECT_EQ(db.Execute(QStringLiteral("UPDATE Ze18Class SET ClassName = ?"), {"C"}), 2);
    // The second row breaks the key: neither row is added.
    EXPECT_EQ(ErrorOf([&] { db.Execute(QStringLiteral("INSERT INTO Ze18Class (ClassID) VALUES (3), (1)")); }), dao::errDuplicateKey);
    // The valid key 3 stands before the duplicate 1 in the insert, so a statement that was only
    // partly undone would show up here as three rows.
    EXPECT_EQ(db.OpenRecordset(QStringLiteral("SELECT * FROM Ze18Class")).RecordCount(), 2);
}

// The stored queries are checked against sums worked out by hand from two repair order lines and
// two purchase order lines. The detail rows carry no VendorID, so the totals by vendor depend on
// the product row that links P1 to V1.
TEST_F(DaoTest, StoredQueriesAnswer)
{
    db.Execute(QStringLiteral("INSERT INTO Ze18Product (ProductID, VendorID) VALUES ('P1', 'V1')"));
    db.Execute(QStringLiteral("INSERT INTO Ze18ROHeader (ROID, BillID, Status, DatePrinted) VALUES ('1001', 58, 99, ?)"),
               {QDateTime(QDate(2024, 5, 1), QTime(9, 0))});
    db.Execute(QStringLiteral("INSERT INTO Ze18RODetail (RODetailID, ROID, BillID, ProductID, Qty, ProductCost, ProductList, "
                              "Billable) VALUES (1, '1001', 58, 'P1', 2, 1.5, 4, -1), (2, '1001', 58, 'P1', 1, 1.5, 4, -1)"));
    db.Execute(QStringLiteral("INSERT INTO Ze18PODetail (PODetailID, POID, QtyOrdered, ProductCost, ProductList) VALUES "
                              "(1, 'PO1', 3, 2, 5), (2, 'PO1', 1, NULL, 5)"));
    dao::Recordset ro = db.OpenRecordset(QStringLiteral("SELECT h.ROID, t.SumofExtendedCost, t.SumofExtendedList FROM Ze18ROHeader h "
                                                        "JOIN RODetailTotal t ON t.ROID = h.ROID AND t.BillID = h.BillID"));
    ASSERT_EQ(ro.RecordCount(), 1);
    // Cost is 2 * 1.5 + 1 * 1.5 = 4.5 and list is 2 * 4 + 1 * 4 = 12; the net profit checked below
    // is their difference, 7.5.
    EXPECT_DOUBLE_EQ(ro("SumofExtendedCost").Value().ToDouble(), 4.5);
    EXPECT_DOUBLE_EQ(ro("SumofExtendedList").Value().ToDouble(), 12.0);
    dao::Recordset v = db.OpenRecordset(QStringLiteral("SELECT * FROM RODetailTotalByVendor WHERE VendorID = ?"), {"v1"});
    ASSERT_EQ(v.RecordCount(), 1);
    EXPECT_DOUBLE_EQ(v("SumofExtendedNetProfit").Value().ToDouble(), 7.5);
    // Columns that come out of a stored query must keep their types too: Billable is a Boolean
    // rather than -1, and the latest print date is a date rather than text.
    EXPECT_EQ(v("Billable").Value(), Variant(true));
    EXPECT_EQ(v("MaxOfDatePrinted").Value(), Variant(QDateTime(QDate(2024, 5, 1), QTime(9, 0))));
    dao::Recordset po = db.OpenRecordset(QStringLiteral("SELECT * FROM PODetailTotal WHERE POID = 'PO1'"));
    // The second line has a Null cost and adds nothing, leaving 3 * 2 = 6 instead of turning the
    // whole sum Null. The list total counts both lines: 3 * 5 + 1 * 5 = 20.
    EXPECT_DOUBLE_EQ(po("SumofExtendedCost").Value().ToDouble(), 6.0);
    EXPECT_DOUBLE_EQ(po("SumofExtendedList").Value().ToDouble(), 20.0);
    EXPECT_EQ(db.QueryDefNames(), (QStringList{"PODetailTotal", "RODetailTotal", "RODetailTotalByVendor"}));
}

TEST_F(DaoTest, TableDefsListTheSchema)
{
    const dao::TableDefs defs = db.TableDefs();
    // The count covers the whole template schema, so adding or removing a table means changing
    // this number.
    EXPECT_EQ(defs.Count(), 19);
    const dao::TableDef &tech = defs(QStringLiteral("ze18technician"));
    ASSERT_EQ(tech.Fields.size(), 4u);
    EXPECT_EQ(tech.Fields[0].Name, QStringLiteral("TechID"));
    EXPECT_EQ(tech.Fields[0].Type.Type, dao::FieldType::Text);
    EXPECT_EQ(tech.Fields[0].Type.Size, 10);
    EXPECT_TRUE(tech.Fields[0].Required);
    EXPECT_EQ(tech.Field(QStringLiteral("dateupdated")).Type.Type, dao::FieldType::DateTime);
    // SQLite's own catalog table is not part of the listed schema, and looking it up fails like
    // any unknown name.
    EXPECT_EQ(ErrorOf([&] { defs(QStringLiteral("sqlite_master")); }), dao::errItemNotFound);
}

TEST_F(DaoTest, SqlFunctionsFollowTheOriginalEngine)
{
    dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT Val(' 1 2.5abc') AS v, Mid('ABCDEF', 2, 3) AS m, Mid('ABCDEF', 4) AS m2, "
                                                        "InStr('12e5', 'E') AS i, InStr(3, 'abcabc', 'B') AS i3, "
                                                        "ProductIDSortValue('12E5') AS p, Val(NULL) AS n"));
    // Val skips blanks, even between digits, and stops at the first character that cannot belong
    // to a number: ' 1 2.5abc' is read as 12.5.
    EXPECT_EQ(rs("v").Value(), Variant(12.5));
    EXPECT_EQ(rs("m").Value(), Variant(QStringLiteral("BCD")));
    EXPECT_EQ(rs("m2").Value(), Variant(QStringLiteral("DEF")));
    EXPECT_EQ(rs("i").Value(), Variant(int32_t(3)));
    // The search starts at the third character but the position is counted from the start of the
    // text, so the b at 5 is found and not the one at 2. Letter case is ignored.
    EXPECT_EQ(rs("i3").Value(), Variant(int32_t(5)));
    // The E is not read as an exponent, so an ID such as 12E5 sorts as 12 and not as 1200000.
    EXPECT_EQ(rs("p").Value(), Variant(12.0));
    EXPECT_TRUE(rs("n").Value().IsNull());
}

// This test uses no fixture, as it needs neither the template nor the clock. DaoTest's ErrorOf is
// therefore out of reach and the errors are caught by hand.
TEST(DaoOpen, MissingOrForeignFilesAreRefused)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("none.mdb"));
    try {
        dao::OpenDatabase(missing);
        FAIL() << "opened a missing file";
    } catch (const dao::Error &e) {
        EXPECT_EQ(e.Number, dao::errFileNotFound);
        EXPECT_TRUE(e.Description.contains(missing));
    }
    EXPECT_FALSE(QFile::exists(missing));   // never created by opening

    const QString text = dir.filePath(QStringLiteral("notes.mdb"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file exists and has a plausible size but lacks SQLite's header. SQLite itself does not
    // read a file until it is first used, so the error is expected from OpenDatabase and not from
    // a later statement.
    f.write(QByteArray(4096, 'x'));
    f.close();
    try {
        dao::OpenDatabase(text);
        FAIL() << "opened a text file";
    } catch (const dao::Error &e) {
        EXPECT_EQ(e.Number, dao::errUnrecognizedFormat);
    }
    // A default-constructed Database has no file behind it; using it must raise an error the
    // caller can catch.
    dao::Database closed;
    try {
        closed.Execute(QStringLiteral("DELETE FROM Ze18Class"));
        FAIL();
    } catch (const dao::Error &e) {
        EXPECT_EQ(e.Number, dao::errObjectInvalid);
    }
}

TEST_F(DaoTest, OneConnectionPerFile)
{
    // The path is spelled differently but names the same file, so it must lead to the same SQLite
    // handle.
    dao::Database second = dao::OpenDatabase(dir.filePath(QStringLiteral("./TalBay.mdb")));
    EXPECT_EQ(second.Handle(), db.Handle());
    dao::DefaultWorkspace().BeginTrans();
    db.Execute(QStringLiteral("INSERT INTO Ze18Class (ClassID) VALUES (1)"));
    // The same connection sees the uncommitted row.
    EXPECT_EQ(second.OpenRecordset(QStringLiteral("SELECT * FROM Ze18Class")).RecordCount(), 1);
    dao::DefaultWorkspace().Rollback();

    // A file replaced at the same path is a new database, not the old connection.
    second.Close();
    db.Close();
    // held keeps the old connection alive while the file is swapped. Without it the old connection
    // could be gone before the reopening, and the test would not show that a live connection to a
    // replaced file is passed over. It also keeps the old handle from being reused, so the two can
    // be compared.
    dao::Database held = dao::OpenDatabase(path);
    QFile::remove(path);
    ASSERT_TRUE(QFile::copy(QStringLiteral(TB_BINARY_DIR "/bin/") + schema::TemplateFileName(), path));
    db = dao::OpenDatabase(path);
    EXPECT_NE(db.Handle(), held.Handle());
}

TEST_F(DaoTest, CreateCompactAndBackUp)
{
    db.Execute(QStringLiteral("INSERT INTO Ze18Class (ClassID, ClassName) VALUES (1, 'A')"));
    const QString copy = dir.filePath(QStringLiteral("copy.mdb"));
    // The backup sees committed work only, even with a transaction open on the source.
    dao::DefaultWorkspace().BeginTrans();
    db.Execute(QStringLiteral("INSERT INTO Ze18Class (ClassID, ClassName) VALUES (2, 'B')"));
    dao::BackupDatabase(path, copy);
    dao::DefaultWorkspace().Rollback();
    {
        dao::Database c = dao::OpenDatabase(copy);
        EXPECT_EQ(c.OpenRecordset(QStringLiteral("SELECT * FROM Ze18Class")).RecordCount(), 1);
    }
    const QString compact = dir.filePath(QStringLiteral("compact.mdb"));
    dao::CompactDatabase(path, compact);
    // The target now exists from the call above, and compacting refuses to overwrite it.
    EXPECT_EQ(ErrorOf([&] { dao::CompactDatabase(path, compact); }), dao::errDatabaseExists);
    {
        dao::Database c = dao::OpenDatabase(compact);
        EXPECT_EQ(c.OpenRecordset(QStringLiteral("SELECT ClassName FROM Ze18Class")).Fields(0).Value(), Variant(QStringLiteral("A")));
        // The stored queries must survive compacting along with the rows.
        EXPECT_EQ(c.QueryDefNames().size(), 3);
    }
    const QString fresh = dir.filePath(QStringLiteral("new.mdb"));
    {
        dao::Database n = dao::CreateDatabase(fresh);
        n.Execute(QStringLiteral("CREATE TABLE T (A TEXT(5))"));
    }
    EXPECT_EQ(ErrorOf([&] { dao::CreateDatabase(fresh); }), dao::errDatabaseExists);
    EXPECT_TRUE(dao::OpenDatabase(fresh).TableDefs().Contains(QStringLiteral("t")));
}

TEST_F(DaoTest, ABackupInStepsCopiesOneStateOfTheFile)
{
    // ExecuteScript is needed because Execute refuses a second statement. The 3000 rows of about 4
    // KB each make roughly 12 MB, enough that the backup cannot finish in one step.
    db.ExecuteScript(QStringLiteral("CREATE TABLE Big (T TEXT); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                    "WHERE i < 3000) INSERT INTO Big SELECT printf('%04d', i) || zeroblob(4000) FROM n;"));
    const QString copy = dir.filePath(QStringLiteral("steps.mdb"));
    int steps = 0, refused = 0;
    dao::BackupDatabaseInto(path, copy, [&] {
        // Another workstation's commit between two steps waits for the copy's end: a copy that let
        // the file go between steps would take it in half-way, or start again from page one.
        if (++steps > 3) return;
        // The other workstation is played by a raw SQLite connection, since OpenDatabase would
        // hand back the connection already open on this path. It sets no busy timeout, so a locked
        // file answers SQLITE_BUSY at once.
        sqlite3 *other = nullptr;
        // Inside the lambda a failed ASSERT leaves only the lambda, and the backup goes on.
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        if (sqlite3_exec(other, "INSERT INTO Big VALUES ('late')", nullptr, nullptr, nullptr) == SQLITE_BUSY) ++refused;
        sqlite3_close(other);
    });
    EXPECT_GT(steps, 1) << "a 12 MB file is copied in several steps";
    // Only the first three steps attempt a write, and each of those attempts must have been
    // refused.
    EXPECT_EQ(refused, std::min(steps, 3));
    dao::Database c = dao::OpenDatabase(copy);
    // Exactly 3000 rows means that no 'late' row reached the copy.
    EXPECT_EQ(c.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM Big")).Fields(0).Value().ToLong(), 3000);
    EXPECT_EQ(c.OpenRecordset(QStringLiteral("PRAGMA integrity_check")).Fields(0).Value(), Variant(QStringLiteral("ok")));
}

} // namespace
} // namespace tb::test
