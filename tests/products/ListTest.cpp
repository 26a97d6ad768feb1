// The product list: load, filters and the Apply button's colour, the description patterns, the
// vendor box, the on-hand colour, find and delete.
#include "ProductsFixture.h"

#include "core/ModMain.h"
#include "platform/forms/Controls.h"
#include "platform/grid/GridTypes.h"
#include <QTest>

using namespace tb;
using namespace tb::forms;
using tb::test::Match;

namespace {

using Col = frmProductMaintenance::Column;

// Both helpers read through list, which is null until OpenList has run, so a test opens the list
// before it asks for the button's colour.
class ListTest : public test::ProductsTest {
protected:
    QColor ApplyColour() const { return list->cmdApplyFilter->palette().color(QPalette::Button); }
    bool ApplyRed() const { return ApplyColour() == QColor(255, 50, 50); }
};

TEST_F(ListTest, LoadShowsEveryProductInProductIDOrderUntilAFilterIsApplied)
{
    OpenList();
    EXPECT_EQ(list->Caption(), "Products");
    EXPECT_EQ(list->lblNumRecords->Caption(), "12 record(s) found!");
    // The IDs are text, yet 10 has to come after 9; a plain text sort would give 1, 10, 11, 12, 2
    // and fail here.
    EXPECT_EQ(Column(Col::colProductID),
              (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}));
    EXPECT_TRUE(list->OptActive->Value()) << "Active is chosen but not applied at load";
    EXPECT_EQ(list->grdData->TextMatrix(0, Col::colOnHand), "On Hand Qty");
    EXPECT_TRUE(list->grdData->ColHidden(Col::colStatusID));
    EXPECT_EQ(list->grdData->Row(), 1);
    EXPECT_EQ(list->grdData->Cell(grid::flexcpChecked, 1, Col::colIncluded).ToInteger(), int(grid::flexChecked));
    EXPECT_EQ(list->grdData->Cell(grid::flexcpChecked, 2, Col::colIncluded).ToInteger(), int(grid::flexUnchecked));

    list->cmdApplyFilter->ClickByUser();
    EXPECT_EQ(list->lblNumRecords->Caption(), "9 record(s) found!");
    // Status 99 marks the inactive products 4, 8 and 11, so Apply leaves 12 - 3 = 9 rows. The
    // status column is hidden, but its text can still be read.
    EXPECT_FALSE(Column(Col::colStatusID).contains("99"));
    EXPECT_FALSE(ApplyRed());
}

// After Apply, each kind of filter change turns the button red until Apply or Clear.
TEST_F(ListTest, AFilterChangeAfterApplyTurnsApplyRed)
{
    const std::function<void(frmProductMaintenance *)> changes[] = {
        [](frmProductMaintenance *l) { test::Click(l->OptInactive); },
        [](frmProductMaintenance *l) { test::Click(l->optNonBillable); },
        [](frmProductMaintenance *l) { test::Click(l->OptNonIncluded); },
        [](frmProductMaintenance *l) { l->comboBoxClass->SetListIndex(1); },
        [](frmProductMaintenance *l) { l->txtVendorID->SetText("ACME"); },
    };
    OpenList();
    int i = 0;
    for (const auto &change : changes) {
        SCOPED_TRACE(i++);
        change(list);
        EXPECT_FALSE(ApplyRed()) << "no filter applied yet";
        list->cmdApplyFilter->ClickByUser();
        EXPECT_FALSE(ApplyRed());
        // Moves the status choice away from Inactive, so that the first change, run again, really
        // picks another option.
        test::Click(list->optStatusAll);
        change(list);
        EXPECT_TRUE(ApplyRed());
        // Clear also ends the applied state, which the next round needs: the window stays open for
        // all the changes, and each round starts by expecting no red before Apply.
        list->cmdShowAll->ClickByUser();
        EXPECT_FALSE(ApplyRed());
        EXPECT_EQ(list->lblNumRecords->Caption(), "12 record(s) found!");
    }
}

// Clear must put the status choice back to Active as well as show all 12 rows; otherwise the
// second Apply would still filter on Inactive and give 3 rows, not 9.
TEST_F(ListTest, ClearAfterAnInactiveFilterShowsAllAndTheNextApplyActiveOnes)
{
    OpenList();
    test::Click(list->OptInactive);
    list->cmdApplyFilter->ClickByUser();
    EXPECT_EQ(Column(Col::colProductID), (QStringList{"4", "8", "11"}));
    list->cmdShowAll->ClickByUser();
    EXPECT_EQ(list->grdData->Rows() - 1, 12);
    EXPECT_TRUE(list->OptActive->Value());
    list->cmdApplyFilter->ClickByUser();
    EXPECT_EQ(list->grdData->Rows() - 1, 9);
}

TEST_F(ListTest, ClassVendorBillableAndIncludedFilters)
{
    const struct {
        std::function<void(frmProductMaintenance *)> set;
        QStringList ids;
    } cases[] = {
        {[](frmProductMaintenance *l) { l->comboBoxClass->SetListIndex(1); }, {"2", "5", "6", "9", "12"}},
        {[](frmProductMaintenance *l) { Enter(l->txtVendorID, "bestco"); }, {"3", "5", "6", "9", "10"}},
        {[](frmProductMaintenance *l) { test::Click(l->optNonBillable); }, {"2", "7"}},
        {[](frmProductMaintenance *l) { test::Click(l->OptNonIncluded); }, {"2", "3"}},
    };
    OpenList();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ids.join(',').toStdString());
        // Starts each case from a cleared window, since the filters would otherwise add up: class
        // 2 together with vendor BESTCO would leave just 5, 6 and 9.
        list->cmdShowAll->ClickByUser();
        c.set(list);
        list->cmdApplyFilter->ClickByUser();
        EXPECT_EQ(Column(Col::colProductID), c.ids);
    }
    EXPECT_EQ(list->comboBoxClass->List(0), "Paint [1]");
}

// The text is matched anywhere in the column and without regard to case. ? stands for one
// character, # for one digit and [a-e] for one letter of a range, so P?10 finds P210 Sealer but
// not P10 Sealer. % and _ are ordinary characters: 50% finds Clip 50% and not Clip 500.
TEST_F(ListTest, DescriptionPatterns)
{
    const struct {
        const char *column, *text;
        QStringList ids;
    } cases[] = {
        {"", "Clip", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}},   // no Search Item: no filter
        {"ProductName", "", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}},
        {"ProductName", "clip", {"2", "3", "7"}},
        {"ProductName", "P?10", {"5"}},
        {"ProductName", "50%", {"2"}},
        {"ProductName", "s[a-e]", {"5", "6", "10"}},
        {"Barcode1", "B1#", {"10", "11", "12"}},
        {"Barcode2", "XB1", {"1", "10", "11", "12"}},
        {"ProductID", "1_", {}},
        {"Manufacturer", "MAKER", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}},
    };
    OpenList();
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.text);
        list->comboBoxColSelections->SetListIndex(list->comboBoxColSelections->findText(c.column));
        list->txtFilterDesc->SetText(c.text);
        // RefreshGrid is called without Apply, so the Active choice is not in force and inactive
        // products show up too, such as 11 for B1#.
        list->RefreshGrid(QString());
        EXPECT_EQ(Column(Col::colProductID), c.ids);
    }
}

TEST_F(ListTest, DescriptionBoxDropsQuotesAndNumberSignsOnLeaving)
{
    OpenList();
    // Enter leaves the box with Tab, and that is when quotes, number signs and the blanks at both
    // ends go. The pattern test uses SetText without leaving the box, so its B1# keeps the #.
    Enter(list->txtFilterDesc, "  Clip 'A' #2 ");
    EXPECT_EQ(list->txtFilterDesc->Text(), "Clip A 2");
}

TEST_F(ListTest, VendorBoxTakesTheStoredIDOrEmpties)
{
    OpenList();
    Enter(list->txtVendorID, "acme");
    EXPECT_EQ(list->txtVendorID->Text(), "ACME");
    EXPECT_EQ(list->lblVendorName->Caption(), "Acme Supply");
    // An unknown ID clears both the box and the name found by the lookup before, so Apply below
    // filters on status alone and gives the 9 active products.
    Enter(list->txtVendorID, "NOPE");
    EXPECT_EQ(list->txtVendorID->Text(), "");
    EXPECT_EQ(list->lblVendorName->Caption(), "");
    list->cmdApplyFilter->ClickByUser();
    EXPECT_EQ(list->grdData->Rows() - 1, 9) << "no vendor condition is left";
}

TEST_F(ListTest, OnHandBelowMinimumIsLightRed)
{
    OpenList();
    const auto colour = [&](int row) { return list->grdData->Cell(grid::flexcpBackColor, row, Col::colOnHand).ToLong(); };
    // The colour value is in blue, green, red order, so this is full red with half blue and half
    // green. A minimum above the quantity on hand colours the cell; 4 against 4 in row 2 does not.
    EXPECT_EQ(colour(1), 0x8080FF) << "minimum 5 over on hand 3";
    EXPECT_NE(colour(2), 0x8080FF) << "equal quantities";
    EXPECT_NE(colour(3), 0x8080FF);
}

// A list longer than the grid reads at once: the highlighted product far down is selected and
// coloured, the count covers every row and the widths fit the rows not shown yet.
TEST_F(ListTest, ALongListSelectsAndColoursTheHighlightedRowFarDown)
{
    // Adds 1000 products, 100 to 1099, to the fixture's 12, hence the count of 1012. Among the
    // added ones only 1050 has a minimum (9) above its quantity on hand (1), and 1090 gets a
    // longer name than the rest.
    database.Db().ExecuteScript(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < 1099) "
        "INSERT INTO Ze18Product (ProductID, ProductName, Barcode, Status, OnHandQty, MinimumQty, Billable, Included) "
        "SELECT CAST(i AS TEXT), 'Part ' || i, 'L' || i, 0, 1, CASE WHEN i = 1050 THEN 9 ELSE 0 END, -1, -1 FROM n;"
        "UPDATE Ze18Product SET ProductName = 'A much wider product name' WHERE ProductID = '1090';"));
    OpenList();
    list->RefreshGrid(QStringLiteral("1050"));
    grid::FlexGrid *g = list->grdData;
    EXPECT_EQ(list->lblNumRecords->Caption(), "1012 record(s) found!");
    // 1050 is number 1050 - 100 + 1 = 951 of the added products, after the 12 of the fixture. The
    // checks below use this row, so a miss stops the test.
    ASSERT_EQ(g->Row(), 12 + 951);
    EXPECT_EQ(g->TextMatrix(g->Row(), Col::colProductID), "1050");
    EXPECT_EQ(g->Cell(grid::flexcpBackColor, g->Row(), Col::colOnHand).ToLong(), 0x8080FF);
    EXPECT_NE(g->Cell(grid::flexcpBackColor, g->Row() + 1, Col::colOnHand).ToLong(), 0x8080FF);
    const int nameWidth = g->ColWidth(Col::colProductName), idWidth = g->ColWidth(Col::colProductID);
    // Reads a cell of every row before the columns are fitted again. Equal widths then show that
    // the first fit had already counted the rows further down.
    for (int r = 1; r < g->Rows(); ++r) (void)g->TextMatrix(r, 0);
    g->AutoSize(0, g->Cols() - 1);
    EXPECT_EQ(g->ColWidth(Col::colProductName), nameWidth) << "the wide name far down was fitted at once";
    EXPECT_EQ(g->ColWidth(Col::colProductID), idWidth);
    EXPECT_EQ(g->Cell(grid::flexcpBackColor, 1, Col::colOnHand).ToLong(), 0x8080FF) << "minimum 5 over on hand 3";
}

// The status 99 is the only text that matches, so the search steps through 4, 8 and 11. After 11
// it reports a miss and keeps the row instead of going back to 4.
TEST_F(ListTest, FindSearchesEveryColumnAndNeverWraps)
{
    OpenList();
    prompts.ExpectInputBox("Find", "Please enter the text you want to find.", " 99 ", false, Match::Contains);
    QTest::keyClick(list->grdData, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(list->grdData->TextMatrix(list->grdData->Row(), Col::colProductID), "4")
        << "the hidden status number of the first inactive product";
    QTest::keyClick(list->grdData, Qt::Key_F3);
    EXPECT_EQ(list->grdData->TextMatrix(list->grdData->Row(), Col::colProductID), "8");
    QTest::keyClick(list->grdData, Qt::Key_F3);
    EXPECT_EQ(list->grdData->TextMatrix(list->grdData->Row(), Col::colProductID), "11");
    prompts.ExpectMsgBox("Not Found", "The text \"99\" was not found.");
    QTest::keyClick(list->grdData, Qt::Key_F3);
    EXPECT_EQ(list->grdData->TextMatrix(list->grdData->Row(), Col::colProductID), "11");
    prompts.ExpectInputBox("Find", "Please enter", "", true, Match::Contains);
    list->cmdFind->ClickByUser();
    EXPECT_EQ(list->grdData->TextMatrix(list->grdData->Row(), Col::colProductID), "11") << "Cancel ends the find";
}

TEST_F(ListTest, DeleteAsksThenDeletesAndLogs)
{
    OpenList();
    list->grdData->SetRow(1);
    prompts.ExpectMsgBox("Delete Product?",
                         "WARNING: Deleting a Product that has been used elsewhere in the system is not recommended.\r\n\r\n"
                         "Are you sure you want to delete Product \"1\" - \"Primer gray\" ?",
                         vb::vbNo);
    list->cmdDelete->ClickByUser();
    EXPECT_FALSE(Field("1", "ProductID").IsEmpty());
    prompts.ExpectMsgBox("Delete Product?", "Are you sure", vb::vbYes, Match::Contains);
    QTest::keyClick(list->grdData, Qt::Key_Delete);
    EXPECT_TRUE(Field("1", "ProductID").IsEmpty());
    EXPECT_EQ(list->lblNumRecords->Caption(), "11 record(s) found!");
    EXPECT_TRUE(test::LogRecorder::Messages(log->History).contains("User has deleted Product 1"));
}

TEST_F(ListTest, DeleteOfAProductGoneMeanwhileAndOfNothing)
{
    OpenList();
    // Deletes the row behind the list's back. Row 1, selected at load, still shows product 1, so
    // the confirmation comes first and the error after it.
    database.Db().Execute("DELETE FROM Ze18Product WHERE ProductID = '1'");
    prompts.ExpectMsgBox("Delete Product?", "Are you sure", vb::vbYes, Match::Contains);
    prompts.ExpectMsgBox("Error", "Unable to delete the requested Product 1 - Row not found");
    list->DeleteItem();
    test::Click(list->optStatusAll);
    // A column has to be chosen, because the text is ignored without one and the list would not
    // come out empty.
    list->comboBoxColSelections->SetListIndex(0);
    list->txtFilterDesc->SetText("nothing like this");
    list->RefreshGrid(QString());
    EXPECT_EQ(list->lblNumRecords->Caption(), "0 record(s) found!");
    for (const char *verb : {"delete", "edit", "duplicate"}) {
        prompts.ExpectMsgBox("Select Row", QString("Please first select the Product you want to ") + verb + ".");
        if (QString(verb) == "delete") list->DeleteItem();
        else if (QString(verb) == "edit") list->EditItem();
        else list->cmdDuplicate->ClickByUser();
    }
}

TEST_F(ListTest, KitsIsComingSoon)
{
    OpenList();
    prompts.ExpectMsgBox(strProgramTitle, "        Coming soon!        ");
    list->cmdKits->ClickByUser();
}

} // namespace
