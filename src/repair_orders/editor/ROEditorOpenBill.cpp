// Several workstations share the database: while this window shows an open bill, another one may
// print (close) it or delete it. Every write of the header or of a line goes through
// WriteToOpenBill, which checks the bill inside the write's own transaction (BEGIN IMMEDIATE: no
// close can slip in between the check and the write), so a printed bill never loses or changes a
// line behind its usage bookings, and a quote converted elsewhere takes nothing more from a
// window that still shows it as a quote.
#include "repair_orders/editor/ROEditorBase.h"

#include "core/DocumentStatus.h"
#include "core/ModDB.h"
#include "core/Transaction.h"
#include "core/zModLog.h"
#include "platform/system/Clock.h"
#include "platform/vb/ErrorText.h"
#include "platform/vb/Interaction.h"
#include "platform/vb/VbStrings.h"

namespace tb {

namespace {
int32_t WholeNumber(const vb::Variant &v) { return v.IsNull() || v.IsEmpty() ? 0 : static_cast<int32_t>(v.ToDouble()); }
} // namespace

bool ROEditorBase::ShownBillStillOpen()
{
    if (lngWindowMode != modeEdit) return true;
    dao::Recordset rs = RetryDB(QStringLiteral("ShownBillStillOpen"), [&] {
        return dbMain.OpenRecordset(QStringLiteral("SELECT Status FROM Ze18ROHeader WHERE ROID = ? AND BillID = ?"),
                                    {strROID, ShownBill()});
    });
    convertedElsewhere_ = false;
    if (rs.EOF()) return false;
    const int32_t status = WholeNumber(rs.Value(QStringLiteral("Status")));
    if (status != kROOpen && status != kROQuote) return false;
    // A quote converted elsewhere is an open repair order now: a line scanned or changed, or the
    // header saved, in a window that shows it as a quote would land on a bill that gets printed.
    if (status != shownStatus_) {
        convertedElsewhere_ = true;
        return false;
    }
    return true;
}

bool ROEditorBase::WriteToOpenBill(const QString &routine, const std::function<void()> &write)
{
    {
        Transaction t(routine);
        if (ShownBillStillOpen()) {
            write();
            t.Commit();
            return true;
        }
        t.Rollback();
    }
    BillClosedElsewhere();
    return false;
}

void ROEditorBase::BillClosedElsewhere()
{
    const QString roid = strROID;
    if (convertedElsewhere_) {
        convertedElsewhere_ = false;
        const QString text = QStringLiteral("Unable to change ") + settings_.objectWord + QLatin1Char(' ') + roid +
                             QStringLiteral(" - another workstation has converted it to a repair order.  Your change was "
                                            "not saved; it is shown as it now stands.");
        LogWarning(text);
        vb::MsgBox(text, vb::vbExclamation, settings_.objectWord + QStringLiteral(" Converted"));
        ++billReloads_;
        strLastScan.clear();
        ShowItem(roid, 0);
        return;
    }
    // Printing gives the bill's header and lines a bill number of their own: the window's lines
    // tell which one; a bill printed without lines is the newest one printed since it was shown.
    int32_t printed = 0;
    IgnoreErrors([&] {
        for (int r = 1; r < grdData->Rows() && printed == 0; ++r) {
            const QString id = grdData->TextMatrix(r, colDetailID).trimmed();
            if (id.isEmpty()) continue;
            printed = WholeNumber(RetryDB(QStringLiteral("BillClosedElsewhere"), [&] {
                return GetDBField(QStringLiteral("Ze18RODetail"), QStringLiteral("RODetailID = ? AND ROID = ? AND BillID > 0"),
                                  QStringLiteral("BillID"), {static_cast<int32_t>(vb::Val(id)), roid});
            }));
        }
        if (printed == 0)
            printed = WholeNumber(RetryDB(QStringLiteral("BillClosedElsewhere"), [&] {
                return GetDBField(QStringLiteral("Ze18ROHeader"),
                                  QStringLiteral("ROID = ? AND Status = ? AND DatePrinted >= ? ORDER BY BillID DESC"),
                                  QStringLiteral("BillID"), {roid, kROPrinted, shownAt_});
            }));
    });
    const QString text = QStringLiteral("Unable to change ") + settings_.objectWord + QLatin1Char(' ') + roid +
                         (printed > 0 ? QStringLiteral(" - another workstation has printed it as Bill ID: ") + QString::number(printed)
                                      : QStringLiteral(" - another workstation has deleted it")) +
                         QStringLiteral(".  Your change was not saved; the ") + settings_.objectWord +
                         QStringLiteral(" is shown as it now stands.");
    LogWarning(text);
    vb::MsgBox(text, vb::vbExclamation,
               settings_.objectWord + (printed > 0 ? QStringLiteral(" Printed") : QStringLiteral(" Deleted")));
    ++billReloads_;
    strLastScan.clear();
    // A deleted bill is shown as none: with its ID still in the box, the next save (Exit among
    // them) would write it back as a new repair order.
    ShowItem(printed > 0 ? roid : QString(), printed);
}

} // namespace tb
