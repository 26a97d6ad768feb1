// Finishing the work on a bill: Print (close the open bill into a numbered printed one, print its
// copies, export it), Exit, and the steps that run however the window closes.
#include "repair_orders/editor/ROEditorBase.h"

#include "core/AppServices.h"
#include "core/ErrorTrap.h"
#include "core/ModDB.h"
#include "core/Transaction.h"
#include "core/ModSettings.h"
#include "core/zModCmdLine.h"
#include "core/zModLog.h"
#include "ledger/ModCloseOpen.h"
#include "platform/vb/ErrorText.h"
#include "platform/vb/Interaction.h"
#include "platform/vb/VbStrings.h"
#include "repair_orders/SerialPort.h"
#include "repair_orders/PrintedBillExport.h"
#include "repair_orders/UnfinishedBills.h"
#include "winbase/DocumentPrinting.h"

#include <optional>
#include <set>

namespace tb {

using namespace forms;

bool ROEditorBase::ExportPrintedBill(int32_t bill)
{
    return tb::ExportPrintedBill(settings_.objectWord, txtItemID->Text(), bill, txtInsuranceName->Text());
}

void ROEditorBase::CloseAfterWork()
{
    if (bytCabLockEnabled != 0 && RelocksCabinet()) IgnoreErrors([] { CloseCabinetLocks(); });
    if (blnCmdShutdown) {
        Services().Terminate();
        return;
    }
    Unload();
}

QString ROEditorBase::UnablePrint(const QString &roid) const
{
    return QStringLiteral("Unable to print ") + settings_.objectWord + QLatin1Char(' ') + roid;
}

void ROEditorBase::cmdPrint_Click()
{
    // Closing the open bill books its usage with the current technician: logged out by the main
    // menu meanwhile, the log-in is asked again before anything is written.
    const bool closes = PrintClosesBill() && (ShownBill() == 0 || blnConverting);
    if (closes && !technician_.Ready()) return;
    if (lngWindowMode != modeDisplay) {
        if (!ValidateItem(false)) return;
        // The header save leaves another workstation's header values in place and shows them in
        // the boxes: a bill whose header the user has not seen yet is not printed.
        const QStringList boxesShown = VehicleBoxes();
        if (!SaveItem(false, false)) return;
        if (VehicleBoxes() != boxesShown) {
            PrintChangedElsewhere();
            return;
        }
    }
    const QString roid = txtItemID->Text();
    enum class Stand { Shown, Changed, Closed } stand = Stand::Shown;
    // Only a bill the window could change (saved just now, so in Edit mode) has lines to compare.
    const bool check = lngWindowMode == modeEdit;
    if (PrintClosesBill()) {
        // A close whose copies could not be written would leave a printed bill without them.
        if (closes && RefuseCloseWithoutCopyFolders(settings_.objectWord + QLatin1Char(' ') + roid)) return;
        int32_t bill = 0;
        // Journals the print until its copies are made (a kill meanwhile is named at the next start).
        std::optional<BillPrintUnderWay> underWay(std::in_place, roid, ShownBill());
        const bool committed = BookingTechnician::Within(QStringLiteral("cmdPrint_Click"), UnablePrint(roid), [&] {
            if (closes && check && !ShownBillStillOpen()) stand = Stand::Closed;
            else if (closes && check && !BillAsShown()) stand = Stand::Changed;
            if (stand != Stand::Shown) return false;
            bill = CloseRepairOrder(roid, ShownBill(), blnConverting);
            return bill > 0;
        });
        // A close whose commit failed was rolled back: its bill number names nothing to print.
        if (!committed) bill = 0;
        if (bill < 1) {
            // Nothing was closed: nothing is under way while the user reads why.
            underWay.reset();
            if (stand == Stand::Closed) BillClosedElsewhere();
            if (stand == Stand::Changed) PrintChangedElsewhere();
            // The close has told its failure; the window stays as it was.
            return;
        }
        underWay->Closed(bill);
        if (Documents().PrintRepairOrders(roid, bill, 0, 0, true)) underWay->CopiesMade();
        if (ExportPrintedBill(bill)) underWay->Exported();
    } else {
        // A quote prints as it stands: it is not closed, no stock moves and nothing is exported.
        // What prints is read from the database, so it must be what the window shows.
        if (check) {
            if (!Attempt(
                    [&] {
                        Transaction t(QStringLiteral("cmdPrint_Click"));
                        if (!ShownBillStillOpen()) stand = Stand::Closed;
                        else if (!BillAsShown()) stand = Stand::Changed;
                    },
                    [&](const QString &description) {
                        ReportError(vb::ErrorInText(QStringLiteral("cmdPrint_Click"), description),
                                    UnablePrint(roid) + QStringLiteral(" - ") + description, QStringLiteral("Error"));
                    }))
                return;
            if (stand == Stand::Closed) BillClosedElsewhere();
            if (stand == Stand::Changed) PrintChangedElsewhere();
            if (stand != Stand::Shown) return;
        }
        Documents().PrintRepairOrders(roid, ShownBill(), 0, 0, true);
    }
    if (KeepWindowOpen) {
        SetWindowMode(modeAdd);
        ClearWindow();
        IgnoreErrors([&] { txtItemID->SetFocus(); });
        return;
    }
    CloseAfterWork();
}

bool ROEditorBase::BillAsShown()
{
    if (shownHeader_.Taken() && shownHeader_.Now() != LoadedRows::Stand::Same) return false;
    std::set<int32_t> shown;
    for (int r = 1; r < grdData->Rows(); ++r) {
        const QString id = grdData->TextMatrix(r, colDetailID).trimmed();
        if (id.isEmpty()) continue;
        shown.insert(static_cast<int32_t>(vb::Val(id)));
        const auto line = shownLines_.find(id);
        if (line == shownLines_.end() || line->second.Now() != LoadedRows::Stand::Same) return false;
    }
    const std::set<int32_t> stored = RetryDB(QStringLiteral("cmdPrint_Click"), [&] {
        std::set<int32_t> ids;
        dao::Recordset rs = dbMain.OpenRecordset(QStringLiteral("SELECT RODetailID FROM Ze18RODetail WHERE ROID = ? AND BillID = ?"),
                                                 {strROID, ShownBill()});
        for (; !rs.EOF(); rs.MoveNext()) ids.insert(static_cast<int32_t>(vb::Val(vb::NzText(rs.Value(QStringLiteral("RODetailID"))))));
        return ids;
    });
    return stored == shown;
}

void ROEditorBase::PrintChangedElsewhere()
{
    const QString roid = strROID;
    TellChangedElsewhere(LoadedRows::Stand::Changed, QStringLiteral("print"), settings_.objectWord, roid, true);
    ++billReloads_;
    strLastScan.clear();
    ShowItem(roid, ShownBill());
}

bool ROEditorBase::PrintClosesBill() const
{
    return lblStatus->Caption() != QLatin1String("Quote") || blnConverting;
}

bool ROEditorBase::LetWorkGo()
{
    // The header is kept; the lines were stored as they were made.
    if (lngWindowMode != modeDisplay && !txtItemID->Text().trimmed().isEmpty()) {
        if (!ValidateItem(false)) return false;
        const int reloads = billReloads_;
        // Deleted elsewhere: the user has been told it is gone, the window is blank, and it
        // closes with nothing written back.
        if (!SaveItem(false, false) && !(billReloads_ != reloads && txtItemID->Text().trimmed().isEmpty())) return false;
    }
    return true;
}

void ROEditorBase::cmdCancel_Click()
{
    if (!LetWorkGo()) return;
    CloseAfterWork();
}

void ROEditorBase::Form_Unload(int &Cancel)
{
    (void)Cancel;
    IgnoreErrors([&] {
        Form *list = Forms::Find(QStringLiteral("frmROMaintenance"));
        if (!list) return;
        if (lngHeadersAdded + lngHeadersEdited > 0)
            if (auto *l = dynamic_cast<ROListWindow *>(list)) l->RefreshGrid(strROID);
        list->Show();
        IgnoreErrors([&] { list->SetFocus(); });
    });
    strROID.clear();
    lngWindowMode = modeAdd;
    KeepWindowOpen = false;
    CallingWindow.clear();
    blnEditable = false;
    if (bytCabLockEnabled != 0 && RelocksCabinet()) IgnoreErrors([] { CloseCabinetLocks(); });
    for (const char *name : {"frmProductEdit", "frmSelectItem", "frmROProductQty"})
        IgnoreErrors([&] {
            if (Form *f = Forms::Find(QString::fromLatin1(name))) f->Unload();
        });
}

} // namespace tb
