// Finishing a bill in the editor: Print closes the open bill into a numbered printed one (stock
// and ledger move then, not before), prints its copies and closes or clears the window; a quote
// and a printed bill print as they stand; Exit keeps the header; the unload tells the list.
#include "ROEditFixture.h"

#include "core/ModDB.h"
#include "core/zModCmdLine.h"
#include "platform/forms/Controls.h"
#include "winbase/CallBacks.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace tb;
using namespace tb::forms;
using tb::test::Match;

namespace {

// The repair-order list as the editor's unload reaches it by name.
class ListDouble : public Form, public ROListWindow {
public:
    ListDouble() : Form(QStringLiteral("frmROMaintenance")) { SetMDIChild(true); }
    void RefreshGrid(const QString &HighlightID) override { refreshed << HighlightID; }
    QStringList refreshed;

protected:
    void CreateControls() override { SetClientSize(3000, 2000); }
};

class PrintTest : public test::ROEditTest {
protected:
    void SetUp() override
    {
        ROEditTest::SetUp();
        InstallDocumentPrinter(&printer);
        AddHeader("OLD", 57, 99);   // the largest bill number so far
    }
    void TearDown() override
    {
        InstallDocumentPrinter(nullptr);
        ROEditTest::TearDown();
    }
    // Quick invoice A100 with P1 x 2 and P2 x 1.
    void ThreeScans(bool keepOpen)
    {
        OpenA100(keepOpen);
        for (const char *code : {"P1", "P1", "P2"}) ScanCode(QString::fromLatin1(code));
        ASSERT_EQ(StoredLines("A100"), QStringList({"P1@ x 2", "P2@ x 1"}));
    }
    test::RecordingROPrinter printer;
};

TEST_F(PrintTest, ThePrintCodeClosesTheBillPrintsItAndClosesTheQuickInvoice)
{
    ThreeScans(false);
    EXPECT_EQ(OnHand("P1").ToDouble(), 2.0) << "nothing booked before the print";
    ScanCode("/BPR");
    EXPECT_EQ(printer.calls, QStringList({"A100 58 001"}));
    EXPECT_EQ(GetDBField("Ze18ROHeader", "ROID = ?", "BillID", {"A100"}).ToLong(), 58);
    EXPECT_EQ(GetDBField("Ze18ROHeader", "ROID = ?", "Status", {"A100"}).ToLong(), 99);
    EXPECT_FALSE(GetDBField("Ze18ROHeader", "ROID = ?", "DatePrinted", {"A100"}).IsNull());
    EXPECT_EQ(StoredLines("A100", 58), QStringList({"P1@ x 2", "P2@ x 1"}));
    EXPECT_EQ(StoredLines("A100", 0), QStringList());
    EXPECT_EQ(LedgerRows(), 2) << "one usage row per line";
    EXPECT_EQ(OnHand("P1").ToDouble(), 0.0);
    EXPECT_EQ(OnHand("P2").ToDouble(), 9.0);
    EXPECT_TRUE(log->History.join('\n').contains("User has closed Repair Order A100 - Bill ID: 58"));
    EXPECT_FALSE(editor->IsLoaded());
}

// A Print whose copies could not be written is refused before the close: the bill stays open, as
// the window shows it, and the box names the folder.
TEST_F(PrintTest, AFolderTheCopiesCannotBeWrittenToKeepsTheBillOpenAndNamesIt)
{
    struct Restore {
        uint8_t pdf = bytROToPDF;
        QString path = strROPDFPath;
        ~Restore()
        {
            bytROToPDF = pdf;
            strROPDFPath = path;
        }
    } restore;
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Invoices"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther | QFileDevice::ExeOther));
    bytROToPDF = 1;
    strROPDFPath = folder;
    ThreeScans(true);
    prompts.ExpectMsgBox("Unable to Print",
                         "Unable to print Repair Order A100: its copies cannot be written.  The folder '" + folder +
                             "' is read-only.  The bill stays open; print it again once the folder can be written.");
    editor->cmdPrint->ClickByUser();
    prompts.Verify();
    EXPECT_EQ(printer.calls, QStringList());
    EXPECT_EQ(GetDBField("Ze18ROHeader", "ROID = ?", "BillID", {"A100"}).ToLong(), 0);
    EXPECT_EQ(StoredLines("A100", 0), QStringList({"P1@ x 2", "P2@ x 1"}));
    EXPECT_EQ(LedgerRows(), 0) << "nothing booked";
    ASSERT_TRUE(editor->IsLoaded());
    EXPECT_EQ(editor->txtItemID->Text(), "A100");
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(PrintTest, KeptOpenThePrintClearsForTheNextRepairOrder)
{
    ThreeScans(true);
    editor->cmdPrint->ClickByUser();
    EXPECT_EQ(printer.calls, QStringList({"A100 58 001"}));
    ASSERT_TRUE(editor->IsLoaded());
    EXPECT_EQ(editor->WindowMode(), ROEditorBase::modeAdd);
    EXPECT_EQ(editor->txtItemID->Text(), "");
    EXPECT_EQ(editor->grdData->Rows(), 1);
    test::ProcessEvents();
    EXPECT_EQ(editor->ActiveControl(), static_cast<Control *>(editor->txtItemID));
}

TEST_F(PrintTest, AVanishedHeaderIsToldAndNothingPrints)
{
    ThreeScans(false);
    database.Db().Execute(QStringLiteral("DELETE FROM Ze18ROHeader WHERE ROID = 'A100'"));
    // The header save before the print finds the bill gone: that is told first, nothing is written,
    // the print stops there and the window shows the bill as it now stands.
    prompts.ExpectMsgBox("Repair Order Deleted", "Unable to change Repair Order A100 - another workstation has deleted it.",
                         vb::vbOK, Match::Contains);
    editor->cmdPrint->ClickByUser();
    prompts.Verify();
    EXPECT_EQ(printer.calls, QStringList());
    EXPECT_TRUE(editor->IsLoaded());
    EXPECT_EQ(editor->WindowMode(), ROEditorBase::modeAdd);
    EXPECT_TRUE(GetDBField("Ze18ROHeader", "ROID = ?", "Status", {"A100"}).IsEmpty()) << "no header written back";
    EXPECT_EQ(StoredLines("A100"), QStringList({"P1@ x 2", "P2@ x 1"}));

    // A printed bill in Display mode saves nothing; its close finds no header.
    AddHeader("R9", 0, 0);
    editor->ShowItem(QStringLiteral("R9"), 0);
    database.Db().Execute(QStringLiteral("DELETE FROM Ze18ROHeader WHERE ROID = 'R9'"));
    prompts.ExpectMsgBox("Error", "Unable to close the requested Repair Order R9 - Bill ID: 0 - Row not found");
    editor->SetWindowMode(ROEditorBase::modeDisplay);
    editor->cmdPrint->Press();
    prompts.Verify();
    EXPECT_EQ(printer.calls, QStringList());
    EXPECT_TRUE(editor->IsLoaded());
    EXPECT_EQ(editor->txtItemID->Text(), "R9") << "the window is unchanged";
}

// What each kind of bill prints, and what stays stored.
TEST_F(PrintTest, AQuotePrintsOpenAndAPrintedBillReprintsUnderItsNumber)
{
    AddHeader("Q1", 0, 1);
    AddLine(1, "Q1", 0, "P1", 1);
    AddHeader("R1", 58, 99);
    AddLine(2, "R1", 58, "P2", 1);
    const struct {
        const char *id;
        int32_t bill;
        const char *printed;
        int32_t storedBill, status;
    } cases[] = {
        {"Q1", 0, "Q1 0 001", 0, 1},
        {"R1", 58, "R1 58 001", 58, 99},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        printer.calls.clear();
        Open(QString::fromLatin1(c.id), c.bill);
        editor->cmdPrint->Press();
        EXPECT_EQ(printer.calls, QStringList({QString::fromLatin1(c.printed)}));
        EXPECT_EQ(GetDBField("Ze18ROHeader", "ROID = ?", "BillID", {c.id}).ToLong(), c.storedBill);
        EXPECT_EQ(GetDBField("Ze18ROHeader", "ROID = ?", "Status", {c.id}).ToLong(), c.status);
        EXPECT_FALSE(editor->IsLoaded());
    }
    EXPECT_EQ(LedgerRows(), 0);
    EXPECT_EQ(OnHand("P1").ToDouble(), 2.0);
}

TEST_F(PrintTest, ExitSavesTheHeaderUnlessItIsEmptyOrRefused)
{
    Open();
    editor->cmdCancel->ClickByUser();
    EXPECT_FALSE(editor->IsLoaded()) << "an empty ID closes without a question";

    AddHeader("DUP", 0, 0);
    Open();
    editor->txtItemID->SetText(QStringLiteral("DUP"));   // as a caller may pass it, without the lookup
    prompts.ExpectMsgBox("Duplicate Information", "The Repair Order ID is a duplicate of an existing ID.");
    editor->cmdCancel->Press();
    prompts.Verify();
    EXPECT_TRUE(editor->IsLoaded());

    OpenA100();
    editor->txtVIN->SetText(QStringLiteral("VIN-X"));
    blnCmdShutdown = true;
    const int before = database.Services().terminated;
    ScanCode("/BEX");
    EXPECT_EQ(GetDBField("Ze18ROHeader", "ROID = ?", "VIN", {"A100"}).ToString(), "VIN-X");
    EXPECT_EQ(database.Services().terminated, before + 1) << "a one-task run ends";
}

TEST_F(PrintTest, TheUnloadShowsTheListRefreshedOnlyAfterASavedHeader)
{
    Forms::Register<ListDouble>(QStringLiteral("frmROMaintenance"));
    auto *list = Forms::Get<ListDouble>();
    list->Show();
    AddHeader("R5", 0, 0);
    Open(QStringLiteral("R5"));
    list->Hide();
    editor->Unload();
    EXPECT_TRUE(list->refreshed.isEmpty()) << "no header saved in this run yet";
    EXPECT_TRUE(list->isVisible());

    OpenA100();
    ScanCode("P1");   // saves the header
    editor->Unload();
    EXPECT_EQ(list->refreshed, QStringList({"A100"}));
    EXPECT_EQ(editor->KeepWindowOpen, false);
    EXPECT_EQ(editor->ROID(), "");
    Forms::Unregister(QStringLiteral("frmROMaintenance"));
}

} // namespace
