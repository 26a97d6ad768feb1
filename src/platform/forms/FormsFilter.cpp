// The application-wide event filter: every key, focus, click, show and activation event of the
// program passes it first, and it hands each on to the window it belongs to.
#include "platform/forms/BlockedKeys.h"
#include "platform/forms/DesignFonts.h"
#include "platform/forms/Form.h"
#include "platform/forms/FormsInternal.h"
#include "platform/forms/MDIForm.h"
#include "platform/forms/Placement.h"
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QWindow>
#include <utility>

namespace tb::forms {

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

bool Reachable(const QWidget *w) { return w && w->isVisible() && w->isEnabled(); }

bool TakesFocus(const QWidget *w) { return Reachable(w) && (w->focusPolicy() & Qt::TabFocus); }

namespace {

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

class FormsFilter : public QObject {
public:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (DroppedWhileCommandRuns(o, e))
            return true;
        if (e->type() == QEvent::KeyPress || e->type() == QEvent::MouseButtonPress ||
            e->type() == QEvent::MouseButtonDblClick)
            CountAction(o, static_cast<QInputEvent *>(e));
        // The toolkit gives a clicked widget the focus before the press reaches any filter when
        // it is sent to the widget itself: the focus is where that click begins.
        if (e->type() == QEvent::FocusIn && static_cast<QFocusEvent *>(e)->reason() == Qt::MouseFocusReason &&
            OwningForm(o)) {
            NoteUserAction();
            clickUnderWay_ = true;
        }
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
                if (Activating() && (reason == Qt::ActiveWindowFocusReason || reason == Qt::OtherFocusReason) &&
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

private:
    void CountAction(QObject *o, QInputEvent *e)
    {
        QWidget *w = o->isWidgetType() ? static_cast<QWidget *>(o) : nullptr;
        if (!w)
            for (QWidget *top : QApplication::topLevelWidgets())
                if (top->windowHandle() == o)
                    w = top;
        if (!w || (qobject_cast<QDialog *>(w->window()) && !OwningForm(w)))
            return;
        // A press reaches the window first and then its widget, with the window system's time
        // stamp; a key made by code has none and travels up the parents as the same event.
        const bool key = e->type() == QEvent::KeyPress;
        if (!key && o->isWidgetType() && std::exchange(clickUnderWay_, false)) {
            actionStamp_ = e->timestamp();
            actionWasKey_ = false;
            return;
        }
        if (e->timestamp() != 0) {
            if (e->timestamp() == actionStamp_ && key == actionWasKey_)
                return;
        } else if (e == actionEvent_ && actionReceiver_ && w != actionReceiver_ && w->isAncestorOf(actionReceiver_)) {
            return;
        }
        actionStamp_ = e->timestamp();
        actionWasKey_ = key;
        actionEvent_ = e;
        actionReceiver_ = w;
        NoteUserAction();
    }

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

    bool Key(QObject *o, QKeyEvent *e)
    {
        if (KeyReposting() || !o->isWidgetType())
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

    bool clickUnderWay_ = false;   // a click gave the focus; its press is still to come
    quint64 actionStamp_ = 0;
    bool actionWasKey_ = false;
    QEvent *actionEvent_ = nullptr;
    QPointer<QWidget> actionReceiver_;
    QPointer<QWidget> redirected_;   // took the focus from a click, and its LostFocus handler moved it on
    QEvent *lastEvent_ = nullptr;
    QEvent::Type lastType_ = QEvent::None;
    int lastKey_ = 0;
    QPointer<QWidget> lastReceiver_;
};

quint64 userActions = 0;

} // namespace

quint64 UserActions() { return userActions; }
void NoteUserAction() { ++userActions; }

void InstallFormsFilter()
{
    static const bool installed = [] {
        qApp->installEventFilter(new FormsFilter);
        InstallBlockedKeys();
        InstallModalClicks();
        InstallDesignFonts();
        return true;
    }();
    (void)installed;
}

} // namespace tb::forms
