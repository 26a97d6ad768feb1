/*
 * Builds the printed repair order in three copies: a page header with vendor, customer, order and
 * vehicle data, and a nested item list in the detail band. The copy's kind decides the title, the
 * header height, which item list is created, which price column that list shows and whether
 * non-billable lines are selected. KeepKey takes the repair-order and bill IDs from the current
 * master row, and LineQuery selects the lines belonging to such a pair. The item list works out
 * its line amounts in Extended.
 */
#include "report_layouts/arRepairOrder.h"

#include "core/ModMain.h"

namespace tb {

namespace r = reporting;
using r::Alignment;
using Kind = arRepairItems::Kind;

arRepairItems::arRepairItems(const QString &name, Kind kind) : arDocumentItems(name), kind_(kind)
{
    const bool supplement = kind == Kind::Supplement;
    // A full-length product ID fits its column at its floor; the description wraps onto further
    // lines where a name is longer than its column.
    const double qtyLeft = 2340, descriptionWidth = 2160;
    // Only the shop copy shows ProductCost; the supplement and the job cost copy both show
    // ProductList. The heading further down and Extended make the same choice, and all three must
    // agree or the extended amount won't match the price beside it.
    const QString price = kind == Kind::Shop ? QStringLiteral("ProductCost") : QStringLiteral("ProductList");

    r::Section &h = Header();
    AddLabel(h, "Label1", "Item", 90, 0, 2250, 270, true);
    AddLabel(h, "Label4", "Qty", qtyLeft, 0, 810, 270, true, Alignment::Right);
    AddLabel(h, "Label2", "Description", 3240, 0, descriptionWidth, 270, true);
    AddLabel(h, "Label7", "Tech ID", 5490, 0, 1170, 270, true);
    AddLabel(h, "Label8", "Location", 6750, 0, 1170, 270, true);
    AddLabel(h, "Label3", kind == Kind::Shop ? "Cost" : "List", 8010, 0, 1080, 270, true, Alignment::Right);
    AddLabel(h, "Label6", "Extended", 9180, 0, 1350, 270, true, Alignment::Right);
    AddRule(h, "Line2", 0, 10530, 360);

    r::Section &d = Detail();
    AddBox(d, "txtProductID", "ProductID", 90, 0, 2250).SetCanGrow(true);
    AddBox(d, "txtQty", "Qty", qtyLeft, 0, 810, 270, Alignment::Right);
    AddBox(d, "txtProductName", "ProductName", 3240, 0, descriptionWidth).SetCanGrow(true);
    AddBox(d, "Field1", "TechID", 5490, 0, 1170);
    AddBox(d, "Field2", "UseLocationID", 6750, 0, 1170);
    AddBox(d, "txtProductList", price, 8010, 0, 1080, 270, Alignment::Right).SetOutputFormat("#,##0.00");
    // The extended amount isn't a column of the row, so this label starts out empty; the amount is
    // calculated in Extended.
    AddLabel(d, "lblExtended", QString(), 9180, 0, 1350, 270, false, Alignment::Right);

    r::Section &f = Footer();
    AddRule(f, "Line3", 9180, 10530, 90);
    AddLabel(f, "Label5", "Total:", supplement ? 7650 : 7740, 180, 1260, 270, true, Alignment::Right);
    AddLabel(f, "lblTotal", QString(), 9180, 180, 1350, 270, false, Alignment::Right);
}

vb::Currency arRepairItems::Extended() const
{
    // Every copy shows each line rounded to cents by the one line-amount rule, and its total is the
    // sum of the lines it shows: the supplement reads as the editor does.
    return LineAmount(Column("Qty"), Column(kind_ == Kind::Shop ? "ProductCost" : "ProductList"));
}

namespace {
struct CopyDesign {
    const char *title;
    double headerHeight, printWidth;
};
CopyDesign DesignOf(Kind kind)
{
    switch (kind) {
    case Kind::Supplement: return {"Job Ticket/Invoice", 3735, 11160};
    case Kind::Shop: return {"Shop Copy", 3720, 11175};
    case Kind::JobCost: break;
    }
    return {"Job Cost", 3690, 11175};
}
} // namespace

arRepairOrder::arRepairOrder(const QString &name, Kind kind)
    : arDocumentMaster(name, QStringLiteral("lblSoldTo"),
                       [kind]() -> std::unique_ptr<arDocumentItems> {
                           // The lambda captures the constructor's parameter by value. It is
                           // handed to the base before kind_ is initialized, and the copy remains
                           // usable if the base calls it after the constructor has returned.
                           switch (kind) {
                           case Kind::Supplement: return std::make_unique<arRepairItemsSupplement>();
                           case Kind::Shop: return std::make_unique<arRepairItemsShop>();
                           case Kind::JobCost: break;
                           }
                           return std::make_unique<arRepairItemsJobCost>();
                       }),
      kind_(kind)
{
    const CopyDesign design = DesignOf(kind);
    Caption = QString::fromLatin1(design.title);
    SetMargins(500, 500, 500, 500);
    SetPrintWidth(design.printWidth);
    r::Section &ph = AddSection(r::SectionKind::PageHeader, "PageHeader");
    ph.SetHeight(design.headerHeight);
    AddTitle(ph, QString::fromLatin1(design.title), 6660, 0, 4320, 1080);
    AddLabel(ph, "Label27", "Supplied By:", 180, 360, 1440, 270, true);
    AddBox(ph, "txtVendor", QString(), 540, 630, 4680, 1260);
    AddLabel(ph, "Label23", "Sold To:", 180, 2070, 1440, 270, true);
    // The name must equal the one passed to the base constructor. Without word wrap, a long line
    // of the address doesn't push the following lines down.
    AddLabel(ph, "lblSoldTo", QString(), 540, 2340, 4680, 1260).SetWordWrap(false);
    const struct {
        const char *label, *caption, *field, *column;
        double top;
    } rows[] = {
        {"Label1", "Repair Order ID:", "txtROID", "ROID", 1260},
        {"Label24", "Bill ID:", "Field1", "BillID", 1530},
        {"Label2", "Repair Order Date:", "txtDatePrinted", "DatePrinted", 1800},
        {"Label4", "Status:", "txtStatusName", "StatusName", 2160},
        {"Label28", "Vehicle Year:", "txtCarYear", "CarYear", 2520},
        {"Label29", "Vehicle Make:", "txtCarMake", "CarMake", 2790},
        {"Label30", "Vehicle Model:", "txtCarModel", "CarModel", 3060},
        {"Label31", "Insurance Company:", "Field12", "InsuranceName", 3330},
    };
    // The last row starts at 3330 and its label ends at 3600, inside even the lowest header height
    // of 3690. A further row would need taller headers in DesignOf.
    for (const auto &row : rows) {
        AddLabel(ph, row.label, row.caption, 6660, row.top, 1890, 270, false, Alignment::Right);
        AddBox(ph, row.field, row.column, 8640, row.top, 2340);
    }

    r::Section &d = AddSection(r::SectionKind::Detail, "Detail");
    d.SetHeight(540);
    // The item list's place: 90 above it, 360 for itself and 90 below make up the section height
    // of 540.
    d.Add<r::SubReport>("SubItems").SetGeometry(0, 90, 10980, 360);
    AddDocumentFooter();
}

void arRepairOrder::KeepKey()
{
    roID_ = ColumnText("ROID");
    const vb::Variant bill = Column("BillID");
    // An order without a bill has an empty BillID, which becomes 0, so its lines are looked up
    // with BillID = 0.
    billID_ = bill.IsEmpty() ? 0 : bill.ToLong();
}

// The placeholders expect the repair-order ID first and the bill ID second. Only the job cost copy
// leaves out the Billable condition: with one billable and one non-billable line it lists both,
// the other copies just the first. RODetailID settles the order among lines with the same
// location, so repeated prints list them alike.
QString arRepairOrder::LineQuery() const
{
    return QStringLiteral("SELECT * FROM Ze18RODetail WHERE ROID = ? AND BillID = ?") +
           (kind_ == Kind::JobCost ? QString() : QStringLiteral(" AND Billable <> 0")) +
           QStringLiteral(" ORDER BY UseLocationID, RODetailID");
}

} // namespace tb
