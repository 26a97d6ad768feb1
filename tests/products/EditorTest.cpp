// The product editor: showing a product, modes, the Product ID box, the vendor box, the steppers
// and the keys.
#include "ProductsFixture.h"

#include "platform/forms/Controls.h"
#include <QTest>

using namespace tb;
using namespace tb::forms;
using tb::test::Match;

namespace {

class EditorTest : public test::ProductsTest {};

// Checks what product 1's stored row becomes on screen. The price boxes have their own formats: a
// cost of 2.5 shows as 2.5000 and a list price of 4 as 4.00, while the on-hand quantity stays a
// plain 3.
TEST_F(EditorTest, ShowItemFillsTheFieldsInEditMode)
{
    frmProductEdit *e = OpenEditor("1");
    EXPECT_EQ(e->WindowMode(), frmProductEdit::modeEdit);
    EXPECT_EQ(e->lblWindowMode->Caption(), "Edit");
    EXPECT_EQ(e->lblCaption->Caption(), "Product Edit");
    EXPECT_EQ(e->Caption(), "Product");
    EXPECT_EQ(e->txtItemID->Text(), "1");
    EXPECT_EQ(e->txtProductName->Text(), "Primer gray");
    EXPECT_EQ(e->txtVendorID->Text(), "ACME");
    EXPECT_EQ(e->lblVendorName->Caption(), "Acme Supply");
    EXPECT_EQ(e->txtCostPrice->Text(), "2.5000");
    EXPECT_EQ(e->txtListPrice->Text(), "4.00");
    EXPECT_EQ(e->txtOnHandQty->Text(), "3");
    EXPECT_EQ(e->cboClass->Text(), "Paint");
    EXPECT_EQ(e->lblStatus->Caption(), "Active");
    EXPECT_EQ(e->chkBillable->Value(), 1);
    EXPECT_EQ(e->chkActive->Value(), 1);
}

// Product 1 is shown first so that there are filled fields to clear. The failed lookup leaves the
// typed ID in its box but makes LoadedID empty, so the box text alone does not tell whether a
// product is loaded.
TEST_F(EditorTest, AnIDNotFoundClearsTheOtherFields)
{
    frmProductEdit *e = OpenEditor("1");
    e->ShowItem("NOPE");
    e->SetWindowMode(frmProductEdit::modeDisplay);
    EXPECT_EQ(e->txtItemID->Text(), "NOPE");
    EXPECT_EQ(e->txtProductName->Text(), "");
    EXPECT_EQ(e->txtVendorID->Text(), "");
    EXPECT_EQ(e->LoadedID(), "");
}

// Each mode: its word, the locking and colours of the boxes, Save and the check boxes.
TEST_F(EditorTest, ModesLockAndColour)
{
    const struct {
        int mode;
        const char *word;
        bool editable;
    } cases[] = {{1, "Edit", true}, {2, "Add", true}, {3, "Display", false}};
    frmProductEdit *e = OpenEditor("1");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.word);
        e->SetWindowMode(c.mode);
        EXPECT_EQ(e->lblWindowMode->Caption(), c.word);
        EXPECT_EQ(e->lblCaption->Caption(), QString("Product ") + c.word);
        EXPECT_EQ(e->txtProductName->Locked(), !c.editable);
        EXPECT_EQ(e->cboClass->Locked(), !c.editable);
        EXPECT_EQ(e->cmdSave->Visible(), c.editable);
        EXPECT_EQ(e->chkActive->Enabled(), c.editable);
        EXPECT_EQ(e->txtOnHandQty->BackColor(), c.editable ? SystemWindow() : SystemButtonFace());
    }
    // The loop ended in mode 3, so Display is simply the word left over from it. Reordering the
    // table would change the word expected here.
    e->SetWindowMode(7);
    EXPECT_EQ(e->lblWindowMode->Caption(), "Display") << "an unknown mode changes nothing but the locking";
}

// The entries form one sequence, each starting from the state the last one left. The same NEW1 is
// refused in Edit mode and kept in Add mode, so the order matters.
TEST_F(EditorTest, TheProductIDBoxNeverRenamesAProduct)
{
    frmProductEdit *e = OpenEditor("1");
    // Covers the first entry only, and has to be queued before it. The later entries expect no
    // box.
    prompts.ExpectMsgBox("ID Rename Prohibited", "IDs can't be renamed.  Returning to original value.");
    Enter(e->txtItemID, "NEW1");
    EXPECT_EQ(e->txtItemID->Text(), "1");
    Enter(e->txtItemID, "2");
    EXPECT_EQ(e->LoadedID(), "2") << "a known ID opens that product";
    EXPECT_EQ(e->txtProductName->Text(), "Clip 50%");
    // Emptying the box is no rename: it clears the product and switches to Add mode, which is what
    // lets the next NEW1 stand.
    Enter(e->txtItemID, "");
    EXPECT_EQ(e->WindowMode(), frmProductEdit::modeAdd);
    EXPECT_EQ(e->txtProductName->Text(), "");
    Enter(e->txtItemID, "NEW1");
    EXPECT_EQ(e->txtItemID->Text(), "NEW1") << "Add mode keeps a new ID";
    Enter(e->txtItemID, "3");
    EXPECT_EQ(e->WindowMode(), frmProductEdit::modeEdit);
    EXPECT_EQ(e->txtProductName->Text(), "Clip 500");
}

// The match ignores letter case, and the box then shows the ID as stored. The good entry comes
// first so that the unknown one has an ID and a name to clear.
TEST_F(EditorTest, VendorBoxTakesTheStoredIDOrEmpties)
{
    frmProductEdit *e = OpenEditor("");
    Enter(e->txtVendorID, "bestco");
    EXPECT_EQ(e->txtVendorID->Text(), "BESTCO");
    EXPECT_EQ(e->lblVendorName->Caption(), "Best Co");
    Enter(e->txtVendorID, "NOPE");
    EXPECT_EQ(e->txtVendorID->Text(), "");
    EXPECT_EQ(e->lblVendorName->Caption(), "");
}

// The limit is tested on the value before the step, not on the result. Up adds 1 to a value below
// 999, so 998.5 becomes 999.5 while 999 and 1000 stay. Down subtracts 1 from a value above 0, so
// 0.5 becomes -0.5 while 0 and -2 stay. An empty box counts as 0.
TEST_F(EditorTest, UpAndDownStepTheQuantities)
{
    const struct {
        const char *before;
        Qt::Key key;
        const char *after;
    } cases[] = {{"5", Qt::Key_Up, "6"}, {"998.5", Qt::Key_Up, "999.5"}, {"999", Qt::Key_Up, "999"},
                 {"1000", Qt::Key_Up, "1000"}, {"0", Qt::Key_Down, "0"}, {"0.5", Qt::Key_Down, "-0.5"},
                 {"-2", Qt::Key_Down, "-2"}, {"", Qt::Key_Up, "1"}, {"3", Qt::Key_Down, "2"}};
    frmProductEdit *e = OpenEditor("");
    for (TextBox *box : {e->txtReorderQty, e->txtMinimumQty, e->txtOnHandQty})
        for (const auto &c : cases) {
            SCOPED_TRACE(box->Name().toStdString() + " " + c.before);
            box->SetFocus();
            box->SetText(c.before);
            QTest::keyClick(box, c.key);
            EXPECT_EQ(box->Text(), c.after);
        }
}

TEST_F(EditorTest, KeyMasksAndEnterAsTab)
{
    frmProductEdit *e = OpenEditor("");
    e->txtReorderQty->SetFocus();
    // The mask judges single characters, not the whole number, so the misplaced minus in 1.-2 gets
    // through.
    QTest::keyClicks(e->txtReorderQty, "1a.-2");
    EXPECT_EQ(e->txtReorderQty->Text(), "1.-2") << "only the letter is no part of a number";
    e->txtMinimumQty->SetFocus();
    QTest::keyClicks(e->txtMinimumQty, "-1.5x");
    EXPECT_EQ(e->txtMinimumQty->Text(), "-1.5");
    e->txtCostPrice->SetFocus();
    QTest::keyClicks(e->txtCostPrice, "-12.5");
    EXPECT_EQ(e->txtCostPrice->Text(), "-12.5") << "kept for the save to refuse, never turned into 12.5";
    e->txtBarcode->SetFocus();
    // The barcode is text, so its leading zero has to survive.
    test::Scan(e->txtBarcode, "0123");
    EXPECT_EQ(e->ActiveWidget(), e->txtBarcode2) << "Enter moves on as Tab does";
    EXPECT_EQ(e->txtBarcode->Text(), "0123");
}

TEST_F(EditorTest, OnlyDisplayModeClosesOnEscape)
{
    for (int mode : {1, 2, 3}) {
        SCOPED_TRACE(mode);
        frmProductEdit *e = OpenEditor("1", mode);
        QTest::keyClick(e->txtProductName, Qt::Key_Escape);
        // Lets pending events run before the loaded state is read.
        test::ProcessEvents();
        EXPECT_EQ(e->IsLoaded(), mode != 3);
    }
}

TEST_F(EditorTest, SuggestedBarcodeByDoubleClickOutsideDisplayMode)
{
    // The blanks around 777 are stored on purpose: the barcode box must receive the value without
    // them.
    database.Db().Execute("UPDATE Ze18Product SET SuggestBarcode = ' 777 ' WHERE ProductID = '1'");
    frmProductEdit *e = OpenEditor("1", 3);
    test::DoubleClick(e->lblSuggestBarcode);
    EXPECT_EQ(e->txtBarcode->Text(), "B1");
    e->SetWindowMode(1);
    test::DoubleClick(e->lblSuggestBarcode);
    EXPECT_EQ(e->txtBarcode->Text(), "777");
}

// The list hides behind the editor it opens and is shown again, refreshed once a save was started.
TEST_F(EditorTest, ClosingShowsTheListAgain)
{
    OpenList();
    list->grdData->SetRow(2);
    list->cmdEdit->ClickByUser();
    // Fetches the editor that the list's Edit button opened, because the test did not open it
    // itself.
    auto *e = Forms::Instance<frmProductEdit>();
    ASSERT_TRUE(e->IsLoaded());
    EXPECT_EQ(e->CallingWindow, "frmproductmaintenance");
    EXPECT_EQ(e->LoadedID(), "2");
    EXPECT_FALSE(list->isVisible());
    e->cmdCancel->ClickByUser();
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(e->CallingWindow, "");
    EXPECT_EQ(e->WindowMode(), frmProductEdit::modeAdd);

    list->grdData->SetRow(3);
    list->cmdDuplicate->ClickByUser();
    EXPECT_EQ(e->WindowMode(), frmProductEdit::modeAdd);
    // Cancel had already left the editor in Add mode, so the product name is what tells a copy
    // from an empty new product.
    EXPECT_EQ(e->txtProductName->Text(), "Clip 500") << "the copy keeps the fields for a new ID";
}

} // namespace
