#include "db_tools/frmEditData.h"

#include "core/ErrorTrap.h"
#include "core/ModDB.h"
#include "core/zModGeneral.h"
#include "core/zModStatus.h"
#include "db_tools/ModTables.h"
#include "db_tools/WindowPosition.h"
#include "db_tools/frmAddData.h"
#include "platform/vb/Interaction.h"
#include "platform/forms/KeyCodes.h"
#include "platform/grid/BoundDataSource.h"
#include "platform/grid/FlexGrid.h"
#include "platform/toolbar/SmartBar.h"

#include <vector>

namespace tb {

using namespace forms;

namespace {

void AlignLeftTop(grid::FlexGrid *g)
{
    for (int c = 0; c < g->Cols(); ++c) g->SetColAlignment(c, grid::flexAlignLeftTop);
}
} // namespace

frmEditData::frmEditData() : Form(QStringLiteral("frmEditData")) {}

void frmEditData::CreateControls()
{
    SetCaption(QStringLiteral("Table Data"));
    SetClientSize(9600, 6000);
    KeyPreview = true;
    DB1 = Add<grid::BoundDataSource>(QStringLiteral("DB1"));
    SmartToolbar = Add<toolbar::SmartBar>(QStringLiteral("SmartToolbar"));
    SmartToolbar->AddTool(QStringLiteral("BACK"), QStringLiteral("E&xit"), QStringLiteral("Close this window"));
    SmartToolbar->AddTool(QStringLiteral("ADD"), QStringLiteral("&Add"), QStringLiteral("Add a new row"));
    SmartToolbar->AddTool(QStringLiteral("EDIT"), QStringLiteral("&Edit"), QStringLiteral("Edit highlighted row"));
    SmartToolbar->AddTool(QStringLiteral("DELETE"), QStringLiteral("&Delete"), QStringLiteral("Delete highlighted row"));
    SmartToolbar->AddTool(QStringLiteral("FIND"), QStringLiteral("Find"), QStringLiteral("Find (CTRL-F)"));
    SmartToolbar->AddTool(QStringLiteral("FINDAGAIN"), QStringLiteral("Find Again"), QStringLiteral("Find Again (F3)"));
    SmartToolbar->Move(0, 0, 9600, 480);
    SmartToolbar->ToolClick = [this](const QString &key) { SmartToolbar_ToolClick(key); };
    grdDB1 = Add<grid::FlexGrid>(QStringLiteral("grdDB1"));
    grdDB1->Move(120, 600, 9360, 5400);
    grdDB1->SetRows(1);
    grdDB1->SetFixedRows(1);
    grdDB1->SetDataSource(DB1);
    grdDB1->KeyDown = [this](int &KeyCode, int Shift) {
        if (KeyCode == vbKeyDelete) {
            KeyCode = 0;
            DeleteRecord();
        } else if (KeyCode == vbKeyInsert && Shift == 0) {
            KeyCode = 0;
            AddRecord();
        } else if (HandleClipboardKey(grdDB1, KeyCode, Shift)) {
            KeyCode = 0;
        }
    };
}

void frmEditData::Form_Load()
{
    lastFind_.clear();
    RestoreWindowPosition(this);
}

void frmEditData::Form_Resize()
{
    FitGridToWindow(this, grdDB1);
    if (ScaleWidth() > 0) SmartToolbar->SetWidth(ScaleWidth());
}

void frmEditData::Form_Unload(int &Cancel)
{
    (void)Cancel;
    SaveWindowPosition(this);
}

void frmEditData::Form_KeyDown(int &KeyCode, int Shift)
{
    if (KeyCode == vbKeyF && Shift == vbCtrlMask) {
        KeyCode = 0;
        FindFirst();
    } else if (KeyCode == vbKeyF3 && Shift == 0) {
        KeyCode = 0;
        FindNext();
    }
}

void frmEditData::SmartToolbar_ToolClick(const QString &key)
{
    const QString k = key.toUpper();
    if (k == QLatin1String("BACK")) Unload();
    else if (k == QLatin1String("ADD")) AddRecord();
    else if (k == QLatin1String("EDIT")) EditRecord();
    else if (k == QLatin1String("DELETE")) DeleteRecord();
    else if (k == QLatin1String("FIND")) FindFirst();
    else if (k == QLatin1String("FINDAGAIN")) FindNext();
}

void frmEditData::InitFormTable(const QString &tableName)
{
    SetCaption(QStringLiteral("Table: ") + tableName);
    if (tableName.isEmpty()) return;
    DB1->DatabaseName = strTablesDBFile;
    DB1->Typed = false;
    // The name is the listed table's, quoted so that no name can read as more than that table.
    DB1->SetRecordSource(QStringLiteral("Select * from ") + QuoteIdentifier(tableName));
    RefreshGrid();
}

void frmEditData::InitFormSQL(const QString &sql)
{
    SetCaption(QStringLiteral("SQL"));
    if (sql.isEmpty()) return;
    DB1->DatabaseName = strTablesDBFile;
    // Read as typed: True and False as the stored flags; a statement that writes or controls the
    // engine is refused before it runs and reported by the refresh.
    DB1->Typed = true;
    DB1->SetRecordSource(sql);
    RefreshGrid();
}

void frmEditData::RefreshGrid()
{
    Attempt(
        [&] {
            DB1->Refresh();
            grdDB1->SetAutoSizeMode(grid::AutoSizeMode::ColWidth);
            grdDB1->AutoSize(0, grdDB1->Cols() - 1);
            grdDB1->SetAutoSizeMode(grid::AutoSizeMode::RowHeight);
            grdDB1->AutoSize(0, grdDB1->Cols() - 1);
            AlignLeftTop(grdDB1);
        },
        [](const QString &description) {
            vb::MsgBox(QStringLiteral("Unable to process request - ") + description, vb::vbOKOnly);
        });
}

void frmEditData::AddRecord() { SaveRow(RowMode::Add); }

void frmEditData::EditRecord() { SaveRow(RowMode::Edit); }

void frmEditData::SaveRow(RowMode mode)
{
    int row = -1;
    if (mode == RowMode::Edit) {
        row = grdDB1->Row();
        if (row < 1 || row >= grdDB1->Rows()) {
            vb::MsgBox(QStringLiteral("Please first select a row you want to edit."), vb::vbOKOnly | vb::vbInformation,
                       QStringLiteral("No Row"));
            return;
        }
    }
    frmAddData *dialog = Forms::Get<frmAddData>();
    FillDialog(dialog, mode, row);
    // Until the row is stored or the user cancels: a refused row comes back with the user's entries.
    refusedRow_ = -1;
    for (;;) {
        dialog->DidAdd = false;
        // The first value, or after a refused number that value again, so that it is typed over.
        const int at = refusedRow_ >= 1 && refusedRow_ < dialog->grdRow->Rows() ? refusedRow_ : 1;
        if (dialog->grdRow->Rows() > 1) {
            dialog->grdRow->Select(at, 1);
            dialog->grdRow->ShowCell(at, 1);
        }
        refusedRow_ = -1;
        dialog->Show(vbModal);
        if (!dialog->DidAdd || StoreRow(dialog, mode, row)) break;
    }
    dialog->Unload();
}

void frmEditData::FillDialog(frmAddData *dialog, RowMode mode, int row)
{
    dialog->SetCaption(mode == RowMode::Add ? QStringLiteral("Add Data") : QStringLiteral("Edit Data"));
    grid::FlexGrid *g = dialog->grdRow;
    g->SetRows(grdDB1->Cols() + 1);
    for (int i = 0; i < grdDB1->Cols(); ++i) {
        g->SetTextMatrix(i + 1, 0, grdDB1->TextMatrix(0, i));
        g->SetTextMatrix(i + 1, 1, mode == RowMode::Edit ? grdDB1->TextMatrix(row, i) : QString());
    }
    AlignLeftTop(g);
    g->SetAutoSizeMode(grid::AutoSizeMode::ColWidth);
    g->AutoSize(0, 1);
    if (mode == RowMode::Edit) {
        g->SetAutoSizeMode(grid::AutoSizeMode::RowHeight);
        g->AutoSize(0, 1);
    }
}

// The dialog's values into the record set: a new record with the values typed (empty ones keep the
// new record's defaults), or the highlighted record with the values the user changed (an emptied
// number or date is no value). A number field takes only a typed number (grid BoundFieldValue): a
// comma or an exponent is refused with the field's message before anything is set. A value left
// as the grid showed it is not written, so the stored number stays as it is. A refusal cancels the
// pending record, so the next try starts clean.
bool frmEditData::StoreRow(frmAddData *dialog, RowMode mode, int row)
{
    const QString routine = mode == RowMode::Add ? QStringLiteral("AddRecord") : QStringLiteral("EditRecord");
    dao::Recordset *rs = DB1->Recordset();
    QString field;   // named in the message while its value is being set
    return Attempt(
        [&] {
            if (!rs) throw dao::Error(dao::errObjectInvalid, dao::DescriptionOf(dao::errObjectInvalid));
            RetryDB(routine, [&] { mode == RowMode::Add ? rs->AddNew() : rs->Edit(); });
            for (int i = 0; i < grdDB1->Cols(); ++i) {
                field = dialog->grdRow->TextMatrix(i + 1, 0);
                const QString name = grdDB1->TextMatrix(0, i);
                const QString value = dialog->grdRow->TextMatrix(i + 1, 1);
                if (mode == RowMode::Add && value.isEmpty()) continue;
                if (mode == RowMode::Edit && value == grdDB1->TextMatrix(row, i)) continue;
                refusedRow_ = i + 1;
                const vb::Variant typed = grid::BoundFieldValue(rs->Fields(name).Type().Type, value, field);
                refusedRow_ = -1;
                RetryDB(routine, [&] {
                    dao::Field f = rs->Fields(name);
                    f = typed;
                });
            }
            field.clear();
            RetryDB(routine, [&] { rs->Update(); });
            RefreshGrid();
            const int target = mode == RowMode::Add ? grdDB1->Rows() - 1 : std::min(row, grdDB1->Rows() - 1);
            if (target >= 1) {
                grdDB1->Select(target, 0);
                grdDB1->ShowCell(target, 0);
            }
            grdDB1->setFocus();
        },
        [&](const QString &description) {
            IgnoreErrors([&] {
                if (rs && rs->EditMode() != 0) rs->CancelUpdate();
            });
            const QString text = mode == RowMode::Add ? QStringLiteral("Unable to add the new data ")
                                                      : QStringLiteral("Unable to update the new data ");
            vb::MsgBox(text + field + QStringLiteral(" - ") + description, vb::vbOKOnly | vb::vbExclamation,
                       QStringLiteral("Add Error"));
        });
}

void frmEditData::DeleteRecord()
{
    const int row = grdDB1->Row();
    if (row < 1 || row >= grdDB1->Rows()) return;
    if (vb::MsgBox(QStringLiteral("Do you want to delete the highlighted row?"), vb::vbYesNoCancel | vb::vbQuestion,
                   QStringLiteral("Delete?")) != vb::vbYes)
        return;
    // The bound grid deletes the record with the row; a refusal keeps both.
    Attempt([&] { grdDB1->RemoveItem(row); },
            [](const QString &description) {
                ReportError(QStringLiteral("Unable to delete the highlighted row - ") + description,
                            QStringLiteral("Delete Error"));
            });
}

void frmEditData::FindFirst()
{
    if (grdDB1->Rows() < 2) return;
    bool cancelled = false;
    const QString answer = vb::InputBox(QStringLiteral("Please enter the text you want to find.") + kCrLf + kCrLf +
                                            QStringLiteral("You can press F3 to search for the same text until you "
                                                           "find the desired item"),
                                        QStringLiteral("Find"), lastFind_, &cancelled)
                               .trimmed();
    if (cancelled || answer.isEmpty()) return;
    lastFind_ = answer;
    Search(1);
}

void frmEditData::FindNext()
{
    if (grdDB1->Rows() < 2) return;
    // Without a text there is nothing to search on for (an empty text would match every row).
    if (lastFind_.isEmpty()) return;
    Search(grdDB1->Row() + 1);
}

void frmEditData::Search(int fromRow)
{
    const QString what = lastFind_.toUpper();
    int found = -1;
    {
        Hourglass wait;
        for (int r = std::max(1, fromRow); r < grdDB1->Rows() && found < 0; ++r)
            for (int c = 0; c < grdDB1->Cols(); ++c)
                if (grdDB1->TextMatrix(r, c).toUpper().contains(what)) {
                    found = r;
                    break;
                }
    }
    if (found >= 0) {
        grdDB1->Select(found, 0);
        grdDB1->ShowCell(found, 0);
    } else {
        vb::MsgBox(QStringLiteral("The text ") + Quote(lastFind_) + QStringLiteral(" was not found."),
                   vb::vbOKOnly | vb::vbInformation, QStringLiteral("Not Found"));
    }
    grdDB1->setFocus();
}

} // namespace tb

#include "moc_frmEditData.cpp"
