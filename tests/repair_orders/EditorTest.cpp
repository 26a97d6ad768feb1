// The editor window: how a bill is found and shown in each mode, the line grid, the header's
// checks and the Save button.
#include "ROEditFixture.h"

#include "core/ModDB.h"
#include "core/ModSettings.h"
#include "core/zModCmdLine.h"
#include "platform/forms/Controls.h"
#include "platform/grid/GridTypes.h"
#include "report_layouts/arRepairOrder.h"
#include "reports/ModReport.h"
#include <QRegularExpression>

using namespace tb;
using namespace tb::forms;
using tb::test::Match;
using tb::test::PressKey;
using tb::test::ProcessEvents;
using tb::test::TypeText;

namespace {

// Opens the repair order editor on seeded header and detail rows and checks the mode it picks,
// what its controls and line grid show, and what its Save and Convert buttons write. Where a test
// needs stored bills it adds them first, since the editor reads them when Open shows the window.
// After a button is pressed the tests look at the window and at Ze18ROHeader, because a refusal
// has to leave both as they were. A message box has to be announced to prompts before the step
// that raises it.
class EditorTest : public test::ROEditTest {};

TEST_F(EditorTest, AnEmptyIDIsANewRepairOrder)
{
    Open();
    EXPECT_EQ(editor->WindowMode(), ROEditorBase::modeAdd);
    EXPECT_EQ(editor->lblCaption->Caption(), "Repair Order Add");
    EXPECT_EQ(editor->lblStatus->Caption(), "New");
    // The date is a literal, so this holds only while the clock the editor reads stands at June
    // 15, 2024.
    EXPECT_EQ(editor->lblDate->Caption(), "6/15/2024");
    EXPECT_EQ(editor->lblTotalList->Caption(), "0.00");
    EXPECT_FALSE(editor->cmdConvertToRO->Visible());
    EXPECT_EQ(editor->Caption(), "Repair Order");
}

TEST_F(EditorTest, AnUnknownIDWithBillZeroWaitsInAddModeWritingNothing)
{
    // The blanks around the ID are deliberate: both the ID box and ROID() must give back the
    // trimmed A100.
    Open(QStringLiteral("  A100 "));
    EXPECT_EQ(editor->WindowMode(), ROEditorBase::modeAdd);
    EXPECT_EQ(editor->txtItemID->Text(), "A100");
    EXPECT_EQ(editor->ROID(), "A100");
    // Pending events run first, so a focus move that is queued rather than made at once is also
    // seen.
    ProcessEvents();
    EXPECT_EQ(editor->ActiveControl(), static_cast<Control *>(editor->txtBarcode));
    // Showing an unknown ID must not create its header; a row here would mean that merely looking
    // up an ID stores an order.
    EXPECT_EQ(RowCount(QStringLiteral("Ze18ROHeader")), 0);
}

TEST_F(EditorTest, AMissingBillIsToldAndLogged)
{
    // R7 has no header either, but it is asked for with bill 0 and so raises no box. Only the
    // request below, which names bill 5, counts as a missing bill.
    Open(QStringLiteral("R7"));
    prompts.ExpectMsgBox("Missing Item", "The Repair Order X9 could not be found.");
    editor->ShowItem(QStringLiteral("X9"), 5);
    EXPECT_EQ(editor->txtItemID->Text(), "R7") << "the window keeps what it showed";
    EXPECT_TRUE(log->Errors.join('\n').contains("The Repair Order X9 could not be found."));
}

// Which bill is shown, in which mode, for each request.
TEST_F(EditorTest, ModesFollowTheFoundBill)
{
    // The third argument is the status: 99 is printed, 1 is a quote and 0 is open. R1 gets two
    // printed bills so that the test can tell whether the later one, 57, is taken.
    AddHeader("R1", 56, 99, "VIN56");
    AddHeader("R1", 57, 99, "VIN57");
    AddLine(1, "R1", 57, "P1", 3);
    AddHeader("Q1", 0, 1, "VINQ");
    AddHeader("N1", 0, 0, "VINN");
    // R1 with bill 0 has no open bill, so the editor starts a new one: it takes over VIN57 but
    // leaves the body hours blank and does not copy the line of bill 57. Asking for bill 57 itself
    // shows all three.
    const struct {
        const char *id;
        int32_t bill;
        int mode;
        const char *status, *orderID, *vin, *bodyHrs;
        bool convert;
        int lines;
    } cases[] = {
        {"R1", 0, ROEditorBase::modeAdd, "New", "", "VIN57", "", false, 0},   // new bill from the latest printed one
        {"R1", 57, ROEditorBase::modeDisplay, "Printed", "57", "VIN57", "2.5", false, 1},
        {"Q1", 0, ROEditorBase::modeEdit, "Quote", "", "VINQ", "2.5", true, 0},
        {"N1", 4, ROEditorBase::modeEdit, "Open", "", "VINN", "2.5", false, 0},  // the open bill stands in
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.id) + "/" + std::to_string(c.bill));
        Open(QString::fromLatin1(c.id), c.bill);
        EXPECT_EQ(editor->WindowMode(), c.mode);
        EXPECT_EQ(editor->lblStatus->Caption(), c.status);
        EXPECT_EQ(editor->lblOrderID->Caption(), c.orderID);
        EXPECT_EQ(editor->txtVIN->Text(), c.vin);
        EXPECT_EQ(editor->txtBodyHrs->Text(), c.bodyHrs);
        EXPECT_EQ(editor->cmdConvertToRO->Visible(), c.convert);
        // Row 0 of the grid holds the headings, so one is taken off to get the number of lines.
        EXPECT_EQ(editor->grdData->Rows() - 1, c.lines);
    }
}

TEST_F(EditorTest, APrintedBillIsShownReadOnly)
{
    AddHeader("R1", 57, 99, "VIN57");
    AddLine(1, "R1", 57, "P1", 3);
    Open(QStringLiteral("R1"), 57);
    EXPECT_EQ(editor->lblCaption->Caption(), "Repair Order Display");
    // Each box is checked for all three signs of read-only, because locking, disabling and the
    // grey background are separate properties and one could be missed.
    for (TextBox *t : {editor->txtVIN, editor->txtYear, editor->txtInsuranceName, editor->txtBodyHrs, editor->txtBarcode}) {
        EXPECT_TRUE(t->Locked()) << t->Name().toStdString();
        EXPECT_FALSE(t->Enabled()) << t->Name().toStdString();
        EXPECT_EQ(t->BackColor(), SystemButtonFace()) << t->Name().toStdString();
    }
    // The ID box is the exception: it stays unlocked and keeps the normal window colour while a
    // printed bill is on show.
    EXPECT_FALSE(editor->txtItemID->Locked());
    EXPECT_EQ(editor->txtItemID->BackColor(), SystemWindow());
    for (CommandButton *b : {editor->cmdSave, editor->cmdBrowseProduct, editor->cmdDelete, editor->cmdQtyPlus,
                             editor->cmdQtyMinus})
        EXPECT_FALSE(b->Visible()) << b->Name().toStdString();
    EXPECT_TRUE(editor->cmdAdd->Visible());
    EXPECT_TRUE(editor->grdData->ColHidden(ROEditorBase::colOnHand));
    EXPECT_EQ(editor->grdData->TextMatrix(1, ROEditorBase::colOnHand), "") << "no stock read in Display mode";
}

TEST_F(EditorTest, LinesListInProductIDOrderWithShortStockInLightRed)
{
    // Header R2 is open, not printed, so the grid reads stock here and the on-hand column can be
    // checked.
    AddHeader("R2", 0, 0);
    // 10 is added before 9 on purpose. The grid must put 9 first, which neither the order of
    // adding nor a plain text sort would do.
    AddLine(1, "R2", 0, "10", 1);
    AddLine(2, "R2", 0, "9", 1);
    AddLine(3, "R2", 0, "12E5", 1);
    AddLine(4, "R2", 0, "3D1", 1);
    AddLine(5, "R2", 0, "P1", 3);   // 2 on hand
    AddLine(6, "R2", 0, "P2", 2);   // 10 on hand
    Open(QStringLiteral("R2"));
    // IDs without a leading number have the sort value 0 and come first.
    EXPECT_EQ(GridLines(), QStringList({"P1@ x 3", "P2@ x 2", "9@ x 1", "10@ x 1", "12E5@ x 1", "3D1@ x 1"}));
    grid::FlexGrid *g = editor->grdData;
    const long red = forms::ToVbColor(QColor(255, 128, 128));
    // Row 1 is P1, where 3 are wanted and 2 are on hand, so its stock cell is marked. Row 2 is P2,
    // with 2 wanted and 10 on hand, and stays unmarked.
    EXPECT_EQ(g->Cell(grid::flexcpBackColor, 1, ROEditorBase::colOnHand).ToLong(), red);
    EXPECT_NE(g->Cell(grid::flexcpBackColor, 2, ROEditorBase::colOnHand).ToLong(), red);
    EXPECT_EQ(g->TextMatrix(1, ROEditorBase::colOnHand), "2");
    // The display text is compared, so the two decimals are part of the check: 3 of P1 at 4.00
    // give 12.00.
    EXPECT_EQ(g->Cell(grid::flexcpTextDisplay, 1, ROEditorBase::colExt).ToString(), "12.00");
    EXPECT_EQ(g->Cell(grid::flexcpChecked, 1, ROEditorBase::colBillable).ToInteger(), grid::flexChecked);
    // The quantities 3 + 2 + 1 + 1 + 1 + 1 make 9, and 9 at 4.00 is 36.00.
    EXPECT_EQ(editor->lblTotalList->Caption(), "36.00");
}

// The stock column shows what the product's single-precision on-hand holds, never the noise of
// its double reading.
TEST_F(EditorTest, OnHandShowsItsStoredDecimalsOnly)
{
    const struct {
        const char *product;
        // The type has to be float: widened to double, 0.1f reads as about 0.10000000149, and that
        // tail is what must not show.
        float onHand;
        const char *shown;
    } cases[] = {{"P1", -0.33f, "-0.33"}, {"P2", 1234.56f, "1234.56"}, {"P3", 0.1f, "0.1"}};
    AddHeader("R3", 0, 0);
    int line = 0;
    for (const auto &c : cases) {
        // The widened value is written as it is, so the rounding noise really reaches the editor's
        // reading of the product.
        database.Db().Execute("UPDATE Ze18Product SET OnHandQty = ? WHERE ProductID = ?", {double(c.onHand), QString(c.product)});
        AddLine(++line, "R3", 0, c.product, 1);
    }
    Open(QStringLiteral("R3"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.product);
        // The grid sorts its lines, so the row is looked up by product ID instead of being taken
        // from the order of adding.
        int row = 1;
        while (row < editor->grdData->Rows() && editor->grdData->TextMatrix(row, ROEditorBase::colProductID) != c.product) ++row;
        // Stops the test when the product is not listed, before a row past the end is read.
        ASSERT_LT(row, editor->grdData->Rows());
        EXPECT_EQ(editor->grdData->TextMatrix(row, ROEditorBase::colOnHand), c.shown);
    }
}

// A closed bill's lines read the same in the editor and on each printed copy: every line is its
// quantity times its price rounded once to cents (halves upward), and every total is the sum of
// the lines shown.
TEST_F(EditorTest, TheEditorAndThePrintedCopiesShowTheSameLinesAndTotals)
{
    AddHeader("R9", 1, 99);
    // The amounts tell rounding each line from rounding once at the end: the exact products add up
    // to 12,314.935, which would round to 12,314.94, while the rounded lines add up to 12,314.95.
    const struct {
        // Stored as float, 0.35 is slightly below 0.35, and multiplying it by 10.10 directly gives
        // just under 3.535 and so 3.53. The expected 3.54 needs the quantity taken as the decimal
        // 0.35.
        float qty;
        double list, cost;
        const char *ext;
    } lines[] = {
        {2.5f, 237.57, 1.25, "593.93"},     // 593.925
        {1, 756.92, 0.3333, "756.92"},
        {11, 996.38, 0.125, "10,960.18"},
        {0.35f, 10.10, 7.77, "3.54"},       // 3.535
        {1.5f, 0.25, 0.005, "0.38"},        // 0.375
    };
    int id = 0;
    for (const auto &l : lines) {
        ++id;
        AddLine(id, "R9", 1, "P1", l.qty);
        // Replaces the prices that AddLine gave the row, found by the same ID, with this case's
        // list price and cost.
        database.Db().Execute("UPDATE Ze18RODetail SET ProductList = ?, ProductCost = ? WHERE RODetailID = ?",
                              {vb::Currency::FromDouble(l.list), vb::Currency::FromDouble(l.cost), id});
    }
    Open(QStringLiteral("R9"), 1);
    grid::FlexGrid *g = editor->grdData;
    QStringList shown;
    for (int r = 1; r < g->Rows(); ++r) shown << g->Cell(grid::flexcpTextDisplay, r, ROEditorBase::colExt).ToString();
    // All the lines have the same product, so their order says nothing here; both lists are sorted
    // before they are compared.
    shown.sort();
    QStringList expected;
    for (const auto &l : lines) expected << l.ext;
    expected.sort();
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(editor->lblTotalList->Caption(), "12,314.95");

    auto printed = [&](reporting::Layout &doc) {
        QString text;
        for (const auto &page : doc.Pages().Pages) text += page.Text() + "\n";
        return text;
    };
    const QRegularExpression total("Total:\\s*\\$\\s*([0-9,.-]+)");
    arRepairOrderSupplement supplement;
    arRepairOrderJobCost jobCost;
    arRepairOrderShop shop;
    const struct {
        arDocumentMaster *doc;
        // The shop copy totals the costs, again rounded line by line: 3.13 + 0.33 + 1.38 + 2.72 +
        // 0.01 = 7.57. Rounding only the sum, 7.5603, would give 7.56.
        const char *total;
    } copies[] = {{&supplement, "12,314.95"}, {&jobCost, "12,314.95"}, {&shop, "7.57"}};
    for (const auto &c : copies) {
        c.doc->DAODataControl1.DatabaseName = strDBFile;
        c.doc->DAODataControl1.SetRecordSource(RepairOrderBillQuery(), {QString("R9"), int32_t(1)});
        // The pages exist only once the document has run, so the text is collected after this.
        c.doc->Run();
        const QString text = printed(*c.doc);
        EXPECT_EQ(total.match(text).captured(1), c.total) << text.toStdString();
    }
    EXPECT_TRUE(printed(supplement).contains("593.93"));
}

TEST_F(EditorTest, TheHeaderIDIsCheckedBeforeItIsSaved)
{
    // This is the only header in the table, so a count that stays at 1 shows that the refused save
    // stored nothing.
    AddHeader("DUP1", 0, 0);
    const struct {
        const char *id;
        const char *title, *text;
    } cases[] = {
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "Invalid Information", "The Order ID is missing or is too long (max 25 characters)."},
        {"''", "Invalid Information", "The Order ID is missing or is too long (max 25 characters)."},
        {"DUP1", "Duplicate Information", "The Repair Order ID is a duplicate of an existing ID."},
    };
    // The first ID has 26 letters, one over the limit. The second is nothing but quote marks and
    // is refused as a missing ID.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        Open(QString(), 0, true);
        editor->txtItemID->SetText(QString::fromLatin1(c.id));   // as a caller may pass it, past the box limit
        prompts.ExpectMsgBox(c.title, c.text);
        editor->cmdSave->Press();
        // Verified inside the loop, so a box that fails to appear is reported under its own case.
        prompts.Verify();
        EXPECT_EQ(RowCount(QStringLiteral("Ze18ROHeader")), 1);
        EXPECT_EQ(editor->WindowMode(), ROEditorBase::modeAdd);
    }
}

TEST_F(EditorTest, SaveStoresTheCleanedHeaderThenClearsOrCloses)
{
    OpenA100(true);   // the ID typed and left first: leaving the ID box prepares the new bill
    // The inch mark must be gone from the stored model, just as the blanks around the body hours
    // must be.
    editor->txtModel->SetText(QStringLiteral("15\""));
    editor->txtBodyHrs->SetText(QStringLiteral(" 3.5 "));
    editor->cmdSave->ClickByUser();
    EXPECT_EQ(GetDBField("Ze18ROHeader", "ROID = ?", "CarModel", {"A100"}).ToString(), "15");
    EXPECT_EQ(GetDBField("Ze18ROHeader", "ROID = ?", "BodyHrs", {"A100"}).ToString(), "3.5");
    EXPECT_EQ(GetDBField("Ze18ROHeader", "ROID = ?", "Status", {"A100"}).ToInteger(), 0);
    EXPECT_EQ(editor->WindowMode(), ROEditorBase::modeAdd) << "kept open: cleared for the next repair order";
    EXPECT_EQ(editor->txtItemID->Text(), "");
    EXPECT_EQ(editor->HeadersAdded(), 1);

    // Bill 0 now finds the open header saved above, so this save counts as an edit and not as an
    // add. The last argument, false, makes the window close after saving.
    Open(QStringLiteral("A100"), 0, false);
    editor->txtVIN->SetText(QStringLiteral("VIN-2"));
    editor->cmdSave->ClickByUser();
    EXPECT_FALSE(editor->IsLoaded()) << "the quick invoice closes after a save";
    EXPECT_EQ(GetDBField("Ze18ROHeader", "ROID = ?", "VIN", {"A100"}).ToString(), "VIN-2");
    EXPECT_EQ(editor->HeadersEdited(), 1);
}

// A one-task run ("/SHUTDOWN /ROADD") ends when the editor's work is stored.
TEST_F(EditorTest, InAOneTaskRunSaveAndConvertEndTheProgram)
{
    blnCmdShutdown = true;
    // The count is compared with its value at the start, so ends requested earlier do not matter.
    const int before = database.Services().terminated;
    OpenA100();
    editor->cmdSave->ClickByUser();
    EXPECT_EQ(GetDBField("Ze18ROHeader", "ROID = ?", "Status", {"A100"}).ToInteger(), 0);
    // The end is only counted here and the process runs on, which lets the same test go on to the
    // quote.
    EXPECT_EQ(database.Services().terminated, before + 1);

    AddHeader("Q1", 0, 1);
    Open(QStringLiteral("Q1"));
    editor->cmdConvertToRO->Press();
    EXPECT_EQ(GetDBField("Ze18ROHeader", "ROID = ?", "Status", {"Q1"}).ToInteger(), 0);
    EXPECT_EQ(database.Services().terminated, before + 2);
}

TEST_F(EditorTest, ConvertKeepsARefusedQuoteOpenAndTurnsAValidOneIntoARepairOrder)
{
    AddHeader("Q1", 0, 1);
    Open(QStringLiteral("Q1"));
    // 26 characters, one too many: the conversion must stop at the ID check, before the status
    // changes from 1 to 0.
    editor->txtItemID->SetText(QString(26, QLatin1Char('Q')));
    prompts.ExpectMsgBox("Invalid Information", "The Order ID is missing or is too long (max 25 characters).");
    editor->cmdConvertToRO->Press();
    EXPECT_TRUE(editor->IsLoaded());
    EXPECT_EQ(GetDBField("Ze18ROHeader", "ROID = ?", "Status", {"Q1"}).ToInteger(), 1);

    // Opening the quote again puts back its stored ID in place of the overlong one.
    Open(QStringLiteral("Q1"));
    editor->cmdConvertToRO->Press();
    EXPECT_FALSE(editor->IsLoaded());
    EXPECT_EQ(GetDBField("Ze18ROHeader", "ROID = ?", "Status", {"Q1"}).ToInteger(), 0);

    // A quote removed meanwhile (by another workstation): nothing is written, the user is told,
    // and the window stays open on the quote as it now stands, which is none.
    AddHeader("Q2", 0, 1);
    Open(QStringLiteral("Q2"));
    editor->txtVIN->SetText(QStringLiteral("1HGCM82633A004352"));
    // The row goes only after the editor has loaded it, so the window still holds a quote that the
    // table no longer has.
    database.Db().Execute(QStringLiteral("DELETE FROM Ze18ROHeader WHERE ROID = 'Q2'"));
    prompts.ExpectMsgBox("Repair Order Deleted", "Unable to change Repair Order Q2 - another workstation has deleted it.",
                         vb::vbOK, Match::Contains);
    editor->cmdConvertToRO->Press();
    prompts.Verify();
    EXPECT_TRUE(editor->IsLoaded());
    EXPECT_EQ(editor->WindowMode(), ROEditorBase::modeAdd);
    // An empty result means there is no row at all; a stored order would give 0 and a quote 1.
    EXPECT_TRUE(GetDBField("Ze18ROHeader", "ROID = ?", "Status", {"Q2"}).IsEmpty()) << "no quote or order written";
}

} // namespace
