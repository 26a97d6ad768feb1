#pragma once
// Find in a window's grid (the purchasing windows, the reference lists): Ctrl+F asks for a text
// and finds the first visible line holding it in any cell (hidden columns included, the stored text, letter case
// ignored); F3 finds the next one. Each window keeps its own find text and calls this from its
// Form_KeyDown (the windows preview keys, so it works whichever control has the focus).
#include <QString>

namespace tb {
namespace grid { class FlexGrid; }

// Consumes Ctrl+F and F3 (KeyCode set to 0) and runs the find on the grid; any other key
// is left as it is. findText is the window's own text, kept across finds.
void GridFindKey(grid::FlexGrid *grid, QString &findText, int &KeyCode, int Shift);

// The search alone: the first row after the current one, hidden rows skipped, whose stored text
// holds the text in any column (letter case ignored); it becomes the current row. "Not Found"
// when there is none (the current row stays). The focus goes to the grid either way.
bool FindNextInGrid(grid::FlexGrid *grid, const QString &findText);

} // namespace tb
