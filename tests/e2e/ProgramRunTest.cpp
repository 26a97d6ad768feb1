// Runs the built program from a temporary program folder, as an installation would hold it.
#include "support/TempProgramFolder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace tb::test {
namespace {

class ProgramRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFile::copy(QStringLiteral(TB_BINARY_DIR "/bin/Tallybay"), folder.File(QStringLiteral("Tallybay"))));
        ASSERT_TRUE(QFile::copy(QStringLiteral(TB_BINARY_DIR "/bin/TalBay.mdb_empty"), folder.File(QStringLiteral("TalBay.mdb_empty"))));
        QFile::setPermissions(folder.File(QStringLiteral("Tallybay")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Paths without prompts: the licence is already accepted and this shop asks no
        // technician log-in for repair orders (nobody is there to answer the prompt).
        folder.Write(QStringLiteral("tallybay.ini"), "[EULA]\r\nAgree=1\r\n[RequireLogIN]\r\nRO=0\r\n");
    }
    void TearDown() override
    {
        for (QProcess *p : started_) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
            delete p;
        }
    }
    // The program with its own temporary and config folders, so it meets no other running copy
    // and writes no registry values outside the test.
    QProcess *Start(const QStringList &args)
    {
        auto *p = new QProcess;
        started_.push_back(p);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("TMPDIR"), folder.Path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.File(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.Path());
        p->setProcessEnvironment(env);
        p->setWorkingDirectory(folder.Path());
        p->start(folder.File(QStringLiteral("Tallybay")), args);
        EXPECT_TRUE(p->waitForStarted(10000));
        return p;
    }
    QString Log() const { return QString::fromUtf8(folder.Read(QStringLiteral("tallybay.log"))); }
    // Waits on the process (not a plain sleep) until the log holds the text.
    bool WaitForLog(QProcess *p, const QString &text, int ms = 30000)
    {
        QElapsedTimer t;
        t.start();
        while (!Log().contains(text)) {
            if (t.elapsed() > ms || p->waitForFinished(100)) return Log().contains(text);
        }
        return true;
    }

    TempProgramFolder folder;
    std::vector<QProcess *> started_;
};

// A one-task run ends when its user closes the task's window (the editor's Save or Exit); here
// nobody is there, so the run must still be up, waiting in the repair-order editor, once the first
// start has made its files. Its end is the editor's to ask for (tests/repair_orders).
TEST_F(ProgramRunTest, FirstStartWithAShutdownTaskCreatesItsFilesAndWaitsInTheTaskWindow)
{
    QProcess *p = Start({QStringLiteral("/SHUTDOWN"), QStringLiteral("/ROADD")});
    ASSERT_TRUE(WaitForLog(p, QStringLiteral("Initial window: RO Add"), 60000)) << Log().toStdString();
    EXPECT_FALSE(p->waitForFinished(1000)) << "the task's window keeps the run open for its user";
    EXPECT_TRUE(folder.Exists(QStringLiteral("TalBay.mdb")));
    EXPECT_TRUE(folder.Exists(QStringLiteral("Backups")));
    const QString log = Log();
    EXPECT_TRUE(log.contains(QStringLiteral("Tallybay is starting - Version "))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("not available in this version"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Tallybay is terminating")));
    const QString ini = QString::fromLatin1(folder.Read(QStringLiteral("tallybay.ini")));
    EXPECT_TRUE(ini.contains(QStringLiteral("RunState=1"))) << "running";
    EXPECT_TRUE(ini.contains(QStringLiteral("DatabaseFile=") + folder.File(QStringLiteral("TalBay.mdb"))));
}

TEST_F(ProgramRunTest, SecondCopyWritesNothingAndEnds)
{
    QProcess *first = Start({});
    ASSERT_TRUE(WaitForLog(first, QStringLiteral(" - Ready")));
    const QByteArray log = folder.Read(QStringLiteral("tallybay.log"));
    const QByteArray ini = folder.Read(QStringLiteral("tallybay.ini"));
    QProcess *second = Start({QStringLiteral("/ROMAINT")});
    ASSERT_TRUE(second->waitForFinished(20000));
    EXPECT_EQ(second->exitCode(), 0);
    // It ends without an error line anywhere: neither in the log nor on its error output.
    const QString errors = QString::fromLocal8Bit(second->readAllStandardError() + second->readAllStandardOutput());
    EXPECT_FALSE(errors.contains(QStringLiteral("ERROR"), Qt::CaseInsensitive)) << errors.toStdString();
    EXPECT_FALSE(errors.contains(QStringLiteral("not installed"))) << errors.toStdString();
    EXPECT_EQ(folder.Read(QStringLiteral("tallybay.log")), log);
    EXPECT_EQ(folder.Read(QStringLiteral("tallybay.ini")), ini);
    EXPECT_EQ(first->state(), QProcess::Running);
}

TEST_F(ProgramRunTest, UninstallStopsTheBackgroundProgramAndEnds)
{
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), folder.File(QStringLiteral("qswPro"))));
    QProcess background;
    background.start(folder.File(QStringLiteral("qswPro")), {QStringLiteral("60")});
    ASSERT_TRUE(background.waitForStarted());
    QProcess *p = Start({QStringLiteral("/UNINSTALL")});
    ASSERT_TRUE(p->waitForFinished(30000));
    EXPECT_TRUE(background.waitForFinished(5000));
    const QString log = Log();
    EXPECT_TRUE(log.contains(QStringLiteral("Tallybay is starting - Version ")));
    EXPECT_TRUE(log.contains(QStringLiteral("Instance no. 1 of qswpro was terminated!"))) << log.toStdString();
    EXPECT_FALSE(folder.Exists(QStringLiteral("TalBay.mdb")));
    EXPECT_FALSE(QString::fromLatin1(folder.Read(QStringLiteral("tallybay.ini"))).contains(QStringLiteral("RunState=1")));
}

} // namespace
} // namespace tb::test
