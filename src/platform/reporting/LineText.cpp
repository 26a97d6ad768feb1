#include "platform/reporting/LineText.h"
#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <array>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace tb::reporting {

namespace {

constexpr float kUnknown = std::numeric_limits<float>::quiet_NaN();
constexpr float kRefused = std::numeric_limits<float>::infinity();
// Pairs of printable ASCII characters are kept in a table, the rest of Latin-1 in a hash.
constexpr int kFirst = 0x20, kAscii = 0x7F - 0x20;
// Widths this close to the box edge are left to drawText, whose own test decides the clip.
constexpr double kEdge = 1.0;

// One text laid out by Qt as drawText lays out a line that does not wrap.
struct Laid {
    QList<QGlyphRun> Runs;
    double Advance = 0, Natural = 0, Height = 0;
};

Laid LayOut(const QString &text, const QFont &font, const QPaintDevice *device)
{
    QTextLayout layout(text, font, device);
    QTextOption option;
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(0x01000000);
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    Laid laid;
    laid.Runs = layout.glyphRuns();
    laid.Advance = line.horizontalAdvance();
    laid.Natural = line.naturalTextWidth();
    laid.Height = line.height();
    return laid;
}

} // namespace

// What Qt's layout gave one font: a character's glyph and advance, and how a pair of adjacent
// characters moves the second (kerning). Characters above U+00FF are never learnt.
class FontGlyphs {
public:
    FontGlyphs(const QFont &font, const QPaintDevice *device, int dpiX, int dpiY)
        : font_(font), device_(device), dpiX_(dpiX), dpiY_(dpiY), ascii_(size_t(kAscii) * kAscii, kUnknown)
    {
        for (Glyph &g : chars_) g.State = 0;
    }

    bool Matches(const QFont &font, int dpiX, int dpiY) const
    {
        return dpiX == dpiX_ && dpiY == dpiY_ && font == font_;
    }

    struct Glyph {
        quint32 Index = 0;
        double Advance = 0;
        double Overhang = 0;   // natural width less advance of the character alone
        int State = 0;         // 0 not yet asked, 1 usable, -1 not usable
    };

    const Glyph *Char(ushort c)
    {
        Glyph &g = chars_[c];
        if (g.State == 0) Learn(c, g);
        return g.State > 0 ? &g : nullptr;
    }

    // The adjustment of the second character's position after the first, or infinity when the
    // pair shapes into anything but the two glyphs side by side.
    double Pair(ushort a, ushort b)
    {
        if (a - kFirst < kAscii && b - kFirst < kAscii) {
            float &k = ascii_[size_t(a - kFirst) * kAscii + size_t(b - kFirst)];
            if (std::isnan(k)) k = LearnPair(a, b);
            return k;
        }
        const quint32 key = quint32(a) << 16 | b;
        auto found = latin_.constFind(key);
        if (found == latin_.constEnd()) found = latin_.insert(key, LearnPair(a, b));
        return *found;
    }

    const QRawFont &Raw() const { return raw_; }
    // The gap drawText leaves between the lines of a text.
    double Leading()
    {
        if (std::isnan(leading_)) leading_ = QFontMetricsF(font_, device_).leading();
        return leading_;
    }
    double Ascent() const { return ascent_; }
    double LineHeight() const { return height_; }

    void SetDevice(const QPaintDevice *device) { device_ = device; }

private:
    bool OneRun(const Laid &laid, int glyphs) const
    {
        if (laid.Runs.size() != 1) return false;
        const QGlyphRun &run = laid.Runs.front();
        if (run.glyphIndexes().size() != glyphs || run.glyphIndexes().contains(0u)) return false;
        if (run.overline() || run.underline() || run.strikeOut() || run.isRightToLeft()) return false;
        return true;
    }

    void Learn(ushort c, Glyph &g)
    {
        g.State = -1;
        const Laid laid = LayOut(QString(QChar(c)), font_, device_);
        if (!OneRun(laid, 1)) return;
        const QGlyphRun &run = laid.Runs.front();
        const QPointF at = run.positions().front();
        if (at.x() != 0) return;
        if (!raw_.isValid()) {
            raw_ = run.rawFont();
            ascent_ = at.y();
            height_ = laid.Height;
        } else if (!(run.rawFont() == raw_) || at.y() != ascent_ || laid.Height != height_) {
            return;   // a fallback font or other line metrics: drawText handles the mix
        }
        g.Index = run.glyphIndexes().front();
        g.Advance = laid.Advance;
        g.Overhang = laid.Natural - laid.Advance;
        g.State = 1;
    }

    // Adjustments are whole 1/64 units: a float holds them exactly.
    float LearnPair(ushort a, ushort b)
    {
        const Glyph *ga = Char(a);
        const Glyph *gb = Char(b);
        if (!ga || !gb) return kRefused;
        const QChar pair[2] = {QChar(a), QChar(b)};
        const QString text(pair, 2);
        const Laid laid = LayOut(text, font_, device_);
        if (!OneRun(laid, 2)) return kRefused;
        const QGlyphRun &run = laid.Runs.front();
        if (!(run.rawFont() == raw_)) return kRefused;
        const QList<quint32> idx = run.glyphIndexes();
        const QList<QPointF> pos = run.positions();
        if (idx[0] != ga->Index || idx[1] != gb->Index) return kRefused;
        if (pos[0].x() != 0 || pos[0].y() != ascent_ || pos[1].y() != ascent_) return kRefused;
        // Only the gap may change: the second glyph keeps its own advance.
        if (laid.Advance != pos[1].x() + gb->Advance) return kRefused;
        return float(pos[1].x() - ga->Advance);
    }

    QFont font_;
    const QPaintDevice *device_;
    int dpiX_, dpiY_;
    QRawFont raw_;
    double ascent_ = 0, height_ = 0;
    double leading_ = std::numeric_limits<double>::quiet_NaN();
    std::array<Glyph, 256> chars_{};
    std::vector<float> ascii_;
    QHash<quint32, float> latin_;
};

namespace {

FontGlyphs &GlyphsOf(const QFont &font, const QPaintDevice *device)
{
    // A report uses a handful of fonts; the last one asked for is nearly always the next.
    thread_local std::vector<std::unique_ptr<FontGlyphs>> fonts;
    thread_local FontGlyphs *last = nullptr;
    const int dpiX = device->logicalDpiX(), dpiY = device->logicalDpiY();
    if (last && last->Matches(font, dpiX, dpiY)) {
        last->SetDevice(device);
        return *last;
    }
    for (const auto &f : fonts)
        if (f->Matches(font, dpiX, dpiY)) {
            last = f.get();
            last->SetDevice(device);
            return *last;
        }
    if (fonts.size() >= 64) fonts.erase(fonts.begin());
    fonts.push_back(std::make_unique<FontGlyphs>(font, device, dpiX, dpiY));
    last = fonts.back().get();
    return *last;
}

bool Placeable(ushort c)
{
    // Controls and the soft hyphen take part in layout (tabs, breaks, hyphenation).
    return (c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c <= 0xFF && c != 0xAD);
}

std::atomic<bool> &Enabled()
{
    static std::atomic<bool> on{true};
    return on;
}

} // namespace

void SetLineTextEnabled(bool on) { Enabled() = on; }

bool LineTextEnabled() { return Enabled(); }

LineTexts::LineTexts() = default;
LineTexts::~LineTexts() = default;

bool LineTexts::Add(QPainter &painter, const QFont &font, const QRectF &box, int flags, const QString &text)
{
    const int n = int(text.size());
    if (n == 0 || n > 512) return false;
    const bool wrap = flags & Qt::TextWordWrap;
    const int horizontal = flags & Qt::AlignHorizontal_Mask;
    if (flags & ~(Qt::AlignHorizontal_Mask | Qt::AlignTop | Qt::TextWordWrap)) return false;
    if (horizontal != Qt::AlignLeft && horizontal != Qt::AlignRight && horizontal != Qt::AlignHCenter &&
        horizontal != 0)
        return false;
    if (font.underline() || font.strikeOut() || font.overline()) return false;
    const QChar *chars = text.constData();
    // A wrapping line drops its outer spaces from its width: only texts without them are placed.
    if (wrap && (chars[0] == QLatin1Char(' ') || chars[n - 1] == QLatin1Char(' '))) return false;
    const QPaintDevice *device = painter.device();
    if (!device) return false;

    FontGlyphs &glyphs = GlyphsOf(font, device);
    // The glyphs go after those waiting, and are taken back if the text cannot be placed.
    const size_t first = indexes_.size();
    double advance = 0, overLow = 0, overHigh = 0;
    if (!Place(glyphs, chars, n, 0, advance, overLow, overHigh)) return Refuse(first);
    const double lineHeight = glyphs.LineHeight();
    // drawText clips at the box only when the line does not fit in it. Its natural width is the
    // advance and the last glyph's overhang, known here within the range of the text's glyphs.
    bool clip = false;
    if (lineHeight > box.height() + kEdge) clip = true;
    else if (lineHeight > box.height()) return Refuse(first);
    if (advance + overHigh + kEdge <= box.width()) {
    } else if (!wrap && advance + overLow - kEdge > box.width()) {
        clip = true;
    } else {
        return Refuse(first);
    }

    double xoff = 0;
    if (horizontal == Qt::AlignRight) xoff = box.width() - advance;
    else if (horizontal == Qt::AlignHCenter) xoff = (box.width() - advance) / 2;
    // Qt places the line at whole 1/64 units (cut toward zero), then its glyphs from there.
    const QPointF origin(std::trunc((box.x() + xoff) * 64) / 64, std::trunc(box.y() * 64) / 64);

    for (size_t i = first; i < positions_.size(); ++i) positions_[i] += origin;

    // Texts of one font follow each other in one run; another font, or a clip, starts anew.
    if (first > 0 && (clip || !(glyphs.Raw() == raw_))) {
        DrawRun(painter, 0, first);
        indexes_.erase(indexes_.begin(), indexes_.begin() + std::ptrdiff_t(first));
        positions_.erase(positions_.begin(), positions_.begin() + std::ptrdiff_t(first));
    }
    raw_ = glyphs.Raw();
    if (clip) {
        painter.save();
        painter.setClipRect(box, Qt::IntersectClip);
        Flush(painter);
        painter.restore();
    }
    return true;
}

bool LineTexts::Place(FontGlyphs &glyphs, const QChar *chars, int n, double y, double &advance, double &overLow,
                      double &overHigh)
{
    double x = 0;
    ushort previous = 0;
    for (int i = 0; i < n; ++i) {
        const ushort c = chars[i].unicode();
        if (!Placeable(c)) return false;
        const FontGlyphs::Glyph *g = glyphs.Char(c);
        if (!g) return false;
        if (i > 0) {
            const double k = glyphs.Pair(previous, c);
            if (std::isinf(k)) return false;
            x += k;
        }
        indexes_.push_back(g->Index);
        positions_.emplace_back(x, y + glyphs.Ascent());
        x += g->Advance;
        overLow = std::min(overLow, g->Overhang);
        overHigh = std::max(overHigh, g->Overhang);
        previous = c;
    }
    advance = x;
    return true;
}

bool LineTexts::Refuse(size_t first)
{
    indexes_.resize(first);
    positions_.resize(first);
    return false;
}

bool LineTexts::AddLines(QPainter &painter, const QFont &font, const QRectF &box, int flags, const QString &text)
{
    if ((flags & ~(Qt::AlignLeft | Qt::AlignTop)) != 0) return false;
    if (font.underline() || font.strikeOut() || font.overline() || text.size() > 2048) return false;
    const QPaintDevice *device = painter.device();
    if (!device) return false;
    FontGlyphs &glyphs = GlyphsOf(font, device);
    const double leading = glyphs.Leading();
    const size_t first = indexes_.size();
    // Lines as drawText stacks them: each starts at a whole unit below the one above and its gap;
    // none is laid out once the text reaches the bottom of the box.
    const QChar *chars = text.constData();
    const int n = int(text.size());
    double height = -leading;
    std::vector<size_t> ends;
    for (int start = 0; start <= n;) {
        int end = start;
        while (end < n && chars[end] != QLatin1Char('\n')) ++end;
        height = std::ceil(height + leading);
        double advance = 0, overLow = 0, overHigh = 0;
        if (!Place(glyphs, chars + start, end - start, height, advance, overLow, overHigh)) return Refuse(first);
        ends.push_back(indexes_.size());
        height += glyphs.LineHeight();
        if (height >= box.height()) break;
        start = end + 1;
    }
    const QPointF origin(std::trunc(box.x() * 64) / 64, std::trunc(box.y() * 64) / 64);
    for (size_t i = first; i < positions_.size(); ++i) positions_[i] += origin;
    if (first > 0) DrawRun(painter, 0, first);
    raw_ = glyphs.Raw();
    // Lines may run past the box, which cuts them as the controls do. Each line is a run of its
    // own, as drawText writes it: the PDF then places every line from the page, not from the
    // line above.
    painter.save();
    painter.setClipRect(box, Qt::IntersectClip);
    size_t from = first;
    for (const size_t end : ends) {
        if (end > from) DrawRun(painter, from, end - from);
        from = end;
    }
    painter.restore();
    indexes_.clear();
    positions_.clear();
    return true;
}

void LineTexts::DrawRun(QPainter &painter, size_t from, size_t count)
{
    QGlyphRun run;
    run.setRawFont(raw_);
    run.setRawData(indexes_.data() + from, positions_.data() + from, int(count));
    painter.drawGlyphRun(QPointF(0, 0), run);
}

void LineTexts::Flush(QPainter &painter)
{
    if (indexes_.empty()) return;
    DrawRun(painter, 0, indexes_.size());
    indexes_.clear();
    positions_.clear();
}

} // namespace tb::reporting
