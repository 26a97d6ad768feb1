#pragma once
// The report viewer control: shows the pages of a layout, zooms, pages forward and back and
// prints. Its toolbar's tools are addressed by position from 0, can be hidden, and callers may
// add their own (a separator, a "Close" tool); a click on any tool is reported through ToolClick
// after the viewer has handled its standard ones. A tool's handling runs through the forms
// layer's last-resort catch (forms::SafeCall): no failure leaves the click.
//
// Standard tools: 0 "Fit Page", 1 separator, 2 "Print", 3 separator, 4 "First Page",
// 5 "Last Page", 6 "Fit Width", 7 separator, 8 "Zoom Out", 9 "Zoom In", 10 "Zoom" (a list of
// percentages and "Whole Page"), 11 separator, 12 "Previous Page", 13 "Next Page", 14 "Page" (shows "n of N").
// Keys in the pages: Page Down and Page Up turn a page, Home and End (with Ctrl or without) go to
// the first and the last, + and - zoom.
#include "platform/reporting/Page.h"
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QScrollArea;
class QToolBar;

namespace tb::reporting {

class Layout;

enum class ToolType { Button, Separator };

class ViewerTool {
public:
    explicit ViewerTool(QAction *action, int id) : action_(action), id_(id) {}
    int Id() const { return id_; }
    QString Caption() const;
    void SetCaption(const QString &caption);
    QString ToolTipText() const;
    void SetToolTipText(const QString &text);
    bool Visible() const;
    void SetVisible(bool visible);
    ToolType Type() const;
    void SetType(ToolType type);
    bool Enabled() const;
    QAction *Action() const { return action_; }

private:
    QAction *action_;
    int id_;
};

class ViewerTools {
public:
    int Count() const { return static_cast<int>(tools_.size()); }
    // By position from 0; nullptr when there is none (callers skip missing tools).
    ViewerTool *Item(int index) const;
    ViewerTool &Add(const QString &caption);

private:
    friend class ReportViewer;
    QToolBar *bar_ = nullptr;
    std::vector<std::unique_ptr<ViewerTool>> tools_;
    std::function<void(ViewerTool &)> clicked_;
};

class ReportViewer : public QWidget {
    Q_OBJECT
public:
    explicit ReportViewer(QWidget *parent = nullptr);
    ~ReportViewer() override;

    // Runs the layout and shows its pages (the caller keeps ownership, and the layout's pages are
    // shown where they are: set null before the layout goes). Run errors pass on.
    void SetReportSource(Layout *layout);
    Layout *ReportSource() const { return source_; }
    // Shows a copy of pages that were run already.
    void SetDocument(const Document &doc);
    const Document &ShownDocument() const { return *doc_; }

    ViewerTools &Tools() { return tools_; }
    int PageCount() const { return doc_->Count(); }
    int CurrentPage() const { return page_ + 1; }          // from 1; 0 without pages
    void GoToPage(int number);
    void NextPage() { GoToPage(CurrentPage() + 1); }
    void PreviousPage() { GoToPage(CurrentPage() - 1); }
    double Zoom() const { return zoom_; }                    // 1 = 100 %
    void SetZoom(double zoom);
    void ZoomIn();
    void ZoomOut();
    // The zoom at which the whole current page shows in the view (width: its width only).
    void FitPage(bool widthOnly = false);
    // Prints the shown pages with the layout's printer settings; false when the dialog was cancelled.
    bool PrintReport(bool showDialog = true);
    // Acts as a click on the tool at that position.
    void ClickTool(int index);

    // Reported after the viewer's own handling of a tool click.
    std::function<void(ViewerTool &tool)> ToolClick;
    // The Print tool: with a handler the window holding the viewer prints (its own print step);
    // without one the viewer prints the shown pages itself (PrintReport with the dialog).
    std::function<void()> PrintClick;

    QToolBar *ToolBar() const { return bar_; }
    QWidget *PageWidget() const { return pageWidget_; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void HandleTool(ViewerTool &tool);
    void ShowPages(const Document *doc);   // the layout's pages, or own_
    void Refresh();
    // The zoom shown, and whether it is the whole page's fit (then the box names that).
    void ShowZoom(double zoom, bool wholePage);
    // New pages open at 100 %, or whole when the page is wider than the view at 100 % (a
    // landscape page would open cut at its side); decided once the view has its size.
    void FitOpeningPage();
    bool openingFitDue_ = false;

    Layout *source_ = nullptr;
    Document own_;                     // pages handed over by SetDocument
    const Document *doc_ = &own_;      // the pages shown: own_ or the source layout's
    int page_ = -1;
    double zoom_ = 1.0;
    bool wholePage_ = false;           // the zoom is the last fit of the whole page
    ViewerTools tools_;
    QToolBar *bar_ = nullptr;
    QScrollArea *scroll_ = nullptr;
    QWidget *pageWidget_ = nullptr;
    QComboBox *zoomBox_ = nullptr;
    QLabel *pageLabel_ = nullptr;
};

} // namespace tb::reporting
