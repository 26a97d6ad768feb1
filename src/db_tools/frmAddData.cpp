/*
 * Builds the modal row dialog, plus two grid helpers that the table data editor uses as well. The
 * editor fills grdRow with names and values, clears DidAdd, shows the form and reads the grid back
 * afterwards. Both buttons only hide the form, so the entries last until the editor unloads it;
 * storing the row is the editor's work.
 */
#include "db_tools/frmAddData.h"

#include "core/ErrorTrap.h"
#include "db_tools/WindowPosition.h"
#include "platform/vb/Interaction.h"
#include "platform/forms/KeyCodes.h"
#include "platform/grid/FlexGrid.h"
#include "platform/toolbar/SmartBar.h"

#include <QClipboard>
#include <QGuiApplication>

namespace tb {

using namespace forms;

namespace {
// Counts on the letter key codes running in sequence: 'C' gives vbKeyA + 2.
constexpr int KeyOf(char letter) { return vbKeyA + (letter - 'A'); }
} // namespace

bool HandleClipboardKey(grid::FlexGrid *grid, int keyCode, int shift)
{
    // The modifiers must match exactly, so Ctrl+Shift+C is neither copy nor paste and is left to
    // the caller.
    const bool copy = shift == vbCtrlMask && (keyCode == KeyOf('C') || keyCode == KeyOf('X') || keyCode == vbKeyInsert);
    const bool paste = (shift == vbCtrlMask && keyCode == KeyOf('V')) || (shift == vbShiftMask && keyCode == vbKeyInsert);
    if (!copy && !paste) return false;
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (copy) {
        // Ctrl+X copies too: cells of a record are changed through the row dialog only.
        clipboard->clear();
        clipboard->setText(grid->Clip());
        return true;
    }
    // A value a field refuses stops the paste on that cell, which keeps its stored value.
    Attempt([&] { grid->SetClip(clipboard->text()); },
            [&](const QString &description) {
                // Row 0 holds the headings; with no current column the message names no field.
                const QString field = grid->Col() >= 0 ? grid->TextMatrix(0, grid->Col()) : QString();
                vb::MsgBox(QStringLiteral("Unable to update the new data ") + field + QStringLiteral(" - ") + description,
                           vb::vbOKOnly | vb::vbExclamation, QStringLiteral("Add Error"));
            });
    // A refused paste was still a clipboard key, so the callers clear the key code for it too.
    return true;
}

void FitGridToWindow(Form *window, grid::FlexGrid *grid)
{
    // An inner area of 6000 by 4200 with the grid at 120, 600 gives 5760 by 3600: a margin on the
    // right, none below.
    const int width = window->ScaleWidth() - 2 * grid->Left();
    const int height = window->ScaleHeight() - grid->Top();
    if (width > 0 && height > 0) {
        grid->SetWidth(width);
        grid->SetHeight(height);
    }
}

frmAddData::frmAddData() : Form(QStringLiteral("frmAddData")) {}

void frmAddData::CreateControls()
{
    SetCaption(QStringLiteral("Add Data"));
    SetClientSize(6000, 4200);
    SmartToolbar = Add<toolbar::SmartBar>(QStringLiteral("SmartToolbar"));
    SmartToolbar->AddTool(QStringLiteral("ADD"), QStringLiteral("&Save / Add"), QStringLiteral("Save this row"));
    SmartToolbar->AddTool(QStringLiteral("CANCEL"), QStringLiteral("&Cancel (don't save)"),
                          QStringLiteral("Close without saving"));
    SmartToolbar->Move(0, 0, 6000, 480);
    SmartToolbar->ToolClick = [this](const QString &key) { SmartToolbar_ToolClick(key); };
    grdRow = Add<grid::FlexGrid>(QStringLiteral("grdRow"));
    grdRow->Move(120, 600, 5760, 3480);
    grdRow->SetCols(2);
    // Just the heading for now; the editor sets one row more than there are fields.
    grdRow->SetRows(1);
    grdRow->SetFixedRows(1);
    grdRow->SetTextMatrix(0, 0, QStringLiteral("Column Name"));
    grdRow->SetTextMatrix(0, 1, QStringLiteral("Data"));
    grdRow->SetColWidth(0, 1455);
    grdRow->SetColWidth(1, 960);
    grdRow->SetExtendLastCol(true);
    grdRow->SetEditable(grid::Editable::KeyboardMouse);
    // Only the values are typed; the names are the table's.
    grdRow->BeforeEdit = [this](int, int Col, bool &Cancel) { Cancel = Col != 1; };
    grdRow->KeyDown = [this](int &KeyCode, int Shift) {
        if (HandleClipboardKey(grdRow, KeyCode, Shift)) KeyCode = 0;
    };
}

void frmAddData::Form_Load() { RestoreWindowPosition(this); }

void frmAddData::Form_Resize() { FitGridToWindow(this, grdRow); }

void frmAddData::Form_Unload(int &Cancel)
{
    (void)Cancel;
    // Hiding does not come through here, so a dialog shown again after a refused row keeps its
    // place and saves it once, on unloading.
    SaveWindowPosition(this);
}

void frmAddData::SmartToolbar_ToolClick(const QString &key)
{
    const QString k = key.toUpper();
    if (k == QLatin1String("CANCEL")) {
        grdRow->FinishEditing(true);
        DidAdd = false;
        Hide();
    } else if (k == QLatin1String("ADD")) {
        grdRow->FinishEditing();   // the value being typed counts
        // Set before Hide ends the modal Show, because the editor tests it next; if storing fails,
        // it resets the flag and shows this form again.
        DidAdd = true;
        Hide();
    }
}

} // namespace tb

#include "moc_frmAddData.cpp"
