/*
 * Builds the small shop that the product window tests work on, drives the windows as a user would
 * and reads back what they stored. SetUp fills the database and sets the current technician before
 * a test, and TearDown resets the globals after it. OpenList keeps its window in list, which
 * Column and ClickCell then use, so it has to run before them. Field and Ledger go to the database
 * instead of the window, so a test can compare what is shown with what is saved.
 */
#include "ProductsFixture.h"

#include "core/ModDB.h"
#include "core/ModMain.h"
#include "core/ModSettings.h"
#include "core/zModCmdLine.h"
#include "dialogs/DialogWindows.h"
#include "platform/forms/Controls.h"
#include "products/ProductWindows.h"
#include "support/ShopTechnician.h"
#include <QMouseEvent>
#include <QTest>

namespace tb::test {

void ProductsTest::SetUp()
{
    log = std::make_unique<TestLog>(database.Folder().File(QStringLiteral("tallybay.log")));
    RegisterProductWindows();
    RegisterDialogWindows();
    dao::Database &db = database.Db();
    // Changing a row here shifts the ID lists and counts the tests expect. Status 99 makes 4, 8
    // and 11 inactive, product 1 alone lies below its minimum, and product 2 lies exactly on it.
    const struct {
        const char *id, *name, *barcode, *vendor;
        int status;
        float onHand, minimum;
        bool billable, included;
        int classID;
    } products[] = {
        {"1", "Primer gray", "B1", "ACME", 0, 3, 5, true, true, 1},
        {"2", "Clip 50%", "B2", "ACME", 0, 4, 4, false, false, 2},
        {"3", "Clip 500", "B3", "BESTCO", 0, 6, 1, true, false, 1},
        {"4", "Old hardener", "B4", "ACME", 99, 2, 0, true, true, 1},
        {"5", "P210 Sealer", "B5", "BESTCO", 0, 1, 0, true, true, 2},
        {"6", "P10 Sealer", "B6", "BESTCO", 0, 1, 0, true, true, 2},
        {"7", "Clip A 2", "B7", "ACME", 0, 8, 2, false, true, 1},
        {"8", "Tack cloth old", "B8", "ACME", 99, 0, 0, true, true, 1},
        {"9", "Masking tape", "B9", "BESTCO", 0, 12, 6, true, true, 2},
        {"10", "Sanding disc", "B10", "BESTCO", 0, 20, 10, true, true, 1},
        {"11", "Spreader old", "B11", "ACME", 99, 1, 0, true, true, 1},
        {"12", "Filler", "B12", "ACME", 0, 5, 2, true, true, 2},
    };
    for (const auto &p : products)
        db.Execute("INSERT INTO Ze18Product (ProductID, ProductName, Barcode, Barcode2, VendorID, ReorderUnit, ReorderQty, "
                   "Status, OnHandQty, MinimumQty, Billable, Included, ClassID, Cost, ListCost, ToPrint, Manufacturer) "
                   "VALUES (?, ?, ?, ?, ?, 'EA', 1, ?, ?, ?, ?, ?, ?, 2.5, 4, ?, 'Maker')",
                   {QString(p.id), QString(p.name), QString(p.barcode), QString("X") + p.barcode, QString(p.vendor),
                    p.status, p.onHand, p.minimum, p.billable, p.included, p.classID, false});
    db.Execute("INSERT INTO Ze18Vendor (VendorID, VendorName, City) VALUES ('ACME', 'Acme Supply', 'Springfield'), "
               "('BESTCO', 'Best Co', 'Shelbyville')");
    // Empties the class table first, so that the class box lists just these two and Paint comes at
    // index 0.
    db.Execute("DELETE FROM Ze18Class");
    db.Execute("INSERT INTO Ze18Class (ClassID, ClassName) VALUES (1, 'Paint'), (2, 'Tools')");
    test::OnlyTechnicianTom(db);
    strCurrentTechID = QStringLiteral("T1");
}

void ProductsTest::TearDown()
{
    FormsTest::TearDown();
    strCurrentTechID.clear();
    // These globals outlive a test, so a flag or technician left set would reach the next one.
    blnCmdShutdown = blnCmdProdAdd = blnCmdProdMaint = false;
    log.reset();
}

frmProductMaintenance *ProductsTest::OpenList()
{
    list = forms::Forms::Get<frmProductMaintenance>();
    list->Show();
    ProcessEvents();
    return list;
}

frmProductEdit *ProductsTest::OpenEditor(const QString &id, int mode, const QString &tag)
{
    auto *e = forms::Forms::Get<frmProductEdit>();
    e->CallingWindow = tag;
    e->ShowItem(id);
    if (mode) e->SetWindowMode(mode);
    e->Show();
    ProcessEvents();
    return e;
}

QStringList ProductsTest::Column(int col) const
{
    QStringList out;
    for (int r = 1; r < list->grdData->Rows(); ++r) out << list->grdData->TextMatrix(r, col);
    return out;
}

void ProductsTest::ClickCell(int row, int col, bool twice)
{
    ClickGridCell(list->grdData, row, col, twice);
}

void ProductsTest::Enter(forms::TextBox *box, const QString &text)
{
    box->SetFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    if (!text.isEmpty()) QTest::keyClicks(box, text);
    // Tab moves the focus away, which is what makes a box look up or clean its text; SetText alone
    // skips that step.
    QTest::keyClick(box, Qt::Key_Tab);
    ProcessEvents();
}

vb::Variant ProductsTest::Field(const QString &id, const QString &field)
{
    // The ID is passed as a parameter, but the field name becomes part of the SQL text and has to
    // be a column of Ze18Product.
    dao::Recordset rs = database.Db().OpenRecordset("SELECT " + field + " FROM Ze18Product WHERE ProductID = ?", {id});
    return rs.EOF() ? vb::Variant() : rs(field).Value();
}

QStringList ProductsTest::Ledger(const QString &id)
{
    QStringList out;
    // Leaves out the rows of type 7. Among rows with the same AdjDate, rowid settles the order.
    dao::Recordset rs = database.Db().OpenRecordset(
        "SELECT AdjType, Cost, ListPrice, OldQty, NewQty, AdjQty, TechID FROM Ze18Adjustment WHERE ProductID = ? "
        "AND AdjType <> 7 ORDER BY AdjDate, rowid",
        {id});
    for (; !rs.EOF(); rs.MoveNext()) {
        QStringList cells;
        for (int i = 0; i < rs.FieldCount(); ++i) cells << vb::NzText(rs.Fields(i).Value());
        out << cells.join(' ');
    }
    return out;
}

} // namespace tb::test
