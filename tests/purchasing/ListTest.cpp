// The purchase-order list: its rows by status option, the windows it opens and gets back, delete,
// Order & Print, and Exit.
#include "ReceiveFixture.h"

#include "core/ModMain.h"
#include "core/zModCmdLine.h"
#include "platform/forms/Controls.h"
#include "platform/grid/FlexGrid.h"
#include "purchasing/frmPOAutoOrder.h"
#include "purchasing/frmPODisplay.h"
#include "purchasing/frmPOMaintenance.h"
#include "shell/ModLaunchers.h"
#include "winbase/WindowLaunching.h"

using namespace tb;
using namespace tb::forms;
using tb::test::Match;
using LCol = frmPOMaintenance::Column;

namespace {

// Drives the order list window against orders stored in the database, and checks which rows each
// status option shows, which window a row opens, and what delete, print and Exit leave behind.
// Each test runs with the shell launchers installed, since the list opens its editor, receiving
// and display windows itself. OpenList must come before Listed, Current or Pick, which all read
// the `list` pointer it sets. Tests store their orders before opening the list, or switch the
// status option afterwards to make it read again. Expected prompts are queued before the click
// that raises them.
class ListTest : public test::ReceiveTest {
protected:
    void SetUp() override
    {
        ReceiveTest::SetUp();
        InstallShellLaunchers();
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp, so the launchers are gone before the base fixture
        // takes down what they work with.
        InstallWindowLaunchers(nullptr);
        ReceiveTest::TearDown();
    }
    frmPOMaintenance *OpenList()
    {
        list = Forms::Get<frmPOMaintenance>();
        list->Show();
        // Handles the events Show leaves pending, so the tests meet a list that has settled.
        test::ProcessEvents();
        return list;
    }
    // Column col of every listed row.
    QStringList Listed(int col = LCol::colPOID) const
    {
        QStringList out;
        // Row 0 holds the captions, so reading starts at 1 and an empty list gives an empty
        // result.
        for (int r = 1; r < list->grdData->Rows(); ++r) out << list->grdData->TextMatrix(r, col);
        return out;
    }
    QString Current() const { return list->grdData->TextMatrix(list->grdData->Row(), LCol::colPOID); }
    void Pick(const QString &poid)
    {
        const int row = list->grdData->FindRow(poid, 1, LCol::colPOID);
        // A failed ASSERT leaves only this helper, not the calling test, which would go on with
        // whatever row was current before.
        ASSERT_GE(row, 1) << poid.toStdString();
        list->grdData->SetRow(row);
    }
    // Two Creation orders, one Open with a receipt, one Closed, one of a status without a name
    // whose vendor and technician are gone.
    void StoreShop()
    {
        // The numbers of a line are ordered, received, still to come, unit size and unit cost: 2 x
        // 12 x 1.25 makes the 30.00 the list shows for P9.
        StoreOrder("P9", 0, {{"P1", 2, 0, 2, 12, 1.25}}, 1);
        // Two lines, 3 x 4 and 1 x 1000, give 1,012.00, a total that also needs the thousands
        // separator.
        StoreOrder("P10", 0, {{"P3", 3, 0, 3, 1, 4}, {"P4", 1, 0, 1, 1, 1000}}, 2);
        StoreOrder("OPEN1", 10, {{"P2", 5, 2, 3}}, 4);
        StoreOrder("CLOSED1", 99, {{"P2", 1, 1, 0}}, 5);
        // An order without lines must still be listed, with a total of 0.00.
        StoreOrder("ODD", 5, {});
        // Both IDs now match no vendor or technician, so a lookup that demanded a match would drop
        // the order from the list.
        database.Db().Execute("UPDATE Ze18POHeader SET VendorID = 'NOPE', TechID = 'NOBODY' WHERE POID = 'ODD'");
    }

    frmPOMaintenance *list = nullptr;
};

TEST_F(ListTest, EachOptionListsItsStatusInIDOrder)
{
    StoreShop();
    OpenList();
    EXPECT_TRUE(list->optCreation->Value());
    // IDs sort as text, not as numbers: P10 comes before P9 because "1" sorts before "9".
    EXPECT_EQ(Listed(), (QStringList{"P10", "P9"}));
    EXPECT_EQ(Listed(LCol::colTotalCost), (QStringList{"1,012.00", "30.00"}));
    EXPECT_EQ(Listed(LCol::colVendor), (QStringList{"Acme Supply", "Acme Supply"}));
    EXPECT_EQ(Listed(LCol::colTech), (QStringList{"Tom", "Tom"}));
    EXPECT_EQ(Listed(LCol::colStatus), (QStringList{"Creation", "Creation"}));
    EXPECT_EQ(Current(), "P10");
    const struct {
        OptionButton *option;
        QStringList ids;
    } cases[] = {{list->optOpen, {"OPEN1"}},
                 {list->optClosed, {"CLOSED1"}},
                 {list->OptAll, {"CLOSED1", "ODD", "OPEN1", "P10", "P9"}},
                 {list->optCreation, {"P10", "P9"}}};
    // Creation is already chosen when the list opens, so it is tried last, when choosing it is a
    // real change.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.option->Name().toStdString());
        c.option->SetValue(true);
        EXPECT_EQ(Listed(), c.ids);
        // Choosing an option hands the focus back to the grid, so the keyboard works on the rows
        // at once.
        EXPECT_EQ(list->ActiveWidget(), list->grdData);
    }
    list->OptAll->SetValue(true);
    const int odd = list->grdData->FindRow("ODD", 1, LCol::colPOID);
    // Status 5 has no name and shows as blank, not as its number.
    EXPECT_EQ(list->grdData->TextMatrix(odd, LCol::colStatus), "");
    EXPECT_EQ(list->grdData->TextMatrix(odd, LCol::colTotalCost), "0.00");
    EXPECT_EQ(list->grdData->TextMatrix(odd, LCol::colVendor), "");
    EXPECT_EQ(list->grdData->TextMatrix(odd, LCol::colTech), "");
    EXPECT_FALSE(list->grdData->ColIsVisible(LCol::colStatusID));

    list->RefreshGrid("open1");
    EXPECT_EQ(Current(), "OPEN1") << "the highlight ignores letter case";
    // An ID that is not listed falls back to the first row, which under All is CLOSED1.
    list->RefreshGrid("GONE");
    EXPECT_EQ(Current(), "CLOSED1");
}

TEST_F(ListTest, CommandsOnAnEmptyListAskForARow)
{
    OpenList();
    const struct {
        CommandButton *button;
        const char *verb;
    } cases[] = {{list->cmdEdit, "edit"}, {list->cmdDelete, "delete"}, {list->mnuPrint, "print"}};
    for (const auto &c : cases) {
        // The verb completes the sentence, so each button must ask in its own words.
        prompts.ExpectMsgBox("Select Row", QString("Please first select the Purchase Order you want to ") + c.verb + ".");
        c.button->ClickByUser();
    }
    prompts.Verify();
    EXPECT_TRUE(printer.calls.isEmpty());
}

// Double click, Enter and Edit open the window of the order's status and hide the list until it
// closes; a save there brings the list back on that order, or on the first row when the order's
// new status is filtered out.
TEST_F(ListTest, EditOpensTheWindowOfTheStatus)
{
    StoreShop();
    OpenList();
    const struct {
        const char *how;
        // Each way acts on the row that is current when it is called, so the same three serve for
        // P9 under Creation and for OPEN1 under Open.
        std::function<void()> open;
    } ways[] = {{"double click", [this] { ClickCell(list->grdData, list->grdData->Row(), 0, true); }},
                {"Enter", [this] { test::PressKey(list->grdData, Qt::Key_Return); }},
                {"Edit", [this] { list->cmdEdit->ClickByUser(); }}};
    for (const auto &w : ways) {
        SCOPED_TRACE(w.how);
        // The previous round ended on Open, so Creation has to be chosen again before P9 can be
        // found.
        list->optCreation->SetValue(true);
        Pick("P9");
        w.open();
        test::ProcessEvents();
        auto *editor = Forms::Find("frmPOCreate");
        ASSERT_TRUE(editor);
        EXPECT_TRUE(editor->isVisible());
        // Find gives the window as a plain form; the cast relies on the name it was looked up by.
        EXPECT_EQ(static_cast<frmPOCreate *>(editor)->txtPOID->Text(), "P9");
        EXPECT_FALSE(list->isVisible());
        editor->Unload();
        EXPECT_TRUE(list->isVisible());

        // OPEN1 is the only open order and becomes current by itself, so no Pick is needed.
        list->optOpen->SetValue(true);
        w.open();
        test::ProcessEvents();
        rc = Forms::Instance<frmPOReceive>();
        ASSERT_TRUE(rc->IsLoaded());
        EXPECT_EQ(rc->lblPOID->Caption(), "OPEN1");
        // The scan box has the focus from the start, so receiving can begin without a click.
        EXPECT_EQ(rc->ActiveWidget(), rc->txtBarcode);
        EXPECT_FALSE(list->isVisible());
        rc->Unload();
        EXPECT_TRUE(list->isVisible());
    }

    // Saved in the editor: the list comes back on that order.
    list->optCreation->SetValue(true);
    Pick("P9");
    list->cmdEdit->ClickByUser();
    po = Forms::Instance<frmPOCreate>();
    test::Scan(po->txtBarcode, "B1");
    SaveWith(po->cmdSave);
    EXPECT_TRUE(list->isVisible());
    // P10 is the first row, so P9 being current shows that the list went back to the saved order
    // and did not just reload.
    EXPECT_EQ(Current(), "P9");

    // Received in full: closed and no longer listed under Open, so the first row is current.
    StoreOrder("OPEN2", 10, {{"P3", 1, 0, 1}}, 20);
    // OPEN2 was stored after the list was last read; changing the option reads the orders again
    // and brings it in.
    list->optOpen->SetValue(true);
    Pick("OPEN2");
    list->cmdEdit->ClickByUser();
    rc = Forms::Instance<frmPOReceive>();
    ASSERT_EQ(rc->lblPOID->Caption(), "OPEN2");
    // OPEN2 waits for a single piece, so receiving all of it completes the order and the window
    // closes without an Unload here.
    prompts.ExpectMsgBox("Receive All?", "", vb::vbYes, Match::Contains);
    test::Scan(rc->txtBarcode, "/BAL");
    test::ProcessEvents();
    EXPECT_FALSE(rc->IsLoaded());
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(Listed(), QStringList{"OPEN1"});
    EXPECT_EQ(Current(), "OPEN1");

    // A Closed order goes to the display, which hides the list until it closes.
    list->optClosed->SetValue(true);
    Pick("CLOSED1");
    list->cmdEdit->ClickByUser();
    auto *display = Forms::Instance<frmPODisplay>();
    ASSERT_TRUE(display->isVisible());
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(display->lblPOID->Caption(), "CLOSED1");
    display->Unload();
    EXPECT_TRUE(list->isVisible());
}

TEST_F(ListTest, NewAndInsertStartAnEmptyOrder)
{
    OpenList();
    for (const char *how : {"New", "Insert"}) {
        SCOPED_TRACE(how);
        if (QString(how) == "New") list->cmdAdd->ClickByUser();
        else test::PressKey(list->grdData, Qt::Key_Insert);
        test::ProcessEvents();
        po = Forms::Instance<frmPOCreate>();
        ASSERT_TRUE(po->IsLoaded());
        EXPECT_TRUE(po->isVisible());
        // The blank PO ID tells a new order from an edit of the row that was current.
        EXPECT_EQ(po->txtPOID->Text(), "");
        EXPECT_FALSE(list->isVisible());
        po->Unload();
        EXPECT_TRUE(list->isVisible());
    }
    list->cmdAutoOrder->ClickByUser();
    EXPECT_TRUE(list->isVisible()) << "automatic ordering opens beside the list";
    EXPECT_TRUE(Forms::Instance<frmPOAutoOrder>()->isVisible());
}

TEST_F(ListTest, DeleteRemovesOnlyAnOrderNeverOrdered)
{
    StoreShop();
    OpenList();
    const QString opened = "This Purchase Order has been opened and cannot be deleted.  If you don't want to receive "
                           "any more - edit the PO, save it, and indicate it should be closed.";
    // Each of these options lists one order, which is current at once. The refusal comes without
    // the delete question, so only one prompt is queued.
    for (OptionButton *option : {list->optOpen, list->optClosed}) {
        option->SetValue(true);
        prompts.ExpectMsgBox("PO Opened", opened);
        list->cmdDelete->ClickByUser();
    }
    list->optCreation->SetValue(true);
    Pick("P9");
    const QString question = "WARNING: Deleting a Purchase Order is not recommended.\r\n\r\nAre you sure you want to "
                             "delete Purchase Order \"P9\" ?";
    prompts.ExpectMsgBox("Delete Purchase Order?", question, vb::vbNo);
    list->cmdDelete->ClickByUser();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Ze18PODetail WHERE POID = 'P9'"), 1);

    prompts.ExpectMsgBox("Delete Purchase Order?", question, vb::vbYes);
    list->cmdDelete->ClickByUser();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Ze18POHeader WHERE POID = 'P9'"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Ze18PODetail WHERE POID = 'P9'"), 0);
    // Two lines of P10 and one each of OPEN1 and CLOSED1 remain; ODD never had any.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Ze18PODetail"), 4) << "the other orders keep their lines";
    EXPECT_TRUE(log->History.join('\n').contains("User has deleted Purchase Order P9"));
    EXPECT_EQ(Listed(), QStringList{"P10"});

    // Ordered by another workstation since the list was read: nothing is deleted.
    OtherWorkstation("UPDATE Ze18POHeader SET Status = 10 WHERE POID = 'P10'");
    // The list still shows P10 as Creation, so the question is asked; the refusal follows from the
    // stored status, looked at again after the Yes.
    prompts.ExpectMsgBox("Delete Purchase Order?", "", vb::vbYes, Match::Contains);
    prompts.ExpectMsgBox("PO Opened", opened);
    list->cmdDelete->ClickByUser();
    prompts.Verify();
    // Header and lines are both counted, since a refusal must not leave half an order.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Ze18PODetail WHERE POID = 'P10'"), 2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Ze18POHeader WHERE POID = 'P10'"), 1);
}

// Lines saved to the order by another workstation after the list was read: the order is not the
// one the user agreed to delete; nothing goes and the list shows it as it now stands.
TEST_F(ListTest, DeleteOfAnOrderFilledElsewhereSinceTheListWasReadDeletesNothing)
{
    StoreShop();
    OpenList();
    Pick("P9");
    // Adds 2 x 4 = 8 to the order's 30, which is why the refreshed row reads 38.00 further down.
    OtherWorkstation("INSERT INTO Ze18PODetail (PODetailID, POID, ProductID, QtyOrdered, ProductCost) "
                     "VALUES (90, 'P9', 'P3', 2, 4)");
    prompts.ExpectMsgBox("Delete Purchase Order?", "", vb::vbYes, Match::Contains);
    prompts.ExpectMsgBox("Purchase Order Changed",
                         "Unable to delete Purchase Order P9 - it has been changed by another workstation since you "
                         "opened it.  It is shown again as it now stands.");
    list->cmdDelete->ClickByUser();
    prompts.Verify();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Ze18PODetail WHERE POID = 'P9'"), 2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Ze18POHeader WHERE POID = 'P9'"), 1);
    EXPECT_EQ(Current(), "P9");
    EXPECT_EQ(list->grdData->TextMatrix(list->grdData->Row(), LCol::colTotalCost), "38.00");
    EXPECT_FALSE(log->History.join('\n').contains("User has deleted"));
}

TEST_F(ListTest, OrderAndPrint)
{
    StoreShop();
    OpenList();
    Pick("P9");
    list->mnuPrint->ClickByUser();
    EXPECT_EQ(Value("SELECT Status FROM Ze18POHeader WHERE POID = 'P9'").ToLong(), 10);
    // The text gives the product, then received and still to come: ordering leaves all 2
    // outstanding.
    EXPECT_EQ(StoredLines("P9"), QStringList{"P1 0/2"});
    EXPECT_FALSE(Value("SELECT DatePrinted FROM Ze18POHeader WHERE POID = 'P9'").IsNull());
    EXPECT_EQ(printer.calls, QStringList{"P9 0 0"});
    EXPECT_EQ(Listed(), QStringList{"P10"}) << "ordered, it leaves the Creation list";
    EXPECT_EQ(Current(), "P10");

    // Open and Closed orders are printed again as they stand.
    for (OptionButton *option : {list->optOpen, list->optClosed}) {
        SCOPED_TRACE(option->Name().toStdString());
        option->SetValue(true);
        const QString poid = Current();
        // Lines and status are read before printing, so that the comparison afterwards shows a
        // reprint changes neither.
        const QStringList lines = StoredLines(poid);
        const int status = Value("SELECT Status FROM Ze18POHeader WHERE POID = ?", {poid}).ToLong();
        // Drops the calls of earlier prints, so each pass sees only its own.
        printer.calls.clear();
        list->mnuPrint->ClickByUser();
        EXPECT_EQ(printer.calls, QStringList{poid + " 0 0"});
        EXPECT_EQ(StoredLines(poid), lines);
        EXPECT_EQ(Value("SELECT Status FROM Ze18POHeader WHERE POID = ?", {poid}).ToLong(), status);
        EXPECT_EQ(Current(), poid);
    }
    EXPECT_EQ(StoredLines("CLOSED1"), QStringList{"P2 1/0"}) << "the receipts of a closed order stay";
}

TEST_F(ListTest, ExitEndsASingleTaskRun)
{
    OpenList();
    const bool saved = blnCmdShutdown;
    // This global marks a run started for a single task. It is put back right after the key press,
    // so neither the second Escape nor later tests see it.
    blnCmdShutdown = true;
    test::PressKey(list->grdData, Qt::Key_Escape);
    blnCmdShutdown = saved;
    // The fixture only counts the request to end the program, so the list is still there for the
    // second Escape, which closes it without another request.
    EXPECT_EQ(database.Services().terminated, 1);
    test::PressKey(list->grdData, Qt::Key_Escape);
    EXPECT_FALSE(list->IsLoaded());
    EXPECT_EQ(database.Services().terminated, 1);
}

} // namespace
