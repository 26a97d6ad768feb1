/*
 * Lays out and totals the stock valuation in three kinds that share one class: by product, by
 * vendor and by included. The constructor takes the kind and builds the common columns, adding the
 * group with its subtotals only for the included kind. At run time each detail row adds its
 * quantity and its cost times quantity to both the group's and the report's sums. The group header
 * resets the group's sums and the two footers print what has been gathered.
 */
#include "report_layouts/arInventoryValuation.h"

#include "report_layouts/arROTechUsage.h"
#include "platform/vb/VbFormat.h"

namespace tb {

namespace r = reporting;
using r::Alignment;

namespace {
// ByIncluded leaves the switch and is answered by the last return, so every path yields a name. A
// new kind without a case of its own would get this one's name too.
const char *NameOf(arInventoryValuation::Kind kind)
{
    switch (kind) {
    case arInventoryValuation::Kind::ByProductID: return "arInventoryValuationByProductID";
    case arInventoryValuation::Kind::ByVendor: return "arInventoryValuationByVendor";
    case arInventoryValuation::Kind::ByIncluded: break;
    }
    return "arInventoryValuationByIncluded";
}

// Follows NameOf case by case; a new kind needs an entry in both.
const char *TitleOf(arInventoryValuation::Kind kind)
{
    switch (kind) {
    case arInventoryValuation::Kind::ByProductID: return "Inventory Valuation By Product ID";
    case arInventoryValuation::Kind::ByVendor: return "Inventory Valuation By Vendor";
    case arInventoryValuation::Kind::ByIncluded: break;
    }
    return "Inventory Valuation by Included";
}
} // namespace

// Null and empty are ruled out first, so ToBool is reached only with a value to convert.
bool IsIncluded(const vb::Variant &included)
{
    return !included.IsNull() && !included.IsEmpty() && included.ToBool();
}

// The kind decides the name, title, group, cost format and a few measures; kind_ keeps it for the
// report start.
arInventoryValuation::arInventoryValuation(Kind kind)
    : arListing(QString::fromLatin1(NameOf(kind)), QString::fromLatin1(TitleOf(kind)), r::Orientation::Portrait, 11160,
                2580),
      kind_(kind)
{
    Caption = QStringLiteral("Inventory Usage");
    AddSection(r::SectionKind::ReportHeader, "ReportHeader").SetHeight(0);
    Controls("lblFilter").SetAlignment(Alignment::Right);
    r::Section &ph = PageHeader();
    Heading(ph, "Field1", "Product ID", 90, 2250, 1530);
    Heading(ph, "Field2", "Product Name", 1710, 2250, 2610);
    Heading(ph, "Field3", "Qty", 7290, 2250, 900, Alignment::Right);
    Heading(ph, "Field4", "Cost", 8280, 2250, 1350, Alignment::Right);
    Heading(ph, "Field5", "Extended", 9720, 2250, 1350, Alignment::Right);
    // Both rules are 10980 long; the one for ByProductID merely starts 90 further left.
    if (kind == Kind::ByProductID) AddRule(ph, "Line1", 0, 10980, 2520);
    else AddRule(ph, "Line1", 90, 11070, 2520);
    Heading(ph, "Field20", "Vendor ID", 4410, 2250, 1440);
    Heading(ph, "Field22", "Class", 5940, 2250, 1260);

    // Only this kind has the group's boxes, which GroupHeader1_Format and GroupFooter1_Format look
    // up by name.
    if (kind == Kind::ByIncluded) {
        // The group breaks when Included changes, so the rows have to arrive with equal values
        // together to get one subtotal each.
        const r::Group g = AddGroup("GroupHeader1", "GroupFooter1", "Included");
        // A product whose Included was never set counts as not included.
        g.Header->SetGroupNullKey(vb::Variant(false));
        g.Header->SetHeight(360);
        Heading(*g.Header, "txtIncludedHeaderText", "Included", 90, 0, 4230);
        r::Section &f = *g.Footer;
        f.SetHeight(450);
        Heading(f, "txtIncludedFooterText", "Included Total", 2880, 180, 4230, Alignment::Right, true);
        AddBox(f, "txtSubExtended", QString(), 8820, 180, 2250, 270, Alignment::Right);
        AddRule(f, "Line3", 7290, 11070, 90);
        AddBox(f, "txtSubQty", QString(), 7290, 180, 900, 270, Alignment::Right);
    }

    r::Section &d = Detail();
    d.SetHeight(kind == Kind::ByIncluded ? 270 : 285);
    // The design's columns: a name that fits stays on its line; an ID, name or class that does
    // not fit at its floor wraps onto further lines.
    AddBox(d, "Field6", "ProductID", 90, 0, 1530);
    AddBox(d, "Field7", "ProductName", 1710, 0, 2610);
    AddBox(d, "Field8", "OnHandQty", 7290, 0, 900, 270, Alignment::Right);
    auto &cost = AddBox(d, "Field9", "Cost", 8280, 0, 1350, 270, Alignment::Right);
    // The other two kinds show the unit cost with four decimals; ByProductID keeps the format the
    // box already has.
    if (kind != Kind::ByProductID) cost.SetOutputFormat("#,##0.0000");
    // The report works out this box from the row, while Detail_Format computes the same product
    // again for the sums, so a change to one belongs in the other. The box shows two decimals and
    // the sums keep four: 3 at 1.2345 prints 3.70 and adds 3.7035.
    AddBox(d, "txtExtended", "=OnHandQty * Cost", 9720, 0, 1350, 270, Alignment::Right).SetOutputFormat("#,##0.00");
    AddBox(d, "Field21", "VendorID", 4410, 0, 1440);
    AddBox(d, "Field23", "ClassName", 5940, 0, 1260);

    r::Section &rf = AddSection(r::SectionKind::ReportFooter, "ReportFooter");
    rf.SetHeight(495);
    AddBox(rf, "txtTotalExtended", QString(), 8820, 180, 2250, 270, Alignment::Right);
    Heading(rf, "Field14", kind == Kind::ByIncluded ? "Grand Total:" : "Total:", 5310, 180, 1800, Alignment::Right, true);
    AddRule(rf, "Line2", 7290, 11070, 90);
    AddBox(rf, "txtTotalQty", QString(), 7290, 180, 900, 270, Alignment::Right);
}

// Clears all four sums before the base start; the vendor is added to the title only after it.
void arInventoryValuation::ActiveReport_ReportStart()
{
    totalQty_ = totalExtended_ = groupQty_ = groupExtended_ = vb::Currency();
    arListing::ActiveReport_ReportStart();
    if (kind_ == Kind::ByVendor) AppendVendorToTitle();
}

// Starts a group: its sums go back to zero while the report's run on. It has to come before the
// group's first detail row, whose amounts would otherwise be lost.
void arInventoryValuation::GroupHeader1_Format()
{
    if (!HasRow()) return;
    groupQty_ = groupExtended_ = vb::Currency();
    Ctl<r::TextBox>("txtIncludedHeaderText")
        .SetText(IsIncluded(Column("Included")) ? QStringLiteral("Included") : QStringLiteral("Not Included"));
}

// Sets no text, as the row's boxes are bound or calculated; it only gathers sums. The group's sums
// grow in every kind, though only the included one prints them.
void arInventoryValuation::Detail_Format()
{
    if (!HasRow()) return;
    const double qty = NumberOf(Column("OnHandQty"));
    const vb::Currency quantity = vb::Currency::FromDouble(qty);
    // Multiplies the unrounded quantity and rounds once, to Currency's four decimals: 2.5 at 4.1
    // adds 10.25.
    const vb::Currency extended = vb::Currency::FromDouble(NumberOf(Column("Cost")) * qty);
    totalQty_ += quantity;
    totalExtended_ += extended;
    groupQty_ += quantity;
    groupExtended_ += extended;
}

// Takes its caption from the header box, so "Not Included" becomes "Not Included Total:". The
// group's header must have been formatted before.
void arInventoryValuation::GroupFooter1_Format()
{
    Ctl<r::TextBox>("txtSubQty").SetText(PlainNumber(groupQty_));
    Ctl<r::TextBox>("txtSubExtended").SetText(vb::Format(vb::Variant(groupExtended_), kMoney));
    Ctl<r::TextBox>("txtIncludedFooterText")
        .SetText(Ctl<r::TextBox>("txtIncludedHeaderText").Text() + QStringLiteral(" Total:"));
}

// The group header never resets these two sums, so they cover all groups.
void arInventoryValuation::ReportFooter_Format()
{
    Ctl<r::TextBox>("txtTotalQty").SetText(PlainNumber(totalQty_));
    Ctl<r::TextBox>("txtTotalExtended").SetText(vb::Format(vb::Variant(totalExtended_), kMoney));
}
} // namespace tb
