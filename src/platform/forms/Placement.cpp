#include "platform/forms/Placement.h"

#include "platform/forms/Form.h"
#include "platform/forms/FormsInternal.h"
#include "platform/forms/MDIForm.h"
#include <QEvent>
#include <QGuiApplication>
#include <QMdiArea>
#include <QPointer>
#include <QScrollBar>
#include <QScreen>
#include <QWindow>
#include <QTimer>
#include <algorithm>

namespace tb::forms {
namespace {

MDIForm *ShownMainWindow()
{
    MDIForm *main = Forms::MDIParent();
    return main && main->IsLoaded() && main->isVisible() && main->MdiArea() ? main : nullptr;
}

// The window manager's frame around the window, once it has one. While the manager is still
// framing a window the window system may show the frame of that moment (not yet sized around the
// window, or with the window not yet moved below its title bar): that is no frame yet.
bool Framed(const QWidget *w)
{
    const QRect frame = FrameOnScreen(w), inside = w->geometry();
    return frame != inside && frame.contains(inside) && inside.top() > frame.top();
}

// Only a window manager frames a window; without one (the offscreen platform) the size is final.
bool WindowManagerFrames()
{
    const QString p = QGuiApplication::platformName();
    return p != QLatin1String("offscreen") && p != QLatin1String("minimal");
}

// A window the manager frames as it frames the others: not a drop-down list or a pop-up.
bool AsksForFrame(const QWidget *w)
{
    const Qt::WindowType type = w->windowType();
    return !w->windowFlags().testFlag(Qt::FramelessWindowHint) && type != Qt::Popup && type != Qt::ToolTip &&
           type != Qt::SplashScreen;
}

// The window whose frame tells what the manager adds around `w`: `w` once framed, else the main
// window (the same manager decorates both alike); none without a frame, nor for a window that asks
// for none.
const QWidget *FrameModel(const QWidget *w)
{
    if (Framed(w))
        return w;
    if (!AsksForFrame(w))
        return nullptr;
    const MDIForm *main = Forms::MDIParent();
    return main && main != w && main->isVisible() && Framed(main) ? main : nullptr;
}

// What the window manager adds around the window: by its model, else by the last frame the
// manager gave a window of the program (the first window before any is framed: nothing).
QSize FrameExtra(const QWidget *w)
{
    static QSize lastSeen;
    if (const QWidget *m = FrameModel(w))
        return lastSeen = FrameOnScreen(m).size() - m->size();
    return AsksForFrame(w) && WindowManagerFrames() ? lastSeen : QSize(0, 0);
}

// Where the window's inside lies within its frame (the left border, the title bar).
QPoint FrameOffset(const QWidget *w)
{
    const QWidget *m = FrameModel(w);
    return m ? m->geometry().topLeft() - FrameOnScreen(m).topLeft() : QPoint(0, 0);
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

// Until the window manager has framed a window it is about to show, its outer size is a guess and
// its place the manager's to choose: a window shown again after a hide is framed anew, and the
// manager may put it where its own placement rule says. So at every show the rule runs again once
// the window is on the screen (exposed) in its frame, after the size its code set is applied by
// the real frame. The user cannot have moved it before it was on the screen; code that places the
// window meanwhile ends the watch (PlacedByCode). Framing sends the window no event of its own, so
// the frame is looked for a moment after each of its events and at short intervals while it is
// shown, for a few seconds at most.
class WhenFramed : public QObject {
public:
    WhenFramed(QWidget *window, Rule rule) : QObject(window), window_(window), rule_(rule)
    {
        FinishWatching(window, this);
        window->installEventFilter(this);
        connect(&poll_, &QTimer::timeout, this, &WhenFramed::Look);
        poll_.start(kPollMs);
    }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o != window_ || done_)
            return false;
        const QEvent::Type t = e->type();
        if (t == QEvent::Hide)
            Finish();
        else if (t == QEvent::Move || t == QEvent::Resize || t == QEvent::Show || t == QEvent::UpdateRequest)
            QTimer::singleShot(0, this, &WhenFramed::Look);
        return false;
    }
    void Finish()
    {
        if (done_)
            return;
        done_ = true;
        poll_.stop();
        window_->removeEventFilter(this);
        deleteLater();
    }
    // Ends the watch of `window` by any watcher but `keep`.
    static void FinishWatching(QWidget *window, const WhenFramed *keep = nullptr)
    {
        for (QObject *c : window->children())
            if (auto *waiting = dynamic_cast<WhenFramed *>(c); waiting && waiting != keep)
                waiting->Finish();
    }

private:
    static constexpr int kPollMs = 20;
    static constexpr int kGiveUpMs = 3000;

    void Look()
    {
        if (done_ || !window_->isVisible())
            return;
        const QWindow *handle = window_->windowHandle();
        if (!handle || !handle->isExposed() || !Framed(window_)) {
            if ((shownMs_ += kPollMs) > kGiveUpMs)
                Finish();
            return;
        }
        QWidget *window = window_;
        const Rule rule = rule_;
        Finish();
        if (auto *form = qobject_cast<Form *>(window))
            KeepOuterSizeSetInCode(form);
        AskSizeAgainWhereDropped(window);
        Apply(window, rule);
    }

    QWidget *window_;
    Rule rule_;
    QTimer poll_;
    int shownMs_ = 0;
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
    QPoint at = FrameOnScreen(w).topLeft();
    if (rule == Rule::Centre) {
        const QRect area = WorkAreaOnScreen();
        // A window larger than the area stands out of it alike on both sides, as far as the screen
        // allows.
        at = area.topLeft() + QPoint((area.width() - outer.width()) / 2, (area.height() - outer.height()) / 2);
    }
    at = Inside(at, outer, screen);
    if (!w->testAttribute(Qt::WA_WState_Created)) {
        // Not yet a window of the window system: its place is its frame's, which the manager keeps.
        if (at != w->pos())
            w->move(at);
    } else {
        // A window of the window system is placed by its inside; the manager puts the frame around
        // it (above it, by a title bar).
        const QPoint inside = at + FrameOffset(w);
        if (inside != w->geometry().topLeft())
            w->setGeometry(QRect(inside, w->size()));
    }
    if ((!Framed(w) || !w->isVisible()) && WindowManagerFrames())
        new WhenFramed(w, rule);
}

} // namespace

QRect FrameOnScreen(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    if (!handle || !window->testAttribute(Qt::WA_WState_Created))
        return window->frameGeometry();
    const QMargins m = handle->frameMargins();
    return window->geometry().adjusted(-m.left(), -m.top(), m.right(), m.bottom());
}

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

void AskSizeAgainWhereDropped(QWidget *window)
{
    if (!window || !window->isWindow() || !window->isVisible() || !window->testAttribute(Qt::WA_WState_Created))
        return;
    // The window's own handle has what the window system last said; the widget, what was asked.
    if (QWindow *handle = window->windowHandle(); handle && handle->size() != window->size())
        handle->resize(window->size());
}

QSize FrameAround(const QWidget *window) { return window->isWindow() ? FrameExtra(window) : QSize(0, 0); }

void CentreOverWorkArea(QWidget *window) { Apply(window, Rule::Centre); }
void KeepOnScreen(QWidget *window) { Apply(window, Rule::OnScreen); }
void FitIntoScreen(QWidget *window) { Apply(window, Rule::Fit); }

namespace {

// Per window, kept beside it: the code chose where it goes at its next show (a saved position), it
// has been shown.
const char *const kPlacedByCode = "_tb_placedByCode";
const char *const kShownOnce = "_tb_shownOnce";
const Form *g_designing = nullptr;   // inside its CreateControls: a position there is the design's

} // namespace

DesignScope::DesignScope(const Form *f) : outer_(g_designing) { g_designing = f; }
DesignScope::~DesignScope() { g_designing = outer_; }

void PlacedByCode(Form *f)
{
    if (g_designing != f) {
        f->setProperty(kPlacedByCode, true);
        WhenFramed::FinishWatching(f);
    }
}

// The rules of Placement.h, at the show of a hidden top-level window.
void PlaceOnShow(Form *f)
{
    const bool byCode = f->property(kPlacedByCode).toBool();
    f->setProperty(kPlacedByCode, QVariant());
    if (qobject_cast<MDIForm *>(f)) {
        if (!f->property(kShownOnce).toBool())
            FitIntoScreen(f);
    } else if (byCode) {
        KeepOnScreen(f);
    } else {
        CentreOverWorkArea(f);
    }
    f->setProperty(kShownOnce, true);
}

// Scrolls the work area so that a control of a child larger than the area is in view (the control
// that takes the focus): its right or bottom edge first, its top left winning where it is larger.
void ScrollIntoView(MDIForm *mdi, QWidget *w)
{
    QMdiArea *area = mdi->MdiArea();
    QWidget *view = area ? area->viewport() : nullptr;
    if (!view || !w || !view->isAncestorOf(w))
        return;
    const auto scroll = [](QScrollBar *bar, int low, int high, int extent) {
        if (!bar || !bar->isVisible())
            return;
        if (high > extent)
            bar->setValue(bar->value() + high - extent);
        if (low < 0)
            bar->setValue(bar->value() + low);
    };
    QPoint at = w->mapTo(view, QPoint(0, 0));
    scroll(area->horizontalScrollBar(), at.x(), at.x() + w->width(), view->width());
    at = w->mapTo(view, QPoint(0, 0));
    scroll(area->verticalScrollBar(), at.y(), at.y() + w->height(), view->height());
}

} // namespace tb::forms
