// A shop user's count and returns from the main window through to the printed documents: the
// real launchers, log-in gate, ledger, report runner and preview.
#include "CountsFixture.h"

#include "core/ModDB.h"
#include "core/ModMain.h"
#include "core/ModSettings.h"
#include "counts_returns/frmPhysical.h"
#include "counts_returns/frmReturnToInventory.h"
#include "counts_returns/frmReturnToVendor.h"
#include "ledger/ModMonthlySnapshot.h"
#include "shell/frmTechLogin.h"
#include "platform/dao/Recordset.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Menus.h"
#include "platform/system/zModRegistry.h"
#include "products/frmProductEdit.h"
#include "reports/frmPreview.h"
#include "shell/ModLaunchers.h"
#include "shell/ModStartup.h"
#include "shell/frmMain.h"
#include "shell/frmMenu.h"
#include "support/PdfPages.h"
#include <QDir>
#include <QStandardPaths>

using namespace tb;
using namespace tb::forms;

namespace {

// Runs whole sessions against the real windows: codes are scanned, the list is saved, the preview
// is shown and printed, and then stock, ledger rows and PDF files are checked. The steps of the
// long test build on each other, since the count sets the stock that the return and the take-back
// then change. Report output is switched to PDF through global settings that are saved before a
// test and put back after it. The clock is fixed, so the names of the PDF files are known in
// advance.
class ShopUserTest : public test::CountsTest {
protected:
    void SetUp() override
    {
        CountsTest::SetUp();
        // With no technician current, the take-back has to ask for a log-in.
        strCurrentTechID.clear();
        SetRegistryFileForTests(database.Folder().File("registry.ini"));
        RegisterWindows();   // the report library's printer replaces the recording one
        // These settings are globals and would otherwise carry over into later tests, so they are
        // kept before the PDF-only values go in.
        saved_ = {bytReportHardCopy, bytReportToPDF, bytReportToJPG, strReportPDFPath};
        bytReportHardCopy = 0;
        bytReportToPDF = 1;
        bytReportToJPG = 0;
        strReportPDFPath = database.Folder().File("Reports/pdf");
        // P1 and P2 start from 0, so the stock after a save can be read straight off the scanned
        // quantities.
        database.Db().Execute("UPDATE Ze18Product SET OnHandQty = 0 WHERE ProductID IN ('P1', 'P2')");
        // This month's on-hand snapshot is taken already (it stamps its rows second by second),
        // so the documents carry the time the user saves at.
        MonthlyOnHandSnapshot();
        // This moment becomes the 20240105140509 in the file names checked below.
        clock.Set(QDateTime(QDate(2024, 1, 5), QTime(14, 5, 9)));
    }
    void TearDown() override
    {
        CountsTest::TearDown();
        bytReportHardCopy = saved_.hard;
        bytReportToPDF = saved_.pdf;
        bytReportToJPG = saved_.jpg;
        strReportPDFPath = saved_.path;
        ResetStartupState();
        SetRegistryFileForTests(QString());
    }
    void ExpectPreviewAndPrint()
    {
        // Must be set up before the save: the handler works the preview when it opens, and clicks
        // the last tool of its toolbar. The question whether to print is expected as well.
        modals.Expect("frmPreview", [](Form *f) {
            auto *p = static_cast<frmPreview *>(f);
            p->arv1->ClickTool(p->arv1->Tools().Count() - 1);
        });
        prompts.ExpectMsgBox("Print Preview Option", "Would you like to print this report?", vb::vbYes);
    }
    static QStringList PdfLines(const QString &path)
    {
        QStringList out;
        // Runs of blanks shrink to one and empty lines are dropped, so a comparison such as "Grand
        // Total: 3.00 15.00" doesn't depend on the column spacing in the PDF.
        for (const QString &l : tb::test::PdfText(path).split('\n'))
            if (!l.simplified().isEmpty()) out << l.simplified();
        return out;
    }
    QStringList Rows(int type)
    {
        QStringList out;
        dao::Recordset rs = database.Db().OpenRecordset(
            "SELECT ProductID, AdjQty, TechID, Comment FROM Ze18Adjustment WHERE AdjType = ? ORDER BY ProductID", {type});
        // The four values are joined with single blanks even when some are empty. A row without
        // technician and comment therefore ends in two blanks, as in "P1 2  ".
        for (; !rs.EOF(); rs.MoveNext())
            out << rs.Value("ProductID").ToString() + " " + QString::number(rs.Value("AdjQty").ToDouble()) + " " +
                       rs.Value("TechID").ToString() + " " + rs.Value("Comment").ToString();
        return out;
    }

private:
    struct {
        uint8_t hard, pdf, jpg;
        QString path;
    } saved_{};
};

TEST_F(ShopUserTest, CountReturnAndTakeBackWithTheirDocuments)
{
    // The text of the PDFs is checked, which needs this tool. Without it the test is skipped and
    // not failed.
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
    auto *main = Forms::Get<frmMain>();
    main->Show();
    auto *menu = Forms::Get<frmMenu>();
    menu->Show();

    // The count.
    main->Menu("mnuAdjPhysical")->Trigger();
    test::ProcessEvents();
    auto *count = static_cast<frmPhysical *>(Forms::Find("frmPhysical"));
    ASSERT_NE(count, nullptr);
    ASSERT_TRUE(count->Shown());
    // This window came from the menu and not through Open, so the fixture has to be told which
    // window the scans go to. The two later windows need the same.
    window = count;
    count->txtBarcode->SetFocus();
    prompts.ExpectMsgBox("Add Product?", "The product barcode \"999\" does not exist.  Would you like to add it now?",
                         vb::vbNo);
    // 999 is refused with the No announced above, which leaves P1 x 2 and P2 x 1 to save.
    for (const char *code : {"111", "222", "111", "999"}) ScanCode(code);
    ExpectPreviewAndPrint();
    count->cmdSave->ClickByUser();
    test::ProcessEvents();
    modals.Verify();
    EXPECT_FALSE(count->IsLoaded());
    EXPECT_EQ(OnHand("P1"), 2);
    EXPECT_EQ(OnHand("P2"), 1);
    // The count is written as rows of type 4, one for each product.
    EXPECT_EQ(Rows(4), QStringList({"P1 2  ", "P2 1  "}));
    const QString countPdf = strReportPDFPath + "/Physical_Inv_20240105140509.pdf";
    ASSERT_TRUE(QFile::exists(countPdf)) << QDir(strReportPDFPath).entryList().join(' ').toStdString() << " / "
                                         << log->Errors.join('\n').toStdString();
    const QStringList countText = PdfLines(countPdf);
    EXPECT_FALSE(countText.filter("Primer").isEmpty());
    EXPECT_FALSE(countText.filter("Filler").isEmpty());
    // 2 + 1 pieces make 3.00. At the costs of 2.5 and 10 they come to 2 x 2.5 + 1 x 10 = 15.00.
    EXPECT_EQ(countText.filter("Grand Total:").value(0), "Grand Total: 3.00 15.00");

    // The return to vendor.
    main->Menu("mnuAdjuReturnVendor")->Trigger();
    test::ProcessEvents();
    auto *rtv = static_cast<frmReturnToVendor *>(Forms::Find("frmReturnToVendor"));
    ASSERT_NE(rtv, nullptr);
    window = rtv;
    rtv->txtVendorID->SetFocus();
    test::TypeText(rtv->txtVendorID, "ACME");
    // Return finishes the vendor entry and moves the focus to the scan box, which the scans below
    // rely on.
    test::PressKey(rtv->txtVendorID, Qt::Key_Return);
    test::ProcessEvents();
    ASSERT_EQ(rtv->ActiveControl(), static_cast<Control *>(rtv->txtBarcode));
    for (const char *code : {"333", "/C3", "222"}) ScanCode(code);
    ExpectPreviewAndPrint();
    ScanCode("/BPR");
    modals.Verify();
    EXPECT_EQ(OnHand("P3"), 4);
    EXPECT_EQ(OnHand("P2"), 0);
    // Returns are booked as negative rows of type 6. The 3 of P3 on the list become -36 in the
    // ledger, twelve for each one, while P2 goes down by 1 and so from 1 to 0.
    EXPECT_EQ(Rows(6), QStringList({"P2 -1  ", "P3 -36  "}));
    EXPECT_TRUE(QFile::exists(strReportPDFPath + "/Inv_Return_To_Vendor_20240105140509.pdf"));

    // The take-back, after the technician logs in.
    modals.Expect("frmTechLogin", [](Form *f) {
        // Runs while the log-in window is open. It has to be set up before the button is clicked,
        // because the click opens that window.
        auto *login = static_cast<frmTechLogin *>(f);
        test::TypeText(login->txtTechIDLogin, "T1");
        login->cmdOK->ClickByUser();
    });
    menu->SetFocus();
    menu->cmdReturnRO->ClickByUser();
    test::ProcessEvents();
    modals.Verify();
    auto *rti = static_cast<frmReturnToInventory *>(Forms::Find("frmReturnToInventory"));
    ASSERT_NE(rti, nullptr);
    ASSERT_TRUE(rti->Shown());
    window = rti;
    EXPECT_EQ(rti->ActiveControl(), static_cast<Control *>(rti->txtBarcode));
    for (const char *code : {"111", "111"}) ScanCode(code);
    rti->txtROID->SetText("R1234");
    ExpectPreviewAndPrint();
    rti->cmdSave->ClickByUser();
    test::ProcessEvents();
    modals.Verify();
    // The count left 2 on hand, and the two scans taken back make it 4.
    EXPECT_EQ(OnHand("P1"), 4);
    // The take-back adds its own row of type 4 beside that of the count. It carries the technician
    // who logged in and the invoice number from the window.
    EXPECT_EQ(Rows(4), QStringList({"P1 2  ", "P1 2 T1 Ref Invoice #: R1234 ", "P2 1  "}));
    const QString backPdf = strReportPDFPath + "/Inv_Return_To_Inventory_20240105140509.pdf";
    ASSERT_TRUE(QFile::exists(backPdf));
    EXPECT_FALSE(PdfLines(backPdf).filter("Primer").isEmpty());
}

TEST_F(ShopUserTest, AnUnknownCodeAddedInTheProductEditorComesBackAsALine)
{
    auto *count = Open<frmPhysical>();
    ScanCode("111");
    // The answer is Yes this time, which opens the product editor in place of an alert.
    prompts.ExpectMsgBox("Add Product?", "The product barcode \"777\" does not exist.  Would you like to add it now?",
                         vb::vbYes);
    ScanCode("777");
    auto *editor = static_cast<frmProductEdit *>(Forms::Find("frmProductEdit"));
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->Shown());
    // The editor notes which window called it, and the scanned barcode is filled in already, so
    // the user doesn't enter it again.
    EXPECT_EQ(editor->CallingWindow, "frmphysicalproduct");
    EXPECT_EQ(editor->txtBarcode->Text(), "777");
    editor->txtItemID->SetText("P7");
    editor->txtProductName->SetText("Sealer");
    editor->txtVendorID->SetText("ACME");
    editor->txtReorderQty->SetText("1");
    // Saving sends the new product back to the count: P7 becomes a line without a second scan, and
    // it is the current one, in row 2.
    editor->cmdSave->ClickByUser();
    test::ProcessEvents();
    EXPECT_EQ(Lines(), QStringList({"P1 x 1", "P7 x 1"}));
    EXPECT_EQ(count->grdData->Row(), 2);
}

} // namespace
