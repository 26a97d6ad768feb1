#include "platform/reporting/TextFit.h"

#include <QFontMetricsF>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <QStringList>
#include <unordered_map>

namespace tb::reporting {

namespace {

constexpr double kTolerance = 0.5;   // twips: rounding of the layout, not a visible overflow
constexpr double kSmallestPoints = 6;   // the smallest size a shrunk text is drawn at

// The Latin-1 advances of one kept font, learnt on first use (NaN: not yet measured).
struct Advances {
    std::array<float, 256> Width;
    Advances() { Width.fill(std::numeric_limits<float>::quiet_NaN()); }
};

// An upper estimate of a one-line text's width: its characters' advances summed (pair
// adjustments only ever narrow a text of these fonts by a fraction of a twip). Characters outside
// Latin-1 are measured on the spot.
double SummedWidth(const QFont &font, const QString &text)
{
    thread_local const QFont *lastFont = nullptr;
    thread_local Advances *last = nullptr;
    thread_local std::unordered_map<const QFont *, Advances> known;
    if (lastFont != &font) {
        last = &known[&font];
        lastFont = &font;
    }
    std::optional<QFontMetricsF> fm;
    double sum = 0;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u < 256) {
            float &w = last->Width[u];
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

bool FitsWrapped(const QFont &font, const QRectF &box, int flags, const QString &text)
{
    const QRectF need = QFontMetricsF(font).boundingRect(QRectF(0, 0, box.width(), 1e7), flags, text);
    return need.width() <= box.width() + kTolerance && need.height() <= box.height() + kTolerance;
}

constexpr int kWrapAnywhere = int(Qt::TextWordWrap) | int(Qt::TextWrapAnywhere);

// What the rule does with one line of text in its box.
struct LinePlan {
    enum What { Keep, Smaller, Wrapped, PastEdge } What = Keep;
    QRectF Box;          // the box it is drawn in (widened, narrowed by the gap or grown)
    double Points = 0;   // Smaller, Wrapped, PastEdge: the size it is drawn at
    int Flags = 0;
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

LinePlan PlanLine(const QFont &font, const QString &text, const TextStyle &style, QRectF box, int flags,
                  const FreeSpanFn &freeSpan, bool canGrow)
{
    LinePlan plan;
    plan.Box = box;
    plan.Flags = flags;
    if (text.isEmpty() || box.width() <= 0) return plan;
    // A text that fills its box to the edge would touch the text of the next box: it keeps a gap.
    if (SummedWidth(font, text) <= box.width() - kTextGap + kTolerance) return plan;
    const double exact = QFontMetricsF(font).horizontalAdvance(text);
    if (exact <= box.width() - kTextGap + kTolerance) return plan;
    // Words that wrap within the box (a grown box of a name) stay as they are; in a box that can
    // grow they wrap at their own size, the box growing with them, where each word fits.
    if ((flags & Qt::TextWordWrap) && text.contains(QLatin1Char(' ')) && FitsWrapped(font, box, flags, text))
        return plan;
    if (canGrow && text.contains(QLatin1Char(' '))) {
        const int words = (flags & ~kWrapAnywhere) | int(Qt::TextWordWrap);
        const QRectF need = QFontMetricsF(font).boundingRect(QRectF(0, 0, box.width() - kTextGap, 1e7), words, text);
        if (need.width() <= box.width() - kTextGap + kTolerance) {
            plan.Flags = words;
            plan.Box.setHeight(std::max(box.height(), need.height()));
            return plan;
        }
    }

    const double floor = FloorPoints(text, style);
    // Widths grow with the size (no hinting): at the floor it needs this much.
    if (freeSpan && exact * floor / style.Points > box.width() - kTextGap + kTolerance) {
        plan.Box = box = Widened(box, flags, exact + kTextGap, freeSpan);
        if (exact <= box.width() - kTextGap + kTolerance) return plan;
    }

    // Step down from the ratio in 5 % steps until the text fits, never below the floor.
    const double room = box.width() - kTextGap;
    const QFontMetricsF designMetrics(font);
    for (int percent = std::min(95, static_cast<int>(std::floor(room / exact * 20.0)) * 5);; percent -= 5) {
        const double points = std::max(floor, style.Points * percent / 100.0);
        const QFont smaller = TwipsFont(style.Family, points, style.Bold, style.Italic, style.Underline);
        const QFontMetricsF fm(smaller);
        if (fm.horizontalAdvance(text) <= room + kTolerance) {
            // The smaller text keeps the baseline of its neighbours.
            plan.What = LinePlan::Smaller;
            plan.Points = points;
            plan.Box.setTop(box.top() + designMetrics.ascent() - fm.ascent());
            plan.Flags = flags & ~kWrapAnywhere;
            return plan;
        }
        if (points <= floor) break;
    }
    plan.Points = floor;
    const QFont atFloor = TwipsFont(style.Family, floor, style.Bold, style.Italic, style.Underline);
    const QFontMetricsF fm(atFloor);
    const double top = box.top() + designMetrics.ascent() - fm.ascent();
    if (canGrow) {
        // Onto further lines, within the box less its gap on the side away from the alignment.
        plan.What = LinePlan::Wrapped;
        plan.Flags = (flags & ~kWrapAnywhere) | kWrapAnywhere;
        QRectF inner = box;
        if (flags & Qt::AlignRight) inner.setLeft(box.left() + kTextGap);
        else if (flags & Qt::AlignHCenter) inner.adjust(kTextGap / 2, 0, -kTextGap / 2, 0);
        else inner.setRight(box.right() - kTextGap);
        // At words where each word fits, else anywhere.
        const int words = (flags & ~kWrapAnywhere) | int(Qt::TextWordWrap);
        if (text.contains(QLatin1Char(' ')) &&
            fm.boundingRect(QRectF(0, 0, inner.width(), 1e7), words, text).width() <= inner.width() + kTolerance)
            plan.Flags = words;
        const double need = fm.boundingRect(QRectF(0, 0, inner.width(), 1e7), plan.Flags, text).height();
        inner.setTop(top);
        inner.setHeight(std::max(box.bottom() - top, need));
        plan.Box = inner;
        return plan;
    }
    // Whole on one line, past the edge of a box that cannot grow.
    plan.What = LinePlan::PastEdge;
    plan.Box.setTop(top);
    plan.Flags = flags & ~kWrapAnywhere;
    return plan;
}

void Apply(PageItem &item, const LinePlan &plan, const TextStyle &style)
{
    item.Box = plan.Box;
    item.Flags = static_cast<uint16_t>(plan.Flags);
    if (plan.What == LinePlan::Keep) return;
    item.Font = TwipsItemFont(style.Family, plan.Points, style.Bold, style.Italic, style.Underline);
    item.Extra().DesignPoints = static_cast<float>(style.Points);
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
        if (SummedWidth(font, l) > width - kTextGap + kTolerance &&
            QFontMetricsF(font).horizontalAdvance(l) > width - kTextGap + kTolerance)
            return false;
    return true;
}

} // namespace

bool IsFigure(const QString &text)
{
    bool digit = false;
    for (const QChar c : text) {
        if (c.isDigit()) digit = true;
        else if (!QStringLiteral(" ,.$-+()%/:").contains(c)) return false;
    }
    return digit;
}

double FloorPoints(const QString &text, const TextStyle &style)
{
    const int percent = IsFigure(text) ? kFigureFloorPercent : kTextFloorPercent;
    return std::max(style.Points * percent / 100.0, std::min(style.Points, kSmallestPoints));
}

void FitTextToBox(std::vector<PageItem> &items, size_t index, const TextStyle &style, const FreeSpanFn &freeSpan,
                  bool canGrow)
{
    PageItem &item = items[index];
    if (item.Str.isEmpty() || item.Box.width() <= 0) return;
    const QFont &font = item.Font.Get();
    if (!item.Str.contains(QLatin1Char('\n'))) {
        Apply(item, PlanLine(font, item.Str, style, item.Box, item.Flags, freeSpan, canGrow), style);
        return;
    }
    const QStringList lines = LinesOf(item.Str);
    if (AllLinesFit(font, lines, item.Box.width())) return;
    // Each line on its own, one under the other at the design's spacing, all in the size the
    // widest line needs (a line past the floor wraps at the floor).
    const double pitch = QFontMetricsF(font).lineSpacing();
    const PageItem model = item;
    const int flags = model.Flags & ~kWrapAnywhere;
    std::vector<LinePlan> plans;
    double points = style.Points;
    for (const QString &l : lines) {
        plans.push_back(PlanLine(font, l, style, QRectF(model.Box.left(), 0, model.Box.width(), pitch), flags, {}, canGrow));
        if (plans.back().What != LinePlan::Keep) points = std::min(points, plans.back().Points);
    }
    const QFont &block = TwipsItemFont(style.Family, points, style.Bold, style.Italic, style.Underline).Get();
    const double drop = QFontMetricsF(font).ascent() - QFontMetricsF(block).ascent();
    double top = model.Box.top();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        PageItem line(model);
        line.Str = lines[i];
        LinePlan plan = plans[size_t(i)];
        plan.Box.translate(0, top);
        if (plan.What == LinePlan::Keep || plan.What == LinePlan::Smaller) {
            plan.What = LinePlan::Smaller;
            plan.Points = points;
            plan.Box = QRectF(model.Box.left(), top + drop, model.Box.width(), pitch);
            plan.Flags = flags & ~int(Qt::TextWordWrap);
        }
        Apply(line, plan, style);
        top += plan.What == LinePlan::Wrapped ? std::max(pitch, plan.Box.bottom() - top) : pitch;
        if (i == 0) items[index] = std::move(line);
        else items.push_back(std::move(line));
    }
}

double FittedHeight(const QString &text, const TextStyle &style, double left, double width, int flags,
                    const FreeSpanFn &freeSpan)
{
    if (text.isEmpty()) return 0;
    // The kept font: its advances are remembered by its address.
    const QFont &font = TwipsItemFont(style.Family, style.Points, style.Bold, style.Italic, style.Underline).Get();
    const QFontMetricsF fm(font);
    const double designHeight = fm.boundingRect(QRectF(0, 0, std::max(1.0, width), 1e7), flags, text).height();
    if (!text.contains(QLatin1Char('\n'))) {
        const LinePlan plan = PlanLine(font, text, style, QRectF(left, 0, width, designHeight), flags, freeSpan, true);
        // A text set smaller stays on its line; one that wraps needs the height of its lines.
        return plan.What == LinePlan::Smaller || plan.What == LinePlan::PastEdge ? designHeight : plan.Box.bottom();
    }
    const QStringList lines = LinesOf(text);
    if (AllLinesFit(font, lines, width)) return designHeight;
    const double pitch = fm.lineSpacing();
    double top = 0;
    for (const QString &l : lines) {
        const LinePlan plan = PlanLine(font, l, style, QRectF(left, top, width, pitch), flags & ~kWrapAnywhere, {}, true);
        top += plan.What == LinePlan::Wrapped || plan.What == LinePlan::Keep ? std::max(pitch, plan.Box.bottom() - top) : pitch;
    }
    return top;
}

std::pair<double, double> DrawnTextSpan(const PageItem &item)
{
    const double w = QFontMetricsF(item.Font.Get()).horizontalAdvance(item.Str);
    const QRectF &b = item.Box;
    if (item.Flags & Qt::AlignRight) return {b.right() - w, b.right()};
    if (item.Flags & Qt::AlignHCenter) return {b.center().x() - w / 2, b.center().x() + w / 2};
    return {b.left(), b.left() + w};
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

} // namespace tb::reporting
