#pragma once
// The line grid of the three windows that show one purchase order (the editor, the receiving
// window and the read-only display): their designed behaviour, the one set-up of columns,
// captions, formats and sizes, the numbers of their cells, and the product detail button that
// opens the product editor read-only on the highlighted line.
#include <QString>
#include <cstdint>

namespace tb {
namespace forms { class Form; }
namespace grid { class FlexGrid; }

enum class POGridKind { Editor, Receiving, Display };

// Colours of the purchasing windows (window-system values, &HBBGGRR).
inline constexpr long kFieldHighlight = 0x8080FF;   // the entry box with the focus; a cell needing attention
inline constexpr long kEditableCell = 0xC0FFFF;     // an editable grid cell

// The grid's behaviour as designed: font, whole-row selection, caption-click sorting, column
// resizing, editing and the Tab key by kind. Called once from the window's design.
void DesignPOGrid(grid::FlexGrid *grid, POGridKind kind);

// Lays the grid out for its kind and leaves only the caption row. A failure in the layout is
// logged as errorPrefix + its description (no message box); the sizing, the caption-row height
// and the resumed drawing always follow, their own failures ignored.
void SetupPOGrid(grid::FlexGrid *grid, POGridKind kind, const QString &errorPrefix);

// Fits every column to its widest text, "Product Name" (column 1) at most 3500 twips, the row
// heights to their contents and the caption row to 285 twips. Failures are ignored.
void SizePOGrid(grid::FlexGrid *grid);

// The numeric value of a cell or a box: its leading number (0 when there is none).
double CellNumber(const grid::FlexGrid *grid, int row, int col);
double NumberOf(const QString &text);

// "P&roduct Detail": the product editor read-only on the highlighted line's product, or "Select
// Row" when no line with a product ID is highlighted. An editor that is open in Edit or Add mode
// may hold unsaved work, so the user is asked before it is closed.
void DisplayProductDetail(forms::Form *window, grid::FlexGrid *grid);

} // namespace tb
