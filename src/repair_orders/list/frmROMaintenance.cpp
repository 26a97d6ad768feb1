// The repair-order list: its design, the list query and refresh, and the commands on the
// highlighted bill.
#include "repair_orders/list/frmROMaintenance.h"

#include "core/AppServices.h"
#include "core/DocumentStatus.h"
#include "core/ErrorTrap.h"
#include "core/ModDB.h"
#include "core/ModMain.h"
#include "core/ModSettings.h"
#include "core/Transaction.h"
#include "core/zModCmdLine.h"
#include "core/zModGeneral.h"
#include "core/zModLog.h"
#include "core/zModStatus.h"
#include "ledger/LedgerCommon.h"
#include "ledger/ModCloseOpen.h"
#include "ledger/ModLookups.h"
#include "platform/forms/Controls.h"
#include "platform/forms/KeyCodes.h"
#include "platform/grid/BoundDataSource.h"
#include "platform/grid/FlexGrid.h"
#include "platform/vb/ErrorText.h"
#include "platform/vb/Interaction.h"
#include "platform/vb/VbStrings.h"
#include "repair_orders/PrintedBillExport.h"
#include "repair_orders/UnfinishedBills.h"
#include "repair_orders/ccc/ModCCCExport.h"
#include "winbase/DocumentPrinting.h"
#include "winbase/LoadedRows.h"
#include "winbase/WindowControls.h"

#include <QCoreApplication>
#include <functional>
#include <optional>

namespace tb {

using namespace forms;

namespace {
const QString kItem = QStringLiteral("Repair Order");
const QString kTitle = QStringLiteral("Repair Orders");
const QString kEditor = QStringLiteral("frmROEdit");

const char *const kHeaders[] = {"Repair ID", "Bill ID", "Date", "Status", "Status ID", "Total List"};

QString BillText(const QString &roid, int32_t bill)
{
    return kItem + QLatin1Char(' ') + roid + QStringLiteral(" - Bill ID: ") + QString::number(bill);
}

// The editor by name, loaded; nullptr when the program has none.
Form *Editor()
{
    Form *f = nullptr;
    IgnoreErrors([&] { f = Forms::ByName(kEditor); });
    return f && f->IsLoaded() ? f : nullptr;
}
} // namespace

frmROMaintenance::frmROMaintenance() : StatusListWindow(QStringLiteral("frmROMaintenance"), kTitle, kItem) {}

void frmROMaintenance::CreateControls()
{
    // The query's sixth column only holds the place: the total comes from the bill's lines.
    CreateListDesign(
        [this](int Row) {
            const QString roid = grdData->TextMatrix(Row, colROID);
            const auto bill = static_cast<int32_t>(vb::Val(grdData->TextMatrix(Row, colBillID)));
            grdData->SetTextMatrix(Row, colTotalList, FormatMoney2(GetROTotalList(bill, roid)));
        },
        {{&OptOpen, "OptOpen", "&Open"},
         {&OptClosed, "OptClosed", "Printe&d"},
         {&OptQuote, "OptQuote", "&Quote"},
         {&optAll, "optAll", "Al&l"}},
        {
            {&cmdAdd, "cmdAdd", "&New", "Add a new item to the list", [this] { AddItem(); }, 3720},
            {&cmdEdit, "cmdEdit", "&Edit", "Edit the highlighted item in the list", [this] { EditItem(); }, 4200},
            {&cmdDelete, "cmdDelete", "&Delete", "Delete the highlighted item in the list", [this] { DeleteItem(); },
             4680},
            {&mnuPrint, "mnuPrint", "&Print", "Open the RO and print it", [this] { mnuPrint_Click(); }, 5160},
        });
}

void frmROMaintenance::Form_Load()
{
    technician_.Opened(bytReqLoginRO != 0);
    LoadList(OptOpen);
    // The repair orders the CCC file names exist before the list is read.
    if (bytUseCCC == 1) IgnoreErrors([] { ImportCCCROList(); });
    RefreshGrid(QString());
}

void frmROMaintenance::Form_Unload(int &Cancel)
{
    (void)Cancel;
    for (const char *name : {"frmROEdit", "frmROProductQty"})
        IgnoreErrors([&] {
            if (Form *f = Forms::Find(QString::fromLatin1(name))) f->Unload();
        });
}

int32_t frmROMaintenance::FilterStatus() const
{
    if (OptOpen->Value()) return kROOpen;
    if (OptClosed->Value()) return kROPrinted;
    if (OptQuote->Value()) return kROQuote;
    return -1;
}

void frmROMaintenance::RefreshGrid(const QString &HighlightID)
{
    if (!blnDBOpen || !IsLoaded()) return;
    // In whole seconds, as a close stamps its print date.
    listReadAt_ = ledger::StampNow();
    QString sql = QStringLiteral(
        "SELECT Ze18ROHeader.ROID, Ze18ROHeader.BillID, Ze18ROHeader.RODate, ZE18ROStatus.StatusName, "
        "Ze18ROHeader.Status, Ze18ROHeader.Status AS TotalList "
        "FROM Ze18ROHeader LEFT JOIN ZE18ROStatus ON Ze18ROHeader.Status = ZE18ROStatus.StatusID");
    dao::Params params;
    if (const int32_t status = FilterStatus(); status >= 0) {
        sql += QStringLiteral(" WHERE Ze18ROHeader.Status = ?");
        params.push_back(status);
    }
    // Each bill's total is made as its row is reached; the widths fit the largest and smallest.
    auto widest = [sql, params] {
        return WidestTotals(sql, params,
                            QStringLiteral("SELECT SUM(ROUND(COALESCE(d.Qty, 0) * COALESCE(d.ProductList, 0), 2)) "
                                           "FROM Ze18RODetail AS d WHERE d.BillID = l.BillID AND d.ROID = l.ROID"),
                            [](const vb::Currency &total) { return FormatMoney2(total); });
    };
    sql += QStringLiteral(" ORDER BY Ze18ROHeader.ROID, Ze18ROHeader.BillID");
    static const Columns columns{kHeaders, kCols, colDate, colStatusID, colTotalList};
    // Repair-order IDs are one ID whatever their letter case; with several bills the first one
    // in the list's order is the one highlighted.
    ReadList(sql, params, columns, colROID, HighlightID, widest);
}

bool frmROMaintenance::SelectedBill(const QString &verb, QString &roid, int32_t &bill) const
{
    roid = SelectedListID(grdData, colROID, kItem, verb);
    if (roid.isEmpty()) return false;
    bill = static_cast<int32_t>(vb::Val(grdData->TextMatrix(grdData->Row(), colBillID)));
    return true;
}

void frmROMaintenance::AddItem()
{
    IgnoreErrors([] {
        if (Form *open = Forms::Find(kEditor)) open->Unload();
    });
    Form *f = Editor();
    if (!f) {
        LogHistory(QStringLiteral("AddItem: the repair-order editor window is not available in this version"));
        return;
    }
    if (auto *e = dynamic_cast<ROEditor *>(f)) {
        IgnoreErrors([&] { e->KeepWindowOpen = true; });
        IgnoreErrors([&] { e->ShowItem(QString(), 0); });
    }
    IgnoreErrors([&] { f->SetWindowState(vbNormal); });
    IgnoreErrors([&] { f->Show(); });
    IgnoreErrors([&] { f->SetFocus(); });
    IgnoreErrors([&] { Hide(); });
}

// Outside the quote editor's picker mode every row goes to the repair-order editor, quotes too:
// its ShowItem chooses Edit mode for an open bill or a quote and Display mode for a printed one.
void frmROMaintenance::EditItem()
{
    QString roid;
    int32_t bill = 0;
    if (!SelectedBill(QStringLiteral("edit"), roid, bill)) return;
    bool handedOver = false;
    {
        Hourglass busy;
        if (CallingWindow != QLatin1String("Quote")) {
            if (Form *f = Editor()) {
                if (auto *e = dynamic_cast<ROEditor *>(f)) IgnoreErrors([&] { e->ShowItem(roid, bill); });
                IgnoreErrors([&] { f->SetWindowState(vbNormal); });
                IgnoreErrors([&] { f->Show(); });
                IgnoreErrors([] { QCoreApplication::processEvents(); });
                IgnoreErrors([&] {
                    if (auto *box = f->Find<TextBox>(QStringLiteral("txtBarcode"))) box->SetFocus();
                });
                handedOver = true;
            }
        } else {
            Form *quote = nullptr;
            IgnoreErrors([&] { quote = Forms::ByName(QStringLiteral("frmQuote")); });
            if (auto *q = dynamic_cast<ROSelectedCaller *>(quote)) {
                IgnoreErrors([&] { q->ROSelected(roid, bill); });
                handedOver = true;
            }
        }
        CallingWindow.clear();
    }
    // Hidden only when a window took the bill: otherwise the user would be left with nothing.
    if (handedOver) IgnoreErrors([&] { Hide(); });
    else LogHistory(QStringLiteral("EditItem: the window to show the repair order is not available in this version"));
}

// The header and the lines go in one transaction; its messages wait until it has ended. The
// ledger rows a printed bill booked stay.
void frmROMaintenance::DeleteItem()
{
    QString roid;
    int32_t bill = 0;
    if (!SelectedBill(QStringLiteral("delete"), roid, bill)) return;
    const int row = grdData->Row();
    const auto status = static_cast<int32_t>(vb::Val(grdData->TextMatrix(row, colStatusID)));
    // The cell shows the total with thousands separators (or nothing for 0).
    const double total = vb::Val(grdData->TextMatrix(row, colTotalList).remove(QLatin1Char(',')));
    if (status != kROPrinted && total != 0.0) {
        vb::MsgBox(QStringLiteral("This ") + kItem + QStringLiteral(" has costs associated with it and cannot be deleted."),
                   vb::vbInformation, QStringLiteral("Costs Exist"));
        return;
    }
    const QString question = QStringLiteral("WARNING: Deleting a ") + kItem + QStringLiteral(" will delete all history.") +
                             QStringLiteral("\r\n\r\nAre you sure you want to delete ") + kItem + QLatin1Char(' ') +
                             Quote(roid) + QStringLiteral(" ?");
    if (vb::MsgBox(question, vb::vbYesNo | vb::vbQuestion, QStringLiteral("Delete ") + kItem + QStringLiteral("?")) !=
        vb::vbYes)
        return;
    bool deleted = false;
    bool changedElsewhere = false;
    const QString listedTotal = grdData->TextMatrix(row, colTotalList);
    {
        Hourglass busy;
        const QString routine = QStringLiteral("DeleteItem");
        Attempt(
            [&] {
                Transaction tx(routine);
                const vb::Variant stored = RetryDB(routine, [&] {
                    return GetDBField(QStringLiteral("Ze18ROHeader"), QStringLiteral("ROID = ? AND BillID = ?"),
                                      QStringLiteral("Status"), {roid, bill});
                });
                const bool found = !stored.IsEmpty();
                if (!found) {
                    // Shown once the transaction has rolled back.
                    ReportError(QStringLiteral("Unable to delete the requested ") + BillText(roid, bill) +
                                    QStringLiteral(" - Row not found"),
                                QStringLiteral("Error"));
                    return;
                }
                // The bill as stored decides, not the list's cells: lines another workstation
                // added since the list was read are costs, and its status may have moved on.
                const auto storedStatus = static_cast<int32_t>(stored.IsNull() ? 0.0 : stored.ToDouble());
                if (storedStatus != status || !ListedTotalStands(listedTotal, GetROTotalList(bill, roid))) {
                    changedElsewhere = true;
                    return;
                }
                RetryDB(routine, [&] {
                    dbMain.Execute(QStringLiteral("DELETE FROM Ze18ROHeader WHERE ROID = ? AND BillID = ?"), {roid, bill});
                });
                RetryDB(routine, [&] {
                    dbMain.Execute(QStringLiteral("DELETE FROM Ze18RODetail WHERE ROID = ? AND BillID = ?"), {roid, bill});
                });
                tx.Commit();
                deleted = true;
            },
            [&](const QString &description) {
                ReportError(QStringLiteral("Error deleting the requested ") + BillText(roid, bill) +
                                QStringLiteral(" - ") + description,
                            QStringLiteral("Error"));
            });
    }
    if (changedElsewhere) {
        TellChangedElsewhere(LoadedRows::Stand::Changed, QStringLiteral("delete"), kItem, roid);
        RefreshGrid(roid);
    }
    if (deleted) {
        RefreshGrid(QString());
        LogHistory(QStringLiteral("User has deleted ") + BillText(roid, bill));
    }
    IgnoreErrors([&] { grdData->SetFocus(); });
}

// An open bill is closed under a new number and printed; a printed bill prints again under its
// number. A quote prints as it stands, as the editor prints it: not closed, nothing booked, no
// export.
void frmROMaintenance::mnuPrint_Click()
{
    QString roid;
    int32_t bill = 0;
    if (!SelectedBill(QStringLiteral("print"), roid, bill)) return;
    vb::Variant stored;
    IgnoreErrors([&] {
        stored = GetDBField(QStringLiteral("Ze18ROHeader"), QStringLiteral("ROID = ? AND BillID = ?"),
                            QStringLiteral("Status"), {roid, bill});
    });
    if (bill == 0 && !stored.IsEmpty() && !stored.IsNull() && vb::CLng(stored) == kROQuote) {
        IgnoreErrors([&] { Documents().PrintRepairOrders(roid, 0, 0, 0, true); });
        IgnoreErrors([&] { RefreshGrid(roid); });
        return;
    }
    int32_t printed = bill;
    // An open bill is closed and books its usage, with the technician the list opened with.
    if (bill == 0 && !technician_.Ready()) return;
    // A close whose copies could not be written would leave a printed bill without them.
    if (bill == 0 && RefuseCloseWithoutCopyFolders(kItem + QLatin1Char(' ') + roid)) return;
    std::optional<BillPrintUnderWay> underWay(std::in_place, roid, bill);
    bool gone = false;
    if (bill == 0) {
        const auto close = [&] {
            // Another workstation may have printed (or deleted) the open bill since the list was read.
            gone = GetDBField(QStringLiteral("Ze18ROHeader"), QStringLiteral("ROID = ? AND BillID = 0"), QStringLiteral("ROID"),
                              {roid})
                       .IsEmpty();
            if (gone) return false;
            printed = CloseRepairOrder(roid, bill, false);
            return printed > 0;
        };
        // A close whose commit failed was rolled back: its bill number names nothing to print.
        if (!BookingTechnician::Within(QStringLiteral("mnuPrint_Click"),
                                       QStringLiteral("Unable to print ") + kItem + QLatin1Char(' ') + roid, close))
            printed = 0;
    }
    if (printed < 1) {
        // Nothing was closed: nothing is under way while the user reads why.
        underWay.reset();
        if (gone) OpenBillGone(roid);
        return;
    }
    underWay->Closed(printed);
    IgnoreErrors([&] {
        if (Documents().PrintRepairOrders(roid, printed, 0, 0, false)) underWay->CopiesMade();
    });
    // The insurer of the bill just printed, not of another bill of the same repair order.
    QString insurance;
    IgnoreErrors([&] {
        insurance = NullToBlank(GetDBField(QStringLiteral("Ze18ROHeader"), QStringLiteral("ROID = ? AND BillID = ?"),
                                           QStringLiteral("InsuranceName"), {roid, printed}))
                        .ToString();
    });
    if (ExportPrintedBill(kItem, roid, printed, insurance)) underWay->Exported();
    IgnoreErrors([&] { RefreshGrid(roid); });
}

// The open bill the list showed is no longer stored as such: printed under a number of its own
// since the list was read, or deleted. The user is told which, and the list is read again.
void frmROMaintenance::OpenBillGone(const QString &roid)
{
    int32_t printed = 0;
    IgnoreErrors([&] {
        const vb::Variant newest = RetryDB(QStringLiteral("mnuPrint_Click"), [&] {
            return GetDBField(QStringLiteral("Ze18ROHeader"),
                              QStringLiteral("ROID = ? AND Status = ? AND BillID > 0 AND DatePrinted >= ? ORDER BY BillID DESC"),
                              QStringLiteral("BillID"), {roid, kROPrinted, listReadAt_});
        });
        if (!newest.IsEmpty() && !newest.IsNull()) printed = newest.ToLong();
    });
    if (printed > 0) {
        const QString number = QString::number(printed);
        const QString text = QStringLiteral("Unable to print ") + kItem + QLatin1Char(' ') + roid +
                             QStringLiteral(" - it was closed by another workstation as Bill ID ") + number +
                             QStringLiteral(", which printed it.  To print it again, choose Printed, highlight bill ") + number +
                             QStringLiteral(" of ") + roid + QStringLiteral(" and click Print.");
        LogWarning(text);
        vb::MsgBox(text, vb::vbOKOnly | vb::vbExclamation, kItem + QStringLiteral(" Printed"));
    } else {
        TellChangedElsewhere(LoadedRows::Stand::Gone, QStringLiteral("print"), kItem, roid);
    }
    IgnoreErrors([&] { RefreshGrid(roid); });
}

} // namespace tb

#include "moc_frmROMaintenance.cpp"
