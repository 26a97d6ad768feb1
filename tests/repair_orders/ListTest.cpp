// The repair-order list: what it lists under each status and in which order, the bill totals,
// which row a refresh highlights, and the commands on the highlighted bill (edit, new, delete,
// print) with the editor they open and the list coming back when it closes.
#include "ROEditFixture.h"

#include "core/ModDB.h"
#include "core/ModMain.h"
#include "core/ModSettings.h"
#include "core/zModCmdLine.h"
#include "platform/forms/Controls.h"
#include "platform/grid/FlexGrid.h"
#include "repair_orders/list/frmROMaintenance.h"
#include "shell/ModLaunchers.h"
#include "shell/frmTechLogin.h"
#include "support/OtherProcess.h"
#include "support/ShopTechnician.h"
#include "winbase/CallBacks.h"
#include "winbase/WindowLaunching.h"

#include <functional>
#include <memory>

using namespace tb;
using namespace tb::forms;
using tb::test::Match;

namespace {

// The quote editor as the list hands it a bill while serving as its picker.
class QuoteDouble : public Form, public ROSelectedCaller {
public:
    QuoteDouble() : Form(QStringLiteral("frmQuote")) { SetMDIChild(true); }
    // Notes each call as ID and number, such as "Q1 0", so a test can check both what was handed
    // over and how often.
    void ROSelected(const QString &ItemID, int32_t OrderID) override { chosen << ItemID + " " + QString::number(OrderID); }
    QStringList chosen;

protected:
    void CreateControls() override { SetClientSize(3000, 2000); }
};

// Adds a recording printer and the list window to the editor fixture. Tests set up the tables,
// open the list, select a row by ID and bill, and then compare the grid, the tables, the logs and
// the recorded prints.
class ROListTest : public test::ROEditTest {
protected:
    void SetUp() override
    {
        ROEditTest::SetUp();
        // Installed before a test can print, so the calls land in the recorder and can be
        // compared.
        InstallDocumentPrinter(&printer);
    }
    void TearDown() override
    {
        // The recorder is a member of the fixture and is destroyed with it, so the program must
        // let go of the pointer first.
        InstallDocumentPrinter(nullptr);
        // The window may be unloaded by now; clearing the pointer keeps later code from reaching
        // for it.
        list = nullptr;
        ROEditTest::TearDown();
    }
    // Also serves to open the list again after an Unload. Pending events are processed before the
    // caller looks at the grid.
    frmROMaintenance *OpenList()
    {
        list = Forms::Get<frmROMaintenance>();
        list->Show();
        test::ProcessEvents();
        return list;
    }
    // The rows: "ROID bill status total", the total as the cell shows it.
    QStringList Listed() const
    {
        // Reads what the grid shows and not the table, so the filter, the order and the number
        // format are checked together. A bill with an empty total would end in a space, which
        // trimmed() removes: "B7 0 Open".
        QStringList out;
        const grid::FlexGrid *g = list->grdData;
        for (int r = 1; r < g->Rows(); ++r)
            out << QStringList{g->TextMatrix(r, frmROMaintenance::colROID), g->TextMatrix(r, frmROMaintenance::colBillID),
                               g->TextMatrix(r, frmROMaintenance::colStatus),
                               g->TextMatrix(r, frmROMaintenance::colTotalList)}
                       .join(' ')
                       .trimmed();
        return out;
    }
    // Gives the heading text if the current row is 0, so it tells something about a bill only when
    // a row is highlighted.
    QString CurrentID() const { return list->grdData->TextMatrix(list->grdData->Row(), frmROMaintenance::colROID); }
    // Needs both ID and bill number, because one repair order can have several bills, such as A100
    // with 0, 57 and 58. The bill must be listed under the chosen status.
    void SelectRow(const QString &roid, int32_t bill)
    {
        grid::FlexGrid *g = list->grdData;
        for (int r = 1; r < g->Rows(); ++r)
            if (g->TextMatrix(r, frmROMaintenance::colROID) == roid &&
                g->TextMatrix(r, frmROMaintenance::colBillID) == QString::number(bill)) {
                g->Select(r, 0);
                return;
            }
        // FAIL leaves only this function: the test is marked as failed, but the caller runs on
        // with the row that was selected before.
        FAIL() << "no row " << roid.toStdString() << " " << bill;
    }
    // A line at a list price of its own.
    void AddPricedLine(int32_t detailID, const QString &roid, int32_t bill, const QString &product, float qty,
                       const vb::Variant &listPrice)
    {
        // The price is a Variant so that a test can store Null, a line without a list price, as
        // well as a number.
        database.Db().Execute(QStringLiteral("INSERT INTO Ze18RODetail (RODetailID, ROID, BillID, ProductID, ProductName, "
                                             "Qty, ProductList, Billable, TechID) VALUES (?, ?, ?, ?, 'Name', ?, ?, -1, 'T1')"),
                              {detailID, roid, bill, product, qty, listPrice});
    }
    int Headers(const QString &roid) { return Count("Ze18ROHeader", roid); }
    int Lines(const QString &roid) { return Count("Ze18RODetail", roid); }
    // Counts over the bills of a repair order together, so A100 has three headers after Shop. The
    // table name is joined into the text because SQL parameters can stand for values but not for
    // table names.
    int Count(const QString &table, const QString &roid)
    {
        return database.Db().OpenRecordset("SELECT COUNT(*) FROM " + table + " WHERE ROID = ?", {roid}).Fields(0).Value().ToLong();
    }

    // A100: open (two lines) and printed bills 57 and 58; B7 open without lines; Q1 a quote.
    void Shop()
    {
        // The headers go in out of order, B7 before A100 and bill 58 before 0 and 57, so the
        // sorted rows the tests expect cannot come from the order of insertion.
        AddHeader("B7", 0, 0);
        AddHeader("A100", 58, 99);
        AddHeader("A100", 0, 0);
        AddHeader("Q1", 0, 1);
        AddHeader("A100", 57, 99);
        // 2 x 617.25 gives the 1,234.50 that the tests expect for the open bill.
        AddPricedLine(1, "A100", 0, "P1", 2, 617.25);
        AddPricedLine(2, "A100", 57, "P2", 1, 19.99);
        // 4 x 1.25 gives the quote a total of 5.00. B7 and bill 58 get no lines, and their totals
        // show as empty, not as 0.00.
        AddPricedLine(3, "Q1", 0, "P3", 4, 1.25);
    }

    test::RecordingROPrinter printer;
    // Set by OpenList, or by the test itself when the editor opens the list. It dangles once the
    // window is unloaded.
    frmROMaintenance *list = nullptr;
};

TEST_F(ROListTest, EachStatusListsItsBillsByIDThenBillWithTheirTotals)
{
    Shop();
    OpenList();
    EXPECT_TRUE(list->OptOpen->Value()) << "the list opens on Open";
    // Under Open neither the printed bills nor the quote appear, and A100 comes before B7 although
    // B7 was stored first.
    EXPECT_EQ(Listed(), QStringList({"A100 0 Open 1,234.50", "B7 0 Open"}));
    EXPECT_EQ(list->grdData->Row(), 1);
    EXPECT_EQ(list->grdData->TextMatrix(0, 5), "Total List");
    EXPECT_TRUE(list->grdData->ColHidden(frmROMaintenance::colStatusID));
    // Asks for the text as displayed, since the cell's value and its formatted date can differ.
    EXPECT_EQ(list->grdData->Cell(grid::flexcpTextDisplay, 1, frmROMaintenance::colDate).ToString(), "5/1/2024");

    // Pointers to members let one loop go through the option buttons. Open stands last because the
    // list starts on it; choosing it after All is a real change that has to bring the shorter list
    // back.
    const struct {
        OptionButton *frmROMaintenance::*option;
        QStringList rows;
    } cases[] = {
        {&frmROMaintenance::OptClosed, {"A100 57 Printed 19.99", "A100 58 Printed"}},
        {&frmROMaintenance::OptQuote, {"Q1 0 Quote 5.00"}},
        {&frmROMaintenance::optAll,
         {"A100 0 Open 1,234.50", "A100 57 Printed 19.99", "A100 58 Printed", "B7 0 Open", "Q1 0 Quote 5.00"}},
        {&frmROMaintenance::OptOpen, {"A100 0 Open 1,234.50", "B7 0 Open"}},
    };
    for (const auto &c : cases) {
        // Setting the option is enough to read the list again; no refresh is called here.
        SCOPED_TRACE((list->*c.option)->Caption().toStdString());
        (list->*c.option)->SetValue(true);
        EXPECT_EQ(Listed(), c.rows);
        EXPECT_EQ(list->grdData->Row(), 1);
    }
}

TEST_F(ROListTest, ARefreshHighlightsTheFirstBillOfTheIDOrKeepsRowOne)
{
    Shop();
    OpenList();
    // Under All the rows are A100 0, A100 57, A100 58, B7 and Q1, in that order, which is where
    // the expected row numbers come from.
    list->optAll->SetValue(true);
    const struct {
        const char *highlight;
        // A100 has three rows and the first one wins; "b7" finds row 4 whatever its case; an ID
        // that is not listed, or an empty one, ends on row 1.
        int row;
    } cases[] = {{"A100", 1}, {"b7", 4}, {"Q1", 5}, {"ZZZ", 1}, {"", 1}, {"A10", 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.highlight);
        // Starts each case from row 3, which no case expects, so the result must come from the
        // refresh and not from the row left by the case before.
        list->grdData->Select(3, 0);
        list->RefreshGrid(QString::fromLatin1(c.highlight));
        EXPECT_EQ(list->grdData->Row(), c.row);
    }
}

TEST_F(ROListTest, WithoutARowEditDeleteAndPrintAskForOne)
{
    OpenList();
    // Shop is not called, so the grid holds its heading row and nothing else.
    ASSERT_EQ(list->grdData->Rows(), 1);
    const struct {
        CommandButton *frmROMaintenance::*button;
        const char *verb;
    } cases[] = {{&frmROMaintenance::cmdEdit, "edit"}, {&frmROMaintenance::cmdDelete, "delete"},
                 {&frmROMaintenance::mnuPrint, "print"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.verb);
        prompts.ExpectMsgBox("Select Row", QStringLiteral("Please first select the Repair Order you want to %1.")
                                               .arg(QString::fromLatin1(c.verb)));
        (list->*c.button)->ClickByUser();
        // Checked inside the loop, so a box that failed to appear is reported under the command
        // that owed it.
        prompts.Verify();
    }
    EXPECT_TRUE(printer.calls.isEmpty());
    // Edit stopped at the question and did not even load the editor.
    EXPECT_FALSE(Forms::Find("frmROEdit"));
}

TEST_F(ROListTest, DeleteRefusesCostsAndAsksBeforeRemovingHeaderAndLines)
{
    Shop();
    // Null counts as nothing in the total, so B7 may be deleted even though it has a line of 3
    // pieces.
    AddPricedLine(4, "B7", 0, "P1", 3, vb::Variant(vb::Null));   // no list price: a total of 0
    AddLine(5, "A100", 58, "P2", 1);
    OpenList();
    // The open bill totals 1,234.50, and an open bill with a total above 0 is refused before the
    // user is asked anything.
    SelectRow("A100", 0);
    prompts.ExpectMsgBox("Costs Exist", "This Repair Order has costs associated with it and cannot be deleted.");
    list->cmdDelete->ClickByUser();
    prompts.Verify();
    // Bills 0, 57 and 58 are still there.
    EXPECT_EQ(Headers("A100"), 3);

    const QString question = "WARNING: Deleting a Repair Order will delete all history.\r\n\r\n"
                             "Are you sure you want to delete Repair Order \"B7\" ?";
    SelectRow("B7", 0);
    prompts.ExpectMsgBox("Delete Repair Order?", question, vb::vbNo);
    list->cmdDelete->ClickByUser();
    prompts.Verify();
    EXPECT_EQ(Headers("B7"), 1) << "No keeps it";

    prompts.ExpectMsgBox("Delete Repair Order?", question, vb::vbYes);
    list->cmdDelete->ClickByUser();
    prompts.Verify();
    EXPECT_EQ(Headers("B7"), 0);
    // The lines go with the header; left behind they would belong to no bill.
    EXPECT_EQ(Lines("B7"), 0);
    EXPECT_TRUE(log->History.join('\n').contains("User has deleted Repair Order B7 - Bill ID: 0"));
    EXPECT_EQ(Listed(), QStringList({"A100 0 Open 1,234.50"}));

    // A printed bill goes whatever its total; only its own header and lines.
    list->OptClosed->SetValue(true);
    // Bill 58 shares its ID with two other bills, so the delete has to match the bill number as
    // well as the ID.
    SelectRow("A100", 58);
    prompts.ExpectMsgBox("Delete Repair Order?", "Are you sure you want to delete Repair Order \"A100\" ?", vb::vbYes,
                         Match::Contains);
    list->cmdDelete->ClickByUser();
    prompts.Verify();
    // Bills 0 and 57 remain, and the line of the open bill is untouched.
    EXPECT_EQ(Headers("A100"), 2);
    EXPECT_EQ(StoredLines("A100", 58), QStringList());
    EXPECT_EQ(StoredLines("A100", 0), QStringList({"P1@ x 2"}));
    EXPECT_EQ(Listed(), QStringList({"A100 57 Printed 19.99"}));
}

TEST_F(ROListTest, AFailedDeleteLeavesHeaderAndLinesAndTellsAfterTheRollback)
{
    Shop();
    // A price of 0 keeps the total at 0, so the costs rule lets the delete through to the point
    // where the trigger stops it.
    AddPricedLine(4, "B7", 0, "P1", 3, 0.0);
    OpenList();
    // The lines refuse to go after the header has gone.
    database.Db().Execute(QStringLiteral("CREATE TRIGGER KeepLines BEFORE DELETE ON Ze18RODetail BEGIN "
                                         "SELECT RAISE(ABORT, 'lines are locked'); END"));
    SelectRow("B7", 0);
    prompts.ExpectMsgBox("Delete Repair Order?", "Are you sure", vb::vbYes, Match::Contains);
    // This box follows the question, so the two are queued in that order. The attached check runs
    // while the box is up, which is the one moment that shows whether the transaction had already
    // ended; a box inside it would hold the database locked until the user answers.
    prompts.ExpectMsgBox("Error", "Error deleting the requested Repair Order B7 - Bill ID: 0 - ", vb::vbOK,
                         Match::Contains, [this] {
                             EXPECT_FALSE(wsMain->InTransaction()) << "the box waits for the rollback";
                         });
    list->cmdDelete->ClickByUser();
    prompts.Verify();
    // RAISE(ABORT) undoes just the statement that failed and leaves the transaction open, so the
    // header is back only because the program rolled back.
    EXPECT_EQ(Headers("B7"), 1);
    EXPECT_EQ(Lines("B7"), 1);
    EXPECT_FALSE(log->History.join('\n').contains("User has deleted"));

    // The header went meanwhile (another workstation).
    database.Db().Execute(QStringLiteral("DROP TRIGGER KeepLines"));
    // Removes the header alone and leaves the line. The list still shows B7 from its earlier read,
    // so the next click works on a row that no longer exists.
    database.Db().Execute(QStringLiteral("DELETE FROM Ze18ROHeader WHERE ROID = 'B7'"));
    prompts.ExpectMsgBox("Delete Repair Order?", "Are you sure", vb::vbYes, Match::Contains);
    prompts.ExpectMsgBox("Error", "Unable to delete the requested Repair Order B7 - Bill ID: 0 - Row not found",
                         vb::vbOK, Match::Exact, [this] { EXPECT_FALSE(wsMain->InTransaction()); });
    list->cmdDelete->ClickByUser();
    prompts.Verify();
    // Finding no header cancels the whole delete, and the line stays.
    EXPECT_EQ(Lines("B7"), 1);
}

// The list was read; then another workstation filled the bill. The Delete decides from the bill as
// stored: nothing goes, the user is told, and the list shows the bill as it now stands.
TEST_F(ROListTest, DeleteOfABillFilledElsewhereSinceTheListWasReadDeletesNothing)
{
    AddHeader("LD1", 0, 0);
    OpenList();
    SelectRow("LD1", 0);
    // No total in the row: as far as the list knows, the bill is empty and may be deleted.
    ASSERT_EQ(Listed(), QStringList{"LD1 0 Open"});
    // A second process has its own connection to the same file, so its change reaches the program
    // only through the database.
    test::OtherProcess other(database.Path());
    // 2 x 1000 + 1 x 757 makes the 2,757.00 that the list shows afterwards.
    ASSERT_EQ(other.Run("INSERT INTO Ze18RODetail (RODetailID, ROID, BillID, ProductID, Qty, ProductList) VALUES "
                        "(71, 'LD1', 0, 'P1', 2, 1000), (72, 'LD1', 0, 'P2', 1, 757);"),
              SQLITE_OK);
    // The question still comes first, because the costs rule sees the old, empty total; the stored
    // bill is compared after the Yes.
    prompts.ExpectMsgBox("Delete Repair Order?", "Are you sure", vb::vbYes, Match::Contains);
    prompts.ExpectMsgBox("Repair Order Changed",
                         "Unable to delete Repair Order LD1 - it has been changed by another workstation since you "
                         "opened it.  It is shown again as it now stands.");
    list->cmdDelete->ClickByUser();
    prompts.Verify();
    EXPECT_EQ(Headers("LD1"), 1);
    EXPECT_EQ(Lines("LD1"), 2);
    // The refusal also reads the list again, so the row now carries the new total and stays
    // highlighted.
    EXPECT_EQ(Listed(), QStringList{"LD1 0 Open 2,757.00"});
    EXPECT_EQ(CurrentID(), "LD1");
    EXPECT_FALSE(log->History.join('\n').contains("User has deleted"));

    // Shown as it now stands, the usual rule holds.
    prompts.ExpectMsgBox("Costs Exist", "This Repair Order has costs associated with it and cannot be deleted.");
    // With 2,757.00 in the row the costs rule stops the delete at once, with no question.
    list->cmdDelete->ClickByUser();
    prompts.Verify();
}

// What each kind of bill prints from the list and what is stored afterwards.
TEST_F(ROListTest, PrintClosesAnOpenBillReprintsAPrintedOneAndPrintsAQuoteAsItStands)
{
    Shop();
    OpenList();
    list->optAll->SetValue(true);
    const struct {
        const char *id;
        int32_t bill;
        const char *printed;
        // The bill number and status to look up after the print. Only the open bill changes its
        // number: 0 becomes 59, the next after Shop's 58, with status 99. The reprint and the
        // quote keep theirs.
        int32_t storedBill, status;
    } cases[] = {
        {"A100", 0, "A100 59 000", 59, 99},
        {"A100", 57, "A100 57 000", 57, 99},
        {"Q1", 0, "Q1 0 001", 0, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.bill));
        // Cleared for each case so that the comparison sees this print alone.
        printer.calls.clear();
        SelectRow(c.id, c.bill);
        list->mnuPrint->ClickByUser();
        EXPECT_EQ(printer.calls, QStringList({QString::fromLatin1(c.printed)}));
        // Looked up under the new number, so a bill that had been printed but not closed would
        // give no status here.
        EXPECT_EQ(GetDBField("Ze18ROHeader", "ROID = ? AND BillID = ?", "Status", {c.id, c.storedBill}).ToLong(), c.status);
        EXPECT_EQ(CurrentID(), c.id) << "the printed repair order is highlighted";
    }
    // The total of 1,234.50 has moved with the lines from bill 0 to bill 59.
    EXPECT_EQ(Listed(), QStringList({"A100 57 Printed 19.99", "A100 58 Printed", "A100 59 Printed 1,234.50", "B7 0 Open",
                                     "Q1 0 Quote 5.00"}));
    // A100's open bill had one line, hence one row; the reprint of 57 must not book its line
    // again.
    EXPECT_EQ(LedgerRows(), 1) << "only the open bill booked its line";
    EXPECT_EQ(OnHand("P3").ToDouble(), 5.0) << "the quote booked nothing";
}

// Print on a database another workstation holds: before the print (it writes) or at the commit
// (it reads once the close has run). Rolled back, nothing is printed and the bill stays open; the
// box says in the program's words what could not be done, the log keeps the routine's line.
TEST_F(ROListTest, APrintTheDatabaseRefusesPrintsNothingAndSaysSo)
{
    // B7 is used in both cases: a refused print leaves it open as bill 0, so the second case can
    // select it again.
    Shop();
    OpenList();
    const struct {
        const char *name;
        bool atCommit;
    } cases[] = {{"locked before the print", false}, {"refused at the commit", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SelectRow("B7", 0);
        // Clears what the failure in the case before may have left in the error handler.
        ResetDBErrorHandler();
        {
            // The inner block ends both helpers before the checks below, so the lock is gone when
            // the tables are read. The pointer stays empty in the commit case, where no lock may
            // stand in the way of the close.
            std::unique_ptr<test::OtherProcess> writer;
            if (!c.atCommit) {
                writer = std::make_unique<test::OtherProcess>(database.Path());
                // Takes SQLite's write lock at once and keeps it, so the program can no longer
                // begin writing.
                ASSERT_EQ(writer->Run("BEGIN IMMEDIATE"), SQLITE_OK);
            }
            test::ReaderAfterTheClose reader(database.Path());
            prompts.ExpectMsgBox("Error", "Unable to print Repair Order B7 - ", vb::vbOK, Match::Contains);
            list->mnuPrint->ClickByUser();
            prompts.Verify();
            // The reader starts its process only once the close has run. Null in the first case
            // therefore proves the print stopped before the close, and not null in the second
            // proves that it got as far as the commit.
            EXPECT_EQ(reader.other != nullptr, c.atCommit) << "the close ran only when the database let it";
        }
        // Taken from the history because the expectation matched only part of the text, while the
        // checks below need the whole of it.
        const QString said = prompts.History().back().text;
        EXPECT_TRUE(said.startsWith("Unable to print Repair Order B7 - ")) << said.toStdString();
        EXPECT_TRUE(said.contains("locked")) << said.toStdString();
        EXPECT_FALSE(said.contains("mnuPrint_Click")) << "no routine's name in the box";
        // (The same line twice in a row is counted as a repeat, not written again.)
        EXPECT_TRUE(log->Errors.join('\n').contains("Error in mnuPrint_Click - Couldn't update; currently locked."))
            << "the log keeps the routine's line";
        EXPECT_TRUE(printer.calls.isEmpty());
        // Finding the header under bill 0 with status 0 shows that the new number was rolled back
        // together with the status.
        EXPECT_EQ(GetDBField("Ze18ROHeader", "ROID = ? AND BillID = 0", "Status", {"B7"}).ToLong(), 0);
        EXPECT_EQ(LedgerRows(), 0);
        EXPECT_FALSE(log->History.join('\n').contains("User has closed Repair Order B7"));
    }
}

// Print on an open row another workstation printed or deleted since the list was read: nothing is
// closed or printed here, the box says what happened to the bill (with the number it was printed
// under), and the list is read again.
TEST_F(ROListTest, PrintOfARowPrintedOrDeletedElsewhereSaysWhatHappened)
{
    const struct {
        const char *name;
        // The statement the other process runs between the reading of the list and the click on
        // Print.
        const char *elsewhere;
        const char *title;
        QString text;
    } cases[] = {
        // Printed within the second the list was read in (the clock stands still here).
        {"printed", "UPDATE Ze18ROHeader SET BillID = 60, Status = 99, DatePrinted = '2024-06-15 09:30:00' "
                    "WHERE ROID = 'B7' AND BillID = 0",
         "Repair Order Printed",
         "Unable to print Repair Order B7 - it was closed by another workstation as Bill ID 60, which printed it.  To print "
         "it again, choose Printed, highlight bill 60 of B7 and click Print."},
        {"deleted", "DELETE FROM Ze18ROHeader WHERE ROID = 'B7' AND BillID = 0", "Repair Order Deleted",
         "Unable to print Repair Order B7 - another workstation has deleted it."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Shop stores the same rows for each case, so those of the case before, changed elsewhere
        // or not, have to go first.
        database.Db().Execute("DELETE FROM Ze18RODetail");
        database.Db().Execute("DELETE FROM Ze18ROHeader");
        Shop();
        OpenList();
        SelectRow("B7", 0);
        printer.calls.clear();
        {
            // The process has ended before Print is clicked, so its change is committed and no
            // lock is left: the program meets a changed row, not a busy database.
            test::OtherProcess other(database.Path());
            ASSERT_EQ(other.Run(c.elsewhere), SQLITE_OK);
        }
        prompts.ExpectMsgBox(c.title, c.text);
        list->mnuPrint->ClickByUser();
        prompts.Verify();
        EXPECT_TRUE(printer.calls.isEmpty());
        EXPECT_EQ(LedgerRows(), 0) << "nothing booked here";
        // Either log will do; what matters is that the text the user saw can be found again.
        EXPECT_TRUE(log->Warnings.join('\n').contains(c.text) || log->Errors.join('\n').contains(c.text));
        // B7 is gone in both cases: deleted, or printed and so no longer listed under Open.
        EXPECT_EQ(Listed(), QStringList({"A100 0 Open 1,234.50"})) << "the list as it now stands";
        // Closed so that the next case opens a window that reads the new rows.
        list->Unload();
    }
}

TEST_F(ROListTest, PrintUnderOpenLeavesTheFilterAndKeepsRowOne)
{
    Shop();
    OpenList();
    SelectRow("B7", 0);
    list->mnuPrint->ClickByUser();
    // B7 has no lines and is closed and printed all the same, as bill 59.
    EXPECT_EQ(printer.calls, QStringList({"B7 59 000"}));
    EXPECT_EQ(Listed(), QStringList({"A100 0 Open 1,234.50"}));
    // The refresh looks for B7, which has just left the Open list, and falls back to row 1.
    EXPECT_EQ(list->grdData->Row(), 1);
}

TEST_F(ROListTest, EditOpensTheBillInTheEditorAndHidesTheList)
{
    Shop();
    OpenList();
    list->optAll->SetValue(true);
    const struct {
        const char *id;
        int32_t bill;
        // An open bill and a quote can be changed, a printed bill is only displayed.
        int mode;
        const char *how;
    } cases[] = {
        {"A100", 0, ROEditorBase::modeEdit, "button"},
        {"A100", 58, ROEditorBase::modeDisplay, "enter"},
        {"Q1", 0, ROEditorBase::modeEdit, "double click"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        // Edit hid the list in the case before, so it has to be shown again before a row can be
        // used.
        list->Show();
        SelectRow(c.id, c.bill);
        const QString how = QString::fromLatin1(c.how);
        // Button, Return key and double click must lead to the same place; each case takes another
        // way with another kind of bill.
        if (how == "button") list->cmdEdit->ClickByUser();
        else if (how == "enter") test::PressKey(list->grdData, Qt::Key_Return);
        else ClickCell(list->grdData, list->grdData->Row(), frmROMaintenance::colROID, true);
        test::ProcessEvents();
        // Find gives null when the editor is not loaded, and the cast keeps it null, so the assert
        // below catches it.
        editor = static_cast<frmROEdit *>(Forms::Find("frmROEdit"));
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(editor->Shown());
        EXPECT_EQ(editor->ROID(), c.id);
        EXPECT_EQ(editor->WindowMode(), c.mode);
        // Hidden but still loaded: the next case shows the same window again.
        EXPECT_FALSE(list->isVisible());
    }
}

TEST_F(ROListTest, ServingTheQuoteEditorEditHandsItTheBill)
{
    // The list reaches the quote editor by name, so the double must be registered before the bill
    // is picked.
    Forms::Register<QuoteDouble>(QStringLiteral("frmQuote"));
    Shop();
    OpenList();
    list->OptQuote->SetValue(true);
    // With this tag set, the Return key hands the bill over and does not open it for editing.
    list->CallingWindow = QStringLiteral("Quote");
    test::PressKey(list->grdData, Qt::Key_Return);
    EXPECT_EQ(Forms::Instance<QuoteDouble>()->chosen, QStringList({"Q1 0"}));
    // The tag is cleared after one pick; left in place, it would send a later Edit to the quote
    // editor as well.
    EXPECT_EQ(list->CallingWindow, "");
    EXPECT_FALSE(list->isVisible());
    EXPECT_FALSE(Forms::Find("frmROEdit")) << "the repair-order editor is not touched";
    Forms::Unregister(QStringLiteral("frmQuote"));
}

// New opens the editor kept open: a print leaves it in Add mode for the next one, and its unload
// brings the list back with the saved repair order highlighted.
TEST_F(ROListTest, NewPrintsAndComesBackToTheRefreshedList)
{
    Shop();
    OpenList();
    // The Insert key stands for the New button.
    test::PressKey(list->grdData, Qt::Key_Insert);
    test::ProcessEvents();
    editor = static_cast<frmROEdit *>(Forms::Find("frmROEdit"));
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->KeepWindowOpen);
    EXPECT_EQ(editor->WindowMode(), ROEditorBase::modeAdd);
    EXPECT_FALSE(list->isVisible());

    editor->txtItemID->SetFocus();
    // Typing an ID that is not stored yet and pressing Return starts a new repair order.
    test::TypeText(editor->txtItemID, QStringLiteral("C300"));
    test::PressKey(editor->txtItemID, Qt::Key_Return);
    test::ProcessEvents();
    ScanCode("P2");
    // This code is a command and not a product: scanning it prints the bill, which closes it as
    // 59.
    ScanCode("/BPR");
    EXPECT_EQ(printer.calls, QStringList({"C300 59 001"}));
    // A window opened through Edit has no such duty, but with KeepWindowOpen set the print must
    // not unload it.
    ASSERT_TRUE(editor->IsLoaded());
    EXPECT_EQ(editor->WindowMode(), ROEditorBase::modeAdd);

    editor->txtItemID->SetFocus();
    test::TypeText(editor->txtItemID, QStringLiteral("C301"));
    test::PressKey(editor->txtItemID, Qt::Key_Return);
    ScanCode("P1");
    // The scan of P1 had already stored the header and the line, so Cancel closes the window and
    // loses nothing.
    editor->cmdCancel->ClickByUser();
    test::ProcessEvents();
    EXPECT_FALSE(editor->IsLoaded());
    EXPECT_TRUE(list->isVisible());
    // C301 is listed with P1's 4.00. C300 is missing because it was printed and the list still
    // stands on Open.
    EXPECT_EQ(Listed(), QStringList({"A100 0 Open 1,234.50", "B7 0 Open", "C301 0 Open 4.00"}));
    EXPECT_EQ(CurrentID(), "C301");
}

TEST_F(ROListTest, TheEditorsSearchShowsTheListOnTheTypedID)
{
    Shop();
    // The editor is opened without a list here, so the search button has to load the list itself.
    Open(QStringLiteral("B7"));
    editor->cmdBrowseRO->ClickByUser();
    test::ProcessEvents();
    // OpenList would load the window on its own, so the test looks for the one the editor opened.
    list = static_cast<frmROMaintenance *>(Forms::Find("frmROMaintenance"));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->Shown());
    EXPECT_EQ(CurrentID(), "B7");
    EXPECT_FALSE(Forms::Find("frmSelectItem")) << "the list, not the picker";
}

TEST_F(ROListTest, ExitUnloadsTheEditorWithItOrEndsAOneTaskRun)
{
    Shop();
    OpenList();
    list->cmdEdit->ClickByUser();
    ASSERT_TRUE(Forms::Find("frmROEdit"));
    // Edit hid the list, and its Exit button is used here while the editor is still loaded.
    list->Show();
    list->cmdClose->ClickByUser();
    EXPECT_FALSE(list->IsLoaded());
    EXPECT_FALSE(Forms::Find("frmROEdit"));

    OpenList();
    // Marks a run started for a single task: closing the list then ends the program, since there
    // is no menu to go back to.
    blnCmdShutdown = true;
    // Compared with the count before the click, so an earlier termination cannot pass for this
    // one.
    const int before = database.Services().terminated;
    list->cmdClose->ClickByUser();
    EXPECT_EQ(database.Services().terminated, before + 1);
}

// An open bill printed from the editor or from the list after the main menu logged the technician
// out: the log-in is asked again before the bill closes, and its usage booking carries the
// technician; given up, the bill stays open. A technician deleted at another workstation meanwhile
// closes nothing.
TEST_F(ROListTest, ClosingABillNeedsALoggedInTechnicianThatStillExists)
{
    // The log-in window is opened through the launchers, so without them the print could not ask
    // for the technician.
    InstallShellLaunchers();
    const struct {
        const char *name;
        std::function<void(const QString &)> open;
        // Both functions read editor and list when they are called, not when the table is built,
        // because open is what sets them.
        std::function<void()> print;
    } paths[] = {
        {"editor", [this](const QString &roid) { Open(roid); }, [this] { editor->cmdPrint->ClickByUser(); }},
        {"list",
         [this](const QString &roid) {
             OpenList();
             SelectRow(roid, 0);
         },
         [this] { list->mnuPrint->ClickByUser(); }},
    };
    // Looks at bill 0 only. Closing gives the header a bill number, so the lookup then finds
    // nothing, and an empty result means closed.
    auto status = [](const char *roid) {
        return GetDBField("Ze18ROHeader", "ROID = ? AND BillID = 0", "Status", {QString(roid)});
    };
    for (const auto &p : paths) {
        SCOPED_TRACE(p.name);
        // The second path uses the same repair orders and line IDs, and its ledger counts start
        // from 0 again.
        database.Db().Execute("DELETE FROM Ze18RODetail");
        database.Db().Execute("DELETE FROM Ze18ROHeader");
        database.Db().Execute("DELETE FROM Ze18Adjustment");
        // The path before ended with T1 deleted from the table, so the technician has to be put
        // back.
        test::OnlyTechnicianTom();
        strCurrentTechID = "T1";
        AddHeader("B1", 0, 0);
        AddLine(1, "B1", 0, "P1", 2);
        AddHeader("B2", 0, 0);
        AddLine(2, "B2", 0, "P1", 1);

        p.open("B1");
        // Logged out only after the window is open, so it is the print that has to notice and ask.
        ClearTechLogin();
        // The handler runs while the print waits for the log-in window, so it must be queued
        // before the print starts.
        modals.Expect("frmTechLogin", [](Form *f) { static_cast<frmTechLogin *>(f)->cmdCancel->ClickByUser(); });
        p.print();
        modals.Verify();
        EXPECT_EQ(status("B1").ToLong(), 0) << "no log-in: still open";
        EXPECT_EQ(LedgerRows(), 0);
        // The ID is scanned in lower case, yet the booking below carries T1 as it is stored.
        modals.Expect("frmTechLogin", [](Form *f) { test::Scan(static_cast<frmTechLogin *>(f)->txtTechIDLogin, "t1"); });
        p.print();
        modals.Verify();
        EXPECT_TRUE(status("B1").IsEmpty()) << "closed under a bill number";
        EXPECT_EQ(GetDBField("Ze18Adjustment", "AdjType = 5 AND ROID = 'B1'", "TechID", {}).ToString(), "T1");
        // Which of the two windows is loaded depends on the path, so both names are tried and a
        // missing one is skipped.
        for (const char *name : {"frmROEdit", "frmROMaintenance"})
            if (Form *f = Forms::Find(name)) f->Unload();

        // T1 is still logged in from the print of B1, so no log-in is asked here; the program has
        // to check the technician against the table.
        p.open("B2");
        test::OtherProcess other(database.Path());
        ASSERT_EQ(other.Run("DELETE FROM Ze18Technician WHERE TechID = 'T1'"), SQLITE_OK);
        prompts.ExpectMsgBox("No Tech ID", "The Technician ID T1 has been deleted by another workstation.  Please log "
                                           "in again before you save.");
        p.print();
        prompts.Verify();
        EXPECT_EQ(status("B2").ToLong(), 0) << "still open";
        // The one row is B1's booking; B2 added none.
        EXPECT_EQ(LedgerRows(), 1);
        for (const char *name : {"frmROEdit", "frmROMaintenance"})
            if (Form *f = Forms::Find(name)) f->Unload();
    }
    // Taken out again so that the launchers do not reach into later tests.
    InstallWindowLaunchers(nullptr);
}

} // namespace
