// A shop user's quick invoice from the main menu: log in, name the repair order, scan, change a
// line through the dialog (what the grid shows is what is stored); print it to its PDF copy and
// find it in the repair-order list.
#include "ROEditFixture.h"

#include "core/ModDB.h"
#include "core/ModMain.h"
#include "core/ModSettings.h"
#include "shell/frmTechLogin.h"
#include "platform/forms/Controls.h"
#include "platform/system/zModRegistry.h"
#include "repair_orders/editor/frmROProductQty.h"
#include "shell/ModStartup.h"
#include "shell/frmMain.h"
#include "shell/frmMenu.h"
#include "repair_orders/list/frmROMaintenance.h"
#include "support/PdfPages.h"
#include <QDir>
#include <QFile>

using namespace tb;
using namespace tb::forms;

namespace {

// Starts each test logged out, with the login for repair orders switched on, so that the way in
// leads through the login window.
class ShopUserTest : public test::ROEditTest {
protected:
    void SetUp() override
    {
        ROEditTest::SetUp();
        // The setting is a global that outlives the test, so its value is kept here for TearDown
        // to put back.
        savedLogin_ = bytReqLoginRO;
        bytReqLoginRO = 1;
        // The base SetUp has just logged T1 in; without this the tests could not show that the
        // login window sets the technician.
        strCurrentTechID.clear();
        SetRegistryFileForTests(database.Folder().File(QStringLiteral("registry.ini")));
        RegisterWindows();
    }
    void TearDown() override
    {
        // The base teardown comes first, while the settings file and the login setting are still
        // the test's own.
        ROEditTest::TearDown();
        ResetStartupState();
        SetRegistryFileForTests(QString());
        bytReqLoginRO = savedLogin_;
    }

    // Queues the answer to the login window, so it must be called before the click that opens it;
    // modals.Verify afterwards checks that the window came. The ID is captured by value because
    // the handler runs after this function has returned.
    void LogInAs(const QString &techID)
    {
        modals.Expect("frmTechLogin", [techID](Form *f) {
            auto *login = static_cast<frmTechLogin *>(f);
            test::TypeText(login->txtTechIDLogin, techID);
            login->cmdOK->ClickByUser();
        });
    }

private:
    uint8_t savedLogin_ = 0;
};

// The copies' settings of one test: only the supplement, to a PDF file in the test's folder.
struct PdfCopies {
    // The initialisers save the old settings before the body overwrites them. The order in flags
    // must match the indexes the destructor reads. As a local of the test body, the object
    // restores them before TearDown runs, also when an ASSERT ends the test early.
    PdfCopies(const QString &folder)
        : flags{bytROSuplement, bytROShop, bytROJobCost, bytROHardCopy, bytROToPDF, bytROToJPG}, path(strROPDFPath)
    {
        bytROSuplement = bytROToPDF = 1;
        bytROShop = bytROJobCost = bytROHardCopy = bytROToJPG = 0;
        strROPDFPath = folder;
    }
    ~PdfCopies()
    {
        bytROSuplement = flags[0], bytROShop = flags[1], bytROJobCost = flags[2];
        bytROHardCopy = flags[3], bytROToPDF = flags[4], bytROToJPG = flags[5];
        strROPDFPath = path;
        InstallDocumentPrinter(nullptr);
    }
    uint8_t flags[6];
    QString path;
};

// Turns line breaks and runs of spaces into single spaces, so a name wrapped in the PDF is still
// found. The call needs its full qualification, or this function would call itself.
QString PdfText(const QString &path)
{
    return tb::test::PdfText(path).simplified();
}

TEST_F(ShopUserTest, QuickInvoiceFromTheMainMenu)
{
    Forms::Get<frmMain>()->Show();
    auto *menu = Forms::Get<frmMenu>();
    menu->Show();
    menu->SetFocus();
    modals.Expect("frmTechLogin", [](Form *f) {
        auto *login = static_cast<frmTechLogin *>(f);
        test::TypeText(login->txtTechIDLogin, QStringLiteral("T1"));
        login->cmdOK->ClickByUser();
    });
    menu->cmdQuickInvoice->ClickByUser();
    test::ProcessEvents();
    modals.Verify();
    // The menu opened this window, not Open, so the pointer is set here for ScanCode, GridLines
    // and ClickRow.
    editor = static_cast<frmROEdit *>(Forms::Find(QStringLiteral("frmROEdit")));
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->Shown());
    EXPECT_EQ(editor->WindowMode(), ROEditorBase::modeAdd);
    EXPECT_FALSE(editor->KeepWindowOpen);

    editor->txtItemID->SetFocus();
    test::TypeText(editor->txtItemID, QStringLiteral("A100"));
    test::PressKey(editor->txtItemID, Qt::Key_Return);
    test::ProcessEvents();
    ASSERT_EQ(editor->ActiveControl(), static_cast<Control *>(editor->txtBarcode));
    // The second P1 raises the first one's line to 2. The location code applies to the next new
    // line, which is why only P2 stands at B1.
    for (const char *code : {"P1", "P1", "/LB1", "P2"}) ScanCode(QString::fromLatin1(code));
    EXPECT_EQ(GridLines(), QStringList({"P1@ x 2", "P2@B1 x 1"}));

    // Queued before the double click on row 2, P2's line, which opens the dialog.
    modals.Expect("frmROProductQty", [](Form *f) {
        auto *d = static_cast<frmROProductQty *>(f);
        EXPECT_EQ(d->lblProductName->Caption(), "Clear coat");
        test::TypeText(d->txtQty, QStringLiteral("4"));   // replaces the selected quantity
        test::PressKey(d->txtQty, Qt::Key_Return);
    });
    ClickRow(2, true);
    modals.Verify();
    EXPECT_EQ(GridLines(), QStringList({"P1@ x 2", "P2@B1 x 4"}));
    EXPECT_EQ(StoredLines("A100"), GridLines());
    EXPECT_EQ(GetDBField("Ze18RODetail", "ProductID = ?", "TechID", {"P2"}).ToString(), "T1");
    // 2 x 4 for P1 and 4 x 19.99 for P2: 8 + 79.96 = 87.96.
    EXPECT_EQ(editor->lblTotalList->Caption(), "87.96");
}

} // namespace

namespace {

TEST_F(ShopUserTest, QuickInvoicePrintedToItsPdfAndFoundInTheList)
{
    clock.Set(QDateTime(QDate(2024, 3, 15), QTime(14, 29, 0)));
    const PdfCopies copies(database.Folder().File(QStringLiteral("RO PDF")));
    AddHeader("OLD", 57, 99);   // the largest bill number so far
    Forms::Get<frmMain>()->Show();
    auto *menu = Forms::Get<frmMenu>();
    menu->Show();
    menu->SetFocus();
    LogInAs(QStringLiteral("T1"));
    menu->cmdQuickInvoice->ClickByUser();
    test::ProcessEvents();
    modals.Verify();
    editor = static_cast<frmROEdit *>(Forms::Find(QStringLiteral("frmROEdit")));
    ASSERT_NE(editor, nullptr);
    editor->txtItemID->SetFocus();
    test::TypeText(editor->txtItemID, QStringLiteral("A100"));
    test::PressKey(editor->txtItemID, Qt::Key_Return);
    test::ProcessEvents();
    // The first two codes are product IDs; 7777 is the barcode of P3.
    for (const char *code : {"P1", "P2", "7777"}) ScanCode(QString::fromLatin1(code));
    // The launcher's snapshot and the scans let the clock run on; the print happens at this time.
    const QDateTime printedAt(QDate(2024, 3, 15), QTime(14, 30, 5));
    clock.Set(printedAt);
    ScanCode(QStringLiteral("/BPR"));

    EXPECT_FALSE(editor->IsLoaded()) << "the quick invoice closes after its print";
    // One above the 57 of the header added at the start. The lines move with the header from bill
    // 0 to 58, where StoredLines looks for them below.
    EXPECT_EQ(GetDBField("Ze18ROHeader", "ROID = ?", "BillID", {"A100"}).ToLong(), 58);
    EXPECT_EQ(GetDBField("Ze18ROHeader", "ROID = ?", "Status", {"A100"}).ToLong(), 99);
    EXPECT_EQ(GetDBField("Ze18ROHeader", "ROID = ?", "DatePrinted", {"A100"}).ToDate(), printedAt);
    EXPECT_EQ(StoredLines("A100", 58), QStringList({"P1@ x 1", "P2@ x 1", "P3@ x 1"}));
    EXPECT_EQ(database.Db().OpenRecordset("SELECT COUNT(*) FROM Ze18Adjustment WHERE ROID = 'A100' AND ROBillID = 58").Fields(0).Value().ToLong(), 3)
        << "one usage row per line";
    // One of each was used: 2 - 1, 10 - 1 and 5 - 1.
    EXPECT_EQ(OnHand("P1").ToDouble(), 1.0);
    EXPECT_EQ(OnHand("P2").ToDouble(), 9.0);
    EXPECT_EQ(OnHand("P3").ToDouble(), 4.0);
    EXPECT_TRUE(log->History.join('\n').contains("User has closed Repair Order A100 - Bill ID: 58"));
    // The name joins the repair order ID, the bill number and the print time to the second, so
    // 14:30:05 on 15 March 2024 gives 20240315143005. It matches only because the clock was set
    // just before the print code.
    const QString pdf = strROPDFPath + QStringLiteral("/A100_58_20240315143005.pdf");
    ASSERT_TRUE(QFile::exists(pdf)) << QDir(strROPDFPath).entryList().join(", ").toStdString();
    const QString text = PdfText(pdf);
    for (const char *line : {"Primer gray", "Clear coat", "Tack cloth", "A100"}) EXPECT_TRUE(text.contains(line)) << line;

    // The printed bill in the list, with its total, opened for display.
    menu->SetFocus();
    // The list asks for a login of its own, although T1 logged in for the invoice.
    LogInAs(QStringLiteral("T1"));
    menu->cmdRO->ClickByUser();
    test::ProcessEvents();
    modals.Verify();
    auto *list = static_cast<frmROMaintenance *>(Forms::Find(QStringLiteral("frmROMaintenance")));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->Shown());
    EXPECT_EQ(list->grdData->Rows(), 1) << "nothing open";
    list->OptClosed->SetValue(true);
    // The heading row, A100 and the OLD header, both with status 99.
    ASSERT_EQ(list->grdData->Rows(), 3);
    EXPECT_EQ(list->grdData->TextMatrix(1, frmROMaintenance::colROID), "A100");
    // One of each product at list price: 4 + 19.99 + 1.25 = 25.24.
    EXPECT_EQ(list->grdData->TextMatrix(1, frmROMaintenance::colTotalList), "25.24");
    // No row is selected here first: Enter has to act on A100 in row 1, as bill number 58 below
    // confirms.
    test::PressKey(list->grdData, Qt::Key_Return);
    test::ProcessEvents();
    // Looked up again, because the quick invoice's window was unloaded after its print.
    editor = static_cast<frmROEdit *>(Forms::Find(QStringLiteral("frmROEdit")));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->WindowMode(), ROEditorBase::modeDisplay);
    EXPECT_EQ(editor->lblOrderID->Caption(), "58");
    EXPECT_FALSE(list->isVisible());
}

} // namespace
