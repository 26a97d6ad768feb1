// The lines of the bill: adding a product (scanned, picked or just saved in the product editor),
// deleting, quantities, usage locations, the product detail and the line quantity dialog.
#include "repair_orders/editor/ROEditorBase.h"
#include "winbase/ScannedProduct.h"

#include "core/ErrorTrap.h"
#include "core/ModDB.h"
#include "core/ModMain.h"
#include "core/Transaction.h"
#include "core/zModLog.h"
#include "core/zModStatus.h"
#include "ledger/ModRepairOrderLines.h"
#include "platform/dao/ProductIDOrder.h"
#include "platform/system/Clock.h"
#include "platform/vb/ErrorText.h"
#include "platform/vb/Interaction.h"
#include "platform/vb/Money.h"
#include "platform/vb/VbError.h"
#include "platform/vb/NumberText.h"
#include "platform/vb/VbStrings.h"
#include "repair_orders/editor/frmROProductQty.h"

namespace tb {

using namespace forms;

namespace {
// Adds, deletes and changes the product lines of the bill, running each change against
// Ze18RODetail before touching the grid. AddProduct writes the header and the line in one
// transaction; deleting, quantity and location changes go through WriteToOpenBill. These start
// from the selected row's Detail ID, and LineAsShown compares the stored line with its snapshot in
// shownLines_. A mismatch sets lineChangedElsewhere_ and stops the change, and AfterLineRefused
// then tells the user and reloads the bill once the write block has ended. DetailKey turns the ID
// text of the grid into the number the queries need.
int32_t DetailKey(const QString &detailID) { return static_cast<int32_t>(vb::Val(detailID)); }
} // namespace

// ---- Adding products.

QString ROEditorBase::ProductCallerTag() const { return settings_.windowName.toLower() + QStringLiteral("product"); }

// Needs an item ID or a barcode; either may be blank, but not both. Returns true once the line is
// stored and has been put in the grid. On the other paths, such as an unknown or inactive product,
// a refused header or a rollback, it returns false.
bool ROEditorBase::AddProduct(const QString &ItemIDIn, const QString &barcodeIn, bool DoSound, bool OnFly)
{
    auto alert = [&] {
        if (DoSound) BadScanAlert(this);
    };
    if (!blnEditable) {
        alert();
        return false;
    }
    // Trimmed before the test, so a scan made up of blanks counts as empty.
    const QString ItemID = ItemIDIn.trimmed(), barcode = barcodeIn.trimmed();
    if (ItemID.isEmpty() && barcode.isEmpty()) {
        alert();
        return false;
    }
    // Kept in the repair order's words in both editors.
    const QString failure = QStringLiteral("Unable to add product to the repair order - ");
    bool added = false;
    bool closedElsewhere = false;
    Attempt(
        [&] {
            dao::Recordset product = FindScannedProduct(ItemID, barcode);
            if (product.EOF()) {
                alert();
                // A new product is offered only for a bare barcode with OnFly set. An item ID that
                // is not found ends with the alert.
                if (!ItemID.isEmpty() || !OnFly) return;
                if (!OfferNewProduct(ProductCallerTag(), barcode)) FocusScanBox();
                return;
            }
            const QString productID = vb::NzText(product.Value(QStringLiteral("ProductID")));
            // Tested before the header is checked or written, so an inactive product leaves the
            // bill as it was.
            if (IsInactiveProduct(product)) {
                alert();
                if (!OfferActivation(ProductCallerTag(), productID, barcode)) FocusScanBox();
                return;
            }
            // Kept outside the transaction below, because a refusal opens a message box and would
            // hold the transaction until it is answered.
            if (!ValidateItem(DoSound)) return;

            // The header, the next Detail ID and the line are one transaction: two workstations never
            // draw the same ID, and nothing reaches the grid before it is stored.
            const int addedBefore = lngHeadersAdded, editedBefore = lngHeadersEdited;
            const QString roBefore = strROID;
            QString detailID;
            bool merged = false;
            {
                Transaction t(QStringLiteral("AddProduct"));
                bool open = true;
                if (!Attempt([&] {
                        // Asked inside the transaction, so the answer belongs to the same unit of
                        // work as the header and the line.
                        open = ShownBillStillOpen();
                        if (open) WriteHeader(false);
                    },
                             [&](const QString &description) { ReportSaveFailure(description, DoSound); })) {
                    t.Rollback();
                    lngHeadersAdded = addedBefore;
                    lngHeadersEdited = editedBefore;
                    strROID = roBefore;
                    return;
                }
                // Nothing was thrown here, yet the line must not be added: the bill is closed, or
                // the header differs while the user has typed. A header merely taken over from
                // elsewhere does not stop the line; its boxes are refilled at the end.
                if (!open || headerChangedElsewhere_) {
                    t.Rollback();
                    closedElsewhere = !open;
                    return;
                }
                const bool ok = Attempt(
                    [&] {
                        RepairOrderLine add;
                        add.ROID = strROID;
                        add.BillID = ShownBill();
                        add.ProductID = productID;
                        add.UseLocationID = strUseLocationID;
                        add.Qty = 1;
                        add.TechID = strCurrentTechID;
                        auto blankIfNull = [](const vb::Variant &v) { return v.IsNull() ? vb::Variant() : v; };
                        add.ProductName = product.Value(QStringLiteral("ProductName"));
                        add.ProductCost = blankIfNull(product.Value(QStringLiteral("Cost")));
                        add.ProductList = blankIfNull(product.Value(QStringLiteral("ListCost")));
                        add.Billable = product.Value(QStringLiteral("Billable"));
                        add.DateUpdated = sys::Now();
                        // The result says whether the unit was merged into an existing line or got
                        // a line of its own, and gives the Detail ID in both cases.
                        const AddedRepairOrderLine line = AddRepairOrderLine(add);
                        merged = line.Merged;
                        detailID = vb::NzText(line.RODetailID);
                        // The commit is the last step inside Attempt, so a commit that fails goes
                        // through the same report and restore as a failed insert.
                        t.Commit();
                    },
                    [&](const QString &description) { ReportError(failure + description, QStringLiteral("Error")); });
                if (!ok) {
                    // The header written in this transaction goes with the line, so its count and
                    // ID must go back as well.
                    lngHeadersAdded = addedBefore;
                    lngHeadersEdited = editedBefore;
                    strROID = roBefore;
                    return;
                }
            }
            // Waits for the commit. Switching earlier would, after a rollback, leave the window
            // editing a header that was not stored.
            SetWindowMode(modeEdit);

            // Stored: now the grid and the total show it.
            dao::Recordset line = RetryDB(QStringLiteral("AddProduct"), [&] {
                return dbMain.OpenRecordset(QStringLiteral("SELECT * FROM Ze18RODetail WHERE RODetailID = ?"),
                                            {DetailKey(detailID)});
            });
            if (!merged) {
                AddRow(line, true);
                // The chosen location is used up by a new line. After a merge it stays set for the
                // next product.
                ClearUseLocation();
            } else if (const int row = GridRowOf(detailID); row > 0) {
                RefreshRow(line, row, true);
            } else {
                LogWarning(QStringLiteral("The updated repair order product was missing from the grid."));
                // The line is stored although its row is not in the grid, so the whole grid is
                // loaded again instead of reporting a failure.
                RefreshGrid(detailID);
            }
            IgnoreErrors([&] { grdData->AutoSize(0, grdData->Cols() - 1); });
            // Set before the totals, so a failure while adding up still reports the line as added.
            added = true;
            CalculateTotals();
        },
        [&](const QString &description) { ReportError(failure + description, QStringLiteral("Error")); });
    // Told once the transaction has ended: no box waits inside it.
    if (closedElsewhere) BillClosedElsewhere();
    else AfterHeaderWrite();
    return added;
}

// Passes an ID without a barcode and with OnFly off, so a product that is not found is not offered
// for creation. The cursor moves to the barcode box only if a line was added.
void ROEditorBase::ProductSelected(const QString &ItemID, const QString &vendorID, const QString &vendorUOM)
{
    (void)vendorID;
    (void)vendorUOM;
    bool added = false;
    IgnoreErrors([&] { added = AddProduct(ItemID, QString(), false, false); });
    if (added) IgnoreErrors([&] { txtBarcode->SetFocus(); });
}

void ROEditorBase::AddNewProduct()
{
    if (!blnEditable) return;
    Form *f = nullptr;
    IgnoreErrors([&] { f = Forms::ByName(QStringLiteral("frmSelectItem")); });
    // The cast gives null both when the form could not be had and when it is not a picker, so one
    // test covers both.
    auto *picker = dynamic_cast<ModelessPicker *>(f);
    if (!picker) return;
    picker->SetSelectItemID(QString());
    picker->InitForm(3, ProductCallerTag(), true, QString());
    // Shown without vbModal, so this method does not wait for a choice. The caller tag handed over
    // above identifies the window that asked.
    f->Show();
}

// The ID and its caption are cleared together. AddProduct copies strUseLocationID into each line
// it adds, so a leftover ID would go into the next line with no caption to show it.
void ROEditorBase::ClearUseLocation()
{
    strUseLocationID.clear();
    IgnoreErrors([&] { LblUseLocation->SetCaption(QString()); });
}

// ---- The selected line.

QString ROEditorBase::SelectedDetailID(const QString &message)
{
    // A window that is not editable gets an empty ID without a message, while a missing selection
    // is explained below. Callers stop on an empty ID in both cases.
    if (!blnEditable) return QString();
    const int row = grdData->Row();
    // Row 0 is not accepted as a line. In a grid of 4 rows, rows 1 to 3 can be selected.
    const QString id = row >= 1 && row < grdData->Rows() ? grdData->TextMatrix(row, colDetailID).trimmed() : QString();
    if (id.isEmpty()) vb::MsgBox(message, vb::vbInformation, QStringLiteral("Select Row"));
    return id;
}

void ROEditorBase::cmdDelete_Click()
{
    strLastScan.clear();
    DeleteProduct();
}

void ROEditorBase::cmdQtyMinus_Click()
{
    strLastScan.clear();
    RequestQty(-1, 0);
}

void ROEditorBase::cmdQtyPlus_Click()
{
    strLastScan.clear();
    RequestQty(1, 0);
}

void ROEditorBase::DeleteProduct()
{
    const QString id = SelectedDetailID(QStringLiteral("Please first select the product you want to delete."));
    if (id.isEmpty()) return;
    // The row number serves only to read the texts for the question. After the delete the row is
    // looked up again by its Detail ID, as it may have moved.
    const int row = grdData->Row();
    const QString productID = grdData->TextMatrix(row, colProductID).trimmed();
    const QString name = grdData->TextMatrix(row, colProductName).trimmed();
    if (vb::MsgBox(QStringLiteral("Do you want to delete product \"") + productID + QStringLiteral("\" - \"") + name +
                       QStringLiteral("\" from this ") + settings_.objectWord + QStringLiteral("?"),
                   vb::vbYesNo | vb::vbQuestion, QStringLiteral("Delete ") + settings_.objectWord + QStringLiteral("?")) !=
        vb::vbYes)
        return;
    // Starts after the question has been answered, so the busy pointer does not show while the
    // user is deciding.
    Hourglass busy;
    Attempt(
        [&] {
            int removed = 0;
            if (!WriteToOpenBill(QStringLiteral("DeleteProduct"), [&] {
                    if (!LineAsShown(id)) return;
                    removed = RetryDB(QStringLiteral("DeleteProduct"), [&] {
                        return dbMain.Execute(QStringLiteral("DELETE FROM Ze18RODetail WHERE RODetailID = ?"), {DetailKey(id)});
                    });
                }))
                return;
            // Must come before the test for zero rows. A refused line also leaves removed at 0 and
            // would otherwise be reported as not found.
            if (AfterLineRefused()) return;
            // The snapshot goes even if no row was deleted, since in that case the line is no
            // longer stored either.
            shownLines_.erase(id);
            if (removed == 0) {
                ReportError(QStringLiteral("Unable to delete the requested product from ") + settings_.objectWord +
                                QStringLiteral(" Detail ID: ") + id + QStringLiteral(" - Row not found"),
                            QStringLiteral("Error"));
                return;
            }
            strLastScan.clear();
            RemoveGridRow(GridRowOf(id));
            CalculateTotals();
        },
        [&](const QString &description) {
            ReportError(QStringLiteral("Error deleting the requested product from ") + settings_.objectWord +
                            QLatin1Char(' ') + id + QStringLiteral(" - ") + description,
                        QStringLiteral("Error"));
        });
    IgnoreErrors([&] { grdData->SetFocus(); });
}

// Call this after the window has loaded or written a line. The query names the order and bill
// besides the Detail ID, so a line that no longer belongs to this bill does not match its
// snapshot.
void ROEditorBase::TakeShownLine(const QString &detailID)
{
    if (detailID.isEmpty()) return;
    shownLines_[detailID].Take(
        {{QStringLiteral("SELECT ProductID, UseLocationID, Qty, DateUpdated FROM Ze18RODetail WHERE RODetailID = ? AND "
                         "ROID = ? AND BillID = ?"),
          {DetailKey(detailID), strROID, ShownBill()}}});
}

// Meant to run inside the write block, ahead of the statement that changes the line. It only sets
// a flag, so no message waits within the transaction. A line without a snapshot counts as
// unchanged.
bool ROEditorBase::LineAsShown(const QString &detailID)
{
    const auto shown = shownLines_.find(detailID);
    if (shown == shownLines_.end() || shown->second.Now() == LoadedRows::Stand::Same) return true;
    lineChangedElsewhere_ = true;
    return false;
}

// Call it after the write block has ended. True means the bill was reloaded, so the caller must
// not go on with the row or the values it read before.
bool ROEditorBase::AfterLineRefused()
{
    if (!lineChangedElsewhere_) return false;
    lineChangedElsewhere_ = false;
    const QString roid = strROID;
    // A line changed or deleted elsewhere: the bill itself is still there, so it is a change.
    TellChangedElsewhere(LoadedRows::Stand::Changed, QStringLiteral("change"), settings_.objectWord, roid);
    // Lets EditRODetail see that the lines were loaded again between its quantity and location
    // steps.
    ++billReloads_;
    strLastScan.clear();
    ShowItem(roid, ShownBill());
    return true;
}

// An empty text means the quantity is accepted. The cap itself is allowed: with a cap of 100, 100
// passes and 100.5 is refused. Zero and below are not tested here, because ApplyQty has removed
// the line before it asks.
QString ROEditorBase::QuantityRefusal(const vb::Variant &qty) const
{
    if (qty.ToSingle() <= settings_.quantityCap) return QString();
    const QString cap = vb::DoubleToString(settings_.quantityCap);
    return QStringLiteral("Quantity entered cannot exceed ") + cap + QStringLiteral(". Please enter a value between .01 - ") +
           cap + QStringLiteral(".");
}

// A change other than 0 wins over the replacement. With 3 stored, a change of -1 gives 2, while a
// change of 0 with a replacement of 5 gives 5. A Null quantity counts as 0, so a change of 1 gives
// 1.
void ROEditorBase::UpdateQty(float QtyChange, float QtyReplace)
{
    ApplyQty([&](const vb::Variant &stored) -> vb::Variant {
        if (QtyChange == 0) return QtyReplace;
        return static_cast<float>((stored.IsNull() || stored.IsEmpty() ? 0.0f : stored.ToSingle()) + QtyChange);
    });
}

// Hands the stored quantity to newQty inside the write block, so the sum starts from the table and
// not from the text in the grid. A result of 0 or less deletes the line, one above the cap is
// refused, and the rest is stored.
void ROEditorBase::ApplyQty(const std::function<vb::Variant(const vb::Variant &stored)> &newQty)
{
    const QString id = SelectedDetailID(QStringLiteral("Please first select the product you want to change quantity on."));
    if (id.isEmpty()) return;
    Attempt(
        [&] {
            // Stays false on every early return in the block, so the grid is reloaded only after a
            // quantity has been stored.
            bool reload = false;
            // The grid reloads after the commit: it lets events run, which no transaction may.
            if (WriteToOpenBill(QStringLiteral("UpdateQty"), [&] {
            if (!LineAsShown(id)) return;
            const vb::Variant stored = RetryDB(QStringLiteral("UpdateQty"), [&] {
                return GetDBField(QStringLiteral("Ze18RODetail"), QStringLiteral("RODetailID = ?"), QStringLiteral("RODetailID"),
                                  {DetailKey(id)});
            });
            // The query asks for the key itself, so an empty result means that the row is missing.
            // Asking for Qty alone would leave a missing row harder to tell from a quantity that
            // is Null.
            if (stored.IsEmpty()) {
                ReportError(QStringLiteral("Unable to update quantity for requested product on ") + settings_.objectWord +
                                QStringLiteral(" Detail ID: ") + id + QStringLiteral(" - Row not found"),
                            QStringLiteral("Error"));
                return;
            }
            const vb::Variant qty = newQty(RetryDB(QStringLiteral("UpdateQty"), [&] {
                return GetDBField(QStringLiteral("Ze18RODetail"), QStringLiteral("RODetailID = ?"), QStringLiteral("Qty"),
                                  {DetailKey(id)});
            }));
            // A change far below any quantity is refused, not taken as "remove the line".
            if (!(qty.ToDouble() >= -vb::kMaxQuantity)) vb::RaiseOverflow();
            // Taking 1 from a stored quantity of 1 gives 0 and deletes the line, so no line is
            // stored with a quantity of zero.
            if (qty.ToDouble() <= 0) {
                RetryDB(QStringLiteral("UpdateQty"), [&] {
                    dbMain.Execute(QStringLiteral("DELETE FROM Ze18RODetail WHERE RODetailID = ?"), {DetailKey(id)});
                });
                shownLines_.erase(id);
                strLastScan.clear();
                RemoveGridRow(GridRowOf(id));
                return;
            }
            if (const QString refusal = QuantityRefusal(qty); !refusal.isEmpty()) {
                ReportError(refusal, QStringLiteral("Error"));
                // Leaves before the update, so both the table and the grid keep the old quantity.
                return;
            }
            RetryDB(QStringLiteral("UpdateQty"), [&] {
                dbMain.Execute(QStringLiteral("UPDATE Ze18RODetail SET Qty = ?, DateUpdated = ? WHERE RODetailID = ?"),
                               {qty, sys::Now(), DetailKey(id)});
            });
            // The update changed Qty and DateUpdated, which are both part of the snapshot. Without
            // a new one the next click would be refused as a change from elsewhere.
            TakeShownLine(id);
            const int row = GridRowOf(id);
            if (row > 0) {
                grdData->SetTextMatrix(row, colQty, vb::TypedNumberText(qty));
                // The extension is worked out again from the new quantity and the list price
                // already in this row, so the two columns stay in step.
                grdData->SetTextMatrix(row, colExt, vb::CurrencyToString(vb::LineAmount(
                                                         qty.ToDouble(), vb::MoneyOfText(grdData->TextMatrix(row, colList), 4))));
                ColourOnHand(row);
            }
            reload = ReloadsGridAfterQtyChange();
        }) && reload)
                RefreshGrid(QString());
            // Reached whether or not the write went through. It does nothing unless LineAsShown
            // refused the line.
            AfterLineRefused();
        },
        [&](const QString &description) {
            ReportError(QStringLiteral("Error updating the quantity of the requested product on ") + settings_.objectWord +
                            QLatin1Char(' ') + id + QStringLiteral(" - ") + description,
                        QStringLiteral("Error"));
        });
    // Runs after a failure as well, so the total is worked out again on whatever the grid now
    // holds.
    CalculateTotals();
}

// Looks through the grid for another line with the same product and location before anything is
// written, so that the pair stays unique among the lines shown.
void ROEditorBase::UpdateUseLocation(const QString &NewUseLocationID)
{
    const QString id = SelectedDetailID(QStringLiteral("Please first select the product you want to change location on."));
    if (id.isEmpty()) return;
    const QString productID = grdData->TextMatrix(grdData->Row(), colProductID).trimmed();
    for (int r = 1; r < grdData->Rows(); ++r) {
        // The line itself is passed over; otherwise giving it the location it already has would be
        // refused.
        if (grdData->TextMatrix(r, colDetailID).trimmed() == id) continue;
        // The product must match exactly, but the location is compared without regard to case:
        // "bay1" and "BAY1" count as the same place.
        if (grdData->TextMatrix(r, colProductID).trimmed() == productID &&
            grdData->TextMatrix(r, colLocationID).trimmed().compare(NewUseLocationID, Qt::CaseInsensitive) == 0) {
            vb::MsgBox(QStringLiteral("The product and location combination has already been used on this RO.  Location not updated."),
                       vb::vbExclamation, QStringLiteral("Location Already In Use"));
            CalculateTotals();
            return;
        }
    }
    Attempt(
        [&] {
            int changed = 0;
            if (!WriteToOpenBill(QStringLiteral("UpdateUseLocation"), [&] {
                    if (!LineAsShown(id)) return;
                    changed = RetryDB(QStringLiteral("UpdateUseLocation"), [&] {
                        return dbMain.Execute(
                            QStringLiteral("UPDATE Ze18RODetail SET UseLocationID = ?, DateUpdated = ? WHERE RODetailID = ?"),
                            {NewUseLocationID, sys::Now(), DetailKey(id)});
                    });
                    // Taken after the update and within the same block, so the snapshot holds the
                    // new location and date.
                    TakeShownLine(id);
                }))
                return;
            // Checked ahead of the row count for the same reason as in DeleteProduct: a refused
            // line also leaves changed at 0.
            if (AfterLineRefused()) return;
            if (changed == 0) {
                ReportError(QStringLiteral("Unable to update usage location for requested product on ") + settings_.objectWord +
                                QStringLiteral(" Detail ID: ") + id + QStringLiteral(" - Row not found"),
                            QStringLiteral("Error"));
                return;
            }
            // The grid is changed only after the write block has succeeded, and the row is found
            // again by its ID.
            if (const int row = GridRowOf(id); row > 0) grdData->SetTextMatrix(row, colLocationID, NewUseLocationID);
        },
        [&](const QString &description) {
            ReportError(QStringLiteral("Error updating the usage location of the requested product on ") +
                            settings_.objectWord + QLatin1Char(' ') + id + QStringLiteral(" - ") + description,
                        QStringLiteral("Error"));
        });
    CalculateTotals();
}

// ---- Windows opened on the selected line.

void ROEditorBase::DisplayProductDetail()
{
    // There is no test for an editable window here, so product details can also be opened from a
    // bill that cannot be changed.
    const int row = grdData->Row();
    const QString productID = row >= 1 && row < grdData->Rows() ? grdData->TextMatrix(row, colProductID).trimmed() : QString();
    if (productID.isEmpty()) {
        vb::MsgBox(QStringLiteral("Please first select the product you want to view details on."), vb::vbInformation,
                   QStringLiteral("Select Row"));
        return;
    }
    // An editor that is already open is unloaded first, so the product is shown in a newly opened
    // window and not over an earlier one.
    if (Form *open = Forms::Find(QStringLiteral("frmProductEdit"))) open->Unload();
    Form *f = Forms::ByName(QStringLiteral("frmProductEdit"));
    auto *editor = dynamic_cast<RecordEditor *>(f);
    if (!editor) return;
    editor->CallingWindow = settings_.windowName.toLower();
    editor->ShowItem(productID, QString(), QString());
    if (auto *modes = dynamic_cast<ModeWindow *>(f)) modes->SetWindowMode(3);
    f->SetWindowState(vbNormal);
    f->Show();
    f->SetFocus();
}

// Changes quantity and location through one dialog but stores them in two separate steps, quantity
// first. The location step depends on the line still being there after the first.
void ROEditorBase::EditRODetail()
{
    if (!blnEditable) return;
    const int row = grdData->Row();
    const QString id = row >= 1 && row < grdData->Rows() ? grdData->TextMatrix(row, colDetailID).trimmed() : QString();
    if (id.isEmpty()) {
        vb::MsgBox(QStringLiteral("Please first select the product you want to change."), vb::vbInformation,
                   QStringLiteral("Select Row"));
        return;
    }
    strLastScan.clear();
    Attempt(
        [&] {
            auto *dialog = Forms::Get<frmROProductQty>();
            dialog->ProductName = grdData->TextMatrix(row, colProductName);
            dialog->Qty = static_cast<float>(vb::Val(grdData->TextMatrix(row, colQty)));
            dialog->UseLocationID = grdData->TextMatrix(row, colLocationID);
            // Modal, so the lines below run once the dialog has been closed and its fields hold
            // the user's answer.
            dialog->Show(vbModal);
            if (dialog->OKPressed) {
                // Both answers are copied out before RequestQty runs, so the location step does
                // not depend on the dialog any more.
                const float qty = dialog->Qty;
                const QString location = dialog->UseLocationID;
                // Remembered so that a reload during the quantity step can be noticed. After one,
                // the selected row may be a different line, and the location would go to the wrong
                // product.
                const int reloads = billReloads_;
                // A change of 0 marks the second value as the new quantity. Entering 0 asks for
                // the line to go, which is why the location step below requires more than 0.
                RequestQty(0, qty);
                // A bill closed elsewhere has been reloaded: its lines are no longer this window's.
                if (qty > 0 && billReloads_ == reloads) UpdateUseLocation(location);
            }
        },
        [&](const QString &description) {
            ReportError(QStringLiteral("Error updating ") + settings_.objectWord + QStringLiteral(" quantity for ") + id +
                            QStringLiteral(" - ") + description,
                        QStringLiteral("Error"));
        });
    // Placed after Attempt, so the dialog is unloaded after OK, after a cancel and after a
    // reported error alike.
    IgnoreErrors([&] { Forms::Instance<frmROProductQty>()->Unload(); });
    // The scanner's next code goes on where the user scans, not into the line just changed.
    FocusScanBox();
}

} // namespace tb
