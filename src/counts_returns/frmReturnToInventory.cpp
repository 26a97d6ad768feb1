/*
 * Builds a list of products going back into stock and books each line as an increase. A scanned
 * code enters through ScanProduct, which counts the product rows it fits and either calls
 * AddProduct directly or lets the user pick through ChooseAmong. Both routes end in AddProduct,
 * which finds the row, refuses inactive products and then raises a matching line or appends a new
 * one. Lines are told apart by product, vendor and reorder unit together. At booking, BookLine
 * takes product and quantity from the grid, but the comment from the window's boxes.
 */
#include "counts_returns/frmReturnToInventory.h"

#include "core/DocumentStatus.h"
#include "core/ErrorTrap.h"
#include "core/ModDB.h"
#include "core/zModLog.h"
#include "counts_returns/LineQtyDialog.h"
#include "ledger/zModAdjustment.h"
#include "platform/dao/ProductIDOrder.h"
#include "platform/forms/Controls.h"
#include "platform/vb/ErrorText.h"
#include "platform/vb/Interaction.h"
#include "winbase/DocumentPrinting.h"
#include "winbase/ScannedProduct.h"
#include "winbase/WindowControls.h"

#include <QCoreApplication>

namespace tb {

using namespace forms;

namespace {

// The product rows with their vendor's name; a row whose vendor is gone is still found.
const QString kSelect = QStringLiteral(
    "SELECT p.ProductID, p.ProductName, p.Status, p.VendorID, p.ReorderUnit, v.VendorName FROM Ze18Product p "
    "LEFT JOIN Ze18Vendor v ON v.VendorID = p.VendorID ");

ScanListSettings ReturnToInventorySettings()
{
    ScanListSettings s;
    s.windowName = QStringLiteral("frmReturnToInventory");
    s.caption = QStringLiteral("Return to Inventory");
    // These positions must agree with the Column enum; AddProduct writes cells by enum value,
    // while the settings below use bare indexes.
    s.headers = {QStringLiteral("Product ID"), QStringLiteral("Unit Quantity"), QStringLiteral("Product Name"),
                 QStringLiteral("VendorID"),   QStringLiteral("Vendor Name"),   QStringLiteral("Reorder Unit")};
    s.leftColumns = {0, 2};
    s.keyCol = 0;
    s.qtyCol = 1;
    s.nameCol = 2;
    // No comment column is named, because the comment is composed for the whole list in
    // SaveComment.
    s.removeAtZero = true;
    s.saveCaption = QStringLiteral("&Save and Return to Inventory");
    s.saveTip = QStringLiteral("Create Return to Inventory adjustments");
    s.saveWord = QStringLiteral("Return To Inventory");
    s.addWord = QStringLiteral("Return to Inventory");
    s.fieldRows = 1;
    s.requiresLogIn = true;
    return s;
}
} // namespace

frmReturnToInventory::frmReturnToInventory() : ScanListWindow(ReturnToInventorySettings()) {}

void frmReturnToInventory::CreateFieldControls(int top)
{
    lblROID = CaptionLabel(this, QStringLiteral("lblROID"), QStringLiteral("Repair Order ID (for reference only)"), 120,
                           top + 45, 2880);
    txtROID = Add<TextBox>(QStringLiteral("txtROID"));
    txtROID->Move(3000, top, 3000, 315);
    lblROID->setBuddy(txtROID);
    txtROID->GotFocus = [this] { ShowFocusPrompt(txtROID, lblMessage, QStringLiteral("Scan or type the Repair Order ID")); };
    txtROID->LostFocus = [this] { txtROID->SetBackColor(SystemWindow()); };
}

void frmReturnToInventory::Form_Load()
{
    // The next line needs the box to exist: txtROID stays null until CreateFieldControls has run.
    ScanListWindow::Form_Load();
    txtROID->SetMaxLength(25);
}

void frmReturnToInventory::ClearFields() { IgnoreErrors([&] { txtROID->SetText(QString()); }); }

Control *frmReturnToInventory::EmptyListFocus() { return txtROID; }

// Reads both boxes at the moment of the call, so the text reflects what they hold at booking, not
// when a line was added. Reference "R104" with comment "unused" gives "Ref Invoice #: R104
// unused"; without a reference the comment goes through unchanged.
QString frmReturnToInventory::SaveComment() const
{
    const QString reference = txtROID->Text();
    const QString text = txtComment->Text();
    if (reference.isEmpty()) return text;
    return QStringLiteral("Ref Invoice #: ") + reference + QStringLiteral(" ") + text;
}

bool frmReturnToInventory::BookLine(int row)
{
    // The quantity is a change, not a new total: a line of 3 takes 12 on hand to 15.
    return CreateOnHandQtyAdjustmentChange(CellText(row, colProductID),
                                           static_cast<float>(CellQty(CellText(row, colQty)).ToDouble()), SaveComment());
}

void frmReturnToInventory::PrintDocument() { Documents().PrintReturnToInventory(1, 0); }

LineQtyDialog *frmReturnToInventory::QtyDialog() { return Forms::Instance<frmReturnToVendorProductQty>(); }

void frmReturnToInventory::ShowLineDetail(Form *editor, int row)
{
    dynamic_cast<RecordEditor *>(editor)->ShowItem(CellText(row, colProductID).trimmed(),
                                                    CellText(row, colVendorID).trimmed(),
                                                    CellText(row, colReorderUnit).trimmed());
}

// Takes a product that is already identified, so it passes no barcode and asks for no alert sound.
// The focus moves to the scan box only if a line was made or raised.
void frmReturnToInventory::ProductSelected(const QString &ItemID, const QString &VendorID, const QString &vendoruom)
{
    IgnoreErrors([&] {
        if (AddProduct(ItemID, VendorID, vendoruom, QString(), false, false)) FocusScanBox();
    });
}

// Finds one product row, by ID, vendor and unit when an ID is given, otherwise by the code alone,
// and puts it on the list. Returns true only when a line was made or raised; blank input, no
// match, an inactive product and a database error all give false.
bool frmReturnToInventory::AddProduct(const QString &ItemID, const QString &VendorID, const QString &vendoruom,
                                      const QString &barcode, bool DoSound, bool OnFly)
{
    (void)OnFly;   // an unknown code is never offered for adding here
    const QString id = ItemID.trimmed();
    const QString code = barcode.trimmed();
    auto alert = [&] {
        if (DoSound) BadScanAlert(this);
    };
    if (id.isEmpty() && code.isEmpty()) {
        alert();
        return false;
    }
    bool ok = false;
    Attempt(
        [&] {
            // Rows that are not inactive sort first, since the comparison is false for them, and a
            // null status counts as 0. The product ID keys then settle ties, so the same code
            // picks the same row each time. This placeholder stands last in the SQL, which is why
            // kProductInactive ends each parameter list.
            const QString order = QStringLiteral(" ORDER BY (COALESCE(p.Status, 0) = ?), ") +
                                  dao::ProductIDOrderKeys(QStringLiteral("p.ProductID"));
            dao::Recordset product = RetryDB(QStringLiteral("AddProduct"), [&] {
                // A row without a vendor or order unit is the row of an empty one.
                if (!id.isEmpty())
                    return dbMain.OpenRecordset(kSelect + QStringLiteral("WHERE p.ProductID = ? AND COALESCE(p.VendorID, '') "
                                                                         "= ? AND COALESCE(p.ReorderUnit, '') = ?") + order,
                                                {id, VendorID, vendoruom, kProductInactive});
                // Barcodes take precedence: if the code is one product's barcode and another's ID,
                // the barcode row is used. The ID is tried only when no barcode matches.
                dao::Recordset rs = dbMain.OpenRecordset(
                    kSelect + QStringLiteral("WHERE p.Barcode = ? OR p.Barcode2 = ?") + order, {code, code, kProductInactive});
                if (!rs.EOF()) return rs;
                return dbMain.OpenRecordset(kSelect + QStringLiteral("WHERE p.ProductID = ?") + order, {code, kProductInactive});
            });
            if (product.EOF()) {
                alert();
                return;
            }
            const QString productID = vb::NzText(product.Value(QStringLiteral("ProductID")));
            if (IsInactiveProduct(product)) {
                // No line is made on this path; the method still returns false after the offer.
                OfferActivation(productID, code, DoSound);
                return;
            }
            const QString vendor = vb::NzText(product.Value(QStringLiteral("VendorID")));
            const QString unit = vb::NzText(product.Value(QStringLiteral("ReorderUnit")));
            int found = -1;
            // Row 0 holds the headers, so the search starts at 1, and it stops at the first match.
            // All three columns must agree, ignoring case: the same product under another vendor
            // or reorder unit gets a line of its own.
            for (int r = 1; r < grdData->Rows() && found < 0; ++r)
                if (CellText(r, colProductID).compare(productID, Qt::CaseInsensitive) == 0 &&
                    CellText(r, colVendorID).compare(vendor, Qt::CaseInsensitive) == 0 &&
                    CellText(r, colReorderUnit).compare(unit, Qt::CaseInsensitive) == 0)
                    found = r;
            if (found < 0) {
                // The row count before growing is the index of the new row: with the header and
                // two lines, Rows() is 3 and the new line becomes row 3.
                const int row = grdData->Rows();
                grdData->SetRows(row + 1);
                grdData->SetTextMatrix(row, colProductID, productID);
                grdData->SetTextMatrix(row, colQty, QStringLiteral("1"));
                grdData->SetTextMatrix(row, colProductName, vb::NzText(product.Value(QStringLiteral("ProductName"))));
                grdData->SetTextMatrix(row, colVendorID, vendor);
                grdData->SetTextMatrix(row, colVendorName, vb::NzText(product.Value(QStringLiteral("VendorName"))));
                grdData->SetTextMatrix(row, colReorderUnit, unit);
                found = row;
            } else {
                grdData->SetTextMatrix(found, colQty, QtyText(CellQty(CellText(found, colQty)) + vb::Currency::FromInt(1)));
            }
            // Column sizing and scrolling are cosmetic, so their errors are swallowed and do not
            // turn an added line into a failure.
            IgnoreErrors([&] { grdData->AutoSize(0, grdData->Cols() - 1); });
            grdData->SetRow(found);
            grdData->Select(found, 0, found, grdData->Cols() - 1);
            IgnoreErrors([&] { grdData->ShowCell(found, colProductID); });
            // Set last, so an error raised in any earlier step leaves the result false.
            ok = true;
        },
        [&](const QString &description) { ReportAddFailure(description); });
    return ok;
}

// Decides between adding at once and asking. No match also goes to AddProduct, which sounds the
// alert and returns false; two or more matches open the picker.
bool frmReturnToInventory::ScanProduct(const QString &code)
{
    int matches = 0;
    Attempt(
        [&] {
            const vb::Variant n = RetryDB(QStringLiteral("ProcessBarcode"), [&] {
                // Counts rows, not matching columns: a product whose ID and barcode both equal the
                // code counts once, while one product's ID equal to another's barcode counts as
                // two and needs a choice.
                dao::Recordset rs = dbMain.OpenRecordset(
                    QStringLiteral("SELECT COUNT(*) AS n FROM Ze18Product WHERE ProductID = ? OR Barcode = ? OR Barcode2 = ?"),
                    {code, code, code});
                return rs.Value(QStringLiteral("n"));
            });
            matches = n.IsNull() || n.IsEmpty() ? 0 : static_cast<int>(n.ToDouble());
        },
        [&](const QString &description) { ReportAddFailure(description); });
    if (matches < 2) {
        if (!AddProduct(QString(), QString(), QString(), code, true, false)) return false;
        FocusScanBox();
        return true;
    }
    // A picker left without a choice made no line: the code counts as refused, like one that
    // names no product.
    const bool added = ChooseAmong(code);
    FocusScanBox();
    return added;
}


bool frmReturnToInventory::ChooseAmong(const QString &code)
{
    Form *f = nullptr;
    IgnoreErrors([&] { f = Forms::ByName(QStringLiteral("frmSelectItemModal")); });
    // The cast gives null both when no form was found and when the form is not a picker, so one
    // test covers both.
    auto *picker = dynamic_cast<ModalPicker *>(f);
    if (!picker) {
        LogWarning(QStringLiteral("The product picker is not available in this version"));
        return false;
    }
    QString itemID, vendorID, unit;
    bool chosen = false;
    // The picker is prepared before it is shown. Each step has its own guard, so an error in one
    // does not keep the next from running.
    IgnoreErrors([&] { picker->SetRequest(QString(), false); });
    IgnoreErrors([&] { picker->ListMatchesFirst(code); });   // what was scanned leads the list
    IgnoreErrors([&] { picker->InitForm(3); });
    IgnoreErrors([&] {
        f->Show(vbModal);
        QCoreApplication::processEvents();
    });
    // The choice must be read before the form is unloaded below. The flag is set after the ID is
    // stored, so it is true only with a usable ID.
    IgnoreErrors([&] {
        if (picker->Cancelled() || picker->ChosenID().isEmpty()) return;
        itemID = picker->ChosenID();
        chosen = true;
    });
    IgnoreErrors([&] { f->Unload(); });
    if (!chosen) return false;
    bool added = false;
    // The chosen product's row as stored picks its line.
    Attempt(
        [&] {
            // AddProduct's lookup by ID also demands the exact vendor and unit, so both are
            // fetched from the stored row first. Nulls become empty text, which is what that
            // lookup compares them with.
            dao::Recordset rs = RetryDB(QStringLiteral("ProcessBarcode"), [&] {
                return dbMain.OpenRecordset(
                    QStringLiteral("SELECT VendorID, ReorderUnit FROM Ze18Product WHERE ProductID = ?"), {itemID});
            });
            if (rs.EOF()) return;
            vendorID = vb::NzText(rs.Value(QStringLiteral("VendorID")));
            unit = vb::NzText(rs.Value(QStringLiteral("ReorderUnit")));
            rs.Close();
            // As the picker's hand-back would, its result kept.
            IgnoreErrors([&] { added = AddProduct(itemID, vendorID, unit, QString(), false, false); });
        },
        [&](const QString &description) { ReportAddFailure(description); });
    return added;
}

} // namespace tb

#include "moc_frmReturnToInventory.cpp"
