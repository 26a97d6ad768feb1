// The purchase-order editor: its design, loading, clearing and closing, the PO ID box, the line
// values and the order total, and changing and deleting lines.
#include "purchasing/frmPOCreate.h"

#include "core/AppServices.h"
#include "core/ErrorTrap.h"
#include "core/ModMain.h"
#include "core/zModCmdLine.h"
#include "core/zModGeneral.h"
#include "core/zModLog.h"
#include "core/zModStatus.h"
#include "platform/forms/Controls.h"
#include "platform/forms/KeyCodes.h"
#include "platform/grid/FlexGrid.h"
#include "platform/vb/ErrorText.h"
#include "platform/vb/Interaction.h"
#include "platform/vb/Money.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbFormat.h"
#include "platform/vb/VbStrings.h"
#include "winbase/ScanBox.h"
#include "winbase/WindowControls.h"
#include "purchasing/ModPOGrid.h"
#include "winbase/GridFind.h"
#include "purchasing/POListWindow.h"

#include <QTimer>
#include <iterator>

namespace tb {

using namespace forms;

frmPOCreate::frmPOCreate() : Form(QStringLiteral("frmPOCreate"))
{
    SetMDIChild(true);
    KeyPreview = true;
}

void frmPOCreate::CreateControls()
{
    SetCaption(QStringLiteral("PO Create"));
    SetClientSize(15300, 8700);
    AddHeaderBar(this, QStringLiteral("Create Purchase Order"), 5000);

    lblInstructions = Add<Label>(QStringLiteral("lblInstructions"));
    lblInstructions->SetCaption(QStringLiteral(
        "This window allows you to create a new purchase order.  Type in the PO ID you want to assign (duplicates "
        "are not permitted).  Use the barcode scanner or keyboard to enter the Vendor ID and each of the products "
        "you want to order.  Each product is added to the grid with a suggested order quantity.  You may edit the "
        "Order Quantity directly in the grid."));
    lblInstructions->SetWordWrap(true);
    lblInstructions->Move(120, 780, 15060, 660);

    CreateHeaderFields();

    grdData = Add<grid::FlexGrid>(QStringLiteral("grdData"));
    grdData->Move(120, 3360, 13140, 4680);
    DesignPOGrid(grdData, POGridKind::Editor);
    grdData->KeyDown = [this](int &k, int s) { grdData_KeyDown(k, s); };
    grdData->BeforeEdit = [](int, int Col, bool &Cancel) { Cancel = Col != colQty; };
    grdData->ValidateEdit = [this](int Row, int Col, bool &Cancel) { grdData_ValidateEdit(Row, Col, Cancel); };
    grdData->AfterEdit = [this](int Row, int Col) { grdData_AfterEdit(Row, Col); };

    CaptionLabel(this, QStringLiteral("lblTotalCaption"), QStringLiteral("Total Order Cost $"), 9540, 8205, 1740)
        ->SetAlignment(1);
    lblTotalCost = TotalLabel(this, QStringLiteral("lblTotalCost"), 11340, 8160);

    CreateButtons();

    ServeScanBox(txtBarcode, grdData);

    QWidget *order[] = {txtPOID,  txtVendorID, cmdDropVendorID, txtBarcode, cmdBrowseProduct, grdData,
                        cmdOpen,  cmdClose,    cmdSave,         cmdDetail,  cmdAdd,           cmdDelete};
    for (size_t i = 1; i < std::size(order); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

void frmPOCreate::CreateHeaderFields()
{
    CaptionLabel(this, QStringLiteral("lblPOID"), QStringLiteral("P&O ID"), 120, 1545, 720);
    txtPOID = Add<TextBox>(QStringLiteral("txtPOID"));
    txtPOID->Move(840, 1500, 2400, 315);
    txtPOID->Change = [this] { blnChanged = true; };
    txtPOID->GotFocus = [this] { txtPOID_GotFocus(); };
    txtPOID->LostFocus = [this] { txtPOID_LostFocus(); };
    txtPOID->KeyPress = [this](int &k) {
        if (k != vbKeyReturn) return;
        k = 0;
        SendTab();
    };

    vendor_ = VendorField();
    vendor_.LockedBoxIgnored = true;
    vendor_.AfterLookup = [this](bool found) { VendorLookedUp(found); };
    // Every box and label of the header has the room of the widest text its field holds, every
    // character a "W" (a PO ID of 15, a vendor ID of 25, a vendor name of 50, "<tech ID of 10> -
    // <tech name of 25>"): a stored name is never shown cut. The name has a line of its own under
    // the vendor box, the technician one under the date, and each line still ends left of where
    // the grid ends once the window is fitted to a work area 100 pixels narrower than a 1024x768
    // screen's (platform/forms/Fit.h).
    vendor_.Create(this, nullptr, QStringLiteral("&Vendor ID"), 3360, 1500, 7500, 3900);
    txtVendorID = vendor_.txtVendorID;
    cmdDropVendorID = vendor_.cmdDropVendorID;
    lblVendorName = vendor_.lblVendorName;
    lblVendorEvent = vendor_.lblVendorEvent;
    lblVendorName->Move(txtVendorID->Left(), 1860, 7500, 255);
    txtVendorID->GotFocus = [this] {
        if (txtVendorID->Locked()) return;
        txtVendorID->SetBackColor(VbColor(kFieldHighlight));
        lblMessage->SetCaption(QStringLiteral("Scan or type the Vendor ID"));
    };

    CaptionLabel(this, QStringLiteral("lblBarcode"), QStringLiteral("Product/&Barcode"), 120, 2295, 1440);
    txtBarcode = Add<TextBox>(QStringLiteral("txtBarcode"));
    txtBarcode->Move(1560, 2250, 2880, 315);
    txtBarcode->GotFocus = [this] {
        txtBarcode->SetBackColor(VbColor(kFieldHighlight));
        lblMessage->SetCaption(QStringLiteral("Scan or type Item to Add to the List"));
    };
    txtBarcode->LostFocus = [this] { txtBarcode_LostFocus(); };
    txtBarcode->KeyPress = [this](int &k) { txtBarcode_KeyPress(k); };
    txtBarcode->KeyDown = [this](int &k, int s) {
        if (k == vbKeyDown && s == grid::vbAltMask) AddNewProduct();
    };
    cmdBrowseProduct = AddButton(this, QStringLiteral("cmdBrowseProduct"), QStringLiteral("SEARCH"),
                              QStringLiteral("Lookup a product"), 4560, 2250, 1080, 315);
    cmdBrowseProduct->Click = [this] { AddNewProduct(); };

    CaptionLabel(this, QStringLiteral("lblDateCaption"), QStringLiteral("Date:"), 5880, 2295, 900);
    lblDate = Add<Label>(QStringLiteral("lblDate"));
    lblDate->SetShowsValue(true);
    lblDate->Move(6780, 2295, 1260, 255);
    CaptionLabel(this, QStringLiteral("lblTechCaption"), QStringLiteral("Technician:"), 5880, 2610, 900);
    lblTechID = Add<Label>(QStringLiteral("lblTechID"));
    lblTechID->SetShowsValue(true);
    lblTechID->Move(6780, 2610, 5460, 255);

    lblMessage = Add<Label>(QStringLiteral("lblMessage"));
    lblMessage->SetForeColor(VbColor(0xFF));
    lblMessage->SetAlignment(2);
    lblMessage->Move(120, 3015, 13140, 255);
}

void frmPOCreate::CreateButtons()
{
    const int left = 13380, width = 1800, height = 495;
    cmdOpen = AddButton(this, QStringLiteral("cmdOpen"), QStringLiteral("&Save and Order Now"),
                     QStringLiteral("Save this purchase order and order (print) it now"), left, 3360, width, height);
    cmdOpen->Click = [this] { cmdOpen_Click(); };
    cmdSave = AddButton(this, QStringLiteral("cmdSave"), QStringLiteral("&Save but Don't Order"),
                     QStringLiteral("Save this purchase order to change or order it later"), left, 3960, width, height);
    cmdSave->Click = [this] { cmdSave_Click(); };
    cmdDetail = AddButton(this, QStringLiteral("cmdDetail"), QStringLiteral("P&roduct Detail"),
                       QStringLiteral("Display details for the highlighted product"), left, 4800, width, height);
    cmdDetail->Click = [this] { DisplayProductDetail(); };
    cmdAdd = AddButton(this, QStringLiteral("cmdAdd"), QStringLiteral("&Add"), QStringLiteral("Add a new item to the list"),
                    left, 5400, width, height);
    cmdAdd->Click = [this] { AddNewProduct(); };
    cmdDelete = AddButton(this, QStringLiteral("cmdDelete"), QStringLiteral("&Delete"),
                       QStringLiteral("Delete the highlighted item in the list"), left, 6000, width, height);
    cmdDelete->Click = [this] { DeleteProduct(); };
    cmdClose = AddButton(this, QStringLiteral("cmdClose"), QStringLiteral("E&xit"),
                      QStringLiteral("Close this window and cancel all changes"), left, 7545, width, height);
    cmdClose->Click = [this] { cmdClose_Click(); };
}

void frmPOCreate::Form_Load()
{
    strFindText.clear();
    blnExistingPO = false;
    blnChanged = false;
    blnSaved = false;
    CenterInMDI(this);
    SetFormHeader(this);
    txtVendorID->SetMaxLength(25);
    txtBarcode->SetMaxLength(25);
    SetupGrid();
    ClearWindow();
}

// The PO ID box takes the focus when the window opens. A later activation (the vendor list, the
// picker, the product editor or a box closing, the user coming back from another window) leaves
// the focus where the window put it: after a vendor or a product was chosen that is the scan box,
// and the wedge's next code must become a line, not a tail on the PO ID.
void frmPOCreate::Form_Activate()
{
    if (!ActiveWidget()) IgnoreErrors([&] { txtPOID->SetFocus(); });
}

void frmPOCreate::Form_KeyDown(int &KeyCode, int Shift) { GridFindKey(grdData, strFindText, KeyCode, Shift); }

void frmPOCreate::Form_Unload(int &Cancel)
{
    (void)Cancel;
    ReturnToPOList(blnSaved, txtPOID->Text());
    // Opened for the add-order task alone (/POADD /SHUTDOWN): the main window's commands are greyed
    // for it, so closing it ends the program once this unload is through.
    if (blnCmdShutdown && blnCmdPOAdd) QTimer::singleShot(0, [] { Services().Terminate(); });
}

void frmPOCreate::SetupGrid() { SetupPOGrid(grdData, POGridKind::Editor, QStringLiteral("Error in PoCreate SetupGrid - ")); }

void frmPOCreate::DisplayProductDetail() { tb::DisplayProductDetail(this, grdData); }

void frmPOCreate::DropDownVendor() { vendor_.DropDownVendor(); }

void frmPOCreate::VendorLookedUp(bool found)
{
    if (found) FocusScanBox();
    blnChanged = true;
}

void frmPOCreate::FocusScanBox()
{
    IgnoreErrors([&] { txtBarcode->SetFocus(); });
}

void frmPOCreate::ClearWindow()
{
    IgnoreErrors([&] { txtPOID->SetText(QString()); });
    IgnoreErrors([&] { lblVendorEvent->SetCaption(QString()); });
    IgnoreErrors([&] { txtBarcode->SetText(QString()); });
    IgnoreErrors([&] { lblDate->SetCaption(QStringLiteral("New")); });
    IgnoreErrors([&] { lblTechID->SetCaption(QString()); });
    IgnoreErrors([&] { grdData->SetRows(1); });
    CalculateTotals();
    blnChanged = false;
}

void frmPOCreate::txtPOID_GotFocus()
{
    if (txtPOID->Locked()) return;
    txtPOID->SetBackColor(VbColor(kFieldHighlight));
    lblMessage->SetCaption(QStringLiteral("Enter a new PO ID (no duplicates)"));
}

void frmPOCreate::txtPOID_LostFocus()
{
    if (!txtPOID->Locked()) txtPOID->SetBackColor(SystemWindow());
}

void frmPOCreate::RefreshRow(int arow)
{
    if (arow < 1 || arow > grdData->Rows() - 1) return;
    const vb::Currency ext = POLineCost(CellNumber(grdData, arow, colQty), CellNumber(grdData, arow, colUnitSize),
                                        CellMoney(grdData, arow, colUnitCost));
    grdData->SetTextMatrix(arow, colExtCost, MoneyCellText(ext));
    grdData->SetCell(grid::flexcpBackColor, arow, colQty, int32_t(kEditableCell));
    CalculateTotals();
    blnChanged = true;
}

void frmPOCreate::CalculateTotals()
{
    vb::Currency total;
    IgnoreErrors([&] {
        for (int r = 1; r < grdData->Rows(); ++r) total += CellMoney(grdData, r, colExtCost);
    });
    IgnoreErrors([&] { lblTotalCost->SetCaption(vb::Format(total, QStringLiteral("###,###,###,##0.00"))); });
    blnChanged = true;
}

// An edit is stored as a plain number: nothing and 0 become 0 (which removes the line after the
// edit), anything else is rounded to hundredths. Text that is not a typed number, a quantity below
// 0, or one beyond what the line can hold (or whose line cost would be), is refused with the
// field's message and the line keeps its quantity.
void frmPOCreate::grdData_ValidateEdit(int Row, int Col, bool &Cancel)
{
    if (Col != colQty) return;
    ValidateOrderQtyEdit(grdData, Row, colUnitSize, colUnitCost, Cancel);
}

void frmPOCreate::grdData_AfterEdit(int Row, int Col)
{
    (void)Col;
    if (Row >= 1 && Row < grdData->Rows() && CellNumber(grdData, Row, colQty) == 0) {
        grdData->RemoveItem(Row);
        CalculateTotals();
    }
    RefreshRow(Row);
}

void frmPOCreate::grdData_KeyDown(int &KeyCode, int Shift)
{
    (void)Shift;
    if (KeyCode == vbKeyInsert) AddNewProduct();
    else if (KeyCode == vbKeyDelete) DeleteProduct();
}

void frmPOCreate::UpdateQty(vb::Currency QtyChange, vb::Currency QtyReplace)
{
    Attempt(
        [&] {
            const int row = grdData->Row();
            if (row < 1 || row >= grdData->Rows() || grdData->TextMatrix(row, colProductID).trimmed().isEmpty()) {
                vb::MsgBox(QStringLiteral("Please first select the product you want to change quantity on."),
                           vb::vbInformation, kSelectRow);
                return;
            }
            const vb::Currency current = vb::Currency::FromDouble(CellNumber(grdData, row, colQty));
            const vb::Currency quantity = QtyChange != vb::Currency() ? current + QtyChange : QtyReplace;
            // A quantity beyond what the line can hold is refused; the line keeps its quantity.
            if (!LineQuantityFits(grdData, row, colQty, colUnitSize, colUnitCost, quantity)) return;
            if (quantity > vb::Currency()) grdData->SetTextMatrix(row, colQty, vb::CurrencyToString(quantity));
            else grdData->RemoveItem(row);
            RefreshRow(row);
            CalculateTotals();
        },
        [&](const QString &description) {
            ReportError(QStringLiteral("Error updating the PO order quantity in the list - ") + description,
                        QStringLiteral("Error"));
        });
}

void frmPOCreate::DeleteProduct()
{
    Attempt(
        [&] {
            const int row = grdData->Row();
            const QString id = row >= 1 && row < grdData->Rows() ? grdData->TextMatrix(row, colProductID) : QString();
            if (id.trimmed().isEmpty()) {
                vb::MsgBox(QStringLiteral("Please first select the product you want to delete."), vb::vbInformation,
                           kSelectRow);
                return;
            }
            const QString question = QStringLiteral("Do you want to delete product ") + Quote(id.trimmed()) +
                                     QStringLiteral(" - ") +
                                     Quote(grdData->TextMatrix(row, colProductName).trimmed()) +
                                     QStringLiteral(" from the list?");
            if (vb::MsgBox(question, vb::vbYesNo | vb::vbQuestion, QStringLiteral("Delete Product?")) != vb::vbYes)
                return;
            Hourglass busy;
            grdData->RemoveItem(row);
            CalculateTotals();
            IgnoreErrors([&] { grdData->SetFocus(); });
        },
        [&](const QString &description) {
            ReportError(QStringLiteral("Error deleting the requested product from the list - ") + description,
                        QStringLiteral("Error"));
            IgnoreErrors([&] { grdData->SetFocus(); });
        });
}

bool frmPOCreate::LetWorkGo()
{
    return !blnChanged ||
           vb::MsgBox(QStringLiteral("By closing this window without saving the listed items ALL changes in this window "
                                     "will be lost.\r\n\r\nAre you sure you want to cancel your changes?"),
                      vb::vbYesNo | vb::vbQuestion, QStringLiteral("Cancel Now?")) == vb::vbYes;
}

void frmPOCreate::cmdClose_Click()
{
    if (!LetWorkGo()) return;
    Unload();
}

} // namespace tb

#include "moc_frmPOCreate.cpp"
