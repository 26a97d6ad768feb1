#pragma once
// Texts that fit their boxes. A one-line text wider than its box (a large total in a column
// designed for smaller ones) is drawn in a smaller size of its font, so it shows whole, with its
// alignment and its baseline kept; nothing of it is cut. Tests ask which texts of a run's pages
// still do not fit (UnfitTexts).
#include "platform/reporting/Page.h"
#include <QRectF>
#include <QString>
#include <vector>

namespace tb::reporting {

// The style a text item's font was made from (TwipsItemFont's arguments).
struct TextStyle {
    const QString &Family;
    double Points;
    bool Bold, Italic, Underline;
};

// Fits a text item made from `style` to its box: a text that fits (on one line, or wrapped within
// the box) is left as it is; one that does not gets the largest smaller size, in steps of 5 % down
// to 40 %, at which it fits on one line, drawn without wrapping, its box moved down by the
// difference of the ascents. A text of several lines is left as it is. Cheap for texts that fit:
// their width is summed from remembered advances.
void FitTextToBox(PageItem &item, const TextStyle &style);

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
