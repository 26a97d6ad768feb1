// The receiving window: its design, loading, clearing and closing, the scan box and the grid's
// events.
#include "purchasing/frmPOReceive.h"

#include "core/ModSettings.h"
#include "core/ErrorTrap.h"
#include "platform/forms/Controls.h"
#include "platform/forms/KeyCodes.h"
#include "platform/grid/FlexGrid.h"
#include "platform/vb/ErrorText.h"
#include "platform/vb/Interaction.h"
#include "platform/vb/VbFormat.h"
#include "winbase/ScanBox.h"
#include "winbase/WindowControls.h"
#include "purchasing/ModPOGrid.h"
#include "winbase/GridFind.h"

#include <iterator>

namespace tb {

using namespace forms;

// Builds the receiving window and turns its events into receive steps. Scans reach TakeScanBox by
// Enter or by leaving the box, and go from there to ProcessBarcode; edits pass BeforeEdit, then
// ValidateEdit, then RefreshRow; a click or Space on the ordered quantity receives the whole line.
// Two flags steer the closing: blnChanged makes Exit ask first, and blnSaved tells the list to
// refresh when the window unloads.
frmPOReceive::frmPOReceive() : Form(QStringLiteral("frmPOReceive"))
{
    SetMDIChild(true);
    // The form sees keys before the control that has the focus, so the find keys in Form_KeyDown
    // work from the grid and the scan box alike.
    KeyPreview = true;
}

void frmPOReceive::CreateControls()
{
    SetCaption(QStringLiteral("PO Receipt"));
    SetClientSize(16200, 8760);
    AddHeaderBar(this, QStringLiteral("Receive Purchase Order"), 5000);

    Label1 = Add<Label>(QStringLiteral("Label1"));
    Label1->SetCaption(QStringLiteral(
        "This window allows you to receive one or more items on an open purchase order.  You can directly enter the "
        "receipt quantity into the grid.  You may double click on the Order Quantity to receive all of an item.  If "
        "you are receiving the entire PO in full press the Receive All button.  To remove an item from backorder "
        "enter a 0 into the backorder column.  You can also scan the items to receive them.  To change a receipt "
        "price enter the new price into the grid (unit cost only)."));
    Label1->SetWordWrap(true);
    Label1->Move(120, 780, 15960, 840);

    CreateHeader();

    grdData = Add<grid::FlexGrid>(QStringLiteral("grdData"));
    grdData->Move(120, 3405, 14040, 4695);
    DesignPOGrid(grdData, POGridKind::Receiving);
    grdData->Click = [this] { grdData_Click(); };
    grdData->DblClick = [this] { grdData_Click(); };
    grdData->KeyPress = [this](int &k) { grdData_KeyPress(k); };
    // Editing is refused by default: colQtyReceived leaves Cancel false, while colOrderCost sets
    // it to true. A new column stays read-only until it is named here.
    grdData->BeforeEdit = [](int, int Col, bool &Cancel) {
        Cancel = Col != colUnitCost && Col != colQtyReceived && Col != colQtyBackordered;
    };
    grdData->ValidateEdit = [this](int Row, int Col, bool &Cancel) { grdData_ValidateEdit(Row, Col, Cancel); };
    // Runs once an edit is done, to bring the rest of the row in line with the new value.
    grdData->AfterEdit = [this](int Row, int) { RefreshRow(Row); };

    CaptionLabel(this, QStringLiteral("lblTotalCaption"), QStringLiteral("Total Order Cost $"), 6240, 8265, 1740)
        ->SetAlignment(1);
    lblTotalCost = TotalLabel(this, QStringLiteral("lblTotalCost"), 8040, 8220);
    CaptionLabel(this, QStringLiteral("lblTotalReceiptCaption"), QStringLiteral("Total Receipt Cost $"), 10140, 8265,
                 2040)
        ->SetAlignment(1);
    lblTotalReceiptCost = TotalLabel(this, QStringLiteral("lblTotalReceiptCost"), 12240, 8220);

    CreateButtons();

    // Needs both the scan box from CreateHeader and the grid, so it cannot move above either.
    ServeScanBox(txtBarcode, grdData);

    QWidget *order[] = {txtBarcode, cmdBrowseProduct, grdData, cmdReceiveAll, cmdSave, cmdDetail, cmdClose};
    // Links neighbours in pairs, so seven controls need six calls, starting at index 1. All of
    // them must exist by now, which is why this comes last.
    for (size_t i = 1; i < std::size(order); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

void frmPOReceive::CreateHeader()
{
    const POHeaderLabels header = AddPOHeader(this, 1725, QStringLiteral("PO ID:"), QStringLiteral("Vendor:"), 720);
    lblPOID = header.POID, lblVendorID = header.VendorID, lblVendorName = header.VendorName;
    lblDate = header.Date, lblTechID = header.TechID;

    CaptionLabel(this, QStringLiteral("lblBarcode"), QStringLiteral("Product/&Barcode"), 120, 2685, 1440);
    txtBarcode = Add<TextBox>(QStringLiteral("txtBarcode"));
    txtBarcode->Move(1560, 2640, 2880, 315);
    txtBarcode->SetMaxLength(25);
    txtBarcode->GotFocus = [this] {
        txtBarcode->SetBackColor(VbColor(kFieldHighlight));
        lblMessage->SetCaption(QStringLiteral("Scan or type Item to Receive it"));
    };
    txtBarcode->LostFocus = [this] { txtBarcode_LostFocus(); };
    txtBarcode->KeyPress = [this](int &k) { txtBarcode_KeyPress(k); };
    txtBarcode->KeyDown = [this](int &k, int s) {
        // The shift state must be exactly Alt: Alt+Down opens the product search, Alt+Shift+Down
        // does not.
        if (k == vbKeyDown && s == grid::vbAltMask) BrowseProduct();
    };
    cmdBrowseProduct = AddButton(this, QStringLiteral("cmdBrowseProduct"), QStringLiteral("SEARCH"),
                              QStringLiteral("Lookup a product"), 4560, 2640, 1080, 315);
    cmdBrowseProduct->Click = [this] { BrowseProduct(); };

    lblMessage = Add<Label>(QStringLiteral("lblMessage"));
    lblMessage->SetForeColor(VbColor(0xFF));
    lblMessage->SetAlignment(2);
    lblMessage->Move(120, 3045, 14040, 255);
}

void frmPOReceive::CreateButtons()
{
    const int left = 14280, width = 1800, height = 495;
    cmdReceiveAll = AddButton(this, QStringLiteral("cmdReceiveAll"), QStringLiteral("&Receive All"),
                           QStringLiteral("Receive all that you ordered"), left, 3405, width, height);
    cmdReceiveAll->Click = [this] { cmdReceiveAll_Click(); };
    cmdSave = AddButton(this, QStringLiteral("cmdSave"), QStringLiteral("&Save"), QStringLiteral("Save your changes"), left,
                     4005, width, height);
    cmdSave->Click = [this] { cmdSave_Click(); };
    cmdDetail = AddButton(this, QStringLiteral("cmdDetail"), QStringLiteral("P&roduct Detail"),
                       QStringLiteral("Display details for the highlighted product"), left, 4845, width, height);
    cmdDetail->Click = [this] { DisplayProductDetail(); };
    cmdClose = AddButton(this, QStringLiteral("cmdClose"), QStringLiteral("E&xit"),
                      QStringLiteral("Close this window and cancel all changes"), left, 7605, width, height);
    cmdClose->Click = [this] { cmdClose_Click(); };
}

void frmPOReceive::Form_Load()
{
    technician_.Opened(bytReqLoginPO != 0);
    strFindText.clear();
    blnChanged = false;
    blnSaved = false;
    blnLoadFailed = false;
    CenterInMDI(this);
    SetFormHeader(this);
    SetupGrid();
    // Comes after SetupGrid because it empties the grid and then works out the totals on it.
    ClearWindow();
}

// Each activation puts the focus back in the scan box, so the next scan lands there after the user
// returns from another window.
void frmPOReceive::Form_Activate() { FocusScanBox(); }

void frmPOReceive::Form_KeyDown(int &KeyCode, int Shift) { GridFindKey(grdData, strFindText, KeyCode, Shift); }

void frmPOReceive::Form_Unload(int &Cancel)
{
    (void)Cancel;
    // The PO ID is read from the label, so the label must still hold it at unload; after a save
    // the list uses it to highlight this order.
    ReturnToPOList(blnSaved, lblPOID->Caption());
}

void frmPOReceive::SetupGrid()
{
    SetupPOGrid(grdData, POGridKind::Receiving, QStringLiteral("Error in POReceive SetupGrid - "));
}

// The tb:: prefix is required: inside the class the bare name finds this method, which takes no
// arguments.
void frmPOReceive::DisplayProductDetail() { tb::DisplayProductDetail(this, grdData); }

void frmPOReceive::FocusScanBox()
{
    IgnoreErrors([&] { txtBarcode->SetFocus(); });
}

void frmPOReceive::ClearWindow()
{
    // Each control is cleared under its own error guard, so one failure does not leave the others
    // showing the previous order.
    for (Label *l : {lblPOID, lblVendorID, lblVendorName, lblDate, lblTechID})
        IgnoreErrors([&] { l->SetCaption(QString()); });
    IgnoreErrors([&] { txtBarcode->SetText(QString()); });
    // Leaves only the heading row. It must come before CalculateTotals, or the totals would still
    // count the old lines.
    IgnoreErrors([&] { grdData->SetRows(1); });
    CalculateTotals();
    // An empty window has nothing to lose, so Exit will not ask. blnSaved is left alone: an
    // earlier save must still refresh the list at unload.
    blnChanged = false;
}

bool frmPOReceive::LetWorkGo()
{
    // The question appears only when there are unsaved changes; otherwise the answer is true at
    // once. Anything but Yes keeps the window and its entries.
    return !blnChanged ||
           vb::MsgBox(QStringLiteral("By closing this window without saving the listed items ALL changes in this window "
                                     "will be lost.\r\n\r\nAre you sure you want to cancel your changes?"),
                      vb::vbYesNo | vb::vbQuestion, QStringLiteral("Cancel Now?")) == vb::vbYes;
}

void frmPOReceive::cmdClose_Click()
{
    if (!LetWorkGo()) return;
    Unload();
}

void frmPOReceive::txtBarcode_KeyPress(int &KeyAscii)
{
    if (KeyAscii != vbKeyReturn) return;
    // Enter is used up here, so the text box does not handle it as well; other keys pass through
    // unchanged.
    KeyAscii = 0;
    TakeScanBox();
}

void frmPOReceive::txtBarcode_LostFocus()
{
    IgnoreErrors([&] { txtBarcode->SetBackColor(SystemWindow()); });
    IgnoreErrors([&] { lblMessage->SetCaption(QString()); });
    // While MidCode holds, the text stays in the box and is not acted on; otherwise leaving the
    // box counts as pressing Enter.
    if (MidCode(txtBarcode)) return;
    TakeScanBox();
}

void frmPOReceive::TakeScanBox()
{
    const QString code = txtBarcode->Text().trimmed();
    // The box is emptied before the code is handled. If handling shows a message and the focus
    // leaves the box, LostFocus calls this method again, finds nothing, and the item is not
    // received twice.
    txtBarcode->SetText(QString());
    // Blank text is ignored, so tabbing through an empty box does nothing.
    if (!code.isEmpty()) HandleScanCode(txtBarcode, grdData, code, [this](const QString &c) { return ProcessBarcode(c); });
}

void frmPOReceive::grdData_Click()
{
    // Serves both click and double click; in other columns a click only moves the selection.
    if (grdData->Col() == colQtyOrdered) ReceiveAllRow(grdData->Row());
}

void frmPOReceive::grdData_KeyPress(int &KeyAscii)
{
    // The keyboard's counterpart to the click: Space on the ordered quantity receives that line in
    // full.
    if (KeyAscii == vbKeySpace && grdData->Col() == colQtyOrdered) ReceiveAllRow(grdData->Row());
}

} // namespace tb

#include "moc_frmPOReceive.cpp"
