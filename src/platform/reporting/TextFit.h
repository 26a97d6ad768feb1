#pragma once
// Texts that fit their boxes. A one-line text wider than its box (a large total in a column
// designed for smaller ones) is drawn in a smaller size of its font, so it shows whole, with its
// alignment and its baseline kept; nothing of it is cut. Tests ask which texts of a run's pages
// still do not fit (UnfitTexts).
#include "platform/reporting/Page.h"
#include <QRectF>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

namespace tb::reporting {

// The style a text item's font was made from (TwipsItemFont's arguments).
struct TextStyle {
    const QString &Family;
    double Points;
    bool Bold, Italic, Underline;
};

// The room a one-line text leaves between itself and the edge of its box that it does not stand
// against, so that it never touches the text of a neighbouring box (twips).
constexpr double kTextGap = 45;

// The free span beside a box, [left, right] in the same coordinates: up to the nearest box that
// shares its line, or to the edges of the page's print width.
using FreeSpanFn = std::function<std::pair<double, double>()>;

// Fits a text item made from `style` to its box, less the gap: a text that fits (on one line, or
// wrapped within the box) is left as it is; one that does not gets the largest smaller size, in
// steps of 5 %, at which it fits on one line, drawn without wrapping, its box moved down by the
// difference of the ascents; it is never drawn below 6 points (nor 40 % of its size). Where it
// would need to, and `freeSpan` is given, the box first widens into the free span beside it, on
// the side away from its alignment. A text of several lines is left as it is. Cheap for texts
// that fit: their width is summed from remembered advances.
void FitTextToBox(PageItem &item, const TextStyle &style, const FreeSpanFn &freeSpan = {});

// Where a one-line text item is drawn across: [left, right] in twips.
std::pair<double, double> DrawnTextSpan(const PageItem &item);

// Two one-line texts of a page that stand next to each other on a line, and the room between
// their drawn texts (negative where they overlap).
struct TextGap {
    int Page = 0;          // from 1
    QString Left, Right;
    double Gap = 0;        // twips
    QString Describe() const;
};
std::vector<TextGap> NeighbourGaps(const Document &doc);

// A text of the pages that does not fit its box: laid out in its font with its flags, it needs
// more width than the box has, or more height (a text of one line may stand taller than its box).
struct UnfitText {
    int Page = 0;          // from 1
    QString Str;
    QRectF Box;            // twips
    QSizeF Needed;         // twips
    QString Describe() const;
};
std::vector<UnfitText> UnfitTexts(const Document &doc);

} // namespace tb::reporting
