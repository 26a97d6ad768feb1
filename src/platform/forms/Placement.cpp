#include "platform/forms/Placement.h"

#include "platform/forms/Form.h"
#include "platform/forms/MDIForm.h"
#include <QEvent>
#include <QGuiApplication>
#include <QMdiArea>
#include <QPointer>
#include <QScreen>
#include <algorithm>

namespace tb::forms {
namespace {

MDIForm *ShownMainWindow()
{
    MDIForm *main = Forms::MDIParent();
    return main && main->IsLoaded() && main->isVisible() && main->MdiArea() ? main : nullptr;
}

bool Framed(const QWidget *w) { return w->frameGeometry().size() != w->size(); }

// Only a window manager frames a window; without one (the offscreen platform) the size is final.
bool WindowManagerFrames()
{
    const QString p = QGuiApplication::platformName();
    return p != QLatin1String("offscreen") && p != QLatin1String("minimal");
}

// What the window manager adds around the window. Before it has framed the window, the main
// window's frame stands in for it (the same manager decorates both alike).
QSize FrameExtra(const QWidget *w)
{
    if (Framed(w))
        return w->frameGeometry().size() - w->size();
    const MDIForm *main = Forms::MDIParent();
    if (main && main != w && main->isVisible() && Framed(main))
        return main->frameGeometry().size() - main->size();
    return {0, 0};
}

// The top left at which an outer rectangle of that size lies within `screen`, as near to `at` as
// it can: a larger one starts at the screen's top left, so its title bar stays reachable.
QPoint Inside(QPoint at, QSize outer, const QRect &screen)
{
    const int x = std::max(screen.left(), std::min(at.x(), screen.left() + screen.width() - outer.width()));
    const int y = std::max(screen.top(), std::min(at.y(), screen.top() + screen.height() - outer.height()));
    return {x, y};
}

enum class Rule { Centre, OnScreen, Fit };
void Apply(QWidget *w, Rule rule);

// Until the window manager frames the window its outer size is a guess: once the frame is there
// the rule runs again by the real size, unless something (the user) moved the window meanwhile.
class WhenFramed : public QObject {
public:
    WhenFramed(QWidget *window, Rule rule) : QObject(window), window_(window), rule_(rule), placed_(window->pos())
    {
        for (QObject *c : window->children())
            if (auto *waiting = dynamic_cast<WhenFramed *>(c); waiting && waiting != this)
                waiting->Finish();
        window->installEventFilter(this);
    }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o != window_ || done_)
            return false;
        const QEvent::Type t = e->type();
        if (t == QEvent::Hide) {
            Finish();
        } else if ((t == QEvent::Move || t == QEvent::Resize || t == QEvent::Show) && Framed(window_)) {
            const bool unmoved = window_->pos() == placed_ || rule_ == Rule::Fit;
            Finish();
            if (unmoved)
                Apply(window_, rule_);
        }
        return false;
    }
    void Finish()
    {
        if (done_)
            return;
        done_ = true;
        window_->removeEventFilter(this);
        deleteLater();
    }

private:
    QWidget *window_;
    Rule rule_;
    QPoint placed_;
    bool done_ = false;
};

void Apply(QWidget *w, Rule rule)
{
    if (!w || !w->isWindow())
        return;
    if (!w->testAttribute(Qt::WA_Resized) && !w->isVisible())
        w->adjustSize();
    const QRect screen = ScreenArea();
    const QSize extra = FrameExtra(w);
    if (rule == Rule::Fit) {
        const QSize outer = w->size() + extra;
        if (outer.width() > screen.width() || outer.height() > screen.height())
            w->resize(std::min(outer.width(), screen.width()) - extra.width(),
                      std::min(outer.height(), screen.height()) - extra.height());
    }
    const QSize outer = w->size() + extra;
    QPoint at = w->pos();
    if (rule == Rule::Centre) {
        const QRect area = WorkAreaOnScreen();
        // A window larger than the area stands out of it alike on both sides, as far as the screen
        // allows.
        at = area.topLeft() + QPoint((area.width() - outer.width()) / 2, (area.height() - outer.height()) / 2);
    }
    at = Inside(at, outer, screen);
    if (at != w->pos())
        w->move(at);
    if (!Framed(w) && WindowManagerFrames())
        new WhenFramed(w, rule);
}

} // namespace

QRect ScreenArea()
{
    QScreen *screen = nullptr;
    if (const MDIForm *main = ShownMainWindow())
        screen = main->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

QRect WorkAreaOnScreen()
{
    const MDIForm *main = ShownMainWindow();
    if (!main)
        return ScreenArea();
    const QWidget *view = main->MdiArea()->viewport();
    return {view->mapToGlobal(QPoint(0, 0)), view->size()};
}

void CentreOverWorkArea(QWidget *window) { Apply(window, Rule::Centre); }
void KeepOnScreen(QWidget *window) { Apply(window, Rule::OnScreen); }
void FitIntoScreen(QWidget *window) { Apply(window, Rule::Fit); }

} // namespace tb::forms
