// The scan box, the grid's keys and buttons of a scan list, told on the physical count and the
// return to vendor: what each entry does to the lines, and what it asks.
#include "CountsFixture.h"

#include "counts_returns/frmPhysical.h"
#include "counts_returns/frmReturnToVendor.h"
#include "platform/forms/Controls.h"
#include <QApplication>
#include <QTest>

using namespace tb;
using namespace tb::forms;

namespace {

// Each test opens a count or return window, feeds it codes through ScanCode or real keys and
// clicks, and compares the list it then holds with the expected one. Lines() gives that list as
// text such as "P1 x 2", product and quantity, in row order. A message box has to be announced to
// prompts before the action that raises it. Alerts() keeps counting for the length of a test, so a
// test with several steps compares the count before and after.
class ScanTest : public test::CountsTest {};

// Each scan of a product adds 1, and a bare number after /C replaces the quantity while a sign
// makes it relative. So "111", "/C5", "/C-1" goes 1, 5, 4, and "/C+2.5" after one scan gives 3.5.
// Zero and below differ: "/C0" leaves the line at 0, but "/C-5" would take 1 to -4 and so removes
// it.
TEST_F(ScanTest, EntriesChangeTheLinesAsTheGrammarSays)
{
    struct Case {
        const char *name;
        QStringList codes;
        // The whole list expected once every code has been scanned, so an extra line fails the
        // case as well as a wrong quantity.
        QStringList lines;
        int alerts;
    } cases[] = {
        {"the same barcode twice", {"111", "111"}, {"P1 x 2"}, 0},
        {"the second barcode raises the line", {"111", "111", "111B"}, {"P1 x 3"}, 0},
        {"a typed product ID", {"p2"}, {"P2 x 1"}, 0},
        {"lower-case set", {"111", "/c5"}, {"P1 x 5"}, 0},
        {"set", {"111", "/C5"}, {"P1 x 5"}, 0},
        {"set with a slash", {"111", "/C/5"}, {"P1 x 5"}, 0},
        {"set rounds half up to cents", {"111", "/C/1.006"}, {"P1 x 1.01"}, 0},
        {"add", {"111", "/C+2.5"}, {"P1 x 3.5"}, 0},
        {"subtract", {"111", "/C5", "/C-1"}, {"P1 x 4"}, 0},
        {"plus zero changes nothing", {"111", "/C+0"}, {"P1 x 1"}, 0},
        {"minus zero changes nothing", {"111", "/C-0"}, {"P1 x 1"}, 0},
        {"set to zero keeps a count line", {"111", "/C0"}, {"P1 x 0"}, 0},
        {"below zero removes a count line", {"111", "/C-5"}, {}, 0},
        {"no number alerts and changes nothing", {"111", "/C"}, {"P1 x 1"}, 1},
        {"a letter alerts and changes nothing", {"111", "/CX"}, {"P1 x 1"}, 1},
        {"unknown codes do nothing", {"111", "/X", "/BXX", "/LB1"}, {"P1 x 1"}, 0},
        {"blanks do nothing", {"111", "   "}, {"P1 x 1"}, 0},
    };
    // Every case gets its own window and unloads it at the end, so no line of one case reaches the
    // next.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *w = Open<frmPhysical>();
        const int before = Alerts();
        for (const QString &code : c.codes) ScanCode(code);
        EXPECT_EQ(Lines(), c.lines);
        EXPECT_EQ(Alerts() - before, c.alerts);
        // Whatever the code did, accepted or alerted, the scan box must hold the focus again, or
        // the next scan would go to another control.
        EXPECT_EQ(w->ActiveControl(), static_cast<Control *>(w->txtBarcode));
        w->Unload();
    }
}

TEST_F(ScanTest, AQuantityCodeWithoutALineAsksForOne)
{
    Open<frmPhysical>();
    // With an empty list the quantity code has no line to work on. The user gets a message naming
    // the missing step, and no line is made.
    prompts.ExpectMsgBox("Select Row", "Please first select the product you want to change quantity on.");
    ScanCode("/C5");
    EXPECT_TRUE(Lines().isEmpty());
}

TEST_F(ScanTest, ANewLineTakesTheProductAndTheCommentOfThatMoment)
{
    auto *w = Open<frmPhysical>();
    w->txtComment->SetText("shelf A");
    ScanCode("111");
    w->txtComment->SetText("shelf B");
    ScanCode("222");
    ScanCode("111");
    // The third scan comes while the comment reads "shelf B", yet P1 keeps "shelf A": raising a
    // line changes its quantity only. P2 is new at that moment and takes "shelf B".
    EXPECT_EQ(Cells(), QStringList({"P1\t2\t2.5\t4\tPrimer\tshelf A", "P2\t1\t10\t19.99\tFiller\tshelf B"}));
    // The amounts 2.5 and 4 are in the cells above although the user never sees these two columns.
    EXPECT_TRUE(w->grdData->ColHidden(frmPhysical::colUnitCost));
    EXPECT_TRUE(w->grdData->ColHidden(frmPhysical::colListPrice));
    EXPECT_EQ(w->grdData->Row(), 1);   // the line just raised is current
}

TEST_F(ScanTest, AnUnknownCodeOffersToAddIt)
{
    auto *w = Open<frmPhysical>();
    ScanCode("111");
    prompts.ExpectMsgBox("Add Product?", "The product barcode \"999\" does not exist.  Would you like to add it now?",
                         vb::vbNo);
    // The answer is No, so the refused code costs one alert, adds no line and leaves P1 at 1.
    ScanCode("999");
    EXPECT_EQ(Alerts(), 1);
    EXPECT_EQ(Lines(), QStringList{"P1 x 1"});
    EXPECT_EQ(w->ActiveControl(), static_cast<Control *>(w->txtBarcode));
}

// A quantity code right after a refused code was meant for that code: it is refused with the
// alert, and the line before keeps its quantity; the next line the scans make takes one again.
TEST_F(ScanTest, AQuantityCodeAfterARefusedCodeIsRefused)
{
    Open<frmPhysical>();
    ScanCode("111");
    prompts.ExpectMsgBox("Add Product?", "The product barcode \"999\" does not exist.  Would you like to add it now?",
                         vb::vbNo);
    ScanCode("999");
    prompts.ExpectMsgBox("Activate Product?",
                         "The product barcode \"999X\" is inactive.  Would you like to activate it now and specify "
                         "reorder information?",
                         vb::vbNo);
    // The second refusal has another reason, an inactive product instead of an unknown one. Both
    // have to block the quantity codes that follow.
    ScanCode("999X");
    // Taken after the two refused scans, so that only the alerts of the quantity codes are
    // counted.
    const int before = Alerts();
    // Applied to P1, these two would give 0 and then 2. Two codes are sent because the first
    // refusal must not lift the block for the second.
    ScanCode("/C0");
    ScanCode("/C+2");
    EXPECT_EQ(Alerts() - before, 2);
    EXPECT_EQ(Lines(), QStringList{"P1 x 1"});
    // An accepted product ends the block, and /C5 then works on P2, the new line, and not on P1.
    ScanCode("222");
    ScanCode("/C5");
    EXPECT_EQ(Lines(), (QStringList{"P1 x 1", "P2 x 5"}));
}

// The Add button's picker left with Escape: the window's keyboard is back in its scan box, so the
// next scan is a line and not lost on the button.
TEST_F(ScanTest, AfterTheAddPickerTheNextScanGoesIntoTheScanBox)
{
    auto *w = Open<frmPhysical>();
    w->cmdBrowseProduct->ClickByUser();
    // The picker appears only once pending events have run, so it can't be looked up straight
    // after the click.
    test::ProcessEvents();
    Form *picker = Forms::Find(QStringLiteral("frmSelectItem"));
    ASSERT_TRUE(picker && picker->isVisible());
    // Escape goes to the widget that really has the keyboard, as it would for a user. The
    // assertion makes sure that this widget lies inside the picker and not in the count window.
    QWidget *keys = QApplication::focusWidget();
    ASSERT_TRUE(keys && picker->isAncestorOf(keys));
    test::PressKey(keys, Qt::Key_Escape);
    test::ProcessEvents();
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(w->ActiveControl(), static_cast<Control *>(w->txtBarcode));
    ScanCode("111");
    EXPECT_EQ(Lines(), QStringList{"P1 x 1"});
}

TEST_F(ScanTest, AnInactiveProductIsOfferedForActivationAndNotListed)
{
    Open<frmPhysical>();
    prompts.ExpectMsgBox("Activate Product?",
                         "The product barcode \"999X\" is inactive.  Would you like to activate it now and specify "
                         "reorder information?",
                         vb::vbNo);
    ScanCode("999X");
    // No refuses the product just as it does for an unknown barcode: one alert and no line.
    EXPECT_EQ(Alerts(), 1);
    EXPECT_TRUE(Lines().isEmpty());
}

// The click's press takes the code and the scan box asks for the focus back before the release;
// the button the user clicked still does its work, on the line the code made.
TEST_F(ScanTest, ATypedCodeIsHandledBeforeTheClickedButton)
{
    auto *w = Open<frmPhysical>();
    ScanCode("111");
    // The code is typed without Enter, so it is still waiting in the box when the button is
    // pressed.
    test::TypeText(w->txtBarcode, "222");
    // The question names P2, which shows that the typed code had become the current line before
    // the delete ran. In the wrong order it would name P1.
    prompts.ExpectMsgBox("Delete Product?", "Do you want to delete product \"P2\" - \"Filler\" from the list?", vb::vbYes);
    test::Click(w->cmdDelete);
    test::ProcessEvents();
    EXPECT_EQ(Lines(), QStringList{"P1 x 1"});

    w->txtBarcode->SetFocus();
    test::TypeText(w->txtBarcode, "222");
    test::Click(w->cmdSave);
    test::ProcessEvents();
    // One save with both lines: the 222 typed again after the deletion was taken in before the
    // save read the list.
    EXPECT_EQ(documents.calls, QStringList{"PrintPhysical(1, 0): P1 x 1, P2 x 1"});
    EXPECT_FALSE(w->IsLoaded()) << "saved and closed";
}

TEST_F(ScanTest, GridKeysAndButtonsChangeTheSelectedLine)
{
    auto *w = Open<frmPhysical>();
    ScanCode("111");
    ScanCode("222");
    // The last scan left P2 current, so P1 is selected for the keys to act on.
    SelectLine(1);
    w->grdData->SetFocus();
    QTest::keyClick(w->grdData, Qt::Key_Plus);   // the main keyboard's plus
    EXPECT_EQ(Lines(), QStringList({"P1 x 2", "P2 x 1"}));
    // The same key with the keypad modifier must leave the quantities alone.
    QTest::keyClick(w->grdData, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(Lines(), QStringList({"P1 x 2", "P2 x 1"}));
    QTest::keyClick(w->grdData, Qt::Key_Minus);
    QTest::keyClick(w->grdData, Qt::Key_Minus);
    EXPECT_EQ(Lines(), QStringList({"P1 x 0", "P2 x 1"}));   // a count of 0 stays
    // One more step down from 0 goes below zero, and that removes the line from a count.
    w->cmdQtyMinus->ClickByUser();
    EXPECT_EQ(Lines(), QStringList{"P2 x 1"});
    // With P1 gone, P2 has moved up to row 1.
    SelectLine(1);
    w->cmdQtyPlus->ClickByUser();
    EXPECT_EQ(Lines(), QStringList{"P2 x 2"});
}

TEST_F(ScanTest, AReturnLineGoesAtZero)
{
    auto *w = Open<frmReturnToVendor>();
    w->txtBarcode->SetFocus();
    ScanCode("111");
    ScanCode("/C+0");
    EXPECT_EQ(Lines(), QStringList{"P1 x 1"});
    // A return drops its line as soon as 1 - 1 reaches 0, where a count would keep it at 0. The
    // /C+0 before it shows that a change of nothing doesn't remove the line.
    w->cmdQtyMinus->ClickByUser();
    EXPECT_TRUE(Lines().isEmpty());
}

TEST_F(ScanTest, ExitAsksOnlyWhenThereAreLines)
{
    auto *w = Open<frmPhysical>();
    ScanCode("111");
    // Both answers that are not Yes must leave the window open with its lines.
    for (int answer : {vb::vbNo, vb::vbCancel}) {
        prompts.ExpectMsgBox("Exit Now?", "Are you sure you want to exit this window and lose all data in this window?",
                             answer);
        ScanCode("/BEX");
        EXPECT_TRUE(w->IsLoaded());
    }
    EXPECT_EQ(Lines(), QStringList{"P1 x 1"});
    prompts.ExpectMsgBox("Exit Now?", "Are you sure you want to exit this window and lose all data in this window?",
                         vb::vbYes);
    w->cmdCancel->ClickByUser();
    EXPECT_FALSE(w->IsLoaded());
    // Leaving with Yes discards the list, and no adjustment row has been written.
    EXPECT_EQ(database.Db().OpenRecordset("SELECT COUNT(*) AS n FROM Ze18Adjustment").Value("n").ToDouble(), 0);

    // No question is announced here, since an empty list closes at once.
    auto *again = Open<frmPhysical>();
    again->cmdCancel->ClickByUser();
    EXPECT_FALSE(again->IsLoaded());
}

TEST_F(ScanTest, SavingAnEmptyListIsRefused)
{
    auto *w = Open<frmPhysical>();
    prompts.ExpectMsgBox("Missing Information", "There are no products in the list to process.");
    // /BPR asks for the save by scan. The refusal leaves the window open, and no document is
    // printed.
    ScanCode("/BPR");
    EXPECT_TRUE(w->IsLoaded());
    EXPECT_TRUE(documents.calls.isEmpty());
}

} // namespace
