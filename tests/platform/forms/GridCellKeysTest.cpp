// Keys typed into an open grid cell editor belong to the edit before the window's Default and
// Cancel buttons and its Tab order.
#include "platform/forms/Form.h"
#include "platform/grid/FlexGrid.h"
#include "support/FormTestHelpers.h"
#include <QTest>
#include <gtest/gtest.h>

using namespace tb;

namespace {

// A grid beside a Default and a Cancel button. A key that slips past the cell editor shows up as a
// click count, and afterEdits records each committed cell as "row,col", so the tests can tell who
// took the key.
class frmOrderLines : public forms::Form {
public:
    frmOrderLines() : Form("frmOrderLines") {}
    grid::FlexGrid *grdLines = nullptr;
    forms::CommandButton *cmdOK = nullptr;
    forms::CommandButton *cmdCancel = nullptr;
    forms::TextBox *txtNote = nullptr;
    int okClicks = 0;
    int cancelClicks = 0;
    QStringList afterEdits;

protected:
    void CreateControls() override
    {
        SetCaption("Order lines");
        SetClientSize(6000, 4500);
        grdLines = Add<grid::FlexGrid>("grdLines");
        grdLines->Move(120, 120, 5700, 3000);
        grdLines->SetCols(3);
        grdLines->SetTextMatrix(0, 0, "Product ID");
        grdLines->SetTextMatrix(0, 1, "Qty");
        grdLines->SetTextMatrix(0, 2, "Note");
        // Row 0 holds the headings, so these tab-separated items become rows 1 and 2. Cell (2, 1)
        // therefore starts as "6", the value the Escape test expects to find again.
        grdLines->AddItem("P1\t5\ta");
        grdLines->AddItem("P2\t6\tb");
        grdLines->SetEditable(grid::Editable::KeyboardMouse);
        grdLines->AfterEdit = [this](int r, int c) { afterEdits << QString("%1,%2").arg(r).arg(c); };
        cmdOK = Add<forms::CommandButton>("cmdOK");
        cmdOK->Move(120, 3300, 1200, 375);
        cmdOK->SetDefault(true);
        cmdOK->Click = [this] { ++okClicks; };
        cmdCancel = Add<forms::CommandButton>("cmdCancel");
        cmdCancel->Move(1500, 3300, 1200, 375);
        cmdCancel->SetCancel(true);
        cmdCancel->Click = [this] { ++cancelClicks; };
        txtNote = Add<forms::TextBox>("txtNote");
        txtNote->Move(3000, 3300, 1200, 315);
    }
};

class GridCellKeysTest : public test::FormsTest {
protected:
    // Returns the form with the editor already open on the given cell, which Retype and the key
    // clicks need. The checks are EXPECT because gtest's ASSERT needs a void function, so a test
    // goes on even if one fails here.
    frmOrderLines *Open(int row, int col)
    {
        auto *f = forms::Forms::Get<frmOrderLines>();
        f->Show();
        f->grdLines->Select(row, col);
        EXPECT_TRUE(f->grdLines->forms::Control::SetFocus());
        f->grdLines->EditCell();
        EXPECT_TRUE(f->grdLines->IsEditing());
        return f;
    }
    // Ctrl+A selects the old text first, so that typing replaces it. Without it the result would
    // depend on the caret and selection the editor opened with, and "12" could end up joined to
    // the old "5".
    static void Retype(QWidget *editor, const QString &text)
    {
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
    }
};

TEST_F(GridCellKeysTest, EnterCommitsTheOpenEditWithoutPressingTheDefaultButton)
{
    frmOrderLines *f = Open(1, 1);
    grid::FlexGrid *g = f->grdLines;
    Retype(g->EditorWidget(), "12");
    QTest::keyClick(g->EditorWidget(), Qt::Key_Return);
    test::ProcessEvents();
    EXPECT_FALSE(g->IsEditing());
    EXPECT_EQ(g->TextMatrix(1, 1), "12");
    EXPECT_EQ(f->afterEdits, QStringList{"1,1"});
    EXPECT_EQ(f->okClicks, 0);
    EXPECT_EQ(g->Row(), 1) << "Enter ends the edit in place";

    // With no edit open, Enter is the window's again.
    QTest::keyClick(g, Qt::Key_Return);
    test::ProcessEvents();
    EXPECT_EQ(f->okClicks, 1);
}

TEST_F(GridCellKeysTest, EscapeDropsTheOpenEditWithoutPressingTheCancelButton)
{
    frmOrderLines *f = Open(2, 1);
    grid::FlexGrid *g = f->grdLines;
    Retype(g->EditorWidget(), "99");
    QTest::keyClick(g->EditorWidget(), Qt::Key_Escape);
    test::ProcessEvents();
    EXPECT_FALSE(g->IsEditing());
    EXPECT_EQ(g->TextMatrix(2, 1), "6");
    EXPECT_TRUE(f->afterEdits.isEmpty());
    EXPECT_EQ(f->cancelClicks, 0);

    // The same key sent to the grid with no edit open does press Cancel, which shows that the
    // count of 0 above came from the editor taking the key and not from a button that never
    // reacts.
    QTest::keyClick(g, Qt::Key_Escape);
    EXPECT_EQ(f->cancelClicks, 1);
}

TEST_F(GridCellKeysTest, TabCommitsAndMovesToTheNextCell)
{
    frmOrderLines *f = Open(1, 1);
    grid::FlexGrid *g = f->grdLines;
    g->SetTabBetweenCells(true);
    Retype(g->EditorWidget(), "7");
    QTest::keyClick(g->EditorWidget(), Qt::Key_Tab);
    test::ProcessEvents();
    EXPECT_FALSE(g->IsEditing());
    EXPECT_EQ(g->TextMatrix(1, 1), "7");
    EXPECT_EQ(g->Row(), 1);
    EXPECT_EQ(g->Col(), 2);

    // A grid that does not move between cells on Tab hands the focus on to the next control.
    g->SetTabBetweenCells(false);
    // The Tab before left the current cell at (1, 2), so the editor opens there and the "z" is
    // looked for in that cell.
    g->EditCell();
    ASSERT_TRUE(g->IsEditing());
    Retype(g->EditorWidget(), "z");
    QTest::keyClick(g->EditorWidget(), Qt::Key_Tab);
    test::ProcessEvents();
    EXPECT_EQ(g->TextMatrix(1, 2), "z");
    // Checks only that the focus has left the grid, not which control got it. The cast gives both
    // sides the same pointer type.
    EXPECT_NE(f->ActiveControl(), static_cast<forms::Control *>(g));
    EXPECT_EQ(f->okClicks, 0);
}

} // namespace
