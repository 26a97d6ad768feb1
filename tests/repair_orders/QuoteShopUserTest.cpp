// A shop user's quote from the main menu: log in, name it, scan two products with the wedge, save;
// find it again through SEARCH on the list's Quote filter and convert it; the repair-order editor
// then prints it as an open order. And a quote printed by its code through the real report
// library: a bill-0 document, nothing closed, booked, exported or sent to the cabinet.
#include "QuoteFixture.h"

#include "core/ModMain.h"
#include "core/ModSettings.h"
#include "core/zModINI.h"
#include "shell/frmTechLogin.h"
#include "platform/system/zModRegistry.h"
#include "repair_orders/SerialPort.h"
#include "repair_orders/list/frmROMaintenance.h"
#include "shell/ModStartup.h"
#include "shell/frmMain.h"
#include "shell/frmMenu.h"
#include "support/PseudoTerminal.h"
#include "support/WedgeScanner.h"
#include <QDir>
#include <array>
#include <QFile>

using namespace tb;
using namespace tb::forms;
using tb::test::ProcessEvents;

namespace {

// Plays a shop user at the main menu: typed IDs, wedge scans and clicks go into the real windows,
// and the results are read back from captions, database rows, PDF files and the cabinet's serial
// line. SetUp saves the program-wide settings, points the PDF and registry paths into the test's
// folder and shows the menu. The tests enter a window through FromMenu, which answers the
// technician log-in, and then look that window up by name. The settings are globals that outlive a
// test, so TearDown has to put them back for whichever test runs next.
class QuoteShopUserTest : public test::QuoteFixture {
protected:
    void SetUp() override
    {
        QuoteFixture::SetUp();
        // The position in this list is the key TearDown uses, from 0 for bytReqLoginRO to 9 for
        // bytShowQuote. A further setting needs the array's size, this list and the restoring
        // lines changed together.
        saved_ = {bytReqLoginRO, bytROSuplement, bytROShop, bytROJobCost, bytROHardCopy, bytROToPDF, bytROToJPG, bytUseCCC,
                  bytCabLockEnabled, bytShowQuote};
        savedPath_ = strROPDFPath;
        savedPort_ = CabinetComPort;
        // FromMenu counts on a log-in window at each button press, so the log-in is required and
        // no technician is left signed in.
        bytReqLoginRO = 1;
        bytShowQuote = 1;   // the shop shows the menu's Quote button
        strCurrentTechID.clear();
        // One PDF supplement per print, into the test's folder.
        bytROSuplement = bytROToPDF = 1;
        // The other outputs stay off because the tests compare the exact number of PDF files after
        // a print.
        bytROShop = bytROJobCost = bytROHardCopy = bytROToJPG = 0;
        strROPDFPath = database.Folder().File(QStringLiteral("RO PDF"));
        SetRegistryFileForTests(database.Folder().File(QStringLiteral("registry.ini")));
        RegisterWindows();
        Forms::Get<frmMain>()->Show();
        menu = Forms::Get<frmMenu>();
        menu->Show();
        menu->SetFocus();
    }
    void TearDown() override
    {
        // The fixture is taken down while the test's own settings are still in force; the globals
        // are restored only after that.
        QuoteFixture::TearDown();
        ResetStartupState();
        SetRegistryFileForTests(QString());
        InstallDocumentPrinter(nullptr);
        bytReqLoginRO = saved_[0], bytROSuplement = saved_[1], bytROShop = saved_[2], bytROJobCost = saved_[3];
        bytROHardCopy = saved_[4], bytROToPDF = saved_[5], bytROToJPG = saved_[6], bytUseCCC = saved_[7];
        bytCabLockEnabled = saved_[8], bytShowQuote = saved_[9];
        strROPDFPath = savedPath_;
        CabinetComPort = savedPort_;
    }
    // Presses a main-menu button behind the technician log-in.
    void FromMenu(CommandButton *button)
    {
        // The answer is registered before the click, since the click is what brings the log-in up.
        // The cast relies on the form name given to Expect, and Verify at the end checks that the
        // log-in was really met.
        modals.Expect("frmTechLogin", [](Form *f) {
            auto *login = static_cast<frmTechLogin *>(f);
            test::TypeText(login->txtTechIDLogin, QStringLiteral("T1"));
            login->cmdOK->ClickByUser();
        });
        menu->SetFocus();
        button->ClickByUser();
        ProcessEvents();
        modals.Verify();
    }
    // Return is what submits the ID: the window then looks it up and moves on, which is why the
    // first test can expect the focus in the barcode box straight afterwards.
    void TypeID(TextBox *box, const QString &id)
    {
        box->SetFocus();
        test::TypeText(box, id);
        test::PressKey(box, Qt::Key_Return);
        ProcessEvents();
    }
    // Sorted by name, so last() is the newest file only while later prints get names that sort
    // later. A folder that does not exist yet gives an empty list.
    QStringList PdfFiles() const { return QDir(strROPDFPath).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name); }

    frmMenu *menu = nullptr;

private:
    std::array<uint8_t, 10> saved_{};
    QString savedPath_;
    int16_t savedPort_ = 0;
};

TEST_F(QuoteShopUserTest, AQuoteWrittenSavedConvertedAndPrintedAsARepairOrder)
{
    FromMenu(menu->cmdQuote);
    // The cast keeps a null result null, so the assertion below stops the test if the window did
    // not open.
    quote = static_cast<frmQuote *>(Forms::Find(QStringLiteral("frmQuote")));
    ASSERT_TRUE(quote && quote->Shown());
    EXPECT_EQ(quote->lblCaption->Caption(), "Quote Add");
    TypeID(quote->txtItemID, QStringLiteral("Q100"));
    ASSERT_EQ(quote->ActiveControl(), static_cast<Control *>(quote->txtBarcode));
    // Both scans are posted before events are processed, so the second waits right behind the
    // first. One is a barcode that resolves to P1, the other the product ID itself.
    test::PostScan(quote->txtBarcode, QStringLiteral("BC-P1"));
    test::PostScan(quote->txtBarcode, QStringLiteral("P2"));
    ProcessEvents();
    EXPECT_EQ(QuoteRows(), QStringList({"P1 x 1 = 4.00", "P2 x 1 = 19.99"}));
    // The scanned lines alone take the window from Add to Edit, before Save is pressed.
    EXPECT_EQ(quote->lblCaption->Caption(), "Quote Edit");
    quote->cmdSave->ClickByUser();
    ProcessEvents();
    EXPECT_FALSE(quote->IsLoaded());
    // Status 1 marks a quote; converting turns it into 0, an open order, and printing that order
    // into 99.
    EXPECT_EQ(StoredStatus("Q100"), 1);
    EXPECT_EQ(StoredLines("Q100"), QStringList({"P1@ x 1", "P2@ x 1"}));

    // Found again through SEARCH, on the list's Quote filter, and converted.
    FromMenu(menu->cmdQuote);
    quote = static_cast<frmQuote *>(Forms::Find(QStringLiteral("frmQuote")));
    ASSERT_TRUE(quote);
    quote->cmdBrowseRO->ClickByUser();
    ProcessEvents();
    auto *list = static_cast<frmROMaintenance *>(Forms::Find(QStringLiteral("frmROMaintenance")));
    ASSERT_TRUE(list && list->isVisible());
    EXPECT_TRUE(list->OptQuote->Value());
    // Row 0 holds the headings, so two rows mean exactly one quote, found in row 1.
    ASSERT_EQ(list->grdData->Rows(), 2);
    EXPECT_EQ(list->grdData->TextMatrix(1, frmROMaintenance::colROID), "Q100");
    list->grdData->SetRow(1);
    // Return hands the chosen row back to the quote window that opened the list, so the same
    // pointer is used on.
    test::PressKey(list->grdData, Qt::Key_Return);
    ProcessEvents();
    EXPECT_EQ(quote->WindowMode(), ROEditorBase::modeEdit);
    EXPECT_EQ(quote->lblStatus->Caption(), "Quote");
    EXPECT_EQ(QuoteRows().size(), 2);
    quote->cmdConvertToRO->ClickByUser();
    ProcessEvents();
    EXPECT_FALSE(quote->IsLoaded());
    EXPECT_EQ(StoredStatus("Q100"), 0);

    // The repair-order editor shows the open order with both lines; its Print closes the bill.
    FromMenu(menu->cmdQuickInvoice);
    editor = static_cast<frmROEdit *>(Forms::Find(QStringLiteral("frmROEdit")));
    ASSERT_TRUE(editor && editor->Shown());
    TypeID(editor->txtItemID, QStringLiteral("Q100"));
    EXPECT_EQ(editor->WindowMode(), ROEditorBase::modeEdit);
    EXPECT_EQ(editor->lblStatus->Caption(), "Open");
    EXPECT_EQ(GridLines(), QStringList({"P1@ x 1", "P2@ x 1"}));
    editor->cmdPrint->ClickByUser();
    ProcessEvents();
    EXPECT_FALSE(editor->IsLoaded());
    EXPECT_EQ(GetDBField("Ze18ROHeader", "ROID = ?", "Status", {"Q100"}).ToLong(), 99);
    // P1 started with 2 on hand, so selling one leaves 1. Stock moves here because a repair order
    // was printed; the quote print in the next test leaves it at 2.
    EXPECT_EQ(OnHand("P1").ToDouble(), 1.0);
    EXPECT_EQ(OnHand("P2").ToDouble(), 9.0);
    EXPECT_EQ(PdfFiles().size(), 1);
}

TEST_F(QuoteShopUserTest, ThePrintCodePrintsTheQuoteAsItStandsEachTime)
{
    // CCC export and the cabinet are switched on so that finding no export and no cabinet traffic
    // at the end proves something.
    bytUseCCC = 1;
    test::PseudoTerminal pty;
    ASSERT_TRUE(pty.IsOpen());
    WriteINI(QStringLiteral("SerialPorts"), QStringLiteral("COM5"), pty.SlavePath(), QStringLiteral("-"));
    CabinetComPort = 5;
    bytCabLockEnabled = 1;
    CloseCabinetLocks();
    ASSERT_FALSE(pty.Read(1000).isEmpty()) << "the cabinet is reached on this line";
    // Drains what the lock command sent, so that the last check sees only bytes caused by the
    // prints.
    while (!pty.Read(200).isEmpty()) {
    }

    QStringList printed;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        // The minute moves from 10:00 to 10:01 between the runs, so the two prints happen at
        // different times.
        clock.Set(QDateTime(QDate(2024, 6, 15), QTime(10, run, 0)));
        FromMenu(menu->cmdQuote);
        quote = static_cast<frmQuote *>(Forms::Find(QStringLiteral("frmQuote")));
        ASSERT_TRUE(quote);
        TypeID(quote->txtItemID, QStringLiteral("Q100"));
        // Only the first run adds a line; the second opens the stored quote and prints it
        // unchanged.
        if (run == 0) test::Scan(quote->txtBarcode, QStringLiteral("BC-P1"));
        ScanQuote(QStringLiteral("/BPR"));
        EXPECT_FALSE(quote->IsLoaded());
        EXPECT_EQ(StoredStatus("Q100"), 1);
        EXPECT_EQ(RowCount(QStringLiteral("Ze18ROHeader")), 1) << "still bill 0";
        const QStringList files = PdfFiles();
        // One file after the first run and two after the second: a reprint adds a file and does
        // not overwrite the earlier one.
        ASSERT_EQ(files.size(), run + 1);
        printed << files.last();
    }
    EXPECT_TRUE(printed[0].startsWith("Q100_0_")) << printed[0].toStdString();
    QFile first(strROPDFPath + QLatin1Char('/') + printed[0]), second(strROPDFPath + QLatin1Char('/') + printed[1]);
    ASSERT_TRUE(first.open(QIODevice::ReadOnly) && second.open(QIODevice::ReadOnly));
    EXPECT_EQ(first.size(), second.size()) << "the same document twice";
    EXPECT_EQ(database.Db().OpenRecordset("SELECT COUNT(*) FROM Ze18Adjustment WHERE ROID = 'Q100'").Fields(0).Value().ToLong(), 0)
        << "no usage booked";
    EXPECT_EQ(OnHand("P1").ToDouble(), 2.0);
    // Passes when the folder is missing as well as when it exists but is empty.
    EXPECT_FALSE(QDir(database.Folder().File(QStringLiteral("CCC"))).exists() &&
                 !QDir(database.Folder().File(QStringLiteral("CCC"))).isEmpty())
        << "no CCC files";
    EXPECT_TRUE(pty.Read(300).isEmpty()) << "nothing sent to the cabinet";
}

} // namespace
