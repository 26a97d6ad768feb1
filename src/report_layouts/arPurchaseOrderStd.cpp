/*
 * Prints one purchase order from two layouts. arPurchaseOrderStd draws the page header and an
 * empty SubItems frame; the factory it hands to its base class makes arPurchaseItemsStd, which
 * draws the line table. The two are tied by the order's POID: KeepKey stores it from the current
 * row, and LineParameters passes the stored value to the one placeholder in LineQuery. What stands
 * here is the drawing, the key, the query and the amount of a line; the base classes drive the
 * run.
 */
#include "report_layouts/arPurchaseOrderStd.h"

#include "platform/dao/ProductIDOrder.h"

namespace tb {

namespace r = reporting;
using r::Alignment;

arPurchaseItemsStd::arPurchaseItemsStd() : arDocumentItems(QStringLiteral("arPurchaseItemsStd"))
{
    r::Section &h = Header();
    AddLabel(h, "Label1", "Item", 90, 0, 1710, 270, true);
    AddLabel(h, "Label4", "Qty", 1890, 0, 630, 270, true, Alignment::Right);
    AddLabel(h, "Label8", "UOM", 2790, 0, 720, 270, true, Alignment::Right);
    AddLabel(h, "Label7", "U Size", 3510, 0, 900, 270, true, Alignment::Right);
    AddLabel(h, "Label2", "Description", 4500, 0, 1890, 270, true);
    AddLabel(h, "Label3", "Cost", 7740, 0, 1440, 270, true, Alignment::Right);
    AddLabel(h, "Label6", "Extended", 9270, 0, 1350, 270, true, Alignment::Right);
    AddRule(h, "Line2", 0, 10620, 360);

    r::Section &d = Detail();
    AddBox(d, "txtProductID", "ProductID", 90, 0, 1710);
    AddBox(d, "txtQty", "QtyOrdered", 1890, 0, 630, 270, Alignment::Right);
    AddBox(d, "Field2", "ProductReorderUnit", 2610, 0, 900, 270, Alignment::Right).SetOutputFormat("#,##0");
    AddBox(d, "Field1", "ProductReorderQty", 3510, 0, 900, 270, Alignment::Right).SetOutputFormat("#,##0");
    AddBox(d, "txtProductName", "ProductName", 4500, 0, 3240);
    AddBox(d, "txtProductCost", "ProductCost", 7740, 0, 1440, 270, Alignment::Right).SetOutputFormat("#,##0.00");
    // The amount is computed by Extended() and not read from a column, so the label starts empty.
    AddLabel(d, "lblExtended", QString(), 9270, 0, 1350, 270, false, Alignment::Right);

    r::Section &f = Footer();
    AddRule(f, "Line3", 9270, 10620, 90);
    AddLabel(f, "Label5", "Total:", 7920, 180, 1260, 270, true, Alignment::Right);
    AddLabel(f, "lblTotal", QString(), 9270, 180, 1350, 270, false, Alignment::Right);
}

// With three lines of 3 at 1.334, each line is 4.002, taken as 4.00, and the total is 12.00;
// rounding just the sum, 12.006, would print 12.01 under lines that add up to 12.00.
vb::Currency arPurchaseItemsStd::Extended() const
{
    // Each line to cents by the one line-amount rule; the total is the sum of the lines printed.
    return LineAmount(Column("QtyOrdered"), Column("ProductCost"));
}

arPurchaseOrderStd::arPurchaseOrderStd()
    : arDocumentMaster(QStringLiteral("arPurchaseOrderStd"), QStringLiteral("lblOrderedBy"),
                       [] { return std::make_unique<arPurchaseItemsStd>(); })
{
    Caption = QStringLiteral("Purchase Order");
    SetMargins(500, 500, 500, 500);
    SetPrintWidth(11175);
    r::Section &ph = AddSection(r::SectionKind::PageHeader, "PageHeader");
    ph.SetHeight(3600);
    AddTitle(ph, "PURCHASE ORDER", 7110, 0, 3870, 1080);
    AddLabel(ph, "Label22", "Ordered By:", 90, 360, 1440, 270, true);
    // The same name goes to the base constructor above, so the two strings have to stay equal.
    // Wrapping is off, which keeps a long line from pushing the following ones down.
    AddLabel(ph, "lblOrderedBy", QString(), 450, 630, 4680, 1260).SetWordWrap(false);
    AddLabel(ph, "Label23", "Vendor:", 90, 1980, 1440, 270, true);
    // "Vendor ID:", name, two address lines, the city line and the phone are more than 1260
    // twips: the block grows, so the phone is never cut off.
    auto &vendor = AddBox(ph, "txtVendor", QString(), 450, 2250, 4680, 1260);
    vendor.SetCanGrow(true);
    AddLabel(ph, "Label1", "Purchase Order ID:", 6660, 1260, 1890, 270, false, Alignment::Right);
    AddBox(ph, "txtPOID", "POID", 8640, 1260, 2340);
    AddLabel(ph, "Label2", "Purchase Order Date:", 6390, 1800, 2160, 270, false, Alignment::Right);
    AddBox(ph, "txtDatePrinted", "DatePrinted", 8640, 1800, 2340);
    AddLabel(ph, "Label3", "Technician:", 6660, 2070, 1890, 270, false, Alignment::Right);
    AddBox(ph, "txtTechName", "TechName", 8640, 2070, 2340);
    AddLabel(ph, "Label4", "Status:", 6660, 2340, 1890, 270, false, Alignment::Right);
    AddBox(ph, "txtStatusName", "StatusName", 8640, 2340, 2340);

    r::Section &d = AddSection(r::SectionKind::Detail, "Detail");
    // 90 above the sub-report, 360 for it and 90 below.
    d.SetHeight(540);
    d.Add<r::SubReport>("SubItems").SetGeometry(0, 90, 10980, 360);
    AddDocumentFooter();
}

// Has to run before the line query gets its parameters: until then poID_ is empty and the query
// would not look for this order.
void arPurchaseOrderStd::KeepKey() { poID_ = ColumnText("POID"); }

QString arPurchaseOrderStd::VendorID() const { return ColumnText("VendorID"); }

QString arPurchaseOrderStd::LineQuery() const
{
    return QStringLiteral("SELECT * FROM Ze18PODetail WHERE POID = ?") + dao::ProductIDOrderBy("ProductID");
}

} // namespace tb
