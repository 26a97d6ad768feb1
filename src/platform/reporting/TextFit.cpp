#include "platform/reporting/TextFit.h"

#include <QFontMetricsF>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <unordered_map>

namespace tb::reporting {

namespace {

constexpr double kTolerance = 0.5;   // twips: rounding of the layout, not a visible overflow
constexpr int kSmallestPercent = 40;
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

} // namespace

void FitTextToBox(PageItem &item, const TextStyle &style, const FreeSpanFn &freeSpan)
{
    const QString &text = item.Str;
    double width = item.Box.width();
    if (text.isEmpty() || width <= 0 || text.contains(QLatin1Char('\n'))) return;
    const QFont &font = item.Font.Get();
    // A text that fills its box to the edge would touch the text of the next box: it keeps a gap.
    if (SummedWidth(font, text) <= width - kTextGap + kTolerance) return;
    const double exact = QFontMetricsF(font).horizontalAdvance(text);
    if (exact <= width - kTextGap + kTolerance) return;
    // Words that wrap within the box (a grown box of a name) stay as they are.
    if ((item.Flags & Qt::TextWordWrap) && text.contains(QLatin1Char(' ')) && FitsWrapped(font, item.Box, item.Flags, text))
        return;

    const double smallest = std::max(style.Points * kSmallestPercent / 100.0, std::min(style.Points, kSmallestPoints));
    // Widths grow with the size (no hinting): at the smallest readable size it needs this much.
    if (freeSpan && exact * smallest / style.Points > width - kTextGap + kTolerance) {
        // Too wide even then: the box takes the free room beside it, on the side away from its
        // alignment (both sides when centred), as far as the text needs at its own size.
        const auto [freeLeft, freeRight] = freeSpan();
        const double want = exact + kTextGap;
        QRectF &box = item.Box;
        if (item.Flags & Qt::AlignRight) {
            box.setLeft(std::min(box.left(), std::max(freeLeft, box.right() - want)));
        } else if (item.Flags & Qt::AlignHCenter) {
            const double grow = std::max(0.0, (want - box.width()) / 2);
            const double by = std::min({grow, box.left() - freeLeft, freeRight - box.right()});
            if (by > 0) box.adjust(-by, 0, by, 0);
        } else {
            box.setRight(std::max(box.right(), std::min(freeRight, box.left() + want)));
        }
        width = box.width();
        if (exact <= width - kTextGap + kTolerance) return;
    }

    // Step down from the ratio in 5 % steps until the text fits, never below the smallest size.
    const double room = width - kTextGap;
    int percent = std::min(95, static_cast<int>(std::floor(room / exact * 20.0)) * 5);
    ItemFont smaller;
    for (;; percent -= 5) {
        const double points = std::max(smallest, style.Points * percent / 100.0);
        smaller = TwipsItemFont(style.Family, points, style.Bold, style.Italic, style.Underline);
        if (points <= smallest || QFontMetricsF(smaller.Get()).horizontalAdvance(text) <= room + kTolerance) break;
    }
    // The smaller text keeps the baseline of its neighbours.
    const double drop = QFontMetricsF(font).ascent() - QFontMetricsF(smaller.Get()).ascent();
    item.Box.setTop(item.Box.top() + drop);
    item.Font = smaller;
    item.Flags = static_cast<uint16_t>(item.Flags & ~Qt::TextWordWrap);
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
