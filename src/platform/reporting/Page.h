#pragma once
// The pages of a run as a display list in twips. One renderer draws them for the preview, the
// printer, PDF and JPEG, so every output shows the same pages.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QPicture>
#include <QRectF>
#include <QString>
#include <vector>

class QPainter;

namespace tb::reporting {

struct PageItem {
    enum Type { Text, Line, Rect, Ellipse, Image, Bars };
    Type Kind = Text;
    QRectF Box;                    // twips; for Line the bounding box is unused
    QLineF Segment;
    QString Str;
    QFont Font;                    // pixel size in twips
    int Flags = 0;                 // Qt alignment and wrap flags
    QColor Color = Qt::black;
    QColor Fill;                   // invalid = none
    double PenWidth = 15;          // twips
    QImage Picture;
    std::vector<QRectF> BarRects;  // twips, filled
    bool PageCount = false;        // Str is replaced by the number of pages when the run ends
    QString PageCountFormat;

    // QFont has no move constructor: without a noexcept move a page's growing item list would
    // copy every item (strings, fonts, bar lists) at each reallocation.
    PageItem() = default;
    PageItem(const PageItem &) = default;
    PageItem(PageItem &&) noexcept = default;
    PageItem &operator=(const PageItem &) = default;
    PageItem &operator=(PageItem &&) noexcept = default;

    void Translate(double dx, double dy);
};

struct Page {
    double Width = 12240, Height = 15840;    // twips
    std::vector<PageItem> Items;
    // The texts of the page in drawing order, one per line (for tests and searching).
    QString Text() const;
};

class Document {
public:
    std::vector<Page> Pages;
    int Count() const { return static_cast<int>(Pages.size()); }
    // Draws one page; the painter's device pixels per inch give the scale.
    void Render(QPainter &painter, int index, double dotsPerInch) const;
    QPicture Picture(int index) const;                // the page at 1440 units per inch
    QImage Image(int index, double dotsPerInch) const; // white background
};

// The installed font that stands in for a design font: Tahoma itself where fonts-wine provides it,
// otherwise sans (Arial too), Courier New mono.
QString MappedFontFamily(const QString &designFamily);
// A font for drawing in twips: the size in points becomes a pixel size of 20 twips per point.
QFont TwipsFont(const QString &family, double points, bool bold, bool italic, bool underline);

} // namespace tb::reporting
