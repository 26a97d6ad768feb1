// The modeless picker: its lists, the call-backs to the callers (doubles registered under the
// callers' names), Exit, Add New and its closing when another window becomes active; and the
// shop user's path from a caller through the search to the chosen product.
#include "DialogsFixture.h"
#include "dialogs/frmSelectItem.h"
#include "platform/forms/Controls.h"
#include "winbase/CallBacks.h"
#include <QPushButton>

using namespace tb;
using namespace tb::forms;
using tb::test::Match;

namespace {

// Collects the call-backs as text, in the order they arrive. The doubles write into it and the
// tests compare the list with what they expect, so a missing call, an extra one or one to the
// wrong window shows up in the same comparison.
struct Received {
    QStringList calls;
};
// Shared through a global because the doubles are created by Forms from their registered type, not
// by the tests. It outlives each test, so SetUp clears it.
Received g_received;

// One caller window per name (Forms::Register keeps one instance per type).
template <int N> class CallerDouble : public Form, public ProductSelectedCaller, public ROSelectedCaller {
public:
    CallerDouble() : Form(QStringLiteral("CallerDouble%1").arg(N)) {}
    void ProductSelected(const QString &id, const QString &vendor, const QString &uom) override
    {
        // The leading number is the template argument, and it tells which of the five callers was
        // reached. The three texts are filled in together, so a percent sign in an ID isn't taken
        // for another place marker.
        g_received.calls << QStringLiteral("%1 ProductSelected(%2,%3,%4)").arg(N).arg(id, vendor, uom);
    }
    void ROSelected(const QString &id, int32_t orderID) override
    {
        g_received.calls << QStringLiteral("%1 ROSelected(%2,%3)").arg(N).arg(id).arg(orderID);
    }
};

// Takes the place of the product editor that Add New opens. It also records CallingWindow, which
// shows that the picker sets this before it calls ShowItem.
class EditorDouble : public Form, public RecordEditor {
public:
    EditorDouble() : Form(QStringLiteral("frmProductEdit")) {}
    void ShowItem(const QString &id, const QString &vendor, const QString &uom) override
    {
        g_received.calls << QStringLiteral("ShowItem(%1,%2,%3) for %4").arg(id, vendor, uom, CallingWindow);
    }
};

class SelectItemTest : public test::DialogsTest {
protected:
    void SetUp() override
    {
        test::DialogsTest::SetUp();
        g_received.calls.clear();
        // The doubles take the names under which the picker looks up its callers, so its own
        // lookup runs unchanged.
        Forms::Register<CallerDouble<1>>("frmROEdit");
        Forms::Register<CallerDouble<2>>("frmQuote");
        Forms::Register<CallerDouble<3>>("frmPhysical");
        Forms::Register<CallerDouble<4>>("frmReturnToInventory");
        Forms::Register<CallerDouble<5>>("frmPOReceive");
        Forms::Register<EditorDouble>("frmProductEdit");
    }
    void TearDown() override
    {
        // Each name registered in SetUp has to be listed here too, or its double would stay
        // registered for later tests.
        for (const char *n : {"frmROEdit", "frmQuote", "frmPhysical", "frmReturnToInventory", "frmPOReceive", "frmProductEdit"})
            Forms::Unregister(n);
        test::DialogsTest::TearDown();
    }
    // Unlike the modal picker this one is shown, and Show returns at once; the events are run so
    // that the window is up and active before the test goes on. The last argument stands for a
    // scanned code.
    frmSelectItem *Open(int kind, const QString &tag, const QString &id = QString(), bool allowAdd = true,
                        const QString &text = QStringLiteral("B100"))
    {
        auto *f = Forms::Get<frmSelectItem>();
        f->SelectItemID = id;
        f->InitForm(kind, tag, allowAdd, text);
        f->Show();
        test::ProcessEvents();
        return f;
    }
    QStringList &Calls() { return g_received.calls; }
};

TEST_F(SelectItemTest, ProductsWithSevenColumnsAndTheScannedCodeNarrowsNothing)
{
    frmSelectItem *f = Open(3, "frmPhysicalProduct");
    ASSERT_EQ(f->grdData->Cols(), 7);
    EXPECT_EQ(f->grdData->TextMatrix(0, 3), "Reorder Unit");
    EXPECT_EQ(f->grdData->TextMatrix(0, 6), "Manufacturer");
    // The heading and all seven active products: the code "B100" passed by Open hasn't narrowed
    // the list.
    EXPECT_EQ(f->grdData->Rows(), 8);
    // The tag is kept in lower case, so callers may write it in any case.
    EXPECT_EQ(f->CallingWindow(), "frmphysicalproduct");
    EXPECT_TRUE(f->cmdAdd->isVisibleTo(f));
}

TEST_F(SelectItemTest, SelectVendorIDListsOnlyThatVendorsActiveProducts)
{
    auto *f = Forms::Get<frmSelectItem>();
    f->SelectVendorID = "ACME";
    f->InitForm(3, "frmphysicalproduct", false, QString());
    EXPECT_EQ(Column(f->grdData, 0), QStringList({"P-001", "P-002"}));
    EXPECT_FALSE(f->cmdAdd->isVisibleTo(f));
    // The property stays on the window between calls, so the caller has to clear it once the
    // restriction is no longer wanted.
    f->SelectVendorID.clear();
    // A second InitForm changes the kind on the same window without an unload.
    f->InitForm(7, "frmphysicalproduct", false, QString());
    EXPECT_EQ(f->grdData->TextMatrix(0, 2), "City");
}

struct CallCase {
    const char *name;
    int kind;
    const char *tag;
    // Row 0 is the heading and means that nothing is chosen.
    int row;
    const char *button;   // cmdSave, cmdCancel, cmdAdd
    // Empty where the picker has to close without telling the caller.
    QStringList calls;
};

class CallBacks : public SelectItemTest, public ::testing::WithParamInterface<CallCase> {};

TEST_P(CallBacks, EachCallerGetsItsCallAndThePickerCloses)
{
    const CallCase &c = GetParam();
    // R900 is not among the orders, so the list is empty and the ID that was asked for is all the
    // picker has to pass on.
    frmSelectItem *f = Open(c.kind, c.tag, c.row == 0 ? "R900" : "");
    // The row numbers in the table count over all orders; R400 is row 6 only under All.
    if (c.kind == 4) f->OptAll->SetValue(true);
    f->grdData->SetRow(c.row);
    test::Click(f->Find<CommandButton>(c.button));
    test::ProcessEvents();
    EXPECT_EQ(Calls(), c.calls);
    EXPECT_FALSE(f->IsLoaded());
}

// The tag is the caller's window name followed by "ro" or "product". A chosen order sends its ID
// and Bill ID, such as R100 and 3; Exit sends an empty ID and 0, and Add New sends -1. Of the
// product callers here, just frmReturnToInventory gets vendor and unit. Exit makes no call to
// frmPOReceive, and Add New for a product opens the editor instead of calling back.
INSTANTIATE_TEST_SUITE_P(
    Table, CallBacks,
    ::testing::Values(
        CallCase{"ROEditSelect", 4, "frmROEditro", 1, "cmdSave", {"1 ROSelected(R100,3)"}},
        CallCase{"ROEditExit", 4, "frmROEditro", 1, "cmdCancel", {"1 ROSelected(,0)"}},
        CallCase{"ROEditAdd", 4, "frmROEditro", 1, "cmdAdd", {"1 ROSelected(R100,-1)"}},
        CallCase{"QuoteSelect", 4, "FRMQUOTERO", 6, "cmdSave", {"2 ROSelected(R400,2)"}},
        CallCase{"QuoteAddWithoutRow", 4, "frmquotero", 0, "cmdAdd", {"2 ROSelected(R900,-1)"}},
        CallCase{"ROEditProduct", 3, "frmroeditproduct", 4, "cmdSave", {"1 ProductSelected(P-099,,)"}},
        CallCase{"PhysicalSelect", 3, "frmPhysicalproduct", 1, "cmdSave", {"3 ProductSelected(P-001,,)"}},
        CallCase{"PhysicalExit", 3, "frmPhysicalproduct", 1, "cmdCancel", {"3 ProductSelected(,,)"}},
        CallCase{"ReturnToInventory", 3, "frmReturnToInventoryproduct", 1, "cmdSave", {"4 ProductSelected(P-001,ACME,EA)"}},
        CallCase{"ReturnToInventoryExit", 3, "frmReturnToInventoryproduct", 1, "cmdCancel", {"4 ProductSelected(,,)"}},
        CallCase{"ReceiveSelect", 3, "frmPOReceiveproduct", 2, "cmdSave", {"5 ProductSelected(P-002,,)"}},
        CallCase{"ReceiveExit", 3, "frmPOReceiveproduct", 2, "cmdCancel", {}},
        CallCase{"ProductAddNew", 3, "frmPOReceiveproduct", 2, "cmdAdd", {"ShowItem(,,) for frmporeceiveproduct"}}),
    [](const auto &tc) { return std::string(tc.param.name); });

TEST_F(SelectItemTest, AnUnknownTagIsReportedAndThePickerStays)
{
    // The ending "product" is valid but no caller has this name, so the fault shows only when the
    // picker tries to call back.
    frmSelectItem *f = Open(3, "frmxyzproduct");
    f->grdData->SetRow(1);
    prompts.ExpectMsgBox("Internal Error",
                         "Invalid calling window name \"frmxyzproduct\" passed to frmSelectItem when selecting an item");
    f->cmdSave->Click();
    prompts.ExpectMsgBox("Internal Error", "Invalid calling window name \"frmxyzproduct\" passed to frmSelectItem when cancelling");
    f->cmdCancel->Click();
    // Neither button may close the picker when its call can't be delivered.
    EXPECT_TRUE(f->IsLoaded());
    EXPECT_TRUE(Calls().isEmpty());
}

TEST_F(SelectItemTest, AddNewForPurchaseOrdersAndVendorsGivesItsMessage)
{
    frmSelectItem *f = Open(5, "frmroeditro");
    prompts.ExpectMsgBox("Internal Error", "Invalid calling window name \"frmroeditro\" passed to frmSelectItem when adding an item");
    f->cmdAdd->Click();
    EXPECT_TRUE(f->IsLoaded());
    // The picker from the first half is still loaded, so this opens the same window with another
    // kind.
    f = Open(7, "frmroeditproduct");
    prompts.ExpectMsgBox("Internal Error", "Invalid table lookup Enum passed to frmSelectItem when adding on the fly");
    f->cmdAdd->Click();
    EXPECT_TRUE(f->IsLoaded());
    EXPECT_TRUE(Calls().isEmpty());
}

TEST_F(SelectItemTest, ClickingIntoTheCallerClosesThePickerWithoutACall)
{
    Form *caller = Forms::ByName("frmPhysical");
    caller->Show();
    frmSelectItem *f = Open(3, "frmphysicalproduct");
    // The picker must be active first, or the step below would not deactivate it.
    ASSERT_EQ(Forms::ActiveForm(), f);
    caller->SetFocus();
    test::ProcessEvents();
    EXPECT_FALSE(f->IsLoaded());
    // Exit would have sent "3 ProductSelected(,,)"; losing the activation closes the picker
    // without that call.
    EXPECT_TRUE(Calls().isEmpty());
}

TEST_F(SelectItemTest, ItsOwnMessageBoxDoesNotCloseIt)
{
    database.Db().Execute("DELETE FROM Ze18Vendor");
    frmSelectItem *f = Open(7, "frmphysicalproduct");
    prompts.ExpectMsgBox("Select an Item", "Please select an item from the list.");
    f->grdData->DblClick();
    // Lets a closing that was only queued take place before the check.
    test::ProcessEvents();
    EXPECT_TRUE(f->IsLoaded());
}

// The count clerk's search through the real Find box: Enter in the box searches and leaves the
// picker open on the row found, nothing chosen; a second search answered with the box's OK button
// goes on from there.
TEST_F(SelectItemTest, EnterInTheRealFindBoxSearchesAndKeepsThePickerOpen)
{
    Forms::ByName("frmPhysical")->Show();
    frmSelectItem *f = Open(3, "frmPhysicalproduct", QString(), true, QString());
    f->grdData->SetRow(2);
    test::RealPrompts boxes;
    // Typed in lower case while the ID is stored as P-050.
    boxes.Answer("Find", "p-050");
    test::Click(f->Find<CommandButton>("cmdFind"));
    test::ProcessEvents();
    // Still loaded means that the Enter given to the Find box did not act as a Select in the list.
    ASSERT_TRUE(f->IsLoaded());
    EXPECT_TRUE(f->Shown());
    EXPECT_EQ(f->grdData->TextMatrix(f->grdData->Row(), 0), "P-050");
    EXPECT_TRUE(Calls().isEmpty()) << "nothing was chosen";
    // This time the handler works the box itself. The ampersand is removed from the button's text
    // because it only marks the access key.
    boxes.Expect("Find", [](QWidget *box) {
        test::TypeText(box->focusWidget(), "primer");
        for (auto *b : box->findChildren<QPushButton *>())
            if (b->text().remove('&') == "OK") test::Click(b);
    });
    test::PressKey(f->grdData, Qt::Key_F, Qt::ControlModifier);
    test::ProcessEvents();
    ASSERT_TRUE(f->IsLoaded());
    // P-099 is the first primer below P-050.
    EXPECT_EQ(f->grdData->TextMatrix(f->grdData->Row(), 0), "P-099");
    EXPECT_TRUE(Calls().isEmpty());
    test::PressKey(f->grdData, Qt::Key_Return);
    test::ProcessEvents();
    // One call in total: the two searches sent nothing, and the Enter in the list sent the row
    // found last.
    EXPECT_EQ(Calls(), QStringList({"3 ProductSelected(P-099,,)"}));
}

// A count clerk looks up a primer: Ctrl+F, "primer", F3 to the next hit, Enter.
TEST_F(SelectItemTest, EndToEndFindAndChooseAProductForTheCaller)
{
    Forms::ByName("frmPhysical")->Show();
    frmSelectItem *f = Open(3, "frmPhysicalproduct", QString(), true, QString());
    prompts.ExpectInputBox("Find", "Please enter the text you want to find.", "primer", false, Match::Contains);
    test::PressKey(f->grdData, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(f->grdData->TextMatrix(f->grdData->Row(), 0), "P-099");
    // F3 uses the remembered "primer" without asking again and moves from P-099 to the next hit.
    test::PressKey(f->grdData, Qt::Key_F3);
    EXPECT_EQ(f->grdData->TextMatrix(f->grdData->Row(), 0), "P-100");
    test::PressKey(f->grdData, Qt::Key_Return);
    test::ProcessEvents();
    EXPECT_EQ(Calls(), QStringList({"3 ProductSelected(P-100,,)"}));
    EXPECT_FALSE(f->IsLoaded());
}

} // namespace
