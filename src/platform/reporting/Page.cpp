#include "platform/reporting/Page.h"
#include "platform/reporting/Barcode.h"
#include "platform/forms/DesignFonts.h"
#include "platform/reporting/LineText.h"
#include <QPaintEngine>
#include <QPainter>
#include <QPen>
#include <cmath>
#include <deque>
#include <mutex>

namespace tb::reporting {

PageItem::PageItem(const PageItem &o)
    : Kind(o.Kind), PageCount(o.PageCount), Flags(o.Flags), Fill(o.Fill), Color(o.Color), PenWidth(o.PenWidth),
      Box(o.Box), Str(o.Str), Font(o.Font), More(o.More ? std::make_unique<Rare>(*o.More) : nullptr)
{
}

PageItem &PageItem::operator=(const PageItem &o)
{
    if (this != &o) *this = PageItem(o);
    return *this;
}

PageItem::Rare &PageItem::Extra()
{
    if (!More) More = std::make_unique<Rare>();
    return *More;
}

const QImage &PageItem::Picture() const
{
    static const QImage none;
    return More ? More->Picture : none;
}

const std::vector<QRectF> &PageItem::BarRects() const
{
    static const std::vector<QRectF> none;
    return More ? More->BarRects : none;
}

void PageItem::Translate(double dx, double dy)
{
    Box.translate(dx, dy);
    if (More) {
        for (QRectF &r : More->BarRects) r.translate(dx, dy);
        More->BarLeft += dx;
    }
}

QString Page::Text() const
{
    QStringList lines;
    for (const PageItem &it : Items)
        if (it.Kind == PageItem::Text && !it.Str.isEmpty()) lines << it.Str;
    return lines.join(QLatin1Char('\n'));
}

QString MappedFontFamily(const QString &designFamily)
{
    const QString f = designFamily.trimmed().toLower();
    if (f.startsWith(QLatin1String("courier")) || f.contains(QLatin1String("mono")))
        return QStringLiteral("DejaVu Sans Mono");
    if (f.startsWith(QLatin1String("times")) || (f.contains(QLatin1String("serif")) && !f.contains(QLatin1String("sans"))))
        return QStringLiteral("DejaVu Serif");
    // The layouts are designed in Tahoma: its metric twin keeps their texts inside their boxes.
    if (f == forms::DesignFontFamily().toLower() && forms::InstallDesignFonts())
        return forms::DesignFontFamily();
    return QStringLiteral("DejaVu Sans");
}

namespace {

QFont MakeTwipsFont(const QString &family, int pixelSize, bool bold, bool italic, bool underline)
{
    QFont font(MappedFontFamily(family));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    // Metrics must not depend on the device: the same layout goes to screen, PDF and JPEG.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::ForceOutline);
    return font;
}

// The fonts page items point to, kept for the life of the program (never moved, never freed, not
// even at exit, when Qt's font caches are already gone): a program uses a few dozen at most.
std::mutex g_keptMutex;
std::deque<QFont> &KeptFonts()
{
    static auto *const kept = new std::deque<QFont>;
    return *kept;
}

const QFont *Keep(const QFont &font)
{
    const std::lock_guard<std::mutex> lock(g_keptMutex);
    for (const QFont &f : KeptFonts())
        if (f == font) return &f;
    return &KeptFonts().emplace_back(font);
}

struct CachedFont {
    QString Family;
    int PixelSize;
    bool Bold, Italic, Underline;
    const QFont *Font;
};

const QFont *CachedTwipsFont(const QString &family, double points, bool bold, bool italic, bool underline)
{
    // A report uses a handful of fonts for thousands of items: building a QFont per item was a
    // large part of a run. Copies of one cached font share their data, so the painter sees the
    // same font and skips switching.
    // The last font asked for, first: the boxes of a band mostly share theirs. Its family is held,
    // so the same text address is the same text.
    struct Last {
        QString Family;
        double Points = -1;
        bool Bold = false, Italic = false, Underline = false;
        const QFont *Font = nullptr;
    };
    thread_local Last last;
    if (last.Font && last.Points == points && last.Bold == bold && last.Italic == italic &&
        last.Underline == underline && last.Family.constData() == family.constData() &&
        last.Family.size() == family.size())
        return last.Font;
    const auto remember = [&](const QFont *font) {
        last = {family, points, bold, italic, underline, font};
        return font;
    };
    const int pixelSize = std::max(1, static_cast<int>(std::lround(points * 20.0)));
    thread_local std::vector<CachedFont> cache;
    // The family names come from the controls, mostly copies of one string: the same text
    // compares without reading it.
    const auto sameFamily = [&](const QString &f) {
        return (f.constData() == family.constData() && f.size() == family.size()) || f == family;
    };
    for (const CachedFont &c : cache)
        if (c.PixelSize == pixelSize && c.Bold == bold && c.Italic == italic && c.Underline == underline &&
            sameFamily(c.Family))
            return remember(c.Font);
    if (cache.size() >= 64) cache.erase(cache.begin());
    cache.push_back({family, pixelSize, bold, italic, underline, Keep(MakeTwipsFont(family, pixelSize, bold, italic, underline))});
    return remember(cache.back().Font);
}

} // namespace

ItemFont::ItemFont()
{
    static const QFont *const none = Keep(QFont());
    font_ = none;
}

ItemFont::ItemFont(const QFont &font) : font_(Keep(font)) {}

ItemFont ItemFont::Kept(const QFont *font)
{
    ItemFont f;
    f.font_ = font;
    return f;
}

QFont TwipsFont(const QString &family, double points, bool bold, bool italic, bool underline)
{
    return *CachedTwipsFont(family, points, bold, italic, underline);
}

ItemFont TwipsItemFont(const QString &family, double points, bool bold, bool italic, bool underline)
{
    return ItemFont::Kept(CachedTwipsFont(family, points, bold, italic, underline));
}

namespace {

// What the painter already holds: most items of a page share the font and the text colour, and
// setting them again costs a new font resolution on every item.
struct PainterState {
    double BarDotsPerInch = 1440;
    LineTexts *Runs = nullptr;   // single-line texts go out as glyph runs (PDF only)
    const QFont *Font = nullptr;
    bool TextPen = false;     // the pen is a plain pen of TextColor
    ItemColor TextColor;
};

// A barcode at a whole number of the output's dots, its edges on dots, without smoothing: a bar
// or a space that fell between dots would print a dot wider or narrower than its neighbours.
void DrawBars(QPainter &p, const PageItem &it, double dotsPerInch)
{
    const PageItem::Rare *r = it.More.get();
    if (!r) return;
    const QColor colour = it.Color.Get();
    if (r->BarModules <= 0 || it.Box.width() <= 0) {
        for (const QRectF &b : r->BarRects) p.fillRect(b, colour);
        return;
    }
    const double dot = 1440.0 / dotsPerInch;
    const BarPlacement at = PlaceBars(r->BarModules, r->BarLeft, r->BarWidth, r->BarWantedModule,
                                      static_cast<Alignment>(r->BarAlign), dotsPerInch);
    const double drawn = it.Box.width() / r->BarModules;
    const double top = std::round(it.Box.top() / dot) * dot;
    const double height = std::max(dot, std::round(it.Box.height() / dot) * dot);
    const bool smooth = p.testRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::Antialiasing, false);
    for (const QRectF &b : r->BarRects) {
        const long from = std::lround((b.left() - it.Box.left()) / drawn), count = std::lround(b.width() / drawn);
        p.fillRect(QRectF(at.Left + from * at.Module, top, count * at.Module, height), colour);
    }
    p.setRenderHint(QPainter::Antialiasing, smooth);
}

void Draw(QPainter &p, const PageItem &it, PainterState &st)
{
    // Waiting glyph runs go out before anything else is drawn or the pen changes.
    const bool plainText = it.Kind == PageItem::Text && !it.Fill.isValid() && st.TextPen && st.TextColor == it.Color;
    if (st.Runs && !plainText) st.Runs->Flush(p);
    switch (it.Kind) {
    case PageItem::Text: {
        if (it.Fill.isValid()) p.fillRect(it.Box, it.Fill.Get());
        if (!st.TextPen || !(st.TextColor == it.Color)) {
            p.setPen(it.Color.Get());
            st.TextPen = true;
            st.TextColor = it.Color;
        }
        // Text that may overflow its box (several lines) is cut at the box, as the controls cut it;
        // a clip per single line would only slow the PDF down.
        const bool lines = it.Str.contains(QLatin1Char('\n')) ||
                           (it.Flags & Qt::TextWordWrap && it.Box.height() > it.Font->pixelSize() * 2);
        if (st.Runs && (lines ? st.Runs->AddLines(p, it.Font, it.Box, it.Flags, it.Str)
                              : st.Runs->Add(p, it.Font, it.Box, it.Flags, it.Str)))
            break;
        if (st.Runs) st.Runs->Flush(p);
        // The painter's font is only needed by drawText; a glyph run carries its own.
        if (!st.Font || !(*st.Font == it.Font.Get())) {
            p.setFont(it.Font);
            st.Font = &it.Font.Get();
        }
        if (lines) {
            p.save();
            p.setClipRect(it.Box, Qt::IntersectClip);
            p.drawText(it.Box, it.Flags, it.Str);
            p.restore();
        } else {
            p.drawText(it.Box, it.Flags, it.Str);
        }
        break;
    }
    case PageItem::Line: {
        QPen pen(it.Color.Get(), it.PenWidth);
        pen.setCapStyle(Qt::FlatCap);
        p.setPen(pen);
        st.TextPen = false;
        p.drawLine(it.Segment());
        break;
    }
    case PageItem::Rect:
    case PageItem::Ellipse: {
        if (it.PenWidth <= 0 && !it.Fill.isValid()) break;   // neither outline nor fill: nothing shows
        st.TextPen = false;
        p.setPen(it.PenWidth > 0 ? QPen(it.Color.Get(), it.PenWidth) : QPen(Qt::NoPen));
        p.setBrush(it.Fill.isValid() ? QBrush(it.Fill.Get()) : QBrush(Qt::NoBrush));
        if (it.Kind == PageItem::Rect) p.drawRect(it.Box);
        else p.drawEllipse(it.Box);
        p.setBrush(Qt::NoBrush);
        break;
    }
    case PageItem::Image:
        if (!it.Picture().isNull()) {
            // Keep the aspect ratio inside the box, as a zoomed picture control does.
            QSizeF s = QSizeF(it.Picture().size()).scaled(it.Box.size(), Qt::KeepAspectRatio);
            QRectF target(it.Box.topLeft(), s);
            target.moveCenter(it.Box.center());
            p.drawImage(target, it.Picture());
        }
        break;
    case PageItem::Bars:
        DrawBars(p, it, st.BarDotsPerInch);
        break;
    }
}

} // namespace

void Document::Render(QPainter &painter, int index, double dotsPerInch, double barDotsPerInch) const
{
    const Page &page = Pages.at(static_cast<size_t>(index));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.scale(dotsPerInch / 1440.0, dotsPerInch / 1440.0);
    PainterState state;
    state.BarDotsPerInch = barDotsPerInch > 0 ? barDotsPerInch : dotsPerInch;
    // Only the PDF writer draws glyph runs exactly as it draws laid-out text; a picture records
    // texts by their characters and a raster image is left to drawText.
    LineTexts runs;
    if (LineTextEnabled() && painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Pdf)
        state.Runs = &runs;
    for (const PageItem &it : page.Items) Draw(painter, it, state);
    runs.Flush(painter);
    painter.restore();
}

QPicture Document::Picture(int index) const
{
    QPicture pic;
    QPainter p(&pic);
    Render(p, index, 1440.0);
    p.end();
    return pic;
}

QImage Document::Image(int index, double dotsPerInch) const
{
    const Page &page = Pages.at(static_cast<size_t>(index));
    const int w = static_cast<int>(std::lround(page.Width * dotsPerInch / 1440.0));
    const int h = static_cast<int>(std::lround(page.Height * dotsPerInch / 1440.0));
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    const int dpm = static_cast<int>(std::lround(dotsPerInch / 0.0254));
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    QPainter p(&img);
    Render(p, index, dotsPerInch);
    p.end();
    return img;
}

} // namespace tb::reporting
