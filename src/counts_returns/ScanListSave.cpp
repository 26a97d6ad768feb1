// The save of a scan list: every line booked through the ledger in one transaction.
#include "counts_returns/ScanListWindow.h"

#include "core/ErrorTrap.h"
#include "core/Transaction.h"
#include "core/zModLog.h"
#include "ledger/zModAdjustment.h"
#include "platform/vb/ErrorText.h"
#include "platform/vb/Interaction.h"

namespace tb {

// All lines or none: a line the ledger refuses (its product deleted since it was listed) or a
// database failure rolls every booking back, so a second save after mending the list never books
// a line twice. The message waits until after the rollback, and the failing line is made current.
//
// Every line books with the current technician: when the main menu has logged out the one the
// window opened with, the log-in is asked again first; one deleted at another workstation since
// books nothing (checked under the save's write lock).
bool ScanListWindow::SaveItem(bool DoSound)
{
    if (!technician_.Ready()) return false;
    QString failure;
    int failedRow = 0;
    bool saved = false;
    bool technicianGone = false;
    Attempt(
        [&] {
            Transaction tx(QStringLiteral("SaveItem"));
            if (!BookingTechnician::StillThere()) {
                technicianGone = true;
                return;
            }
            const AdjustmentFailuresToCaller ownMessage;
            for (int row = 1; row < grdData->Rows(); ++row) {
                if (BookLine(row)) continue;
                failedRow = row;
                failure = LastAdjustmentFailure();
                if (failure.isEmpty())
                    failure = QStringLiteral("Product ID ") + CellText(row, settings_.keyCol) +
                              QStringLiteral(" not found in the database");
                return;
            }
            tx.Commit();
            saved = true;
        },
        [&](const QString &description) { failure = description; });
    if (saved) return true;
    if (technicianGone) {
        BookingTechnician::TellGone();
        return false;
    }
    const QString text = QStringLiteral("Unable to save ") + settings_.saveWord + QStringLiteral(" information - ") + failure;
    LogError(text);
    if (DoSound) BadScanAlert(this);
    if (failedRow >= 1 && failedRow < grdData->Rows())
        IgnoreErrors([&] {
            grdData->SetRow(failedRow);
            grdData->Select(failedRow, 0, failedRow, grdData->Cols() - 1);
            grdData->ShowCell(failedRow, settings_.keyCol);
        });
    vb::MsgBox(text, vb::vbExclamation, QStringLiteral("Error"));
    return false;
}

} // namespace tb
