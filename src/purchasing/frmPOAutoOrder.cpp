// Automatic ordering: the window, the reorder suggestion, the filters, the in-grid edits and the
// change of a line's vendor.
#include "purchasing/frmPOAutoOrder.h"

#include "core/DocumentStatus.h"
#include "core/ErrorTrap.h"
#include "core/ModDB.h"
#include "core/ModMain.h"
#include "core/zModGeneral.h"
#include "core/zModLog.h"
#include "core/zModStatus.h"
#include "ledger/ModLookups.h"
#include "ledger/ModPackIdentifiers.h"
#include "platform/dao/ProductIDOrder.h"
#include "platform/forms/Controls.h"
#include "platform/grid/FlexGrid.h"
#include "platform/vb/ErrorText.h"
#include "platform/vb/Interaction.h"
#include "platform/vb/Money.h"
#include "platform/vb/VbStrings.h"
#include "purchasing/ModPOGrid.h"
#include "winbase/GridFind.h"
#include "purchasing/POListWindow.h"
#include "winbase/ModSelection.h"
#include "winbase/WindowControls.h"

#include <QCoreApplication>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

namespace tb {

using namespace forms;

namespace {

// RefreshGrid indexes this array for every column below kCols, so the order must follow the col
// constants, and an array shorter than kCols would be read past its end.
const char *const kProductColumnCaptions[] = {"Product ID",    "Product Name", "On Hand Qty", "Minimum Qty",
                                              "Prior Ordered", "Order UOM",    "Unit Size",   "Qty To Order",
                                              "Unit Cost",     "Ext. Cost",    "Vendor ID",   "Vendor Name"};

// A line without a vendor stands out: it cannot be ordered until it has one.
int32_t VendorColour(const QString &vendorID) { return vendorID.isEmpty() ? int32_t(kFieldHighlight) : kWindowColour; }

// "Ext. Cost" of a row from its unit size, quantity and unit cost: the purchasing line cost.
vb::Currency ExtCost(double size, double qty, double cost) { return POLineCost(qty, size, vb::Currency::FromDouble(cost)); }

// Works from cell texts, for a row the user has edited. The unit cost is read as exact money at 4
// decimals, and rounding happens per order unit first: size 12 at 1.2345 gives 14.814, so 14.81,
// and a quantity of 3 costs 44.43, where rounding only once at the end would give 44.44.
QString ExtCostText(const QString &size, const QString &qty, const QString &cost)
{
    return MoneyCellText(POLineCost(NumberOf(qty), NumberOf(size), vb::MoneyOfText(cost, 4)));
}

// A number's text as the grid shows it, and the number that text reads back as. On-hand counts,
// minimums, pack sizes and quantities repeat down 100 000 products: each distinct value is turned
// into text (and read back) once, not once per row.
class NumberTexts {
public:
    struct Entry {
        QString text;
        double value = 0;
    };
    // NumberText of a stored value.
    const Entry &Stored(const vb::Variant &v)
    {
        // The key is the value's raw bits, and the slot also records the type, so an integer and a
        // floating-point number with the same bits never share an entry. A null has key 0 and is
        // told from a stored zero by its type. A type not listed here is converted anew each time
        // into other_, which the next such value overwrites.
        uint64_t key = 0;
        const int type = static_cast<int>(v.Type());
        if (v.IsNull()) key = 0;
        else if (v.Holds<float>()) key = Bits(v.Get<float>());
        else if (v.Holds<double>()) key = Bits(v.Get<double>());
        else if (v.Holds<int32_t>()) key = uint64_t(int64_t(v.Get<int32_t>()));
        else if (v.Holds<int16_t>()) key = uint64_t(int64_t(v.Get<int16_t>()));
        else if (v.Holds<vb::Currency>()) key = uint64_t(v.Get<vb::Currency>().Raw());
        else return Make(other_, NumberText(v));
        Slot &slot = SlotOf(key, type);
        // A slot holds one value, and another value landing on it replaces the text. A returned
        // reference is therefore good only until the next call on the same table; RefreshGrid
        // keeps to this by asking each table once per row.
        if (slot.type != type || slot.key != key) {
            Make(slot.entry, NumberText(v));
            slot.type = type;
            slot.key = key;
        }
        return slot.entry;
    }
    // The text of an amount, as a money cell shows it.
    const Entry &Money(vb::Currency amount)
    {
        constexpr int type = -3;
        const uint64_t key = uint64_t(amount.Raw());
        Slot &slot = SlotOf(key, type);
        if (slot.type != type || slot.key != key) {
            Make(slot.entry, MoneyCellText(amount));
            slot.type = type;
            slot.key = key;
        }
        return slot.entry;
    }
    // The text of a Single, as CStr shows it.
    const Entry &Single(float f)
    {
        constexpr int type = -1;
        const uint64_t key = Bits(f);
        Slot &slot = SlotOf(key, type);
        if (slot.type != type || slot.key != key) {
            Make(slot.entry, vb::SingleToString(f));
            slot.type = type;
            slot.key = key;
        }
        return slot.entry;
    }

private:
    struct Slot {
        uint64_t key = 0;
        // Marks a slot never filled. Single uses the tag -1 and Money -3, so neither can take an
        // empty slot for a hit, even when its key is 0.
        int type = -2;
        Entry entry;
    };
    template <typename T> static uint64_t Bits(T x)
    {
        // The key starts at zero because a 4-byte float fills only part of it; leftover bytes
        // would make equal values miss each other. T must not be wider than 8 bytes. As bits are
        // compared, 0.0 and -0.0 get separate entries.
        uint64_t key = 0;
        std::memcpy(&key, &x, sizeof x);
        return key;
    }
    Slot &SlotOf(uint64_t key, int type)
    {
        // The shift binds before the XOR, so the type is mixed into the upper half of the key. The
        // top 9 bits of the product are the index, 0 to 511. High bits are used because the low
        // bits of a product depend only on the low bits of the key, which are zero for many
        // floating-point numbers.
        return slots_[((key ^ uint64_t(uint32_t(type)) << 40) * 0x9E3779B97F4A7C15ull) >> (64 - kBits)];
    }
    static const Entry &Make(Entry &e, QString text)
    {
        // The value is read back from the text and not taken from the stored number, so the
        // reorder calculation uses what the grid shows. It must be read before the text is moved
        // away on the next line.
        e.value = NumberOf(text);
        e.text = std::move(text);
        return e;
    }
    static constexpr int kBits = 9;
    Slot slots_[1 << kBits];
    Entry other_;
};

} // namespace

void frmPOAutoOrder::DoEvents()
{
    // Waiting events can run other handlers of this window before this returns, which is why
    // RefreshGrid, ClearFilter and FilterBlankVendor each make it their last step.
    IgnoreErrors([] { QCoreApplication::processEvents(); });
}

frmPOAutoOrder::frmPOAutoOrder() : Form(QStringLiteral("frmPOAutoOrder"))
{
    SetMDIChild(true);
    // Form_KeyDown gets the keys typed in the controls only with this on; the grid's find keys
    // depend on it.
    KeyPreview = true;
}

void frmPOAutoOrder::CreateControls()
{
    SetCaption(QStringLiteral("PO Auto Order"));
    SetClientSize(15300, 8760);
    AddHeaderBar(this, QStringLiteral("PO Auto Order"), 5000);

    Label1 = Add<Label>(QStringLiteral("Label1"));
    Label1->SetCaption(QStringLiteral(
        "This window displays all products that need to be ordered.  You can change the quantity to order (set to 0 "
        "to not order) and then create mutliple purchase orders - one for each vendor.  You can sort the list by "
        "vendor ID by clicking on the column header."));
    Label1->SetWordWrap(true);
    Label1->Move(120, 780, 15060, 480);

    CreateFilter();

    grdData = Add<grid::FlexGrid>(QStringLiteral("grdData"));
    grdData->Move(120, 2580, 13140, 6060);
    DesignPOGrid(grdData, POGridKind::Editor);
    // An edit passes three handlers in turn: this one refuses every column but the quantity and
    // the vendor, ValidateEdit checks the typed quantity, and AfterEdit recomputes the row's cost
    // from the text that was accepted.
    grdData->BeforeEdit = [](int, int Col, bool &Cancel) { Cancel = Col != colQty && Col != colVendorID; };
    grdData->ValidateEdit = [this](int Row, int Col, bool &Cancel) { grdData_ValidateEdit(Row, Col, Cancel); };
    grdData->AfterEdit = [this](int Row, int) { RefreshRow(Row); };
    grdData->CellButtonClick = [this](int Row, int Col) { grdData_CellButtonClick(Row, Col); };

    const int left = 13380, width = 1800, height = 495;
    cmdSave = AddButton(this, QStringLiteral("cmdSave"), QStringLiteral("&Order Now"),
                        QStringLiteral("Create the purchase orders for the listed products"), left, 2580, width, height);
    cmdSave->Click = [this] { cmdSave_Click(); };
    cmdClose = AddButton(this, QStringLiteral("cmdClose"), QStringLiteral("E&xit"),
                         QStringLiteral("Close this window and cancel all changes"), left, 8145, width, height);
    cmdClose->Click = [this] { cmdClose_Click(); };

    // Each call links two neighbours, so the array is the whole Tab sequence. It stands last
    // because every control in it, those of CreateFilter included, must already exist.
    QWidget *order[] = {OptToOrder, OptAll, OptBlankVendor, txtVendorID, cmdDropVendorID, txtFilterDesc,
                        cmdApplyFilter, cmdShowAll, grdData, cmdSave, cmdClose};
    for (size_t i = 1; i < std::size(order); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

void frmPOAutoOrder::CreateFilter()
{
    Frame2 = Add<Frame>(QStringLiteral("Frame2"));
    Frame2->SetCaption(QStringLiteral("Filter Products "));
    Frame2->Move(120, 1320, 15060, 1140);

    Frame1 = Add<Frame>(QStringLiteral("Frame1"), Frame2);
    Frame1->SetCaption(QStringLiteral("Show"));
    Frame1->Move(120, 240, 5220, 780);
    // Each entry holds the address of a member pointer, so the loop below can create a button and
    // store it in its member in one step.
    const struct {
        OptionButton **option;
        const char *name, *caption;
        int left, width;
    } options[] = {{&OptToOrder, "OptToOrder", "Only To Order", 120, 1560},
                   {&OptAll, "OptAll", "All Products", 1740, 1500},
                   {&OptBlankVendor, "OptBlankVendor", "Blank Vendor ID", 3300, 1800}};
    for (const auto &o : options) {
        *o.option = Add<OptionButton>(QString::fromLatin1(o.name), Frame1);
        (*o.option)->SetCaption(QString::fromLatin1(o.caption));
        (*o.option)->Move(o.left, 330, o.width, 285);
    }

    // A new VendorField drops any state from an earlier creation before Create sets its pointers.
    // AfterLookup stays empty here, so choosing a vendor only fills the field; the rows change
    // when Apply Filter is clicked.
    vendor_ = VendorField();
    vendor_.Create(this, Frame2, QStringLiteral("Vendor ID"), 5520, 240, 2760);
    Label13 = vendor_.Label13;
    txtVendorID = vendor_.txtVendorID;
    cmdDropVendorID = vendor_.cmdDropVendorID;
    lblVendorName = vendor_.lblVendorName;
    lblVendorEvent = vendor_.lblVendorEvent;
    Label13->setBuddy(txtVendorID);

    Label2 = CaptionLabel(this, QStringLiteral("Label2"), QStringLiteral("Description or Phrase"), Frame2, 5520, 705, 1860);
    txtFilterDesc = Add<TextBox>(QStringLiteral("txtFilterDesc"), Frame2);
    txtFilterDesc->Move(7380, 660, 3600, 315);
    Label2->setBuddy(txtFilterDesc);
    txtFilterDesc->LostFocus = [this] { txtFilterDesc->SetText(SQLSafe(txtFilterDesc->Text()).trimmed()); };

    cmdApplyFilter = Add<CommandButton>(QStringLiteral("cmdApplyFilter"), Frame2);
    cmdApplyFilter->SetCaption(QStringLiteral("Apply Fi&lter"));
    cmdApplyFilter->Move(13200, 240, 1680, 375);
    cmdApplyFilter->Click = [this] { ApplyFilter(); };
    cmdShowAll = Add<CommandButton>(QStringLiteral("cmdShowAll"), Frame2);
    cmdShowAll->SetCaption(QStringLiteral("&Clear Filter"));
    cmdShowAll->Move(13200, 660, 1680, 375);
    // Clearing returns to Only To Order, not to all products, because ClearFilter picks that
    // option. It changes only the controls, so ApplyFilter has to follow for the rows to match
    // them.
    cmdShowAll->Click = [this] {
        ClearFilter();
        ApplyFilter();
    };
}

void frmPOAutoOrder::Form_Load()
{
    // Form_Unload hands this flag to ReturnToPOList; a true left from an earlier use would make
    // the list re-read with nothing saved.
    blnSaved = false;
    strFindText.clear();
    CenterInMDI(this);
    SetFormHeader(this);
    RefreshGrid(QString());
}

void frmPOAutoOrder::Form_Activate()
{
    IgnoreErrors([&] { grdData->SetFocus(); });
}

void frmPOAutoOrder::Form_Unload(int &Cancel)
{
    (void)Cancel;
    // The ID is empty because one run can create an order for each of several vendors, so there is
    // no single order to highlight.
    ReturnToPOList(blnSaved, QString());
}

void frmPOAutoOrder::Form_KeyDown(int &KeyCode, int Shift) { GridFindKey(grdData, strFindText, KeyCode, Shift); }

void frmPOAutoOrder::DropDownVendor() { vendor_.DropDownVendor(); }

void frmPOAutoOrder::cmdClose_Click()
{
    if (vb::MsgBox(QStringLiteral("By closing this window without ordering the listed items ALL changes in this window "
                                  "will be lost.\r\n\r\nAre you sure you want to cancel your changes?"),
                   vb::vbYesNo | vb::vbQuestion, QStringLiteral("Cancel Now?")) != vb::vbYes)
        return;
    Unload();
}

// One query reads every active product with what it has on open orders and its vendor's name:
// the same sum as GetPOQtyOnOrder and the same name as GetVendorName, without a lookup per product.
void frmPOAutoOrder::RefreshGrid(const QString &HighlightID)
{
    if (!blnDBOpen) return;
    Attempt(
        [&] {
            // One row leaves just the captions. Drawing then stays off until the SetRedraw(true)
            // after Attempt, which also runs when the load has failed, so an error does not leave
            // the grid frozen.
            grdData->SetRows(1);
            grdData->SetRedraw(false);
            grdData->SetCols(kCols);
            for (int c = 0; c < kCols; ++c) {
                grdData->SetTextMatrix(0, c, QString::fromLatin1(kProductColumnCaptions[c]));
                grdData->SetColAlignment(c, grid::flexAlignLeftTop);
                grdData->SetColFormat(c, QString());
                grdData->SetColDataType(c, grid::flexDTEmpty);
                grdData->SetColComboList(c, QString());
                grdData->SetColSort(c, c == colProductID ? grid::SortKind::ProductID : grid::SortKind::Generic);
            }
            for (int c : {colOnHand, colMinimum, colPrior, colUnitSize, colQty, colUnitCost, colExtCost}) {
                grdData->SetColAlignment(c, grid::flexAlignRightTop);
                grdData->SetColFormat(c, c == colUnitCost ? kMoney4 : kMoney2);
                grdData->SetColDataType(c, c == colUnitCost ? grid::flexDTCurrency : grid::flexDTDouble);
            }
            // In a FlexGrid this list text puts a button in the cell instead of a drop-down; its
            // click arrives in grdData_CellButtonClick.
            grdData->SetColComboList(colVendorID, QStringLiteral("..."));

            // The LEFT JOIN keeps products whose vendor is blank or not stored, with a null name.
            // The sum is null when a product has no open order lines, and also for a blank product
            // ID; NumberText later turns that into 0. The two parameters are bound in the order of
            // their marks: the open order status in the subquery first, then the active product
            // status.
            dao::Recordset rs = dbMain.OpenRecordset(
                QStringLiteral("SELECT p.ProductID, p.ProductName, p.OnHandQty, p.MinimumQty, p.ReorderUnit, "
                               "p.ReorderQty, p.Cost, p.VendorID, v.VendorName AS VendorName, "
                               "CASE WHEN TRIM(p.ProductID, ' ') = '' THEN NULL ELSE "
                               "(SELECT SUM(d.QtyBackOrder) FROM Ze18PODetail AS d INNER JOIN Ze18POHeader AS h "
                               "ON h.POID = d.POID WHERE d.ProductID = TRIM(p.ProductID, ' ') AND h.Status = ?) END "
                               "AS OnOrder FROM Ze18Product AS p LEFT JOIN Ze18Vendor AS v ON v.VendorID = p.VendorID "
                               "WHERE p.Status = ?") +
                    dao::ProductIDOrderBy(QStringLiteral("p.ProductID")),
                {kPOOpen, kProductActive});
            // The columns are looked up once, not by name for every field of 100 000 rows.
            const auto field = [&rs](const char *name) { return rs.Fields(QString::fromLatin1(name)).Index(); };
            const int fID = field("ProductID"), fName = field("ProductName"), fOnHand = field("OnHandQty"),
                      fMinimum = field("MinimumQty"), fUnit = field("ReorderUnit"), fSize = field("ReorderQty"),
                      fCost = field("Cost"), fVendorID = field("VendorID"), fVendorName = field("VendorName"),
                      fOnOrder = field("OnOrder");
            ShowStatus(QStringLiteral("Calculating Quantities to Order"));
            const int count = rs.RecordCount();
            SetStatusProgressRange(0, static_cast<double>(count));
            grdData->ReserveRows(count);
            // A table per column, so that one column's values do not push another's out.
            auto texts = std::make_unique<NumberTexts[]>(8);
            NumberTexts &onHands = texts[0], &minimums = texts[1], &sizes = texts[2], &costs = texts[3],
                        &onOrders = texts[4], &priors = texts[5], &qtys = texts[6], &exts = texts[7];
            std::vector<QString> cells(kCols);
            // The colours go on per run of rows of one colour (the editable quantity on every row),
            // not a cell at a time.
            struct Run {
                int column, first = -1;
                int32_t colour = 0;
            } onHandRun{colOnHand}, vendorRun{colVendorID};
            // Paints a column in stretches. A stretch ends when the colour changes, or at the end
            // of the data, signalled by row -1. With rows 1 to 3 plain and row 4 highlighted, the
            // call for row 4 paints 1 to 3 at once and starts a new stretch at 4. While first is
            // -1 no stretch is open, so an empty list paints nothing.
            const auto colour = [this](Run &run, int row, int32_t c) {
                if (run.first >= 0 && (row < 0 || c != run.colour))
                    grdData->SetCell(grid::flexcpBackColor, run.first, run.column, row < 0 ? grdData->Rows() - 1 : row - 1,
                                     run.column, run.colour);
                if (row >= 0 && (run.first < 0 || c != run.colour)) {
                    run.first = row;
                    run.colour = c;
                }
            };
            // The read values by reference, not a copy of each.
            const int records = rs.RawRecordCount();
            int done = 0;
            // Goes over raw positions, where deleted records still stand and are skipped. The
            // progress bar therefore counts the rows added, in done, and not the position b.
            for (int b = 0; b < records; ++b) {
                if (rs.IsDeleted(b)) continue;
                const auto value = [&rs, b](int f) -> const vb::Variant & { return rs.CellAt(b, f); };
                cells[colProductID] = vb::NzText(value(fID));
                cells[colProductName] = vb::NzText(value(fName));
                const NumberTexts::Entry &onHand = onHands.Stored(value(fOnHand));
                const NumberTexts::Entry &minimum = minimums.Stored(value(fMinimum));
                const NumberTexts::Entry &stored = sizes.Stored(value(fSize));
                const NumberTexts::Entry &cost = costs.Stored(value(fCost));
                // The open quantity passes two tables: the first turns the stored sum, or null,
                // into a number, the second gives its text as a Single. It counts order units, not
                // stock units.
                const NumberTexts::Entry &prior = priors.Single(static_cast<float>(onOrders.Stored(value(fOnOrder)).value));
                // A size that is null, zero or negative counts as 1, so open orders still count
                // towards the stock and the pack rounding never gets a size of 0.
                const bool sized = static_cast<float>(stored.value) > 0;
                const double size = sized ? stored.value : 1.0;
                // The shortfall in stock units, with open orders converted by the unit size. A
                // minimum of 100 with 30 on hand and 2 order units of 12 on order gives 100 - 30 -
                // 24 = 46. A negative result means enough is in stock or on order, and the next
                // line then suggests 0 without rounding to packs.
                const float need = static_cast<float>(minimum.value - onHand.value - prior.value * size);
                const NumberTexts::Entry &qty = qtys.Single(need >= 0 ? RoundUpToPack(need, static_cast<float>(size)) : 0.0f);
                cells[colOnHand] = onHand.text;
                cells[colMinimum] = minimum.text;
                cells[colPrior] = prior.text;
                cells[colOrderUOM] = NumberText(value(fUnit));
                // The cell shows the size that was calculated with, because RefreshRow reads it
                // back after an edit and must not multiply by a stored 0.
                cells[colUnitSize] = sized ? stored.text : QStringLiteral("1");
                cells[colQty] = qty.text;
                cells[colUnitCost] = cost.text;
                cells[colExtCost] = exts.Money(ExtCost(size, qty.value, cost.value)).text;
                cells[colVendorID] = vb::NzText(value(fVendorID));
                cells[colVendorName] = vb::NzText(value(fVendorName));
                grdData->AddRow(cells);
                const int r = grdData->Rows() - 1;
                // The highlight follows the suggested quantity, not a comparison with the minimum:
                // a product below its minimum with more than enough on order stays plain. Later
                // edits leave this colour alone, as RefreshRow recolours only the quantity cell.
                colour(onHandRun, r, qty.value > 0 ? int32_t(kFieldHighlight) : kWindowColour);
                colour(vendorRun, r, VendorColour(cells[colVendorID]));
                SetStatusProgress(++done);
            }
            // Closes the last stretch of each column; without these two calls the final rows would
            // stay unpainted.
            colour(onHandRun, -1, 0);
            colour(vendorRun, -1, 0);
            if (grdData->Rows() > 1)
                grdData->SetCell(grid::flexcpBackColor, 1, colQty, grdData->Rows() - 1, colQty, int32_t(kEditableCell));
            rs.Close();
        },
        [&](const QString &description) { LogError(QStringLiteral("Error in Auto Order RefreshGrid - ") + description); });
    SizePOGrid(grdData);
    IgnoreErrors([&] { grdData->SetRedraw(true); });
    IgnoreErrors([&] {
        // The first line is the default, and the requested product replaces it only when FindRow
        // gives a row below the captions. An ID that is blank or not found leaves the first line
        // current.
        if (grdData->Rows() > 1) {
            grdData->Select(1, colProductID);
            grdData->ShowCell(1, colProductID);
        }
        if (!HighlightID.trimmed().isEmpty()) {
            const int found = grdData->FindRow(HighlightID, 1, colProductID, true);
            if (found > 0) grdData->SetRow(found);
        }
        if (grdData->Row() >= 1) {
            grdData->Select(grdData->Row(), colProductID);
            if (!grdData->RowIsVisible(grdData->Row())) grdData->ShowCell(grdData->Row(), colProductID);
        }
    });
    // Guarded apart from the selection above, so a failure there does not skip the filter. The
    // grid holds every active product, and it is this step that leaves only those to order in view
    // after a load.
    IgnoreErrors([&] {
        ClearFilter();
        ApplyFilter();
    });
    IgnoreErrors([] { HideStatus(); });
    DoEvents();
}

void frmPOAutoOrder::RefreshRow(int Row)
{
    if (Row < 1 || Row >= grdData->Rows()) return;
    // Reads the cells as they stand, so the new quantity must already be in the grid; that is why
    // this hangs on AfterEdit and not on ValidateEdit.
    grdData->SetTextMatrix(Row, colExtCost,
                           ExtCostText(grdData->TextMatrix(Row, colUnitSize), grdData->TextMatrix(Row, colQty),
                                       grdData->TextMatrix(Row, colUnitCost)));
    grdData->SetCell(grid::flexcpBackColor, Row, colQty, int32_t(kEditableCell));
}

void frmPOAutoOrder::ColourVendor(int Row)
{
    // Goes by the ID now in the cell, so call it after the ID has been stored.
    grdData->SetCell(grid::flexcpBackColor, Row, colVendorID, VendorColour(grdData->TextMatrix(Row, colVendorID)));
}

void frmPOAutoOrder::ApplyFilter()
{
    Hourglass busy;
    grdData->SetRedraw(false);
    const QString vendor = txtVendorID->Text().trimmed();
    txtVendorID->SetText(vendor);
    const QString phrase = txtFilterDesc->Text().trimmed();
    txtFilterDesc->SetText(phrase);
    // Upper-cased once before the loop, as both matches ignore case and the list can be very long.
    const QString vendorUpper = vendor.toUpper(), phraseUpper = phrase.toUpper();
    const bool blankVendorOnly = OptBlankVendor->Value(), toOrderOnly = OptToOrder->Value();
    for (int r = 1; r < grdData->Rows(); ++r) {
        // The tests add up, and a row stays only if it passes them all. With Only To Order, vendor
        // "ABC" and phrase "box", a row with quantity 5, vendor "abc" and name "Large Box" is
        // shown; with quantity 0 it is hidden. The vendor must match as a whole, the phrase
        // anywhere in the name. Blank Vendor ID also asks for a quantity above 0, since a line
        // that is not ordered needs no vendor.
        const bool toOrder = CellNumber(grdData, r, colQty) > 0;
        bool hidden = false;
        if (blankVendorOnly && (!toOrder || !grdData->TextMatrix(r, colVendorID).isEmpty())) hidden = true;
        if (toOrderOnly && !toOrder) hidden = true;
        if (!vendor.isEmpty() && vendorUpper != grdData->TextMatrix(r, colVendorID).toUpper()) hidden = true;
        if (!phrase.isEmpty() && !grdData->TextMatrix(r, colProductName).toUpper().contains(phraseUpper))
            hidden = true;
        // Rows are hidden and not removed, so quantities and vendors changed in them are kept and
        // return with the next filter that admits them.
        grdData->SetRowHidden(r, hidden);
    }
    grdData->SetRedraw(true);
}

void frmPOAutoOrder::ClearFilter()
{
    OptToOrder->SetValue(true);
    txtFilterDesc->SetText(QString());
    // A changed caption runs the field's lookup handler, which empties the field. ClearVendor
    // still follows, for text in the box that never reached this label.
    lblVendorEvent->SetCaption(QString());
    vendor_.ClearVendor();
    DoEvents();
}

void frmPOAutoOrder::FilterBlankVendor()
{
    // The vendor and phrase are dropped along with this choice, since either could hide some of
    // the lines that lack a vendor. As with ClearFilter, the rows follow only once ApplyFilter
    // runs.
    OptBlankVendor->SetValue(true);
    txtFilterDesc->SetText(QString());
    lblVendorEvent->SetCaption(QString());
    vendor_.ClearVendor();
    DoEvents();
}

void frmPOAutoOrder::grdData_ValidateEdit(int Row, int Col, bool &Cancel)
{
    // Only a quantity has a rule to meet here. When ValidateOrderQtyEdit sets Cancel, the typed
    // text is refused and the line keeps its old quantity.
    if (Col != colQty) return;
    ValidateOrderQtyEdit(grdData, Row, colUnitSize, colUnitCost, Cancel);
}

void frmPOAutoOrder::grdData_CellButtonClick(int Row, int Col)
{
    if (Col != colVendorID || Row < 1 || Row >= grdData->Rows()) return;
    QString chosen;
    bool cancelled = false;
    SelectVendor(chosen, cancelled, false);
    // Leaving the vendor list without a choice changes neither the line nor its colour.
    if (cancelled) return;
    // Case is ignored, so picking the vendor the line already has asks nothing and stores nothing.
    // Otherwise the question decides only whether the product's own record changes too; the line
    // takes the new vendor on either answer.
    if (chosen.toUpper() != grdData->TextMatrix(Row, colVendorID).toUpper()) {
        if (vb::MsgBox(QStringLiteral("You have changed the vendor ID for this product.  Do you also want to change the "
                                      "vendor ID on the product (for all future orders)?"),
                       vb::vbYesNo, QStringLiteral("Change Product's Vendor")) == vb::vbYes)
            UpdateProductVendor(grdData->TextMatrix(Row, colProductID), chosen);
        // GetVendorName takes the ID by reference and may alter it, so it gets a copy and the line
        // stores the ID as it was chosen.
        QString lookup = chosen;
        grdData->SetTextMatrix(Row, colVendorName, GetVendorName(lookup));
        grdData->SetTextMatrix(Row, colVendorID, chosen);
    }
    // Takes the highlight off a line that has just been given a vendor.
    ColourVendor(Row);
}

} // namespace tb

#include "moc_frmPOAutoOrder.cpp"
