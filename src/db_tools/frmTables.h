#pragma once
// The table browser: the tables of the program database with their properties; opens the table
// data editor on a table and the SQL console with a query over it. No menu opens it.
#include "platform/forms/Form.h"

namespace tb {
namespace dao { struct TableDef; }
namespace grid { class FlexGrid; }

class frmTables : public forms::Form {
    Q_OBJECT
public:
    frmTables();

    void EditData();
    void RefreshGrid(const QString &nameToSelect);
    void AddRow(const dao::TableDef &table, bool select);
    void RefreshRow(const dao::TableDef &table, int row, bool select);
    void RunSQL();

    forms::Label *Label1 = nullptr;
    grid::FlexGrid *grdData = nullptr;
    forms::CommandButton *cmdEditData = nullptr, *cmdSQL = nullptr, *cmdAdd = nullptr, *cmdDuplicate = nullptr,
                         *cmdDelete = nullptr, *cmdEditStructure = nullptr, *cmdClose = nullptr;

protected:
    void CreateControls() override;
    void Form_Load() override;
    void Form_Unload(int &Cancel) override;

private:
    QString HighlightedTable() const;
    int RowOfName(const QString &name) const;
    void SelectRow(int row);

    bool refreshing_ = false;
};

} // namespace tb
