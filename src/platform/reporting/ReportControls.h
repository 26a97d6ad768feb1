#pragma once
// The controls of a report design: labels, text boxes, barcodes, lines, shapes, pictures and
// sub-reports. Every control keeps two copies of its properties: the design values (set while no
// run is under way, by the layout's constructor or by the caller) and the run values (changed by
// event handlers). Each run starts from the design values, so one instance prints the same pages
// however often it runs.
#include "platform/vb/Variant.h"
#include "platform/forms/DesignFonts.h"
#include <QColor>
#include <QImage>
#include <QString>
#include <memory>

namespace tb::reporting {

class Layout;
class Section;

enum class ControlKind { Label, TextBox, Barcode, Line, Shape, Picture, SubReport };
enum class Alignment { Left, Right, Center };
enum class BarcodeStyle { Code128, Code39 };
enum class CaptionPosition { None, Below };
// What a text box shows besides its data field or text.
enum class SpecialField { None, PageNumber, PageCount };
enum class ShapeStyle { Rectangle, Ellipse };

struct ControlProps {
    double Left = 0, Top = 0, Width = 0, Height = 0;      // twips from the section's top-left
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;                // lines: the two end points
    bool Visible = true;
    QString Text;                                          // label caption, text box text, barcode value
    vb::Variant Value;                                     // bound value of the row (text boxes, barcodes)
    bool HasValue = false;                                 // Value holds the bound value; Text mirrors it once made
    // A bound text box's Text is made from its value only when asked for (Text()), not for every
    // field of every row: the page shows the value formatted, or its plain text made there.
    bool TextPending = false;
    QString DataField;                                     // column name, or "=expression"
    QString OutputFormat;
    QString FontName = forms::DesignFontFamily();
    double FontSize = 10;
    bool Bold = false, Italic = false, Underline = false;
    Alignment Align = Alignment::Left;
    QColor ForeColor = Qt::black;
    QColor BackColor;                                      // invalid = transparent
    bool CanGrow = false, CanShrink = false, WordWrap = true;
    double LineWeight = 1;                                 // lines and shapes, in pixels at 96 dpi
    SpecialField Special = SpecialField::None;
    BarcodeStyle Style = BarcodeStyle::Code128;
    int BarWidth = 1;                                      // size factor of the narrow bar
    CaptionPosition Caption = CaptionPosition::None;
    ShapeStyle Shape = ShapeStyle::Rectangle;
    QImage Picture;
};

// A bound value's own text, as a box without a format shows it.
QString PlainText(const vb::Variant &v);

class Control {
public:
    Control(Section &section, ControlKind kind, const QString &name);
    virtual ~Control() = default;
    Control(const Control &) = delete;
    Control &operator=(const Control &) = delete;

    const QString &Name() const { return name_; }
    ControlKind Kind() const { return kind_; }
    Section &Parent() const { return section_; }

    // Read the run values.
    const ControlProps &Props() const { return cur_; }
    double Left() const { return cur_.Left; }
    double Top() const { return cur_.Top; }
    double Width() const { return cur_.Width; }
    double Height() const { return cur_.Height; }
    bool Visible() const { return cur_.Visible; }
    const QString &DataField() const { return cur_.DataField; }

    // Change a property: during a run only the run value, otherwise the design value too.
    template <class F> void Change(F &&f)
    {
        f(cur_);
        ++changes_;
        if (!Running()) f(design_);
    }
    // Counts every change of the run values (binding and the reset to design too, but not the
    // engine's grow-and-restore of a box): while it stays the same and the box stands where it
    // stood, the control prints as it printed last.
    unsigned Changes() const { return changes_; }
    void SetLeft(double v) { Change([&](ControlProps &p) { p.Left = v; }); }
    void SetTop(double v) { Change([&](ControlProps &p) { p.Top = v; }); }
    void SetWidth(double v) { Change([&](ControlProps &p) { p.Width = v; }); }
    void SetHeight(double v) { Change([&](ControlProps &p) { p.Height = v; }); }
    void SetGeometry(double left, double top, double width, double height);
    void SetVisible(bool v) { Change([&](ControlProps &p) { p.Visible = v; }); }
    void SetDataField(const QString &v) { Change([&](ControlProps &p) { p.DataField = v; }); }
    void SetOutputFormat(const QString &v) { Change([&](ControlProps &p) { p.OutputFormat = v; }); }
    void SetFont(const QString &family, double size, bool bold = false, bool italic = false);
    void SetFontSize(double v) { Change([&](ControlProps &p) { p.FontSize = v; }); }
    void SetBold(bool v) { Change([&](ControlProps &p) { p.Bold = v; }); }
    void SetAlignment(Alignment v) { Change([&](ControlProps &p) { p.Align = v; }); }
    void SetForeColor(const QColor &v) { Change([&](ControlProps &p) { p.ForeColor = v; }); }
    void SetBackColor(const QColor &v) { Change([&](ControlProps &p) { p.BackColor = v; }); }
    void SetCanGrow(bool v) { Change([&](ControlProps &p) { p.CanGrow = v; }); }
    void SetCanShrink(bool v) { Change([&](ControlProps &p) { p.CanShrink = v; }); }
    void SetWordWrap(bool v) { Change([&](ControlProps &p) { p.WordWrap = v; }); }

    void ResetToDesign()
    {
        cur_ = design_;
        ++changes_;
    }
    // The engine writes the row's value into bound controls before the section's Format event.
    void Bind(const vb::Variant &value);
    void Bind(vb::Variant &&value);

protected:
    bool Running() const;
    ControlProps cur_, design_;

private:
    friend class Engine;
    // The engine's own change for one band (a box grown to its text, or moved down by one grown
    // above it), undone once the band is drawn. It is not counted: the engine tells it from the
    // report's changes by the geometry it made the control's items at, so a page header that
    // grows the same way on every page keeps what it printed last.
    template <class F> void Stretch(F &&f) { f(cur_); }
    void Bound();   // after a new value
    Section &section_;
    ControlKind kind_;
    QString name_;
    unsigned changes_ = 0;
};

class Label : public Control {
public:
    Label(Section &s, const QString &name) : Control(s, ControlKind::Label, name) {}
    const QString &Caption() const { return cur_.Text; }
    void SetCaption(const QString &v) { Change([&](ControlProps &p) { p.Text = v; }); }
};

// A text box shows its data field of the current row (or the value of a "=a * b" expression),
// else its text; the output format applies to the value either way.
class TextBox : public Control {
public:
    TextBox(Section &s, const QString &name) : Control(s, ControlKind::TextBox, name) {}
    const QString &Text() const;
    void SetText(const QString &v) { Change([&](ControlProps &p) { p.Text = v; p.HasValue = false; p.TextPending = false; }); }
    void SetSpecial(SpecialField v) { Change([&](ControlProps &p) { p.Special = v; }); }
};

class Barcode : public Control {
public:
    Barcode(Section &s, const QString &name) : Control(s, ControlKind::Barcode, name) {}
    const QString &Value() const { return cur_.Text; }
    void SetValue(const QString &v) { Change([&](ControlProps &p) { p.Text = v; p.HasValue = false; }); }
    BarcodeStyle Style() const { return cur_.Style; }
    void SetStyle(BarcodeStyle v) { Change([&](ControlProps &p) { p.Style = v; }); }
    int BarWidth() const { return cur_.BarWidth; }
    void SetBarWidth(int v) { Change([&](ControlProps &p) { p.BarWidth = v < 1 ? 1 : v; }); }
    void SetCaptionPosition(CaptionPosition v) { Change([&](ControlProps &p) { p.Caption = v; }); }
};

class Line : public Control {
public:
    Line(Section &s, const QString &name) : Control(s, ControlKind::Line, name) {}
    double X1() const { return cur_.X1; }
    double Y1() const { return cur_.Y1; }
    double X2() const { return cur_.X2; }
    double Y2() const { return cur_.Y2; }
    void SetPoints(double x1, double y1, double x2, double y2);
    void SetX2(double v) { Change([&](ControlProps &p) { p.X2 = v; }); }
    void SetY(double y) { Change([&](ControlProps &p) { p.Y1 = p.Y2 = y; }); }
    void SetLineWeight(double v) { Change([&](ControlProps &p) { p.LineWeight = v; }); }
    void SetLineColor(const QColor &c) { SetForeColor(c); }
};

class Shape : public Control {
public:
    Shape(Section &s, const QString &name) : Control(s, ControlKind::Shape, name) {}
    void SetShape(ShapeStyle v) { Change([&](ControlProps &p) { p.Shape = v; }); }
    void SetLineWeight(double v) { Change([&](ControlProps &p) { p.LineWeight = v; }); }
};

class Picture : public Control {
public:
    Picture(Section &s, const QString &name) : Control(s, ControlKind::Picture, name) {}
    const QImage &Image() const { return cur_.Picture; }
    void SetImage(const QImage &v) { Change([&](ControlProps &p) { p.Picture = v; }); }
    // Loads an image file; a file that is missing or unreadable gives an empty picture.
    void LoadFile(const QString &path);
};

// Holds an instance of another layout, which runs inside the control once per occurrence of
// the section that holds it. The held instance is owned here until it is replaced or cleared.
class SubReport : public Control {
public:
    SubReport(Section &s, const QString &name);
    ~SubReport() override;
    Layout *Report() const { return report_.get(); }
    void SetReport(std::unique_ptr<Layout> report);
    void Clear();

private:
    std::unique_ptr<Layout> report_;
};

} // namespace tb::reporting
