/*
 * Stocks the shop from a table of products, opens the suggestion window on it and works its grid
 * and the confirmation dialog with keys and clicks. A test calls Stock first and OpenAuto next,
 * which sets the shared `ao`; the methods that read rows or press Order Now use that pointer and
 * need it set. Rows are looked up by product ID, so a test need not know where the window put a
 * product.
 */
#include "AutoOrderFixture.h"

#include "platform/dao/Recordset.h"
#include "platform/forms/Controls.h"
#include "platform/grid/FlexGrid.h"
#include "platform/vb/VbStrings.h"
#include <QLineEdit>

namespace tb::test {

void AutoOrderTest::SetUp()
{
    ReceiveTest::SetUp();
    // The base fixture's own products are removed, so a test's grid lists just what it stocks.
    database.Db().Execute("DELETE FROM Ze18Product");
}

void AutoOrderTest::Stock(const std::vector<Item> &items)
{
    dao::Database &db = database.Db();
    db.Execute("DELETE FROM Ze18Product");
    for (const Item &i : items)
        db.Execute("INSERT INTO Ze18Product (ProductID, ProductName, VendorID, ReorderUnit, ReorderQty, Status, OnHandQty, "
                   "MinimumQty, Cost, ListCost) VALUES (?, ?, ?, 'BOX', ?, ?, ?, ?, ?, ?)",
                   {QString(i.id), QString(i.name), i.vendor, i.size, i.status, i.onHand, i.minimum,
                    vb::Currency::FromDouble(i.cost), vb::Currency::FromDouble(i.cost * 2)});
}

frmPOAutoOrder *AutoOrderTest::OpenAuto()
{
    ao = forms::Forms::Get<frmPOAutoOrder>();
    ao->Show();
    ProcessEvents();
    return ao;
}

int AutoOrderTest::RowOf(const QString &productID) const
{
    const int row = ao->grdData->FindRow(productID, 1, ACol::colProductID, true);
    EXPECT_GE(row, 1) << productID.toStdString();
    // A product that is not listed fails the test here, and the caller gets the caption row
    // instead of -1, so that its next cell read still has a valid row.
    return row < 1 ? 0 : row;
}

uint32_t AutoOrderTest::BackColor(const QString &productID, int col) const
{
    return ColourOf(ao->grdData->Cell(grid::flexcpBackColor, RowOf(productID), col));
}

QStringList AutoOrderTest::Visible() const
{
    QStringList out;
    for (int r = 1; r < ao->grdData->Rows(); ++r)
        if (!ao->grdData->RowHidden(r)) out << ao->grdData->TextMatrix(r, ACol::colProductID);
    return out;
}

void AutoOrderTest::TypeInCell(grid::FlexGrid *g, int row, int col, const QString &text)
{
    g->SetFocus();
    g->Select(row, col);
    g->EditCell();
    // The edit box exists once the cell is being edited. If the grid refuses the edit, the
    // assertion ends this method, but not the test that called it.
    auto *editor = qobject_cast<QLineEdit *>(g->EditorWidget());
    ASSERT_NE(editor, nullptr);
    // The old text is removed first; otherwise the new text could be added to it.
    editor->selectAll();
    editor->del();
    TypeText(editor, text);
    PressKey(editor, Qt::Key_Return);
    ProcessEvents();
}

void AutoOrderTest::OrderNow(std::function<void(frmPOAutoOrder2 *)> create, std::function<void(frmPOAutoOrder2 *)> print)
{
    // Both showings are announced before the click, because the dialog is modal and runs inside
    // it. They share one form name, so their order tells them apart: create first, then print.
    modals.Expect("frmPOAutoOrder2", [create](forms::Form *f) { create(static_cast<frmPOAutoOrder2 *>(f)); });
    if (print)
        modals.Expect("frmPOAutoOrder2", [print](forms::Form *f) { print(static_cast<frmPOAutoOrder2 *>(f)); });
    ao->cmdSave->ClickByUser();
    ProcessEvents();
}

void AutoOrderTest::NameAndConfirm(frmPOAutoOrder2 *d, const QStringList &poids)
{
    // Row 0 holds the captions, so the first PO ID goes into row 1.
    for (int i = 0; i < poids.size(); ++i) TypeInCell(d->grdData, i + 1, DCol::colPOID, poids[i]);
    d->cmdSave->ClickByUser();
}

QStringList AutoOrderTest::DialogColumn(frmPOAutoOrder2 *d, int col)
{
    QStringList out;
    for (int r = 1; r < d->grdData->Rows(); ++r) out << d->grdData->TextMatrix(r, col);
    return out;
}

QStringList AutoOrderTest::AllLines()
{
    QStringList out;
    dao::Recordset rs = database.Db().OpenRecordset(
        "SELECT POID, ProductID, QtyOrdered, QtyBackOrder FROM Ze18PODetail ORDER BY PODetailID");
    for (; !rs.EOF(); rs.MoveNext())
        out << rs.Value("POID").ToString() + " " + rs.Value("ProductID").ToString() + " " +
                   vb::CStr(rs.Value("QtyOrdered")) + "/" + vb::CStr(rs.Value("QtyBackOrder"));
    return out;
}

} // namespace tb::test
