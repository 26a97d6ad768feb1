// The read-only display: the header and lines it shows, its costs and totals, what it refuses,
// and the way from the list to it and back; a shop user's automatic ordering from short stock to
// a closed purchase order.
#include "AutoOrderFixture.h"

#include "platform/forms/Controls.h"
#include "platform/grid/FlexGrid.h"
#include "purchasing/frmPODisplay.h"
#include "purchasing/frmPOMaintenance.h"
#include "shell/ModLaunchers.h"
#include "winbase/WindowLaunching.h"

using namespace tb;
using namespace tb::forms;
using tb::test::Match;
using DCol = frmPODisplay::Column;

namespace {

// Stores purchase orders through the inherited fixture, loads them into the read-only order window
// and compares its captions and grid text with what the database implies. Display loads an order
// before showing the window and keeps the window in pd, which Shown and the tests then read, so
// Display has to run first. The later tests reach the same window through the order list, and the
// last one carries short stock through ordering, printing and receiving until the list opens the
// closed order here.
class DisplayTest : public test::ReceiveTest {
protected:
    frmPODisplay *Display(const QString &poid)
    {
        pd = Forms::Get<frmPODisplay>();
        pd->InitForm(poid);
        pd->Show();
        test::ProcessEvents();
        return pd;
    }
    // Reads one column from row 1 down, because row 0 holds the captions. It asks for the display
    // text, so the expected strings carry the column's formatting, such as "1.2500" for a cost of
    // 1.25.
    QStringList Shown(int col) const
    {
        QStringList out;
        for (int r = 1; r < pd->grdData->Rows(); ++r) out << pd->grdData->Cell(grid::flexcpTextDisplay, r, col).ToString();
        return out;
    }
    frmPODisplay *pd = nullptr;
};

// The stored line costs (9.99, 3 and 1) must not show up: P1 is 2 x 12 x 1.25 = 30.00 ordered and
// 1 x 12 x 1.25 = 15.00 received. P3 adds 1 x 1 x 4 = 4.00 to both sums. P9 has no product row, so
// its name and cost stay blank and it adds nothing, which gives 34.00 and 19.00.
TEST_F(DisplayTest, LinesAtTheProductsCurrentCostsWithTheirTotals)
{
    // P1: size 12, cost 1.25 now. P9 no longer exists.
    StoreOrder("C1", 99, {{"P1", 2, 1, 0, 12, 9.99}, {"P9", 4, 4, 0, 1, 3}, {"P3", 1, 1, 0, -2, 1}});
    // Replaces the stored size of -2 with NULL, and the window is expected to count that as a size
    // of 1.
    database.Db().Execute("UPDATE Ze18PODetail SET ProductReorderQty = NULL WHERE ProductID = 'P3'");
    // The padding checks that the ID is trimmed before the lookup; the caption below must read
    // "C1".
    Display("  C1 ");
    EXPECT_EQ(pd->Caption(), "PO Display");
    EXPECT_EQ(pd->lblPOID->Caption(), "C1");
    EXPECT_EQ(pd->lblVendorID->Caption(), "ACME");
    EXPECT_EQ(pd->lblVendorName->Caption(), "Acme Supply");
    EXPECT_EQ(pd->lblTechID->Caption(), "T1 - Tom");
    EXPECT_FALSE(pd->lblDate->Caption().isEmpty());
    ASSERT_EQ(pd->grdData->Cols(), 10);
    EXPECT_TRUE(pd->grdData->ColHidden(DCol::colDetailID));
    // The lines were stored as P1, P9, P3, so this order shows that the grid sorts by product ID.
    EXPECT_EQ(Shown(DCol::colProductID), (QStringList{"P1", "P3", "P9"}));
    EXPECT_EQ(Shown(DCol::colProductName), (QStringList{"Primer", "Tape", ""}));
    EXPECT_EQ(Shown(DCol::colUnitSize), (QStringList{"12.00", "1.00", "1.00"}));
    EXPECT_EQ(Shown(DCol::colUnitCost), (QStringList{"1.2500", "4.0000", ""}));
    EXPECT_EQ(Shown(DCol::colOrderCost), (QStringList{"30.00", "4.00", "0.00"}));
    EXPECT_EQ(Shown(DCol::colReceiptCost), (QStringList{"15.00", "4.00", "0.00"}));
    EXPECT_EQ(pd->lblTotalCost->Caption(), "34.00");
    EXPECT_EQ(pd->lblTotalReceiptCost->Caption(), "19.00");
    EXPECT_EQ(pd->grdData->Row(), 1);
}

// 2500 x 4 for P3 plus 2345.67 x 1 for P4 makes 12,345.67, large enough to need the thousands
// separator.
TEST_F(DisplayTest, TotalsAreGroupedAndRecomputedOnEveryLoad)
{
    StoreOrder("BIG", 99, {{"P3", 2500, 0, 0, 1, 1}, {"P4", 2345.67, 0, 0, 1, 1}});
    database.Db().Execute("UPDATE Ze18Product SET Cost = 1 WHERE ProductID = 'P4'");
    StoreOrder("EMPTY", 99, {});
    Display("BIG");
    EXPECT_EQ(pd->lblTotalCost->Caption(), "12,345.67");
    // Loads a second order into the window that is already open. Totals carried over from BIG
    // would show here, since EMPTY has no lines and leaves just the caption row.
    pd->InitForm("EMPTY");
    EXPECT_EQ(pd->grdData->Rows(), 1);
    EXPECT_EQ(pd->lblTotalCost->Caption(), "0.00");
    EXPECT_EQ(pd->lblTotalReceiptCost->Caption(), "0.00");
}

// The technician caption is the trimmed ID, " - " and the name, and the separator stays when a
// part is missing: an unknown T9 gives "T9 - " and NULL gives " - ". A vendor without a row keeps
// its ID and gets a blank name.
TEST_F(DisplayTest, TechnicianAndVendorThatAreGoneShowTheirIDs)
{
    const struct {
        vb::Variant tech;
        const char *shown;
    } cases[] = {{"T9", "T9 - "}, {vb::Null, " - "}, {" T1 ", "T1 - Tom"}};
    StoreOrder("C1", 99, {});
    database.Db().Execute("UPDATE Ze18POHeader SET VendorID = 'GONE'");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown);
        database.Db().Execute("UPDATE Ze18POHeader SET TechID = ?", {c.tech});
        Display("C1");
        EXPECT_EQ(pd->lblTechID->Caption(), c.shown);
        EXPECT_EQ(pd->lblVendorID->Caption(), "GONE");
        EXPECT_EQ(pd->lblVendorName->Caption(), "");
    }
}

// A failed load must leave the earlier order whole: C1 in the caption and two rows, the captions
// and its one line. The message goes to the error log as well as to the box.
TEST_F(DisplayTest, AnUnknownIDIsToldAndTheWindowKeepsWhatItShowed)
{
    StoreOrder("C1", 99, {{"P1", 2, 1, 0, 12}});
    Display("C1");
    const QString text = "The PO ID X does not exist - can't edit it.";
    // The box is scripted before InitForm, because it comes up during that call.
    prompts.ExpectMsgBox("Missing POID", text);
    pd->InitForm("X");
    EXPECT_EQ(pd->lblPOID->Caption(), "C1");
    EXPECT_EQ(pd->grdData->Rows(), 2);
    EXPECT_TRUE(log->Errors.join('\n').contains(text));
}

TEST_F(DisplayTest, NothingCanBeEditedAndTabLeavesTheGrid)
{
    StoreOrder("C1", 99, {{"P1", 2, 1, 0, 12}, {"P3", 1, 1, 0, 1}});
    Display("C1");
    for (int c = 0; c < pd->grdData->Cols() - 1; ++c) {
        pd->grdData->Select(1, c);
        pd->grdData->EditCell();
        EXPECT_FALSE(pd->grdData->IsEditing()) << c;
    }
    // Starts on P1 in the product column, so that typing "P3" has to move the current row from 1
    // to 2 without opening an editor.
    pd->grdData->Select(1, 0);
    pd->grdData->SetFocus();
    test::TypeText(pd->grdData, "P3");
    EXPECT_EQ(pd->grdData->Row(), 2) << "type-ahead";
    test::PressKey(pd->grdData, Qt::Key_Tab);
    EXPECT_EQ(pd->ActiveWidget(), pd->cmdDetail);
    // Both stored lines must still carry their stored name after the edit attempts and the typing.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Ze18PODetail WHERE ProductName = 'Stored name'"), 2);
}

TEST_F(DisplayTest, TheListOpensItForClosedOrdersAndComesBackUnrefreshed)
{
    // Connects the list's buttons to the real windows; the last line of the test takes the
    // launchers out again, as they are installed outside the fixture.
    InstallShellLaunchers();
    StoreOrder("C1", 99, {{"P1", 2, 2, 0, 12}});
    auto *list = Forms::Get<frmPOMaintenance>();
    list->Show();
    list->optClosed->SetValue(true);
    test::ProcessEvents();
    list->grdData->SetRow(list->grdData->FindRow("C1", 1, 0));
    list->cmdEdit->ClickByUser();
    test::ProcessEvents();
    pd = Forms::Instance<frmPODisplay>();
    ASSERT_TRUE(pd->IsLoaded());
    EXPECT_TRUE(pd->isVisible());
    EXPECT_EQ(pd->lblPOID->Caption(), "C1");
    EXPECT_FALSE(list->isVisible());
    // Stored while the display covers the list. A list that reloaded on return would contain C2,
    // so the -1 below proves that it was merely shown again.
    StoreOrder("C2", 99, {});
    pd->cmdClose->ClickByUser();
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->grdData->FindRow("C2", 1, 0), -1) << "the display only shows the list again";
    InstallWindowLaunchers(nullptr);
}

class AutoOrderShopUserTest : public test::AutoOrderTest {};

// Products 100 and 200 are below their reorder level and have different vendors, so one order is
// made for each; 300 has 9 on hand against 4 and is not suggested. SHOP-B holds the 4 tapes at 3
// each, hence the 12.00 received at the end.
TEST_F(AutoOrderShopUserTest, FromShortStockToAClosedPurchaseOrder)
{
    InstallShellLaunchers();
    Stock({{"100", "Gray primer", 1, 6, 6.0, 2.5, "ACME"},
           {"200", "Masking tape", 0, 4, 1.0, 3, "BESTCO"},
           {"300", "Full shelf", 9, 4, 1.0, 1, "ACME"}});
    auto *list = Forms::Get<frmPOMaintenance>();
    list->Show();
    test::ProcessEvents();
    list->cmdAutoOrder->ClickByUser();
    test::ProcessEvents();
    ao = Forms::Instance<frmPOAutoOrder>();
    ASSERT_TRUE(ao->IsLoaded());
    // Unlike the display, the automatic ordering window leaves the list visible behind it.
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(Visible(), (QStringList{"100", "200"}));
    OrderNow([&](frmPOAutoOrder2 *d) { NameAndConfirm(d, {"SHOP-A", "SHOP-B"}); },
             [&](frmPOAutoOrder2 *d) { d->cmdPrint->ClickByUser(); });
    EXPECT_EQ(printer.calls, (QStringList{"SHOP-A 0 0", "SHOP-B 0 0"}));
    EXPECT_FALSE(ao->IsLoaded());

    list->optOpen->SetValue(true);
    test::ProcessEvents();
    list->grdData->SetRow(list->grdData->FindRow("SHOP-B", 1, 0));
    list->cmdEdit->ClickByUser();
    rc = Forms::Instance<frmPOReceive>();
    ASSERT_TRUE(rc->isVisible());
    // Answering Yes receives everything outstanding, which takes product 200 from 0 to 4 on hand
    // and closes the order.
    prompts.ExpectMsgBox("Receive All?", "", vb::vbYes, Match::Contains);
    test::Scan(rc->txtBarcode, "/BAL");
    test::ProcessEvents();
    EXPECT_EQ(Value("SELECT OnHandQty FROM Ze18Product WHERE ProductID = '200'").ToDouble(), 4.0);

    list->optClosed->SetValue(true);
    test::ProcessEvents();
    list->grdData->SetRow(list->grdData->FindRow("SHOP-B", 1, 0));
    // The same button that opened the receiving window for the open order now opens the display,
    // because the order is closed.
    list->cmdEdit->ClickByUser();
    auto *pd = Forms::Instance<frmPODisplay>();
    ASSERT_TRUE(pd->isVisible());
    EXPECT_EQ(pd->grdData->TextMatrix(1, frmPODisplay::colProductID), "200");
    EXPECT_EQ(pd->lblTotalReceiptCost->Caption(), "12.00");
    test::Shot(pd, "po_display");
    pd->cmdClose->ClickByUser();
    InstallWindowLaunchers(nullptr);
}

} // namespace
