// Product ID order, in memory and in queries.
#include "DaoFixture.h"
#include "platform/dao/ProductIDOrder.h"
#include <algorithm>

namespace tb::test {
namespace {

TEST(ProductIDOrder, SortValues)
{
    // The number ends at an E, so 12E5 counts as 12, while D does act as an exponent: 3D1 is 3
    // times 10. Spaces are skipped, which makes "1 2" twelve, and a second point ends the number.
    const struct {
        const char *id;
        double value;
    } cases[] = {
        {"12E5", 12}, {"12e5", 12}, {"12E", 12}, {"E5", 0}, {"3D1", 30}, {" 12", 12}, {"1 2", 12}, {"12.5.3", 12.5},
        {"12-4", 12}, {"+5", 5}, {"-3", -3}, {"ABC", 0}, {"0", 0}, {"000", 0}, {"007", 7},
    };
    for (const auto &c : cases) EXPECT_DOUBLE_EQ(dao::ProductIDSortValue(QString::fromLatin1(c.id)), c.value) << c.id;
    // An exponent beyond the range of a double gives the largest finite value, not infinity, so
    // such an ID still compares as a number.
    EXPECT_EQ(dao::ProductIDSortValue(QStringLiteral("1D400")), std::numeric_limits<double>::max());
}

const QStringList kIDs = {"10", "9", "ABC", "12E5", "007", "7", "1.5", "-3", "10B", "10A", "3D1"};
// Equal values fall back to the text: 007 and 7 are both 7, and 10, 10A and 10B are all 10. ABC
// counts as 0 and so follows -3.
const QStringList kOrdered = {"-3", "ABC", "1.5", "007", "7", "9", "10", "10A", "10B", "12E5", "3D1"};

TEST(ProductIDOrder, InMemory)
{
    QStringList ids = kIDs;
    std::sort(ids.begin(), ids.end(), dao::ProductIDLess);
    EXPECT_EQ(ids, kOrdered);
    // All five are worth 0, so only the text decides. It compares without case, otherwise E5 would
    // come before abd.
    QStringList zeros = {"E5", "ABC", "000", "0", "abd"};
    std::sort(zeros.begin(), zeros.end(), dao::ProductIDLess);
    EXPECT_EQ(zeros, (QStringList{"0", "000", "ABC", "abd", "E5"}));
}

TEST_F(DaoTest, ProductIDOrderInQueries)
{
    for (const QString &id : kIDs) db.Execute(QStringLiteral("INSERT INTO Ze18Product (ProductID) VALUES (?)"), {id});
    const QString forms[] = {
        QStringLiteral("SELECT ProductID FROM Ze18Product") + dao::ProductIDOrderBy(QStringLiteral("Ze18Product.ProductID")),
        // The clause as the original queries wrote it, with iif, instr, val and mid.
        QStringLiteral("SELECT ProductID FROM Ze18Product ORDER BY iif(instr(ProductID, 'E') = 0, val(ProductID),"
                       "val(mid(ProductID, 1, instr(ProductID, 'E')))), ProductID;"),
    };
    // Both clauses must agree with the in-memory order. The second cuts 12E5 after its E and takes
    // the value of 12E, which is 12.
    for (const QString &sql : forms) {
        QStringList got;
        for (dao::Recordset rs = db.OpenRecordset(sql); !rs.EOF(); rs.MoveNext()) got << rs.Fields(0).Value().ToString();
        EXPECT_EQ(got, kOrdered) << sql.toStdString();
    }
}

} // namespace
} // namespace tb::test
