#include "platform/forms/Form.h"

#include "platform/forms/BlockedKeys.h"
#include "platform/forms/DesignFonts.h"
#include "platform/forms/EscapeKey.h"
#include "platform/forms/Handlers.h"
#include "platform/forms/KeyCodes.h"
#include "platform/forms/MDIForm.h"
#include "platform/forms/Placement.h"
#include <QAbstractButton>
#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QFont>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <chrono>
#include <limits>
#include <map>

namespace tb::forms {
namespace {

struct Registry {
    std::map<std::type_index, QPointer<Form>> instances;
    std::vector<QPointer<Form>> created;     // creation order, for Reset
    std::vector<Form *> loaded;              // load order
    std::vector<QPointer<Form>> history;     // activation order, most recent last
    QPointer<Form> active;
    QPointer<MDIForm> mdiParent;
    std::function<void(Form *)> modalObserver;
    std::map<QString, Forms::Factory> factories;   // by upper-case window name
};

Registry &Reg()
{
    static Registry r;
    return r;
}

// Per window, kept beside it: the code chose where it goes at its next show (a saved position),
// it has been shown, Escape never presses its Exit.
const char *const kPlacedByCode = "_tb_placedByCode";
const char *const kShownOnce = "_tb_shownOnce";
const char *const kEscapeKept = "_tb_escapeKept";
const Form *g_designing = nullptr;   // inside its CreateControls: a position there is the design's

void PlacedByCode(Form *f)
{
    if (g_designing != f)
        f->setProperty(kPlacedByCode, true);
}

// The main window's Exit ends the program, so Escape never reaches it there.
bool EscapeLeaves(const Form *f) { return !qobject_cast<const MDIForm *>(f) && !f->property(kEscapeKept).toBool(); }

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

// A top-level window opens centred over the main window's work area, or where its code put it
// (a saved position), and wholly on the screen in either case. The main window's first size fits
// the screen.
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

bool IsCloseCaption(QString text)
{
    text.remove(QLatin1Char('&'));
    text = text.trimmed();
    return text.compare(QLatin1String("Exit"), Qt::CaseInsensitive) == 0 ||
           text.compare(QLatin1String("Close"), Qt::CaseInsensitive) == 0 ||
           text.compare(QLatin1String("Cancel"), Qt::CaseInsensitive) == 0;
}

// The window's way out: its first shown and enabled Exit, Close or Cancel button, else such a tool
// of one of its tool bars. Pressed as the user would, so it asks what it asks.
bool PressCloseControl(Form *f, QWidget *frame)
{
    for (Control *c : f->AllControls()) {
        auto *b = dynamic_cast<CommandButton *>(c);
        if (b && b->isEnabled() && b->isVisibleTo(f) && IsCloseCaption(b->Caption())) {
            b->Press();
            return true;
        }
    }
    if (!frame)
        return false;
    const auto bars = frame->findChildren<QToolBar *>();
    for (QToolBar *bar : bars) {
        if (!bar->isVisibleTo(f))
            continue;
        const auto actions = bar->actions();
        for (QAction *a : actions) {
            if (a->isVisible() && a->isEnabled() && !a->isSeparator() && IsCloseCaption(a->text())) {
                a->trigger();
                return true;
            }
        }
    }
    return false;
}

// The window whose key pipeline and focus book-keeping an event of `o` belongs to. A window of
// its own that is no Form (a message box, an input box, a file dialog) owns its keys and clicks,
// whoever its parent is: Enter there answers the box, never the Default button behind it. Only a
// drop-down popup belongs to the control that opened it; an open menu keeps its keys (Enter picks
// its entry, never a Default button of a window behind it).
Form *OwningForm(QObject *o)
{
    for (QWidget *w = qobject_cast<QWidget *>(o); w; w = w->parentWidget()) {
        if (auto *f = qobject_cast<Form *>(w))
            return f;
        if (qobject_cast<QMenu *>(w) || (w->isWindow() && w->windowType() != Qt::Popup))
            return nullptr;
    }
    return nullptr;
}

// ---- access keys --------------------------------------------------------------------------------
//
// Alt+letter goes to the window the user is in: the control of that window whose caption has the
// letter after its "&" (a button is pressed, an option or check box clicked, a label's buddy or a
// frame's first control takes the focus, a tab is chosen); only when the window has none does the
// menu bar of its frame take it (the main window's for a child of the work area). Left to the
// toolkit, the access keys of every shown control in the main window compete with its menus, so
// that Alt+F in a child opened File instead of pressing its "&Find", and a key of the child in
// front could press a button of the main menu behind it.

bool IsAccessKey(const QKeyEvent *e)
{
    if ((e->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) != Qt::AltModifier)
        return false;
    const int k = e->key();
    return (k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9);
}

// The access key of a caption: the character after a single "&", upper case; none for "&&".
QChar AccessChar(const QString &caption)
{
    for (qsizetype i = caption.indexOf(QLatin1Char('&')); i >= 0 && i + 1 < caption.size();
         i = caption.indexOf(QLatin1Char('&'), i + 2)) {
        if (caption.at(i + 1) != QLatin1Char('&'))
            return caption.at(i + 1).toUpper();
    }
    return {};
}

bool Reachable(const QWidget *w) { return w && w->isVisible() && w->isEnabled(); }

bool TakesFocus(const QWidget *w) { return Reachable(w) && (w->focusPolicy() & Qt::TabFocus); }

void FocusByAccessKey(QWidget *w)
{
    if (auto *c = dynamic_cast<Control *>(w))
        c->SetFocus();
    else
        w->setFocus(Qt::ShortcutFocusReason);
}

void PressByAccessKey(QAbstractButton *b)
{
    if (auto *cmd = dynamic_cast<CommandButton *>(b)) {
        cmd->ClickByUser();
        return;
    }
    const QPointer<QAbstractButton> button = b;
    if (b->focusPolicy() & Qt::TabFocus)
        FocusByAccessKey(b);
    if (button && Reachable(button))
        button->click();
}

// Runs the access key `key` on f's own controls (not those of a window inside it, as the children
// in the main window's work area); false when none of them has it.
bool RunAccessKey(Form *f, QWidget *root, QChar key)
{
    const auto widgets = root->findChildren<QWidget *>();   // creation order
    for (QWidget *w : widgets) {
        if (!Reachable(w) || OwningForm(w) != f)
            continue;
        if (auto *tabs = qobject_cast<QTabBar *>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->isTabEnabled(i) && tabs->isTabVisible(i) && AccessChar(tabs->tabText(i)) == key) {
                    tabs->setCurrentIndex(i);
                    return true;
                }
            continue;
        }
        if (auto *b = qobject_cast<QAbstractButton *>(w); b && AccessChar(b->text()) == key) {
            PressByAccessKey(b);
            return true;
        }
        if (auto *label = qobject_cast<QLabel *>(w); label && label->buddy() && AccessChar(label->text()) == key) {
            QWidget *buddy = label->buddy();
            if (!Reachable(buddy))
                continue;
            if (auto *b = qobject_cast<QAbstractButton *>(buddy))
                PressByAccessKey(b);
            else
                FocusByAccessKey(buddy);
            return true;
        }
        if (auto *box = qobject_cast<QGroupBox *>(w); box && AccessChar(box->title()) == key) {
            for (QWidget *inside : box->findChildren<QWidget *>())
                if (TakesFocus(inside) && OwningForm(inside) == f) {
                    FocusByAccessKey(inside);
                    return true;
                }
        }
    }
    return false;
}

// Opens the entry of the menu bar whose access key is `key`; false when it has none.
bool OpenMenuByAccessKey(QMenuBar *bar, QChar key);

// An access key (Alt and the letter or digit `key`) of f: its own control with that key, else an
// entry of its frame's menu bar (the main window's for a child of the work area). False when
// neither has it.
bool AccessKey(Form *f, QChar key)
{
    if (!f->IsLoaded() || key.isNull())
        return false;
    if (RunAccessKey(f, f, key.toUpper()))
        return true;
    MDIForm *mdi = Forms::MDIParent();
    if (mdi && mdi->IsLoaded() && (mdi == f || f->InMDIArea()))
        return OpenMenuByAccessKey(mdi->MenuBar(), key.toUpper());
    return OpenMenuByAccessKey(f->MenuBar(), key.toUpper());
}

bool OpenMenuByAccessKey(QMenuBar *bar, QChar key)
{
    if (!bar || !bar->isVisible() || !bar->isEnabled())
        return false;
    for (QAction *a : bar->actions()) {
        if (!a->isVisible() || !a->isEnabled() || a->isSeparator() || AccessChar(a->text()) != key)
            continue;
        if (a->menu())
            bar->setActiveAction(a);
        else
            a->trigger();
        return true;
    }
    return false;
}

// While a modal window is up, a key sent to a window behind it (keys already queued for the scan
// box when a scan raised a question) goes to the modal window's focus control instead, as the
// keyboard of a display only ever reaches the active window.
//
// Likewise a key the window system still delivers to a window that has gone (a status window
// shown and hidden again while the program started: the window system may take it for the
// focused one until another window is activated) goes to the active window's focus control: it
// was pressed for the window on the screen, the main menu, and would be lost in the hidden one.
QWidget *KeyboardTarget(QWidget *receiver)
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) {
        // (A window never shown has no window of the display: its keys are the code's own.)
        QWidget *gone = receiver->window();
        if (gone->isVisible() || !gone->windowHandle())
            return nullptr;
        QWidget *active = QApplication::activeWindow();
        if (!active || !active->isVisible() || active == gone)
            active = Forms::ActiveForm() ? Forms::ActiveForm()->window() : nullptr;
        if (!active || !active->isVisible() || active == gone)
            return nullptr;
        QWidget *focus = active->focusWidget();
        return focus ? focus : active;
    }
    if (receiver == modal || modal->isAncestorOf(receiver))
        return nullptr;
    // A popup of the modal window (a drop-down list) has the window as its ancestor by parent.
    for (QWidget *w = receiver; w; w = w->parentWidget())
        if (w == modal)
            return nullptr;
    QWidget *focus = modal->focusWidget();
    return focus ? focus : modal;
}

// While a window is being brought forward, the window system and the MDI work area give the focus
// back to the control they remember, which may not be the one the window's own code chose while
// another window was active (the scan box, after a drop-down list or a picker handed a value back).
// The window's choice wins until the events of the activation have run, when it is also the
// control the window would have given the focus to (code that set the focus itself is left alone).
bool g_activating = false;
QPointer<QWidget> g_expectedFocus;

void BeginActivation(QWidget *window)
{
    if (g_activating)
        return;
    g_activating = true;
    g_expectedFocus = window ? window->focusWidget() : nullptr;
    QTimer::singleShot(0, qApp, [] {
        g_activating = false;
        g_expectedFocus = nullptr;
    });
}

// Keys pressed while a window of the work area was busy (the cabinet's locks closing after Print)
// wait in the queue until the work is done. When that window then goes, they were meant for it:
// they must not reach the window that takes over (a second Enter would start Quick Invoice from the
// main menu). The window system stamps each key with its own clock; the smallest difference seen
// between our clock and the stamp of a key as it arrives tells the stamp of "now".
class StaleKeys {
public:
    void Seen(const QKeyEvent *e)
    {
        const quint64 stamp = e->timestamp();
        if (stamp == 0)
            return;   // a key made by the program itself or a test
        if (stamp + 60000 < last_)
            offset_ = kUnknown;   // the window system's clock started again
        last_ = stamp;
        offset_ = std::min(offset_, Now() - qint64(stamp));
    }
    // The window the keys were meant for has gone: keys pressed until now are dropped.
    void WindowGone()
    {
        if (offset_ != kUnknown)
            cutoff_ = quint64(std::max<qint64>(0, Now() - offset_));
    }
    bool Stale(const QKeyEvent *e) const { return e->timestamp() != 0 && e->timestamp() <= cutoff_; }

private:
    static constexpr qint64 kUnknown = std::numeric_limits<qint64>::max();
    static qint64 Now()
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    qint64 offset_ = kUnknown;
    quint64 last_ = 0;
    quint64 cutoff_ = 0;
};

StaleKeys &Stale()
{
    static StaleKeys keys;
    return keys;
}

// The keyboard goes into a child of the work area, unless it is there already: to the control the
// child chose, else to its first that takes the focus.
void KeyboardIntoChild(Form *child, MDIForm *mdi)
{
    if (QWidget *now = QApplication::focusWidget(); now && OwningForm(now) == child)
        return;
    QWidget *chosen = child->ActiveWidget();
    if (!Reachable(chosen) || chosen->window() != mdi) {
        chosen = nullptr;
        for (QWidget *c : child->findChildren<QWidget *>())
            if (TakesFocus(c) && OwningForm(c) == child) {
                chosen = c;
                break;
            }
    }
    if (chosen)
        chosen->setFocus(Qt::ActiveWindowFocusReason);
}

// The window system activated the main window again (a message box, an error box or the status
// window went) and gave the keyboard to the control it remembers, or to the first one it finds
// when that is gone: it may sit in another child than the forms layer's active window, the one the
// user was in (the oldest child, the main menu, whose activation logs the technician out). The
// active window takes the keyboard back, to the control it chose.
bool ReturnToActiveWindow(Form *f, QWidget *w)
{
    Form *active = Forms::ActiveForm();
    MDIForm *mdi = Forms::MDIParent();
    if (!active || active == f || !mdi || !active->IsLoaded() || !active->InMDIArea() || !active->Shown() ||
        w->window() != mdi || !(f == mdi || f->InMDIArea()))
        return false;
    active->SetFocus();
    KeyboardIntoChild(active, mdi);
    return true;
}

// When the work area activates a child, the child's sub-window gives the keyboard to the control
// that had it when the child was last active (while the main window is inactive, as when a message
// box has just gone, it only becomes the control the main window will give the keyboard to). The
// child's code may have chosen another one meanwhile (the scan box, after a picker opened by a
// click on SEARCH handed its choice back over a question): that one has it.
void KeepChosenFocus(Form *child)
{
    MDIForm *mdi = Forms::MDIParent();
    if (!child || !mdi || child == mdi || !child->IsLoaded() || !child->InMDIArea() || !child->Shown())
        return;
    QWidget *chosen = child->ActiveWidget();
    if (!TakesFocus(chosen) || chosen->window() != mdi || OwningForm(chosen) != child)
        return;
    QWidget *now = mdi->focusWidget();
    if (now == chosen || (now && OwningForm(now) != child))
        return;
    chosen->setFocus(Qt::OtherFocusReason);
}

// A top-level window of ours that is no longer on the screen.
bool IsGoneWindow(const QObject *o)
{
    return o->isWidgetType() && static_cast<const QWidget *>(o)->isWindow() && !static_cast<const QWidget *>(o)->isVisible();
}

// The window system activated or deactivated a window that has gone meanwhile (a status window
// shown and hidden while the program was busy, a box answered at once): the window manager may then
// leave the keyboard with no window at all, or the window system keep the gone window as the
// focused one, so that no key reaches a window on the screen. The window the user is in asks for
// the keyboard instead, unless a window of ours on the screen has it by then: the modal window up,
// else the active window's.
void ActivateInstead(QWidget *gone)
{
    const QPointer<QWidget> was = gone;
    QTimer::singleShot(0, qApp, [was] {
        QWidget *now = QApplication::activeWindow();
        if (now && now != was && now->isVisible())
            return;
        QWidget *to = QApplication::activeModalWidget();
        if (!to || !to->isVisible())
            to = Forms::ActiveForm() ? Forms::ActiveForm()->window() : nullptr;
        if (to && to != was && to->isVisible())
            to->activateWindow();
    });
}

// One application-wide filter gives every window its key, focus, click and activation events,
// whether the receiving widget is one of our controls or a widget of another layer.
class FormsFilter : public QObject {
public:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            redirected_ = nullptr;
            return Key(o, static_cast<QKeyEvent *>(e));
        case QEvent::ShortcutOverride: return ShortcutOverride(o, static_cast<QKeyEvent *>(e));
        case QEvent::FocusIn:
            if (Form *f = OwningForm(o); f && f != o && f->IsLoaded()) {
                const Qt::FocusReason reason = static_cast<QFocusEvent *>(e)->reason();
                if (reason == Qt::ActiveWindowFocusReason && ReturnToActiveWindow(f, static_cast<QWidget *>(o)))
                    return true;
                if (g_activating && (reason == Qt::ActiveWindowFocusReason || reason == Qt::OtherFocusReason) &&
                    RestoreChosenFocus(f, static_cast<QWidget *>(o)))
                    return true;
                // A click gives the focus before the press arrives here; when the LostFocus
                // handler of the control left behind moves the focus on itself (a scan box that
                // takes its entry and wants the next scan), the press must not take it back.
                const int moves = f->FocusMoves();
                f->NotifyFocus(static_cast<QWidget *>(o));
                redirected_ = f->FocusMoves() > moves + 1 ? static_cast<QWidget *>(o) : nullptr;
                if (MDIForm *mdi = Forms::MDIParent(); mdi && f->InMDIArea())
                    ScrollIntoView(mdi, static_cast<QWidget *>(o));
            }
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: return MousePress(o);
        case QEvent::Show: return DialogShown(o, e);
        case QEvent::WindowActivate:
            if (o->isWidgetType() && static_cast<QWidget *>(o)->isWindow())
                BeginActivation(static_cast<QWidget *>(o));
            // The window system may report the activation of a window that has been hidden
            // since (a modal dialog answered at once): a hidden window never becomes active.
            if (auto *f = qobject_cast<Form *>(o); f && f->isWindow() && f->IsLoaded() && f->isVisible()) {
                auto *mdi = qobject_cast<MDIForm *>(f);
                Form *child = mdi ? mdi->ActiveMDIChild() : nullptr;
                Forms::SetActive(child ? child : f);
            } else if (IsGoneWindow(o)) {
                ActivateInstead(static_cast<QWidget *>(o));
            }
            return false;
        case QEvent::WindowDeactivate:
            if (IsGoneWindow(o))
                ActivateInstead(static_cast<QWidget *>(o));
            return false;
        default: return false;
        }
    }

    bool reposting = false;

private:
    // A dialog of its own (a message box, an input box, a file dialog) sizes itself and takes the
    // place the toolkit gives it over its parent in its own show handling; it is then centred over
    // the main window's work area, as every window of the program is, before it reaches the screen.
    bool DialogShown(QObject *o, QEvent *e)
    {
        if (e->spontaneous() || !o->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(o);
        if (!w->isWindow() || !qobject_cast<QDialog *>(w) || qobject_cast<Form *>(w))
            return false;
        // Handed to the dialog itself, not sent again: the other filters have seen it once.
        static_cast<QObject *>(w)->event(e);
        CentreOverWorkArea(w);
        return true;
    }

    // The focus arrived at `w` by the activation, but the window chose another control: it goes
    // there instead, without the LostFocus and GotFocus of a move the user never made.
    static bool RestoreChosenFocus(Form *f, QWidget *w)
    {
        // The frame of a child in the work area belongs to no window's design: which child has
        // the keyboard is the work area's (and the code's) choice, never a restored control.
        if (auto *mdi = qobject_cast<MDIForm *>(f); mdi && mdi->MdiArea() && mdi->MdiArea()->isAncestorOf(w))
            return false;
        QWidget *chosen = f->ActiveWidget();
        QWidget *expected = g_expectedFocus;
        if (!chosen || !expected || (expected != chosen && !chosen->isAncestorOf(expected)))
            return false;
        if (chosen == w || chosen->isAncestorOf(w) || !chosen->isVisible() || !chosen->isEnabled() ||
            !(chosen->focusPolicy() & Qt::TabFocus) || chosen->window() != w->window())
            return false;
        chosen->setFocus(Qt::ActiveWindowFocusReason);
        return true;
    }

    bool Key(QObject *o, QKeyEvent *e)
    {
        if (reposting || !o->isWidgetType())
            return false;
        if (e->spontaneous()) {
            if (Stale().Stale(e))
                return true;
            Stale().Seen(e);
        }
        if (QWidget *modal = KeyboardTarget(static_cast<QWidget *>(o))) {
            QKeyEvent copy(e->type(), e->key(), e->modifiers(), e->text(), e->isAutoRepeat(), e->count());
            QCoreApplication::sendEvent(modal, &copy);
            return true;
        }
        // An ignored key travels up to the parents; it was handled at the first receiver. A new
        // key may reuse the last one's memory (a letter right after its held Ctrl or Shift), so
        // only the same key at an ancestor of the first receiver counts as travelling up.
        auto *widget = static_cast<QWidget *>(o);
        if (e == lastEvent_ && e->type() == lastType_ && e->key() == lastKey_ && lastReceiver_ &&
            widget != lastReceiver_ && widget->isAncestorOf(lastReceiver_))
            return false;
        lastEvent_ = e;
        lastType_ = e->type();
        lastKey_ = e->key();
        lastReceiver_ = widget;
        Form *f = OwningForm(o);
        if (!f || !f->IsLoaded())
            return false;
        if (e->type() == QEvent::KeyPress && IsAccessKey(e)) {
            // An access key nobody has still goes through the window's key events (a KeyDown
            // handler may want it) but never types its letter into a text box.
            const QPointer<QWidget> receiver = widget;
            if (!AccessKey(f, QChar(e->key())) && receiver)
                f->HandleKey(receiver, e);
            return true;
        }
        return f->HandleKey(static_cast<QWidget *>(o), e);
    }

    // The toolkit asks the focus widget first whether it wants a key itself before it runs a
    // shortcut. Every access key inside a window of the forms layer is taken here, so that it
    // reaches the key routing above instead of a competing access key or menu.
    static bool ShortcutOverride(QObject *o, QKeyEvent *e)
    {
        // A key meant for a window that has gone runs no shortcut either.
        if (Stale().Stale(e)) {
            e->accept();
            return true;
        }
        if (!o->isWidgetType() || !IsAccessKey(e) || QApplication::activePopupWidget())
            return false;
        Form *f = OwningForm(o);
        if (!f || !f->IsLoaded())
            return false;
        e->accept();
        return true;
    }

    bool MousePress(QObject *o)
    {
        const QPointer<QWidget> redirected = redirected_;
        redirected_ = nullptr;
        if (!o->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(o);
        Form *f = OwningForm(w);
        if (!f || !f->IsLoaded())
            return false;
        // The focus moves before the press reaches the control, so that the previous
        // control's LostFocus runs before a button's Click. A LostFocus handler that moved the
        // focus on itself has the last word; the press still reaches the control.
        for (QWidget *t = w; t && t != f; t = t->parentWidget()) {
            if (t->isEnabled() && (t->focusPolicy() & Qt::ClickFocus)) {
                if (redirected && redirected == t)
                    return false;
                const int moves = f->FocusMoves();
                if (!f->NotifyFocus(t))
                    return true;
                if (f->FocusMoves() <= moves + 1)
                    t->setFocus(Qt::MouseFocusReason);
                return false;
            }
        }
        return false;
    }

    QPointer<QWidget> redirected_;   // took the focus from a click, and its LostFocus handler moved it on
    QEvent *lastEvent_ = nullptr;
    QEvent::Type lastType_ = QEvent::None;
    int lastKey_ = 0;
    QPointer<QWidget> lastReceiver_;
};

FormsFilter *Filter()
{
    static FormsFilter *filter = [] {
        auto *fl = new FormsFilter;
        qApp->installEventFilter(fl);
        InstallBlockedKeys();
        InstallDesignFonts();
        return fl;
    }();
    return filter;
}

void Remove(std::vector<Form *> &v, Form *f) { std::erase(v, f); }

// The item view whose open in-place cell editor `target` is (the focus control `w` received the
// key for), or nullptr. A drop-down list opened from the editor is a window of its own and keeps
// its keys.
QAbstractItemView *CellEditorView(QWidget *w, QWidget *target)
{
    if (!target || w->window() != target->window())
        return nullptr;
    for (QWidget *p = target->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
        auto *view = qobject_cast<QAbstractItemView *>(p);
        if (!view)
            continue;
        // The viewport itself is the grid, not an editor: Enter there presses the Default button.
        return target != view->viewport() && view->viewport()->isAncestorOf(target) ? view : nullptr;
    }
    return nullptr;
}

void EndCellEdit(Form *form, QAbstractItemView *view, QWidget *editor, int code, QKeyEvent *e)
{
    // The editor's own signals, as the delegate sends them: the view commits (the grid validates
    // and stores the text) and closes the editor, which gives the focus back to the view.
    QPointer<QAbstractItemView> v = view;
    QAbstractItemDelegate *delegate = view->itemDelegate();
    if (!delegate)
        return;
    if (code == vbKeyEscape) {
        Q_EMIT delegate->closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
        return;
    }
    Q_EMIT delegate->commitData(editor);
    if (v)
        Q_EMIT delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    if (code != vbKeyTab || !v)
        return;
    // The view moves to the next cell itself; when it stays put (no cell moves on Tab, or
    // the last cell) Tab goes on to the next control.
    const QPersistentModelIndex before = v->currentIndex();
    QKeyEvent tab(QEvent::KeyPress, e->key(), e->modifiers(), e->text());
    // Without tab navigation the widget would move the focus on by itself, past Validate.
    const bool tabNavigation = v->tabKeyNavigation();
    v->setTabKeyNavigation(true);
    Filter()->reposting = true;
    QCoreApplication::sendEvent(v, &tab);
    Filter()->reposting = false;
    if (v)
        v->setTabKeyNavigation(tabNavigation);
    if (!v || QModelIndex(before) == v->currentIndex())
        form->SendTab(e->key() == Qt::Key_Backtab || (e->modifiers() & Qt::ShiftModifier));
}

} // namespace

// ---- Form -----------------------------------------------------------------------------------

Form::Form(const QString &name, QWidget *parent) : QWidget(parent)
{
    Filter();
    setObjectName(name);
    setWindowTitle(name);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    QFont f(DesignFontFamily());
    f.setPointSizeF(8.25);
    setFont(f);
    hide();
}

Form::~Form()
{
    Registry &r = Reg();
    Remove(r.loaded, this);
    if (r.active == this)
        r.active = nullptr;
    if (subWindow_) {
        // Taken out first: the sub-window would delete this window with itself.
        subWindow_->setWidget(nullptr);
        delete subWindow_;
    }
}

void Form::BuildFrame()
{
    frame_ = new QWidget(this);
    auto *lay = new QVBoxLayout(frame_);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    menuBar_ = new QMenuBar(frame_);
    menuBar_->setVisible(false);
    lay->setMenuBar(menuBar_);
    client_ = new QWidget(frame_);
    client_->setObjectName(QStringLiteral("__client"));
    lay->addWidget(client_, 1);
    layout()->addWidget(frame_);
}

void Form::Load()
{
    if (loaded_ || loading_)
        return;
    loading_ = true;
    BuildFrame();
    const Form *designing = g_designing;
    g_designing = this;
    SafeCall(objectName() + QStringLiteral(".CreateControls"), [this] { CreateControls(); });
    g_designing = designing;
    AssignLabelBuddies();
    loaded_ = true;
    Reg().loaded.push_back(this);
    SafeCall(QStringLiteral("Form_Load"), [this] { Form_Load(); });
    loading_ = false;
}

void Form::AfterAdd(QWidget *w)
{
    w->show();
}

// A label's access key moves the focus to the next control in tab order, as in VB. That may be
// a widget of another layer (a month calendar) as well as one of ours: a label must never skip
// it and land on a button further on, which its access key would press.
void Form::AssignLabelBuddies()
{
    const auto widgets = frame_->findChildren<QWidget *>();   // in creation order, a widget before its parts
    for (auto it = widgets.begin(); it != widgets.end(); ++it) {
        auto *label = dynamic_cast<Label *>(*it);
        if (!label || label->buddy() || !label->text().contains(QLatin1Char('&')))
            continue;
        for (auto next = std::next(it); next != widgets.end(); ++next) {
            if ((*next)->focusPolicy() & Qt::TabFocus) {
                label->setBuddy(*next);
                break;
            }
        }
    }
}

void Form::Show(int modal)
{
    Load();
    if (!loaded_)
        return;
    MDIForm *mdi = Forms::MDIParent();
    const bool inArea = mdiChild_ && mdi && mdi != this && modal != vbModal;
    if (inArea) {
        if (!mdi->Shown())
            mdi->Show();
        const bool first = !subWindow_;
        QMdiSubWindow *sw = mdi->Attach(this);
        if (first)
            mdi->PlaceChild(this);
        show();
        sw->show();
        mdi->MdiArea()->setActiveSubWindow(sw);
    } else {
        if (modal == vbModal) {
            if (isVisible())
                hide();
            setWindowModality(Qt::ApplicationModal);
        }
        if (!isVisible())
            PlaceOnShow(this);
        show();
        if (QGuiApplication::platformName() != QLatin1String("offscreen"))
            raise();
        activateWindow();
    }
    Forms::SetActive(this);
    // A child shown while the main window has the keyboard already (the window system activated it
    // before the child came, as when a box went) takes it now: no activation is coming that would
    // hand it over.
    if (inArea && mdi->isActiveWindow() && Forms::ActiveForm() == this && Shown())
        KeyboardIntoChild(this, mdi);
    if (modal != vbModal || modalLoop_)
        return;
    QEventLoop loop;
    modalLoop_ = &loop;
    if (Reg().modalObserver)
        QTimer::singleShot(0, this, [this] {
            if (modalLoop_ && Reg().modalObserver)
                Reg().modalObserver(this);
        });
    loop.exec(QEventLoop::DialogExec);
    modalLoop_ = nullptr;
    setWindowModality(Qt::NonModal);
}

void Form::QuitModal()
{
    if (modalLoop_)
        modalLoop_->quit();
}

bool Form::Shown() const
{
    if (subWindow_)
        return isVisibleTo(subWindow_) && subWindow_->isVisible();
    return isVisible();
}

void Form::Hide()
{
    Load();
    const bool wasActive = Forms::ActiveForm() == this;
    if (wasActive && subWindow_ && Shown())
        Stale().WindowGone();
    if (subWindow_)
        subWindow_->hide();
    else
        hide();
    QuitModal();
    if (wasActive)
        Forms::FormGone(this, true);
}

void Form::SetFocus()
{
    if (!loaded_)
        return;
    BeginActivation(window());
    if (subWindow_) {
        if (auto *mdi = Forms::MDIParent()) {
            mdi->MdiArea()->setActiveSubWindow(subWindow_);
            // A child is only active inside an active main window. When a window of its own that
            // had the keyboard goes (a modal prompt hidden), the window system may be left with
            // no active window, or still take the hidden one for the focused one, so that the
            // prompt's next show would not be activated at all: the main window asks for the
            // keyboard itself. A modal window still up keeps it.
            QWidget *modal = QApplication::activeModalWidget();
            if (!mdi->isActiveWindow() && (!modal || modal == mdi))
                mdi->activateWindow();
        }
    } else {
        activateWindow();
    }
    Forms::SetActive(this);
}

bool Form::Unload(int unloadMode)
{
    if (!loaded_)
        return true;
    if (unloading_ || loading_)
        return false;
    // The user's window: its unload handlers may already hand the keyboard to another one.
    const bool wasUsersWindow = Forms::ActiveForm() == this && subWindow_ && Shown();
    int cancel = 0;
    SafeCall(QStringLiteral("Form_QueryUnload"), [&] { Form_QueryUnload(cancel, unloadMode); });
    if (cancel || !loaded_)
        return !loaded_;
    cancel = 0;
    SafeCall(QStringLiteral("Form_Unload"), [&] { Form_Unload(cancel); });
    if (cancel || !loaded_)
        return !loaded_;
    unloading_ = true;
    if (wasUsersWindow)
        Stale().WindowGone();
    const bool wasActive = Forms::ActiveForm() == this;
    if (subWindow_)
        subWindow_->hide();
    hide();
    QuitModal();
    DestroyDesign();
    if (wasActive)
        Forms::FormGone(this, false);
    unloading_ = false;
    return true;
}

// The controls may be in the middle of their own event (a button's Click that unloads the
// window), so they are taken out now and deleted once the event has finished.
void Form::DestroyDesign()
{
    if (MDIForm *mdi = Forms::MDIParent(); mdi && subWindow_ && mdi != this)
        mdi->Detach(this);
    loaded_ = false;
    Remove(Reg().loaded, this);
    current_ = nullptr;
    menus_.clear();
    if (frame_) {
        frame_->hide();
        layout()->removeWidget(frame_);
        frame_->setParent(nullptr);
        frame_->deleteLater();
    }
    frame_ = nullptr;
    client_ = nullptr;
    menuBar_ = nullptr;
    setWindowModality(Qt::NonModal);
}

void Form::closeEvent(QCloseEvent *e)
{
    // The window decides itself: QueryUnload may keep it, or hide it instead.
    e->ignore();
    if (!unloading_ && loaded_)
        Unload(vbFormControlMenu);
}

void Form::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    if (loaded_ && !loading_)
        SafeCall(QStringLiteral("Form_Resize"), [this] { Form_Resize(); });
}

QWidget *Form::Outer() const { return subWindow_ ? static_cast<QWidget *>(subWindow_.data()) : const_cast<Form *>(this); }

// Twips set by the code are reported back as set while the window still has the pixel size they
// round to, so that comparisons such as the status window's height test hold exactly.
static int Remembered(int remembered, int pixels) { return remembered >= -1000000 && ToPixels(remembered) == pixels ? remembered : ToTwips(pixels); }

int Form::Left() const { return Remembered(tw_[0], Outer()->x()); }
int Form::Top() const { return Remembered(tw_[1], Outer()->y()); }
int Form::Width() const { return Remembered(tw_[2], Outer()->frameGeometry().width()); }
int Form::Height() const { return Remembered(tw_[3], Outer()->frameGeometry().height()); }
void Form::SetLeft(int t)
{
    PlacedByCode(this);
    Outer()->move(ToPixels(t), Outer()->y());
    tw_[0] = t;
}
void Form::SetTop(int t)
{
    PlacedByCode(this);
    Outer()->move(Outer()->x(), ToPixels(t));
    tw_[1] = t;
}

void Form::SetWidth(int t)
{
    QWidget *o = Outer();
    const int extra = o->frameGeometry().width() - o->width();
    o->resize(std::max(1, ToPixels(t) - extra), o->height());
    tw_[2] = t;
}

void Form::SetHeight(int t)
{
    QWidget *o = Outer();
    const int extra = o->frameGeometry().height() - o->height();
    o->resize(o->width(), std::max(1, ToPixels(t) - extra));
    tw_[3] = t;
}

void Form::Move(int left, int top, int width, int height)
{
    PlacedByCode(this);
    Outer()->move(ToPixels(left), ToPixels(top));
    tw_[0] = left;
    tw_[1] = top;
    if (width >= 0)
        SetWidth(width);
    if (height >= 0)
        SetHeight(height);
}

void Form::SetClientSize(int width, int height)
{
    const int menu = menuBar_ && menuBar_->isVisibleTo(this) ? menuBar_->sizeHint().height() : 0;
    resize(ToPixels(width), ToPixels(height) + menu);
    if (subWindow_)
        subWindow_->adjustSize();
}

// A hidden window has not laid itself out yet; do it now so the inner size is known. A hidden
// window resized after an earlier lay-out gets no resize event until it is shown, so its layouts
// are given its present size.
static void LayOut(const Form *f, QWidget *frame)
{
    if (f->layout()) {
        f->layout()->activate();
        if (f->testAttribute(Qt::WA_PendingResizeEvent))
            f->layout()->setGeometry(f->rect());
    }
    if (frame && frame->layout()) {
        frame->layout()->activate();
        if (f->testAttribute(Qt::WA_PendingResizeEvent))
            frame->layout()->setGeometry(frame->rect());
    }
}

int Form::ScaleWidth() const
{
    LayOut(this, frame_);
    return ToTwips(client_ ? client_->width() : width());
}

int Form::ScaleHeight() const
{
    LayOut(this, frame_);
    return ToTwips(client_ ? client_->height() : height());
}

int Form::WindowState() const
{
    const Qt::WindowStates s = Outer()->windowState();
    if (s & Qt::WindowMinimized)
        return vbMinimized;
    if (s & Qt::WindowMaximized)
        return vbMaximized;
    return vbNormal;
}

void Form::SetWindowState(int state)
{
    QWidget *o = Outer();
    const Qt::WindowStates base = o->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    o->setWindowState(state == vbMinimized ? base | Qt::WindowMinimized
                      : state == vbMaximized ? base | Qt::WindowMaximized : base);
}

QColor Form::BackColor() const { return (client_ ? client_ : this)->palette().color(QPalette::Window); }

void Form::SetBackColor(const QColor &c)
{
    QWidget *w = client_ ? client_ : this;
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

void Form::SetMousePointer(int pointer)
{
    mousePointer_ = pointer;
    if (pointer == vbHourglass)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

// ---- controls and menus ---------------------------------------------------------------------

std::vector<Control *> Form::AllControls() const
{
    std::vector<Control *> out;
    if (!frame_)
        return out;
    // The controls of a window inside this one (a child in the main window's work area) are that
    // window's: Enter in the main window never presses a child's Default button.
    const auto widgets = frame_->findChildren<QWidget *>();
    for (QWidget *w : widgets)
        if (auto *c = dynamic_cast<Control *>(w); c && OwningForm(w) == this)
            out.push_back(c);
    return out;
}

Control *Form::Controls(const QString &name) const
{
    for (Control *c : AllControls())
        if (c->Name().compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

QObject *Form::FindObject(const QString &name) const
{
    if (!frame_)
        return nullptr;
    const auto objects = frame_->findChildren<QObject *>();
    for (QObject *o : objects)
        if (o->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return o;
    return nullptr;
}

MenuItem *Form::AddMenu(const QString &name, const QString &caption)
{
    auto *item = new MenuItem(name, caption, client_);
    // A menu entry at the top always opens a menu, even before it has entries.
    menus_.push_back(item);
    if (!mdiChild_ && !qobject_cast<MDIForm *>(this)) {
        menuBar_->addAction(item->Action());
        menuBar_->setVisible(true);
    }
    if (auto *mdi = Forms::MDIParent())
        mdi->UpdateMenus();
    return item;
}

MenuItem *Form::Menu(const QString &name) const
{
    for (MenuItem *m : menus_)
        if (MenuItem *f = m->Find(name))
            return f;
    return nullptr;
}

// ---- focus and keys -------------------------------------------------------------------------

QWidget *Form::FocusTarget(QWidget *w) const
{
    for (QWidget *t = w; t && t != this; t = t->parentWidget())
        if (dynamic_cast<Control *>(t))
            return t;
    return w;
}

Control *Form::ActiveControl() const { return current_ ? dynamic_cast<Control *>(current_.data()) : nullptr; }

bool Form::NotifyFocus(QWidget *w)
{
    if (!loaded_ || !w || w == this || !frame_ || !frame_->isAncestorOf(w))
        return true;
    QWidget *target = FocusTarget(w);
    if (target == current_)
        return true;
    QPointer<QWidget> prev = current_;
    auto *prevCtl = prev ? dynamic_cast<Control *>(prev.data()) : nullptr;
    auto *newCtl = dynamic_cast<Control *>(target);
    if (prevCtl && prevCtl->Validate && (!newCtl || newCtl->CausesValidation)) {
        bool cancel = false;
        SafeCall(prevCtl->HandlerName("Validate"), [&] { prevCtl->Validate(cancel); });
        if (cancel) {
            if (prev)
                prev->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    current_ = target;
    ++focusMoves_;
    if (prev && prevCtl)
        prevCtl->Fire(prevCtl->LostFocus, "LostFocus");
    if (newCtl && current_ == target)
        newCtl->Fire(newCtl->GotFocus, "GotFocus");
    return true;
}

void Form::SendTab(bool backwards)
{
    if (!frame_)
        return;
    QWidget *start = current_ ? current_.data() : frame_;
    QWidget *w = start;
    for (int guard = 0; guard < 10000; ++guard) {
        w = backwards ? w->previousInFocusChain() : w->nextInFocusChain();
        if (!w || w == start)
            return;
        // A widget that hands its focus on to a part of its own (a month calendar to its day
        // grid) comes right before that part: going backwards from the part, it would lead
        // straight back to where the focus is.
        QWidget *lands = w;
        while (lands->focusProxy())
            lands = lands->focusProxy();
        if (lands == start)
            continue;
        if (frame_->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
            w->isVisibleTo(this) && FocusTarget(w) == w) {
            // A LostFocus handler that moved the focus on itself has the last word.
            const int moves = focusMoves_;
            if (NotifyFocus(w) && focusMoves_ == moves + 1)
                w->setFocus(backwards ? Qt::BacktabFocusReason : Qt::TabFocusReason);
            return;
        }
    }
}

bool Form::HandleKey(QWidget *w, QKeyEvent *e)
{
    const bool press = e->type() == QEvent::KeyPress;
    int code = VbKeyCode(e);
    const int shift = VbShift(e->modifiers());
    QWidget *target = FocusTarget(w);
    auto *ctl = target != this ? dynamic_cast<Control *>(target) : nullptr;
    if (!press) {
        if (KeyPreview && code)
            SafeCall(QStringLiteral("Form_KeyUp"), [&] { Form_KeyUp(code, shift); });
        if (code && ctl && ctl->KeyUp)
            SafeCall(ctl->HandlerName("KeyUp"), [&] { ctl->KeyUp(code, shift); });
        return code == 0 && VbKeyCode(e) != 0;
    }
    if (KeyPreview && code) {
        SafeCall(QStringLiteral("Form_KeyDown"), [&] { Form_KeyDown(code, shift); });
        if (code == 0)
            return true;
    }
    // An open cell editor takes Enter (commit), Escape (cancel) and Tab (commit and move to the
    // next cell) before the Default and Cancel buttons and the move to the next control.
    QAbstractItemView *cellView = code == vbKeyReturn || code == vbKeyEscape || code == vbKeyTab
                                      ? CellEditorView(w, target)
                                      : nullptr;
    // Enter presses the focused button or else the Default button; Escape the Cancel button.
    if (!cellView && (code == vbKeyReturn || code == vbKeyEscape)) {
        if (auto *btn = dynamic_cast<CommandButton *>(ctl); btn && code == vbKeyReturn) {
            btn->ClickByUser();
            return true;
        }
        for (Control *c : AllControls()) {
            auto *b = dynamic_cast<CommandButton *>(c);
            if (b && (code == vbKeyReturn ? b->Default() : b->Cancel()) && b->isEnabled() && b->isVisibleTo(this)) {
                b->Press();
                return true;
            }
        }
        // A window without a Cancel button leaves on Escape as its Exit, Close or Cancel button
        // does, and a modal one without any as its close box does; not from a drop-down list or a
        // menu, whose Escape closes only them.
        if (code == vbKeyEscape && shift == 0 && EscapeLeaves(this) && w->window()->windowType() != Qt::Popup) {
            if (PressCloseControl(this, frame_))
                return true;
            if (IsShownModal()) {
                close();
                return true;
            }
        }
    }
    if (code && ctl && ctl->KeyDown) {
        SafeCall(ctl->HandlerName("KeyDown"), [&] { ctl->KeyDown(code, shift); });
        if (code == 0)
            return true;
    }
    int ascii = VbKeyAscii(e);
    if (ascii) {
        const int original = ascii;
        if (KeyPreview)
            SafeCall(QStringLiteral("Form_KeyPress"), [&] { Form_KeyPress(ascii); });
        if (ascii && ctl && ctl->KeyPress)
            SafeCall(ctl->HandlerName("KeyPress"), [&] { ctl->KeyPress(ascii); });
        if (ascii == 0)
            return true;
        if (ascii != original) {
            // The handler typed another character: deliver that one instead.
            const QChar ch(ascii);
            const int key = ch.isLetterOrNumber() && ch.unicode() < 128 ? int(ch.toUpper().unicode()) : int(Qt::Key_unknown);
            QKeyEvent replacement(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
            Filter()->reposting = true;
            QCoreApplication::sendEvent(w, &replacement);
            Filter()->reposting = false;
            return true;
        }
    }
    if (cellView && (code == vbKeyReturn || code == vbKeyEscape || code == vbKeyTab)) {
        EndCellEdit(this, cellView, target, code, e);
        return true;
    }
    // Tab moves through the controls ourselves, so that LostFocus/GotFocus run even when the
    // window system delivers no focus events.
    if ((e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) && !(e->modifiers() & Qt::ControlModifier)) {
        if (!qobject_cast<QPlainTextEdit *>(target) || static_cast<QPlainTextEdit *>(target)->tabChangesFocus() ||
            static_cast<QPlainTextEdit *>(target)->isReadOnly()) {
            SendTab(e->key() == Qt::Key_Backtab || (e->modifiers() & Qt::ShiftModifier));
            return true;
        }
    }
    return false;
}

void SetEscapeLeaves(Form *window, bool leaves) { window->setProperty(kEscapeKept, leaves ? QVariant() : QVariant(true)); }

// ---- Forms ----------------------------------------------------------------------------------

Form *Forms::Lookup(std::type_index t)
{
    auto it = Reg().instances.find(t);
    return it == Reg().instances.end() ? nullptr : it->second.data();
}

void Forms::Register(std::type_index t, Form *f)
{
    Reg().instances[t] = f;
    Reg().created.push_back(f);
    if (auto *mdi = qobject_cast<MDIForm *>(f))
        Reg().mdiParent = mdi;
}

int Forms::Count() { return static_cast<int>(Reg().loaded.size()); }
Form *Forms::Item(int index) { return index >= 0 && index < Count() ? Reg().loaded[index] : nullptr; }
std::vector<Form *> Forms::Loaded() { return Reg().loaded; }

Form *Forms::Find(const QString &name)
{
    for (Form *f : Reg().loaded)
        if (f->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return f;
    return nullptr;
}

bool Forms::IsLoaded(const QString &name) { return Find(name) != nullptr; }

void Forms::Register(const QString &name, Factory factory) { Reg().factories[name.toUpper()] = std::move(factory); }
void Forms::Unregister(const QString &name) { Reg().factories.erase(name.toUpper()); }
bool Forms::IsRegistered(const QString &name) { return Reg().factories.count(name.toUpper()) != 0; }
QStringList Forms::RegisteredNames()
{
    QStringList names;
    for (const auto &f : Reg().factories)
        names << f.first;
    return names;
}

Form *Forms::ByName(const QString &name)
{
    const auto it = Reg().factories.find(name.toUpper());
    if (it == Reg().factories.end() || !it->second) return nullptr;
    Form *f = it->second();
    if (f) f->Load();
    return f;
}
Form *Forms::ActiveForm() { return Reg().active; }
MDIForm *Forms::MDIParent() { return Reg().mdiParent; }
void Forms::SetModalObserver(std::function<void(Form *)> observer) { Reg().modalObserver = std::move(observer); }

void Forms::SetActive(Form *f)
{
    Registry &r = Reg();
    if (r.active == f)
        return;
    QPointer<Form> old = r.active;
    r.active = f;
    if (f) {
        std::erase(r.history, QPointer<Form>(f));
        r.history.push_back(f);
    }
    if (old && old->IsLoaded())
        SafeCall(QStringLiteral("Form_Deactivate"), [&] { old->Form_Deactivate(); });
    if (f && r.active == f && f->IsLoaded())
        SafeCall(QStringLiteral("Form_Activate"), [&] { f->Form_Activate(); });
    if (auto *mdi = r.mdiParent.data())
        mdi->UpdateMenus();
}

// The active window went away: the window activated before it takes over, as Windows does.
void Forms::FormGone(Form *f, bool fireDeactivate)
{
    Registry &r = Reg();
    std::erase_if(r.history, [&](const QPointer<Form> &p) { return !p || p == f; });
    Form *next = nullptr;
    for (auto it = r.history.rbegin(); it != r.history.rend(); ++it)
        if ((*it)->IsLoaded() && (*it)->Shown()) {
            next = *it;
            break;
        }
    if (r.active != f) {
        // The work area has already activated the child before it (hiding the active child does).
        if (r.active == next)
            KeepChosenFocus(next);
        return;
    }
    if (!fireDeactivate)
        r.active = nullptr;
    SetActive(next);
    if (!next)
        return;
    // A modeless window of its own (a drop-down list) had the keyboard: when it goes, the keyboard
    // goes back to the main window with the child taking over, as a window manager would give it
    // back (without one nothing would). A modal dialog's caller takes over by itself.
    MDIForm *mdi = r.mdiParent;
    if (!f->MDIChild() && !f->IsShownModal() && next->InMDIArea() && mdi && !mdi->isActiveWindow() &&
        !QApplication::activeModalWidget())
        mdi->activateWindow();
    next->SetFocus();
}

void Forms::Reset()
{
    Registry &r = Reg();
    r.modalObserver = nullptr;
    r.active = nullptr;
    r.history.clear();
    for (auto it = r.created.rbegin(); it != r.created.rend(); ++it) {
        if (Form *f = *it) {
            f->QuitModal();
            if (f->loaded_)
                f->DestroyDesign();
        }
    }
    for (auto it = r.created.rbegin(); it != r.created.rend(); ++it)
        delete it->data();
    r.created.clear();
    r.instances.clear();
    r.loaded.clear();
    r.mdiParent = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetScreenMousePointer(vbDefault);
}

// ---- Screen.MousePointer --------------------------------------------------------------------

namespace {
int g_screenPointer = vbDefault;
}

void SetScreenMousePointer(int pointer)
{
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    g_screenPointer = pointer;
    if (pointer == vbHourglass)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (pointer == vbIbeam)
        QApplication::setOverrideCursor(Qt::IBeamCursor);
    else if (pointer == vbCrosshair)
        QApplication::setOverrideCursor(Qt::CrossCursor);
    else if (pointer == vbArrow)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
}

int ScreenMousePointer() { return g_screenPointer; }

} // namespace tb::forms

#include "moc_Form.cpp"
