// The purchase-order editor: the header check, adding products (by scan, ID, the picker or the
// product editor's hand-back) with their questions, the scan box and the scan commands.
#include "purchasing/frmPOCreate.h"

#include "core/DocumentStatus.h"
#include "core/ErrorTrap.h"
#include "core/ModDB.h"
#include "core/ModScanCommand.h"
#include "core/zModGeneral.h"
#include "core/zModLog.h"
#include "ledger/ModLookups.h"
#include "platform/dao/IdChunks.h"
#include "platform/dao/NoCaseKey.h"
#include "platform/forms/Controls.h"
#include "platform/forms/KeyCodes.h"
#include "platform/grid/FlexGrid.h"
#include "platform/vb/ErrorText.h"
#include "platform/vb/Interaction.h"
#include "platform/vb/NumberText.h"
#include "platform/vb/VbStrings.h"
#include "purchasing/ModPOGrid.h"
#include "winbase/CallBacks.h"
#include "winbase/ScanBox.h"

namespace tb {

using namespace forms;

namespace {
// The editor's tag with the product picker and the product editor.
QString CallerTag(const Form *window) { return window->Name().toLower() + QStringLiteral("product"); }

} // namespace

// Both IDs are tested after trimming, so a box holding only blanks counts as missing. The two
// flags work apart: AddNewProduct asks for the message without the sound, while AddProduct passes
// its own DoSound and shows the message in either case.
bool frmPOCreate::HeaderFieldsOK(bool DoSound, bool DisplayMessage)
{
    const bool complete = !txtPOID->Text().trimmed().isEmpty() && !txtVendorID->Text().trimmed().isEmpty();
    if (complete) return true;
    if (DoSound) BadScanAlert(this);
    if (DisplayMessage)
        vb::MsgBox(QStringLiteral("You must specify the PO ID and Vendor ID before continuing."), vb::vbExclamation,
                   QStringLiteral("Missing Info"));
    return false;
}

// Hands the choice of a product to the modeless picker and returns at once. Nothing is added here;
// a chosen ID reaches the order through ProductSelected, which calls AddProduct.
void frmPOCreate::AddNewProduct()
{
    // Asked before the picker opens, because AddProduct makes the same check and would turn down
    // whatever the user picked.
    if (!HeaderFieldsOK(false, true)) return;
    Form *window = Forms::ByName(QStringLiteral("frmSelectItem"));
    auto *picker = dynamic_cast<ModelessPicker *>(window);
    // A dynamic_cast of a null pointer is null too, so a missing window and a window of another
    // type both end in this branch. It is only logged; the user sees no message.
    if (!picker) {
        LogError(QStringLiteral("AddNewProduct: the product picker is not available in this version"));
        return;
    }
    picker->SetSelectItemID(QString());
    picker->InitForm(3, CallerTag(this), true, QString());
    window->Show();
}

// The ID goes in as ItemID with an empty barcode, so FindProduct looks at ProductID alone. With
// OnFly false an unknown ID ends without an offer to create it, and the scan box gets the focus
// only when a line was added or raised.
void frmPOCreate::ProductSelected(const QString &ItemID, const QString &, const QString &)
{
    if (AddProduct(ItemID, QString(), false, false)) FocusScanBox();
}

namespace {
const QString kProductColumns = QStringLiteral("SELECT ProductID, ProductName, VendorID, ReorderUnit, ReorderQty, OnHandQty, "
                                               "MinimumQty, Cost, ListCost, Status FROM Ze18Product WHERE ");
// The products a save reads ahead per query (dao::ChunkParams).
constexpr int kProductsPerQuery = 100;
} // namespace

// Copies the current row, so the caller must have ruled out EOF first. Quantities, costs and the
// reorder unit stay variants, which lets a Null travel on to the code that shows or stores it; a
// Null Status becomes 0.
frmPOCreate::ProductRow frmPOCreate::ProductOf(const dao::Recordset &rs)
{
    ProductRow p;
    p.Found = true;
    p.ProductID = vb::NzText(rs.Value(QStringLiteral("ProductID")));
    p.ProductName = vb::NzText(rs.Value(QStringLiteral("ProductName")));
    // Trimmed so that a vendor ID made of blanks counts as empty in AddProduct's vendor questions.
    p.VendorID = vb::NzText(rs.Value(QStringLiteral("VendorID"))).trimmed();
    p.ReorderUnit = rs.Value(QStringLiteral("ReorderUnit"));
    p.ReorderQty = rs.Value(QStringLiteral("ReorderQty"));
    p.OnHandQty = rs.Value(QStringLiteral("OnHandQty"));
    p.MinimumQty = rs.Value(QStringLiteral("MinimumQty"));
    p.Cost = rs.Value(QStringLiteral("Cost"));
    p.ListCost = rs.Value(QStringLiteral("ListCost"));
    p.Status = vb::CLng(NullToZero(rs.Value(QStringLiteral("Status"))));
    return p;
}

// The condition is SQL text placed straight after WHERE, so callers write fixed text there and
// pass values through params. Only the first matching row is used; with no match the result is a
// default ProductRow, which callers recognise by Found.
frmPOCreate::ProductRow frmPOCreate::ReadProduct(const QString &condition, const dao::Params &params)
{
    return RetryDB(QStringLiteral("ReadProduct"), [&] {
        dao::Recordset rs = dbMain.OpenRecordset(kProductColumns + condition, params);
        return rs.EOF() ? ProductRow{} : ProductOf(rs);
    });
}

// Reads many products in blocks of kProductsPerQuery. With 250 IDs, from takes the values 0, 100
// and 200, which makes three queries; with no IDs no query runs. An ID without a product is simply
// absent from the result, so callers must look it up and test for the end.
QHash<QString, frmPOCreate::ProductRow> frmPOCreate::ReadProducts(const std::vector<QString> &ids)
{
    QHash<QString, ProductRow> rows;
    // Built once with a fixed number of placeholders, so each block, also a shorter last one, must
    // be given that same number of values. ChunkParams gets the block size for this reason.
    const QString sql = kProductColumns + QStringLiteral("ProductID IN (") + dao::Placeholders(kProductsPerQuery) + QLatin1Char(')');
    for (size_t from = 0; from < ids.size(); from += kProductsPerQuery) {
        const dao::Params params = dao::ChunkParams(ids, from, kProductsPerQuery);
        // Rows are stored by key, so running this block a second time overwrites what the first
        // run stored instead of doubling it.
        RetryDB(QStringLiteral("ReadProduct"), [&] {
            for (dao::Recordset rs = dbMain.OpenRecordset(sql, params); !rs.EOF(); rs.MoveNext()) {
                ProductRow p = ProductOf(rs);
                // The key ignores case, so a lookup with the grid's text finds the product even if
                // the stored ID differs in case. It is computed before the assignment moves p
                // away.
                rows[dao::NoCaseKey(p.ProductID)] = std::move(p);
            }
        });
    }
    return rows;
}

// An ID given outright decides alone. For a scanned code the barcode columns are asked first and
// the product ID only when they give nothing, so a product carrying the code as its barcode wins
// over another one whose ID happens to equal it.
frmPOCreate::ProductRow frmPOCreate::FindProduct(const QString &ItemID, const QString &code)
{
    if (!ItemID.isEmpty()) return ReadProduct(QStringLiteral("ProductID = ?"), {ItemID});
    // The code is passed twice because each placeholder takes its own value.
    ProductRow p = ReadProduct(QStringLiteral("Barcode = ? OR Barcode2 = ?"), {code, code});
    if (!p.Found) p = ReadProduct(QStringLiteral("ProductID = ? OR Barcode2 = ?"), {code, code});
    return p;
}

// Serves two cases of AddProduct: an empty ItemID with the scanned barcode for a product that
// doesn't exist, and an existing ItemID with activate set for an inactive one. It doesn't wait for
// the result, so the calling AddProduct ends without adding a line.
void frmPOCreate::OpenProductEditor(const QString &ItemID, const QString &barcode, bool activate)
{
    Form *window = Forms::ByName(QStringLiteral("frmProductEdit"));
    auto *editor = dynamic_cast<RecordEditor *>(window);
    if (!editor) {
        LogError(QStringLiteral("AddProduct: the product editor is not available in this version"));
        return;
    }
    editor->CallingWindow = CallerTag(this);
    editor->ShowItem(ItemID, QString(), QString());
    // The barcode and the active mark are put in after ShowItem has been given its record. Each is
    // skipped if the window has no control of that name and type.
    if (!barcode.isEmpty())
        if (auto *box = window->Find<TextBox>(QStringLiteral("txtBarcode"))) box->SetText(barcode);
    // Only ticks the box in the editor; this method writes nothing to the product's row.
    if (activate)
        if (auto *active = window->Find<CheckBox>(QStringLiteral("chkActive"))) active->SetValue(1);
    window->Show();
}

// The one way into the grid for scanned, picked and handed-back products. The tests run from the
// header to the product, its status and its vendor, and each may end the call. True means that a
// line was added or raised by one; all refusals, a No to the vendor question and errors give
// false.
bool frmPOCreate::AddProduct(const QString &ItemID, const QString &barcode, bool DoSound, bool OnFly)
{
    auto alert = [&] {
        if (DoSound) BadScanAlert(this);
    };
    bool added = false;
    Attempt(
        [&] {
            if (!HeaderFieldsOK(DoSound, true)) return;
            const QString id = ItemID.trimmed();
            const QString code = barcode.trimmed();
            if (id.isEmpty() && code.isEmpty()) {
                alert();
                return;
            }
            const ProductRow p = FindProduct(id, code);
            if (!p.Found) {
                alert();
                // Only a scan can lead to a new product: there must be a code to prefill and the
                // caller must allow it through OnFly. An unknown product ID gets the sound at
                // most.
                if (id.isEmpty() && OnFly) {
                    const QString question = QStringLiteral("The product barcode ") + Quote(code) +
                                             QStringLiteral(" does not exist.  Would you like to add it now?");
                    if (vb::MsgBox(question, vb::vbYesNo | vb::vbQuestion, QStringLiteral("Add Product?")) == vb::vbYes)
                        OpenProductEditor(QString(), code, false);
                    else FocusScanBox();
                }
                return;
            }
            // Even after a Yes the call returns false, since the product is still inactive at this
            // point and the editor has only been opened.
            if (p.Status == kProductInactive) {
                alert();
                const QString question =
                    QStringLiteral("The product barcode ") + Quote(code) +
                    QStringLiteral(" is inactive.  Would you like to activate it now and specify reorder information?");
                if (vb::MsgBox(question, vb::vbYesNo | vb::vbQuestion, QStringLiteral("Activate Product?")) == vb::vbYes)
                    OpenProductEditor(p.ProductID, QString(), true);
                else FocusScanBox();
                return;
            }
            const QString poVendor = txtVendorID->Text();
            // Case is ignored in the comparison. A product without a vendor counts as a mismatch
            // as well, so it brings up this question first and then the one about setting the
            // vendor.
            if (p.VendorID.isEmpty() || p.VendorID.compare(poVendor, Qt::CaseInsensitive) != 0) {
                alert();
                const QString question =
                    QStringLiteral("The product's Vendor ID does not match the Vendor ID for this PO.  The Vendor may "
                                   "not be able to supply this product.\r\n\r\nDo you want to add the product to this "
                                   "PO anyway?");
                if (vb::MsgBox(question, vb::vbYesNo | vb::vbQuestion, QStringLiteral("Vendor Mis-Match")) != vb::vbYes)
                    return;
            }
            // Reached only after the user agreed to add the product. A Yes changes the product at
            // once, apart from the order's own save, so it stays even if the order is never saved.
            // A No still adds the line.
            if (p.VendorID.isEmpty() &&
                vb::MsgBox(QStringLiteral("The product's Vendor ID is blank.  Do you want to set the product's Vendor "
                                          "ID to the one on this PO for future orders?"),
                           vb::vbYesNo | vb::vbQuestion, QStringLiteral("Vendor Blank")) == vb::vbYes)
                RetryDB(QStringLiteral("AddProduct"), [&] {
                    dbMain.Execute(QStringLiteral("UPDATE Ze18Product SET VendorID = ? WHERE ProductID = ?"),
                                   {poVendor, p.ProductID});
                });
            // From here on the order's vendor is fixed, because its lines were checked against
            // that vendor.
            vendor_.SetLocked(true);

            // The search starts at row 1 because row 0 holds the headings. A product already
            // listed isn't added again: its quantity goes up by one, so a second scan turns 1 into
            // 2.
            int row = grdData->FindRow(p.ProductID, 1, colProductID, false, true);
            if (row >= 1) {
                grdData->SetTextMatrix(row, colQty,
                                       vb::TypedNumberText(vb::Variant(CellNumber(grdData, row, colQty) + 1)));
            } else {
                float size = static_cast<float>(NumberOf(NumberText(p.ReorderQty)));
                // A reorder quantity of zero or less counts as 1; otherwise the prior quantity
                // below would be multiplied to zero or less.
                if (size <= 0) size = 1;
                // The quantity on order is multiplied by the unit size: with 3 on order and a size
                // of 12 the cell shows 36.
                const float prior = GetPOQtyOnOrder(p.ProductID) * size;
                // AddItem splits the text at the tabs, so the values must stand in the grid's
                // column order. The quantity starts at 1 and the detail ID stays empty, which
                // SavePO reads as 0 and takes as the mark of a new line.
                grdData->AddItem(QStringList{p.ProductID, p.ProductName, NumberText(p.OnHandQty),
                                             NumberText(p.MinimumQty), vb::TypedNumberText(vb::Variant(float(prior))),
                                             vb::CStr(NullToZero(p.ReorderUnit)),
                                             vb::TypedNumberText(vb::Variant(float(size))), QStringLiteral("1"),
                                             NumberText(p.Cost), QString(), QString()}
                                     .join(QLatin1Char('\t')));
                row = grdData->Rows() - 1;
            }
            // Needed for a raised line as well as a new one, since both have a changed quantity.
            RefreshRow(row);
            grdData->AutoSize(0, grdData->Cols() - 1);
            grdData->Select(row, colProductID);
            grdData->ShowCell(row, colProductID);
            added = true;
        },
        [&](const QString &description) {
            ReportError(QStringLiteral("Unable to add product to the purchase order - ") + description,
                        QStringLiteral("Error"));
        });
    return added;
}

// Scanners and users end a code with Enter. Setting KeyAscii to 0 swallows the key so the text box
// doesn't handle it as well.
void frmPOCreate::txtBarcode_KeyPress(int &KeyAscii)
{
    if (KeyAscii != vbKeyReturn) return;
    KeyAscii = 0;
    TakeScanBox();
}

// Leaving the box takes a typed code just as Enter does. When MidCode answers true the text stays
// where it is. The colour and the message are reset separately, so a failure in one doesn't stop
// the other.
void frmPOCreate::txtBarcode_LostFocus()
{
    IgnoreErrors([&] { txtBarcode->SetBackColor(SystemWindow()); });
    IgnoreErrors([&] { lblMessage->SetCaption(QString()); });
    if (MidCode(txtBarcode)) return;
    TakeScanBox();
}

// The box is emptied before the code is handled. Handling may open a message box, which takes the
// focus and can run txtBarcode_LostFocus; that second call then finds an empty box and the code
// counts only once.
void frmPOCreate::TakeScanBox()
{
    const QString code = txtBarcode->Text().trimmed();
    txtBarcode->SetText(QString());
    if (!code.isEmpty()) HandleScanCode(txtBarcode, grdData, code, [this](const QString &c) { return ProcessBarcode(c); });
}

// Sorts a code by its kind and carries it out. True means the code was dealt with here, which
// includes a quantity command without a usable number; false covers an empty or unknown code and a
// product that AddProduct didn't add.
bool frmPOCreate::ProcessBarcode(const QString &barcode)
{
    const ScanCommand scan = ParseScanCommand(barcode);
    switch (scan.kind) {
    case ScanKind::Empty:
        return false;
    case ScanKind::Product:
        if (!AddProduct(QString(), scan.text, true, true)) return false;
        FocusScanBox();
        return true;
    case ScanKind::Button: {
        // Ties the letters of a button command to the buttons of this window. Letters that aren't
        // in the table give false.
        const struct {
            const char *letters;
            CommandButton *button;
        } buttons[] = {{"DE", cmdDelete}, {"PR", cmdOpen}, {"SA", cmdSave}, {"EX", cmdClose}};
        for (const auto &b : buttons)
            if (scan.text == QLatin1String(b.letters)) {
                // The press takes the same way as a click, with its checks and questions. Saving
                // and closing can unload the window, so nothing but the return follows.
                b.button->Press();
                return true;
            }
        return false;
    }
    case ScanKind::SetQuantity:
        // UpdateQty takes a change first and a new quantity second, and the one not meant is zero:
        // setting 5 passes 0 and 5, changing by 2 passes 2 and 0.
        UpdateQty(vb::Currency(), vb::Currency::FromDouble(scan.quantity));
        FocusScanBox();
        return true;
    case ScanKind::ChangeQuantity:
        UpdateQty(vb::Currency::FromDouble(scan.quantity), vb::Currency());
        FocusScanBox();
        return true;
    case ScanKind::NoChange:
    case ScanKind::BadQuantity:
        // A quantity command without a usable number never touches the line.
        BadScanAlert(this);
        FocusScanBox();
        return true;
    // Location codes have no use in this window and are reported as not handled, like unknown
    // ones.
    case ScanKind::Location:
    case ScanKind::Unknown:
        break;
    }
    return false;
}

} // namespace tb
