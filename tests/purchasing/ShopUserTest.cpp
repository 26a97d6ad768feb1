// A shop user's whole paths: the editor opened by its launcher behind the log-in, four products
// scanned, the order saved, ordered and printed; and an order from the list through its receipts.
#include "POFixture.h"
#include "ReceiveFixture.h"

#include "core/ModMain.h"
#include "core/ModSettings.h"
#include "ledger/ModLookups.h"
#include "lists/ReferenceLists.h"
#include "shell/frmTechLogin.h"
#include "platform/forms/Controls.h"
#include "purchasing/frmPOMaintenance.h"
#include "shell/ModLaunchers.h"
#include "winbase/WindowLaunching.h"

using namespace tb;
using namespace tb::forms;
using tb::test::Match;

namespace {

// Drives the purchasing windows as a user would, by scans and clicks, then checks what reached the
// database and the printer. The first test runs from the log-in to a printed order; the second
// starts at the order list, orders, and receives in two visits. The program opens the windows, so
// the tests fetch them through Forms::Instance afterwards. Each prompt is announced before the
// action that raises it.
class ShopUserTest : public test::POTest {};

TEST_F(ShopUserTest, ScansFourProductsAndOrders)
{
    RegisterListWindows();
    const uint8_t saved = bytReqLoginPO;
    // The option is a global, so it is on just for the launch and is put back before an ASSERT can
    // end the test early.
    bytReqLoginPO = 1;
    strCurrentTechID.clear();
    modals.Expect("frmTechLogin", [](Form *f) { test::Scan(static_cast<frmTechLogin *>(f)->txtTechIDLogin, "t1"); });
    ShowPOCreate();
    bytReqLoginPO = saved;
    po = Forms::Instance<frmPOCreate>();
    ASSERT_TRUE(po->IsLoaded());
    ASSERT_TRUE(po->isVisible());
    EXPECT_EQ(po->ActiveWidget(), po->txtPOID);

    test::Scan(po->txtPOID, "PO100");
    test::Scan(po->txtVendorID, "acme");
    ASSERT_EQ(po->ActiveWidget(), po->txtBarcode);
    // Five scans make four lines, because the second B1 adds to the P1 line. That line is then
    // current again, so /C/3 below raises P1 from 2 to 3, which the stored QtyBackOrder confirms.
    for (const char *code : {"B1", "B2", "B10", "B20", "B1"}) test::Scan(po->txtBarcode, code);
    EXPECT_EQ(Column(0), (QStringList{"P1", "P2", "10", "2"}));
    EXPECT_EQ(po->lblTotalCost->Caption(), "33.75");
    test::Scan(po->txtBarcode, "/C/3");
    prompts.ExpectMsgBox("Order Products?", "Do you want to save AND order/print all the products listed?", vb::vbYes,
                         Match::Contains);
    test::Scan(po->txtBarcode, "/BPR");
    test::ProcessEvents();
    EXPECT_FALSE(po->IsLoaded());
    EXPECT_EQ(Value("SELECT Status FROM Ze18POHeader WHERE POID = 'PO100'").ToLong(), 10);
    EXPECT_EQ(Value("SELECT TechID FROM Ze18POHeader WHERE POID = 'PO100'").ToString(), "T1");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM Ze18PODetail WHERE POID = 'PO100'").ToLong(), 4);
    EXPECT_EQ(Value("SELECT QtyBackOrder FROM Ze18PODetail WHERE ProductID = 'P1'").ToSingle(), 3.0f);
    EXPECT_EQ(printer.calls, QStringList{"PO100 0 0"});
    EXPECT_EQ(alerts, 0);
}

} // namespace

namespace {

// The receiving fixture holds both windows, the editor in po and the receiving window in rc; rc is
// fetched again for the second visit.
class ShopReceivingTest : public test::ReceiveTest {};

// The order's whole life: written and ordered in the editor, received in part from the list with
// the back orders kept, then received in full.
TEST_F(ShopReceivingTest, OrdersReceivesInPartThenInFull)
{
    InstallShellLaunchers();
    ShowPOMaintenance();
    auto *list = Forms::Instance<frmPOMaintenance>();
    ASSERT_TRUE(list->isVisible());
    list->cmdAdd->ClickByUser();
    po = Forms::Instance<frmPOCreate>();
    ASSERT_TRUE(po->isVisible());
    test::Scan(po->txtPOID, "PO1");
    test::Scan(po->txtVendorID, "ACME");
    for (const char *code : {"B1", "B1", "B1", "B2", "B2"}) test::Scan(po->txtBarcode, code);
    prompts.ExpectMsgBox("Order Products?", "", vb::vbYes, Match::Contains);
    po->cmdOpen->ClickByUser();
    test::ProcessEvents();
    ASSERT_FALSE(po->IsLoaded());
    EXPECT_EQ(printer.calls, QStringList{"PO1 0 0"});
    ASSERT_TRUE(list->isVisible());

    list->optOpen->SetValue(true);
    list->cmdEdit->ClickByUser();
    rc = Forms::Instance<frmPOReceive>();
    ASSERT_TRUE(rc->isVisible());
    ASSERT_EQ(rc->ActiveWidget(), rc->txtBarcode);
    test::Scan(rc->txtBarcode, "B1");
    test::Scan(rc->txtBarcode, "B1");
    // Two of three P1 and no P2 have arrived, so both lines are short, by 1 and by 2. Yes keeps
    // those remainders on back order and leaves the order at status 10.
    prompts.ExpectMsgBox(ProgramTitle(), "There are 2 items on this PO that have backorder quantities.", vb::vbYes,
                         Match::Contains);
    test::Scan(rc->txtBarcode, "/BSA");
    test::ProcessEvents();
    ASSERT_FALSE(rc->IsLoaded());
    EXPECT_EQ(StoredLines("PO1"), (QStringList{"P1 2/1", "P2 0/2"}));
    EXPECT_EQ(Value("SELECT Status FROM Ze18POHeader").ToLong(), 10);
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(list->grdData->TextMatrix(list->grdData->Row(), 0), "PO1");

    list->cmdEdit->ClickByUser();
    rc = Forms::Instance<frmPOReceive>();
    // The reopened window starts from the 2 already received, so Receive All books just the
    // remaining 1 of P1 and 2 of P2.
    EXPECT_EQ(rc->grdData->TextMatrix(1, frmPOReceive::colQtyReceived), "2");
    prompts.ExpectMsgBox("Receive All?", "", vb::vbYes, Match::Contains);
    test::Scan(rc->txtBarcode, "/BAL");
    test::ProcessEvents();
    ASSERT_FALSE(rc->IsLoaded());
    EXPECT_EQ(Value("SELECT Status FROM Ze18POHeader").ToLong(), 99);
    EXPECT_EQ(StoredLines("PO1"), (QStringList{"P1 3/0", "P2 2/0"}));
    // Receipts count stock units: one ordered P1 is 12, so the visits of 2 and 1 book 24 and 12
    // and stock rises from 3 to 39. P2 counts one for one, from 3 to 5.
    EXPECT_EQ(Receipts(), (QStringList{"P1 24 PO1 ACME T1", "P1 12 PO1 ACME T1", "P2 2 PO1 ACME T1"}));
    EXPECT_EQ(Value("SELECT OnHandQty FROM Ze18Product WHERE ProductID = 'P1'").ToDouble(), 3 + 3 * 12);
    EXPECT_EQ(Value("SELECT OnHandQty FROM Ze18Product WHERE ProductID = 'P2'").ToDouble(), 3 + 2);
    EXPECT_EQ(GetPOQtyOnOrder("P1"), 0.0f);
    EXPECT_EQ(GetPOQtyOnOrder("P2"), 0.0f);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(alerts, 0);
    InstallWindowLaunchers(nullptr);
}

} // namespace
