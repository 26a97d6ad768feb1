// The scan commands of the editor: quantities of the current line and the buttons.
#include "POFixture.h"

#include "platform/forms/Controls.h"

using namespace tb;
using namespace tb::forms;
using tb::test::Match;
using Col = frmPOCreate::Column;

namespace {

class ScanTest : public test::POTest {};

// On a line of 3: each command's quantity, and whether it plays the alert. A malformed quantity
// command changes nothing; only an explicit number replaces.
TEST_F(ScanTest, QuantityCommandsOnTheCurrentLine)
{
    const struct {
        const char *command;
        const char *quantity;   // nullptr: the line is gone
        int alerts;
    } cases[] = {{"/c5", "5", 0},   {"/C/5", "5", 0},  {"/C+2.555", "5.56", 0}, {"/C-1", "2", 0},
                 {"/C", "3", 1},    {"/Cx", "3", 1},   {"/C+0", "3", 1},        {"/C-0", "3", 1},
                 {"/C0", nullptr, 0}, {"/C-3", nullptr, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        Started({"B1", "B1", "B1"});
        alerts = 0;
        ScanIn(c.command);
        EXPECT_EQ(Column(Col::colQty), c.quantity ? QStringList{c.quantity} : QStringList{});
        EXPECT_EQ(alerts, c.alerts);
        EXPECT_EQ(po->ActiveWidget(), po->txtBarcode);
        po->Unload();
    }
}

TEST_F(ScanTest, AQuantityCommandNeedsALine)
{
    Started({});
    prompts.ExpectMsgBox("Select Row", "Please first select the product you want to change quantity on.");
    ScanIn("/C/1");
    EXPECT_EQ(po->ActiveWidget(), po->txtBarcode);
    EXPECT_EQ(alerts, 0);
}

TEST_F(ScanTest, ButtonCommandsPressTheirButtons)
{
    Started({"B1"});
    prompts.ExpectMsgBox("Order Products?", "Do you want to save (but not order) all the products listed?", vb::vbNo);
    ScanIn("/bsa");
    prompts.ExpectMsgBox("Order Products?", "Do you want to save AND order/print", vb::vbNo, Match::Contains);
    ScanIn("/BPR");
    prompts.ExpectMsgBox("Delete Product?", "", vb::vbNo, Match::Contains);
    ScanIn("/BDE");
    for (const char *ignored : {"/BX", "/", "/Q", "/LA1"}) ScanIn(ignored);
    EXPECT_EQ(alerts, 0) << "unknown commands are ignored silently";
    EXPECT_EQ(Lines(), 1);
    prompts.ExpectMsgBox("Cancel Now?", "", vb::vbYes, Match::Contains);
    ScanIn("/bex");
    EXPECT_FALSE(po->IsLoaded());
}

} // namespace
