// The product list's query and refresh, find, and the add, edit, duplicate and delete of a row.
#include "products/ProductRules.h"
#include "products/frmProductMaintenance.h"

#include "core/DocumentStatus.h"
#include "core/ErrorTrap.h"
#include "core/ModDB.h"
#include "core/ModSettings.h"
#include "core/zModLog.h"
#include "core/zModStatus.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/ProductIDOrder.h"
#include "platform/dao/ReadScope.h"
#include "platform/grid/BoundDataSource.h"
#include "platform/grid/FlexGrid.h"
#include "platform/vb/ErrorText.h"
#include "platform/vb/Interaction.h"
#include "platform/vb/VbStrings.h"
#include "products/frmProductEdit.h"

#include <QCoreApplication>

namespace tb {

using namespace forms;

namespace {
// The high byte is blue and the low byte red, so 0x8080FF reads as blue 0x80 = 128, green 0x80 =
// 128 and red 0xFF = 255.
constexpr uint32_t kShortColour = 0x8080FF;   // RGB(255, 128, 128): fewer on hand than the minimum

// These follow the order of the SELECT list in ListQuery, and RefreshGrid writes entry c over
// column c. A column added or moved in one place has to be added or moved in the other, or the
// headings stand over the wrong data.
const char *const kHeaders[] = {"Product ID", "Product Name", "Print", "Barcode", "On Hand Qty", "Minimum Qty",
                                "Vendor ID", "Manufacturer", "Included", "Status", "Status ID", "Barcode2",
                                "ClassID", "ReferenceID"};

// Search Item entries and the columns they search.
QString SearchColumn(const QString &entry)
{
    // A column name cannot be bound as a parameter, so it goes into the SQL text itself. Taking it
    // from this table means that what is joined into the query is one of these literals and not
    // the entry's own text.
    static const std::pair<const char *, const char *> map[] = {
        {"ProductID", "Ze18Product.ProductID"}, {"ProductName", "Ze18Product.ProductName"},
        {"Barcode1", "Ze18Product.Barcode"},     {"Barcode2", "Ze18Product.Barcode2"},
        {"Manufacturer", "Ze18Product.Manufacturer"}};
    for (const auto &[name, column] : map)
        if (entry == QLatin1String(name)) return QString::fromLatin1(column);
    // An entry outside the table gives a null string, which ListQuery takes as no description
    // filter.
    return QString();
}

void Condition(QString &where, const QString &condition) { AppendCondition(where, condition); }
} // namespace

// Builds the list's SELECT and adds one value to params for each "?" it writes. The values are
// matched by position, so a condition with a "?" must be followed by its own value before the next
// condition is added. It throws when the chosen class no longer exists.
QString frmProductMaintenance::ListQuery(std::vector<vb::Variant> &params) const
{
    // The LEFT JOINs keep a product whose class or status has no matching row; an inner join would
    // drop it from the list and from the count.
    QString sql = QStringLiteral(
        "SELECT Ze18Product.ProductID, Ze18Product.ProductName, Ze18Product.ToPrint, Ze18Product.Barcode, "
        "Ze18Product.OnHandQty, Ze18Product.MinimumQty, Ze18Product.VendorID, Ze18Product.Manufacturer, "
        "Ze18Product.Included, ZE18ProductStatus.StatusName, Ze18Product.Status, Ze18Product.Barcode2, "
        "Ze18Product.ClassID, Ze18Product.ReferenceID "
        "FROM Ze18Product LEFT JOIN Ze18Class ON Ze18Product.ClassID = Ze18Class.ClassID "
        "LEFT JOIN ZE18ProductStatus ON Ze18Product.Status = ZE18ProductStatus.StatusID");
    QString where;
    // The description filter holds whether or not a filter was applied; its wildcards keep their
    // meaning, and "%" and "_" match themselves.
    const QString column = SearchColumn(comboBoxColSelections->Text());
    // With "Barcode1" chosen and 12 typed, this adds JetLike(Ze18Product.Barcode, ?) and the value
    // *12*, which finds the text anywhere in the column.
    if (!txtFilterDesc->Text().isEmpty() && !column.isEmpty()) {
        Condition(where, QStringLiteral("JetLike(") + column + QStringLiteral(", ?)"));
        params.emplace_back(QStringLiteral("*") + txtFilterDesc->Text() + QStringLiteral("*"));
    }
    // From here on the choices count only while the filter is on; with it off they can be set on
    // the window without changing the list.
    if (blnFilterOn) {
        if (!txtVendorID->Text().isEmpty()) {
            Condition(where, QStringLiteral("Ze18Product.VendorID = ?"));
            params.emplace_back(txtVendorID->Text());
        }
        if (comboBoxClass->ListIndex() >= 0) {
            const QString entry = comboBoxClass->Text();
            // The entry is cut at its last " [", so a class name that holds brackets itself stays
            // whole: "Gloves [L] [12]" gives "Gloves [L]". An entry without " [" is used as it is.
            const qsizetype cut = entry.lastIndexOf(QLatin1String(" ["));
            const QString name = cut < 0 ? entry : entry.left(cut);
            // The first class of that exact name, in the table's stored order.
            dao::Recordset rs = RetryDB(QStringLiteral("RefreshGrid"), [&] {
                return dbMain.OpenRecordset(
                    QStringLiteral("SELECT ClassID FROM Ze18Class WHERE ClassName = ? COLLATE BINARY ORDER BY rowid"),
                    {name});
            });
            // The throw comes before RefreshGrid touches the data source, so a vanished class is
            // logged there and does not turn into a list without the class filter.
            if (rs.EOF()) throw vb::Error(dao::errNoCurrentRecord, QStringLiteral("The class ") + name + QStringLiteral(" no longer exists"));
            Condition(where, QStringLiteral("Ze18Product.ClassID = ?"));
            params.push_back(rs("ClassID").Value());
        }
        // With neither option set there is no status condition and products of every status are
        // listed.
        if (OptActive->Value() || OptInactive->Value()) {
            Condition(where, QStringLiteral("Ze18Product.Status = ?"));
            params.emplace_back(OptActive->Value() ? kProductActive : kProductInactive);
        }
        // The flags are compared with -1 for yes and 0 for no. A null flag matches neither, so
        // such a product appears only when neither option is set.
        if (optBillable->Value()) Condition(where, QStringLiteral("Ze18Product.Billable = -1"));
        else if (optNonBillable->Value()) Condition(where, QStringLiteral("Ze18Product.Billable = 0"));
        if (optIncluded->Value()) Condition(where, QStringLiteral("Ze18Product.Included = -1"));
        else if (OptNonIncluded->Value()) Condition(where, QStringLiteral("Ze18Product.Included = 0"));
    }
    // The conditions are joined straight onto the FROM clause, so the text in where has to bring
    // its own WHERE, and be empty when there is no condition. The order clause must come last.
    return sql + where + dao::ProductIDOrderBy(QStringLiteral("Ze18Product.ProductID"));
}

// Reloads the grid from the current filters and then selects the row of HighlightID, or the first
// row when it is empty or not found. The layout steps are trapped one by one, so a failure in one
// does not keep the later ones, or the return of drawing and the mouse pointer, from running.
void frmProductMaintenance::RefreshGrid(const QString &HighlightID)
{
    if (!blnDBOpen || !IsLoaded()) return;
    SetScreenMousePointer(vbHourglass);
    // The count, the first rows and the widths' reads take the database's shared lock once.
    dao::ReadScope reads(dbMain);
    Attempt(
        [&] {
            std::vector<vb::Variant> params;
            const QString sql = ListQuery(params);
            DataSelect->DatabaseName = strDBFile;
            // The new rows must be in place before the settings below, which take their column and
            // row counts from the grid.
            DataSelect->SetRecordSource(sql, params);
            DataSelect->Refresh();
            // Drawing stays off until the sizing and the row search are done. No path between here
            // and SetRedraw(true) leaves the function.
            grdData->SetRedraw(false);
            for (int c = 0; c < grdData->Cols() && c < int(std::size(kHeaders)); ++c)
                grdData->SetTextMatrix(0, c, QString::fromLatin1(kHeaders[c]));
            // The column is hidden but must stay in the query: SetToPrint reads the status of a
            // row from it.
            grdData->SetColHidden(colStatusID, true);
            grdData->SetColDataType(colPrint, grid::flexDTBoolean);
            grdData->SetColDataType(colIncluded, grid::flexDTBoolean);
            grdData->SetColSort(colProductID, grid::SortKind::ProductID);
            // The left alignment covers all columns first, and the two quantities are then set
            // right; the other way round it would undo them.
            for (int c = 0; c < grdData->Cols(); ++c) grdData->SetColAlignment(c, grid::flexAlignLeftTop);
            grdData->SetColAlignment(colOnHand, grid::flexAlignRightTop);
            grdData->SetColAlignment(colMinimum, grid::flexAlignRightTop);
            // Row 0 holds the headings, so a grid of one row reports 0 records.
            lblNumRecords->SetCaption(QString::number(grdData->Rows() - 1) + QStringLiteral(" record(s) found!"));
        },
        [&](const QString &description) {
            LogError(
                vb::ErrorInText(QStringLiteral("RefreshGrid"), kProductItem + QStringLiteral(".  ") + description));
        });
    // This is the selection that remains when no row is found for HighlightID below.
    IgnoreErrors([&] { if (grdData->Rows() > 1) grdData->Select(1, 0); });
    IgnoreErrors([&] {
        grdData->SetAutoSizeMode(grid::AutoSizeMode::ColWidth);
        grdData->AutoSize(0, grdData->Cols() - 1);
        // A long name may not push the other columns out: a fitted width of 4200 becomes 3500. The
        // spare width is shared after this cut, when the room left over is known.
        if (grdData->ColWidth(colProductName) > 3500) grdData->SetColWidth(colProductName, 3500);
        grdData->ShareSpareWidth();
    });
    IgnoreErrors([&] {
        // The heights are fitted after the widths are final, since the lines a wrapped text needs
        // depend on its column's width. The mode then goes back to ColWidth for later fits.
        grdData->SetAutoSizeMode(grid::AutoSizeMode::RowHeight);
        grdData->AutoSize(0, grdData->Cols() - 1);
        grdData->SetAutoSizeMode(grid::AutoSizeMode::ColWidth);
    });
    // The height fit may have changed the heading row too, so its fixed height is set afterwards.
    IgnoreErrors([&] { grdData->SetRowHeight(0, 285); });
    IgnoreErrors([&] {
        // This return leaves the lambda, not RefreshGrid, and keeps the first row selected.
        if (HighlightID.isEmpty()) return;
        const int row = grdData->FindRow(HighlightID, 1, colProductID, true, true);
        if (row >= 1) grdData->SetRow(row);
    });
    grdData->SetRedraw(true);
    IgnoreErrors([&] {
        const int row = grdData->Row();
        if (row < 1 || row >= grdData->Rows()) return;
        grdData->Select(row, 0, row, grdData->Cols() - 1);
        if (!grdData->RowIsVisible(row)) grdData->ShowCell(row, 0);
    });
    // The shared lock is let go before the pending events run, so that a handler started by them
    // does not work, or write, while this list still holds it.
    reads.Release();
    SetScreenMousePointer(vbDefault);
    QCoreApplication::processEvents();
}

// A product with fewer on hand than its minimum shows a light red On Hand Qty cell; the others keep
// the window background the fresh rows have. Each row is coloured as the grid reaches it (the
// rows a screen shows, a row found), so a long list shows its first page without the rest.
void frmProductMaintenance::ColourRow(int row)
{
    // Besides the heading row, this turns away a grid that does not yet have both quantity
    // columns.
    if (row < 1 || grdData->Cols() <= std::max(int(colMinimum), int(colOnHand))) return;
    // The quantities are compared as numbers, where text would put "10" below "9". On hand 3 with
    // minimum 5 is coloured; 5 with 5 is not.
    if (vb::Val(grdData->TextMatrix(row, colMinimum)) > vb::Val(grdData->TextMatrix(row, colOnHand)))
        grdData->SetCell(grid::flexcpBackColor, row, colOnHand, int64_t(kShortColour));
}

// Looks for strFindText in the rows below the current one. With askForText it asks for the text
// first and starts at the top; without it, it goes on from the row of the last hit.
void frmProductMaintenance::Find(bool askForText)
{
    if (grdData->Rows() < 2) return;
    if (askForText) {
        bool cancelled = false;
        const QString answer =
            vb::InputBox(QStringLiteral("Please enter the text you want to find.\r\n\r\nYou can press F3 to search for "
                                        "the same text until you find the desired item"),
                         QStringLiteral("Find"), strFindText, &cancelled)
                .trimmed();
        // Cancel or a blank answer leaves before strFindText is changed, so the earlier text can
        // still be searched for again.
        if (cancelled || answer.isEmpty()) return;
        strFindText = answer;
        // The search starts one row below the current one, so row 0 makes a new text start at the
        // first product.
        grdData->SetRow(0);
    }
    int hit = -1;
    {
        // The block ends the hourglass before the message below can wait for an answer.
        Hourglass busy;
        const QString wanted = strFindText.toUpper();
        const int rows = grdData->Rows(), cols = grdData->Cols();
        // The search does not wrap round: from row 4 it looks at row 5 to the last. Hidden columns
        // are searched too, and upper case on both sides makes it ignore case.
        for (int r = grdData->Row() + 1; r < rows && hit < 0; ++r)
            for (int c = 0; c < cols; ++c)
                if (grdData->TextMatrix(r, c).toUpper().contains(wanted)) {
                    hit = r;
                    break;
                }
    }
    if (hit < 0) {
        vb::MsgBox(QStringLiteral("The text \"") + strFindText + QStringLiteral("\" was not found."),
                   vb::vbOKOnly | vb::vbInformation, QStringLiteral("Not Found"));
    } else {
        grdData->SetRow(hit);
        grdData->Select(hit, 0, hit, grdData->Cols() - 1);
        grdData->ShowCell(hit, 0);
    }
    grdData->SetFocus();
}

// Puts the current row's ID into productID and returns true. With no product row current it
// empties productID, asks the user to select one and returns false, so callers just stop.
bool frmProductMaintenance::SelectedProduct(const QString &verb, QString &productID) const
{
    const int row = grdData->Row();
    productID = row >= 1 && row < grdData->Rows() ? grdData->TextMatrix(row, colProductID).trimmed() : QString();
    if (!productID.isEmpty()) return true;
    vb::MsgBox(QStringLiteral("Please first select the ") + kProductItem + QStringLiteral(" you want to ") + verb +
                   QStringLiteral("."),
               vb::vbOKOnly | vb::vbInformation, QStringLiteral("Select Row"));
    return false;
}

// Opens the editor on a product, or with an empty ID for AddItem. An editor that is already open
// is unloaded first.
void frmProductMaintenance::OpenEditor(const QString &productID, bool duplicate)
{
    frmProductEdit *editor = nullptr;
    IgnoreErrors([] {
        if (Form *open = Forms::Find(QStringLiteral("frmProductEdit"))) open->Unload();
    });
    IgnoreErrors([&] { editor = Forms::Get<frmProductEdit>(); });
    // Without a loaded editor the function stops before Hide, so the user still has the list.
    if (!editor || !editor->IsLoaded()) return;
    IgnoreErrors([&] { editor->CallingWindow = QStringLiteral("frmproductmaintenance"); });
    IgnoreErrors([&] { editor->ShowItem(productID, QString(), QString()); });
    // Mode 2 is set after ShowItem has been given the product to copy from.
    if (duplicate) IgnoreErrors([&] { editor->SetWindowMode(2); });
    IgnoreErrors([&] { editor->SetWindowState(vbNormal); });
    IgnoreErrors([&] { editor->Show(); });
    IgnoreErrors([&] { editor->SetFocus(); });
    IgnoreErrors([&] { Hide(); });
}

void frmProductMaintenance::AddItem() { OpenEditor(QString(), false); }

void frmProductMaintenance::EditItem()
{
    QString id;
    if (SelectedProduct(QStringLiteral("edit"), id)) OpenEditor(id, false);
}

void frmProductMaintenance::cmdDuplicate_Click()
{
    QString id;
    if (SelectedProduct(QStringLiteral("duplicate"), id)) OpenEditor(id, true);
}

// Asks, deletes the row by its ID, then reloads the list and writes the history entry.
void frmProductMaintenance::DeleteItem()
{
    QString id;
    if (!SelectedProduct(QStringLiteral("delete"), id)) return;
    const QString name = grdData->TextMatrix(grdData->Row(), colProductName);
    const int answer = vb::MsgBox(
        QStringLiteral("WARNING: Deleting a ") + kProductItem +
            QStringLiteral(" that has been used elsewhere in the system is not recommended.\r\n\r\n"
                           "Are you sure you want to delete ") +
            kProductItem + QStringLiteral(" \"") + id + QStringLiteral("\" - \"") + name + QStringLiteral("\" ?"),
        vb::vbYesNo | vb::vbQuestion, QStringLiteral("Delete ") + kProductItem + QStringLiteral("?"));
    if (answer != vb::vbYes) return;
    {
        Hourglass busy;
        Attempt(
            [&] {
                const int deleted = RetryDB(QStringLiteral("DeleteItem"), [&] {
                    return dbMain.Execute(QStringLiteral("DELETE FROM Ze18Product WHERE ProductID = ?"), {id});
                });
                // The statement ran but matched no row, so the product was already gone. The
                // return leaves the lambda without a refresh or a history entry.
                if (deleted == 0) {
                    ReportError(QStringLiteral("Unable to delete the requested ") + kProductItem + QStringLiteral(" ") +
                                    id + QStringLiteral(" - Row not found"),
                                QStringLiteral("Error"));
                    return;
                }
                RefreshGrid(QString());
                LogHistory(QStringLiteral("User has deleted ") + kProductItem + QStringLiteral(" ") + id);
            },
            [&](const QString &description) {
                ReportError(QStringLiteral("Error deleting the requested ") + kProductItem + QStringLiteral(" ") + id +
                                QStringLiteral(" - ") + description,
                            QStringLiteral("Error"));
            });
    }
    IgnoreErrors([&] { grdData->SetFocus(); });
}

} // namespace tb
