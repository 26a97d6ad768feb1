// The editor's grid and lines: the layout after loading, the one editable column, line values and
// the total, deleting, product detail and closing.
#include "POFixture.h"

#include "platform/forms/Controls.h"
#include "products/frmProductEdit.h"
#include <QTest>

using namespace tb;
using namespace tb::forms;
using tb::test::Match;
using Col = frmPOCreate::Column;

namespace {

class LinesTest : public test::POTest {
protected:
    // Edits the quantity of a line as a user does: the edit opened, the text typed, committed.
    void EditQty(int row, const QString &text)
    {
        po->grdData->Select(row, Col::colQty);
        po->grdData->EditCell();
        ASSERT_TRUE(po->grdData->IsEditing());
        po->grdData->SetEditText(text);
        po->grdData->FinishEditing();
        test::ProcessEvents();
    }
};

TEST_F(LinesTest, AfterLoadTheGridHoldsOnlyItsCaptions)
{
    Open();
    grid::FlexGrid *g = po->grdData;
    EXPECT_EQ(g->Rows(), 1);
    ASSERT_EQ(g->Cols(), 11);
    EXPECT_EQ(g->TextMatrix(0, 0), "Product ID");
    EXPECT_EQ(g->TextMatrix(0, 7), "Qty To Order");
    EXPECT_EQ(g->TextMatrix(0, 10), "Detail ID");
    for (int c = 0; c < 11; ++c) EXPECT_EQ(g->ColHidden(c), c == 10) << c;
    EXPECT_LE(g->ColWidth(1), 3500);
    EXPECT_EQ(g->RowHeight(0), 285);
    EXPECT_EQ(g->ColAlignment(5), grid::flexAlignLeftTop) << "Order UOM stays left among the numbers";
    EXPECT_EQ(g->ColAlignment(6), grid::flexAlignRightTop);
    EXPECT_EQ(po->lblDate->Caption(), "New");
    EXPECT_EQ(po->lblTotalCost->Caption(), "0.00");

    g->AddItem("P9\tX\t\t\t\t\t\t\t1.5\t1234.5\t");
    EXPECT_EQ(g->Cell(grid::flexcpTextDisplay, 1, Col::colUnitCost).ToString(), "1.5000");
    EXPECT_EQ(g->Cell(grid::flexcpTextDisplay, 1, Col::colExtCost).ToString(), "1,234.50");
}

TEST_F(LinesTest, OnlyTheQuantityEditsAndNothingOrZeroRemovesTheLine)
{
    Started({"B1", "B2"});
    for (int c = 0; c < 11; ++c) {
        if (c == Col::colQty) continue;
        po->grdData->Select(1, c);
        po->grdData->EditCell();
        EXPECT_FALSE(po->grdData->IsEditing()) << c;
    }
    const struct {
        const char *typed;
        const char *stored;   // nullptr: the line is gone
    } cases[] = {{"2.555", "2.56"}, {"3", "3"}, {"1250", "1250"}, {"1250.00", "1250"},
                 {"12.50", "12.5"}, {"", nullptr}, {"0", nullptr}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        if (Lines() == 0) ScanIn("B1");
        const int before = Lines();
        EditQty(1, c.typed);
        if (c.stored) {
            EXPECT_EQ(Lines(), before);
            EXPECT_EQ(po->grdData->TextMatrix(1, Col::colQty), c.stored);
        } else {
            EXPECT_EQ(Lines(), before - 1);
        }
    }
}

// Unit size x quantity x unit cost, rounded to cents; the total follows every change, also when the
// last line goes.
TEST_F(LinesTest, LineCostAndTotal)
{
    Started({"B1", "B1"});
    EXPECT_EQ(po->grdData->TextMatrix(1, Col::colUnitSize), "12");
    EXPECT_EQ(po->grdData->TextMatrix(1, Col::colQty), "2");
    EXPECT_EQ(po->grdData->TextMatrix(1, Col::colExtCost), "30");
    EXPECT_EQ(po->lblTotalCost->Caption(), "30.00");
    EXPECT_EQ(po->grdData->Cell(grid::flexcpBackColor, 1, Col::colQty).ToLong(), 0xC0FFFF);
    ScanIn("B2");
    EXPECT_EQ(po->lblTotalCost->Caption(), "31.25");
    EditQty(2, "0");
    EXPECT_EQ(po->lblTotalCost->Caption(), "30.00");
    EditQty(1, "");
    EXPECT_EQ(Lines(), 0);
    EXPECT_EQ(po->lblTotalCost->Caption(), "0.00");
}

// A text that is not wholly a typed number (never cut to its leading number, nor taken as 0; a
// comma in any place), a quantity below 0, or one no line can hold, is refused where it is typed
// with a message naming the field, the text and the rule: the line keeps its quantity and cost,
// the total is untouched (a -1 no longer removes the line).
TEST_F(LinesTest, AnAbsurdQuantityIsRefusedWhereTyped)
{
    Started({"B1", "B1"});
    const QString notANumber =
        " is not a number. Type the number with a point for decimals and no thousands separator: 1250 or 1.25.";
    const struct {
        const char *typed;
        QString message;
    } cases[] = {
        {"1,250", "Qty To Order 1,250" + notANumber},
        {"1,25", "Qty To Order 1,25" + notANumber},
        {"12,50", "Qty To Order 12,50" + notANumber},
        {"1.234,56", "Qty To Order 1.234,56" + notANumber},
        {"1e20", "Qty To Order 1e20" + notANumber},
        {"1e3", "Qty To Order 1e3" + notANumber},
        {"abc", "Qty To Order abc" + notANumber},
        {"-1", "Qty To Order must be 0 or more."},
        {"-1e20", "Qty To Order -1e20" + notANumber},
        // The line's cost caps the quantity, not a limit of its own.
        {"100000000000000000000",
         "Qty To Order 100000000000000000000 is too large: at most a line cost of 922 337 203 685 477.58."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        prompts.ExpectMsgBox("Invalid Information", c.message);
        EditQty(1, c.typed);
        prompts.Verify();
        EXPECT_EQ(Lines(), 1);
        EXPECT_EQ(po->grdData->TextMatrix(1, Col::colQty), "2");
        EXPECT_EQ(po->grdData->TextMatrix(1, Col::colExtCost), "30");
        EXPECT_EQ(po->lblTotalCost->Caption(), "30.00");
    }
    EditQty(1, "99999.99");
    EXPECT_EQ(po->grdData->TextMatrix(1, Col::colExtCost), "1499999.85");
}

TEST_F(LinesTest, DeleteAsksAndRemoves)
{
    Open();
    prompts.ExpectMsgBox("Select Row", "Please first select the product you want to delete.");
    po->cmdDelete->ClickByUser();
    Header("PO1", "ACME");
    ScanIn("B1");
    ScanIn("B2");
    po->grdData->SetRow(1);
    prompts.ExpectMsgBox("Delete Product?", "Do you want to delete product \"P1\" - \"Primer\" from the list?", vb::vbNo);
    po->cmdDelete->ClickByUser();
    EXPECT_EQ(Column(0), (QStringList{"P1", "P2"}));
    prompts.ExpectMsgBox("Delete Product?", "\"P1\" - \"Primer\"", vb::vbYes, Match::Contains);
    po->grdData->SetFocus();
    test::PressKey(po->grdData, Qt::Key_Delete);
    EXPECT_EQ(Column(0), QStringList{"P2"});
    EXPECT_EQ(po->lblTotalCost->Caption(), "1.25");
}

TEST_F(LinesTest, ProductDetailOpensTheEditorReadOnly)
{
    Open();
    prompts.ExpectMsgBox("Select Row", "Please first select the product you want to view details on.");
    po->cmdDetail->ClickByUser();
    EXPECT_FALSE(Forms::IsLoaded("frmProductEdit"));

    Header("PO1", "ACME");
    ScanIn("B1");
    po->grdData->SetTextMatrix(1, Col::colProductID, " P1 ");
    po->cmdDetail->ClickByUser();
    auto *e = Forms::Instance<frmProductEdit>();
    ASSERT_TRUE(e->IsLoaded());
    EXPECT_EQ(e->LoadedID(), "P1");
    EXPECT_EQ(e->WindowMode(), frmProductEdit::modeDisplay);
    EXPECT_EQ(e->CallingWindow, "frmpocreate");

    // An editor in Edit mode may hold work: the user decides.
    e->ShowItem("P2");
    e->SetWindowMode(frmProductEdit::modeEdit);
    prompts.ExpectMsgBox("Product Detail",
                         "The product window may hold changes that are not saved.  Close it and show this product "
                         "instead?",
                         vb::vbNo);
    po->cmdDetail->ClickByUser();
    EXPECT_EQ(e->LoadedID(), "P2");
    EXPECT_EQ(e->WindowMode(), frmProductEdit::modeEdit);
    prompts.ExpectMsgBox("Product Detail", "", vb::vbYes, Match::Contains);
    po->cmdDetail->ClickByUser();
    EXPECT_EQ(e->LoadedID(), "P1");
    EXPECT_EQ(e->WindowMode(), frmProductEdit::modeDisplay);
}

TEST_F(LinesTest, ExitAsksOnlyWhenSomethingChanged)
{
    Open();
    po->cmdClose->ClickByUser();
    EXPECT_FALSE(po->IsLoaded()) << "a fresh window closes unasked";

    Open();
    po->txtPOID->SetFocus();
    test::TypeText(po->txtPOID, "PO1");
    prompts.ExpectMsgBox("Cancel Now?",
                         "By closing this window without saving the listed items ALL changes in this window will be "
                         "lost.\r\n\r\nAre you sure you want to cancel your changes?",
                         vb::vbNo);
    po->cmdClose->ClickByUser();
    ASSERT_TRUE(po->IsLoaded());
    EXPECT_EQ(po->txtPOID->Text(), "PO1");
    prompts.ExpectMsgBox("Cancel Now?", "", vb::vbYes, Match::Contains);
    test::Scan(po->txtBarcode, "/BEX");
    EXPECT_FALSE(po->IsLoaded());
}

// A code typed without Enter is added when the focus leaves the box for Exit, which then asks.
TEST_F(LinesTest, ACodeTypedWithoutEnterIsAddedBeforeExit)
{
    Started({});
    po->txtBarcode->SetFocus();
    test::TypeText(po->txtBarcode, "B2");
    prompts.ExpectMsgBox("Cancel Now?", "", vb::vbNo, Match::Contains);
    po->cmdClose->ClickByUser();
    EXPECT_EQ(Column(0), QStringList{"P2"});
    EXPECT_EQ(po->txtBarcode->Text(), "");
    EXPECT_TRUE(po->IsLoaded());
}

} // namespace
