// The arithmetic of a typed statement as Jet computes it: "/" real division, "\" whole division
// of operands rounded halves to even, Mod, "^", "+" adding numbers and joining texts, "&" joining
// with a Null as nothing, each in Jet's order; a Null operand gives Null, a text that is no number
// is a mismatch, a division by zero an error; numbers become text in Jet's form. An operator that
// SQLite alone has is refused before anything runs.
#include "DaoFixture.h"

namespace tb::test {
namespace {

class JetArithmeticTest : public DaoTest {
protected:
    void SetUp() override
    {
        DaoTest::SetUp();
        db.Execute(QStringLiteral("CREATE TABLE K (Name TEXT(50), Num TEXT(25), Qty SINGLE, Whole LONG, Note TEXT)"));
        db.Execute(QStringLiteral("INSERT INTO K VALUES ('Wax', '1001', 18, 7, NULL)"));
    }
    // The expression's value as the console's grid shows it: "Null", or "error: " and the words.
    QString Computed(const QString &expression)
    {
        try {
            dao::Recordset rs = db.OpenTypedRecordset(QStringLiteral("SELECT ") + expression + QStringLiteral(" AS v FROM K"));
            const vb::Variant v = rs.Fields(0).Value();
            return v.IsNull() ? QStringLiteral("Null") : v.ToString();
        } catch (const dao::Error &e) {
            return QStringLiteral("error: ") + e.Description;
        }
    }
};

TEST_F(JetArithmeticTest, OperatorsGiveJetsResults)
{
    const struct {
        const char *expression, *jet;
    } cases[] = {
        // "/": real division, also of whole numbers and of a text that is a number
        {"7 / 2", "3.5"},              {"Qty / 4", "4.5"},           {"Whole / 2", "3.5"},
        {"1 / 3", "0.333333333333333"}, {"6 / 2", "3"},              {"'7' / 2", "3.5"},
        {"Note / 2", "Null"},          {"Name / 2", "error: Data type mismatch in criteria expression."},
        {"1 / 0", "error: Division by zero"},
        // "\" and Mod: each operand rounded halves to even first, the quotient cut toward zero
        {"7 \\ 2", "3"},               {"7.5 \\ 2", "4"},            {"6.5 \\ 2", "3"},
        {"-7 \\ 2", "-3"},             {"Qty \\ 4", "4"},            {"Note \\ 2", "Null"},
        {"1 \\ 0", "error: Division by zero"},                       {"1E10 \\ 2", "error: Overflow"},
        {"7 Mod 3", "1"},              {"-7 Mod 3", "-1"},           {"7.5 Mod 2", "0"},
        {"Whole MOD 4", "3"},          {"Note Mod 2", "Null"},       {"1 Mod 0", "error: Division by zero"},
        // "^", below which a sign binds
        {"2 ^ 3", "8"},                {"-2 ^ 2", "-4"},             {"2 ^ 3 ^ 2", "64"},
        // "+": numbers added, texts joined, a Null gives Null
        {"1.5 + 1.5", "3"},            {"Num + 1", "1002"},          {"'a' + 'b'", "ab"},
        {"Note + 1", "Null"},          {"Name + 1", "error: Data type mismatch in criteria expression."},
        // "-" and "*": numbers, whole ones kept whole; a text that is no number is no 0
        {"'5' - 1", "4"},              {"Whole * Whole", "49"},      {"Qty * 0.5", "9"},
        {"Note * 2", "Null"},          {"Name - 1", "error: Data type mismatch in criteria expression."},
        {"Name * 2", "error: Data type mismatch in criteria expression."},
        // "&": a Null joins as nothing, numbers in their text form
        {"Note & Note", "Null"},       {"Note & 'x'", "x"},          {"1.5 & ''", "1.5"},
        {"1E20 & ''", "1E+20"},        {"(1 / 4) & ''", "0.25"},     {"Name & 7 / 2", "Wax3.5"},
        // Jet's order: ^, sign, * and /, \, Mod, + and -, &
        {"1 + 7 / 2", "4.5"},          {"7 / 2 * 2", "7"},           {"10 \\ 3 * 2", "1"},
        {"10 Mod 4 \\ 2", "0"},        {"7 Mod 4 + 1", "4"},         {"2 * 3 ^ 2", "18"},
        {"(7 + 1) / (1 + 1)", "4"},    {"Abs(-7 / 2)", "3.5"},
    };
    for (const auto &c : cases) EXPECT_EQ(Computed(QString::fromLatin1(c.expression)), QString::fromLatin1(c.jet)) << c.expression;
}

// LIKE takes Jet's patterns: "*" and "?", where SQLite's "%" and "_" are plain characters.
TEST_F(JetArithmeticTest, LikeMatchesJetsPatterns)
{
    const struct {
        const char *where;
        int rows;
    } cases[] = {
        {"Name LIKE 'W*'", 1},          {"Name LIKE 'w?x'", 1},          {"Name LIKE 'W%'", 0},
        {"Name LIKE 'W_x'", 0},         {"Name NOT LIKE 'W*'", 0},       {"NOT Name LIKE 'Z*'", 1},
        {"Note LIKE '*'", 0},           {"Name & Num LIKE 'Wax1*'", 1},  {"Qty > 1 AND Name LIKE '*a*'", 1},
    };
    for (const auto &c : cases) {
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM K WHERE ") + QString::fromLatin1(c.where);
        EXPECT_EQ(db.OpenTypedRecordset(sql).Fields(0).Value().ToLong(), c.rows) << c.where;
    }
    db.ExecuteTyped(QStringLiteral("UPDATE K SET Note = 'starts with W' WHERE Name LIKE 'W*'"));
    EXPECT_EQ(db.OpenRecordset(QStringLiteral("SELECT Note FROM K")).Fields(0).Value().ToString(), "starts with W");
}

TEST_F(JetArithmeticTest, AnOperatorWithoutAJetMeaningIsRefusedBeforeItRuns)
{
    const QString before = db.OpenRecordset(QStringLiteral("SELECT Name FROM K")).Fields(0).Value().ToString();
    for (const char *op : {"||", "|", "%", "<<", ">>", "Xor", "->", "GLOB"}) {
        const QString sql = QStringLiteral("UPDATE K SET Name = Name %1 'x'").arg(QString::fromLatin1(op));
        try {
            db.ExecuteTyped(sql);
            ADD_FAILURE() << "ran: " << sql.toStdString();
        } catch (const dao::Error &e) {
            EXPECT_EQ(e.Number, dao::errSyntax) << op;
            EXPECT_EQ(e.Description, QStringLiteral("The operator %1 cannot be translated for this database; the statement "
                                                    "was not run.").arg(QString::fromLatin1(op)));
        }
    }
    EXPECT_EQ(Computed(QStringLiteral("~Whole")).left(6), QStringLiteral("error:"));
    EXPECT_EQ(Computed(QStringLiteral("Name LIKE 'W!*' ESCAPE '!'")),
              QStringLiteral("error: The operator LIKE ... ESCAPE cannot be translated for this database; the statement was "
                             "not run."));
    EXPECT_EQ(db.OpenRecordset(QStringLiteral("SELECT Name FROM K")).Fields(0).Value().ToString(), before);
    // Inside a text or a bracketed name they are no operators.
    EXPECT_EQ(Computed(QStringLiteral("'50% | more'")), QStringLiteral("50% | more"));
}

} // namespace
} // namespace tb::test
