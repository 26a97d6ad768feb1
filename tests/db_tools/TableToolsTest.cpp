// The table browser, the table data editor with its row dialog and the SQL console, driven as a
// user drives them: scripted boxes, modal windows answered, keys pressed on the real controls.
#include "core/ModSettings.h"
#include "core/zModINI.h"
#include "db_tools/ModTables.h"
#include "db_tools/frmAddData.h"
#include "db_tools/frmEditData.h"
#include "TableEditorFixture.h"
#include "db_tools/frmSQL.h"
#include "db_tools/frmTables.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Workspace.h"
#include "platform/grid/FlexGrid.h"
#include "platform/toolbar/SmartBar.h"
#include "support/FormTestHelpers.h"
#include "support/TestDatabase.h"
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

using namespace tb;
using namespace tb::forms;

namespace {

// Drives the table browser, the row editor and the SQL console against a small test database, then
// reads that database and the program log to see what really happened. Each test starts from the
// same three classes. The boxes and dialogs a command will raise are registered first, because the
// command runs through them before it returns; Verify then checks that they came. The windows
// share the global strTablesDBFile and dbTables: the browser sets them itself, and the console
// tests set them by hand because they open the console without it.
class TableToolsTest : public test::FormsTest {
protected:
    void SetUp() override
    {
        // The INI and log paths are globals that outlive the test, so they are kept here and put
        // back in TearDown. In between, both point into the test database's own folder.
        savedINI = strINIFile;
        savedLog = strLogFile;
        strINIFile = db.Folder().File("tallybay.ini");
        strLogFile = db.Folder().File("tallybay.log");
        // Later tests lean on these three rows. XABCY holds "abc" only when case is ignored and
        // only in the middle, which the search test needs. The twenty Cs are a name that fits its
        // column but no longer does with six characters added.
        db.Db().Execute("DELETE FROM Ze18Class");
        db.Db().Execute("INSERT INTO Ze18Class (ClassID, ClassName, DateUpdated) VALUES "
                        "(1, 'Paint', '2024-01-02 03:04:05'), (2, 'XABCY', NULL), (3, 'CCCCCCCCCCCCCCCCCCCC', NULL)");
        log = std::make_unique<test::LogRecorder>();
    }
    void TearDown() override
    {
        // The recorder goes first, while strLogFile still names this test's log; the saved paths
        // come back last.
        log.reset();
        test::FormsTest::TearDown();
        strINIFile = savedINI;
        strLogFile = savedLog;
    }
    // The program log's lines that hold the text.
    int Logged(const QString &text)
    {
        // Counts matching lines over the whole log, not only those since the last call. A log that
        // cannot be opened counts as 0, so an expected 0 also holds when nothing was ever logged.
        // The text must lie within one line and match in case.
        QFile f(strLogFile);
        if (!f.open(QIODevice::ReadOnly)) return 0;
        return QString::fromUtf8(f.readAll()).split('\n').filter(text).size();
    }
    // Reads the first field of the first row without asking for EOF, so the query must yield a
    // row; a COUNT(*) query does so even on an empty table.
    vb::Variant Value(const QString &sql) { return db.Db().OpenRecordset(sql).Fields(0).Value(); }
    int Classes() { return Value("SELECT COUNT(*) FROM Ze18Class").ToLong(); }
    frmEditData *EditorOn(const QString &table) { return test::OpenTableEditor(table); }
    // The row dialog, filled with values (by field name) and closed through a tool.
    void ExpectRowDialog(const QString &caption, std::map<QString, QString> values, const QString &tool)
    {
        // Captures by copy, because the handler runs when the dialog opens, after this function
        // has returned and its arguments are gone.
        modals.Expect("frmAddData", [=](Form *f) {
            auto *dialog = static_cast<frmAddData *>(f);
            EXPECT_EQ(dialog->Caption(), caption);
            // Row 0 is the heading; below it column 0 holds the field's name and column 1 its
            // value. A field that is not in the map keeps what the dialog shows, and a name in the
            // map that matches no row is passed over without a failure.
            for (int r = 1; r < dialog->grdRow->Rows(); ++r) {
                auto it = values.find(dialog->grdRow->TextMatrix(r, 0));
                if (it != values.end()) dialog->grdRow->SetTextMatrix(r, 1, it->second);
            }
            dialog->SmartToolbar->ClickTool(tool);
        });
    }
    void ExpectConsoleRun(const QString &title, const QString &text, test::Match match = test::Match::Exact)
    {
        prompts.ExpectMsgBox(title, text, vb::vbOK, match);
    }

    test::TestDatabase db;
    std::unique_ptr<test::LogRecorder> log;
    // What the globals held before the test, for TearDown.
    QString savedINI, savedLog;
};

TEST_F(TableToolsTest, TheBrowserListsTablesButTheEnginesOwnAndAnswersItsButtons)
{
    // The two names differ in the case of their prefix: MSysX must be hidden and msysY listed, so
    // the browser's test for engine tables heeds case. The two rows put into msysY give its record
    // count something to show.
    db.Db().Execute("CREATE TABLE MSysX (a)");
    db.Db().Execute("CREATE TABLE msysY (a)");
    db.Db().Execute("INSERT INTO msysY VALUES (1), (2)");
    frmTables *w = Forms::Get<frmTables>();
    w->Show();
    EXPECT_EQ(w->Caption(), "Tables");
    // Showing the browser is what points the shared path at the current database.
    EXPECT_EQ(strTablesDBFile, strDBFile);
    EXPECT_EQ(w->grdData->FindRow("MSysX", 1, 0, true), -1);
    const int y = w->grdData->FindRow("msysY", 1, 0, true);
    ASSERT_GE(y, 1);
    EXPECT_EQ(w->grdData->TextMatrix(y, 1), "2");
    const int classes = w->grdData->FindRow("Ze18Class", 1, 0, true);
    ASSERT_GE(classes, 1);
    EXPECT_EQ(w->grdData->TextMatrix(classes, 1), "3");
    EXPECT_EQ(w->grdData->TextMatrix(classes, 4), "True");

    for (CommandButton *b : {w->cmdAdd, w->cmdDuplicate, w->cmdDelete, w->cmdEditStructure}) {
        prompts.ExpectMsgBox("Future Version", "This feature is not yet available.");
        test::Click(b);
    }
    // Run SQL fills the console with a query over the highlighted table.
    w->grdData->Select(classes, 0);
    modals.Expect("frmSQL", [](Form *f) {
        auto *console = static_cast<frmSQL *>(f);
        EXPECT_EQ(console->txtSQL->Text(), "Select * from Ze18Class;");
        // Opened from the browser, the console stands on displaying results, not on executing.
        EXPECT_TRUE(console->OptDisplay->Value());
        test::Click(console->cmdCancel);
    });
    test::Click(w->cmdSQL);
    // Enter in the list opens the editor on the highlighted table and goes no further.
    modals.Expect("frmEditData", [](Form *f) {
        EXPECT_EQ(f->Caption(), "Table: Ze18Class");
        // The heading and the three classes from SetUp.
        EXPECT_EQ(static_cast<frmEditData *>(f)->grdDB1->Rows(), 4);
        static_cast<frmEditData *>(f)->SmartToolbar->ClickTool("back");
    });
    test::PressKey(w->grdData, Qt::Key_Return);
    // The highlight has not moved, so the grid did not also take Enter as a key of its own.
    EXPECT_EQ(w->grdData->Row(), classes);
    modals.Verify();

    // Without a highlighted table, both commands ask for one.
    w->grdData->SetRows(1);
    // Only the heading row is left, so no table can be highlighted.
    prompts.ExpectMsgBox("Select Row", "Please first select the Table you want to edit.");
    test::Click(w->cmdEditData);
    prompts.ExpectMsgBox("Select Row", "Please first select the Table you want to edit.");
    test::Click(w->cmdSQL);
    test::Click(w->cmdClose);
    // Closing the browser also closes the shared database it had opened.
    EXPECT_FALSE(dbTables.IsOpen());
}

// The editor comes back where the user left it, but a place saved off the screen (a title bar
// above it, a window past its right edge) is moved onto the screen, as near to the saved place as
// the screen allows.
TEST_F(TableToolsTest, ASavedPlaceOffTheScreenOpensOnTheScreen)
{
    // The expected places of 0 and 40 by 60 pixels suppose that the available area starts at 0,0
    // and has room for the whole editor at 40 by 60.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // A pixel is 15 twips here: 600 and 900 give 40 and 60. The title bar case gives -255 / 15 =
    // -17, moved to 0. 60000 twips are 4000 pixels and 90000 are 6000, which must lie beyond the
    // screen's right and bottom edges for those cases to test anything.
    const struct {
        const char *what;
        int top, left;            // saved, twips
        int wantTop, wantLeft;    // pixels; -1: at the screen's far edge
    } cases[] = {
        {"on the screen: kept", 600, 900, 40, 60},
        {"title bar above the screen", -255, 900, 0, 60},
        {"past the right edge", 600, 60000, 40, -1},
        {"below and left of the screen", 90000, -3000, -1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Both keys are written on every pass before the editor opens, so no case depends on the
        // place left by the one before.
        WriteINI("Window-frmEditData", "Top", vb::Variant(c.top), "-");
        WriteINI("Window-frmEditData", "Left", vb::Variant(c.left), "-");
        frmEditData *editor = EditorOn("Ze18Class");
        const QRect frame = editor->frameGeometry();
        EXPECT_TRUE(screen.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
        // QRect::bottom() is the last row inside the rectangle, hence the + 1. On an area from 0
        // to 1079 a frame 500 high belongs at 1079 - 500 + 1 = 580 and covers 580 to 1079.
        EXPECT_EQ(frame.top(), c.wantTop < 0 ? screen.bottom() - frame.height() + 1 : c.wantTop);
        EXPECT_EQ(frame.left(), c.wantLeft < 0 ? screen.right() - frame.width() + 1 : c.wantLeft);
        editor->SmartToolbar->ClickTool("back");
        EXPECT_FALSE(editor->IsLoaded());
    }
}

TEST_F(TableToolsTest, AddingARefusedRowShowsTheReasonAndTheDialogAgain)
{
    // One click on ADD below goes through all three dialogs: each refusal shows its box and opens
    // the dialog again, and only the accepted row ends the command. That is why the dialogs and
    // boxes are all lined up before the click.
    frmEditData *editor = EditorOn("Ze18Class");
    // Nothing typed: the save is refused (ClassID is required), no field is named.
    ExpectRowDialog("Add Data", {}, "ADD");
    // The two blanks before the dash are the ones around the field's name, which is empty here.
    prompts.ExpectMsgBox("Add Error", "Unable to add the new data  - ", vb::vbOK, test::Match::Contains);
    // A letter text in the number field: that field is named.
    ExpectRowDialog("Add Data", {{"ClassID", "abc"}}, "ADD");
    prompts.ExpectMsgBox("Add Error", "Unable to add the new data ClassID - ", vb::vbOK, test::Match::Contains);
    ExpectRowDialog("Add Data", {{"ClassID", "7"}, {"ClassName", "Tape"}}, "ADD");
    editor->SmartToolbar->ClickTool("ADD");
    modals.Verify();
    prompts.Verify();
    // Three classes and the one accepted; the two refused attempts left nothing behind. The grid
    // has one row more for its heading, so the new record is in row 4.
    EXPECT_EQ(Classes(), 4);
    EXPECT_EQ(Value("SELECT ClassName FROM Ze18Class WHERE ClassID = 7").ToString(), "Tape");
    EXPECT_EQ(editor->grdDB1->Rows(), 5);
    EXPECT_EQ(editor->grdDB1->Row(), 4) << "the new row is highlighted";

    // Cancel stores nothing.
    ExpectRowDialog("Add Data", {{"ClassID", "8"}}, "CANCEL");
    // The Insert key opens the same dialog as the ADD tool. A value is typed before the cancel, so
    // that there is something that could have been stored.
    test::PressKey(editor->grdDB1, Qt::Key_Insert);
    EXPECT_EQ(Classes(), 4);
}

TEST_F(TableToolsTest, EditingWritesOnlyTheChangedFieldsOfTheHighlightedRecord)
{
    frmEditData *editor = EditorOn("Ze18Class");
    prompts.ExpectMsgBox("No Row", "Please first select a row you want to edit.");
    // Row 0 is the heading and counts as no selection.
    editor->grdDB1->Select(0, 0);
    editor->SmartToolbar->ClickTool("EDIT");

    // In the editor each row is a record, so row 2 is class 2. In the dialog each row is a field:
    // 1 is ClassID, 2 ClassName and 3 DateUpdated.
    editor->grdDB1->Select(2, 1);
    modals.Expect("frmAddData", [](Form *f) {
        auto *dialog = static_cast<frmAddData *>(f);
        EXPECT_EQ(dialog->Caption(), "Edit Data");
        EXPECT_EQ(dialog->grdRow->TextMatrix(1, 1), "2");
        EXPECT_EQ(dialog->grdRow->TextMatrix(3, 1), "") << "DateUpdated is empty";
        dialog->grdRow->SetTextMatrix(2, 1, "Primer");
        // Tool names are taken in either case, and ADD is the accepting tool when editing too.
        dialog->SmartToolbar->ClickTool("Add");
    });
    editor->SmartToolbar->ClickTool("EDIT");
    modals.Verify();
    EXPECT_EQ(Value("SELECT ClassName FROM Ze18Class WHERE ClassID = 2").ToString(), "Primer");
    // The empty cell was not written back as an empty text: the date is still Null.
    EXPECT_TRUE(Value("SELECT DateUpdated FROM Ze18Class WHERE ClassID = 2").IsNull());
    EXPECT_EQ(Value("SELECT ClassName FROM Ze18Class WHERE ClassID = 1").ToString(), "Paint");
    EXPECT_EQ(editor->grdDB1->Row(), 2);

    // A refused value: the update's text, the dialog again, and the record as it was.
    editor->grdDB1->Select(1, 0);
    ExpectRowDialog("Edit Data", {{"ClassName", QString(30, 'x')}}, "ADD");
    // The box keeps the title "Add Error" for an edit as well; only its text says update. Thirty
    // characters are too long for ClassName, and the field is named.
    prompts.ExpectMsgBox("Add Error", "Unable to update the new data ClassName - ", vb::vbOK, test::Match::Contains);
    // After the refusal the dialog opens a second time, and cancelling it ends the command.
    ExpectRowDialog("Edit Data", {}, "CANCEL");
    editor->SmartToolbar->ClickTool("EDIT");
    modals.Verify();
    EXPECT_EQ(Value("SELECT ClassName FROM Ze18Class WHERE ClassID = 1").ToString(), "Paint");
}

TEST_F(TableToolsTest, FindAndFindAgainSearchBelowAndKeepTheHighlight)
{
    frmEditData *editor = EditorOn("Ze18Class");
    editor->grdDB1->Select(1, 0);
    // The answer has blanks around it, and the later message quotes "abc" without them, so the
    // text is trimmed before the search. From row 1 the search finds XABCY in row 2, ignoring
    // case.
    prompts.ExpectInputBox("Find", "Please enter the text you want to find.", "  abc ", false, test::Match::Contains);
    test::PressKey(editor->grdDB1, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(editor->grdDB1->Row(), 2);
    // F3 repeats the search without asking again. It starts below the highlighted row and does not
    // wrap round, otherwise it would find row 2 once more.
    prompts.ExpectMsgBox("Not Found", "The text \"abc\" was not found.");
    test::PressKey(editor->grdDB1, Qt::Key_F3);
    EXPECT_EQ(editor->grdDB1->Row(), 2);
    // Cancel ends the search where it was.
    prompts.ExpectInputBox("Find", "Please enter", "", true, test::Match::Contains);
    // The tool asks the same question as Ctrl+F.
    editor->SmartToolbar->ClickTool("FIND");
    EXPECT_EQ(editor->grdDB1->Row(), 2);
    prompts.Verify();
}

TEST_F(TableToolsTest, DeleteAsksAndRemovesRowAndRecord)
{
    frmEditData *editor = EditorOn("Ze18Class");
    editor->grdDB1->Select(2, 0);
    // Both No and Cancel must leave the record alone; the count after the loop covers the two
    // answers together.
    for (int answer : {vb::vbNo, vb::vbCancel}) {
        prompts.ExpectMsgBox("Delete?", "Do you want to delete the highlighted row?", answer);
        test::PressKey(editor->grdDB1, Qt::Key_Delete);
    }
    EXPECT_EQ(Classes(), 3);
    prompts.ExpectMsgBox("Delete?", "Do you want to delete the highlighted row?", vb::vbYes);
    editor->SmartToolbar->ClickTool("DELETE");
    // The record must go from the database and its row from the grid. The grid's 3 rows are the
    // heading and the two classes left.
    EXPECT_EQ(Classes(), 2);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM Ze18Class WHERE ClassID = 2").ToLong(), 0);
    EXPECT_EQ(editor->grdDB1->Rows(), 3);
    EXPECT_EQ(editor->grdDB1->FindRow("XABCY", 1, 1), -1);
}

// The console's Run is its Enter button; Enter on the real result box answers the box alone.
TEST_F(TableToolsTest, EnterOnTheConsolesResultBoxRunsNothingMore)
{
    strTablesDBFile = strDBFile;
    dbTables = dao::OpenDatabase(strDBFile);
    frmSQL *console = Forms::Get<frmSQL>();
    console->Show();
    console->OptExecute->SetValue(true);
    const QString update = "UPDATE Ze18Class SET ClassName = 'Tinted' WHERE ClassID = 1";
    console->txtSQL->SetText(update);
    console->txtSQL->SetFocus();
    // Real boxes take the place of the scripted ones here, because the test is about where the key
    // press goes once a box is on the screen.
    test::RealPrompts boxes;
    boxes.Answer("Finished");
    test::PressKey(console->cmdRun, Qt::Key_Return);
    // Lets events that are still waiting arrive before anything is counted. Had Enter reached Run
    // again, there would be a second text and a second log line.
    test::ProcessEvents();
    EXPECT_EQ(boxes.Texts(), QStringList{"SQL statement processed without error."});
    EXPECT_EQ(Logged("User executed SQL: " + update), 1);
}

TEST_F(TableToolsTest, TheConsoleExecutesOneStatementAllOrNothing)
{
    strTablesDBFile = strDBFile;
    dbTables = dao::OpenDatabase(strDBFile);
    frmSQL *console = Forms::Get<frmSQL>();
    console->Show();
    // A text of blanks only is treated like an empty one.
    console->txtSQL->SetText("   ");
    prompts.ExpectMsgBox("Missing SQL", "Please first enter the SQL statement you want to run.");
    test::Click(console->cmdRun);

    console->OptExecute->SetValue(true);
    const QString update = "UPDATE Ze18Class SET ClassName = 'Tinted' WHERE ClassID = 1";
    console->txtSQL->SetText(update);
    prompts.ExpectMsgBox("Finished", "SQL statement processed without error.");
    test::Click(console->cmdRun);
    EXPECT_EQ(Value("SELECT ClassName FROM Ze18Class WHERE ClassID = 1").ToString(), "Tinted");
    // A statement that succeeds leaves one line in the log as its history.
    EXPECT_EQ(Logged("User executed SQL: " + update), 1);

    // The third row breaks the length rule: no row changes, the error is logged, no history.
    const QString failing = "UPDATE Ze18Class SET ClassName = ClassName & '123456'";
    console->txtSQL->SetText(failing);
    // The box and the log share this beginning. The engine's own reason follows it and is left
    // open by matching only a part.
    const QString problem = "There was a problem executing your SQL statement: " + failing + " - Error: ";
    prompts.ExpectMsgBox("SQL Error", problem, vb::vbOK, test::Match::Contains);
    test::Click(console->cmdRun);
    // XABCY with six characters more is only 11 long and would have fitted by itself. It is
    // unchanged because the third row, at 20 + 6 = 26, failed the whole statement.
    EXPECT_EQ(Value("SELECT ClassName FROM Ze18Class WHERE ClassID = 2").ToString(), "XABCY");
    EXPECT_EQ(Logged("*** ERROR: " + problem), 1);
    EXPECT_EQ(Logged("User executed SQL: " + failing), 0);
    EXPECT_FALSE(dao::DefaultWorkspace().InTransaction());

    for (const char *sql : {"PRAGMA journal_mode=OFF", "BEGIN", "ATTACH 'other.db' AS other"}) {
        console->txtSQL->SetText(QString::fromLatin1(sql));
        prompts.ExpectMsgBox("SQL Error", "This statement controls the database engine and cannot be run here.",
                             vb::vbOK, test::Match::Contains);
        test::Click(console->cmdRun);
    }
    prompts.Verify();
    EXPECT_FALSE(dao::DefaultWorkspace().InTransaction());
    EXPECT_EQ(console->txtSQL->Text(), "ATTACH 'other.db' AS other") << "the statement stays in the box";
}

// What Execute SQL Only stores is what Jet would store: real division, numbers in a text column in
// Jet's text form, a Currency column to four decimals, a whole-number column rounded halves to
// even; a failing computation stores nothing and says why.
TEST_F(TableToolsTest, TheConsoleStoresWhatJetWouldStore)
{
    strTablesDBFile = strDBFile;
    dbTables = dao::OpenDatabase(strDBFile);
    // The cases work on this one product in turn, so their order matters: 18 / 4 gives 4.5 only
    // while the quantity is still 18, and Cost / 3 is 504.61 / 3 = 168.20333, kept as 168.2033.
    db.Db().Execute("INSERT INTO Ze18Product (ProductID, ProductName, OnHandQty, Cost, ClassID) "
                    "VALUES ('1018', 'Wax', 18, 504.61, 1)");
    frmSQL *console = Forms::Get<frmSQL>();
    console->Show();
    console->OptExecute->SetValue(true);
    const struct {
        const char *set, *column, *stored;   // the column's value as SQL writes it (quote())
    } cases[] = {
        {"OnHandQty = OnHandQty / 4", "OnHandQty", "4.5"},
        {"OnHandQty = 7 / 2", "OnHandQty", "3.5"},
        {"OnHandQty = 18 Mod 4", "OnHandQty", "2"},
        {"ProductName = 1 / 3", "ProductName", "'0.333333333333333'"},
        {"ProductName = 1.5 + 1.5", "ProductName", "'3'"},
        {"ProductName = ProductID + 1", "ProductName", "'1019'"},
        {"ProductName = 1E20 * 1", "ProductName", "'1E+20'"},
        {"ProductName = 'Wax ' & 7 / 2", "ProductName", "'Wax 3.5'"},
        {"ProductName = Null", "ProductName", "NULL"},
        {"Cost = Cost / 3", "Cost", "168.2033"},
        {"Cost = 2 / 3", "Cost", "0.6667"},
        {"ClassID = 7 / 2", "ClassID", "4"},
        {"ClassID = 5 / 2", "ClassID", "2"},
        {"ClassID = 7 \\ 2", "ClassID", "3"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.set);
        const QString statement = QStringLiteral("UPDATE Ze18Product SET %1 WHERE ProductID = '1018'").arg(QString::fromLatin1(c.set));
        console->txtSQL->SetText(statement);
        prompts.ExpectMsgBox("Finished", "SQL statement processed without error.");
        test::Click(console->cmdRun);
        prompts.Verify();
        EXPECT_EQ(Value(QStringLiteral("SELECT quote(%1) FROM Ze18Product WHERE ProductID = '1018'").arg(QString::fromLatin1(c.column)))
                      .ToString(),
                  QString::fromLatin1(c.stored));
    }
    // INSERT takes the same rules, by its column list or the table's order.
    console->txtSQL->SetText("INSERT INTO Ze18Class (ClassName, ClassID) VALUES (1 / 4, 9 / 2)");
    prompts.ExpectMsgBox("Finished", "SQL statement processed without error.");
    test::Click(console->cmdRun);
    EXPECT_EQ(Value("SELECT ClassName FROM Ze18Class WHERE ClassID = 4").ToString(), "0.25");
    // Values from a SELECT are matched by position, not by the alias Half: 1 + 10 is the ClassID
    // and 1 / 2 the ClassName.
    console->txtSQL->SetText("INSERT INTO Ze18Class (ClassID, ClassName) SELECT ClassID + 10, ClassID / 2 AS Half FROM Ze18Class "
                             "WHERE ClassID = 1");
    prompts.ExpectMsgBox("Finished", "SQL statement processed without error.");
    test::Click(console->cmdRun);
    EXPECT_EQ(Value("SELECT ClassName FROM Ze18Class WHERE ClassID = 11").ToString(), "0.5");

    // A division by zero, a number above 2 147 483 647, the most 32 bits with a sign can hold, and
    // SQLite's || where Jet joins with &.
    for (const char *failing : {"Cost = Cost / 0", "ClassID = 1E10 / 1", "ProductName = ProductName || 'x'"}) {
        const QString statement = QStringLiteral("UPDATE Ze18Product SET %1 WHERE ProductID = '1018'").arg(QString::fromLatin1(failing));
        console->txtSQL->SetText(statement);
        prompts.ExpectMsgBox("SQL Error", "There was a problem executing your SQL statement: " + statement + " - Error: ",
                             vb::vbOK, test::Match::Contains);
        test::Click(console->cmdRun);
        prompts.Verify();
    }
    EXPECT_EQ(Value("SELECT quote(Cost) || ' ' || quote(ClassID) FROM Ze18Product WHERE ProductID = '1018'").ToString(), "0.6667 3");
}

TEST_F(TableToolsTest, DisplayResultsShowsWhatAQueryReadsAndRunsNoWrite)
{
    strTablesDBFile = strDBFile;
    dbTables = dao::OpenDatabase(strDBFile);
    db.Db().Execute("UPDATE Ze18Product SET ToPrint = 0");
    // The product table may be empty, so the expected row count follows from whether there was a
    // row to mark. -1 is Jet's True, which the query below must match.
    const int marked = Value("SELECT COUNT(*) FROM Ze18Product").ToLong() > 0 ? 1 : 0;
    if (marked) db.Db().Execute("UPDATE Ze18Product SET ToPrint = -1 WHERE rowid = (SELECT MIN(rowid) FROM Ze18Product)");
    frmSQL *console = Forms::Get<frmSQL>();
    // No mode is chosen: the console opens on displaying results, as the browser test checks.
    console->Show();
    const struct {
        const char *sql;
        int rows;   // the editor's grid rows, heading included
        const char *message;
    } cases[] = {
        {"PRAGMA integrity_check", 2, nullptr},
        {"DELETE FROM Ze18Class", 1, "Unable to process request - Invalid operation."},
        {"SELECT * FROM Ze18Product WHERE ToPrint = True", 1 + marked, nullptr},
    };
    for (const auto &c : cases) {
        console->txtSQL->SetText(QString::fromLatin1(c.sql));
        // The refused DELETE gives a message and still opens the editor, with nothing but its
        // heading.
        if (c.message) prompts.ExpectMsgBox("", QString::fromLatin1(c.message));
        modals.Expect("frmEditData", [&](Form *f) {
            auto *editor = static_cast<frmEditData *>(f);
            EXPECT_EQ(editor->Caption(), "SQL");
            EXPECT_EQ(editor->grdDB1->Rows(), c.rows) << c.sql;
            // The product query can give two rows as well, so the statement is looked at too
            // before "ok" is expected.
            if (c.rows == 2 && QString::fromLatin1(c.sql).startsWith("PRAGMA")) {
                EXPECT_EQ(editor->grdDB1->TextMatrix(1, 0), "ok");
            }
            editor->SmartToolbar->ClickTool("BACK");
        });
        test::Click(console->cmdRun);
        modals.Verify();
        prompts.Verify();
    }
    EXPECT_EQ(Classes(), 3);
    // Only executed statements go into the history; displayed ones, refused or not, leave no line.
    EXPECT_EQ(Logged("User executed SQL"), 0);
}

} // namespace
