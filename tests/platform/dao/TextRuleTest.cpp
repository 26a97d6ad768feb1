// Text goes into the database whole or not at all: a NUL character inside a value would let the
// schema's length checks (which stop counting at the NUL) pass a value far over its limit.
#include "DaoFixture.h"

namespace tb::test {
namespace {

// In SQLite, length() would count only 2 of these, the letters before the NUL, so a check in the
// schema would take the value for a very short one.
const QString kNul = QStringLiteral("AB") + QChar(0) + QString(40, QLatin1Char('x'));   // 43 characters

// One way of getting text into the database. The write runs against the fixture's database with
// the row P1 already in place, and it has to throw; the name becomes the last part of the test's
// name.
struct WriteCase {
    const char *name;
    std::function<void(dao::Database &)> write;
};

class TextRule : public DaoTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(TextRule, NulInsideTextIsRefusedWithItsMessageAndNothingIsStored)
{
    // The row gives the UPDATE and Edit cases something to hit. It also makes the checks below
    // work for every case: a second row means an insert got through, another name means an update
    // did.
    db.Execute(QStringLiteral("INSERT INTO Ze18Product (ProductID, ProductName, Status) VALUES ('P1', 'Primer', 0)"));
    try {
        GetParam().write(db);
        // FAIL returns from the test body, so the table is looked at only after a refusal.
        FAIL() << "the value was stored";
    } catch (const dao::Error &e) {
        EXPECT_EQ(e.Number, dao::errValidationRule);
        EXPECT_TRUE(e.Description.contains(QStringLiteral("holds a NUL character (code 0), which cannot be stored")))
            << e.Description.toStdString();
    }
    dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT ProductID, ProductName, length(CAST(ProductName AS BLOB)) AS Bytes "
                                                        "FROM Ze18Product ORDER BY ProductID"));
    // An ASSERT, because the next line reads the current row and needs one to be there.
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs(QStringLiteral("ProductName")).Value().ToString(), QStringLiteral("Primer"));
}

// googletest accepts only letters, digits and underscores in the names the last lambda returns,
// and each must be unique within the suite.
INSTANTIATE_TEST_SUITE_P(
    Writes, TextRule,
    ::testing::Values(
        WriteCase{"UpdateWithParameter",
                  [](dao::Database &db) {
                      db.Execute(QStringLiteral("UPDATE Ze18Product SET ProductName = ? WHERE ProductID = 'P1'"), {kNul});
                  }},
        WriteCase{"InsertWithParameter",
                  [](dao::Database &db) {
                      db.Execute(QStringLiteral("INSERT INTO Ze18Product (ProductID, ProductName, Status) VALUES (?, ?, 0)"),
                                 {QStringLiteral("P2"), kNul});
                  }},
        WriteCase{"NulInAKeyColumn",
                  [](dao::Database &db) {
                      // Three characters with the NUL at the very end: far too short for a length
                      // limit to be the reason for the refusal.
                      db.Execute(QStringLiteral("INSERT INTO Ze18Product (ProductID, Status) VALUES (?, 0)"),
                                 {QStringLiteral("P2") + QChar(0)});
                  }},
        WriteCase{"FieldAssignmentOnAddNew",
                  [](dao::Database &db) {
                      // WHERE 0 matches no row but still yields the columns, which is all AddNew
                      // needs.
                      dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Ze18Product WHERE 0"));
                      rs.AddNew();
                      rs(QStringLiteral("ProductID")) = QStringLiteral("P2");
                      // Either this assignment or the Update after it may raise the error; the
                      // case passes with both, since both lie inside the write.
                      rs(QStringLiteral("ProductName")) = kNul;
                      rs.Update();
                  }},
        WriteCase{"FieldAssignmentOnEdit",
                  [](dao::Database &db) {
                      dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Ze18Product WHERE ProductID = 'P1'"));
                      rs.Edit();
                      rs(QStringLiteral("ProductName")) = QStringLiteral("short") + QChar(0);
                      rs.Update();
                  }}),
    [](const auto &tc) { return std::string(tc.param.name); });

TEST_F(DaoTest, LengthCountsCharactersOfTheWholeValue)
{
    // 25 characters outside the basic plane fill a TEXT(25) exactly; one more is too long.
    QString wide;
    // Each of these takes two UTF-16 units, so the string's size() is 50 while it holds 25
    // characters. A limit checked against size() would refuse it.
    for (int i = 0; i < 25; ++i) wide += QString::fromUcs4(U"\U0001F527");
    dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Ze18Product WHERE 0"));
    rs.AddNew();
    rs(QStringLiteral("ProductID")) = wide;
    rs(QStringLiteral("Status")) = int16_t(0);
    rs.Update();
    EXPECT_EQ(db.OpenRecordset(QStringLiteral("SELECT length(ProductID) AS N FROM Ze18Product"))(QStringLiteral("N")).Value().ToLong(), 25);
    rs.AddNew();
    // 25 + 1 = 26 characters. The error comes from the assignment itself, before any Update, and
    // CancelUpdate then drops the row that was begun.
    EXPECT_EQ(ErrorOf([&] { rs(QStringLiteral("ProductID")) = wide + QStringLiteral("x"); }), dao::errFieldTooSmall);
    rs.CancelUpdate();
}

TEST_F(DaoTest, ASearchForTextWithNulFindsNothingAndRaisesNothing)
{
    // The stored key equals the part of kNul before its NUL. If the parameter were cut there, the
    // search would wrongly find this row.
    db.Execute(QStringLiteral("INSERT INTO Ze18Product (ProductID, Status) VALUES ('AB', 0)"));
    dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Ze18Product WHERE ProductID = ?"), {kNul});
    EXPECT_TRUE(rs.EOF());
}

} // namespace
} // namespace tb::test
