// The wildcard match of the product list's description filter, in memory and as the SQL function.
#include "DaoFixture.h"
#include "platform/dao/JetLike.h"

namespace tb::test {
namespace {

TEST(JetLike, Patterns)
{
    // Matching ignores case, and both % and _ are plain characters here. In *P?10* the ? must take
    // exactly one character, so P210 matches while P10 has nothing between P and 10. An opening
    // bracket without its partner stands for itself, and an empty pair matches no character at
    // all, which lets a[]b match ab. Case folding keeps the length, so ß does not equal SS.
    const struct {
        const char *text, *pattern;
        bool matches;
    } cases[] = {
        {"P210", "*P?10*", true},     {"P10", "*P?10*", false},     {"xp2109", "*P?10*", true},
        {"50%", "*50%*", true},       {"500", "*50%*", false},      {"a_b", "*_*", true},
        {"ab", "*_*", false},         {"Clip A 2", "*clip a #*", true}, {"Clip A x", "*clip a #*", false},
        {"Primer", "primer", true},   {"PRIMER gray", "*gray", true},   {"Primer", "*", true},
        {"", "*", true},              {"", "?", false},             {"b", "[a-c]", true},
        {"B", "[a-c]", true},         {"d", "[a-c]", false},        {"d", "[!a-c]", true},
        {"a", "[!a-c]", false},       {"x-y", "x[-]y", true},        {"*", "[*]", true},
        {"a", "[*]", false},          {"[x", "[x", true},           {"abc", "a*c", true},
        {"abcbc", "a*bc", true},      {"abcb", "a*bc", false},      {"aXbXc", "a*b*c", true},
        {"ab", "a[]b", true},         {"Straße", "*STRASSE*", false}, {"ÉCLAT", "*éclat*", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(dao::JetLikeMatch(QString::fromUtf8(c.text), QString::fromUtf8(c.pattern)), c.matches)
            << c.text << " ~ " << c.pattern;
}

TEST_F(DaoTest, JetLikeInQueries)
{
    // Each text serves as both key and name, so the IDs returned show directly which names
    // matched.
    for (const char *name : {"Clip 50%", "Clip 500", "P210 primer", "P10 primer", "Tape", "Clip_A"})
        db.Execute(QStringLiteral("INSERT INTO Ze18Product (ProductID, ProductName) VALUES (?, ?)"),
                   {QString::fromLatin1(name), QString::fromLatin1(name)});
    // This row leaves ProductName Null, making seven rows of which a bare * may return six.
    db.Execute(QStringLiteral("INSERT INTO Ze18Product (ProductID) VALUES ('no name')"));
    auto ids = [&](const QString &pattern) {
        QStringList out;
        dao::Recordset rs = db.OpenRecordset(
            QStringLiteral("SELECT ProductID FROM Ze18Product WHERE JetLike(ProductName, ?) ORDER BY ProductID"), {pattern});
        for (; !rs.EOF(); rs.MoveNext()) out << rs("ProductID").Value().ToString();
        return out;
    };
    // Clip 500 must stay out: % is literal in the SQL function too, unlike in SQL's own LIKE.
    EXPECT_EQ(ids("*50%*"), QStringList{"Clip 50%"});
    EXPECT_EQ(ids("*p?10*"), QStringList{"P210 primer"});
    EXPECT_EQ(ids("*_*"), QStringList{"Clip_A"});
    EXPECT_EQ(ids("*").size(), 6) << "a Null name matches no pattern";
}

} // namespace
} // namespace tb::test
