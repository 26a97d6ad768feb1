// The read-only display: its design, loading one purchase order, the line costs and the totals.
#include "purchasing/frmPODisplay.h"

#include "core/ErrorTrap.h"
#include "core/ModDB.h"
#include "core/ModMain.h"
#include "core/zModGeneral.h"
#include "core/zModLog.h"
#include "ledger/ModLookups.h"
#include "platform/dao/ProductIDOrder.h"
#include "platform/forms/Controls.h"
#include "platform/grid/FlexGrid.h"
#include "platform/vb/Currency.h"
#include "platform/vb/ErrorText.h"
#include "platform/vb/Interaction.h"
#include "platform/vb/VbFormat.h"
#include "platform/vb/VbStrings.h"
#include "purchasing/ModPOGrid.h"
#include "winbase/GridFind.h"
#include "winbase/WindowControls.h"

#include <iterator>

namespace tb {

using namespace forms;

namespace {
const QString kMoney2 = QStringLiteral("###,###,###,##0.00");

QString NumberText(const vb::Variant &value) { return vb::CStr(NullToZero(value)); }

Label *ValueLabel(Form *f, const QString &name, int left, int top, int width)
{
    auto *l = f->Add<Label>(name);
    l->SetFontBold(true);
    l->Move(left, top, width, 255);
    return l;
}
} // namespace

frmPODisplay::frmPODisplay() : Form(QStringLiteral("frmPODisplay"))
{
    SetMDIChild(true);
    KeyPreview = true;
}

void frmPODisplay::CreateControls()
{
    SetCaption(QStringLiteral("PO Display"));
    SetClientSize(16200, 7800);
    AddHeaderBar(this, QStringLiteral("PO Display"), 5000);

    CaptionLabel(this, QStringLiteral("lblPOIDCaption"), QStringLiteral("PO ID"), 120, 945, 660);
    lblPOID = ValueLabel(this, QStringLiteral("lblPOID"), 780, 945, 1800);
    CaptionLabel(this, QStringLiteral("lblVendorCaption"), QStringLiteral("Vendor ID"), 2700, 945, 900);
    lblVendorID = ValueLabel(this, QStringLiteral("lblVendorID"), 3600, 945, 1680);
    lblVendorName = ValueLabel(this, QStringLiteral("lblVendorName"), 5340, 945, 3120);
    CaptionLabel(this, QStringLiteral("lblDateCaption"), QStringLiteral("Date:"), 8580, 945, 540);
    lblDate = ValueLabel(this, QStringLiteral("lblDate"), 9120, 945, 1260);
    CaptionLabel(this, QStringLiteral("lblTechCaption"), QStringLiteral("Technician:"), 10500, 945, 960);
    lblTechID = ValueLabel(this, QStringLiteral("lblTechID"), 11460, 945, 3720);

    grdData = Add<grid::FlexGrid>(QStringLiteral("grdData"));
    grdData->Move(120, 1440, 14040, 5700);
    DesignPOGrid(grdData, POGridKind::Display);

    CaptionLabel(this, QStringLiteral("lblTotalCaption"), QStringLiteral("Total Order Cost $"), 6240, 7305, 1740)
        ->SetAlignment(1);
    lblTotalCost = TotalLabel(this, QStringLiteral("lblTotalCost"), 8040, 7260);
    CaptionLabel(this, QStringLiteral("lblTotalReceiptCaption"), QStringLiteral("Total Receipt Cost $"), 10140, 7305,
                 2040)
        ->SetAlignment(1);
    lblTotalReceiptCost = TotalLabel(this, QStringLiteral("lblTotalReceiptCost"), 12240, 7260);

    const int left = 14280, width = 1800, height = 495;
    cmdDetail = AddButton(this, QStringLiteral("cmdDetail"), QStringLiteral("P&roduct Detail"),
                          QStringLiteral("Display details for the highlighted product"), left, 1440, width, height);
    cmdDetail->Click = [this] { DisplayProductDetail(); };
    cmdClose = AddButton(this, QStringLiteral("cmdClose"), QStringLiteral("E&xit"), QStringLiteral("Close this window"),
                         left, 6645, width, height);
    cmdClose->Click = [this] { Unload(); };

    QWidget *order[] = {grdData, cmdDetail, cmdClose};
    for (size_t i = 1; i < std::size(order); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

void frmPODisplay::Form_Load()
{
    strFindText.clear();
    CenterInMDI(this);
    SetFormHeader(this);
    SetupGrid();
    ClearWindow();
}

void frmPODisplay::Form_Activate()
{
    IgnoreErrors([&] { grdData->SetFocus(); });
}

void frmPODisplay::Form_Unload(int &Cancel)
{
    (void)Cancel;
    // The display changed nothing, so the list is only shown again.
    ReturnToPOList(false, QString());
}

void frmPODisplay::Form_KeyDown(int &KeyCode, int Shift) { GridFindKey(grdData, strFindText, KeyCode, Shift); }

void frmPODisplay::SetupGrid()
{
    SetupPOGrid(grdData, POGridKind::Display, QStringLiteral("Error in PODisplay SetupGrid - "));
}

void frmPODisplay::DisplayProductDetail() { tb::DisplayProductDetail(this, grdData); }

void frmPODisplay::ClearWindow()
{
    for (Label *l : {lblPOID, lblVendorID, lblVendorName, lblDate, lblTechID})
        IgnoreErrors([&] { l->SetCaption(QString()); });
    IgnoreErrors([&] { grdData->SetRows(1); });
    IgnoreErrors([&] { lblTotalCost->SetCaption(QStringLiteral("0.00")); });
    IgnoreErrors([&] { lblTotalReceiptCost->SetCaption(QStringLiteral("0.00")); });
}

void frmPODisplay::InitForm(const QString &POID)
{
    if (!blnDBOpen) return;
    const QString id = POID.trimmed();
    if (id.isEmpty()) return;
    Attempt(
        [&] {
            dao::Recordset header = dbMain.OpenRecordset(
                QStringLiteral("SELECT POID, VendorID, PODate, TechID FROM Ze18POHeader WHERE POID = ?"), {id});
            if (header.EOF()) {
                const QString text = QStringLiteral("The PO ID ") + id + QStringLiteral(" does not exist - can't edit it.");
                LogError(text);
                vb::MsgBox(text, vb::vbOKOnly | vb::vbExclamation, QStringLiteral("Missing POID"));
                return;
            }
            lblPOID->SetCaption(vb::NzText(header.Value(QStringLiteral("POID"))));
            QString vendor = vb::NzText(header.Value(QStringLiteral("VendorID")));
            lblVendorID->SetCaption(vendor);
            lblVendorName->SetCaption(GetVendorName(vendor));
            lblDate->SetCaption(vb::Format(header.Value(QStringLiteral("PODate")), QStringLiteral("Short Date")).trimmed());
            QString tech = vb::NzText(header.Value(QStringLiteral("TechID"))).trimmed();
            const QString techShown = tech;
            lblTechID->SetCaption(techShown + QStringLiteral(" - ") + GetTechName(tech));
            header.Close();

            dao::Recordset lines = dbMain.OpenRecordset(
                QStringLiteral("SELECT PODetailID, ProductID, ProductReorderUnit, ProductReorderQty, QtyOrdered, "
                               "QtyReceived FROM Ze18PODetail WHERE POID = ?") +
                    dao::ProductIDOrderBy(QStringLiteral("ProductID")),
                {id});
            grdData->SetRedraw(false);
            grdData->SetRows(1);
            for (; !lines.EOF(); lines.MoveNext()) {
                QStringList cells(kCols);
                cells[colProductID] = vb::NzText(lines.Value(QStringLiteral("ProductID")));
                cells[colDetailID] = NumberText(lines.Value(QStringLiteral("PODetailID")));
                cells[colOrderUOM] = vb::NzText(lines.Value(QStringLiteral("ProductReorderUnit")));
                const float size = static_cast<float>(NumberOf(NumberText(lines.Value(QStringLiteral("ProductReorderQty")))));
                cells[colUnitSize] = size > 0 ? vb::SingleToString(size) : QStringLiteral("1");
                cells[colQtyOrdered] = NumberText(lines.Value(QStringLiteral("QtyOrdered")));
                cells[colQtyReceived] = NumberText(lines.Value(QStringLiteral("QtyReceived")));
                dao::Recordset product = dbMain.OpenRecordset(
                    QStringLiteral("SELECT ProductName, Cost FROM Ze18Product WHERE ProductID = ?"), {cells[colProductID]});
                if (!product.EOF()) {
                    cells[colProductName] = vb::NzText(product.Value(QStringLiteral("ProductName")));
                    cells[colUnitCost] = NumberText(product.Value(QStringLiteral("Cost")));
                }
                product.Close();
                grdData->AddItem(cells.join(QLatin1Char('\t')));
                RefreshRow(grdData->Rows() - 1);
            }
        },
        [&](const QString &description) { LogError(QStringLiteral("Error in PODisplay InitForm - ") + description); });
    // An order without lines must not keep the totals of the one shown before.
    CalculateTotals();
    SizePOGrid(grdData);
    IgnoreErrors([&] { grdData->SetRedraw(true); });
    if (grdData->Rows() > 1)
        IgnoreErrors([&] {
            grdData->Select(1, colProductID);
            grdData->ShowCell(1, colProductID);
        });
}

void frmPODisplay::RefreshRow(int Row)
{
    if (Row < 1 || Row >= grdData->Rows()) return;
    const double size = CellNumber(grdData, Row, colUnitSize);
    const double cost = CellNumber(grdData, Row, colUnitCost);
    const float ordered = static_cast<float>(size * CellNumber(grdData, Row, colQtyOrdered) * cost);
    const float received = static_cast<float>(size * CellNumber(grdData, Row, colQtyReceived) * cost);
    grdData->SetTextMatrix(Row, colOrderCost, vb::SingleToString(Round(ordered, 2)));
    grdData->SetTextMatrix(Row, colReceiptCost, vb::SingleToString(Round(received, 2)));
    CalculateTotals();
}

void frmPODisplay::CalculateTotals()
{
    vb::Currency order, receipt;
    IgnoreErrors([&] {
        for (int r = 1; r < grdData->Rows(); ++r) {
            order += vb::Currency::FromDouble(CellNumber(grdData, r, colOrderCost));
            receipt += vb::Currency::FromDouble(CellNumber(grdData, r, colReceiptCost));
        }
    });
    IgnoreErrors([&] { lblTotalCost->SetCaption(vb::Format(order, kMoney2)); });
    IgnoreErrors([&] { lblTotalReceiptCost->SetCaption(vb::Format(receipt, kMoney2)); });
}

} // namespace tb
