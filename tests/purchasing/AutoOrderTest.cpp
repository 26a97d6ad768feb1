// Automatic ordering's suggestion window: the order units it proposes, its colours, the filters,
// the quantity edit, the vendor button, Exit and what it does to the list as it closes.
#include "AutoOrderFixture.h"

#include "core/ModMain.h"
#include "ledger/ModLookups.h"
#include "platform/forms/Controls.h"
#include "platform/grid/FlexGrid.h"
#include "platform/vb/VbStrings.h"
#include "purchasing/frmPOMaintenance.h"

using namespace tb;
using namespace tb::forms;
using tb::test::Match;

namespace {

class SuggestionTest : public test::AutoOrderTest {};

// The shortfall below the minimum is rounded up to whole order units, less those already on order.
// Product 1 lacks 6, one unit of 6; product 2 lacks 7, so 2 units. Product 3 lacks 8, which is 2
// units, and the one on order leaves 1. Product 6 lacks 3 from -3 up to 0. A unit size that is
// zero, negative or missing counts as 1, so products 7 to 9 get 3.
TEST_F(SuggestionTest, OrderUnitsBringEachActiveProductBackToItsMinimum)
{
    const vb::Variant null = vb::Null;
    Stock({{"1", "Six pack", 4, 10, 6.0, 1.5, "ACME"},
           {"2", "Seven short", 4, 11, 6.0, 1, "ACME"},
           {"3", "Partly on order", 2, 10, 6.0, 1, "ACME"},
           {"4", "At minimum", 5, 5, 1.0, 1, "ACME"},
           {"5", "Above minimum", 9, 5, 1.0, 1, "ACME"},
           {"6", "Below zero", -3, 0, 1.0, 1, "ACME"},
           {"7", "Size zero", 0, 3, 0.0, 1, "ACME"},
           {"8", "Size negative", 0, 3, -2.0, 1, "ACME"},
           {"9", "Size missing", 0, 3, null, 1, "ACME"},
           {"10", "Inactive", 0, 10, 1.0, 1, "ACME", 99}});
    StoreOrder("OPEN", 10, {{"3", 1, 0, 1}});
    StoreOrder("DRAFT", 0, {{"4", 9, 0, 9}}, 5);   // not yet ordered: does not count
    OpenAuto();
    // The cost is units x unit size x unit cost: for product 1, 1 x 6 x 1.5 = 9; for product 2, 2
    // x 6 x 1 = 12. Products 4 and 5 need nothing; their rows are in the grid but hidden.
    const struct {
        const char *id, *prior, *size, *qty, *ext;
        bool visible;
    } cases[] = {
        {"1", "0", "6", "1", "9", true},  {"2", "0", "6", "2", "12", true}, {"3", "1", "6", "1", "6", true},
        {"4", "0", "1", "0", "0", false}, {"5", "0", "1", "0", "0", false}, {"6", "0", "1", "3", "3", true},
        {"7", "0", "1", "3", "3", true},  {"8", "0", "1", "3", "3", true},  {"9", "0", "1", "3", "3", true},
    };
    // One caption row and nine active products make ten rows. A product with status 99 gets no row
    // at all, unlike one that needs no order.
    ASSERT_EQ(ao->grdData->Rows(), 1 + int(std::size(cases))) << "the inactive product is not listed";
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const auto &c = cases[i];
        SCOPED_TRACE(c.id);
        EXPECT_EQ(ao->grdData->TextMatrix(i + 1, ACol::colProductID), c.id) << "product ID order";
        EXPECT_EQ(Cell(c.id, ACol::colPrior), c.prior);
        EXPECT_EQ(Cell(c.id, ACol::colUnitSize), c.size);
        EXPECT_EQ(Cell(c.id, ACol::colQty), c.qty);
        EXPECT_EQ(Cell(c.id, ACol::colExtCost), c.ext);
        EXPECT_EQ(!ao->grdData->RowHidden(RowOf(c.id)), c.visible) << "Only To Order";
        // The on-hand cell is red exactly when there is something to order. The quantity cell is
        // yellow in either case, since it can be edited.
        EXPECT_EQ(BackColor(c.id, ACol::colOnHand), QString(c.qty) != "0" ? kRed : kWindow);
        EXPECT_EQ(BackColor(c.id, ACol::colQty), kYellow);
        EXPECT_EQ(Cell(c.id, ACol::colVendorName), "Acme Supply");
        // The column must agree with the ledger's own count for the same product, or two parts of
        // the program would give different figures for what is on order.
        EXPECT_EQ(Cell(c.id, ACol::colPrior), vb::SingleToString(GetPOQtyOnOrder(c.id)));
    }
    EXPECT_TRUE(ao->OptToOrder->Value());
    EXPECT_EQ(ao->grdData->TextMatrix(RowOf("1"), ACol::colExtCost), "9");
    // The cell's value and its displayed text are two things: the cost is shown with four
    // decimals, while TextMatrix gives the plain number, as with the "9" above.
    EXPECT_EQ(ao->grdData->Cell(grid::flexcpTextDisplay, RowOf("1"), ACol::colUnitCost).ToString(), "1.5000");
    EXPECT_TRUE(log->Errors.isEmpty()) << log->Errors.join('\n').toStdString();
}

TEST_F(SuggestionTest, ColumnsShowWhatIsMissing)
{
    const vb::Variant null = vb::Null;
    Stock({{"1", "No vendor", 0, 2, 1.0, 1, null},
           {"2", "Unknown vendor", 0, 2, 1.0, 1, "NOBODY"},
           {"3", "Tab\there", 0, 2, 1.0, 1, "ACME"}});
    // Stock gives each product the unit 'BOX', so a missing unit has to be set afterwards, and
    // before the window reads the products.
    database.Db().Execute("UPDATE Ze18Product SET ReorderUnit = NULL WHERE ProductID = '1'");
    OpenAuto();
    ASSERT_EQ(ao->grdData->Cols(), 12);
    EXPECT_EQ(ao->grdData->TextMatrix(0, ACol::colQty), "Qty To Order");
    // "..." gives the cell a button instead of a drop-down list; the button opens the vendor
    // picker.
    EXPECT_EQ(ao->grdData->ColComboList(ACol::colVendorID), "...");
    EXPECT_LE(ao->grdData->ColWidth(ACol::colProductName), 3500);
    EXPECT_EQ(Cell("1", ACol::colOrderUOM), "0");
    EXPECT_EQ(Cell("2", ACol::colOrderUOM), "BOX");
    // Red marks a product with no vendor ID. An ID that no vendor has, such as NOBODY, stays plain
    // and is recognised by its empty name.
    EXPECT_EQ(BackColor("1", ACol::colVendorID), kRed);
    EXPECT_EQ(BackColor("2", ACol::colVendorID), kWindow);
    EXPECT_EQ(Cell("2", ACol::colVendorName), "");
    // A tab in a name is part of the name, not a step into the next column.
    EXPECT_EQ(Cell("3", ACol::colProductName), "Tab\there");
    EXPECT_EQ(Cell("3", ACol::colOnHand), "0");
    EXPECT_EQ(Cell("3", ACol::colVendorID), "ACME");
}

TEST_F(SuggestionTest, NoActiveProductShowsTheCaptionsAlone)
{
    // The single product is inactive, so the grid has no data rows to fill, colour or filter, and
    // that must not log an error.
    Stock({{"1", "Old", 0, 5, 1.0, 1, "ACME", 99}});
    OpenAuto();
    EXPECT_EQ(ao->grdData->Rows(), 1);
    EXPECT_EQ(ao->grdData->TextMatrix(0, ACol::colProductID), "Product ID");
    EXPECT_TRUE(log->Errors.isEmpty()) << log->Errors.join('\n').toStdString();
}

TEST_F(SuggestionTest, FiltersNarrowTheViewWithoutRemovingRows)
{
    const vb::Variant null = vb::Null;
    // Products 1, 2 and 4 are 2 short of their minimum; 3 and 5 are above it. Products 4 and 5
    // both have no vendor, so they differ just in whether anything is to be ordered.
    Stock({{"1", "Gray PRIMER", 0, 2, 1.0, 1, "ACME"},
           {"2", "Clear coat", 0, 2, 1.0, 1, "BESTCO"},
           {"3", "Primer stocked", 5, 2, 1.0, 1, "ACME"},
           {"4", "Rags", 0, 2, 1.0, 1, null},
           {"5", "Tape", 5, 2, 1.0, 1, null}});
    OpenAuto();
    EXPECT_EQ(Visible(), (QStringList{"1", "2", "4"}));
    // The filters add up: a row must pass the option, the vendor and the phrase. "prim" is found
    // anywhere in the name and in either case, in "Gray PRIMER" and "Primer stocked", while
    // "bestco" with "prim" leaves nothing. The blank-vendor option shows 4 but not 5, so it also
    // asks for a quantity to order.
    const struct {
        OptionButton *option;
        const char *vendor, *phrase;
        QStringList visible;
    } cases[] = {
        {ao->OptAll, "", "", {"1", "2", "3", "4", "5"}},
        {ao->OptAll, "acme", "", {"1", "3"}},
        {ao->OptToOrder, "acme", "", {"1"}},
        {ao->OptAll, "", "prim", {"1", "3"}},
        {ao->OptAll, "bestco", "prim", {}},
        {ao->OptBlankVendor, "", "", {"4"}},
        {ao->OptToOrder, "", "", {"1", "2", "4"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.vendor) + "/" + c.phrase);
        c.option->SetValue(true);
        ao->txtVendorID->SetFocus();
        ao->txtVendorID->selectAll();   // typed over, as a user does
        ao->txtVendorID->del();
        test::Scan(ao->txtVendorID, c.vendor);
        ao->txtFilterDesc->SetFocus();
        test::TypeText(ao->txtFilterDesc, c.phrase);
        ao->cmdApplyFilter->ClickByUser();
        test::ProcessEvents();
        EXPECT_EQ(Visible(), c.visible);
        // Five products and the captions remain in every case: filtering hides rows and does not
        // delete them, so a later filter can bring them back.
        EXPECT_EQ(ao->grdData->Rows(), 6);
        // The phrase is cleared because the next pass types into this box without selecting what
        // is there.
        ao->txtFilterDesc->SetText(QString());
    }
    ao->OptAll->SetValue(true);
    ao->cmdApplyFilter->ClickByUser();
    // Show All goes back to the view the window opened with: the vendor is cleared and "Only To
    // Order" is set again. It applies this at once, so 1, 2 and 4 are visible and not all five.
    ao->cmdShowAll->ClickByUser();
    EXPECT_TRUE(ao->OptToOrder->Value());
    EXPECT_EQ(ao->txtVendorID->Text(), "");
    EXPECT_EQ(Visible(), (QStringList{"1", "2", "4"}));
}

TEST_F(SuggestionTest, AVendorTypedInLowerCaseShowsTheStoredOne)
{
    Stock({{"1", "Primer", 0, 2, 1.0, 1, "ACME"}, {"2", "Clear", 0, 2, 1.0, 1, "BESTCO"}});
    OpenAuto();
    ao->txtVendorID->SetFocus();
    // The lower-case entry is replaced by the stored ID and brings up the vendor's name, and the
    // filter then works on that ID.
    test::Scan(ao->txtVendorID, "acme");
    EXPECT_EQ(ao->txtVendorID->Text(), "ACME");
    EXPECT_EQ(ao->lblVendorName->Caption(), "Acme Supply");
    ao->cmdApplyFilter->ClickByUser();
    EXPECT_EQ(Visible(), QStringList{"1"});
}

TEST_F(SuggestionTest, AnEditedQuantityIsCleanedAndCosted)
{
    Stock({{"1", "Primer", 0, 2, 2.0, 1.25, "ACME"}, {"2", "Clear", 0, 2, 1.0, 1, "ACME"}});
    OpenAuto();
    // The quantity is rounded to two decimals before it is costed: 3.456 becomes 3.46, and 3.46 x
    // 2 x 1.25 = 8.65, where the unrounded number would give 8.64. An emptied cell counts as 0.
    // The last case leaves the row at 0 for the checks after the loop.
    const struct {
        const char *typed, *stored, *ext;
    } cases[] = {{"", "0", "0"}, {"3.456", "3.46", "8.65"}, {"1250", "1250", "3125"}, {"0", "0", "0"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        TypeInCell(ao->grdData, RowOf("1"), ACol::colQty, c.typed);
        EXPECT_EQ(Cell("1", ACol::colQty), c.stored);
        EXPECT_EQ(Cell("1", ACol::colExtCost), c.ext);
    }
    EXPECT_EQ(Visible(), (QStringList{"1", "2"})) << "a row edited to 0 stays until the filter is applied";
    EXPECT_EQ(BackColor("1", ACol::colOnHand), kRed) << "the colour is not re-evaluated after an edit";
    // Applying the filter looks at the quantities as they are now, so the row edited to 0 drops
    // out.
    ao->cmdApplyFilter->ClickByUser();
    EXPECT_EQ(Visible(), QStringList{"2"});
    ao->grdData->Select(RowOf("2"), ACol::colProductName);
    ao->grdData->EditCell();
    EXPECT_FALSE(ao->grdData->IsEditing()) << "only the quantity and the vendor can be edited";
}

// A text that is not wholly a number, or a quantity beyond what an order line can hold, is refused
// where it is typed: the row keeps its quantity and cost, so the dialog's PO Cost and the saved
// lines never see it.
TEST_F(SuggestionTest, AnAbsurdQuantityIsRefusedWhereTyped)
{
    // The shop lacks 2 and the unit size is 2, so the window proposes 1 unit at 1 x 2 x 1.25 =
    // 2.5. Each refused text must leave exactly these two values.
    Stock({{"1", "Primer", 0, 2, 2.0, 1.25, "ACME"}});
    OpenAuto();
    // The texts fall into three groups with a message each. Letters, commas and exponents are not
    // accepted as a number, so 1e20 is refused for its form and not its size. -3 is a number but
    // below 0. The long run of digits is a number whose line cost would pass the largest Currency
    // amount.
    for (const char *typed : {"abc", "12,50", "1,250", "1e20", "-1e20", "1e308", "-3", "100000000000000000000"}) {
        SCOPED_TRACE(typed);
        const QString text = QString::fromLatin1(typed);
        if (text.startsWith("1000")) prompts.ExpectMsgBox("Invalid Information", "Qty To Order " + text + " is too large: at most a line cost of 922 337 203 685 477.58.");
        else if (text == "-3") prompts.ExpectMsgBox("Invalid Information", "Qty To Order must be 0 or more.");
        else prompts.ExpectMsgBox("Invalid Information", "Qty To Order " + text + " is not a number. Type the number with a point for decimals and no thousands separator: 1250 or 1.25.");
        TypeInCell(ao->grdData, RowOf("1"), ACol::colQty, typed);
        // The check stands inside the loop, so a message that did not come is reported under the
        // text that should have caused it.
        prompts.Verify();
        EXPECT_EQ(Cell("1", ACol::colQty), "1");
        EXPECT_EQ(Cell("1", ACol::colExtCost), "2.5");
    }
}

// Adds the vendor button to the fixture. Choose announces its answer to the picker before it
// presses the button, because the picker is modal and is answered inside that call. StoredVendor
// reads the product table, so a test can tell a vendor changed on the grid row from one changed on
// the product.
class VendorButtonTest : public test::AutoOrderTest {
protected:
    // Presses the row's vendor button and chooses the vendor in the picker (cancels on "").
    void Choose(const QString &productID, const QString &vendor)
    {
        modals.Expect("frmSelectItemModal", [vendor](Form *f) {
            auto *g = f->Find<grid::FlexGrid>("grdData");
            if (vendor.isEmpty()) {
                f->Find<CommandButton>("cmdCancel")->ClickByUser();
                return;
            }
            g->SetRow(g->FindRow(vendor, 1, 0));
            f->Find<CommandButton>("cmdSave")->ClickByUser();
        });
        ao->grdData->CellButtonClick(RowOf(productID), ACol::colVendorID);
        test::ProcessEvents();
    }
    QString StoredVendor(const QString &productID)
    {
        return Value("SELECT VendorID FROM Ze18Product WHERE ProductID = ?", {productID}).ToString();
    }
};

TEST_F(VendorButtonTest, TheProductKeepsItsVendorUnlessTheUserSaysYes)
{
    const vb::Variant null = vb::Null;
    Stock({{"1", "Primer", 0, 2, 1.0, 1, "ACME"}, {"2", "Rags", 0, 2, 1.0, 1, null}});
    OpenAuto();
    Choose("1", "ACME");   // the same vendor: no question
    EXPECT_EQ(Cell("1", ACol::colVendorID), "ACME");

    Choose("1", "");
    EXPECT_EQ(Cell("1", ACol::colVendorID), "ACME") << "a cancelled picker changes nothing";

    // No limits the change to this order: the row takes BESTCO and its name, while the product
    // keeps ACME.
    prompts.ExpectMsgBox("Change Product's Vendor",
                         "You have changed the vendor ID for this product.  Do you also want to change the vendor ID on "
                         "the product (for all future orders)?",
                         vb::vbNo);
    Choose("1", "BESTCO");
    EXPECT_EQ(Cell("1", ACol::colVendorID), "BESTCO");
    EXPECT_EQ(Cell("1", ACol::colVendorName), "Best Co");
    EXPECT_EQ(StoredVendor("1"), "ACME");

    // The row starts red because the product has no vendor. Yes stores ACME on the product without
    // waiting for an order, and the cell loses its red, unlike the on-hand colour, which stays as
    // it was after an edit.
    EXPECT_EQ(BackColor("2", ACol::colVendorID), kRed);
    prompts.ExpectMsgBox("Change Product's Vendor", "", vb::vbYes, Match::Contains);
    Choose("2", "ACME");
    EXPECT_EQ(StoredVendor("2"), "ACME") << "written at once";
    EXPECT_EQ(BackColor("2", ACol::colVendorID), kWindow);
}

TEST_F(SuggestionTest, ExitAsksAndTheListComesBackRefreshedOnlyAfterOrdering)
{
    Stock({{"1", "Primer", 0, 2, 1.0, 1, "ACME"}});
    // The purchase order list is opened first, so that there is a window to come back to when this
    // one closes.
    auto *list = Forms::Get<frmPOMaintenance>();
    list->Show();
    OpenAuto();
    const QString question = "By closing this window without ordering the listed items ALL changes in this window will "
                             "be lost.\r\n\r\nAre you sure you want to cancel your changes?";
    // The edit gives the user something to lose: after No the window must still be there with the
    // 7 in it.
    TypeInCell(ao->grdData, RowOf("1"), ACol::colQty, "7");
    prompts.ExpectMsgBox("Cancel Now?", question, vb::vbNo);
    ao->cmdClose->ClickByUser();
    ASSERT_TRUE(ao->IsLoaded());
    EXPECT_EQ(Cell("1", ACol::colQty), "7");

    // Stored meanwhile: a list that is not refreshed does not show it.
    StoreOrder("NEW1", 0, {{"1", 1, 0, 1}});
    prompts.ExpectMsgBox("Cancel Now?", question, vb::vbYes);
    ao->cmdClose->ClickByUser();
    EXPECT_FALSE(ao->IsLoaded());
    EXPECT_TRUE(list->isVisible());
    // -1 means that the order is not in the list. NEW1 was stored after the list was filled, so
    // the list came back as it was, without reading the table again.
    EXPECT_EQ(list->grdData->FindRow("NEW1", 1, 0), -1);
}

TEST_F(SuggestionTest, ClosingWithoutTheListOpensNothing)
{
    Stock({{"1", "Primer", 0, 2, 1.0, 1, "ACME"}});
    OpenAuto();
    prompts.ExpectMsgBox("Cancel Now?", "", vb::vbYes, Match::Contains);
    ao->cmdClose->ClickByUser();
    EXPECT_FALSE(ao->IsLoaded());
    // The list was not open before, and closing this window must not create it.
    EXPECT_FALSE(Forms::IsLoaded("frmPOMaintenance"));
}

} // namespace
