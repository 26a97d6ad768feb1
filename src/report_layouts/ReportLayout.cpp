/*
 * Gives the report classes their shared texts, amounts, error and refusal messages, and builds the
 * standard listing and document pages. Constructors lay out named controls; the run events later
 * find those controls by the same names and fill them, so a name must be changed in both places.
 * For a document, the master's start event creates the item layout, each detail binds that layout
 * to the lines of the kept key, and the item layout adds up its own total. Messages about left-out
 * barcodes pass through one file-level pointer, which a RefusalsToldOnce scope sets and clears.
 */
#include "report_layouts/ReportLayout.h"
#include "platform/vb/Money.h"

#include "core/ModSettings.h"
#include "core/zModGeneral.h"
#include "core/zModLog.h"
#include "ledger/ModPackIdentifiers.h"
#include "platform/system/Clock.h"
#include "platform/vb/ErrorText.h"
#include "platform/vb/Interaction.h"
#include "platform/vb/VbFormat.h"

namespace tb {

namespace r = reporting;

QString CompanyHeaderText()
{
    const ShopInfo &s = udtShopInfo;
    // Only an empty company name brings the placeholder. Other empty parts keep their line, so the
    // block has four lines even without an address or phone.
    if (s.CompanyName.isEmpty()) return QStringLiteral("Your Company Name Here");
    const QString crlf = QStringLiteral("\r\n");
    return s.CompanyName + crlf + s.Address + crlf + s.City + QStringLiteral("  ") + s.State + QStringLiteral("  ") +
           s.Zip + crlf + s.Phone;
}

void ApplyBarcodeSize(reporting::Barcode &barcode)
{
    // The setting counts from 0 and the width from 1: setting 0 gives width 1, setting 2 gives
    // width 3. A failure here is dropped so that the bar width alone cannot stop a report.
    IgnoreErrors([&] { barcode.SetBarWidth(bytBarcodeSize + 1); });
}

QString DocumentMoney(vb::Currency value)
{
    // The sign of a negative amount comes from the format, so it lands after the dollar sign and
    // the space.
    return QStringLiteral("$ ") + vb::Format(vb::Variant(value), QStringLiteral("###,###,###,##0.00"));
}

// ---- RefusalsToldOnce ----

namespace {
// The outermost living scope, or null when none is open. It is a plain pointer without a lock, so
// scopes and report runs have to share one thread.
RefusalsToldOnce *toldOnce = nullptr;
} // namespace

// Ownership is settled before the pointer is set: the first scope finds null and becomes the
// owner, a nested one finds the pointer taken and its own list stays empty.
RefusalsToldOnce::RefusalsToldOnce() : owner_(toldOnce == nullptr)
{
    if (owner_) toldOnce = this;
}

RefusalsToldOnce::~RefusalsToldOnce()
{
    // Only the owner clears the pointer. If a nested scope did, the remaining runs of the outer
    // one would show their boxes again.
    if (owner_) toldOnce = nullptr;
}

bool RefusalsToldOnce::FirstTime(const QString &text)
{
    if (!toldOnce) return true;
    // The whole text is compared, so two copies that left out different barcodes still give two
    // boxes. The text is noted when asked about, before the box is shown.
    if (toldOnce->told_.contains(text)) return false;
    toldOnce->told_ << text;
    return true;
}

// ---- arBase ----

void arBase::ActiveReport_ReportEnd()
{
    TellRefusedBarcodes(QStringLiteral("The IDs stand beside them as text."));
}

namespace {
// A sheet of many bad codes names the first few.
QString FirstBarcodes(const QStringList &values)
{
    // Seven values give the first five and then "...", while exactly five give no dots.
    QStringList named = values.mid(0, 5);
    if (values.size() > named.size()) named << QStringLiteral("...");
    return named.join(QStringLiteral(", "));
}
} // namespace

void arBase::TellRefusedBarcodes(const QString &advice)
{
    const QStringList &unencodable = UnencodableBarcodes();
    if (!unencodable.isEmpty()) {
        const QString text = QStringLiteral("There is at least one barcode that cannot be encoded, so it was left out: ") +
                             FirstBarcodes(unencodable) +
                             QStringLiteral("\n\nA barcode holds letters without accents, digits and a few signs only.");
        // The replace works in place, so it is done on a copy: the log gets a single line, and the
        // box below still needs the blank line in the text.
        LogError(Name() + QStringLiteral(" - ") + QString(text).replace(QStringLiteral("\n\n"), QStringLiteral(" ")));
        if (RefusalsToldOnce::FirstTime(text))
            IgnoreErrors([&] { vb::MsgBox(text, vb::vbOKOnly | vb::vbExclamation, QStringLiteral("Barcode Error")); });
    }
    const QStringList &refused = RefusedBarcodes();
    // Reached whether or not the first kind was found, so a run with both kinds logs two lines and
    // can show two boxes.
    if (refused.isEmpty()) return;
    const QString text = QStringLiteral("There is at least one barcode too long for its space, so it was left out: ") +
                         FirstBarcodes(refused) + QStringLiteral("\n\n") + advice;
    LogWarning(Name() + QStringLiteral(" - ") + QString(text).replace(QStringLiteral("\n\n"), QStringLiteral(" ")));
    if (RefusalsToldOnce::FirstTime(text))
        IgnoreErrors([&] { vb::MsgBox(text, vb::vbOKOnly | vb::vbExclamation, QStringLiteral("Barcode too large")); });
}

void arBase::ActiveReport_Error(int Number, const QString &Description, int, const QString &, const QString &, int,
                                bool &)
{
    // Declared outside the guarded steps because all three use it. Each step is guarded by itself:
    // if logging fails the box still comes, and if building the text fails the box comes with an
    // empty message.
    QString message;
    IgnoreErrors([&] {
        message = QStringLiteral("Reporting Error in ") + Name() + QStringLiteral(" - ") + QString::number(Number) +
                  QStringLiteral(" - ") + Description;
    });
    IgnoreErrors([&] {
        LogError(DAODataControl1.Bound() ? message + QStringLiteral(" - RecordSource: ") + DAODataControl1.RecordSource
                                         : message);
    });
    IgnoreErrors([&] { vb::MsgBox(message, vb::vbOKOnly | vb::vbExclamation, QStringLiteral("Reporting Error")); });
}

bool arBase::HasRow() const
{
    // An unbound layout has no recordset and counts as having no row, so the pointer is tested
    // before EOF.
    const dao::Recordset *rows = DAODataControl1.Recordset();
    return rows && !rows->EOF();
}

vb::Variant arBase::Column(const QString &name) const
{
    // The recordset pointer is used without a test here, so ask HasRow() first.
    return NullToBlank(DAODataControl1.Recordset()->Value(name));
}

QString arBase::ColumnText(const QString &name) const { return Column(name).ToString(); }

QDateTime arBase::Today() { return sys::Now(); }

QString arBase::MoneyText(vb::Currency value) { return vb::Format(vb::Variant(value), kMoney); }

double arBase::NumberOf(const vb::Variant &value) { return value.IsEmpty() || value.IsNull() ? 0.0 : value.ToDouble(); }

vb::Currency arBase::CurrencyOf(const vb::Variant &value)
{
    return value.IsEmpty() || value.IsNull() ? vb::Currency() : value.ToCurrency();
}

vb::Currency LineAmount(const vb::Variant &qty, const vb::Variant &unit)
{
    // The unit value becomes a currency value before the multiplication, while the quantity stays
    // a double. For example, 2.5 at 10.01 is 25.025 and gives 25.03.
    return vb::LineAmount(arBase::NumberOf(qty), arBase::CurrencyOf(unit));
}

r::Label &arBase::AddLabel(r::Section &s, const QString &name, const QString &caption, double left, double top,
                           double width, double height, bool bold, r::Alignment align)
{
    auto &l = s.Add<r::Label>(name);
    l.SetGeometry(left, top, width, height);
    l.SetCaption(caption);
    if (bold) l.SetBold(true);
    l.SetAlignment(align);
    return l;
}

r::TextBox &arBase::AddBox(r::Section &s, const QString &name, const QString &dataField, double left, double top,
                             double width, double height, r::Alignment align)
{
    auto &t = s.Add<r::TextBox>(name);
    t.SetGeometry(left, top, width, height);
    // An empty data field leaves the box unbound, to be filled by SetText, as lblDate is.
    t.SetDataField(dataField);
    t.SetAlignment(align);
    // A long name or comment stays on its line: cut at the box, never over the next line.
    t.SetWordWrap(false);
    return t;
}

r::TextBox &arBase::Heading(r::Section &s, const QString &name, const QString &text, double left, double top,
                            double width, r::Alignment align, bool bold)
{
    auto &t = s.Add<r::TextBox>(name);
    t.SetGeometry(left, top, width, 270);
    t.SetText(text);
    t.SetAlignment(align);
    if (bold) t.SetBold(true);
    return t;
}

r::Line &arBase::AddRule(r::Section &s, const QString &name, double x1, double x2, double y)
{
    auto &l = s.Add<r::Line>(name);
    l.SetPoints(x1, y, x2, y);
    return l;
}

r::Label &arBase::AddTitle(r::Section &s, const QString &caption, double left, double top, double width, double height)
{
    // The name is fixed because AppendVendorToTitle and the barcode sheets look the title up by
    // it, so a layout can have one title only.
    auto &t = AddLabel(s, QStringLiteral("lblTitle"), caption, left, top, width, height, true, r::Alignment::Center);
    t.SetFontSize(18);
    return t;
}

void arBase::AddPageNumber(r::Section &s, double labelLeft, double fieldLeft, const QString &label, const QString &field)
{
    AddLabel(s, label, QStringLiteral("Page"), labelLeft, 90, 540);
    auto &page = s.Add<r::TextBox>(field);
    page.SetGeometry(fieldLeft, 90, 990, 270);
    // The "#" is a design text; the special field kind set below makes the box print the page
    // number.
    page.SetText(QStringLiteral("#"));
    page.SetSpecial(r::SpecialField::PageNumber);
}

// ---- arListing ----

arListing::arListing(const QString &name, const QString &title, r::Orientation orientation, double printWidth,
                     double pageHeaderHeight, bool withFilter)
    : arBase(name)
{
    SetOrientation(orientation);
    SetMargins(500, 500, 500, 500);
    SetPrintWidth(printWidth);
    const bool landscape = orientation == r::Orientation::Landscape;
    r::Section &ph = AddSection(r::SectionKind::PageHeader, QStringLiteral("PageHeader"));
    ph.SetHeight(pageHeaderHeight);
    auto &company = AddLabel(ph, QStringLiteral("lblCompanyName"), QString(), 90, 90, 4680, 1080);
    company.SetWordWrap(false);
    // Landscape pages keep the date at the right edge and widen the title and selection lines.
    auto &date = AddBox(ph, QStringLiteral("lblDate"), QString(), landscape ? printWidth - 2430 : 8640, 450, 2340, 270,
                          r::Alignment::Right);
    date.SetText(QStringLiteral("Date"));
    date.SetOutputFormat(QStringLiteral("m/d/yyyy"));
    // Starting at 90 and being 180 narrower than the page leaves 90 on both sides: a print width
    // of 11160 gives a title 10980 wide that ends at 11070.
    AddTitle(ph, title, 90, 1260, printWidth - 180, 450);
    // Without the filter the control does not exist, so code for such a layout must not look up
    // lblFilter.
    if (withFilter) AddLabel(ph, QStringLiteral("lblFilter"), QString(), 90, 1800, printWidth - 180, 270);
    AddSection(r::SectionKind::Detail, QStringLiteral("Detail"));
    r::Section &pf = AddSection(r::SectionKind::PageFooter, QStringLiteral("PageFooter"));
    pf.SetHeight(450);
    AddPageNumber(pf, 90, 720);
}

// Filled at each start, so the block and date are those of the run and not of the construction. An
// override has to call this one or both keep their design texts.
void arListing::ActiveReport_ReportStart()
{
    Ctl<r::Label>(QStringLiteral("lblCompanyName")).SetCaption(CompanyHeaderText());
    Ctl<r::TextBox>(QStringLiteral("lblDate")).SetText(vb::Format(vb::Variant(Today()), QStringLiteral("m/d/yyyy")));
}

void arListing::AppendVendorToTitle()
{
    QString vendor;
    // Reading and writing are guarded apart, so a failed read still lets the bracket be added
    // below.
    IgnoreErrors([&] {
        if (HasRow()) vendor = ColumnText(QStringLiteral("VendorID"));
    });
    IgnoreErrors([&] {
        // The run starts from the design caption, so each output names the vendor once.
        auto &title = Ctl<r::Label>(QStringLiteral("lblTitle"));
        title.SetCaption(title.Caption() + QStringLiteral(" [Vendor = ") + vendor + QStringLiteral("]"));
    });
}

// ---- arDocumentItems ----

arDocumentItems::arDocumentItems(const QString &name) : arBase(name)
{
    const r::Group g = AddGroup(QStringLiteral("GroupHeader1"), QStringLiteral("GroupFooter1"));
    g.Header->SetHeight(405);
    r::Section &d = AddSection(r::SectionKind::Detail, QStringLiteral("Detail"));
    d.SetHeight(270);
    g.Footer->SetHeight(465);
    // Sections print by kind; the detail was added after the group, which is all the order needs.
}

// The total belongs to one run; without the reset a second run would go on from the first one's
// sum.
void arDocumentItems::ActiveReport_ReportStart() { total_ = vb::Currency(); }

void arDocumentItems::ActiveReport_FetchData(bool &eof)
{
    (void)eof;
    // A fetch without a current row must add nothing, since Extended() reads the row's columns.
    if (!HasRow()) return;
    const vb::Currency extended = Extended();
    // Added at the fetch and not in a format event, so the sum follows the rows read and not how
    // often a section is laid out. Lines of 10.00 and 2.50 give "$ 12.50" in the footer.
    total_ += extended;
    Ctl<r::Label>(QStringLiteral("lblExtended")).SetCaption(DocumentMoney(extended));
}

void arDocumentItems::GroupFooter1_Format()
{
    Ctl<r::Label>(QStringLiteral("lblTotal")).SetCaption(DocumentMoney(total_));
}

double arDocumentItems::Number(const QString &column) const
{
    const vb::Variant v = Column(column);
    // Column() has already turned null into empty, so one test covers both.
    return v.IsEmpty() ? 0.0 : v.ToDouble();
}

// ---- arDocumentMaster ----

arDocumentMaster::arDocumentMaster(const QString &name, const QString &companyLabel, ItemFactory items)
    : arBase(name), companyLabel_(companyLabel), items_(std::move(items))
{
}

// For the constructor of a derived master to call: the start and page footer events below look up
// fldCode, which is created here.
void arDocumentMaster::AddDocumentFooter()
{
    r::Section &pf = AddSection(r::SectionKind::PageFooter, QStringLiteral("PageFooter"));
    pf.SetHeight(450);
    auto &code = pf.Add<r::Barcode>(QStringLiteral("fldCode"));
    code.SetGeometry(2880, 90, 5310, 270);
    code.SetStyle(r::BarcodeStyle::Code128);
    AddPageNumber(pf, 9360, 9990, QStringLiteral("Label26"), QStringLiteral("Field11"));
}

void arDocumentMaster::ActiveReport_ReportStart()
{
    Ctl<r::Label>(companyLabel_).SetCaption(CompanyHeaderText());
    ApplyBarcodeSize(Ctl<r::Barcode>(QStringLiteral("fldCode")));
    // The factory makes a new item layout for each run, and the end event drops it. It must not be
    // empty, since calling an empty std::function throws.
    Ctl<r::SubReport>(QStringLiteral("SubItems")).SetReport(items_());
}

void arDocumentMaster::ActiveReport_FetchData(bool &eof)
{
    (void)eof;
    // The key is stored while the row is current, because the page footer and the line query use
    // it later without reading the row again.
    if (HasRow()) KeepKey();
}

void arDocumentMaster::PageHeader_Format()
{
    if (!HasRow()) return;
    Ctl<r::TextBox>(QStringLiteral("txtVendor")).SetText(GetVendorAddressLines(VendorID(), VendorIDLine()));
}

void arDocumentMaster::Detail_Format()
{
    if (!HasRow()) return;
    r::Layout *items = Ctl<r::SubReport>(QStringLiteral("SubItems")).Report();
    if (!items) return;
    items->DAODataControl1.DatabaseName = strDBFile;
    // Bound anew for each master row, after the fetch has kept its key. The key travels as a
    // parameter and is not joined into the query text; the parameters must follow the order of the
    // "?" marks.
    items->DAODataControl1.SetRecordSource(LineQuery(), LineParameters());
}

void arDocumentMaster::PageFooter_Format()
{
    // Only the barcode gets the upper-case form; the kept key stays as it is for the line query.
    Ctl<r::Barcode>(QStringLiteral("fldCode")).SetValue(Key().toUpper());
}

void arDocumentMaster::ActiveReport_ReportEnd()
{
    Ctl<r::SubReport>(QStringLiteral("SubItems")).Clear();
    // The base call tells the user about left-out barcodes; an override that omits it loses those
    // messages.
    arBase::ActiveReport_ReportEnd();
}

} // namespace tb
