/*
 * Lays out three sheets that print IDs as Code 128 barcodes beside their readable text. Two build
 * on the listing layout and only move its title, while the list of active orders makes its own
 * sections. Constructors place the controls and name the columns they show; the start events then
 * fill in the company block, the date and the bar width. No query is set here, so a sheet has to
 * be bound to rows with those columns before it runs.
 */
#include "report_layouts/arBarcodeSheets.h"

#include "platform/vb/VbFormat.h"

namespace tb {

namespace r = reporting;
using r::Alignment;

namespace {
// Returns the barcode without a value: the caller either binds it to a column or sets the value
// for each row.
r::Barcode &Code(r::Section &d, const QString &name, double left, double top, double width, double height)
{
    auto &code = d.Add<r::Barcode>(name);
    code.SetGeometry(left, top, width, height);
    code.SetStyle(r::BarcodeStyle::Code128);
    return code;
}

// The sheets' header: the company block, the date and a title centred over the middle.
void SheetHeader(r::Section &ph)
{
    ph.SetHeight(2160);
    // The title already exists here, because the arListing constructor finishes before the body of
    // a sheet's constructor starts.
    r::Control &title = ph.Owner().Controls(QStringLiteral("lblTitle"));
    title.SetGeometry(3240, 1260, 5130, 450);
}
} // namespace

// The last argument leaves out the selection line, which would stand at 1800, exactly where the
// column headings go.
arTechBarcode::arTechBarcode()
    : arListing(QStringLiteral("arTechBarcode"), QStringLiteral("Technician Barcodes"), r::Orientation::Portrait, 11160,
                2160, false)
{
    Caption = QStringLiteral("Technician Barcode");
    r::Section &ph = PageHeader();
    SheetHeader(ph);
    Heading(ph, "Field1", "Technician ID", 90, 1800, 2160);
    Heading(ph, "Field2", "Technician Name", 2340, 1800, 3690);
    Heading(ph, "Field3", "Barcode", 6300, 1800, 4590);
    AddRule(ph, "Line1", 90, 11070, 2070);
    r::Section &d = Detail();
    // The codes are 360 high, so a detail of 810 leaves 450 empty between one code and the next.
    d.SetHeight(810);
    AddBox(d, "Field6", "TechID", 90, 0, 2160).SetFontSize(12);
    AddBox(d, "Field7", "TechName", 2340, 0, 3690).SetFontSize(12);
    Code(d, "fldCode", 6300, 0, 4590, 360).SetDataField("TechID");
}

void arTechBarcode::ActiveReport_ReportStart()
{
    // The listing's own start event fills the company block and the date, so it must stay in this
    // override.
    arListing::ActiveReport_ReportStart();
    ApplyBarcodeSize(Ctl<r::Barcode>("fldCode"));
}

arUseLocationBarcode::arUseLocationBarcode()
    : arListing(QStringLiteral("arUseLocationBarcode"), QStringLiteral("Usage Location Barcodes"),
                r::Orientation::Portrait, 11160, 2160, false)
{
    Caption = QStringLiteral("Usage Location Barcode");
    r::Section &ph = PageHeader();
    SheetHeader(ph);
    Heading(ph, "Field1", "Location ID", 90, 1800, 2160);
    Heading(ph, "Field3", "Barcode", 5670, 1800, 2700);
    AddRule(ph, "Line1", 90, 11070, 2070);
    Heading(ph, "Field2", "Location Name", 2340, 1800, 3150);
    r::Section &d = Detail();
    d.SetHeight(810);
    AddBox(d, "txtUseLocationID", "UseLocationID", 90, 0, 2160).SetFontSize(12);
    AddBox(d, "Field7", "UseLocationName", 2340, 0, 3150).SetFontSize(12);
    // Left unbound on purpose: a bound column would give the bare ID, and Detail_Format has to put
    // "/L" before it.
    Code(d, "fldCode", 5670, 0, 5310, 360);
}

void arUseLocationBarcode::ActiveReport_ReportStart()
{
    arListing::ActiveReport_ReportStart();
    ApplyBarcodeSize(Ctl<r::Barcode>("fldCode"));
}

// Sets the code for each row: a location stored as "bay2" becomes "/Lbay2". Without a row the
// barcode is left untouched.
void arUseLocationBarcode::Detail_Format()
{
    // The scan command of the location: its ID as stored, neither trimmed nor upper-cased.
    if (HasRow()) Ctl<r::Barcode>("fldCode").SetValue(QStringLiteral("/L") + ColumnText("UseLocationID"));
}

// Built on arBase and not on the listing, so the sections, title, date and page number all have to
// be created here.
arActiveROList::arActiveROList() : arBase(QStringLiteral("arActiveROList"))
{
    Caption = QStringLiteral("Active RO List");
    SetMargins(500, 500, 500, 500);
    SetPrintWidth(11160);
    r::Section &ph = AddSection(r::SectionKind::PageHeader, "PageHeader");
    ph.SetHeight(2805);
    AddLabel(ph, "Label1", "RO#:", 3060, 2430, 720, 270);
    AddLabel(ph, "Label2", "Report Date:", 6660, 1260, 1890, 270, false, Alignment::Right);
    AddBox(ph, "txtDatePrinted", QString(), 8640, 1260, 2340).SetText("DatePrinted");
    AddTitle(ph, "Active RO's", 6660, 0, 4320, 1080);
    AddLabel(ph, "Label28", "Year:", 4410, 2430, 540, 270);
    AddLabel(ph, "Label29", "Make:", 5400, 2430, 630, 270);
    AddLabel(ph, "Label30", "Model:", 6570, 2430, 1440, 270);
    AddLabel(ph, "Label31", "RO Barcode:", 180, 2430, 1890, 270);
    AddLabel(ph, "Label32", "--------------- Vehicle Information ---------------", 4230, 1980, 4050, 270, false,
             Alignment::Center);
    AddLabel(ph, "lblCompanyName", QString(), 0, 0, 4680, 1440).SetWordWrap(false);
    AddRule(ph, "Line1", 90, 11070, 2700);

    r::Section &d = AddSection(r::SectionKind::Detail, "Detail");
    d.SetHeight(810);
    AddBox(d, "Field7", "ROID", 3060, 0, 1260);
    AddBox(d, "Field12", "CarYear", 4410, 0, 990);
    AddBox(d, "Field13", "CarMake", 5400, 0, 1170);
    AddBox(d, "Field14", "CarModel", 6570, 0, 4320);
    // The code ends at 2970, which leaves 90 free before the readable ID at 3060.
    Code(d, "Barcode1", 360, 0, 2610, 270).SetDataField("ROID");

    r::Section &pf = AddSection(r::SectionKind::PageFooter, "PageFooter");
    pf.SetHeight(450);
    AddPageNumber(pf, 9360, 9990, "Label26", "Field11");
}

// Fills the company block and date itself, as there is no listing start event beneath it. It
// leaves lblTitle alone, so a title set before the run is kept.
void arActiveROList::ActiveReport_ReportStart()
{
    Ctl<r::Label>("lblCompanyName").SetCaption(CompanyHeaderText());
    Ctl<r::TextBox>("txtDatePrinted").SetText(vb::Format(vb::Variant(Today()), "m/d/yyyy"));
    ApplyBarcodeSize(Ctl<r::Barcode>("Barcode1"));
}
} // namespace tb
