// A grid on a window: the window's key pipeline runs the grid's key events, and keys typed into
// a cell editor belong to the editor.
#include "platform/forms/Form.h"
#include "platform/grid/FlexGrid.h"
#include "support/FormTestHelpers.h"
#include <QTest>
#include <gtest/gtest.h>

using namespace tb;

namespace {

class frmLines : public forms::Form {
public:
    frmLines() : Form("frmLines") {}
    grid::FlexGrid *grdData = nullptr;
    std::vector<int> keyDowns;
    int deletes = 0;

protected:
    void CreateControls() override
    {
        SetCaption("Lines");
        SetClientSize(6000, 4000);
        grdData = Add<grid::FlexGrid>("grdData");
        grdData->Move(120, 120, 5700, 3600);
        grdData->SetCols(2);
        grdData->SetTextMatrix(0, 0, "Product ID");
        grdData->SetTextMatrix(0, 1, "Qty To Order");
        grdData->AddItem("P1\t5");
        grdData->AddItem("P2\t6");
        grdData->SetEditable(grid::Editable::KeyboardMouse);
        grdData->BeforeEdit = [this](int, int c, bool &cancel) { cancel = c != 1; };
        // As the purchase-order editor: Delete in the grid deletes the highlighted line.
        grdData->KeyDown = [this](int &code, int) {
            keyDowns.push_back(code);
            if (code == 46) {
                ++deletes;
                code = 0;
            }
        };
    }
};

class GridInFormTest : public test::FormsTest {};

TEST_F(GridInFormTest, WindowRunsKeyDownOnceAndCellEditorKeepsItsKeys)
{
    auto *f = forms::Forms::Get<frmLines>();
    f->Show();
    grid::FlexGrid *g = f->grdData;
    g->Select(1, 1);
    ASSERT_TRUE(g->forms::Control::SetFocus());

    QTest::keyClick(g, Qt::Key_Down);
    EXPECT_EQ(f->keyDowns, std::vector<int>{40}) << "one KeyDown per key";
    EXPECT_EQ(g->Row(), 2);

    g->EditCell();
    ASSERT_TRUE(g->IsEditing());
    QWidget *editor = g->EditorWidget();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClick(editor, Qt::Key_8);
    EXPECT_EQ(f->deletes, 0) << "a Delete typed into the cell does not delete the line";
    g->FinishEditing();
    EXPECT_EQ(g->TextMatrix(2, 1), "8");
    EXPECT_EQ(g->Rows(), 3);

    QTest::keyClick(g, Qt::Key_Delete);
    EXPECT_EQ(f->deletes, 1);
}

} // namespace
