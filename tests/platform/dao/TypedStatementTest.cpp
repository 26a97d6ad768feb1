// Statements a user types: True/False read as the stored flags, engine commands refused before they
// run, and a record set never runs a statement that writes.
#include "DaoFixture.h"
#include <sqlite3.h>

namespace tb::test {
namespace {

class TypedStatementTest : public DaoTest {
protected:
    int Classes() { return db.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM Ze18Class")).Fields(0).Value().ToLong(); }
    // Asked on the handle: SQLite counts even the reading form of this pragma as a write.
    QString JournalMode()
    {
        sqlite3_stmt *stmt = nullptr;
        // If this fails, stmt stays null; stepping a null statement gives no row and finalizing it
        // does nothing, so the result is an empty string that matches no expected mode.
        sqlite3_prepare_v2(db.Handle(), "PRAGMA journal_mode", -1, &stmt, nullptr);
        QString mode;
        if (sqlite3_step(stmt) == SQLITE_ROW)
            mode = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0))).toLower();
        // The column's text belongs to the statement, so it has to be copied into mode before this
        // call.
        sqlite3_finalize(stmt);
        return mode;
    }
    // The refusal of an engine command: 3219 with its own description.
    template <class F> static QString Refusal(F &&f)
    {
        try {
            f();
        } catch (const dao::Error &e) {
            // Number and description go into one string, so a single comparison checks both, and a
            // failed one prints what was really raised.
            return QString::number(e.Number) + QLatin1Char(' ') + e.Description;
        }
        // No error at all gives a word that no refusal can equal.
        return QStringLiteral("ran");
    }
    // A 3219 with any other description does not match this.
    const QString refused = QStringLiteral("3219 ") + QString::fromLatin1(dao::kEngineControlRefusal);
};

TEST(TypedSqlTest, BareTrueAndFalseAreTheStoredFlags)
{
    // The first two are rewritten, whatever the case of the letters. The last two must come back
    // unchanged: quoted text, quoted and bracketed names, longer names that merely contain the
    // word, and comments.
    const struct {
        const char *typed, *read;
    } cases[] = {
        {"SELECT * FROM Ze18Product WHERE ToPrint = True", "SELECT * FROM Ze18Product WHERE ToPrint = -1"},
        {"update x set a = FALSE, b = true", "update x set a = 0, b = -1"},
        {"SELECT 'True', \"True\", [False] FROM t", "SELECT 'True', \"True\", [False] FROM t"},
        {"SELECT TrueValue, IsFalse FROM t -- True", "SELECT TrueValue, IsFalse FROM t -- True"},
    };
    for (const auto &c : cases) EXPECT_EQ(dao::TypedSql(QString::fromLatin1(c.typed)), QString::fromLatin1(c.read)) << c.typed;
}

// "&" and "+" as Jet reads them: texts joined, numbers added, "&" below the arithmetic; a text and
// a number that is no number is refused, never turned into 0.
TEST_F(TypedStatementTest, JoinsAndSumsKeepJetsMeaning)
{
    db.ExecuteTyped(QStringLiteral("CREATE TABLE J (Name TEXT, Qty INTEGER, Cost REAL, Note TEXT)"));
    // The values every expression below works on: Name 'Wax', Qty 3, Cost 2.5 and Note Null.
    db.ExecuteTyped(QStringLiteral("INSERT INTO J VALUES ('Wax', 3, 2.5, NULL)"));
    const struct {
        const char *expression, *value;   // "Null" for a Null
    } cases[] = {
        {"Name & 'xxxx'", "Waxxxxx"},      {"'Name ' & Qty", "Name 3"},   {"Name + 'xxxx'", "Waxxxxx"},
        {"Qty + 1", "4"},                  {"Qty + Cost", "5.5"},          {"'2' + Qty", "5"},
        {"Note & Name", "Wax"},            {"Note + Name", "Null"},        {"Note & Note", "Null"},
        {"Name & Qty + 1", "Wax4"},        {"(Name & '-') & Qty * 2", "Wax-6"}, {"-Qty + 1", "-2"},
        {"Qty - 1 + 2", "4"},              {"Cost & ''", "2.5"},           {"Upper(Name + 's') & '!'", "WAXS!"},
        {"Qty + 1 <> 4", "0"},             {"Qty + 1 > 3 AND Name & '' = 'Wax'", "1"},
    };
    // Some results depend on grouping: Name & Qty + 1 adds first, 3 + 1 = 4, then joins to Wax4,
    // and Qty - 1 + 2 goes from the left, 2 + 2 = 4, where grouping from the right would give 0.
    // With a Null on one side, & treats it as empty text while + gives Null.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expression);
        dao::Recordset rs = db.OpenTypedRecordset(QStringLiteral("SELECT ") + c.expression + QStringLiteral(" AS v FROM J"));
        const vb::Variant v = rs.Fields(0).Value();
        // Null gets a word of its own so that it can't be mistaken for an empty text.
        EXPECT_EQ(v.IsNull() ? QStringLiteral("Null") : v.ToString(), QString::fromLatin1(c.value));
    }
    EXPECT_EQ(Refusal([&] { db.OpenTypedRecordset(QStringLiteral("SELECT Name + Qty FROM J")); }),
              "3000 Data type mismatch in criteria expression.");

    // Both right-hand sides read the row as it was before the update, so Note is built from 'Wax'
    // although Name changes in the same statement.
    db.ExecuteTyped(QStringLiteral("UPDATE J SET Note = Name + 'xxxx', Name = 'Name ' & Qty"));
    dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT Name, Note FROM J"));
    EXPECT_EQ(rs.Fields(0).Value().ToString(), "Name 3");
    EXPECT_EQ(rs.Fields(1).Value().ToString(), "Waxxxxx");
    // The rest of the statement keeps its text.
    EXPECT_EQ(dao::TypedSql(QStringLiteral("SELECT a<>b, c & d -- x\nFROM t WHERE e = -1")),
              "SELECT a<>b, JetConcat(c, d) -- x\nFROM t WHERE e = -1");
}

TEST_F(TypedStatementTest, ExecuteRefusesEngineCommandsBeforeTheyRun)
{
    // AUTOINCREMENT makes SQLite keep the table sqlite_sequence, and the insert below sets its seq
    // to 1. The last two statements in the list would remove or reset that value.
    db.ExecuteTyped(QStringLiteral("CREATE TABLE Counter (ID INTEGER PRIMARY KEY AUTOINCREMENT, Note TEXT)"));
    db.ExecuteTyped(QStringLiteral("INSERT INTO Counter (Note) VALUES ('a')"));
    // Leading spaces and small letters are included because a command must be recognised however
    // it is typed.
    for (const char *sql : {"BEGIN", "COMMIT", "SAVEPOINT s1", "PRAGMA journal_mode=OFF", "PRAGMA integrity_check",
                            "ATTACH 'other.db' AS other", "DETACH other", "VACUUM", "  vacuum INTO 'copy.db'",
                            "DELETE FROM sqlite_sequence", "UPDATE sqlite_sequence SET seq = 0"}) {
        EXPECT_EQ(Refusal([&] { db.ExecuteTyped(QString::fromLatin1(sql)); }), refused) << sql;
    }
    // These look for traces of a command that ran in spite of its error: an open transaction, a
    // changed journal mode, a lost counter.
    EXPECT_FALSE(db.InTransaction());
    EXPECT_EQ(JournalMode(), QStringLiteral("delete"));
    EXPECT_EQ(db.OpenRecordset(QStringLiteral("SELECT seq FROM sqlite_sequence")).Fields(0).Value().ToLong(), 1);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("copy.db"))));
}

TEST_F(TypedStatementTest, ExecuteRunsOtherStatementsAsTyped)
{
    db.Execute(QStringLiteral("UPDATE Ze18Product SET ToPrint = 0"));
    const int before = Classes();
    EXPECT_EQ(ErrorOf([&] { db.ExecuteTyped(QStringLiteral("SELECT * FROM Ze18Class")); }), dao::errSelectInExecute);
    // The text after the semicolon has to be noticed before the first DELETE runs; the unchanged
    // count below shows that it was.
    EXPECT_EQ(ErrorOf([&] { db.ExecuteTyped(QStringLiteral("DELETE FROM Ze18Class; DELETE FROM Ze18Product")); }),
              dao::errCharactersAfterEnd);
    EXPECT_EQ(Classes(), before);
    db.ExecuteTyped(QStringLiteral("INSERT INTO Ze18Class (ClassID, ClassName) VALUES (901, 'Typed')"));
    // The return value is the number of rows changed, here the one just inserted.
    EXPECT_EQ(db.ExecuteTyped(QStringLiteral("UPDATE Ze18Class SET ClassName = 'Set' WHERE ClassID = 901")), 1);
    EXPECT_EQ(Classes(), before + 1);
}

TEST_F(TypedStatementTest, ARecordSetNeverRunsAStatementThatWritesOrGivesNoRows)
{
    const int before = Classes();
    // No single test catches all of these: INSERT with RETURNING writes yet gives rows, and SQLite
    // itself reports BEGIN as read-only although it gives none.
    for (const char *sql : {"DELETE FROM Ze18Class", "INSERT INTO Ze18Class (ClassID) VALUES (902) RETURNING ClassID",
                            "BEGIN", "PRAGMA journal_mode=OFF", "CREATE TABLE Never (a)"}) {
        // Each way of opening or reading rows is tried, so that none of them lacks the check.
        EXPECT_EQ(ErrorOf([&] { db.OpenRecordset(QString::fromLatin1(sql)); }), dao::errInvalidOperation) << sql;
        EXPECT_EQ(ErrorOf([&] { db.OpenRecordsetInChunks(QString::fromLatin1(sql)); }), dao::errInvalidOperation) << sql;
        EXPECT_EQ(ErrorOf([&] { db.ReadEachRow(QString::fromLatin1(sql), {}, [](const std::vector<vb::Variant> &) {}); }),
                  dao::errInvalidOperation)
            << sql;
    }
    EXPECT_EQ(Classes(), before);
    EXPECT_FALSE(db.InTransaction());
    EXPECT_EQ(JournalMode(), QStringLiteral("delete"));
    EXPECT_FALSE(db.TableDefs().Contains(QStringLiteral("Never")));
}

TEST_F(TypedStatementTest, ATypedQueryReadsButSetsNothing)
{
    // Settings that would change the program's own connection, though SQLite counts them as reads.
    for (const char *sql : {"PRAGMA locking_mode=EXCLUSIVE", "PRAGMA busy_timeout = 1", "PRAGMA cache_size(5)"})
        EXPECT_EQ(Refusal([&] { db.OpenTypedRecordset(QString::fromLatin1(sql)); }), refused) << sql;
    // Refused by ExecuteTyped, but allowed here, where its rows can be read.
    EXPECT_EQ(db.OpenTypedRecordset(QStringLiteral("PRAGMA integrity_check")).Fields(0).Value().ToString(), QStringLiteral("ok"));
    // The argument in parentheses has the same form as cache_size(5) above, yet this one only
    // reads, so the form alone can't decide.
    EXPECT_GT(db.OpenTypedRecordset(QStringLiteral("PRAGMA table_info(Ze18Class)")).RecordCount(), 0);

    // Clears every flag first, so that exactly one row is marked whether or not the table already
    // holds products.
    db.Execute(QStringLiteral("UPDATE Ze18Product SET ToPrint = 0"));
    dao::Recordset first = db.OpenRecordset(QStringLiteral("SELECT ProductID FROM Ze18Product ORDER BY ProductID"));
    if (first.EOF()) {
        db.Execute(QStringLiteral("INSERT INTO Ze18Product (ProductID, ToPrint) VALUES ('P1', -1)"));
    } else {
        db.Execute(QStringLiteral("UPDATE Ze18Product SET ToPrint = -1 WHERE ProductID = ?"), {first.Fields(0).Value()});
    }
    // Finds the row only if True is read as -1, the value stored above.
    dao::Recordset marked = db.OpenTypedRecordset(QStringLiteral("SELECT * FROM Ze18Product WHERE ToPrint = True"), 256);
    EXPECT_EQ(marked.RecordCount(), 1);
    // Rewriting the typed text must not cost the record set its ability to be edited.
    EXPECT_TRUE(marked.Updatable());
}

} // namespace
} // namespace tb::test
