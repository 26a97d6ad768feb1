/*
 * Lays out the repair-order profit listings and works out the figures that the rows don't carry.
 * The constructors place headings and boxes: a box tied to a column takes its value from the row,
 * while a box with an empty column name waits for a Format method to set its text. A run starts by
 * zeroing the sums, the detail rows then add their amounts and get their margin from ProfitText,
 * and the footers print what has been added up, so they depend on the rows having been formatted
 * first. The vendor listing follows the same path with two sets of sums, chosen by the row's
 * billable flag.
 */
#include "report_layouts/arROProfit.h"

#include "platform/vb/VbFormat.h"

#include <tuple>
#include <utility>

namespace tb {

namespace r = reporting;
using r::Alignment;

namespace {
// Runs in the constructor's initializer list, before the base is built, so it is a free function
// that needs nothing but the kind. Open leaves the switch and takes the last return; a kind added
// to the enum without a case here would silently get the open listing's name as well. TitleOf
// follows the same pattern and has to be extended along with it.
QString NameOf(arROProfit::Kind kind)
{
    switch (kind) {
    case arROProfit::Kind::ByID: return QStringLiteral("arROProfitByID");
    case arROProfit::Kind::ByDate: return QStringLiteral("arROProfitByDate");
    case arROProfit::Kind::Open: break;
    }
    return QStringLiteral("arROOpen");
}

QString TitleOf(arROProfit::Kind kind)
{
    switch (kind) {
    case arROProfit::Kind::ByID: return QStringLiteral("Profit Report By ID");
    case arROProfit::Kind::ByDate: return QStringLiteral("Profit Report By Date");
    case arROProfit::Kind::Open: break;
    }
    return QStringLiteral("Open Repair Orders");
}
} // namespace

// A list of 200 with a cost of 150 gives (200 - 150) / 200 * 100, printed as "25 %". A cost above
// the list gives a negative margin: 120 on a list of 100 prints "-20 %". The detail rows and the
// totals both come through here, so they follow the same rules for "N/A" and rounding.
QString ProfitText(const vb::Variant &list, const vb::Variant &cost)
{
    if (list.IsEmpty() || list.IsNull()) return QStringLiteral("N/A");
    const double l = list.ToDouble();
    // Guards the division below. The negated form turns away zero and negative values and also
    // NaN, which "l <= 0" would let through.
    if (!(l > 0)) return QStringLiteral("N/A");
    // The conditional binds more loosely than ||, so either test selects 0.0. A row with a list
    // value but no cost therefore shows "100 %".
    const double c = cost.IsEmpty() || cost.IsNull() ? 0.0 : cost.ToDouble();
    // The pattern has no "%": a "%" inside it would scale the value by 100 again.
    return vb::Format(vb::Variant((l - c) / l * 100.0), QStringLiteral("###,###,###,##0")) + QStringLiteral(" %");
}

// One constructor serves two layouts: the open listing without a bill column, and the two bill
// listings, which share every position and differ only in name and title. The Format methods don't
// look at the kind, so both layouts must create txtProfit, txtROTotalList, txtROTotalCost and
// txtTotalProfit under exactly these names.
arROProfit::arROProfit(Kind kind)
    : arListing(NameOf(kind), TitleOf(kind), r::Orientation::Portrait, 11160, kind == Kind::Open ? 2265 : 2580,
                kind != Kind::Open)
{
    const bool open = kind == Kind::Open;
    Caption = open ? QStringLiteral("Open Repair Orders") : QStringLiteral("Profit Report");
    AddSection(r::SectionKind::ReportHeader, "ReportHeader").SetHeight(0);
    // Nothing here adds lblTitle or lblFilter: both must already exist from the base constructor
    // and are only adjusted.
    Controls("lblTitle").SetGeometry(3240, 1260, 5130, 450);
    if (!open) Controls("lblFilter").SetAlignment(Alignment::Right);

    r::Section &ph = PageHeader();
    r::Section &d = Detail();
    r::Section &rf = AddSection(r::SectionKind::ReportFooter, "ReportFooter");
    if (open) {
        const double top = 1890;
        // The date column takes what a date with its time needs, from the repair-order ID's room.
        const double dateLeft = 6660 - 90 - kDateTimeWidth;
        // The ID column starts at 90 and is dateLeft - 180 wide, so it ends at dateLeft - 90 and
        // leaves a gap of 90. The date ends at 6570, again 90 before the list column at 6660. A
        // wider kDateTimeWidth moves dateLeft to the left and narrows only the ID column.
        Heading(ph, "Field2", "Repair Order ID", 90, top, dateLeft - 180);
        Heading(ph, "Field3", "Date", dateLeft, top, kDateTimeWidth);
        Heading(ph, "Field4", "List", 6660, top, 1440, Alignment::Right);
        Heading(ph, "Field5", "Cost", 8190, top, 1440, Alignment::Right);
        AddRule(ph, "Line1", 90, 11070, 2160);
        Heading(ph, "Field18", "Profit", 9810, top, 1260);
        d.SetHeight(270);
        AddBox(d, "Field7", "ROID", 90, 0, dateLeft - 180);
        // The date as stored, with its time, on one line.
        AddBox(d, "Field8", "RODate", dateLeft, 0, kDateTimeWidth);
        AddBox(d, "Field9", "SumOfExtendedList", 6660, 0, 1440, 270, Alignment::Right).SetOutputFormat("#,##0.00");
        AddBox(d, "Field10", "SumOfExtendedCost", 8190, 0, 1440, 270, Alignment::Right).SetOutputFormat("#,##0.00");
        // No column name: the margin is not in the row, and Detail_Format sets this text.
        AddBox(d, "txtProfit", QString(), 9810, 0, 1260);
        rf.SetHeight(555);
        AddBox(rf, "txtROTotalList", QString(), 6660, 180, 1440, 270, Alignment::Right);
        AddBox(rf, "txtROTotalCost", QString(), 8190, 180, 1440, 270, Alignment::Right);
        Heading(rf, "Field14", "Totals:", 3420, 180, 1800, Alignment::Right).SetBold(true);
        AddRule(rf, "Line2", 5850, 11070, 90);
        AddBox(rf, "txtTotalProfit", QString(), 9810, 180, 1260);
        // Ends the open layout. Without this return the bill layout below would be added on top of
        // it, with many of the same control names.
        return;
    }
    const double top = 2250;
    Heading(ph, "Field1", "Bill ID", 90, top, 1530);
    // The date column takes what a date with its time needs, from the repair-order ID's room.
    const double dateLeft = 6480 - 90 - kDateTimeWidth;
    // Runs from 1710 to dateLeft - 90, so it gives up width when the date column grows. The detail
    // box for ROID uses the same expression, and the two must change together to stay aligned.
    Heading(ph, "Field2", "Repair Order ID", 1710, top, dateLeft - 90 - 1710);
    Heading(ph, "Field3", "Date", dateLeft, top, kDateTimeWidth);
    Heading(ph, "Field4", "List", 6480, top, 1620, Alignment::Right);
    Heading(ph, "Field5", "Cost", 8280, top, 1710, Alignment::Right);
    AddRule(ph, "Line1", 90, 11070, 2520);
    Heading(ph, "Field17", "Profit", 10170, top, 900);
    d.SetHeight(315);
    AddBox(d, "Field6", "BillID", 90, 0, 1530);
    AddBox(d, "Field7", "ROID", 1710, 0, dateLeft - 90 - 1710);
    // The print date as stored, with its time on one line: two bills of one day stay apart.
    AddBox(d, "Field8", "DatePrinted", dateLeft, 0, kDateTimeWidth);
    AddBox(d, "Field9", "SumOfExtendedList", 6480, 0, 1620, 270, Alignment::Right).SetOutputFormat("#,##0.00");
    AddBox(d, "Field10", "SumOfExtendedCost", 8280, 0, 1710, 270, Alignment::Right).SetOutputFormat("#,##0.00");
    AddBox(d, "txtProfit", QString(), 10170, 0, 900);
    rf.SetHeight(570);
    AddBox(rf, "txtROTotalList", QString(), 6480, 180, 1620, 270, Alignment::Right);
    AddBox(rf, "txtROTotalCost", QString(), 8280, 180, 1710, 270, Alignment::Right);
    Heading(rf, "Field14", "Totals:", 3240, 180, 1800, Alignment::Right).SetBold(true);
    AddRule(rf, "Line2", 5850, 11070, 90);
    AddBox(rf, "txtTotalProfit", QString(), 10170, 180, 900);
}

void arROProfit::ActiveReport_ReportStart()
{
    // Puts the sums back to zero so that a second run of the same object doesn't continue from the
    // totals of the first.
    totalList_ = totalCost_ = vb::Currency();
    arListing::ActiveReport_ReportStart();
}

void arROProfit::Detail_Format()
{
    // Without a current row there is nothing to add, and txtProfit keeps the text it had.
    if (!HasRow()) return;
    const vb::Variant list = Column("SumOfExtendedList"), cost = Column("SumOfExtendedCost");
    // The totals grow as a side effect of formatting, so this method must run once per row; a
    // second call for the same row would count its amounts twice.
    totalList_ += CurrencyOf(list);
    totalCost_ += CurrencyOf(cost);
    Ctl<r::TextBox>("txtProfit").SetText(ProfitText(list, cost));
}

void arROProfit::ReportFooter_Format()
{
    Ctl<r::TextBox>("txtROTotalList").SetText(vb::Format(vb::Variant(totalList_), kMoney));
    Ctl<r::TextBox>("txtROTotalCost").SetText(vb::Format(vb::Variant(totalCost_), kMoney));
    // The margin comes from the two totals and is not an average of the row margins. Rows of 100
    // list with 50 cost and 300 list with 270 cost show 50 % and 10 %, but the totals of 400 and
    // 320 give 20 %, not 30 %.
    Ctl<r::TextBox>("txtTotalProfit").SetText(ProfitText(vb::Variant(totalList_.ToDouble()), vb::Variant(totalCost_.ToDouble())));
}

// ---- arROProfitByVendorDetail ----

namespace {
// The controls that GroupFooter1_Format hides and shows as one set. The names must match those the
// constructor puts together from "lbl" or "txt", the prefix "Bill" or "NonBill" and the ending; a
// subtotal control left out of this list would stay visible when the others are hidden.
const char *const kSubtotalControls[] = {
    "lblBillSubTotal",    "txtBillListSubTotal",    "txtBillCostSubTotal",    "txtBillProfitSubTotal",    "txtBillNetSubTotal",
    "lblNonBillSubTotal", "txtNonBillListSubTotal", "txtNonBillCostSubTotal", "txtNonBillNetSubTotal", "txtNonBillProfitSubTotal",
};

// Takes sums to ProfitText as doubles. A sum is never an empty Variant, so "N/A" appears here only
// when the list sum is zero or negative, for instance when no row of that kind came up.
QString SumsProfit(vb::Currency list, vb::Currency cost)
{
    return ProfitText(vb::Variant(list.ToDouble()), vb::Variant(cost.ToDouble()));
}
} // namespace

arROProfitByVendorDetail::arROProfitByVendorDetail()
    : arListing(QStringLiteral("arROProfitByVendorDetail"), QStringLiteral("Profit Report By Vendor"),
                r::Orientation::Portrait, 11160, 2610)
{
    Caption = QStringLiteral("Profit Report");
    AddSection(r::SectionKind::ReportHeader, "ReportHeader").SetHeight(0);
    Controls("lblFilter").SetAlignment(Alignment::Right);

    r::Section &ph = PageHeader();
    const double top = 2250;
    // A full-length product ID fits its column, and a figure of nine integer digits with its sign
    // fits each of the three money columns, at their floors.
    constexpr double kList = 5040, kCost = 6570, kNet = 8100, kFigure = 1530, kProfit = 9720;
    // The money columns adjoin without a gap: 5040 + 1530 = 6570 and 6570 + 1530 = 8100. Net ends
    // at 9630, which leaves 90 before the profit column; that one takes the rest up to the right
    // edge at 11070.
    Heading(ph, "Field1", "Item", 90, top, 2160);
    Heading(ph, "Field2", "Description", 2340, top, 1710);
    Heading(ph, "Field4", "List", kList, top, kFigure, Alignment::Right);
    Heading(ph, "Field5", "Cost", kCost, top, kFigure, Alignment::Right);
    AddRule(ph, "Line1", 90, 11070, 2520);
    Heading(ph, "Field17", "Profit", kProfit, top, 11070 - kProfit);
    Heading(ph, "Field18", "Net", kNet, top, kFigure, Alignment::Right);
    Heading(ph, "Field22", "Billable", 4140, top, 810, Alignment::Right);

    // No group field: the footer prints once, after the last row.
    const r::Group g = AddGroup("GroupHeader1", "GroupFooter1");
    g.Header->SetHeight(0);
    r::Section &d = Detail();
    d.SetHeight(435);
    // Begins 90 further left than its heading but ends at the same 2250, which gives the ID the
    // extra width.
    AddBox(d, "Field6", "ProductID", 0, 0, 2250);
    // A long name wraps onto a second line.
    AddBox(d, "Field7", "ProductName", 2340, 0, 1710).SetCanGrow(true);
    AddBox(d, "Field9", "SumOfExtendedList", kList, 0, kFigure, 270, Alignment::Right).SetOutputFormat("#,##0.00");
    AddBox(d, "Field10", "SumOfExtendedCost", kCost, 0, kFigure, 270, Alignment::Right).SetOutputFormat("#,##0.00");
    AddBox(d, "txtProfitBillable", QString(), kProfit, 0, 11070 - kProfit);
    AddBox(d, "txtNetBillable", QString(), kNet, 0, kFigure, 270, Alignment::Right);
    AddBox(d, "txtBillable", QString(), 4140, 0, 810, 270, Alignment::Right);

    r::Section &gf = *g.Footer;
    gf.SetHeight(630);
    // Builds both subtotal lines from one pattern, and GroupFooter1_Format finds the boxes again
    // by the same prefixes. The second line starts at 360 and is 270 high, which fills the footer
    // height of 630 exactly.
    for (const auto &[prefix, caption, y, bold] :
         {std::tuple{"Bill", "Billable Sub Totals:", 0.0, false}, std::tuple{"NonBill", "Non-Billable Sub Totals:", 360.0, true}}) {
        const QString p = QString::fromLatin1(prefix);
        Heading(gf, "lbl" + p + "SubTotal", caption, 1890, y, 3060, Alignment::Right).SetBold(bold);
        AddBox(gf, "txt" + p + "ListSubTotal", QString(), kList, y, kFigure, 270, Alignment::Right);
        AddBox(gf, "txt" + p + "CostSubTotal", QString(), kCost, y, kFigure, 270, Alignment::Right);
        AddBox(gf, "txt" + p + "NetSubTotal", QString(), kNet, y, kFigure, 270, Alignment::Right);
        AddBox(gf, "txt" + p + "ProfitSubTotal", QString(), kProfit, y, 11070 - kProfit);
    }
    PageFooter().SetHeight(690);

    r::Section &rf = AddSection(r::SectionKind::ReportFooter, "ReportFooter");
    rf.SetHeight(570);
    AddBox(rf, "txtROTotalList", QString(), kList, 180, kFigure, 270, Alignment::Right);
    AddBox(rf, "txtROTotalCost", QString(), kCost, 180, kFigure, 270, Alignment::Right);
    Heading(rf, "Field14", "Grand Totals:", 3150, 180, 1800, Alignment::Right).SetBold(true);
    AddRule(rf, "Line2", kList, 11070, 90);
    AddBox(rf, "txtTotalProfit", QString(), kProfit, 180, 11070 - kProfit);
    AddBox(rf, "txtTotalNet", QString(), kNet, 180, kFigure, 270, Alignment::Right);
}

void arROProfitByVendorDetail::ActiveReport_ReportStart()
{
    // Both sets restart at zero, since the grand totals are formed from them and would otherwise
    // carry over an earlier run.
    billable_ = nonBillable_ = Sums();
    arListing::ActiveReport_ReportStart();
    AppendVendorToTitle();
}

void arROProfitByVendorDetail::Detail_Format()
{
    if (!HasRow()) return;
    const vb::Variant list = Column("SumOfExtendedList"), cost = Column("SumOfExtendedCost"),
                      net = Column("SumOfExtendedNetProfit"), billable = Column("Billable");
    // An empty flag is tested before it is converted and counts as non-billable. Any nonzero
    // number counts as billable, so -1 and 1 are treated alike.
    const bool isBillable = !billable.IsEmpty() && billable.ToDouble() != 0;
    // A reference, not a copy: the additions below have to reach the member sums.
    Sums &s = isBillable ? billable_ : nonBillable_;
    s.list += CurrencyOf(list);
    s.cost += CurrencyOf(cost);
    // Net has a column of its own and is not worked out as list minus cost, whereas the margin
    // uses only list and cost. The two printed figures therefore need not follow from each other.
    s.net += CurrencyOf(net);
    Ctl<r::TextBox>("txtBillable").SetText(isBillable ? QStringLiteral("Billable") : QStringLiteral("Non-Billable"));
    Ctl<r::TextBox>("txtProfitBillable").SetText(ProfitText(list, cost));
    Ctl<r::TextBox>("txtNetBillable").SetText(MoneyText(CurrencyOf(net)));
}

void arROProfitByVendorDetail::GroupFooter1_Format()
{
    // Hides the set first so that the early return leaves no subtotal showing, and the path past
    // it turns the controls on again. Visibility is thus set afresh on each call and doesn't
    // depend on the previous one. The check looks for "Only" anywhere in the caption, in upper or
    // lower case, so the wording of the selection line decides whether subtotals print.
    for (const char *name : kSubtotalControls) Controls(QString::fromLatin1(name)).SetVisible(false);
    // One kind only: its sums are the grand totals, subtotals would repeat them.
    if (Ctl<r::Label>("lblFilter").Caption().contains(QStringLiteral("Only"), Qt::CaseInsensitive)) return;
    for (const char *name : kSubtotalControls) Controls(QString::fromLatin1(name)).SetVisible(true);
    // Holds pointers to the member sums, so the pairs copy no amounts. The prefixes must be the
    // ones used in the constructor, because the boxes are looked up by name.
    for (const auto &[prefix, sums] : {std::pair{"Bill", &billable_}, std::pair{"NonBill", &nonBillable_}}) {
        const QString p = QString::fromLatin1(prefix);
        Ctl<r::TextBox>("txt" + p + "ListSubTotal").SetText(MoneyText(sums->list));
        Ctl<r::TextBox>("txt" + p + "CostSubTotal").SetText(MoneyText(sums->cost));
        Ctl<r::TextBox>("txt" + p + "NetSubTotal").SetText(MoneyText(sums->net));
        Ctl<r::TextBox>("txt" + p + "ProfitSubTotal").SetText(SumsProfit(sums->list, sums->cost));
    }
}

void arROProfitByVendorDetail::ReportFooter_Format()
{
    // Adds the two sets whether or not the subtotals were shown. With billable list 300 and
    // non-billable list 100 the grand total is 400; if the selection covers one kind, the other
    // set is zero and changes nothing.
    const vb::Currency list = billable_.list + nonBillable_.list, cost = billable_.cost + nonBillable_.cost,
                       net = billable_.net + nonBillable_.net;
    Ctl<r::TextBox>("txtROTotalList").SetText(MoneyText(list));
    Ctl<r::TextBox>("txtROTotalCost").SetText(MoneyText(cost));
    Ctl<r::TextBox>("txtTotalNet").SetText(MoneyText(net));
    Ctl<r::TextBox>("txtTotalProfit").SetText(SumsProfit(list, cost));
}
} // namespace tb
