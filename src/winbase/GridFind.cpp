/*
 * Searches a grid downwards from the current row, ignoring case, and selects the first row with a
 * cell containing the text. GridFindKey turns Ctrl+F and F3 into such a search, and its caller
 * keeps findText between keys so that F3 can go on with it. The current row is the only search
 * position: selecting another row moves where F3 continues, and the search does not wrap.
 */
#include "winbase/GridFind.h"

#include "core/zModStatus.h"
#include "platform/forms/KeyCodes.h"
#include "platform/grid/FlexGrid.h"
#include "platform/vb/ErrorText.h"
#include "platform/vb/Interaction.h"

namespace tb {

namespace {
const QString kPrompt = QStringLiteral("Please enter the text you want to find.\r\n\r\nYou can press F3 to search for "
                                       "the same text until you find the desired item");
} // namespace

bool FindNextInGrid(grid::FlexGrid *grid, const QString &findText)
{
    const QString sought = findText.toUpper();
    int found = -1;
    {
        Hourglass busy;
        // Starts below the current row, so after a match in row 4 the next search begins at row 5
        // instead of finding row 4 again.
        for (int r = grid->Row() + 1; r < grid->Rows() && found < 0; ++r) {
            if (r < grid->FixedRows() || grid->RowHidden(r)) continue;
            for (int c = 0; c < grid->Cols(); ++c)
                if (grid->TextMatrix(r, c).toUpper().contains(sought)) {
                    found = r;
                    break;
                }
        }
    }
    if (found < 0) {
        vb::MsgBox(QStringLiteral("The text \"") + findText + QStringLiteral("\" was not found."), vb::vbInformation,
                   QStringLiteral("Not Found"));
    } else {
        grid->SetRow(found);
        IgnoreErrors([&] { grid->ShowCell(found, 0); });
    }
    IgnoreErrors([&] { grid->SetFocus(); });
    return found >= 0;
}

void GridFindKey(grid::FlexGrid *grid, QString &findText, int &KeyCode, int Shift)
{
    const bool find = KeyCode == forms::vbKeyF && Shift == grid::vbCtrlMask;
    const bool next = !find && KeyCode == forms::vbKeyF3 && Shift == 0;
    if (!find && !next) return;
    // Cleared before the checks below, so the key counts as used even when the grid has no data
    // rows or the prompt is cancelled.
    KeyCode = 0;
    if (grid->Rows() <= grid->FixedRows()) return;
    if (find) {
        bool cancelled = false;
        const QString answer = vb::InputBox(kPrompt, QStringLiteral("Find"), findText, &cancelled).trimmed();
        if (cancelled || answer.isEmpty()) return;
        findText = answer;
        grid->SetRow(0);
    }
    FindNextInGrid(grid, findText);
}

} // namespace tb
