// The writes the ledger routines and the recordset update paths issue on the ledger, product,
// repair-order and purchase-order tables build no temporary lookup table (read through EXPLAIN):
// one would be made afresh for every row of every booking.
#include "ledger/ModCloseOpen.h"
#include "ledger/ModMonthlySnapshot.h"
#include "ledger/ModPackIdentifiers.h"
#include "ledger/ModUsageStats.h"
#include "ledger/zModAdjustment.h"
#include "LedgerFixture.h"
#include "platform/dao/Recordset.h"

#include <QRegularExpression>
#include <set>
#include <sqlite3.h>

namespace tb {
namespace {

using test::LedgerTest;

// Records the text of every statement run on one connection while it lives.
class StatementRecorder {
public:
    explicit StatementRecorder(sqlite3 *db) : db_(db) { sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &Trace, this); }
    ~StatementRecorder() { sqlite3_trace_v2(db_, 0, nullptr, nullptr); }
    std::set<QString> statements;
private:
    static int Trace(unsigned, void *self, void *stmt, void *)
    {
        static_cast<StatementRecorder *>(self)->statements.insert(QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt *>(stmt))));
        return 0;
    }
    sqlite3 *db_;
};

// True when the statement's program opens a temporary b-tree: what a check of the form
// "x IN (a, b, c)" compiles to, made anew for every row written, and what a multi-row update that
// moves its rows within an index it also rewrites needs to collect them first.
bool OpensATemporaryTable(sqlite3 *db, const QString &sql)
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, ("EXPLAIN " + sql).toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(db) << ": " << sql.toStdString();
        return false;
    }
    bool opens = false;
    while (!opens && sqlite3_step(stmt) == SQLITE_ROW)
        opens = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 1))) == QLatin1String("OpenEphemeral");
    sqlite3_finalize(stmt);
    return opens;
}

const char *const kTables[] = {"Ze18Adjustment", "Ze18Product", "Ze18ROHeader", "Ze18RODetail", "Ze18POHeader", "Ze18PODetail"};

// The table an INSERT or UPDATE writes, in lower case; empty for any other statement.
QString WrittenTable(const QString &sql)
{
    static const QRegularExpression write(QStringLiteral(R"(^\s*(?:INSERT\s+(?:OR\s+\w+\s+)?INTO|REPLACE\s+INTO|UPDATE(?:\s+OR\s+\w+)?)\s+["\[]?(\w+))"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = write.match(sql);
    return m.hasMatch() ? m.captured(1).toLower() : QString();
}

class WriteStatementsTest : public LedgerTest {
protected:
    void SetUp() override
    {
        LedgerTest::SetUp();
        AddProduct(QStringLiteral("P1"), 10.0, 1.25, 2.5, 6.0);
        AddProduct(QStringLiteral("P2"), 5.0);
        AddROHeader(QStringLiteral("1001"), 0, 0, clock.Now());
        AddROLine(QStringLiteral("1001"), 0, QStringLiteral("P1"), 2.0);
        AddROLine(QStringLiteral("1001"), 0, QStringLiteral("P2"), 1.5);
        AddPOHeader(QStringLiteral("PO1"), 0);
        AddPOLine(QStringLiteral("PO1"), QStringLiteral("P1"), 4.0, 1.0);
    }

    // Every column of one row written back through a recordset: once as an edit, once as the
    // row added anew after its removal (the recordset writes exactly the columns assigned).
    void RewriteThroughRecordset(const QString &table)
    {
        dao::Recordset rs = database.Db().OpenRecordset(QStringLiteral("SELECT * FROM ") + table);
        ASSERT_FALSE(rs.EOF()) << table.toStdString();
        std::vector<std::pair<QString, vb::Variant>> row;
        for (int c = 0; c < rs.FieldCount(); ++c) row.emplace_back(rs.Fields(c).Name(), rs.Fields(c).Value());
        rs.Edit();
        for (const auto &[name, value] : row) rs(name) = value;
        rs.Update();
        rs.Delete();
        rs.AddNew();
        for (const auto &[name, value] : row) rs(name) = value;
        rs.Update();
    }
};

TEST_F(WriteStatementsTest, NoWriteOnTheBookingTablesBuildsALookupTable)
{
    StatementRecorder recorder(database.Db().Handle());
    ASSERT_EQ(CloseRepairOrder(QStringLiteral("1001"), 0, false), 1);
    ASSERT_TRUE(OpenPurchaseOrder(QStringLiteral("PO1")));
    ASSERT_TRUE(CreatePOReceiptAdjustment(QStringLiteral("P1"), 2, 6, QStringLiteral("PO1"), QStringLiteral("V1"),
                                          vb::Currency::FromDouble(1.5), vb::Currency::FromDouble(3), QString()));
    ASSERT_TRUE(CreateReturnToVendorAdjustment(QStringLiteral("P2"), 1, QStringLiteral("V1"), QStringLiteral("damaged")));
    ASSERT_TRUE(CreateCostAdjustment(QStringLiteral("P1"), vb::Currency::FromDouble(1.75), QString(), true));
    ASSERT_TRUE(CreateListAdjustment(QStringLiteral("P1"), vb::Currency::FromDouble(3.5), QString(), true));
    ASSERT_TRUE(CreateOnHandQtyAdjustmentReplace(QStringLiteral("P2"), 12, QStringLiteral("count")));
    ASSERT_TRUE(CreateOnHandQtyAdjustmentChange(QStringLiteral("P2"), 1, QStringLiteral("back to stock")));
    ASSERT_TRUE(CreateNewProductAdjustment(QStringLiteral("P2"), vb::Currency::FromDouble(1), vb::Currency::FromDouble(2), 3,
                                           QString(), QString()));
    UpdateProductVendor(QStringLiteral("P2"), QStringLiteral("V2"));
    MonthlyOnHandSnapshot();
    ASSERT_TRUE(PopulateProductROUsage(clock.Now().addDays(-1), clock.Now().addDays(1), false));
    for (const char *table : kTables) RewriteThroughRecordset(QString::fromLatin1(table));

    std::set<QString> written;
    for (const QString &sql : recorder.statements) {
        const QString table = WrittenTable(sql);
        if (table.isEmpty()) continue;
        written.insert(table + (sql.trimmed().startsWith(QStringLiteral("UPDATE"), Qt::CaseInsensitive) ? ":update" : ":insert"));
        EXPECT_FALSE(OpensATemporaryTable(database.Db().Handle(), sql)) << sql.toStdString();
    }
    // Every table was written both ways, so the check above saw what a booking runs.
    for (const char *table : kTables) {
        for (const char *kind : {":insert", ":update"}) {
            EXPECT_TRUE(written.count(QString::fromLatin1(table).toLower() + QLatin1String(kind))) << table << kind;
        }
    }
}

} // namespace
} // namespace tb
