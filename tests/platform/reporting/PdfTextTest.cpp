// Texts written to PDF as remembered glyph runs look and read exactly as the texts Qt lays out.
#include "platform/reporting/LineText.h"
#include "platform/reporting/Output.h"
#include "platform/reporting/Page.h"
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tb::reporting;

namespace {

// Exports one sample document to PDF twice, with glyph runs switched off and then on, and compares
// the two files as pixels through pdftoppm and as text through pdftotext, both run as child
// processes. The two exports share the same document, so the switch is the only difference between
// them. A second test hands single texts to LineTexts on a live PDF painter and checks which ones
// it takes and which it refuses. The switch outlives a single export, so a scope object turns it
// on again before the second file is written.
QString Output(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// With -singlefile pdftoppm writes only one page and adds no page number, so the image is found at
// exactly the stem plus ".png". If no image was written the result is a null QImage, which the
// caller must check. Grayscale8 gives one byte per pixel, and the comparison loop relies on that
// when it indexes a scan line by x.
QImage Raster(const QString &pdf)
{
    const QString stem = pdf + QStringLiteral("-page");
    Output("pdftoppm", {"-r", "200", "-gray", "-png", "-singlefile", pdf, stem});
    return QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_Grayscale8);
}

// Leaving the scope sets the switch to on rather than to its former value, so these scopes must
// not be nested.
struct EnabledScope {
    explicit EnabledScope(bool on) { SetLineTextEnabled(on); }
    ~EnabledScope() { SetLineTextEnabled(true); }
};

PageItem Text(const QString &s, QRectF box, const QFont &font, int align, bool wrap = false)
{
    PageItem it;
    it.Kind = PageItem::Text;
    it.Str = s;
    it.Box = box;
    it.Font = font;
    // Top alignment is always added, so callers pass only the horizontal part in align.
    it.Flags = align | int(Qt::AlignTop) | (wrap ? int(Qt::TextWordWrap) : 0);
    return it;
}

// A page with the kinds of items the reports print.
Document SamplePage()
{
    const QFont body = TwipsFont("Tahoma", 8, false, false, false);
    const QFont bold = TwipsFont("Tahoma", 8, true, false, false);
    const QFont italic = TwipsFont("Tahoma", 10, false, true, false);
    const QFont title = TwipsFont("Tahoma", 14, true, false, false);
    const QFont serif = TwipsFont("Times New Roman", 9, false, false, false);
    const QFont mono = TwipsFont("Courier New", 9, false, true, false);
    const QFont under = TwipsFont("Tahoma", 8, false, false, true);
    Document doc;
    Page page;
    auto add = [&](PageItem it) { page.Items.push_back(std::move(it)); };
    add(Text("Inventory Valuation By Vendor [Vendor = ACME]", {720, 500, 10800, 400}, title, Qt::AlignHCenter));
    const QFont header = TwipsFont("Tahoma", 10, false, false, false);
    add(Text("Bayside Collision\n12 Harbor Road\n\nPortland  OR  97201", {720, 14000, 4680, 1080}, header, Qt::AlignLeft));
    add(Text("Cut at the box\nsecond line\nthird line below the box", {6000, 14000, 1500, 500}, body, Qt::AlignLeft));
    // The second column is printed twice per row, in a proportional and in a fixed-pitch font. The
    // last row brings an overlong text and one with blanks at both ends, where centring shows
    // whether the blanks were counted alike.
    const char *rows[][4] = {{"W-1000-ABC", "AVAWAY Tower wax, 16 oz", "12.50", "$1,204.50"},
                             {"10452 / 3", "Primer surfacer (grey)", "-3.25", "2500.5"},
                             {"P&Q_77", "Ünïcødé façade; naïve rôle", "0.0001", "-1,204.50"},
                             {"Ky 12E1", "Text far too long for its narrow column here", "7", "  trailing  "}};
    double y = 1200;
    for (const auto &r : rows) {
        add(Text(r[0], {720, y, 1800, 270}, bold, Qt::AlignLeft));
        add(Text(r[1], {2600, y, 3000, 270}, body, Qt::AlignLeft));
        add(Text(r[2], {5700, y, 1400, 270}, italic, Qt::AlignRight));
        add(Text(r[3], {7200, y, 1600, 270}, serif, Qt::AlignHCenter));
        add(Text(r[1], {8900, y, 2600, 270}, mono, Qt::AlignRight));
        y += 300;
    }
    // Four rows of 300 have moved y from 1200 to 2400. The line is set at 14 points, which is 280
    // twips, against a box height of 150. The items from here on end at y + 2200 = 4600, well
    // clear of the blocks at 14000.
    add(Text("Grand Total:", {720, y, 5000, 150}, title, Qt::AlignLeft));            // box lower than the line
    add(Text("Office files", {720, y + 400, 3000, 270}, body, Qt::AlignLeft));       // a ligature
    add(Text("Underlined caption", {4000, y + 400, 3000, 270}, under, Qt::AlignLeft));
    add(Text("Fits on one line", {7200, y + 400, 3000, 270}, body, Qt::AlignRight, true));
    add(Text("A description that wraps onto a second line within its box", {720, y + 800, 2400, 600}, body,
             Qt::AlignLeft, true));
    PageItem shaded = Text("Shaded 42", {4000, y + 800, 2000, 270}, bold, Qt::AlignHCenter);
    shaded.Fill = QColor(220, 220, 220);
    shaded.Color = QColor(0, 0, 160);
    add(shaded);
    PageItem line;
    line.Kind = PageItem::Line;
    line.SetSegment(QLineF(720, y + 1500, 11520, y + 1500));
    add(line);
    PageItem rect;
    rect.Kind = PageItem::Rect;
    rect.Box = QRectF(720, y + 1600, 3000, 600);
    rect.Fill = QColor(240, 240, 200);
    add(rect);
    PageItem bars;
    bars.Kind = PageItem::Bars;
    // Bars start every 45 twips and are 15, 30 or 45 wide in turn, so each third bar touches the
    // next: bar 2 runs from 4090 to 4135, where bar 3 begins.
    for (int i = 0; i < 30; ++i) bars.Extra().BarRects.emplace_back(4000 + i * 45.0, y + 1600, 15.0 * (1 + i % 3), 600);
    add(bars);
    doc.Pages.push_back(std::move(page));
    return doc;
}

TEST(PdfText, GlyphRunsLookAndReadAsLaidOutText)
{
    QTemporaryDir dir;
    const Document doc = SamplePage();
    const QString laid = dir.filePath("laid.pdf"), runs = dir.filePath("runs.pdf");
    {
        EnabledScope off(false);
        ExportPdf(doc, laid, "Sample");
    }
    // The scope above has closed, so this export runs with glyph runs on.
    ExportPdf(doc, runs, "Sample");

    const QImage a = Raster(laid), b = Raster(runs);
    ASSERT_FALSE(a.isNull());
    // The loop below walks both images with the bounds of the first, so unequal sizes must stop
    // the test here.
    ASSERT_EQ(a.size(), b.size());
    int ink = 0, differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar *pa = a.constScanLine(y), *pb = b.constScanLine(y);
        for (int x = 0; x < a.width(); ++x) {
            ink += pa[x] < 128;
            // Grey levels may differ by up to 48 of 255 before a pixel counts, which leaves room
            // for slight changes in edge smoothing: 100 against 148 passes, 100 against 149
            // counts.
            differing += std::abs(int(pa[x]) - int(pb[x])) > 48;
        }
    }
    // Two blank pages would also match, so a minimum of dark pixels proves that something was
    // drawn.
    EXPECT_GT(ink, 20000);
    EXPECT_LE(differing, 6);

    const QString text = Output("pdftotext", {"-layout", runs, "-"});
    EXPECT_EQ(text, Output("pdftotext", {"-layout", laid, "-"}));
    // Two empty outputs would compare equal above; finding known texts shows that pdftotext really
    // read the file.
    EXPECT_TRUE(text.contains("Ünïcødé façade")) << text.toStdString();
    EXPECT_TRUE(text.contains("$1,204.50"));
}

TEST(PdfText, OnlyTextsItCanPlaceExactlyBecomeGlyphRuns)
{
    QTemporaryDir dir;
    QPdfWriter writer(dir.filePath("cases.pdf"));
    writer.setResolution(1200);
    QPainter painter(&writer);
    // Maps twips to the writer's dots: 1440 units become 1200 dots, one inch, so the box's left
    // edge at 720 lands on dot 600.
    painter.scale(1200 / 1440.0, 1200 / 1440.0);
    const QFont body = TwipsFont("Tahoma", 8, false, false, false);
    const QFont under = TwipsFont("Tahoma", 8, false, false, true);
    const QRectF box(720, 720, 3000, 270);
    const int left = Qt::AlignLeft | Qt::AlignTop, wrap = left | Qt::TextWordWrap;
    struct Case {
        const char *text;
        QFont font;
        int flags;
        // The answer expected from Add: true when the text is taken as a glyph run, false when it
        // is refused.
        bool placed;
    } cases[] = {
        {"W-1000-ABC  $1,204.50", body, left, true},
        {"Résumé à la carte", body, Qt::AlignRight | Qt::AlignTop, true},
        {"Fits when wrapping", body, wrap, true},
        {"Text that would wrap onto a second line in a box this narrow", body, wrap, false},
        {"Office files", body, left, false},        // "fi" is one glyph
        {"Tab\tstop", body, left, false},
        {"Line\u2028break", body, left, false},
        {"Ohm \u03A9", body, left, false},
        {"\u05E9\u05DC\u05D5\u05DD", body, left, false},   // right to left
        {"Underlined", under, left, false},
        {"Bottom", body, Qt::AlignLeft | Qt::AlignBottom, false},
        {"", body, left, false},
    };
    // One collector serves all the cases, so accepted and refused texts follow each other in the
    // same object.
    LineTexts runs;
    for (const Case &c : cases)
        EXPECT_EQ(runs.Add(painter, c.font, box, c.flags, QString::fromUtf8(c.text)), c.placed) << c.text;
    // Several lines: only left-aligned ones that do not wrap.
    EXPECT_TRUE(runs.AddLines(painter, body, {720, 2000, 3000, 800}, left, "Bayside Collision\n12 Harbor Road"));
    // Right alignment is accepted for a single line in the cases above, but not for several.
    EXPECT_FALSE(runs.AddLines(painter, body, {720, 2000, 3000, 800}, Qt::AlignRight | Qt::AlignTop, "A\nB"));
    // Both lines are short enough for the box; the wrap flag alone is reason to refuse, although a
    // single line that fits is taken with it.
    EXPECT_FALSE(runs.AddLines(painter, body, {720, 2000, 3000, 800}, wrap, "A\nB"));
    // Both lines contain "fi", which rules out a run here just as it does for a single line.
    EXPECT_FALSE(runs.AddLines(painter, body, {720, 2000, 3000, 800}, left, "Office\nfiles"));
    // Flush draws through the painter, so it has to come before end().
    runs.Flush(painter);
    painter.end();
}

} // namespace
