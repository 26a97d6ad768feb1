#include "report_layouts/arMonthInventorySummary.h"

#include "core/ModDB.h"
#include "core/zModLog.h"
#include "ledger/ModMonthlySnapshot.h"
#include "platform/dao/ReadScope.h"
#include "platform/vb/ErrorText.h"
#include "platform/vb/VbFormat.h"
#include "report_layouts/arInventoryValuation.h"

namespace tb {

namespace r = reporting;
using r::Alignment;

namespace {
const QString kQty = QStringLiteral("###,###,###,##0.00");
const QString kValue = QStringLiteral("$###,###,###,##0.00");
constexpr int kLookupFailed = 5;
// The sums stand a little below the rule over them, so the rule never runs through their digits.
constexpr double kSumTop = 150;

// The five columns: the quantity box, its left and width; the value box, its left and width.
// Each pair takes a fifth of the width between the product column and the end of the rules,
// parted so that at the figures' floor a quantity of seven integer digits ("9,999,999.00", the
// sums of a large shop's month) fits its box and a value of nine with its sign and "$"
// ("-$999,999,999.99") fits its own.
struct MoveColumn {
    const char *name, *valueName;
    double qtyLeft, qtyWidth, valueLeft, valueWidth;
};
constexpr double kFirstPair = 3150, kPairWidth = 2304, kQtyWidth = 992;
constexpr MoveColumn Pair(const char *name, const char *valueName, int i)
{
    return {name, valueName, kFirstPair + i * kPairWidth, kQtyWidth, kFirstPair + i * kPairWidth + kQtyWidth,
            kPairWidth - kQtyWidth};
}
constexpr MoveColumn kColumns[] = {
    Pair("Start", "StartCost", 0), Pair("RO", "ROCost", 1), Pair("PO", "POCost", 2),
    Pair("Physical", "PhysicalCost", 3), Pair("End", "EndCost", 4),
};

QString BoxName(const char *column, const char *suffix) { return QStringLiteral("txt") + column + suffix; }
} // namespace

arMonthInventorySummary::arMonthInventorySummary(bool byVendor)
    : arListing(byVendor ? QStringLiteral("arMonthInventorySummaryByVendor")
                         : QStringLiteral("arMonthInventorySummaryByIncluded"),
                byVendor ? QStringLiteral("Monthly Inventory Summary by Vendor")
                         : QStringLiteral("Monthly Inventory Summary by Included"),
                r::Orientation::Landscape, 14760, 2625),
      byVendor_(byVendor)
{
    Caption = QStringLiteral("Inventory Usage");
    AddSection(r::SectionKind::ReportHeader, "ReportHeader").SetHeight(0);
    Controls("lblFilter").SetAlignment(Alignment::Right);
    r::Section &ph = PageHeader();
    Heading(ph, "Field1", "Product ID and Name", 90, 2250, kFirstPair - 90);
    AddRule(ph, "Line1", 90, 14670, 2520);
    const struct {
        const char *name, *caption;
    } headings[] = {{"Field3", "Starting Qty & Cost"}, {"Field12", "RO Qty & Cost"}, {"Field13", "PO Qty & Cost"},
                    {"Field14", "Physical Qty & Cost"}, {"Field15", "Ending Qty & Cost"}};
    for (int i = 0; i < 5; ++i)
        Heading(ph, headings[i].name, headings[i].caption, kColumns[i].qtyLeft, 2250, kPairWidth, Alignment::Center);

    const r::Group g = AddGroup("GroupHeader1", "GroupFooter1", "Included");
    // A product whose Included was never set counts as not included.
    g.Header->SetGroupNullKey(vb::Variant(false));
    g.Header->SetHeight(360);
    Heading(*g.Header, "txtIncludedHeaderText", "Included", 90, 0, 4590);

    r::Section &d = Detail();
    d.SetHeight(270);
    auto &name = AddBox(d, "txtProductIDName", QString(), 90, 0, kFirstPair - 90);
    name.SetText("Product");
    // A long ID with a long name wraps onto a second line.
    name.SetCanGrow(true);
    for (const MoveColumn &c : kColumns) {
        AddBox(d, BoxName(c.name, ""), QString(), c.qtyLeft, 0, c.qtyWidth, 270, Alignment::Right).SetText(c.name);
        AddBox(d, BoxName(c.valueName, ""), QString(), c.valueLeft, 0, c.valueWidth, 270, Alignment::Right)
            .SetText(c.valueName);
    }

    r::Section &f = *g.Footer;
    f.SetHeight(600);
    for (const MoveColumn &c : kColumns) {
        AddBox(f, BoxName(c.name, "Sub"), QString(), c.qtyLeft, kSumTop, c.qtyWidth, 270, Alignment::Right);
        AddBox(f, BoxName(c.valueName, "Sub"), QString(), c.valueLeft, kSumTop, c.valueWidth, 270, Alignment::Right);
    }
    AddRule(f, "Line3", kFirstPair, 14670, 90);
    Heading(f, "Field27", "Sub Total:", 0, kSumTop, 3060, Alignment::Right, true);

    AddLabel(PageFooter(), "Label2", "* No starting quantity found, 0 used", 10890, 90, 3780, 270, false,
             Alignment::Right);

    r::Section &rf = AddSection(r::SectionKind::ReportFooter, "ReportFooter");
    rf.SetHeight(465);
    for (const MoveColumn &c : kColumns) {
        AddBox(rf, BoxName(c.name, "Total"), QString(), c.qtyLeft, kSumTop, c.qtyWidth, 270, Alignment::Right);
        AddBox(rf, BoxName(c.valueName, "Total"), QString(), c.valueLeft, kSumTop, c.valueWidth, 270, Alignment::Right);
    }
    AddRule(rf, "Line2", kFirstPair, 14670, 90);
    Heading(rf, "Field16", "Grand Total:", 0, kSumTop, 3060, Alignment::Right);
}

arMonthInventorySummary::Boxes arMonthInventorySummary::Find(const char *qtySuffix, const char *valueSuffix)
{
    Boxes b;
    for (int i = 0; i < 5; ++i) {
        b.qty[static_cast<size_t>(i)] = &Ctl<r::TextBox>(BoxName(kColumns[i].name, qtySuffix));
        b.value[static_cast<size_t>(i)] = &Ctl<r::TextBox>(BoxName(kColumns[i].valueName, valueSuffix));
    }
    return b;
}

void arMonthInventorySummary::ActiveReport_ReportStart()
{
    reads_.reset();
    SetOrientation(r::Orientation::Landscape);
    total_ = group_ = Sums();
    lookupFailed_ = false;
    line_ = Find("", "");
    line_.name = &Ctl<r::TextBox>(QStringLiteral("txtProductIDName"));
    sub_ = Find("Sub", "Sub");
    totalBoxes_ = Find("Total", "Total");
    arListing::ActiveReport_ReportStart();
    if (byVendor_) AppendVendorToTitle();
}

void arMonthInventorySummary::GroupHeader1_Format()
{
    if (!HasRow()) return;
    group_ = Sums();
    Ctl<r::TextBox>("txtIncludedHeaderText")
        .SetText(IsIncluded(Column("Included")) ? QStringLiteral("Included") : QStringLiteral("Not Included"));
}

void arMonthInventorySummary::Detail_Format()
{
    if (!HasRow()) return;
    const QString productID = ColumnText("ProductID");
    line_.name->SetText(productID + QLatin1Char('-') + ColumnText("ProductName"));

    std::array<float, 5> qty{};
    std::array<vb::Currency, 5> value{};
    bool found = false;
    bool started = false;
    {
        // The product's four lookups read one state of the ledger. The shared lock is taken once
        // for the lines of a short hold, not four times a line; another station's booking waits
        // one hold at most (never the whole run).
        if (reads_) reads_->Renew();
        else reads_.emplace(dbMain);
        GetMonthStartOnHand(productID, DateStart, DateEnd, qty[0], value[0], found);
        started = found;
        const uint8_t types[] = {5, 6, 4};   // RO usage, PO receipts, physical counts
        for (int i = 0; i < 3; ++i) {
            GetAdjustmentSums(productID, types[i], DateStart, DateEnd, qty[i + 1], value[i + 1], found);
            if (!found) {
                // The lookup has shown its "Adjustment Error"; figures of zero would read as true.
                lookupFailed_ = true;
                throw vb::Error(kLookupFailed, QStringLiteral("The adjustments of ") + productID +
                                                   QStringLiteral(" could not be read; the summary was stopped."));
            }
        }
    }
    qty[1] = -qty[1];
    value[1] = -value[1];
    qty[4] = qty[1] + qty[0] + qty[2] + qty[3];
    value[4] = value[0] + value[1] + value[2] + value[3];

    for (int i = 0; i < 5; ++i) {
        // The sums are kept exact: a float total of many lines would print wrong cents.
        const vb::Currency q = vb::Currency::FromDouble(static_cast<double>(qty[i]));
        group_.qty[i] += q;
        total_.qty[i] += q;
        group_.value[i] += value[i];
        total_.value[i] += value[i];
        QString qtyText = vb::Format(vb::Variant(qty[i]), kQty);
        if (i == 0 && !started) qtyText += QStringLiteral(" *");
        line_.qty[static_cast<size_t>(i)]->SetText(qtyText);
        line_.value[static_cast<size_t>(i)]->SetText(vb::Format(vb::Variant(value[i]), kValue));
    }
    // A product that did not move and had nothing at the start stays off the page (not out of the sums).
    Detail().SetVisible(qty[0] != 0 || qty[1] != 0 || qty[2] != 0 || qty[3] != 0);
}

void arMonthInventorySummary::Show(const Sums &sums, const Boxes &boxes)
{
    for (size_t i = 0; i < 5; ++i) {
        boxes.qty[i]->SetText(vb::Format(vb::Variant(sums.qty[i]), kQty));
        boxes.value[i]->SetText(vb::Format(vb::Variant(sums.value[i]), kValue));
    }
}

void arMonthInventorySummary::GroupFooter1_Format() { Show(group_, sub_); }

void arMonthInventorySummary::ReportFooter_Format() { Show(total_, totalBoxes_); }

void arMonthInventorySummary::ActiveReport_ReportEnd()
{
    reads_.reset();
    arListing::ActiveReport_ReportEnd();
}

void arMonthInventorySummary::ActiveReport_Error(int Number, const QString &Description, int Scode,
                                                 const QString &Source, const QString &HelpFile, int HelpContext,
                                                 bool &CancelDisplay)
{
    reads_.reset();   // before anything is shown: no other station waits on a message box
    if (lookupFailed_ && Number == kLookupFailed) {
        IgnoreErrors([&] { LogError(QStringLiteral("Reporting Error in ") + Name() + QStringLiteral(" - ") + Description); });
        return;
    }
    arListing::ActiveReport_Error(Number, Description, Scode, Source, HelpFile, HelpContext, CancelDisplay);
}
} // namespace tb
