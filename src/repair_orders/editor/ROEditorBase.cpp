// The editor's design, its three modes, how a bill is found and shown, the line grid and the total.
#include "repair_orders/editor/ROEditorBase.h"

#include "core/ModSettings.h"
#include "core/ErrorTrap.h"
#include "core/ModDB.h"
#include "core/ModMain.h"
#include "core/zModGeneral.h"
#include "core/zModLog.h"
#include "core/zModStatus.h"
#include "platform/dao/ProductIDOrder.h"
#include "platform/system/Clock.h"
#include "platform/vb/ErrorText.h"
#include "platform/vb/Interaction.h"
#include "platform/vb/Money.h"
#include "platform/vb/VbFormat.h"
#include "platform/vb/NumberText.h"
#include "platform/vb/VbStrings.h"
#include "winbase/WindowControls.h"

#include <QCoreApplication>

namespace tb {

using namespace forms;
using grid::FlexGrid;

namespace {
// Groups of three and two fixed decimals: 1234.5 shows as 1,234.50 and 0 as 0.00.
const QString kMoney = QStringLiteral("###,###,###,##0.00");

// A missing date gives a blank caption.
QString ShortDate(const vb::Variant &v)
{
    if (v.IsNull() || v.IsEmpty()) return QString();
    return vb::Format(v, QStringLiteral("Short Date")).trimmed();
}

// Null and Empty count as 0. For a header's Status this matters: ModeForHeader takes 0 as a bill
// that can still be edited.
double Number(const vb::Variant &v) { return v.IsNull() || v.IsEmpty() ? 0.0 : v.ToDouble(); }

// The light red of the focused scan and ID boxes and of an On Hand cell short of the quantity.
QColor LightRed() { return QColor(255, 128, 128); }
} // namespace

// The base class is built first, so windowName is read before settings is moved into the member.
ROEditorBase::ROEditorBase(EditorSettings settings) : Form(settings.windowName), settings_(std::move(settings))
{
    SetMDIChild(true);
    KeyPreview = true;
}

// ---- Design.

void ROEditorBase::CreateControls()
{
    SetCaption(settings_.caption);
    SetClientSize(11520, 8760);
    AddHeaderBar(this, settings_.headerCaption, 6000);
    CreateHeaderControls();
    CreateVehicleControls();
    CreateLineControls();

    // Each control is chained to the one before it, so all of them must exist: this runs after the
    // three Create calls. Tab goes from the ID box to the scan box and the grid, then through the
    // buttons, and reaches the vehicle fields last.
    QWidget *order[] = {txtItemID,      txtBarcode,   grdData,       cmdAdd,     cmdDelete,  cmdQtyPlus,
                        cmdQtyMinus,    cmdDetail,    cmdSave,       cmdPrint,   cmdConvertToRO, cmdClear,
                        cmdCancel,      cmdBrowseRO,  cmdBrowseProduct, txtBodyHrs, txtRefinishHrs, txtVIN,
                        txtYear,        txtMake,      txtModel,      txtBodyStyle, txtInsuranceName};
    for (size_t i = 1; i < std::size(order); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

// Besides the labels and boxes, this starts to fill scanWiring_, the record that ties the scan box
// to its prompt, its processing and its search button. CreateLineControls adds the grid to it.
void ROEditorBase::CreateHeaderControls()
{
    // The left part ends at 6180, before the vehicle frame.
    Label10 = CaptionLabel(this, QStringLiteral("Label10"), QStringLiteral("Mode:"), 120, 870, 540);
    lblWindowMode = ValueLabel(this, QStringLiteral("lblWindowMode"), 660, 870, 840, QStringLiteral("Unknown"));
    Label7 = CaptionLabel(this, QStringLiteral("Label7"), QStringLiteral("Bill ID:"), 1560, 870, 600);
    lblOrderID = ValueLabel(this, QStringLiteral("lblOrderID"), 2160, 870, 720);
    Label4 = CaptionLabel(this, QStringLiteral("Label4"), QStringLiteral("Date:"), 2940, 870, 480);
    lblDate = ValueLabel(this, QStringLiteral("lblDate"), 3420, 870, 1140);
    Label5 = CaptionLabel(this, QStringLiteral("Label5"), QStringLiteral("Status:"), 4620, 870, 600);
    lblStatus = ValueLabel(this, QStringLiteral("lblStatus"), 5220, 870, 960);

    // Both editors name the ID box after the repair order.
    Label1 = CaptionLabel(this, QStringLiteral("Label1"), QStringLiteral("Repair Order ID"), 120, 1305, 2160);
    txtItemID = Add<TextBox>(QStringLiteral("txtItemID"));
    txtItemID->Move(2280, 1260, 2880, 315);
    Label1->setBuddy(txtItemID);
    // The two prompts keep the repair order's words in both editors.
    txtItemID->GotFocus = [this] {
        SetPrompt(txtItemID, QStringLiteral("Scan or type Repair Order ID (or button to search)"));
    };
    txtItemID->LostFocus = [this] { txtItemID_LostFocus(); };
    // The key code is passed by reference, so the handler can change it before the box acts on it.
    txtItemID->KeyDown = [this](int &k, int s) { txtItemID_KeyDown(k, s); };
    txtItemID->KeyPress = [this](int &k) { txtItemID_KeyPress(k); };
    cmdBrowseRO = AddButton(this, QStringLiteral("cmdBrowseRO"), QStringLiteral("SEARCH"),
                            QStringLiteral("Lookup a repair order"), 5220, 1260, 960, 315);
    cmdBrowseRO->Click = [this] { cmdBrowseRO_Click(); };

    lblBarcode = CaptionLabel(this, QStringLiteral("lblBarcode"), QStringLiteral("Product / Location / &Barcode"), 120,
                              1725, 2160);
    txtBarcode = Add<TextBox>(QStringLiteral("txtBarcode"));
    txtBarcode->Move(2280, 1680, 2880, 315);
    lblBarcode->setBuddy(txtBarcode);
    // Box, prompt, process and browse are in place before WireScanBox is called; the message label
    // and the grid do not exist yet and are put in as they are made.
    scanWiring_.box = txtBarcode;
    scanWiring_.prompt = QStringLiteral("Scan or type Item or Location to use on Repair Order");
    scanWiring_.process = [this](const QString &code) { return ProcessBarcode(code); };
    scanWiring_.browse = [this] { cmdBrowseProduct_Click(); };
    // Called before GotFocus is assigned below, so that the editor's own handler is the one that
    // stays.
    WireScanBox(scanWiring_);
    // A printed bill shown read-only gives no prompt.
    txtBarcode->GotFocus = [this] { SetPrompt(txtBarcode, scanWiring_.prompt); };
    cmdBrowseProduct = AddButton(this, QStringLiteral("cmdBrowseProduct"), QStringLiteral("SEARCH"),
                                 QStringLiteral("Lookup a product"), 5220, 1680, 960, 315);
    cmdBrowseProduct->Click = [this] { cmdBrowseProduct_Click(); };

    lblNewLocation =
        CaptionLabel(this, QStringLiteral("lblNewLocation"), QStringLiteral("New Location:"), 120, 2145, 2160);
    LblUseLocation = ValueLabel(this, QStringLiteral("LblUseLocation"), 2280, 2145, 3900);
    LblUseLocation->Click = [this] { ClearUseLocation(); };
    lblMessage = Add<Label>(QStringLiteral("lblMessage"));
    scanWiring_.message = lblMessage;
    lblMessage->SetForeColor(QColor(0, 0, 160));
    lblMessage->Move(120, 2505, 6060, 255);
}

void ROEditorBase::CreateVehicleControls()
{
    Frame2 = Add<Frame>(QStringLiteral("Frame2"));
    Frame2->SetCaption(QStringLiteral("Vehicle Info"));
    Frame2->Move(6300, 780, 5100, 2040);
    // Makes one labelled box and stores it through the reference to the member. The label takes
    // its name from the box (txtVIN gives lblVIN) and stands 45 lower to line up with the text;
    // the box starts where the label ends, for VIN at 120 + 1260 = 1380. A maxLength of 0 sets no
    // limit.
    auto box = [this](TextBox *&b, const QString &name, const QString &caption, QWidget *in, int left, int top,
                      int labelWidth, int width, int maxLength) {
        Label *l = CaptionLabel(this, QStringLiteral("lbl") + name.mid(3), caption, in, left, top + 45, labelWidth);
        b = Add<TextBox>(name, in);
        b->Move(left + labelWidth, top, width, 315);
        l->setBuddy(b);
        if (maxLength) b->SetMaxLength(maxLength);
    };
    box(txtVIN, QStringLiteral("txtVIN"), QStringLiteral("VIN"), Frame2, 120, 300, 1260, 3600, 50);
    box(txtYear, QStringLiteral("txtYear"), QStringLiteral("Year"), Frame2, 120, 660, 1260, 840, 0);
    box(txtMake, QStringLiteral("txtMake"), QStringLiteral("Make"), Frame2, 2340, 660, 660, 1980, 50);
    box(txtModel, QStringLiteral("txtModel"), QStringLiteral("Model"), Frame2, 120, 1020, 1260, 1320, 50);
    box(txtBodyStyle, QStringLiteral("txtBodyStyle"), QStringLiteral("Body Style"), Frame2, 2820, 1020, 1020, 1140, 50);
    box(txtInsuranceName, QStringLiteral("txtInsuranceName"), QStringLiteral("Insurance Name"), Frame2, 120, 1380,
        1260, 3600, 100);
    // The insurance name is the last vehicle field: leaving it goes back to scanning.
    txtInsuranceName->LostFocus = [this] {
        // The flag is up only while the code itself moves the focus, so that other focus handlers
        // can tell this move from one by the user.
        inFocusMove_ = true;
        FocusScanBox();
        inFocusMove_ = false;
    };

    Frame3 = Add<Frame>(QStringLiteral("Frame3"));
    Frame3->SetCaption(QStringLiteral("Shop Labor"));
    Frame3->Move(6300, 2880, 5100, 720);
    box(txtBodyHrs, QStringLiteral("txtBodyHrs"), QStringLiteral("Body Hrs"), Frame3, 120, 300, 1260, 1140, 0);
    box(txtRefinishHrs, QStringLiteral("txtRefinishHrs"), QStringLiteral("Refinish Hrs "), Frame3, 2640, 300, 1200,
        1140, 0);
}

// Controls inside Frame1 are placed relative to the frame: the grid ends at 120 + 9600 = 9720 and
// the buttons start at 9840. The total and the bottom buttons belong to the form and lie below the
// frame, which ends at 3660 + 4500 = 8160.
void ROEditorBase::CreateLineControls()
{
    Frame1 = Add<Frame>(QStringLiteral("Frame1"));
    Frame1->SetCaption(QStringLiteral("Prod&ucts"));
    Frame1->Move(120, 3660, 11280, 4500);
    Label3 = Add<Label>(QStringLiteral("Label3"), Frame1);
    Label3->SetCaption(QStringLiteral(
        "Use the buttons to the right to manage products on this Repair Order.  Just click a column header to "
        "resort the data.  To search for an item, click in the column and type the first few characters.  "
        "Double-click to change the quanty or location."));
    Label3->SetWordWrap(true);
    Label3->Move(120, 270, 9600, 450);
    grdData = Add<FlexGrid>(QStringLiteral("grdData"), Frame1);
    // Completes the wiring begun in CreateHeaderControls.
    scanWiring_.lines = grdData;
    grdData->Move(120, 780, 9600, 3600);
    grdData->Click = [this] { strLastScan.clear(); };
    // The last scan is forgotten before the line is edited, as it is on a single click.
    grdData->DblClick = [this] {
        strLastScan.clear();
        EditRODetail();
    };
    grdData->KeyDown = [this](int &k, int s) { grdData_KeyDown(k, s); };
    grdData->KeyPress = [this](int &k) { grdData_KeyPress(k); };

    cmdAdd = AddButton(this, QStringLiteral("cmdAdd"), QStringLiteral("&Add"),
                       QStringLiteral("Add a new item to the list"), Frame1, 9840, 780, 1320, 375);
    cmdAdd->Click = [this] { cmdAdd_Click(); };
    cmdDelete = AddButton(this, QStringLiteral("cmdDelete"), QStringLiteral("&Delete"),
                          QStringLiteral("Delete the highlighted item in the list"), Frame1, 9840, 1230, 1320, 375);
    cmdDelete->Click = [this] { cmdDelete_Click(); };
    cmdQtyPlus = AddButton(this, QStringLiteral("cmdQtyPlus"), QStringLiteral("P&lus 1"),
                           QStringLiteral("Increment the quantity of the highlighted product by 1"), Frame1, 9840, 1680,
                           1320, 375);
    cmdQtyPlus->Click = [this] { cmdQtyPlus_Click(); };
    cmdQtyMinus = AddButton(this, QStringLiteral("cmdQtyMinus"), QStringLiteral("&Minus 1"),
                            QStringLiteral("Decrement the quantity of the highlighted product by 1"), Frame1, 9840,
                            2130, 1320, 375);
    cmdQtyMinus->Click = [this] { cmdQtyMinus_Click(); };
    cmdDetail =
        AddButton(this, QStringLiteral("cmdDetail"), QStringLiteral("P&roduct Detail"),
                  QStringLiteral("Display details about the highlighted product"), Frame1, 9840, 2580, 1320, 375);
    cmdDetail->Click = [this] { DisplayProductDetail(); };

    Label6 = CaptionLabel(this, QStringLiteral("Label6"), QStringLiteral("Total List $"), 120, 8325, 1080);
    lblTotalList = ValueLabel(this, QStringLiteral("lblTotalList"), 1200, 8325, 1500, QStringLiteral("0.00"));
    lblTotalList->SetAlignment(1);

    cmdSave = AddButton(this, QStringLiteral("cmdSave"), QStringLiteral("&Save"), QStringLiteral("Save your changes"),
                        3180, 8280, 1140, 375);
    cmdSave->Click = [this] { cmdSave_Click(); };
    cmdPrint = AddButton(this, QStringLiteral("cmdPrint"), QStringLiteral("&Print"),
                         QStringLiteral("Save and print this order"), 4380, 8280, 1140, 375);
    cmdPrint->Click = [this] { cmdPrint_Click(); };
    // Its visibility goes through ShowConvertButton: PopulateWindow shows it for a bill whose
    // status reads Quote, ClearWindow hides it.
    cmdConvertToRO = AddButton(this, QStringLiteral("cmdConvertToRO"), QStringLiteral("&Convert to Repair Order"),
                               QStringLiteral("Convert quote to repair order"), 5580, 8280, 2520, 375);
    cmdConvertToRO->Click = [this] { cmdConvertToRO_Click(); };
    cmdClear = AddButton(this, QStringLiteral("cmdClear"), QStringLiteral("Cl&ear"),
                         QStringLiteral("Clear items from Repair Order"), 8940, 8280, 1140, 375);
    cmdClear->Click = [this] { cmdClear_Click(); };
    cmdCancel = AddButton(this, QStringLiteral("cmdCancel"), QStringLiteral("E&xit"),
                          QStringLiteral("Close this window and lose any unsaved changes"), 10140, 8280, 1260, 375);
    cmdCancel->Click = [this] { cmdCancel_Click(); };
}

void ROEditorBase::SetUpGrid()
{
    // The texts stand in the order of the col constants; a column added or moved there needs its
    // heading at the same place here.
    static const char *const headers[colCount] = {"Detail ID", "Product ID", "Location ID", "Quantity", "On Hand",
                                                  "List $", "Ext $", "Billable", "Tech ID", "Product Name"};
    // One row, which then becomes the fixed heading. Data rows therefore start at 1, and a grid
    // with Rows() equal to 1 is empty; the loops and checks below rely on this.
    grdData->SetRows(1);
    grdData->SetCols(colCount);
    grdData->SetFixedRows(1);
    grdData->SetFixedCols(0);
    for (int c = 0; c < colCount; ++c) grdData->SetTextMatrix(0, c, QString::fromLatin1(headers[c]));
    for (int c : {colProductID, colLocationID, colProductName}) grdData->SetColAlignment(c, grid::flexAlignLeftCenter);
    grdData->SetColAlignment(colBillable, grid::flexAlignCenterCenter);
    for (int c : {colList, colExt}) {
        grdData->SetColDataType(c, grid::flexDTCurrency);
        grdData->SetColFormat(c, kMoney);
        grdData->SetColAlignment(c, grid::flexAlignRightCenter);
    }
    // Compared as text, 10 would come before 9, so these two columns sort by value.
    for (int c : {colQty, colOnHand}) grdData->SetColSort(c, grid::SortKind::Numeric);
    grdData->SetColSort(colProductID, grid::SortKind::ProductID);
    // Hidden but needed: RefreshGrid and GridRowOf find a line again by this ID after a sort or a
    // reload has moved it.
    grdData->SetColHidden(colDetailID, true);
    // The quantity the user changes and the name that tells which line it is.
    for (int c : {colQty, colProductName}) grdData->SetColKeptInView(c, true);
    grdData->SetSelectionMode(grid::SelectionMode::ByRow);
    grdData->SetEditable(grid::Editable::None);
    grdData->SetSortOnHeaderClick(true);
    grdData->SetAutoSearch(true);
    grdData->SetAllowUserResizing(true);
    grdData->SetExtendLastCol(true);
}

void ROEditorBase::Form_Load()
{
    technician_.Opened(bytReqLoginRO != 0);
    CenterInMDI(this);
    SetFormHeader(this);
    // A failure in the layout does not keep the window from opening. SetWindowMode allows for such
    // a grid as well.
    IgnoreErrors([&] { SetUpGrid(); });
    SetCaption(settings_.caption);
    // The same 25 characters that the CCC list import accepts for an ID.
    txtItemID->SetMaxLength(25);
    txtBarcode->SetMaxLength(25);
    // Comes after SetUpGrid, since it cuts the grid back to its heading row.
    ClearWindow();
    blnConverting = false;
}

// Picks boxes by class and by a name starting with "txt" in either case. SetWindowMode locks and
// colours what this returns, so a text box named otherwise would be left out of the modes.
std::vector<TextBox *> ROEditorBase::TextBoxes() const
{
    std::vector<TextBox *> boxes;
    for (Control *c : AllControls())
        if (auto *t = dynamic_cast<TextBox *>(c); t && c->Name().startsWith(QLatin1String("txt"), Qt::CaseInsensitive))
            boxes.push_back(t);
    return boxes;
}

// ---- Modes.

void ROEditorBase::SetWindowMode(int winmode)
{
    lngWindowMode = winmode;
    // The mode number is the index into words, where the blank at 0 only fills the place. A number
    // outside the range leaves blnEditable and the captions as they were, and the steps below then
    // apply that earlier state again.
    if (winmode >= modeEdit && winmode <= modeDisplay) {
        static const char *const words[] = {"", "Edit", "Add", "Display"};
        blnEditable = winmode != modeDisplay;
        lblWindowMode->SetCaption(QString::fromLatin1(words[winmode]));
        lblCaption->SetCaption(settings_.objectWord + QLatin1Char(' ') + lblWindowMode->Caption());
    }
    for (TextBox *t : TextBoxes()) t->SetLocked(!blnEditable);
    // After the loop, because the loop locks this box too. It stays open in Display mode so that
    // another repair order can be called up from there.
    txtItemID->SetLocked(false);
    // A grid whose layout failed has no such column: the rest of the mode still applies.
    IgnoreErrors([&] { grdData->SetColHidden(colOnHand, !blnEditable); });
    // Buttons not in this list, such as cmdPrint and cmdClear, keep their state.
    for (CommandButton *b : {cmdSave, cmdBrowseProduct, cmdDelete, cmdQtyMinus, cmdQtyPlus}) b->SetVisible(blnEditable);
    for (TextBox *t : {txtBarcode, txtVIN, txtYear, txtMake, txtModel, txtBodyStyle, txtInsuranceName, txtBodyHrs,
                       txtRefinishHrs})
        t->SetEnabled(blnEditable);
    // The box the user is in keeps showing that it waits for a scan or an ID.
    Control *active = ActiveControl();
    // Runs after the locking above, since the colour follows from it: a locked box is grey, the
    // box waiting for input is light red, and the others have the window colour.
    for (TextBox *t : TextBoxes()) {
        const bool prompting = blnEditable && (t == txtBarcode || t == txtItemID) && active == t;
        t->SetBackColor(t->Locked() ? SystemButtonFace() : prompting ? LightRed() : SystemWindow());
    }
}

// ---- Showing a bill.

void ROEditorBase::ShowItem(const QString &ItemID, int32_t OrderID)
{
    // An ID of nothing but blanks counts as none and gives an empty window for a new bill.
    const QString id = ItemID.trimmed();
    if (id.isEmpty()) {
        SetWindowMode(modeAdd);
        ClearWindow();
        IgnoreErrors([&] { ShowConvertButton(false); });
        return;
    }
    Attempt(
        [&] {
            // Both lookups are inside the retry, so a repeated attempt starts again from the exact
            // bill. They only read, so running them twice changes nothing.
            dao::Recordset rs = RetryDB(QStringLiteral("ShowItem"), [&] {
                dao::Recordset r = dbMain.OpenRecordset(
                    QStringLiteral("SELECT * FROM Ze18ROHeader WHERE ROID = ? AND BillID = ?"), {id, OrderID});
                if (!r.EOF()) return r;
                // Another bill of the repair order: its open bill first, else the latest printed one.
                return dbMain.OpenRecordset(QStringLiteral("SELECT * FROM Ze18ROHeader WHERE ROID = ?"
                                                           " ORDER BY (BillID = 0) DESC, BillID DESC LIMIT 1"),
                                            {id});
            });
            if (rs.EOF()) {
                // The repair order has no bill at all. Asked for the open bill (0), the editor
                // starts a new one under this ID; asked for a numbered bill, it reports it missing
                // and leaves the window as it was.
                if (OrderID == 0) {
                    SetWindowMode(modeAdd);
                    ClearWindow();
                    // Set after ClearWindow, which blanks both the member and the box.
                    strROID = id;
                    txtItemID->SetText(id);
                    FocusScanBox();
                } else {
                    const QString text = QStringLiteral("The ") + settings_.objectWord + QLatin1Char(' ') + id +
                                         QStringLiteral(" could not be found.");
                    LogError(text);
                    vb::MsgBox(text, vb::vbExclamation, QStringLiteral("Missing Item"));
                }
                return;
            }
            // Needed before PopulateWindow, whose RefreshGrid reads the lines by this ID.
            strROID = id;
            // The row found may be another bill than the one asked for. Asked for bill 0 when only
            // the printed bills 41 and 57 exist, the query gives 57, its status is neither 0 nor
            // 1, and OrderID 0 leads to Add: a new bill that starts from the data of 57. Asked for
            // 57 itself, the same row is shown in Display.
            const int mode = ModeForHeader(rs.Value(QStringLiteral("Status")),
                                           static_cast<int32_t>(Number(rs.Value(QStringLiteral("BillID")))), OrderID);
            if (mode == modeEdit) {
                // The mode is set before the window is filled, because RefreshRow reads
                // blnEditable to decide whether to keep the line and look up its stock.
                SetWindowMode(modeEdit);
                PopulateWindow(rs, false);
            } else if (mode == modeDisplay) {
                SetWindowMode(modeDisplay);
                PopulateWindow(rs, false);
            } else {
                SetWindowMode(modeAdd);
                ClearWindow();
                strROID = id;
                txtItemID->SetText(id);
                // With reopen true, the vehicle and insurance data of the earlier bill are carried
                // over, but not its number or its hours.
                PopulateWindow(rs, true);
                FocusScanBox();
            }
        },
        [&](const QString &description) {
            ReportError(QStringLiteral("Unable to read ") + settings_.objectWord +
                            QStringLiteral(" from DB to edit - ") + description,
                        QStringLiteral("Error"));
        });
}

int ROEditorBase::ModeForHeader(const vb::Variant &status, int32_t foundBill, int32_t OrderID) const
{
    (void)foundBill;
    // A missing status counts as 0 and so opens for editing.
    const int32_t value = static_cast<int32_t>(Number(status));
    if (value == 0 || value == 1) return modeEdit;
    // A bill past editing is shown read-only when it was asked for by number; when the open bill
    // was asked for, a new one is begun.
    return OrderID > 0 ? modeDisplay : modeAdd;
}

void ROEditorBase::ShowConvertButton(bool quoteShown) { cmdConvertToRO->SetVisible(quoteShown); }

// Empties the fields but leaves the mode alone, so callers pair it with SetWindowMode. It also
// blanks strROID: a caller that goes on with an ID has to set it again afterwards.
void ROEditorBase::ClearWindow()
{
    strROID.clear();
    strLastScan.clear();
    lblOrderID->SetCaption(QString());
    txtItemID->SetText(QString());
    lblDate->SetCaption(ShortDate(vb::Variant(sys::Now())));
    LblUseLocation->SetCaption(QString());
    strUseLocationID.clear();
    lblStatus->SetCaption(QStringLiteral("New"));
    lblTotalList->SetCaption(QStringLiteral("0.00"));
    // Leaves the heading row only.
    grdData->SetRows(1);
    IgnoreErrors([&] { ShowConvertButton(false); });
    for (TextBox *t : {txtVIN, txtYear, txtMake, txtModel, txtBodyStyle, txtInsuranceName, txtBodyHrs, txtRefinishHrs})
        t->SetText(QString());
}

void ROEditorBase::PopulateWindow(dao::Recordset &rs, bool reopen)
{
    shownAt_ = sys::Now();
    Attempt(
        [&] {
            // A reopened bill counts as bill 0 whatever number the row read has, so the caption
            // below stays blank.
            const int32_t bill = reopen ? 0 : static_cast<int32_t>(Number(rs.Value(QStringLiteral("BillID"))));
            // Keeps the status of the row as read, even when the label shows New for a reopened
            // bill.
            shownStatus_ = static_cast<int32_t>(Number(rs.Value(QStringLiteral("Status"))));
            lblStatus->SetCaption(reopen ? QStringLiteral("New") : ROStatusText(shownStatus_));
            // ShownBill reads the number back from this caption, so it has to be right before
            // RefreshGrid runs at the end.
            lblOrderID->SetCaption(bill == 0 ? QString() : QString::number(bill));
            txtItemID->SetText(vb::NzText(rs.Value(QStringLiteral("ROID"))).trimmed());
            lblDate->SetCaption(ShortDate(rs.Value(QStringLiteral("RODate"))));
            LblUseLocation->SetCaption(QString());
            strUseLocationID.clear();
            txtVIN->SetText(vb::NzText(rs.Value(QStringLiteral("VIN"))));
            txtYear->SetText(vb::NzText(rs.Value(QStringLiteral("CarYear"))));
            txtMake->SetText(vb::NzText(rs.Value(QStringLiteral("CarMake"))));
            txtModel->SetText(vb::NzText(rs.Value(QStringLiteral("CarModel"))));
            txtBodyStyle->SetText(vb::NzText(rs.Value(QStringLiteral("BodyStyle"))));
            txtInsuranceName->SetText(vb::NzText(rs.Value(QStringLiteral("InsuranceName"))));
            // Labor hours belong to the bill they were entered on, so a reopened repair order
            // starts with none.
            txtBodyHrs->SetText(reopen ? QString() : vb::NzText(rs.Value(QStringLiteral("BodyHrs"))));
            txtRefinishHrs->SetText(reopen ? QString() : vb::NzText(rs.Value(QStringLiteral("RefinishHrs"))));
            // Decided by the label's text: ROStatusText has to return exactly "Quote" for the
            // button to appear, and a reopened bill, labelled New, does not show it.
            ShowConvertButton(lblStatus->Caption() == QLatin1String("Quote"));
            headerChangedElsewhere_ = false;
            // When reopening, the row read belongs to the earlier bill, so it is not kept as the
            // header of the one now shown.
            if (reopen) shownHeader_.Clear();
            else TakeShownHeader();
            // Last, because it depends on strROID, on the bill caption and on the mode.
            RefreshGrid(QString());
        },
        [&](const QString &description) {
            ReportError(QStringLiteral("Unable to populate ") + settings_.objectWord + QStringLiteral(" edit window - ") +
                            description,
                        QStringLiteral("Error"));
        });
}

int32_t ROEditorBase::ShownBill() const
{
    // A blank caption gives 0, the open bill; "57" gives 57.
    return static_cast<int32_t>(vb::Val(lblOrderID->Caption()));
}

// ---- The line grid.

void ROEditorBase::RefreshGrid(const QString &HighlightID)
{
    // processEvents below can let the user set off another refresh while this one is filling the
    // grid. Such a call returns at once and is not made up for later.
    if (!blnDBOpen || refreshing_) return;
    refreshing_ = true;
    Hourglass busy;
    QString rememberedID;
    int rememberedRow = grdData->Row(), topRow = 0, leftCol = 0;
    // The selected line and the scroll position are noted before SetRows(1) throws the rows away.
    IgnoreErrors([&] {
        if (rememberedRow > 0) rememberedID = grdData->TextMatrix(rememberedRow, colDetailID);
        topRow = grdData->TopRow();
        leftCol = grdData->LeftCol();
    });
    grdData->SetRows(1);
    // Emptied along with the rows; RefreshRow fills it again through TakeShownLine.
    shownLines_.clear();
    // Drawing stays off while rows are added and is turned on again in the separate step near the
    // end, which is reached even when the reading or the choice of row fails.
    grdData->SetRedraw(false);
    Attempt(
        [&] {
            // The retry covers opening the query, not the loop over its rows, so rows already
            // added are not added twice.
            dao::Recordset rs = RetryDB(QStringLiteral("RefreshGrid"), [&] {
                return dbMain.OpenRecordset(QStringLiteral("SELECT * FROM Ze18RODetail WHERE ROID = ? AND BillID = ?") +
                                                dao::ProductIDOrderBy(QStringLiteral("ProductID")),
                                            {strROID, ShownBill()});
            });
            for (; !rs.EOF(); rs.MoveNext()) {
                AddRow(rs, false);
                QCoreApplication::processEvents();
            }
        },
        [&](const QString &description) {
            LogError(QStringLiteral("Error in RefreshGrid - ") + settings_.objectWord + QStringLiteral(".  ") + description);
        });
    // Starts at the first data row, which holds when nothing below finds a better one.
    int chosen = 1;
    IgnoreErrors([&] {
        grdData->AutoSize(0, grdData->Cols() - 1);
        if (grdData->Rows() <= 1) return;
        // A line asked for by ID wins when it is in the grid. When it is not, the function falls
        // back to row 1 and leaves the old position aside.
        const int found = HighlightID.isEmpty() ? -1 : grdData->FindRow(HighlightID, 1, colDetailID);
        if (found > 0) {
            chosen = found;
            return;
        }
        if (!HighlightID.isEmpty()) return;
        if (topRow > 0 && topRow < grdData->Rows()) grdData->SetTopRow(topRow);
        if (leftCol > 0) grdData->SetLeftCol(leftCol);
        // The old row number is only a fallback, capped at the last row: from row 5, with a
        // heading and three lines left, it gives 3. The old line's own ID then takes over if that
        // line is still there, as sorting or a deletion may have moved it.
        if (rememberedRow > 0) chosen = std::min(rememberedRow, grdData->Rows() - 1);
        const int byID = rememberedID.isEmpty() ? -1 : grdData->FindRow(rememberedID, 1, colDetailID);
        if (byID > 0) chosen = byID;
    });
    IgnoreErrors([&] {
        grdData->SetRedraw(true);
        if (grdData->Rows() > 1) {
            grdData->Select(chosen, colDetailID);
            // Scrolls only when the chosen row is out of sight, which keeps the restored scroll
            // position otherwise.
            if (!grdData->RowIsVisible(chosen)) grdData->ShowCell(chosen, colProductID);
        }
    });
    IgnoreErrors([&] { CalculateTotals(); });
    // Cleared before the last processEvents, so that a refresh set off by a waiting event is
    // carried out and not turned away.
    refreshing_ = false;
    QCoreApplication::processEvents();
}

void ROEditorBase::AddRow(dao::Recordset &rs, bool SetFocusNow)
{
    // The row goes to the end: with only the heading there, Rows() becomes 2 and the new line gets
    // row 1.
    grdData->SetRows(grdData->Rows() + 1);
    RefreshRow(rs, grdData->Rows() - 1, SetFocusNow);
}

// Fills one existing grid row from the record at the cursor. An error is logged and not passed on,
// so the row may stay partly filled while RefreshGrid goes on with the next.
void ROEditorBase::RefreshRow(dao::Recordset &rs, int arow, bool SetFocusNow)
{
    Attempt(
        [&] {
            const QString productID = vb::NzText(rs.Value(QStringLiteral("ProductID")));
            const QString detailID = vb::NzText(rs.Value(QStringLiteral("RODetailID")));
            // Only an editable bill's lines can be changed here, so only they are kept.
            if (blnEditable) TakeShownLine(detailID);
            grdData->SetTextMatrix(arow, colDetailID, detailID);
            grdData->SetTextMatrix(arow, colProductID, productID);
            grdData->SetTextMatrix(arow, colLocationID, vb::NzText(rs.Value(QStringLiteral("UseLocationID"))));
            grdData->SetTextMatrix(arow, colQty, vb::TypedNumberText(rs.Value(QStringLiteral("Qty"))));
            grdData->SetTextMatrix(arow, colList, vb::NzText(rs.Value(QStringLiteral("ProductList"))));
            grdData->SetTextMatrix(arow, colTechID, vb::NzText(rs.Value(QStringLiteral("TechID"))));
            grdData->SetTextMatrix(arow, colProductName, vb::NzText(rs.Value(QStringLiteral("ProductName"))));
            // The line's amount as the printed bill has it: quantity times list price, to cents once.
            const vb::Variant list = rs.Value(QStringLiteral("ProductList"));
            // A missing list price counts as 0, and so does a missing quantity. A quantity of 3 at
            // 4.25 gives 12.75.
            grdData->SetTextMatrix(arow, colExt, vb::CurrencyToString(vb::LineAmount(
                                                     Number(rs.Value(QStringLiteral("Qty"))),
                                                     list.IsNull() || list.IsEmpty() ? vb::Currency() : list.ToCurrency())));
            const vb::Variant billable = rs.Value(QStringLiteral("Billable"));
            // A missing value shows as not ticked.
            const bool ticked = !billable.IsNull() && !billable.IsEmpty() && billable.ToBool();
            grdData->SetCell(grid::flexcpChecked, arow, colBillable, int32_t(ticked ? grid::flexChecked : grid::flexUnchecked));
            // The On Hand column is hidden for a bill that cannot be edited, so the stock lookup,
            // one query for each line, is left out there.
            if (blnEditable) {
                const vb::Variant onHand = GetDBField(QStringLiteral("Ze18Product"), QStringLiteral("ProductID = ?"),
                                                      QStringLiteral("OnHandQty"), {productID});
                // The stock is kept in single precision: shown as such, -0.33 and not the double
                // it reads back as (-0.330000013113022).
                grdData->SetTextMatrix(arow, colOnHand,
                                       vb::TypedNumberText(vb::Variant(static_cast<float>(Number(onHand)))));
                // Needs the quantity and the stock already in their cells, since it compares the
                // two texts.
                ColourOnHand(arow);
            }
            // RefreshGrid passes false through AddRow because it chooses the row itself once all
            // the lines are in.
            if (SetFocusNow) {
                grdData->Select(arow, colDetailID);
                if (!grdData->RowIsVisible(arow)) grdData->ShowCell(arow, colProductID);
            }
        },
        [&](const QString &description) {
            LogError(QStringLiteral("Error in RefreshRow - ") + settings_.objectWord + QStringLiteral(".  ") + description);
        });
}

// Adds up the Ext $ cells of the grid and not the database, so it has to run again after a change
// to a row. Row 0 is the heading and is passed over. Lines of 12.75 and 1221.75 show as 1,234.50;
// if a cell cannot be read, the label keeps its former total.
void ROEditorBase::CalculateTotals()
{
    IgnoreErrors([&] {
        vb::Currency total;
        for (int r = 1; r < grdData->Rows(); ++r) total += vb::MoneyOfText(grdData->TextMatrix(r, colExt), 4);
        lblTotalList->SetCaption(vb::Format(vb::Variant(total), kMoney));
    });
}

int ROEditorBase::GridRowOf(const QString &detailID) const
{
    // A blank ID is not searched for, as it could match a row whose Detail ID cell is still empty.
    if (detailID.isEmpty()) return -1;
    return grdData->FindRow(detailID, 1, colDetailID);
}

void ROEditorBase::ColourOnHand(int row)
{
    if (!blnEditable) return;
    // Short means strictly more than the stock: 3 wanted with 3 on hand stays plain, 3 with 2
    // turns red. A cell without a number counts as 0.
    const bool short_ = vb::Val(grdData->TextMatrix(row, colQty)) > vb::Val(grdData->TextMatrix(row, colOnHand));
    // Both colours are written, so a red cell goes back to plain once the quantity fits again.
    grdData->SetCell(grid::flexcpBackColor, row, colOnHand, int32_t(ToVbColor(short_ ? LightRed() : SystemWindow())));
}

// Takes the line off the screen only; neither the database nor the total is touched here. Row 0,
// the heading, and rows past the end are refused, so a -1 from GridRowOf may be passed straight
// in.
void ROEditorBase::RemoveGridRow(int row)
{
    if (row < 1 || row >= grdData->Rows()) return;
    // The last remaining line goes by cutting the grid back to its heading row, the same empty
    // state that ClearWindow leaves.
    if (grdData->Rows() == 2) grdData->SetRows(1);
    else grdData->RemoveItem(row);
}

} // namespace tb

#include "moc_ROEditorBase.cpp"
