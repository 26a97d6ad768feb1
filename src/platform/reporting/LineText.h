#pragma once
// Texts of the pages drawn from remembered glyphs. Laying a text out through
// QPainter::drawText shapes it again for every item, which was most of the time of writing a
// large report to PDF. A font's glyphs, advances and pair adjustments are learnt from Qt's own
// layout the first time a character or a pair of characters is seen; a text made only of learnt
// parts is then drawn as one glyph run at the place drawText would put it.
#include <QPointF>
#include <QRawFont>
#include <vector>

class QChar;
class QFont;
class QPainter;
class QRectF;
class QString;

namespace tb::reporting {

class FontGlyphs;

// Texts placed as painter.drawText(box, flags, text) would place them, drawn with the painter's
// pen. Texts added one after the other in one font go out together as one glyph run at the next
// Flush (or when a text needs a clip or another font), so the pen and nothing else may be drawn
// in between: flush first.
class LineTexts {
public:
    LineTexts();
    ~LineTexts();
    LineTexts(const LineTexts &) = delete;
    LineTexts &operator=(const LineTexts &) = delete;

    // False, adding nothing, when the text is not a single line it can place exactly (a
    // character outside Latin-1 or missing from the font, a ligature or other shaping of several
    // characters, a wrap or line break, an underline, a width or height at the box edge); the
    // caller then draws it with drawText.
    bool Add(QPainter &painter, const QFont &font, const QRectF &box, int flags, const QString &text);
    // A left-aligned text of several lines ('\n' between them) that does not wrap, drawn at
    // once and cut at the box; false, drawing nothing, when a line cannot be placed exactly.
    bool AddLines(QPainter &painter, const QFont &font, const QRectF &box, int flags, const QString &text);
    // Draws what was added.
    void Flush(QPainter &painter);

private:
    bool Place(FontGlyphs &glyphs, const QChar *chars, int n, double y, double &advance, double &overLow,
               double &overHigh);
    bool Refuse(size_t first);
    void DrawRun(QPainter &painter, size_t from, size_t count);

    QRawFont raw_;
    std::vector<quint32> indexes_;
    std::vector<QPointF> positions_;
};

// On by default. Off, pages draw every text through drawText (to compare the two ways).
void SetLineTextEnabled(bool on);
bool LineTextEnabled();

} // namespace tb::reporting
