// One workstation stops in the middle of its transaction (a frozen PC, a lost network) while
// others book: each waiting booking gives up after the retry rule's time, about 21 seconds, and
// its status pane says it waits for another workstation, never for a backup, however many wait
// beside it. Only a real backup makes a booking wait past that, and then it books once the backup
// is gone. The waiters that give up run on fake clocks, so no test sleeps the 21 seconds; those
// that book after the backup wait in real time (see WaitsToBook).
#include "core/ModDB.h"
#include "core/ModDBFileLock.h"
#include "core/ModDBLifecycle.h"
#include "core/Transaction.h"
#include "core/zModStatus.h"
#include "platform/system/Clock.h"
#include "support/ChildProcess.h"
#include "support/LifecycleFixture.h"
#include "support/QuietStatusSink.h"
#include "support/TestServices.h"

#include <QProcess>
#include <csignal>
#include <cstdio>
#include <memory>
#include <vector>

using namespace tb;

namespace {

constexpr const char *kFolder = "TB_STALLED_FOLDER";
constexpr const char *kWaiter = "TB_STALLED_WAITER";
constexpr const char *kBackup = "TB_STALLED_BACKUP";
constexpr const char *kRealTime = "TB_STALLED_REAL_TIME";

void Say(const QByteArray &line)
{
    std::printf("%s\n", line.constData());
    std::fflush(stdout);
}

// Each text of the status pane, as a line of the child's output.
class PaneLines : public test::QuietStatusSink {
public:
    void SetPaneText(const QString &text) override { Say("PANE " + text.toUtf8()); }
};

// The stalled workstation: inside its transaction, holding the write lock, it stops for good. As
// a backup it holds the backup's mark as well.
TEST(StalledChild, StopsInsideItsTransaction)
{
    if (!test::IsChild(kFolder)) GTEST_SKIP() << "runs only as a child of StalledWorkstationTest";
    test::UseProgramFolder(test::ChildValue(kFolder));
    test::EchoPrompts prompts;
    test::RecordingServices services;
    ASSERT_TRUE(OpenDB(true));
    std::unique_ptr<BackupMark> mark;
    if (test::IsChild(kBackup)) mark = std::make_unique<BackupMark>(strDBFile);
    Transaction trans(QStringLiteral("Stalled"));
    dbMain.Execute(QStringLiteral("INSERT INTO Ze18Class (ClassID, ClassName) VALUES (90, 'Held')"));
    Say("holding");
    std::raise(SIGSTOP);
}

TEST(StalledChild, WaitsToBook)
{
    if (!test::IsChild(kWaiter)) GTEST_SKIP() << "runs only as a child of StalledWorkstationTest";
    test::UseProgramFolder(test::ChildValue(kFolder));
    test::EchoPrompts prompts;
    test::RecordingServices services;
    // Once the backup has gone the waiters book one after the other, and the second meets the
    // first one's booking: on a fake clock its ten tries pass in no time at all, and a loaded
    // machine makes that booking last longer than they do. In real time the tries outlast it.
    sys::FakeClock fake{QDateTime(QDate(2025, 3, 9), QTime(8, 0))};
    if (!test::IsChild(kRealTime)) sys::SetClock(&fake);
    sys::Clock &clock = sys::CurrentClock();
    PaneLines pane;
    SetStatusSink(&pane);
    ASSERT_TRUE(OpenDB(true));
    const int64_t start = clock.MonotonicMs();
    const QString tech = QStringLiteral("W") + test::ChildValue(kWaiter);
    bool booked = false;
    try {
        Transaction trans(QStringLiteral("StalledWaiter"));
        RetryDB(QStringLiteral("StalledWaiter"), [&] {
            dbMain.Execute(QStringLiteral("INSERT INTO Ze18Technician (TechID, TechName) VALUES (?, ?)"), {tech, tech});
        });
        trans.Commit();
        booked = true;
    } catch (const dao::Error &e) {
        Say("refused: " + e.Description.toUtf8());
    }
    Say((booked ? "booked after " : "gave up after ") + QByteArray::number(clock.MonotonicMs() - start));
    SetStatusSink(nullptr);
    CloseDB();
    sys::SetClock(nullptr);
}

class StalledWorkstationTest : public test::LifecycleFixture {
protected:
    void SetUp() override
    {
        LifecycleFixture::SetUp();
        MakeCurrentDatabase();
    }
    void StartHolder(QProcess &holder, bool backup)
    {
        test::ChildEnvironment env{{QString::fromLatin1(kFolder), folder.Path()}};
        if (backup) env.push_back({QString::fromLatin1(kBackup), QStringLiteral("1")});
        ASSERT_TRUE(test::StartChild(holder, QStringLiteral("StalledChild.StopsInsideItsTransaction"), env));
        ASSERT_TRUE(test::WaitForLine(holder, "holding")) << holder.readAll().toStdString();
    }
    void StartWaiters(std::vector<std::unique_ptr<QProcess>> &waiters, int count, bool realTime = false)
    {
        for (int w = 0; w < count; ++w) {
            waiters.push_back(std::make_unique<QProcess>());
            test::ChildEnvironment env{{QString::fromLatin1(kFolder), folder.Path()},
                                       {QString::fromLatin1(kWaiter), QString::number(w)}};
            if (realTime) env.push_back({QString::fromLatin1(kRealTime), QStringLiteral("1")});
            ASSERT_TRUE(test::StartChild(*waiters.back(), QStringLiteral("StalledChild.WaitsToBook"), env));
        }
    }
    static QByteArray Output(QProcess &p)
    {
        EXPECT_TRUE(p.waitForFinished(120000));
        return p.readAll();
    }
    static int64_t After(const QByteArray &output, const QByteArray &what)
    {
        const qsizetype at = output.indexOf(what);
        return at < 0 ? -1 : output.mid(at + what.size()).split('\n').value(0).trimmed().toLongLong();
    }
};

TEST_F(StalledWorkstationTest, EachWaiterGivesUpAfterTheRetryTimeAndNoneSeesABackup)
{
    for (const int waiting : {2, 4}) {
        SCOPED_TRACE(waiting);
        QProcess holder;
        StartHolder(holder, false);
        std::vector<std::unique_ptr<QProcess>> waiters;
        StartWaiters(waiters, waiting);
        for (auto &w : waiters) {
            const QByteArray out = Output(*w);
            // Ten retries two seconds apart after the first try: 21 seconds on the waiter's clock.
            const int64_t ms = After(out, "gave up after ");
            EXPECT_GE(ms, 20000) << out.toStdString();
            EXPECT_LE(ms, 23000) << out.toStdString();
            EXPECT_TRUE(out.contains("PANE Waiting for another workstation ...")) << out.toStdString();
            EXPECT_FALSE(out.contains("Waiting for the database backup")) << out.toStdString();
            // Once it has given up the pane no longer says it waits.
            EXPECT_EQ(out.mid(out.lastIndexOf("PANE ")).split('\n').value(0), QByteArray("PANE Ready")) << out.toStdString();
        }
        holder.kill();
        holder.waitForFinished(30000);
    }
}

TEST_F(StalledWorkstationTest, ARealBackupIsWaitedForAndTheBookingGoesThroughAfterIt)
{
    QProcess holder;
    StartHolder(holder, true);
    std::vector<std::unique_ptr<QProcess>> waiters;
    StartWaiters(waiters, 2, true);
    for (auto &w : waiters) EXPECT_TRUE(test::WaitForLine(*w, "PANE Waiting for the database backup to finish ..."));
    // The backup ends (its program gone): each waiter books, its tries not spent on the wait.
    holder.kill();
    holder.waitForFinished(30000);
    for (auto &w : waiters) {
        const QByteArray out = Output(*w);
        EXPECT_GE(After(out, "booked after "), 0) << out.toStdString();
    }
}

} // namespace
