// The read-only display: its design, loading one purchase order, the line costs and the totals.
#include "purchasing/frmPODisplay.h"

#include "core/ErrorTrap.h"
#include "core/ModDB.h"
#include "core/ModMain.h"
#include "core/zModGeneral.h"
#include "core/zModLog.h"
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

// With KeyPreview the window gets key presses before the control that has the focus. Form_KeyDown
// depends on this, since the focus is normally in the grid.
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

    // The labels are kept in members because ClearWindow empties them and InitForm hands them to
    // LoadPOHeader to be filled.
    const POHeaderLabels header = AddPOHeader(this, 945, QStringLiteral("PO ID"), QStringLiteral("Vendor ID"), 900);
    lblPOID = header.POID, lblVendorID = header.VendorID, lblVendorName = header.VendorName;
    lblDate = header.Date, lblTechID = header.TechID;

    grdData = Add<grid::FlexGrid>(QStringLiteral("grdData"));
    grdData->Move(120, 1845, 14040, 5295);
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
                          QStringLiteral("Display details for the highlighted product"), left, 1845, width, height);
    // The buttons are wired here to methods of this window, so the handlers may use the grid and
    // labels created above.
    cmdDetail->Click = [this] { DisplayProductDetail(); };
    cmdClose = AddButton(this, QStringLiteral("cmdClose"), QStringLiteral("E&xit"), QStringLiteral("Close this window"),
                         left, 6645, width, height);
    cmdClose->Click = [this] { Unload(); };

    // Links neighbours pairwise: first the grid to the detail button, then the detail button to
    // the exit button.
    QWidget *order[] = {grdData, cmdDetail, cmdClose};
    for (size_t i = 1; i < std::size(order); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

// The grid is set up before ClearWindow cuts it down to its heading row. The window then stays
// empty until InitForm is given a purchase order.
void frmPODisplay::Form_Load()
{
    strFindText.clear();
    CenterInMDI(this);
    SetFormHeader(this);
    SetupGrid();
    ClearWindow();
}

// A grid that can't take the focus at this moment is no reason to disturb the user, so the error
// is dropped.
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

// strFindText is a member so that the search text lasts from one key press to the next; Form_Load
// empties it.
void frmPODisplay::Form_KeyDown(int &KeyCode, int Shift) { GridFindKey(grdData, strFindText, KeyCode, Shift); }

void frmPODisplay::SetupGrid()
{
    SetupPOGrid(grdData, POGridKind::Display, QStringLiteral("Error in PODisplay SetupGrid - "));
}

// The tb:: prefix is needed: without it the name would find this method itself, which takes no
// arguments, and the call wouldn't compile.
void frmPODisplay::DisplayProductDetail() { tb::DisplayProductDetail(this, grdData); }

// One row is left because row 0 holds the headings. The totals are set directly, in the same
// two-decimal form an order without lines shows.
void frmPODisplay::ClearWindow()
{
    for (Label *l : {lblPOID, lblVendorID, lblVendorName, lblDate, lblTechID}) l->SetCaption(QString());
    grdData->SetRows(1);
    lblTotalCost->SetCaption(QStringLiteral("0.00"));
    lblTotalReceiptCost->SetCaption(QStringLiteral("0.00"));
}

// Loads the header first and the lines only if that succeeds. A blank ID or a closed database
// leaves the window as it was. Errors are logged without a message, and the totals and the grid
// are still brought up to date afterwards.
void frmPODisplay::InitForm(const QString &POID)
{
    if (!blnDBOpen) return;
    const QString id = POID.trimmed();
    if (id.isEmpty()) return;
    Attempt(
        [&] {
            if (!LoadPOHeader(id, {lblPOID, lblVendorID, lblVendorName, lblDate, lblTechID})) return;
            // Tells the shared loader which grid column takes which value, so the order of the
            // entries matters. The -1 stands where this grid has no column to offer.
            const POLineColumns columns{colProductID,  colProductName, colOrderUOM, colUnitSize, colUnitCost,
                                        colQtyOrdered, colQtyReceived, -1,          colDetailID, kCols};
            // The display shows the products' current costs: a deleted product's line has none.
            LoadPOLines(grdData, id, columns, DeletedProductCost::Blank,
                        [&](int row, const QStringList &) { RefreshRow(row); });
        },
        [&](const QString &description) { LogError(QStringLiteral("Error in PODisplay InitForm - ") + description); });
    // An order without lines must not keep the totals of the one shown before.
    CalculateTotals();
    ShowLoadedPOLines(grdData);
}

// Works out the two cost cells of one line from its size, unit cost and quantities, so those cells
// must be filled before the call. Row 0, the headings, and rows beyond the end are ignored.
void frmPODisplay::RefreshRow(int Row)
{
    if (Row < 1 || Row >= grdData->Rows()) return;
    const double size = CellNumber(grdData, Row, colUnitSize);
    const vb::Currency cost = CellMoney(grdData, Row, colUnitCost);
    // Both costs use the same size and unit cost and differ only in the quantity: ordered here,
    // received in the next cell.
    grdData->SetTextMatrix(Row, colOrderCost, MoneyCellText(POLineCost(CellNumber(grdData, Row, colQtyOrdered), size, cost)));
    grdData->SetTextMatrix(Row, colReceiptCost,
                           MoneyCellText(POLineCost(CellNumber(grdData, Row, colQtyReceived), size, cost)));
    CalculateTotals();
}

// Adds up the cost cells of the grid rather than calculating from the quantities again, so the
// totals agree with the lines: 12.50 and 7.25 give 19.75. RefreshRow must therefore have filled
// the cells first.
void frmPODisplay::CalculateTotals()
{
    vb::Currency order, receipt;
    // An error ends the loop but not the method, and the labels then show the sum reached so far.
    IgnoreErrors([&] {
        for (int r = 1; r < grdData->Rows(); ++r) {
            order += CellMoney(grdData, r, colOrderCost);
            receipt += CellMoney(grdData, r, colReceiptCost);
        }
    });
    lblTotalCost->SetCaption(vb::Format(order, kMoney2));
    lblTotalReceiptCost->SetCaption(vb::Format(receipt, kMoney2));
}

} // namespace tb

#include "moc_frmPODisplay.cpp"
