// The quote editor: how the launcher opens it, which header opens in which mode, Save storing a
// quote and the conversion of a quote into an open repair order.
#include "QuoteFixture.h"

#include "repair_orders/list/frmROMaintenance.h"
#include "shell/ModLaunchers.h"

using namespace tb;
using namespace tb::forms;
using tb::test::Match;
using tb::test::ProcessEvents;

namespace {

using QuoteTest = test::QuoteFixture;

// Works the quote editor directly on the fixture's database: the tests store headers and lines,
// open the window, press its buttons or call its methods, then compare captions with stored rows.
// The stored status decides most outcomes: 1 is a quote, 0 an open repair order and 99 a printed
// bill. One ID can own several bills, and a quote is saved under bill 0. An expected message box
// has to be announced to prompts before the action that raises it. The first test shows that a
// second launch drops unsaved typing and writes no header.
TEST_F(QuoteTest, TheLauncherOpensAnEmptyQuoteAndReloadsItWhenPressedAgain)
{
    ShowQuoteEdit();
    ProcessEvents();
    auto *q = static_cast<frmQuote *>(Forms::Find(QStringLiteral("frmQuote")));
    ASSERT_NE(q, nullptr);
    EXPECT_TRUE(q->Shown());
    EXPECT_EQ(q->Caption(), "Quote");
    EXPECT_EQ(q->lblCaption->Caption(), "Quote Add");
    EXPECT_EQ(q->lblStatus->Caption(), "New");
    EXPECT_EQ(q->Label1->Caption(), "Repair Order ID");
    EXPECT_TRUE(q->cmdConvertToRO->Visible());
    EXPECT_FALSE(q->lblNewLocation->Visible());
    EXPECT_FALSE(q->LblUseLocation->Visible());
    EXPECT_FALSE(q->KeepWindowOpen);

    q->txtItemID->SetText(QStringLiteral("Q100"));
    q->txtVIN->SetText(QStringLiteral("VIN-UNSAVED"));
    ShowQuoteEdit();
    ProcessEvents();
    // The window is looked up again after the second launch, so the checks do not depend on the
    // earlier pointer still being the current window.
    q = static_cast<frmQuote *>(Forms::Find(QStringLiteral("frmQuote")));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->WindowMode(), ROEditorBase::modeAdd);
    EXPECT_EQ(q->txtItemID->Text(), "");
    EXPECT_EQ(q->txtVIN->Text(), "");
    EXPECT_EQ(RowCount(QStringLiteral("Ze18ROHeader")), 0);
}

// Only a quote opens for editing; an open repair order is only shown.
TEST_F(QuoteTest, ModesFollowTheFoundHeader)
{
    // R1 has two printed bills, so that asking for its bill 0 has to choose between them. VIN57 in
    // the expected result shows that 57 was taken, not 56.
    AddHeader("R1", 56, 99, "VIN56");
    AddHeader("R1", 57, 99, "VIN57");
    AddLine(1, "R1", 57, "P1", 3);
    AddHeader("Q1", 0, 1, "VINQ");
    AddLine(2, "Q1", 0, "P2", 1);
    AddHeader("N1", 0, 0, "VINN");
    AddLine(3, "N1", 0, "P1", 2);
    // Each row gives the ID and bill to open, then what the window must show. R1 with bill 0 shows
    // how far seeding goes: the VIN is copied from bill 57, but the body hours, the order number
    // and the lines start empty.
    const struct {
        const char *id;
        int32_t bill;
        int mode;
        const char *caption, *status, *orderID, *vin, *bodyHrs;
        int lines;
    } cases[] = {
        {"Q1", 0, ROEditorBase::modeEdit, "Quote Edit", "Quote", "", "VINQ", "2.5", 1},
        {"N1", 0, ROEditorBase::modeDisplay, "Quote Display", "Open", "", "VINN", "2.5", 1},
        {"R1", 57, ROEditorBase::modeDisplay, "Quote Display", "Printed", "57", "VIN57", "2.5", 1},
        {"R1", 0, ROEditorBase::modeAdd, "Quote Add", "New", "", "VIN57", "", 0},   // seeded from the latest bill
        {"Z9", 0, ROEditorBase::modeAdd, "Quote Add", "New", "", "", "", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.id) + "/" + std::to_string(c.bill));
        OpenQuote(QString::fromLatin1(c.id), c.bill);
        EXPECT_EQ(quote->WindowMode(), c.mode);
        EXPECT_EQ(quote->lblCaption->Caption(), c.caption);
        EXPECT_EQ(quote->lblStatus->Caption(), c.status);
        EXPECT_EQ(quote->lblOrderID->Caption(), c.orderID);
        EXPECT_EQ(quote->txtItemID->Text(), c.id);
        EXPECT_EQ(quote->txtVIN->Text(), c.vin);
        EXPECT_EQ(quote->txtBodyHrs->Text(), c.bodyHrs);
        EXPECT_TRUE(quote->cmdConvertToRO->Visible());
        // The grid counts its heading row, hence the minus one.
        EXPECT_EQ(quote->grdData->Rows() - 1, c.lines);
    }
    // The four headers are the ones added above. The two cases that open in Add mode must not
    // leave a row behind before anything is saved.
    EXPECT_EQ(RowCount(QStringLiteral("Ze18ROHeader")), 4) << "opening writes nothing";
}

TEST_F(QuoteTest, AMissingBillIsToldAsAQuote)
{
    // Q7 is not stored, so the window opens in Add mode with that ID, which gives the failed
    // lookup something to leave untouched.
    OpenQuote(QStringLiteral("Q7"));
    prompts.ExpectMsgBox("Missing Item", "The Quote Q9 could not be found.");
    // Bill 5 matters: an unknown ID with bill 0 simply opens a new quote, as Z9 does above, while
    // a numbered bill that cannot be found is reported.
    quote->ShowItem(QStringLiteral("Q9"), 5);
    prompts.Verify();
    EXPECT_EQ(quote->txtItemID->Text(), "Q7");
    EXPECT_TRUE(log->Errors.join('\n').contains("The Quote Q9 could not be found."));
}

TEST_F(QuoteTest, SaveStoresAQuoteAndCloses)
{
    // R1 exists only as printed bill 57, so saving a quote under that ID has to add a bill 0
    // header beside it. The check after the loop makes sure that 57 kept its status.
    AddHeader("R1", 57, 99, "VIN57");
    const struct {
        const char *id;
    } cases[] = {{"Q100"}, {"R1"}};   // a new ID, and a printed-only one seeding a new quote
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        OpenQuote(QString::fromLatin1(c.id));
        quote->txtMake->SetText(QStringLiteral("Ford"));
        quote->cmdSave->Press();
        EXPECT_FALSE(quote->IsLoaded());
        EXPECT_EQ(StoredStatus(QString::fromLatin1(c.id)), 1);
    }
    EXPECT_EQ(StoredStatus("R1", 57), 99) << "the printed bill stays as it was";
}

TEST_F(QuoteTest, ConvertTurnsASavedQuoteIntoAnOpenRepairOrderInPlace)
{
    AddHeader("Q1", 0, 1, "VINQ");
    AddLine(1, "Q1", 0, "P1", 2);
    AddLine(2, "Q1", 0, "P2", 1);
    OpenQuote(QStringLiteral("Q1"));
    // Typed but not saved, so finding Focus in the header later shows that Convert stores the
    // window's fields as well as changing the status.
    quote->txtModel->SetText(QStringLiteral("Focus"));
    quote->cmdConvertToRO->Press();
    EXPECT_FALSE(quote->IsLoaded());
    EXPECT_EQ(StoredStatus("Q1"), 0);
    EXPECT_EQ(GetDBField("Ze18ROHeader", "ROID = ?", "CarModel", {"Q1"}).ToString(), "Focus");
    // The lines keep their products and quantities; only the header goes from status 1 to 0.
    EXPECT_EQ(StoredLines("Q1"), QStringList({"P1@ x 2", "P2@ x 1"}));

    // The same ID now opens for editing in the repair-order editor, whereas the quote window would
    // only display an order with status 0.
    Open(QStringLiteral("Q1"));
    EXPECT_EQ(editor->WindowMode(), ROEditorBase::modeEdit);
    EXPECT_EQ(editor->lblStatus->Caption(), "Open");
    EXPECT_EQ(editor->grdData->Rows() - 1, 2);
}

TEST_F(QuoteTest, ConvertKeepsARefusedOrEmptyQuoteOpen)
{
    // A100 is already an open repair order, so converting a new quote under that ID would collide
    // with it.
    AddHeader("A100", 0, 0);
    OpenQuote();
    quote->ROSelected(QStringLiteral("A100"), -1);
    prompts.ExpectMsgBox("Duplicate Information", "The Repair Order ID is a duplicate of an existing ID.");
    quote->cmdConvertToRO->Press();
    prompts.Verify();
    EXPECT_TRUE(quote->IsLoaded());
    EXPECT_EQ(quote->txtItemID->Text(), "A100");
    // The count stays at one after the refusal: the existing header is still there and no second
    // one was written.
    EXPECT_EQ(RowCount(QStringLiteral("Ze18ROHeader")), 1);

    // The second case has no ID and no lines. Convert leaves the window open and again adds no
    // header.
    OpenQuote();
    quote->cmdConvertToRO->Press();
    EXPECT_TRUE(quote->IsLoaded());
    EXPECT_EQ(RowCount(QStringLiteral("Ze18ROHeader")), 1);
}

// A quote line holds less than 1000; the repair order's line takes more.
TEST_F(QuoteTest, QuantitiesStayBelowOneThousand)
{
    AddHeader("Q1", 0, 1);
    // Change is added to the line's quantity, while a replace value other than 0 takes its place.
    // So 999 with change 1 would reach 1000 and is refused, leaving 999 stored; 5 with replace
    // 999.5 stores 999.5, and 5 with replace 1000 is refused and stays 5.
    const struct {
        float start, change, replace, stored;
        bool refused;
    } cases[] = {
        {999, 1, 0, 999, true},       // Plus 1 at 999
        {5, 0, 999.5f, 999.5f, false},
        {5, 0, 999.9999f, 999.9999f, false},
        {5, 0, 0.5f, 0.5f, false},
        {5, 0, 1000, 5, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + "+" + std::to_string(c.change) + "=" + std::to_string(c.replace));
        // Every case adds its line again under detail ID 1, so the previous one has to go first.
        // The header Q1 is kept.
        database.Db().Execute(QStringLiteral("DELETE FROM Ze18RODetail"));
        AddLine(1, "Q1", 0, "P1", c.start);
        OpenQuote(QStringLiteral("Q1"));
        const QString total = quote->lblTotalList->Caption();
        // UpdateQty acts on the selected grid row, so the line has to be selected before the call.
        quote->grdData->Select(1, ROEditorBase::colDetailID);
        if (c.refused)
            prompts.ExpectMsgBox("Error", "Quantity entered cannot exceed 999. Please enter a value between 1 - 999.");
        quote->UpdateQty(vb::Currency::FromDouble(c.change), vb::Currency::FromDouble(c.replace));
        prompts.Verify();
        EXPECT_FLOAT_EQ(GetDBField("Ze18RODetail", "RODetailID = ?", "Qty", {1}).ToSingle(), c.stored);
        if (c.refused) {
            // A refusal must leave the total on screen alone too, not just the stored quantity.
            EXPECT_EQ(quote->lblTotalList->Caption(), total);
            EXPECT_TRUE(log->Errors.join('\n').contains("cannot exceed 999"));
        }
    }

    database.Db().Execute(QStringLiteral("DELETE FROM Ze18RODetail"));
    AddHeader("A1", 0, 0);
    // Detail ID 1 is used once more, this time on an open order: 999 plus 1 is stored as 1000, the
    // very step the quote refused.
    AddLine(1, "A1", 0, "P1", 999);
    Open(QStringLiteral("A1"));
    editor->grdData->Select(1, ROEditorBase::colDetailID);
    editor->UpdateQty(1, 0);
    EXPECT_FLOAT_EQ(GetDBField("Ze18RODetail", "RODetailID = ?", "Qty", {1}).ToSingle(), 1000);
}

// SEARCH opens the list on quotes with the typed ID chosen; the row opened there comes back here.
TEST_F(QuoteTest, SearchOpensTheListOnQuotesAndTheChosenQuoteLoadsHere)
{
    // Q2 is deliberately not the first quote, so a list that merely selected its first row would
    // return Q1 and fail the test.
    AddHeader("Q1", 0, 1);
    AddHeader("Q2", 0, 1, "VINQ2");
    AddHeader("N1", 0, 0);
    OpenQuote();
    quote->txtItemID->SetText(QStringLiteral("Q2"));
    quote->cmdBrowseRO->Press();
    ProcessEvents();
    auto *list = static_cast<frmROMaintenance *>(Forms::Find(QStringLiteral("frmROMaintenance")));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    EXPECT_TRUE(list->OptQuote->Value());
    // CallingWindow tells the list where an opened row belongs. It is cleared again once the row
    // has been handed over, as checked below.
    EXPECT_EQ(list->CallingWindow, "Quote");

    // No row is selected here by the test, so Return acts on the one the list chose from the typed
    // ID.
    test::PressKey(list->grdData, Qt::Key_Return);
    ProcessEvents();
    EXPECT_EQ(quote->WindowMode(), ROEditorBase::modeEdit);
    EXPECT_EQ(quote->txtItemID->Text(), "Q2");
    EXPECT_EQ(quote->txtVIN->Text(), "VINQ2");
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(list->CallingWindow, "");
    // The chosen row must come back to the quote window without the repair-order editor being
    // opened.
    EXPECT_FALSE(Forms::Find(QStringLiteral("frmROEdit")));
}

// A quote prints as it stands, under bill 0 (or the bill shown), and is never closed.
TEST_F(QuoteTest, PrintSavesAndPrintsTheQuoteWithoutClosingIt)
{
    test::RecordingROPrinter printer;
    InstallDocumentPrinter(&printer);
    AddHeader("R1", 57, 99, "VIN57");
    // The order of the cases matters: the second one opens the quote that the first one saved. A
    // recorded call begins with the ID and the bill number, so Q100 has to be printed under bill 0
    // both times.
    const struct {
        const char *id;
        int32_t bill;
        const char *call;
        int32_t status;
    } cases[] = {
        {"Q100", 0, "Q100 0 001", 1},   // a new quote: saved first, stays a quote
        {"Q100", 0, "Q100 0 001", 1},   // printed again: the same document
        {"R1", 57, "R1 57 001", 99},    // a printed bill shown read-only
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.id) + "/" + std::to_string(c.bill));
        // Cleared for each case, so the comparison also proves that one press prints exactly once.
        printer.calls.clear();
        OpenQuote(QString::fromLatin1(c.id), c.bill);
        // Only the first case gets here; the second opens the stored quote for editing and the
        // third shows a printed bill.
        if (quote->WindowMode() == ROEditorBase::modeAdd) {
            quote->txtItemID->SetText(QString::fromLatin1(c.id));
            quote->AddProduct(QStringLiteral("P1"), QStringLiteral("P1"), false, false);
        }
        quote->cmdPrint->Press();
        EXPECT_FALSE(quote->IsLoaded());
        EXPECT_EQ(printer.calls, QStringList({QString::fromLatin1(c.call)}));
        EXPECT_EQ(StoredStatus(QString::fromLatin1(c.id), c.bill), c.status);
    }
    // P1 was on the printed quote, yet no ledger row appears and its stock is still 2.
    EXPECT_EQ(LedgerRows(), 0);
    EXPECT_EQ(OnHand("P1").ToDouble(), 2.0);
    // The printer is a local variable, so it has to be uninstalled before the test returns, or the
    // program would keep a pointer to a destroyed object.
    InstallDocumentPrinter(nullptr);
}

// As a user sees it (with TB_SHOT_DIR the pictures are saved): nothing overlaps, sticks out or
// is cut off, with the location labels hidden and Convert shown.
TEST_F(QuoteTest, TheWindowInAddAndDisplayMode)
{
    OpenQuote(QStringLiteral("Q100"));
    quote->txtVIN->SetText(QStringLiteral("1FTFW1E50JFA00001"));
    quote->txtYear->SetText(QStringLiteral("2018"));
    quote->txtMake->SetText(QStringLiteral("Ford"));
    quote->txtModel->SetText(QStringLiteral("F-150"));
    quote->txtInsuranceName->SetText(QStringLiteral("State Farm Mutual"));
    quote->txtBarcode->SetFocus();
    ProcessEvents();
    EXPECT_EQ(quote->WindowMode(), ROEditorBase::modeAdd);
    // The faults are joined into one string and compared with an empty one, so a failure prints
    // what is wrong with the layout and not just a count.
    EXPECT_EQ(test::LayoutFaults(quote).join("; ").toStdString(), "");
    test::Shot(quote, "quote-add");

    AddHeader("R1", 57, 99, "VIN57");
    AddLine(901, "R1", 57, "P1", 3);
    AddLine(902, "R1", 57, "P2", 1.5f);
    // Naming bill 57 opens the printed bill itself in Display mode; R1 without a bill number would
    // start a new quote.
    OpenQuote(QStringLiteral("R1"), 57);
    EXPECT_EQ(quote->WindowMode(), ROEditorBase::modeDisplay);
    EXPECT_EQ(test::LayoutFaults(quote).join("; ").toStdString(), "");
    test::Shot(quote, "quote-display");
}

} // namespace
