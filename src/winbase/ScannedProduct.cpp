/*
 * Finds the product a scanned code names and, when none fits or it is inactive, puts a Yes/No
 * question whose Yes opens the product editor. Both questions end in OpenProductEditor, and its
 * arguments tell a new product (empty product ID) from one to activate. Nothing is written to the
 * database here; the caller's tag goes to the editor.
 */
#include "winbase/ScannedProduct.h"
#include "core/DocumentStatus.h"
#include "core/ErrorTrap.h"
#include "core/ModDB.h"
#include "core/zModLog.h"
#include "platform/dao/ProductIDOrder.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/vb/Interaction.h"
#include "winbase/CallBacks.h"

namespace tb {

dao::Recordset FindScannedProduct(const QString &productID, const QString &code)
{
    return RetryDB(QStringLiteral("AddProduct"), [&] {
        // A given ID settles the search alone; the code is then not looked at.
        if (!productID.isEmpty())
            return dbMain.OpenRecordset(QStringLiteral("SELECT * FROM Ze18Product WHERE ProductID = ?"), {productID});
        // The comparison yields 0 or 1, so inactive products sort last, and COALESCE makes a
        // missing status count as active. Its placeholder comes after the two in WHERE, which is
        // why kProductInactive is the third parameter in both queries.
        const QString order =
            QStringLiteral(" ORDER BY (COALESCE(Status, 0) = ?), ") + dao::ProductIDOrderKeys(QStringLiteral("ProductID"));
        dao::Recordset rs =
            dbMain.OpenRecordset(QStringLiteral("SELECT * FROM Ze18Product WHERE Barcode = ? OR Barcode2 = ?") + order, {code, code, kProductInactive});
        // Any barcode match, even an inactive one, keeps the product ID search from running.
        if (!rs.EOF()) return rs;
        return dbMain.OpenRecordset(QStringLiteral("SELECT * FROM Ze18Product WHERE ProductID = ? OR Barcode2 = ?") + order,
                                    {code, code, kProductInactive});
    });
}

bool IsInactiveProduct(const dao::Recordset &product)
{
    const vb::Variant status = product.Value(QStringLiteral("Status"));
    return !status.IsNull() && !status.IsEmpty() && status.ToDouble() == static_cast<double>(kProductInactive);
}

bool OfferNewProduct(const QString &callerTag, const QString &code)
{
    const int answer = vb::MsgBox(QStringLiteral("The product barcode \"") + code +
                                      QStringLiteral("\" does not exist.  Would you like to add it now?"),
                                  vb::vbYesNo | vb::vbQuestion, QStringLiteral("Add Product?"));
    if (answer != vb::vbYes) return false;
    OpenProductEditor(callerTag, QString(), code, false);
    return true;
}

bool OfferActivation(const QString &callerTag, const QString &productID, const QString &code)
{
    const int answer = vb::MsgBox(QStringLiteral("The product barcode \"") + code +
                                      QStringLiteral("\" is inactive.  Would you like to activate it now and specify "
                                                     "reorder information?"),
                                  vb::vbYesNo | vb::vbQuestion, QStringLiteral("Activate Product?"));
    if (answer != vb::vbYes) return false;
    // True reports the answer Yes, not that a product was saved.
    OpenProductEditor(callerTag, productID, code, true);
    return true;
}

void OpenProductEditor(const QString &callerTag, const QString &productID, const QString &code, bool activate)
{
    forms::Form *f = nullptr;
    IgnoreErrors([&] { f = forms::Forms::ByName(QStringLiteral("frmProductEdit")); });
    // The cast also gives null when f is null, so a missing form and one of another type end in
    // the same warning.
    auto *editor = dynamic_cast<RecordEditor *>(f);
    if (!editor) {
        LogWarning(QStringLiteral("The product editor is not available in this version"));
        return;
    }
    editor->CallingWindow = callerTag;
    editor->ShowItem(productID);
    // Only a new product takes the code; an existing one keeps the barcode it has.
    if (!code.isEmpty() && productID.isEmpty())
        if (auto *box = f->Find<forms::TextBox>(QStringLiteral("txtBarcode"))) box->SetText(code);
    if (activate)
        if (auto *active = f->Find<forms::CheckBox>(QStringLiteral("chkActive"))) active->SetValue(1);
    f->Show();
}

} // namespace tb
