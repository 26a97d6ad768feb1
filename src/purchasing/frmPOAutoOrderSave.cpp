// Automatic ordering's "&Order Now": the checks of the suggestion, the confirmation dialog, one
// purchase order per checked proposal, and the dialog again to order and print them.
#include "purchasing/frmPOAutoOrder.h"

#include "core/ErrorTrap.h"
#include "core/ModDB.h"
#include "core/ModMain.h"
#include "core/Transaction.h"
#include "core/zModGeneral.h"
#include "core/zModLog.h"
#include "core/zModStatus.h"
#include "ledger/ModPurchaseOrders.h"
#include "platform/forms/Controls.h"
#include "platform/grid/FlexGrid.h"
#include "platform/system/Clock.h"
#include "platform/vb/Currency.h"
#include "platform/vb/ErrorText.h"
#include "platform/vb/Interaction.h"
#include "platform/vb/Money.h"
#include "platform/vb/VbStrings.h"
#include "purchasing/ModPOGrid.h"
#include "purchasing/frmPOAutoOrder2.h"

namespace tb {

using namespace forms;

// Turns the quantities and vendors in the suggestion grid into stored purchase orders. The click
// handler checks the grid, lets the user choose among the proposals in a modal dialog, then passes
// that dialog to CreatePurchaseOrders. That method walks the checked proposals and calls
// CreatePurchaseOrder for each, which goes back to the suggestion grid for the vendor's lines. The
// dialog's check marks are the shared state: they select what to create and afterwards tell which
// orders remain for the print step. So the dialog has to stay loaded until both steps are over.
void frmPOAutoOrder::cmdSave_Click()
{
    if (!blnDBOpen) return;
    int toOrder = 0, missing = 0;
    for (int r = 1; r < grdData->Rows(); ++r) {
        // The quantity is narrowed to float here, in the reset below and in CreatePurchaseOrder,
        // so all three agree on which rows count. Row 0 is the heading, and zero or negative
        // quantities are passed over.
        if (!(static_cast<float>(CellNumber(grdData, r, colQty)) > 0)) continue;
        ++toOrder;
        const bool blank = grdData->TextMatrix(r, colVendorID).isEmpty();
        if (blank) ++missing;
        // Painting the normal colour as well clears the mark of an earlier click once the row has
        // a vendor.
        grdData->SetCell(grid::flexcpBackColor, r, colVendorID, blank ? int32_t(kFieldHighlight) : kWindowColour);
    }
    if (toOrder == 0) {
        vb::MsgBox(QStringLiteral("There are no products with an Order Quantity > 0.  If you want to order products "
                                  "please enter the quantity for those to be ordered."),
                   vb::vbOKOnly, QStringLiteral("Nothing to Order"));
        return;
    }
    if (missing > 0) {
        // The filter is applied before the question because MsgBox holds this method until it is
        // answered. Any answer but Yes returns before ClearFilter is reached.
        FilterBlankVendor();
        DoEvents();
        ApplyFilter();
        DoEvents();
        if (vb::MsgBox(QString::number(missing) +
                           QStringLiteral(" products that should be ordered don't have a Vendor ID specified.  Please "
                                          "make sure all products you want to order have a Vendor ID.\r\n\r\nDo you "
                                          "want to proceed with ordering only those products that have a Vendor ID?  "
                                          "If you proceed then order quantities for the remaining products will be "
                                          "lost."),
                       vb::vbYesNo | vb::vbExclamation, QStringLiteral("Missing Vendor ID")) != vb::vbYes)
            return;
        // With 10 rows to order and 3 lacking a vendor, the message says 3, those rows are set to
        // 0 here and 7 stay in the run.
        for (int r = 1; r < grdData->Rows(); ++r)
            if (static_cast<float>(CellNumber(grdData, r, colQty)) > 0 && grdData->TextMatrix(r, colVendorID).isEmpty())
                grdData->SetTextMatrix(r, colQty, QStringLiteral("0"));
    }
    ClearFilter();
    DoEvents();
    ApplyFilter();
    DoEvents();

    auto *dialog = Forms::Get<frmPOAutoOrder2>();
    if (!dialog) return;
    dialog->RefreshGrid(QString());
    dialog->cmdSave->SetVisible(true);
    dialog->cmdPrint->SetVisible(false);
    // This window is hidden only while the modal dialog is up. Show(vbModal) returns when the
    // dialog is dismissed, so OKPressed is read after it.
    Hide();
    dialog->Show(vbModal);
    Show();
    if (!dialog->OKPressed) return;

    // A run stopped by a failure offers no printing: the window stays for the user to see.
    if (!CreatePurchaseOrders(dialog)) return;
    // The print step lists only what this run created: a run whose every ID another workstation
    // took meanwhile has nothing to offer.
    dialog->RemoveUnChecked();
    // One row is just the heading, so more than one means at least one created order is left to
    // print.
    if (dialog->grdData->Rows() > 1) {
        dialog->cmdSave->SetVisible(false);
        dialog->cmdPrint->SetVisible(true);
        Hide();
        dialog->Show(vbModal);
        Show();
    }
    // An error while unloading the dialog is swallowed so that this window still closes.
    IgnoreErrors([&] { dialog->Unload(); });
    Unload();
}

// Each purchase order is whole or absent: its header and lines are one transaction, with the
// PO ID checked again inside it. A failure stops the run after its purchase order is rolled back;
// those created before it stay, and a proposal passed over is unchecked so it is never printed.
bool frmPOAutoOrder::CreatePurchaseOrders(frmPOAutoOrder2 *dialog)
{
    IgnoreErrors([] { ShowStatus(QStringLiteral("Creating Purchase Orders")); });
    grid::FlexGrid *proposals = dialog->grdData;
    bool anyCreated = false;
    bool stopped = false;
    const int rows = proposals->Rows();
    // The status window counts the orders; its progress keeps the windows painted meanwhile.
    int toCreate = 0, done = 0;
    // Counted before the loop because the loop unchecks rows as it goes. With 5 proposals and 3
    // checked, the range is 0 to 3, and a duplicate ID still advances it by one.
    for (int r = 1; r < rows; ++r) toCreate += dialog->Checked(r) ? 1 : 0;
    SetStatusProgressRange(0, toCreate);
    for (int r = 1; r < rows && !stopped; ++r) {
        if (!dialog->Checked(r)) continue;
        const QString poid = proposals->TextMatrix(r, frmPOAutoOrder2::colPOID);
        const QString vendor = proposals->TextMatrix(r, frmPOAutoOrder2::colVendorID);
        bool created = false, taken = false;
        // There are three outcomes: created, taken (the run goes on to the next vendor), or a
        // failure, which returns false and ends the loop.
        stopped = !CreatePurchaseOrder(poid, vendor, created, taken);
        if (created) anyCreated = true;
        SetStatusProgress(++done);
        if (!created) IgnoreErrors([&] { dialog->SetChecked(r, false); });
        if (taken) {
            const QString text = QStringLiteral("Another user has created a PO that duplicates your Auto Creation ID ") +
                                 poid + QStringLiteral(" for Vendor ") + vendor +
                                 QStringLiteral(".  Unable to create new PO.");
            LogError(text);
            vb::MsgBox(text, vb::vbOKOnly, QStringLiteral("Duplicate PO ID"));
        }
    }
    IgnoreErrors([] { HideStatus(); });
    // A failure on the first order leaves blnSaved as it was; a failure on the third sets it,
    // since two orders are already stored.
    if (!stopped || anyCreated) blnSaved = true;
    return !stopped;
}

// Both flags must come in false: taken is only ever set to true here, and created is cleared only
// by the failure handler. A taken ID still returns true, as it is no failure.
bool frmPOAutoOrder::CreatePurchaseOrder(const QString &poid, const QString &vendor, bool &created, bool &taken)
{
    return Attempt(
        [&] {
            // Commit is reached only at the end, so the early return for a taken ID and any error
            // leave this scope without it.
            Transaction tx(QStringLiteral("AutoCreatePO"));
            if (!dbMain.OpenRecordset(QStringLiteral("SELECT POID FROM Ze18POHeader WHERE POID = ?"), {poid}).EOF()) {
                taken = true;
                return;
            }
            // One time is read for the header and its lines, so their stamps are identical.
            const QDateTime now = sys::Now();
            PurchaseOrderHeader header;
            header.POID = poid;
            header.VendorID = vendor;
            header.PODate = now;
            header.TechID = strCurrentTechID;
            header.Status = kPOCreation;
            header.DateUpdated = now;
            AddPurchaseOrderHeader(header);
            PurchaseOrderLines lines;
            for (int r = 1; r < grdData->Rows(); ++r) {
                const float qty = static_cast<float>(CellNumber(grdData, r, colQty));
                if (!(qty > 0)) continue;
                // Case is ignored, so rows for "ACME" and "acme" go on the same order. The dialog
                // must offer such spellings as one proposal, or their lines would be ordered
                // twice.
                if (grdData->TextMatrix(r, colVendorID).compare(vendor, Qt::CaseInsensitive) != 0) continue;
                const QString productID = grdData->TextMatrix(r, colProductID);
                // Only the quantity, vendor and product ID come from the grid; name, costs and
                // reorder data are read afresh for the line.
                dao::Recordset p = dbMain.OpenRecordset(
                    QStringLiteral("SELECT ProductName, Cost, ListCost, ReorderUnit, ReorderQty FROM Ze18Product "
                                   "WHERE ProductID = ?"),
                    {productID});
                if (p.EOF()) continue;   // deleted since the suggestion was read
                PurchaseOrderLine line;
                line.POID = poid;
                line.ProductID = productID;
                line.Qty = qty;
                line.ProductName = p.Value(QStringLiteral("ProductName"));
                line.ProductUnitCost = p.Value(QStringLiteral("Cost"));
                line.ProductUnitList = p.Value(QStringLiteral("ListCost"));
                line.ProductReorderUnit = p.Value(QStringLiteral("ReorderUnit"));
                line.ProductReorderQty = p.Value(QStringLiteral("ReorderQty"));
                const float size = UnitSize(line.ProductReorderQty);
                line.ProductCost = OrderUnitPrice(line.ProductUnitCost, size);
                line.ProductList = OrderUnitPrice(line.ProductUnitList, size);
                line.QtyReceived = int32_t(0);
                line.DateUpdated = now;
                lines.Add(line);
            }
            tx.Commit();
            // Set after Commit, so a Commit that throws does not count as a created order.
            created = true;
        },
        [&](const QString &description) {
            created = false;
            ReportError(QStringLiteral("Database error - unable to auto create purchase orders.  ") + description,
                        QStringLiteral("Error"));
        });
}

} // namespace tb
