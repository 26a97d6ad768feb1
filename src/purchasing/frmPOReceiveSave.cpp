// The receiving window: loading an Open purchase order, the check before a save, the two save
// buttons and the save of a receipt, which writes the header, the lines, the receipt bookings and
// the products' costs in one transaction.
#include "purchasing/frmPOReceive.h"

#include "core/DocumentStatus.h"
#include "core/ErrorTrap.h"
#include "core/ModDB.h"
#include "core/ModMain.h"
#include "core/ModSettings.h"
#include "core/Transaction.h"
#include "core/zModGeneral.h"
#include "core/zModLog.h"
#include "core/zModStatus.h"
#include "ledger/ModLookups.h"
#include "ledger/zModAdjustment.h"
#include "platform/forms/Controls.h"
#include "platform/grid/FlexGrid.h"
#include "platform/system/Clock.h"
#include "platform/vb/ErrorText.h"
#include "platform/vb/Interaction.h"
#include "platform/vb/Money.h"
#include "platform/vb/VbFormat.h"
#include "platform/vb/VbStrings.h"
#include "purchasing/ModPOGrid.h"

namespace tb {

using namespace forms;

void frmPOReceive::InitForm(const QString &POID)
{
    if (!blnDBOpen) return;
    const QString id = POID.trimmed();
    if (id.isEmpty()) return;
    QString failure;
    Attempt(
        [&] {
            if (!LoadPOHeader(id, {lblPOID, lblVendorID, lblVendorName, lblDate, lblTechID})) return;
            loadedReceived_.clear();
            const POLineColumns columns{colProductID,  colProductName, colOrderUOM,       colUnitSize, colUnitCost,
                                        colQtyOrdered, colQtyReceived, colQtyBackordered, colDetailID, kCols};
            // A product deleted since ordering keeps the cost the line was ordered at.
            LoadPOLines(grdData, id, columns, DeletedProductCost::AsOrdered, [&](int row, const QStringList &cells) {
                loadedReceived_.insert(static_cast<int32_t>(NumberOf(cells[colDetailID])),
                                       static_cast<float>(NumberOf(cells[colQtyReceived])));
                RefreshRow(row);
            });
        },
        [&](const QString &description) {
            failure = QStringLiteral("Error in POReceive InitForm - ") + description;
            LogError(failure);
        });
    ShowLoadedPOLines(grdData);
    blnChanged = false;
    // A list read only in part must not be saved: the lines it missed would close unreceived.
    if (!failure.isEmpty()) {
        blnLoadFailed = true;
        cmdSave->SetEnabled(false);
        cmdReceiveAll->SetEnabled(false);
        vb::MsgBox(failure, vb::vbOKOnly | vb::vbExclamation, QStringLiteral("Error"));
    }
}

bool frmPOReceive::ValidateItem()
{
    bool ok = false;
    Attempt(
        [&] {
            for (Control *c : AllControls())
                if (c->Name().startsWith(QLatin1String("txt"), Qt::CaseInsensitive))
                    if (auto *box = dynamic_cast<TextControl *>(c)) box->SetText(SQLSafe(box->Text()));
            if (grdData->Rows() < 2) {
                vb::MsgBox(QStringLiteral("There are no products on this order."), vb::vbOKOnly,
                           QStringLiteral("Nothing on Order"));
                return;
            }
            ok = true;
        },
        [&](const QString &description) {
            ReportError(QStringLiteral("Error in POReceipt during validation - ") + description, QStringLiteral("Error"));
        });
    return ok;
}

void frmPOReceive::cmdSave_Click()
{
    if (!blnDBOpen || blnLoadFailed) return;
    if (ValidateItem() && SaveReceipt()) Unload();
}

void frmPOReceive::cmdReceiveAll_Click()
{
    if (blnLoadFailed) return;
    if (vb::MsgBox(QStringLiteral("Do you want to receive all items on this purchase order (and close the purchase "
                                  "order)?"),
                   vb::vbYesNo | vb::vbQuestion, QStringLiteral("Receive All?")) != vb::vbYes)
        return;
    ReceiveAllRows();
    cmdSave_Click();
}

// One transaction: the header's status, every line, the receipt bookings and the products' costs
// are stored together or not at all, against the purchase order as it stands under the write lock.
// No box waits inside it; what went wrong is shown after the rollback. The bookings carry the
// current technician: logged out by the main menu since the window opened, the log-in is asked
// again first; deleted at another workstation meanwhile, nothing is booked.
bool frmPOReceive::AskStatusAfterReceipt(int32_t &newStatus)
{
    int backOrdered = 0;
    for (int r = 1; r < grdData->Rows(); ++r)
        if (CellNumber(grdData, r, colQtyBackordered) > 0) ++backOrdered;
    newStatus = kPOClosed;
    if (backOrdered == 0) return true;
    const int answer = vb::MsgBox(QStringLiteral("There are ") + QString::number(backOrdered) +
                                      QStringLiteral(" items on this PO that have backorder quantities.\r\n\r\n"
                                                     "Do you want to leave this PO open to receive more later?"),
                                  vb::vbYesNoCancel | vb::vbQuestion, ProgramTitle());
    if (answer == vb::vbCancel) return false;
    if (answer == vb::vbYes) newStatus = kPOOpen;
    else
        for (int r = 1; r < grdData->Rows(); ++r) grdData->SetTextMatrix(r, colQtyBackordered, QStringLiteral("0"));
    return true;
}

bool frmPOReceive::BookReceiptLine(int r, const QString &poid, const QString &vendor, const QDateTime &now,
                                   ReceiptOutcome &out)
{
    const int32_t detailID = static_cast<int32_t>(CellNumber(grdData, r, colDetailID));
    const QString productID = grdData->TextMatrix(r, colProductID);
    dao::Recordset line = dbMain.OpenRecordset(
        QStringLiteral("SELECT QtyReceived, ProductUnitList FROM Ze18PODetail WHERE POID = ? AND "
                       "PODetailID = ? AND ProductID = ?"),
        {poid, detailID, productID});
    if (line.EOF()) {
        out.Refuse(out.changed, QStringLiteral("PO Changed"));
        return false;
    }
    const float storedReceived = static_cast<float>(NumberOf(NumberText(line.Value(QStringLiteral("QtyReceived")))));
    const vb::Variant unitList = NullToZero(line.Value(QStringLiteral("ProductUnitList")));
    line.Close();
    // Another workstation received on this line since it was loaded: booking against
    // its stored quantity would lose that receipt or this one.
    const auto loaded = loadedReceived_.constFind(detailID);
    if (loaded == loadedReceived_.constEnd() || *loaded != storedReceived) {
        out.Refuse(out.changed, QStringLiteral("PO Changed"));
        return false;
    }
    const bool productThere = !dbMain.OpenRecordset(
        QStringLiteral("SELECT ProductID FROM Ze18Product WHERE ProductID = ?"), {productID}).EOF();
    const float received = static_cast<float>(CellNumber(grdData, r, colQtyReceived));
    const float back = static_cast<float>(CellNumber(grdData, r, colQtyBackordered));
    const float size = static_cast<float>(CellNumber(grdData, r, colUnitSize));
    const vb::Currency unitCost = CellMoney(grdData, r, colUnitCost);
    // Rounded once to hundredths, so the line, the product and the ledger get one value.
    const float receipt = vb::RoundQuantity(static_cast<double>(received) - storedReceived);
    // A line whose product is gone keeps the costs it was ordered at.
    if (productThere)
        dbMain.Execute(QStringLiteral("UPDATE Ze18PODetail SET QtyReceived = ?, QtyBackOrder = ?, "
                                      "ProductUnitCost = ?, ProductCost = ?, DateUpdated = ? WHERE "
                                      "PODetailID = ?"),
                       {received, back, unitCost, OrderUnitCost(size > 0 ? size : 1.0f, unitCost), now, detailID});
    else
        dbMain.Execute(QStringLiteral("UPDATE Ze18PODetail SET QtyReceived = ?, QtyBackOrder = ?, "
                                      "DateUpdated = ? WHERE PODetailID = ?"),
                       {received, back, now, detailID});
    if (receipt == 0) return true;
    if (!CreatePOReceiptAdjustment(productID, receipt, size, poid, vendor, unitCost,
                                   vb::Currency::FromDouble(vb::Val(vb::CStr(unitList))), QString())) {
        out.failure = LastAdjustmentFailure();
        if (out.failure.isEmpty())
            out.failure = vb::ErrorInText(QStringLiteral("CreatePOReceiptAdjustment"),
                                          QStringLiteral("Product ID ") + productID +
                                              QStringLiteral(" not found in the database"));
        return false;
    }
    if (unitCost > vb::Currency())
        dbMain.Execute(QStringLiteral("UPDATE Ze18Product SET Cost = ? WHERE ProductID = ?"), {unitCost, productID});
    return true;
}

void frmPOReceive::WriteReceipt(int32_t newStatus, ReceiptOutcome &out)
{
    const QString poid = lblPOID->Caption();
    const QString vendor = lblVendorID->Caption();
    Transaction tx(QStringLiteral("SaveReceipt"));
    if (!BookingTechnician::StillThere()) {
        out.technicianGone = true;
        return;
    }
    AdjustmentFailuresToCaller ownMessage;
    dao::Recordset header = dbMain.OpenRecordset(QStringLiteral("SELECT Status FROM Ze18POHeader WHERE POID = ?"), {poid});
    if (header.EOF()) {
        out.Refuse(QStringLiteral("The PO you are attempting to save no longer exists.") + out.tail,
                   QStringLiteral("Missing PO"));
        return;
    }
    const int32_t stored = vb::CLng(NullToZero(header.Value(QStringLiteral("Status"))));
    header.Close();
    // Only an order that is still open is received: one closed or sent back to creation
    // elsewhere is not this window's any more.
    if (stored != kPOOpen) {
        out.Refuse(out.changed, QStringLiteral("PO Changed"));
        return;
    }
    const QDateTime now = sys::Now();
    if (stored != newStatus)
        dbMain.Execute(QStringLiteral("UPDATE Ze18POHeader SET Status = ?, DateUpdated = ? WHERE POID = ?"),
                       {newStatus, now, poid});
    for (int r = 1; r < grdData->Rows(); ++r)
        if (!BookReceiptLine(r, poid, vendor, now, out)) return;
    tx.Commit();
    out.saved = true;
}

bool frmPOReceive::SaveReceipt()
{
    if (!technician_.Ready()) return false;
    int32_t newStatus = kPOClosed;
    if (!AskStatusAfterReceipt(newStatus)) return false;
    IgnoreErrors([] { ShowStatus(QStringLiteral("Saving Purchase Order")); });
    ReceiptOutcome out;
    out.tail = QStringLiteral("  PO ID ") + lblPOID->Caption() + QStringLiteral(" for Vendor ") + lblVendorID->Caption() +
               QStringLiteral(".  Unable to save PO.");
    out.changed = QStringLiteral("The PO you are attempting to save has been changed by another user.") + out.tail +
                  QStringLiteral("  It is shown again as it now stands.");
    Attempt([&] { WriteReceipt(newStatus, out); }, [&](const QString &description) { out.failure = description; });
    IgnoreErrors([] { HideStatus(); });
    // The messages wait until the transaction has ended.
    if (out.technicianGone) {
        BookingTechnician::TellGone();
        return false;
    }
    if (!out.refusal.isEmpty()) {
        LogError(out.refusal);
        vb::MsgBox(out.refusal, vb::vbOKOnly, out.refusalTitle);
        // Changed elsewhere: the order as it now stands, so the next save books against what is
        // stored rather than being refused again for the same lines.
        if (out.refusal == out.changed) InitForm(lblPOID->Caption());
        return false;
    }
    if (!out.saved) {
        const QString text = QStringLiteral("Database error - unable to save purchase order.  ") + out.failure;
        LogError(text);
        vb::MsgBox(text, vb::vbOKOnly | vb::vbExclamation, QStringLiteral("Error"));
        return false;
    }
    blnSaved = true;
    return true;
}

} // namespace tb
