// What the layer promises its callers in its headers, case by case: writes that meet a changed
// database, a column shown twice, a transaction the engine dropped, recordsets read in chunks, and
// the table properties the table tools list.
#include "support/OtherProcess.h"
#include "DaoFixture.h"
#include "platform/dao/Connection.h"
#include <QCoreApplication>
#include <QFileInfo>
#include <functional>
#include <sqlite3.h>

namespace tb::test {
namespace {

using vb::Variant;

using test::OtherProcess;

class PromisedBehaviourTest : public DaoTest {
public:
    // The cases below act on the fixture from outside it.
    using DaoTest::db;
    using DaoTest::path;
    using DaoTest::ErrorOf;

protected:
    void SetUp() override
    {
        DaoTest::SetUp();
        db.Execute(QStringLiteral("INSERT INTO Ze18Class (ClassID, ClassName) VALUES (1, 'Paint'), (2, 'Body'), (3, 'Tape')"));
    }

public:
    QString Name(int id)
    {
        dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT ClassName FROM Ze18Class WHERE ClassID = ?"), {id});
        return rs.EOF() ? QStringLiteral("<gone>") : rs.Fields(0).Value().ToString();
    }
};

// Each case: what it does to the open recordset "rs" of every class, and the error it must raise
// (0 for none), then what must hold afterwards.
struct PromisedCase {
    const char *name;
    std::function<void(PromisedBehaviourTest &, dao::Recordset &)> act;
    int error;
    std::function<void(PromisedBehaviourTest &, dao::Recordset &)> check;
};

class PromisedCases : public PromisedBehaviourTest, public ::testing::WithParamInterface<PromisedCase> {};

TEST_P(PromisedCases, Hold)
{
    const PromisedCase &c = GetParam();
    dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT ClassID, ClassName, ClassName AS Shown FROM Ze18Class ORDER BY ClassID"));
    EXPECT_EQ(ErrorOf([&] { c.act(*this, rs); }), c.error);
    c.check(*this, rs);
}

const PromisedCase kCases[] = {
    {"UpdateOfARowDeletedMeanwhileRaises3167",
     [](PromisedBehaviourTest &t, dao::Recordset &rs) {
         OtherProcess other(t.path);
         ASSERT_EQ(other.Run("DELETE FROM Ze18Class WHERE ClassID = 1"), SQLITE_OK);
         rs.Edit();
         rs("ClassName") = "Primer";
         rs.Update();
     },
     dao::errRecordDeleted,
     [](PromisedBehaviourTest &t, dao::Recordset &rs) {
         EXPECT_EQ(t.Name(1), "<gone>");
         EXPECT_EQ(rs("ClassName").Value(), Variant(QStringLiteral("Primer"))) << "the edit stays pending for the caller";
         rs.CancelUpdate();
         EXPECT_EQ(rs("ClassName").Value(), Variant(QStringLiteral("Paint")));
     }},
    {"DeleteOfARowDeletedMeanwhileChangesNothing",
     [](PromisedBehaviourTest &t, dao::Recordset &rs) {
         OtherProcess other(t.path);
         ASSERT_EQ(other.Run("DELETE FROM Ze18Class WHERE ClassID = 2"), SQLITE_OK);
         rs.MoveNext();
         rs.Delete();
     },
     0,
     [](PromisedBehaviourTest &t, dao::Recordset &rs) {
         EXPECT_EQ(rs.RecordCount(), 2);
         EXPECT_EQ(t.Name(3), "Tape");
     }},
    {"AColumnShownTwiceStaysInStepAfterAWrite",
     [](PromisedBehaviourTest &, dao::Recordset &rs) {
         rs.MoveLast();
         rs.Edit();
         rs("ClassName") = "Masking";
         rs.Update();
     },
     0,
     [](PromisedBehaviourTest &t, dao::Recordset &rs) {
         EXPECT_EQ(rs("Shown").Value(), Variant(QStringLiteral("Masking")));
         EXPECT_EQ(rs.ValueAt(rs.Bookmark(), 2), Variant(QStringLiteral("Masking")));
         EXPECT_EQ(t.Name(3), "Masking");
     }},
    {"TheSecondNameOfAColumnIsWrittenToo",
     [](PromisedBehaviourTest &, dao::Recordset &rs) {
         rs.Edit();
         rs("Shown") = "Primer";
         rs.Update();
     },
     0,
     [](PromisedBehaviourTest &t, dao::Recordset &rs) {
         EXPECT_EQ(rs("ClassName").Value(), Variant(QStringLiteral("Primer")));
         EXPECT_EQ(t.Name(1), "Primer");
     }},
    {"ATransactionTheEngineRolledBackIsReported",
     [](PromisedBehaviourTest &t, dao::Recordset &) {
         dao::Workspace &ws = dao::DefaultWorkspace();
         ws.BeginTrans();
         t.db.Execute(QStringLiteral("UPDATE Ze18Class SET ClassName = 'Lost' WHERE ClassID = 2"));
         // A conflict resolved by ROLLBACK ends the whole transaction inside the engine.
         EXPECT_EQ(PromisedBehaviourTest::ErrorOf([&] { t.db.Execute(QStringLiteral("INSERT OR ROLLBACK INTO Ze18Class (ClassID) VALUES (1)")); }),
                   dao::errDuplicateKey);
         ws.CommitTrans();     // raises the error that ended the transaction, commits nothing
     },
     dao::errDuplicateKey,
     [](PromisedBehaviourTest &t, dao::Recordset &) {
         EXPECT_FALSE(dao::DefaultWorkspace().InTransaction()) << "no transaction is claimed that no longer exists";
         EXPECT_EQ(t.Name(2), "Body");
         t.db.Execute(QStringLiteral("UPDATE Ze18Class SET ClassName = 'After' WHERE ClassID = 2"));
         EXPECT_EQ(t.Name(2), "After") << "the connection goes on in autocommit";
     }},
};

INSTANTIATE_TEST_SUITE_P(Dao, PromisedCases, ::testing::ValuesIn(kCases),
                         [](const auto &tc) { return std::string(tc.param.name); });

TEST_F(PromisedBehaviourTest, ChunkedRecordsetsReadRowsAsTheyAreReached)
{
    db.ExecuteScript(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 10 UNION ALL SELECT i + 1 FROM n WHERE i < 1009) "
        "INSERT INTO Ze18Class (ClassID, ClassName) SELECT i, 'Class ' || i FROM n;"));
    const QString sql = QStringLiteral("SELECT ClassID, ClassName FROM Ze18Class WHERE ClassID >= ? ORDER BY ClassID DESC -- newest first");
    dao::Recordset rs = db.OpenRecordsetInChunks(sql, {2}, 100);
    EXPECT_EQ(rs.RecordCount(), 1002);
    EXPECT_EQ(rs.FetchedCount(), 100);
    EXPECT_EQ(rs("ClassID").Value(), Variant(int32_t(1009)));
    rs.SetAbsolutePosition(150);
    EXPECT_EQ(rs("ClassID").Value(), Variant(int32_t(859)));
    EXPECT_EQ(rs.FetchedCount(), 200);
    rs.MoveLast();
    EXPECT_EQ(rs("ClassID").Value(), Variant(int32_t(2)));
    EXPECT_EQ(rs.FetchedCount(), 1002);

    // The recordset's own write reads the rest first, so later rows neither shift nor repeat.
    dao::Recordset w = db.OpenRecordsetInChunks(sql, {2}, 100);
    w.Delete();
    int n = 0, last = 0;
    for (w.MoveFirst(); !w.EOF(); w.MoveNext(), ++n) last = w("ClassID").Value().ToLong();
    EXPECT_EQ(n, 1001);
    EXPECT_EQ(last, 2);

    // The first statement stays open while the program reads on in one go; the event loop's next
    // turn lets it go, so another workstation is held up no longer than that.
    dao::Recordset late = db.OpenRecordsetInChunks(sql, {2}, 100);
    OtherProcess other(path);
    EXPECT_EQ(other.Run("DELETE FROM Ze18Class WHERE ClassID < 100"), SQLITE_BUSY);
    QCoreApplication::processEvents();
    // Rows deleted elsewhere before they are reached end the result early, without a gap.
    ASSERT_EQ(other.Run("DELETE FROM Ze18Class WHERE ClassID < 100"), SQLITE_OK);
    late.FetchAll();
    EXPECT_EQ(late.RecordCount(), 1001 - 92);   // 2, 3 and 10..99 went

    // A query with a LIMIT of its own, or a result that fits one chunk, is read whole.
    EXPECT_EQ(db.OpenRecordsetInChunks(QStringLiteral("SELECT * FROM Ze18Class LIMIT 500"), {}, 100).FetchedCount(), 500);
    EXPECT_EQ(db.OpenRecordsetInChunks(QStringLiteral("SELECT * FROM Ze18Class WHERE ClassID < 105;"), {}, 100).FetchedCount(), 5);

    // A closed database cannot hand over the rest.
    dao::Recordset orphan = db.OpenRecordsetInChunks(QStringLiteral("SELECT * FROM Ze18Class"), {}, 10);
    db.Close();
    EXPECT_EQ(ErrorOf([&] { orphan.MoveLast(); orphan.Fields(0).Value(); }), dao::errObjectInvalid);
}

TEST_F(PromisedBehaviourTest, TableDefsCarryTheirPropertiesAndFieldsTheirDeclaredTypes)
{
    db.ExecuteScript(QStringLiteral(
        "CREATE TABLE Ze18Rule (A LONG, B TEXT(10), CONSTRAINT ordered CHECK (A < 100), CHECK (length(B) > 0));"
        "INSERT INTO Ze18Rule VALUES (1, 'x'), (2, 'y');"));
    const dao::TableDefs defs = db.TableDefs();
    const dao::TableDef &rule = defs(QStringLiteral("Ze18Rule"));
    EXPECT_EQ(rule.RecordCount, 2);
    EXPECT_EQ(rule.ValidationRule, "(A < 100) AND (length(B) > 0)");
    EXPECT_EQ(rule.ValidationText, "ordered");
    EXPECT_TRUE(rule.Updatable);
    EXPECT_EQ(rule.Attributes, 0);
    const QFileInfo file(path);
    EXPECT_EQ(rule.LastUpdated.toSecsSinceEpoch(), file.lastModified().toSecsSinceEpoch());
    EXPECT_LE(rule.DateCreated, rule.LastUpdated);
    EXPECT_EQ(rule.Field(QStringLiteral("b")).Size, 10);
    EXPECT_EQ(rule.Field(QStringLiteral("a")).Size, 4);

    const dao::TableDef &classes = defs(QStringLiteral("Ze18Class"));
    EXPECT_EQ(classes.RecordCount, 3);
    EXPECT_TRUE(classes.ValidationRule.isEmpty()) << "the checks of single columns are the fields' own";

    dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT ClassName, ClassID, ClassID + 1 AS Next FROM Ze18Class"));
    EXPECT_EQ(rs.Fields(0).DeclaredType(), classes.Field(QStringLiteral("ClassName")).DeclaredType);
    EXPECT_EQ(rs.Fields(0).Size(), classes.Field(QStringLiteral("ClassName")).Size);
    EXPECT_EQ(rs.Fields(2).DeclaredType(), "");
}

TEST(SqlShape, TableChecksAndPagedForms)
{
    const auto checks = dao::TableChecks(QStringLiteral(
        "CREATE TABLE t (a LONG CONSTRAINT c1 CHECK (a > 0), \"b,c\" TEXT DEFAULT ('x,y'), CHECK (a < (10)), "
        "CONSTRAINT [two words] CHECK (b <> ')'))"));
    ASSERT_EQ(checks.size(), 2u);
    EXPECT_EQ(checks[0].condition, "a < (10)");
    EXPECT_EQ(checks[1].name, "two words");
    EXPECT_EQ(checks[1].condition, "b <> ')'");

    const dao::PagedQuery p = dao::PageSelect(QStringLiteral("SELECT a FROM t WHERE b = ? ORDER BY (SELECT 1 LIMIT 1) -- x;"));
    EXPECT_EQ(p.count, "SELECT COUNT(*) FROM (SELECT a FROM t WHERE b = ? \n)");
    EXPECT_EQ(p.page, "SELECT a FROM t WHERE b = ? ORDER BY (SELECT 1 LIMIT 1) -- x;\nLIMIT ? OFFSET ?");
    // An order that binds a value of its own is counted with it: the count is given every parameter.
    EXPECT_EQ(dao::PageSelect(QStringLiteral("SELECT a FROM t WHERE b = ? ORDER BY (a = ?) DESC, a")).count,
              "SELECT COUNT(*) FROM (SELECT a FROM t WHERE b = ? ORDER BY (a = ?) DESC, a\n)");
    EXPECT_TRUE(dao::PageSelect(QStringLiteral("SELECT a FROM t LIMIT 3")).page.isEmpty());
    EXPECT_TRUE(dao::PageSelect(QStringLiteral("PRAGMA table_info(t)")).page.isEmpty());
}

} // namespace
} // namespace tb::test
