/*
 * Lays out and fills the purchase order line grids and the order header, checks the quantities and
 * costs typed into them and works out the line costs. SetupPOGrid builds the columns from the
 * table its POGridKind picks; LoadPOLines then adds rows with drawing off, and ShowLoadedPOLines
 * must follow to size the grid and turn drawing on again. Typed text passes through TypedQuantity
 * or TypedCost, which throw EntryRefused, and EntryFits turns that or an overflowing cost into a
 * message and a false result. Apart from fixed tables and texts, nothing is kept here between
 * calls.
 */
#include "purchasing/ModPOGrid.h"

#include "core/ErrorTrap.h"
#include "core/ModDB.h"
#include "core/zModGeneral.h"
#include "core/zModLog.h"
#include "ledger/ModLookups.h"
#include "platform/dao/ProductIDOrder.h"
#include "platform/forms/Controls.h"
#include "platform/forms/DesignFonts.h"
#include "platform/forms/Form.h"
#include "platform/grid/FlexGrid.h"
#include "platform/vb/NumberText.h"
#include "platform/vb/NumberTextMessages.h"
#include "platform/vb/ErrorText.h"
#include "platform/vb/Interaction.h"
#include "winbase/WindowControls.h"
#include "platform/vb/Money.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbFormat.h"
#include "platform/vb/VbStrings.h"
#include "winbase/CallBacks.h"

#include <QCoreApplication>
#include <vector>

namespace tb {

namespace {

// One value sets a column's alignment, format and data type together in SetupPOGrid. Money2 serves
// for quantities as well as amounts, and Money4 for unit costs, which need four decimals.
enum class Shape { Text, Money2, Money4 };
struct Column {
    const char *caption;
    Shape shape;
    bool typedInto = false;   // an editable column: kept in view by every fit
};

// Right-aligned exactly where a column holds a number; the last column is the hidden detail ID.
const std::vector<Column> &ColumnsOf(POGridKind kind)
{
    using enum Shape;
    // The position in the table is the grid's column number, so moving an entry also moves what
    // code using column numbers reads. Product ID and Product Name must stay at 0 and 1, where
    // SetupPOGrid, SizePOGrid and DisplayProductDetail expect them.
    static const std::vector<Column> editor = {
        {"Product ID", Text},  {"Product Name", Text}, {"On Hand Qty", Money2}, {"Minimum Qty", Money2},
        {"Prior Ordered", Money2}, {"Order UOM", Text}, {"Unit Size", Money2}, {"Qty To Order", Money2, true},
        {"Unit Cost", Money4}, {"Ext. Cost", Money2}, {"Detail ID", Text}};
    static const std::vector<Column> receiving = {
        {"Product ID", Text},    {"Product Name", Text},  {"Order UOM", Text},        {"Unit Size", Money2},
        {"Unit Cost", Money4, true}, {"Qty Ordered", Money2}, {"Order Cost", Money2}, {"Qty Received", Money2, true},
        {"Qty Backordered", Money2, true}, {"Receipt Cost", Money2}, {"Detail ID", Text}};
    // This is the receiving layout without Qty Backordered, so the columns after Qty Received
    // stand one place further left.
    static const std::vector<Column> display = {
        {"Product ID", Text},  {"Product Name", Text},  {"Order UOM", Text},    {"Unit Size", Money2},
        {"Unit Cost", Money4}, {"Qty Ordered", Money2}, {"Order Cost", Money2}, {"Qty Received", Money2},
        {"Receipt Cost", Money2}, {"Detail ID", Text}};
    switch (kind) {
    case POGridKind::Editor: return editor;
    case POGridKind::Receiving: return receiving;
    // Display leaves the switch for the return below, which also answers a value outside the enum.
    case POGridKind::Display: break;
    }
    return display;
}

} // namespace

// Sets the grid's look and its way of working, while SetupPOGrid sets its columns. A display grid
// cannot be edited, so typing searches in it; in the other two typing edits a cell and Tab moves
// between cells.
void DesignPOGrid(grid::FlexGrid *grid, POGridKind kind)
{
    grid->SetFont(forms::DesignFontFamily(), 9.75);
    grid->SetFixedRows(1);
    grid->SetFixedCols(0);
    grid->SetSelectionMode(grid::SelectionMode::ByRow);
    grid->SetSortOnHeaderClick(true);
    grid->SetAllowUserResizing(true);
    const bool display = kind == POGridKind::Display;
    grid->SetEditable(display ? grid::Editable::None : grid::Editable::KeyboardMouse);
    grid->SetTabBetweenCells(!display);
    grid->SetAutoSearch(display);
}

// Empties the grid down to its heading row and sets up the columns of the given kind. An error is
// logged with errorPrefix, and sizing and drawing still follow, so the grid is not left frozen.
void SetupPOGrid(grid::FlexGrid *grid, POGridKind kind, const QString &errorPrefix)
{
    const std::vector<Column> &columns = ColumnsOf(kind);
    Attempt(
        [&] {
            grid->SetRedraw(false);
            // Keeping one row drops the old lines before the columns change under them.
            grid->SetRows(1);
            grid->SetCols(static_cast<int>(columns.size()));
            for (int c = 0; c < grid->Cols(); ++c) {
                const Column &col = columns[static_cast<size_t>(c)];
                grid->SetTextMatrix(0, c, QString::fromLatin1(col.caption));
                grid->SetColAlignment(c, col.shape == Shape::Text ? grid::flexAlignLeftTop : grid::flexAlignRightTop);
                grid->SetColFormat(c, col.shape == Shape::Money4   ? kMoney4
                                      : col.shape == Shape::Money2 ? kMoney2
                                                                   : QString());
                // The number columns are number cells: the keypad's decimal key types a point there.
                grid->SetColDataType(c, col.shape == Shape::Money4   ? grid::flexDTCurrency
                                        : col.shape == Shape::Money2 ? grid::flexDTDouble
                                                                     : grid::flexDTEmpty);
                // Product IDs have their own sort kind; the other columns use the general one when
                // a heading is clicked.
                grid->SetColSort(c, c == 0 ? grid::SortKind::ProductID : grid::SortKind::Generic);
                grid->SetColKeptInView(c, col.typedInto);
            }
            // The detail ID is hidden from the user but stays in its cell, where code can still
            // read which stored line a row stands for.
            grid->SetColHidden(grid->Cols() - 1, true);
        },
        [&](const QString &description) { LogError(errorPrefix + description); });
    SizePOGrid(grid);
    grid->SetRedraw(true);
    IgnoreErrors([] { QCoreApplication::processEvents(); });
}

// Fits widths first and heights second, since a wrapped text's height depends on its column's
// width. The steps are trapped apart, so one that fails does not stop the rest.
void SizePOGrid(grid::FlexGrid *grid)
{
    IgnoreErrors([&] {
        grid->SetAutoSizeMode(grid::AutoSizeMode::ColWidth);
        grid->AutoSize(0, grid->Cols() - 1);
    });
    IgnoreErrors([&] {
        // Column 1 is the product name in all three layouts. A fitted width of 5000 is cut to 3500
        // before the spare width is shared out.
        if (grid->ColWidth(1) > 3500) grid->SetColWidth(1, 3500);
        grid->ShareSpareWidth();
    });
    IgnoreErrors([&] {
        grid->SetAutoSizeMode(grid::AutoSizeMode::RowHeight);
        grid->AutoSize(0, grid->Cols() - 1);
        grid->SetAutoSizeMode(grid::AutoSizeMode::ColWidth);
    });
    // This comes after the height fit, which covers the heading row too and would replace the
    // fixed height.
    IgnoreErrors([&] { grid->SetRowHeight(0, 285); });
}

double NumberOf(const QString &text) { return vb::Val(text); }

double CellNumber(const grid::FlexGrid *grid, int row, int col) { return vb::Val(grid->TextMatrix(row, col)); }

// Reads at four decimals, as many as a Currency holds, so a unit cost such as 0.1255 is not cut to
// cents before it is multiplied.
vb::Currency CellMoney(const grid::FlexGrid *grid, int row, int col)
{
    return vb::MoneyOfText(grid->TextMatrix(row, col), 4);
}

// The cost of one order unit: a box of 12 at 2.50 each costs 30.00.
vb::Currency OrderUnitCost(double unitSize, vb::Currency unitCost)
{
    return vb::LineAmount(unitSize, unitCost);
}

// The typed form at every digit the column keeps, so that a cell filled with it saves back the
// stored number (a Single's seven printed digits would turn 1234567.25 into 1234567).
QString NumberText(const vb::Variant &value) { return vb::TypedNumberText(NullToZero(value)); }

// A null, zero or negative size counts as 1, so a product without a pack size is ordered singly
// and its line cost does not become 0.
float UnitSize(const vb::Variant &reorderQty)
{
    const float size = static_cast<float>(NumberOf(NumberText(reorderQty)));
    return size > 0 ? size : 1.0f;
}

// Null prices become 0 in NumberText before they are read as money, so a product without a cost
// gives a price of 0.
vb::Variant OrderUnitPrice(const vb::Variant &unitPrice, float size)
{
    return OrderUnitCost(size, vb::MoneyOfText(NumberText(unitPrice), 4));
}

// The order unit's cost is worked out first and is already a Currency when the quantity multiplies
// it: 3 boxes of 12 at 2.50 give 30.00, then 90.00. Another order of multiplying could round
// differently. An amount too large raises the overflow that EntryFits catches.
vb::Currency POLineCost(double qty, double unitSize, vb::Currency unitCost)
{
    return vb::LineAmount(qty, OrderUnitCost(unitSize, unitCost));
}

QString MoneyCellText(vb::Currency amount) { return vb::CurrencyToString(amount); }

namespace {
// The plain form of a typed entry, "" for blank; refused when it is no typed number or below 0.
QString TypedEntry(const QString &text, const QString &field)
{
    // Blank is let through before the number test, so clearing a cell is not refused as text that
    // is no number.
    if (text.trimmed().isEmpty()) return QString();
    const std::optional<QString> plain = vb::TypedPlainNumber(text);
    if (!plain) throw EntryRefused{vb::NotANumberMessage(field, text)};
    if (vb::Val(*plain) < 0) throw EntryRefused{vb::BelowZeroMessage(field)};
    return *plain;
}

// The largest Currency, as the messages tell it.
const QString kCurrencyLimit = QStringLiteral("922 337 203 685 477.5807");
} // namespace

// Throws EntryRefused for a quantity beyond the limit. typed is used for the message only, so the
// user reads the entry as it was written.
void CheckQuantityFits(double quantity, const QString &field, const QString &typed)
{
    if (!vb::QuantityFits(quantity)) throw EntryRefused{vb::TooLargeMessage(field, typed, kCasesLimit)};
}

// Turns typed text into a quantity, with 0 for blank. The limit is tested on the double before the
// value is narrowed to a float, so the test sees the number as typed.
float TypedQuantity(const QString &text, const QString &field)
{
    const QString plain = TypedEntry(text, field);
    if (plain.isEmpty()) return 0.0f;
    CheckQuantityFits(vb::Val(plain), field, text);
    return vb::QuantityOfText(plain);
}

// Reads a typed cost at four decimals. Overflow becomes a refusal that names the limit, while
// other errors go on to the caller unchanged.
vb::Currency TypedCost(const QString &text, const QString &field)
{
    const QString plain = TypedEntry(text, field);
    try {
        return vb::MoneyOfText(plain, 4);
    } catch (const vb::Error &e) {
        if (e.Number != vb::errOverflow) throw;
    }
    // Reached only after an overflow: the try block returns on success and rethrows the rest.
    throw EntryRefused{vb::TooLargeMessage(field, text, kCurrencyLimit)};
}

// Runs the checks in work and returns true when none of them throws. A refusal or an overflow is
// shown to the user and gives false; any other error passes through, so a real fault is not
// reported as a bad entry.
bool EntryFits(const std::function<void()> &work, const QString &field, const QString &typed)
{
    QString message;
    try {
        work();
        return true;
    } catch (const EntryRefused &refused) {
        message = refused.message;
    } catch (const vb::Error &e) {
        if (e.Number != vb::errOverflow) throw;
        // The entry fits its column, but the line's cost with it would not.
        message = vb::TooLargeMessage(field, typed, QStringLiteral("a line cost of 922 337 203 685 477.58"));
    }
    vb::MsgBox(message, vb::vbOKOnly | vb::vbExclamation, QStringLiteral("Invalid Information"));
    return false;
}

// Tests a quantity that is passed in as a value instead of being read from the cell editor. The
// grid is not changed; the field name for the message comes from the column's heading.
bool LineQuantityFits(grid::FlexGrid *grid, int row, int qtyCol, int unitSizeCol, int unitCostCol,
                      vb::Currency quantity)
{
    const QString field = grid->TextMatrix(0, qtyCol).trimmed();
    const QString shown = vb::CurrencyToString(quantity);
    return EntryFits(
        [&] {
            CheckQuantityFits(quantity.ToDouble(), field, shown);
            // The result is dropped: the cost is worked out just to raise an overflow if the line
            // would be too large.
            POLineCost(quantity.ToDouble(), CellNumber(grid, row, unitSizeCol), CellMoney(grid, row, unitCostCol));
        },
        field, shown);
}

// Checks the quantity in the cell editor and writes it back in plain form. On a refusal it sets
// cancel and leaves the typed text alone; on success cancel is not touched, so the caller must
// pass it in as false.
void ValidateOrderQtyEdit(grid::FlexGrid *grid, int row, int unitSizeCol, int unitCostCol, bool &cancel)
{
    float qty = 0;
    const QString typed = grid->EditText();
    const QString field = grid->TextMatrix(0, grid->Col()).trimmed();
    if (!EntryFits(
            [&] {
                qty = TypedQuantity(typed, field);
                // A quantity that fits by itself can still make the line's cost overflow, so the
                // cost is tried here with the row's size and unit cost.
                POLineCost(qty, CellNumber(grid, row, unitSizeCol), CellMoney(grid, row, unitCostCol));
            },
            field, typed)) {
        cancel = true;
        return;
    }
    // Blank and zero both end as "0", so the cell does not stay empty. A negative quantity has
    // been refused before this point.
    grid->SetEditText(qty > 0 ? vb::SingleToString(qty) : QStringLiteral("0"));
}

// Shows the current line's product in the product editor, replacing an editor that is already open
// if the user and that window agree.
void DisplayProductDetail(forms::Form *window, grid::FlexGrid *grid)
{
    const int row = grid->Row();
    const QString id = row >= 1 && row < grid->Rows() ? grid->TextMatrix(row, 0).trimmed() : QString();
    if (id.isEmpty()) {
        vb::MsgBox(QStringLiteral("Please first select the product you want to view details on."), vb::vbInformation,
                   kSelectRow);
        return;
    }
    const QString name = QStringLiteral("frmProductEdit");
    if (forms::Form *open = forms::Forms::Find(name)) {
        auto *modes = dynamic_cast<ModeWindow *>(open);
        // A window that does not offer modes counts as mode 0 and is closed without a question;
        // modes 1 and 2 are the ones that may hold unsaved changes.
        const int mode = modes ? modes->WindowMode() : 0;
        if ((mode == 1 || mode == 2) &&
            vb::MsgBox(QStringLiteral("The product window may hold changes that are not saved.  "
                                      "Close it and show this product instead?"),
                       vb::vbYesNo | vb::vbQuestion, QStringLiteral("Product Detail")) != vb::vbYes)
            return;
        // The window can refuse to close, and then it stays as it is and the new product is not
        // shown.
        if (!open->Unload()) return;
    }
    forms::Form *editorWindow = forms::Forms::ByName(name);
    auto *editor = dynamic_cast<RecordEditor *>(editorWindow);
    if (!editor) {
        LogError(QStringLiteral("DisplayProductDetail: the product editor is not available in this version"));
        return;
    }
    // The caller's name is passed in lower case, the form the product list also uses when it opens
    // this editor.
    editor->CallingWindow = window->Name().toLower();
    editor->ShowItem(id, QString(), QString());
    // Mode 3 is set after ShowItem has been given the product, and before the window is shown.
    if (auto *modes = dynamic_cast<ModeWindow *>(editorWindow)) modes->SetWindowMode(3);
    editorWindow->SetWindowState(forms::vbNormal);
    editorWindow->Show();
    editorWindow->SetFocus();
}

// Places the header's captions and value labels on three lines from top and returns the value
// labels, which LoadPOHeader fills. The captions are not returned, as their text stays the same.
POHeaderLabels AddPOHeader(forms::Form *f, int top, const QString &poCaption, const QString &vendorCaption,
                           int captionWidth)
{
    POHeaderLabels l{};
    // Values start where the 120 margin and the caption end: a caption width of 1200 puts them at
    // 1320. The other offsets follow from the widths, so 2760 is the PO ID's 2640 plus a gap of
    // 120, and 3720 adds the 960 of "Technician:". Changing a width means changing the offsets to
    // its right.
    const int valueLeft = 120 + captionWidth, line2 = top + kPOHeaderLine, line3 = line2 + kPOHeaderLine;
    CaptionLabel(f, QStringLiteral("lblPOIDCaption"), poCaption, 120, top, captionWidth);
    l.POID = ValueLabel(f, QStringLiteral("lblPOID"), valueLeft, top, 2640);
    CaptionLabel(f, QStringLiteral("lblTechCaption"), QStringLiteral("Technician:"), valueLeft + 2760, top, 960);
    l.TechID = ValueLabel(f, QStringLiteral("lblTechID"), valueLeft + 3720, top, 6180);
    CaptionLabel(f, QStringLiteral("lblVendorCaption"), vendorCaption, 120, line2, captionWidth);
    l.VendorID = ValueLabel(f, QStringLiteral("lblVendorID"), valueLeft, line2, 4320);
    CaptionLabel(f, QStringLiteral("lblDateCaption"), QStringLiteral("Date:"), valueLeft + 4440, line2, 540);
    l.Date = ValueLabel(f, QStringLiteral("lblDate"), valueLeft + 4980, line2, 1260);
    l.VendorName = ValueLabel(f, QStringLiteral("lblVendorName"), valueLeft, line3, 8580);
    return l;
}

// Fills the labels from the stored order. When the order does not exist it logs and tells the
// user, returns false and leaves the labels unchanged, so the caller must not go on to load lines.
bool LoadPOHeader(const QString &POID, const POHeaderLabels &labels)
{
    dao::Recordset header = dbMain.OpenRecordset(
        QStringLiteral("SELECT POID, VendorID, PODate, TechID FROM Ze18POHeader WHERE POID = ?"), {POID});
    if (header.EOF()) {
        const QString text = QStringLiteral("The PO ID ") + POID + QStringLiteral(" does not exist - can't edit it.");
        LogError(text);
        vb::MsgBox(text, vb::vbOKOnly | vb::vbExclamation, QStringLiteral("Missing POID"));
        return false;
    }
    labels.POID->SetCaption(vb::NzText(header.Value(QStringLiteral("POID"))));
    QString vendor = vb::NzText(header.Value(QStringLiteral("VendorID")));
    // The label takes the vendor ID before the look-up is handed the variable.
    labels.VendorID->SetCaption(vendor);
    labels.VendorName->SetCaption(GetVendorName(vendor));
    labels.Date->SetCaption(vb::Format(header.Value(QStringLiteral("PODate")), QStringLiteral("Short Date")).trimmed());
    // The look-up may rewrite the ID it is handed; the label shows it as stored.
    QString tech = vb::NzText(header.Value(QStringLiteral("TechID"))).trimmed();
    // The copy is needed because the ID and the call stand in one expression below, and a rewrite
    // by the call could otherwise reach the text shown.
    const QString techShown = tech;
    labels.TechID->SetCaption(techShown + QStringLiteral(" - ") + GetTechName(tech));
    return true;
}

// Replaces the grid's rows with the order's lines and calls lineAdded after each one with its row
// number and cells, so that the caller can complete the row. Drawing is still off on return;
// ShowLoadedPOLines turns it on.
void LoadPOLines(grid::FlexGrid *grid, const QString &POID, const POLineColumns &columns, DeletedProductCost deleted,
                 const std::function<void(int row, const QStringList &cells)> &lineAdded)
{
    dao::Recordset lines = dbMain.OpenRecordset(
        QStringLiteral("SELECT PODetailID, ProductID, ProductReorderUnit, ProductReorderQty, QtyOrdered, "
                       "QtyReceived, QtyBackOrder, ProductUnitCost FROM Ze18PODetail WHERE POID = ?") +
            dao::ProductIDOrderBy(QStringLiteral("ProductID")),
        {POID});
    grid->SetRedraw(false);
    grid->SetRows(1);
    for (; !lines.EOF(); lines.MoveNext()) {
        // The list has one entry for each column, and those not set below stay blank. The cost
        // columns that depend on quantities are among these.
        QStringList cells(columns.count);
        cells[columns.productID] = vb::NzText(lines.Value(QStringLiteral("ProductID")));
        cells[columns.detailID] = NumberText(lines.Value(QStringLiteral("PODetailID")));
        cells[columns.orderUOM] = vb::NzText(lines.Value(QStringLiteral("ProductReorderUnit")));
        const float size = static_cast<float>(NumberOf(NumberText(lines.Value(QStringLiteral("ProductReorderQty")))));
        // The same rule as in UnitSize: a size of 0 or less is shown as 1, so the costs worked out
        // from the cell are not zero.
        cells[columns.unitSize] = size > 0 ? vb::SingleToString(size) : QStringLiteral("1");
        cells[columns.qtyOrdered] = NumberText(lines.Value(QStringLiteral("QtyOrdered")));
        cells[columns.qtyReceived] = NumberText(lines.Value(QStringLiteral("QtyReceived")));
        // A negative index tells that the layout has no such column, as in the display grid.
        if (columns.qtyBackordered >= 0)
            cells[columns.qtyBackordered] = NumberText(lines.Value(QStringLiteral("QtyBackOrder")));
        // The name and unit cost come from the product as it is now, not from the order line, so a
        // changed cost shows on an order placed earlier.
        dao::Recordset product =
            dbMain.OpenRecordset(QStringLiteral("SELECT ProductName, Cost FROM Ze18Product WHERE ProductID = ?"),
                                 {cells[columns.productID]});
        if (!product.EOF()) {
            cells[columns.productName] = vb::NzText(product.Value(QStringLiteral("ProductName")));
            cells[columns.unitCost] = NumberText(product.Value(QStringLiteral("Cost")));
        } else if (deleted == DeletedProductCost::AsOrdered) {
            // For a deleted product the caller chooses between the cost stored on the line and a
            // blank cell. The name stays blank in both cases.
            cells[columns.unitCost] = NumberText(lines.Value(QStringLiteral("ProductUnitCost")));
        }
        product.Close();
        // AddItem takes one text with tabs between the cells, so the order of the list decides
        // which column a value lands in.
        grid->AddItem(cells.join(QLatin1Char('\t')));
        lineAdded(grid->Rows() - 1, cells);
    }
}

// Finishes what LoadPOLines began: the columns are sized while drawing is off, then the grid is
// drawn once. An order without lines leaves just the heading row, and nothing is selected.
void ShowLoadedPOLines(grid::FlexGrid *grid)
{
    SizePOGrid(grid);
    grid->SetRedraw(true);
    if (grid->Rows() > 1)
        IgnoreErrors([&] {
            grid->Select(1, 0);
            grid->ShowCell(1, 0);
        });
}

} // namespace tb
