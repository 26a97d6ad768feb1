// Adding lines to the editor: the vendor field, the header check, scans by barcode, second
// barcode and ID, the questions for unknown, inactive and other vendors' products, the picker and
// the product editor's hand-back.
#include "POFixture.h"

#include "dialogs/frmSelectItem.h"
#include "platform/forms/Controls.h"
#include "products/frmProductEdit.h"
#include <QApplication>
#include <QTest>

using namespace tb;
using namespace tb::forms;
using tb::test::Match;
using Col = frmPOCreate::Column;

namespace {

// Each test starts from the base fixture's purchase order window `po` and its helpers. `alerts`
// holds the number of sounds made so far, so later checks in a test compare a running total.
class AddTest : public test::POTest {};

TEST_F(AddTest, VendorFieldShowsTheStoredVendorOrEmpties)
{
    Open();
    // The vendor goes in padded and in lower case, so reading back "ACME" shows that the box was
    // rewritten from the stored vendor.
    Header("PO1", " acme ");
    EXPECT_EQ(po->txtVendorID->Text(), "ACME");
    EXPECT_EQ(po->lblVendorName->Caption(), "Acme Supply");
    EXPECT_EQ(po->ActiveWidget(), po->txtBarcode) << "a found vendor moves on to the scan box";
    EXPECT_EQ(po->lblMessage->Caption(), "Scan or type Item to Add to the List");

    // The found vendor has moved the focus to the scan box, so it is put back before the next ID
    // is typed. An unknown vendor must also clear the name left by ACME, or the order would show
    // one vendor's name with no ID.
    po->txtVendorID->SetFocus();
    po->txtVendorID->SetText("NOPE");
    QTest::keyClick(po->txtVendorID, Qt::Key_Return);
    EXPECT_EQ(po->txtVendorID->Text(), "");
    EXPECT_EQ(po->lblVendorName->Caption(), "");
    EXPECT_EQ(po->lblVendorEvent->Caption(), "");
    po->txtVendorID->SetFocus();
    // The quote and the # are dropped before the lookup and case is ignored: "be'st#co" becomes
    // BESTCO.
    po->txtVendorID->SetText("be'st#co");
    QTest::keyClick(po->txtVendorID, Qt::Key_Return);
    EXPECT_EQ(po->txtVendorID->Text(), "BESTCO");
}

TEST_F(AddTest, OnlyAltDownOpensTheVendorList)
{
    Open();
    // The case that opens the list runs last, so the two that must not open it start with no list
    // on the screen, and the steps after the loop can use the one it leaves open. Ctrl+Alt+Down is
    // there to show that Alt has to be pressed alone.
    const struct {
        Qt::KeyboardModifiers mods;
        bool opens;
    } cases[] = {{Qt::NoModifier, false}, {Qt::ControlModifier | Qt::AltModifier, false}, {Qt::AltModifier, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.mods));
        po->txtVendorID->SetFocus();
        QTest::keyClick(po->txtVendorID, Qt::Key_Down, c.mods);
        test::ProcessEvents();
        Form *drop = Forms::Find("frmDropdownDAO");
        // Find gives null while no such window exists, and that has to count as "not open" rather
        // than be dereferenced.
        EXPECT_EQ(drop && drop->isVisible(), c.opens);
    }
    Form *drop = Forms::Find("frmDropdownDAO");
    ASSERT_TRUE(drop);
    auto *fg = drop->Find<grid::FlexGrid>("fg");
    // Row 0 holds the captions; ACME is in row 1 and BESTCO in row 2.
    fg->SetRow(2);
    QTest::keyClick(fg, Qt::Key_Return);
    test::ProcessEvents();
    EXPECT_EQ(po->txtVendorID->Text(), "BESTCO");
    EXPECT_EQ(po->lblVendorName->Caption(), "Best Co");
}

// After the vendor list (Alt+Down, Enter) and after a product picked in the picker, the keyboard's
// focus is in the scan box: the wedge's next code becomes a line, never a tail on the PO ID.
TEST_F(AddTest, AfterTheVendorListOrThePickerTheNextScanLandsInTheScanBox)
{
    Open();
    po->txtPOID->SetFocus();
    test::Scan(po->txtPOID, "PO1");
    po->txtVendorID->SetFocus();
    test::PressKey(po->txtVendorID, Qt::Key_Down, Qt::AltModifier);
    test::ProcessEvents();
    Form *drop = Forms::Find("frmDropdownDAO");
    ASSERT_TRUE(drop);
    auto *fg = drop->Find<grid::FlexGrid>("fg");
    fg->SetRow(1);
    test::PressKey(fg, Qt::Key_Return);
    test::ProcessEvents();
    ASSERT_EQ(po->txtVendorID->Text(), "ACME");
    // The focus is read from the application as well as from the form, because a wedge types into
    // whichever widget really has the keyboard.
    QWidget *focus = QApplication::focusWidget();
    EXPECT_EQ(focus, po->txtBarcode);
    EXPECT_EQ(po->ActiveWidget(), po->txtBarcode);
    // The scan goes where the focus is, so a wrong focus shows up as a changed PO ID or a missing
    // line. The scan box stands in when nothing has the focus: the check above has already failed
    // by then, and the test goes on without a null pointer.
    test::Scan(focus ? focus : po->txtBarcode, "B1");
    test::ProcessEvents();
    EXPECT_EQ(po->txtPOID->Text(), "PO1");
    EXPECT_EQ(Column(Col::colProductID), QStringList{"P1"});

    po->cmdAdd->ClickByUser();
    test::ProcessEvents();
    auto *picker = Forms::Instance<frmSelectItem>();
    ASSERT_TRUE(picker->IsLoaded());
    // The search starts at row 1 to pass over the captions. A product that is not found gives -1,
    // which the next check stops before it is used as a row.
    const int row = picker->grdData->FindRow("P2", 1, 0);
    ASSERT_GT(row, 0);
    picker->grdData->SetRow(row);
    test::PressKey(picker->grdData, Qt::Key_Return);
    test::ProcessEvents();
    EXPECT_FALSE(picker->IsLoaded());
    focus = QApplication::focusWidget();
    EXPECT_EQ(focus, po->txtBarcode);
    // B1 is scanned a second time after P2 was picked: P1 rises from 1 to 2 and P2 stays at 1, so
    // the scan was added to the earlier line and not to the latest one.
    test::Scan(focus ? focus : po->txtBarcode, "B1");
    test::ProcessEvents();
    EXPECT_EQ(po->txtPOID->Text(), "PO1");
    EXPECT_EQ(Column(Col::colProductID), (QStringList{"P1", "P2"}));
    EXPECT_EQ(Column(Col::colQty), (QStringList{"2", "1"}));
}

// The same product by barcode, second barcode or ID: one line; the first line locks the vendor.
TEST_F(AddTest, ScansOfOneProductMakeOneLineAndLockTheVendor)
{
    // Each pass starts an order with B1 and then names the same product another way: its barcode
    // again, its second barcode, its ID, and its ID in lower case. The quantity of 2 is one per
    // scan.
    for (const char *second : {"B1", "X1", "P1", "p1"}) {
        SCOPED_TRACE(second);
        Started({"B1", second});
        EXPECT_EQ(Column(Col::colProductID), QStringList{"P1"});
        EXPECT_EQ(Column(Col::colQty), QStringList{"2"});
        EXPECT_EQ(Column(Col::colProductName), QStringList{"Primer"});
        EXPECT_EQ(Column(Col::colOrderUOM), QStringList{"BOX"});
        EXPECT_TRUE(po->txtVendorID->Locked());
        EXPECT_EQ(po->txtVendorID->BackColor(), SystemButtonFace());
        EXPECT_EQ(alerts, 0);
        // The window is closed so that the next pass begins with no lines and a vendor that can
        // still be typed.
        po->Unload();
    }
    Started({"B1"});
    po->cmdDropVendorID->ClickByUser();
    test::ProcessEvents();
    EXPECT_FALSE(Forms::IsLoaded("frmDropdownDAO")) << "a locked vendor has no list";
}

TEST_F(AddTest, NothingIsAddedWithoutPOIDAndVendor)
{
    Open();
    po->txtVendorID->SetFocus();
    test::Scan(po->txtVendorID, "ACME");
    // The expected box is announced before the scan, because the message comes up and is answered
    // while the scan is being handled. The vendor is filled in here and the PO ID is not, so one
    // missing field is enough to refuse.
    prompts.ExpectMsgBox("Missing Info", "You must specify the PO ID and Vendor ID before continuing.");
    ScanIn("B1");
    EXPECT_EQ(alerts, 1);
    EXPECT_EQ(Lines(), 0);
    prompts.ExpectMsgBox("Missing Info", "You must specify the PO ID and Vendor ID before continuing.");
    po->cmdAdd->ClickByUser();
    EXPECT_EQ(alerts, 1) << "the button asks without the alert";
    EXPECT_FALSE(Forms::IsLoaded("frmSelectItem"));
}

TEST_F(AddTest, AnUnknownCodeOffersANewProductThatComesBackAsALine)
{
    Started({});
    prompts.ExpectMsgBox("Add Product?", "The product barcode \"X\" does not exist.  Would you like to add it now?",
                         vb::vbNo);
    ScanIn("X");
    EXPECT_EQ(alerts, 1);
    EXPECT_FALSE(Forms::IsLoaded("frmProductEdit"));
    prompts.ExpectMsgBox("Add Product?", "", vb::vbYes, Match::Contains);
    ScanIn("X");
    auto *e = Forms::Instance<frmProductEdit>();
    ASSERT_TRUE(e->IsLoaded());
    // Yes opens the product editor in add mode with the scanned code already in its barcode box.
    // The name of the calling window is what the editor is given to know where the product goes
    // back to.
    EXPECT_EQ(e->WindowMode(), frmProductEdit::modeAdd);
    EXPECT_EQ(e->txtBarcode->Text(), "X");
    EXPECT_EQ(e->CallingWindow, "frmpocreateproduct");
    // No line exists while the editor is open; it appears once the new product has been saved, as
    // the last check shows.
    EXPECT_EQ(Lines(), 0);
    // The focus moves into each box before its text is set, as when a user fills in the form from
    // field to field.
    for (auto [box, text] : {std::pair{e->txtItemID, "P9"}, {e->txtProductName, "Hardener"}, {e->txtVendorID, "ACME"},
                             {e->txtReorderQty, "1"}, {e->txtCostPrice, "3"}}) {
        box->SetFocus();
        box->SetText(text);
    }
    e->cmdSave->ClickByUser();
    test::ProcessEvents();
    EXPECT_EQ(Column(Col::colProductID), QStringList{"P9"});
}

// The questions about vendors and inactive products, by answer; sound only for scans.
TEST_F(AddTest, OtherOrMissingVendorsAndInactiveProducts)
{
    Started({});
    prompts.ExpectMsgBox("Vendor Mis-Match",
                         "The product's Vendor ID does not match the Vendor ID for this PO.  The Vendor may not be able "
                         "to supply this product.\r\n\r\nDo you want to add the product to this PO anyway?",
                         vb::vbNo);
    // After No the order has no line, so the vendor stays unlocked: it is a line that locks it,
    // not the scan.
    ScanIn("B3");
    EXPECT_EQ(Lines(), 0);
    EXPECT_FALSE(po->txtVendorID->Locked());
    prompts.ExpectMsgBox("Vendor Mis-Match", "", vb::vbYes, Match::Contains);
    ScanIn("B3");
    EXPECT_EQ(Column(Col::colProductID), QStringList{"P3"});

    // A product without a vendor differs from the order's vendor too, so B4 raises two questions,
    // in this order: whether to add it, then whether to give it this order's vendor.
    prompts.ExpectMsgBox("Vendor Mis-Match", "", vb::vbYes, Match::Contains);
    prompts.ExpectMsgBox("Vendor Blank",
                         "The product's Vendor ID is blank.  Do you want to set the product's Vendor ID to the one on "
                         "this PO for future orders?",
                         vb::vbYes);
    ScanIn("B4");
    EXPECT_EQ(Column(Col::colProductID), (QStringList{"P3", "P4"}));
    // The second Yes is written to the product itself, not just to the order line.
    EXPECT_EQ(Value("SELECT VendorID FROM Ze18Product WHERE ProductID = 'P4'").ToString(), "ACME");
    // Three scans so far, B3 twice and B4 once, made three sounds. The sound goes with the scan
    // and not with the question, since B4 asked two.
    EXPECT_EQ(alerts, 3);

    prompts.ExpectMsgBox("Activate Product?",
                         "The product barcode \"B5\" is inactive.  Would you like to activate it now and specify "
                         "reorder information?",
                         vb::vbNo);
    ScanIn("B5");
    EXPECT_EQ(Lines(), 2);
    EXPECT_EQ(alerts, 4);
    // The product comes by its ID and not by a scan, so the question has no barcode to quote and
    // shows an empty pair of quotes.
    prompts.ExpectMsgBox("Activate Product?", "The product barcode \"\" is inactive.", vb::vbYes, Match::Contains);
    po->ProductSelected("P5");
    EXPECT_EQ(alerts, 4) << "a product handed back makes no sound";
    auto *e = Forms::Instance<frmProductEdit>();
    ASSERT_TRUE(e->IsLoaded());
    EXPECT_EQ(e->LoadedID(), "P5");
    // The editor opens with Active already ticked, though P5 is stored as inactive. The order
    // keeps its two lines while the editor is open.
    EXPECT_EQ(e->chkActive->Value(), 1);
    EXPECT_EQ(Lines(), 2);
}

TEST_F(AddTest, ThePickerIsToldWhoAsked)
{
    Started({});
    po->cmdAdd->ClickByUser();
    auto *picker = Forms::Instance<frmSelectItem>();
    ASSERT_TRUE(picker->IsLoaded());
    EXPECT_EQ(picker->CallingWindow(), "frmpocreateproduct");
    EXPECT_TRUE(picker->AllowAdd());
    picker->Unload();
    po->ProductSelected("");
    EXPECT_EQ(Lines(), 0) << "a cancelled pick adds nothing";
    // An ID that matches no product is passed over without a line or a sound, the same as a
    // cancelled pick.
    po->ProductSelected("GONE");
    EXPECT_EQ(Lines(), 0);
    EXPECT_EQ(alerts, 0);
    po->ProductSelected("P2");
    EXPECT_EQ(Column(Col::colProductID), QStringList{"P2"});
    EXPECT_EQ(Column(Col::colUnitSize), QStringList{"1"}) << "no reorder quantity counts as 1";
}

// "Prior Ordered": what is still on back order on Open purchase orders, in stock units.
TEST_F(AddTest, PriorOrderedCountsOpenBackOrders)
{
    // Status 10 is an open purchase order and 0 one that has not been ordered yet. Both hold P1,
    // so the figure tells whether the draft is left out.
    database.Db().Execute("INSERT INTO Ze18POHeader (POID, VendorID, Status) VALUES ('OLD', 'ACME', 10), "
                          "('DRAFT', 'ACME', 0)");
    database.Db().Execute("INSERT INTO Ze18PODetail (PODetailID, POID, ProductID, QtyOrdered, QtyBackOrder) VALUES "
                          "(1, 'OLD', 'P1', 3, 2), (2, 'DRAFT', 'P1', 5, 5)");
    Started({"B1"});
    // 2 on back order x 12 in P1's order unit = 24. Counting the draft's 5 as well would give 84,
    // and using the 3 ordered instead of the 2 still due would give 36.
    EXPECT_EQ(Column(Col::colPrior), QStringList{"24"});
}

} // namespace
