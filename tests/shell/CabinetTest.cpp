// The locked cabinet on a pseudo-terminal: the exact bytes and line settings the controller gets,
// the pauses between commands (on a test clock that reads the line at every pause), a missing
// device, the port list, and the quick-invoice launcher opening the locks before its editor.
#include "LauncherFixture.h"

#include "core/zModINI.h"
#include "core/zModLog.h"
#include "platform/system/Clock.h"
#include "platform/vb/VbError.h"
#include "repair_orders/SerialPort.h"
#include "shell/ModLaunchers.h"
#include "shell/frmMenu.h"
#include "support/PseudoTerminal.h"
#include "winbase/CallBacks.h"

#include <gtest/gtest.h>

namespace tb::test {
namespace {

using forms::Form;
using forms::Forms;

// The test clock: every pause is recorded with the command the line carried by then and the
// line's settings at that moment.
class LineClock : public sys::FakeClock {
public:
    LineClock() : FakeClock(QDateTime(QDate(2026, 12, 15), QTime(9, 0, 0))) {}
    struct Pause {
        int ms;
        QByteArray command;
        PseudoTerminal::Line line;
    };
    void SleepMs(int ms) override
    {
        FakeClock::SleepMs(ms);
        Pause p{ms, {}, {}};
        if (pty) {
            p.command = pty->ReadCommand();
            p.line = pty->LineSettings();
        }
        pauses.push_back(p);
    }
    QList<QByteArray> Commands() const
    {
        QList<QByteArray> out;
        for (const Pause &p : pauses)
            out << p.command;
        return out;
    }
    PseudoTerminal *pty = nullptr;
    std::vector<Pause> pauses;
};

const QList<QByteArray> kOpen = {"open*1\r", "open*2\r", "open*3\r", "open*1\r", "open*2\r", "open*3\r"};
const QList<QByteArray> kClose = {"close*1\r", "close*2\r", "close*3\r", "close*1\r", "close*2\r", "close*3\r"};

class CabinetTest : public LauncherFixture {
protected:
    void SetUp() override
    {
        LauncherFixture::SetUp();
        ASSERT_TRUE(pty.IsOpen());
        savedPort = CabinetComPort;
        savedEnabled = bytCabLockEnabled;
        sys::SetClock(&clock);
        menu = Forms::Get<frmMenu>();
        Map(5, pty.SlavePath());
        CabinetComPort = 5;
    }
    void TearDown() override
    {
        sys::SetClock(nullptr);
        CabinetComPort = savedPort;
        bytCabLockEnabled = savedEnabled;
        LauncherFixture::TearDown();
    }
    void Map(int port, const QString &device)
    {
        WriteINI("SerialPorts", "COM" + QString::number(port), device, "-");
    }
    QString Missing(int port) { return db.Folder().File("no-such-tty" + QString::number(port)); }
    void ExpectCabinetLine()
    {
        for (const auto &p : clock.pauses) {
            EXPECT_EQ(p.ms, 200);
            EXPECT_EQ(p.line.baud, 38400);
            EXPECT_EQ(p.line.dataBits, 8);
            EXPECT_EQ(p.line.parity, 'N');
            EXPECT_EQ(p.line.stopBits, 1);
            EXPECT_FALSE(p.line.rtsCts);
            EXPECT_FALSE(p.line.xonXoff);
            EXPECT_TRUE(p.line.raw);
        }
    }

    PseudoTerminal pty;
    LineClock clock;
    frmMenu *menu = nullptr;
    int16_t savedPort = 0;
    uint8_t savedEnabled = 0;
};

TEST_F(CabinetTest, OpenAndCloseSendTheirCommandsTwiceWithAPauseAfterEach)
{
    clock.pty = &pty;
    SetupCabinetPort();
    EXPECT_TRUE(clock.pauses.empty()) << "the set-up opens nothing";
    const struct {
        const char *call;
        void (*run)();
        const QList<QByteArray> &commands;
        bool timerOn;
    } cases[] = {{"OpenCabinetLocks", OpenCabinetLocks, kOpen, true}, {"CloseCabinetLocks", CloseCabinetLocks, kClose, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.call);
        clock.pauses.clear();
        c.run();
        EXPECT_EQ(clock.Commands(), c.commands);
        ExpectCabinetLine();
        EXPECT_EQ(pty.Read(), QByteArray()) << "nothing after the last pause";
        EXPECT_FALSE(menu->MSComm1->PortOpen());
        EXPECT_EQ(menu->LockTimer->Enabled(), c.timerOn);
        if (c.timerOn) {
            EXPECT_EQ(menu->LockTimer->Interval(), 1000);
        }
    }
    EXPECT_TRUE(log->Warnings.isEmpty());
}

// Relocking in a run where the launcher never set the cabinet's line up: the cabinet's port and
// line, not the control's initial port 1 at 9600 baud.
TEST_F(CabinetTest, CloseBeforeAnySetUpUsesTheCabinetLine)
{
    PseudoTerminal port1;
    Map(1, port1.SlavePath());
    clock.pty = &pty;
    ASSERT_EQ(menu->MSComm1->CommPort(), 1);
    ASSERT_EQ(menu->MSComm1->Settings(), "9600,N,8,1");
    CloseCabinetLocks();
    EXPECT_EQ(clock.Commands(), kClose);
    ExpectCabinetLine();
    EXPECT_EQ(port1.Read(), QByteArray());
    EXPECT_EQ(menu->MSComm1->CommPort(), 5);
    EXPECT_EQ(menu->MSComm1->Settings(), "38400,N,8,1");
}

// A missing or unplugged device: the same six pauses, one warning naming the port and its
// device, no message box, the timer handled as usual. The log writes a warning that comes again
// within a minute only as a count, so each call here comes a minute after the one before, as an
// open and its close do at the counter.
TEST_F(CabinetTest, MissingDeviceKeepsThePausesAndWarnsOnce)
{
    Map(5, Missing(5));
    SetupCabinetPort();
    const struct {
        const char *call;
        void (*run)();
        bool timerOn;
    } cases[] = {{"OpenCabinetLocks", OpenCabinetLocks, true}, {"CloseCabinetLocks", CloseCabinetLocks, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.call);
        clock.Advance(61000);
        clock.pauses.clear();
        log->Warnings.clear();
        const int32_t counted = lngWarningCount;
        c.run();
        ASSERT_EQ(clock.pauses.size(), 6u);
        for (const auto &p : clock.pauses)
            EXPECT_EQ(p.ms, 200);
        EXPECT_EQ(lngWarningCount, counted + 1);
        ASSERT_EQ(log->Warnings.size(), 1);
        EXPECT_TRUE(log->Warnings[0].contains("COM5 (" + Missing(5) + ")")) << log->Warnings[0].toStdString();
        EXPECT_EQ(menu->LockTimer->Enabled(), c.timerOn);
    }
}

TEST_F(CabinetTest, PortListHoldsTheDevicesThatExistFromOneToSixteen)
{
    for (int p = 1; p <= 17; ++p)
        Map(p, Missing(p));
    EXPECT_TRUE(ListComPorts().isEmpty());
    PseudoTerminal com12, com17;
    Map(3, pty.SlavePath());
    Map(12, com12.SlavePath());
    Map(17, com17.SlavePath());
    EXPECT_EQ(ListComPorts(), (QVector<int16_t>{3, 12}));
    EXPECT_TRUE(ComPortExists(12));
    EXPECT_FALSE(ComPortExists(4));
    EXPECT_EQ(pty.Read(), QByteArray()) << "probing writes nothing";
}

// The repair-order editor as its launcher opens it: recorded steps in order.
class frmROEditDouble : public frmDouble, public ROEditor {
public:
    explicit frmROEditDouble(LineClock &clock) : frmDouble("frmROEdit"), clock_(clock) {}
    QStringList steps;
    bool throwInLoad = false;
    void ShowItem(const QString &roID, int32_t bill) override
    {
        steps << QStringLiteral("ShowItem(%1,%2) keep=%3 shown=%4").arg(roID).arg(bill).arg(KeepWindowOpen).arg(Shown());
    }
protected:
    void Form_Load() override
    {
        frmDouble::Form_Load();
        KeepWindowOpen = true;   // what a previous opening may have left
        steps << QStringLiteral("load after %1 commands, pointer %2").arg(clock_.pauses.size()).arg(forms::ScreenMousePointer());
        if (throwInLoad)
            throw vb::Error(91, "Object variable not set");
    }
    void Form_Activate() override { steps << QStringLiteral("active shown=%1").arg(Shown()); }
private:
    LineClock &clock_;
};

TEST_F(CabinetTest, QuickInvoiceOpensTheLocksBeforeTheEditorLoads)
{
    bytReqLoginRO = 0;
    bytCabLockEnabled = 1;
    clock.pty = &pty;
    for (bool throwing : {false, true}) {
        SCOPED_TRACE(throwing ? "editor fails to load" : "editor loads");
        clock.pauses.clear();
        auto *editor = Own(new frmROEditDouble(clock));
        editor->throwInLoad = throwing;
        if (throwing)
            prompts.ExpectMsgBox("Internal Error", "Error in Form_Load - Object variable not set");
        ShowROEdit();
        prompts.Verify();
        EXPECT_EQ(clock.Commands(), kOpen);
        ExpectCabinetLine();
        ASSERT_FALSE(editor->steps.isEmpty());
        EXPECT_EQ(editor->steps[0], QStringLiteral("load after 6 commands, pointer %1").arg(forms::vbHourglass));
        if (!throwing) {
            EXPECT_EQ(editor->steps.mid(1), (QStringList{"ShowItem(,0) keep=0 shown=0", "active shown=1"}));
        }
        EXPECT_EQ(forms::ScreenMousePointer(), forms::vbDefault);
        EXPECT_EQ(menu->LockTimer->Interval(), 1000);
        editor->Unload();
    }
}

TEST_F(CabinetTest, CabinetDisabledLeavesThePortAlone)
{
    bytReqLoginRO = 0;
    bytCabLockEnabled = 0;
    clock.pty = &pty;
    auto *editor = Own(new frmROEditDouble(clock));
    ShowROEdit();
    EXPECT_TRUE(editor->Shown());
    EXPECT_TRUE(clock.pauses.empty());
    EXPECT_EQ(pty.Read(), QByteArray());
    EXPECT_EQ(menu->MSComm1->Settings(), "9600,N,8,1") << "no set-up either";
    EXPECT_FALSE(menu->LockTimer->Enabled());
}

} // namespace
} // namespace tb::test
