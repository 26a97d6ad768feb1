#include "platform/reporting/TextFit.h"

#include <QFontMetricsF>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <unordered_map>

namespace tb::reporting {

namespace {

constexpr double kTolerance = 0.5;   // twips: rounding of the layout, not a visible overflow
constexpr int kSmallestPercent = 40;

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

void FitTextToBox(PageItem &item, const TextStyle &style)
{
    const QString &text = item.Str;
    const double width = item.Box.width();
    if (text.isEmpty() || width <= 0 || text.contains(QLatin1Char('\n'))) return;
    const QFont &font = item.Font.Get();
    if (SummedWidth(font, text) <= width + kTolerance) return;
    const double exact = QFontMetricsF(font).horizontalAdvance(text);
    if (exact <= width + kTolerance) return;
    // Words that wrap within the box (a grown box of a name) stay as they are.
    if ((item.Flags & Qt::TextWordWrap) && text.contains(QLatin1Char(' ')) && FitsWrapped(font, item.Box, item.Flags, text))
        return;

    // The widths of one font's sizes grow with the size (no hinting): start at the ratio and
    // step down until the text fits.
    int percent = std::min(95, static_cast<int>(std::floor(width / exact * 20.0)) * 5);
    percent = std::max(percent, kSmallestPercent);
    ItemFont smaller;
    for (;; percent -= 5) {
        smaller = TwipsItemFont(style.Family, style.Points * percent / 100.0, style.Bold, style.Italic, style.Underline);
        if (percent <= kSmallestPercent || QFontMetricsF(smaller.Get()).horizontalAdvance(text) <= width + kTolerance)
            break;
    }
    // The smaller text keeps the baseline of its neighbours.
    const double drop = QFontMetricsF(font).ascent() - QFontMetricsF(smaller.Get()).ascent();
    item.Box.setTop(item.Box.top() + drop);
    item.Font = smaller;
    item.Flags = static_cast<uint16_t>(item.Flags & ~Qt::TextWordWrap);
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
