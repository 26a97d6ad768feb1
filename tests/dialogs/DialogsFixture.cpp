/*
 * Fills a test database with a small, fixed set of linked shop records and then registers the
 * dialog windows, so a test can open a picker and compare its rows with known data. The records
 * refer to each other by plain ID values, so changing an ID here means changing it in the later
 * inserts too.
 */
#include "DialogsFixture.h"

#include "dialogs/DialogWindows.h"
#include "support/ShopTechnician.h"

namespace tb::test {

void DialogsTest::SetUp()
{
    dao::Database &db = database.Db();
    // The rows are deliberately out of ID order, so insertion order can't pass for a sort. As text
    // "10" comes before "9"; as numbers it comes after.
    const char *const products[][6] = {
        // ProductID, ProductName, Barcode, VendorID, Status, Manufacturer
        {"10", "Masking tape", "B10", "BESTCO", "0", "Tapes Inc"},
        {"9", "Tack cloth", "B9", "BESTCO", "0", "Cloth Works"},
        {"P-100", "Primer surfacer", "B100", "BESTCO", "0", "Paint Labs"},
        {"P-001", "Acme body filler", "B001", "ACME", "0", "Filler Co"},
        {"P-050", "Sanding disc", "B050", "BESTCO", "0", "Abrasives Ltd"},
        {"P-002", "Spreader", "B002", "ACME", "0", "Tools Co"},
        {"P-099", "Epoxy primer", "B099", "BESTCO", "0", "Paint Labs"},
        {"P-200", "Old hardener", "B200", "ACME", "99", "Paint Labs"},
    };
    // Status is kept as text in the table and bound as a number.
    for (const auto &p : products)
        db.Execute("INSERT INTO Ze18Product (ProductID, ProductName, Barcode, VendorID, ReorderUnit, OnHandQty, Status, "
                   "Manufacturer) VALUES (?, ?, ?, ?, 'EA', 4, ?, ?)",
                   {QString(p[0]), QString(p[1]), QString(p[2]), QString(p[3]), QString(p[4]).toInt(), QString(p[5])});
    db.Execute("INSERT INTO Ze18Vendor (VendorID, VendorName, City) VALUES ('ACME', 'Acme Supply', 'Springfield'), "
               "('BESTCO', 'Best Co', 'Shelbyville')");
    test::OnlyTechnicianTom(db);
    db.Execute("INSERT INTO Ze18Technician (TechID, TechName) VALUES ('T2', 'Ann')");
    db.Execute("INSERT INTO Ze18ROHeader (ROID, BillID, RODate, Status) VALUES ('R100', 3, '2024-03-05 00:00:00', 0), "
               "('R200', 1, '2024-03-06 00:00:00', 0), ('R300', 1, '2024-03-07 00:00:00', 1), "
               "('R400', 2, '2024-03-08 00:00:00', 99)");
    // BillID repeats the header's value. R100 has three lines, two of them T1's, while R200 and
    // R300 have none.
    db.Execute("INSERT INTO Ze18RODetail (RODetailID, ROID, BillID, LineNumber, TechID) VALUES (1, 'R100', 3, 1, 'T1'), "
               "(2, 'R100', 3, 2, 'T2'), (3, 'R100', 3, 3, 'T1'), (4, 'R400', 2, 1, 'T2')");
    db.Execute("INSERT INTO Ze18POHeader (POID, PODate, Status, TechID) VALUES ('PO1', '2024-03-01 00:00:00', 10, 'T1'), "
               "('PO2', '2024-03-02 00:00:00', 99, 'T2'), ('PO3', '2024-03-03 00:00:00', 0, 'T1')");
    // Other window libraries reach the pickers by name, as in the program.
    RegisterDialogWindows();
}

void DialogsTest::TearDown() { FormsTest::TearDown(); }

QStringList DialogsTest::Column(const grid::FlexGrid *g, int col)
{
    // With one fixed row and three rows in all, this reads rows 1 and 2; with only fixed rows the
    // list is empty.
    QStringList out;
    for (int r = g->FixedRows(); r < g->Rows(); ++r) out << g->TextMatrix(r, col);
    return out;
}

} // namespace tb::test
