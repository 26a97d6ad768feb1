#include "platform/reporting/TextFit.h"

#include <QFontMetricsF>
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <optional>
#include <QHashFunctions>
#include <QStringList>
#include <QTextBoundaryFinder>
#include <unordered_map>

namespace tb::reporting {

namespace {

constexpr double kTolerance = 0.5;   // twips: rounding of the layout, not a visible overflow
constexpr double kSmallestPoints = 6;   // the smallest size a shrunk text is drawn at
constexpr int kWrapAnywhere = int(Qt::TextWordWrap) | int(Qt::TextWrapAnywhere);

// What one kept font's texts measure, learnt on first use: the Latin-1 advances (NaN: not yet
// measured) and the height of a line.
struct FontFacts {
    std::array<float, 256> Width;
    double Height = -1;
    FontFacts() { Width.fill(std::numeric_limits<float>::quiet_NaN()); }
};

FontFacts &FactsOf(const QFont &font)
{
    thread_local const QFont *lastFont = nullptr;
    thread_local FontFacts *last = nullptr;
    thread_local std::unordered_map<const QFont *, FontFacts> known;
    if (lastFont != &font) {
        last = &known[&font];
        lastFont = &font;
    }
    return *last;
}

// An upper estimate of a one-line text's width: its characters' advances summed (pair
// adjustments only ever narrow a text of these fonts by a fraction of a twip). Characters outside
// Latin-1 are measured on the spot.
double SummedWidth(const QFont &font, const QString &text)
{
    FontFacts &facts = FactsOf(font);
    std::optional<QFontMetricsF> fm;
    double sum = 0;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u < 256) {
            float &w = facts.Width[u];
            if (std::isnan(w)) {
                if (!fm) fm.emplace(font);
                w = static_cast<float>(fm->horizontalAdvance(c));
            }
            sum += w;
        } else {
            if (!fm) fm.emplace(font);
            sum += fm->horizontalAdvance(c);
        }
    }
    return sum;
}

double LineHeight(const QFont &font)
{
    FontFacts &facts = FactsOf(font);
    if (facts.Height < 0) facts.Height = QFontMetricsF(font).height();
    return facts.Height;
}

// Whether a one-line text fits `room`: summed first, measured only when the sum is close.
bool FitsRoom(const QFont &font, const QString &text, double room)
{
    return SummedWidth(font, text) <= room + kTolerance || QFontMetricsF(font).horizontalAdvance(text) <= room + kTolerance;
}

const QFont &KeptFont(const TextStyle &style, double points)
{
    return TwipsItemFont(style.Family, points, style.Bold, style.Italic, style.Underline).Get();
}

QString TrimmedEnd(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).isSpace()) --n;
    return s.left(n);
}

// The lines of `text` no wider than `room` in `font`, broken where a line may break (after a
// space or a hyphen). A word wider than the room alone is broken between its characters when
// `inside`; otherwise no lines are given.
QStringList BreakLines(const QFont &font, const QString &text, double room, bool inside)
{
    std::vector<qsizetype> breaks;
    // A figure is one word: never parted at its sign or its separators.
    if (!IsFigure(text)) {
        QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
        while (finder.toNextBoundary() != -1)
            if (finder.position() > 0) breaks.push_back(finder.position());
    }
    if (breaks.empty() || breaks.back() != text.size()) breaks.push_back(text.size());
    QStringList lines;
    qsizetype start = 0, fitted = 0;   // fitted: the furthest break whose line fits
    const auto fits = [&](qsizetype from, qsizetype to) { return FitsRoom(font, TrimmedEnd(text.mid(from, to - from)), room); };
    for (const qsizetype b : breaks) {
        if (fits(start, b)) {
            fitted = b;
            continue;
        }
        if (fitted > start) {
            lines << TrimmedEnd(text.mid(start, fitted - start));
            start = fitted;
            if (fits(start, b)) {
                fitted = b;
                continue;
            }
        }
        // The word alone is wider than the room.
        if (!inside) return {};
        while (!fits(start, b)) {
            qsizetype n = 1;
            while (start + n + 1 <= b && fits(start, start + n + 1)) ++n;
            lines << text.mid(start, n);
            start += n;
        }
        fitted = b;
    }
    if (start < text.size()) {
        const QString rest = TrimmedEnd(text.mid(start));
        if (!rest.isEmpty() || lines.isEmpty()) lines << rest;
    }
    return lines;
}

bool FitsWrapped(const QFont &font, const QRectF &box, int flags, const QString &text)
{
    const QRectF need = QFontMetricsF(font).boundingRect(QRectF(0, 0, box.width(), 1e7), flags, text);
    return need.width() <= box.width() + kTolerance && (box.height() <= 0 || need.height() <= box.height() + kTolerance);
}

// What the rule does with one line of text in its box. A box of no height: as high as the text
// needs.
struct LinePlan {
    enum What { Keep, Smaller, Wrapped, PastEdge } What = Keep;
    QRectF Box;          // the box it is drawn in (widened, moved for the baseline or grown)
    double Points = 0;   // Smaller, Wrapped, PastEdge: the size it is drawn at
    int Flags = 0;
    QStringList Lines;   // Wrapped: the lines, one item each, Pitch apart
    double Pitch = 0;
    double Need = 0;     // the height the box needs from its top
};

// The box widened into the free span beside it, on the side away from its alignment (both sides
// when centred), as far as a text of width `want` needs.
QRectF Widened(QRectF box, int flags, double want, const FreeSpanFn &freeSpan)
{
    const auto [freeLeft, freeRight] = freeSpan();
    if (flags & Qt::AlignRight) {
        box.setLeft(std::min(box.left(), std::max(freeLeft, box.right() - want)));
    } else if (flags & Qt::AlignHCenter) {
        const double grow = std::max(0.0, (want - box.width()) / 2);
        const double by = std::min({grow, box.left() - freeLeft, freeRight - box.right()});
        if (by > 0) box.adjust(-by, 0, by, 0);
    } else {
        box.setRight(std::max(box.right(), std::min(freeRight, box.left() + want)));
    }
    return box;
}

// The top of a text drawn in `smaller` so that it keeps the baseline of the design's font.
double KeptBaselineTop(const QFont &design, const QFont &smaller, double top)
{
    return top + QFontMetricsF(design).ascent() - QFontMetricsF(smaller).ascent();
}

LinePlan PlanLine(const QFont &font, const QString &text, const TextStyle &style, QRectF box, int flags,
                  const FreeSpanFn &freeSpan, bool canGrow)
{
    LinePlan plan;
    plan.Box = box;
    plan.Flags = flags;
    plan.Need = LineHeight(font);
    if (text.isEmpty() || box.width() <= 0) return plan;
    // A text that fills its box to the edge would touch the text of the next box: it keeps a gap.
    if (FitsRoom(font, text, box.width() - kTextGap)) return plan;
    // Words that wrap within a word-wrapping box stay as they are; a figure is no words.
    const bool figure = IsFigure(text);
    if (!figure && (flags & Qt::TextWordWrap) && text.contains(QLatin1Char(' ')) && FitsWrapped(font, box, flags, text)) {
        plan.Need = QFontMetricsF(font).boundingRect(QRectF(0, 0, box.width(), 1e7), flags, text).height();
        return plan;
    }
    const double exact = QFontMetricsF(font).horizontalAdvance(text);
    const double floor = FloorPoints(text, style);
    // The free room beside the box first, where the text would not fit at the floor (widths grow
    // with the size: there is no hinting): a figure or ID is better whole on its line.
    if (freeSpan && exact * floor / style.Points > box.width() - kTextGap + kTolerance) {
        plan.Box = box = Widened(box, flags, exact + kTextGap, freeSpan);
        if (exact <= box.width() - kTextGap + kTolerance) return plan;
        // A figure still short of room at its floor takes the free room on its aligned side too
        // (past the edge it stands against), rather than be set below its floor.
        if (figure && exact * floor / style.Points > box.width() - kTextGap + kTolerance) {
            const auto [freeLeft, freeRight] = freeSpan();
            const double want = exact * floor / style.Points + kTextGap - box.width();
            if (flags & Qt::AlignRight) box.setRight(std::min(freeRight, box.right() + want));
            else if (!(flags & Qt::AlignHCenter)) box.setLeft(std::max(freeLeft, box.left() - want));
            plan.Box = box;
        }
    }

    // Step down from the ratio in 5 % steps until the text fits, never below the floor.
    const double room = box.width() - kTextGap;
    for (int percent = std::min(95, static_cast<int>(std::floor(room / exact * 20.0)) * 5);; percent -= 5) {
        const double points = std::max(floor, style.Points * percent / 100.0);
        const QFont &smaller = KeptFont(style, points);
        if (FitsRoom(smaller, text, room)) {
            plan.What = LinePlan::Smaller;
            plan.Points = points;
            plan.Box.moveTop(KeptBaselineTop(font, smaller, box.top()));
            plan.Flags = flags & ~kWrapAnywhere;
            return plan;
        }
        if (points <= floor) break;
    }
    const int oneLine = flags & ~kWrapAnywhere;
    if (figure) {
        // A figure parted over two lines reads as two numbers: it is set smaller still, on its
        // line, and drawn past its edge only where even the last resort cannot hold it.
        const double least = FigureLeastPoints(style);
        double points = floor;
        for (int percent = static_cast<int>(std::floor(floor * 100 / style.Points / 5)) * 5; points > least; percent -= 5) {
            points = std::max(least, style.Points * percent / 100.0);
            if (points >= floor) continue;
            if (FitsRoom(KeptFont(style, points), text, room)) break;
        }
        const QFont &smaller = KeptFont(style, points);
        plan.What = FitsRoom(smaller, text, room) ? LinePlan::Smaller : LinePlan::PastEdge;
        plan.Points = points;
        plan.Box.moveTop(KeptBaselineTop(font, smaller, box.top()));
        plan.Flags = oneLine;
        return plan;
    }
    if (canGrow) {
        // Onto further lines within the box less its gap on the side away from the alignment: at
        // the largest size whose lines break only where a line may break, else at the floor with
        // the words too wide for a line broken inside.
        QRectF inner = box;
        if (flags & Qt::AlignRight) inner.setLeft(box.left() + kTextGap);
        else if (flags & Qt::AlignHCenter) inner.adjust(kTextGap / 2, 0, -kTextGap / 2, 0);
        else inner.setRight(box.right() - kTextGap);
        double points = style.Points;
        QStringList lines;
        for (int percent = 100;; percent -= 5) {
            points = std::max(floor, style.Points * percent / 100.0);
            lines = BreakLines(KeptFont(style, points), text, inner.width(), false);
            if (!lines.isEmpty() || points <= floor) break;
        }
        if (lines.isEmpty()) lines = BreakLines(KeptFont(style, points), text, inner.width(), true);
        const QFont &at = KeptFont(style, points);
        plan.What = LinePlan::Wrapped;
        plan.Points = points;
        plan.Lines = lines;
        plan.Pitch = QFontMetricsF(at).lineSpacing();
        plan.Flags = oneLine;
        const double top = KeptBaselineTop(font, at, box.top());
        const double need = (lines.size() - 1) * plan.Pitch + LineHeight(at);
        inner.moveTop(top);
        inner.setHeight(std::max(box.height() > 0 ? box.bottom() - top : 0.0, need));
        plan.Box = inner;
        plan.Need = top - box.top() + need;
        return plan;
    }
    // Whole on one line, past the edge of a box that cannot grow.
    const QFont &atFloor = KeptFont(style, floor);
    plan.What = LinePlan::PastEdge;
    plan.Points = floor;
    plan.Box.moveTop(KeptBaselineTop(font, atFloor, box.top()));
    plan.Flags = oneLine;
    return plan;
}

// The plans of one run, by text, font, box size, flags and growth.
struct PlanKey {
    QString Text;
    const QFont *Font;
    double Width, Height;
    int Flags;
    bool Grow;
    bool operator==(const PlanKey &o) const
    {
        return Font == o.Font && Width == o.Width && Height == o.Height && Flags == o.Flags && Grow == o.Grow &&
               Text == o.Text;
    }
};
struct PlanKeyHash {
    size_t operator()(const PlanKey &k) const
    {
        return qHashMulti(0, k.Text, quintptr(k.Font), k.Width, k.Height, k.Flags, k.Grow);
    }
};
using PlanCache = std::unordered_map<PlanKey, LinePlan, PlanKeyHash>;
thread_local PlanCache *tPlans = nullptr;

// The rule's plan for one line in `box`: planned at the box's origin once per run and moved to
// the box. Only a text that does not fit at the floor depends on what stands beside its box: that
// one is planned where it stands, every time.
LinePlan PlanFor(const QFont &font, const QString &text, const TextStyle &style, const QRectF &box, int flags,
                 const FreeSpanFn &freeSpan, bool canGrow)
{
    LinePlan plan;
    if (text.isEmpty() || box.width() <= 0 || FitsRoom(font, text, box.width() - kTextGap)) {
        plan.Box = box;
        plan.Flags = flags;
        plan.Need = LineHeight(font);
        return plan;
    }
    // The height matters only to a word-wrapping box (whether its words wrap within it) and to
    // how far a wrapped text fills its box: the plan is made for the height the text needs.
    const double height = (flags & Qt::TextWordWrap) ? box.height() : 0;
    const QRectF origin(0, 0, box.width(), height);
    if (tPlans) {
        PlanKey key{text, &font, box.width(), height, flags, canGrow};
        auto it = tPlans->find(key);
        if (it == tPlans->end()) it = tPlans->emplace(std::move(key), PlanLine(font, text, style, origin, flags, {}, canGrow)).first;
        plan = it->second;
    } else {
        plan = PlanLine(font, text, style, origin, flags, {}, canGrow);
    }
    // A figure set below its floor did not fit at the floor either.
    const bool atFloor = plan.What == LinePlan::Smaller && plan.Points < FloorPoints(text, style) - 0.01;
    if ((plan.What == LinePlan::PastEdge || plan.What == LinePlan::Wrapped || atFloor) && freeSpan)
        return PlanLine(font, text, style, box, flags, freeSpan, canGrow);
    // Planned for the height the text needs: in the box it keeps the box's height (a wrapped
    // text at least its lines').
    plan.Box.translate(box.topLeft());
    if (plan.What == LinePlan::Wrapped) plan.Box.setHeight(std::max(plan.Box.height(), box.bottom() - plan.Box.top()));
    else plan.Box.setHeight(box.height());
    return plan;
}

// Puts the planned text into item (and, when it wraps, its further lines after the last item).
void Apply(std::vector<PageItem> &items, size_t index, const LinePlan &plan, const TextStyle &style)
{
    PageItem &item = items[index];
    item.Box = plan.Box;
    item.Flags = static_cast<uint16_t>(plan.Flags);
    if (plan.What == LinePlan::Keep) return;
    item.Font = TwipsItemFont(style.Family, plan.Points, style.Bold, style.Italic, style.Underline);
    item.Extra().DesignPoints = static_cast<float>(style.Points);
    if (plan.What != LinePlan::Wrapped) return;
    const double height = LineHeight(item.Font.Get());
    if (plan.Lines.size() > 1) item.Extra().WrappedFrom = item.Str;
    const PageItem model = item;
    for (qsizetype i = 0; i < plan.Lines.size(); ++i) {
        PageItem line(model);
        line.Str = plan.Lines[i];
        line.Box = QRectF(plan.Box.left(), plan.Box.top() + i * plan.Pitch, plan.Box.width(), height);
        if (i == 0) items[index] = std::move(line);
        else items.push_back(std::move(line));
    }
}

// The lines of a text of several lines, without the CR of a CR LF.
QStringList LinesOf(const QString &text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &l : lines)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    return lines;
}

bool AllLinesFit(const QFont &font, const QStringList &lines, double width)
{
    for (const QString &l : lines)
        if (!FitsRoom(font, l, width - kTextGap)) return false;
    return true;
}

// FitsItsBox's answers while a FitRun lives, known by the text's shared data: a listing's
// columns show the same strings row after row (IDs and names shared by the rows read, flags and
// small numbers from their kept texts), and their answer is looked up instead of summed again.
// Only a shared text is kept, and its slot holds a copy: the data it is known by is neither
// freed and reused for another text nor changed in place meanwhile.
struct FitSlot {
    QString Text;
    const QFont *Font = nullptr;
    double Width = 0;
    bool Fits = false;
};
constexpr size_t kFitSlots = 512;   // a listing shows a few dozen repeated texts: few share a slot
using FitSlots = std::array<FitSlot, kFitSlots>;
thread_local FitSlots *tFits = nullptr;

FitSlot &FitSlotOf(const QString &text, const QFont &font, double width)
{
    const auto bits = static_cast<quintptr>(std::bit_cast<quint64>(width));
    const quint64 key = (reinterpret_cast<quintptr>(text.constData()) ^ (reinterpret_cast<quintptr>(&font) << 7) ^
                         bits ^ static_cast<quintptr>(text.size())) * 0x9E3779B97F4A7C15ull;
    return (*tFits)[static_cast<size_t>(key >> 55) & (kFitSlots - 1)];
}

} // namespace

FitRun::FitRun()
{
    if (tPlans) return;
    tPlans = new PlanCache;
    tFits = new FitSlots;
    owner_ = true;
}

FitRun::~FitRun()
{
    if (!owner_) return;
    delete tPlans;
    tPlans = nullptr;
    delete tFits;
    tFits = nullptr;
}

bool IsFigure(const QString &text)
{
    // A time may end in its half of the day, a figure in the mark of a figure the report made up
    // ("0.00 *": no starting quantity found).
    QStringView figure(text);
    for (const QLatin1StringView end : {QLatin1StringView(" *"), QLatin1StringView(" AM"), QLatin1StringView(" PM")})
        if (figure.endsWith(end, Qt::CaseInsensitive)) {
            figure.chop(end.size());
            break;
        }
    // The general number form of a large or small quantity ("-9.876943E+08", "1.5E-05") is a
    // figure: its "E" stands between a digit and the exponent's sign or digit. Any currency sign
    // counts as "$" does.
    bool digit = false;
    for (qsizetype i = 0; i < figure.size(); ++i) {
        const QChar c = figure[i];
        if (c.isDigit()) digit = true;
        else if (c == QLatin1Char('E') || c == QLatin1Char('e')) {
            const bool afterDigit = i > 0 && figure[i - 1].isDigit();
            qsizetype next = i + 1;
            if (next < figure.size() && (figure[next] == QLatin1Char('+') || figure[next] == QLatin1Char('-'))) ++next;
            if (!afterDigit || next >= figure.size() || !figure[next].isDigit()) return false;
        } else if (c.category() != QChar::Symbol_Currency && !QStringLiteral(" ,.$-+()%/:").contains(c))
            return false;
    }
    return digit;
}

double FigureLeastPoints(const TextStyle &style)
{
    return std::max(style.Points * kFigureLeastPercent / 100.0, kFigureLeastAbsolute);
}

double FloorPoints(const QString &text, const TextStyle &style)
{
    const int percent = IsFigure(text) ? kFigureFloorPercent : kTextFloorPercent;
    return std::max(style.Points * percent / 100.0, std::min(style.Points, kSmallestPoints));
}

bool FitsItsBox(const QFont &font, const QString &text, double width)
{
    if (text.isEmpty()) return true;
    const auto measure = [&] { return !text.contains(QLatin1Char('\n')) && FitsRoom(font, text, width - kTextGap); };
    // A text made for this row alone (a date, an amount) is summed as it comes.
    if (!tFits || text.isDetached()) return measure();
    FitSlot &slot = FitSlotOf(text, font, width);
    if (slot.Font == &font && slot.Width == width && slot.Text.constData() == text.constData() &&
        slot.Text.size() == text.size())
        return slot.Fits;
    slot = {text, &font, width, measure()};
    return slot.Fits;
}

void FitTextToBox(std::vector<PageItem> &items, size_t index, const TextStyle &style, const FreeSpanFn &freeSpan,
                  bool canGrow)
{
    PageItem &item = items[index];
    if (item.Str.isEmpty() || item.Box.width() <= 0) return;
    const QFont &font = item.Font.Get();
    if (!item.Str.contains(QLatin1Char('\n'))) {
        const QString text = item.Str;
        Apply(items, index, PlanFor(font, text, style, item.Box, item.Flags, freeSpan, canGrow), style);
        return;
    }
    const QStringList lines = LinesOf(item.Str);
    if (AllLinesFit(font, lines, item.Box.width())) return;
    // Each line on its own, one under the other at the design's spacing, all in the size the
    // widest line needs (a line past the floor wraps onto lines of its own).
    const double pitch = QFontMetricsF(font).lineSpacing();
    const PageItem model = item;
    const int flags = model.Flags & ~kWrapAnywhere;
    std::vector<LinePlan> plans;
    double points = style.Points;
    for (const QString &l : lines) {
        plans.push_back(PlanFor(font, l, style, QRectF(model.Box.left(), 0, model.Box.width(), pitch), flags, {}, canGrow));
        if (plans.back().What != LinePlan::Keep) points = std::min(points, plans.back().Points);
    }
    const QFont &block = KeptFont(style, points);
    const double drop = QFontMetricsF(font).ascent() - QFontMetricsF(block).ascent();
    double top = model.Box.top();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        LinePlan plan = plans[size_t(i)];
        if (plan.What == LinePlan::Wrapped) {
            plan.Box.translate(0, top);
        } else {
            plan.What = LinePlan::Smaller;
            plan.Points = points;
            plan.Box = QRectF(model.Box.left(), top + drop, model.Box.width(), pitch);
            plan.Flags = flags & ~int(Qt::TextWordWrap);
        }
        const size_t at = i == 0 ? index : items.size();
        if (i > 0) items.push_back(model);
        items[at].Str = lines[i];
        Apply(items, at, plan, style);
        top += plan.What == LinePlan::Wrapped ? std::max(pitch, plan.Need) : pitch;
    }
}

double FittedHeight(const QString &text, const TextStyle &style, double left, double width, double height, int flags,
                    const FreeSpanFn &freeSpan)
{
    if (text.isEmpty()) return 0;
    // The kept font: its advances are remembered by its address.
    const QFont &font = KeptFont(style, style.Points);
    if (!text.contains(QLatin1Char('\n'))) {
        const bool oneLine = !(flags & Qt::TextWordWrap) || !text.contains(QLatin1Char(' '));
        if (oneLine && FitsRoom(font, text, width - kTextGap)) return LineHeight(font);
        // A text set smaller stays on its line; one that wraps needs the height of its lines.
        return PlanFor(font, text, style, QRectF(left, 0, width, height), flags, freeSpan, true).Need;
    }
    const QStringList lines = LinesOf(text);
    const double pitch = QFontMetricsF(font).lineSpacing();
    if (AllLinesFit(font, lines, width)) return (lines.size() - 1) * pitch + LineHeight(font);
    double top = 0;
    for (const QString &l : lines) {
        const LinePlan plan = PlanFor(font, l, style, QRectF(0, 0, width, 0), flags & ~kWrapAnywhere, {}, true);
        top += plan.What == LinePlan::Wrapped ? std::max(pitch, plan.Need) : pitch;
    }
    return top;
}

double FittingLineHeight(const QFont &font) { return LineHeight(font); }

std::pair<double, double> DrawnTextSpan(const PageItem &item)
{
    const double w = QFontMetricsF(item.Font.Get()).horizontalAdvance(item.Str);
    const QRectF &b = item.Box;
    if (item.Flags & Qt::AlignRight) return {b.right() - w, b.right()};
    if (item.Flags & Qt::AlignHCenter) return {b.center().x() - w / 2, b.center().x() + w / 2};
    return {b.left(), b.left() + w};
}

QRectF DrawnTextRect(const PageItem &item)
{
    const QFontMetricsF fm(item.Font.Get());
    if (!item.Str.contains(QLatin1Char('\n')) && !(item.Flags & kWrapAnywhere)) {
        const auto [l, r] = DrawnTextSpan(item);
        return QRectF(l, item.Box.top(), r - l, fm.height());
    }
    return fm.boundingRect(QRectF(item.Box.left(), item.Box.top(), item.Box.width(), 1e7), item.Flags, item.Str);
}

QString TextOverlap::Describe() const
{
    const auto rect = [](const QRectF &r) {
        return QStringLiteral("(%1, %2)-(%3, %4)").arg(r.left(), 0, 'f', 0).arg(r.top(), 0, 'f', 0).arg(r.right(), 0, 'f', 0).arg(r.bottom(), 0, 'f', 0);
    };
    return QStringLiteral("page %1: \"%2\" at %3 runs into \"%4\" at %5").arg(Page).arg(First, rect(FirstDrawn), Second, rect(SecondDrawn));
}

std::vector<TextOverlap> OverlappingTexts(const Document &doc)
{
    std::vector<TextOverlap> found;
    for (size_t p = 0; p < doc.Pages.size(); ++p) {
        std::vector<std::pair<QRectF, const PageItem *>> drawn;
        for (const PageItem &it : doc.Pages[p].Items)
            if (it.Kind == PageItem::Text && !it.Str.trimmed().isEmpty()) drawn.emplace_back(DrawnTextRect(it), &it);
        std::sort(drawn.begin(), drawn.end(), [](const auto &a, const auto &b) { return a.first.top() < b.first.top(); });
        for (size_t i = 0; i < drawn.size(); ++i) {
            const QRectF &a = drawn[i].first;
            for (size_t j = i + 1; j < drawn.size() && drawn[j].first.top() < a.bottom() - kTolerance; ++j) {
                const QRectF &b = drawn[j].first;
                // The same text drawn twice in one place (a reprinted header) is no overlap of two.
                if (a == b && drawn[i].second->Str == drawn[j].second->Str) continue;
                if (b.left() < a.right() - kTolerance && a.left() < b.right() - kTolerance)
                    found.push_back({static_cast<int>(p) + 1, drawn[i].second->Str, drawn[j].second->Str, a, b});
            }
        }
    }
    return found;
}

QString TextGap::Describe() const
{
    return QStringLiteral("page %1: \"%2\" and \"%3\" stand %4 twips apart").arg(Page).arg(Left, Right).arg(Gap, 0, 'f', 1);
}

std::vector<TextGap> NeighbourGaps(const Document &doc)
{
    std::vector<TextGap> gaps;
    for (size_t p = 0; p < doc.Pages.size(); ++p) {
        struct Drawn {
            const PageItem *item;
            double left, right, top, bottom;
        };
        std::vector<Drawn> line;
        for (const PageItem &it : doc.Pages[p].Items) {
            if (it.Kind != PageItem::Text || it.Str.trimmed().isEmpty() || it.Str.contains(QLatin1Char('\n'))) continue;
            if (it.Flags & Qt::TextWordWrap) {
                // A wrapping box whose text takes more than one line is no single line.
                const QFontMetricsF fm(it.Font.Get());
                if (fm.horizontalAdvance(it.Str) > it.Box.width() + kTolerance) continue;
            }
            const auto [l, r] = DrawnTextSpan(it);
            const double h = QFontMetricsF(it.Font.Get()).height();
            line.push_back({&it, l, r, it.Box.top(), it.Box.top() + h});
        }
        std::sort(line.begin(), line.end(), [](const Drawn &a, const Drawn &b) { return a.left < b.left; });
        for (size_t i = 0; i < line.size(); ++i) {
            // The nearest text to the right on the same line (their rows overlap by half a line).
            const Drawn &a = line[i];
            const Drawn *next = nullptr;
            for (size_t j = i + 1; j < line.size(); ++j) {
                const Drawn &b = line[j];
                const double overlap = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
                if (overlap < std::min(a.bottom - a.top, b.bottom - b.top) / 2) continue;
                if (!next || b.left < next->left) next = &b;
            }
            if (next) gaps.push_back({static_cast<int>(p) + 1, a.item->Str, next->item->Str, next->left - a.right});
        }
    }
    return gaps;
}

QString UnfitText::Describe() const
{
    return QStringLiteral("page %1: \"%2\" needs %3 x %4 twips, its box at (%5, %6) is %7 x %8")
        .arg(Page)
        .arg(Str)
        .arg(Needed.width(), 0, 'f', 1)
        .arg(Needed.height(), 0, 'f', 1)
        .arg(Box.left(), 0, 'f', 0)
        .arg(Box.top(), 0, 'f', 0)
        .arg(Box.width(), 0, 'f', 1)
        .arg(Box.height(), 0, 'f', 1);
}

std::vector<UnfitText> UnfitTexts(const Document &doc)
{
    std::vector<UnfitText> unfit;
    for (size_t p = 0; p < doc.Pages.size(); ++p) {
        for (const PageItem &it : doc.Pages[p].Items) {
            if (it.Kind != PageItem::Text || it.Str.isEmpty()) continue;
            const QFontMetricsF fm(it.Font.Get());
            const bool oneLine = !it.Str.contains(QLatin1Char('\n'));
            QSizeF need;
            if (oneLine && !(it.Flags & Qt::TextWordWrap)) {
                need = QSizeF(fm.horizontalAdvance(it.Str), fm.height());
            } else {
                need = fm.boundingRect(QRectF(0, 0, it.Box.width(), 1e7), it.Flags, it.Str).size();
            }
            // A single line may stand taller than its box: it is drawn whole, not cut.
            const double height = oneLine && need.height() <= fm.height() + kTolerance ? std::max(it.Box.height(), fm.height())
                                                                                     : it.Box.height();
            if (need.width() > it.Box.width() + kTolerance || need.height() > height + kTolerance)
                unfit.push_back({static_cast<int>(p) + 1, it.Str, it.Box, need});
        }
    }
    return unfit;
}

} // namespace tb::reporting

namespace tb::reporting {

QString SmallText::Describe() const
{
    return QStringLiteral("page %1: \"%2\" is drawn at %3 pt, designed at %4 pt").arg(Page).arg(Str).arg(Points).arg(DesignPoints);
}

std::vector<SmallText> BelowFloor(const Document &doc)
{
    std::vector<SmallText> small;
    for (size_t p = 0; p < doc.Pages.size(); ++p) {
        for (const PageItem &it : doc.Pages[p].Items) {
            if (it.Kind != PageItem::Text || !it.More || it.More->DesignPoints <= 0) continue;
            const double points = it.Font->pixelSize() / 20.0;
            const QString family;
            const TextStyle style{family, it.More->DesignPoints, false, false, false};
            if (points < FloorPoints(it.Str, style) - 0.05)
                small.push_back({static_cast<int>(p) + 1, it.Str, points, it.More->DesignPoints});
        }
    }
    return small;
}

QString SplitFigure::Describe() const
{
    return QStringLiteral("page %1: the figure \"%2\" lies on two lines (\"%3\" on one)").arg(Page).arg(Whole, Line);
}

std::vector<SplitFigure> FiguresOnTwoLines(const Document &doc)
{
    std::vector<SplitFigure> split;
    for (size_t p = 0; p < doc.Pages.size(); ++p) {
        for (const PageItem &it : doc.Pages[p].Items) {
            if (it.Kind != PageItem::Text || it.Str.isEmpty()) continue;
            const int page = static_cast<int>(p) + 1;
            if (it.More && !it.More->WrappedFrom.isEmpty()) {
                if (IsFigure(it.More->WrappedFrom.trimmed())) split.push_back({page, it.More->WrappedFrom, it.Str});
                continue;
            }
            // One item that its box wraps.
            if (it.Str.contains(QLatin1Char('\n')) || !IsFigure(it.Str.trimmed())) continue;
            if (DrawnTextRect(it).height() > 1.5 * QFontMetricsF(it.Font.Get()).height())
                split.push_back({page, it.Str, it.Str});
        }
    }
    return split;
}

} // namespace tb::reporting
