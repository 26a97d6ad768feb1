#include "platform/reporting/Page.h"
#include <QPainter>
#include <QPen>
#include <cmath>

namespace tb::reporting {

void PageItem::Translate(double dx, double dy)
{
    Box.translate(dx, dy);
    Segment.translate(dx, dy);
    for (QRectF &r : BarRects) r.translate(dx, dy);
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
    return QStringLiteral("DejaVu Sans");
}

QFont TwipsFont(const QString &family, double points, bool bold, bool italic, bool underline)
{
    QFont font(MappedFontFamily(family));
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(points * 20.0))));
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    // Metrics must not depend on the device: the same layout goes to screen, PDF and JPEG.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::ForceOutline);
    return font;
}

namespace {

void Draw(QPainter &p, const PageItem &it)
{
    switch (it.Kind) {
    case PageItem::Text: {
        if (it.Fill.isValid()) p.fillRect(it.Box, it.Fill);
        p.setFont(it.Font);
        p.setPen(it.Color);
        // Text that may overflow its box (several lines) is cut at the box, as the controls cut it;
        // a clip per single line would only slow the PDF down.
        if (it.Str.contains(QLatin1Char('\n')) || (it.Flags & Qt::TextWordWrap && it.Box.height() > it.Font.pixelSize() * 2)) {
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
        QPen pen(it.Color, it.PenWidth);
        pen.setCapStyle(Qt::FlatCap);
        p.setPen(pen);
        p.drawLine(it.Segment);
        break;
    }
    case PageItem::Rect:
    case PageItem::Ellipse: {
        p.setPen(it.PenWidth > 0 ? QPen(it.Color, it.PenWidth) : QPen(Qt::NoPen));
        p.setBrush(it.Fill.isValid() ? QBrush(it.Fill) : QBrush(Qt::NoBrush));
        if (it.Kind == PageItem::Rect) p.drawRect(it.Box);
        else p.drawEllipse(it.Box);
        p.setBrush(Qt::NoBrush);
        break;
    }
    case PageItem::Image:
        if (!it.Picture.isNull()) {
            // Keep the aspect ratio inside the box, as a zoomed picture control does.
            QSizeF s = QSizeF(it.Picture.size()).scaled(it.Box.size(), Qt::KeepAspectRatio);
            QRectF target(it.Box.topLeft(), s);
            target.moveCenter(it.Box.center());
            p.drawImage(target, it.Picture);
        }
        break;
    case PageItem::Bars:
        for (const QRectF &r : it.BarRects) p.fillRect(r, it.Color);
        break;
    }
}

} // namespace

void Document::Render(QPainter &painter, int index, double dotsPerInch) const
{
    const Page &page = Pages.at(static_cast<size_t>(index));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.scale(dotsPerInch / 1440.0, dotsPerInch / 1440.0);
    for (const PageItem &it : page.Items) Draw(painter, it);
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
