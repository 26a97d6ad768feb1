// FlexGrid: check cells, editing and its events, combo lists, cell buttons and mouse events.
#include "GridTestFixture.h"
#include "support/FormTestHelpers.h"

using namespace tb;
using namespace tb::grid;
using tb::test::GridTest;

namespace {

// The tests send real mouse and key events to a grid and check the cells, the check states and the
// handlers that ran. Fill gives the column count, the headings for row 0 and tab-separated data
// from row 1. An edit passes from BeforeEdit to the editor widget and then to ValidateEdit; only
// an entry that neither refuses reaches the cell and AfterEdit. Handlers are plain members of the
// grid, set by each test before the input that should fire them.
TEST_F(GridTest, BooleanCellToggles1And2WithClickAndSpace)
{
    Fill(2, {"ID", "Print"}, {"1\tTrue", "2\tFalse"});
    grid->SetColDataType(1, flexDTBoolean);
    grid->SetEditable(Editable::KeyboardMouse);
    Show();
    int afterEdits = 0;
    grid->AfterEdit = [&](int, int) { ++afterEdits; };
    ASSERT_EQ(grid->Cell(flexcpChecked, 1, 1).ToInteger(), flexChecked);
    ASSERT_EQ(grid->Cell(flexcpChecked, 2, 1).ToInteger(), flexUnchecked);

    // The click makes the cell current as well as toggling it, so the Space below acts on the same
    // cell without a Select.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCenter(1, 1));
    EXPECT_EQ(grid->Cell(flexcpChecked, 1, 1).ToInteger(), flexUnchecked);
    QTest::keyClick(grid.get(), Qt::Key_Space);
    EXPECT_EQ(grid->Cell(flexcpChecked, 1, 1).ToInteger(), flexChecked);
    // One for the click and one for Space: a toggle counts as a finished edit.
    EXPECT_EQ(afterEdits, 2);

    grid->SetCell(flexcpChecked, 2, 1, int32_t(flexChecked));   // the program sets the check itself
    EXPECT_EQ(grid->Cell(flexcpChecked, 2, 1).ToInteger(), flexChecked);
}

TEST_F(GridTest, ReadOnlyGridLeavesCheckCellsToTheWindow)
{
    // A list window toggles the mark itself on Click; the grid must not toggle it first.
    Fill(2, {"ID", "Print"}, {"1\tFalse"});
    grid->SetColDataType(1, flexDTBoolean);
    Show();
    int seen = -1;
    // The handler reads the current cell, so the click must have moved it to (1, 1) before Click
    // fires. The start value -1 is no check state, so a handler that never ran fails the test.
    grid->Click = [&] { seen = grid->Cell(flexcpChecked, grid->Row(), grid->Col()).ToInteger(); };
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCenter(1, 1));
    EXPECT_EQ(seen, flexUnchecked);
    QTest::keyClick(grid.get(), Qt::Key_Space);
    EXPECT_EQ(grid->Cell(flexcpChecked, 1, 1).ToInteger(), flexUnchecked);
}

// What the handlers do while 12 is typed over a cell holding 5, and the text and AfterEdit count
// that must result.
struct EditCase {
    const char *name;
    bool cancelBefore;
    bool cancelValidate;
    const char *rewrite;      // EditText set by ValidateEdit, or nullptr
    const char *expected;
    int afterEdits;
};

TEST_F(GridTest, EditEventsCanCancelOrRewrite)
{
    const EditCase cases[] = {
        {"plain edit", false, false, nullptr, "12", 1},
        {"ValidateEdit cancels: old text stays", false, true, nullptr, "5", 0},
        {"ValidateEdit rewrites the entry", false, false, "12.0000", "12.0000", 1},
        {"BeforeEdit refuses the edit", true, false, nullptr, "5", 0},
    };
    Show();
    for (const EditCase &ec : cases) {
        SCOPED_TRACE(ec.name);
        Fill(2, {"ID", "Qty"}, {"P1\t5"});
        grid->SetEditable(Editable::KeyboardMouse);
        grid->Select(1, 1);
        // The handlers hold these locals by reference, so every pass must set all three again
        // before it sends a key.
        int afterEdits = 0;
        QString validatedText;
        grid->BeforeEdit = [&](int, int, bool &cancel) { cancel = ec.cancelBefore; };
        grid->ValidateEdit = [&](int r, int c, bool &cancel) {
            EXPECT_EQ(r, 1);
            EXPECT_EQ(c, 1);
            // The entry is still pending here: EditText is "12" while the cell holds "5". Text set
            // now is what gets stored.
            validatedText = grid->EditText();
            if (ec.rewrite)
                grid->SetEditText(ec.rewrite);
            cancel = ec.cancelValidate;
        };
        grid->AfterEdit = [&](int, int) { ++afterEdits; };

        QTest::keyClick(grid.get(), Qt::Key_1);        // typing starts an edit with that key
        EXPECT_EQ(grid->IsEditing(), !ec.cancelBefore);
        // After a refusal by BeforeEdit there is no editor widget to send keys to.
        if (grid->IsEditing()) {
            ASSERT_NE(grid->EditorWidget(), nullptr);
            QTest::keyClick(grid->EditorWidget(), Qt::Key_2);
            QTest::keyClick(grid->EditorWidget(), Qt::Key_Return);
            QCoreApplication::processEvents();   // the editor commits on Enter through a queued call
            // The first key replaced the 5 and the second was added to it, giving "12" and not
            // "512".
            EXPECT_EQ(validatedText, "12");
        }
        EXPECT_FALSE(grid->IsEditing());
        EXPECT_EQ(grid->TextMatrix(1, 1), ec.expected);
        EXPECT_EQ(afterEdits, ec.afterEdits);
    }
}

TEST_F(GridTest, AfterEditMayReloadTheGrid)
{
    Fill(2, {"ID", "Qty"}, {"P1\t5", "P2\t6"});
    grid->SetEditable(Editable::KeyboardMouse);
    Show();
    grid->AfterEdit = [&](int r, int c) {
        // The text must be read first, as cutting the grid to its heading row drops the edited
        // row.
        const QString v = grid->TextMatrix(r, c);
        grid->SetRows(1);                             // a window that reloads its lines
        grid->AddItem(QStringLiteral("P1\t") + v);
    };
    // The edit is in row 2, which no longer exists after the reload leaves rows 0 and 1. The grid
    // must end the edit without relying on the old row.
    grid->Select(2, 1);
    QTest::keyClick(grid.get(), Qt::Key_4);
    ASSERT_NE(grid->EditorWidget(), nullptr);
    QTest::keyClick(grid->EditorWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    // processEvents alone does not carry out a deleteLater requested at this level, so the pending
    // deletions are sent here and the checks run after them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(grid->IsEditing());
    EXPECT_EQ(grid->Rows(), 2);
    EXPECT_EQ(grid->TextMatrix(1, 1), "4") << "typing replaces the cell with what is typed";
}

TEST_F(GridTest, EscapeDropsAnEditAndEditingStaysInItsColumns)
{
    Fill(2, {"ID", "Qty"}, {"P1\t5"});
    grid->SetEditable(Editable::Keyboard);
    Show();
    grid->BeforeEdit = [&](int, int c, bool &cancel) { cancel = c != 1; };
    grid->Select(1, 0);
    QTest::keyClick(grid.get(), Qt::Key_9);
    EXPECT_FALSE(grid->IsEditing());
    EXPECT_EQ(grid->TextMatrix(1, 0), "P1");
    grid->Select(1, 1);
    // Unlike a typed key, EditCell opens the editor with the cell's present text.
    grid->EditCell();
    ASSERT_TRUE(grid->IsEditing());
    EXPECT_EQ(grid->EditText(), "5");
    // This changes only the open editor, so Escape drops the 77 and the cell still reads 5.
    grid->SetEditText("77");
    QTest::keyClick(grid->EditorWidget(), Qt::Key_Escape);
    EXPECT_FALSE(grid->IsEditing());
    EXPECT_EQ(grid->TextMatrix(1, 1), "5");
}

TEST_F(GridTest, ComboListAndCellButtonColumns)
{
    Fill(3, {"ID", "Unit", "More"}, {"P1\tEA\t"});
    grid->SetColComboList(1, QStringLiteral("EA|BX|CS"));
    // Three dots in place of a list give the column a button in its cells.
    grid->SetColComboList(2, QStringLiteral("..."));
    grid->SetEditable(Editable::KeyboardMouse);
    Show();
    int buttonRow = -1, buttonCol = -1;
    grid->CellButtonClick = [&](int r, int c) { buttonRow = r; buttonCol = c; };

    grid->Select(1, 1);
    grid->EditCell();
    ASSERT_TRUE(grid->IsEditing());
    grid->SetEditText("CS");
    // Commits from the program without Enter; the cell can be read at once, with no events to
    // process first.
    grid->FinishEditing();
    EXPECT_EQ(grid->TextMatrix(1, 1), "CS");

    grid->Select(1, 2);
    const QRect cell = grid->visualRect(grid->Model()->index(1, 2));
    // The button sits at the right end of the cell, so the click goes 3 pixels inside that edge.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(cell.right() - 3, cell.center().y()));
    EXPECT_EQ(buttonRow, 1);
    EXPECT_EQ(buttonCol, 2);
}

TEST_F(GridTest, MouseEventsReportCellsAndRightClickOnlyMovesTheRow)
{
    Fill(2, {"ID", "Name"}, {"1\tOne", "2\tTwo", "3\tThree"});
    Show();
    // Selected before the handlers are set, so this move is not logged. Column 1 differs from the
    // clicked column 0, which shows whether a click moves the column.
    grid->Select(1, 1);
    QStringList log;
    grid->Click = [&] { log << "Click"; };
    grid->DblClick = [&] { log << "DblClick"; };
    grid->MouseUp = [&](int button, int, float, float) {
        // MouseRow and MouseCol give the cell under the pointer, not the current one: the right
        // click reports 3,0 while the current column stays 1.
        log << QStringLiteral("MouseUp %1 %2,%3").arg(button).arg(grid->MouseRow()).arg(grid->MouseCol());
    };
    grid->AfterRowColChange = [&](int oldRow, int, int newRow, int) {
        log << QStringLiteral("RowCol %1>%2").arg(oldRow).arg(newRow);
    };

    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, CellCenter(3, 0));
    EXPECT_EQ(grid->Row(), 3);
    EXPECT_EQ(grid->Col(), 1) << "a right click keeps the current column";
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCenter(2, 0));
    DoubleClick(CellCenter(2, 0));
    QHeaderView *h = grid->horizontalHeader();
    // The heading has its own viewport, so the event goes there, 5 pixels into column 1.
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(1) + 5, 5));
    // The right click gives a row change and MouseUp but no Click. The double click adds no row
    // change, as row 2 is already current, and its second release gives MouseUp without another
    // Click. The heading click gives only MouseUp, with row 0.
    EXPECT_EQ(log, QStringList({"RowCol 1>3", "MouseUp 2 3,0", "RowCol 3>2", "MouseUp 1 2,0", "Click",
                                "MouseUp 1 2,0", "Click", "DblClick", "MouseUp 1 2,0", "MouseUp 1 0,1"}));
    EXPECT_EQ(grid->Row(), 2) << "a heading click does not move the current row";
}

} // namespace
