// Find in the purchasing grids: Ctrl+F and F3 in each of the five windows, what a search sees
// (stored text, hidden columns, not hidden rows), where it stops, and the keys it leaves alone.
#include "AutoOrderFixture.h"

#include "platform/forms/Controls.h"
#include "platform/grid/FlexGrid.h"
#include "purchasing/frmPODisplay.h"

using namespace tb;
using namespace tb::forms;
using tb::test::Match;

namespace {

// Presses Ctrl+F and F3 in the purchasing windows and checks which grid row becomes current. Find
// scripts the answer to the search box and, where a miss is expected, the message after it, and
// only then sends the key; Next sends F3 alone. Most checks run on the closed order that
// ShowDisplay builds, and the last test repeats the search in the other windows. The prompt text
// here has to match the program's wording exactly.
const QString kPrompt = "Please enter the text you want to find.\r\n\r\nYou can press F3 to search for the same text "
                        "until you find the desired item";

class FindTest : public test::AutoOrderTest {
protected:
    // Ctrl+F answered with the text; a miss expected when `missed` is given.
    void Find(QWidget *focus, const QString &answer, bool cancel = false, const QString &missed = QString())
    {
        prompts.ExpectInputBox("Find", kPrompt, answer, cancel);
        if (!missed.isEmpty()) prompts.ExpectMsgBox("Not Found", "The text \"" + missed + "\" was not found.");
        test::PressKey(focus, Qt::Key_F, Qt::ControlModifier);
        test::ProcessEvents();
    }
    // Scripts no box, so a caller that expects F3 to miss must queue the "Not Found" message
    // first.
    void Next(QWidget *focus)
    {
        test::PressKey(focus, Qt::Key_F3);
        test::ProcessEvents();
    }
    // A closed order whose lines hold what the searches look for, shown in the display.
    frmPODisplay *ShowDisplay()
    {
        Stock({{"ABC-12", "Primer", 0, 2, 1.0, 1, "ACME"}, {"Q7", "Clear", 0, 2, 1.0, 1, "ACME"},
               {"Z9", "Primer again", 0, 2, 1.0, 1, "ACME"}});
        // The last argument numbers the lines from 776, so Q7 on row 2 gets 777, a value found
        // only in the hidden detail ID column.
        StoreOrder("C1", 99, {{"ABC-12", 2, 2, 0}, {"Q7", 1500, 0, 0}, {"Z9", 1, 0, 0}}, 776);
        pd = Forms::Get<frmPODisplay>();
        pd->InitForm("C1");
        pd->Show();
        test::ProcessEvents();
        return pd;
    }
    frmPODisplay *pd = nullptr;
};

// "1500" finds the quantity of Q7 but "1,500" does not, since the stored text has no separator.
// Each Ctrl+F starts again from the top: "777" leaves row 2 current, and "1500" still finds that
// same row.
TEST_F(FindTest, ASearchSeesTheStoredTextOfEveryColumnIgnoringCase)
{
    ShowDisplay();
    const struct {
        const char *text;
        int row;   // 0: not found
    } cases[] = {{"abc", 1}, {"777", 2}, {"1500", 2}, {"1,500", 0}, {"primer AGAIN", 3}, {"nowhere", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // Row 0 in the table stands for a miss, and in that case the text is passed again so that
        // the "Not Found" box is expected.
        Find(pd->grdData, c.text, false, c.row ? QString() : QString(c.text));
        EXPECT_EQ(pd->grdData->Row(), c.row) << "a miss after Ctrl+F leaves the caption row current";
        EXPECT_EQ(pd->ActiveWidget(), pd->grdData);
    }
}

// "primer" matches rows 1 and 3. A further F3 from row 3 reports a miss and stays there, whereas a
// miss after Ctrl+F goes to row 0.
TEST_F(FindTest, F3GoesOnWithoutWrappingAndCancelKeepsTheText)
{
    ShowDisplay();
    Find(pd->cmdDetail, "primer");   // from a button
    EXPECT_EQ(pd->grdData->Row(), 1);
    Next(pd->grdData);
    EXPECT_EQ(pd->grdData->Row(), 3);
    prompts.ExpectMsgBox("Not Found", "The text \"primer\" was not found.");
    Next(pd->grdData);
    EXPECT_EQ(pd->grdData->Row(), 3);
    Find(pd->grdData, "", true);
    // A blank answer counts like a cancel: it neither searches nor replaces the remembered
    // "primer", which the last F3 relies on.
    Find(pd->grdData, "   ");
    EXPECT_EQ(pd->grdData->Row(), 3) << "nothing searched";
    pd->grdData->SetRow(1);
    Next(pd->cmdClose);
    EXPECT_EQ(pd->grdData->Row(), 3) << "F3 still looks for the earlier text";
}

// With Shift added, neither key may open a box or move the row. Once EMPTY is loaded the grid has
// just its caption row, and the plain keys must not ask for a text either.
TEST_F(FindTest, OtherKeyCombinationsPassAndAnEmptyGridAsksNothing)
{
    ShowDisplay();
    pd->grdData->SetRow(1);
    test::PressKey(pd->grdData, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    test::PressKey(pd->grdData, Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(pd->grdData->Row(), 1);
    StoreOrder("EMPTY", 99, {});
    pd->InitForm("EMPTY");
    test::PressKey(pd->grdData, Qt::Key_F, Qt::ControlModifier);
    test::PressKey(pd->grdData, Qt::Key_F3);
    test::ProcessEvents();
}

TEST_F(FindTest, EveryPurchasingWindowFindsInItsOwnGrid)
{
    Stock({{"ABC-12", "Primer", 0, 2, 1.0, 1, "ACME"}, {"Q7", "Clear", 0, 2, 1.0, 1, "ACME"}});
    StoreOrder("OPEN1", 10, {{"Q7", 1, 0, 1}, {"ABC-12", 1, 0, 1}});
    // Lines numbered from 10 keep clear of the detail IDs already used by OPEN1.
    StoreOrder("DRAFT", 0, {{"Q7", 1, 0, 1}, {"ABC-12", 1, 0, 1}}, 10);

    po = Forms::Get<frmPOCreate>();
    po->InitForm("DRAFT");
    po->Show();
    Find(po->txtBarcode, "abc");   // from the scan box
    EXPECT_EQ(po->grdData->TextMatrix(po->grdData->Row(), 0), "ABC-12");
    po->Unload();

    Receive("OPEN1");
    Find(rc->txtBarcode, "abc");
    EXPECT_EQ(rc->grdData->TextMatrix(rc->grdData->Row(), 0), "ABC-12");
    Find(rc->txtBarcode, "nowhere", false, "nowhere");
    EXPECT_EQ(rc->grdData->Row(), 0);
    // The miss left the caption row current, so a quantity change has no product to act on and
    // must ask for one.
    prompts.ExpectMsgBox("Select Row", "Please first select the product you want to change quantity on.");
    rc->txtBarcode->SetFocus();
    test::Scan(rc->txtBarcode, "/C/1");
    rc->Unload();

    OpenAuto();
    Find(ao->grdData, "clear");
    EXPECT_EQ(ao->grdData->TextMatrix(ao->grdData->Row(), 0), "Q7");
    ao->txtFilterDesc->SetText("primer");
    ao->cmdApplyFilter->ClickByUser();
    // The same text was found a moment ago; the "primer" filter now hides the Q7 row, and hidden
    // rows are not searched.
    Find(ao->cmdApplyFilter, "clear", false, "clear");   // hidden by the filter: never found

    // The search runs while the confirmation dialog is open. Closing it then asks whether to
    // cancel, so nothing is ordered.
    OrderNow([&](frmPOAutoOrder2 *d) {
        Find(d->grdData, "acme");
        EXPECT_EQ(d->grdData->Row(), 1);
        prompts.ExpectMsgBox("Cancel Now?", "", vb::vbYes, Match::Contains);
        d->cmdClose->ClickByUser();
    });
}

} // namespace
