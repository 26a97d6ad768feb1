// Lines of the bill: adding products (scanned, picked, created or activated in the product editor),
// deleting, quantities and usage locations. Stock and the ledger never move here.
#include "ROEditFixture.h"

#include "core/ModDB.h"
#include "platform/forms/Controls.h"
#include "winbase/CallBacks.h"

using namespace tb;
using namespace tb::forms;
using tb::test::Match;

namespace {

// The product editor as the repair-order editor reaches it by name: it records how it was opened,
// and its Save stores the product and hands it back to the caller tag, as the real one does.
class ProductEditorDouble : public Form, public RecordEditor, public ModeWindow {
public:
    // Being an MDI child and registered under the real editor's name, the double opens through the
    // same lookup by name.
    ProductEditorDouble() : Form(QStringLiteral("frmProductEdit")) { SetMDIChild(true); }
    void ShowItem(const QString &itemID, const QString &, const QString &) override { shownID = itemID; }
    void SetWindowMode(int windowMode) override { mode = windowMode; }
    // Stores the product the way the editor left the check box: ticked means an existing product
    // is set back to Status 0, unticked means a new row with the barcode the caller typed in and
    // no stock. The row has to be written before the call-back, because the caller adds the
    // product as a line at once.
    void Save(const QString &productID)
    {
        if (chkActive->Value() == 1)
            dbMain.Execute(QStringLiteral("UPDATE Ze18Product SET Status = 0 WHERE ProductID = ?"), {productID});
        else
            dbMain.Execute(QStringLiteral("INSERT INTO Ze18Product (ProductID, ProductName, Barcode, Status, OnHandQty, "
                                          "ListCost) VALUES (?, 'New one', ?, 0, 0, 3)"),
                           {productID, txtBarcode->Text()});
        // The caller is found through the tag in CallingWindow; a tag that leads to no such caller
        // skips the call-back, and the window still closes.
        if (auto *caller = CallerOf<ProductSelectedCaller>(CallingWindow)) caller->ProductSelected(productID);
        Unload();
    }
    QString shownID;
    int mode = 0;
    // Null until CreateControls has run, as is chkActive; the tests assert IsLoaded before they
    // read either.
    TextBox *txtBarcode = nullptr;
    CheckBox *chkActive = nullptr;

protected:
    void CreateControls() override
    {
        SetClientSize(3000, 2000);
        txtBarcode = Add<TextBox>(QStringLiteral("txtBarcode"));
        chkActive = Add<CheckBox>(QStringLiteral("chkActive"));
    }
};

class LinesTest : public test::ROEditTest {
protected:
    void SetUp() override
    {
        ROEditTest::SetUp();
        // The name decides which class the repair-order editor opens, so the double must be
        // registered before a test scans an unknown or inactive code.
        Forms::Register<ProductEditorDouble>(QStringLiteral("frmProductEdit"));
    }
    void TearDown() override
    {
        // Taken away before the base fixture is torn down, so the name does not keep pointing at
        // the double in later tests.
        Forms::Unregister(QStringLiteral("frmProductEdit"));
        ROEditTest::TearDown();
    }
    ProductEditorDouble *ProductEditor() { return Forms::Instance<ProductEditorDouble>(); }
};

TEST_F(LinesTest, AScanSavesTheHeaderAndWritesTheLineBeforeShowingIt)
{
    OpenA100();
    ScanCode("BC-P1");   // by barcode
    ScanCode("p3");      // by product ID, letter case ignored
    // GridLines writes a line as product@location x quantity; nothing after the @ means no usage
    // location.
    EXPECT_EQ(GridLines(), QStringList({"P1@ x 1", "P3@ x 1"}));
    // Comparing the stored lines with the grid shows that each scan was written without a separate
    // save.
    EXPECT_EQ(StoredLines("A100"), GridLines());
    EXPECT_EQ(editor->WindowMode(), ROEditorBase::modeEdit);
    EXPECT_EQ(GetDBField("Ze18ROHeader", "ROID = ?", "Status", {"A100"}).ToInteger(), 0);
    EXPECT_EQ(GetDBField("Ze18RODetail", "ProductID = ?", "TechID", {"P1"}).ToString(), "T1");
    EXPECT_EQ(GetDBField("Ze18RODetail", "ProductID = ?", "ProductList", {"P1"}).ToDouble(), 4.0);
    // P1 at 4.00 plus P3 at 1.25.
    EXPECT_EQ(editor->lblTotalList->Caption(), "5.25");
    EXPECT_EQ(OnHand("P1").ToDouble(), 2.0) << "stock moves only when the bill is printed";
    EXPECT_EQ(LedgerRows(), 0);
}

// The click clears LastScan, so the second scan cannot rely on it to recognise the product: the
// merge has to find the line that is already on the bill.
TEST_F(LinesTest, ScanClickScanMergesIntoOneLineOfTwo)
{
    OpenA100();
    ScanCode("P1");
    ClickRow(1);
    EXPECT_EQ(editor->LastScan(), "") << "a click forgets the last scan";
    ScanCode("P1");
    EXPECT_EQ(GridLines(), QStringList({"P1@ x 2"}));
    EXPECT_EQ(StoredLines("A100"), QStringList({"P1@ x 2"}));
}

TEST_F(LinesTest, AMissingCodeOffersTheProductEditorWhoseSaveAddsTheLine)
{
    OpenA100();
    // The answer is queued before the scan because the box comes up, and is answered, inside
    // ScanCode.
    prompts.ExpectMsgBox("Add Product?", "The product barcode \"ZZ9\" does not exist.  Would you like to add it now?",
                         vb::vbYes);
    ScanCode("ZZ9");
    EXPECT_EQ(Alerts(), 1);
    ProductEditorDouble *pe = ProductEditor();
    ASSERT_TRUE(pe->IsLoaded());
    // Save finds its way back through this tag; with another one the new product would be stored
    // but no line added.
    EXPECT_EQ(pe->CallingWindow, "frmroeditproduct");
    EXPECT_EQ(pe->shownID, "");
    // The unknown code is filled in beforehand, and Save stores it as the barcode of the new
    // product.
    EXPECT_EQ(pe->txtBarcode->Text(), "ZZ9");
    // Saying Yes adds nothing yet; the line comes with the call-back from Save.
    EXPECT_EQ(StoredLines("A100"), QStringList());
    pe->Save(QStringLiteral("NEW9"));
    EXPECT_EQ(GridLines(), QStringList({"NEW9@ x 1"}));
    EXPECT_EQ(StoredLines("A100"), GridLines());

    prompts.ExpectMsgBox("Add Product?", "The product barcode \"ZZ8\" does not exist.", vb::vbNo, Match::Contains);
    ScanCode("ZZ8");
    EXPECT_EQ(StoredLines("A100"), QStringList({"NEW9@ x 1"}));
}

TEST_F(LinesTest, AnInactiveProductIsOfferedForActivationAlsoFromThePicker)
{
    OpenA100();
    // The quotes are empty because the picker hands over a product ID and no scanned code.
    prompts.ExpectMsgBox("Activate Product?",
                         "The product barcode \"\" is inactive.  Would you like to activate it now and specify reorder "
                         "information?",
                         vb::vbYes);
    editor->ProductSelected(QStringLiteral("OLD1"));   // the picker's call-back
    ProductEditorDouble *pe = ProductEditor();
    ASSERT_TRUE(pe->IsLoaded());
    EXPECT_EQ(pe->shownID, "OLD1");
    // The ticked box also sends the double's Save down its UPDATE branch, so OLD1 is activated and
    // not inserted a second time.
    EXPECT_EQ(pe->chkActive->Value(), 1);
    EXPECT_EQ(StoredLines("A100"), QStringList());
    pe->Save(QStringLiteral("OLD1"));
    EXPECT_EQ(StoredLines("A100"), QStringList({"OLD1@ x 1"}));
    // The new line uses one piece, yet the stock of 1 stays as it was.
    EXPECT_EQ(OnHand("OLD1").ToDouble(), 1.0);
}

TEST_F(LinesTest, OfSeveralProductsWithOneCodeTheActiveOneWins)
{
    // OLD1 is inactive and comes first by product ID, so a lookup that took the first match would
    // offer an activation in place of adding P2.
    database.Db().Execute("UPDATE Ze18Product SET Barcode = 'SAME' WHERE ProductID IN ('OLD1', 'P2', 'P3')");
    OpenA100();
    ScanCode("SAME");
    EXPECT_EQ(GridLines(), QStringList({"P2@ x 1"}));
}

TEST_F(LinesTest, MinusOneOnOneRemovesTheLineWithoutAQuestion)
{
    OpenA100();
    ScanCode("P1");
    ScanCode("P2");
    // Row 0 holds the headings, so row 1 is the P1 line.
    ClickRow(1);
    // 1 - 1 leaves 0, which removes the line from the grid and the table; the total falls to the
    // 19.99 of P2.
    editor->cmdQtyMinus->ClickByUser();
    EXPECT_EQ(GridLines(), QStringList({"P2@ x 1"}));
    EXPECT_EQ(StoredLines("A100"), GridLines());
    EXPECT_EQ(editor->lblTotalList->Caption(), "19.99");
}

TEST_F(LinesTest, QuantityRulesOfTheSelectedLine)
{
    OpenA100();
    ScanCode("P1");
    // The upper limit itself is allowed: 10000 is stored, while 10000.5 below is refused and the
    // stored 10000 stays.
    editor->UpdateQty(0, 10000);
    EXPECT_EQ(StoredLines("A100"), QStringList({"P1@ x 10000"}));
    prompts.ExpectMsgBox("Error", "Quantity entered cannot exceed 10000. Please enter a value between .01 - 10000.");
    editor->UpdateQty(0, 10000.5f);
    EXPECT_EQ(StoredLines("A100"), QStringList({"P1@ x 10000"}));
    EXPECT_TRUE(log->Errors.join('\n').contains("Quantity entered cannot exceed 10000."));
    editor->UpdateQty(0, 0.001f);
    EXPECT_EQ(StoredLines("A100"), QStringList({"P1@ x 0.001"}));

    // Row 0 is the heading row, so no line is selected and the plus button has nothing to change.
    editor->grdData->SetRow(0);
    prompts.ExpectMsgBox("Select Row", "Please first select the product you want to change quantity on.");
    editor->cmdQtyPlus->ClickByUser();
    EXPECT_EQ(StoredLines("A100"), QStringList({"P1@ x 0.001"}));
}

TEST_F(LinesTest, AMoveOntoALocationTheProductUsesIsRefusedInAnyCase)
{
    // The same product stands on two lines, which is allowed as long as their locations differ.
    AddHeader("R3", 0, 0);
    AddLine(1, "R3", 0, "P1", 1, "B1");
    AddLine(2, "R3", 0, "P1", 2);
    Open(QStringLiteral("R3"));
    ASSERT_EQ(GridLines(), QStringList({"P1@B1 x 1", "P1@ x 2"}));
    ClickRow(2);
    prompts.ExpectMsgBox("Location Already In Use",
                         "The product and location combination has already been used on this RO.  Location not updated.");
    // The location matches B1 although the case differs, so the line keeps its empty location.
    editor->UpdateUseLocation(QStringLiteral("b1"));
    EXPECT_EQ(StoredLines("R3"), QStringList({"P1@ x 2", "P1@B1 x 1"}));
    // B2 is free for this product, and row 2 is still selected after the refusal, so the same line
    // moves now.
    editor->UpdateUseLocation(QStringLiteral("B2"));
    EXPECT_EQ(StoredLines("R3"), QStringList({"P1@B1 x 1", "P1@B2 x 2"}));
}

TEST_F(LinesTest, DeleteAsksFirst)
{
    OpenA100();
    ScanCode("P1");
    prompts.ExpectMsgBox("Delete Repair Order?", "Do you want to delete product \"P1\" - \"Primer gray\" from this Repair Order?",
                         vb::vbNo);
    // After No the line stays selected, so the second click asks about the same product.
    editor->cmdDelete->ClickByUser();
    EXPECT_EQ(StoredLines("A100"), QStringList({"P1@ x 1"}));
    prompts.ExpectMsgBox("Delete Repair Order?", "Do you want to delete", vb::vbYes, Match::Contains);
    editor->cmdDelete->ClickByUser();
    EXPECT_EQ(StoredLines("A100"), QStringList());
    EXPECT_EQ(GridLines(), QStringList());
}

TEST_F(LinesTest, ADisplayedBillTakesNoLines)
{
    AddHeader("R1", 57, 99);
    Open(QStringLiteral("R1"), 57);
    // Called directly, AddProduct refuses with an alert and returns false; the box is expected
    // from the Add button further down.
    EXPECT_FALSE(editor->AddProduct(QString(), QStringLiteral("P1"), true, true));
    EXPECT_EQ(Alerts(), 1);
    prompts.ExpectMsgBox("Save Prohibited", "Changes to Repair Order are not allowed to be saved.");
    editor->cmdAdd->ClickByUser();
    // The count covers the whole table, so a line stored under another bill would show up as well.
    EXPECT_EQ(RowCount(QStringLiteral("Ze18RODetail")), 0);
}

} // namespace
