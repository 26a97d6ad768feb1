/*
 * Prints the rows of a grid in an open window instead of the rows of a query: a physical count
 * with costs and totals, or a return with quantities only. The base class finds the window by
 * name, declares the fields, and at each fetch hands one grid row to FillRow, which copies the
 * cells into the fields that the boxes are bound to. The window must therefore stay open until the
 * last fetch, and the column numbers in each FillRow must match the grid of its window.
 */
#include "report_layouts/arCountReturn.h"

#include "core/ErrorTrap.h"
#include "platform/dao/DaoError.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/grid/FlexGrid.h"
#include "platform/vb/VbError.h"
#include "platform/vb/NumberText.h"
#include "platform/vb/VbFormat.h"

namespace tb {

namespace r = reporting;
using r::Alignment;

namespace {
// Quantities and extended amounts print with two decimals, unit costs with four.
const QString kQtyFormat = QStringLiteral("###,###,###,##0.00");
const QString kCostFormat = QStringLiteral("###,###,###,##0.0000");

QString Formatted(double value, const QString &format) { return vb::Format(vb::Variant(value), format); }

// A cell's leading number; a cell that holds none reads as 0.
double CellNumber(const QString &text)
{
    double v = 0;
    vb::LeadingNumber(text, &v);
    return v;
}
} // namespace

// The field list has to hold every name that FillRow assigns and that a box is bound to, because
// the fields are declared from it.
arGridDocument::arGridDocument(const QString &name, const QString &window, const QStringList &fields)
    : arBase(name), window_(window), fields_(fields)
{
    SetMargins(500, 500, 500, 500);
}

grid::FlexGrid &arGridDocument::Grid() const
{
    // The window is looked up at each call and no pointer is kept, so one closed during the run
    // gives an error and not a stale pointer.
    forms::Form *f = forms::Forms::Find(window_);
    // A missing window also ends as a null grid, so the one test below covers both cases.
    grid::FlexGrid *g = f ? f->findChild<grid::FlexGrid *>(QStringLiteral("grdData")) : nullptr;
    if (!g) throw vb::Error(vb::errObjectNotSet, QStringLiteral("The window ") + window_ + QStringLiteral(" is not open."));
    return *g;
}

QString arGridDocument::WindowText(const QString &control) const
{
    forms::Form *f = forms::Forms::Find(window_);
    if (!f) throw vb::Error(vb::errObjectNotSet, QStringLiteral("The window ") + window_ + QStringLiteral(" is not open."));
    // The cast gives null for a missing control as well as for one that holds no text, so both
    // raise the same error.
    auto *text = dynamic_cast<forms::TextControl *>(f->findChild<QObject *>(control));
    if (!text) throw vb::Error(dao::errItemNotFound, QStringLiteral("Item not found in this collection. (") + control + ')');
    return text->Text();
}

void arGridDocument::ActiveReport_DataInitialize()
{
    Attempt(
        [&] {
            // Fields must exist before the first fetch, since FillRow assigns them by name.
            for (const QString &f : fields_) AddField(f);
        },
        [&](const QString &d) { ReportError(vb::ErrorInText(Name() + QStringLiteral(" - DataInitialize"), d), QStringLiteral("Report Error")); });
    // Row 0 is skipped as the grid's heading row. Standing outside the guarded step, this also
    // resets the position when declaring the fields failed, and lets another run start from the
    // top.
    rowPosition_ = 1;
}

void arGridDocument::ActiveReport_FetchData(bool &eof)
{
    Attempt(
        [&] {
            const grid::FlexGrid &g = Grid();
            // Rows() counts row 0 too: with 4 rows the lines are 1 to 3 and position 4 ends the
            // document. A grid with only row 0 ends at the first fetch.
            if (rowPosition_ > g.Rows() - 1) {
                eof = true;
                return;
            }
            FillRow(g, rowPosition_);
            // There is no query behind the layout, so this flag alone says that a line was
            // delivered.
            eof = false;
            // Moves on only after the row was filled; when FillRow throws, the position stays on
            // the failed row.
            ++rowPosition_;
        },
        [&](const QString &d) {
            // The document ends with the lines read so far.
            ReportError(vb::ErrorInText(Name() + QStringLiteral(" - FetchData"), d), QStringLiteral("Preview Error"));
            // Needed to stop the run: the position has not moved, so another fetch would meet the
            // same row and the same error.
            eof = true;
        });
}

// The three parts join without gaps: from 12960 the page number takes 630, "of" takes 360, and the
// page count starts at 13950. The texts "1" and "7" are design texts; the special field kinds
// supply the numbers.
void arGridDocument::AddPageOfPages(double pageLeft)
{
    r::Section &pf = AddSection(r::SectionKind::PageFooter, "PageFooter");
    pf.SetHeight(405);
    auto &page = AddBox(pf, "Field3", QString(), pageLeft, 90, 630, 270, Alignment::Right);
    page.SetText("1");
    page.SetSpecial(r::SpecialField::PageNumber);
    AddLabel(pf, "Label6", "of", pageLeft + 630, 90, 360, 270, false, Alignment::Center);
    auto &pages = AddBox(pf, "Field4", QString(), pageLeft + 990, 90, 630);
    pages.SetText("7");
    pages.SetSpecial(r::SpecialField::PageCount);
}

// ---- arPhysical ----

arPhysical::arPhysical()
    : arGridDocument(QStringLiteral("arPhysical"), QStringLiteral("frmPhysical"),
                     {"ProductID", "ProductName", "Quantity", "Comment", "Cost", "ExtCost"})
{
    Caption = QStringLiteral("Physical Count Adjustments");
    SetOrientation(r::Orientation::Landscape);
    SetPrintWidth(14760);
    AddSection(r::SectionKind::ReportHeader, "ReportHeader").SetHeight(0);
    r::Section &ph = AddSection(r::SectionKind::PageHeader, "PageHeader");
    ph.SetHeight(2250);
    AddLabel(ph, "Label2", "Product ID", 90, 1890, 3150, 270, true);
    AddLabel(ph, "Label3", "Product Name", 3330, 1890, 6210, 270, true);
    AddLabel(ph, "Label4", "Quantity", 11250, 1890, 1350, 270, true, Alignment::Right);
    AddRule(ph, "Line1", 90, 14580, 2160);
    auto &date = AddBox(ph, "lblDate", QString(), 11520, 450, 3060, 270, Alignment::Right);
    date.SetText("Date");
    date.SetOutputFormat("m/d/yyyy");
    AddTitle(ph, "Physical Count Adjustments", 90, 1260, 14490, 450);
    AddLabel(ph, "lblCompanyName", QString(), 90, 90, 4680, 1080).SetWordWrap(false);
    AddLabel(ph, "Label7", "Unit Cost", 9720, 1890, 1350, 270, true, Alignment::Right);
    AddLabel(ph, "Label8", "Ext. Cost", 12690, 1890, 1890, 270, true, Alignment::Right);

    r::Section &d = AddSection(r::SectionKind::Detail, "Detail");
    d.SetHeight(525);
    AddBox(d, "Field1", "ProductID", 90, 0, 3150);
    AddBox(d, "Field2", "ProductName", 3330, 0, 6210);
    // The data field decides what a box prints, not its name: txtGrade shows the quantity.
    AddBox(d, "txtGrade", "Quantity", 11250, 0, 1350, 270, Alignment::Right);
    // The comment has a second line of its own below the name, and both boxes end at 9540, clear
    // of the cost column.
    AddBox(d, "txtComment", "Comment", 3780, 270, 5760);
    AddBox(d, "Field5", "Cost", 9720, 0, 1350, 270, Alignment::Right).SetText("Unit Cost");
    AddBox(d, "lblExtCost", "ExtCost", 12690, 0, 1890, 270, Alignment::Right).SetText("Ext Cost");

    AddPageOfPages(12960);

    r::Section &rf = AddSection(r::SectionKind::ReportFooter, "ReportFooter");
    rf.SetHeight(555);
    // The totals are set as finished text: no output format is applied to them.
    AddBox(rf, "txtTotalExtended", QString(), 12690, 180, 1890, 270, Alignment::Right).SetText("Extended");
    auto &grand = AddBox(rf, "Field14", QString(), 9270, 180, 1800, 270, Alignment::Right);
    grand.SetText("Grand Total:");
    grand.SetBold(true);
    AddRule(rf, "Line2", 11340, 14580, 90);
    AddBox(rf, "txtTotalQty", QString(), 11340, 180, 1260, 270, Alignment::Right).SetText("Qty");
}

void arPhysical::ActiveReport_ReportStart()
{
    // Repeats the constructor's choice, so an orientation changed before the run does not last.
    SetOrientation(r::Orientation::Landscape);
    Ctl<r::Label>("lblCompanyName").SetCaption(CompanyHeaderText());
    Ctl<r::TextBox>("lblDate").SetText(vb::Format(vb::Variant(Today()), "m/d/yyyy"));
    // The layout can run more than once, and each run has to count from zero.
    totalQty_ = totalExtended_ = vb::Currency();
}

// Reads columns 0 ID, 1 quantity, 2 unit cost, 4 name and 5 comment; column 3 is not used. All
// cells are read before a field is written.
void arPhysical::FillRow(const grid::FlexGrid &grid, int row)
{
    const QString productID = grid.TextMatrix(row, 0);
    const double qty = CellNumber(grid.TextMatrix(row, 1));
    const double cost = CellNumber(grid.TextMatrix(row, 2));
    const QString name = grid.TextMatrix(row, 4);
    const QString comment = grid.TextMatrix(row, 5);
    // The product is rounded to currency's four places, and that value goes into the total; two
    // decimals appear only in print. Three lines of 1 at 0.3333 each print 0.33, but their total
    // of 0.9999 prints as 1.00.
    const vb::Currency extended = vb::Currency::FromDouble(cost * qty);
    const vb::Currency quantity = vb::Currency::FromDouble(qty);
    // Totals change only once the whole line has been read.
    const vb::Currency newQty = totalQty_ + quantity, newExtended = totalExtended_ + extended;
    Fields("ProductID") = productID;
    Fields("ProductName") = name;
    Fields("Quantity") = Formatted(qty, kQtyFormat);
    Fields("Comment") = comment;
    Fields("Cost") = Formatted(cost, kCostFormat);
    Fields("ExtCost") = vb::Format(vb::Variant(extended), kQtyFormat);
    // Stored last, so an error while the fields are being assigned leaves the totals at the lines
    // completed before it.
    totalQty_ = newQty;
    totalExtended_ = newExtended;
}

// The totals are complete here, since the report footer comes after the last line has been
// fetched.
void arPhysical::ReportFooter_Format()
{
    Ctl<r::TextBox>("txtTotalQty").SetText(vb::Format(vb::Variant(totalQty_), kQtyFormat));
    Ctl<r::TextBox>("txtTotalExtended").SetText(vb::Format(vb::Variant(totalExtended_), kQtyFormat));
}

// ---- the returns ----

arReturnDocument::arReturnDocument(const QString &name, const QString &window, const QString &title)
    : arGridDocument(name, window, {"ProductID", "ProductName", "Quantity"})
{
    Caption = title;
    SetPrintWidth(11175);
    r::Section &ph = AddSection(r::SectionKind::PageHeader, "PageHeader");
    ph.SetHeight(2715);
    AddLabel(ph, "Label2", "Product ID", 90, 2340, 3150, 270, true);
    AddLabel(ph, "Label3", "Product Name", 3330, 2340, 5490, 270, true);
    AddLabel(ph, "Label4", "Quantity", 8910, 2340, 2070, 270, true, Alignment::Right);
    AddRule(ph, "Line1", 90, 10980, 2610);
    // A design text, replaced at the start by what the window's own txtComment holds.
    AddBox(ph, "txtComment", QString(), 90, 1890, 10980).SetText("Comment");
    auto &date = AddBox(ph, "lblDate", QString(), 8640, 450, 2340, 270, Alignment::Right);
    date.SetText("Date");
    date.SetOutputFormat("m/d/yyyy");
    AddTitle(ph, title, 90, 1260, 10890, 450);
    AddLabel(ph, "lblCompanyName", QString(), 90, 90, 4680, 1080).SetWordWrap(false);

    r::Section &d = AddSection(r::SectionKind::Detail, "Detail");
    d.SetHeight(270);
    AddBox(d, "Field1", "ProductID", 90, 0, 3150);
    AddBox(d, "Field2", "ProductName", 3330, 0, 5490);
    AddBox(d, "txtGrade", "Quantity", 8910, 0, 2070, 270, Alignment::Right);

    AddPageOfPages(9450);
}

void arReturnDocument::ActiveReport_ReportStart()
{
    Ctl<r::Label>("lblCompanyName").SetCaption(CompanyHeaderText());
    // Not wrapped as the fetch is: if the window or its comment control is missing, the error
    // leaves this start event.
    Ctl<r::TextBox>("txtComment").SetText(WindowText("txtComment"));
    Ctl<r::TextBox>("lblDate").SetText(vb::Format(vb::Variant(Today()), "m/d/yyyy"));
}

// The name stands in column 2 here, not in column 4 as in the physical count, so the two methods
// cannot share their column numbers.
void arReturnDocument::FillRow(const grid::FlexGrid &grid, int row)
{
    const QString productID = grid.TextMatrix(row, 0);
    // A cell without a leading number prints as 0.00, and the line is still listed.
    const double qty = CellNumber(grid.TextMatrix(row, 1));
    const QString name = grid.TextMatrix(row, 2);
    Fields("ProductID") = productID;
    Fields("ProductName") = name;
    Fields("Quantity") = Formatted(qty, kQtyFormat);
}

} // namespace tb
