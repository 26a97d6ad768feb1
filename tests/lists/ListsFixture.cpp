/*
 * Gives the list-window tests four emptied reference tables, a recorded log and ways to drive a
 * list through its grid. OpenList yields the window that Pick and Column then work on. Grid row 0
 * holds the headings, so both start at row 1.
 */
#include "ListsFixture.h"

#include "core/ModMain.h"
#include "core/ModSettings.h"
#include "core/zModLog.h"
#include "lists/ReferenceLists.h"
#include "platform/dao/Recordset.h"
#include "platform/grid/FlexGrid.h"

namespace tb::test {

void ListsTest::SetUp()
{
    log = std::make_unique<TestLog>(database.Folder().File(QStringLiteral("tallybay.log")));
    RegisterListWindows();
    dao::Database &db = database.Db();
    db.Execute("DELETE FROM Ze18Technician");
    db.Execute("DELETE FROM Ze18UseLocation");
    db.Execute("DELETE FROM Ze18Vendor");
    db.Execute("DELETE FROM Ze18Class");
}

void ListsTest::TearDown()
{
    FormsTest::TearDown();
    log.reset();
}

ListWindow *ListsTest::OpenList(const QString &name)
{
    // ASSERT_NE needs a void function, so a failed lookup is reported by EXPECT_NE and the caller
    // gets nullptr to check.
    auto *list = dynamic_cast<ListWindow *>(forms::Forms::ByName(name));
    EXPECT_NE(list, nullptr) << name.toStdString();
    if (!list) return nullptr;
    list->Show();
    ProcessEvents();
    return list;
}

QStringList ListsTest::Column(ListWindow *list, int col) const
{
    QStringList out;
    for (int r = 1; r < list->grdData->Rows(); ++r) out << list->grdData->TextMatrix(r, col);
    return out;
}

void ListsTest::Pick(ListWindow *list, const QString &id)
{
    const int row = list->grdData->FindRow(id, 1, 0);
    // This ASSERT leaves Pick only; the calling test runs on.
    ASSERT_GE(row, 1) << id.toStdString();
    list->grdData->SetRow(row);
}

RecordWindow *ListsTest::Record(const QString &name) const
{
    return dynamic_cast<RecordWindow *>(forms::Forms::Find(name));
}

vb::Variant ListsTest::Value(const QString &sql, const dao::Params &params)
{
    dao::Recordset rs = database.Db().OpenRecordset(sql, params);
    // No row gives an empty Variant, distinct from a NULL field.
    return rs.EOF() ? vb::Variant() : rs.Fields(0).Value();
}

} // namespace tb::test
