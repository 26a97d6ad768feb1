/*
 * Writes purchase orders straight into the tables, opens the receiving window on them and reads
 * results back from both the grid and the database. A test stores an order first, then calls
 * Receive, which sets rc for the grid readers. Comparing those with StoredLines tells what was
 * saved from what is only on screen.
 */
#include "ReceiveFixture.h"

#include "platform/dao/Recordset.h"
#include "platform/vb/VbStrings.h"
#include <QMouseEvent>
#include <QTest>
#include <sqlite3.h>

namespace tb::test {

// Detail IDs count up from firstDetail: after three lines stored from 1, a second order needs 4 or
// more to avoid repeating one. ProductCost is unit cost times unit size, so 1.5 at size 2 stores
// 3, whatever the quantity ordered.
void ReceiveTest::StoreOrder(const QString &poid, int status, const std::vector<Line> &lines, int firstDetail)
{
    dao::Database &db = database.Db();
    db.Execute("INSERT INTO Ze18POHeader (POID, VendorID, PODate, TechID, Status, DateUpdated) VALUES "
               "(?, 'ACME', '2024-03-05 10:00:00', 'T1', ?, '2024-03-05 10:00:00')",
               {poid, status});
    int id = firstDetail;
    for (const Line &l : lines)
        db.Execute("INSERT INTO Ze18PODetail (PODetailID, POID, ProductID, ProductName, ProductReorderUnit, "
                   "ProductReorderQty, QtyOrdered, QtyReceived, QtyBackOrder, ProductUnitCost, ProductUnitList, "
                   "ProductCost) VALUES (?, ?, ?, 'Stored name', 'BOX', ?, ?, ?, ?, ?, 2, ?)",
                   {id++, poid, QString(l.product), l.size, l.ordered, l.received, l.back,
                    vb::Currency::FromDouble(l.unitCost), vb::Currency::FromDouble(l.unitCost * l.size)});
}

frmPOReceive *ReceiveTest::Receive(const QString &poid)
{
    rc = forms::Forms::Get<frmPOReceive>();
    rc->InitForm(poid);
    rc->Show();
    ProcessEvents();
    return rc;
}

QString ReceiveTest::Quantities(int row) const
{
    return rc->grdData->TextMatrix(row, frmPOReceive::colQtyReceived) + "/" +
           rc->grdData->TextMatrix(row, frmPOReceive::colQtyBackordered);
}

QStringList ReceiveTest::ReceiveColumn(int col) const
{
    QStringList out;
    for (int r = 1; r < rc->grdData->Rows(); ++r) out << rc->grdData->TextMatrix(r, col);
    return out;
}

void ReceiveTest::OtherWorkstation(const char *sql)
{
    // A failed open returns from this helper only, and the calling test goes on. The statement is
    // checked with EXPECT so that the connection is still closed after an error.
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(database.Path().toUtf8().constData(), &other), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(other, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(other);
    sqlite3_close(other);
}

QStringList ReceiveTest::StoredLines(const QString &poid)
{
    // Detail ID order is the order given to StoreOrder, which can differ from the order of the
    // grid's rows.
    dao::Recordset rs = database.Db().OpenRecordset(
        "SELECT ProductID, QtyReceived, QtyBackOrder FROM Ze18PODetail WHERE POID = ? ORDER BY PODetailID", {poid});
    QStringList out;
    for (; !rs.EOF(); rs.MoveNext())
        out << vb::NzText(rs.Fields(0).Value()) + " " + vb::NzText(rs.Fields(1).Value()) + "/" +
                   vb::NzText(rs.Fields(2).Value());
    return out;
}

QStringList ReceiveTest::Receipts()
{
    // Adjustments of other types are left out, so a test sees receipts alone.
    dao::Recordset rs = database.Db().OpenRecordset(
        "SELECT ProductID, AdjQty, POID, VendorID, TechID FROM Ze18Adjustment WHERE AdjType = 6 ORDER BY rowid");
    QStringList out;
    for (; !rs.EOF(); rs.MoveNext()) {
        QStringList cells;
        for (int i = 0; i < rs.FieldCount(); ++i) cells << vb::NzText(rs.Fields(i).Value());
        out << cells.join(' ');
    }
    return out;
}

void ReceiveTest::ClickCell(grid::FlexGrid *g, int row, int col, bool twice)
{
    ClickGridCell(g, row, col, twice);
}

} // namespace tb::test
