// The receiving window's lines: their costs and the totals, the receive steps of one line and of
// all, quantity changes, cell edits, receiving a scanned or picked product, and the scan box.
#include "purchasing/frmPOReceive.h"

#include "core/ErrorTrap.h"
#include "core/ModDB.h"
#include "core/ModMain.h"
#include "core/ModScanCommand.h"
#include "core/zModLog.h"
#include "platform/dao/Database.h"
#include "platform/forms/Controls.h"
#include "platform/grid/FlexGrid.h"
#include "platform/vb/ErrorText.h"
#include "platform/vb/Interaction.h"
#include "platform/vb/VbError.h"
#include "platform/vb/Money.h"
#include "platform/vb/VbFormat.h"
#include "platform/vb/VbStrings.h"
#include "platform/vb/NumberText.h"
#include "purchasing/ModPOGrid.h"
#include "winbase/CallBacks.h"

#include <algorithm>
#include <optional>

namespace tb {

using namespace forms;

namespace {

// The product ID of the row a picked ID or a scanned code names (barcode, second barcode, then
// product ID); nothing when no product has it.
std::optional<QString> LookUpProduct(const QString &ItemID, const QString &barcode)
{
    auto first = [](const char *column, const QString &value) {
        return RetryDB(QStringLiteral("HighlightProduct"), [&]() -> std::optional<QString> {
            dao::Recordset rs = dbMain.OpenRecordset(QStringLiteral("SELECT ProductID FROM Ze18Product WHERE ") +
                                                         QLatin1String(column) + QStringLiteral(" = ?"),
                                                     {value});
            if (rs.EOF()) return std::nullopt;
            return vb::NzText(rs.Value(QStringLiteral("ProductID")));
        });
    };
    if (!ItemID.isEmpty()) return first("ProductID", ItemID);
    for (const char *column : {"Barcode", "Barcode2", "ProductID"})
        if (auto id = first(column, barcode)) return id;
    return std::nullopt;
}
} // namespace

bool frmPOReceive::IsLine(int arow) const { return arow >= 1 && arow < grdData->Rows(); }

void frmPOReceive::SetQty(int arow, int col, double value)
{
    grdData->SetTextMatrix(arow, col, vb::CurrencyToString(vb::Currency::FromDouble(value)));
}

void frmPOReceive::RefreshRow(int arow)
{
    if (!IsLine(arow)) return;
    const double size = CellNumber(grdData, arow, colUnitSize);
    const vb::Currency cost = CellMoney(grdData, arow, colUnitCost);
    grdData->SetTextMatrix(arow, colOrderCost, MoneyCellText(POLineCost(CellNumber(grdData, arow, colQtyOrdered), size, cost)));
    grdData->SetTextMatrix(arow, colReceiptCost,
                           MoneyCellText(POLineCost(CellNumber(grdData, arow, colQtyReceived), size, cost)));
    for (int c : {colQtyReceived, colQtyBackordered, colUnitCost})
        grdData->SetCell(grid::flexcpBackColor, arow, c, int32_t(kEditableCell));
    CalculateTotals();
    blnChanged = true;
}

void frmPOReceive::CalculateTotals()
{
    vb::Currency order, receipt;
    IgnoreErrors([&] {
        for (int r = 1; r < grdData->Rows(); ++r) {
            order += CellMoney(grdData, r, colOrderCost);
            receipt += CellMoney(grdData, r, colReceiptCost);
        }
    });
    IgnoreErrors([&] { lblTotalCost->SetCaption(vb::Format(order, kMoney2)); });
    IgnoreErrors([&] { lblTotalReceiptCost->SetCaption(vb::Format(receipt, kMoney2)); });
    blnChanged = true;
}

void frmPOReceive::ReceiveAllRow(int arow)
{
    if (!IsLine(arow)) return;
    grdData->SetTextMatrix(arow, colQtyReceived, grdData->TextMatrix(arow, colQtyOrdered));
    grdData->SetTextMatrix(arow, colQtyBackordered, QStringLiteral("0"));
    RefreshRow(arow);
}

void frmPOReceive::ReceiveNoneRow(int arow)
{
    if (!IsLine(arow)) return;
    grdData->SetTextMatrix(arow, colQtyReceived, QStringLiteral("0"));
    grdData->SetTextMatrix(arow, colQtyBackordered, grdData->TextMatrix(arow, colQtyOrdered));
    RefreshRow(arow);
}

void frmPOReceive::ReceiveNoBackorderRow(int arow)
{
    if (!IsLine(arow)) return;
    grdData->SetTextMatrix(arow, colQtyBackordered, QStringLiteral("0"));
    RefreshRow(arow);
}

void frmPOReceive::ReceiveQty(int arow, float NewReceiveQty)
{
    if (!IsLine(arow)) return;
    const double ordered = CellNumber(grdData, arow, colQtyOrdered);
    const double back = std::clamp(ordered - NewReceiveQty, 0.0, std::max(ordered, 0.0));
    SetQty(arow, colQtyReceived, NewReceiveQty);
    SetQty(arow, colQtyBackordered, back);
    RefreshRow(arow);
}

// What is still expected arrives on every line; a line whose back order was given up keeps what it
// received.
void frmPOReceive::ReceiveAllRows()
{
    for (int r = 1; r < grdData->Rows(); ++r) {
        SetQty(r, colQtyReceived, CellNumber(grdData, r, colQtyReceived) + CellNumber(grdData, r, colQtyBackordered));
        grdData->SetTextMatrix(r, colQtyBackordered, QStringLiteral("0"));
        RefreshRow(r);
    }
}

void frmPOReceive::UpdateQty(vb::Currency QtyChange, vb::Currency QtyReplace)
{
    Attempt(
        [&] {
            const int row = grdData->Row();
            if (!IsLine(row) || grdData->TextMatrix(row, colProductID).trimmed().isEmpty()) {
                vb::MsgBox(QStringLiteral("Please first select the product you want to change quantity on."),
                           vb::vbInformation, QStringLiteral("Select Row"));
                return;
            }
            const vb::Currency current = vb::Currency::FromDouble(CellNumber(grdData, row, colQtyReceived));
            vb::Currency quantity = QtyChange != vb::Currency() ? current + QtyChange : QtyReplace;
            if (quantity < vb::Currency()) quantity = vb::Currency();
            // A quantity beyond what the line can hold is refused; the line keeps its quantity.
            if (!LineQuantityFits(grdData, row, colQtyReceived, colUnitSize, colUnitCost, quantity)) return;
            ReceiveQty(row, static_cast<float>(quantity.ToDouble()));
        },
        [&](const QString &description) {
            ReportError(QStringLiteral("Error updating the PO receipt quantity in the list - ") + description,
                        QStringLiteral("Error"));
        });
}

// An edited quantity or cost is stored as a plain number, nothing or 0 as "0". A received
// quantity derives the back order; a back order typed in sets only the back order. Text that is
// not wholly a typed number ("12,50" is no twelve and a half, nor twelve; "1,250" is read neither
// as twelve hundred nor as one and a quarter), a number below 0, or one beyond what its column
// holds (or that takes the line's cost beyond Currency), is refused where it is typed with the
// field's message: the cell keeps its value and nothing is totalled or saved with it. A unit cost
// keeps the digits typed, rounded half up to 4 decimals.
void frmPOReceive::grdData_ValidateEdit(int Row, int Col, bool &Cancel)
{
    if (Col != colUnitCost && Col != colQtyReceived && Col != colQtyBackordered) return;
    const QString typed = grdData->EditText();
    const QString field = grdData->TextMatrix(0, Col).trimmed();
    QString text;
    float qty = 0;
    if (!EntryFits(
            [&] {
                const double size = CellNumber(grdData, Row, colUnitSize);
                if (Col == colUnitCost) {
                    const vb::Currency cost = TypedCost(typed, field);
                    for (int c : {colQtyOrdered, colQtyReceived}) POLineCost(CellNumber(grdData, Row, c), size, cost);
                    text = cost == vb::Currency() ? QStringLiteral("0") : vb::CurrencyToString(cost);
                } else {
                    qty = TypedQuantity(typed, field);
                    POLineCost(qty, size, CellMoney(grdData, Row, colUnitCost));
                    text = qty == 0.0f ? QStringLiteral("0") : vb::TypedNumberText(vb::Variant(qty));
                }
            },
            field, typed)) {
        Cancel = true;
        return;
    }
    grdData->SetEditText(text);
    if (Col == colQtyReceived) ReceiveQty(Row, qty);
}

bool frmPOReceive::HighlightProduct(const QString &ItemID, const QString &barcode, bool DoSound)
{
    auto alert = [&] {
        if (DoSound) BadScanAlert(this);
    };
    bool received = false;
    Attempt(
        [&] {
            const QString id = ItemID.trimmed();
            const QString code = barcode.trimmed();
            if (id.isEmpty() && code.isEmpty()) {
                alert();
                return;
            }
            const std::optional<QString> found = LookUpProduct(id, code);
            if (!found) {
                alert();
                if (id.isEmpty())
                    vb::MsgBox(QStringLiteral("Invalid product ID or barcode was scanned"), vb::vbOKOnly | vb::vbExclamation,
                               QStringLiteral("Invalid Entry"));
                return;
            }
            const int row = grdData->FindRow(*found, 1, colProductID, false, true);
            if (row < 1) {
                alert();
                vb::MsgBox(QStringLiteral("The product is not on this purchase order.  You can only receive items "
                                          "already on this open PO."),
                           vb::vbOKOnly | vb::vbInformation, QStringLiteral("Product Not On This Order"));
                return;
            }
            SetQty(row, colQtyReceived, CellNumber(grdData, row, colQtyReceived) + 1);
            SetQty(row, colQtyBackordered, std::max(CellNumber(grdData, row, colQtyBackordered) - 1, 0.0));
            RefreshRow(row);
            grdData->AutoSize(0, grdData->Cols() - 1);
            grdData->Select(row, colQtyReceived);
            grdData->ShowCell(row, colQtyReceived);
            received = true;
        },
        [&](const QString &description) {
            ReportError(QStringLiteral("Unable to add update product on open purchase order - ") + description,
                        QStringLiteral("Error"));
        });
    return received;
}

void frmPOReceive::BrowseProduct()
{
    Form *window = Forms::ByName(QStringLiteral("frmSelectItem"));
    auto *picker = dynamic_cast<ModelessPicker *>(window);
    if (!picker) {
        LogError(QStringLiteral("BrowseProduct: the product picker is not available in this version"));
        return;
    }
    picker->SetSelectItemID(QString());
    picker->InitForm(3, Name().toLower() + QStringLiteral("product"), true, QString());
    window->Show();
}

void frmPOReceive::ProductSelected(const QString &ItemID, const QString &, const QString &)
{
    if (ItemID.trimmed().isEmpty()) return;
    if (HighlightProduct(ItemID, QString(), false)) FocusScanBox();
}

// This window's codes come before the common reading of a scan: "/CALL", "/CNONE" and "/CNOBACK"
// would otherwise read as quantities without a number.
bool frmPOReceive::ProcessBarcode(const QString &barcode)
{
    const ScanCommand scan = ParseScanCommand(barcode);
    if (scan.kind == ScanKind::Empty) return false;
    if (scan.kind == ScanKind::Product) {
        if (!HighlightProduct(QString(), scan.text, true)) return false;
        FocusScanBox();
        return true;
    }
    const QString &code = scan.code;
    const struct {
        const char *code;
        CommandButton *button;
    } buttons[] = {{"/BAL", cmdReceiveAll}, {"/BSA", cmdSave}, {"/BEX", cmdClose}};
    for (const auto &b : buttons)
        if (code == QLatin1String(b.code)) {
            b.button->Press();
            return true;
        }
    const struct {
        const char *prefix;
        void (frmPOReceive::*step)(int);
    } steps[] = {{"/CALL", &frmPOReceive::ReceiveAllRow},
                 {"/CNONE", &frmPOReceive::ReceiveNoneRow},
                 {"/CNOBACK", &frmPOReceive::ReceiveNoBackorderRow}};
    for (const auto &s : steps)
        if (code.startsWith(QLatin1String(s.prefix))) {
            (this->*s.step)(grdData->Row());
            FocusScanBox();
            return true;
        }
    if (!code.startsWith(QLatin1String("/C"))) return false;
    switch (scan.kind) {
    case ScanKind::SetQuantity: UpdateQty(vb::Currency(), vb::Currency::FromDouble(scan.quantity)); break;
    case ScanKind::ChangeQuantity: UpdateQty(vb::Currency::FromDouble(scan.quantity), vb::Currency()); break;
    default:
        // A quantity command without a usable number never touches the line.
        BadScanAlert(this);
        break;
    }
    FocusScanBox();
    return true;
}

} // namespace tb
