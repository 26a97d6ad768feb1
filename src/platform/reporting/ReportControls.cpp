#include "platform/reporting/ReportControls.h"
#include "platform/reporting/Layout.h"
#include "platform/reporting/Section.h"
#include <QFileInfo>
#include <QImageReader>

namespace tb::reporting {

Control::Control(Section &section, ControlKind kind, const QString &name)
    : section_(section), kind_(kind), name_(name)
{
    if (kind == ControlKind::Line || kind == ControlKind::Shape) design_.LineWeight = cur_.LineWeight = 1;
}

bool Control::Running() const { return section_.Running(); }

void Control::SetGeometry(double left, double top, double width, double height)
{
    Change([&](ControlProps &p) {
        p.Left = left;
        p.Top = top;
        p.Width = width;
        p.Height = height;
    });
}

void Control::SetFont(const QString &family, double size, bool bold, bool italic)
{
    Change([&](ControlProps &p) {
        p.FontName = family;
        p.FontSize = size;
        p.Bold = bold;
        p.Italic = italic;
    });
}

QString PlainText(const vb::Variant &v) { return v.IsNull() || v.IsEmpty() ? QString() : v.ToString(); }

void Control::Bind(const vb::Variant &value)
{
    cur_.Value = value;
    Bound();
}

void Control::Bind(vb::Variant &&value)
{
    cur_.Value = std::move(value);
    Bound();
}

void Control::Bound()
{
    // Binding is part of the run: it changes only the run value.
    cur_.HasValue = true;
    ++changes_;
    // A text box's text is made only when asked for: the page shows what the engine makes of
    // the value, and most bound texts are never asked for by an event.
    cur_.TextPending = Kind() == ControlKind::TextBox;
    if (cur_.TextPending) return;
    cur_.Text = PlainText(cur_.Value);
}

const QString &TextBox::Text() const
{
    if (cur_.TextPending) {
        // Made now from the bound value, as binding would have made it.
        ControlProps &p = const_cast<ControlProps &>(cur_);
        p.Text = PlainText(p.Value);
        p.TextPending = false;
    }
    return cur_.Text;
}

void Line::SetPoints(double x1, double y1, double x2, double y2)
{
    Change([&](ControlProps &p) {
        p.X1 = x1;
        p.Y1 = y1;
        p.X2 = x2;
        p.Y2 = y2;
    });
}

void Picture::LoadFile(const QString &path)
{
    QImage img;
    if (!path.isEmpty() && QFileInfo::exists(path)) {
        QImageReader reader(path);
        reader.setAutoTransform(true);
        img = reader.read();
    }
    SetImage(img);
}

SubReport::SubReport(Section &s, const QString &name) : Control(s, ControlKind::SubReport, name) {}
SubReport::~SubReport() = default;

void SubReport::SetReport(std::unique_ptr<Layout> report) { report_ = std::move(report); }
void SubReport::Clear() { report_.reset(); }

} // namespace tb::reporting
