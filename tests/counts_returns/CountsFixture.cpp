/*
 * Puts the counts and returns windows into a small seeded shop and turns what they do into strings
 * a test can compare. SetUp installs the fake clock, the sound observer, the recording printer and
 * the current technician, which outlive a single test object, and TearDown takes them out again.
 * Between the two, a test must set `window` before it scans, selects or reads lines. Printed
 * documents, grid rows and ledger entries come back as text, while stock is read straight from the
 * database.
 */
#include "CountsFixture.h"

#include "core/ModMain.h"
#include "core/ModSettings.h"
#include "core/zModCmdLine.h"
#include "counts_returns/CountsReturnsWindows.h"
#include "dialogs/DialogWindows.h"
#include "platform/dao/Recordset.h"
#include "platform/forms/Controls.h"
#include "platform/system/Sound.h"
#include "platform/vb/NumberText.h"
#include "support/ShopTechnician.h"

namespace tb::test {

// Reads the grid of the open window at the moment of printing, so a call is kept as, say,
// "PrintPhysical(1, 0): P1 x 3, P2 x 1". With no such window or grid the list after the colon is
// empty, and the call still counts as printed.
bool RecordingDocuments::Record(const QString &routine, const QString &window, uint8_t preview, uint8_t printDialog)
{
    QStringList lines;
    forms::Form *f = forms::Forms::Find(window);
    auto *g = f ? f->findChild<grid::FlexGrid *>(QStringLiteral("grdData")) : nullptr;
    // Row 0 holds the headings, so lines start at 1.
    for (int r = 1; g && r < g->Rows(); ++r) lines << g->TextMatrix(r, 0) + QStringLiteral(" x ") + g->TextMatrix(r, 1);
    calls << routine + QStringLiteral("(") + QString::number(preview) + QStringLiteral(", ") +
                 QString::number(printDialog) + QStringLiteral("): ") + lines.join(QStringLiteral(", "));
    return true;
}
bool RecordingDocuments::PrintPhysical(uint8_t p, uint8_t d) { return Record("PrintPhysical", "frmPhysical", p, d); }
bool RecordingDocuments::PrintReturnToVendor(uint8_t p, uint8_t d)
{
    return Record("PrintReturnToVendor", "frmReturnToVendor", p, d);
}
bool RecordingDocuments::PrintReturnToInventory(uint8_t p, uint8_t d)
{
    return Record("PrintReturnToInventory", "frmReturnToInventory", p, d);
}

void CountsTest::SetUp()
{
    log = std::make_unique<TestLog>(database.Folder().File(QStringLiteral("tallybay.log")));
    sys::SetClock(&clock);
    // The path's ending is compared without case, so other sounds leave the count alone. The
    // observer captures this fixture and must be removed before it goes.
    sys::SetPlayObserver([this](const QString &path) {
        if (path.endsWith(QLatin1String("BadScan.WAV"), Qt::CaseInsensitive)) ++alerts_;
    });
    RegisterCountsReturnsWindows();
    RegisterDialogWindows();
    InstallDocumentPrinter(&documents);
    dao::Database &db = database.Db();
    // P6 has the barcode 'P5', which is also another product's ID, so one code can match two
    // products. P4 has no vendor, P1 no reorder quantity, and P9 alone has status 99.
    db.Execute(QStringLiteral(
        "INSERT INTO Ze18Product (ProductID, ProductName, Barcode, Barcode2, Status, OnHandQty, Cost, ListCost, "
        "VendorID, ReorderUnit, ReorderQty) VALUES "
        "('P1', 'Primer', '111', '111B', 0, 15, 2.5, 4, 'ACME', 'EA', NULL), "
        "('P2', 'Filler', '222', NULL, 0, 5, 10, 19.99, 'ACME', 'EA', 1), "
        "('P3', 'Tape', '333', NULL, 0, 40, 1, 2, 'ACME', 'BX', 12), "
        "('P4', 'Disc', '444', NULL, 0, 40, 1, 2, NULL, NULL, NULL), "
        "('P5', 'Cloth', '555', NULL, 0, 1, 1, 2, 'PRIMARY', 'EA', 1), "
        "('P6', 'Wax', 'P5', NULL, 0, 1, 1, 2, 'GONE', 'EA', 1), "
        "('P9', 'Old hardener', '999X', NULL, 99, 1, 1, 2, 'ACME', 'EA', 1)"));
    // P6's vendor 'GONE' is deliberately absent here.
    db.Execute(QStringLiteral("INSERT INTO Ze18Vendor (VendorID, VendorName, City) VALUES ('ACME', 'Acme Paint', 'Salem'), "
                              "('PRIMARY', 'Primary Supply', 'Tigard')"));
    test::OnlyTechnicianTom(db);
    strCurrentTechID = QStringLiteral("T1");
}

void CountsTest::TearDown()
{
    // Runs first, while the printer, clock and log are still in place for whatever closes here.
    FormsTest::TearDown();
    window = nullptr;
    InstallDocumentPrinter(nullptr);
    sys::SetPlayObserver({});
    sys::SetClock(nullptr);
    strCurrentTechID.clear();
    log.reset();
}

void CountsTest::ScanCode(const QString &code)
{
    Scan(window->txtBarcode, code);
    ProcessEvents();
}

// Takes its columns from the window's settings, where the recorded printouts use columns 0 and 1.
QStringList CountsTest::Lines() const
{
    QStringList out;
    const grid::FlexGrid *g = window->grdData;
    for (int r = 1; r < g->Rows(); ++r) out << g->TextMatrix(r, window->Settings().keyCol) + QStringLiteral(" x ") +
                                                   g->TextMatrix(r, window->Settings().qtyCol);
    return out;
}

QStringList CountsTest::Cells() const
{
    QStringList out;
    const grid::FlexGrid *g = window->grdData;
    for (int r = 1; r < g->Rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < g->Cols(); ++c) cells << g->TextMatrix(r, c);
        out << cells.join(QLatin1Char('\t'));
    }
    return out;
}

// One string per entry, ordered by AdjDate alone, such as "2 15->12 -3 ACME T1 [torn]".
QStringList CountsTest::Ledger(const QString &productID)
{
    QStringList out;
    dao::Recordset rs = database.Db().OpenRecordset(
        QStringLiteral("SELECT AdjType, OldQty, NewQty, AdjQty, VendorID, TechID, Comment FROM Ze18Adjustment WHERE "
                       "ProductID = ? ORDER BY AdjDate"),
        {productID});
    // At every digit the column keeps.
    auto n = [&](const char *f) { return vb::TypedNumberText(rs.Value(QString::fromLatin1(f))); };
    // Null becomes empty text but its separator stays, so an entry without a vendor shows two
    // spaces before the technician.
    auto t = [&](const char *f) {
        const vb::Variant v = rs.Value(QString::fromLatin1(f));
        return v.IsNull() ? QString() : v.ToString();
    };
    for (; !rs.EOF(); rs.MoveNext())
        out << n("AdjType") + QLatin1Char(' ') + n("OldQty") + QStringLiteral("->") + n("NewQty") + QLatin1Char(' ') +
                   n("AdjQty") + QLatin1Char(' ') + t("VendorID") + QLatin1Char(' ') + t("TechID") + QLatin1Char(' ') +
                   QLatin1Char('[') + t("Comment") + QLatin1Char(']');
    return out;
}

double CountsTest::OnHand(const QString &productID)
{
    dao::Recordset rs = database.Db().OpenRecordset(QStringLiteral("SELECT OnHandQty FROM Ze18Product WHERE ProductID = ?"),
                                                    {productID});
    // -1 means no such product.
    return rs.EOF() ? -1 : rs.Value(QStringLiteral("OnHandQty")).ToDouble();
}

void CountsTest::SelectLine(int row)
{
    window->grdData->SetRow(row);
    window->grdData->Select(row, 0, row, window->grdData->Cols() - 1);
}

} // namespace tb::test
