// Every number cell a user types into, in the editor and in receiving, taken from the grids
// themselves (a number column the window lets the user edit): a comma is no number on any
// desktop, an exponent neither, each refused with the field's message; a number typed with a point
// is stored as typed; the keypad's decimal key types the point on every keyboard layout. The
// program runs these again under a German locale.
#include "ReceiveFixture.h"

#include "platform/grid/FlexGrid.h"
#include <functional>

using namespace tb;
using namespace tb::forms;

namespace {

class NumberCellsTest : public test::ReceiveTest {
protected:
    // Runs `body` on the grid of each window, opened alone on a line ordered 10 of unit size 2
    // at 1.5 (receiving: 2 received, 8 back), with the cells of a number column that open an edit.
    void EachWindow(const std::function<void(const char *name, grid::FlexGrid *g, const std::vector<int> &cols)> &body)
    {
        for (const char *name : {"editor", "receiving"}) {
            Form *window = nullptr;
            grid::FlexGrid *g = nullptr;
            if (name == std::string("editor")) {
                window = Started({"B1", "B1"});
                g = po->grdData;
            } else {
                StoreOrder("PO9", 10, {{"P3", 10, 2, 8, 2, 1.5}});
                window = Receive("PO9");
                g = rc->grdData;
            }
            std::vector<int> cols;
            for (int c = 0; c < g->Cols(); ++c) {
                if (!g->IsNumberCol(c)) continue;
                g->Select(1, c);
                g->EditCell();
                if (g->IsEditing()) cols.push_back(c);
                g->FinishEditing(true);
            }
            EXPECT_FALSE(cols.empty()) << name;
            body(name, g, cols);
            window->Unload();
        }
    }
    // Types the entry into the cell as a user does: the edit opened, the text typed, committed.
    static void Enter(grid::FlexGrid *g, int col, const QString &text)
    {
        g->Select(1, col);
        g->EditCell();
        ASSERT_TRUE(g->IsEditing());
        g->SetEditText(text);
        g->FinishEditing();
        test::ProcessEvents();
    }
};

TEST_F(NumberCellsTest, ACommaOrAnExponentIsRefusedAndAPointNumberStored)
{
    EachWindow([&](const char *name, grid::FlexGrid *g, const std::vector<int> &cols) {
        for (int col : cols) {
            const QString field = g->TextMatrix(0, col).trimmed();
            for (const char *typed : {"1,250", "1,25", "12,50", "1e20", "1e3"}) {
                SCOPED_TRACE(std::string(name) + " " + field.toStdString() + " " + typed);
                const QString before = g->TextMatrix(1, col);
                prompts.ExpectMsgBox("Invalid Information",
                                     field + " " + typed +
                                         " is not a number. Type the number with a point for decimals and no "
                                         "thousands separator: 1250 or 1.25.");
                Enter(g, col, QString::fromLatin1(typed));
                prompts.Verify();
                EXPECT_EQ(g->TextMatrix(1, col), before);
            }
            SCOPED_TRACE(std::string(name) + " " + field.toStdString());
            Enter(g, col, "12.5");
            EXPECT_EQ(g->TextMatrix(1, col), "12.5");
            prompts.ExpectMsgBox("Invalid Information", field + " must be 0 or more.");
            Enter(g, col, "-1");
            prompts.Verify();
            EXPECT_EQ(g->TextMatrix(1, col), "12.5");
        }
    });
}

// "7", the keypad's decimal key and "5" typed into a number cell as a German and an English
// keyboard send them: 7.5 in every cell.
TEST_F(NumberCellsTest, TheKeypadDecimalKeyTypesAPointInEveryNumberCell)
{
    EachWindow([&](const char *name, grid::FlexGrid *g, const std::vector<int> &cols) {
        for (int col : cols)
            for (const char *keys : {"K,", "K."}) {
                const QString field = g->TextMatrix(0, col).trimmed();
                SCOPED_TRACE(std::string(name) + " " + field.toStdString() + " " + keys);
                g->Select(1, col);
                ASSERT_TRUE(g->forms::Control::SetFocus());
                // The cell chosen with the keyboard, as a user does (the first line stays current):
                // keys typed on lines the program gave the focus go to the scan box.
                test::PressKey(g, Qt::Key_Up);
                ASSERT_EQ(g->Row(), 1);
                ASSERT_EQ(g->Col(), col);
                test::TypeKeys(g, "7");
                ASSERT_TRUE(g->IsEditing());
                test::TypeKeys(g->EditorWidget(), (std::string(keys) + "5").c_str());
                g->FinishEditing();
                test::ProcessEvents();
                EXPECT_EQ(g->TextMatrix(1, col), "7.5");
            }
    });
}

} // namespace
