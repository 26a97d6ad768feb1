// The purchasing windows' designs as a user sees them: nothing overlaps, sticks out or is cut off, every box has
// its caption. With TB_SHOT_DIR set the windows are saved there as pictures.
#include "POFixture.h"
#include "ReceiveFixture.h"
#include "purchasing/frmPOMaintenance.h"

#include "platform/forms/Controls.h"
#include <QLabel>

using namespace tb;
using namespace tb::forms;

namespace {

// Fills each purchasing window with sample data, expects the layout check to report no faults, and
// takes a picture of it. The faults are joined into one string and compared with an empty one, so
// a failing test prints them. Three fixtures are used in turn, for the order editor, for the list
// with the receiving window, and for automatic ordering with the display. Windows are checked in
// their different states, since filled grids and a changed dialog mode can break a layout that was
// fine when empty.
class LayoutTest : public test::POTest {};

TEST_F(LayoutTest, TheEditorNewAndFilled)
{
    Open();
    EXPECT_EQ(test::LayoutFaults(po).join("; ").toStdString(), "");
    test::Shot(po, "po-create-new");

    Header("PO-2024-0117", "ACME");
    for (const char *code : {"B1", "B1", "B2", "B10", "B20"}) ScanIn(code);
    po->txtBarcode->SetFocus();
    EXPECT_EQ(test::LayoutFaults(po).join("; ").toStdString(), "");
    // Each box has a caption whose access key leads to it.
    for (TextBox *box : {po->txtPOID, po->txtVendorID, po->txtBarcode}) {
        bool captioned = false;
        // A label's buddy is the widget that its access key moves to, so one label pointing at the
        // box is enough.
        for (QLabel *l : po->findChildren<QLabel *>()) captioned = captioned || l->buddy() == box;
        EXPECT_TRUE(captioned) << box->Name().toStdString();
    }
    test::Shot(po, "po-create-filled");
}

} // namespace

namespace {

class ListAndReceivingLayoutTest : public test::ReceiveTest {};

// One order of each kind, open, in creation and closed, fills the list. The order being received
// mixes a partly received, an untouched and a complete line.
TEST_F(ListAndReceivingLayoutTest, TheListAndTheReceivingWindowFilled)
{
    StoreOrder("PO-2024-0117", 10, {{"P1", 4, 1, 3, 12, 1.25}, {"P2", 10, 0, 10, 1, 1.25}, {"10", 2, 2, 0, 1, 0.5}});
    // The trailing 10, and the 20 on the next order, start the detail IDs apart so that the three
    // orders do not collide.
    StoreOrder("PO-2024-0118", 0, {{"P3", 6, 0, 6, 1, 4}}, 10);
    StoreOrder("PO-2024-0119", 99, {{"P3", 1, 1, 0, 1, 4}}, 20);
    auto *list = Forms::Get<frmPOMaintenance>();
    list->Show();
    list->OptAll->SetValue(true);
    EXPECT_EQ(test::LayoutFaults(list).join("; ").toStdString(), "");
    test::Shot(list, "po-list");

    Receive("PO-2024-0117");
    test::Scan(rc->txtBarcode, "B1");
    rc->txtBarcode->SetFocus();
    EXPECT_EQ(test::LayoutFaults(rc).join("; ").toStdString(), "");
    bool captioned = false;
    for (QLabel *l : rc->findChildren<QLabel *>()) captioned = captioned || l->buddy() == rc->txtBarcode;
    EXPECT_TRUE(captioned);
    test::Shot(rc, "po-receive");
}

} // namespace

#include "AutoOrderFixture.h"
#include "purchasing/frmPODisplay.h"

namespace {

class AutoOrderLayoutTest : public test::AutoOrderTest {};

// Product 300 starts without a vendor so that the suggestion is also checked with an empty vendor
// cell. It then joins 100 under ACME, which leaves two orders to number, one for ACME and one for
// BESTCO.
TEST_F(AutoOrderLayoutTest, TheSuggestionTheDialogInBothModesAndTheDisplay)
{
    Stock({{"100", "Gray primer, 1 quart, high build", 1, 6, 6.0, 2.5, "ACME"},
           {"200", "Masking tape 3/4 in", 0, 4, 1.0, 3, "BESTCO"},
           {"300", "Rags", 0, 12, 10.0, 0.4, vb::Null},
           {"400", "Full shelf", 9, 4, 1.0, 1, "ACME"}});
    OpenAuto();
    EXPECT_EQ(test::LayoutFaults(ao).join("; ").toStdString(), "");
    for (TextBox *box : {ao->txtVendorID, ao->txtFilterDesc}) {
        bool captioned = false;
        for (QLabel *l : ao->findChildren<QLabel *>()) captioned = captioned || l->buddy() == box;
        EXPECT_TRUE(captioned) << box->Name().toStdString();
    }
    test::Shot(ao, "po-auto-order");
    database.Db().Execute("UPDATE Ze18Product SET VendorID = 'ACME' WHERE ProductID = '300'");
    // The SQL update does not reach the grid that is already loaded, so the cell gets the same
    // vendor by hand.
    ao->grdData->SetTextMatrix(RowOf("300"), ACol::colVendorID, "ACME");
    OrderNow(
        [&](frmPOAutoOrder2 *d) {
            TypeInCell(d->grdData, 1, DCol::colPOID, "PO-2024-0120");
            EXPECT_EQ(test::LayoutFaults(d).join("; ").toStdString(), "");
            test::Shot(d, "po-auto-order-confirm");
            // The second number is typed after the check and the picture, which therefore show the
            // dialog half filled; both orders have their numbers before saving.
            TypeInCell(d->grdData, 2, DCol::colPOID, "PO-2024-0121");
            d->cmdSave->ClickByUser();
        },
        [&](frmPOAutoOrder2 *d) {
            EXPECT_EQ(test::LayoutFaults(d).join("; ").toStdString(), "");
            test::Shot(d, "po-auto-order-print");
            d->cmdPrint->ClickByUser();
        });
    auto *pd = Forms::Get<frmPODisplay>();
    // Loads the order just made from the first dialog row directly, without going through the
    // list.
    pd->InitForm("PO-2024-0120");
    pd->Show();
    test::ProcessEvents();
    EXPECT_EQ(test::LayoutFaults(pd).join("; ").toStdString(), "");
    test::Shot(pd, "po-display");
}

} // namespace
