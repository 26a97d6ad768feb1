// A workstation killed at any file step while Print closes a bill and writes its supplement and
// job-cost copies (PDF and JPEG) and its CCC pair: the next start removes the work files the kill
// left and names a bill that was closed without its files; the repair-order list's Print on that
// bill makes its copies and its pair again.
#include "ROEditFixture.h"

#include "core/ModDB.h"
#include "core/ModMain.h"
#include "core/ModSettings.h"
#include "core/OutputWorkFiles.h"
#include "core/RunJournal.h"
#include "dialogs/DialogWindows.h"
#include "platform/dao/Database.h"
#include "platform/grid/FlexGrid.h"
#include "repair_orders/RepairOrderWindows.h"
#include "repair_orders/UnfinishedBills.h"
#include "repair_orders/list/frmROMaintenance.h"
#include "reports/frmReports.h"
#include "support/ChildProcess.h"
#include "support/KeptShop.h"
#include "support/PdfPages.h"
#include <QDir>
#include <QImage>
#include <iostream>

using namespace tb;
using namespace tb::forms;

namespace {

const char *const kKillFolder = "TB_KILLED_BILL_FOLDER";
const char *const kKillStep = "TB_KILLED_BILL_STEP";
const QStringList kOutputFolders = {"Invoices", "Invoices JPG", "CCC"};

// The shop's copies: the supplement and the job-cost copy, to PDF and JPEG (no printer), and the
// CCC export, all in the program folder.
void CopiesOfTheShop(const QString &programFolder)
{
    bytROSuplement = bytROJobCost = 1;
    bytROShop = bytROHardCopy = 0;
    bytROToPDF = bytROToJPG = 1;
    strROPDFPath = programFolder + "/Invoices";
    strROJPGPath = programFolder + "/Invoices JPG";
    bytUseCCC = 1;
    udtShopInfo.ShopID = "S1";
}

// The child's side: the editor's Print on the open bill of A100, killed at its n-th file step;
// FINISHED when the print ends before.
TEST(KilledWhilePrintingChild, PrintTheOpenBill)
{
    if (!test::IsChild(kKillFolder)) GTEST_SKIP() << "runs only as the child of KilledWhilePrintingTest";
    sys::FakeClock clock(QDateTime(QDate(2024, 6, 15), QTime(9, 29, 0)));
    sys::SetClock(&clock);
    const QString folder = test::ChildValue(kKillFolder);
    test::UseProgramFolder(folder);
    CopiesOfTheShop(folder);
    test::EchoPrompts prompts;
    test::RecordingServices services;
    dbMain = dao::OpenDatabase(strDBFile);
    wsMain = &dao::DefaultWorkspace();
    blnDBOpen = true;
    strCurrentTechID = "T1";
    RegisterRepairOrderWindows();
    RegisterDialogWindows();
    RegisterReportWindows();
    auto *editor = Forms::Get<frmROEdit>();
    editor->ShowItem("A100", 0);
    editor->Show();
    const test::KillAtFileStep kill(test::ChildValue(kKillStep).toInt());
    editor->cmdPrint->ClickByUser();
    std::cout << "FINISHED after " << kill.Steps() << " steps" << std::endl;
}

class KilledWhilePrintingTest : public test::ROEditTest {
protected:
    void SetUp() override
    {
        ROEditTest::SetUp();
        saved_ = {bytROSuplement, bytROJobCost, bytROShop, bytROHardCopy, bytROToPDF, bytROToJPG, bytUseCCC};
        savedPaths_ = {strROPDFPath, strROJPGPath, udtShopInfo.ShopID, strProgramName};
        CopiesOfTheShop(database.Folder().Path());
        strProgramName = "Tallybay";
        RegisterReportWindows();   // the real copies, as the program prints them
        AddHeader("OLD", 57, 99);  // the largest bill number so far
        AddHeader("A100", 0, 0);
        AddLine(1, "A100", 0, "P1", 2);
        AddLine(2, "A100", 0, "P2", 1, "B1");
        shop_.Keep();
    }
    void TearDown() override
    {
        InstallDocumentPrinter(nullptr);
        bytROSuplement = saved_[0], bytROJobCost = saved_[1], bytROShop = saved_[2], bytROHardCopy = saved_[3];
        bytROToPDF = saved_[4], bytROToJPG = saved_[5], bytUseCCC = saved_[6];
        strROPDFPath = savedPaths_[0], strROJPGPath = savedPaths_[1], udtShopInfo.ShopID = savedPaths_[2];
        strProgramName = savedPaths_[3];
        ROEditTest::TearDown();
    }
    QString In(const QString &name) { return shop_.In(name); }
    void BackToTheShop() { shop_.Restore(); }
    QStringList LeftWorkFiles() const { return shop_.LeftWorkFiles(); }
    // The whole copies and pair of the bill under the names the print gives them at `stamp`.
    void ExpectWholeCopies(int32_t bill, const QString &stamp)
    {
        const QString b = "A100_" + QString::number(bill);
        for (const QString &copy : {b + "_" + stamp, b + "_JobCost_" + stamp}) {
            EXPECT_FALSE(test::PdfPageSizes(In("Invoices/" + copy + ".pdf")).isEmpty()) << copy.toStdString();
            EXPECT_FALSE(QImage(In("Invoices JPG/" + copy + ".jpg")).isNull()) << copy.toStdString();
        }
        const QString pair = "CCC/S1_" + QString::number(bill) + "-A100";
        EXPECT_TRUE(database.Folder().Read(pair + ".txt").contains("|P2|Name|")) << pair.toStdString();
        EXPECT_EQ(database.Folder().Read(pair + ".csv"), database.Folder().Read(pair + ".txt"));
    }
    // The list's Print on the printed bill, as a user reprints it.
    void ReprintFromTheList(int32_t bill)
    {
        auto *list = Forms::Get<frmROMaintenance>();
        list->Show();
        test::ProcessEvents();
        list->OptClosed->SetValue(true);
        grid::FlexGrid *g = list->grdData;
        int row = -1;
        for (int r = 1; r < g->Rows(); ++r)
            if (g->TextMatrix(r, frmROMaintenance::colROID) == "A100" &&
                g->TextMatrix(r, frmROMaintenance::colBillID) == QString::number(bill))
                row = r;
        ASSERT_GT(row, 0) << "the printed bill is listed";
        g->Select(row, 0);
        list->mnuPrint->ClickByUser();
        list->Unload();
    }

private:
    std::vector<uint8_t> saved_;
    std::vector<QString> savedPaths_;
    test::KeptShop shop_{database, kOutputFolders};
};

TEST_F(KilledWhilePrintingTest, TheNextStartNamesTheBillAndTheListsPrintMakesItsFilesAgain)
{
    bool finished = false;
    QStringList killedAt;
    int named = 0;
    for (int step = 1; step < 120 && !finished; ++step) {
        SCOPED_TRACE(step);
        BackToTheShop();
        const test::ChildRun child = test::RunChild("KilledWhilePrintingChild.PrintTheOpenBill",
                                                    {{kKillFolder, database.Folder().Path()}, {kKillStep, QString::number(step)}});
        ASSERT_TRUE(child.started);
        const std::string &output = child.output;
        finished = child.finished;
        killedAt << child.killedAt;
        if (finished) {
            EXPECT_NE(output.find("FINISHED"), std::string::npos) << output;
        }
        database.Reopen();
        const int32_t bill = GetDBField("Ze18ROHeader", "ROID = ? AND Status = ?", "BillID", {"A100", 99}).ToLong();

        // The next start.
        const bool cut = bill > 0 && !finished;
        const QString notFinished =
            "Repair order A100 was closed, but its printed copies were not finished: Tallybay stopped while bill 58 was being "
            "printed.  Its copies and its CCC export can be made again from the Repair Orders list: choose Printed, highlight "
            "bill 58 of A100 and click Print.";
        const QString notExported =
            "Repair order A100 was closed and its printed copies were made, but its CCC export was not finished: Tallybay stopped "
            "while bill 58 was being printed.  Its CCC export can be made again from the Repair Orders list: choose Printed, "
            "highlight bill 58 of A100 and click Print.";
        const QString remind = "\r\n\r\nRemind me of it at the next start?";
        // Whether the start named the bill, and with which words.
        const auto start = [&](int answer) {
            const size_t asked = prompts.History().size();
            prompts.ExpectMsgBox("Printing Not Finished", "Repair order A100 was closed", answer, test::Match::Contains);
            RemoveLeftOutputWorkFiles();
            NameUnfinishedBills();
            if (prompts.History().size() == asked) return QString();
            QString text = prompts.History().back().text;
            EXPECT_TRUE(text.endsWith(remind)) << text.toStdString();
            return text.chopped(std::min<qsizetype>(text.size(), remind.size()));
        };
        if (!cut) {
            RemoveLeftOutputWorkFiles();
            NameUnfinishedBills();
            prompts.Verify();
            EXPECT_EQ(LeftWorkFiles(), QStringList()) << output;
            EXPECT_TRUE(QDir(JournalFolder()).entryList(QDir::Files).isEmpty()) << output;
            // Killed before the close went through, or not killed at all: nothing to name.
            EXPECT_TRUE(bill == 0 || finished) << output;
            if (finished) ExpectWholeCopies(58, "20240615092900");
            continue;
        }
        EXPECT_EQ(bill, 58);
        const QString said = start(vb::vbYes);
        if (said.isEmpty()) {
            // Killed once the copies and the pair were made: nothing is unfinished, nothing named.
            prompts.DropPending();
            ExpectWholeCopies(58, "20240615092900");
            EXPECT_TRUE(QDir(JournalFolder()).entryList(QDir::Files).isEmpty());
            continue;
        }
        ++named;
        EXPECT_TRUE(said == notFinished || said == notExported) << said.toStdString();
        EXPECT_TRUE(log->Warnings.join("\n").contains(said)) << "the log holds what the box said";
        EXPECT_EQ(LeftWorkFiles(), QStringList()) << output;
        if (said == notExported) {
            // Only the pair is missing: the copies are whole under their names.
            for (const QString &copy : {QString("A100_58_20240615092900"), QString("A100_58_JobCost_20240615092900")}) {
                EXPECT_FALSE(test::PdfPageSizes(In("Invoices/" + copy + ".pdf")).isEmpty()) << copy.toStdString();
                EXPECT_FALSE(QImage(In("Invoices JPG/" + copy + ".jpg")).isNull()) << copy.toStdString();
            }
        }
        if (child.killedAt.contains("CCC/")) {
            EXPECT_EQ(said, notExported) << "a kill among the pair's files came after the copies: " << child.killedAt.toStdString();
        }
        // Named again at the next start, until the copies are made.
        EXPECT_EQ(start(vb::vbYes), said);
        prompts.Verify();
        if (named == 1) {
            // The user need not be told again: the next start says nothing.
            EXPECT_EQ(start(vb::vbNo), said);
            prompts.Verify();
            EXPECT_TRUE(QDir(JournalFolder()).entryList(QDir::Files).isEmpty());
            RemoveLeftOutputWorkFiles();
            NameUnfinishedBills();
            prompts.Verify();
            continue;
        }
        ReprintFromTheList(58);
        ExpectWholeCopies(58, "20240615093000");
        EXPECT_EQ(LeftWorkFiles(), QStringList());
        EXPECT_TRUE(QDir(JournalFolder()).entryList(QDir::Files).isEmpty()) << "the reprint went to its end";
        RemoveLeftOutputWorkFiles();
        NameUnfinishedBills();
        prompts.Verify();   // nothing left to name
    }
    EXPECT_TRUE(finished) << "the print has more file steps than the test tries";
    EXPECT_GT(named, 0);
    // The kills fell inside the writing of each kind of file and of the journal.
    for (const char *kind : {".pdf", ".jpg", ".csv", ".txt", "journal"})
        EXPECT_FALSE(killedAt.filter(kind).isEmpty()) << kind << " never written by file steps: "
                                                       << killedAt.join("; ").toStdString();
}

} // namespace
