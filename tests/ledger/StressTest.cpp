// Several workstations booking on the same few products at once, and a workstation killed at any
// moment while it books. Children are copies of this test program; they use the real clock and
// real locks, the parent only starts them and checks the database afterwards.
#include "ledger/ModCloseOpen.h"
#include "LedgerFixture.h"

#include "core/ModDBLifecycle.h"
#include "core/Transaction.h"
#include "core/ModMakeDatabase.h"
#include "core/ModSettings.h"
#include "support/ChildProcess.h"
#include "support/TestServices.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

namespace tb {
namespace {

const char *const kFolderVariable = "TB_STRESS_FOLDER";
const char *const kPrefixVariable = "TB_STRESS_PREFIX";
const char *const kCountVariable = "TB_STRESS_COUNT";
const char *const kKillSeedVariable = "TB_STRESS_KILL_SEED";
const QStringList kSharedProducts{QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("S3"),
                                  QStringLiteral("S4"), QStringLiteral("S5")};
constexpr float kStartStock = 1000.0f;

// One repair order with a line for each of the five products, written whole or not at all, in one
// transaction scope as the program writes it (a lock held longer than the busy wait goes through
// the retry rule).
bool WriteRepairOrder(const QString &roID, int lineBase)
{
    try {
        Transaction tx(QStringLiteral("WriteRepairOrder"));
        RetryDB(QStringLiteral("WriteRepairOrder"), [&] {
            dbMain.Execute(QStringLiteral("INSERT INTO Ze18ROHeader (ROID, BillID, Status) VALUES (?, 0, 0)"), {roID});
        });
        for (int p = 0; p < kSharedProducts.size(); ++p)
            RetryDB(QStringLiteral("WriteRepairOrder"), [&] {
                dbMain.Execute(QStringLiteral("INSERT INTO Ze18RODetail (RODetailID, ROID, BillID, ProductID, Qty) VALUES (?, ?, 0, ?, ?)"),
                               {lineBase + p, roID, kSharedProducts[p], static_cast<float>(1 + p)});
            });
        tx.Commit();
        return true;
    } catch (const dao::Error &e) {
        std::printf("RO %s not written: %s\n", roID.toUtf8().constData(), e.Description.toUtf8().constData());
        return false;
    }
}

// The child's side: writes and closes repair orders back to back; with a kill seed it is killed
// by itself at a random moment (any point of a booking: inside a transaction, during a sync).
TEST(LedgerStressChild, BooksBackToBack)
{
    if (!test::IsChild(kFolderVariable)) GTEST_SKIP() << "runs only as a child of the stress and crash tests";
    test::UseProgramFolder(test::ChildValue(kFolderVariable));
    test::EchoPrompts prompts;
    test::RecordingServices services;   // a program without windows
    ASSERT_TRUE(OpenDB(false));
    const QString prefix = test::ChildValue(kPrefixVariable);
    const int count = test::ChildValue(kCountVariable).toInt();
    // RO numbers must not repeat between the runs of the crash test: the prefix carries the run.
    const int lineBase = 1000000 * (1 + prefix.mid(1).toInt() % 1000) + (prefix.at(0).unicode() << 12);
    if (test::IsChild(kKillSeedVariable)) {
        QRandomGenerator random(test::ChildValue(kKillSeedVariable).toUInt());
        const int delayUs = random.bounded(1000, 80000);
        std::thread([delayUs] {
            std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
            std::raise(SIGKILL);
        }).detach();
    }
    int64_t longestMs = 0;
    for (int i = 1; i <= count; ++i) {
        const QString ro = prefix + QLatin1Char('-') + QString::number(i);
        QElapsedTimer t;
        t.start();
        ASSERT_TRUE(WriteRepairOrder(ro, lineBase + i * 8)) << ro.toStdString();
        const int32_t bill = CloseRepairOrder(ro, 0, false);
        longestMs = std::max<int64_t>(longestMs, t.elapsed());
        EXPECT_GT(bill, 0) << ro.toStdString();
        std::printf("BOOKED %s %d\n", ro.toUtf8().constData(), bill);
    }
    std::printf("LONGEST %lld ms\n", static_cast<long long>(longestMs));
    CloseDB();
}

class LedgerStress : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::UseProgramFolder(folder.Path());
        ASSERT_TRUE(QFile::copy(test::TestDatabase::TemplatePath(), strDBFile + QStringLiteral("_empty")));
        ASSERT_TRUE(MakeDatabase(strDBFile));
        dao::Database db = dao::OpenDatabase(strDBFile);
        for (const QString &p : kSharedProducts)
            db.Execute(QStringLiteral("INSERT INTO Ze18Product (ProductID, OnHandQty, Status) VALUES (?, ?, 0)"), {p, kStartStock});
        db.Close();
    }
    void TearDown() override
    {
        children.clear();
        CloseDB();
        ResetSettings();
    }

    QProcess *Start(const QString &prefix, int count, const QString &killSeed = QString())
    {
        auto *child = new QProcess;
        children.emplace_back(child);
        test::ChildEnvironment env{{QString::fromLatin1(kFolderVariable), folder.Path()},
                                   {QString::fromLatin1(kPrefixVariable), prefix},
                                   {QString::fromLatin1(kCountVariable), QString::number(count)}};
        if (!killSeed.isEmpty()) env.push_back({QString::fromLatin1(kKillSeedVariable), killSeed});
        EXPECT_TRUE(test::StartChild(*child, QStringLiteral("LedgerStressChild.BooksBackToBack"), env));
        return child;
    }

    // The ledger and the products agree, the key rule holds and no repair order is half closed.
    void CheckConsistent(const std::string &when)
    {
        SCOPED_TRACE(when);
        dao::Database db = dao::OpenDatabase(strDBFile);
        EXPECT_EQ(db.OpenRecordset(QStringLiteral("PRAGMA integrity_check")).Fields(0).Value().ToString(), QStringLiteral("ok"));
        for (const QString &p : kSharedProducts) {
            dao::Recordset rs = db.OpenRecordset(
                QStringLiteral("SELECT (SELECT OnHandQty FROM Ze18Product WHERE ProductID = ?) AS OnHand, "
                               "COALESCE(SUM(CASE AdjType WHEN 5 THEN -AdjQty ELSE AdjQty END), 0) AS Moved "
                               "FROM Ze18Adjustment WHERE ProductID = ?"),
                {p, p});
            EXPECT_DOUBLE_EQ(rs(QStringLiteral("OnHand")).Value().ToDouble(),
                             kStartStock + rs(QStringLiteral("Moved")).Value().ToDouble())
                << p.toStdString();
        }
        EXPECT_TRUE(db.OpenRecordset(QStringLiteral("SELECT ProductID FROM Ze18Adjustment GROUP BY ProductID, AdjType, AdjDate "
                                                    "HAVING COUNT(*) > 1")).EOF())
            << "two rows share product, type and second";
        // Closed: status 99, a bill, every line on that bill and one usage row per line. Open: none of it.
        dao::Recordset half = db.OpenRecordset(QStringLiteral(
            "SELECT h.ROID FROM Ze18ROHeader h WHERE "
            "(SELECT COUNT(*) FROM Ze18Adjustment a WHERE a.ROID = h.ROID AND a.AdjType = 5 AND a.ROBillID = h.BillID) <> "
            "CASE WHEN h.Status = 99 AND h.BillID > 0 THEN 5 ELSE 0 END "
            "OR (SELECT COUNT(*) FROM Ze18RODetail d WHERE d.ROID = h.ROID AND d.BillID = h.BillID) <> 5"));
        EXPECT_TRUE(half.EOF()) << "half-closed repair order " << (half.EOF() ? std::string() : half.Fields(0).Value().ToString().toStdString());
        EXPECT_TRUE(db.OpenRecordset(QStringLiteral("SELECT BillID FROM Ze18ROHeader WHERE Status = 99 GROUP BY BillID "
                                                    "HAVING COUNT(*) > 1")).EOF())
            << "a bill number drawn twice";
        db.Close();
    }

    int Closed()
    {
        dao::Database db = dao::OpenDatabase(strDBFile);
        const int n = db.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM Ze18ROHeader WHERE Status = 99")).Fields(0).Value().ToLong();
        db.Close();
        return n;
    }

    test::TempProgramFolder folder;
    test::RecordingServices services;
    std::vector<std::unique_ptr<QProcess>> children;
};

TEST_F(LedgerStress, ThreeWorkstationsBookingOnTheSameFiveProductsAllSucceed)
{
    constexpr int kEach = 12;
    for (const char *prefix : {"A", "B", "C"}) Start(QString::fromLatin1(prefix), kEach);
    for (auto &child : children) {
        ASSERT_TRUE(child->waitForFinished(180000));
        const std::string output = child->readAll().toStdString();
        EXPECT_EQ(child->exitStatus(), QProcess::NormalExit) << output;
        EXPECT_EQ(child->exitCode(), 0) << output;
        EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
        EXPECT_EQ(output.find("MSGBOX"), std::string::npos) << "a booking failed:\n" << output;
    }
    EXPECT_EQ(Closed(), 3 * kEach);
    CheckConsistent("after the three workstations");
}

TEST_F(LedgerStress, AWorkstationKilledAtRandomMomentsLeavesAConsistentLedger)
{
    constexpr int kRuns = 24;
    int killed = 0;
    for (int run = 1; run <= kRuns; ++run) {
        QProcess *child = Start(QStringLiteral("K") + QString::number(run), 1000, QString::number(run * 7919));
        ASSERT_TRUE(child->waitForFinished(60000));
        const std::string output = child->readAll().toStdString();
        if (child->exitStatus() == QProcess::CrashExit) ++killed;
        else ADD_FAILURE() << "run " << run << " was not killed:\n" << output;
        CheckConsistent("after kill " + std::to_string(run));
        children.clear();
    }
    EXPECT_EQ(killed, kRuns);
    EXPECT_GT(Closed(), 0) << "the kills came late enough for bookings to happen";
}

} // namespace
} // namespace tb
