#pragma once
// A shop of twelve products (three inactive), two vendors, two classes and a technician, the
// forms fixture around it, and the steps a user takes in the product windows.
#include "platform/forms/Form.h"
#include "platform/grid/FlexGrid.h"
#include "products/frmProductEdit.h"
#include "products/frmProductMaintenance.h"
#include "support/FormTestHelpers.h"
#include "support/TestDatabase.h"
#include <QStringList>
#include <memory>

namespace tb::test {

class ProductsTest : public FormsTest {
protected:
    void SetUp() override;
    void TearDown() override;

    frmProductMaintenance *OpenList();
    // The editor as an opener shows it: loaded, ShowItem, the mode (0 keeps ShowItem's), shown.
    frmProductEdit *OpenEditor(const QString &id, int mode = 0, const QString &tag = QString());
    // The data rows of the list's grid, one column.
    QStringList Column(int col) const;
    // A click on a cell of the list's grid, as the mouse does it.
    void ClickCell(int row, int col, bool twice = false);
    // Types into a box as a user does (focus, select all, keys) and leaves it with Tab.
    static void Enter(forms::TextBox *box, const QString &text);
    // One field of a product row, Empty when there is none.
    vb::Variant Field(const QString &id, const QString &field);
    // The ledger rows of a product, oldest first: "type cost list old new adj tech".
    QStringList Ledger(const QString &id);

    TestDatabase database;
    std::unique_ptr<LogRecorder> log;
    frmProductMaintenance *list = nullptr;
};

} // namespace tb::test
