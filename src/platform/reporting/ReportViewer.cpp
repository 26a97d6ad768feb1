/*
 * Shows a report's pages on screen: a tool bar over a scroll area whose canvas draws one page at a
 * time. A tool's click goes through its action to HandleTool, which takes the built-in step and
 * then calls ToolClick; keys come through an event filter to the same page and zoom methods. These
 * change the page index or the zoom and end in Refresh, which sizes and repaints the canvas and
 * updates the label and zoom box. One pointer reaches the pages, in the viewer's own copy or in
 * the layout, so a layout must be taken off the viewer before it is deleted.
 */
#include "platform/reporting/ReportViewer.h"
#include "platform/forms/Handlers.h"
#include "platform/reporting/Layout.h"
#include "platform/reporting/Output.h"
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>
#include <cmath>

namespace tb::reporting {

namespace {

// Pixels per inch at zoom 1: a page 12240 twips wide takes 12240 * 96 / 1440 = 816 pixels.
constexpr double kScreenDpi = 96;
// Kept in ascending order: ZoomIn takes the first larger step and ZoomOut searches from the end.
// The constructor selects 100% by its index, 3.
const double kZoomSteps[] = {0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0};
// The zoom box's "Whole Page" entry: its data is no zoom of its own but this mark.
constexpr double kWholePageChoice = -1;

// The value is the tool's index in the tool list and the id HandleTool switches on, so the order
// must match the captions in the constructor.
enum StandardTool {
    tFitPage, tSep1, tPrint, tSep2, tFirst, tLast, tFitWidth, tSep3, tZoomOut, tZoomIn, tZoom, tSep4, tPrev,
    tNext, tPage, tStandardCount
};

// Draws the current page at the viewer's zoom on a white sheet.
class PageCanvas : public QWidget {
public:
    explicit PageCanvas(ReportViewer *viewer) : QWidget(nullptr), viewer_(viewer) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        forms::SafeCall(QStringLiteral("arv1_Paint"), [&] { Paint(); });
    }

private:
    void Paint()
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Dark));
        const Document &doc = viewer_->ShownDocument();
        const int i = viewer_->CurrentPage() - 1;
        // Without pages the index is below 0 and just the dark background is drawn.
        if (i < 0 || i >= doc.Count()) return;
        const double dpi = kScreenDpi * viewer_->Zoom();
        const Page &page = doc.Pages[static_cast<size_t>(i)];
        const QRectF sheet(kMargin, kMargin, page.Width * dpi / 1440.0, page.Height * dpi / 1440.0);
        p.fillRect(sheet, Qt::white);
        // Render draws from the painter's origin, so the origin moves to the sheet's corner first.
        p.translate(sheet.topLeft());
        doc.Render(p, i, dpi);
    }

public:
    // Pixels on each side of the sheet, the same at any zoom. Refresh adds it twice to the canvas
    // size and FitPage takes it off twice; the two must agree.
    static constexpr int kMargin = 12;

private:
    ReportViewer *viewer_;
};

// The viewer's keys, seen before the scroll area takes Page Down and Page Up to scroll within the
// page, and as they come up from a tool with the focus.
class ViewerKeys : public QObject {
public:
    explicit ViewerKeys(ReportViewer *viewer) : QObject(viewer), viewer_(viewer) {}
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() != QEvent::KeyPress) return false;
        bool handled = false;
        forms::SafeCall(viewer_->objectName() + QStringLiteral("_KeyDown"),
                        [&] { handled = Key(static_cast<QKeyEvent *>(e)); });
        // True ends the event here; false lets the key go on to the widget it was meant for.
        return handled;
    }

private:
    bool Key(QKeyEvent *e)
    {
        // Keys of the number pad carry a modifier of their own; without it they count as the main
        // ones.
        const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
        // Shift is allowed because many keyboards need it to type a plus.
        const bool plain = mods == Qt::NoModifier || mods == Qt::ShiftModifier;
        switch (e->key()) {
        case Qt::Key_PageDown:
            if (mods != Qt::NoModifier) return false;
            viewer_->NextPage();
            return true;
        case Qt::Key_PageUp:
            if (mods != Qt::NoModifier) return false;
            viewer_->PreviousPage();
            return true;
        // Home and End, with Ctrl or without: the first and the last page.
        case Qt::Key_Home:
            if (mods != Qt::ControlModifier && mods != Qt::NoModifier) return false;
            viewer_->GoToPage(1);
            return true;
        case Qt::Key_End:
            if (mods != Qt::ControlModifier && mods != Qt::NoModifier) return false;
            viewer_->GoToPage(viewer_->PageCount());
            return true;
        case Qt::Key_Plus:
            if (!plain) return false;
            viewer_->ZoomIn();
            return true;
        case Qt::Key_Minus:
            if (!plain) return false;
            viewer_->ZoomOut();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter presses the tool that has the focus, but only one on this viewer's bar;
            // otherwise the key passes on.
            if (auto *button = qobject_cast<QToolButton *>(QApplication::focusWidget());
                button && viewer_->ToolBar()->isAncestorOf(button)) {
                button->click();
                return true;
            }
            return false;
        default: return false;
        }
    }
    ReportViewer *viewer_;
};

} // namespace

// Caption, tip, visibility and type are kept in the action alone, so the bar's button follows a
// change made here.
QString ViewerTool::Caption() const { return action_->text(); }
void ViewerTool::SetCaption(const QString &caption) { action_->setText(caption); }
QString ViewerTool::ToolTipText() const { return action_->toolTip(); }
void ViewerTool::SetToolTipText(const QString &text) { action_->setToolTip(text); }
bool ViewerTool::Visible() const { return action_->isVisible(); }
void ViewerTool::SetVisible(bool visible) { action_->setVisible(visible); }
ToolType ViewerTool::Type() const { return action_->isSeparator() ? ToolType::Separator : ToolType::Button; }
void ViewerTool::SetType(ToolType type)
{
    action_->setSeparator(type == ToolType::Separator);
    // Tab passes a separator by.
    for (QObject *o : action_->associatedObjects())
        if (auto *button = qobject_cast<QToolButton *>(o))
            button->setFocusPolicy(type == ToolType::Separator ? Qt::NoFocus : Qt::TabFocus);
}
bool ViewerTool::Enabled() const { return action_->isEnabled(); }

ViewerTool *ViewerTools::Item(int index) const
{
    if (index < 0 || index >= Count()) return nullptr;
    return tools_[static_cast<size_t>(index)].get();
}

// The new tool's id is the count before it is added, which is also its index. Tools the program
// adds after the standard ones therefore get ids from tStandardCount up, which HandleTool has no
// step for and just reports through ToolClick.
ViewerTool &ViewerTools::Add(const QString &caption)
{
    QAction *a = bar_->addAction(caption);
    // A tool bar's buttons take no focus of their own; the viewer's are reached with Tab.
    if (QWidget *button = bar_->widgetForAction(a)) {
        button->setFocusPolicy(Qt::TabFocus);
        button->setObjectName(QStringLiteral("tool%1").arg(Count()));
    }
    tools_.push_back(std::make_unique<ViewerTool>(a, Count()));
    ViewerTool *tool = tools_.back().get();
    // The raw pointer stays good when the list grows, because the vector moves the owning pointers
    // and not the tools.
    QObject::connect(a, &QAction::triggered, a, [this, tool] {
        if (!clicked_) return;
        // Looked up at the click, so a name given to the viewer after its construction is the one
        // used.
        const QString owner = bar_ && bar_->parentWidget() ? bar_->parentWidget()->objectName() : QString();
        forms::SafeCall((owner.isEmpty() ? QStringLiteral("arv1") : owner) + QStringLiteral("_ToolClick"),
                        [&] { clicked_(*tool); });
    });
    return *tool;
}

ReportViewer::ReportViewer(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    bar_ = new QToolBar(this);
    layout->addWidget(bar_);
    scroll_ = new QScrollArea(this);
    scroll_->setBackgroundRole(QPalette::Dark);
    pageWidget_ = new PageCanvas(this);
    scroll_->setWidget(pageWidget_);
    layout->addWidget(scroll_, 1);
    // The scroll area would take Page Down and Page Up to scroll within the page.
    auto *keys = new ViewerKeys(this);
    scroll_->installEventFilter(keys);
    installEventFilter(keys);
    bar_->setObjectName(QStringLiteral("ToolBar"));

    tools_.bar_ = bar_;
    // Set before the loop, though read only at a click.
    tools_.clicked_ = [this](ViewerTool &t) { HandleTool(t); };
    // An empty caption marks a separator.
    const char *captions[tStandardCount] = {"Fit Page", "", "Print", "", "First Page", "Last Page", "Fit Width", "",
                                            "Zoom Out", "Zoom In", "Zoom", "", "Previous Page", "Next Page", "Page"};
    for (int i = 0; i < tStandardCount; ++i) {
        // The zoom box and the page label are widgets, so they skip Add and go into the list
        // directly, at the index the enum gives them. Their actions get no click connection, which
        // is why ClickTool treats them apart.
        if (i == tZoom) {
            zoomBox_ = new QComboBox(bar_);
            for (double z : kZoomSteps) zoomBox_->addItem(QString::number(z * 100) + QLatin1Char('%'), z);
            zoomBox_->addItem(QStringLiteral("Whole Page"), kWholePageChoice);
            zoomBox_->setCurrentIndex(3);
            // A zoom of no entry is shown as the box's own text, which must not look disabled.
            QPalette palette = zoomBox_->palette();
            palette.setColor(QPalette::PlaceholderText, palette.color(QPalette::ButtonText));
            zoomBox_->setPalette(palette);
            // This signal comes from the user's choice alone. One sent on any index change would
            // also answer Refresh's setCurrentIndex and set the zoom again from there.
            connect(zoomBox_, &QComboBox::activated, this, [this](int idx) {
                forms::SafeCall(objectName() + QStringLiteral("_ToolClick"), [&] {
                    const double zoom = zoomBox_->itemData(idx).toDouble();
                    if (zoom == kWholePageChoice) FitPage();
                    else SetZoom(zoom);
                });
            });
            auto *wa = new QWidgetAction(bar_);
            wa->setDefaultWidget(zoomBox_);
            wa->setText(QStringLiteral("Zoom"));
            bar_->addAction(wa);
            tools_.tools_.push_back(std::make_unique<ViewerTool>(wa, i));
            continue;
        }
        if (i == tPage) {
            pageLabel_ = new QLabel(bar_);
            pageLabel_->setObjectName(QStringLiteral("lblPage"));
            auto *wa = new QWidgetAction(bar_);
            wa->setDefaultWidget(pageLabel_);
            wa->setText(QStringLiteral("Page"));
            bar_->addAction(wa);
            tools_.tools_.push_back(std::make_unique<ViewerTool>(wa, i));
            continue;
        }
        ViewerTool &t = tools_.Add(QString::fromLatin1(captions[i]));
        if (captions[i][0] == '\0') t.SetType(ToolType::Separator);
        else t.SetToolTipText(QString::fromLatin1(captions[i]));
    }
    Refresh();
}

ReportViewer::~ReportViewer() = default;

// The layout is not owned and must outlive its stay here; passing null lets go of its pages.
void ReportViewer::SetReportSource(Layout *layout)
{
    source_ = layout;
    if (!layout) {
        SetDocument(Document());
        return;
    }
    // The pages of a run that fails or is stopped are not shown, nor any earlier ones.
    own_ = Document();
    // Done before the run, so the view no longer points at the layout's earlier pages while it
    // runs, and an exception from Run leaves an empty view.
    ShowPages(&own_);
    layout->Run();
    // The layout's own pages are shown, not a copy: a run of many pages is held once.
    ShowPages(&layout->Pages());
}

void ReportViewer::SetDocument(const Document &doc)
{
    own_ = doc;
    ShowPages(&own_);
}

// Shows a document from its first page, with -1 as the index when it has none. The zoom stays as
// it was unless the opening fit changes it. A copy no longer shown is freed, and doc_ is set
// before anything reads it again.
void ReportViewer::ShowPages(const Document *doc)
{
    if (doc != &own_) own_ = Document();
    doc_ = doc;
    page_ = doc_->Count() > 0 ? 0 : -1;
    openingFitDue_ = true;
    Refresh();
    FitOpeningPage();
}

// Fits a newly set document once, when the view first has a real size. A page wider than the view
// at 100% is shown whole: one of 816 pixels in a view of 700 is fitted, in a view of 900 it keeps
// the current zoom.
void ReportViewer::FitOpeningPage()
{
    if (!openingFitDue_ || !isVisible() || page_ < 0) return;
    const QSize view = scroll_->maximumViewportSize();
    if (view.width() < 50 || view.height() < 50) return;   // not laid out yet
    // Cleared even when the page needs no fit, so that a later resize does not undo a zoom the
    // user chose.
    openingFitDue_ = false;
    const Page &p = doc_->Pages[static_cast<size_t>(page_)];
    if (p.Width * kScreenDpi / 1440.0 > view.width()) FitPage();
}

void ReportViewer::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Pages set while the window was hidden get their fit now, or at the next resize if the view
    // is still too small.
    FitOpeningPage();
}

void ReportViewer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    FitOpeningPage();
}

// Takes a page number from 1 and brings it into range: of 5 pages, 0 gives the first and 9 the
// last. The empty document returns first, since clamp needs a lower bound no greater than the
// upper.
void ReportViewer::GoToPage(int number)
{
    if (doc_->Count() == 0) return;
    const int page = std::clamp(number, 1, doc_->Count()) - 1;
    // Another page is shown from its top.
    if (page != page_) scroll_->verticalScrollBar()->setValue(0);
    page_ = page;
    Refresh();
}

void ReportViewer::SetZoom(double zoom) { ShowZoom(zoom, false); }

// The limits are wider than the list's steps, so a fit may go below 25% or above 400%. A view
// smaller than the margins gives a fit of zero or less, which becomes 0.1.
void ReportViewer::ShowZoom(double zoom, bool wholePage)
{
    zoom_ = std::clamp(zoom, 0.1, 8.0);
    wholePage_ = wholePage;
    Refresh();
}

// From a zoom between two steps this goes to the next one up, 1.1 to 1.25; at 4 or more it does
// nothing. The small tolerance keeps a zoom equal to a step from finding that same step.
void ReportViewer::ZoomIn()
{
    for (double z : kZoomSteps)
        if (z > zoom_ + 1e-9) return SetZoom(z);
}

void ReportViewer::ZoomOut()
{
    for (auto it = std::rbegin(kZoomSteps); it != std::rend(kZoomSteps); ++it)
        if (*it < zoom_ - 1e-9) return SetZoom(*it);
}

// Example: a page of 12240 by 15840 twips is 816 by 1056 pixels at 100%. In a view of 841 by 553,
// less the margin of 25, the width allows 1.0 and the height 0.5, so the whole page is shown at
// 0.5.
void ReportViewer::FitPage(bool widthOnly)
{
    if (page_ < 0 || page_ >= doc_->Count()) return;
    // The whole page leaves no scroll bars, so it is fitted to the view without them.
    const QSize view = widthOnly ? scroll_->viewport()->size() : scroll_->maximumViewportSize();
    const Page &p = doc_->Pages[static_cast<size_t>(page_)];
    // One pixel spare: the sheet's size is rounded up to whole pixels, and one over shows a bar.
    const double margin = 2.0 * PageCanvas::kMargin + 1;
    const double zw = (view.width() - margin) / (p.Width * kScreenDpi / 1440.0);
    const double zh = (view.height() - margin) / (p.Height * kScreenDpi / 1440.0);
    ShowZoom(widthOnly ? zw : std::min(zw, zh), !widthOnly);
}

// Prints the pages shown without running the layout again; the layout supplies the printer
// settings, and a document set without one prints with the defaults.
bool ReportViewer::PrintReport(bool showDialog)
{
    PrinterSettings settings;
    if (source_) settings = source_->Printer;
    return PrintDocument(*doc_, settings, showDialog);
}

// Triggering the action takes the same path as the user's click; an index out of range does
// nothing.
void ReportViewer::ClickTool(int index)
{
    if (ViewerTool *t = tools_.Item(index)) {
        if (index == tZoom || index == tPage) HandleTool(*t);
        else t->Action()->trigger();
    }
}

void ReportViewer::HandleTool(ViewerTool &tool)
{
    switch (tool.Id()) {
    case tFitPage: FitPage(false); break;
    case tPrint:
        // A PrintClick handler replaces the built-in printing, whereas ToolClick below comes in
        // addition to a tool's own step.
        if (PrintClick) PrintClick();
        else PrintReport(true);
        break;
    case tFirst: GoToPage(1); break;
    case tLast: GoToPage(PageCount()); break;
    case tFitWidth: FitPage(true); break;
    case tZoomOut: ZoomOut(); break;
    case tZoomIn: ZoomIn(); break;
    case tPrev: PreviousPage(); break;
    case tNext: NextPage(); break;
    default: break;
    }
    // Called last, so the handler finds the page and zoom already changed.
    if (ToolClick) ToolClick(tool);
}

// Brings the widgets in line with page_, zoom_ and wholePage_; whatever changes one of these must
// call it. With no page the canvas gets a small fixed size and the label reads 0 of 0.
void ReportViewer::Refresh()
{
    QSize size(200, 200);
    if (page_ >= 0 && page_ < doc_->Count()) {
        const Page &p = doc_->Pages[static_cast<size_t>(page_)];
        const double dpi = kScreenDpi * zoom_;
        // Rounded up so that the sheet's last partial pixel is not cut off: 816 by 1056 gives a
        // canvas of 840 by 1080.
        size = QSize(static_cast<int>(std::ceil(p.Width * dpi / 1440.0)) + 2 * PageCanvas::kMargin,
                     static_cast<int>(std::ceil(p.Height * dpi / 1440.0)) + 2 * PageCanvas::kMargin);
    }
    pageWidget_->resize(size);
    pageWidget_->update();
    if (pageLabel_)
        pageLabel_->setText(QStringLiteral(" %1 of %2 ").arg(doc_->Count() ? page_ + 1 : 0).arg(doc_->Count()));
    if (zoomBox_) {
        // The box names the view shown: "Whole Page" after a fit to the page, a step of its list,
        // or else the percentage, shown as the box's text with no entry chosen.
        const int idx = zoomBox_->findData(wholePage_ ? kWholePageChoice : zoom_);
        // A combo box shows its placeholder only while no entry is current, which the index of -1
        // set next brings about.
        if (idx < 0) zoomBox_->setPlaceholderText(QString::number(std::lround(zoom_ * 100)) + QLatin1Char('%'));
        zoomBox_->setCurrentIndex(idx);
    }
}

} // namespace tb::reporting

#include "moc_ReportViewer.cpp"
