// The purchase-order list: its design, the list query and refresh, and the commands on the
// highlighted purchase order.
#include "purchasing/frmPOMaintenance.h"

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
#include "ledger/ModCloseOpen.h"
#include "ledger/ModLookups.h"
#include "platform/forms/Controls.h"
#include "platform/forms/KeyCodes.h"
#include "platform/grid/BoundDataSource.h"
#include "platform/grid/FlexGrid.h"
#include "platform/vb/ErrorText.h"
#include "platform/vb/VbFormat.h"
#include "platform/vb/Interaction.h"
#include "platform/vb/VbStrings.h"
#include "purchasing/UnfinishedOrders.h"
#include "winbase/DocumentPrinting.h"
#include "winbase/LoadedRows.h"
#include "winbase/WindowLaunching.h"
#include "winbase/WindowControls.h"

#include <QCoreApplication>
#include <functional>
#include <optional>

namespace tb {

using namespace forms;

namespace {
// Runs the list of purchase orders: the status options shape the query, RefreshGrid reads it into
// the grid, and the commands act on the grid's current row. SelectedPO hands edit, delete and
// print that row's ID and its status as listed, which may be older than what is stored. EditItem
// picks a window by the listed status, while DeleteItem and mnuPrint_Click read the stored one
// before they change anything. The list hides once another window is up, and ReturnToPOList shows
// it again, refreshed first if something was saved.
const QString kItem = QStringLiteral("Purchase Order");
const QString kTitle = QStringLiteral("Purchase Orders");

const char *const kHeaders[] = {"Purchase Order ID", "Date", "Vendor", "Status", "Status ID", "Total Cost",
                                "Technician"};

// Shared by both refusals in DeleteItem, the one on the listed status and the one inside the
// transaction, so the user reads the same words whichever check stops the deletion.
QString OpenedText()
{
    return QStringLiteral("This ") + kItem +
           QStringLiteral(" has been opened and cannot be deleted.  If you don't want to receive any more - edit the "
                          "PO, save it, and indicate it should be closed.");
}
} // namespace

// Does nothing when the list is not among the forms. The refresh comes before Show, so the list
// appears with its new rows, and each step swallows its own errors, so a failed refresh cannot
// keep the list hidden.
void ReturnToPOList(bool saved, const QString &poid)
{
    Form *list = Forms::Find(QStringLiteral("frmPOMaintenance"));
    if (!list) return;
    // Without a save the rows and the highlight stay as they were. Find returns a plain Form, so
    // the cast is what reaches RefreshGrid.
    if (saved)
        if (auto *l = dynamic_cast<POListWindow *>(list)) IgnoreErrors([&] { l->RefreshGrid(poid); });
    IgnoreErrors([&] { list->Show(); });
    IgnoreErrors([&] { list->SetFocus(); });
}

frmPOMaintenance::frmPOMaintenance() : StatusListWindow(QStringLiteral("frmPOMaintenance"), kTitle, kItem) {}

void frmPOMaintenance::CreateControls()
{
    // The options and buttons go in with the addresses of their member pointers, which start as
    // null; ListQuery and the handlers depend on them being set here.
    CreateListDesign(
        [this](int Row) {
            // ListQuery fills the total column with the status, so this callback has to overwrite
            // it with the order's real total for each row it is given.
            const QString poid = grdData->TextMatrix(Row, colPOID);
            // An order without lines shows its total as 0.00 like any other.
            grdData->SetTextMatrix(Row, colTotalCost,
                                   vb::Format(GetPOTotalCost(poid), QStringLiteral("###,###,###,##0.00")));
        },
        {{&optCreation, "optCreation", "&Creation"},
         {&optOpen, "optOpen", "&Open"},
         {&optClosed, "optClosed", "Clo&sed"},
         {&OptAll, "OptAll", "&All"}},
        {
            {&cmdAutoOrder, "cmdAutoOrder", "A&uto Order", "Automatically order needed items",
             [] { Launchers().ShowPOAutoOrder(); }, 3240},
            {&cmdAdd, "cmdAdd", "&New", "Add a new item to the list", [this] { AddItem(); }, 3720},
            {&cmdEdit, "cmdEdit", "&Edit", "Edit the highlighted item in the list", [this] { EditItem(); }, 4200},
            {&cmdDelete, "cmdDelete", "&Delete", "Delete the highlighted item in the list", [this] { DeleteItem(); },
             4680},
            {&mnuPrint, "mnuPrint", "Order && &Print", "Open the PO and Print it", [this] { mnuPrint_Click(); }, 5160},
        });
}

void frmPOMaintenance::Form_Load()
{
    // The list starts on the orders in creation. The option comes before the refresh because
    // ListQuery takes its status from the option buttons.
    LoadList(optCreation);
    RefreshGrid(QString());
}

// Leaves out the sort order because RefreshGrid uses the same text twice: as it stands for
// measuring the totals, and with ORDER BY added for reading the rows.
QString frmPOMaintenance::ListQuery(dao::Params &params) const
{
    // The fields follow the Column enum, so a change in one needs the same change in the other.
    // Left joins keep an order in the list even if its vendor, technician or status has no
    // matching row.
    QString sql = QStringLiteral(
        "SELECT Ze18POHeader.POID, Ze18POHeader.PODate, Ze18Vendor.VendorName, ZE18POStatus.StatusName, "
        "Ze18POHeader.Status, Ze18POHeader.Status AS TotalCost, Ze18Technician.TechName "
        "FROM ((Ze18POHeader LEFT JOIN Ze18Vendor ON Ze18POHeader.VendorID = Ze18Vendor.VendorID) "
        "LEFT JOIN Ze18Technician ON Ze18POHeader.TechID = Ze18Technician.TechID) "
        "LEFT JOIN ZE18POStatus ON Ze18POHeader.Status = ZE18POStatus.StatusID");
    // Text and parameters must agree: with Open chosen, params holds kPOOpen and the text ends in
    // one question mark; with none of the three chosen, params stays empty and no WHERE is added.
    if (optOpen->Value()) params.emplace_back(kPOOpen);
    else if (optClosed->Value()) params.emplace_back(kPOClosed);
    else if (optCreation->Value()) params.emplace_back(kPOCreation);
    else return sql;
    return sql + QStringLiteral(" WHERE Ze18POHeader.Status = ?");
}

void frmPOMaintenance::RefreshGrid(const QString &HighlightID)
{
    // The option buttons and the grid are valid only while the window is loaded, and the query
    // needs an open database.
    if (!blnDBOpen || !IsLoaded()) return;
    static const Columns columns{kHeaders, kCols, colDate, colStatusID, colTotalCost};
    dao::Params params;
    const QString sql = ListQuery(params);
    // Each order's total is made as its row is reached; the widths fit the largest and smallest.
    auto widest = [sql, params] {
        // Each line is rounded before the sum: two lines of 1 at 0.334 give 0.33 + 0.33 = 0.66,
        // not 0.67. A missing quantity or cost counts as 0.
        return WidestTotals(sql, params,
                            QStringLiteral("SELECT SUM(ROUND(COALESCE(d.QtyOrdered, 0) * COALESCE(d.ProductCost, 0), 2)) "
                                           "FROM Ze18PODetail AS d WHERE d.POID = l.POID"),
                            [](const vb::Currency &total) { return vb::Format(total, QStringLiteral("###,###,###,##0.00")); });
    };
    // Purchase-order IDs are unique whatever their letter case, so the search ignores it.
    ReadList(sql + QStringLiteral(" ORDER BY Ze18POHeader.POID"), params, columns, colPOID, HighlightID, widest);
}

// On false the user has no row selected and status is left untouched, so callers must return at
// once. The status is the one read with the list, not a fresh one.
bool frmPOMaintenance::SelectedPO(const QString &verb, QString &poid, int32_t &status) const
{
    poid = SelectedListID(grdData, colPOID, kItem, verb);
    if (poid.isEmpty()) return false;
    status = static_cast<int32_t>(vb::Val(grdData->TextMatrix(grdData->Row(), colStatusID)));
    return true;
}

// True means that the window exists and is loaded. Errors while filling, showing or focusing it
// are swallowed and do not alter the answer, on which EditItem decides whether to hide the list.
bool frmPOMaintenance::OpenOn(const QString &window, const QString &poid, const QString &focusControl)
{
    if (!Forms::IsRegistered(window)) {
        LogHistory(QStringLiteral("EditItem: the ") + window + QStringLiteral(" window is not available in this version"));
        return false;
    }
    // If ByName throws, f stays null and the next test turns that into false.
    Form *f = nullptr;
    IgnoreErrors([&] { f = Forms::ByName(window); });
    if (!f || !f->IsLoaded()) return false;
    // The order is loaded before Show, so the window does not appear empty first.
    if (auto *w = dynamic_cast<POWindow *>(f)) IgnoreErrors([&] { w->InitForm(poid); });
    IgnoreErrors([&] { f->Show(); });
    // Pending events run before the focus is set, so that what showing the window sets off, such
    // as its activation, does not move the focus afterwards.
    IgnoreErrors([] { QCoreApplication::processEvents(); });
    IgnoreErrors([&] {
        if (auto *c = dynamic_cast<Control *>(f->Find<QWidget>(focusControl))) c->SetFocus();
    });
    return true;
}

void frmPOMaintenance::EditItem()
{
    QString poid;
    int32_t status = 0;
    if (!SelectedPO(QStringLiteral("edit"), poid, status)) return;
    bool opened = false;
    {
        Hourglass busy;
        // Creation and Open have windows of their own; any other status falls through to the
        // read-only display.
        if (status == kPOCreation) opened = OpenOn(QStringLiteral("frmPOCreate"), poid, QStringLiteral("txtBarcode"));
        else if (status == kPOOpen) opened = OpenOn(QStringLiteral("frmPOReceive"), poid, QStringLiteral("txtBarcode"));
        else opened = OpenOn(QStringLiteral("frmPODisplay"), poid, QStringLiteral("grdData"));
    }
    // Hiding waits for success, so a window that cannot be opened leaves the list on screen.
    if (opened) IgnoreErrors([&] { Hide(); });
}

void frmPOMaintenance::AddItem()
{
    {
        Hourglass busy;
        // The launcher call gives no result to test here, so success is judged below by whether a
        // visible editor can be found.
        IgnoreErrors([] { Launchers().ShowPOCreateNoLogin(); });
    }
    // Hidden only when the editor came up: otherwise the user would be left with nothing.
    if (Form *editor = Forms::Find(QStringLiteral("frmPOCreate")); editor && editor->isVisible())
        IgnoreErrors([&] { Hide(); });
}

// The status is read again inside the transaction: an order another workstation has ordered since
// the list was read has booked nothing yet, but it is with the vendor and must stay. So are its
// lines: an order another workstation has saved lines to since is not the one the user agreed to
// delete.
void frmPOMaintenance::DeleteItem()
{
    QString poid;
    int32_t status = 0;
    if (!SelectedPO(QStringLiteral("delete"), poid, status)) return;
    // This early check on the listed status spares the user a pointless question; the check inside
    // the transaction is the one that decides.
    if (status != kPOCreation) {
        vb::MsgBox(OpenedText(), vb::vbInformation, QStringLiteral("PO Opened"));
        return;
    }
    const QString question = QStringLiteral("WARNING: Deleting a ") + kItem + QStringLiteral(" is not recommended.") +
                             QStringLiteral("\r\n\r\nAre you sure you want to delete ") + kItem + QStringLiteral(" ") +
                             Quote(poid) + QStringLiteral(" ?");
    if (vb::MsgBox(question, vb::vbYesNo | vb::vbQuestion, QStringLiteral("Delete ") + kItem + QStringLiteral("?")) !=
        vb::vbYes)
        return;
    Hourglass busy;
    // The transaction block only records its outcome here. The messages for a refusal or a change
    // elsewhere follow after it, so the transaction does not stay open while a message box waits
    // for the user.
    QString refusal, refusalTitle;
    int refusalStyle = vb::vbExclamation;
    bool deleted = false;
    bool changedElsewhere = false;
    // Kept as the user saw it when agreeing. If the row showed 120.00 and the stored lines now
    // come to 135.00, the order has changed and is not deleted.
    const QString listedTotal = grdData->TextMatrix(grdData->Row(), colTotalCost);
    Attempt(
        [&] {
            Transaction tx(QStringLiteral("DeleteItem"));
            dao::Recordset header =
                dbMain.OpenRecordset(QStringLiteral("SELECT Status FROM Ze18POHeader WHERE POID = ?"), {poid});
            // The order may have been removed since the list was read. Returning here, as in the
            // checks below, skips the Commit.
            if (header.EOF()) {
                refusal = QStringLiteral("Unable to delete the requested ") + kItem + QStringLiteral(" ") + poid +
                          QStringLiteral(" - Row not found");
                refusalTitle = QStringLiteral("Error");
                LogError(refusal);
                return;
            }
            if (vb::CLng(NullToZero(header.Value(QStringLiteral("Status")))) != kPOCreation) {
                refusal = OpenedText();
                refusalTitle = QStringLiteral("PO Opened");
                refusalStyle = vb::vbInformation;
                return;
            }
            header.Close();
            if (!ListedTotalStands(listedTotal, GetPOTotalCost(poid))) {
                changedElsewhere = true;
                return;
            }
            // Header and lines go in one transaction, so a failure between the two statements does
            // not leave lines without their header.
            dbMain.Execute(QStringLiteral("DELETE FROM Ze18POHeader WHERE POID = ?"), {poid});
            dbMain.Execute(QStringLiteral("DELETE FROM Ze18PODetail WHERE POID = ?"), {poid});
            tx.Commit();
            // Set only after Commit has returned: if Commit throws, the refresh and the history
            // entry for a deletion are skipped.
            deleted = true;
        },
        [&](const QString &description) {
            ReportError(QStringLiteral("Error deleting the requested ") + kItem + QStringLiteral(" ") + poid +
                            QStringLiteral(" - ") + description,
                        QStringLiteral("Error"));
        });
    if (!refusal.isEmpty()) vb::MsgBox(refusal, refusalStyle, refusalTitle);
    if (changedElsewhere) {
        TellChangedElsewhere(LoadedRows::Stand::Changed, QStringLiteral("delete"), kItem, poid);
        // Highlights the same order again with its current total, so the user can look at it and
        // decide anew. After a deletion there is no such row, hence the empty ID below.
        RefreshGrid(poid);
    }
    if (deleted) {
        RefreshGrid(QString());
        LogHistory(QStringLiteral("User has deleted ") + kItem + QStringLiteral(" ") + poid);
    }
    IgnoreErrors([&] { grdData->SetFocus(); });
}

// Ordering a Closed order again would reopen it with its receipts; such an order is only printed.
void frmPOMaintenance::mnuPrint_Click()
{
    QString poid;
    int32_t listed = 0;
    if (!SelectedPO(QStringLiteral("print"), poid, listed)) return;
    // The listed status is fetched but not used: whether to order or only print depends on the
    // status stored now.
    const vb::Variant stored = GetDBField(QStringLiteral("Ze18POHeader"), QStringLiteral("POID = ?"),
                                          QStringLiteral("Status"), {poid});
    // The empty and null tests come first so that CLng sees a real value. With no stored status
    // printOnly is false, and OpenPurchaseOrder decides whether to go on.
    const bool printOnly = !stored.IsEmpty() && !stored.IsNull() && vb::CLng(stored) != 0 && vb::CLng(stored) != 10;
    // Journaled until its copies are made: a kill meanwhile is named at the next start. Copies made
    // here end the naming of an order a killed ordering left without them.
    std::optional<OrderPrintUnderWay> underWay(std::in_place, poid);
    if (!printOnly && !OpenPurchaseOrder(poid)) return;
    IgnoreErrors([&] {
        // Copies are marked as made only when printing reports success; an error or a false result
        // leaves the mark unset.
        if (Documents().PrintPurchaseOrders(poid, 0, 0)) underWay->CopiesMade();
    });
    // Ends the journaling here rather than at the end of the method, so it does not cover the list
    // refresh.
    underWay.reset();
    RefreshGrid(poid);
}

} // namespace tb

#include "moc_frmPOMaintenance.cpp"
