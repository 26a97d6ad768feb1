// A shop user's whole path: the editor opened by its launcher behind the log-in, four products
// scanned, the order saved, ordered and printed.
#include "POFixture.h"

#include "core/ModMain.h"
#include "core/ModSettings.h"
#include "lists/frmTechLogin.h"
#include "platform/forms/Controls.h"
#include "shell/ModLaunchers.h"

using namespace tb;
using namespace tb::forms;
using tb::test::Match;

namespace {

class ShopUserTest : public test::POTest {};

TEST_F(ShopUserTest, ScansFourProductsAndOrders)
{
    RegisterListWindows();
    const uint8_t saved = bytReqLoginPO;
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
