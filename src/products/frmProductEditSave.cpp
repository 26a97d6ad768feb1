// The product record rules and the save of the product editor: the product row and the ledger
// rows of its changes commit together, and the saved product goes back to the window that asked.
#include "products/frmProductEdit.h"
#include "products/ProductRules.h"

#include "core/ErrorTrap.h"
#include "core/ModDB.h"
#include "core/ModMain.h"
#include "core/Transaction.h"
#include "core/zModGeneral.h"
#include "core/zModLog.h"
#include "ledger/zModAdjustment.h"
#include "platform/dao/DaoError.h"
#include "platform/system/Clock.h"
#include "platform/vb/Currency.h"
#include "platform/vb/Interaction.h"
#include "platform/vb/NumberText.h"
#include "platform/vb/NumberTextMessages.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbStrings.h"

#include <QCoreApplication>
#include <cmath>
#include <optional>
#include <utility>

namespace tb {

using namespace forms;

namespace {
const QString kInvalid = QStringLiteral("Invalid Information");
const QString kDuplicate = QStringLiteral("Duplicate Information");

// The windows the editor hands a saved product to, by caller tag.
const char *const kCallers[] = {"frmquoteproduct",     "frmroeditproduct",   "frmreturntovendorproduct",
                                "frmreturntoinventoryproduct", "frmphysicalproduct", "frmpocreateproduct",
                                "frmkiteditproduct",   "frmporeceiveproduct"};
} // namespace

bool frmProductEdit::Refuse(const QString &message, const QString &title, QWidget *focus, bool keepTab)
{
    auto *ctl = dynamic_cast<Control *>(focus);
    if (keepTab) {
        vb::MsgBox(message, vb::vbOKOnly | vb::vbInformation, title);
        if (ctl && ctl->Enabled()) ctl->SetFocus();
        return false;
    }
    TabMain->SetTab(0);
    if (ctl && ctl->Enabled()) ctl->SetFocus();
    vb::MsgBox(message, vb::vbOKOnly | vb::vbInformation, title);
    // The refused text selected, so that what is typed next replaces it.
    if (auto *box = dynamic_cast<TextBox *>(focus); box && box->Enabled()) box->selectAll();
    return false;
}

std::vector<frmProductEdit::NumberField> frmProductEdit::NumberFields() const
{
    return {{txtReorderQty, QStringLiteral("Order Unit Size")},
            {txtMinimumQty, QStringLiteral("Minimum Quantity")},
            {txtOnHandQty, QStringLiteral("On Hand Quantity")},
            {txtCostPrice, QStringLiteral("Cost")},
            {txtListPrice, QStringLiteral("List Price")}};
}

bool frmProductEdit::Untouched(const TextBox *box) const
{
    const auto it = shown_.find(box);
    return it != shown_.end() && it->second == box->Text();
}

// Why a number box's text cannot be saved, "" when it can. A text that is not wholly a typed number
// ("1,250", "12,50", "1e20", "--5") is no number: a comma reads as another number on each desktop.
// Cost and List also take their own money format back ("1,250.0000", "1,187.85"), as the editor
// shows them. A number beyond what its column holds is refused as well: nothing is stored as
// another number than the one typed. Booked in the ledger as typed: "1.2.3" must not become 1.2.
// A box as the editor filled it is held only to the record rules: what the program stored, it
// saves back (a stored Order Unit Size of 2.5 is no typing error).
QString frmProductEdit::NumberRefusal(const NumberField &f) const
{
    const QString text = f.box->Text();
    const bool money = f.box == txtCostPrice || f.box == txtListPrice;
    const int decimals = f.box == txtCostPrice ? 4 : 2;
    const NumberKeys rule = f.box->GetNumberKeys();
    const QString mustBePositive =
        QStringLiteral("The Order Unit Size must be a positive number.  If unknown please enter 1.");
    if (text.isEmpty()) return f.box == txtReorderQty ? mustBePositive : QString();
    const std::optional<QString> plain = vb::TypedPlainNumber(text, money ? decimals : -1);
    if (!plain) return vb::NotANumberMessage(f.name, text);
    const double value = vb::Val(*plain);
    if (f.box == txtReorderQty && value <= 0) return mustBePositive;
    if (rule == NumberKeys::Real && value < 0)
        return QStringLiteral("The ") + f.name + QStringLiteral(" must be 0 or a positive number.");
    if (Untouched(f.box)) return QString();
    if (rule == NumberKeys::Integer && value != std::floor(value))
        return f.name + QLatin1Char(' ') + text.trimmed() +
               QStringLiteral(" is not a whole number: type it without decimals.");
    if (money ? !ProductMoneyFits(*plain, decimals) : !ProductQuantityFits(*plain))
        return vb::TooLargeMessage(f.name, text,
                                   !money          ? vb::kQuantityLimit
                                   : decimals == 4 ? QStringLiteral("922 337 203 685 477.5807")
                                                   : QStringLiteral("922 337 203 685 477.58"));
    return QString();
}

bool frmProductEdit::ValidateItem()
{
    for (Control *c : AllControls())
        if (auto *t = dynamic_cast<TextBox *>(c); t && c->Name().toLower().startsWith(QLatin1String("txt"))) {
            t->SetText(SQLSafe(t->Text()));
            c->SetBackColor(SystemWindow());
        }
    // A control character a paste or a program left: an ID or barcode holding one can never be
    // scanned (the scanner's Tab or Enter ends the code), a name holding one breaks the lists.
    const std::pair<TextBox *, const char *> oneLine[] = {{txtItemID, "Product ID"},   {txtProductName, "Product Name"},
                                                          {txtBarcode, "Barcode 1"},   {txtBarcode2, "Barcode 2"},
                                                          {txtVendorID, "Vendor ID"}};
    for (const auto &[b, word] : oneLine)
        if (HoldsControlCharacter(b->Text()))
            return Refuse(QStringLiteral("The ") + QString::fromLatin1(word) +
                              QStringLiteral(" may not hold a tab, a line break or another control character."),
                          kInvalid, b);
    const QString id = txtItemID->Text();
    if (id.isEmpty() || id.size() > 25)
        return Refuse(QStringLiteral("The Product ID is missing or is too long (max 25 characters)."), kInvalid, txtItemID);
    if (ProductIDBeginsWithSlash(id))
        return Refuse(QStringLiteral("The Product ID may not start with the / character."), kInvalid, txtItemID);
    const QString name = txtProductName->Text();
    if (name.isEmpty() || name.size() > 50)
        return Refuse(QStringLiteral("The Product Name is missing or is too long (max 50 characters)."), kInvalid,
                      txtProductName);
    if (txtBarcode->Text().size() > 25)
        return Refuse(QStringLiteral("Barcode is too long (max 25 characters)."), kInvalid, txtBarcode);
    if (txtBarcode2->Text().size() > 25)
        return Refuse(QStringLiteral("Barcode 2 is too long (max 25 characters)."), kInvalid, txtBarcode2);
    const QString vendor = txtVendorID->Text();
    if (vendor.isEmpty() || vendor.size() > 25)
        return Refuse(QStringLiteral("The Vendor ID is missing or is too long (max 25 characters)."), kInvalid, txtVendorID);
    for (const NumberField &f : NumberFields())
        if (const QString message = NumberRefusal(f); !message.isEmpty()) return Refuse(message, kInvalid, f.box);

    bool ok = true;
    Attempt(
        [&] {
            auto exists = [&](const QString &sql, const dao::Params &params) {
                return RetryDB(QStringLiteral("ValidateItem"), [&] { return !dbMain.OpenRecordset(sql, params).EOF(); });
            };
            if (windowMode_ == modeAdd &&
                exists(QStringLiteral("SELECT ProductID FROM Ze18Product WHERE ProductID = ?"), {id})) {
                ok = Refuse(QStringLiteral("The Product ID is a duplicate of an existing ID."), kDuplicate, txtItemID);
                return;
            }
            txtBarcode->SetText(txtBarcode->Text().trimmed());
            const QString barcode = txtBarcode->Text();
            if (barcode.isEmpty()) {
                ok = Refuse(QStringLiteral("The Barcode 1 must be populated."), kInvalid, txtBarcode, true);
                return;
            }
            if (!BarcodeOwner(QStringLiteral("ValidateItem"), barcode, id).isEmpty()) {
                ok = Refuse(QStringLiteral("The Barcode is a duplicate of an existing barcode."), kDuplicate, txtBarcode);
                return;
            }
            txtBarcode2->SetText(txtBarcode2->Text().trimmed());
            const QString barcode2 = txtBarcode2->Text();
            if (!BarcodeOwner(QStringLiteral("ValidateItem"), barcode2, id).isEmpty())
                ok = Refuse(QStringLiteral("The Barcode 2 is a duplicate of an existing Barcode."), kDuplicate, txtBarcode2);
        },
        [&](const QString &description) {
            ok = false;
            ReportError(QStringLiteral("Unable to validate ") + kProductItem + QStringLiteral(" - ") + description,
                        QStringLiteral("Error"));
        });
    return ok;
}

bool frmProductEdit::SaveItem()
{
    if (!editable_) {
        vb::MsgBox(QStringLiteral("Changes to ") + kProductItem + QStringLiteral(" are not allowed to be saved."),
                   vb::vbOKOnly | vb::vbInformation, QStringLiteral("Save Prohibited"));
        return false;
    }
    // Every save may book (a new product, on-hand, cost or list price): never without the
    // technician the window was opened with, when the gate has logged that one out meanwhile.
    if (!technician_.Ready()) return false;
    const bool adding = windowMode_ == modeAdd;
    if (adding) {
        loadedID_ = txtItemID->Text();
        ++addedCount_;
    } else {
        ++editedCount_;
    }
    const QString id = loadedID_;
    // Prices as typed, read exactly at their decimals; quantities rounded once to hundredths. The
    // checks have refused whatever does not fit, so nothing here overflows.
    vb::Currency cost = ProductMoney(txtCostPrice->Text(), 4);
    vb::Currency list = ProductMoney(txtListPrice->Text(), 2);
    float reorderQty = ProductQuantity(txtReorderQty->Text());
    float onHand = ProductQuantity(txtOnHandQty->Text());
    float minimum = ProductQuantity(txtMinimumQty->Text());
    const bool classChosen = cboClass->ListIndex() >= 0;
    const vb::Variant classID = classChosen ? vb::Variant(int32_t(cboClass->ItemData(cboClass->ListIndex()))) : vb::Variant();
    const QString vendor = txtVendorID->Text();
    const QString orderUnit = txtReOrderUnit->Text();

    // One transaction: the ledger rows and the product row are stored together or not at all. The
    // ledger only logs its failures in here; the user sees them below, after the rollback.
    QString failure;
    bool technicianGone = false;
    LoadedRows::Stand stand = LoadedRows::Stand::Same;
    const bool stored = Attempt(
        [&] {
            Transaction tx(QStringLiteral("SaveItem"));
            const AdjustmentFailuresToCaller quiet;
            bool booked = false;
            auto book = [&](bool written) {
                if (!written) throw vb::Error(vb::errOwn, LastAdjustmentFailure());
                booked = true;
            };
            QString sql;
            if (!adding) {
                // A receipt, a closed bill, a handheld count or another editor's save since this
                // window read the product: writing the boxes back would undo it.
                stand = RetryDB(QStringLiteral("SaveItem"), [&] { return loaded_.Now(); });
                if (stand != LoadedRows::Stand::Same) return;
            }
            if (adding) {
                book(CreateNewProductAdjustment(id, cost, list, onHand, vendor, QString()));
                sql = QStringLiteral("INSERT INTO Ze18Product (ProductID, ProductName, Barcode, Barcode2, Manufacturer, "
                                     "Cost, ListCost, ReorderQty, ReorderUnit, OnHandQty, MinimumQty, ") +
                      (classChosen ? QStringLiteral("ClassID, ") : QString()) +
                      QStringLiteral("Billable, Included, Status, VendorID, DateUpdated) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                     "?, ?, ") +
                      (classChosen ? QStringLiteral("?, ") : QString()) + QStringLiteral("?, ?, ?, ?, ?)");
            } else {
                dao::Recordset rs = RetryDB(QStringLiteral("SaveItem"), [&] {
                    return dbMain.OpenRecordset(
                        QStringLiteral("SELECT OnHandQty, Cost, ListCost, ReorderQty, MinimumQty FROM Ze18Product "
                                       "WHERE ProductID = ?"),
                        {id});
                });
                if (rs.EOF()) throw vb::Error(dao::errNoCurrentRecord, QStringLiteral("No current record."));
                auto single = [&](const char *field) {
                    const vb::Variant v = rs(QString::fromLatin1(field)).Value();
                    return v.IsNull() ? 0.0f : v.ToSingle();
                };
                const float oldQty = single("OnHandQty");
                const vb::Currency oldCost = rs("Cost").Value().IsNull() ? vb::Currency() : rs("Cost").Value().ToCurrency();
                const vb::Currency oldList = rs("ListCost").Value().IsNull() ? vb::Currency() : rs("ListCost").Value().ToCurrency();
                // Only a box the user changed is a change: one left alone keeps the stored value
                // (a list price stored to four decimals is shown to two), and books nothing.
                if (Untouched(txtOnHandQty)) onHand = oldQty;
                if (Untouched(txtCostPrice)) cost = oldCost;
                if (Untouched(txtListPrice)) list = oldList;
                if (Untouched(txtReorderQty)) reorderQty = single("ReorderQty");
                if (Untouched(txtMinimumQty)) minimum = single("MinimumQty");
                if (onHand != oldQty) book(CreateOnHandQtyAdjustment(id, oldQty, onHand, QString(), false));
                if (cost != oldCost) book(CreateCostAdjustment(id, cost, QString(), false));
                if (list != oldList) book(CreateListAdjustment(id, list, QString(), false));
                sql = QStringLiteral("UPDATE Ze18Product SET ProductID = ?, ProductName = ?, Barcode = ?, Barcode2 = ?, "
                                     "Manufacturer = ?, Cost = ?, ListCost = ?, ReorderQty = ?, ReorderUnit = ?, "
                                     "OnHandQty = ?, MinimumQty = ?, ") +
                      (classChosen ? QStringLiteral("ClassID = ?, ") : QString()) +
                      QStringLiteral("Billable = ?, Included = ?, Status = ?, VendorID = ?, DateUpdated = ? "
                                     "WHERE ProductID = ?");
            }
            dao::Params values = {txtProductName->Text(), txtBarcode->Text(), txtBarcode2->Text(), txtManufacturer->Text(),
                                  cost, list, reorderQty, orderUnit, onHand, minimum};
            values.insert(values.begin(), vb::Variant(id));
            if (classChosen) values.push_back(classID);
            values.push_back(CheckToField(chkBillable->Value()));
            values.push_back(CheckToField(chkIncluded->Value()));
            values.push_back(int32_t(ProductStatusCheckToField(chkActive->Value())));
            values.push_back(vendor);
            values.push_back(sys::Now());
            if (!adding) values.push_back(vb::Variant(id));
            const int written = RetryDB(QStringLiteral("SaveItem"), [&] { return dbMain.Execute(sql, values); });
            if (written != 1) throw vb::Error(dao::errNoCurrentRecord, QStringLiteral("No current record."));
            // The technician on the ledger rows, checked under the same write lock.
            if (booked && !BookingTechnician::StillThere()) {
                technicianGone = true;
                return;
            }
            TakeLoaded();
            tx.Commit();
        },
        [&](const QString &description) { failure = description; });
    if (stand != LoadedRows::Stand::Same) {
        TellChangedElsewhere(stand, QStringLiteral("save"), kProductItem, id);
        // The product as it now stands; a deleted one keeps the window as it was.
        if (stand == LoadedRows::Stand::Changed) {
            loadedID_.clear();
            ShowItem(id);
        }
        return false;
    }
    if (technicianGone) {
        BookingTechnician::TellGone();
        return false;
    }
    if (!stored) {
        ReportError(QStringLiteral("Unable to save ") + kProductItem + QStringLiteral(" ") + id +
                        QStringLiteral(" - ") + failure,
                    QStringLiteral("Error"));
        return false;
    }
    QCoreApplication::processEvents();
    HandBack(id, vendor, orderUnit);
    // The product is stored whatever the hand-back said: a second Save must not report a duplicate.
    return true;
}

void frmProductEdit::TakeLoaded()
{
    shown_.clear();
    for (const NumberField &f : NumberFields()) shown_[f.box] = f.box->Text();
    loaded_.Take({{QStringLiteral("SELECT ProductID, ProductName, Barcode, Barcode2, Manufacturer, Cost, ListCost, "
                                  "ReorderQty, ReorderUnit, OnHandQty, MinimumQty, ClassID, Billable, Included, Status, "
                                  "VendorID FROM Ze18Product WHERE ProductID = ?"),
                   {loadedID_}}});
}

bool frmProductEdit::HandBack(const QString &productID, const QString &vendorID, const QString &orderUnit)
{
    const QString tag = CallingWindow;
    if (tag.isEmpty() || tag == QLatin1String("frmproductmaintenance")) return true;
    bool listed = false;
    for (const char *c : kCallers) listed = listed || tag == QLatin1String(c);
    ProductSelectedCaller *caller = nullptr;
    if (listed) IgnoreErrors([&] { caller = CallerOf<ProductSelectedCaller>(tag); });
    if (!caller) {
        ReportError(QStringLiteral("Invalid calling window name ") + Quote(tag) + QStringLiteral(" passed to frmProductEdit"),
                    QStringLiteral("Internal Error"));
        return false;
    }
    if (tag == QLatin1String("frmreturntoinventoryproduct")) caller->ProductSelected(productID, vendorID, orderUnit);
    else caller->ProductSelected(productID);
    return true;
}

} // namespace tb
