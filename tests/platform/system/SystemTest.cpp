/*
 * Runs the system helpers against real but short-lived things: a registry kept in a temporary
 * file, a "sleep" child process, and two single-instance objects under one name. The registry
 * tests share a fixture that points the registry calls at its own file before each test and away
 * again after it. The process tests match program names, then find, stop and wait for a child. The
 * last test needs the event loop to run before the first instance hears of the second.
 */
#include "platform/system/Processes.h"
#include "platform/system/SingleInstance.h"
#include "platform/system/zModNames.h"
#include "platform/system/zModRegistry.h"
#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class RegistryTest : public ::testing::Test {
protected:
    // Each test gets a fresh folder, so nothing saved by one is seen by another. TearDown runs
    // while the folder still exists; the member removes it afterwards.
    void SetUp() override { tb::SetRegistryFileForTests(dir.filePath(QStringLiteral("reg.ini"))); }
    void TearDown() override { tb::SetRegistryFileForTests(QString()); }
    QTemporaryDir dir;
};

TEST_F(RegistryTest, TextValuesRoundTripAndNumbersReadAsDefault)
{
    using namespace tb;
    const QString key = QStringLiteral("SOFTWARE\\Tallybay");
    EXPECT_EQ(RegistryGetString(HKEY_LOCAL_MACHINE, key, QStringLiteral("Version"), QStringLiteral("dflt")), QStringLiteral("dflt"));
    RegistrySaveString(HKEY_LOCAL_MACHINE, key, QStringLiteral("Version"), QStringLiteral("1.0.0"));
    RegistrySaveString(HKEY_LOCAL_MACHINE, key, QStringLiteral("Empty"), QString());
    RegistrySaveLong(HKEY_LOCAL_MACHINE, key, QStringLiteral("Count"), 5);
    // Key paths are found whatever their case: this one was saved in another spelling.
    EXPECT_EQ(RegistryGetString(HKEY_LOCAL_MACHINE, QStringLiteral("software\\TALLYBAY"), QStringLiteral("Version"), {}), QStringLiteral("1.0.0"));
    EXPECT_TRUE(RegistryValueExists(HKEY_LOCAL_MACHINE, key, QStringLiteral("Empty")));
    // An empty text that was saved is a value, so the default "x" must not come back. The number
    // under "Count" does give the default, as the text call reads texts alone.
    EXPECT_EQ(RegistryGetString(HKEY_LOCAL_MACHINE, key, QStringLiteral("Empty"), QStringLiteral("x")), QString());
    EXPECT_EQ(RegistryGetString(HKEY_LOCAL_MACHINE, key, QStringLiteral("Count"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_FALSE(RegistryValueExists(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Other"), QStringLiteral("Version")));
}

TEST(Processes, NamesMatchWholeAndWindowsExtensionIsOptional)
{
    struct Case { const char *exe, *program; bool match; } cases[] = {
        {"qswPro", "qswPro.exe", true}, {"QSWPRO.EXE", "qswpro.exe", true},
        {"xqswPro", "qswPro.exe", false}, {"qswPro.exe.bak", "qswPro.exe", false}, {"sidewheel", "Sidewheel.exe", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(tb::sys::ExeNameMatches(QString::fromLatin1(c.exe), QString::fromLatin1(c.program)), c.match) << c.exe;
}

TEST(Processes, ListsOwnChildAndStopsIt)
{
    QProcess child;
    child.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(child.waitForStarted());
    bool found = false;
    for (const auto &p : tb::sys::ListOwnProcesses())
        if (p.pid == child.processId()) { found = true; EXPECT_EQ(p.exeName, QStringLiteral("sleep")); }
    EXPECT_TRUE(found);
    EXPECT_TRUE(tb::sys::TerminateProcess(child.processId()));
    EXPECT_TRUE(child.waitForFinished(5000));
    // A program that cannot be started gives 0 as its result.
    EXPECT_EQ(tb::sys::StartAndWait(QStringLiteral("/nonexistent/program"), {}), 0);
}

TEST(Names, UserAndComputerAreKnown)
{
    EXPECT_FALSE(tb::GetWindowsUserName().isEmpty());
    EXPECT_FALSE(tb::GetLocalComputerName().isEmpty());
}

TEST(SingleInstance, SecondCopyAsksTheFirstToComeForward)
{
    // The process number in the name keeps two test runs on one machine from taking each other for
    // the first copy.
    const QString name = QStringLiteral("TallybayTest%1").arg(QCoreApplication::applicationPid());
    tb::sys::SingleInstance first(name);
    ASSERT_TRUE(first.BecomePrimary());
    int activations = 0;
    QObject::connect(&first, &tb::sys::SingleInstance::ActivationRequested, [&] { ++activations; });
    tb::sys::SingleInstance second(name);
    EXPECT_FALSE(second.BecomePrimary());
    // At most 50 rounds of up to 20 ms each, left as soon as the request has come in, so a request
    // that never arrives fails the test instead of hanging it.
    for (int i = 0; i < 50 && activations == 0; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(activations, 1);
}

} // namespace
