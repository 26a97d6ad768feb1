/*
 * Fills a grid with one kind of record and lets the user search it and pick a row. LoadKind turns
 * a kind code into one of the Populate methods, which put together the SQL, its bound values and
 * the headings. They all go through LoadList, which loads the window, runs the query and ends in
 * FinishList for the sizing, the repainting and the state of Select. The status options lead back
 * into the same path through ReFilterList, while FindNext only searches the rows already loaded.
 * The window unloads itself when another form becomes active, so its own boxes go through
 * OwnPrompt.
 */
#include "dialogs/SelectList.h"

#include "core/DocumentStatus.h"
#include "core/ErrorTrap.h"
#include "core/ModSettings.h"
#include "core/zModGeneral.h"
#include "core/zModLog.h"
#include "core/zModStatus.h"
#include "platform/dao/ProductIDOrder.h"
#include "platform/forms/DesignFonts.h"
#include "platform/forms/KeyCodes.h"
#include "platform/grid/BoundDataSource.h"
#include "platform/grid/FlexGrid.h"
#include "platform/vb/Interaction.h"
#include "winbase/ModMainForms.h"

#include <QFont>
#include <algorithm>

namespace tb {

using namespace forms;

namespace {
// The data control reads from the program's database file; the query's values are bound.
void PointDataSelect(grid::BoundDataSource *dc, const QString &sql, const dao::Params &params)
{
    dc->DatabaseName = strDBFile;
    dc->SetRecordSource(sql, params);
}

// The condition of the Open or Closed choice, its status bound in params; empty for All.
QString StatusCondition(const OptionButton *open, const OptionButton *closed, const QString &column,
                        int32_t openStatus, int32_t closedStatus, dao::Params &params)
{
    // Adds the value for the question mark returned below, so the caller must place the condition
    // in its SQL at the matching position. Open on Ze18POHeader.Status gives "Ze18POHeader.Status
    // = ?" and one more value, kPOOpen. Missing buttons count as All.
    if (open && open->Value()) params.emplace_back(openStatus);
    else if (closed && closed->Value()) params.emplace_back(closedStatus);
    else return QString();
    return column + QStringLiteral(" = ?");
}
} // namespace

SelectListForm::SelectListForm(const QString &name) : Form(name) {}

void SelectListForm::CreateControls()
{
    SetCaption(QStringLiteral("Select Item"));
    // Form_KeyDown needs this to see Ctrl+F and F3 while the grid has the focus.
    KeyPreview = true;
    SetClientSize(9000, 6000);
    DataSelect = Add<grid::BoundDataSource>(QStringLiteral("DataSelect"));
    grdData = Add<grid::FlexGrid>(QStringLiteral("grdData"));
    grdData->Move(120, 120, 8760, 4920);
    QFont font(forms::DesignFontFamily());
    font.setPointSizeF(9.75);
    grdData->setFont(font);
    // One heading row and no fixed columns: the data starts at row 1, and column 0 holds the ID
    // that CurrentIDOrAsk returns.
    grdData->SetFixedRows(1);
    grdData->SetFixedCols(0);
    grdData->SetSelectionMode(grid::SelectionMode::ByRow);
    grdData->SetSortOnHeaderClick(true);
    grdData->SetAutoSearch(true);
    grdData->SetEditable(grid::Editable::None);
    grdData->SetDataSource(DataSelect);
    grdData->DblClick = [this] { SelectCurrentItem(); };

    optOpen = Add<OptionButton>(QStringLiteral("optOpen"));
    optOpen->SetCaption(QStringLiteral("&Open"));
    optOpen->Move(120, 5220, 1000, 300);
    optClosed = Add<OptionButton>(QStringLiteral("optClosed"));
    optClosed->SetCaption(QStringLiteral("Clos&ed"));
    optClosed->Move(1140, 5220, 1000, 300);
    OptAll = Add<OptionButton>(QStringLiteral("OptAll"));
    OptAll->SetCaption(QStringLiteral("A&ll"));
    OptAll->Move(2160, 5220, 800, 300);
    // Set before the Click handlers are attached, so this cannot start ReFilterList while the
    // window is still being built.
    optOpen->SetValue(true);
    for (OptionButton *o : {optOpen, optClosed, OptAll}) {
        o->Click = [this] { ReFilterList(); };
        // Hidden until LoadKind asks for them; only the two kinds of order have a status to
        // choose.
        o->setVisible(false);
    }

    cmdSave = Add<CommandButton>(QStringLiteral("cmdSave"));
    cmdSave->SetCaption(QStringLiteral("&Select"));
    cmdSave->SetDefault(true);
    cmdSave->Move(3240, 5160, 1260, 420);
    cmdSave->Click = [this] { SelectCurrentItem(); };
    cmdFind = Add<CommandButton>(QStringLiteral("cmdFind"));
    cmdFind->SetCaption(QStringLiteral("&Find"));
    cmdFind->Move(6000, 5160, 1260, 420);
    cmdFind->Click = [this] { cmdFind_Click(); };
    cmdCancel = Add<CommandButton>(QStringLiteral("cmdCancel"));
    cmdCancel->SetCaption(QStringLiteral("E&xit"));
    cmdCancel->SetCancel(true);
    cmdCancel->Move(7620, 5160, 1260, 420);
    cmdCancel->Click = [this] { cmdCancel_Click(); };
}

void SelectListForm::Form_Load()
{
    CenterInMDI(this);
}

void SelectListForm::Form_Activate()
{
    if (grdData) grdData->setFocus();
}

// Another window of the program became active (a click into the caller, or the one after our
// hide): the picker goes away. Our own message and input boxes are not windows of the program.
void SelectListForm::Form_Deactivate()
{
    if (ownPrompt_ || !IsLoaded()) return;
    // Queued, so that the test runs after the change of activation has settled and outside this
    // handler. By then the window may already be unloaded or be active again, hence both
    // conditions inside.
    QMetaObject::invokeMethod(this, [this] { if (IsLoaded() && Forms::ActiveForm() != this) Unload(); },
                              Qt::QueuedConnection);
}

// Rows counts the heading row as well: a list without records has one row and one fixed row, so
// this is false.
bool SelectListForm::HasDataRow() const { return grdData && grdData->Rows() > grdData->FixedRows(); }

QString SelectListForm::CurrentText(int col) const
{
    if (!grdData) return QString();
    const int row = grdData->Row();
    // The heading row, a row past the end and a column the query did not bring all give an empty
    // text, the same as having nothing selected.
    if (row < grdData->FixedRows() || row >= grdData->Rows() || col >= grdData->Cols()) return QString();
    return grdData->TextMatrix(row, col);
}

bool SelectListForm::LoadKind(int32_t kind)
{
    switch (kind) {
    case LookupTechnician: PopulateTechnician(); return true;
    case LookupClass: PopulateClass(); return true;
    case LookupProduct: PopulateProduct(); return true;
    // ShowOptions comes first because it loads the window. PopulateRO and PopulatePO read the
    // option buttons before LoadList would load it, and StatusCondition takes missing buttons as
    // All.
    case LookupRepairOrder: ShowOptions(true); PopulateRO(); return true;
    case LookupPurchaseOrder: ShowOptions(true); PopulatePO(); return true;
    case LookupUseLocation: PopulateUseLocation(); return true;
    case LookupVendor: PopulateVendor(); return true;
    default: return false;
    }
}

// Headings match the query's columns by position. dateCol counts from 0, and -1 means that there
// is no date column. A failure is logged and shown, not passed on to the caller.
void SelectListForm::LoadList(int32_t kind, const QString &caption, const QString &sql, const dao::Params &params,
                              const QStringList &headings, int dateCol)
{
    // Indexed by the kind code, so the order must follow the codes: 3 is products, 6 Usage
    // Locations and 7 Vendors. A new kind needs its entry here, or the failure message reads past
    // the end.
    static const char *const what[] = {"", "technicians", "classes", "products", "repair orders",
                                       "purchase orders", "Usage Locations", "Vendors"};
    EnsureLoaded();
    Attempt(
        [&] {
            SetCaption(caption);
            PointDataSelect(DataSelect, sql, params);
            // Holds back painting while the grid refills; FinishList turns it on again.
            grdData->SetRedraw(false);
            DataSelect->Refresh();
            for (int c = 0; c < headings.size() && c < grdData->Cols(); ++c)
                grdData->SetTextMatrix(0, c, headings[c]);
            if (dateCol >= 0 && dateCol < grdData->Cols()) grdData->SetColFormat(dateCol, QStringLiteral("Short Date"));
        },
        [&](const QString &description) {
            QString list = QString::fromLatin1(what[kind]);
            if (kind == LookupVendor && WideLists()) list = QStringLiteral("vendors");
            const QString text = QStringLiteral("Unable to load list of ") + list + QStringLiteral(" - ") + description;
            LogError(text);
            OwnPrompt([&] { vb::MsgBox(text, vb::vbOKOnly + vb::vbExclamation, QStringLiteral("Internal Error")); });
        });
    // Stands outside the Attempt so that it also runs after a failed load; otherwise the grid
    // would stay without repainting.
    FinishList();
}

void SelectListForm::FinishList()
{
    IgnoreErrors([&] {
        for (int c = 0; c < grdData->Cols(); ++c) grdData->SetColAlignment(c, grid::flexAlignLeftCenter);
    });
    IgnoreErrors([&] {
        // The widths are settled first, spare width included, because the height of wrapped text
        // depends on the width of its column. The mode then goes back to ColWidth. Without columns
        // the last index would be -1, so AutoSize is skipped.
        grdData->SetAutoSizeMode(grid::AutoSizeMode::ColWidth);
        if (grdData->Cols() > 0) grdData->AutoSize(0, grdData->Cols() - 1);
        grdData->ShareSpareWidth();
        grdData->SetAutoSizeMode(grid::AutoSizeMode::RowHeight);
        if (grdData->Cols() > 0) grdData->AutoSize(0, grdData->Cols() - 1);
        grdData->SetAutoSizeMode(grid::AutoSizeMode::ColWidth);
    });
    // Kept out of the IgnoreErrors blocks above, so an error in aligning or sizing cannot leave
    // painting off.
    grdData->SetRedraw(true);
    // One row means headings only, so Select needs at least two rows: the headings and one record.
    cmdSave->SetEnabled(grdData->Rows() > 1);
}

void SelectListForm::PopulateTechnician()
{
    LoadList(LookupTechnician, QStringLiteral("Select Technician"),
             QStringLiteral("Select TechID, TechName from Ze18Technician order by TechID"), {},
             {QStringLiteral("Tech ID"), QStringLiteral("Technician Name")}, -1);
}

void SelectListForm::PopulateClass()
{
    LoadList(LookupClass, QStringLiteral("Select Class"),
             QStringLiteral("Select ClassID, ClassName from Ze18Class order by ClassID"), {},
             {QStringLiteral("Class ID"), QStringLiteral("Class Description")}, -1);
}

void SelectListForm::PopulateUseLocation()
{
    LoadList(LookupUseLocation, QStringLiteral("Select Usage Location"),
             QStringLiteral("Select UseLocationID, UseLocationName from Ze18UseLocation order by UseLocationID"), {},
             {QStringLiteral("Location ID"), QStringLiteral("Location Name")}, -1);
}

void SelectListForm::PopulateVendor()
{
    // Both forms of the list keep VendorID in column 0, where the selected ID is read.
    if (WideLists())
        LoadList(LookupVendor, QStringLiteral("Select Vendor"),
                 QStringLiteral("Select VendorID, VendorName, City from Ze18Vendor order by VendorID"), {},
                 {QStringLiteral("Vendor ID"), QStringLiteral("Vendor Description"), QStringLiteral("City")}, -1);
    else
        LoadList(LookupVendor, QStringLiteral("Select Vendor"),
                 QStringLiteral("Select VendorID, VendorName from Ze18Vendor order by VendorID"), {},
                 {QStringLiteral("Vendor ID"), QStringLiteral("Vendor Name")}, -1);
}

void SelectListForm::PopulateProduct()
{
    QString order = dao::ProductIDOrderBy(QStringLiteral("ProductID"));
    dao::Params orderParams;
    // Puts one more sort key ahead of the usual product order, testing the ID and both barcodes
    // against MatchFirst. It removes no rows, and its three question marks need the value three
    // times.
    if (!MatchFirst.isEmpty()) {
        order = QStringLiteral(" order by (ProductID = ? or Barcode = ? or Barcode2 = ?) desc, ") +
                dao::ProductIDOrderKeys(QStringLiteral("ProductID"));
        orderParams = {MatchFirst, MatchFirst, MatchFirst};
    }
    // In SQL a comparison with null is not true, so without the second test products with no
    // status would drop out of the list.
    const QString active = QStringLiteral(" where (Status <> ? or Status is null)");
    if (!WideLists()) {
        dao::Params listParams{kProductInactive};
        listParams.insert(listParams.end(), orderParams.begin(), orderParams.end());
        LoadList(LookupProduct, QStringLiteral("Select Product"),
                 QStringLiteral("Select ProductID, ProductName, Barcode from Ze18Product") + active + order, listParams,
                 {QStringLiteral("Product ID"), QStringLiteral("Product Description"), QStringLiteral("Barcode")}, -1);
        return;
    }
    // Only the wide list can be narrowed by vendor; an empty filter adds no condition.
    const QString vendor = SelectVendorFilter();
    dao::Params params{kProductInactive};
    QString where = active;
    if (!vendor.isEmpty()) {
        where += QStringLiteral(" and VendorID = ?");
        params.emplace_back(vendor);
    }
    // Values are bound by position, so the order by values must come after those of the where
    // clause. With vendor V1 and MatchFirst A, the five question marks receive kProductInactive,
    // V1, A, A, A.
    params.insert(params.end(), orderParams.begin(), orderParams.end());
    LoadList(LookupProduct, QStringLiteral("Select Product"),
             QStringLiteral("Select ProductID, ProductName, VendorID, ReorderUnit, OnHandQty, Barcode, Manufacturer "
                            "from Ze18Product") + where + order,
             params,
             {QStringLiteral("Product ID"), QStringLiteral("Product Description"), QStringLiteral("Vendor ID"),
              QStringLiteral("Reorder Unit"), QStringLiteral("On Hand"), QStringLiteral("Barcode"),
              QStringLiteral("Manufacturer")},
             -1);
}

void SelectListForm::PopulateRO()
{
    QStringList conditions;
    dao::Params params;
    // Closed means kROPrinted for repair orders; an order with any status other than kROOpen or
    // kROPrinted shows up only under All.
    const QString status = StatusCondition(optOpen, optClosed, QStringLiteral("Ze18ROHeader.Status"), kROOpen, kROPrinted, params);
    if (!status.isEmpty()) conditions << status;
    // An ID set beforehand narrows the list to that repair order with its bills. Its value is
    // added after the status, in the same order as the conditions.
    if (!SelectItemID.isEmpty()) {
        conditions << QStringLiteral("Ze18ROHeader.ROID = ?");
        params.emplace_back(SelectItemID);
    }
    // The technician is stored on the detail lines, so the join gives a row for each line: a bill
    // with three lines appears three times. The left joins keep a bill that has no lines, with an
    // empty technician.
    QString sql = QStringLiteral(
        "Select Ze18ROHeader.ROID, Ze18ROHeader.BillID, Ze18ROHeader.RODate, Ze18Technician.TechName, "
        "ZE18ROStatus.StatusName from ((Ze18ROHeader left join Ze18RODetail on (Ze18ROHeader.ROID = Ze18RODetail.ROID "
        "and Ze18ROHeader.BillID = Ze18RODetail.BillID)) left join Ze18Technician on Ze18RODetail.TechID = "
        "Ze18Technician.TechID) left join ZE18ROStatus on Ze18ROHeader.Status = ZE18ROStatus.StatusID");
    if (!conditions.isEmpty()) sql += QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
    sql += QStringLiteral(" order by Ze18ROHeader.ROID, Ze18ROHeader.BillID");
    // The final 2 points at RODate, the third column, for the short date format.
    LoadList(LookupRepairOrder, QStringLiteral("Repair Orders"), sql, params,
             {QStringLiteral("Repair ID"), QStringLiteral("Bill ID"), QStringLiteral("Date"), QStringLiteral("Technician"),
              QStringLiteral("Status")},
             2);
}

void SelectListForm::PopulatePO()
{
    // Here the technician is on the header, so the detail lines are not joined and cannot repeat
    // an order. Unlike PopulateRO, this does not narrow the list by SelectItemID.
    QString sql = QStringLiteral(
        "Select Ze18POHeader.POID, Ze18POHeader.PODate, Ze18Technician.TechName, ZE18POStatus.StatusName from "
        "(Ze18POHeader left join Ze18Technician on Ze18POHeader.TechID = Ze18Technician.TechID) left join "
        "ZE18POStatus on Ze18POHeader.Status = ZE18POStatus.StatusID");
    dao::Params params;
    const QString status = StatusCondition(optOpen, optClosed, QStringLiteral("Ze18POHeader.Status"), kPOOpen, kPOClosed, params);
    if (!status.isEmpty()) sql += QStringLiteral(" where ") + status;
    sql += QStringLiteral(" order by Ze18POHeader.POID");
    LoadList(LookupPurchaseOrder, QStringLiteral("Purchase Orders"), sql, params,
             {QStringLiteral("Purchase ID"), QStringLiteral("Date"), QStringLiteral("Technician"), QStringLiteral("Status")},
             1);
}

void SelectListForm::ReFilterList()
{
    Hourglass busy;
    // Rebuilds the whole query from the option now set. The other kinds have no status choice, so
    // nothing is reloaded for them.
    if (kind_ == LookupRepairOrder) PopulateRO();
    else if (kind_ == LookupPurchaseOrder) PopulatePO();
}

void SelectListForm::ShowOptions(bool DoShow)
{
    // The buttons are made in CreateControls, so the window has to be loaded before they are
    // touched.
    EnsureLoaded();
    for (OptionButton *o : {optOpen, optClosed, OptAll}) o->setVisible(DoShow);
}

void SelectListForm::Form_KeyDown(int &KeyCode, int Shift)
{
    // Shift must equal the mask exactly, so Ctrl+Shift+F is not taken. Setting KeyCode to 0 uses
    // up the key, so it does not go on to the grid, which has its own search by typing.
    if (KeyCode == vbKeyF && Shift == vbCtrlMask) {
        KeyCode = 0;
        FindNext(true);
    } else if (KeyCode == vbKeyF3 && Shift == 0) {
        KeyCode = 0;
        FindNext(false);
    }
}

void SelectListForm::cmdFind_Click() { FindNext(true); }

QString SelectListForm::CurrentIDOrAsk()
{
    // An empty result means that the user has already been told to select an item.
    const QString id = CurrentText(0);
    if (id.isEmpty())
        OwnPrompt([] {
            vb::MsgBox(QStringLiteral("Please select an item from the list."), vb::vbOKOnly + vb::vbInformation,
                       QStringLiteral("Select an Item"));
        });
    return id;
}

void SelectListForm::Report(const QString &text, const QString &title)
{
    // Goes through OwnPrompt so that the box taking the activation does not make Form_Deactivate
    // unload the picker.
    OwnPrompt([&] { ReportError(text, title); });
}

// Looks for the text in any column, ignoring case, and moves to the first row that has it. A new
// search asks for the text and starts at the first data row; a repeated one starts below the
// current row. With 10 records and row 4 current, F3 looks at rows 5 to 10 and does not wrap round
// to the top.
void SelectListForm::FindNext(bool newSearch)
{
    if (!HasDataRow()) return;
    int start = grdData->Row() + 1;
    if (newSearch) {
        const QString answer = OwnPrompt([&] {
                                   return vb::InputBox(
                                       QStringLiteral("Please enter the text you want to find.\r\n\r\nYou can press F3 to "
                                                      "search for the same text until you find the desired item"),
                                       QStringLiteral("Find"), searchText_);
                               }).trimmed();
        // Leaving the box with Cancel also gives an empty text. The earlier search text is kept,
        // so F3 still works with it.
        if (answer.isEmpty()) {
            grdData->setFocus();
            return;
        }
        searchText_ = answer;
        start = grdData->FixedRows();
    }
    int found = -1;
    {
        // The inner braces end the hourglass before the box for a failed search opens.
        Hourglass busy;
        const QString wanted = searchText_.toUpper();
        // The lower bound keeps the headings out of the search when no data row is current. The
        // break leaves only the column loop; the test of found ends the row loop.
        for (int r = std::max(start, grdData->FixedRows()); r < grdData->Rows() && found < 0; ++r)
            for (int c = 0; c < grdData->Cols(); ++c)
                if (grdData->Model()->displayText(r, c).toUpper().contains(wanted)) {
                    found = r;
                    break;
                }
    }
    if (found >= 0) {
        grdData->SetRow(found);
        grdData->ShowCell(found, 0);
    } else {
        OwnPrompt([&] {
            vb::MsgBox(QStringLiteral("The text ") + Quote(searchText_) + QStringLiteral(" was not found."),
                       vb::vbOKOnly + vb::vbInformation, QStringLiteral("Not Found"));
        });
    }
    grdData->setFocus();
}

} // namespace tb

#include "moc_SelectList.cpp"
