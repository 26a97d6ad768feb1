#pragma once
// The table data editor opened on a table of the test database, as the table browser opens it.
#include "core/ModSettings.h"
#include "db_tools/ModTables.h"
#include "db_tools/frmEditData.h"
#include "platform/dao/Workspace.h"
#include "platform/forms/Form.h"

namespace tb::test {

inline frmEditData *OpenTableEditor(const QString &table)
{
    strTablesDBFile = strDBFile;
    dbTables = dao::OpenDatabase(strDBFile);
    frmEditData *editor = forms::Forms::Get<frmEditData>();
    editor->InitFormTable(table);
    editor->Show();
    return editor;
}

} // namespace tb::test
