#pragma once
// The row dialog of the table data editor: one line per column, the field name and its value.
// Loaded afresh for every add or edit; DidAdd tells the caller whether the user saved.
#include "platform/forms/Form.h"

namespace tb {
namespace grid { class FlexGrid; }
namespace toolbar { class SmartBar; }

class frmAddData : public forms::Form {
    Q_OBJECT
public:
    frmAddData();

    grid::FlexGrid *grdRow = nullptr;
    toolbar::SmartBar *SmartToolbar = nullptr;
    bool DidAdd = false;

    void SmartToolbar_ToolClick(const QString &key);

protected:
    void CreateControls() override;
    void Form_Load() override;
    void Form_Resize() override;
    void Form_Unload(int &Cancel) override;
};

// The editor grid's clipboard keys, shared by the editor and its row dialog: Ctrl+C, Ctrl+X and
// Ctrl+Insert copy the selected cells, Ctrl+V and Shift+Insert paste. True when the key was one.
bool HandleClipboardKey(grid::FlexGrid *grid, int keyCode, int shift);
// The grid's size rule: the window's inner width less twice the grid's left margin, the inner
// height less the grid's top; a window too small for that (minimised) leaves the grid as it is.
void FitGridToWindow(forms::Form *window, grid::FlexGrid *grid);

} // namespace tb
