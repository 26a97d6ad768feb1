// A workstation killed at any file step while Save and Order Now stores a purchase order Open and
// writes its copies (PDF and JPEG): at the next start every Open order either has its copies or is
// named ("Printing Not Finished"), and the purchase-order list's Order & Print on a named order
// makes its copies and ends the naming.
#include "POFixture.h"

#include "core/DocumentStatus.h"
#include "core/ModDB.h"
#include "core/ModMain.h"
#include "core/ModSettings.h"
#include "core/OutputWorkFiles.h"
#include "core/RunJournal.h"
#include "dialogs/DialogWindows.h"
#include "platform/dao/Database.h"
#include "platform/forms/Controls.h"
#include "platform/grid/FlexGrid.h"
#include "platform/system/Clock.h"
#include "purchasing/PurchasingWindows.h"
#include "purchasing/UnfinishedOrders.h"
#include "purchasing/frmPOMaintenance.h"
#include "reports/frmReports.h"
#include "support/ChildProcess.h"
#include "support/KeptShop.h"
#include "support/PdfPages.h"
#include "support/QuietStatusSink.h"
#include "support/ScriptedPrompts.h"

#include <QDir>
#include <QImage>
#include <csignal>
#include <cstdio>
#include <iostream>

using namespace tb;
using namespace tb::forms;

namespace {

const char *const kKillFolder = "TB_KILLED_ORDER_FOLDER";
const char *const kKillStep = "TB_KILLED_ORDER_STEP";
const QStringList kOutputFolders = {"Orders", "Orders JPG"};

// The shop's copies of an order: to PDF and JPEG in the program folder, no printer.
void CopiesOfTheShop(const QString &programFolder)
{
    bytPOHardCopy = 0;
    bytPOToPDF = bytPOToJPG = 1;
    strPOPDFPath = programFolder + "/Orders";
    strPOJPGPath = programFolder + "/Orders JPG";
}

// Kills the child as the save takes its status window down: the order is stored Open and nothing
// of its print has begun, the moment a kill just after "Yes" most often meets.
class KillAfterTheSave : public test::QuietStatusSink {
public:
    void SetMessage(const QString &message) override { saving_ = message == QLatin1String("Saving Purchase Order"); }
    void HideWindow() override
    {
        if (!saving_) return;
        std::printf("KILLED AT the end of the save\n");
        std::fflush(stdout);
        std::raise(SIGKILL);
    }

private:
    bool saving_ = false;
};

// The child's side: Save and Order Now on PO1 (stored in Creation), killed at its n-th file step
// (at the end of the save for 0); FINISHED when the ordering ends before.
TEST(KilledWhileOrderingChild, OrderPO1)
{
    if (!test::IsChild(kKillFolder)) GTEST_SKIP() << "runs only as the child of KilledWhileOrderingTest";
    sys::FakeClock clock(QDateTime(QDate(2024, 6, 15), QTime(9, 29, 0)));
    sys::SetClock(&clock);
    const QString folder = test::ChildValue(kKillFolder);
    test::UseProgramFolder(folder);
    CopiesOfTheShop(folder);
    test::EchoPrompts prompts;   // "Order Products?": Yes
    test::RecordingServices services;
    dbMain = dao::OpenDatabase(strDBFile);
    wsMain = &dao::DefaultWorkspace();
    blnDBOpen = true;
    strCurrentTechID = "T1";
    RegisterPurchasingWindows();
    RegisterDialogWindows();
    RegisterReportWindows();
    auto *po = Forms::Get<frmPOCreate>();
    po->Show();
    po->InitForm("PO1");
    const int step = test::ChildValue(kKillStep).toInt();
    KillAfterTheSave afterTheSave;
    if (step == 0) SetStatusSink(&afterTheSave);
    const test::KillAtFileStep kill(step);
    po->cmdOpen->ClickByUser();
    std::cout << "FINISHED after " << kill.Steps() << " steps" << std::endl;
}

class KilledWhileOrderingTest : public test::POTest {
protected:
    void SetUp() override
    {
        POTest::SetUp();
        sys::SetClock(&clock_);
        saved_ = {bytPOHardCopy, bytPOToPDF, bytPOToJPG};
        savedPaths_ = {strPOPDFPath, strPOJPGPath, strProgramName};
        CopiesOfTheShop(database.Folder().Path());
        strProgramName = "Tallybay";
        RegisterReportWindows();   // the real copies, as the program prints them
        dao::Database &db = database.Db();
        db.Execute("INSERT INTO Ze18POHeader (POID, VendorID, PODate, TechID, Status, DateUpdated) "
                   "VALUES ('PO1', 'ACME', '2024-06-14 10:00:00', 'T1', 0, '2024-06-14 10:00:00')");
        db.Execute("INSERT INTO Ze18PODetail (PODetailID, POID, ProductID, ProductName, ProductReorderUnit, ProductReorderQty, "
                   "QtyOrdered, QtyReceived, QtyBackOrder, ProductUnitCost, ProductUnitList, ProductCost, DateUpdated) "
                   "VALUES (1, 'PO1', 'P1', 'Primer', 'BOX', 12, 2, 0, 0, 1.25, 2, 15, '2024-06-14 10:00:00')");
        shop_.Keep();
    }
    void TearDown() override
    {
        InstallDocumentPrinter(nullptr);
        bytPOHardCopy = saved_[0], bytPOToPDF = saved_[1], bytPOToJPG = saved_[2];
        strPOPDFPath = savedPaths_[0], strPOJPGPath = savedPaths_[1], strProgramName = savedPaths_[2];
        POTest::TearDown();
        sys::SetClock(nullptr);
    }
    QString In(const QString &name) { return shop_.In(name); }
    void BackToTheShop() { shop_.Restore(); }
    QStringList LeftWorkFiles() const { return shop_.LeftWorkFiles(); }
    // Whether the order's copies are whole under the names a print at `stamp` gives them.
    bool WholeCopies(const QString &stamp)
    {
        const QString copy = "PO1_" + stamp;
        return !test::PdfPageSizes(In("Orders/" + copy + ".pdf")).isEmpty() && !QImage(In("Orders JPG/" + copy + ".jpg")).isNull();
    }
    int32_t Status() { return GetDBField("Ze18POHeader", "POID = 'PO1'", "Status", {}).ToLong(); }
    bool NoJournal() { return QDir(JournalFolder()).entryList(QDir::Files).isEmpty(); }
    // The next start's naming; the box's text without its question, empty when none came.
    QString Start(int answer)
    {
        const size_t asked = prompts.History().size();
        prompts.ExpectMsgBox("Printing Not Finished", "Purchase order PO1 was ordered", answer, test::Match::Contains);
        RemoveLeftOutputWorkFiles();
        NameUnfinishedOrders();
        if (prompts.History().size() == asked) {
            prompts.DropPending();
            return QString();
        }
        prompts.Verify();
        const QString remind = "\r\n\r\nRemind me of it at the next start?";
        const QString text = prompts.History().back().text;
        EXPECT_TRUE(text.endsWith(remind)) << text.toStdString();
        return text.chopped(std::min<qsizetype>(text.size(), remind.size()));
    }
    // The list's Order & Print on PO1, as a user prints a named order.
    void OrderAndPrintFromTheList()
    {
        auto *list = Forms::Get<frmPOMaintenance>();
        list->Show();
        test::ProcessEvents();
        list->optOpen->SetValue(true);
        grid::FlexGrid *g = list->grdData;
        int row = -1;
        for (int r = 1; r < g->Rows(); ++r)
            if (g->TextMatrix(r, frmPOMaintenance::colPOID) == "PO1") row = r;
        ASSERT_GT(row, 0) << "the Open order is listed";
        g->Select(row, 0);
        list->mnuPrint->ClickByUser();
        list->Unload();
    }

private:
    sys::FakeClock clock_{QDateTime(QDate(2024, 6, 15), QTime(9, 30, 0))};
    std::vector<uint8_t> saved_;
    std::vector<QString> savedPaths_;
    test::KeptShop shop_{database, kOutputFolders};
};

TEST_F(KilledWhileOrderingTest, EveryOpenOrderHasItsCopiesOrIsNamedAtTheNextStart)
{
    const QString named =
        "Purchase order PO1 was ordered, but its printed copies were not finished: Tallybay stopped while it was being "
        "printed.  Its copies can be made from the Purchase Orders list: choose Open, highlight PO1 and click Order & Print.";
    bool finished = false;
    QStringList killedAt;
    int namings = 0;
    for (int step = 0; step < 80 && !finished; ++step) {
        SCOPED_TRACE(step);
        BackToTheShop();
        const test::ChildRun child = test::RunChild("KilledWhileOrderingChild.OrderPO1",
                                                    {{kKillFolder, database.Folder().Path()}, {kKillStep, QString::number(step)}});
        ASSERT_TRUE(child.started);
        const std::string &output = child.output;
        finished = child.finished;
        killedAt << child.killedAt;
        if (finished) {
            EXPECT_NE(output.find("FINISHED"), std::string::npos) << output;
        }
        database.Reopen();
        const bool open = Status() == kPOOpen;
        const bool copies = WholeCopies("20240615092900");
        const QString said = Start(vb::vbYes);
        EXPECT_EQ(LeftWorkFiles(), QStringList()) << output;
        if (!open) {
            // Killed before the order was stored: still in Creation, nothing to name.
            EXPECT_EQ(Status(), kPOCreation) << output;
            EXPECT_TRUE(said.isEmpty()) << said.toStdString();
            EXPECT_TRUE(NoJournal()) << output;
            continue;
        }
        if (said.isEmpty()) {
            // Not named: then its copies were made.
            EXPECT_TRUE(copies) << "an Open order without its copies, not named: " << child.killedAt.toStdString();
            EXPECT_TRUE(NoJournal()) << output;
            continue;
        }
        ++namings;
        EXPECT_EQ(said, named);
        EXPECT_TRUE(log->Warnings.join("\n").contains(said)) << "the log holds what the box said";
        // Named again at the next start, until the copies are made.
        EXPECT_EQ(Start(vb::vbYes), named);
        if (namings == 1) {
            // The user need not be told again: the next start says nothing.
            EXPECT_EQ(Start(vb::vbNo), named);
            EXPECT_TRUE(NoJournal());
            EXPECT_TRUE(Start(vb::vbYes).isEmpty());
            continue;
        }
        OrderAndPrintFromTheList();
        EXPECT_TRUE(WholeCopies("20240615093000")) << "the list's Order & Print made the copies";
        EXPECT_EQ(Status(), kPOOpen);
        EXPECT_TRUE(NoJournal()) << "the reprint went to its end";
        EXPECT_TRUE(Start(vb::vbYes).isEmpty()) << "nothing left to name";
    }
    EXPECT_TRUE(finished) << "the ordering has more file steps than the test tries";
    EXPECT_GT(namings, 1);
    // The kills fell at the end of the save and inside the writing of each kind of file and of the
    // journal.
    for (const char *kind : {"the end of the save", ".pdf", ".jpg", "journal"})
        EXPECT_FALSE(killedAt.filter(kind).isEmpty()) << kind << " never written by file steps: "
                                                       << killedAt.join("; ").toStdString();
}

} // namespace
