// A grid on a window: the window's key pipeline runs the grid's key events, and keys typed into
// a cell editor belong to the editor.
#include "platform/forms/Form.h"
#include "platform/grid/FlexGrid.h"
#include "support/FormTestHelpers.h"
#include <QApplication>
#include <QLineEdit>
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

// The keypad's decimal key types the point in a number cell whatever the layout has it type (a
// German keypad types ","), whether it opens the edit or comes after; a text cell keeps the
// layout's sign.
TEST_F(GridInFormTest, TheKeypadDecimalKeyIsThePointInANumberCell)
{
    auto *f = forms::Forms::Get<frmLines>();
    f->Show();
    grid::FlexGrid *g = f->grdData;
    g->BeforeEdit = [](int, int, bool &) {};
    g->SetColDataType(1, grid::flexDTDouble);
    EXPECT_TRUE(g->IsNumberCol(1));
    EXPECT_FALSE(g->IsNumberCol(0));
    const struct {
        int col;
        const char *first, *then, *kept;
    } cases[] = {
        {1, "7", "K,5", "7.5"}, {1, "7", "K.5", "7.5"}, {1, "K,", "5", ".5"},
        {1, "7", ",5", "7,5"},   // the comma key itself is typed as it is: the window's rule refuses it
        {0, "7", "K,5", "7,5"}, {0, "K,", "5", ",5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.col) + " " + c.first + c.then);
        g->Select(1, c.col);
        ASSERT_TRUE(g->forms::Control::SetFocus());
        test::TypeKeys(g, c.first);
        ASSERT_TRUE(g->IsEditing());
        test::TypeKeys(g->EditorWidget(), c.then);
        g->FinishEditing();
        EXPECT_EQ(g->TextMatrix(1, c.col), c.kept);
    }
}

} // namespace

namespace {

// A cell whose text is held to a length while it is typed: ChangeEdit sees each change of the
// open editor's text and may rewrite it, and the rewritten text is what the cell keeps.
TEST_F(GridInFormTest, ChangeEditSeesEachTypedCharacterAndMayCutTheText)
{
    auto *f = forms::Forms::Get<frmLines>();
    f->Show();
    grid::FlexGrid *g = f->grdData;
    QStringList seen;
    g->ChangeEdit = [&] {
        seen << g->EditText();
        if (g->EditText().size() > 3) g->SetEditText(g->EditText().left(3));
    };
    const struct {
        const char *typed, *kept;
        int changes;
    } cases[] = {{"12", "12", 2}, {"12345", "123", 5}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        seen.clear();
        g->Select(1, 1);
        g->EditCell();
        ASSERT_TRUE(g->IsEditing());
        auto *editor = qobject_cast<QLineEdit *>(g->EditorWidget());
        ASSERT_NE(editor, nullptr);
        editor->clear();
        QTest::keyClicks(editor, c.typed);
        EXPECT_EQ(seen.size(), c.changes);
        EXPECT_EQ(editor->text(), c.kept);
        g->FinishEditing();
        EXPECT_EQ(g->TextMatrix(1, 1), c.kept);
    }
    g->SetTextMatrix(1, 1, "by code");
    EXPECT_EQ(seen.size(), 5) << "text written by code is no edit";
}

} // namespace

namespace {

// A receiving window in small: a scan box that has the focus whenever the window comes forward,
// whose LostFocus takes an entry left in it and asks for the focus back, and an editable grid.
class frmReceipt : public forms::Form {
public:
    frmReceipt() : Form("frmReceipt") {}
    forms::TextBox *txtBarcode = nullptr;
    grid::FlexGrid *grdData = nullptr;
    QStringList events;

protected:
    void CreateControls() override
    {
        SetClientSize(6000, 4000);
        txtBarcode = Add<forms::TextBox>("txtBarcode");
        txtBarcode->Move(120, 120, 3000, 315);
        txtBarcode->LostFocus = [this] {
            const QString code = txtBarcode->Text();
            events << "LostFocus " + code;
            txtBarcode->SetText(QString());
            if (!code.isEmpty()) txtBarcode->SetFocus();
        };
        grdData = Add<grid::FlexGrid>("grdData");
        grdData->Move(120, 600, 5700, 3200);
        grdData->SetCols(2);
        grdData->SetTextMatrix(0, 0, "Product ID");
        grdData->SetTextMatrix(0, 1, "Qty Received");
        grdData->AddItem("P1\t5");
        grdData->SetEditable(grid::Editable::KeyboardMouse);
        grdData->GotFocus = [this] { events << "grdData_GotFocus"; };
    }
    void Form_Activate() override { txtBarcode->SetFocus(); }
};

// An edit opened by code in the same event that brought the window forward (its focus still in
// the scan box): the editor keeps the focus and the entry is stored, the scan box's LostFocus and
// the grid's GotFocus running first as for a click. A scan box that takes an entry and wants the
// next scan keeps the focus, and no editor opens.
TEST_F(GridInFormTest, AnEditOpenedAsTheWindowComesForwardKeepsTheFocus)
{
    const struct {
        const char *left;   // left in the scan box
        bool edits;
        const char *events;
    } cases[] = {{"", true, "LostFocus |grdData_GotFocus"}, {"X9", false, "LostFocus X9"}};
    auto *f = forms::Forms::Get<frmReceipt>();
    f->Show();
    test::ProcessEvents();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.left);
        f->txtBarcode->SetFocus();
        f->grdData->SetTextMatrix(1, 1, "5");
        test::ProcessEvents();
        ASSERT_EQ(QApplication::focusWidget(), f->txtBarcode);
        f->txtBarcode->SetText(c.left);
        f->events.clear();
        f->SetFocus();
        f->grdData->Select(1, 1);
        f->grdData->EditCell();
        EXPECT_EQ(f->events.join('|'), c.events);
        EXPECT_EQ(f->grdData->IsEditing(), c.edits);
        QWidget *focused = c.edits ? f->grdData->EditorWidget() : f->txtBarcode;
        ASSERT_NE(focused, nullptr);
        EXPECT_EQ(f->ActiveWidget(), focused);
        EXPECT_EQ(QApplication::focusWidget(), focused);
        if (c.edits) {
            f->grdData->SetEditText("7");
            f->grdData->FinishEditing();
        }
        test::ProcessEvents();
        EXPECT_EQ(f->grdData->TextMatrix(1, 1), c.edits ? "7" : "5");
    }
}

} // namespace
