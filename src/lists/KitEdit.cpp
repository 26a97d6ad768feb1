// The kit editor: its design, the kit shown and its stored lines, the modes, a line filled from its
// product, and closing back to the kit list.
#include "lists/KitWindows.h"

#include "core/ErrorTrap.h"
#include "core/ModDB.h"
#include "core/zModGeneral.h"
#include "counts_returns/LineQtyDialog.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Recordset.h"
#include "platform/forms/Controls.h"
#include "platform/grid/FlexGrid.h"
#include "winbase/WindowControls.h"

namespace tb {

using namespace forms;

namespace {
const QString kKit = QStringLiteral("Kit");
constexpr int kRow = 420;

ScanListSettings KitEditSettings()
{
    ScanListSettings s;
    s.windowName = QStringLiteral("frmKitEdit");
    s.caption = QStringLiteral("Kit Edit");
    s.headers = {QStringLiteral("KitComponentID"), QStringLiteral("ProductID"), QStringLiteral("Barcode"),
                 QStringLiteral("Qty"),            QStringLiteral("VendorID"),  QStringLiteral("ReorderUnit"),
                 QStringLiteral("Date Updated")};
    s.leftColumns = {0, 1, 2, 3, 4, 5, 6};
    s.hiddenColumns = {frmKitEdit::colKitComponentID};
    s.keyCol = frmKitEdit::colProductID;
    s.qtyCol = frmKitEdit::colQty;
    s.nameCol = frmKitEdit::colProductID;   // no name column: the product ID stands in
    s.removeAtZero = false;
    s.saveCaption = QStringLiteral("&Save Kit");
    s.saveTip = QStringLiteral("Save this kit and its products");
    s.saveWord = kKit;
    s.addWord = kKit;
    s.fieldRows = 2;
    return s;
}

// The stored text, a null as "".
QString TextOrEmpty(const vb::Variant &v) { return NzText(NullToBlank(v)); }

// A kit number from the list or the window as the integer it is stored as; a text that is none
// matches no kit.
vb::Variant KitNumber(const QString &id)
{
    bool ok = false;
    const int n = id.toInt(&ok);
    return ok ? vb::Variant(int32_t(n)) : vb::Variant(id);
}

const QString kLinesSQL = QStringLiteral(
    "SELECT KitComponentID, ProductID, Barcode, Qty, VendorID, ReorderUnit, DateUpdated FROM Ze18KitComponents "
    "WHERE KitID = ? ORDER BY KitComponentID");
} // namespace

// What an Edit save rewrites: the kit's name and description and every one of its lines.
std::vector<LoadedRows::Query> frmKitEdit::KitRows(const QString &id)
{
    return {{QStringLiteral("SELECT KitName, KitDescription FROM Ze18Kits WHERE KitID = ?"), {KitNumber(id)}},
            {kLinesSQL, {KitNumber(id)}}};
}

frmKitEdit::frmKitEdit() : ScanListWindow(KitEditSettings()) {}

void frmKitEdit::CreateFieldControls(int top)
{
    Label1 = CaptionLabel(this, QStringLiteral("Label1"), QStringLiteral("Kit Name"), 120, top + 45, 2880);
    txtItemID = Add<TextBox>(QStringLiteral("txtItemID"));
    txtItemID->Move(3000, top, 4200, 315);
    Label1->setBuddy(txtItemID);
    Label10 = CaptionLabel(this, QStringLiteral("Label10"), QStringLiteral("Mode:"), 7560, top + 45, 720);
    lblWindowMode = Add<Label>(QStringLiteral("lblWindowMode"));
    lblWindowMode->SetCaption(QStringLiteral("Unknown"));
    lblWindowMode->Move(8340, top + 45, 1200, 255);
    Label4 = CaptionLabel(this, QStringLiteral("Label4"), QStringLiteral("Kit Description"), 120, top + kRow + 45, 2880);
    txtItemDescription = Add<TextBox>(QStringLiteral("txtItemDescription"));
    txtItemDescription->Move(3000, top + kRow, 7320, 315);
    Label4->setBuddy(txtItemDescription);
}

LineQtyDialog *frmKitEdit::QtyDialog() { return Forms::Instance<frmPhysicalProductQty>(); }

void frmKitEdit::FillLine(int row, dao::Recordset &product)
{
    grdData->SetTextMatrix(row, colBarcode, TextOrEmpty(product.Value(QStringLiteral("Barcode"))));
    grdData->SetTextMatrix(row, colVendorID, TextOrEmpty(product.Value(QStringLiteral("VendorID"))));
    grdData->SetTextMatrix(row, colReorderUnit, TextOrEmpty(product.Value(QStringLiteral("ReorderUnit"))));
}

void frmKitEdit::OpenedBy(const QString &callingWindow, bool keepOpen)
{
    CallingWindow = callingWindow;
    if (keepOpen) KeepWindowOpen = true;
}

void frmKitEdit::ShowItem(const QString &ItemID)
{
    const QString id = ItemID.trimmed();
    if (id.isEmpty()) {
        SetWindowMode(2);
        ClearWindow();
        return;
    }
    if (id == CurrentItemID) return;
    Attempt(
        [&] {
            dao::Recordset rs = RetryDB(QStringLiteral("ShowItem"), [&] {
                return dbMain.OpenRecordset(
                    QStringLiteral("SELECT KitID, KitName, KitDescription FROM Ze18Kits WHERE KitID = ?"), {KitNumber(id)});
            });
            // Gone since the list was read: the window keeps no mode, so a save is refused.
            if (rs.EOF()) throw dao::Error(dao::errNoCurrentRecord, QStringLiteral("Row not found"));
            // Kept before the lines are shown: a change slipping in between makes the save refuse
            // rather than overwrite it.
            loaded_.Take(KitRows(id));
            CurrentItemID = id;
            SetWindowMode(1);
            PopulateWindow(rs, kLinesSQL, {KitNumber(id)});
        },
        [&](const QString &description) {
            ReportError(QStringLiteral("Unable to read ") + kKit + QStringLiteral(" from DB to edit - ") + description,
                        QStringLiteral("Error"));
        });
}

// The grid is filled from the rows, not bound to them: a bound grid's RemoveItem would delete the
// stored row, and a line removed here must stay until the save.
void frmKitEdit::PopulateWindow(dao::Recordset &rs, const QString &strSQL, const dao::Params &params)
{
    Attempt(
        [&] {
            txtItemID->SetText(TextOrEmpty(rs.Value(QStringLiteral("KitName"))));
            txtItemDescription->SetText(TextOrEmpty(rs.Value(QStringLiteral("KitDescription"))));
            dao::Recordset lines = dbMain.OpenRecordset(strSQL, params);
            grdData->SetRows(1);
            for (; !lines.EOF(); lines.MoveNext()) {
                const int row = grdData->Rows();
                grdData->SetRows(row + 1);
                for (int c = 0; c < grdData->Cols(); ++c) {
                    const vb::Variant v = lines.Fields(c).Value();
                    grdData->SetTextMatrix(row, c,
                                           c == colQty
                                               ? QtyText(vb::Currency::FromDouble(v.IsNull() ? 0.0 : v.ToDouble()))
                                               : TextOrEmpty(v));
                }
            }
        },
        [&](const QString &description) {
            ReportError(QStringLiteral("Unable to populate ") + kKit + QStringLiteral(" edit window - ") + description,
                        QStringLiteral("Error"));
        });
    IgnoreErrors([&] {
        grdData->SetRedraw(false);
        for (int c = 0; c < settings_.headers.size() && c < grdData->Cols(); ++c) {
            grdData->SetTextMatrix(0, c, settings_.headers.at(c));
            grdData->SetColAlignment(c, grid::flexAlignLeftTop);
        }
        grdData->AutoSize(0, grdData->Cols() - 1);
        grdData->SetColHidden(colKitComponentID, true);
        grdData->ShareSpareWidth();
        grdData->SetRedraw(true);
        if (grdData->Rows() > 1 && !grdData->RowIsVisible(grdData->Row())) grdData->ShowCell(grdData->Row(), colProductID);
    });
}

void frmKitEdit::SetWindowMode(int winmode)
{
    CurrentMode = winmode;
    if (winmode == 1 || winmode == 2) {
        AllowEdit = true;
        const QString word = winmode == 1 ? QStringLiteral("Edit") : QStringLiteral("Add");
        IgnoreErrors([&] { lblWindowMode->SetCaption(word); });
        IgnoreErrors([&] { lblCaption->SetCaption(kKit + QStringLiteral(" ") + word); });
    }
    for (TextBox *box : findChildren<TextBox *>()) {
        IgnoreErrors([&] { box->SetLocked(!AllowEdit); });
        if (box->objectName().startsWith(QLatin1String("txt"), Qt::CaseInsensitive) && !box->hasFocus())
            IgnoreErrors([&] { box->SetBackColor(AllowEdit ? SystemWindow() : SystemButtonFace()); });
    }
}

void frmKitEdit::Form_Unload(int &Cancel)
{
    ScanListWindow::Form_Unload(Cancel);
    CloseRecord(QStringLiteral("frmKitMaintenance"));
    KeepWindowOpen = false;
    CallingWindow.clear();
}

} // namespace tb

#include "moc_KitWindows.cpp"
