/*
 * Builds and fills three landscape listings: adjustment rows with an RO or PO reference, count
 * adjustments by product, and cabinet events. Each constructor lays out the sections once, binding
 * most detail boxes to a column by name and leaving the computed ones unbound. At run time the
 * report start clears the sums, each detail row fills its unbound boxes and adds itself to them,
 * and the report footer prints them. The sums therefore hold only if every row is formatted once
 * and before the footer. The cabinet listing has bound boxes only and keeps no sums.
 */
#include "report_layouts/arInventoryLedger.h"

#include "platform/vb/VbFormat.h"
#include "report_layouts/arROTechUsage.h"

namespace tb {

namespace r = reporting;
using r::Alignment;

namespace {
// One text for the constructor's title, the caption and the base that ShowMode extends, so the
// three cannot drift apart.
const QString kPhysicalTitle = QStringLiteral("Physical Inventory Adjustments By Product ID");

// The landscape header: title and selection line from 90, 14490 wide; the date box at its place.
void PlaceHeader(r::Layout &l, double dateLeft, double dateWidth)
{
    // Title and filter end at 90 + 14490 = 14580, where the rules and the last column end too.
    // Callers choose the date box to end there as well: 12240 + 2340 and 11520 + 3060.
    l.Controls("lblTitle").SetGeometry(90, 1260, 14490, 450);
    l.Controls("lblFilter").SetGeometry(90, 1800, 14490, 270);
    l.Controls("lblDate").SetGeometry(dateLeft, 450, dateWidth, 270);
}
} // namespace

// ---- arInventoryTransactionsByDate ----

arInventoryTransactionsByDate::arInventoryTransactionsByDate()
    : arListing(QStringLiteral("arInventoryTransactionsByDate"), QStringLiteral("Inventory Transactions By Date"),
                r::Orientation::Landscape, 14730, 2880)
{
    Caption = QStringLiteral("Inventory Transactions By Date");
    // The section exists but takes no room; the title and column headings stand in the page
    // header.
    AddSection(r::SectionKind::ReportHeader, "ReportHeader").SetHeight(0);
    PlaceHeader(*this, 12240, 2340);
    r::Section &ph = PageHeader();
    // Left and width of each heading repeat those of its detail box below, so a column has to be
    // moved in both places.
    Heading(ph, "Field1", "Product ID", 90, 2250, 1530);
    Heading(ph, "Field2", "Product Name", 1710, 2250, 4140);
    Heading(ph, "Field3", "Adjustment Date", 6030, 2250, 2610);
    Heading(ph, "Field4", "Adjustment Type", 8730, 2250, 2610);
    Heading(ph, "Field5", "Adj. Qty", 11430, 2250, 1170, Alignment::Right);
    Heading(ph, "Field17", "Ext. Cost", 12690, 2250, 1890, Alignment::Right);
    // Second heading line, 270 under the first, for the values that the detail prints on its own
    // second line.
    Heading(ph, "Field18", "Cost", 4500, 2520, 1350, Alignment::Right);
    Heading(ph, "Field19", "Technician Name", 6030, 2520, 2610);
    Heading(ph, "Field20", "RO or PO ID", 8730, 2520, 2610);
    AddRule(ph, "Line1", 90, 14580, 2790);

    r::Section &d = Detail();
    // Three lines of 270: the row itself, then cost, technician and reference, then the comment.
    d.SetHeight(810);
    AddBox(d, "Field6", "ProductID", 90, 0, 1530);
    AddBox(d, "Field7", "ProductName", 1710, 0, 4140);
    AddBox(d, "Field8", "AdjDate", 6030, 0, 2610);
    AddBox(d, "Field9", "AdjName", 8730, 0, 2610);
    AddBox(d, "Field10", "AdjQty", 11430, 0, 1170, 270, Alignment::Right);
    // Bound to no column: Detail_Format writes the amount, and likewise the reference in
    // txtROPOID.
    AddBox(d, "txtExtCost", QString(), 12690, 0, 1890, 270, Alignment::Right);
    AddBox(d, "Field12", "Cost", 4500, 270, 1350, 270, Alignment::Right).SetOutputFormat("#,##0.0000");
    AddBox(d, "Field13", "TechName", 6030, 270, 2610);
    AddBox(d, "txtROPOID", QString(), 8730, 270, 2610);
    AddBox(d, "Field15", "Comment", 2700, 540, 7020);

    r::Section &rf = AddSection(r::SectionKind::ReportFooter, "ReportFooter");
    rf.SetHeight(510);
    // The rule spans only the two summed columns and lies at 90, clear of the sums that start at
    // 180.
    AddRule(rf, "Line2", 11520, 14580, 90);
    Heading(rf, "Field14", "Grand Total:", 9360, 180, 1800, Alignment::Right, true);
    AddBox(rf, "txtTotalQty", QString(), 11430, 180, 1170, 270, Alignment::Right);
    AddBox(rf, "txtTotalExtended", QString(), 12690, 180, 1890, 270, Alignment::Right);
}

// Clears the sums before the base start, so a second run of the same object does not continue from
// the first run's totals.
void arInventoryTransactionsByDate::ActiveReport_ReportStart()
{
    SetOrientation(r::Orientation::Landscape);
    totalQty_ = totalExtended_ = vb::Currency();
    arListing::ActiveReport_ReportStart();
}

// Fills the two unbound boxes of the row and adds the row to the totals. Without a row it leaves
// both boxes and totals alone.
void arInventoryTransactionsByDate::Detail_Format()
{
    if (!HasRow()) return;
    const vb::Variant type = Column("AdjType");
    // An empty type becomes 0, which matches neither case below and so prints no reference.
    const int adjType = type.IsEmpty() ? 0 : type.ToLong();
    QString reference;
    // Type 5 is RO usage and shows both IDs: ROID 812 with ROBillID 2 gives "812 / 2". Type 6 is a
    // PO receipt and shows the PO's ID alone.
    if (adjType == 5) reference = ColumnText("ROID") + QStringLiteral(" / ") + ColumnText("ROBillID");
    else if (adjType == 6) reference = ColumnText("POID");
    // Set for every row, even to an empty text; otherwise a row of another type would keep the
    // reference of the row before it.
    Ctl<r::TextBox>("txtROPOID").SetText(reference);
    const double qty = NumberOf(Column("AdjQty"));
    // Currency holds four decimals, so 3 at 1.2345 becomes 3.7035. The same value goes into the
    // box and into the total.
    const vb::Currency extended = vb::Currency::FromDouble(qty * NumberOf(Column("Cost")));
    Ctl<r::TextBox>("txtExtCost").SetText(vb::Format(vb::Variant(extended), kMoney));
    // Exact sums: a float total of a long ledger would print wrong cents.
    totalQty_ += vb::Currency::FromDouble(qty);
    totalExtended_ += extended;
}

// Prints the sums as the detail rows left them, the quantity as a plain number and the cost as
// money.
void arInventoryTransactionsByDate::ReportFooter_Format()
{
    Ctl<r::TextBox>("txtTotalQty").SetText(PlainNumber(totalQty_));
    Ctl<r::TextBox>("txtTotalExtended").SetText(vb::Format(vb::Variant(totalExtended_), kMoney));
}

// ---- arInventoryPhysicalByProductID ----

arInventoryPhysicalByProductID::arInventoryPhysicalByProductID()
    : arListing(QStringLiteral("arInventoryPhysicalByProductID"), kPhysicalTitle, r::Orientation::Landscape, 14760, 2610)
{
    Caption = kPhysicalTitle;
    AddSection(r::SectionKind::ReportHeader, "ReportHeader").SetHeight(0);
    PlaceHeader(*this, 11520, 3060);
    r::Section &ph = PageHeader();
    Heading(ph, "Field1", "Product ID", 90, 2250, 1530);
    Heading(ph, "Field2", "Product Name", 1710, 2250, 2610);
    // The date column is as wide as a date with its time; the technician's column takes the rest,
    // so that a double name parts at its hyphen ("Konstantinopolsky-" over "Wagner") at the floor.
    constexpr double kTechLeft = 4410 + kDateTimeWidth + 90, kTechWidth = 8100 - kTechLeft;
    Heading(ph, "Field3", "Adjustment Date", 4410, 2250, kDateTimeWidth);
    Heading(ph, "Field4", "Tech", kTechLeft, 2250, kTechWidth);
    // The technician's column ends at 8100 whatever kDateTimeWidth is, which keeps a gap of 90
    // before this one. A wider date column takes its room from the technician's.
    Heading(ph, "Field5", "Unit Cost", 8190, 2250, 1080, Alignment::Right);
    Heading(ph, "Field16", "Old Qty", 9540, 2250, 900, Alignment::Right);
    Heading(ph, "Field17", "New Qty", 10530, 2250, 900, Alignment::Right);
    Heading(ph, "Field18", "Adj. Qty", 11520, 2250, 1080, Alignment::Right);
    Heading(ph, "Field19", "Ext. Cost", 12690, 2250, 1890, Alignment::Right);
    AddRule(ph, "Line1", 90, 14580, 2520);

    r::Section &d = Detail();
    d.SetHeight(585);
    AddBox(d, "Field6", "ProductID", 90, 0, 1530);
    AddBox(d, "Field7", "ProductName", 1710, 0, 2610);
    AddBox(d, "Field8", "AdjDate", 4410, 0, kDateTimeWidth);
    AddBox(d, "Field9", "TechName", kTechLeft, 0, kTechWidth);
    AddBox(d, "txtUnitCost", "Cost", 8190, 0, 1080, 270, Alignment::Right).SetOutputFormat("#,##0.0000");
    AddBox(d, "Field10", "OldQty", 9540, 0, 900, 270, Alignment::Right);
    AddBox(d, "Field24", "NewQty", 10530, 0, 900, 270, Alignment::Right);
    AddBox(d, "Field12", "AdjQty", 11520, 0, 1080, 270, Alignment::Right);
    AddBox(d, "txtExtCost", QString(), 12690, 0, 1890, 270, Alignment::Right);
    // The comment has the second line to itself, from 270 to 540 within the height of 585.
    AddBox(d, "Field13", "Comment", 3060, 270, 7020);

    r::Section &rf = AddSection(r::SectionKind::ReportFooter, "ReportFooter");
    rf.SetHeight(525);
    AddRule(rf, "Line2", 11520, 14580, 90);
    Heading(rf, "Field14", "Grand Total:", 9360, 180, 1800, Alignment::Right, true);
    AddBox(rf, "txtTotalQty", QString(), 11520, 180, 1080, 270, Alignment::Right);
    AddBox(rf, "txtTotalExtended", QString(), 12690, 180, 1890, 270, Alignment::Right);
}

// Clears both sums before the base start, as each run has to count from zero.
void arInventoryPhysicalByProductID::ActiveReport_ReportStart()
{
    SetOrientation(r::Orientation::Landscape);
    totalQty_ = totalExtended_ = vb::Currency();
    arListing::ActiveReport_ReportStart();
}

// Works out the extended cost, adds the row to the totals and renews the title. The quantity is
// read here for its total only; LineAmount takes the columns themselves.
void arInventoryPhysicalByProductID::Detail_Format()
{
    if (!HasRow()) return;
    const double qty = NumberOf(Column("AdjQty"));
    // The line's extended cost by the one line-amount rule; the total adds what is printed.
    const vb::Currency extended = LineAmount(Column("AdjQty"), Column("Cost"));
    Ctl<r::TextBox>("txtExtCost").SetText(vb::Format(vb::Variant(extended), kMoney));
    totalQty_ += vb::Currency::FromDouble(qty);
    totalExtended_ += extended;
    // qtyMode is filled after the constructor has run, so the title has to be renewed while the
    // rows are formatted.
    ShowMode();
}

// Without a row the title is left as it stands.
void arInventoryPhysicalByProductID::PageHeader_Format()
{
    // The first page's header is laid out before its first row's detail: with a row at hand it
    // names the mode as every later page does.
    if (HasRow()) ShowMode();
}

// Builds the title from the constant and never from the label's present text, so repeated calls do
// not pile up the mode: "Physical Inventory Adjustments By Product ID [All AdjQty's]" stays the
// same however often it is set.
void arInventoryPhysicalByProductID::ShowMode()
{
    Ctl<r::Label>("lblTitle").SetCaption(kPhysicalTitle + QLatin1Char(' ') + qtyMode);
}

// Needs all detail rows formatted first, since the sums grow only there.
void arInventoryPhysicalByProductID::ReportFooter_Format()
{
    Ctl<r::TextBox>("txtTotalQty").SetText(PlainNumber(totalQty_));
    Ctl<r::TextBox>("txtTotalExtended").SetText(vb::Format(vb::Variant(totalExtended_), kMoney));
}

// ---- arLockedCabinetActivity ----

arLockedCabinetActivity::arLockedCabinetActivity()
    : arListing(QStringLiteral("arLockedCabinetActivity"), QStringLiteral("Locked Cabinet Activity"),
                r::Orientation::Landscape, 14730, 2880)
{
    Caption = QStringLiteral("Locked Cabinet Activity");
    AddSection(r::SectionKind::ReportHeader, "ReportHeader").SetHeight(0);
    PlaceHeader(*this, 12240, 2340);
    r::Section &ph = PageHeader();
    Heading(ph, "Field1", "Date ", 180, 2250, 1890);
    Heading(ph, "Field2", "TechID", 2070, 2250, 1170, Alignment::Right);
    // A little room after the right-aligned ID, so the two never run together.
    Heading(ph, "Field3", "Tech Name", 3330, 2250, 1530);
    Heading(ph, "Field4", "Lock Number", 4860, 2250, 1620, Alignment::Right);
    Heading(ph, "Field5", "Unlocked", 6660, 2250, 1170, Alignment::Right);
    Heading(ph, "Field17", "Handle Opened", 7920, 2250, 1890, Alignment::Right);
    AddRule(ph, "Line1", 90, 14580, 2790);

    // Every box here is bound to a column, so this listing needs no detail method of its own.
    r::Section &d = Detail();
    d.SetHeight(810);
    AddBox(d, "Field6", "DateUpdated", 180, 0, 1890).SetOutputFormat("m/d/yy h:mm AM/PM");
    AddBox(d, "Field7", "TechID", 2070, 0, 1170, 270, Alignment::Right);
    // A long name wraps within the row.
    AddBox(d, "Field8", "TechName", 3330, 0, 1530).SetCanGrow(true);
    AddBox(d, "Field9", "LockNumber", 4860, 0, 1620, 270, Alignment::Right);
    AddBox(d, "Field10", "Unlock", 6660, 0, 1170, 270, Alignment::Right);
    AddBox(d, "Field12", "HandleOpen", 7920, 0, 1890, 270, Alignment::Right);

    AddSection(r::SectionKind::ReportFooter, "ReportFooter").SetHeight(510);
}

// Sets the orientation and hands over to the base; there are no sums to clear.
void arLockedCabinetActivity::ActiveReport_ReportStart()
{
    SetOrientation(r::Orientation::Landscape);
    arListing::ActiveReport_ReportStart();
}
} // namespace tb
