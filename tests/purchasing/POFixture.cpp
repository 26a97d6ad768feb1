/*
 * Fills a test database with vendors, products and a technician, hooks in a recording printer and
 * an alert counter, and drives the purchase-order editor with simulated scans and clicks. Open
 * stores the window in po, and the header, scan and column helpers go through that pointer, so it
 * must run first. The user steps end by processing events, so a test reads the window after
 * pending work has run.
 */
#include "POFixture.h"

#include "core/ModDB.h"
#include "core/ModMain.h"
#include "core/ModSettings.h"
#include "core/zModLog.h"
#include "dialogs/DialogWindows.h"
#include "platform/dao/Recordset.h"
#include "platform/forms/Controls.h"
#include "platform/system/Sound.h"
#include "products/ProductWindows.h"
#include "purchasing/PurchasingWindows.h"
#include "support/ShopTechnician.h"
#include <QTest>

namespace tb::test {

void POTest::SetUp()
{
    log = std::make_unique<TestLog>(database.Folder().File(QStringLiteral("tallybay.log")));
    RegisterPurchasingWindows();
    RegisterProductWindows();
    RegisterDialogWindows();
    InstallDocumentPrinter(&printer);
    // The observer captures this fixture, so TearDown has to replace it before the fixture is
    // gone.
    sys::SetPlayObserver([this](const QString &path) {
        if (path.endsWith(QLatin1String("/BadScan.WAV"))) ++alerts;
    });
    dao::Database &db = database.Db();
    const vb::Variant null = vb::Null;
    // The rows cover reorder quantities of 12, 1, 0, -1 and Null, a missing vendor and status 99.
    // IDs 10 and 2 sort differently as text and as numbers. Every row gets 3 on hand against a
    // minimum of 5, so each is 2 short.
    const struct {
        const char *id, *name, *barcode;
        vb::Variant barcode2, vendor, reorderQty;
        int status;
        double cost;
    } products[] = {
        {"P1", "Primer", "B1", "X1", "ACME", 12.0, 0, 1.25},
        {"P2", "Clear coat", "B2", null, "ACME", null, 0, 1.25},
        {"P3", "Tape", "B3", null, "BESTCO", 1.0, 0, 4},
        {"P4", "Rags", "B4", null, null, 1.0, 0, 1},
        {"P5", "Old hardener", "B5", null, "ACME", 1.0, 99, 3},
        {"10", "Sanding disc", "B10", null, "ACME", 0.0, 0, 0.5},
        {"2", "Filler", "B20", null, "ACME", -1.0, 0, 2},
    };
    for (const auto &p : products)
        db.Execute("INSERT INTO Ze18Product (ProductID, ProductName, Barcode, Barcode2, VendorID, ReorderUnit, ReorderQty, "
                   "Status, OnHandQty, MinimumQty, Cost, ListCost) VALUES (?, ?, ?, ?, ?, 'BOX', ?, ?, 3, 5, ?, 2)",
                   {QString(p.id), QString(p.name), QString(p.barcode), p.barcode2, p.vendor, p.reorderQty, p.status,
                    vb::Currency::FromDouble(p.cost)});
    db.Execute("INSERT INTO Ze18Vendor (VendorID, VendorName, City) VALUES ('ACME', 'Acme Supply', 'Springfield'), "
               "('BESTCO', 'Best Co', 'Shelbyville')");
    test::OnlyTechnicianTom(db);
    strCurrentTechID = QStringLiteral("T1");
}

void POTest::TearDown()
{
    // The base teardown runs while the printer, observer and log are still in place; the hooks
    // into this fixture are dropped after it.
    FormsTest::TearDown();
    InstallDocumentPrinter(nullptr);
    sys::SetPlayObserver({});
    strCurrentTechID.clear();
    log.reset();
}

frmPOCreate *POTest::Open()
{
    po = forms::Forms::Get<frmPOCreate>();
    po->Show();
    ProcessEvents();
    return po;
}

void POTest::Header(const QString &poid, const QString &vendor)
{
    po->txtPOID->SetFocus();
    Scan(po->txtPOID, poid);
    Scan(po->txtVendorID, vendor);
    ProcessEvents();
}

void POTest::ScanIn(const QString &code)
{
    po->txtBarcode->SetFocus();
    Scan(po->txtBarcode, code);
    ProcessEvents();
}

frmPOCreate *POTest::Started(const QStringList &codes, const QString &poid)
{
    Open();
    Header(poid, "ACME");
    for (const QString &c : codes) ScanIn(c);
    return po;
}

QStringList POTest::Column(int col) const
{
    QStringList out;
    // Row 0 is not a line, so a grid without lines gives an empty list.
    for (int r = 1; r < po->grdData->Rows(); ++r) out << po->grdData->TextMatrix(r, col);
    return out;
}

vb::Variant POTest::Value(const QString &sql, const dao::Params &params)
{
    dao::Recordset rs = database.Db().OpenRecordset(sql, params);
    return rs.EOF() ? vb::Variant() : rs.Fields(0).Value();
}

void POTest::SaveWith(forms::CommandButton *button, int answer)
{
    // The answer is queued before the click, because the question comes up while the click is
    // handled.
    prompts.ExpectMsgBox("Order Products?", "", answer, Match::Contains);
    button->ClickByUser();
    ProcessEvents();
}

} // namespace tb::test
