/*
 * Builds the shop the repair-order editor tests work in and drives the editor through its own
 * controls. SetUp installs process-wide hooks and fills the test database; TearDown takes the
 * hooks out again. Open and OpenA100 leave the window in `editor`, which ScanCode, GridLines and
 * ClickRow use, so a test must open the window or set that pointer first. GridLines and
 * StoredLines write a line in the same form, so what is shown can be compared directly with what
 * is stored.
 */
#include "ROEditFixture.h"

#include "core/ModDB.h"
#include "core/ModMain.h"
#include "core/zModCmdLine.h"
#include "core/ModSettings.h"
#include "dialogs/DialogWindows.h"
#include "platform/dao/Recordset.h"
#include "platform/system/Sound.h"
#include "platform/vb/VbStrings.h"
#include "repair_orders/RepairOrderWindows.h"
#include "support/ShopTechnician.h"
#include <QMouseEvent>
#include <QTest>

namespace tb::test {

void ROEditTest::SetUp()
{
    log = std::make_unique<TestLog>(database.Folder().File(QStringLiteral("tallybay.log")));
    sys::SetClock(&clock);
    // Counts only the bad-scan sound, matched by file name in any case; other sounds leave the
    // count alone.
    sys::SetPlayObserver([this](const QString &path) {
        if (path.endsWith(QLatin1String("BadScan.WAV"), Qt::CaseInsensitive)) ++alerts_;
    });
    RegisterRepairOrderWindows();
    RegisterDialogWindows();
    dao::Database &db = database.Db();
    // The IDs 9 and 10 tell numeric order, where 9 comes first, from text order, where 10 does. P3
    // has a barcode of digits alone.
    const struct {
        const char *id, *name, *barcode;
        int status;
        float onHand;
        double cost, list;
    } products[] = {
        {"P1", "Primer gray", "BC-P1", 0, 2, 2.5, 4},
        {"P2", "Clear coat", "BC-P2", 0, 10, 10, 19.99},
        {"P3", "Tack cloth", "7777", 0, 5, 0.5, 1.25},
        {"OLD1", "Old hardener", "IN1", 99, 1, 3, 6},
        {"10", "Sanding disc", "S10", 0, 20, 0.2, 0.5},
        {"9", "Masking tape", "S9", 0, 12, 1, 2},
        {"12E5", "Filler", "S12", 0, 3, 4, 8},
        {"3D1", "Spreader", "S3", 0, 4, 1, 3},
    };
    for (const auto &p : products)
        db.Execute(QStringLiteral("INSERT INTO Ze18Product (ProductID, ProductName, Barcode, Barcode2, Status, OnHandQty, "
                                  "Billable, Cost, ListCost) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {QString::fromLatin1(p.id), QString::fromLatin1(p.name), QString::fromLatin1(p.barcode),
                    QStringLiteral("X-") + QString::fromLatin1(p.id), p.status, p.onHand, true, p.cost, p.list});
    db.Execute(QStringLiteral("INSERT INTO Ze18UseLocation (UseLocationID, UseLocationName) VALUES ('B1', 'Bay 1'), "
                              "('B2', 'Bay 2')"));
    test::OnlyTechnicianTom(db);
    strCurrentTechID = QStringLiteral("T1");
}

void ROEditTest::TearDown()
{
    FormsTest::TearDown();
    editor = nullptr;
    // Both hooks point into this fixture, the observer through its captured this and the clock
    // through a member's address, so they must go before the fixture is destroyed.
    sys::SetPlayObserver({});
    sys::SetClock(nullptr);
    strCurrentTechID.clear();
    blnCmdShutdown = false;
    log.reset();
}

frmROEdit *ROEditTest::Open(const QString &id, int32_t bill, bool keepOpen)
{
    editor = forms::Forms::Get<frmROEdit>();
    editor->KeepWindowOpen = keepOpen;
    editor->ShowItem(id, bill);
    editor->Show();
    ProcessEvents();
    return editor;
}

frmROEdit *ROEditTest::OpenA100(bool keepOpen)
{
    Open(QString(), 0, keepOpen);
    editor->txtItemID->SetFocus();
    // Typed and ended with Enter, so the ID passes through the box's own normalising and checks as
    // a user's does.
    TypeText(editor->txtItemID, QStringLiteral("A100"));
    PressKey(editor->txtItemID, Qt::Key_Return);
    ProcessEvents();
    return editor;
}

void ROEditTest::ScanCode(const QString &code)
{
    Scan(editor->txtBarcode, code);
    ProcessEvents();
}

QStringList ROEditTest::GridLines() const
{
    QStringList out;
    const grid::FlexGrid *g = editor->grdData;
    // Row 0 holds the headings. A line without a location reads "P1@ x 2", one at B1 "P1@B1 x 2".
    for (int r = 1; r < g->Rows(); ++r)
        out << g->TextMatrix(r, ROEditorBase::colProductID) + QLatin1Char('@') +
                   g->TextMatrix(r, ROEditorBase::colLocationID) + QStringLiteral(" x ") +
                   g->TextMatrix(r, ROEditorBase::colQty);
    return out;
}

QStringList ROEditTest::StoredLines(const QString &roid, int32_t bill)
{
    QStringList out;
    // The product ID breaks ties between equal sort values, and the location then puts P1@ before
    // P1@B1, so the order of insertion does not matter.
    dao::Recordset rs = database.Db().OpenRecordset(
        QStringLiteral("SELECT ProductID, UseLocationID, Qty FROM Ze18RODetail WHERE ROID = ? AND BillID = ?"
                       " ORDER BY ProductIDSortValue(ProductID), ProductID, UseLocationID"),
        {roid, bill});
    for (; !rs.EOF(); rs.MoveNext()) {
        const vb::Variant loc = rs.Value(QStringLiteral("UseLocationID"));
        // A null location reads like an empty one. Seven digits hide the error of widening a
        // single: 3.46 becomes about 3.4600000381 as a double and still prints as 3.46.
        out << rs.Value(QStringLiteral("ProductID")).ToString() + QLatin1Char('@') + (loc.IsNull() ? QString() : loc.ToString()) +
                   QStringLiteral(" x ") + QString::number(double(rs.Value(QStringLiteral("Qty")).ToSingle()), 'g', 7);
    }
    return out;
}

void ROEditTest::AddHeader(const QString &roid, int32_t bill, int32_t status, const QString &vin)
{
    database.Db().Execute(QStringLiteral("INSERT INTO Ze18ROHeader (ROID, BillID, Status, RODate, VIN, CarMake, BodyHrs, "
                                         "RefinishHrs) VALUES (?, ?, ?, ?, ?, 'Ford', '2.5', '1.5')"),
                          {roid, bill, status, QDateTime(QDate(2024, 5, 1), QTime(8, 0)), vin});
}

// The caller must pick an unused detailID. The list price is 4 whatever the product, so a P2 line
// made here does not carry the catalogue's 19.99.
void ROEditTest::AddLine(int32_t detailID, const QString &roid, int32_t bill, const QString &product, float qty,
                         const QString &location)
{
    database.Db().Execute(QStringLiteral("INSERT INTO Ze18RODetail (RODetailID, ROID, BillID, ProductID, ProductName, Qty, "
                                         "ProductList, Billable, TechID, UseLocationID) VALUES (?, ?, ?, ?, 'Name', ?, 4, -1, "
                                         "'T1', ?)"),
                          {detailID, roid, bill, product, qty, location});
}

void ROEditTest::ClickRow(int row, bool twice) { ClickCell(editor->grdData, row, ROEditorBase::colProductID, twice); }

void ROEditTest::ClickCell(grid::FlexGrid *g, int row, int col, bool twice)
{
    ClickGridCell(g, row, col, twice);
}

vb::Variant ROEditTest::OnHand(const QString &productID)
{
    return GetDBField(QStringLiteral("Ze18Product"), QStringLiteral("ProductID = ?"), QStringLiteral("OnHandQty"), {productID});
}

// Counts the whole table, not the rows of one bill.
int ROEditTest::LedgerRows() { return RowCount(QStringLiteral("Ze18Adjustment")); }

} // namespace tb::test
