// The purchase-order editor: opening a stored purchase order, the checks before a save, the two
// save buttons and the save itself, which writes the header and the lines in one transaction.
#include "purchasing/frmPOCreate.h"

#include "core/DocumentStatus.h"
#include "core/ErrorTrap.h"
#include "core/ModDB.h"
#include "core/ModMain.h"
#include "core/Transaction.h"
#include "core/zModGeneral.h"
#include "core/zModLog.h"
#include "core/zModStatus.h"
#include "ledger/ModLookups.h"
#include "ledger/ModPurchaseOrders.h"
#include "platform/dao/NoCaseKey.h"
#include "platform/dao/ProductIDOrder.h"
#include "platform/forms/Controls.h"
#include "platform/grid/FlexGrid.h"
#include "platform/system/Clock.h"
#include "platform/vb/ErrorText.h"
#include "platform/vb/Interaction.h"
#include "platform/vb/Money.h"
#include "platform/vb/VbFormat.h"
#include "platform/vb/NumberText.h"
#include "platform/vb/VbStrings.h"
#include "purchasing/ModPOGrid.h"
#include "purchasing/UnfinishedOrders.h"
#include "winbase/DocumentPrinting.h"

#include <optional>
#include <set>

namespace tb {

using namespace forms;

namespace {
constexpr int kVendorIDLength = 25;
const QString kInvalid = QStringLiteral("Invalid Information");
const QString kNothing = QStringLiteral("Nothing to Order");
const QString kObjectWord = QStringLiteral("Purchase Order");

// What a save rewrites: the header (every save of another workstation moves its DateUpdated) and
// every line of the purchase order.
std::vector<LoadedRows::Query> EditorRows(const QString &poid)
{
    // The lines are read in the order of PODetailID so that an unchanged purchase order gives the
    // same rows in the same sequence when loaded_.Now() reads it again in SavePO.
    return {{QStringLiteral("SELECT VendorID, Status, TechID, DateUpdated FROM Ze18POHeader WHERE POID = ?"), {poid}},
            {QStringLiteral("SELECT PODetailID, ProductID, QtyOrdered, QtyReceived, QtyBackOrder, DateUpdated "
                            "FROM Ze18PODetail WHERE POID = ? ORDER BY PODetailID"),
             {poid}}};
}

} // namespace

// Fills the window from a stored purchase order and marks it as an existing one. SavePO calls it
// again when the order was changed elsewhere, so it must also work on a window that already shows
// lines. A blank ID leaves the window untouched.
void frmPOCreate::InitForm(const QString &POID)
{
    if (!blnDBOpen) return;
    const QString id = POID.trimmed();
    if (id.isEmpty()) return;
    bool headerShown = false;
    QString failure;
    Attempt(
        [&] {
            // Kept before the rows are shown: a change slipping in between makes the save refuse
            // rather than overwrite it.
            loaded_.Take(EditorRows(id));
            // Holds the detail IDs this window has shown. SavePO deletes lines only from this set,
            // so leftovers of an earlier load must go.
            loadedLines_.clear();
            dao::Recordset header = dbMain.OpenRecordset(
                QStringLiteral("SELECT POID, VendorID, PODate, TechID FROM Ze18POHeader WHERE POID = ?"), {id});
            // The return leaves only the lambda. headerShown stays false, so blnExistingPO isn't
            // set, while the grid steps after Attempt still run.
            if (header.EOF()) {
                const QString text = QStringLiteral("The PO ID ") + id + QStringLiteral(" does not exist - can't edit it.");
                LogError(text);
                vb::MsgBox(text, vb::vbOKOnly | vb::vbExclamation, QStringLiteral("Missing POID"));
                return;
            }
            txtPOID->SetText(vb::NzText(header.Value(QStringLiteral("POID"))));
            lblVendorEvent->SetCaption(vb::NzText(header.Value(QStringLiteral("VendorID"))).trimmed());
            lblDate->SetCaption(vb::Format(header.Value(QStringLiteral("PODate")), QStringLiteral("Short Date")).trimmed());
            QString tech = vb::NzText(header.Value(QStringLiteral("TechID"))).trimmed();
            // A copy taken before GetTechName gets hold of tech, so the caption shows the stored
            // ID whatever that call does to its argument.
            const QString techShown = tech;
            lblTechID->SetCaption(techShown + QStringLiteral(" - ") + GetTechName(tech));
            headerShown = true;
            // The ID is the key under which the header and lines are stored. If it could be
            // edited, a save would be aimed at another purchase order.
            txtPOID->SetLocked(true);
            txtPOID->SetBackColor(SystemButtonFace());
            vendor_.SetLocked(true);

            dao::Recordset lines = dbMain.OpenRecordset(
                QStringLiteral("SELECT PODetailID, ProductID, ProductReorderUnit, ProductReorderQty, QtyOrdered "
                               "FROM Ze18PODetail WHERE POID = ?") + dao::ProductIDOrderBy(QStringLiteral("ProductID")),
                {id});
            // Keeps the heading row only, so a reload replaces the old lines instead of adding to
            // them. Redrawing is turned off for the fill and on again after Attempt, which also
            // covers a fill that fails.
            grdData->SetRows(1);
            grdData->SetRedraw(false);
            for (; !lines.EOF(); lines.MoveNext()) {
                const QString productID = vb::NzText(lines.Value(QStringLiteral("ProductID")));
                // Unit, size and quantity come from the stored line, while name, stock and cost
                // come from the product as it is now. The size can therefore differ from the
                // product's present reorder quantity.
                const float size = UnitSize(lines.Value(QStringLiteral("ProductReorderQty")));
                QStringList cells(kCols);
                cells[colProductID] = productID;
                cells[colDetailID] = NumberText(lines.Value(QStringLiteral("PODetailID")));
                // Marks the line as shown here, which is what later allows SavePO to delete it.
                loadedLines_.insert(vb::CLng(lines.Value(QStringLiteral("PODetailID"))));
                cells[colOrderUOM] = vb::NzText(lines.Value(QStringLiteral("ProductReorderUnit")));
                cells[colUnitSize] = vb::TypedNumberText(vb::Variant(float(size)));
                cells[colQty] = NumberText(lines.Value(QStringLiteral("QtyOrdered")));
                const ProductRow p = ReadProduct(QStringLiteral("ProductID = ?"), {productID});
                // The line of a product that no longer exists is still listed, with blank name,
                // stock and cost, and keeps its detail ID.
                if (p.Found) {
                    cells[colProductName] = p.ProductName;
                    cells[colOnHand] = NumberText(p.OnHandQty);
                    cells[colMinimum] = NumberText(p.MinimumQty);
                    cells[colUnitCost] = NumberText(p.Cost);
                }
                // Multiplied by the size stored with the line, where AddProduct uses the product's
                // current one: size 12 with 2 on order gives 24.
                cells[colPrior] = vb::TypedNumberText(vb::Variant(float(size * GetPOQtyOnOrder(productID))));
                grdData->AddItem(cells.join(QLatin1Char('\t')));
                // AddItem appends, so the new line is the last row. Its derived cells can be
                // worked out only once it is in the grid.
                RefreshRow(grdData->Rows() - 1);
            }
        },
        [&](const QString &description) {
            // Only noted and logged here. The box comes at the end, when the grid draws again and
            // the buttons have been turned off.
            failure = QStringLiteral("Error in POCreate RefreshGrid - ") + description;
            LogError(failure);
        });
    SizePOGrid(grdData);
    IgnoreErrors([&] { grdData->SetRedraw(true); });
    if (grdData->Rows() > 1)
        IgnoreErrors([&] {
            grdData->Select(1, colProductID);
            grdData->ShowCell(1, colProductID);
        });
    // Set as soon as the header was shown, even if reading the lines failed afterwards.
    // ValidateItem then skips its duplicate test and SavePO compares with the rows kept in
    // loaded_.
    if (headerShown) blnExistingPO = true;
    // Cleared after the fill, so that loading doesn't count as a change by the user.
    blnChanged = false;
    // A list read only in part must not be saved: the save would delete the lines it missed.
    if (!failure.isEmpty()) {
        // Both buttons go, because ordering saves through SavePO too. Nothing in this method turns
        // them on again.
        cmdSave->SetEnabled(false);
        cmdOpen->SetEnabled(false);
        vb::MsgBox(failure, vb::vbOKOnly | vb::vbExclamation, QStringLiteral("Error"));
    }
}

// The focus moves before the box opens, so the user is in the field at fault once it closes. A
// null widget, or one that isn't a Control, skips that step. The result is false in each case, and
// ValidateItem, which keeps its own result, ignores it.
bool frmPOCreate::Refuse(bool DoSound, QWidget *focus, const QString &text, const QString &title, int style)
{
    if (DoSound) BadScanAlert(this);
    if (auto *c = dynamic_cast<Control *>(focus)) IgnoreErrors([&] { c->SetFocus(); });
    vb::MsgBox(text, style, title);
    return false;
}

// Checks run from the IDs through the duplicate test to the lines, and the first failure ends
// them. ok turns true only after the last one, so an error thrown on the way also counts as a
// refusal.
bool frmPOCreate::ValidateItem(bool DoSound)
{
    bool ok = false;
    Attempt(
        [&] {
            // Rewrites each text control whose name starts with txt. It comes first so that the
            // lengths tested below, and the IDs SavePO reads from the boxes later, are those of
            // the cleaned text.
            for (Control *c : AllControls())
                if (c->Name().startsWith(QLatin1String("txt"), Qt::CaseInsensitive))
                    if (auto *box = dynamic_cast<TextControl *>(c)) box->SetText(SQLSafe(box->Text()));
            const QString poid = txtPOID->Text();
            if (poid.isEmpty() || poid.size() > kPOIDLength) {
                Refuse(DoSound, txtPOID,
                       QStringLiteral("The Order ID is missing or is too long (max ") + QString::number(kPOIDLength) +
                           QStringLiteral(" characters)."),
                       kInvalid, vb::vbInformation);
                return;
            }
            const QString vendor = txtVendorID->Text();
            if (vendor.isEmpty() || vendor.size() > kVendorIDLength) {
                Refuse(DoSound, txtVendorID,
                       QStringLiteral("The Vendor ID is missing or is too long (max ") +
                           QString::number(kVendorIDLength) + QStringLiteral(" characters)."),
                       kInvalid, vb::vbInformation);
                return;
            }
            // An existing order would find its own header here, so only a new one is tested. This
            // is the early answer for the user; SavePO tests again inside its transaction, since
            // the ID can be taken in between.
            if (!blnExistingPO) {
                const bool taken = RetryDB(QStringLiteral("ValidateItem"), [&] {
                    return !dbMain.OpenRecordset(QStringLiteral("SELECT POID FROM Ze18POHeader WHERE POID = ?"), {poid})
                                .EOF();
                });
                if (taken) {
                    Refuse(DoSound, txtPOID, QStringLiteral("The Purchase Order ID is a duplicate of an existing ID."),
                           QStringLiteral("Duplicate Information"), vb::vbInformation);
                    return;
                }
            }
            // The heading row counts too, so one row means an empty list.
            if (grdData->Rows() <= 1) {
                vb::MsgBox(QStringLiteral("There are no products to be ordered.  Please add one or more products "
                                          "before saving this purchase order."),
                           vb::vbOKOnly, kNothing);
                return;
            }
            int ordered = 0, none = 0;
            // Adds each line to one of the two counters: quantities 5, 0 and 2 give ordered = 2
            // and none = 1. The test matches the one in SavePO, including the cast to float, so
            // the lines counted here are those that get stored.
            for (int r = 1; r < grdData->Rows(); ++r) (static_cast<float>(CellNumber(grdData, r, colQty)) > 0 ? ordered : none)++;
            if (ordered == 0) {
                vb::MsgBox(QStringLiteral("There are no products with an Order Quantity > 0.  If you want to order "
                                          "products please enter the quantity for those to be ordered."),
                           vb::vbOKOnly, kNothing);
                return;
            }
            // After a Yes, SavePO skips these lines, and those among them that were already stored
            // are deleted. A No leaves everything as it is for the user to correct.
            if (none > 0 &&
                vb::MsgBox(QStringLiteral("There are ") + QString::number(none) +
                               QStringLiteral(" products with no order quantity.  Do you want to create the purchase "
                                              "order without these products?"),
                           vb::vbYesNo | vb::vbQuestion, QStringLiteral("Zero Quantity")) != vb::vbYes)
                return;
            ok = true;
        },
        [&](const QString &description) {
            if (DoSound) BadScanAlert(this);
            ReportError(QStringLiteral("Error in POCreation during validation - ") + description, QStringLiteral("Error"));
        });
    return ok;
}

// Stores the order with the status kPOCreation, the only one SavePO accepts for a later change.
// The window closes only after a successful save, so a refusal or an error leaves the entries on
// the screen.
void frmPOCreate::cmdSave_Click()
{
    if (!blnDBOpen || !ValidateItem(false)) return;
    if (vb::MsgBox(QStringLiteral("Do you want to save (but not order) all the products listed?"), vb::vbYesNo,
                   QStringLiteral("Order Products?")) != vb::vbYes)
        return;
    if (SavePO(kPOCreation)) Unload();
}

// Stores the order with kPOOpen and then prints it. Once that is stored, SavePO refuses further
// changes to this order, which is why the question names the consequence first.
void frmPOCreate::cmdOpen_Click()
{
    if (!blnDBOpen || !ValidateItem(false)) return;
    if (vb::MsgBox(QStringLiteral("Do you want to save AND order/print all the products listed?  You won't be able to "
                                  "change order quantities or add additional items to the order."),
                   vb::vbYesNo, QStringLiteral("Order Products?")) != vb::vbYes)
        return;
    // Journaled until its copies are made: a kill meanwhile is named at the next start.
    const QString poid = txtPOID->Text();
    // Begun before the save, so there is no moment at which the order is stored but not yet
    // journaled. The optional allows it to be ended at a chosen point instead of at the closing
    // brace.
    std::optional<OrderPrintUnderWay> underWay(std::in_place, poid);
    if (!SavePO(kPOOpen)) return;
    // The order is already stored here, so a printing error neither undoes it nor keeps the window
    // open. CopiesMade is called only if the printing reports success.
    IgnoreErrors([&] {
        if (Documents().PrintPurchaseOrders(poid, 0, 0)) underWay->CopiesMade();
    });
    // Ended before Unload, so the journal is done with before the window goes.
    underWay.reset();
    Unload();
}

// One transaction: the header, every line and the deletions are stored together or not at all,
// and the PO ID check and the new detail IDs are taken under the write lock, so two workstations
// never take the same ID. No box waits inside it; what went wrong is shown after the rollback.
bool frmPOCreate::SavePO(int32_t status)
{
    IgnoreErrors([] { ShowStatus(QStringLiteral("Saving Purchase Order")); });
    const QString poid = txtPOID->Text();
    const QString vendor = txtVendorID->Text();
    // Grid rows that were given a new detail ID during this save, so that the error handler can
    // blank them again.
    std::vector<int> drawnRows;
    // The lambda hands its outcome over in these variables. They are looked at only after Attempt,
    // when tx no longer exists, so no message box holds up the database.
    QString refusal, refusalTitle;
    int refusalStyle = vb::vbOKOnly;
    LoadedRows::Stand stand = LoadedRows::Stand::Same;
    bool saved = false;
    Attempt(
        [&] {
            // Everything up to Commit belongs to this transaction. The early returns below leave
            // without committing, and tx ends with the lambda.
            Transaction tx(QStringLiteral("SavePO"));
            dao::Recordset header =
                dbMain.OpenRecordset(QStringLiteral("SELECT Status FROM Ze18POHeader WHERE POID = ?"), {poid});
            const bool stored = !header.EOF();
            // The ID was free when ValidateItem looked, or the save wouldn't have come this far;
            // another workstation has stored it since.
            if (stored && !blnExistingPO) {
                refusal = QStringLiteral("Another user has created a PO that duplicates your PO ID ") + poid +
                          QStringLiteral(" for Vendor ") + vendor + QStringLiteral(".  Unable to create new PO.");
                refusalTitle = QStringLiteral("Duplicate PO ID");
                return;
            }
            // Only an order still in creation may be rewritten. A missing status counts as 0.
            if (stored && vb::CLng(NullToZero(header.Value(QStringLiteral("Status")))) != kPOCreation) {
                refusal = QStringLiteral("The Purchase Order ") + poid +
                          QStringLiteral(" has been ordered by another user and can no longer be changed here.");
                refusalTitle = QStringLiteral("PO Opened");
                refusalStyle = vb::vbOKOnly | vb::vbExclamation;
                return;
            }
            header.Close();
            // Compares the rows as loaded with the rows as they are now, inside the transaction so
            // nothing can change between the comparison and the writing. An order deleted
            // elsewhere has no header row, so it passes both tests above and is caught here. A new
            // order has nothing loaded to compare.
            if (blnExistingPO) {
                stand = loaded_.Now();
                if (stand != LoadedRows::Stand::Same) return;
            }
            // Taken once, so the header and all lines of one save carry the same time.
            const QDateTime now = sys::Now();
            PurchaseOrderHeader stamp;
            stamp.POID = poid;
            stamp.VendorID = vendor;
            stamp.PODate = now;
            stamp.TechID = strCurrentTechID;
            stamp.Status = POStatus(status);
            stamp.DateUpdated = now;
            // Set only when ordering; a plain save leaves the print date at its default.
            if (status == kPOOpen) stamp.DatePrinted = now;
            if (stored) ReplacePurchaseOrderHeader(stamp);
            else AddPurchaseOrderHeader(stamp);

            // The products of the lines to be added, read in a few queries rather than one per line.
            std::vector<QString> newProducts;
            // Picks the lines with a quantity but no detail ID. Stored lines normally need only
            // their quantity replaced and no product data.
            for (int r = 1; r < grdData->Rows(); ++r)
                if (static_cast<float>(CellNumber(grdData, r, colQty)) > 0 && CellNumber(grdData, r, colDetailID) == 0)
                    newProducts.push_back(grdData->TextMatrix(r, colProductID));
            const QHash<QString, ProductRow> products = ReadProducts(newProducts);

            // Collects the detail IDs that are still part of the order after this save. Stored
            // lines missing from it are candidates for deletion.
            std::set<int32_t> kept;
            PurchaseOrderLines lines;
            for (int r = 1; r < grdData->Rows(); ++r) {
                const float qty = static_cast<float>(CellNumber(grdData, r, colQty));
                // A skipped line never gets into kept, so setting a stored line to zero is what
                // removes it from the order.
                if (!(qty > 0)) continue;
                const QString productID = grdData->TextMatrix(r, colProductID);
                const int32_t detailID = static_cast<int32_t>(CellNumber(grdData, r, colDetailID));
                // A stored line gets just its new quantity and keeps the prices and unit it was
                // saved with. If the call returns false, the line is written in full below under
                // its old detail ID.
                if (detailID != 0 && lines.ReplaceQuantity(poid, detailID, productID, qty, now)) {
                    kept.insert(detailID);
                    continue;
                }
                // A product read ahead is used first. If a new line's product isn't there, the
                // advance query has already missed it, so an empty ProductRow is taken without
                // asking again. A line with a detail ID wasn't part of that query and is read now.
                const auto known = products.constFind(dao::NoCaseKey(productID));
                const ProductRow p = known != products.constEnd() ? *known
                                     : detailID == 0             ? ProductRow{}
                                                                 : ReadProduct(QStringLiteral("ProductID = ?"), {productID});
                const float size = UnitSize(p.ReorderQty);
                PurchaseOrderLine line;
                line.POID = poid;
                line.ProductID = productID;
                line.Qty = qty;
                line.PODetailID = detailID;
                // An unknown product stores Null as its name rather than an empty text.
                line.ProductName = p.Found ? vb::Variant(p.ProductName) : vb::Variant(vb::NullValue{});
                line.ProductUnitCost = p.Cost;
                line.ProductUnitList = p.ListCost;
                line.ProductReorderUnit = p.ReorderUnit;
                line.ProductReorderQty = p.ReorderQty;
                line.ProductCost = OrderUnitPrice(p.Cost, size);
                line.ProductList = OrderUnitPrice(p.ListCost, size);
                line.QtyReceived = int32_t(0);
                line.DateUpdated = now;
                const int32_t added = lines.Add(line).PODetailID;
                // A line without an ID has just been given one, which goes into the grid. If the
                // save then fails, it must be blanked again, or the next attempt would take the
                // line for a stored one.
                if (detailID == 0) {
                    grdData->SetTextMatrix(r, colDetailID, QString::number(added));
                    drawnRows.push_back(r);
                }
                kept.insert(added);
            }
            // A line this window never showed is another workstation's: it stays. So a window that
            // showed none (a new purchase order) has none to take off.
            std::vector<int32_t> gone;
            if (!loadedLines_.empty()) {
                dao::Recordset stale =
                    dbMain.OpenRecordset(QStringLiteral("SELECT PODetailID FROM Ze18PODetail WHERE POID = ?"), {poid});
                for (; !stale.EOF(); stale.MoveNext()) {
                    const int32_t id = vb::CLng(stale.Value(QStringLiteral("PODetailID")));
                    if (!kept.count(id) && loadedLines_.count(id)) gone.push_back(id);
                }
            }
            for (int32_t id : gone)
                dbMain.Execute(QStringLiteral("DELETE FROM Ze18PODetail WHERE PODetailID = ?"), {id});
            // saved follows the commit, so an error in Commit itself still counts as a failed
            // save.
            tx.Commit();
            saved = true;
        },
        [&](const QString &description) {
            // Detail IDs drawn by a save that left nothing behind are free again.
            for (int r : drawnRows) IgnoreErrors([&] { grdData->SetTextMatrix(r, colDetailID, QString()); });
            ReportError(QStringLiteral("Database error - unable to manually create or edit purchase order.  ") + description,
                        QStringLiteral("Error"));
        });
    // Runs after success, refusal and error alike, so the status text doesn't stay up behind a
    // message.
    IgnoreErrors([] { HideStatus(); });
    if (!refusal.isEmpty()) {
        LogError(refusal);
        vb::MsgBox(refusal, refusalStyle, refusalTitle);
        return false;
    }
    if (stand != LoadedRows::Stand::Same) {
        // Order & Print prints what is stored: the user checks the order as it stands and prints again.
        const bool prints = status == kPOOpen;
        TellChangedElsewhere(stand, prints ? QStringLiteral("print") : QStringLiteral("save"), kObjectWord, poid, prints);
        // The purchase order as it now stands; one that is gone has nothing left to show.
        if (stand == LoadedRows::Stand::Changed) InitForm(poid);
        else Unload();
        // Both callers return at once on false and don't touch the window again, which matters
        // because Unload may just have closed it.
        return false;
    }
    // Only ever set here and not cleared, so an earlier successful save isn't forgotten when a
    // later one fails.
    if (saved) blnSaved = true;
    return saved;
}

} // namespace tb
