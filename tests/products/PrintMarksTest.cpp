// The print marks of the product list and the way to the label windows (doubles registered under
// their names).
#include "ProductsFixture.h"

#include "core/ModDB.h"
#include "platform/forms/Controls.h"
#include "platform/grid/GridTypes.h"
#include "winbase/CallBacks.h"
#include <QTest>

using namespace tb;
using namespace tb::forms;
using tb::test::Match;

namespace {

using Col = frmProductMaintenance::Column;

// Filled by InitForm of the label setup doubles, one entry for each call. It outlives a test, so
// SetUp and each round of the label test empty it.
QStringList g_calls;

// Stands in for the label type dialog. It is a Form, so it can be registered and shown, and a
// LabelTypeDialog, through which the chosen type and OK are passed back.
class LabelTypeDouble : public Form, public LabelTypeDialog {
public:
    LabelTypeDouble() : Form(QStringLiteral("frmLabelType")) {}
    int16_t answer = 0;
    bool ok = true;
protected:
    void Form_Activate() override {}
};

// One template gives both label setup windows: N = 0 takes the cabinet window's name and any other
// N the plain one. The recorded entry shows LabelType as it stands when InitForm runs, so the
// caller has to set it before that.
template <int N> class SetupDouble : public Form, public LabelSetupWindow {
public:
    SetupDouble() : Form(N == 0 ? QStringLiteral("frmLabelCabinetSetup") : QStringLiteral("frmLabelSetup")) { SetMDIChild(true); }
    void InitForm() override { g_calls << Name() + " " + LabelType; }
};

class PrintMarksTest : public test::ProductsTest {
protected:
    void SetUp() override
    {
        test::ProductsTest::SetUp();
        g_calls.clear();
    }
    // The form registry is shared by all tests, so the doubles' names are taken out again after
    // each one, also where a test registered none.
    void TearDown() override
    {
        for (const char *n : {"frmLabelType", "frmLabelSetup", "frmLabelCabinetSetup"}) Forms::Unregister(n);
        test::ProductsTest::TearDown();
    }
    // Reads the stored mark from the table, while Check reads the tick in the grid. The tests ask
    // for both, since one could change without the other.
    bool Marked(const QString &id) { return Field(id, "ToPrint").ToBool(); }
    int Check(int row) const { return list->grdData->Cell(grid::flexcpChecked, row, Col::colPrint).ToInteger(); }
};

TEST_F(PrintMarksTest, AClickOnThePrintCellTogglesWithoutReloading)
{
    database.Db().Execute("UPDATE Ze18Product SET ToPrint = -1 WHERE ProductID = '3'");
    OpenList();
    ASSERT_EQ(Check(3), int(grid::flexChecked));
    // Renames product 1 behind the list's back as a probe: a reload after the click would bring
    // the new name into row 1.
    database.Db().Execute("UPDATE Ze18Product SET ProductName = 'Renamed' WHERE ProductID = '1'");
    ClickCell(3, Col::colPrint);
    EXPECT_FALSE(Marked("3"));
    EXPECT_EQ(Check(3), int(grid::flexUnchecked));
    EXPECT_EQ(list->grdData->TextMatrix(1, Col::colProductName), "Primer gray") << "the list is not reloaded";
    EXPECT_EQ(list->grdData->Row(), 3) << "the row keeps its place";
    ClickCell(3, Col::colPrint);
    EXPECT_TRUE(Marked("3"));
    // Product 5 starts unmarked, so a double click taken as two toggles would leave it unmarked.
    ClickCell(5, Col::colPrint, true);
    EXPECT_TRUE(Marked("5")) << "a double click toggles once";
    ClickCell(5, Col::colProductName);
    EXPECT_TRUE(Marked("5"));
    EXPECT_TRUE(Marked("3"));
}

TEST_F(PrintMarksTest, SpaceActsOnlyInThePrintColumn)
{
    OpenList();
    list->grdData->Select(2, Col::colProductName);
    QTest::keyClick(list->grdData, Qt::Key_Space);
    EXPECT_FALSE(Marked("2"));
    list->grdData->Select(2, Col::colPrint);
    QTest::keyClick(list->grdData, Qt::Key_Space);
    EXPECT_TRUE(Marked("2"));
    EXPECT_EQ(Check(2), int(grid::flexChecked));
}

TEST_F(PrintMarksTest, SelectAllMarksOnlyShownActiveRowsAndSelectNoneClearsEveryMark)
{
    OpenList();
    list->comboBoxColSelections->SetListIndex(1);
    list->txtFilterDesc->SetText("e");        // shows 4 and 11 (inactive) and 1, 5, 6, 9, 12
    list->RefreshGrid(QString());
    prompts.ExpectMsgBox("Print All", "Do you want to mark all Products to be printed?", vb::vbYes);
    list->cmdSelectAll->ClickByUser();
    QStringList marked;
    dao::Recordset rs = database.Db().OpenRecordset("SELECT ProductID FROM Ze18Product WHERE ToPrint ORDER BY rowid");
    for (; !rs.EOF(); rs.MoveNext()) marked << rs("ProductID").Value().ToString();
    EXPECT_EQ(marked, (QStringList{"1", "5", "6", "9", "12"})) << "shown active names with an e";

    prompts.ExpectMsgBox("Print None",
                         "Do you want to mark all Products to not be printed?\r\n\r\nNote: Even Products not shown will be marked.",
                         vb::vbYes);
    list->CmdSelectNone->ClickByUser();
    EXPECT_EQ(database.Db().OpenRecordset("SELECT ProductID FROM Ze18Product WHERE ToPrint").RecordCount(), 0);
    // No mark is left at this point, so an answer of No that marked anything after all would raise
    // the count above 0.
    prompts.ExpectMsgBox("Print All", "Do you want", vb::vbNo, Match::Contains);
    list->mnuPrintSelectAll->Trigger();
    EXPECT_EQ(database.Db().OpenRecordset("SELECT ProductID FROM Ze18Product WHERE ToPrint").RecordCount(), 0);
}

// The database was made anew by Delete All Data on another workstation: Select All tells it once,
// with the count, and the list then shows what there is; one product still there keeps its mark.
TEST_F(PrintMarksTest, SelectAllOverProductsGoneElsewhereShowsOneBox)
{
    OpenList();
    int active = 0;     // only active rows are written
    // Counts the rows with status 0, which are 9 with the fixture's products. Only product 5
    // survives the delete below, so the box has to say 8 of 9.
    for (int r = 1; r < list->grdData->Rows(); ++r) active += list->grdData->TextMatrix(r, Col::colStatusID) == "0" ? 1 : 0;
    ASSERT_GT(active, 2);
    database.Db().Execute("DELETE FROM Ze18Product WHERE ProductID <> '5'");
    prompts.ExpectMsgBox("Print All", "Do you want to mark all Products to be printed?", vb::vbYes)
        .ExpectMsgBox("Error updating print flags",
                      "The print flag could not be changed for " + QString::number(active - 1) + " of " +
                          QString::number(active) + " Products tried.  " + QString::number(active - 1) +
                          " no longer exist (deleted on another workstation)",
                      vb::vbOK, Match::Contains);
    list->cmdSelectAll->ClickByUser();
    prompts.Verify();
    EXPECT_TRUE(Marked("5"));
    EXPECT_EQ(list->grdData->Rows() - 1, 1) << "the list shows the products as they stand";
}

TEST_F(PrintMarksTest, ToggleOnAnEmptyListAndOnAProductDeletedMeanwhile)
{
    OpenList();
    // The grid still shows product 9 in row 9, so the click reaches the toggle, which then finds
    // no product to change. The tick has to stay off, and the message also goes to the error log.
    database.Db().Execute("DELETE FROM Ze18Product WHERE ProductID = '9'");
    prompts.ExpectMsgBox("Product not found", "Unable to find Product 9 to change its print flag.");
    ClickCell(9, Col::colPrint);
    EXPECT_EQ(Check(9), int(grid::flexUnchecked));
    EXPECT_TRUE(test::LogRecorder::Messages(log->Errors).contains("Unable to find Product 9 to change its print flag."));

    list->comboBoxColSelections->SetListIndex(0);
    list->txtFilterDesc->SetText("none such");
    list->RefreshGrid(QString());
    prompts.ExpectMsgBox("Select Row", "Please first select the Product you want to change.");
    list->mnuPrintToggle->Trigger();
}

TEST_F(PrintMarksTest, PrintLabelsOpensTheChosenLabelWindow)
{
    Forms::Register<LabelTypeDouble>("frmLabelType");
    Forms::Register<SetupDouble<0>>("frmLabelCabinetSetup");
    Forms::Register<SetupDouble<1>>("frmLabelSetup");
    OpenList();
    // Type 0 leads to the cabinet window and type 1 to the plain one. Without OK no window is set
    // up, so the record stays empty.
    const struct {
        int16_t type;
        bool ok;
        const char *call;
    } cases[] = {{0, true, "frmLabelCabinetSetup ProductCabinetLabel"}, {1, true, "frmLabelSetup ProductLabel"}, {1, false, ""}};
    for (const auto &c : cases) {
        g_calls.clear();
        // Plays the user while the dialog is open, so it is set up before the click. Each opening
        // must start with type 0 and OKPressed false, even after a round that chose type 1 with
        // OK. Hide ends the dialog and lets the list go on.
        modals.Expect("frmLabelType", [&](Form *f) {
            auto *d = dynamic_cast<LabelTypeDouble *>(f);
            EXPECT_EQ(d->LabelType, 0);
            EXPECT_FALSE(d->OKPressed);
            d->LabelType = c.type;
            d->OKPressed = c.ok;
            f->Hide();
        });
        list->cmdPrint->ClickByUser();
        EXPECT_EQ(g_calls.join(""), QString(c.call));
    }
    EXPECT_TRUE(list->IsLoaded()) << "the list stays behind the label window";
}

} // namespace
