// Command-line switches: the grammar of the three switch routines, the flags, the technician ID.
#include "core/ModSettings.h"
#include "core/zModCmdLine.h"
#include "core/zModLog.h"
#include "platform/system/Clock.h"
#include "support/TempProgramFolder.h"
#include "support/TestServices.h"
#include "core/zModProcess.h"
#include "platform/system/Processes.h"
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

using namespace tb;

// Covers the command line from the bottom up: first the routines that find a switch and cut it out
// of the text, then the joining of split arguments, then ParseCommandLine with the global flags,
// technician ID, log entry and uninstall switch it acts on. The ParseCmd fixture resets those
// globals and supplies a temporary log file and a fake clock, so its tests don't depend on their
// order.
TEST(CmdLineSwitches, ValueRoutinesCutWhatTheyFind)
{
    enum Kind { Is, Value, Quoted };
    // rest is what must remain of cmd after the call, since the routines cut the switch and its
    // value out of the string they are given.
    struct Case { Kind kind; const char *cmd, *sw; const char *result; const char *rest; };
    const Case cases[] = {
        {Is, "/roadd", "ROADD", "1", ""},
        {Is, "/RoAdD /shutdown", "ROADD", "1", "/shutdown"},
        {Is, "/ROADDX", "ROADD", "1", "X"},                     // a longer word still holds the switch
        {Is, "ROADD", "ROADD", "0", "ROADD"},                   // no "/", no switch
        {Value, "/userid T1 /roadd", "USERID", "T1", "/roadd"},
        {Value, "/userid T1", "USERID", "T1", ""},
        {Value, "/userid", "USERID", "", ""},                   // the switch ends the line
        {Value, "/userid  T1 /roadd", "USERID", "", "T1 /roadd"},   // two blanks: empty value
        {Value, "/roadd", "USERID", "dflt", "/roadd"},
        {Quoted, "/USERID \"Tech One\" /ROADD", "USERID", "Tech One", "/ROADD"},
        {Quoted, "/userid \" Tech One \"", "USERID", "Tech One", ""},
        {Quoted, "/userid Tech7 /roadd", "USERID", "Tech7", "/roadd"},   // no quote: unquoted value
        {Quoted, "/userid \"Tech One", "USERID", "", "/userid \"Tech One"},   // unclosed: default, unchanged
        {Quoted, "/roadd /userid \"MiXed\"", "userid", "MiXed", "/roadd"},
    };
    for (const auto &c : cases) {
        QString cmd = QString::fromUtf8(c.cmd);
        const QString sw = QString::fromUtf8(c.sw);
        QString result;
        switch (c.kind) {
        case Is: result = IsCommandSwitch(cmd, sw) ? QStringLiteral("1") : QStringLiteral("0"); break;
        // With "dflt" as the default, a switch that is present without a value (empty result) can
        // be told from one that is missing ("dflt").
        case Value: result = GetCommandSwitchValue(cmd, sw, QString::fromUtf8(strcmp(c.sw, "USERID") ? "" : "dflt")); break;
        // The default here is a null string, which Qt compares as equal to the empty result in the
        // unclosed case.
        case Quoted: result = GetCommandSwitchQuotedValue(cmd, sw, QString()); break;
        }
        EXPECT_EQ(result, QString::fromUtf8(c.result)) << c.cmd;
        EXPECT_EQ(cmd, QString::fromUtf8(c.rest)) << c.cmd;
    }
}

TEST(CmdLineSwitches, SplitArgumentsAreJoinedWithQuotesAroundBlanks)
{
    // Without the quotes the blank inside the name would end the value, and "Tech One" would be
    // read as "Tech".
    EXPECT_EQ(JoinCommandLine({QStringLiteral("/userid"), QStringLiteral("Tech One"), QStringLiteral("/roadd")}),
              QStringLiteral("/userid \"Tech One\" /roadd"));
    EXPECT_EQ(JoinCommandLine({}), QString());
}

namespace {
// Runs ParseCommandLine against clean globals, with its log in a folder of its own.
class ParseCmd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetCommandLine();
        ResetSettings();
        ResetLogState();
        sys::SetClock(&clock);
        strLogFile = folder.File(QStringLiteral("tallybay.log"));
    }
    void TearDown() override
    {
        ResetCommandLine();
        ResetSettings();
        // The clock is a member of the fixture, so the global pointer to it must be cleared before
        // the fixture is destroyed.
        sys::SetClock(nullptr);
    }
    QString Log() const { return QString::fromUtf8(folder.Read(QStringLiteral("tallybay.log"))); }
    test::TempProgramFolder folder;
    sys::FakeClock clock{QDateTime(QDate(2025, 3, 3), QTime(9, 5, 7))};
};
} // namespace

TEST_F(ParseCmd, FlagsAndTechnicianFromTheProgramArguments)
{
    // set lists the flags that must be true after parsing; the others must be false.
    struct Case { QStringList args; std::vector<bool *> set; const char *tech; };
    const Case cases[] = {
        {{QStringLiteral("/userid"), QStringLiteral("Tech One"), QStringLiteral("/roadd")}, {&blnCmdROAdd}, "Tech One"},
        {{QStringLiteral("/ROMAINT"), QStringLiteral("/shutdown")}, {&blnCmdROMaint, &blnCmdShutdown}, ""},
        {{QStringLiteral("/pomain"), QStringLiteral("/POADD"), QStringLiteral("/userid"), QStringLiteral("T9")},
         {&blnCmdPOMain, &blnCmdPOAdd}, "T9"},
        {{QStringLiteral("/prodmaint"), QStringLiteral("/ProdAdd")}, {&blnCmdProdMaint, &blnCmdProdAdd}, ""},
        {{QStringLiteral("roadd"), QStringLiteral("junk")}, {}, ""},
        {{QStringLiteral("/userid")}, {}, ""},
    };
    bool *const all[] = {&blnCmdROMaint, &blnCmdROAdd, &blnCmdPOMain, &blnCmdPOAdd, &blnCmdProdMaint, &blnCmdProdAdd, &blnCmdShutdown};
    for (const auto &c : cases) {
        const QString cmd = JoinCommandLine(c.args);
        SetCommandLine(cmd);
        ParseCommandLine();
        // Checks all seven flags in both directions. Nothing is reset explicitly between the
        // cases, so a value left over from the case before shows up: after "/roadd" in the first
        // case, the second one needs blnCmdROAdd false and the technician ID empty again.
        for (bool *flag : all)
            EXPECT_EQ(*flag, std::find(c.set.begin(), c.set.end(), flag) != c.set.end())
                << cmd.toStdString() << " flag #" << (flag - all[0]);
        EXPECT_EQ(CommandLineTechID(), QString::fromUtf8(c.tech)) << cmd.toStdString();
        // The log is only fresh at the start of the test and gathers the entries of the earlier
        // cases, hence a search instead of a comparison of the whole text.
        EXPECT_TRUE(Log().contains(QStringLiteral(" - Command line: ") + cmd));
    }
}

TEST_F(ParseCmd, EmptyCommandLineLogsNothing)
{
    SetCommandLine(QString(QLatin1String("")));
    ParseCommandLine();
    EXPECT_FALSE(blnCmdROAdd);
    EXPECT_TRUE(Log().isEmpty());
}

TEST_F(ParseCmd, UninstallStopsTheBackgroundProgramWaitsAndEnds)
{
    // A stand-in background program: a copy of sleep under the background program's name.
    const QString background = folder.File(QStringLiteral("qswPro"));
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), background));
    QFile::setPermissions(background, QFile::ReadOwner | QFile::ExeOwner);
    const qint64 pid = sys::StartDetached(background, {QStringLiteral("30")});
    ASSERT_GT(pid, 0);
    // A detached start can return before the process is visible under its new name. This waits at
    // most 200 times 5 ms, about one second, so that the switch has something to find.
    for (int i = 0; i < 200 && !IsProcessRunning(BackgroundProgramName()); ++i) QThread::msleep(5);

    test::RecordingServices services;
    std::vector<QString> steps;
    // Records the request to end with its exit code and the fake clock's time, so the order and
    // the length of the wait can be checked afterwards.
    services.onEnd = [&](int code) { steps.push_back(QStringLiteral("end %1 after %2 ms").arg(code).arg(clock.MonotonicMs())); };
    SetCommandLine(QStringLiteral("/roadd /UNINSTALL"));
    ParseCommandLine();
    sys::TerminateProcess(pid);              // in case the switch missed it
    EXPECT_TRUE(Log().contains(QStringLiteral("Instance no. 1 of qswpro was terminated!"))) << Log().toStdString();
    // Exactly one request to end, although "/roadd" stands on the same line.
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0], QStringLiteral("end 0 after 4000 ms")) << "the wait of 3 seconds passes more than 3 boundaries";
    EXPECT_TRUE(blnCmdROAdd) << "the other flags are still set";
}
