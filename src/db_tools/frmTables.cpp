/*
 * Shows the database's tables with their properties in a grid and opens the data editor or the SQL
 * console for the highlighted one. Loading sets the database path, lays out the columns and fills
 * the grid. A refresh notes the scroll position and the highlighted table, rebuilds the rows, and
 * then puts the user back as near as it can. Both child windows are modal and work on the
 * connection that the refresh opens and that closing this window ends.
 */
#include "db_tools/frmTables.h"

#include "core/ErrorTrap.h"
#include "core/ModDB.h"
#include "core/ModSettings.h"
#include "core/zModLog.h"
#include "core/zModStatus.h"
#include "db_tools/ModTables.h"
#include "db_tools/frmEditData.h"
#include "db_tools/frmSQL.h"
#include "platform/vb/Interaction.h"
#include "platform/forms/KeyCodes.h"
#include "platform/grid/FlexGrid.h"
#include "platform/vb/VbFormat.h"
#include "winbase/ModMainForms.h"

#include <QCoreApplication>

namespace tb {

using namespace forms;

namespace {
// Used in the caption, where an "s" is added for the plural, and in the messages and log lines.
const QString kItem = QStringLiteral("Table");

void NotYetAvailable()
{
    vb::MsgBox(QStringLiteral("This feature is not yet available."), vb::vbOKOnly | vb::vbInformation,
               QStringLiteral("Future Version"));
}

void AskToSelect()
{
    vb::MsgBox(QStringLiteral("Please first select the ") + kItem + QStringLiteral(" you want to edit."),
               vb::vbOKOnly | vb::vbInformation, QStringLiteral("Select Row"));
}
} // namespace

frmTables::frmTables() : Form(QStringLiteral("frmTables")) {}

void frmTables::CreateControls()
{
    SetCaption(kItem + QStringLiteral("s"));
    SetClientSize(11400, 6600);
    Label1 = Add<Label>(QStringLiteral("Label1"));
    Label1->SetWordWrap(true);
    Label1->SetCaption(QStringLiteral(
        "&Use the buttons to the right to manage this list.  Just click a column header to resort the data.  You can "
        "also double click an item to edit it.  To search for an item, set focus to the column you want to search and "
        "type the first few characters - the first matching item will be displayed."));
    Label1->Move(120, 120, 9360, 660);
    grdData = Add<grid::FlexGrid>(QStringLiteral("grdData"));
    grdData->Move(120, 900, 9360, 5580);
    grdData->SetSelectionMode(grid::SelectionMode::ByRow);
    // What Label1 promises: a click on a heading sorts, typing in a column finds.
    grdData->SetSortOnHeaderClick(true);
    grdData->SetAutoSearch(true);
    grdData->DblClick = [this] { EditData(); };
    // Return without Shift, Ctrl or Alt opens the editor like a double click. Clearing the code
    // marks the key as handled.
    grdData->KeyDown = [this](int &KeyCode, int Shift) {
        if (KeyCode == vbKeyReturn && Shift == 0) {
            KeyCode = 0;
            EditData();
        }
    };
    // One press of Return arrives both as a key down and as a character. The first has opened the
    // editor; the second is swallowed here so that the grid does not act on it.
    grdData->KeyPress = [](int &KeyAscii) {
        if (KeyAscii == vbKeyReturn) KeyAscii = 0;
    };
    struct Button {
        CommandButton **button;
        const char *name;
        const char *caption;
    };
    // Each entry holds the address of a member pointer, so the loop can create the button and
    // store it in its member. The order here is the order on the screen from top to bottom.
    const Button buttons[] = {
        {&cmdEditData, "cmdEditData", "&Edit Data"}, {&cmdSQL, "cmdSQL", "&Run SQL"},
        {&cmdAdd, "cmdAdd", "&Add Table"},           {&cmdDuplicate, "cmdDuplicate", "D&uplicate Table"},
        {&cmdDelete, "cmdDelete", "&Delete Table"},  {&cmdEditStructure, "cmdEditStructure", "&Edit Structure"},
        {&cmdClose, "cmdClose", "&Close"},
    };
    int top = 900;
    for (const Button &b : buttons) {
        *b.button = Add<CommandButton>(QString::fromLatin1(b.name));
        (*b.button)->SetCaption(QString::fromLatin1(b.caption));
        (*b.button)->Move(9660, top, 1620, 420);
        // A height of 420 and a step of 540 leave a gap of 120 between the buttons.
        top += 540;
    }
    // The loop has put Close at 900 + 6 * 540 = 4140; it is moved down so that its lower edge,
    // 6060 + 420 = 6480, lines up with the grid's, 900 + 5580.
    cmdClose->Move(9660, 6060, 1620, 420);
    cmdClose->SetCancel(true);
    cmdEditData->Click = [this] { EditData(); };
    cmdSQL->Click = [this] { RunSQL(); };
    for (CommandButton *b : {cmdAdd, cmdDuplicate, cmdDelete, cmdEditStructure}) b->Click = [] { NotYetAvailable(); };
    cmdClose->Click = [this] { Unload(); };
}

void frmTables::Form_Load()
{
    // Cleared on loading, since a flag left set would make RefreshGrid return at once and the list
    // would stay empty.
    refreshing_ = false;
    // The browser's connection, the editor and the console work on the database it lists.
    strTablesDBFile = strDBFile;
    static const char *const headings[] = {"Table Name", "Record Count", "Date Created", "Last Update",
                                           "Updatable", "Validation Rule", "Validation Text", "Attributes"};
    // The eight columns follow the order of the headings above, and RefreshRow writes by the same
    // numbers; a change to one needs the same change in the other.
    grdData->SetCols(8);
    grdData->SetRows(1);
    grdData->SetFixedRows(1);
    for (int c = 0; c < 8; ++c) {
        grdData->SetTextMatrix(0, c, QString::fromLatin1(headings[c]));
        grdData->SetColAlignment(c, grid::flexAlignLeftTop);
    }
    // The Updatable column holds the words "True" and "False", which RefreshRow writes for this
    // type.
    grdData->SetColDataType(4, grid::flexDTBoolean);
    SetCaption(kItem + QStringLiteral("s"));
    CenterInMDI(this);
    // Comes last because it needs strTablesDBFile for the connection and the eight columns for the
    // rows. The empty name asks for no particular table.
    RefreshGrid(QString());
}

void frmTables::Form_Unload(int &Cancel)
{
    (void)Cancel;
    // A failure to close is ignored so that the window can still go away. Assigning an empty
    // Database then drops the old connection object in any case.
    IgnoreErrors([] { dbTables.Close(); });
    dbTables = dao::Database();
}

// Gives an empty text when the heading or nothing is highlighted, which EditData and RunSQL take
// as the sign to ask for a choice.
QString frmTables::HighlightedTable() const
{
    const int row = grdData->Row();
    if (row < 1 || row >= grdData->Rows()) return {};
    return grdData->TextMatrix(row, 0).trimmed();
}

// The comparison is exact, upper and lower case included, and the first match counts. Since row 0
// is the heading, the -1 for a missing name cannot be taken for a table row.
int frmTables::RowOfName(const QString &name) const
{
    for (int r = 1; r < grdData->Rows(); ++r)
        if (grdData->TextMatrix(r, 0) == name) return r;
    return -1;
}

void frmTables::SelectRow(int row)
{
    grdData->Select(row, 0);
    if (!grdData->RowIsVisible(row)) grdData->ShowCell(row, 0);
}

void frmTables::EditData()
{
    const QString table = HighlightedTable();
    if (table.isEmpty()) {
        AskToSelect();
        return;
    }
    frmEditData *editor = Forms::Get<frmEditData>();
    // The table is handed over before the window is shown, because Show does not come back until
    // the editor is closed.
    editor->InitFormTable(table);
    editor->Show(vbModal);
    editor->Unload();
}

void frmTables::RunSQL()
{
    const QString table = HighlightedTable();
    if (table.isEmpty()) {
        AskToSelect();
        return;
    }
    frmSQL *console = Forms::Get<frmSQL>();
    // Prefills a query over the highlighted table, such as "Select * from Customers;" for a table
    // named Customers. It is only a start: the user can change it before running it.
    console->txtSQL->SetText(QStringLiteral("Select * from ") + table + QStringLiteral(";"));
    console->Show(vbModal);
    console->Unload();
}

// With a name given, that table is highlighted if found; with an empty one the earlier position is
// restored. A failure while reading is logged, and the rows added up to then stay in the grid.
void frmTables::RefreshGrid(const QString &nameToSelect)
{
    // The processEvents call at the end can deliver an event that asks for another refresh; the
    // flag turns such a nested call away.
    if (refreshing_) return;
    refreshing_ = true;
    // The destructor runs on every way out, after processEvents too, so the grid is never left
    // with its redraw off and later refreshes are not blocked.
    struct Restore {
        frmTables *w;
        ~Restore()
        {
            IgnoreErrors([&] { w->grdData->SetRedraw(true); });
            w->refreshing_ = false;
        }
    } restore{this};
    Hourglass wait;
    // A value of -1 means that no position was noted, for instance because opening the database
    // failed; the range tests below then skip it.
    int oldRow = -1, oldCol = -1, oldTop = -1, oldLeft = -1;
    QString oldName;
    try {
        dbTables = dao::OpenDatabase(strTablesDBFile);
        // The position must be read before the rows are cut to the heading, or the old row and its
        // table name would be lost.
        oldRow = grdData->Row();
        oldCol = grdData->Col();
        oldTop = grdData->TopRow();
        oldLeft = grdData->LeftCol();
        if (oldRow >= 1 && oldRow < grdData->Rows()) oldName = grdData->TextMatrix(oldRow, 0);
        grdData->SetRows(1);
        grdData->SetRedraw(false);
        for (const dao::TableDef &t : dbMain.TableDefs()) {
            if (t.Name.left(4) == QLatin1String("MSys")) continue;   // the engine's own, exactly so spelt
            AddRow(t, false);
        }
    } catch (...) {
        const Failure f = FailureOf(std::current_exception());
        LogError(QStringLiteral("Error in RefreshGrid - ") + kItem + QStringLiteral(".  ") + f.Description);
    }
    IgnoreErrors([&] {
        // Row 1 is the fallback, which stands if neither the old row nor a name can be found
        // again.
        if (grdData->Rows() > 1) grdData->Select(1, 0);
        grdData->SetAutoSizeMode(grid::AutoSizeMode::ColWidth);
        grdData->AutoSize(0, grdData->Cols() - 1);
        // The fitted width of a date and time runs a few pixels short of its " PM".
        for (int c : {2, 3}) grdData->SetColWidth(c, grdData->ColWidth(c) + 240);
    });
    IgnoreErrors([&] {
        const int last = grdData->Rows() - 1;
        // A requested name replaces the whole return to the old position; if it is not in the
        // list, the highlight stays on the first row.
        if (!nameToSelect.isEmpty()) {
            const int r = RowOfName(nameToSelect);
            if (r >= 1) grdData->SetRow(r);
            return;
        }
        if (oldTop >= 0 && oldTop <= last) grdData->SetTopRow(oldTop);
        if (oldLeft > 0 && oldLeft < grdData->Cols()) grdData->SetLeftCol(oldLeft);
        if (oldCol >= 0 && oldCol < grdData->Cols()) grdData->SetCol(oldCol);
        // Handles a last row that has gone: with row 10 highlighted and 9 tables left, 10 equals
        // last + 1 and row 9 is taken. A row number that still exists is simply used again.
        if (oldRow == last + 1 && last >= 1) grdData->SetRow(last);
        else if (oldRow > 0 && oldRow <= last) grdData->SetRow(oldRow);
        // The name is tried last and wins over the row number, because tables added or removed
        // higher up shift the rows: a table that moved from row 5 to row 6 stays highlighted.
        if (!oldName.isEmpty()) {
            const int r = RowOfName(oldName);
            if (r >= 1) grdData->SetRow(r);
        }
    });
    IgnoreErrors([&] {
        grdData->SetRedraw(true);
        // Brings the chosen row into view, which the restored scroll position alone need not do.
        if (grdData->Row() >= 1) SelectRow(grdData->Row());
    });
    QCoreApplication::processEvents();
}

void frmTables::AddRow(const dao::TableDef &table, bool select)
{
    grdData->SetRows(grdData->Rows() + 1);
    // The grid has just grown by one, so the new row's number is the row count less one.
    RefreshRow(table, grdData->Rows() - 1, select);
}

void frmTables::RefreshRow(const dao::TableDef &table, int row, bool select)
{
    // Errors are caught for each row, so a table whose properties cannot be shown leaves a partly
    // filled row and the others are still listed.
    try {
        grdData->SetTextMatrix(row, 0, table.Name);
        grdData->SetTextMatrix(row, 1, QString::number(table.RecordCount));
        // The file keeps no dates per table: both are the database file's (see dao::TableDef).
        grdData->SetTextMatrix(row, 2, vb::Format(vb::Variant(table.DateCreated), QStringLiteral("General Date")));
        grdData->SetTextMatrix(row, 3, vb::Format(vb::Variant(table.LastUpdated), QStringLiteral("General Date")));
        grdData->SetTextMatrix(row, 4, table.Updatable ? QStringLiteral("True") : QStringLiteral("False"));
        grdData->SetTextMatrix(row, 5, table.ValidationRule);
        grdData->SetTextMatrix(row, 6, table.ValidationText);
        grdData->SetTextMatrix(row, 7, QString::number(table.Attributes));
        if (select) SelectRow(grdData->Rows() - 1);
    } catch (...) {
        const Failure f = FailureOf(std::current_exception());
        LogError(QStringLiteral("Error in RefreshRow - ") + kItem + QStringLiteral(".  ") + f.Description);
    }
}

} // namespace tb

#include "moc_frmTables.cpp"
