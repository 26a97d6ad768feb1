// The quote editor's lines and scans: quantities as currency values below 1000, the changed row set
// in place, the quote's words in its questions, the pickers answering the quote, and the codes that
// press its Exit button.
#include "QuoteFixture.h"

#include "core/zModLog.h"
#include "dialogs/frmSelectItem.h"
#include "platform/vb/VbStrings.h"
#include "repair_orders/editor/frmROProductQty.h"
#include <QTest>

using namespace tb;
using namespace tb::forms;
using tb::test::ProcessEvents;

namespace {

const char kCapMessage[] = "Quantity entered cannot exceed 999. Please enter a value between 1 - 999.";

class QuoteLinesTest : public test::QuoteFixture {
protected:
    // One line P1 (list 4) of the given quantity on quote Q1, selected, the scan box focused.
    void OneLine(float qty)
    {
        database.Db().Execute(QStringLiteral("DELETE FROM Ze18RODetail"));
        database.Db().Execute(QStringLiteral("DELETE FROM Ze18ROHeader"));
        AddHeader("Q1", 0, 1);
        AddLine(1, "Q1", 0, "P1", qty);
        OpenQuote(QStringLiteral("Q1"));
        quote->grdData->Select(1, ROEditorBase::colDetailID);
        quote->txtBarcode->SetFocus();
        ProcessEvents();
    }
};

TEST_F(QuoteLinesTest, QuantitiesFromCodesAndButtonsAreCurrencyValuesBelowOneThousand)
{
    const struct {
        float start;
        const char *action;   // a scan code, or "plus" / "minus" for the buttons
        const char *row;      // the grid row afterwards; "" when the line is gone
        const char *total;
        double stored;        // 0 when the line is gone
        bool refused;
    } cases[] = {
        {5, "/C/999.5", "P1 x 999.5 = 3,998.00", "3,998.00", 999.5, false},
        {5, "/C/0.5", "P1 x 0.5 = 2.00", "2.00", 0.5, false},
        {5, "/C/0.3333", "P1 x 0.33 = 1.32", "1.32", 0.33, false},   // the code rounds to two places
        {5, "/C+2.5", "P1 x 7.5 = 30.00", "30.00", 7.5, false},
        {5, "/C-1.25", "P1 x 3.75 = 15.00", "15.00", 3.75, false},
        {998.5f, "/C+1", "P1 x 999.5 = 3,998.00", "3,998.00", 999.5, false},
        {5, "/C/1000", "P1 x 5 = 20.00", "20.00", 5, true},
        {5, "/C/1001", "P1 x 5 = 20.00", "20.00", 5, true},
        {999, "plus", "P1 x 999 = 3,996.00", "3,996.00", 999, true},
        {998, "plus", "P1 x 999 = 3,996.00", "3,996.00", 999, false},
        {1, "minus", "", "0.00", 0, false},   // removed without a question
        {5, "/C-5", "", "0.00", 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " " + c.action);
        OneLine(c.start);
        const int errorsBefore = log->Errors.size();
        if (c.refused) prompts.ExpectMsgBox("Error", kCapMessage);
        if (QLatin1String(c.action) == QLatin1String("plus")) quote->cmdQtyPlus->Press();
        else if (QLatin1String(c.action) == QLatin1String("minus")) quote->cmdQtyMinus->Press();
        else ScanQuote(QString::fromLatin1(c.action));
        ProcessEvents();
        prompts.Verify();
        EXPECT_EQ(QuoteRows(), *c.row ? QStringList{QString::fromLatin1(c.row)} : QStringList());
        const vb::Variant stored = GetDBField("Ze18RODetail", "RODetailID = ?", "Qty", {1});
        if (c.stored == 0) {
            EXPECT_TRUE(stored.IsEmpty()) << "the line is deleted";
        } else {
            EXPECT_FLOAT_EQ(stored.ToSingle(), static_cast<float>(c.stored));
        }
        EXPECT_EQ(quote->lblTotalList->Caption(), c.total);
        EXPECT_EQ(log->Errors.size() > errorsBefore, c.refused);
        if (c.refused) {
            EXPECT_TRUE(log->Errors.last().contains(kCapMessage));
        }
        quote->Unload();
        // The log counts an error that comes again within a minute instead of writing it: each
        // refused case must write its own line, so the last case's line is let go here.
        FlushRepeatedLogLines();
    }
}

// The line dialog's Single becomes a currency value rounded to four places: the dialog's 2.33
// is stored and shown as 2.33, not as the Single's 2.3299999.
TEST_F(QuoteLinesTest, TheDialogsQuantityIsRoundedToFourPlaces)
{
    OneLine(1);
    modals.Expect("frmROProductQty", [](Form *f) {
        auto *d = static_cast<frmROProductQty *>(f);
        test::TypeText(d->txtQty, QStringLiteral("2.33336"));
        test::PressKey(d->txtQty, Qt::Key_Return);
    });
    quote->EditRODetail();
    modals.Verify();
    EXPECT_EQ(QuoteRows(), QStringList{"P1 x 2.33 = 9.32"});
    EXPECT_FLOAT_EQ(GetDBField("Ze18RODetail", "RODetailID = ?", "Qty", {1}).ToSingle(), 2.33f);
}

// Only the changed row and the total change: a row changed meanwhile on another workstation keeps
// the text it had, and the changed row's On Hand colour follows its new quantity.
TEST_F(QuoteLinesTest, AQuantityChangeSetsOnlyItsRowInPlace)
{
    AddHeader("Q1", 0, 1);
    AddLine(1, "Q1", 0, "P1", 1);   // 2 on hand
    AddLine(2, "Q1", 0, "P2", 1);
    OpenQuote(QStringLiteral("Q1"));
    ASSERT_EQ(QuoteRows(), QStringList({"P1 x 1 = 4.00", "P2 x 1 = 4.00"}));
    database.Db().Execute(QStringLiteral("UPDATE Ze18RODetail SET Qty = 7 WHERE RODetailID = 2.00"));
    grid::FlexGrid *g = quote->grdData;
    const long red = forms::ToVbColor(QColor(255, 128, 128));
    g->Select(1, ROEditorBase::colDetailID);
    quote->txtBarcode->SetFocus();

    ScanQuote(QStringLiteral("/C/3"));
    EXPECT_EQ(QuoteRows(), QStringList({"P1 x 3 = 12.00", "P2 x 1 = 4.00"}));
    EXPECT_EQ(quote->lblTotalList->Caption(), "16.00");
    EXPECT_EQ(g->Row(), 1) << "the changed row stays selected";
    EXPECT_EQ(g->Cell(grid::flexcpBackColor, 1, ROEditorBase::colOnHand).ToLong(), red) << "3 wanted, 2 on hand";
    ScanQuote(QStringLiteral("/C/2"));
    EXPECT_NE(g->Cell(grid::flexcpBackColor, 1, ROEditorBase::colOnHand).ToLong(), red);
    EXPECT_EQ(QuoteRows(), QStringList({"P1 x 2 = 8.00", "P2 x 1 = 4.00"}));

    // The repair-order editor reloads its grid on the same change.
    AddHeader("A1", 0, 0);
    AddLine(3, "A1", 0, "P1", 1);
    AddLine(4, "A1", 0, "P2", 1);
    Open(QStringLiteral("A1"));
    database.Db().Execute(QStringLiteral("UPDATE Ze18RODetail SET Qty = 7 WHERE RODetailID = 4.00"));
    editor->grdData->Select(1, ROEditorBase::colDetailID);
    editor->cmdQtyPlus->Press();
    EXPECT_EQ(GridLines(), QStringList({"P1@ x 2", "P2@ x 7"}));
}

TEST_F(QuoteLinesTest, DeleteAsksInTheQuotesWords)
{
    AddHeader("Q1", 0, 1);
    AddLine(1, "Q1", 0, "P1", 3);
    database.Db().Execute(QStringLiteral("UPDATE Ze18RODetail SET ProductName = 'Primer'"));
    OpenQuote(QStringLiteral("Q1"));
    quote->grdData->Select(1, ROEditorBase::colDetailID);
    prompts.ExpectMsgBox("Delete Quote?", "Do you want to delete product \"P1\" - \"Primer\" from this Quote?", vb::vbNo);
    quote->cmdDelete->Press();
    prompts.ExpectMsgBox("Delete Quote?", "Do you want to delete product \"P1\" - \"Primer\" from this Quote?", vb::vbYes);
    quote->cmdDelete->Press();
    prompts.Verify();
    EXPECT_EQ(QuoteRows(), QStringList());
    EXPECT_EQ(RowCount(QStringLiteral("Ze18RODetail")), 0);
}

// The product picker hands its choice to the quote; Alt+Down in the ID box opens the bill picker,
// whose choice, Add New and Exit come back here.
TEST_F(QuoteLinesTest, ThePickersAnswerTheQuote)
{
    AddHeader("Q1", 0, 1);
    OpenQuote(QStringLiteral("Q1"));
    quote->cmdAdd->Press();
    ProcessEvents();
    auto *picker = static_cast<frmSelectItem *>(Forms::Find(QStringLiteral("frmSelectItem")));
    ASSERT_TRUE(picker && picker->Shown());
    EXPECT_EQ(picker->CallingWindow(), "frmquoteproduct");
    picker->grdData->SetRow(picker->grdData->FindRow(QStringLiteral("P2"), 1, 0));
    picker->cmdSave->Press();
    ProcessEvents();
    EXPECT_EQ(StoredLines("Q1"), QStringList({"P2@ x 1"}));
    quote->cmdAdd->Press();
    picker = static_cast<frmSelectItem *>(Forms::Find(QStringLiteral("frmSelectItem")));
    ASSERT_TRUE(picker);
    picker->cmdCancel->Press();
    ProcessEvents();
    EXPECT_EQ(StoredLines("Q1"), QStringList({"P2@ x 1"})) << "Exit adds nothing";

    AddHeader("R1", 57, 99, "VIN57");
    AddHeader("Q2", 0, 1, "VINQ2");
    const struct {
        const char *row;      // ID and bill of the row chosen; "" for none
        const char *button;
        int mode;
        const char *id, *orderID;
    } cases[] = {
        {"R1 57", "cmdSave", ROEditorBase::modeDisplay, "R1", "57"},   // opened under its own number
        {"Q2 0", "cmdSave", ROEditorBase::modeEdit, "Q2", ""},
        {"", "cmdAdd", ROEditorBase::modeAdd, "N9", ""},               // the typed ID as a new quote
        {"", "cmdCancel", ROEditorBase::modeEdit, "Q1", ""},           // the ID shown put back
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.row) + " " + c.button);
        OpenQuote(QStringLiteral("Q1"));
        // The typed ID narrows the picker's list.
        if (*c.row) quote->txtItemID->SetText(QString::fromLatin1(c.row).section(' ', 0, 0));
        if (QLatin1String(c.button) == QLatin1String("cmdAdd")) quote->txtItemID->SetText(QStringLiteral("N9"));
        quote->txtItemID->SetFocus();
        ProcessEvents();
        QTest::keyClick(quote->txtItemID, Qt::Key_Down, Qt::AltModifier);
        ProcessEvents();
        picker = static_cast<frmSelectItem *>(Forms::Find(QStringLiteral("frmSelectItem")));
        ASSERT_TRUE(picker && picker->Shown());
        EXPECT_EQ(picker->CallingWindow(), "frmquotero");
        picker->OptAll->SetValue(true);
        int row = 0;
        for (int r = 1; *c.row && r < picker->grdData->Rows(); ++r)
            if (picker->grdData->TextMatrix(r, 0) + ' ' + picker->grdData->TextMatrix(r, 1) == QLatin1String(c.row)) row = r;
        if (*c.row) {
            QStringList shown;
            for (int r = 0; r < picker->grdData->Rows(); ++r)
                shown << picker->grdData->TextMatrix(r, 0) + '|' + picker->grdData->TextMatrix(r, 1);
            ASSERT_GT(row, 0) << shown.join(", ").toStdString();
        }
        picker->grdData->SetRow(row);
        picker->Find<CommandButton>(QString::fromLatin1(c.button))->Press();
        ProcessEvents();
        EXPECT_FALSE(picker->IsLoaded());
        EXPECT_EQ(quote->WindowMode(), c.mode);
        EXPECT_EQ(quote->txtItemID->Text(), c.id);
        EXPECT_EQ(quote->ROID(), c.id);
        EXPECT_EQ(quote->lblOrderID->Caption(), c.orderID);
        quote->Unload();
    }
}

// "/BEX" presses Exit: an ID is validated and saved before the window closes; a refused one keeps
// it open. Display mode closes without a word.
TEST_F(QuoteLinesTest, TheExitCodeSavesAValidQuoteAndKeepsARefusedOneOpen)
{
    OpenQuote();
    quote->ROSelected(QStringLiteral("Q5"), -1);
    quote->txtMake->SetText(QStringLiteral("Audi"));
    ScanQuote(QStringLiteral("/BEX"));
    EXPECT_FALSE(quote->IsLoaded());
    EXPECT_EQ(StoredStatus("Q5"), 1);
    EXPECT_EQ(GetDBField("Ze18ROHeader", "ROID = ?", "CarMake", {"Q5"}).ToString(), "Audi");

    AddHeader("A100", 0, 0);
    OpenQuote();
    quote->ROSelected(QStringLiteral("A100"), -1);
    prompts.ExpectMsgBox("Duplicate Information", "The Repair Order ID is a duplicate of an existing ID.");
    ScanQuote(QStringLiteral("/BEX"));
    prompts.Verify();
    EXPECT_TRUE(quote->IsLoaded());
    EXPECT_EQ(quote->txtItemID->Text(), "A100");

    AddHeader("R1", 57, 99);
    OpenQuote(QStringLiteral("R1"), 57);
    ASSERT_EQ(quote->WindowMode(), ROEditorBase::modeDisplay);
    const size_t asked = prompts.History().size();
    quote->cmdCancel->Press();
    EXPECT_FALSE(quote->IsLoaded());
    EXPECT_EQ(prompts.History().size(), asked) << "closed without a word";
    EXPECT_EQ(RowCount(QStringLiteral("Ze18ROHeader")), 3);
}

} // namespace

// A bill longer than the grid shows: a repeat scan of the line at the bottom raises it and keeps it
// in view, in the repair-order editor (which reloads its lines) as in the quote editor.
TEST_F(QuoteLinesTest, ARepeatScanKeepsTheRaisedBottomLineInView)
{
    for (int i = 101; i <= 120; ++i)
        database.Db().Execute(QStringLiteral("INSERT INTO Ze18Product (ProductID, ProductName, Barcode, Status, OnHandQty, "
                                             "Billable, Cost, ListCost) VALUES (?, ?, ?, 0, 50, ?, 1, 2)"),
                              {QString::number(i), QStringLiteral("Part %1").arg(i), QStringLiteral("N%1").arg(i), true});
    for (const bool isQuote : {false, true}) {
        SCOPED_TRACE(isQuote ? "quote" : "repair order");
        ROEditorBase *bill = nullptr;
        if (isQuote) {
            AddHeader("Q9", 0, 1);
            bill = OpenQuote(QStringLiteral("Q9"));
        } else {
            AddHeader("R9", 0, 0);
            bill = Open(QStringLiteral("R9"));
        }
        ProcessEvents();
        for (int i = 101; i <= 120; ++i) {
            bill->txtBarcode->SetFocus();
            test::Scan(bill->txtBarcode, QStringLiteral("N%1").arg(i));
            ProcessEvents();
        }
        grid::FlexGrid *g = bill->grdData;
        ASSERT_EQ(g->Rows(), 21);
        ASSERT_FALSE(g->RowIsVisible(1)) << "the bill is longer than the grid shows";
        bill->txtBarcode->SetFocus();
        test::Scan(bill->txtBarcode, QStringLiteral("N120"));
        ProcessEvents();
        const int row = g->FindRow(QStringLiteral("120"), 1, ROEditorBase::colProductID);
        ASSERT_GT(row, 0);
        EXPECT_EQ(vb::Val(g->TextMatrix(row, ROEditorBase::colQty)), 2);
        EXPECT_EQ(g->Row(), row);
        EXPECT_TRUE(g->RowIsVisible(row)) << "top row " << g->TopRow();
        bill->Unload();
    }
}
