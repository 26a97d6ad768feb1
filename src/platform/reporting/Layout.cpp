/*
 * Keeps a report's design together with the state of its current run, and answers the lookups made
 * on both. Sections are owned here, while groups only point at them. Run and RunAsSubReport each
 * hand the layout to a new Engine, one for whole pages and the other for bands. Bound values come
 * from the data control's recordset, or from the declared fields when there are any.
 */
#include "platform/reporting/Layout.h"
#include "platform/reporting/Engine.h"
#include "platform/vb/VbError.h"

namespace tb::reporting {

namespace {
[[noreturn]] void NotFound(const QString &what)
{
    // The same error as a missing field of the data control's recordset.
    throw dao::Error(dao::errItemNotFound, dao::DescriptionOf(dao::errItemNotFound) + QStringLiteral(" (") + what + QStringLiteral(")"));
}
} // namespace

Layout::Layout(const QString &name) : name_(name) {}
Layout::~Layout() = default;

// The current settings always change, the design only outside a run. What a handler sets during a
// run is therefore dropped when ResetToDesign copies the design back.
template <class F> static void ChangePage(Layout &l, PageSettings &cur, PageSettings &design, F &&f)
{
    f(cur);
    if (!l.IsRunning()) f(design);
}

void Layout::SetOrientation(Orientation o)
{
    ChangePage(*this, page_, pageDesign_, [&](PageSettings &p) { p.Orient = o; });
}

void Layout::SetMargins(double left, double right, double top, double bottom)
{
    ChangePage(*this, page_, pageDesign_, [&](PageSettings &p) {
        p.LeftMargin = left;
        p.RightMargin = right;
        p.TopMargin = top;
        p.BottomMargin = bottom;
    });
}

void Layout::SetPrintWidth(double twips)
{
    ChangePage(*this, page_, pageDesign_, [&](PageSettings &p) { p.PrintWidth = twips; });
}

void Layout::SetPaperSize(double width, double height)
{
    ChangePage(*this, page_, pageDesign_, [&](PageSettings &p) {
        p.PaperWidth = width;
        p.PaperHeight = height;
    });
}

double Layout::PaperWidth() const
{
    // The stored size stays in portrait terms and is swapped on reading: 12240 by 15840 in
    // landscape gives a width of 15840.
    return page_.Orient == Orientation::Landscape ? page_.PaperHeight : page_.PaperWidth;
}

double Layout::PaperHeight() const
{
    return page_.Orient == Orientation::Landscape ? page_.PaperWidth : page_.PaperHeight;
}

Section &Layout::AddSection(SectionKind kind, const QString &name)
{
    // Each section is allocated on its own, so references and the pointers in groups stay valid
    // when the vector grows.
    sections_.push_back(std::make_unique<Section>(*this, kind, name));
    return *sections_.back();
}

Group Layout::AddGroup(const QString &headerName, const QString &footerName, const QString &groupField)
{
    Group g;
    g.Header = &AddSection(SectionKind::GroupHeader, headerName);
    g.Footer = &AddSection(SectionKind::GroupFooter, footerName);
    // The group field is set on the header alone; the footer is reached through the same Group.
    g.Header->SetGroupField(groupField);
    groups_.push_back(g);
    return g;
}

Section *Layout::FindSection(const QString &name) const
{
    // With duplicate names the section added first wins.
    for (const auto &s : sections_)
        if (s->Name().compare(name, Qt::CaseInsensitive) == 0) return s.get();
    return nullptr;
}

Section &Layout::Sections(const QString &name) const
{
    if (Section *s = FindSection(name)) return *s;
    NotFound(name);
}

Control &Layout::Controls(const QString &name) const
{
    // Searches sections in the order they were added, so a name used in two of them finds the
    // earlier one.
    for (const auto &s : sections_)
        if (Control *c = s->Find(name)) return *c;
    NotFound(name);
}

void Layout::AddField(const QString &name)
{
    // Declaring a name again, even in another case, keeps the first spelling in the list but
    // resets its value to empty.
    if (!fieldNames_.contains(name, Qt::CaseInsensitive)) fieldNames_ << name;
    fields_.insert(name.toLower(), vb::Variant());
}

vb::Variant &Layout::Fields(const QString &name)
{
    // The returned reference points into the hash, so adding a field later can invalidate it.
    auto it = fields_.find(name.toLower());
    if (it == fields_.end()) NotFound(name);
    return it.value();
}

vb::Variant Layout::DisplayValue(const QString &field) const
{
    // Starting at -1 forces a fresh column lookup, which is then thrown away.
    int column = -1;
    return BoundValue(field, column);
}

const vb::Variant &Layout::BoundValue(const QString &field, int &column) const
{
    // Static because the method returns references, which must outlive the call.
    static const vb::Variant null(vb::Null), empty;
    // Once a field is declared, the recordset is no longer consulted, even if one is open.
    if (const dao::Recordset *rows = DAODataControl1.Recordset(); rows && fieldNames_.isEmpty()) {
        // A kept column is checked only for range, not against the name, so each field needs its
        // own column variable. With 5 columns, a kept 5 is looked up again.
        if (column < 0 || column >= rows->FieldCount()) column = rows->FieldIndex(field);
        const int c = column;
        if (c < 0) NotFound(field);
        if (!rows->EOF()) return rows->CellAt(rows->Bookmark(), c);
        // After the last row the controls keep showing the last row, as in the report footer.
        for (int r = rows->RawRecordCount() - 1; r >= 0; --r)
            if (!rows->IsDeleted(r)) return rows->CellAt(r, c);
        return null;
    }
    const auto &map = useShownFields_ ? shownFields_ : fields_;
    auto it = map.find(field.toLower());
    // Unlike Fields, an undeclared name yields an empty value here and raises nothing.
    return it == map.end() ? empty : it.value();
}

void Layout::OnFormat(Section &s)
{
    using E = SectionEvents;
    switch (s.Events()) {
    case E::ReportHeader: ReportHeader_Format(); break;
    case E::PageHeader: PageHeader_Format(); break;
    case E::GroupHeader1: GroupHeader1_Format(); break;
    case E::GroupHeader2: GroupHeader2_Format(); break;
    case E::GroupHeader3: GroupHeader3_Format(); break;
    case E::Detail: Detail_Format(); break;
    case E::GroupFooter1: GroupFooter1_Format(); break;
    case E::GroupFooter2: GroupFooter2_Format(); break;
    case E::GroupFooter3: GroupFooter3_Format(); break;
    case E::PageFooter: PageFooter_Format(); break;
    case E::ReportFooter: ReportFooter_Format(); break;
    case E::None: break;
    }
}

void Layout::OnBeforePrint(Section &s)
{
    // Sections with other events have no print handlers and pass through silently.
    if (s.Events() == SectionEvents::Detail) Detail_BeforePrint();
}

void Layout::OnAfterPrint(Section &s)
{
    if (s.Events() == SectionEvents::Detail) Detail_AfterPrint();
}

void Layout::ResetToDesign()
{
    page_ = pageDesign_;
    for (auto &s : sections_) s->ResetToDesign();
    // Values are emptied but the keys stay, so declared fields can still be found through Fields.
    for (auto it = fields_.begin(); it != fields_.end(); ++it) it.value() = vb::Variant();
    shownFields_.clear();
    useShownFields_ = false;
    pageNumber_ = 0;
}

void Layout::Run()
{
    // Checked before doc_ is replaced, so a nested call cannot wipe the pages of the run in
    // progress.
    if (running_) throw vb::Error(vb::errInvalidCall, QStringLiteral("The report is already running."));
    doc_ = Document();
    Engine engine(*this, nullptr);
    engine.Execute();
}

std::vector<Layout::Band> Layout::RunAsSubReport(double width, int pageNumber)
{
    if (running_) throw vb::Error(vb::errInvalidCall, QStringLiteral("The report is already running."));
    std::vector<Band> bands;
    // The engine gets a pointer to the local vector, which is returned once Execute is done; doc_
    // is not cleared here as it is in Run.
    Engine engine(*this, &bands, width, pageNumber);
    engine.Execute();
    return bands;
}

} // namespace tb::reporting
