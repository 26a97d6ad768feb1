// The confirmation dialog of automatic ordering: the proposals built from the suggestion grid,
// the PO ID checks of "&Order Now", and ordering and printing in print mode.
#include "purchasing/frmPOAutoOrder2.h"

#include "core/ErrorTrap.h"
#include "core/ModDB.h"
#include "core/ModMain.h"
#include "core/zModGeneral.h"
#include "core/zModLog.h"
#include "core/zModStatus.h"
#include "ledger/ModCloseOpen.h"
#include "ledger/ModLookups.h"
#include "platform/forms/Controls.h"
#include "platform/forms/DesignFonts.h"
#include "platform/grid/FlexGrid.h"
#include "platform/vb/ErrorText.h"
#include "platform/vb/Interaction.h"
#include "platform/vb/Money.h"
#include "platform/vb/VbStrings.h"
#include "purchasing/ModPOGrid.h"
#include "purchasing/UnfinishedOrders.h"
#include "winbase/GridFind.h"
#include "purchasing/frmPOAutoOrder.h"
#include "winbase/DocumentPrinting.h"
#include "winbase/WindowControls.h"

#include <QCoreApplication>

namespace tb {

using namespace forms;

namespace {
const QString kDuplicate = QStringLiteral("Duplicate PO ID");
// RefreshGrid indexes these by column number, so they must stay in the order of the column enum,
// with one caption for every column it sets up.
const char *const kOrderColumnCaptions[] = {"Order ?",    "PO ID",          "Vendor ID", "Vendor Name",
                                            "Line Items", "Total Quantity", "PO Cost"};
} // namespace

// The dialog is never closed by its own buttons: each path sets OKPressed and hides the window, so
// the caller can still read the answer and the rows. KeyPreview hands key presses to Form_KeyDown
// before the focused control, which lets the grid search work wherever the focus is.
frmPOAutoOrder2::frmPOAutoOrder2() : Form(QStringLiteral("frmPOAutoOrder2")) { KeyPreview = true; }

void frmPOAutoOrder2::CreateControls()
{
    SetCaption(QStringLiteral("PO Auto Order"));
    SetClientSize(11400, 6600);
    AddHeaderBar(this, QStringLiteral("PO Auto Order"), 5000);

    lblInfo = Add<Label>(QStringLiteral("lblInfo"));
    lblInfo->SetWordWrap(true);
    lblInfo->Move(120, 780, 11160, 720);

    grdData = Add<grid::FlexGrid>(QStringLiteral("grdData"));
    grdData->Move(120, 1560, 11160, 4260);
    grdData->SetFont(forms::DesignFontFamily(), 9.75);
    grdData->SetFixedRows(1);
    grdData->SetFixedCols(0);
    grdData->SetAllowUserResizing(true);
    grdData->SetTabBetweenCells(true);
    grdData->SetEditable(grid::Editable::KeyboardMouse);
    // The check box stays editable in both modes, since it chooses the orders to create as well as
    // those to print. The PO ID can be edited only while SetGridColor has blnEditable set; every
    // other column is calculated and refuses the edit.
    grdData->BeforeEdit = [this](int, int Col, bool &Cancel) {
        Cancel = !(Col == colOrder || (Col == colPOID && blnEditable));
    };
    // Cuts the text while it is being typed, so an ID longer than kPOIDLength never reaches the
    // cell, whether typed or pasted.
    grdData->ChangeEdit = [this] {
        if (grdData->Col() != colPOID) return;
        const QString text = grdData->EditText();
        if (text.size() > kPOIDLength) grdData->SetEditText(text.left(kPOIDLength));
    };
    // Passes the finished text through SQLSafe before the cell takes it, so the later checks and
    // the ordering step see the converted ID and not the raw typing.
    grdData->ValidateEdit = [this](int, int Col, bool &) {
        if (Col == colPOID) grdData->SetEditText(SQLSafe(grdData->EditText()));
    };

    cmdClose = AddButton(this, QStringLiteral("cmdClose"), QStringLiteral("E&xit"),
                         QStringLiteral("Close this window and cancel all changes"), 120, 5940, 1800, 495);
    cmdClose->Click = [this] { cmdClose_Click(); };
    cmdPrint = AddButton(this, QStringLiteral("cmdPrint"), QStringLiteral("&Print All POs Now"),
                         QStringLiteral("Print checked POs"), 4800, 5940, 1800, 495);
    cmdPrint->Click = [this] { cmdPrint_Click(); };
    // The dialog starts in create mode. CreateMode reads the visibility of cmdSave, so a switch to
    // print mode has to hide that button as well as show this one.
    cmdPrint->SetVisible(false);
    cmdSave = AddButton(this, QStringLiteral("cmdSave"), QStringLiteral("&Order Now"),
                        QStringLiteral("Create and Open the checked POs"), 9480, 5940, 1800, 495);
    cmdSave->Click = [this] { cmdSave_Click(); };
    QWidget::setTabOrder(grdData, cmdClose);
    QWidget::setTabOrder(cmdClose, cmdPrint);
    QWidget::setTabOrder(cmdPrint, cmdSave);
}

void frmPOAutoOrder2::Form_Load()
{
    OKPressed = false;
    strFindText.clear();
    SetFormHeader(this);
    RefreshGrid(QString());
}

// The mode has no field of its own: a visible "Order Now" button means create mode. Changing that
// button's visibility therefore also changes the instructions, the editing of PO IDs and the
// question asked on exit.
bool frmPOAutoOrder2::CreateMode() const { return cmdSave->Visible(); }

// Applies the mode here and not in Form_Load, so a mode changed after loading takes effect when
// the window is next activated. Each step ignores its own errors, so a failure to set the focus
// does not keep the text or the colours from being set.
void frmPOAutoOrder2::Form_Activate()
{
    IgnoreErrors([&] {
        if (grdData->Rows() > 1) {
            grdData->Select(1, colPOID);
            grdData->ShowCell(1, colPOID);
            grdData->SetFocus();
        }
    });
    if (CreateMode()) {
        IgnoreErrors([&] {
            lblInfo->SetCaption(QStringLiteral(
                "Based on the product list the following purchase orders will be created.  You may uncheck purchase "
                "orders you don't want to create at this time.  You must specify a unique PO ID for each purchase "
                "order to be created.  This ID may not duplicate any prior purchase order."));
        });
        IgnoreErrors([&] { SetGridColor(true); });
    } else {
        IgnoreErrors([&] {
            lblInfo->SetCaption(QStringLiteral(
                "You may print the following new purchase orders.  The purchase order will be opened and printed to "
                "the Windows default print.  If you want to edit a purchase order before printing, uncheck the PO you "
                "want to edit - or don't print at this time."));
        });
        IgnoreErrors([&] { SetGridColor(false); });
    }
}

void frmPOAutoOrder2::Form_KeyDown(int &KeyCode, int Shift) { GridFindKey(grdData, strFindText, KeyCode, Shift); }

// The close box is the Exit button: the caller then reads OKPressed of a dialog still loaded.
void frmPOAutoOrder2::Form_QueryUnload(int &Cancel, int UnloadMode)
{
    // Only the close box is diverted; an unload requested in another way goes through. Cancel is
    // set before the question is asked, so answering No simply leaves the window open.
    if (UnloadMode != vbFormControlMenu) return;
    Cancel = 1;
    cmdClose_Click();
}

// Sets the editing permission together with the colour that shows it, so the two cannot disagree.
// It colours only the rows present at the time, so it has to run after RefreshGrid has filled the
// grid.
void frmPOAutoOrder2::SetGridColor(bool Editable)
{
    blnEditable = Editable;
    for (int r = 1; r < grdData->Rows(); ++r)
        grdData->SetCell(grid::flexcpBackColor, r, colPOID, Editable ? int32_t(kEditableCell) : kWindowColour);
}

bool frmPOAutoOrder2::Checked(int Row) const
{
    return vb::CLng(grdData->Cell(grid::flexcpChecked, Row, colOrder)) == grid::flexChecked;
}

void frmPOAutoOrder2::SetChecked(int Row, bool checked)
{
    grdData->SetCell(grid::flexcpChecked, Row, colOrder, int32_t(checked ? grid::flexChecked : grid::flexUnchecked));
}

// Groups the suggestion grid's lines into one row per vendor. Reading the lines is a single
// guarded step: a failure is logged, and the sizing, the selection and the return of redrawing
// below still run. PO IDs are not filled in here; the user enters them.
void frmPOAutoOrder2::RefreshGrid(const QString &HighlightID)
{
    IgnoreErrors([] { ShowStatus(QStringLiteral("Preparing Purchase Orders")); });
    Attempt(
        [&] {
            // Keeps only the heading row, so a second call builds the list anew and does not add
            // to the old totals.
            grdData->SetRows(1);
            grdData->SetRedraw(false);
            grdData->SetCols(kCols);
            for (int c = 0; c < kCols; ++c) {
                grdData->SetTextMatrix(0, c, QString::fromLatin1(kOrderColumnCaptions[c]));
                grdData->SetColAlignment(c, grid::flexAlignLeftTop);
                grdData->SetColFormat(c, QString());
            }
            grdData->SetColDataType(colOrder, grid::flexDTBoolean);
            grdData->SetColAlignment(colOrder, grid::flexAlignCenterCenter);
            for (int c : {colLines, colQty, colCost}) grdData->SetColAlignment(c, grid::flexAlignRightTop);
            grdData->SetColFormat(colLines, QStringLiteral("###,###,###,##0"));
            grdData->SetColFormat(colQty, QStringLiteral("###,###,###,##0.00"));
            grdData->SetColFormat(colCost, QStringLiteral("###,###,###,##0.00"));

            // The proposals come from the live grid of the suggestion window, including the user's
            // unsaved changes of quantity and vendor. Without that window the list stays empty
            // under its headings; the return leaves only this lambda, so redrawing is still
            // switched on again.
            auto *suggestion = dynamic_cast<frmPOAutoOrder *>(Forms::Find(QStringLiteral("frmPOAutoOrder")));
            if (!suggestion) return;
            grid::FlexGrid *from = suggestion->grdData;
            for (int r = 1; r < from->Rows(); ++r) {
                const float qty = static_cast<float>(CellNumber(from, r, frmPOAutoOrder::colQty));
                // Written as a negation so that a quantity that is not a number is skipped too,
                // along with zero and negative ones.
                if (!(qty > 0)) continue;
                const QString vendor = from->TextMatrix(r, frmPOAutoOrder::colVendorID);
                // The line's cost as its saved line and the printed order will have it.
                const vb::Currency cost = POLineCost(qty, CellNumber(from, r, frmPOAutoOrder::colUnitSize),
                                                     CellMoney(from, r, frmPOAutoOrder::colUnitCost));
                // Looks for the vendor's row ignoring case, so "abc" and "ABC" share one purchase
                // order. Lines with a blank vendor ID match each other in the same way and gather
                // in a row of their own.
                int row = -1;
                for (int d = 1; d < grdData->Rows() && row < 0; ++d)
                    if (grdData->TextMatrix(d, colVendorID).compare(vendor, Qt::CaseInsensitive) == 0) row = d;
                if (row < 0) {
                    QString stored = vendor;
                    const QString name = GetVendorName(stored);
                    grdData->AddItem(QString());
                    row = grdData->Rows() - 1;
                    grdData->SetTextMatrix(row, colVendorName, name);
                    // A vendor ID no vendor row has stays as the grid holds it, so its products
                    // still become the lines of its purchase order.
                    grdData->SetTextMatrix(row, colVendorID, stored.isEmpty() ? vendor : stored);
                    SetChecked(row, true);
                }
                // The totals are kept in the cells themselves and grow with each line. For one
                // vendor, lines of quantity 2 at a line cost of 10.00 and quantity 3 at 4.50 end
                // as 2 lines, quantity 5 and PO cost 14.50.
                grdData->SetTextMatrix(row, colLines, QString::number(static_cast<int>(CellNumber(grdData, row, colLines)) + 1));
                grdData->SetTextMatrix(row, colQty,
                                       vb::SingleToString(static_cast<float>(CellNumber(grdData, row, colQty) + qty)));
                // The PO cost adds the lines' costs in Currency, as the saved lines add up.
                const vb::Currency sum = vb::MoneyOfText(grdData->TextMatrix(row, colCost), 4) + cost;
                grdData->SetTextMatrix(row, colCost, vb::CurrencyToString(sum));
            }
        },
        [&](const QString &description) { LogError(QStringLiteral("Error in Auto Order RefreshGrid - ") + description); });
    // Sorting needs at least two proposals below the heading. It comes after the grouping, because
    // the loop above relies on row numbers, and before the selection, which has to find rows in
    // their final place.
    IgnoreErrors([&] {
        if (grdData->Rows() > 2) grdData->Sort(colVendorID, grid::SortOrder::Ascending);
    });
    IgnoreErrors([&] {
        grdData->SetAutoSizeMode(grid::AutoSizeMode::ColWidth);
        grdData->AutoSize(0, kCols - 1);
    });
    // The PO ID cells are still empty, so automatic sizing would fit little more than the caption;
    // a fixed width leaves room for typing. It must follow AutoSize, which would otherwise
    // overwrite it.
    IgnoreErrors([&] { grdData->SetColWidth(colPOID, 2300); });
    IgnoreErrors([&] { grdData->ShareSpareWidth(); });
    IgnoreErrors([&] { grdData->SetRowHeight(0, 285); });
    // Outside the guarded fill on purpose: if it were skipped after a failure, the grid would stay
    // frozen.
    IgnoreErrors([&] { grdData->SetRedraw(true); });
    IgnoreErrors([&] {
        if (grdData->Rows() > 1) {
            grdData->Select(1, colOrder);
            grdData->ShowCell(1, colOrder);
        }
        // HighlightID is a vendor ID, not a PO ID. When it is empty or not found, the first
        // proposal stays selected.
        if (!HighlightID.isEmpty()) {
            const int found = grdData->FindRow(HighlightID, 1, colVendorID, true);
            if (found > 0) grdData->SetRow(found);
        }
        if (grdData->Row() >= 1) {
            grdData->Select(grdData->Row(), colOrder);
            if (!grdData->RowIsVisible(grdData->Row())) grdData->ShowCell(grdData->Row(), colOrder);
        }
    });
    IgnoreErrors([] { HideStatus(); });
    IgnoreErrors([] { QCoreApplication::processEvents(); });
}

// Goes from the bottom up because removing a row moves those below it up by one. If row 3 of 4
// goes, the old row 4 becomes row 3, but it has already been checked.
void frmPOAutoOrder2::RemoveUnChecked()
{
    for (int r = grdData->Rows() - 1; r >= 1; --r)
        if (!Checked(r)) grdData->RemoveItem(r);
}

// Shows the message first and then opens the PO ID cell of the offending row for editing. The
// caller must return at once, since the dialog stays open for the correction.
void frmPOAutoOrder2::Refuse(int Row, const QString &text, const QString &title, int style)
{
    vb::MsgBox(text, style, title);
    IgnoreErrors([&] {
        grdData->Select(Row, colPOID);
        grdData->SetFocus();
        grdData->EditCell();
    });
}

// Checks in three passes, cheapest first: missing IDs, duplicates within the list, then duplicates
// in the database. The first problem stops everything, and OKPressed is set only when all checked
// rows have passed.
void frmPOAutoOrder2::cmdSave_Click()
{
    const int rows = grdData->Rows();
    bool any = false;
    for (int r = 1; r < rows; ++r) {
        if (!Checked(r)) continue;
        any = true;
        // Trimmed in the cell itself, so that an ID of blanks counts as missing and the passes
        // below, like the caller, read the same text.
        grdData->SetTextMatrix(r, colPOID, grdData->TextMatrix(r, colPOID).trimmed());
        if (grdData->TextMatrix(r, colPOID).isEmpty()) {
            Refuse(r, QStringLiteral("Please specify the missing PO ID."), QStringLiteral("Missing PO ID"),
                   vb::vbExclamation);
            return;
        }
    }
    if (!any) {
        vb::MsgBox(QStringLiteral("There are no POs to be created.  Please check the POs you want to create."),
                   vb::vbInformation, QStringLiteral("No POs to Create"));
        return;
    }
    for (int r = 1; r < rows; ++r) {
        if (!Checked(r)) continue;
        const QString id = grdData->TextMatrix(r, colPOID).toUpper();
        // Compares with every other row, including unchecked ones, and ignores case: "po-7" in a
        // checked row is refused while another row holds "PO-7". An empty unchecked row cannot
        // match, as the first pass has made sure that checked IDs are not empty.
        for (int s = 1; s < rows; ++s)
            if (s != r && grdData->TextMatrix(s, colPOID).toUpper() == id) {
                Refuse(r, QStringLiteral("Please specify a unique PO ID.  This one duplicates another PO ID in the list."),
                       kDuplicate, vb::vbExclamation);
                return;
            }
    }
    for (int r = 1; r < rows; ++r) {
        if (!Checked(r)) continue;
        const QString id = grdData->TextMatrix(r, colPOID).toUpper();
        // Any POID text returned means the ID is already in use. The ID goes in as a parameter,
        // not as part of the condition's text.
        if (!vb::NzText(GetDBField(QStringLiteral("Ze18POHeader"), QStringLiteral("POID = ?"), QStringLiteral("POID"), {id}))
                 .isEmpty()) {
            Refuse(r, QStringLiteral("Please specify a unique PO ID.  This one duplicates an existing PO ID created in the past."),
                   kDuplicate, vb::vbExclamation);
            return;
        }
    }
    // Nothing is created here. The dialog is only hidden, so the ordering step can still read the
    // checked rows and their PO IDs from it.
    OKPressed = true;
    Hide();
}

// Opens and prints the checked orders one after another in grid order. The inner block ends the
// hourglass before the window is hidden.
void frmPOAutoOrder2::cmdPrint_Click()
{
    {
        Hourglass busy;
        IgnoreErrors([&] { grdData->SetFocus(); });
        // Disabled for the whole pass, so a second press cannot start printing the same orders
        // again.
        IgnoreErrors([&] { cmdPrint->SetEnabled(false); });
        for (int r = 1; r < grdData->Rows(); ++r) {
            if (!Checked(r)) continue;
            const QString poid = grdData->TextMatrix(r, colPOID);
            // Journaled until its copies are made: a kill meanwhile is named at the next start.
            OrderPrintUnderWay underWay(poid);
            // Stays false when opening throws as well as when it reports failure; either way the
            // pass stops and later orders are left untouched. A failure in printing, by contrast,
            // only leaves CopiesMade uncalled, and the loop goes on to the next order.
            bool opened = false;
            IgnoreErrors([&] { opened = OpenPurchaseOrder(poid); });
            if (!opened) break;
            IgnoreErrors([&] {
                if (Documents().PrintPurchaseOrders(poid, 0, 0)) underWay.CopiesMade();
            });
        }
        IgnoreErrors([&] { cmdPrint->SetEnabled(true); });
    }
    // In print mode this says that the print pass was run, not that every checked order was
    // printed: it is also set after the loop has stopped early.
    OKPressed = true;
    Hide();
}

// Asks only in create mode, where the entered PO IDs and the choice of orders would be lost. In
// print mode the orders already exist, so leaving needs no question.
void frmPOAutoOrder2::cmdClose_Click()
{
    if (CreateMode() &&
        vb::MsgBox(QStringLiteral("By closing this window without creating the listed POs all changes in this window will "
                                  "be lost.\r\n\r\nAre you sure you want to cancel your changes?"),
                   vb::vbYesNo | vb::vbQuestion, QStringLiteral("Cancel Now?")) != vb::vbYes)
        return;
    OKPressed = false;
    Hide();
}

} // namespace tb

#include "moc_frmPOAutoOrder2.cpp"
