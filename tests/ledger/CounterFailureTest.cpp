// A counter that cannot be read is a failure of the routine that draws it: the routine reports it
// (or raises it to its caller) and writes no row, never one under a key made up for it.
#include "LedgerFixture.h"
#include "ledger/ModCloseOpen.h"
#include "ledger/ModLookups.h"
#include "ledger/ModPurchaseOrders.h"
#include "ledger/ModRepairOrderLines.h"
#include "platform/dao/DaoError.h"
#include <functional>
#include <limits>

using namespace tb;

namespace {

// The counter's column holds its largest Long already, on a row of another document: there is no
// next value, and each caller's read of its counter fails.
constexpr int32_t kTop = std::numeric_limits<int32_t>::max();
const QString kReason = QStringLiteral("Overflow");

// The raised error's text, empty when nothing was raised.
template <class F> QString Raised(F &&fn)
{
    try {
        fn();
    } catch (const dao::Error &e) {
        return e.Description;
    } catch (const vb::Error &e) {
        return e.Description;
    }
    return {};
}

struct Caller {
    const char *name;
    const char *table;
    const char *key;
    // The row of another document that holds kTop in the counter's column.
    const char *topRow;
    // Runs the caller, which reports the failure (expecting its message) or raises it (its text).
    std::function<QString(test::ScriptedPrompts &, const QString &reason)> run;
};

const Caller kCallers[] = {
    {"CloseRepairOrder", "Ze18ROHeader", "BillID", "INSERT INTO Ze18ROHeader (ROID, BillID, Status) VALUES ('900', ?, 99)",
     [](test::ScriptedPrompts &prompts, const QString &reason) {
         prompts.ExpectMsgBox(QStringLiteral("Close Error"), QStringLiteral("Unable to close Repair Order 1001 - Bill ID: 0 - ") + reason);
         EXPECT_EQ(CloseRepairOrder(QStringLiteral("1001"), 0, false), 0);
         return reason;
     }},
    {"AddRepairOrderLine", "Ze18RODetail", "RODetailID",
     "INSERT INTO Ze18RODetail (RODetailID, ROID, BillID, ProductID, Qty) VALUES (?, '900', 3, 'P1', 1)",
     [](test::ScriptedPrompts &, const QString &) {
         RepairOrderLine line;
         line.ROID = QStringLiteral("1001");
         line.ProductID = QStringLiteral("P2");
         line.DateUpdated = sys::Now();
         return Raised([&] { AddRepairOrderLine(line); });
     }},
    {"AddPurchaseOrderLine", "Ze18PODetail", "PODetailID",
     "INSERT INTO Ze18PODetail (PODetailID, POID, ProductID, QtyOrdered) VALUES (?, 'PO9', 'P1', 1)",
     [](test::ScriptedPrompts &, const QString &) {
         PurchaseOrderLine line;
         line.POID = QStringLiteral("PO1");
         line.ProductID = QStringLiteral("P2");
         line.Qty = 2;
         line.DateUpdated = sys::Now();
         return Raised([&] { AddPurchaseOrderLine(line); });
     }},
    {"AddGetClassName", "Ze18Class", "ClassID", "INSERT INTO Ze18Class (ClassID, ClassName) VALUES (?, 'Body')",
     [](test::ScriptedPrompts &prompts, const QString &reason) {
         prompts.ExpectMsgBox(QStringLiteral("DB Error"), QStringLiteral("Error in AddGetClassName - ") + reason);
         EXPECT_EQ(AddGetClassName(QStringLiteral("Paint")), 0);
         return reason;
     }},
};

void PrintTo(const Caller &c, std::ostream *os) { *os << c.name; }

class CounterFailureTest : public test::LedgerTest, public ::testing::WithParamInterface<Caller> {
protected:
    int32_t Count(const QString &table, const QString &condition = QStringLiteral("1 = 1"), const dao::Params &params = {})
    {
        return Field(table, condition, QStringLiteral("COUNT(*)"), params).ToLong();
    }
};

TEST_P(CounterFailureTest, TheCallerReportsTheFailureAndWritesNoRowUnderAMadeUpKey)
{
    const Caller &c = GetParam();
    const QString table = QString::fromLatin1(c.table);
    const QString key = QString::fromLatin1(c.key);
    AddProduct(QStringLiteral("P1"), 10.0);
    AddProduct(QStringLiteral("P2"), 5.0);
    AddROHeader(QStringLiteral("1001"), 0);
    nextLine_ = 40;                  // key 1 is free: a counter handed out as 1 would be taken
    AddROLine(QStringLiteral("1001"), 0, QStringLiteral("P1"), 2.0);
    AddPOHeader(QStringLiteral("PO1"), 0);
    Exec(QString::fromLatin1(c.topRow), {kTop});
    const int32_t rowsBefore = Count(table);

    EXPECT_EQ(c.run(prompts, kReason), kReason);
    prompts.Verify();

    EXPECT_EQ(Count(table), rowsBefore);
    EXPECT_EQ(Count(table, key + QStringLiteral(" = ?"), {1}), 0) << "a row under the made-up key 1";
    EXPECT_EQ(Count(QStringLiteral("Ze18RODetail"), QStringLiteral("ROID = '1001' AND BillID = 0")), 1);   // the bill stays open
    EXPECT_TRUE(Rows().empty());
    EXPECT_FALSE(wsMain->InTransaction());
    EXPECT_TRUE(Errors().contains(QStringLiteral("Error in GetNextCounter.  Table = ") + table + QStringLiteral(", field = ") + key +
                                  QStringLiteral(".  ") + kReason))
        << Errors().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Callers, CounterFailureTest, ::testing::ValuesIn(kCallers),
                         [](const ::testing::TestParamInfo<Caller> &p) { return std::string(p.param.name); });

} // namespace
