/*
 * Small builders and helpers that give the windows the same labels, buttons, quantity steppers and
 * list grids. The builders add a named control to the form, place it and return it or store it
 * through a reference. AddListGrid fixes the layout that ShowListRefreshed and SelectedListID
 * count on: row 0 holds the headers and data starts at row 1.
 */
#include "winbase/WindowControls.h"

#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/grid/BoundDataSource.h"
#include "platform/grid/FlexGrid.h"
#include "core/ErrorTrap.h"
#include "core/zModGeneral.h"
#include "platform/vb/Interaction.h"
#include "platform/forms/KeyCodes.h"
#include "winbase/ModMainForms.h"
#include <QCoreApplication>

namespace tb {

using namespace forms;

Label *CaptionLabel(Form *f, const QString &name, const QString &text, QWidget *in, int left, int top, int width)
{
    auto *l = f->Add<Label>(name, in);
    l->SetCaption(text);
    l->Move(left, top, width, 255);
    return l;
}

// For a caption outside any container: a null parent is passed on to Add.
Label *CaptionLabel(Form *f, const QString &name, const QString &text, int left, int top, int width)
{
    return CaptionLabel(f, name, text, nullptr, left, top, width);
}

Label *ValueLabel(Form *f, const QString &name, int left, int top, int width, const QString &text)
{
    auto *l = f->Add<Label>(name);
    l->SetCaption(text);
    l->SetFontBold(true);
    l->SetShowsValue(true);
    l->Move(left, top, width, 255);
    return l;
}

CommandButton *AddButton(Form *f, const QString &name, const QString &caption, const QString &tip, QWidget *in,
                         int left, int top, int width, int height)
{
    auto *b = f->Add<CommandButton>(name, in);
    b->SetCaption(caption);
    b->SetToolTipText(tip);
    b->Move(left, top, width, height);
    return b;
}

CommandButton *AddButton(Form *f, const QString &name, const QString &caption, const QString &tip, int left, int top,
                         int width, int height)
{
    return AddButton(f, name, caption, tip, nullptr, left, top, width, height);
}

// The caption is as wide as the gap before the name: with nameLeft 1080 it runs from 120 for 960
// and ends where the name begins.
void AddProductLine(Form *f, Label *&caption, Label *&name, int nameLeft, int nameWidth)
{
    caption = CaptionLabel(f, QStringLiteral("Label10"), QStringLiteral("Product:"), 120, 900, nameLeft - 120);
    name = ValueLabel(f, QStringLiteral("lblProductName"), nameLeft, 900, nameWidth);
}

void MaskNumberBox(Form *f, TextBox *box, NumberKeys keys)
{
    box->SetNumberKeys(keys);
    // The handler keeps the form's pointer, so the form must live as long as the box can refuse a
    // key.
    box->KeyRefused = [f] { BadScanAlert(f); };
}

// Turns Up and Down into calls and uses the key up; any other key returns early with its code
// untouched, so the box still handles it.
void StepOnArrowKeys(int &KeyCode, const std::function<void()> &up, const std::function<void()> &down)
{
    if (KeyCode == vbKeyUp) up();
    else if (KeyCode == vbKeyDown) down();
    else return;
    KeyCode = 0;
}

// The arrow keys and the buttons run the same two functions, so they cannot drift apart. The
// functions are copied into the handlers, and whatever they capture must outlive the controls.
void AddQtyStepper(Form *f, TextBox *&box, CommandButton *&minus, CommandButton *&plus, int boxLeft, int top,
                   int minusLeft, int plusLeft, int buttonWidth, std::function<void()> increment,
                   std::function<void()> decrement)
{
    box = f->Add<TextBox>(QStringLiteral("txtQty"));
    box->Move(boxLeft, top, 1200, 315);
    box->KeyDown = [increment, decrement](int &k, int) { StepOnArrowKeys(k, increment, decrement); };
    // Starting 30 higher and standing 375 high against the box's 315, the buttons reach 30 beyond
    // it above and below.
    minus = AddButton(f, QStringLiteral("cmdQtyMinus"), QStringLiteral("&Minus 1"),
                      QStringLiteral("Subtract 1 from the quantity"), minusLeft, top - 30, buttonWidth, 375);
    minus->Click = decrement;
    plus = AddButton(f, QStringLiteral("cmdQtyPlus"), QStringLiteral("&Plus 1"), QStringLiteral("Add 1 to the quantity"),
                     plusLeft, top - 30, buttonWidth, 375);
    plus->Click = increment;
}

Label *TotalLabel(Form *f, const QString &name, int left, int top)
{
    auto *l = f->Add<Label>(name);
    l->SetCaption(QStringLiteral("0.00"));
    l->SetShowsValue(true);
    l->SetAlignment(1);
    l->SetFontBold(true);
    l->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    l->Move(left, top, 1920, 345);
    return l;
}

grid::FlexGrid *AddListGrid(Form *f, grid::BoundDataSource *source, int left, int top, int width, int height)
{
    auto *g = f->Add<grid::FlexGrid>(QStringLiteral("grdData"));
    g->Move(left, top, width, height);
    g->SetFixedRows(1);
    g->SetFixedCols(0);
    g->SetSelectionMode(grid::SelectionMode::ByRow);
    g->SetEditable(grid::Editable::None);
    g->SetSortOnHeaderClick(true);
    g->SetAutoSearch(true);
    g->SetAllowUserResizing(true);
    // The source is attached last, once the grid has its fixed rows and selection mode.
    g->SetDataSource(source);
    return g;
}

forms::Label *ListInstructions(forms::Form *f, int left, int top, int width, int height)
{
    auto *l = f->Add<forms::Label>(QStringLiteral("Label1"));
    l->SetCaption(QStringLiteral(
        "&Use the buttons to the right to manage this list.  Just click a column header to sort the data.  You can "
        "also double click an item to edit it.  To search for an item, click in the column and type the first few "
        "characters - the first matching item will be displayed."));
    l->SetWordWrap(true);
    l->Move(left, top, width, height);
    return l;
}

// Finishes a refresh, successful or not. Each step has its own guard, so an error in one still
// lets redraw and the pointer be restored.
void ShowListRefreshed(grid::FlexGrid *g, const QString &highlightID, int idCol)
{
    IgnoreErrors([&] {
        // Row 1 is the fallback that stays selected when highlightID is empty or not found.
        if (g->Rows() > 1) g->Select(1, 0);
    });
    IgnoreErrors([&] {
        g->SetAutoSizeMode(grid::AutoSizeMode::ColWidth);
        // Columns are fitted to their texts first; only then is it known how much width is left to
        // share.
        g->AutoSize(0, g->Cols() - 1);
        g->ShareSpareWidth();
    });
    IgnoreErrors([&] {
        if (highlightID.isEmpty()) return;
        const int row = g->FindRow(highlightID, 1, idCol, false, true);
        // Only a data row is taken, so a failed search leaves the fallback in place.
        if (row >= 1) g->SetRow(row);
    });
    IgnoreErrors([&] { g->SetRedraw(true); });
    IgnoreErrors([&] {
        // Read back from the grid, so the found row and the fallback share the same highlighting;
        // the range check covers an empty list.
        const int row = g->Row();
        if (row < 1 || row >= g->Rows()) return;
        g->Select(row, 0, row, g->Cols() - 1);
        if (!g->RowIsVisible(row)) g->ShowCell(row, 0);
    });
    forms::SetScreenMousePointer(forms::vbDefault);
    // Lets waiting events run, such as the repaint. Other handlers can therefore run before this
    // returns, and callers must not count on the window's state being unchanged.
    QCoreApplication::processEvents();
}

// Returns the trimmed ID of the current data row. With no such row, or a blank ID, the user is
// told to select one and the result is empty, so callers need only test for that and show no
// message of their own.
QString SelectedListID(grid::FlexGrid *g, int idCol, const QString &item, const QString &verb)
{
    const int row = g->Row();
    const QString id = row >= 1 && row < g->Rows() ? g->TextMatrix(row, idCol).trimmed() : QString();
    if (id.isEmpty())
        vb::MsgBox(QStringLiteral("Please first select the ") + item + QStringLiteral(" you want to ") + verb + QStringLiteral("."),
                   vb::vbInformation, QStringLiteral("Select Row"));
    return id;
}

} // namespace tb
