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
#include <memory>
#include <vector>

class QPainter;

namespace tb::reporting {

// A page item's font: one kept copy per distinct font (a report uses a handful), so that items
// are copied, moved and freed without touching the font's shared data.
class ItemFont {
public:
    ItemFont();                      // the default font
    ItemFont(const QFont &font);     // the kept copy equal to `font`
    const QFont &Get() const { return *font_; }
    operator const QFont &() const { return *font_; }
    const QFont *operator->() const { return font_; }
    // For a font already kept (TwipsFont's).
    static ItemFont Kept(const QFont *font);

private:
    const QFont *font_;
};

// A page item's colour: 32 bits of ARGB. An invalid colour (none) is kept as one without alpha,
// which draws nothing either.
class ItemColor {
public:
    ItemColor() = default;                            // none
    ItemColor(const QColor &c) : rgba_(c.isValid() ? c.rgba() : 0) {}
    ItemColor(Qt::GlobalColor c) : ItemColor(QColor(c)) {}
    bool isValid() const { return qAlpha(rgba_) != 0; }
    QColor Get() const { return isValid() ? QColor::fromRgba(rgba_) : QColor(); }
    operator QColor() const { return Get(); }
    friend bool operator==(ItemColor a, ItemColor b) { return a.rgba_ == b.rgba_; }

private:
    QRgb rgba_ = 0;
};

struct PageItem {
    enum Type : unsigned char { Text, Line, Rect, Ellipse, Image, Bars };
    // Small members first, so that they pack into the first two words.
    Type Kind = Text;
    bool PageCount = false;        // Str is replaced by the number of pages when the run ends
    uint16_t Flags = 0;            // Qt alignment and wrap flags
    ItemColor Fill;                // none by default
    ItemColor Color = Qt::black;
    float PenWidth = 15;           // twips
    QRectF Box;                    // twips; a line keeps its two end points here (Segment())
    QString Str;
    ItemFont Font;                 // pixel size in twips

    // What few items need is kept apart: a report makes hundreds of thousands of text items, and
    // each one moves from its band onto its page.
    struct Rare {
        QImage Picture;
        std::vector<QRectF> BarRects;  // twips, filled, at the module the layout drew with
        // A barcode's bars are drawn again for each output at a whole number of its dots: the
        // code's modules, the box they may use (quiet zones included), the module asked for and
        // the alignment. No modules: the rectangles are drawn as they are.
        int BarModules = 0;
        double BarLeft = 0, BarWidth = 0, BarWantedModule = 0;
        unsigned char BarAlign = 0;
        QString PageCountFormat;
        // A text set smaller to fit its box: the size its layout gave it (points; 0: not set smaller).
        float DesignPoints = 0;
        // A line of a text the fitting wrapped onto lines of their own: the whole text.
        QString WrappedFrom;
    };
    std::unique_ptr<Rare> More;
    Rare &Extra();                     // made on first use
    const QImage &Picture() const;
    const std::vector<QRectF> &BarRects() const;

    QLineF Segment() const { return QLineF(Box.topLeft(), Box.bottomRight()); }
    void SetSegment(const QLineF &l) { Box = QRectF(l.p1(), l.p2()); }

    PageItem() = default;
    // A text item made whole in place: no default colours and font set first, then replaced.
    PageItem(QRectF box, QString &&str, ItemFont font, int flags, const QColor &color, const QColor &fill)
        : Kind(Text), Flags(static_cast<uint16_t>(flags)), Fill(fill), Color(color), Box(box), Str(std::move(str)),
          Font(font)
    {
    }
    PageItem(const PageItem &o);
    PageItem(PageItem &&) noexcept = default;
    PageItem &operator=(const PageItem &o);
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
    // Draws one page; the painter's device pixels per inch give the scale. Barcodes are drawn in
    // whole dots of `barDotsPerInch` (0: of `dotsPerInch`), the resolution the page is printed at.
    void Render(QPainter &painter, int index, double dotsPerInch, double barDotsPerInch = 0) const;
    QPicture Picture(int index) const;                // the page at 1440 units per inch
    QImage Image(int index, double dotsPerInch) const; // white background
};

// The installed font that stands in for a design font: Tahoma itself where fonts-wine provides it,
// otherwise sans (Arial too), Courier New mono.
QString MappedFontFamily(const QString &designFamily);
// A font for drawing in twips: the size in points becomes a pixel size of 20 twips per point.
QFont TwipsFont(const QString &family, double points, bool bold, bool italic, bool underline);
// The same font as a page item keeps it.
ItemFont TwipsItemFont(const QString &family, double points, bool bold, bool italic, bool underline);

} // namespace tb::reporting
