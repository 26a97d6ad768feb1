#pragma once
// Texts that fit their boxes, by one routine for every layout: the engine runs every text box
// and label through it, so no layout can opt out. A text wider than its box (a large total in a
// column designed for smaller ones, a long ID or name) shows whole, with its alignment and its
// baseline kept; nothing of it is cut and it never runs into the text of a neighbouring box.
//
// The rule, for each line of a text:
// - a line that fits its box (less the gap below) stays as it is, on one line at its size; words
//   that wrap within a word-wrapping box stay too;
// - otherwise it is set smaller in steps of 5 %, down to a floor that stays readable: 80 % of the
//   layout's size for figures (texts of digits and number signs only), 70 % for everything else
//   (IDs, names, addresses); never below 6 points;
// - a line that would not fit at the floor first widens into the free room beside its box, away
//   from its alignment, up to the next box of its line that shows something;
// - a figure (a number in any form it prints in, an amount, a quantity, a date or time) that still does not fit at its
//   floor is set smaller still, on its one line, down to half the layout's size (never below 4
//   points); a layout whose figures get there is one whose column wants widening. Only a figure
//   that not even that holds is drawn whole past its edge;
// - any other text that still does not fit at the floor wraps onto further lines where its box
//   can grow (any box of a section that grows: the section grows with it, and what stands below
//   the box moves down with it), at the largest size from the design's down to the floor at which
//   it breaks only where a line may break (after a space or a hyphen); a word is broken inside
//   only when it alone cannot fit the box's width at the floor. Each line is an item of its own
//   and remembers the text it was parted from (FiguresOnTwoLines);
// - a box that cannot grow (in a page footer, a fixed label) draws it whole on one line past its
//   edge, never cut.
// Never: put a figure on two lines, wherever its box stands and however little room it has.
// A text of several lines (an address block) is fitted as a block: where a line must change, each
// line becomes an item of its own, all in the size the widest line needs, one under the other at
// the design's line spacing, so the lines never touch.
// Measuring costs: a text that fits is summed from its characters' remembered advances; one that
// does not is planned once per distinct text, font, box and flags while a FitRun lives (a report
// run), and the plan reused for every later row that shows it.
// Tests ask which texts of a run's pages still do not fit (UnfitTexts), which are drawn below
// their floor (BelowFloor) and which run into one another (OverlappingTexts).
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
// Three points: figures in columns that stand edge to edge still read as separate figures.
constexpr double kTextGap = 60;

// The floors, in percent of the layout's size.
constexpr int kFigureFloorPercent = 80;
constexpr int kTextFloorPercent = 70;
// Whether a text is a figure (digits with signs, separators, a currency or percent sign, an
// exponent as the general number form prints one, a date or time, perhaps with AM or PM, or with
// the " *" mark of a made-up figure): figures keep the higher floor and are never wrapped.
bool IsFigure(const QString &text);
// The last resort of a figure that does not fit at its floor: half the layout's size, 4 points
// at the least.
constexpr int kFigureLeastPercent = 50;
constexpr double kFigureLeastAbsolute = 4;
double FigureLeastPoints(const TextStyle &style);
// The smallest size a text of `style` is drawn at.
double FloorPoints(const QString &text, const TextStyle &style);

// The free span beside a box, [left, right] in the same coordinates: up to the nearest box that
// shares its line, or to the edges of the page's print width.
using FreeSpanFn = std::function<std::pair<double, double>()>;

// While one lives on a thread, the plans of texts that do not fit as they stand are kept and
// reused; scopes nest (a sub-report's run inside its master's shares the master's plans).
class FitRun {
public:
    FitRun();
    ~FitRun();
    FitRun(const FitRun &) = delete;
    FitRun &operator=(const FitRun &) = delete;

private:
    bool owner_ = false;
};

// Whether a text of one line fits a box `width` wide in `font` as it stands (less the gap): it is
// drawn as it is and nothing of it needs planning. Summed from remembered advances.
bool FitsItsBox(const QFont &font, const QString &text, double width);

// Fits the text item items[index], made from `style`, to its box by the rule above; a text of
// several lines may add items after it. `canGrow`: the box may grow downwards (its height then is
// the one FittedHeight gave). Cheap for texts that fit: their width is summed from remembered
// advances.
void FitTextToBox(std::vector<PageItem> &items, size_t index, const TextStyle &style, const FreeSpanFn &freeSpan = {},
                  bool canGrow = false);

// The height a growing box at `left` (in the coordinates of `freeSpan`), `width` wide, needs for
// `text` under the rule: one line where it fits, is set smaller or widens, its lines where it
// wraps. `height`: the box's own height, which decides whether the words of a word-wrapping box
// wrap within it; 0: as high as they need (a box whose design lets it grow).
double FittedHeight(const QString &text, const TextStyle &style, double left, double width, double height, int flags,
                    const FreeSpanFn &freeSpan = {});

// FittedHeight's answer for a text that FitsItsBox in `font` (the kept font of its style): the
// height of its one line, with nothing measured again.
double FittingLineHeight(const QFont &font);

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

// Two texts of a page whose drawn extents (the lines they take, as wide as their glyphs) cross.
struct TextOverlap {
    int Page = 0;          // from 1
    QString First, Second;
    QRectF FirstDrawn, SecondDrawn;   // twips
    QString Describe() const;
};
std::vector<TextOverlap> OverlappingTexts(const Document &doc);
// A figure whose text lies on two lines or more: parted into items of their own, or one item
// whose box wraps it.
struct SplitFigure {
    int Page = 0;          // from 1
    QString Whole;         // the figure
    QString Line;          // the part found on one line
    QString Describe() const;
};
std::vector<SplitFigure> FiguresOnTwoLines(const Document &doc);
// Where a text item is drawn: its lines' extent in twips.
QRectF DrawnTextRect(const PageItem &item);

} // namespace tb::reporting
