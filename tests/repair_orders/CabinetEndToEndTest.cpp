// The locked cabinet around a quick invoice, on a pseudo-terminal standing in for its port: the
// locks open before the editor shows, and the Print that closes the window and its unload each
// send the close sequence; an editor opened from the list relocks only when it unloads.
#include "ROEditFixture.h"

#include "core/ModDB.h"
#include "core/ModSettings.h"
#include "core/zModINI.h"
#include "repair_orders/SerialPort.h"
#include "shell/ModLaunchers.h"
#include "shell/ModStartup.h"
#include "shell/frmMain.h"
#include "shell/frmMenu.h"
#include "support/PseudoTerminal.h"

namespace tb::test {
namespace {

using forms::Forms;

// The test clock: at every 200 ms pause the command the line carried by then, its line settings and
// whether the editor was on the screen.
class LineClock : public sys::FakeClock {
public:
    LineClock() : FakeClock(QDateTime(QDate(2024, 6, 15), QTime(9, 30, 0))) {}
    struct Pause {
        QByteArray command;
        PseudoTerminal::Line line;
        bool editorShown;
    };
    void SleepMs(int ms) override
    {
        FakeClock::SleepMs(ms);
        if (ms != 200) return;   // the status window's own waits
        forms::Form *editor = Forms::Find(QStringLiteral("frmROEdit"));
        pauses.push_back({pty->ReadCommand(), pty->LineSettings(), editor && editor->Shown()});
    }
    QList<QByteArray> Commands() const
    {
        QList<QByteArray> out;
        for (const Pause &p : pauses) out << p.command;
        return out;
    }
    PseudoTerminal *pty = nullptr;
    std::vector<Pause> pauses;
};

QList<QByteArray> Twice(const char *word)
{
    QList<QByteArray> one;
    for (int lock = 1; lock <= 3; ++lock) one << QByteArray(word) + QByteArray::number(lock) + '\r';
    return one + one;
}

class CabinetEndToEndTest : public ROEditTest {
protected:
    void SetUp() override
    {
        ROEditTest::SetUp();
        ASSERT_TRUE(pty.IsOpen());
        saved_ = {bytCabLockEnabled, bytUseCCC, bytReqLoginRO, bytCabLockComPort};
        savedPort_ = CabinetComPort;
        savedShop_ = udtShopInfo;
        bytCabLockEnabled = 1;
        bytUseCCC = 1;
        bytReqLoginRO = 0;
        udtShopInfo.ShopID = QStringLiteral("1234");
        WriteINI("SerialPorts", "COM5", pty.SlavePath(), "-");
        // The configured port: the options window, loaded hidden by the menu, selects it again.
        bytCabLockComPort = 5;
        CabinetComPort = 5;
        lineClock.pty = &pty;
        sys::SetClock(&lineClock);
        RegisterWindows();
        InstallDocumentPrinter(&printer);   // in place of the report library's
        Forms::Get<frmMain>()->Show();
        menu = Forms::Get<frmMenu>();   // a menu of its own: its control holds port 1 at 9600 baud
        menu->Show();
        AddHeader(QStringLiteral("OLD"), 57, 99);   // the largest bill number so far
    }
    void TearDown() override
    {
        InstallDocumentPrinter(nullptr);
        ROEditTest::TearDown();
        ResetStartupState();
        bytCabLockEnabled = saved_[0], bytUseCCC = saved_[1], bytReqLoginRO = saved_[2];
        bytCabLockComPort = saved_[3];
        CabinetComPort = savedPort_;
        udtShopInfo = savedShop_;
    }
    void ExpectCabinetLine() const
    {
        for (const auto &p : lineClock.pauses) {
            EXPECT_EQ(p.line.baud, 38400);
            EXPECT_EQ(p.line.dataBits, 8);
            EXPECT_EQ(p.line.parity, 'N');
            EXPECT_EQ(p.line.stopBits, 1);
            EXPECT_FALSE(p.line.rtsCts);
        }
    }

    PseudoTerminal pty;
    LineClock lineClock;
    RecordingROPrinter printer;
    frmMenu *menu = nullptr;

private:
    std::array<uint8_t, 4> saved_{};
    int16_t savedPort_ = 0;
    ShopInfo savedShop_;
};

TEST_F(CabinetEndToEndTest, QuickInvoiceOpensTheLocksAndItsPrintClosesThemTwice)
{
    test::Click(menu->cmdQuickInvoice);
    ProcessEvents();
    editor = static_cast<frmROEdit *>(Forms::Find(QStringLiteral("frmROEdit")));
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->Shown());
    EXPECT_EQ(lineClock.Commands(), Twice("open*"));
    for (const auto &p : lineClock.pauses) EXPECT_FALSE(p.editorShown) << "the locks open before the editor shows";
    ExpectCabinetLine();

    lineClock.pauses.clear();
    editor->txtItemID->SetFocus();
    TypeText(editor->txtItemID, QStringLiteral("A100"));
    PressKey(editor->txtItemID, Qt::Key_Return);
    ProcessEvents();
    for (const char *code : {"P1", "P2", "/BPR"}) ScanCode(QString::fromLatin1(code));

    EXPECT_FALSE(editor->IsLoaded());
    EXPECT_EQ(printer.calls, QStringList{"A100 58 001"});
    EXPECT_EQ(GetDBField("Ze18ROHeader", "ROID = ?", "BillID", {"A100"}).ToLong(), 58);
    EXPECT_EQ(lineClock.Commands(), Twice("close*") + Twice("close*")) << "after the print, and again at the unload";
    ExpectCabinetLine();
    EXPECT_EQ(pty.Read(), QByteArray());
    for (const char *name : {"CCC/1234_58-A100.csv", "CCC/1234_58-A100.txt"})
        EXPECT_TRUE(database.Folder().Exists(QString::fromLatin1(name))) << name;
    EXPECT_FALSE(menu->LockTimer->Enabled());
    EXPECT_TRUE(log->Warnings.isEmpty()) << log->Warnings.join('\n').toStdString();
}

// Opened as the list opens it (the window stays for the next bill): the print sends nothing, the
// unload relocks on the cabinet's port and line though the launcher never set them up.
TEST_F(CabinetEndToEndTest, EditorFromTheListRelocksOnlyAtItsUnload)
{
    ASSERT_EQ(menu->MSComm1->Settings(), "9600,N,8,1");
    AddHeader(QStringLiteral("B7"), 0, 0);
    AddLine(1, QStringLiteral("B7"), 0, QStringLiteral("P1"), 1);
    Open(QStringLiteral("B7"), 0, true);
    editor->txtBarcode->SetFocus();
    ScanCode(QStringLiteral("/BPR"));
    ASSERT_TRUE(editor->IsLoaded());
    EXPECT_EQ(printer.calls, QStringList{"B7 58 001"});
    EXPECT_TRUE(lineClock.pauses.empty());
    EXPECT_EQ(pty.Read(), QByteArray());

    editor->Unload();
    EXPECT_EQ(lineClock.Commands(), Twice("close*"));
    ExpectCabinetLine();
    EXPECT_EQ(menu->MSComm1->CommPort(), 5);
}

} // namespace
} // namespace tb::test
