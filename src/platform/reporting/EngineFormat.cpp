// A section formatted into bands: its controls bound to the row, their texts made, fitted and
// measured, and the page items each control draws.
#include "platform/reporting/Engine.h"
#include "platform/forms/Twips.h"
#include "platform/reporting/Barcode.h"
#include "platform/reporting/Expression.h"
#include "platform/reporting/OutputFormat.h"
#include "platform/reporting/TextFit.h"
#include "platform/vb/ErrorText.h"
#include "platform/vb/VbError.h"
#include <QFontMetricsF>
#include <algorithm>

namespace tb::reporting {

namespace {

constexpr double kTwipsPerPixel = forms::TwipsPerPixel;   // the program's one scale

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
    // An entry is this section's once its control is set, and then all of it is written: the
    // texts of the section before are not cleared (that would free them a row early, one by one).
    shown_.resize(s.Controls().size());
    for (Shown &entry : shown_) entry.control = nullptr;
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
            } else if (shown.fits) {
                // One line that fits (a bound box's value on most rows): its height is known.
                need = shown.text.isEmpty() ? 0 : FittingLineHeight(shown.font);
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
                c.Stretch([&](ControlProps &q) { q.Height = need; });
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
            c.Stretch([&](ControlProps &q) {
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
        if (shown.control) {
            shown.changes = shown.control->Changes();
            shown.top = shown.control->Top();
        }
    L.OnBeforePrint(s);
    // A text too wide for its box that BeforePrint moved (a label stacking its boxes) may have
    // other boxes beside it where it now stands, and take more lines there: it is measured again
    // in its place and BeforePrint runs again with the heights found, so that the boxes it stacks
    // never run into one another.
    for (int round = 0; round < 3; ++round) {
        bool changed = false;
        for (size_t i = 0; i < shown_.size(); ++i) {
            const Shown &shown = shown_[i];
            if (!shown.control || shown.fits || shown.control != s.Controls()[i].get()) continue;
            Control &c = *s.Controls()[i];
            if (!c.Visible() || std::abs(c.Top() - shown.top) < 0.5) continue;
            const ControlProps &p = c.Props();
            double design = c.Height();
            for (const Saved &sv : saved)
                if (sv.c == &c) design = sv.height;
            const QString text = DisplayText(c, nullptr);
            if (text.isEmpty()) continue;
            const double need = FittedHeight(text, {p.FontName, p.FontSize, p.Bold, p.Italic, p.Underline}, p.Left, p.Width,
                                             p.CanGrow ? 0 : design,
                                             int(HAlign(p.Align)) | (p.WordWrap ? int(Qt::TextWordWrap) : 0),
                                             [&] { return FreeSpan(c); });
            double height = design;
            if ((p.CanGrow || sectionGrows) && need > design + 0.5) height = need;
            else if (p.CanShrink && need < design) height = need;
            if (std::abs(height - c.Height()) < 0.5) continue;
            save(c);
            c.Stretch([&](ControlProps &q) { q.Height = height; });
            changed = true;
        }
        if (!changed) break;
        for (Shown &shown : shown_)
            if (shown.control) shown.top = shown.control->Top();
        L.OnBeforePrint(s);
    }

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
            sv.c->Stretch([&](ControlProps &q) {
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
    // neighbour), within the width the section prints in: a label's text never widens into the
    // label beside it.
    double left = 0, right = std::max(PrintsIn(c.Parent()), c.Left() + c.Width());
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

void Engine::EmitControl(const Control &c, double height, std::vector<PageItem> &items, const Shown *shown,
                         bool *askedNeighbours) const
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
                         [&] {
                             if (askedNeighbours) *askedNeighbours = true;
                             return FreeSpan(c);
                         },
                         p.CanGrow || SectionGrows(c.Parent()));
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
    const ControlProps &p = c.Props();
    const Geometry at = {p.Left, p.Top, p.Width, p.Height, p.X1, p.Y1, p.X2, p.Y2};
    Emitted &e = emitted_[&c];
    if (!e.items.empty() && e.changes == c.Changes() && e.at == at) {
        items.insert(items.end(), e.items.begin(), e.items.end());
        return;
    }
    const size_t first = items.size();
    bool askedNeighbours = false;
    EmitControl(c, c.Height(), items, shown, &askedNeighbours);
    if (askedNeighbours) {
        e.items.clear();
        return;
    }
    e.items.assign(items.begin() + static_cast<std::ptrdiff_t>(first), items.end());
    e.changes = c.Changes();
    e.at = at;
}

} // namespace tb::reporting
