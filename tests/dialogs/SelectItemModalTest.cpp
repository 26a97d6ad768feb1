// The modal picker over a shop database: the lists of each kind, the status options, the search
// keys, the three ways out and the one-call wrappers.
#include "DialogsFixture.h"
#include "dialogs/frmSelectItemModal.h"
#include "platform/forms/Controls.h"
#include "winbase/ModSelection.h"

using namespace tb;
using namespace tb::forms;
using tb::test::Match;

namespace {

// Works on the picker in two ways. Most tests fill it through Open without showing it and read the
// grid directly; those about the caller's result go through the wrappers, which show it modally,
// with the user's part registered in modals beforehand.
class SelectItemModalTest : public test::DialogsTest {
protected:
    // The ID and AllowAll are set ahead of InitForm, which loads the list and narrows it by the
    // ID. The picker isn't shown, so nothing blocks.
    frmSelectItemModal *Open(int kind, const QString &id = QString())
    {
        auto *f = Forms::Get<frmSelectItemModal>();
        f->SelectItemID = id;
        f->AllowAll = true;
        f->InitForm(kind);
        return f;
    }
    void Press(frmSelectItemModal *f, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        test::PressKey(f->grdData, key, mods);
    }
};

TEST_F(SelectItemModalTest, ProductsInProductIDOrderWithoutTheInactiveOne)
{
    frmSelectItemModal *f = Open(3);
    EXPECT_EQ(f->Caption(), "Select Product");
    ASSERT_EQ(f->grdData->Cols(), 3);
    EXPECT_EQ(f->grdData->TextMatrix(0, 0), "Product ID");
    EXPECT_EQ(f->grdData->TextMatrix(0, 1), "Product Description");
    EXPECT_EQ(f->grdData->TextMatrix(0, 2), "Barcode");
    // This is not plain text order, which would put the digits first and 10 before 9: the lettered
    // IDs come first, then the numeric ones by value.
    EXPECT_EQ(Column(f->grdData, 0), QStringList({"P-001", "P-002", "P-050", "P-099", "P-100", "9", "10"}));
    EXPECT_TRUE(f->cmdSave->isEnabled());
}

struct ListCase {
    int kind;
    const char *caption;
    QStringList headings;
    // The first column of every data row, repeats included.
    QStringList ids;
};

class ModalKinds : public SelectItemModalTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(ModalKinds, CaptionHeadingsAndRows)
{
    const ListCase &c = GetParam();
    frmSelectItemModal *f = Open(c.kind);
    EXPECT_EQ(f->Caption(), c.caption);
    // The number of columns must hold before the loop reads a heading for each.
    ASSERT_EQ(f->grdData->Cols(), c.headings.size());
    for (int i = 0; i < c.headings.size(); ++i) EXPECT_EQ(f->grdData->TextMatrix(0, i), c.headings[i]);
    EXPECT_EQ(Column(f->grdData, 0), c.ids);
    // The status options belong to the two order lists. isVisibleTo tells whether a control would
    // show once its form does, which is needed here because the form is never shown.
    EXPECT_EQ(f->optOpen->isVisibleTo(f), c.kind == 4 || c.kind == 5);
}

// The order lists open on Open: R100 appears three times, once per line, and of the purchase
// orders only PO1 is listed.
INSTANTIATE_TEST_SUITE_P(
    Lists, ModalKinds,
    ::testing::Values(ListCase{1, "Select Technician", {"Tech ID", "Technician Name"}, {"T1", "T2"}},
                      ListCase{7, "Select Vendor", {"Vendor ID", "Vendor Name"}, {"ACME", "BESTCO"}},
                      ListCase{4, "Repair Orders", {"Repair ID", "Bill ID", "Date", "Technician", "Status"},
                               {"R100", "R100", "R100", "R200"}},
                      ListCase{5, "Purchase Orders", {"Purchase ID", "Date", "Technician", "Status"}, {"PO1"}}));

TEST_F(SelectItemModalTest, RepairOrdersOneRowPerLineAndQuotesOnlyUnderAll)
{
    frmSelectItemModal *f = Open(4);
    // The three rows of R100 share Bill ID 3 but not the technician, so the rows are lines and not
    // orders. R200 has no technician and still has to be listed.
    EXPECT_EQ(Column(f->grdData, 1), QStringList({"3", "3", "3", "1"}));
    EXPECT_EQ(Column(f->grdData, 3), QStringList({"Tom", "Ann", "Tom", ""}));
    // Read through the model's display text, since the subject is the date as the user sees it.
    EXPECT_EQ(f->grdData->Model()->displayText(1, 2), "3/5/2024");
    // Setting an option reloads the list by itself; no second InitForm is needed.
    f->optClosed->SetValue(true);
    EXPECT_EQ(Column(f->grdData, 0), QStringList({"R400"}));
    f->OptAll->SetValue(true);
    // R300 appears here for the first time, as it belongs to neither Open nor Closed.
    EXPECT_EQ(Column(f->grdData, 0), QStringList({"R100", "R100", "R100", "R200", "R300", "R400"}));
}

TEST_F(SelectItemModalTest, SelectItemIDNarrowsUnderEveryOption)
{
    struct Case {
        const char *id;
        QStringList open, closed, all;
    } cases[] = {{"R100", {"R100", "R100", "R100"}, {}, {"R100", "R100", "R100"}},
                 {"R400", {}, {"R400"}, {"R400"}},
                 {"R300", {}, {}, {"R300"}}};
    // R300 gives an empty list under Open and Closed, which shows that the ID is combined with the
    // option and doesn't replace it.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        frmSelectItemModal *f = Open(4, c.id);
        EXPECT_EQ(Column(f->grdData, 0), c.open);
        f->optClosed->SetValue(true);
        EXPECT_EQ(Column(f->grdData, 0), c.closed);
        f->OptAll->SetValue(true);
        EXPECT_EQ(Column(f->grdData, 0), c.all);
        // Unloading brings the next pass back to Open; otherwise it would begin on All, where this
        // one ends.
        f->Unload();
    }
    // Another kind ignores it.
    EXPECT_EQ(Open(7, "R100")->grdData->Rows(), 3);
}

TEST_F(SelectItemModalTest, OpenIsSelectedAgainAtTheNextLoad)
{
    frmSelectItemModal *f = Open(5);
    f->OptAll->SetValue(true);
    EXPECT_EQ(Column(f->grdData, 0), QStringList({"PO1", "PO2", "PO3"}));
    f->Unload();
    // InitForm sets no option here, so the return to Open comes from the load after the Unload.
    f = Open(5);
    EXPECT_TRUE(f->optOpen->Value());
    EXPECT_EQ(Column(f->grdData, 0), QStringList({"PO1"}));
}

TEST_F(SelectItemModalTest, AnEmptyTableShowsTheHeadingsOnlyAndSelectAsksForARow)
{
    database.Db().Execute("DELETE FROM Ze18Class");
    frmSelectItemModal *f = Open(2);
    // The heading counts as a row, so 1 means no data.
    EXPECT_EQ(f->grdData->Rows(), 1);
    EXPECT_EQ(f->grdData->TextMatrix(0, 1), "Class Description");
    EXPECT_FALSE(f->cmdSave->isEnabled());
    prompts.ExpectMsgBox("Select an Item", "Please select an item from the list.");
    // Select is disabled on an empty list, but a double-click still gets through and has to answer
    // with the message, leaving the picker loaded.
    f->grdData->DblClick();
    EXPECT_TRUE(f->IsLoaded());
}

TEST_F(SelectItemModalTest, AnInvalidKindIsReportedAndLeavesTheList)
{
    // A valid list is loaded first, so there is something the refused calls could damage.
    frmSelectItemModal *f = Open(1);
    // These are the values on either side of the kinds 1 to 7.
    for (int kind : {0, 8}) {
        prompts.ExpectMsgBox("Internal Error", "Invalid table lookup Enum passed to frmSelectItemModal");
        f->InitForm(kind);
        EXPECT_EQ(Column(f->grdData, 0), QStringList({"T1", "T2"}));
        EXPECT_EQ(f->Caption(), "Select Technician");
    }
}

TEST_F(SelectItemModalTest, AFailingLoadIsReportedWithTheKindsText)
{
    database.Db().Execute("DROP TABLE Ze18UseLocation");
    // Expected before Open because the load, and so the message, happens inside InitForm. Only the
    // beginning is compared, as the database's own text follows it.
    prompts.ExpectMsgBox("Internal Error", "Unable to load list of Usage Locations - ", vb::vbOK, Match::Contains);
    frmSelectItemModal *f = Open(6);
    EXPECT_FALSE(f->cmdSave->isEnabled());
}

// ---- Search.

// Enter in the real Find box runs the search and nothing else: the picker stays up on the row
// found, and only the user's own Select chooses it.
TEST_F(SelectItemModalTest, EnterInTheRealFindBoxSearchesAndKeepsThePickerUp)
{
    // This runs later, inside SelectProduct, while the picker is up.
    modals.Expect("frmSelectItemModal", [&](Form *w) {
        auto *m = static_cast<frmSelectItemModal *>(w);
        m->grdData->SetRow(2);
        // Replaces the scripted prompts by the real Find box, so that its Enter key takes the real
        // path.
        test::RealPrompts boxes;
        boxes.Answer("Find", "primer");
        test::Click(m->cmdFind);
        test::ProcessEvents();
        // Enter in the list means Select. If the Enter that ended the Find box also reached the
        // grid, the picker would be gone by now.
        EXPECT_TRUE(m->Shown()) << "the picker is still up";
        EXPECT_EQ(m->grdData->TextMatrix(m->grdData->Row(), 0), "P-099");
        EXPECT_EQ(m->ActiveWidget(), m->grdData);
        test::PressKey(m->grdData, Qt::Key_Return);
    });
    QString id;
    // Starts as true so that the wrapper has to write false itself.
    bool cancelled = true;
    SelectProduct(id, cancelled, true);
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(id, "P-099");
}

TEST_F(SelectItemModalTest, CtrlFFindsATextOnlyInRowOneAndF3StopsAfterTheLastHit)
{
    frmSelectItemModal *f = Open(3);
    f->grdData->SetRow(3);
    // The whole prompt is compared here; the other tests check only how it begins.
    prompts.ExpectInputBox("Find", "Please enter the text you want to find.\r\n\r\nYou can press F3 to search for the "
                                   "same text until you find the desired item",
                           "  acme ");
    Press(f, Qt::Key_F, Qt::ControlModifier);
    // The one hit lies above row 3, where the search was started, so Ctrl+F isn't limited to the
    // rows below.
    EXPECT_EQ(f->grdData->Row(), 1);
    EXPECT_EQ(f->SearchText(), "acme");
    prompts.ExpectMsgBox("Not Found", "The text \"acme\" was not found.");
    // F3 goes on below the hit and doesn't come round to row 1 again; the row stays where it was.
    Press(f, Qt::Key_F3);
    EXPECT_EQ(f->grdData->Row(), 1);
}

TEST_F(SelectItemModalTest, TheSearchLooksAtTheDateAsShownAndAtEveryColumn)
{
    frmSelectItemModal *f = Open(4);
    f->OptAll->SetValue(true);
    // The text is typed just as the list shows the date, so the search has to compare the
    // displayed form and not the stored one.
    prompts.ExpectInputBox("Find", "Please enter", "3/7/2024", false, Match::Contains);
    f->cmdFind->Click();
    EXPECT_EQ(f->grdData->TextMatrix(f->grdData->Row(), 0), "R300");
    // The hit is the technician Ann in row 2, found from R300 further down, in another column and
    // in another case.
    prompts.ExpectInputBox("Find", "Please enter", "ann", false, Match::Contains);
    f->cmdFind->Click();
    EXPECT_EQ(f->grdData->Row(), 2);
}

TEST_F(SelectItemModalTest, F3BeforeAnySearchMovesDownOneRow)
{
    frmSelectItemModal *f = Open(3);
    f->grdData->SetRow(2);
    // With no text remembered there is nothing to look for, so F3 acts as a step down, here from
    // row 2 to 3, without a message.
    Press(f, Qt::Key_F3);
    EXPECT_EQ(f->grdData->Row(), 3);
}

TEST_F(SelectItemModalTest, ABlankAnswerKeepsTheRememberedText)
{
    frmSelectItemModal *f = Open(3);
    prompts.ExpectInputBox("Find", "Please enter", "primer", false, Match::Contains);
    Press(f, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(f->grdData->TextMatrix(f->grdData->Row(), 0), "P-099");
    // An answer of spaces alone counts as blank: neither the remembered text nor the row may
    // change.
    prompts.ExpectInputBox("Find", "Please enter", "   ", false, Match::Contains);
    Press(f, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(f->SearchText(), "primer");
    EXPECT_EQ(f->grdData->TextMatrix(f->grdData->Row(), 0), "P-099");
    prompts.ExpectInputBox("Find", "Please enter", "", true, Match::Contains);
    Press(f, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(f->SearchText(), "primer");
    // F3 going on to the next primer, P-100, proves that the old text is still the one in use.
    Press(f, Qt::Key_F3);
    EXPECT_EQ(f->grdData->TextMatrix(f->grdData->Row(), 0), "P-100");
}

TEST_F(SelectItemModalTest, WithAnEmptyListTheSearchKeysDoNothing)
{
    database.Db().Execute("DELETE FROM Ze18Vendor");
    frmSelectItemModal *f = Open(7);
    Press(f, Qt::Key_F, Qt::ControlModifier);   // an unexpected prompt would fail the test
    Press(f, Qt::Key_F3);
    // The button has to hold back on an empty list just as the two keys do.
    f->cmdFind->Click();
    EXPECT_EQ(f->grdData->Rows(), 1);
}

// ---- The ways out, through the wrapper as a caller uses it.

struct ExitCase {
    const char *name;
    // Has to close the picker, as SelectProduct waits for that.
    std::function<void(frmSelectItemModal *)> act;
    bool cancelled;
    // Compared only when cancelled is false; after a cancel the caller's own ID has to be left
    // alone.
    QString id;
};

class ModalExits : public SelectItemModalTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ModalExits, WhatTheCallerReads)
{
    // An earlier Select leaves its answer in the window's properties.
    auto *f = Forms::Get<frmSelectItemModal>();
    f->SelectItemID = "P-050";
    f->Cancel = false;
    // Unloading closes the window but keeps its properties, so "P-050" is still there when the
    // wrapper starts.
    f->Unload();
    modals.Expect("frmSelectItemModal", [&](Form *w) {
        auto *m = static_cast<frmSelectItemModal *>(w);
        m->grdData->SetRow(2);
        GetParam().act(m);
    });
    // Both variables start on values the test doesn't expect from a choice, so a wrapper that
    // wrote nothing would be noticed.
    QString id = "start";
    bool cancelled = !GetParam().cancelled;
    SelectProduct(id, cancelled, true);
    EXPECT_EQ(cancelled, GetParam().cancelled);
    // After a cancel the caller still has "start", neither the old "P-050" nor an empty ID.
    EXPECT_EQ(id, GetParam().cancelled ? QString("start") : GetParam().id);
    EXPECT_EQ(f->Cancel, GetParam().cancelled);
    EXPECT_FALSE(f->IsLoaded());
}

// Row 2 is P-002, the result of Select and Enter. Select All also returns an empty ID, but with
// cancelled false, and that is how a caller tells "all" from the three ways of leaving without a
// choice.
INSTANTIATE_TEST_SUITE_P(
    Results, ModalExits,
    ::testing::Values(ExitCase{"Select", [](frmSelectItemModal *m) { test::Click(m->cmdSave); }, false, "P-002"},
                      ExitCase{"Enter", [](frmSelectItemModal *m) { test::PressKey(m->grdData, Qt::Key_Return); }, false, "P-002"},
                      ExitCase{"SelectAll", [](frmSelectItemModal *m) { test::Click(m->cmdSelectAll); }, false, ""},
                      ExitCase{"Exit", [](frmSelectItemModal *m) { test::Click(m->cmdCancel); }, true, ""},
                      ExitCase{"Escape", [](frmSelectItemModal *m) { test::PressKey(m->grdData, Qt::Key_Escape); }, true, ""},
                      ExitCase{"CloseBox", [](frmSelectItemModal *m) { m->close(); }, true, ""}),
    [](const auto &tc) { return std::string(tc.param.name); });

// A caller asks for a product; the user types the first characters of its ID (or scans it with the
// wedge scanner, which types it and presses Enter) and takes the row the list jumped to.
TEST_F(SelectItemModalTest, EndToEndTheUserTypesAheadAndTheCallerGetsTheID)
{
    // "p-05" shows that case is ignored and that part of an ID is enough. "9" reaches the numeric
    // ID near the end of the list.
    struct Case {
        const char *typed;
        bool scanned;
        const char *id;
    } cases[] = {{"p-05", false, "P-050"}, {"P-002", true, "P-002"}, {"9", false, "9"}};
    for (const Case &c : cases) {
        modals.Expect("frmSelectItemModal", [&](Form *w) {
            auto *m = static_cast<frmSelectItemModal *>(w);
            EXPECT_EQ(m->focusWidget(), m->grdData) << "the list has the focus";
            if (c.scanned) {
                test::Scan(m->grdData, c.typed);
                // The scanner's own Enter has already taken the row, so another key would go to a
                // closed picker.
                return;
            }
            test::TypeText(m->grdData, c.typed);
            EXPECT_EQ(m->grdData->TextMatrix(m->grdData->Row(), 0), c.id);
            test::PressKey(m->grdData, Qt::Key_Return);
        });
        QString id;
        bool cancelled = true;
        SelectProduct(id, cancelled, true);
        EXPECT_FALSE(cancelled) << c.typed;
        EXPECT_EQ(id, c.id) << c.typed;
    }
}

TEST_F(SelectItemModalTest, ExitAndSelectAllSetTheProperties)
{
    frmSelectItemModal *f = Open(7);
    // Set after the load, so the empty ID below can only come from Exit clearing it.
    f->SelectItemID = "ACME";
    f->cmdCancel->Click();
    EXPECT_TRUE(f->Cancel);
    EXPECT_EQ(f->SelectItemID, "");
    f = Open(7);
    f->cmdSelectAll->Click();
    EXPECT_FALSE(f->Cancel);
    // Exit and Select All both leave the ID empty; Cancel alone tells them apart.
    EXPECT_EQ(f->SelectItemID, "");
}

TEST_F(SelectItemModalTest, TheWrappersListTheirKindAndShowSelectAllAsAsked)
{
    struct Case {
        // The wrappers share one signature, so the same body can call each through a pointer.
        void (*fn)(QString &, bool &, bool);
        const char *caption;
        bool allowAll;
    } cases[] = {{SelectUseLocation, "Select Usage Location", false}, {SelectVendor, "Select Vendor", false},
                 {SelectProduct, "Select Product", true}};
    for (const Case &c : cases) {
        modals.Expect("frmSelectItemModal", [&](Form *w) {
            auto *m = static_cast<frmSelectItemModal *>(w);
            EXPECT_EQ(m->Caption(), c.caption);
            EXPECT_EQ(m->cmdSelectAll->isVisibleTo(m), c.allowAll);
            m->cmdCancel->Click();
        });
        QString id;
        // Starts as false, so the true expected below has to come from the wrapper.
        bool cancelled = false;
        c.fn(id, cancelled, c.allowAll);
        EXPECT_TRUE(cancelled);
    }
}

} // namespace
