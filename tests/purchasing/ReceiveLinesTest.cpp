// The receiving window's lines: the scan commands on the current line, product scans and the
// picker, clicks and cell edits, and Exit.
#include "ReceiveFixture.h"

#include "dialogs/frmSelectItem.h"
#include "platform/forms/Controls.h"
#include "platform/grid/FlexGrid.h"

#include <map>

using namespace tb;
using namespace tb::forms;
using tb::test::Match;
using ReceiveCol = frmPOReceive::Column;

namespace {

class ReceiveLinesTest : public test::ReceiveTest {
protected:
    void ScanIn(const QString &code)
    {
        rc->txtBarcode->SetFocus();
        test::Scan(rc->txtBarcode, code);
        test::ProcessEvents();
    }
};

// On a line ordered 10 with 2 received and 8 on back order: what each command leaves, and whether
// it plays the alert. A malformed quantity command changes nothing.
TEST_F(ReceiveLinesTest, CommandsOnTheCurrentLine)
{
    const struct {
        const char *commands;   // space-separated, scanned in turn
        const char *after;      // "received/back"
        int alerts;
    } cases[] = {{"/CALL", "10/0", 0},     {"/CNONE", "0/10", 0},  {"/CNOBACK", "2/0", 0}, {"/C/12", "12/0", 0},
                 {"/C-3", "0/10", 0},      {"/C5", "5/5", 0},      {"/c+1.5", "3.5/6.5", 0},
                 {"/C+0", "2/8", 1},       {"/C", "2/8", 1},       {"/Cabc", "2/8", 1},   {"/CALL99", "10/0", 0},
                 {"/BSAX /Q /BX", "2/8", 0}, {"/CNONE /CALL", "10/0", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.commands);
        database.Db().Execute("DELETE FROM Ze18POHeader");
        database.Db().Execute("DELETE FROM Ze18PODetail");
        StoreOrder("PO1", 10, {{"P3", 10, 2, 8}});
        Receive("PO1");
        alerts = 0;
        for (const QString &code : QString(c.commands).split(' ')) ScanIn(code);
        EXPECT_EQ(Quantities(1), c.after);
        EXPECT_EQ(alerts, c.alerts);
        EXPECT_EQ(rc->ActiveWidget(), rc->txtBarcode);
        EXPECT_TRUE(rc->IsLoaded());
        rc->Unload();
    }
}

TEST_F(ReceiveLinesTest, WithoutLinesOnlyTheQuantityCommandSpeaks)
{
    StoreOrder("PO1", 10, {});
    Receive("PO1");
    ScanIn("/CALL");
    ScanIn("/CNONE");
    prompts.ExpectMsgBox("Select Row", "Please first select the product you want to change quantity on.");
    ScanIn("/C/1");
    prompts.Verify();
    EXPECT_EQ(alerts, 0);
    EXPECT_EQ(rc->lblTotalCost->Caption(), "0.00");
}

// A scan receives one unit on the first line of its product, found by barcode, second barcode or
// ID, the line's ID matched whatever its letter case; nothing warns of receiving beyond the order.
TEST_F(ReceiveLinesTest, ScansReceiveOneUnitOnTheUpperLine)
{
    StoreOrder("PO1", 10, {{"p1", 1, 0, 1}, {"P2", 3, 0, 3}, {"P1", 5, 0, 5}});
    Receive("PO1");
    ScanIn("B1");
    ScanIn("x1");
    EXPECT_EQ(ReceiveColumn(ReceiveCol::colProductID), (QStringList{"p1", "P1", "P2"}));
    EXPECT_EQ(Quantities(1), "2/0");
    EXPECT_EQ(Quantities(2), "0/5") << "the lower line of the product is never reached";
    ScanIn("P2");
    EXPECT_EQ(Quantities(3), "1/2");
    EXPECT_EQ(rc->grdData->Row(), 3);
    EXPECT_EQ(rc->grdData->Col(), ReceiveCol::colQtyReceived);
    EXPECT_EQ(alerts, 0);

    prompts.ExpectMsgBox("Invalid Entry", "Invalid product ID or barcode was scanned");
    ScanIn("NOPE");
    prompts.ExpectMsgBox("Product Not On This Order",
                         "The product is not on this purchase order.  You can only receive items already on this open PO.");
    ScanIn("B3");
    prompts.Verify();
    EXPECT_EQ(alerts, 2);
    EXPECT_EQ(Quantities(3), "1/2") << "a refused scan changes nothing";
}

TEST_F(ReceiveLinesTest, APickedProductReceivesOne)
{
    StoreOrder("PO1", 10, {{"P3", 4, 0, 4}});
    Receive("PO1");
    rc->cmdBrowseProduct->ClickByUser();
    auto *picker = Forms::Instance<frmSelectItem>();
    ASSERT_TRUE(picker->IsLoaded());
    EXPECT_EQ(picker->CallingWindow(), "frmporeceiveproduct");
    const int row = picker->grdData->FindRow("P3", 1, 0);
    ASSERT_GE(row, 1);
    picker->grdData->SetRow(row);
    picker->cmdSave->ClickByUser();
    test::ProcessEvents();
    EXPECT_FALSE(picker->IsLoaded());
    EXPECT_EQ(Quantities(1), "1/3");
    EXPECT_EQ(rc->ActiveWidget(), rc->txtBarcode);
    rc->ProductSelected("");
    rc->ProductSelected("GONE");
    EXPECT_EQ(Quantities(1), "1/3");
    EXPECT_EQ(alerts, 0) << "a pick plays no alert";
}

TEST_F(ReceiveLinesTest, AClickOnTheOrderedQuantityReceivesTheLine)
{
    StoreOrder("PO1", 10, {{"P3", 4, 1, 3}, {"P4", 2, 0, 2}, {"P2", 6, 0, 6}});
    Receive("PO1");
    ASSERT_EQ(ReceiveColumn(ReceiveCol::colProductID), (QStringList{"P2", "P3", "P4"}));
    ClickCell(rc->grdData, 2, ReceiveCol::colQtyOrdered);
    EXPECT_EQ(Quantities(2), "4/0");
    ClickCell(rc->grdData, 3, ReceiveCol::colQtyOrdered, true);
    EXPECT_EQ(Quantities(3), "2/0");
    ClickCell(rc->grdData, 1, ReceiveCol::colProductName, true);
    EXPECT_EQ(Quantities(1), "0/6") << "only the ordered quantity's cell receives";
    EXPECT_TRUE(rc->Changed());
}

// An entry left in the scan box counts when the user moves on to the grid.
TEST_F(ReceiveLinesTest, LeavingTheScanBoxTakesItsEntry)
{
    StoreOrder("PO1", 10, {{"P3", 4, 0, 4}});
    Receive("PO1");
    rc->txtBarcode->SetFocus();
    test::TypeText(rc->txtBarcode, "B3");
    ClickCell(rc->grdData, 1, ReceiveCol::colProductName);
    EXPECT_EQ(Quantities(1), "1/3");
    EXPECT_EQ(rc->txtBarcode->Text(), "");
    // The product is on the order, so the focus goes back to the scan box for the next scan.
    EXPECT_EQ(rc->ActiveWidget(), rc->txtBarcode);
    EXPECT_TRUE(rc->txtBarcode->hasFocus());
}

// What an entry in each editable cell leaves on a line ordered 10, received 2, back 8, unit size
// 2 and unit cost 1.5. Each edit opens right after the window came forward, its focus in the
// scan box: the editor keeps the focus until the entry is stored.
TEST_F(ReceiveLinesTest, CellEdits)
{
    const struct {
        ReceiveCol col;
        const char *typed;
        const char *stored;
        const char *after;   // "received/back"
        const char *orderCost, *receiptCost;
    } cases[] = {
        {ReceiveCol::colQtyReceived, "2.347", "2.35", "2.35/7.65", "30", "7.05"},
        {ReceiveCol::colQtyReceived, "", "0", "0/10", "30", "0"},
        {ReceiveCol::colUnitCost, "", "0", "2/8", "0", "0"},
        {ReceiveCol::colUnitCost, "1.23456", "1.2346", "2/8", "24.7", "4.94"},   // an order unit costs 2.47
        {ReceiveCol::colUnitCost, "2.675", "2.675", "2/8", "53.5", "10.7"},
        {ReceiveCol::colQtyBackordered, "3", "3", "2/3", "30", "6"},
        {ReceiveCol::colQtyBackordered, "0", "0", "2/0", "30", "6"},
        {ReceiveCol::colQtyReceived, "1250", "1250", "1250/0", "30", "3750"},
        {ReceiveCol::colQtyReceived, "1250.00", "1250", "1250/0", "30", "3750"},
        {ReceiveCol::colQtyReceived, "12.50", "12.5", "12.5/0", "30", "37.5"},
        {ReceiveCol::colUnitCost, "1250.00", "1250", "2/8", "25000", "5000"},
        {ReceiveCol::colUnitCost, "12.50", "12.5", "2/8", "250", "50"},
        {ReceiveCol::colQtyBackordered, "1250", "1250", "2/1250", "30", "6"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.col) + " " + c.typed);
        database.Db().Execute("DELETE FROM Ze18PODetail");
        database.Db().Execute("DELETE FROM Ze18POHeader");
        StoreOrder("PO1", 10, {{"P3", 10, 2, 8, 2, 1.5}});
        database.Db().Execute("UPDATE Ze18Product SET Cost = 1.5 WHERE ProductID = 'P3'");
        Receive("PO1");
        rc->grdData->Select(1, c.col);
        rc->grdData->EditCell();
        ASSERT_TRUE(rc->grdData->IsEditing());
        rc->grdData->SetEditText(c.typed);
        rc->grdData->FinishEditing();
        EXPECT_EQ(rc->grdData->TextMatrix(1, c.col), c.stored);
        EXPECT_EQ(Quantities(1), c.after);
        EXPECT_EQ(rc->grdData->TextMatrix(1, ReceiveCol::colOrderCost), c.orderCost);
        EXPECT_EQ(rc->grdData->TextMatrix(1, ReceiveCol::colReceiptCost), c.receiptCost);
        rc->Unload();
    }
}

// A text that is not wholly a typed number (a comma in any place, an exponent), a number below 0,
// or a quantity or cost beyond what the line can hold, is refused where it is typed, never cut to
// its leading number, with a message naming the field, the text and the rule: the line keeps its
// numbers and costs.
TEST_F(ReceiveLinesTest, AbsurdEntriesAreRefusedWhereTyped)
{
    StoreOrder("PO1", 10, {{"P3", 10, 2, 8, 2, 1.5}});
    database.Db().Execute("UPDATE Ze18Product SET Cost = 1.5 WHERE ProductID = 'P3'");
    Receive("PO1");
    const QString notANumber =
        " is not a number. Type the number with a point for decimals and no thousands separator: 1250 or 1.25.";
    const std::map<ReceiveCol, QString> captions{{ReceiveCol::colQtyReceived, "Qty Received"},
                                                 {ReceiveCol::colQtyBackordered, "Qty Backordered"},
                                                 {ReceiveCol::colUnitCost, "Unit Cost"}};
    for (const auto &[col, caption] : captions) {
        const bool cost = col == ReceiveCol::colUnitCost;
        const struct {
            const char *typed;
            QString message;
        } cases[] = {
            {"1,250", caption + " 1,250" + notANumber},
            {"12,50", caption + " 12,50" + notANumber},
            {"1.234,56", caption + " 1.234,56" + notANumber},
            {"1e20", caption + " 1e20" + notANumber},
            {"-1e20", caption + " -1e20" + notANumber},
            {"1e308", caption + " 1e308" + notANumber},
            {"abc", caption + " abc" + notANumber},
            {"12abc", caption + " 12abc" + notANumber},
            {"-1", caption + " must be 0 or more."},
            {"100000000000000000000",
             caption + " 100000000000000000000 is too large: at most " +
                 (cost ? "922 337 203 685 477.5807." : "a line cost of 922 337 203 685 477.58.")},
            {"1000000000000000", caption + " 1000000000000000 is too large: at most " +
                                     (cost ? "922 337 203 685 477.5807." : "a line cost of 922 337 203 685 477.58.")},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(std::to_string(col) + " " + c.typed);
            const QString before = rc->grdData->TextMatrix(1, col);
            prompts.ExpectMsgBox("Invalid Information", c.message);
            rc->grdData->Select(1, col);
            rc->grdData->EditCell();
            ASSERT_TRUE(rc->grdData->IsEditing());
            rc->grdData->SetEditText(c.typed);
            rc->grdData->FinishEditing();
            prompts.Verify();
            EXPECT_EQ(rc->grdData->TextMatrix(1, col), before);
            EXPECT_EQ(Quantities(1), "2/8");
            EXPECT_EQ(rc->grdData->TextMatrix(1, ReceiveCol::colOrderCost), "30");
            EXPECT_EQ(rc->lblTotalCost->Caption(), "30.00");
        }
    }
    // No cap of its own below the line's cost: a large quantity is taken and shown in full.
    rc->grdData->Select(1, ReceiveCol::colQtyReceived);
    rc->grdData->EditCell();
    ASSERT_TRUE(rc->grdData->IsEditing());
    rc->grdData->SetEditText("1234567.25");
    rc->grdData->FinishEditing();
    EXPECT_EQ(rc->grdData->TextMatrix(1, ReceiveCol::colQtyReceived), "1234567.25");
}

TEST_F(ReceiveLinesTest, OnlyTheThreeQuantityAndCostColumnsEdit)
{
    StoreOrder("PO1", 10, {{"P3", 10, 2, 8}});
    Receive("PO1");
    for (int col = 0; col < rc->grdData->Cols() - 1; ++col) {
        rc->grdData->Select(1, col);
        rc->grdData->EditCell();
        const bool editable = col == ReceiveCol::colUnitCost || col == ReceiveCol::colQtyReceived || col == ReceiveCol::colQtyBackordered;
        EXPECT_EQ(rc->grdData->IsEditing(), editable) << col;
        rc->grdData->FinishEditing(true);
        if (editable) {
            EXPECT_EQ(rc->grdData->Cell(grid::flexcpBackColor, 1, col).ToLong(), 0xC0FFFF) << col;
        }
    }
}

TEST_F(ReceiveLinesTest, ExitAsksOnlyAfterAChange)
{
    StoreOrder("PO1", 10, {{"P3", 10, 2, 8}});
    Receive("PO1");
    EXPECT_FALSE(rc->Changed());
    ScanIn("/BEX");
    EXPECT_FALSE(rc->IsLoaded()) << "nothing changed: no question";

    Receive("PO1");
    ScanIn("/CALL");
    prompts.ExpectMsgBox("Cancel Now?",
                         "By closing this window without saving the listed items ALL changes in this window will be "
                         "lost.\r\n\r\nAre you sure you want to cancel your changes?",
                         vb::vbNo);
    rc->cmdClose->ClickByUser();
    EXPECT_TRUE(rc->IsLoaded());
    prompts.ExpectMsgBox("Cancel Now?", "", vb::vbYes, Match::Contains);
    rc->cmdClose->ClickByUser();
    EXPECT_FALSE(rc->IsLoaded());
    EXPECT_EQ(StoredLines("PO1"), QStringList{"P3 2/8"}) << "Exit saves nothing";
}

} // namespace
