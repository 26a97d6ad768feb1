// Two programs on one database file: this test process and a child copy of it close repair orders
// and book receipts for the same products at the same time. No update may be lost and no bill
// number drawn twice.
#include "ledger/ModCloseOpen.h"
#include "ledger/zModAdjustment.h"
#include "LedgerFixture.h"

#include "core/zModGeneral.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

namespace tb {
namespace {

const char *const kChildDbVariable = "TB_LEDGER_CHILD_DB";
const QStringList kProducts{QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3")};
constexpr int kOrdersEach = 12;

// Real waits for the lock, but time stamps that move on a second per reading, so neither
// program's key rule has to wait for the wall clock.
class SteppingClock : public sys::Clock {
public:
    explicit SteppingClock(QDateTime start) : start_(start) { timer_.start(); }
    QDateTime Now() const override { return start_.addSecs(steps_++); }
    int64_t MonotonicMs() const override { return timer_.elapsed(); }
    void SleepMs(int ms) override { QThread::msleep(static_cast<unsigned long>(ms)); }
private:
    QDateTime start_;
    mutable int64_t steps_ = 0;
    QElapsedTimer timer_;
};

// One program's share: close its repair orders and book a receipt after each.
void Work(const QString &roPrefix)
{
    for (int i = 1; i <= kOrdersEach; ++i) {
        EXPECT_GT(CloseRepairOrder(roPrefix + QString::number(i), 0, false), 0) << roPrefix.toStdString() << i;
        const QString product = kProducts[i % kProducts.size()];
        EXPECT_TRUE(CreatePOReceiptAdjustment(product, 1, 3, roPrefix + QStringLiteral("PO"), QString(),
                                              vb::Currency::FromInt(1), {}, QString()));
    }
}

// The child's side; skipped unless started by the test below.
TEST(LedgerConcurrencyChild, ClosesAndReceives)
{
    const QString path = qEnvironmentVariable(kChildDbVariable);
    if (path.isEmpty()) GTEST_SKIP() << "runs only as the second program of SharedDatabaseLosesNoUpdate";
    SteppingClock clock(QDateTime(QDate(2025, 1, 1), QTime(0, 0, 0)));
    sys::SetClock(&clock);
    dao::SetBusyTimeoutMs(20000);
    dbMain = dao::OpenDatabase(path);
    wsMain = &dao::DefaultWorkspace();
    blnDBOpen = true;
    Work(QStringLiteral("B"));
    dbMain.Close();
    blnDBOpen = false;
    sys::SetClock(nullptr);
}

TEST(LedgerConcurrency, SharedDatabaseLosesNoUpdate)
{
    test::TestDatabase database;
    test::ScriptedPrompts prompts;
    const int previousTimeout = dao::BusyTimeoutMs();
    dao::SetBusyTimeoutMs(20000);
    for (const QString &p : kProducts)
        database.Db().Execute(QStringLiteral("INSERT INTO Ze18Product (ProductID, OnHandQty, Status) VALUES (?, ?, 0)"),
                              {p, 1000.0f});
    int line = 0;
    for (const QString &prefix : {QStringLiteral("A"), QStringLiteral("B")}) {
        for (int i = 1; i <= kOrdersEach; ++i) {
            const QString ro = prefix + QString::number(i);
            database.Db().Execute(QStringLiteral("INSERT INTO Ze18ROHeader (ROID, BillID, Status) VALUES (?, 0, 0)"), {ro});
            for (const QString &p : kProducts)
                database.Db().Execute(QStringLiteral("INSERT INTO Ze18RODetail (RODetailID, ROID, BillID, ProductID, Qty) "
                                                     "VALUES (?, ?, 0, ?, ?)"),
                                      {++line, ro, p, static_cast<float>(1 + i % 3)});
        }
    }

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildDbVariable), database.Path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=LedgerConcurrencyChild.ClosesAndReceives")});
    ASSERT_TRUE(child.waitForStarted(10000));

    SteppingClock clock(QDateTime(QDate(2024, 1, 1), QTime(0, 0, 0)));
    sys::SetClock(&clock);
    Work(QStringLiteral("A"));
    sys::SetClock(nullptr);

    ASSERT_TRUE(child.waitForFinished(120000));
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    dao::SetBusyTimeoutMs(previousTimeout);

    // Every product's stock is its start plus the sum of its ledger rows.
    for (const QString &p : kProducts) {
        dao::Recordset rs = database.Db().OpenRecordset(
            QStringLiteral("SELECT (SELECT OnHandQty FROM Ze18Product WHERE ProductID = ?) AS OnHand, "
                           "SUM(CASE AdjType WHEN 6 THEN AdjQty WHEN 5 THEN -AdjQty ELSE 0 END) AS Moved, "
                           "COUNT(*) AS N FROM Ze18Adjustment WHERE ProductID = ?"),
            {p, p});
        EXPECT_DOUBLE_EQ(rs("OnHand").Value().ToDouble(), 1000.0 + rs("Moved").Value().ToDouble()) << p.toStdString();
    }
    dao::Recordset bills = database.Db().OpenRecordset(
        QStringLiteral("SELECT COUNT(*) AS Closed, COUNT(DISTINCT BillID) AS Distinct_, MIN(BillID) AS Lowest "
                       "FROM Ze18ROHeader WHERE Status = 99"));
    EXPECT_EQ(bills("Closed").Value().ToLong(), 2 * kOrdersEach);
    EXPECT_EQ(bills("Distinct_").Value().ToLong(), 2 * kOrdersEach);
    EXPECT_EQ(bills("Lowest").Value().ToLong(), 1);
    EXPECT_EQ(database.Db().OpenRecordset(QStringLiteral("SELECT COUNT(*) AS N FROM Ze18Adjustment WHERE AdjType = 5"))("N")
                  .Value().ToLong(), 2 * kOrdersEach * 3);
}

} // namespace
} // namespace tb
