// Whether a text fits its box as it stands, asked again and again within one run: the answers kept
// for the run's repeated texts are those of the text, the font and the box asked about.
#include "platform/reporting/Page.h"
#include "platform/reporting/TextFit.h"
#include <QFontMetricsF>
#include <gtest/gtest.h>

using namespace tb::reporting;

namespace {

// Two texts of one length, one narrow and one wide.
struct Pair {
    QString narrow = QString(8, QLatin1Char('i'));
    QString wide = QString(8, QLatin1Char('W'));
};

// The width of a box between the two texts' needs in `font`.
double Between(const QFont &font, const Pair &p)
{
    const QFontMetricsF fm(font);
    return (fm.horizontalAdvance(p.narrow) + fm.horizontalAdvance(p.wide)) / 2 + kTextGap;
}

TEST(TextFit, RepeatedTextsAreAnsweredForTheirOwnFontAndBox)
{
    const QFont &regular = TwipsItemFont("Tahoma", 10, false, false, false).Get();
    const QFont &large = TwipsItemFont("Tahoma", 20, false, false, false).Get();
    const Pair p;
    // Both shared, as a column's values are by their rows and boxes.
    const QString narrow = p.narrow, wide = p.wide;
    // Just room for each text in the regular font.
    const QFontMetricsF fm(regular);
    const double narrowBox = fm.horizontalAdvance(narrow) + kTextGap + 2, wideBox = fm.horizontalAdvance(wide) + kTextGap + 2;
    const struct {
        const char *name;
        const QString *text;
        const QFont *font;
        double width;
        bool fits;
    } cases[] = {
        {"narrow text in its box", &narrow, &regular, narrowBox, true},
        {"the same text in a box a little narrower", &narrow, &regular, narrowBox - 40, false},
        {"the same text in a font twice as large", &narrow, &large, narrowBox, false},
        {"the same text in its box again", &narrow, &regular, narrowBox, true},
        {"wide text in the narrow text's box", &wide, &regular, narrowBox, false},
        {"wide text in its box", &wide, &regular, wideBox, true},
    };
    const FitRun run;
    for (int round = 0; round < 2; ++round)
        for (const auto &c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(FitsItsBox(*c.font, *c.text, c.width), c.fits);
        }
}

// A text gone and another of the same length made in its place (the allocator hands the same
// memory out again) is answered for what it says.
TEST(TextFit, ATextMadeWhereAnotherWasIsAnsweredForItself)
{
    const QFont &font = TwipsItemFont("Tahoma", 10, false, false, false).Get();
    const Pair model;
    const double box = Between(font, model);
    const FitRun run;
    for (int i = 0; i < 6; ++i) {
        const bool narrow = i % 2 == 0;
        SCOPED_TRACE(narrow ? "narrow" : "wide");
        const QString &from = narrow ? model.narrow : model.wide;
        QString text(from.constData(), from.size());
        const QString shown = text;   // shared, as a bound box's text is
        EXPECT_EQ(FitsItsBox(font, shown, box), narrow);
    }
}

} // namespace
