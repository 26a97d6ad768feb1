/*
 * Lays out and sums two portrait listings of purchase-order lines, one grouped by product and one
 * by order. The constructors place the headings, rules and boxes; a box given a column name is
 * bound to it, while those with an empty one are filled by name from the Format handlers. In both,
 * ReportStart clears the sums, the group header clears those of its group, Detail_Format adds a
 * row to the group's and the report's sums, and the footers print them. The handlers share nothing
 * but these Currency members.
 */
#include "report_layouts/arPOProduct.h"

#include "platform/vb/VbFormat.h"
#include "report_layouts/arROTechUsage.h"

namespace tb {

namespace r = reporting;
using r::Alignment;

namespace {
const QString kBothPOs = QStringLiteral("Contains info from both open and closed POs");

// The portrait purchase header: the title in the middle, the date range across the page, right.
void PlaceHeader(r::Layout &l)
{
    l.Controls("lblTitle").SetGeometry(3240, 1260, 5130, 450);
    l.Controls("lblFilter").SetAlignment(Alignment::Right);
}
} // namespace

// ---- arPOProdPurchase ----

arPOProdPurchase::arPOProdPurchase()
    : arListing(QStringLiteral("arPOProdPurchase"), QStringLiteral("Inventory Purchases"), r::Orientation::Portrait,
                11160, 2580)
{
    Caption = QStringLiteral("Inventory Purchases");
    AddSection(r::SectionKind::ReportHeader, "ReportHeader").SetHeight(0);
    PlaceHeader(*this);
    r::Section &ph = PageHeader();
    Heading(ph, "Field1", "Product ID", 90, 2250, 1530);
    Heading(ph, "Field2", "Product Name", 1710, 2250, 2610);
    Heading(ph, "Field3", "Vendor ID", 4410, 2250, 1440);
    Heading(ph, "Field4", "Class", 5940, 2250, 1260);
    Heading(ph, "Field5", "Qty", 7290, 2250, 900, Alignment::Right);
    Heading(ph, "Field17", "Cost", 8280, 2250, 1350, Alignment::Right);
    Heading(ph, "Field18", "Extended", 9720, 2250, 1350, Alignment::Right);
    AddRule(ph, "Line1", 90, 11070, 2520);

    const r::Group product = AddGroup("GroupHeader1", "GroupFooter1", "ProductID");
    // The header takes no room on the page but is still needed: its Format event is where the
    // product's sums go back to zero.
    product.Header->SetHeight(0);
    Detail().SetHeight(285);
    // Rows are summed but not printed one by one, so what a product shows has to stand in its
    // footer.
    Detail().SetVisible(false);
    r::Section &f = *product.Footer;
    f.SetHeight(270);
    AddBox(f, "Field6", "ProductID", 90, 0, 1530);
    AddBox(f, "Field7", "ProductName", 1710, 0, 2610);
    AddBox(f, "Field21", "VendorID", 4410, 0, 1440);
    AddBox(f, "Field23", "ClassName", 5940, 0, 1260);
    // These three have no column behind them. GroupFooter1_Format looks them up by the same names,
    // so a rename has to be made in both places.
    AddBox(f, "txtSubQty", QString(), 7290, 0, 900, 270, Alignment::Right);
    AddBox(f, "txtSubCost", QString(), 8280, 0, 1350, 270, Alignment::Right);
    AddBox(f, "txtSubExtended", QString(), 9720, 0, 1350, 270, Alignment::Right);

    r::Section &rf = AddSection(r::SectionKind::ReportFooter, "ReportFooter");
    rf.SetHeight(495);
    AddRule(rf, "Line2", 7290, 11070, 90);
    Heading(rf, "Field26", kBothPOs, 90, 180, 4680);
    Heading(rf, "Field14", "Totals:", 5310, 180, 1800, Alignment::Right, true);
    AddBox(rf, "txtTotalQty", QString(), 7290, 180, 900, 270, Alignment::Right);
    AddBox(rf, "txtTotalCost", QString(), 8280, 180, 1350, 270, Alignment::Right);
    AddBox(rf, "txtTotalExtended", QString(), 9720, 180, 1350, 270, Alignment::Right);
}

void arPOProdPurchase::ActiveReport_ReportStart()
{
    // All six go to zero before the base class starts the run, so a second run of the same object
    // doesn't add to the totals of the first.
    productQty_ = productCost_ = productExtended_ = totalQty_ = totalCost_ = totalExtended_ = vb::Currency();
    arListing::ActiveReport_ReportStart();
}

void arPOProdPurchase::GroupHeader1_Format() { productQty_ = productCost_ = productExtended_ = vb::Currency(); }

void arPOProdPurchase::Detail_Format()
{
    // Without a current row there is nothing to read from the columns, so an empty result leaves
    // the sums at zero.
    if (!HasRow()) return;
    const vb::Variant qty = Column("QtyOrdered"), cost = Column("ProductCost");
    const vb::Currency q = CurrencyOf(qty), unit = CurrencyOf(cost), extended = LineAmount(qty, cost);
    // Two lines of one product, 3 at 2.50 and 2 at 2.60, give a quantity of 5, a cost of 5.10 and
    // an extended cost of 7.50 + 5.20 = 12.70. The printed cost is therefore a sum of unit costs,
    // and quantity times cost doesn't give the extended figure.
    productQty_ += q;
    totalQty_ += q;
    // The unit cost once per line, whatever the quantity.
    productCost_ += unit;
    totalCost_ += unit;
    productExtended_ += extended;
    totalExtended_ += extended;
}

void arPOProdPurchase::GroupFooter1_Format()
{
    Ctl<r::TextBox>("txtSubQty").SetText(PlainNumber(productQty_));
    Ctl<r::TextBox>("txtSubCost").SetText(MoneyText(productCost_));
    Ctl<r::TextBox>("txtSubExtended").SetText(MoneyText(productExtended_));
}

// The report totals were added row by row next to the product sums, so they do not depend on the
// group footers having run.
void arPOProdPurchase::ReportFooter_Format()
{
    Ctl<r::TextBox>("txtTotalQty").SetText(PlainNumber(totalQty_));
    Ctl<r::TextBox>("txtTotalCost").SetText(MoneyText(totalCost_));
    Ctl<r::TextBox>("txtTotalExtended").SetText(MoneyText(totalExtended_));
}

// ---- arPOProdDetail ----

arPOProdDetail::arPOProdDetail()
    : arListing(QStringLiteral("arPOProdDetail"), QStringLiteral("Purchase Detail"), r::Orientation::Portrait, 11160,
                2580)
{
    Caption = QStringLiteral("Purchase Detail");
    AddSection(r::SectionKind::ReportHeader, "ReportHeader").SetHeight(0);
    PlaceHeader(*this);
    r::Section &ph = PageHeader();
    Heading(ph, "Field1", "Product ID", 90, 2250, 1530);
    Heading(ph, "Field2", "Product Name", 1710, 2250, 2610);
    Heading(ph, "Field3", "Vendor ID", 4410, 2250, 1440);
    Heading(ph, "Field5", "Qty", 5940, 2250, 900, Alignment::Right);
    Heading(ph, "Field17", "Cost", 7740, 2250, 1620, Alignment::Right);
    Heading(ph, "Field18", "List", 9450, 2250, 1620, Alignment::Right);
    AddRule(ph, "Line1", 90, 11070, 2520);

    const r::Group order = AddGroup("GroupHeader1", "GroupFooter1", "POID");
    r::Section &h = *order.Header;
    h.SetHeight(375);
    Heading(h, "Field27", "PO ID:", 90, 0, 900, Alignment::Left, true).SetFontSize(12);
    AddBox(h, "Field28", "POID", 1080, 0, 4320).SetFontSize(12);
    // Wide enough for the date with its time, which the box prints as stored.
    AddBox(h, "Field29", "PODate", 5580, 0, 2340);

    r::Section &d = Detail();
    d.SetHeight(285);
    AddBox(d, "Field6", "ProductID", 90, 0, 1530);
    AddBox(d, "Field7", "ProductName", 1710, 0, 2610);
    AddBox(d, "Field21", "VendorID", 4410, 0, 1440);
    AddBox(d, "txtQty", QString(), 5940, 0, 900, 270, Alignment::Right);
    AddBox(d, "txtCost", QString(), 7740, 0, 1620, 270, Alignment::Right);
    AddBox(d, "txtList", QString(), 9450, 0, 1620, 270, Alignment::Right);

    r::Section &f = *order.Footer;
    f.SetHeight(630);
    AddRule(f, "Line3", 7200, 11070, 90);
    // The sums stand a little below the rule over them, so the rule never runs through their digits.
    Heading(f, "Field30", "PO Totals:", 0, 150, 1530, Alignment::Right);
    AddBox(f, "Field31", "POID", 1620, 150, 4230);
    // Left edge and width are those of txtCost and txtList in the detail and of the report totals,
    // so the figures stand in one column; move them together.
    AddBox(f, "txtSubCost", QString(), 7740, 150, 1620, 270, Alignment::Right);
    AddBox(f, "txtSubList", QString(), 9450, 150, 1620, 270, Alignment::Right);

    r::Section &rf = AddSection(r::SectionKind::ReportFooter, "ReportFooter");
    rf.SetHeight(495);
    AddRule(rf, "Line2", 7200, 11070, 90);
    Heading(rf, "Field26", kBothPOs, 90, 180, 4680);
    Heading(rf, "Field14", "Report Totals:", 5310, 180, 1800, Alignment::Right, true);
    AddBox(rf, "txtTotalCost", QString(), 7740, 180, 1620, 270, Alignment::Right);
    AddBox(rf, "txtTotalList", QString(), 9450, 180, 1620, 270, Alignment::Right);
}

void arPOProdDetail::ActiveReport_ReportStart()
{
    orderCost_ = orderList_ = totalCost_ = totalList_ = vb::Currency();
    arListing::ActiveReport_ReportStart();
}

// Without this reset an order's totals would also contain those of the orders before it.
void arPOProdDetail::GroupHeader1_Format() { orderCost_ = orderList_ = vb::Currency(); }

void arPOProdDetail::Detail_Format()
{
    if (!HasRow()) return;
    const vb::Variant qty = Column("QtyOrdered");
    // Cost and list are both amounts for the whole line: 4 ordered at cost 1.25 and list 2.00
    // print 5.00 and 8.00. LineAmount has already rounded them to cents, so the printed lines add
    // up to the printed order totals.
    const vb::Currency cost = LineAmount(qty, Column("ProductCost")), list = LineAmount(qty, Column("ProductList"));
    orderCost_ += cost;
    totalCost_ += cost;
    orderList_ += list;
    totalList_ += list;
    Ctl<r::TextBox>("txtQty").SetText(MoneyText(CurrencyOf(qty)));
    Ctl<r::TextBox>("txtCost").SetText(MoneyText(cost));
    Ctl<r::TextBox>("txtList").SetText(MoneyText(list));
}

void arPOProdDetail::GroupFooter1_Format()
{
    Ctl<r::TextBox>("txtSubCost").SetText(MoneyText(orderCost_));
    Ctl<r::TextBox>("txtSubList").SetText(MoneyText(orderList_));
}

// Quantities are shown per line and not summed in this listing.
void arPOProdDetail::ReportFooter_Format()
{
    Ctl<r::TextBox>("txtTotalCost").SetText(MoneyText(totalCost_));
    Ctl<r::TextBox>("txtTotalList").SetText(MoneyText(totalList_));
}
} // namespace tb
