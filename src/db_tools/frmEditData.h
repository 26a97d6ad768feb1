#pragma once
// The table data editor: every row of one table, or of a typed query, in a grid bound to a data
// control on the browser's database; rows are added and edited through the row dialog, deleted
// through the bound grid, searched with Ctrl+F and F3, copied and pasted through the clipboard.
#include "platform/forms/Form.h"

namespace tb {
namespace grid {
class BoundDataSource;
class FlexGrid;
} // namespace grid
namespace toolbar { class SmartBar; }

class frmAddData;

class frmEditData : public forms::Form {
    Q_OBJECT
public:
    frmEditData();

    void InitFormTable(const QString &tableName);
    void InitFormSQL(const QString &sql);
    void RefreshGrid();

    void AddRecord();
    void EditRecord();
    void DeleteRecord();
    // Ctrl+F asks for a text and searches from the first record; F3 searches on below the
    // highlighted one with the same text.
    void FindFirst();
    void FindNext();

    grid::BoundDataSource *DB1 = nullptr;
    grid::FlexGrid *grdDB1 = nullptr;
    toolbar::SmartBar *SmartToolbar = nullptr;

    void SmartToolbar_ToolClick(const QString &key);

protected:
    void CreateControls() override;
    void Form_Load() override;
    void Form_Resize() override;
    void Form_Unload(int &Cancel) override;
    void Form_KeyDown(int &KeyCode, int Shift) override;

private:
    enum class RowMode { Add, Edit };
    void SaveRow(RowMode mode);
    void FillDialog(frmAddData *dialog, RowMode mode, int row);
    bool StoreRow(frmAddData *dialog, RowMode mode, int row);
    void Search(int fromRow);

    QString lastFind_;
    int refusedRow_ = -1;   // the dialog row whose number was refused, while the dialog comes back
};

} // namespace tb
