// The scan-list window's design, its scan box and grid keys, and the line operations.
#include "counts_returns/ScanListWindow.h"

#include "core/ErrorTrap.h"
#include "core/ModDB.h"
#include "core/ModScanCommand.h"
#include "core/zModGeneral.h"
#include "core/zModLog.h"
#include "core/zModStatus.h"
#include "counts_returns/LineQtyDialog.h"
#include "platform/dao/ProductIDOrder.h"
#include "platform/vb/NumberText.h"
#include "platform/forms/Controls.h"
#include "platform/forms/KeyCodes.h"
#include "platform/vb/ErrorText.h"
#include "platform/vb/Interaction.h"
#include "winbase/ScannedProduct.h"
#include "winbase/WindowControls.h"

namespace tb {

using namespace forms;
using grid::FlexGrid;

namespace {
// Labels start at 120 and are 2880 wide, so the boxes begin at 3000, exactly where the labels end.
// A row takes 420 and a box is 315 high, which leaves 105 between rows.
constexpr int kLabelWidth = 2880;
constexpr int kBoxLeft = 120 + kLabelWidth;
constexpr int kRow = 420;
constexpr int kFieldsTop = 900;

} // namespace

// The base class is built before settings_, so windowName is read while the argument still holds
// it; the move into the member comes after.
ScanListWindow::ScanListWindow(ScanListSettings settings) : Form(settings.windowName), settings_(std::move(settings))
{
    SetMDIChild(true);
}

// Every digit the line holds, in the typed form (fifteen printed digits would round a large one).
QString ScanListWindow::QtyText(vb::Currency q) { return vb::TypedNumberText(vb::Variant(q)); }

// A cell with no leading number counts as 0, so raising an empty cell by 1 gives 1 instead of
// failing.
vb::Currency ScanListWindow::CellQty(const QString &text)
{
    double v = 0;
    if (!vb::LeadingNumber(text, &v)) return vb::Currency();
    return vb::Currency::FromDouble(v);
}

// ---- Design.

void ScanListWindow::CreateControls()
{
    SetCaption(settings_.caption);
    // The member's rows push everything below them down: with fieldRows = 2 the scan box sits at
    // 900 + 2 * 420 = 1740. The height then adds three rows (scan, comment, message), the 4560
    // frame, a gap of 120 and 600 for the bottom buttons, which are 420 high and so keep 180
    // beneath them.
    const int scanTop = kFieldsTop + settings_.fieldRows * kRow;
    SetClientSize(10560, scanTop + 3 * kRow + 120 + 4560 + 600);
    AddHeaderBar(this, settings_.caption, 6000);
    // The member's boxes must exist before the tab order is built at the end of this method,
    // because they are found there by searching the window's children.
    CreateFieldControls(kFieldsTop);

    lblBarcode = CaptionLabel(this, QStringLiteral("lblBarcode"), QStringLiteral("Product/Barcode"), 120, scanTop + 45,
                              kLabelWidth);
    txtBarcode = Add<TextBox>(QStringLiteral("txtBarcode"));
    txtBarcode->Move(kBoxLeft, scanTop, 3000, 315);
    lblBarcode->setBuddy(txtBarcode);
    cmdBrowseProduct = AddButton(this, QStringLiteral("cmdBrowseProduct"), QStringLiteral("SEARCH"),
                                 QStringLiteral("Lookup a product"), kBoxLeft + 3120, scanTop, 1080, 315);
    cmdBrowseProduct->Click = [this] { AddNewProduct(); };

    lblComment = CaptionLabel(this, QStringLiteral("lblComment"), QStringLiteral("Comment"), 120, scanTop + kRow + 45,
                              kLabelWidth);
    txtComment = Add<TextBox>(QStringLiteral("txtComment"));
    txtComment->Move(kBoxLeft, scanTop + kRow, 7320, 315);
    lblComment->setBuddy(txtComment);
    // The comment is made SQL-safe and trimmed as soon as the user leaves the box, and written
    // back only if that changed it. CleanTextBoxes repeats the SQLSafe step at save, without the
    // trim.
    txtComment->LostFocus = [this] {
        IgnoreErrors([&] {
            const QString safe = SQLSafe(txtComment->Text()).trimmed();
            if (safe != txtComment->Text()) txtComment->SetText(safe);
        });
    };

    lblMessage = Add<Label>(QStringLiteral("lblMessage"));
    lblMessage->SetForeColor(QColor(0, 0, 160));
    lblMessage->Move(120, scanTop + 2 * kRow + 45, 10320, 255);

    // scanBox_ is a member because it outlives this method: CreateLineControls fills in its lines
    // pointer once the grid exists, and FocusScanBox reads its inLostFocus flag later.
    scanBox_.box = txtBarcode;
    scanBox_.message = lblMessage;
    scanBox_.prompt = QStringLiteral("Scan or type Item to Add to the List");
    scanBox_.process = [this](const QString &code) { return ProcessBarcode(code); };
    scanBox_.browse = [this] { AddNewProduct(); };
    WireScanBox(scanBox_);

    CreateLineControls(scanTop + 3 * kRow);

    const int bottom = scanTop + 3 * kRow + 4560 + 120;
    cmdSave = AddButton(this, QStringLiteral("cmdSave"), settings_.saveCaption, settings_.saveTip, 5400, bottom, 3240, 420);
    cmdSave->Click = [this] { cmdSave_Click(); };
    cmdCancel = AddButton(this, QStringLiteral("cmdCancel"), QStringLiteral("E&xit"),
                          QStringLiteral("Close this window and cancel all changes"), 8760, bottom, 1680, 420);
    cmdCancel->Click = [this] { cmdCancel_Click(); };

    // Tab order puts the member's own text boxes first, in the order the search returns them, then
    // the fixed list, with SEARCH last. Only text boxes placed directly on the window are picked
    // up; a member's other controls, or boxes inside a frame, are not put in this chain.
    std::vector<QWidget *> order;
    for (QWidget *w : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (auto *box = dynamic_cast<TextBox *>(w); box && box != txtBarcode && box != txtComment) order.push_back(box);
    for (QWidget *w : std::initializer_list<QWidget *>{txtBarcode, txtComment, grdData, cmdAdd, cmdDelete, cmdQtyMinus,
                                                       cmdQtyPlus, cmdDetail, cmdSave, cmdCancel, cmdBrowseProduct})
        order.push_back(w);
    // Qt chains the order pair by pair, each call placing the second widget after the first, so
    // the pairs have to run from front to back.
    for (size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

// Builds the products frame: help text, grid and the column of line buttons. The grid's events and
// the buttons lead to the same line methods, so a change to one of those methods affects both
// routes.
void ScanListWindow::CreateLineControls(int top)
{
    fraProducts = Add<Frame>(QStringLiteral("fraProducts"));
    fraProducts->SetCaption(QStringLiteral("Prod&ucts"));
    fraProducts->Move(120, top, 10320, 4560);
    lblHelp = Add<Label>(QStringLiteral("lblHelp"), fraProducts);
    lblHelp->SetCaption(QStringLiteral(
        "Use the buttons to the right to manage products in this list.  Just click a column header to resort the "
        "data.  To search for an item, click in the column and type the first few characters.  Double-click to "
        "change the quanty."));
    lblHelp->SetWordWrap(true);
    lblHelp->Move(120, 270, 10080, 480);
    grdData = Add<FlexGrid>(QStringLiteral("grdData"), fraProducts);
    scanBox_.lines = grdData;
    grdData->Move(120, 840, 8520, 3600);
    grdData->SetSelectionMode(grid::SelectionMode::ByRow);
    grdData->SetEditable(grid::Editable::None);
    // Sorting moves lines to other rows, so a row number is no lasting identity for a product.
    // Code that must find a line again goes by its key column.
    grdData->SetSortOnHeaderClick(true);
    grdData->SetAutoSearch(true);
    grdData->SetAllowUserResizing(true);
    grdData->DblClick = [this] { GetNewQty(); };
    grdData->KeyDown = [this](int &k, int s) { grdData_KeyDown(k, s); };
    grdData->KeyPress = [this](int &k) { grdData_KeyPress(k); };

    // Each entry holds the address of the window's button pointer, so the one loop below can
    // create the button and store it in the right member.
    struct B {
        CommandButton **b;
        const char *name, *caption, *tip;
        std::function<void()> click;
    };
    const B buttons[] = {
        {&cmdAdd, "cmdAdd", "&Add", "Add a new item to the list", [this] { AddNewProduct(); }},
        {&cmdDelete, "cmdDelete", "&Delete", "Delete the highlighted item in the list", [this] { DeleteProduct(); }},
        {&cmdQtyMinus, "cmdQtyMinus", "&Minus 1", "Decrement the quantity of the highlighted product by 1",
         [this] { UpdateQty(vb::Currency::FromInt(-1), vb::Currency()); }},
        {&cmdQtyPlus, "cmdQtyPlus", "P&lus 1", "Increment the quantity of the highlighted product by 1",
         [this] { UpdateQty(vb::Currency::FromInt(1), vb::Currency()); }},
        {&cmdDetail, "cmdDetail", "P&roduct Detail", "Display details for the highlighted product",
         [this] { DisplayProductDetail(); }},
    };
    // The buttons start level with the grid's top and step by 450: 840, 1290, 1740, 2190, 2640.
    // Each is 375 high, leaving a gap of 75.
    int y = 840;
    for (const B &b : buttons) {
        *b.b = Add<CommandButton>(QString::fromLatin1(b.name), fraProducts);
        (*b.b)->SetCaption(QString::fromLatin1(b.caption));
        (*b.b)->SetToolTipText(QString::fromLatin1(b.tip));
        (*b.b)->Move(8760, y, 1440, 375);
        (*b.b)->Click = b.click;
        y += 450;
    }
}

void ScanListWindow::Form_Load()
{
    // Hands technician_ the log-in rule when the window opens; SaveItem later asks the same object
    // whether it is Ready before it books anything.
    technician_.Opened(settings_.requiresLogIn);
    CenterInMDI(this);
    SetFormHeader(this);
    // Row 0 is the header and is counted by Rows(), so an empty list has Rows() == 1 and the lines
    // run from 1 to Rows() - 1. The tests for an empty list elsewhere in this class rely on that.
    grdData->SetRows(1);
    grdData->SetFixedRows(1);
    grdData->SetFixedCols(0);
    // The headers decide the number of columns, so keyCol, qtyCol, nameCol and the entries of the
    // column lists are positions in headers and must stay below its size.
    grdData->SetCols(settings_.headers.size());
    for (int c = 0; c < settings_.headers.size(); ++c) {
        grdData->SetTextMatrix(0, c, settings_.headers.at(c));
        if (settings_.leftColumns.contains(c)) grdData->SetColAlignment(c, grid::flexAlignLeftCenter);
        grdData->SetColHidden(c, settings_.hiddenColumns.contains(c));
    }
    // The key column gets the product ID sort kind in place of the grid's default, so a click on
    // its header orders the lines as product IDs.
    grdData->SetColSort(settings_.keyCol, grid::SortKind::ProductID);
    IgnoreErrors([&] {
        grdData->AutoSize(0, grdData->Cols() - 1);
        grdData->ShareSpareWidth();
    });
    txtBarcode->SetMaxLength(25);
    ClearWindow();
}

// A window that isn't found or isn't loaded is left alone, and a failure while unloading is
// swallowed so that the caller's own work goes on.
void ScanListWindow::UnloadIfLoaded(const QString &name)
{
    IgnoreErrors([&] {
        if (Form *f = Forms::Find(name); f && f->IsLoaded()) f->Unload();
    });
}

// Cancel is left untouched, so nothing here stops the window from closing; the question about
// losing the list is asked earlier, through LetWorkGo. The picker and the quantity dialog serve
// this window's list, so they are closed along with it.
void ScanListWindow::Form_Unload(int &Cancel)
{
    (void)Cancel;
    CallingWindow.clear();
    UnloadIfLoaded(QStringLiteral("frmSelectItem"));
    IgnoreErrors([&] {
        if (LineQtyDialog *d = QtyDialog(); d && d->IsLoaded()) d->Unload();
    });
}

// ---- Members 2 to 4: clearing, checking, the save button and Exit.

void ScanListWindow::ClearWindow()
{
    // Each later step is guarded separately, so a failure in emptying the grid still lets the
    // member clear its own fields.
    txtComment->SetText(QString());
    IgnoreErrors([&] { grdData->SetRows(1); });
    IgnoreErrors([&] { ClearFields(); });
}

// The search goes through all levels of children, so the member's boxes are covered too, as long
// as their names start with "txt" in either case. A box named otherwise keeps its text as typed.
void ScanListWindow::CleanTextBoxes()
{
    for (TextBox *box : findChildren<TextBox *>())
        if (box->objectName().startsWith(QLatin1String("txt"), Qt::CaseInsensitive)) {
            const QString safe = SQLSafe(box->Text());
            if (safe != box->Text()) box->SetText(safe);
        }
}

Control *ScanListWindow::EmptyListFocus() { return txtBarcode; }

bool ScanListWindow::ValidateItem(bool DoSound)
{
    // ok becomes true only at the end of the checks, so an early return and a trapped error both
    // count as not valid.
    bool ok = false;
    Attempt(
        [&] {
            // The boxes are cleaned before the member's checks, so that those checks judge the
            // same text the save will read.
            CleanTextBoxes();
            if (!ValidateFields(DoSound)) return;
            // Fewer than two rows means the header alone. The focus is moved before the message,
            // so the user is already in the right box when it closes.
            if (grdData->Rows() < 2) {
                IgnoreErrors([&] { EmptyListFocus()->SetFocus(); });
                if (DoSound) BadScanAlert(this);
                vb::MsgBox(QStringLiteral("There are no products in the list to process."), vb::vbInformation,
                           QStringLiteral("Missing Information"));
                return;
            }
            ok = true;
        },
        [&](const QString &description) {
            ReportWindowFailure(this, QStringLiteral("Unable to validate your data on this window - ") + description,
                                DoSound);
        });
    return ok;
}

// The order matters: check, book, print, then clear. Clearing before the print would give an empty
// document, and not clearing at all would let a second save book the same lines again when the
// window stays open. A failed check or save returns with the list intact, so the user can mend it
// and retry.
void ScanListWindow::cmdSave_Click()
{
    if (!ValidateItem(false)) return;
    if (!SaveItem(false)) return;
    // The focus leaves the Save button before it is disabled, and the button stays disabled during
    // the print, so a second press can't book the lines again. A print failure is ignored because
    // the save has already succeeded.
    FocusGrid();
    cmdSave->SetEnabled(false);
    // The document reads the lines and the comment from this window while it runs.
    IgnoreErrors([&] { PrintDocument(); });
    ClearWindow();
    cmdSave->SetEnabled(true);
    if (KeepWindowOpen) FocusScanBox();
    else Unload();
}

// A list with no lines may go without a question. Otherwise only Yes lets the window close; No and
// Cancel both keep it open.
bool ScanListWindow::LetWorkGo()
{
    if (grdData->Rows() <= 1) return true;
    return vb::MsgBox(QStringLiteral("Are you sure you want to exit this window and lose all data in this window?"),
                      vb::vbYesNoCancel | vb::vbQuestion, QStringLiteral("Exit Now?")) == vb::vbYes;
}

void ScanListWindow::cmdCancel_Click()
{
    if (!LetWorkGo()) return;
    Unload();
}

// ---- Members 5 to 7: the picker, its hand-back and the look-up.

void ScanListWindow::AddNewProduct()
{
    // f stays null if the window can't be made, and a dynamic_cast of null gives null, so the one
    // test on picker covers both a missing window and one of the wrong type.
    Form *f = nullptr;
    IgnoreErrors([&] { f = Forms::ByName(QStringLiteral("frmSelectItem")); });
    auto *picker = dynamic_cast<ModelessPicker *>(f);
    if (!picker) {
        LogWarning(QStringLiteral("The product picker is not available in this version"));
        return;
    }
    // The picker's earlier choice is cleared first. The caller tag passed to InitForm, such as
    // "frmphysicalproduct" for frmPhysical, is what names this window for the hand-back to
    // ProductSelected.
    IgnoreErrors([&] { picker->SetSelectItemID(QString()); });
    IgnoreErrors([&] { picker->InitForm(3, CallerTag(), true, QString()); });
    // The control this window gets back when the picker goes, chosen or cancelled: the next scan
    // goes into the scan box, never to the button that opened the picker.
    FocusScanBox();
    IgnoreErrors([&] { f->Show(); });
}

void ScanListWindow::ProductSelected(const QString &ItemID, const QString &vendorID, const QString &vendorUOM)
{
    (void)vendorID;
    (void)vendorUOM;
    IgnoreErrors([&] {
        // The picker supplies an ID and no barcode, and OnFly is false, so a product that can't be
        // found ends here without the offer to create one.
        if (AddProduct(ItemID, QString(), false, false)) FocusScanBox();
    });
}

void ScanListWindow::ReportAddFailure(const QString &description)
{
    const QString text = QStringLiteral("Unable to add product to the ") + settings_.addWord + QStringLiteral(" - ") +
                         description;
    LogError(text);
    vb::MsgBox(text, vb::vbExclamation, QStringLiteral("Error"));
}

bool ScanListWindow::OfferActivation(const QString &productID, const QString &barcode, bool DoSound)
{
    if (DoSound) BadScanAlert(this);
    // The tb:: prefix is needed: inside the class the plain name finds this member and hides the
    // free function. The scan box takes the focus back when the free function returns false; on
    // true the focus is left where it is.
    if (!tb::OfferActivation(CallerTag(), productID, barcode)) FocusScanBox();
    return false;
}

// A found row of 1 or more is raised by 1, so "2.5" becomes "3.5", and its other columns stay as
// they are. Any lower value appends: with a header and three lines Rows() is 4, so the new line is
// row 4 and the grid grows to 5. Key and quantity are in place before FillLine runs.
void ScanListWindow::AddOrRaise(int found, const QString &productID, dao::Recordset &product)
{
    int row = found;
    if (row >= 1) {
        grdData->SetTextMatrix(row, settings_.qtyCol,
                               QtyText(CellQty(CellText(row, settings_.qtyCol)) + vb::Currency::FromInt(1)));
    } else {
        row = grdData->Rows();
        grdData->SetRows(row + 1);
        grdData->SetTextMatrix(row, settings_.keyCol, productID);
        grdData->SetTextMatrix(row, settings_.qtyCol, QStringLiteral("1"));
        FillLine(row, product);
    }
    // Fitting the columns is cosmetic, so an error there must not report a line as failed when it
    // is already in the list.
    IgnoreErrors([&] {
        grdData->AutoSize(0, grdData->Cols() - 1);
        grdData->ShareSpareWidth();
    });
    // UpdateQty works on the current row, so making this line current is what lets a quantity code
    // scanned next apply to the product just scanned.
    grdData->SetRow(row);
    grdData->Select(row, 0, row, grdData->Cols() - 1);
    IgnoreErrors([&] { grdData->ShowCell(row, settings_.keyCol); });
}

// Looks the product up by ID or barcode, then adds or raises its line. The result is true only
// when the list changed; an offer to create or activate a product returns false, as that product
// comes back later through ProductSelected.
bool ScanListWindow::AddProduct(const QString &ItemID, const QString &barcode, bool DoSound, bool OnFly)
{
    const QString id = ItemID.trimmed();
    const QString code = barcode.trimmed();
    auto alert = [&] {
        if (DoSound) BadScanAlert(this);
    };
    if (id.isEmpty() && code.isEmpty()) {
        alert();
        return false;
    }
    bool ok = false;
    Attempt(
        [&] {
            dao::Recordset product = FindScannedProduct(id, code);
            if (product.EOF()) {
                alert();
                // The offer to create a product needs a barcode without an ID and a caller that
                // allows it, as ScanProduct does. A failed look-up by ID just ends.
                if (!id.isEmpty() || !OnFly) return;
                if (!OfferNewProduct(CallerTag(), code)) FocusScanBox();
                return;
            }
            // The line is keyed by the ID in the product row, not by the scanned text, so
            // different codes that lead to one product raise the same line.
            const QString productID = vb::NzText(product.Value(QStringLiteral("ProductID")));
            if (IsInactiveProduct(product)) {
                OfferActivation(productID, code, DoSound);
                return;
            }
            // The search begins at row 1 so that the header's text can't be taken for a product.
            AddOrRaise(grdData->FindRow(productID, 1, settings_.keyCol, false, true), productID, product);
            ok = true;
        },
        [&](const QString &description) { ReportAddFailure(description); });
    return ok;
}

// ---- Members 8 to 11: the selected line.

int ScanListWindow::SelectedLine(const QString &message)
{
    // Row 0 is the header, so 0 is free to mean "no line". A row with a blank key is refused as
    // well, because the callers need the key.
    const int row = grdData->Row();
    if (row < 1 || row >= grdData->Rows() || CellText(row, settings_.keyCol).trimmed().isEmpty()) {
        vb::MsgBox(message, vb::vbInformation, QStringLiteral("Select Row"));
        return 0;
    }
    return row;
}

void ScanListWindow::DeleteProduct()
{
    Trap(QStringLiteral("DeleteProduct"), QStringLiteral("Error"), [&] {
        Attempt(
            [&] {
                const int row = SelectedLine(QStringLiteral("Please first select the product you want to delete."));
                if (!row) return;
                const int answer = vb::MsgBox(QStringLiteral("Do you want to delete product ") +
                                                  Quote(CellText(row, settings_.keyCol)) + QStringLiteral(" - ") +
                                                  Quote(CellText(row, settings_.nameCol)) +
                                                  QStringLiteral(" from the list?"),
                                              vb::vbYesNo | vb::vbQuestion, QStringLiteral("Delete Product?"));
                if (answer != vb::vbYes) return;
                // The busy pointer is created after the question, so it isn't shown while the user
                // is still deciding, and it ends with this block.
                Hourglass busy;
                grdData->RemoveItem(row);
                FocusGrid();
            },
            [&](const QString &description) {
                const QString text = QStringLiteral("Error deleting the requested product from the list - ") + description;
                LogError(text);
                vb::MsgBox(text, vb::vbExclamation, QStringLiteral("Error"));
            });
    });
}

// A nonzero QtyChange is added to the line and QtyReplace is ignored; a zero QtyChange means
// replace. On a line of 2, (1, 0) gives 3 and (0, 5) gives 5. A caller must therefore not pass (0,
// 0) to mean "no change", since that sets the quantity to 0.
void ScanListWindow::UpdateQty(vb::Currency QtyChange, vb::Currency QtyReplace)
{
    Attempt(
        [&] {
            const int row = SelectedLine(QStringLiteral("Please first select the product you want to change quantity on."));
            if (!row) return;
            const vb::Currency current = CellQty(CellText(row, settings_.qtyCol));
            const vb::Currency next = QtyChange == vb::Currency() ? QtyReplace : current + QtyChange;
            // Taking 1 from a line of 1 gives 0: with removeAtZero the line goes, without it the
            // line stays and shows 0. A result below 0 removes the line in both cases.
            const bool remove = settings_.removeAtZero ? next <= vb::Currency() : next < vb::Currency();
            if (remove) grdData->RemoveItem(row);
            else grdData->SetTextMatrix(row, settings_.qtyCol, QtyText(next));
        },
        [&](const QString &description) {
            const QString text = QStringLiteral("Error updating the quantity in the list - ") + description;
            LogError(text);
            vb::MsgBox(text, vb::vbExclamation, QStringLiteral("Error"));
        });
}

void ScanListWindow::ShowLineDetail(Form *editor, int row)
{
    (void)row;
    // The cast is used unchecked, so the caller must pass a window that is a RecordEditor.
    // DisplayProductDetail tests this before it calls; an override is called under the same
    // condition.
    dynamic_cast<RecordEditor *>(editor)->ShowItem(CellText(row, settings_.keyCol).trimmed());
}

void ScanListWindow::DisplayProductDetail()
{
    Trap(QStringLiteral("DisplayProductDetail"), QStringLiteral("Error"), [&] {
        const int row = SelectedLine(QStringLiteral("Please first select the product you want to view details on."));
        if (!row) return;
        // An editor still open from earlier is unloaded first, so the one shown starts afresh with
        // this line's product.
        UnloadIfLoaded(QStringLiteral("frmProductEdit"));
        Form *f = Forms::ByName(QStringLiteral("frmProductEdit"));
        auto *editor = dynamic_cast<RecordEditor *>(f);
        if (!editor) {
            LogWarning(QStringLiteral("The product editor is not available in this version"));
            return;
        }
        // This is the plain window name in lower case, not the caller tag with "product" at its
        // end that the add and activate paths use.
        editor->CallingWindow = settings_.windowName.toLower();
        ShowLineDetail(f, row);
        if (auto *m = dynamic_cast<ModeWindow *>(f)) m->SetWindowMode(3);
        f->SetWindowState(vbNormal);
        f->Show();
        IgnoreErrors([&] { f->SetFocus(); });
    });
}

void ScanListWindow::GetNewQty()
{
    const int row = SelectedLine(QStringLiteral("Please first select the product you want to change."));
    if (!row) return;
    // The key is copied before the dialog runs: it is compared after the update, when the row may
    // be gone, and it also names the product in the error message.
    const QString productID = CellText(row, settings_.keyCol);
    LineQtyDialog *dialog = QtyDialog();
    Attempt(
        [&] {
            // The values go in after Load and before Show, because the dialog displays the
            // quantity when it is activated. Show is modal, so the next line runs once the dialog
            // has been hidden.
            dialog->Load();
            dialog->ProductName = CellText(row, settings_.nameCol);
            dialog->Qty = CellQty(CellText(row, settings_.qtyCol));
            if (settings_.commentCol >= 0) dialog->Comment = CellText(row, settings_.commentCol);
            dialog->Show(vbModal);
            if (!dialog->OKPressed) return;
            const vb::Currency qty = dialog->Qty;
            const QString comment = dialog->Comment;
            // A change of 0 selects the replace branch of UpdateQty, so an entered 0 also follows
            // removeAtZero.
            UpdateQty(vb::Currency(), qty);
            // The line is still the current one unless UpdateQty removed it.
            if (settings_.commentCol >= 0 && grdData->Row() == row && CellText(row, settings_.keyCol) == productID)
                grdData->SetTextMatrix(row, settings_.commentCol, comment);
        },
        [&](const QString &description) {
            const QString text = QStringLiteral("Error updating product quantity for ") + productID +
                                 QStringLiteral(" - ") + description;
            LogError(text);
            vb::MsgBox(text, vb::vbExclamation, QStringLiteral("Error"));
        });
    // The dialog only hides itself, so it is unloaded here, outside the trap, whether the user
    // saved, left or an error occurred.
    IgnoreErrors([&] { dialog->Unload(); });
    // The scanner's next code goes on where the user scans, not into the line just changed.
    FocusScanBox();
}

// ---- Member 12: the scan grammar.

bool ScanListWindow::ScanProduct(const QString &code)
{
    if (!AddProduct(QString(), code, true, true)) return false;
    FocusScanBox();
    return true;
}

// Returns true when the code was dealt with and false when it was not, including a product that
// wasn't added. Set and change codes act on the current line, normally the last one scanned.
bool ScanListWindow::ProcessBarcode(const QString &barcode)
{
    const ScanCommand cmd = ParseScanCommand(barcode);
    switch (cmd.kind) {
    case ScanKind::Empty:
    case ScanKind::Unknown:
    case ScanKind::Location:
        return false;
    case ScanKind::Product:
        return ScanProduct(cmd.text);
    case ScanKind::Button:
        // These cases return without touching the scan box, because saving or exiting may have
        // unloaded the window; cmdSave_Click sets the focus itself when the window stays open.
        if (cmd.text == QLatin1String("PR") || cmd.text == QLatin1String("SA")) cmdSave_Click();
        else if (cmd.text == QLatin1String("EX")) cmdCancel_Click();
        else return false;
        return true;
    case ScanKind::SetQuantity:
        UpdateQty(vb::Currency(), vb::Currency::FromDouble(cmd.quantity));
        break;
    case ScanKind::ChangeQuantity:
        UpdateQty(vb::Currency::FromDouble(cmd.quantity), vb::Currency());
        break;
    case ScanKind::NoChange:
        break;
    case ScanKind::BadQuantity:
        BadScanAlert(this);
        break;
    }
    FocusScanBox();
    return true;
}

// ---- Focus and the grid's keys.

void ScanListWindow::FocusScanBox()
{
    // While the scan box is still handling its own loss of focus, the focus is on its way
    // elsewhere, so the request goes through FocusAfterMove instead of being made at once.
    if (scanBox_.inLostFocus) FocusAfterMove(txtBarcode);
    else IgnoreErrors([&] { txtBarcode->SetFocus(); });
}

void ScanListWindow::FocusGrid()
{
    IgnoreErrors([&] { grdData->SetFocus(); });
}

void ScanListWindow::grdData_KeyDown(int &KeyCode, int Shift)
{
    (void)Shift;
    switch (KeyCode) {
    case vbKeyInsert:
        AddNewProduct();
        break;
    case vbKeyDelete:
        DeleteProduct();
        break;
    // KeyCode is a reference, and setting it to 0 uses the key up so the grid doesn't also take it
    // as search text. The focus returns to the grid so that the key can be pressed repeatedly.
    case vbKeyOemPlus:
        KeyCode = 0;
        UpdateQty(vb::Currency::FromInt(1), vb::Currency());
        FocusGrid();
        break;
    case vbKeyOemMinus:
        KeyCode = 0;
        UpdateQty(vb::Currency::FromInt(-1), vb::Currency());
        FocusGrid();
        break;
    default:
        break;
    }
}

void ScanListWindow::grdData_KeyPress(int &KeyAscii)
{
    // Other characters pass through to the grid's type-to-search. Enter is used up before
    // GetNewQty, which doesn't return until its modal dialog has closed.
    if (KeyAscii != vbKeyReturn) return;
    KeyAscii = 0;
    GetNewQty();
}

} // namespace tb

#include "moc_ScanListWindow.cpp"
