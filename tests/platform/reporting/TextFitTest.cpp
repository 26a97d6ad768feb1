// Whether a text fits its box as it stands, asked again and again within one run: the answers kept
// for the run's repeated texts are those of the text, the font and the box asked about. A figure
// is never parted over two lines; a code refuses what it would not carry as written.
#include "platform/reporting/Barcode.h"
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

// A figure in a box too narrow for it, however narrow and whether its box may grow or not, stays
// whole on one line (set smaller, and past its edge only where even the last resort is too
// large); a name in the same box wraps, each line remembering the text it came from.
TEST(TextFit, AFigureIsNeverPartedOverTwoLines)
{
    const QString family = "Tahoma";
    const TextStyle style{family, 10, false, false, false};
    const QFont &font = TwipsItemFont(family, 10, false, false, false).Get();
    const struct {
        const char *text;
        bool figure;
    } texts[] = {{"-250,000.00", true}, {"1,998,999.00", true}, {"$ -599,999,940.00", true}, {"1/5/2024 2:05:09 PM", true},
                 {"0.00 *", true}, {"-9.876943E+08", true}, {"1.5E-05", true}, {"(12.5%)", true},
                 {"\u20AC -1,234.56", true}, {"Konstantinopolsky-Wagner Body Works", false},
                 {"12 EA PER CASE 2-PACK", false}, {"E+08 E-05 1E", false}};
    const FitRun run;
    for (const auto &t : texts) {
        const double exact = QFontMetricsF(font).horizontalAdvance(t.text);
        for (const double share : {0.9, 0.7, 0.5, 0.2})
            for (const bool grows : {true, false})
                for (const int align : {int(Qt::AlignRight), int(Qt::AlignLeft)}) {
                    SCOPED_TRACE(QString("%1 in %2 of its width, %3").arg(t.text).arg(share).arg(grows ? "growing" : "fixed").toStdString());
                    std::vector<PageItem> items;
                    items.emplace_back(QRectF(1000, 0, exact * share, 270), QString(t.text), TwipsItemFont(family, 10, false, false, false),
                                       align | int(Qt::AlignTop) | int(Qt::TextWordWrap), QColor(Qt::black), QColor());
                    FitTextToBox(items, 0, style, {}, grows);
                    Document doc;
                    doc.Pages.emplace_back();
                    doc.Pages[0].Items = items;
                    EXPECT_EQ(IsFigure(t.text), t.figure);
                    if (t.figure) {
                        EXPECT_TRUE(FiguresOnTwoLines(doc).empty());
                        ASSERT_EQ(items.size(), 1u);
                        EXPECT_EQ(items[0].Str, QString(t.text));
                        EXPECT_LT(DrawnTextRect(items[0]).height(), 1.5 * QFontMetricsF(items[0].Font.Get()).height());
                    } else if (grows && share < 0.5) {
                        EXPECT_GT(items.size(), 1u);
                        EXPECT_EQ(items.back().More->WrappedFrom, QString(t.text));
                    }
                }
    }
}

// A code carries what it is given as written or refuses it: an accented letter would come back
// from a scanner as another character, so it is refused, as are letters outside plain ASCII.
TEST(BarcodeValues, WhatACodeWouldChangeIsRefused)
{
    const struct {
        const char *value;
        BarcodeStyle style;
        bool carried;
    } cases[] = {
        {"CAFE1", BarcodeStyle::Code128, true},      {"SB1002-AX/12 q$%", BarcodeStyle::Code128, true},
        {"CAFÉ1", BarcodeStyle::Code128, false},     {"ЖЕЛТАЯ", BarcodeStyle::Code128, false},
        {"TAB\tX", BarcodeStyle::Code128, false},    {"CODE-39 $/+%.", BarcodeStyle::Code39, true},
        {"lower", BarcodeStyle::Code39, false},      {"NAÏVE", BarcodeStyle::Code39, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        const QString value = QString::fromUtf8(c.value);
        EXPECT_EQ(CarriedAsWritten(c.style, value), c.carried);
        const BarcodeModules m = EncodeBarcode(c.style, value);
        EXPECT_EQ(m.Error.isEmpty(), c.carried) << m.Error.toStdString();
        EXPECT_EQ(m.Count() > 0, c.carried);
        EXPECT_EQ(BarcodeDrawn(c.style, value, 0), c.carried);
    }
}

} // namespace
