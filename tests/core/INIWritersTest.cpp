// Several programs writing the one settings file at once: every key a writer was told it wrote is
// in the file afterwards, and a writer that cannot have the file's writer lock says so.
#include "SettingsFolder.h"
#include "core/ModSettings.h"
#include "core/zModINI.h"
#include "core/zModLog.h"
#include "platform/system/Clock.h"
#include "support/ChildProcess.h"
#include "support/TempProgramFolder.h"
#include "support/TestDatabase.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <memory>

using namespace tb;

namespace {

constexpr const char *kWriterFolder = "TB_INI_WRITER_FOLDER";
constexpr const char *kWriterVariable = "TB_INI_WRITER";
constexpr int kWriters = 40;
constexpr int kKeysEach = 25;
// The two sections the writers share, as an options save and a window's position would.
const char *const kSections[] = {"Options", "Window-frmMain"};

QString SectionOf(int key) { return QString::fromLatin1(kSections[key % 2]); }
QString KeyOf(int writer, int key) { return QStringLiteral("w%1k%2").arg(writer).arg(key); }

// One writer: waits until all are ready, then writes its keys one by one and says which it was
// told were written.
TEST(INIWriterChild, WritesItsKeys)
{
    if (!test::IsChild(kWriterFolder)) GTEST_SKIP() << "runs only as the child of FortyWritersLoseNoKey";
    test::UseProgramFolder(test::ChildValue(kWriterFolder));
    const int writer = test::ChildValue(kWriterVariable).toInt();
    std::printf("ready\n");
    std::fflush(stdout);
    const QString go = strAppPath + QStringLiteral("go");
    while (!QFile::exists(go)) QThread::usleep(200);
    for (int k = 0; k < kKeysEach; ++k) {
        const QString key = KeyOf(writer, k);
        const bool ok = WriteINI(SectionOf(k), key, QStringLiteral("%1-%2").arg(writer).arg(k), QStringLiteral("-"));
        std::printf("%s %s\n", ok ? "wrote" : "failed", key.toUtf8().constData());
    }
    std::printf("done\n");
    std::fflush(stdout);
}

TEST(INIWriters, FortyWritersLoseNoKey)
{
    test::TempProgramFolder folder;
    folder.Write(QStringLiteral("tallybay.ini"), "[Files]\r\nDatabaseFile=TalBay.mdb\r\n");
    std::vector<std::unique_ptr<QProcess>> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.push_back(std::make_unique<QProcess>());
        ASSERT_TRUE(test::StartChild(*writers.back(), QStringLiteral("INIWriterChild.WritesItsKeys"),
                                     {{QString::fromLatin1(kWriterFolder), folder.Path()},
                                      {QString::fromLatin1(kWriterVariable), QString::number(w)}}));
    }
    for (auto &w : writers) ASSERT_TRUE(test::WaitForLine(*w, "ready"));
    folder.Write(QStringLiteral("go"), "");

    std::map<QString, QString> reported;     // key -> "wrote" / "failed"
    for (auto &w : writers) {
        ASSERT_TRUE(w->waitForFinished(120000));
        for (const QByteArray &line : w->readAll().split('\n')) {
            const QList<QByteArray> parts = line.trimmed().split(' ');
            if (parts.size() == 2 && (parts[0] == "wrote" || parts[0] == "failed"))
                reported[QString::fromLatin1(parts[1])] = QString::fromLatin1(parts[0]);
        }
    }
    ASSERT_EQ(reported.size(), size_t(kWriters * kKeysEach));

    strINIFile = folder.File(QStringLiteral("tallybay.ini"));
    int lost = 0, failed = 0;
    for (int w = 0; w < kWriters; ++w)
        for (int k = 0; k < kKeysEach; ++k) {
            const QString key = KeyOf(w, k);
            if (reported[key] != QLatin1String("wrote")) {
                ++failed;
                continue;
            }
            if (ReadINI(SectionOf(k), key, QString(), strINIFile) != QStringLiteral("%1-%2").arg(w).arg(k)) ++lost;
        }
    EXPECT_EQ(lost, 0) << "keys reported written but missing from the file";
    EXPECT_EQ(failed, 0) << "no writer waits anywhere near the lock's limit for " << kWriters << " others";
    EXPECT_EQ(ReadINI(QStringLiteral("Files"), QStringLiteral("DatabaseFile"), QString(), strINIFile),
              QStringLiteral("TalBay.mdb"));
    EXPECT_FALSE(QFile::exists(strINIFile + QStringLiteral(".lock")));
    strINIFile.clear();
}

class INIWriterLock : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::UseSettingsIn(folder);
        folder.Write(QStringLiteral("tallybay.ini"), kOriginal);
        sys::SetClock(&clock);
    }
    void TearDown() override
    {
        sys::SetClock(nullptr);
        ResetLogState();
        ResetSettings();
    }
    static inline const QByteArray kOriginal = "[Backup]\r\nLastBackup=3/4/2025 10:00:00 AM\r\n";
    test::TempProgramFolder folder;
    sys::FakeClock clock{QDateTime(QDate(2025, 3, 9), QTime(8, 0))};
};

TEST_F(INIWriterLock, AWriterThatCannotGetTheLockWritesNothingAndSaysSo)
{
    SettingsWriteLock other;     // another program in the middle of its rewrite, for good
    QString why;
    ASSERT_TRUE(other.Take(strINIFile, 0, &why)) << why.toStdString();
    test::LogRecorder log;

    EXPECT_FALSE(WriteINI(QStringLiteral("Backup"), QStringLiteral("LastBackup"), QStringLiteral("3/9/2025"), QStringLiteral("-")));
    EXPECT_FALSE(DeleteINISection(QStringLiteral("Backup"), QStringLiteral("-")));
    EXPECT_EQ(folder.Read(QStringLiteral("tallybay.ini")), kOriginal);
    // It waited its bounded time, trying again meanwhile, before it gave up.
    EXPECT_GE(clock.MonotonicMs(), 2 * kSettingsLockWaitMs);
    EXPECT_GT(clock.Sleeps(), 100);
    const QStringList errors = test::LogRecorder::Messages(log.Errors);
    ASSERT_FALSE(errors.isEmpty());
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Unable to write the settings file ") + strINIFile +
                                     QStringLiteral(" - another program held its writer lock ")))
        << errors[0].toStdString();

    // Let go, the same write goes through, and nothing stands beside the settings file.
    other.Release();
    EXPECT_TRUE(WriteINI(QStringLiteral("Backup"), QStringLiteral("LastBackup"), QStringLiteral("3/9/2025"), QStringLiteral("-")));
    EXPECT_EQ(ReadINI(QStringLiteral("Backup"), QStringLiteral("LastBackup"), QString(), QStringLiteral("-")),
              QStringLiteral("3/9/2025"));
    EXPECT_FALSE(QFile::exists(strINIFile + QStringLiteral(".lock")));
}

TEST_F(INIWriterLock, ALockFileLeftByAKilledWriterIsTakenAtOnce)
{
    // An earlier version killed between its lock and its rename left its lock file, with no lock
    // on it: it stops nobody, and the next start tidies it away.
    folder.Write(QStringLiteral("tallybay.ini.lock"), "");
    EXPECT_TRUE(WriteINI(QStringLiteral("Backup"), QStringLiteral("LastBackup"), QStringLiteral("3/9/2025"), QStringLiteral("-")));
    EXPECT_EQ(clock.Sleeps(), 0);
    EXPECT_TRUE(PrepareSettingsFile(strINIFile).isEmpty());
    EXPECT_FALSE(QFile::exists(folder.File(QStringLiteral("tallybay.ini.lock"))));
}

} // namespace
