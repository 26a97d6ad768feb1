/*
 * Shows the rows of a query in a borderless pop-up under a text box and copies the chosen row's
 * values into up to three controls of the caller. DropDown stores the request and passes control
 * to InitForm, which loads the form, has RefreshGrid run the query and format the grid, then sizes
 * and places the window to suit the result. SelectValue, reached by Enter or a click, resolves the
 * columns, writes the values and unloads the form. The settings must be in place before InitForm
 * runs.
 */
#include "dialogs/frmDropdownDAO.h"

#include "core/ModDB.h"
#include "core/ModSettings.h"
#include "core/zModGeneral.h"
#include "core/zModLog.h"
#include "core/ErrorTrap.h"
#include "platform/forms/Controls.h"
#include "platform/forms/DesignFonts.h"
#include "platform/forms/KeyCodes.h"
#include "platform/grid/BoundDataSource.h"
#include "platform/grid/FlexGrid.h"
#include "platform/vb/ErrorText.h"
#include "platform/vb/VbError.h"
#include "winbase/zModClientToScreen.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace tb {

using namespace forms;

namespace {
// A null target is left alone. A widget that is neither text box nor label raises an error, which
// SelectValue ignores so that the remaining targets are still written.
void WriteValue(QWidget *target, const QString &value)
{
    if (auto *t = dynamic_cast<TextBox *>(target)) t->SetText(value);
    else if (auto *l = dynamic_cast<Label *>(target)) l->SetCaption(value);
    else if (target) throw vb::Error(vb::errNotSupported, QStringLiteral("Object doesn't support this property or method"));
}

// Null or another kind of widget gives an empty string, which RefreshGrid takes as nothing to
// preselect.
QString ValueOf(const QWidget *target)
{
    if (auto *t = dynamic_cast<const TextBox *>(target)) return t->Text();
    if (auto *l = dynamic_cast<const Label *>(target)) return l->Caption();
    return QString();
}

QStringList Pieces(const QString &list)
{
    QStringList out;
    for (int i = 1; i <= 100; ++i) {
        const QString piece = GetToken(list, QStringLiteral("|"), i);
        // The first empty piece ends the list, so nothing after a gap is used; 100 pieces is the
        // upper limit.
        if (piece.isEmpty()) break;
        out << piece;
    }
    return out;
}
} // namespace

frmDropdownDAO::frmDropdownDAO() : Form(QStringLiteral("frmDropdownDAO"))
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
}

void frmDropdownDAO::CreateControls()
{
    SetCaption(QStringLiteral("Drop-down"));
    SetClientSize(9135, 3000);
    DataSelect = Add<grid::BoundDataSource>(QStringLiteral("DataSelect"));
    fg = Add<grid::FlexGrid>(QStringLiteral("fg"));
    QFont font(forms::DesignFontFamily());
    font.setPointSizeF(9.75);
    fg->setFont(font);
    fg->SetFixedRows(1);
    fg->SetFixedCols(0);
    fg->SetSelectionMode(grid::SelectionMode::ByRow);
    fg->SetAllowUserResizing(true);
    fg->SetExtendLastCol(true);
    fg->SetSortOnHeaderClick(true);
    fg->SetAutoSearch(true);
    fg->SetEditable(grid::Editable::None);
    fg->SetDataSource(DataSelect);
    fg->KeyPress = [this](int &KeyAscii) {
        if (KeyAscii == vbKeyReturn) {
            KeyAscii = 0;
            SelectValue();
        } else if (KeyAscii == vbKeyEscape) {
            KeyAscii = 0;
            Dispose();
        }
    };
    fg->MouseUp = [this](int Button, int, float, float) {
        if (Button == 2) {
            // The right button only moves the highlight and does not choose. Row 0 is the heading,
            // so it is refused along with positions outside the rows.
            const int row = fg->MouseRow();
            if (row > 0 && row < fg->Rows()) fg->SetRow(row);
            return;
        }
        SelectValue();
    };
}

void frmDropdownDAO::Form_Activate()
{
    if (fg) fg->setFocus();
}

void frmDropdownDAO::Form_Deactivate()
{
    // Queued, so the test runs after the activation change has been handled and not in the middle
    // of it. IsLoaded covers the case where SelectValue or Escape has closed the form in the
    // meantime.
    QMetaObject::invokeMethod(this, [this] { if (IsLoaded() && Forms::ActiveForm() != this) Dispose(); },
                              Qt::QueuedConnection);
}

void frmDropdownDAO::DropDown(QWidget *idTarget, QWidget *nameTarget, QWidget *eventTarget, const QString &captions,
                              const QString &selectSQL)
{
    TargetCtlID = idTarget;
    TargetCtlName = nameTarget;
    TargetCtlEvent = eventTarget;
    Captions = captions;
    SelectSQL = selectSQL;
    // Clears what an earlier request left in the shared form. InitForm turns the 0 into 16, and
    // the empty column names make SelectValue fall back to columns 0, 1 and 0.
    MaxRows = 0;
    HiddenColumns.clear();
    RightColumns.clear();
    IDColumn.clear();
    NameColumn.clear();
    EventColumn.clear();
    InitForm();
    Show();
}

void frmDropdownDAO::InitForm()
{
    EnsureLoaded();
    if (MaxRows < 1) MaxRows = 16;
    fg->Move(0, 0, ScaleWidth(), ScaleHeight());
    RefreshGrid();
    int sum = 0;
    for (int c = 0; c < fg->Cols(); ++c) sum += fg->ColWidth(c);
    const int rowHeight = fg->RowHeight(0);
    const int extra = fg->Width() < sum ? rowHeight : 0;
    const int rows = fg->Rows() > MaxRows ? MaxRows : fg->Rows();
    // The row count includes the heading. With 300-twip rows, 40 of them and MaxRows 16, this is
    // 300 * 16 + 65 = 4865, or 5165 when the columns are wider than the grid.
    const int height = rowHeight * rows + extra + 65;
    fg->SetHeight(height);
    SetHeight(height);
    int32_t x = 0, y = 0;
    ClientToScreenTwips(TargetCtlID, x, y);
    const int targetHeight = TargetCtlID ? TargetCtlID->height() * TwipsPerPixel : 0;
    y += targetHeight;
    Move(x - 30, y - 30);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const int screenW = screen.width() * TwipsPerPixel, screenH = screen.height() * TwipsPerPixel;
    // Too low for the screen, so the list goes above the target. With y = 9000 below a 300-twip
    // target and a height of 1565, the top is 8970 - 1565 - 300 - 10 = 7095, and the list ends at
    // 8660, 40 above the target's top edge at 8700.
    if (Top() + Height() > screenH) SetTop((y - 30) - Height() - targetHeight - 10);
    if (Left() + Width() > screenW) SetLeft(screenW - Width() - 50);
}

void frmDropdownDAO::RefreshGrid()
{
    if (!blnDBOpen) return;
    EnsureLoaded();
    SetScreenMousePointer(vbHourglass);
    QCoreApplication::processEvents();
    Attempt(
        [&] {
            DataSelect->DatabaseName = strDBFile;
            DataSelect->SetRecordSource(SelectSQL);
            DataSelect->Refresh();
            fg->SetRedraw(false);
            const QStringList captions = Pieces(Captions);
            for (int i = 0; i < captions.size() && i < fg->Cols(); ++i) fg->SetTextMatrix(0, i, captions[i]);
            for (int c = 0; c < fg->Cols(); ++c) fg->SetColAlignment(c, grid::flexAlignLeftCenter);
            // Right-aligned and hidden columns are looked up by the text in row 0, so they must
            // name the captions just set there, not the headings those replaced. Letter case does
            // not matter.
            for (const QString &piece : Pieces(RightColumns))
                for (int c = 0; c < fg->Cols(); ++c)
                    if (fg->TextMatrix(0, c).toUpper() == piece.toUpper()) fg->SetColAlignment(c, grid::flexAlignRightCenter);
            for (const QString &piece : Pieces(HiddenColumns))
                for (int c = 0; c < fg->Cols(); ++c)
                    if (fg->TextMatrix(0, c).toUpper() == piece.toUpper()) fg->SetColHidden(c, true);
        },
        [&](const QString &description) {
            LogError(QStringLiteral("Error in frmDropdownDAO - RefreshGrid - ") + SelectSQL + QStringLiteral(".  ") + description);
        });
    IgnoreErrors([&] { if (fg->Cols() > 0) fg->AutoSize(0, fg->Cols() - 1); });
    // The cap must follow AutoSize, which would otherwise set the width of column 1 afresh.
    IgnoreErrors([&] { if (fg->Cols() > 1 && fg->ColWidth(1) > 3500) fg->SetColWidth(1, 3500); });
    IgnoreErrors([&] { fg->ShareSpareWidth(); });
    // Stands outside the Attempt block so that drawing comes back on even when the query or the
    // formatting failed.
    fg->SetRedraw(true);
    IgnoreErrors([&] {
        if (fg->Rows() > 1) {
            const QString wanted = ValueOf(TargetCtlID).trimmed();
            // The target's present text is looked up in column 0 from the first data row on; an
            // empty target or no match highlights row 1.
            int row = wanted.isEmpty() ? -1 : fg->FindRow(wanted, 1, 0, false, true);
            if (row < 1) row = 1;
            fg->Select(row, 0, row, fg->Cols() - 1);
            fg->ShowCell(row, 0);
        }
    });
    SetScreenMousePointer(vbDefault);
    QCoreApplication::processEvents();
}

int32_t frmDropdownDAO::GetColumnNumFromHeader(const QString &header) const
{
    const QString text = header.trimmed();
    if (text.isEmpty() || !fg) return -1;
    // A heading match wins over a number, so a column headed "2" is found before column number 2.
    // Otherwise, in a three-column grid, "2" gives 2 while "3" gives -1.
    for (int c = 0; c < fg->Cols(); ++c)
        if (fg->TextMatrix(0, c).toUpper() == text.toUpper()) return c;
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok) return -1;
    const int32_t n = static_cast<int32_t>(std::nearbyint(v));
    return n >= 0 && n < fg->Cols() ? n : -1;   // a number outside the grid names no column
}

void frmDropdownDAO::SelectValue()
{
    int idCol = GetColumnNumFromHeader(IDColumn), nameCol = GetColumnNumFromHeader(NameColumn),
        eventCol = GetColumnNumFromHeader(EventColumn);
    if (idCol < 0) idCol = 0;
    if (nameCol < 0) nameCol = 1;
    if (eventCol < 0) eventCol = 0;
    if (!fg || fg->Rows() < 2 || fg->Row() < 1 || idCol >= fg->Cols() || fg->TextMatrix(fg->Row(), idCol).isEmpty()) return;
    const int row = fg->Row();
    // Each write ignores its own errors, so one that fails stops neither the next write nor the
    // closing of the list.
    IgnoreErrors([&] { WriteValue(TargetCtlID, fg->TextMatrix(row, idCol)); });
    IgnoreErrors([&] { if (TargetCtlName) WriteValue(TargetCtlName, fg->TextMatrix(row, nameCol)); });
    IgnoreErrors([&] { if (TargetCtlEvent) WriteValue(TargetCtlEvent, fg->TextMatrix(row, eventCol)); });
    Dispose();
}

void frmDropdownDAO::Dispose() { Unload(); }

} // namespace tb

#include "moc_frmDropdownDAO.cpp"
