// A backup of a big shop, slowed far past the retry rule's limit, while another workstation books:
// no booking fails (each waits for the copy to end), and the copy is one state of the file that
// holds the bookings made before it began, in order, and passes the page check.
#include "core/ModDB.h"
#include "core/ModDBBackup.h"
#include "core/ModDBFileLock.h"
#include "core/Transaction.h"
#include "core/zModStatus.h"
#include "support/ChildProcess.h"
#include "support/LifecycleFixture.h"
#include "support/QuietStatusSink.h"
#include "support/TestServices.h"
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <cstdio>

using namespace tb;

namespace {

constexpr const char *kSlowBackupFolder = "TB_SLOW_BACKUP_FOLDER";

// The slow copy stand-in: the backup repaints between its steps, and each repaint takes long, as
// a copy to a USB stick or a network share would between its steps.
class SlowCopySink : public test::QuietStatusSink {
public:
    void KeepPainted() override
    {
        if (!BackupRunningOn(strDBFile)) return;     // a repaint before the copy
        if (!announced_) {
            std::printf("copying\n");
            std::fflush(stdout);
            announced_ = true;
        }
        QThread::msleep(700);
    }

private:
    bool announced_ = false;
};

// A clock on which each look at the time finds a repaint due, so every step of the copy is slowed.
class RepaintDueClock : public sys::Clock {
public:
    QDateTime Now() const override { return QDateTime::currentDateTime(); }
    int64_t MonotonicMs() const override { return ms_ += 1000; }
    void SleepMs(int ms) override { QThread::msleep(ms); }

private:
    mutable int64_t ms_ = 0;
};

TEST(SlowBackupChild, BacksUp)
{
    if (!test::IsChild(kSlowBackupFolder)) GTEST_SKIP() << "runs only as the child of ABookingWaitsForTheBackup";
    test::UseProgramFolder(test::ChildValue(kSlowBackupFolder));
    test::EchoPrompts prompts;
    test::RecordingServices services;
    SlowCopySink sink;
    RepaintDueClock clock;
    sys::SetClock(&clock);
    SetStatusSink(&sink);
    QString backup;
    const bool ok = BackupDB(strDBFile, backup);
    SetStatusSink(nullptr);
    sys::SetClock(nullptr);
    std::printf("%s %s\n", ok ? "backup" : "failed", backup.toUtf8().constData());
    std::fflush(stdout);
}

class BackupWhileBookingTest : public test::LifecycleFixture {};

QString Booked(int n) { return QStringLiteral("B%1").arg(n, 4, 10, QLatin1Char('0')); }

TEST_F(BackupWhileBookingTest, ABookingWaitsForTheBackupAndTheCopyIsOneState)
{
    MakeCurrentDatabase();
    // About 12 MB: the copy takes three steps, each slowed, some two seconds in all; on this
    // workstation's program clock the retry rule would give up within that time many times over.
    test::RawSql(strDBFile, QStringLiteral("CREATE TABLE Pad (b BLOB); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                                           "SELECT i + 1 FROM n WHERE i < 3000) INSERT INTO Pad SELECT randomblob(4000) FROM n;"));
    ASSERT_TRUE(OpenDB(false));
    auto book = [](int n) {
        Transaction t(QStringLiteral("CreateOnHandQtyAdjustmentChange"));
        dbMain.Execute(QStringLiteral("INSERT INTO Ze18Adjustment (AdjType, ProductID, AdjDate, AdjQty, ROID) VALUES (1, 'P1', ?, 1, ?)"),
                       {vb::Variant(QDateTime(QDate(2024, 3, 5), QTime(8, 0)).addSecs(n).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))),
                        vb::Variant(Booked(n))});
        t.Commit();
    };
    int n = 0;
    for (; n < 3; ++n) book(n);

    QProcess child;
    ASSERT_TRUE(test::StartChild(child, QStringLiteral("SlowBackupChild.BacksUp"), {{QString::fromLatin1(kSlowBackupFolder), folder.Path()}}));
    ASSERT_TRUE(test::WaitForLine(child, "copying")) << child.readAll().toStdString();
    ASSERT_TRUE(BackupRunningOn(strDBFile));
    int64_t longestMs = 0, failures = 0;
    while (child.state() != QProcess::NotRunning) {
        QElapsedTimer took;
        took.start();
        try {
            book(n++);
        } catch (const std::exception &e) {
            ++failures;
            ADD_FAILURE() << "booking " << n << " failed: " << e.what();
        }
        longestMs = std::max<int64_t>(longestMs, took.elapsed());
        child.waitForFinished(0);
    }
    child.waitForFinished(60000);
    const QString out = QString::fromUtf8(child.readAll());
    std::printf("longest booking wait during the backup: %lld ms\n", static_cast<long long>(longestMs));
    EXPECT_EQ(failures, 0);
    EXPECT_GE(longestMs, 1000) << "a booking met the running copy and waited for it";
    for (int extra = 0; extra < 2; ++extra) book(n++);     // and books on at once afterwards

    const qsizetype at = out.indexOf(QStringLiteral("backup "));
    ASSERT_GE(at, 0) << out.toStdString();
    const QString backup = out.mid(at + 7).section(QLatin1Char('\n'), 0, 0).trimmed();
    EXPECT_EQ(PageCheckProblems(backup), QString());
    // One state: the bookings made before the copy began, in order, and none of the later ones.
    dao::Database copy = dao::OpenDatabase(backup);
    dao::Recordset rs = copy.OpenRecordset(QStringLiteral("SELECT ROID FROM Ze18Adjustment ORDER BY rowid"));
    QStringList inCopy;
    for (; !rs.EOF(); rs.MoveNext()) inCopy << rs.Fields(0).Value().ToString();
    rs.Close();
    copy.Close();
    ASSERT_GE(inCopy.size(), 3);
    ASSERT_LT(inCopy.size(), n);
    for (int i = 0; i < inCopy.size(); ++i) EXPECT_EQ(inCopy[i], Booked(i));
    EXPECT_EQ(Value(strDBFile, QStringLiteral("SELECT COUNT(*) FROM Ze18Adjustment")).ToLong(), n);
}

} // namespace
