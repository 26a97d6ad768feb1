#pragma once
// The line grid of the three windows that show one purchase order (the editor, the receiving
// window and the read-only display): their designed behaviour, the one set-up of columns,
// captions, formats and sizes, the numbers of their cells, and the product detail button that
// opens the product editor read-only on the highlighted line; and the loading of a stored order's
// header and lines into the receiving window and the display.
#include "platform/vb/Currency.h"
#include "platform/vb/NumberTextMessages.h"
#include "platform/vb/Variant.h"
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace tb {
namespace forms {
class Form;
class Label;
}   // namespace forms
namespace grid { class FlexGrid; }

enum class POGridKind { Editor, Receiving, Display };

// Colours of the purchasing windows (window-system values, &HBBGGRR).
inline constexpr long kFieldHighlight = 0x8080FF;   // the entry box with the focus; a cell needing attention
inline constexpr long kEditableCell = 0xC0FFFF;     // an editable grid cell
inline constexpr int32_t kWindowColour = int32_t(0x80000005);   // the window system's window background

// The money formats of the purchasing windows: cents, and the four decimals of a unit cost.
inline const QString kMoney2 = QStringLiteral("###,###,###,##0.00");
inline const QString kMoney4 = QStringLiteral("###,###,###,##0.0000");
// The title of the box that asks for a line to be chosen first.
inline const QString kSelectRow = QStringLiteral("Select Row");
// The longest purchase-order ID the order table holds.
inline constexpr int kPOIDLength = 15;

// The grid's behaviour as designed: font, whole-row selection, caption-click sorting, column
// resizing, editing and the Tab key by kind. Called once from the window's design.
void DesignPOGrid(grid::FlexGrid *grid, POGridKind kind);

// Lays the grid out for its kind and leaves only the caption row. A failure in the layout is
// logged as errorPrefix + its description (no message box); the sizing, the caption-row height
// and the resumed drawing always follow, the sizing's own failures ignored.
void SetupPOGrid(grid::FlexGrid *grid, POGridKind kind, const QString &errorPrefix);

// Fits every column to its widest text, "Product Name" (column 1) at most 3500 twips, the row
// heights to their contents and the caption row to 285 twips. Failures are ignored.
void SizePOGrid(grid::FlexGrid *grid);

// The numeric value of a cell or a box: its leading number (0 when there is none).
double CellNumber(const grid::FlexGrid *grid, int row, int col);
double NumberOf(const QString &text);
// A cell's money, read exactly from its text at 4 decimals (a unit cost as it was typed or
// loaded). Beyond Currency it raises vb::Error 6 "Overflow".
vb::Currency CellMoney(const grid::FlexGrid *grid, int row, int col);

// The money of a purchase-order line, one way in every purchasing window, on the saved lines and
// on the printed order: one order unit costs the unit cost times the unit size rounded to cents, and the line costs its quantity times that, rounded to cents
// again. So a window's total, the printed total and the sum of the saved lines always agree.
vb::Currency OrderUnitCost(double unitSize, vb::Currency unitCost);
// A stored number as text, a null as 0.
QString NumberText(const vb::Variant &value);
// The stock units in one order unit, as the grids count them: a size not above 0, or none, is 1.
float UnitSize(const vb::Variant &reorderQty);
// The price of one order unit: the stock unit's price times the unit size, rounded to cents.
vb::Variant OrderUnitPrice(const vb::Variant &unitPrice, float size);
vb::Currency POLineCost(double qty, double unitSize, vb::Currency unitCost);
// The text a money cell shows: its plain number.
QString MoneyCellText(vb::Currency amount);
// A number typed into a cell, or scanned for one, that its field does not take: the message box's
// words, which name the field, the text and the rule (vb NumberTextMessages.h).
struct EntryRefused {
    QString message;
};
// The quantity limit as the purchasing messages tell it: the quantity column's.
inline const QString kCasesLimit = vb::kQuantityLimit;
// A typed quantity read as the purchasing grids take it: empty gives 0, anything else its value
// rounded once to hundredths. Refused (EntryRefused) when the text is not wholly a typed number
// ("1,250", "12,50", "1e20": a comma means another number on each desktop), when it is below 0,
// or beyond the quantity range. `field` is the column's caption.
float TypedQuantity(const QString &text, const QString &field);
// A quantity scanned or worked out for a line of `field`: refused as too large beyond the quantity
// range (`typed` is what the message shows).
void CheckQuantityFits(double quantity, const QString &field, const QString &typed);
// A typed unit cost: empty gives 0, anything else its value rounded half up to 4 decimals; refused
// as TypedQuantity is, too large beyond Currency.
vb::Currency TypedCost(const QString &text, const QString &field);
// Runs `work` on an entry of `field` (reading it, working out the line's cost with it). A refusal
// (EntryRefused), or a line cost beyond Currency (vb::Error 6, "<field> <typed> is too large"), is
// told in a message box "Invalid Information" and false is returned: the caller refuses the entry,
// so nothing is shown, totalled or saved with it. Never: a bare "Overflow" or "not a number".
bool EntryFits(const std::function<void()> &work, const QString &field, const QString &typed);
// A quantity a scan command sets in the cell qtyCol of a line: told with its field's message, and
// false, when it is beyond the quantity range or takes the line's cost beyond Currency.
bool LineQuantityFits(grid::FlexGrid *grid, int row, int qtyCol, int unitSizeCol, int unitCostCol,
                      vb::Currency quantity);
// The order quantity a user finishes typing into a line of the editor or of automatic ordering:
// stored as a plain number (nothing and 0 become 0, anything else is rounded to hundredths); text
// that is not a typed number, a quantity below 0 or beyond what the line can hold, or whose line
// cost would be, is refused (Cancel set) and the line keeps its quantity.
void ValidateOrderQtyEdit(grid::FlexGrid *grid, int row, int unitSizeCol, int unitCostCol, bool &cancel);

// "P&roduct Detail": the product editor read-only on the highlighted line's product, or "Select
// Row" when no line with a product ID is highlighted. An editor that is open in Edit or Add mode
// may hold unsaved work, so the user is asked before it is closed.
void DisplayProductDetail(forms::Form *window, grid::FlexGrid *grid);

// The labels that show a stored order's header.
struct POHeaderLabels {
    forms::Label *POID, *VendorID, *VendorName, *Date, *TechID;
};

// The header of a stored order's window on three lines from `top`: the PO ID and the technician,
// the vendor's ID and the date, and the vendor's name on a line of its own under its ID; the
// captions `captionWidth` wide. Each value has the room of its widest text at the labels' bold
// font, every character a "W" (a PO ID of 15, "<tech ID of 10> - <tech name of 25>", a vendor ID
// of 25, a name of 50): a stored name is never shown cut. The name's 565 pixels leave no room on
// its ID's line. Every line ends left of where the window's grid ends once fitted to a work area
// 100 pixels narrower than a 1024x768 screen's, so no value needs to move or narrow when the
// window is fitted (platform/forms/Fit.h).
constexpr int kPOHeaderLine = 285;   // from one line to the next
POHeaderLabels AddPOHeader(forms::Form *f, int top, const QString &poCaption, const QString &vendorCaption,
                           int captionWidth);

// Shows the header of the order POID: its ID, the vendor's ID and name, the date (short date) and
// "<tech ID> - <tech name>". An order that is not stored is logged and told ("Missing POID") and
// false is returned, the labels untouched. A database failure raises.
bool LoadPOHeader(const QString &POID, const POHeaderLabels &labels);

// Where a stored line's values go in the grid; qtyBackordered -1 where the grid has no such column.
struct POLineColumns {
    int productID, productName, orderUOM, unitSize, unitCost, qtyOrdered, qtyReceived, qtyBackordered, detailID, count;
};

// The unit cost of a line whose product has been deleted since it was ordered: left blank, or the
// cost the line was ordered at.
enum class DeletedProductCost { Blank, AsOrdered };

// Fills the grid with the lines of the order POID, in product ID order, after its caption row. The
// name and unit cost come from the product as it is now; a unit size of 0 or less shows as 1.
// lineAdded(row, cells) runs after each line is added. The grid's drawing is left off, for the
// caller to resume once it has sized the columns. A database failure raises, the lines read so far
// staying in the grid.
void LoadPOLines(grid::FlexGrid *grid, const QString &POID, const POLineColumns &columns, DeletedProductCost deleted,
                 const std::function<void(int row, const QStringList &cells)> &lineAdded);
// After a load, whole or stopped part-way: the columns fitted, the drawing resumed and the first
// line (if any) current and in view.
void ShowLoadedPOLines(grid::FlexGrid *grid);

} // namespace tb
