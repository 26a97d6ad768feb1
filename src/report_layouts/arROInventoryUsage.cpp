/*
 * Lays out and sums three portrait listings: stock used by repair orders, the share of each
 * product in that usage, and open purchase orders. The first gets one row per repair-order line
 * and adds them up by product in a hidden detail; the other two get rows that already hold a
 * finished sum and print them from bound boxes, adding up only the report totals. Each run starts
 * by clearing the sums, takes in one row per Detail_Format and prints the totals in the report
 * footer. The usage listings also have a by-vendor variant, chosen by a constructor flag.
 */
#include "report_layouts/arROInventoryUsage.h"

#include "report_layouts/arROTechUsage.h"
#include "platform/vb/VbFormat.h"

#include <cmath>

namespace tb {

namespace r = reporting;
using r::Alignment;

namespace {
// Says open and closed, whatever the constant's name suggests; both usage listings print it as
// fixed text in the report footer.
const QString kOpenROs = QStringLiteral("Contains info from both open and closed ROs");

// These designs are drawn in inches.
double In(double inches) { return std::round(inches * 1440.0); }

// The standard header of these layouts: the title across the print width, the selection line right.
void PlaceHeader(r::Layout &l)
{
    // The width is the difference of two rounded edges, 11071 - 89 = 10982 twips, so the title
    // ends exactly where the rule Line1 ends.
    l.Controls(QStringLiteral("lblTitle")).SetGeometry(In(0.062), 1260, In(7.688) - In(0.062), 450);
    l.Controls(QStringLiteral("lblFilter")).SetAlignment(Alignment::Right);
}
} // namespace

// ---- arROInventoryUsage ----

arROInventoryUsage::arROInventoryUsage(bool byVendor)
    : arListing(byVendor ? QStringLiteral("arROInventoryUsageByVendor") : QStringLiteral("arROInventoryUsage"),
                byVendor ? QStringLiteral("Inventory Usage By Vendor") : QStringLiteral("Inventory Usage"),
                r::Orientation::Portrait, 11160, In(1.792)),
      byVendor_(byVendor)
{
    // The flag changes names and titles here and nothing in the columns; its other use is in
    // ReportStart, which adds the vendor to the title.
    Caption = byVendor ? QStringLiteral("Inventory Usage By Vendor") : QStringLiteral("Inventory Usage");
    AddSection(r::SectionKind::ReportHeader, "ReportHeader").SetHeight(0);
    PlaceHeader(*this);
    r::Section &ph = PageHeader();
    // In() gives whole twips at 1440 to the inch: 1.562 x 1440 = 2249.28 becomes 2249, and the
    // rule at 1.75 lies at 2520, 271 lower.
    const double top = In(1.562);
    Heading(ph, "Field1", "Product ID", In(0.062), top, In(1.062));
    Heading(ph, "Field2", "Product Name", In(1.188), top, In(1.812));
    Heading(ph, "Field3", "Vendor ID", In(3.062), top, In(1.0));
    Heading(ph, "Field4", "Class", In(4.125), top, In(0.875));
    Heading(ph, "Field5", "Qty", In(5.062), top, In(0.938), Alignment::Right);
    Heading(ph, "Field17", "Total Cost", In(6.125), top, In(1.562), Alignment::Right);
    AddRule(ph, "Line1", In(0.062), In(7.688), In(1.75));

    const r::Group product = AddGroup("GroupHeader1", "GroupFooter1", "ProductID");
    product.Header->SetHeight(0);
    // The section stays although it prints nothing, because its Format event does the adding.
    Detail().SetVisible(false);
    Detail().SetHeight(0);
    r::Section &f = *product.Footer;
    f.SetHeight(In(0.188));
    AddBox(f, "Field18", "ProductID", In(0.062), 0, In(1.062));
    AddBox(f, "Field19", "ProductName", In(1.188), 0, In(1.812));
    AddBox(f, "Field24", "VendorID", In(3.062), 0, In(1.0));
    AddBox(f, "Field25", "ClassName", In(4.125), 0, In(0.875));
    AddBox(f, "txtSubQty", QString(), In(5.062), 0, In(0.938), 270, Alignment::Right);
    AddBox(f, "txtSubExtended", QString(), In(6.125), 0, In(1.562), 270, Alignment::Right);
    PageFooter().SetHeight(In(0.312));

    r::Section &rf = AddSection(r::SectionKind::ReportFooter, "ReportFooter");
    rf.SetHeight(In(0.344));
    AddRule(rf, "Line2", In(5.062), In(7.688), In(0.062));
    const double y = In(0.125);
    Heading(rf, "Field26", kOpenROs, In(0.062), y, In(3.25));
    Heading(rf, "Field14", "Totals:", In(3.688), y, In(1.25), Alignment::Right, true);
    AddBox(rf, "txtTotalQty", QString(), In(5.062), y, In(0.938), 270, Alignment::Right);
    AddBox(rf, "txtTotalExtended", QString(), In(6.125), y, In(1.562), 270, Alignment::Right);
}

void arROInventoryUsage::ActiveReport_ReportStart()
{
    // Cleared before the base class starts the run, so printing the same object again begins at
    // zero.
    productQty_ = productCost_ = totalQty_ = totalCost_ = vb::Currency();
    arListing::ActiveReport_ReportStart();
    if (byVendor_) AppendVendorToTitle();
}

void arROInventoryUsage::GroupHeader1_Format() { productQty_ = productCost_ = vb::Currency(); }

void arROInventoryUsage::Detail_Format()
{
    if (!HasRow()) return;
    const vb::Variant qty = Column("Qty"), cost = Column("ProductCost");
    const vb::Currency q = CurrencyOf(qty);
    // Quantity x the unit cost stored on the line, exact in currency.
    const vb::Currency extended = q * CurrencyOf(cost);
    productQty_ += q;
    totalQty_ += q;
    // No rounding to cents per line here, unlike the purchase listings: 3 x 1.334 goes in as
    // 4.002, so three such lines make 12.006, where LineAmount would have added 4.00 each time and
    // reached 12.00.
    productCost_ += extended;
    totalCost_ += extended;
}

void arROInventoryUsage::GroupFooter1_Format()
{
    Ctl<r::TextBox>("txtSubQty").SetText(PlainNumber(productQty_));
    // productCost_ holds quantity times unit cost, so it belongs in the box under Total Cost.
    Ctl<r::TextBox>("txtSubExtended").SetText(MoneyText(productCost_));
}

void arROInventoryUsage::ReportFooter_Format()
{
    Ctl<r::TextBox>("txtTotalQty").SetText(PlainNumber(totalQty_));
    Ctl<r::TextBox>("txtTotalExtended").SetText(MoneyText(totalCost_));
}

// ---- arROInventoryUsagePercentage ----

arROInventoryUsagePercentage::arROInventoryUsagePercentage(bool byVendor)
    : arListing(byVendor ? QStringLiteral("arROInventoryUsagePercentageByVendor")
                         : QStringLiteral("arROInventoryUsagePercentage"),
                byVendor ? QStringLiteral("Inventory Usage Percentage By Vendor")
                         : QStringLiteral("Inventory Usage Percentage"),
                r::Orientation::Portrait, 11160, In(1.792)),
      byVendor_(byVendor)
{
    Caption = byVendor ? QStringLiteral("Inventory Usage Percentage By Vendor") : QStringLiteral("Inventory Usage Percentage");
    AddSection(r::SectionKind::ReportHeader, "ReportHeader").SetHeight(0);
    PlaceHeader(*this);
    r::Section &ph = PageHeader();
    const double top = In(1.562);
    Heading(ph, "Field1", "Product ID", In(0.062), top, In(1.062));
    Heading(ph, "Field2", "Product Name", In(1.188), top, In(2.125));
    Heading(ph, "Field3", "Vendor ID", In(3.438), top, In(1.125));
    Heading(ph, "Field4", "Class", In(4.625), top, In(0.938));
    Heading(ph, "Field5", "Qty", In(5.625), top, In(0.875), Alignment::Right);
    Heading(ph, "Field17", "Percentage", In(6.75), top, In(0.938), Alignment::Right);
    AddRule(ph, "Line1", In(0.062), In(7.688), In(1.75));

    // There is no group: a row is one product, so the detail itself is the printed line. Quantity
    // and percentage are both read from the row's columns; nothing here computes the share.
    r::Section &d = Detail();
    d.SetHeight(In(0.188));
    AddBox(d, "Field6", "ProductID", In(0.062), 0, In(1.062));
    AddBox(d, "Field7", "ProductName", In(1.188), 0, In(2.125));
    AddBox(d, "Field21", "VendorID", In(3.438), 0, In(1.125));
    AddBox(d, "Field23", "ClassName", In(4.625), 0, In(0.938));
    AddBox(d, "Field8", "RptQtyUsed", In(5.625), 0, In(0.875), 270, Alignment::Right);
    AddBox(d, "Field9", "RptPercentUsed", In(6.75), 0, In(0.938), 270, Alignment::Right).SetOutputFormat("#,##0.00");
    PageFooter().SetHeight(In(0.312));

    r::Section &rf = AddSection(r::SectionKind::ReportFooter, "ReportFooter");
    rf.SetHeight(In(0.344));
    AddRule(rf, "Line2", In(5.312), In(6.5), In(0.062));
    const double y = In(0.125);
    Heading(rf, "Field26", kOpenROs, In(0.062), y, In(3.25));
    Heading(rf, "Field14", "Totals:", In(4.438), y, In(0.688), Alignment::Right, true);
    AddBox(rf, "txtTotalQty", QString(), In(5.25), y, In(1.25), 270, Alignment::Right);
}

void arROInventoryUsagePercentage::ActiveReport_ReportStart()
{
    totalQty_ = vb::Currency();
    arListing::ActiveReport_ReportStart();
    if (byVendor_) AppendVendorToTitle();
}

void arROInventoryUsagePercentage::Detail_Format()
{
    if (!HasRow()) return;
    const vb::Currency used = CurrencyOf(Column("RptQtyUsed"));
    // Counted before the visibility is decided, so a row that isn't printed still goes through the
    // sum. The visibility has to be set on every row, both ways: with usages 5, 0 and 3, the
    // second row hides the section and the third must show it again, or its line would be missing
    // while the total says 8.
    totalQty_ += used;
    // Products without usage in the range stay off the page (they stay in the CSV copy).
    Detail().SetVisible(used > vb::Currency());
}

void arROInventoryUsagePercentage::ReportFooter_Format()
{
    Ctl<r::TextBox>("txtTotalQty").SetText(PlainNumber(totalQty_));
}

// ---- arPOOpen ----

arPOOpen::arPOOpen()
    : arListing(QStringLiteral("arPOOpen"), QStringLiteral("Open Purchase Orders"), r::Orientation::Portrait, 11160,
                In(1.573), false)
{
    Caption = QStringLiteral("Open Purchase Orders");
    AddSection(r::SectionKind::ReportHeader, "ReportHeader").SetHeight(0);
    Controls("lblTitle").SetGeometry(In(2.25), 1260, In(3.562), 450);
    r::Section &ph = PageHeader();
    const double top = In(1.312);
    // The date column takes what a date with its time needs, from the purchase-order ID's room.
    const double dateLeft = In(5.0) - 90 - kDateTimeWidth;
    // The date ends 90 before the List column at 7200, and the ID ends 90 before the date. A
    // larger kDateTimeWidth moves dateLeft to the left and so narrows the ID column by the same
    // amount.
    Heading(ph, "Field2", "Purchase Order ID", In(0.062), top, dateLeft - 90 - In(0.062));
    Heading(ph, "Field3", "Date", dateLeft, top, kDateTimeWidth);
    Heading(ph, "Field4", "List", In(5.0), top, In(1.25), Alignment::Right);
    Heading(ph, "Field5", "Cost", In(6.375), top, In(1.312), Alignment::Right);
    AddRule(ph, "Line1", In(0.062), In(7.688), In(1.5));

    r::Section &d = Detail();
    d.SetHeight(In(0.198));
    // Same expression as in the heading; the two have to change together or the IDs no longer
    // stand under their title.
    AddBox(d, "Field7", "POID", In(0.062), 0, dateLeft - 90 - In(0.062));
    // The date as stored, with its time, on one line.
    AddBox(d, "Field8", "PODate", dateLeft, 0, kDateTimeWidth);
    AddBox(d, "Field9", "SumofExtendedList", In(5.0), 0, In(1.25), 270, Alignment::Right).SetOutputFormat("#,##0.00");
    AddBox(d, "Field10", "SumofExtendedCost", In(6.375), 0, In(1.312), 270, Alignment::Right).SetOutputFormat("#,##0.00");
    PageFooter().SetHeight(In(0.312));

    r::Section &rf = AddSection(r::SectionKind::ReportFooter, "ReportFooter");
    rf.SetHeight(In(0.375));
    AddRule(rf, "Line2", In(4.062), In(7.688), In(0.062));
    // Both totals on one line under their columns.
    const double y = In(0.125);
    Heading(rf, "Field14", "Totals:", In(2.75), y, In(1.25), Alignment::Right, true);
    AddBox(rf, "txtPOTotalList", QString(), In(5.0), y, In(1.25), 270, Alignment::Right);
    AddBox(rf, "txtPOTotalCost", QString(), In(6.375), y, In(1.312), 270, Alignment::Right);
}

void arPOOpen::ActiveReport_ReportStart()
{
    totalList_ = totalCost_ = vb::Currency();
    arListing::ActiveReport_ReportStart();
}

void arPOOpen::Detail_Format()
{
    if (!HasRow()) return;
    // Each row already holds one order's sums over its lines, so adding the rows gives the report
    // totals, with no quantity involved.
    totalList_ += CurrencyOf(Column("SumofExtendedList"));
    totalCost_ += CurrencyOf(Column("SumofExtendedCost"));
}

void arPOOpen::ReportFooter_Format()
{
    // Both boxes are found by the names given in the constructor and stay blank until this handler
    // fills them.
    Ctl<r::TextBox>("txtPOTotalList").SetText(MoneyText(totalList_));
    Ctl<r::TextBox>("txtPOTotalCost").SetText(MoneyText(totalCost_));
}
} // namespace tb
