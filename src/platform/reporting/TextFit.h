#pragma once
// Texts that fit their boxes, by one routine for every layout. A text wider than its box (a large
// total in a column designed for smaller ones, a long ID or name) is drawn in a smaller size of
// its font, so it shows whole, with its alignment and its baseline kept; nothing of it is cut.
//
// The rule, for each line of a text:
// - a line that fits its box (less the gap below), or words that wrap within the box, stay; in a
//   box that can grow, words wrap at their own size where each word fits;
// - a one-line text first widens into the free room beside its box, away from its alignment;
// - then it is set smaller in steps of 5 %, down to a floor that stays readable: 80 % of the
//   layout's size for figures (texts of digits and number signs only), 70 % for everything else
//   (IDs, names, addresses); never below 6 points;
// - past the floor it stays at the floor and wraps onto further lines (between any two
//   characters where no space serves) when its box can grow, the box growing with it; a box that
//   cannot grow draws it whole on one line past its edge, never cut.
// A text of several lines (an address block) is fitted as a block: where a line must change, each
// line becomes an item of its own, all in the size the widest line needs, one under the other at
// the design's line spacing, so the lines never touch.
// Tests ask which texts of a run's pages still do not fit (UnfitTexts) and which are drawn below
// their floor (BelowFloor).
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

// The floors, in percent of the layout's size.
constexpr int kFigureFloorPercent = 80;
constexpr int kTextFloorPercent = 70;
// Whether a text is a figure (digits with signs, separators, a currency or percent sign, a date or
// time): figures keep the higher floor.
bool IsFigure(const QString &text);
// The smallest size a text of `style` is drawn at.
double FloorPoints(const QString &text, const TextStyle &style);

// The free span beside a box, [left, right] in the same coordinates: up to the nearest box that
// shares its line, or to the edges of the page's print width.
using FreeSpanFn = std::function<std::pair<double, double>()>;

// Fits the text item items[index], made from `style`, to its box by the rule above; a text of
// several lines may add items after it. `canGrow`: the box may grow downwards (its height then is
// the one FittedHeight gave). Cheap for texts that fit: their width is summed from remembered
// advances.
void FitTextToBox(std::vector<PageItem> &items, size_t index, const TextStyle &style, const FreeSpanFn &freeSpan = {},
                  bool canGrow = false);

// The height a growing box at `left` (in the coordinates of `freeSpan`), `width` wide, needs for
// `text` under the rule (the design's own wrapped height where the text is left as it is).
double FittedHeight(const QString &text, const TextStyle &style, double left, double width, int flags,
                    const FreeSpanFn &freeSpan = {});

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

// A text drawn smaller than its floor allows (a set-smaller text remembers its design size).
struct SmallText {
    int Page = 0;
    QString Str;
    double Points = 0, DesignPoints = 0;
    QString Describe() const;
};
std::vector<SmallText> BelowFloor(const Document &doc);

} // namespace tb::reporting
