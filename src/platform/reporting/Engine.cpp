#include "platform/reporting/Engine.h"
#include "platform/forms/Twips.h"
#include "platform/reporting/Barcode.h"
#include "platform/reporting/Expression.h"
#include "platform/reporting/OutputFormat.h"
#include "platform/reporting/RunProgress.h"
#include "platform/reporting/TextFit.h"
#include "platform/dao/DaoError.h"
#include "platform/vb/ErrorText.h"
#include "platform/vb/VbError.h"
#include <QFontMetricsF>
#include <algorithm>
#include <exception>

namespace tb::reporting {

namespace {

// An error the layout's Error event has already seen; enclosing runs pass it on unreported.
struct ReportedError : vb::Error {
    using vb::Error::Error;
};

vb::Error CurrentError()
{
    try {
        throw;
    } catch (const vb::Error &e) {
        return vb::Error(e.Number, e.Description);
    } catch (const dao::Error &e) {
        return vb::Error(e.Number, e.Description);
    } catch (const std::exception &e) {
        return vb::Error(vb::errInvalidCall, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        return vb::Error(vb::errInvalidCall, QStringLiteral("Unknown error in the report engine."));
    }
}

bool SameKey(const vb::Variant &a, const vb::Variant &b)
{
    const bool an = a.IsNull() || a.IsEmpty(), bn = b.IsNull() || b.IsEmpty();
    if (an || bn) return an == bn;
    // Groups break as the database compares: text without regard to case.
    return a.ToString().compare(b.ToString(), Qt::CaseInsensitive) == 0;
}

constexpr double kTwipsPerPixel = forms::TwipsPerPixel;   // the program's one scale
constexpr int kMaxRepeats = 100000;      // a detail that never asks for the next row

Qt::Alignment HAlign(Alignment a)
{
    switch (a) {
    case Alignment::Right: return Qt::AlignRight;
    case Alignment::Center: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
    }
}

// Most texts hold no CR LF: only those are copied and rewritten.
QString UnixBreaks(QString text)
{
    if (text.contains(QLatin1Char('\r'))) text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}

bool IsText(const Control &c)
{
    return c.Kind() == ControlKind::Label || c.Kind() == ControlKind::TextBox;
}

// Whether a control shows no row's data and no page number: while it has not changed, it prints
// as it printed last.
bool ShowsNoRowData(const Control &c)
{
    const ControlProps &p = c.Props();
    return c.Kind() == ControlKind::Label || c.Kind() == ControlKind::Line || c.Kind() == ControlKind::Shape ||
           c.Kind() == ControlKind::Picture || (p.DataField.isEmpty() && p.Special == SpecialField::None);
}

// Whether a section's boxes may grow: a page footer keeps the height the page reserved for it.
bool SectionGrows(const Section &s)
{
    return s.Props().CanGrow && s.Kind() != SectionKind::PageFooter;
}

} // namespace

Engine::Engine(Layout &layout, std::vector<Layout::Band> *subBands, double width, int pageNumber)
    : L(layout), sub_(subBands), width_(width)
{
    if (sub_) L.pageNumber_ = pageNumber;
}

void Engine::Execute()
{
    L.ResetToDesign();
    if (sub_) L.pageNumber_ = std::max(1, L.pageNumber_);
    if (!sub_) L.doc_ = Document();
    L.refusedBarcodes_.clear();
    L.unencodableBarcodes_.clear();
    L.running_ = true;
    // The fitted texts' plans, kept for the run (a sub-report's run shares its master's).
    const FitRun fitting;
    try {
        for (const auto &s : L.sections_) {
            switch (s->Kind()) {
            case SectionKind::ReportHeader: if (!reportHeader_) reportHeader_ = s.get(); break;
            case SectionKind::PageHeader: if (!pageHeader_) pageHeader_ = s.get(); break;
            case SectionKind::Detail: if (!detail_) detail_ = s.get(); break;
            case SectionKind::PageFooter: if (!pageFooter_) pageFooter_ = s.get(); break;
            case SectionKind::ReportFooter: if (!reportFooter_) reportFooter_ = s.get(); break;
            default: break;
            }
        }
        if (!sub_) width_ = L.PrintWidth();
        // The rows are read at the start of every run, so each output sees the data of its time.
        if (L.DAODataControl1.Bound()) L.DAODataControl1.Refresh();
        else if (dao::Recordset *rs = L.DAODataControl1.Recordset(); rs && rs->RecordCount() > 0) rs->MoveFirst();
        L.ActiveReport_ReportStart();
        L.ActiveReport_DataInitialize();
        rows_ = L.fieldNames_.isEmpty() ? L.DAODataControl1.Recordset() : nullptr;
        unbound_ = !rows_;
        Body();
        if (!sub_) {
            EndPage();
            if (L.doc_.Pages.empty()) {
                // A report without anything to print still has its one page with header and footer.
                StartPage();
                EndPage();
            }
        }
        L.ActiveReport_ReportEnd();
        Finish();
        L.running_ = false;
    } catch (const ReportedError &) {
        L.running_ = false;
        throw;
    } catch (const RunStopped &) {
        // The user stopped the run: no error, and none of its pages are kept.
        L.running_ = false;
        if (!sub_) L.doc_ = Document();
        throw;
    } catch (...) {
        L.running_ = false;
        const vb::Error err = CurrentError();
        bool cancel = false;
        // The Error event's own failures change nothing of the run's outcome.
        IgnoreErrors([&] { L.ActiveReport_Error(err.Number, err.Description, 0, L.Name(), QString(), 0, cancel); });
        throw ReportedError(err.Number, err.Description);
    }
}

bool Engine::Fetch()
{
    if (unbound_) {
        bool eof = true;
        L.ActiveReport_FetchData(eof);
        return eof;
    }
    bool eof = !rows_ || rows_->EOF();
    L.ActiveReport_FetchData(eof);
    return eof || !rows_ || rows_->EOF();
}

int Engine::FirstBreak(int rowA, int rowB) const
{
    const int n = static_cast<int>(L.groups_.size());
    for (int g = 0; g < n; ++g) {
        const QString field = L.groups_[static_cast<size_t>(g)].Header->GroupField();
        if (field.isEmpty()) continue;   // a keyless group never breaks
        const int c = rows_->FieldIndex(field);
        if (c < 0) throw dao::Error(dao::errItemNotFound, dao::DescriptionOf(dao::errItemNotFound) + QStringLiteral(" (") + field + ')');
        const vb::Variant &nullKey = L.groups_[static_cast<size_t>(g)].Header->Props().GroupNullKey;
        auto key = [&](int row) {
            vb::Variant v = rows_->ValueAt(row, c);
            return v.IsNull() && !nullKey.IsEmpty() ? nullKey : v;
        };
        if (!SameKey(key(rowA), key(rowB))) return g;
    }
    return n;
}

int Engine::FirstBreakUnbound(const QHash<QString, vb::Variant> &a, const QHash<QString, vb::Variant> &b) const
{
    const int n = static_cast<int>(L.groups_.size());
    for (int g = 0; g < n; ++g) {
        const QString field = L.groups_[static_cast<size_t>(g)].Header->GroupField().toLower();
        if (field.isEmpty()) continue;
        if (!SameKey(a.value(field), b.value(field))) return g;
    }
    return n;
}

void Engine::Body()
{
    const int groupCount = static_cast<int>(L.groups_.size());
    bool eof = Fetch();
    Emit(reportHeader_);
    int openFrom = 0;
    QHash<QString, vb::Variant> previous;
    while (!eof) {
        for (int g = openFrom; g < groupCount; ++g) Emit(L.groups_[static_cast<size_t>(g)].Header);
        DetailOccurrences();
        int level = 0;
        if (!unbound_) {
            // Positions are bookmarks: rows deleted through a shared data control are skipped.
            const int cur = rows_->Bookmark();
            int next = cur + 1;
            while (next < rows_->RawRecordCount() && rows_->IsDeleted(next)) ++next;
            level = next < rows_->RawRecordCount() ? FirstBreak(cur, next) : 0;
            // Footers see the last row of their group: the position stays on it.
            for (int g = groupCount - 1; g >= level; --g) Emit(L.groups_[static_cast<size_t>(g)].Footer);
            if (!rows_->EOF()) rows_->MoveNext();
            eof = Fetch();
            if (eof && level > 0) {
                // The fetch handler ended the data early: close the groups still open.
                const int end = rows_->EOF() ? -1 : rows_->Bookmark();
                rows_->SetBookmark(cur);
                for (int g = level - 1; g >= 0; --g) Emit(L.groups_[static_cast<size_t>(g)].Footer);
                if (end < 0) rows_->SetAbsolutePosition(rows_->RecordCount());
                else rows_->SetBookmark(end);
            }
        } else {
            // Unbound rows are known only once fetched: fetch ahead, then close the groups with
            // the previous row shown.
            previous = L.fields_;
            eof = Fetch();
            level = eof ? 0 : FirstBreakUnbound(previous, L.fields_);
            L.shownFields_ = previous;
            L.useShownFields_ = true;
            for (int g = groupCount - 1; g >= level; --g) Emit(L.groups_[static_cast<size_t>(g)].Footer);
            L.useShownFields_ = false;
        }
        openFrom = level;
    }
    if (unbound_ && !previous.isEmpty()) {
        L.shownFields_ = previous;
        L.useShownFields_ = true;
    }
    Emit(reportFooter_);
    L.useShownFields_ = false;
}

void Engine::DetailOccurrences()
{
    if (!detail_) return;
    const double width = detail_->Props().ColumnCount > 1 && !sub_
                             ? (width_ - (detail_->Props().ColumnCount - 1) * detail_->Props().ColumnSpacing) /
                                   detail_->Props().ColumnCount
                             : width_;
    for (int repeat = 0;; ++repeat) {
        if (repeat > kMaxRepeats)
            throw vb::Error(vb::errInvalidCall, QStringLiteral("The detail section never moves to the next row."));
        std::vector<Band> &bands = detailBands_;   // one list for every row's bands
        bands.clear();
        const Outcome o = Format(*detail_, width, bands, true);
        const int action = detail_->LayoutAction;
        if (o == Outcome::Skipped && (action & laMoveLayout)) {
            Band blank;
            blank.Height = detail_->Height();
            bands.push_back(blank);
        }
        if (!bands.empty()) {
            if (detail_->Props().ColumnCount > 1 && !sub_)
                for (Band &b : bands) PlaceColumn(b, *detail_);
            else
                Place(bands);
            if (o == Outcome::Printed) L.OnAfterPrint(*detail_);
        } else if (o == Outcome::Placed) {
            pageHasBody_ = true;
            L.OnAfterPrint(*detail_);
        }
        if (action & laNextRecord) break;
    }
}

void Engine::Emit(Section *s)
{
    if (!s) return;
    std::vector<Band> bands;
    const NewPage brk = s->Props().PageBreak;
    const Outcome o = Format(*s, width_, bands);
    if (o != Outcome::Printed) return;
    if (!sub_ && (brk == NewPage::Before || brk == NewPage::BeforeAfter) && pageOpen_ && pageHasBody_) EndPage();
    if (!sub_ && s == reportHeader_ && !pageOpen_) {
        // The report header prints above the first page header.
        StartPage(false);
        for (Band &b : bands) {
            Draw(b, L.page_.LeftMargin, y_);
            y_ += b.Height;
        }
        pageHasBody_ = true;
        PageHeader();
    } else {
        Place(bands);
    }
    L.OnAfterPrint(*s);
    if (!sub_ && (brk == NewPage::After || brk == NewPage::BeforeAfter)) EndPage();
}

void Engine::BindControls(Section &s)
{
    std::vector<BoundColumn> *columns = nullptr;
    const auto &controls = s.Controls();
    for (size_t i = 0; i < controls.size(); ++i) {
        const auto &c = controls[i];
        if (c->Kind() != ControlKind::TextBox && c->Kind() != ControlKind::Barcode) continue;
        const QString &field = c->DataField();
        if (field.isEmpty()) continue;
        if (field.front() == QLatin1Char('=')) {
            c->Bind(EvaluateExpression(field.mid(1), [this](const QString &name) { return L.DisplayValue(name); }));
            continue;
        }
        // An unbound layout binds only the fields it declared; other boxes keep their text.
        if (unbound_) {
            if (L.fields_.contains(field.toLower())) c->Bind(L.DisplayValue(field));
            continue;
        }
        if (!columns) {
            columns = &columns_[&s];
            if (columns->size() < controls.size()) columns->resize(controls.size());
        }
        BoundColumn &b = (*columns)[i];
        if (b.field != field) b = {field, -1};   // an event may bind the box to another field
        c->Bind(L.BoundValue(field, b.column));
    }
}

QString Engine::DisplayText(const Control &c, bool *pageCount) const
{
    const ControlProps &p = c.Props();
    if (pageCount) *pageCount = false;
    if (c.Kind() == ControlKind::Label) return UnixBreaks(p.Text);
    if (c.Kind() != ControlKind::TextBox) return p.Text;
    if (p.Special == SpecialField::PageNumber) return FormatOutput(vb::Variant(int32_t(L.pageNumber_)), p.OutputFormat);
    if (p.Special == SpecialField::PageCount) {
        if (pageCount) *pageCount = true;
        return QString::number(L.pageNumber_);   // replaced once the page count is known
    }
    if (p.HasValue) {
        // The bound value formatted, or its own text (made here unless an event asked for it:
        // then Text() holds it).
        QString text = !p.OutputFormat.isEmpty() ? FormatOutput(p.Value, p.OutputFormat)
                       : p.TextPending           ? PlainText(p.Value)
                                                 : p.Text;
        if (!p.Value.Holds<QString>()) return text;   // numbers, dates and flags hold no line break
        return UnixBreaks(std::move(text));
    }
    if (!p.OutputFormat.isEmpty()) return UnixBreaks(FormatOutput(vb::Variant(p.Text), p.OutputFormat));
    return UnixBreaks(p.Text);
}

Engine::Outcome Engine::Format(Section &s, double width, std::vector<Band> &out, bool onPage)
{
    s.LayoutAction = laDefault;
    BindControls(s);
    L.OnFormat(s);
    if (!s.Visible()) return Outcome::Hidden;            // Format has run; nothing prints
    if (!(s.LayoutAction & laPrintSection)) return Outcome::Skipped;

    // Grow (or shrink) text to its content; the heights hold for BeforePrint and drawing. Every
    // text of a section that grows may grow (one that does not fit its box at its floor wraps),
    // and what stands below a grown box moves down by as much, so nothing runs into it.
    struct Saved { Control *c; double top, height, y1, y2; };
    std::vector<Saved> saved;
    struct Grown { double top, bottom, by; };
    std::vector<Grown> grown;
    double growBottom = 0, contentBottom = 0;
    SubReport *sub = nullptr;
    std::vector<Band> subBands;
    const bool sectionGrows = SectionGrows(s);
    const auto save = [&](Control &c) {
        for (const Saved &sv : saved)
            if (sv.c == &c) return;
        saved.push_back({&c, c.Top(), c.Height(), c.Props().Y1, c.Props().Y2});
    };
    shown_.assign(s.Controls().size(), Shown());
    for (size_t i = 0; i < s.Controls().size(); ++i) {
        Control &c = *s.Controls()[i];
        if (!c.Visible()) continue;
        if (c.Kind() == ControlKind::SubReport) {
            auto &sr = static_cast<SubReport &>(c);
            if (!sub && sr.Report()) {
                sub = &sr;
                subBands = sr.Report()->RunAsSubReport(sr.Width(), L.pageNumber_ > 0 ? L.pageNumber_ : 1);
            }
            continue;
        }
        const double h = c.Height();
        if (IsText(c) && c.Props().Special == SpecialField::None &&
            (c.Props().CanGrow || c.Props().CanShrink || sectionGrows)) {
            const ControlProps &p = c.Props();
            Shown &shown = shown_[i];
            shown.control = &c;
            Measured *kept = ShowsNoRowData(c) ? &measured_[&c] : nullptr;
            if (kept && !(kept->valid && kept->changes == c.Changes())) {
                *kept = Measured();
                kept->changes = c.Changes();
            }
            if (kept && kept->valid) {
                shown.text = kept->text;
                shown.font = kept->font;
                shown.fits = kept->fits;
            } else {
                shown.text = DisplayText(c, nullptr);
                shown.font = TwipsItemFont(p.FontName, p.FontSize, p.Bold, p.Italic, p.Underline);
                shown.fits = FitsItsBox(shown.font, shown.text, p.Width);
                if (kept) {
                    kept->valid = true;
                    kept->text = shown.text;
                    kept->font = shown.font;
                    kept->fits = shown.fits;
                }
            }
            // A text that fits needs no more room; the height another takes once fitted to its
            // box (set smaller, or wrapped past the floor); a box the design lets grow holds all
            // its lines.
            if (shown.fits && !p.CanShrink && !p.CanGrow) continue;
            double need = 0;
            if (kept && kept->needKnown) {
                need = kept->need;
            } else {
                need = FittedHeight(shown.text, {p.FontName, p.FontSize, p.Bold, p.Italic, p.Underline}, p.Left,
                                    p.Width, p.CanGrow ? 0 : h,
                                    int(HAlign(p.Align)) | (p.WordWrap ? int(Qt::TextWordWrap) : 0),
                                    [&] { return FreeSpan(c); });
                // Only a line too wide for its box asks what stands beside it, which may change.
                if (kept && (shown.fits || shown.text.contains(QLatin1Char('\n')))) {
                    kept->needKnown = true;
                    kept->need = need;
                }
            }
            const bool grows = (p.CanGrow || sectionGrows) && need > h + 0.5;
            if (grows || (p.CanShrink && need < h)) {
                save(c);
                if (grows) grown.push_back({c.Top(), c.Top() + h, need - h});
                c.Change([&](ControlProps &q) { q.Height = need; });
            }
        }
    }
    if (!grown.empty()) {
        // A grown box moves what starts at or below its design bottom; boxes stacked under one
        // another move by all the growth above them.
        std::sort(grown.begin(), grown.end(), [](const Grown &a, const Grown &b) { return a.top < b.top; });
        std::vector<double> shiftOf(grown.size(), 0);
        const auto shiftAt = [&](double top, size_t upTo) {
            double by = 0;
            for (size_t g = 0; g < upTo; ++g)
                if (grown[g].bottom <= top + 0.5) by = std::max(by, shiftOf[g] + grown[g].by);
            return by;
        };
        for (size_t g = 0; g < grown.size(); ++g) shiftOf[g] = shiftAt(grown[g].top, g);
        for (const auto &cp : s.Controls()) {
            Control &c = *cp;
            if (!c.Visible()) continue;
            const double top = c.Kind() == ControlKind::Line ? std::min(c.Props().Y1, c.Props().Y2) : c.Top();
            const double by = shiftAt(top, grown.size());
            if (by <= 0) continue;
            save(c);
            const bool line = c.Kind() == ControlKind::Line;
            c.Change([&](ControlProps &q) {
                if (line) {
                    q.Y1 += by;
                    q.Y2 += by;
                } else {
                    q.Top += by;
                }
            });
        }
    }
    for (const auto &cp : s.Controls()) {
        const Control &c = *cp;
        if (!c.Visible() || c.Kind() == ControlKind::SubReport) continue;
        const double h = c.Height();
        const double bottom = c.Kind() == ControlKind::Line ? std::max(c.Props().Y1, c.Props().Y2) : c.Top() + h;
        if (!grown.empty()) growBottom = std::max(growBottom, bottom);
        if (h > 0) contentBottom = std::max(contentBottom, bottom);
    }
    // An event of BeforePrint may still change a text: what Format made is used only unchanged.
    for (Shown &shown : shown_)
        if (shown.control) shown.changes = shown.control->Changes();
    L.OnBeforePrint(s);

    double height = s.Height();
    if (s.Props().CanGrow) height = std::max(height, growBottom);
    if (s.Props().CanShrink) height = std::min(height, contentBottom);

    // The section's background and its controls' items, then the heights of the design again.
    const auto emit = [&](std::vector<PageItem> &items) {
        if (s.Props().BackColor.isValid()) {
            PageItem &bg = items.emplace_back();
            bg.Kind = PageItem::Rect;
            bg.Box = QRectF(0, 0, width, height);
            bg.Fill = s.Props().BackColor;
            bg.PenWidth = 0;
        }
        for (size_t i = 0; i < s.Controls().size(); ++i) {
            const Control &c = *s.Controls()[i];
            if (!c.Visible() || &c == sub) continue;
            const Shown &shown = shown_[i];
            EmitOrReuse(c, items, shown.control == &c && shown.changes == c.Changes() ? &shown : nullptr);
        }
        for (const Saved &sv : saved)
            sv.c->Change([&](ControlProps &q) {
                q.Top = sv.top;
                q.Height = sv.height;
                q.Y1 = sv.y1;
                q.Y2 = sv.y2;
            });
    };

    // A band that fits where the page stands goes straight onto it: nothing runs between its
    // drawing and its placing then, and its items need not move from a band onto the page.
    if (onPage && !sub && !sub_ && pageOpen_ && !inColumns_ && s.Props().ColumnCount <= 1 &&
        !(y_ + height > bodyBottom_ + 0.5 && pageHasBody_)) {
        std::vector<PageItem> &items = L.doc_.Pages.back().Items;
        const size_t first = items.size();
        emit(items);
        Settle(first, L.page_.LeftMargin, y_);
        y_ += height;
        return Outcome::Placed;
    }

    Band main;
    if (!spares_.empty()) {
        main.Items = std::move(spares_.back());
        spares_.pop_back();
    }
    // One item per control at most (and the background): no reallocation while the band fills.
    main.Items.reserve(s.Controls().size() + 1);
    emit(main.Items);

    if (!sub) {
        main.Height = height;
        out.push_back(std::move(main));
        return Outcome::Printed;
    }
    // A sub-report splits the section: what stands above it, its own bands (each may start a new
    // page), then the space below it.
    const double subTop = sub->Top();
    const double tail = std::max(0.0, s.Height() - (sub->Top() + sub->Height()));
    main.Height = subTop;
    std::vector<Band> parts;
    parts.push_back(std::move(main));
    for (Band &b : subBands) {
        for (PageItem &it : b.Items) it.Translate(sub->Left(), 0);
        parts.push_back(std::move(b));
    }
    Band rest;
    rest.Height = tail;
    parts.push_back(std::move(rest));
    if (s.Props().KeepTogether) {
        Band all;
        double y = 0;
        for (Band &b : parts) {
            for (PageItem &it : b.Items) {
                it.Translate(0, y);
                all.Items.push_back(std::move(it));
            }
            y += b.Height;
        }
        all.Height = y;
        out.push_back(std::move(all));
    } else {
        for (Band &b : parts) out.push_back(std::move(b));
    }
    return Outcome::Printed;
}

std::pair<double, double> Engine::FreeSpan(const Control &c) const
{
    // Up to the nearest control that shares the box's line (one that shows nothing is no
    // neighbour), within the width the section prints in.
    double left = 0, right = std::max(width_, c.Left() + c.Width());
    const double top = c.Top(), bottom = c.Top() + std::max(1.0, c.Height());
    for (const auto &o : c.Parent().Controls()) {
        if (o.get() == &c || !o->Visible() || o->Kind() == ControlKind::Line || o->Kind() == ControlKind::SubReport)
            continue;
        if (o->Top() >= bottom || o->Top() + o->Height() <= top) continue;
        if (IsText(*o) && DisplayText(*o, nullptr).isEmpty() && !o->Props().BackColor.isValid()) continue;
        if (o->Left() + o->Width() <= c.Left() + 0.5) left = std::max(left, o->Left() + o->Width());
        else if (o->Left() >= c.Left() + c.Width() - 0.5) right = std::min(right, o->Left());
    }
    return {std::min(left, c.Left()), std::max(right, c.Left() + c.Width())};
}

void Engine::EmitControl(const Control &c, double height, std::vector<PageItem> &items, const Shown *shown) const
{
    const ControlProps &p = c.Props();
    const QRectF box(p.Left, p.Top, p.Width, height);
    switch (c.Kind()) {
    case ControlKind::Label:
    case ControlKind::TextBox: {
        bool pageCount = false;
        QString text = shown ? shown->text : DisplayText(c, &pageCount);
        if (text.isEmpty() && !p.BackColor.isValid()) break;
        // Made in place: a page item is large, and a report makes thousands of them.
        PageItem &it = items.emplace_back(box, std::move(text),
                                          shown ? shown->font : TwipsItemFont(p.FontName, p.FontSize, p.Bold, p.Italic, p.Underline),
                                          int(HAlign(p.Align)) | int(Qt::AlignTop) | (p.WordWrap ? int(Qt::TextWordWrap) : 0),
                                          p.ForeColor, p.BackColor);
        if (pageCount) {
            it.PageCount = true;
            it.Extra().PageCountFormat = p.OutputFormat;
        } else if (!(shown && shown->fits)) {
            FitTextToBox(items, items.size() - 1, {p.FontName, p.FontSize, p.Bold, p.Italic, p.Underline},
                         [&] { return FreeSpan(c); }, p.CanGrow || SectionGrows(c.Parent()));
        }
        break;
    }
    case ControlKind::Barcode: {
        const BarcodeModules m = EncodeBarcode(p.Style, p.Text);
        // A value the code has no bars for is left out and named after the run, never an empty
        // cell that looks printed.
        if (!m.Error.isEmpty()) {
            L.unencodableBarcodes_ << p.Text;
            break;
        }
        if (m.Count() == 0) break;
        // A code that its box cannot hold at the narrowest module is left out, not squeezed into
        // bars no scanner reads; the layout says so after the run.
        if (!BarcodeFits(m.Count(), p.Width)) {
            L.refusedBarcodes_ << p.Text;
            break;
        }
        const QFont font = TwipsFont(p.FontName, p.FontSize, p.Bold, p.Italic, false);
        // The caption below the bars only where the bars keep a height a scanner's line finds.
        constexpr double kShortestBars = 216;   // 0.15 inch
        double captionHeight = p.Caption == CaptionPosition::Below ? QFontMetricsF(font).height() : 0;
        if (height - captionHeight < kShortestBars) captionHeight = 0;
        const double wanted = kModulePerBarWidth * p.BarWidth;
        // Laid out on the twips grid; each output draws the bars again on its own dots.
        const BarPlacement at = PlaceBars(m.Count(), p.Left, p.Width, wanted, p.Align, 1440);
        const double module = at.Module, x = at.Left;
        const double total = module * m.Count();
        PageItem bars;
        bars.Kind = PageItem::Bars;
        bars.Color = p.ForeColor;
        const double barHeight = std::max(0.0, height - captionHeight);
        PageItem::Rare &more = bars.Extra();
        for (int i = 0; i < m.Count();) {
            if (!m.Dark[static_cast<size_t>(i)]) { ++i; continue; }
            int j = i;
            while (j < m.Count() && m.Dark[static_cast<size_t>(j)]) ++j;
            more.BarRects.emplace_back(x + i * module, p.Top, (j - i) * module, barHeight);
            i = j;
        }
        more.BarModules = m.Count();
        more.BarLeft = p.Left;
        more.BarWidth = p.Width;
        more.BarWantedModule = wanted;
        more.BarAlign = static_cast<unsigned char>(p.Align);
        bars.Box = QRectF(x, p.Top, total, barHeight);
        items.push_back(std::move(bars));
        if (captionHeight > 0) {
            PageItem t;
            t.Kind = PageItem::Text;
            t.Box = QRectF(x, p.Top + barHeight, total, captionHeight);
            t.Str = p.Text;
            t.Font = font;
            t.Flags = int(Qt::AlignHCenter) | int(Qt::AlignTop);
            t.Color = p.ForeColor;
            items.push_back(std::move(t));
            FitTextToBox(items, items.size() - 1, {p.FontName, p.FontSize, p.Bold, p.Italic, false});
        }
        break;
    }
    case ControlKind::Line: {
        PageItem it;
        it.Kind = PageItem::Line;
        it.SetSegment(QLineF(p.X1, p.Y1, p.X2, p.Y2));
        it.PenWidth = p.LineWeight * kTwipsPerPixel;
        it.Color = p.ForeColor;
        items.push_back(std::move(it));
        break;
    }
    case ControlKind::Shape: {
        PageItem it;
        it.Kind = p.Shape == ShapeStyle::Ellipse ? PageItem::Ellipse : PageItem::Rect;
        it.Box = box;
        it.PenWidth = p.LineWeight * kTwipsPerPixel;
        it.Color = p.ForeColor;
        it.Fill = p.BackColor;
        items.push_back(std::move(it));
        break;
    }
    case ControlKind::Picture: {
        if (p.Picture.isNull()) break;
        PageItem it;
        it.Kind = PageItem::Image;
        it.Box = box;
        it.Extra().Picture = p.Picture;
        items.push_back(std::move(it));
        break;
    }
    case ControlKind::SubReport:
        break;
    }
}

void Engine::EmitOrReuse(const Control &c, std::vector<PageItem> &items, const Shown *shown)
{
    // Only what shows no row's data and no page number prints the same again; a bound box
    // changes with every row (binding counts as a change), so it is not kept at all.
    if (!ShowsNoRowData(c)) {
        EmitControl(c, c.Height(), items, shown);
        return;
    }
    Emitted &e = emitted_[&c];
    if (!e.items.empty() && e.changes == c.Changes()) {
        items.insert(items.end(), e.items.begin(), e.items.end());
        return;
    }
    const size_t first = items.size();
    EmitControl(c, c.Height(), items, shown);
    e.items.assign(items.begin() + static_cast<std::ptrdiff_t>(first), items.end());
    e.changes = c.Changes();
}

void Engine::Place(std::vector<Band> &bands)
{
    if (sub_) {
        for (Band &b : bands) sub_->push_back(std::move(b));
        return;
    }
    LeaveColumns();
    for (Band &b : bands) {
        if (!pageOpen_) StartPage();
        if (y_ + b.Height > bodyBottom_ + 0.5 && pageHasBody_) {
            EndPage();
            StartPage();
        }
        Draw(b, L.page_.LeftMargin, y_);
        y_ += b.Height;
        pageHasBody_ = true;
    }
}

void Engine::PlaceColumn(Band &b, const Section &detail)
{
    const SectionProps &sp = detail.Props();
    const double colWidth = (width_ - (sp.ColumnCount - 1) * sp.ColumnSpacing) / sp.ColumnCount;
    if (!pageOpen_) StartPage();
    if (!inColumns_) {
        inColumns_ = true;
        col_ = 0;
        colTop_ = blockBottom_ = y_;
        rowHeight_ = 0;
    }
    auto newPage = [&] {
        EndPage();
        StartPage();
        inColumns_ = true;
        col_ = 0;
        colTop_ = blockBottom_ = y_;
        rowHeight_ = 0;
    };
    if (sp.Direction == ColumnDirection::DownAcross) {
        if (y_ + b.Height > bodyBottom_ + 0.5 && y_ > colTop_) {
            if (++col_ >= sp.ColumnCount) newPage();
            y_ = colTop_;
        }
        Draw(b, L.page_.LeftMargin + col_ * (colWidth + sp.ColumnSpacing), y_);
        y_ += b.Height;
        blockBottom_ = std::max(blockBottom_, y_);
    } else {
        if (col_ == 0 && y_ + b.Height > bodyBottom_ + 0.5 && pageHasBody_) newPage();
        Draw(b, L.page_.LeftMargin + col_ * (colWidth + sp.ColumnSpacing), y_);
        rowHeight_ = std::max(rowHeight_, b.Height);
        blockBottom_ = std::max(blockBottom_, y_ + rowHeight_);
        if (++col_ >= sp.ColumnCount) {
            col_ = 0;
            y_ += rowHeight_;
            rowHeight_ = 0;
        }
    }
    pageHasBody_ = true;
}

void Engine::LeaveColumns()
{
    if (!inColumns_) return;
    y_ = blockBottom_;
    inColumns_ = false;
}

void Engine::Draw(Band &band, double x, double y)
{
    // The band is used up: its items move onto the page. No exact reserve per band: it would
    // reallocate the page's items on every band.
    std::vector<PageItem> &items = L.doc_.Pages.back().Items;
    const size_t first = items.size();
    for (PageItem &src : band.Items) items.push_back(std::move(src));
    Settle(first, x, y);
    band.Items.clear();
    if (band.Items.capacity() > 0 && spares_.size() < 4) spares_.push_back(std::move(band.Items));
}

void Engine::Settle(size_t first, double x, double y)
{
    std::vector<PageItem> &items = L.doc_.Pages.back().Items;
    for (size_t i = first; i < items.size(); ++i) {
        items[i].Translate(x, y);
        if (items[i].PageCount) pageCounts_.emplace_back(L.doc_.Pages.size() - 1, i);
    }
}

void Engine::StartPage(bool withHeader)
{
    // The page before is done: the watcher of a long run hears of it (and may stop the run here).
    if (!L.doc_.Pages.empty()) TellPageBuilt(L.doc_.Count(), RowsShare());
    Page page;
    page.Width = L.PaperWidth();
    page.Height = L.PaperHeight();
    // Pages of a run hold about as many items as the one before: room for that many spares the
    // item list its reallocations (each moves every item of the page).
    if (!L.doc_.Pages.empty()) page.Items.reserve(L.doc_.Pages.back().Items.size() + 8);
    L.doc_.Pages.push_back(std::move(page));
    L.pageNumber_ = L.doc_.Count();
    pageOpen_ = true;
    pageHasBody_ = false;
    inColumns_ = false;
    y_ = L.page_.TopMargin;
    footerReserve_ = pageFooter_ && pageFooter_->Visible() ? pageFooter_->Height() : 0;
    bodyBottom_ = L.PaperHeight() - L.page_.BottomMargin - footerReserve_;
    if (withHeader) PageHeader();
}

void Engine::PageHeader()
{
    if (!pageHeader_) return;
    std::vector<Band> bands;
    const Outcome o = Format(*pageHeader_, width_, bands, true);
    if (o != Outcome::Printed && o != Outcome::Placed) return;
    for (Band &b : bands) {
        Draw(b, L.page_.LeftMargin, y_);
        y_ += b.Height;
    }
    L.OnAfterPrint(*pageHeader_);
}

void Engine::EndPage()
{
    if (sub_ || !pageOpen_) return;
    pageOpen_ = false;
    inColumns_ = false;
    if (!pageFooter_) return;
    std::vector<Band> bands;
    if (Format(*pageFooter_, width_, bands) != Outcome::Printed) return;
    double y = L.PaperHeight() - L.page_.BottomMargin - footerReserve_;
    for (Band &b : bands) {
        Draw(b, L.page_.LeftMargin, y);
        y += b.Height;
    }
    L.OnAfterPrint(*pageFooter_);
}

double Engine::RowsShare() const
{
    if (!rows_ || unbound_) return -1;
    const int count = rows_->RecordCount();
    if (count <= 0 || rows_->EOF()) return 1;
    return std::clamp(double(rows_->AbsolutePosition()) / count, 0.0, 1.0);
}

void Engine::Finish()
{
    if (sub_) return;
    const int count = L.doc_.Count();
    TellPageBuilt(count, 1);
    for (const auto &[page, item] : pageCounts_) {
        PageItem &it = L.doc_.Pages[page].Items[item];
        it.Str = FormatOutput(vb::Variant(int32_t(count)), it.More ? it.More->PageCountFormat : QString());
    }
}

} // namespace tb::reporting
