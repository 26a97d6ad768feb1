/*
 * Prints technician usage in four layouts that share one set of running totals, kept per level:
 * the report and up to three groups. The constructor builds the bands for the chosen kind and
 * records which levels are in use and which name prefix their boxes have. During a run a group
 * header clears its level, Detail_Format adds the row to the levels in use, and the group footer
 * writes that level's totals into its boxes. The report level is cleared only at the start and
 * printed at the end. This works only in the order header, rows, footer.
 */
#include "report_layouts/arROTechUsage.h"

#include "core/ModMain.h"
#include "platform/vb/VbFormat.h"

#include <cmath>

namespace tb {

namespace r = reporting;
using r::Alignment;

namespace {
// Four decimals are as many as a Currency value holds, so summed unit costs print without being
// rounded to cents.
const QString kCost4 = QStringLiteral("###,###,###,##0.0000");

struct Design {
    const char *name, *title, *caption;
    double titleLeft, titleWidth;
};

// The pointers in the result refer to string literals, so they stay valid after the returned
// Design is gone; the constructor relies on this when it calls the function inside its initializer
// list. DetailByROID takes the last return, as would a kind added without a case.
Design DesignOf(arROTechUsage::Kind kind)
{
    switch (kind) {
    case arROTechUsage::Kind::Summary:
        return {"arROTechUsageSummary", "Technician Usage Summary", "Technician Usage", 2160, 7290};
    case arROTechUsage::Kind::SummaryByROID:
        return {"arROTechUsageSummaryByROID", "Technician Usage Summary by Repair Order ID", "Technician Usage Detail",
                90, 10980};
    case arROTechUsage::Kind::Detail:
        return {"arROTechUsageDetail", "Technician Usage Detail", "Technician Usage Detail", 3240, 5130};
    case arROTechUsage::Kind::DetailByROID: break;
    }
    return {"arROTechUsageDetailByROID", "Technician Usage Detail by Repair Order ID", "Technician Usage Detail", 90,
            10980};
}
} // namespace

// Raw() counts ten-thousandths, so the whole part and the decimals come from integer division and
// no floating-point error can creep in. For 2.5 the raw value 25000 gives "2" and 5000, and
// dropping the trailing zeros leaves "2.5".
QString PlainNumber(vb::Currency value)
{
    QString text = QString::number(value.Raw() / 10000);
    const int64_t frac = std::llabs(value.Raw() % 10000);
    // Integer division turns values between -1 and 0 into a plain 0 and loses the sign. For -0.25
    // the raw value is -2500, so the text is set to "-0" and ends as "-0.25". Zero itself is not
    // affected.
    if (value.Raw() < 0 && value.Raw() > -10000) text = QStringLiteral("-0");
    if (frac == 0) return text;
    // Padding to four digits keeps leading zeros: 0.05 has the remainder 500, which must become
    // "0500" and then "05"; unpadded it would read as 0.5. The remainder isn't zero here, so the
    // loop below stops at a digit.
    QString digits = QStringLiteral("%1").arg(frac, 4, 10, QLatin1Char('0'));
    while (digits.endsWith(QLatin1Char('0'))) digits.chop(1);
    return text + QLatin1Char('.') + digits;
}

arROTechUsage::arROTechUsage(Kind kind)
    : arListing(QString::fromLatin1(DesignOf(kind).name), QString::fromLatin1(DesignOf(kind).title),
                r::Orientation::Portrait, 11160, 2580),
      kind_(kind)
{
    const Design design = DesignOf(kind);
    Caption = QString::fromLatin1(design.caption);
    AddSection(r::SectionKind::ReportHeader, "ReportHeader").SetHeight(0);
    Controls("lblTitle").SetGeometry(design.titleLeft, 1260, design.titleWidth, 450);
    Controls("lblFilter").SetAlignment(Alignment::Right);
    r::Section &ph = PageHeader();
    const double top = 2250;
    AddRule(ph, "Line1", 90, 11070, 2520);
    // The band is hidden, but the totals still depend on Detail_Format being called for the rows.
    Detail().SetVisible(false);
    Detail().SetHeight(0);
    r::Section &rf = AddSection(r::SectionKind::ReportFooter, "ReportFooter");
    rf.SetHeight(495);
    AddRule(rf, "Line2", kind == Kind::Summary ? 5850 : 7290, 11070, 90);

    if (kind == Kind::Summary) {
        Heading(ph, "Field1", "Tech ID", 90, top, 1530);
        Heading(ph, "Field2", "Tech Name", 1710, top, 4050);
        Heading(ph, "Field3", "# of Prods", 5850, top, 1170, Alignment::Right);
        Heading(ph, "Field4", "List", 7200, top, 1800, Alignment::Right);
        Heading(ph, "Field5", "Cost", 9180, top, 1890, Alignment::Right);
        const r::Group tech = AddGroup("GroupHeader1", "GroupFooter1", "TechID");
        // The header prints nothing but has to exist, since its Format event clears the
        // technician's totals.
        tech.Header->SetHeight(0);
        r::Section &f = *tech.Footer;
        f.SetHeight(270);
        AddBox(f, "Field6", "TechID", 90, 0, 1530);
        AddBox(f, "Field7", "TechName", 1710, 0, 4050);
        AddBox(f, "txtROCount", QString(), 5850, 0, 1170, 270, Alignment::Right);
        AddBox(f, "txtROList", QString(), 7200, 0, 1800, 270, Alignment::Right);
        AddBox(f, "txtROCost", QString(), 9180, 0, 1890, 270, Alignment::Right);
        Heading(rf, "Field14", "Totals:", 3960, 180, 1800, Alignment::Right, true);
        AddBox(rf, "txtROTotalCount", QString(), 5850, 180, 1170, 270, Alignment::Right);
        AddBox(rf, "txtROTotalList", QString(), 7200, 180, 1800, 270, Alignment::Right);
        AddBox(rf, "txtROTotalCost", QString(), 9180, 180, 1890, 270, Alignment::Right);
        // Only the report and the technician level add up here. prefix_ stays empty because Show
        // uses fixed names for the summary.
        used_ = {true, true, false, false};
        return;
    }

    // The quantity layouts: the same three number columns in every band.
    const auto numbers = [](r::Section &s, const QString &prefix, double y) {
        // Show builds the same names from the prefix and the endings Qty, Cost and Extended, so a
        // renamed ending must change in both places.
        AddBox(s, prefix + "Qty", QString(), 7290, y, 900, 270, Alignment::Right);
        AddBox(s, prefix + "Cost", QString(), 8280, y, 1350, 270, Alignment::Right);
        AddBox(s, prefix + "Extended", QString(), 9720, y, 1350, 270, Alignment::Right);
    };
    Heading(ph, "Field3", "Qty", 7290, top, 900, Alignment::Right);
    Heading(ph, "Field4", "Cost", 8280, top, 1350, Alignment::Right);
    Heading(ph, "Field5", "Extended", 9720, top, 1350, Alignment::Right);
    const bool byRO = kind != Kind::Detail;
    const bool byProduct = kind != Kind::SummaryByROID;
    if (kind == Kind::SummaryByROID) {
        Heading(ph, "Field2", "Repair Order ID", 2880, top, 4050);
    } else {
        Heading(ph, "Field1", "Product ID", 1080, top, 1980);
        Heading(ph, "Field2", "Product Name", 3150, top, 4050);
    }

    // Groups nest in the order they are added: technician, repair order, product.
    const r::Group tech = AddGroup("GroupHeader1", "GroupFooter1", "TechID");
    tech.Header->SetHeight(315);
    Heading(*tech.Header, "Field20", "Technician ID:", 90, 0, 1530, Alignment::Left, true);
    AddBox(*tech.Header, "Field21", "TechID", 1710, 0, 1890).SetBold(true);
    AddBox(*tech.Header, "Field22", "TechName", 3780, 0, 5130).SetBold(true);
    tech.Footer->SetHeight(570);
    AddRule(*tech.Footer, "Line3", 7290, 11070, 0);
    Heading(*tech.Footer, "Field23", "Total for Technician ID:", 1890, 90, 2520, Alignment::Right);
    AddBox(*tech.Footer, "Field24", "TechID", 4590, 90, 1890);
    numbers(*tech.Footer, "txtTech", 90);
    prefix_[1] = QStringLiteral("txtTech");

    if (byRO) {
        // Section number 3 is added before number 2 because the repair order lies outside the
        // product. The index into totals_, used_ and prefix_ follows the section number, not the
        // nesting depth.
        const r::Group ro = AddGroup("GroupHeader3", "GroupFooter3", "ROID");
        if (kind == Kind::SummaryByROID) {
            ro.Header->SetHeight(0);
            ro.Footer->SetHeight(255);
            AddBox(*ro.Footer, "Field25", "ROID", 2880, 0, 3960);
        } else {
            ro.Header->SetHeight(360);
            Heading(*ro.Header, "Field26", "Repair Order ID:", 450, 0, 1890, Alignment::Left, true);
            AddBox(*ro.Header, "Field27", "ROID", 2430, 0, 1890).SetBold(true);
            // The totals stand a little below their rule, as the technician's do.
            ro.Footer->SetHeight(360);
            AddRule(*ro.Footer, "Line4", 7290, 11070, 0);
            Heading(*ro.Footer, "Field28", "Total for Repair Order ID:", 1530, 60, 2880, Alignment::Right);
            AddBox(*ro.Footer, "Field25", "ROID", 4590, 60, 1890);
        }
        numbers(*ro.Footer, "txtRO", kind == Kind::SummaryByROID ? 0 : 60);
        prefix_[3] = QStringLiteral("txtRO");
    }
    if (byProduct) {
        const r::Group product = AddGroup("GroupHeader2", "GroupFooter2", "ProductID");
        product.Header->SetHeight(0);
        product.Footer->SetHeight(270);
        AddBox(*product.Footer, "Field18", "ProductID", 1080, 0, 1890);
        AddBox(*product.Footer, "Field19", "ProductName", 3150, 0, 4050);
        numbers(*product.Footer, "txtSub", 0);
        prefix_[2] = QStringLiteral("txtSub");
        Heading(rf, "Field29", "Contains info from both open and closed ROs", 90, 180, 4680);
    }
    Heading(rf, "Field14", "Grand Total:", 5310, 180, 1800, Alignment::Right, true);
    numbers(rf, "txtTotal", 180);
    prefix_[0] = QStringLiteral("txtTotal");
    // Has to agree with the groups added above: a group whose level is false here would print
    // zeros.
    used_ = {true, true, byProduct, byRO};
}

void arROTechUsage::ActiveReport_ReportStart()
{
    totals_.fill(Totals());
    arListing::ActiveReport_ReportStart();
}

// Called from the group headers, before the group's first row is added. If one technician has
// repair orders with quantities 3 and 2, level 3 restarts between them and shows 3, then 2, while
// level 1 runs on to 5.
void arROTechUsage::Start(int level) { totals_[static_cast<size_t>(level)] = Totals(); }

void arROTechUsage::Detail_Format()
{
    if (!HasRow()) return;
    const vb::Variant qty = Column("Qty"), cost = Column("ProductCost");
    const vb::Currency costAmount = LineAmount(qty, cost);
    // ProductList is read only for the summary, so the quantity layouts can do without that
    // column.
    const vb::Currency listAmount = kind_ == Kind::Summary ? LineAmount(qty, Column("ProductList")) : vb::Currency();
    const vb::Currency quantity = CurrencyOf(qty), unitCost = CurrencyOf(cost);
    for (size_t level = 0; level < totals_.size(); ++level) {
        if (!used_[level]) continue;
        Totals &t = totals_[level];
        if (kind_ == Kind::Summary) {
            // Counts rows, not pieces: a row with a quantity of 5 adds 1.
            ++t.count;
            t.list += listAmount;
            t.cost += costAmount;
        } else {
            // Cost adds the unit cost once per row, whatever the quantity. Rows of 2 at 3.00 and 1
            // at 4.00 give quantity 3, cost 7.0000 and extended 10.00, so extended is not quantity
            // times cost.
            t.qty += quantity;
            t.cost += unitCost;
            t.extended += costAmount;
        }
    }
}

// In the summary "txtRO" names the technician's boxes, while in the layouts by repair order the
// same prefix belongs to level 3. The kind must therefore be checked before a name is built.
void arROTechUsage::Show(int level)
{
    const Totals &t = totals_[static_cast<size_t>(level)];
    if (kind_ == Kind::Summary) {
        const QString p = level == 0 ? QStringLiteral("txtROTotal") : QStringLiteral("txtRO");
        Ctl<r::TextBox>(p + "Count").SetText(QString::number(t.count));
        Ctl<r::TextBox>(p + "List").SetText(vb::Format(vb::Variant(t.list), kMoney));
        Ctl<r::TextBox>(p + "Cost").SetText(vb::Format(vb::Variant(t.cost), kMoney));
        return;
    }
    const QString &p = prefix_[static_cast<size_t>(level)];
    Ctl<r::TextBox>(p + "Qty").SetText(PlainNumber(t.qty));
    Ctl<r::TextBox>(p + "Cost").SetText(vb::Format(vb::Variant(t.cost), kCost4));
    Ctl<r::TextBox>(p + "Extended").SetText(vb::Format(vb::Variant(t.extended), kMoney));
}
} // namespace tb
