#pragma once
// The few controls every window lays out the same way: a caption label, a bold value label, a
// button with its tool tip, a framed total, a list window's grid.
#include "platform/forms/NumberKeys.h"
#include <QString>
#include <functional>

class QWidget;

namespace tb {
namespace forms { class Form; class Label; class CommandButton; class TextBox; }
namespace grid { class FlexGrid; class BoundDataSource; }

// A one-line label (its access key gives the next control the focus), inside `in` or the window.
forms::Label *CaptionLabel(forms::Form *f, const QString &name, const QString &text, QWidget *in, int left, int top, int width);
forms::Label *CaptionLabel(forms::Form *f, const QString &name, const QString &text, int left, int top, int width);
// A one-line bold label that shows a value (a number, a name, a date), inside the window; its width
// is the room for the widest value, which the window fit keeps (Label::ShowsValue).
forms::Label *ValueLabel(forms::Form *f, const QString &name, int left, int top, int width,
                         const QString &text = QString());
// A button with its tool tip, inside `in` (a frame) or the window.
forms::CommandButton *AddButton(forms::Form *f, const QString &name, const QString &caption, const QString &tip,
                                QWidget *in, int left, int top, int width, int height);
forms::CommandButton *AddButton(forms::Form *f, const QString &name, const QString &caption, const QString &tip, int left,
                                int top, int width, int height);
// The "Product:" line of a one-line dialog: the caption (Label10) at the left edge and the
// product's name in bold (lblProductName) from nameLeft on; both at the top 900.
void AddProductLine(forms::Form *f, forms::Label *&caption, forms::Label *&name, int nameLeft, int nameWidth);
// Up and Down step a quantity the way its Plus 1 and Minus 1 buttons do; the key is used up.
// Other keys pass.
void StepOnArrowKeys(int &KeyCode, const std::function<void()> &up, const std::function<void()> &down);
// A dialog's quantity box (txtQty, 1200 wide) at boxLeft, top, with "&Minus 1" (cmdQtyMinus) and
// "&Plus 1" (cmdQtyPlus) beside it, 30 twips higher; the buttons and the arrow keys in the box step.
void AddQtyStepper(forms::Form *f, forms::TextBox *&box, forms::CommandButton *&minus, forms::CommandButton *&plus,
                   int boxLeft, int top, int minusLeft, int plusLeft, int buttonWidth, std::function<void()> increment,
                   std::function<void()> decrement);
// A number box of a window: its keys pass the mask (forms NumberKeys.h), and each printable key
// the mask swallows sounds the window's bad-scan alert, so no key is dropped without a word.
void MaskNumberBox(forms::Form *f, forms::TextBox *box, forms::NumberKeys keys);
// A sunken, bold, right-aligned money total starting at "0.00", a value label as above.
forms::Label *TotalLabel(forms::Form *f, const QString &name, int left, int top);
// The bound grid of a list window, named grdData: one heading row, whole rows selected, nothing
// typed into it, a click on a heading sorts, typing in a column finds, columns can be resized; its
// rows come from `source`.
grid::FlexGrid *AddListGrid(forms::Form *f, grid::BoundDataSource *source, int left, int top, int width, int height);
// The instruction line of a list window (Label1): how its list is managed, sorted, edited and
// searched.
forms::Label *ListInstructions(forms::Form *f, int left, int top, int width, int height);
// The end of a list window's refresh, each step's failure dropped: the first row current, the
// columns fitted, then the first row whose idCol holds highlightID (letter case ignored) current,
// the current row selected whole and scrolled into view, the grid redrawn, the normal pointer.
void ShowListRefreshed(grid::FlexGrid *g, const QString &highlightID, int idCol);
// The ID in idCol of the list's selected row; without one, "Please first select the <item> you
// want to <verb>." ("Select Row") and an empty text.
QString SelectedListID(grid::FlexGrid *g, int idCol, const QString &item, const QString &verb);

} // namespace tb
