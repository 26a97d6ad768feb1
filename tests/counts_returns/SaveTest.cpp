// What a save books: one ledger row per line through the ledger, all lines or none, then the
// document from the still-filled window, and the window closed.
#include "CountsFixture.h"

#include "core/ModMain.h"
#include "counts_returns/frmPhysical.h"
#include "counts_returns/frmReturnToInventory.h"
#include "counts_returns/frmReturnToVendor.h"
#include "platform/forms/Controls.h"
#include "shell/ModLaunchers.h"
#include "shell/frmTechLogin.h"
#include "support/OtherProcess.h"
#include "support/ShopTechnician.h"
#include "winbase/WindowLaunching.h"

#include <functional>

using namespace tb;
using namespace tb::forms;

namespace {

// The tests fill a list window through Open and ScanCode, save it, and compare what the window,
// the database and the recording printer hold afterwards. OnHand and Ledger read the result back
// from the tables, so a check covers what was stored and not what the window shows. Prompts and
// modal dialogs are scripted: the expectation has to be queued before the click that raises it.
// The database lasts for a whole test, so the tests that loop over cases clear the ledger at the
// start of each round.
class SaveTest : public test::CountsTest {};

TEST_F(SaveTest, ACountReplacesTheOnHandQuantity)
{
    // The ledger text follows the fixture's order of type, old->new, adjustment, vendor,
    // technician and comment. A count has no vendor, which leaves the two spaces before T1.
    // Counting 12 against 15 on hand gives 15->12 and an adjustment of -3. The digits after "/C"
    // are also compared with the recorded document line, so they must be written as the grid shows
    // them.
    struct Case {
        const char *qty;
        double onHand;
        const char *ledger;
    } cases[] = {
        {"/C12", 12, "4 15->12 -3  T1 [shelf]"},
        {"/C0", 0, "4 15->0 -15  T1 [shelf]"},
        {"/C2.5", 2.5, "4 15->2.5 -12.5  T1 [shelf]"},
        // Counted to the hundredth beyond seven digits: booked as counted, not as 1234567.
        {"/C1234567.25", 1234567.25, "4 15->1234567.25 1234552.25  T1 [shelf]"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.qty);
        database.Db().Execute("UPDATE Ze18Product SET OnHandQty = 15 WHERE ProductID = 'P1'");
        database.Db().Execute("DELETE FROM Ze18Adjustment");
        // The recorder lives as long as the test and its whole list is compared below, so an
        // earlier round's call would fail this one.
        documents.calls.clear();
        auto *w = Open<frmPhysical>();
        w->txtComment->SetText("shelf");
        ScanCode("111");
        // The quantity code acts on the line just scanned, so P1 goes from 1 to the case's
        // quantity.
        ScanCode(c.qty);
        w->cmdSave->ClickByUser();
        EXPECT_EQ(OnHand("P1"), c.onHand);
        EXPECT_EQ(Ledger("P1"), QStringList{c.ledger});
        // The document was made while the lines were still there; then the window closed.
        EXPECT_EQ(documents.calls, QStringList{QString("PrintPhysical(1, 0): P1 x ") + (c.qty + 2)});
        EXPECT_FALSE(w->IsLoaded());
    }
}

TEST_F(SaveTest, AReturnToVendorTakesOrderUnitsOutOfStock)
{
    auto *w = Open<frmReturnToVendor>();
    w->txtVendorID->SetFocus();
    test::TypeText(w->txtVendorID, "acme");
    test::PressKey(w->txtVendorID, Qt::Key_Return);
    test::ProcessEvents();
    ScanCode("333");
    // P3 holds 12 units per order unit, so 3 order units take 36 from stock: 40 - 36 = 4.
    ScanCode("/C3");
    ScanCode("444");
    ScanCode("/C3");
    w->txtComment->SetText("damaged");
    // This code, scanned into the barcode box, saves the list without a click on the Save button.
    ScanCode("/BSA");
    EXPECT_EQ(OnHand("P3"), 4);
    EXPECT_EQ(Ledger("P3"), QStringList{"6 40->4 -36 ACME T1 [damaged]"});
    EXPECT_EQ(OnHand("P4"), 37);   // no units per order unit: one each
    EXPECT_EQ(Ledger("P4"), QStringList{"6 40->37 -3 ACME T1 [damaged]"});
    // The document lists order units as scanned, 3 of P3, while the ledger books the 36 single
    // units.
    EXPECT_EQ(documents.calls, QStringList{"PrintReturnToVendor(1, 0): P3 x 3, P4 x 3"});
    EXPECT_FALSE(w->IsLoaded());
}

TEST_F(SaveTest, AReturnToInventoryAddsToStockWithTheReferenceInTheComment)
{
    // The reference is put before the comment behind a fixed label, and the space after it stays
    // even when the comment is empty. Without a reference the label is left out. The last case
    // loses its outer spaces, the # and the apostrophe, leaving R1234.
    struct Case {
        const char *reference, *comment, *ledger;
    } cases[] = {
        {"R1234", "Extra stock", "4 5->7 2  T1 [Ref Invoice #: R1234 Extra stock]"},
        {"R1234", "", "4 5->7 2  T1 [Ref Invoice #: R1234 ]"},
        {"", "Extra stock", "4 5->7 2  T1 [Extra stock]"},
        {" R#12'34 ", "", "4 5->7 2  T1 [Ref Invoice #: R1234 ]"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reference + std::string("/") + c.comment);
        database.Db().Execute("UPDATE Ze18Product SET OnHandQty = 5 WHERE ProductID = 'P2'");
        database.Db().Execute("DELETE FROM Ze18Adjustment");
        auto *w = Open<frmReturnToInventory>();
        ScanCode("222");
        // The second scan of the same code raises the line to 2, so one ledger row takes the stock
        // from 5 to 7.
        ScanCode("222");
        w->txtROID->SetText(c.reference);
        w->txtComment->SetText(c.comment);
        w->cmdSave->ClickByUser();
        EXPECT_EQ(OnHand("P2"), 7);
        EXPECT_EQ(Ledger("P2"), QStringList{c.ledger});
        EXPECT_FALSE(w->IsLoaded());
    }
}

TEST_F(SaveTest, ALineTheLedgerRefusesBooksNothingAndKeepsTheList)
{
    auto *w = Open<frmPhysical>();
    ScanCode("111");
    ScanCode("222");
    // P2 vanishes after its line is in the list, so the refusal comes at the save. P1 stands
    // before it, and its unchanged stock and empty ledger below show that no part of the list was
    // booked.
    database.Db().Execute("DELETE FROM Ze18Product WHERE ProductID = 'P2'");
    prompts.ExpectMsgBox("Error", "Unable to save Physical Count information - ", vb::vbOK, test::Match::Contains);
    w->cmdSave->ClickByUser();
    ASSERT_EQ(prompts.History().size(), 1u);
    EXPECT_TRUE(prompts.History()[0].text.contains("P2")) << prompts.History()[0].text.toStdString();
    EXPECT_EQ(OnHand("P1"), 15);
    EXPECT_TRUE(Ledger("P1").isEmpty());
    EXPECT_TRUE(documents.calls.isEmpty());
    ASSERT_TRUE(w->IsLoaded());
    EXPECT_EQ(Lines(), QStringList({"P1 x 1", "P2 x 1"}));
    EXPECT_EQ(w->grdData->Row(), 2);   // the failing line is current

    prompts.ExpectMsgBox("Delete Product?", "Do you want to delete product \"P2\" - \"Filler\" from the list?", vb::vbYes);
    // Delete works on the current line, which the failed save left on P2. The next save then has
    // P1 alone, counted once: 15->1, an adjustment of -14.
    w->cmdDelete->ClickByUser();
    w->cmdSave->ClickByUser();
    EXPECT_EQ(OnHand("P1"), 1);
    EXPECT_EQ(Ledger("P1"), QStringList{"4 15->1 -14  T1 []"});
}

TEST_F(SaveTest, TheReturnToVendorNeedsAVendor)
{
    auto *w = Open<frmReturnToVendor>();
    ScanCode("111");
    prompts.ExpectMsgBox("Invalid Information", "The Vendor ID is missing or is too long (max 25 characters).");
    w->cmdSave->ClickByUser();
    // The refusal leads the user to the box to fill in, and the scanned line is kept for the next
    // try.
    EXPECT_EQ(w->ActiveControl(), static_cast<Control *>(w->txtVendorID));
    EXPECT_TRUE(Ledger("P1").isEmpty());
    EXPECT_EQ(Lines(), QStringList{"P1 x 1"});
}

TEST_F(SaveTest, AnEmptyReturnListSendsTheFocusToTheHeaderBox)
{
    auto *rtv = Open<frmReturnToVendor>();
    // With a vendor filled in, the empty list is what remains to refuse.
    rtv->txtVendorID->SetText("ACME");
    prompts.ExpectMsgBox("Missing Information", "There are no products in the list to process.");
    rtv->cmdSave->ClickByUser();
    EXPECT_EQ(rtv->ActiveControl(), static_cast<Control *>(rtv->txtVendorID));
    rtv->Unload();

    // The reference box is left blank here, and the message is still the one about the empty list.
    auto *rti = Open<frmReturnToInventory>();
    prompts.ExpectMsgBox("Missing Information", "There are no products in the list to process.");
    rti->cmdSave->ClickByUser();
    EXPECT_EQ(rti->ActiveControl(), static_cast<Control *>(rti->txtROID));
}

// The list stayed open while the main menu logged the technician out: Save asks for the log-in
// again before it books, and the ledger rows carry the technician; given up, nothing is booked and
// the list stays. A technician deleted at another workstation meanwhile books nothing.
TEST_F(SaveTest, EveryListBooksOnlyWithALoggedInTechnicianThatStillExists)
{
    InstallShellLaunchers();
    const struct {
        const char *name;
        const char *product, *barcode;
        // Each window is opened by its own function because the return to vendor needs its vendor
        // entered before a save can book.
        std::function<ScanListWindow *()> open;
    } cases[] = {
        {"physical count", "P1", "111", [this] { return Open<frmPhysical>(); }},
        {"return to inventory", "P2", "222", [this] { return Open<frmReturnToInventory>(); }},
        {"return to vendor", "P3", "333",
         [this] {
             auto *w = Open<frmReturnToVendor>();
             w->txtVendorID->SetFocus();
             test::TypeText(w->txtVendorID, "acme");
             test::PressKey(w->txtVendorID, Qt::Key_Return);
             test::ProcessEvents();
             return w;
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        database.Db().Execute("DELETE FROM Ze18Adjustment");
        // The end of each round deletes T1 from the database, so the next round has to put the
        // technician back before logging in.
        test::OnlyTechnicianTom();
        strCurrentTechID = "T1";
        ScanListWindow *w = c.open();
        ScanCode(c.barcode);
        // The log-out comes after the scan, so the window already holds a line when Save finds no
        // technician.
        ClearTechLogin();
        modals.Expect("frmTechLogin", [](Form *f) { static_cast<frmTechLogin *>(f)->cmdCancel->ClickByUser(); });
        w->cmdSave->ClickByUser();
        modals.Verify();
        EXPECT_TRUE(Ledger(c.product).isEmpty()) << "no log-in, no booking";
        ASSERT_TRUE(w->IsLoaded());

        // The same window is saved again, this time with a log-in. The ID is scanned in lower
        // case, and the ledger row must still carry T1.
        modals.Expect("frmTechLogin", [](Form *f) { test::Scan(static_cast<frmTechLogin *>(f)->txtTechIDLogin, "t1"); });
        w->cmdSave->ClickByUser();
        modals.Verify();
        ASSERT_EQ(Ledger(c.product).size(), 1);
        EXPECT_TRUE(Ledger(c.product).front().contains(" T1 ")) << Ledger(c.product).front().toStdString();
        EXPECT_FALSE(w->IsLoaded());

        // T1 is still logged in from the save before, so this save meets a technician who is known
        // to the program but gone from the table.
        w = c.open();
        ScanCode(c.barcode);
        // The delete runs in another process on the same database file, as it would from a second
        // workstation.
        test::OtherProcess other(database.Path());
        ASSERT_EQ(other.Run("DELETE FROM Ze18Technician WHERE TechID = 'T1'"), SQLITE_OK);
        prompts.ExpectMsgBox("No Tech ID", "The Technician ID T1 has been deleted by another workstation.  Please log "
                                           "in again before you save.");
        w->cmdSave->ClickByUser();
        prompts.Verify();
        // The one row is from the earlier save; a second would mean the refused list was booked.
        EXPECT_EQ(Ledger(c.product).size(), 1);
        EXPECT_TRUE(w->IsLoaded());
        w->Unload();
    }
    // Takes out the launchers installed at the start, so that they do not carry over into later
    // tests.
    InstallWindowLaunchers(nullptr);
}

} // namespace
